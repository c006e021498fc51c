#pragma once
// The small rotatable preview of a generated galaxy on the game setup screens:
// every star system a camera-facing unit square, white or tinted by its colony
// group, seen through the panel's own camera and orbit controller (drag to
// turn, wheel to zoom). The setup screen's preview frame feeds it the
// generator's positions whenever the map settings change and steps it every
// frame. Main thread only.
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Panel.h"
#include "game/ui/starmap/OrbitCamera.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class DrawDevice;
class DynamicMeshBuilder;
class ShaderEffect;
class Texture;

// The preview's stars: at most 800 points (the sprite batch's 3200 vertices
// and 7000 indices), each with its colour.
class PreviewStarField {
public:
    static constexpr int32_t kMaxPoints = 800;

    // Without a device the field keeps its points but draws nothing.
    explicit PreviewStarField(DrawDevice* device);
    ~PreviewStarField();
    PreviewStarField(const PreviewStarField&) = delete;
    PreviewStarField& operator=(const PreviewStarField&) = delete;

    // The first min(count, 800) points and colours (colours null: white).
    void SetPoints(int32_t count, const Vec3* positions, const float (*colours)[4]);
    void Clear();
    void SetColour(int32_t index, const float colour[4]);
    // The squares face the eye; the reference axis turns them. They are built
    // again at every draw.
    void SetView(const Vec3& eye, const Vec3& referenceAxis);
    void Draw(const Camera& camera);

    int32_t GetCount() const { return int32_t(m_Positions.size()); }
    const Vec3& GetPosition(int32_t index) const { return m_Positions[size_t(index)]; }
    const float* GetColour(int32_t index) const { return m_Colours[size_t(index)].data(); }
    int32_t GetBuiltSprites() const { return m_BuiltSprites; }
    // The four corners of point i's square (for tests and the batch).
    void SpriteCorners(int32_t index, Vec3 out[4]) const;

private:
    void DrawSprites();

    std::vector<Vec3> m_Positions;
    std::vector<std::array<float, 4>> m_Colours;
    Vec3 m_Eye;
    Vec3 m_RefAxis{0.0f, 1.0f, 0.0f};
    ShaderEffect* m_pEffect = nullptr;
    Texture* m_pGlow = nullptr;
    Texture* m_pCore = nullptr;
    DynamicMeshBuilder* m_pGeometry = nullptr;
    int32_t m_BuiltSprites = 0;
};

class GalaxyPreviewPanel : public Panel {
public:
    static constexpr float kFieldOfView = 73.3f * 0.017453292519943295f;
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 10000.0f;
    static constexpr float kStartDistance = 100.0f;

    // The camera at (0, -100, 0) aimed at the origin.
    explicit GalaxyPreviewPanel(DrawDevice* device);
    ~GalaxyPreviewPanel() override;

    // The owner's per-frame step: the orbit controller.
    void Update(float frameSeconds);
    void Draw() override;
    // A release frees the mouse this panel holds, a drag takes it; then the
    // orbit controller has the event (it takes only the wheel).
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;

    // Every point white; no points empties the preview.
    void SetPoints(int32_t count, const Vec3* positions);
    // Ignored for an index outside the points.
    void SetPointColour(int32_t index, const float colour[4]);
    void SetNodeLinePairs(const std::vector<std::pair<int32_t, int32_t>>& pairs) { m_NodeLinePairs = pairs; }
    const std::vector<std::pair<int32_t, int32_t>>& GetNodeLinePairs() const { return m_NodeLinePairs; }

    PreviewStarField& GetStarField() { return m_StarField; }
    Camera& GetCamera() { return m_Camera; }
    OrbitCamera& GetOrbit() { return m_Orbit; }

private:
    PreviewStarField m_StarField;
    Camera m_Camera;
    OrbitCamera m_Orbit;
    float m_Aspect = 4.0f / 3.0f;
    std::vector<std::pair<int32_t, int32_t>> m_NodeLinePairs;
};
