#pragma once
// Batches the visible scene objects of a frame for drawing: opaque parts grouped
// by effect, transparent parts from the farthest to the nearest, each object at
// the level of detail its camera distance selects and faded out towards its draw
// distance. Rebuilt from scratch every frame. Drawing goes through the models
// and effects the renderer provides and is skipped when there is no draw device.
#include "engine/core/CameraGeometry.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <vector>

class Camera;
class DrawDevice;
class EffectParams;
class ISceneEffect;
class SceneObject;

// What a frame's drawing needs of the camera and the device.
struct SceneRenderContext {
    Vec3 m_CameraPos;
    Frustum m_Frustum;
    Mat4 m_View;
    Mat4 m_Projection;
    Mat4 m_CameraWorld;
    // Null when running headless: nothing is drawn.
    DrawDevice* m_pDevice = nullptr;
    // The view's camera, for the effects that cull and face against it.
    const Camera* m_pCamera = nullptr;
};

class DrawQueue {
public:
    enum RenderMethod {
        RENDER_BY_PASSES = 0,
        RENDER_BY_MESHES = 1,
    };

    struct Item {
        SceneObject* object = nullptr;
        int part = 0;
        int order = 0; // the object's place in the queue
        float distance = 0.0f;
    };

    void Clear();
    void Add(SceneObject* object);
    void Prepare(const SceneRenderContext& context);
    void Draw(const SceneRenderContext& context, EffectParams* params);

    // 1 inside 0.8 of the draw distance, falling to 0 at the draw distance.
    static float ComputeFade(float distance, float drawDistance);
    static void SetRenderMethod(RenderMethod method);
    static RenderMethod GetRenderMethod();

    const std::vector<SceneObject*>& GetObjects() const { return m_Objects; }
    const std::vector<Item>& GetTransparent() const { return m_Transparent; }
    size_t GetOpaqueListCount() const { return m_Opaque.size(); }

private:
    struct EffectList {
        ISceneEffect* effect = nullptr;
        std::vector<Item> items;
    };

    void AddParts(SceneObject* object, int order, float distance);
    static void DrawByPasses(ISceneEffect& effect, const std::vector<Item>& items);
    static void DrawByMeshes(ISceneEffect& effect, const Item& item);

    std::vector<SceneObject*> m_Objects;
    // In the order each effect was first met, so batching never depends on addresses.
    std::vector<EffectList> m_Opaque;
    std::vector<Item> m_Transparent;
};
