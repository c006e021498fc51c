#pragma once
// A small 3D view of one model turning about its vertical axis in its own
// viewport, drawn with the default scene effect: the empire info panel's
// picture of the technology under research. The owner turns it every frame
// and gives it its rectangle. Without its model it draws nothing.
#include "engine/core/LightSet.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Model.h"

#include <cstdint>
#include <vector>

class ShaderEffect;

class ModelView {
public:
    static constexpr const char* kModel = "TechTree/cube.X";
    static constexpr const char* kSceneEffect = "Render/DefaultScene.fx";
    static constexpr float kFieldOfView = 73.3f * 3.14159265358979f / 180.0f;
    static constexpr float kNearPlane = 0.2f;
    static constexpr float kFarPlane = 100.0f;
    static constexpr float kRestAngle = 3.14159265358979f / 2.0f;
    // Where the model stands in front of the camera.
    static constexpr float kModelDistance = 3.0f;

    ModelView();
    ~ModelView();
    ModelView(const ModelView&) = delete;
    ModelView& operator=(const ModelView&) = delete;

    // Speed above 0: the angle grows by speed x seconds x 2, kept below 2 pi;
    // otherwise the model rests at pi / 2.
    void Turn(float seconds);
    void SetSpeed(float speed) { m_Speed = speed; }
    void SetViewport(const Rect& rect);
    // Saves the device's viewport, clears depth in its own and draws the model once.
    void Draw();

    bool IsLoaded() const { return m_bLoaded; }
    float GetAngle() const { return m_Angle; }
    const std::vector<int32_t>& GetMaterialIndices() const { return m_MaterialIndex; }
    const Rect& GetViewport() const { return m_Viewport; }

private:
    void UpdateCamera();

    Model m_Model;
    Camera m_Camera;
    float m_Angle = 0.0f;
    float m_Speed = 1.0f;
    std::vector<int32_t> m_MaterialIndex;
    SceneParams m_Params;
    LightSet m_Lights;
    ShaderEffect* m_pEffect = nullptr;
    Rect m_Viewport{0, 0, 0, 0};
    bool m_bLoaded = false;
};
