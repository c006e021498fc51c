#pragma once
// Draws node lines: each line's 12 vertices (BuildNodeLineQuads) as three
// textured quads in one colour with the effect "Render/nodelines.fx". Lines
// are buffered between Begin and Flush. The colours follow the path's health
// class; a path about to close pulses between the two danger colours.
#include "engine/render/DeviceClient.h"
#include "game/ui/starmap/LineStyle.h"

#include <cstdint>

class DrawDevice;
class EffectParams;
class ShaderEffect;

class NodeLineRenderer : public IDeviceClient {
public:
    static constexpr const char* kEffectFile = "Render/nodelines.fx";
    static constexpr const char* kStyleFile = "GUI/StarMap/Lines.script";

    // Reads the style; the GL objects are made when a device is given.
    explicit NodeLineRenderer(DrawDevice* device, const char* stylePath = kStyleFile);
    ~NodeLineRenderer() override;
    NodeLineRenderer(const NodeLineRenderer&) = delete;
    NodeLineRenderer& operator=(const NodeLineRenderer&) = delete;

    bool IsReady() const { return m_pEffect != nullptr && m_VertexArray != 0; }
    const LineStyle& GetStyle() const { return m_Style; }

    void Begin(const float colour[4]);
    void AddLine(const NodeLineVertex vertices[kNodeLineVertexCount]);
    // Draws the buffered line with the view-projection matrix of the camera.
    void Flush();
    void SetViewProjection(const Mat4& viewProjection) { m_ViewProjection = viewProjection; }

    // The buffers go with a lost device and are made again on reset.
    void OnLostDevice() override;
    bool OnResetDevice() override;

    static void GetBoreColor(float out[4]);
    // 0: the danger pulse at the time; 1 low; 2 moderate; anything else ok.
    static void GetHealthColor(int32_t healthClass, float time, float out[4]);
    // (sin(2 pi (period + time)) + 1) / 2 of the way from the first danger colour to the second.
    static void GetDangerColor(float time, float out[4]);

private:
    bool CreateObjects();
    void ReleaseObjects();

    DrawDevice* m_pDevice = nullptr;
    bool m_bRegistered = false;
    LineStyle m_Style;
    ShaderEffect* m_pEffect = nullptr;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
    // Lines the vertex buffer holds before it is orphaned and refilled from the front.
    static constexpr int32_t kRingLines = 1024;
    int32_t m_RingSlot = 0;
    NodeLineVertex m_Vertices[kNodeLineVertexCount];
    int32_t m_Buffered = 0;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Mat4 m_ViewProjection;
};
