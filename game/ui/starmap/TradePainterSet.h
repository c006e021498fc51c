#pragma once
// The painters of the star map's trade layer: the trade sector painter, which
// draws a sector as a textured, tinted cube of a given edge around a given
// centre with its own effect ("Models/Trade/TradeSector.fx"), and the trade
// route line (TradeLine). The star map scene makes one set when it is built
// and draws with it while its trade display is on. Main thread only, with the
// GL context current.
#include "engine/core/Math.h"
#include "engine/render/DeviceClient.h"
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <memory>

class DrawDevice;
class ShaderEffect;
class Texture;
class TradeLine;

// A painter of one map area.
class StarMapAreaPainter {
public:
    virtual ~StarMapAreaPainter() = default;
    // The area as a cube of the edge around the centre, in the colour; the
    // camera's view and projection place it.
    virtual void Draw(const Vec3& centre, float edge, const float colour[4], const Mat4& view,
                      const Mat4& projection) = 0;
};

class TradeSectorPainter : public StarMapAreaPainter, public IDeviceClient {
public:
    static constexpr const char* kTexture = "Models/Trade/TradeSector.tga";
    static constexpr const char* kEffect = "Models/Trade/TradeSector.fx";
    static constexpr int32_t kVertexCount = 24;
    static constexpr int32_t kIndexCount = 36;

    // Position, then texture coordinate: 20 bytes.
    struct Vertex {
        float x, y, z, u, v;
    };
    // The unit cube: six faces of four corners, each face's corners at the
    // texture coordinates (0, 0), (0, 1), (1, 1), (1, 0); face f takes the
    // triangles (4f, 4f + 1, 4f + 2) and (4f + 2, 4f + 3, 4f).
    static const Vertex kVertices[kVertexCount];
    static const uint16_t kIndices[kIndexCount];

    // Loads the texture and the effect and makes the buffers when a device
    // is given; a missing texture or effect is logged and the painter stays.
    explicit TradeSectorPainter(DrawDevice* device);
    ~TradeSectorPainter() override;
    TradeSectorPainter(const TradeSectorPainter&) = delete;
    TradeSectorPainter& operator=(const TradeSectorPainter&) = delete;

    // The unit cube scaled by the edge with its corner at centre - edge / 2.
    static Mat4 WorldMatrix(const Vec3& centre, float edge);
    void Draw(const Vec3& centre, float edge, const float colour[4], const Mat4& view,
              const Mat4& projection) override;
    bool IsReady() const { return m_pEffect != nullptr && m_VertexArray != 0; }
    int32_t GetDrawCount() const { return m_DrawCount; }

    void OnLostDevice() override;
    bool OnResetDevice() override;

private:
    bool CreateObjects();
    void ReleaseObjects();

    DrawDevice* m_pDevice = nullptr;
    bool m_bRegistered = false;
    Texture* m_pTexture = nullptr;
    EffectParams m_MaterialParams; // "COLOR", "TEXTURE"
    TransformParams m_TransformParams;
    ShaderEffect* m_pEffect = nullptr;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
    int32_t m_DrawCount = 0;
};

class TradePainterSet {
public:
    // The two painters; null when either could not be made.
    static std::unique_ptr<TradePainterSet> Create(DrawDevice* device);
    ~TradePainterSet();

    TradeSectorPainter* GetSectorPainter() const { return m_pSectorPainter.get(); }
    TradeLine* GetTradeLine() const { return m_pTradeLine.get(); }

private:
    TradePainterSet() = default;

    std::unique_ptr<TradeSectorPainter> m_pSectorPainter;
    std::unique_ptr<TradeLine> m_pTradeLine;
};
