#pragma once
// A model as the battle world sees it (ISceneModel). Mesh 0 is the model's
// collision level: every mesh list's collision slot, the same on every
// machine whatever the display settings, so bounds, hulls and ray tests agree
// in lockstep. Mesh 1, when a list has more than one slot, is the level the
// object-detail setting picks (each list's active slot), for drawing only.
// The drawn parts are the materials of what Model::Draw draws, each with its
// effect wrapped as an ISceneEffect. The model must outlive the adapter.
#include "engine/core/sim/SceneObject.h"

#include <memory>
#include <vector>

class Frame;
class Mesh;
class Model;
class SceneEffectAdapter;

class SceneModelAdapter : public ISceneModel {
public:
    explicit SceneModelAdapter(Model* model);
    ~SceneModelAdapter() override;
    SceneModelAdapter(const SceneModelAdapter&) = delete;
    SceneModelAdapter& operator=(const SceneModelAdapter&) = delete;

    // Builds the parts again after the model was reloaded.
    void Refresh();

    int GetMeshCount() const override;
    bool GetMeshBox(int mesh, OrientedBox& box) const override;
    Sphere GetLocalSphere() const override;
    bool GetCollisionBounds(Sphere& sphere, OrientedBox& box) const override;
    bool RayIntersect(int mesh, float& t, Vec3& normal, const Vec3& origin, const Vec3& dir,
                      float maxDistance) const override;
    // The triangles of every list's mesh at that level, list after list, each
    // list's from its file data (the order its collision tree is built from).
    int GetTriangleCount(int mesh) const override;
    bool GetTriangle(int mesh, int index, Vec3& a, Vec3& b, Vec3& c) const override;

    int GetPartCount() const override { return int(m_Parts.size()); }
    bool IsPartBlended(int part) const override;
    ISceneEffect* GetPartEffect(int part) const override;
    void PrepareDraw(EffectParams* params) override;
    void BindPartParams(int part) override;
    void DrawPart(int part) override;

    Model* GetModel() const { return m_pModel; }

private:
    struct Part {
        Mesh* m_pMesh = nullptr;
        int m_Material = 0;
        SceneEffectAdapter* m_pEffect = nullptr;
        bool m_bBlended = false;
    };

    // The mesh of a list at level mesh (0 collision, 1 drawn), or null.
    const Mesh* LevelMesh(size_t list, int mesh) const;
    bool ComputeMeshBox(int mesh, OrientedBox& box) const;

    // The collision level's sphere and box, asked for by every bounds refresh,
    // kept until the model is reloaded (which is how its collision meshes
    // change) or a local matrix (or parent) of a frame between those meshes
    // and the root changes.
    struct FrameState {
        const Frame* m_pFrame = nullptr;
        const Frame* m_pParent = nullptr;
        Mat4 m_ToParent;
        // The frame's local stamp when the two above were last found the same.
        uint32_t m_LocalStamp = 0;
    };
    struct CollisionCache {
        bool m_bValid = false;
        uint32_t m_Generation = 0;
        std::vector<FrameState> m_Frames;
        Sphere m_Sphere;
        bool m_bHasBox = false;
        OrientedBox m_Box;
    };
    bool IsCacheCurrent() const;
    const CollisionCache& GetCollisionCache() const;

    Model* m_pModel = nullptr;
    std::vector<Part> m_Parts;
    std::vector<std::unique_ptr<SceneEffectAdapter>> m_Effects;
    mutable CollisionCache m_Cache;
};
