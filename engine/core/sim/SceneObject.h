#pragma once
// A model placed in a battle: the scene object a physical entity attaches. The
// world files it in its scene partition, its box hull goes into the entity's
// rigid body, and the renderer draws it. The engine core sees models only through
// ISceneModel, which the renderer implements, so the simulation builds and runs
// without a draw device.
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/core/sim/BoxCollision.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

class EffectParams;
class Frame;
class PhysicalEntity;
class RigidBody;
class SceneObject;
struct TreeNode;

// An effect as the draw queue uses it: a bracket of passes around the draws.
class ISceneEffect {
public:
    virtual ~ISceneEffect() = default;
    // Returns the pass count.
    virtual int Begin() = 0;
    virtual void BeginPass(int pass) = 0;
    virtual void EndPass() = 0;
    virtual void End() = 0;
    // Commits the bound parameter values.
    virtual void ApplyParams() = 0;
};

// A model with its meshes (the object-detail choice), levels of detail and parts.
class ISceneModel {
public:
    virtual ~ISceneModel() = default;
    virtual int GetMeshCount() const = 0;
    // The model-space box of one mesh; false when there is no such mesh.
    virtual bool GetMeshBox(int mesh, OrientedBox& box) const = 0;
    // The model-space bounding sphere.
    virtual Sphere GetLocalSphere() const = 0;
    // Both of the above for mesh 0 in one call, as every bounds refresh asks;
    // false when there is no such mesh box.
    virtual bool GetCollisionBounds(Sphere& sphere, OrientedBox& box) const
    {
        sphere = GetLocalSphere();
        return GetMeshBox(0, box);
    }
    // A ray in model space against the mesh's triangles: on a hit closer than
    // maxDistance, the distance and the hit triangle's normal.
    virtual bool RayIntersect(int mesh, float& t, Vec3& normal, const Vec3& origin, const Vec3& dir,
                              float maxDistance) const = 0;
    // The mesh's triangles in model space, in the mesh's own order, for
    // picking points on its surface: how many, and the three corners of one in
    // its index order. The defaults have none.
    virtual int GetTriangleCount(int mesh) const { return 0; }
    virtual bool GetTriangle(int mesh, int index, Vec3& a, Vec3& b, Vec3& c) const { return false; }

    // Drawing. The defaults draw nothing.
    virtual void SelectLod(float distanceSq) {}
    virtual int GetPartCount() const { return 0; }
    virtual bool IsPartEnabled(int part) const { return true; }
    // Blended by its effect or its material.
    virtual bool IsPartBlended(int part) const { return false; }
    virtual ISceneEffect* GetPartEffect(int part) const { return nullptr; }
    virtual void PrepareDraw(EffectParams* params) {}
    // Binds the part's two parameter sets.
    virtual void BindPartParams(int part) {}
    virtual void DrawPart(int part) {}
};

// A model and the frame that places it.
struct ModelPair {
    ISceneModel* m_pModel = nullptr;
    Frame* m_pFrame = nullptr;

    // The second mesh when the object-detail setting is on and there is one, else
    // the first. For drawing only: the simulation always uses mesh 0, which is the
    // same on every machine whatever the local display settings.
    static int Select(const ISceneModel& model);
    static void SetObjectDetail(bool on);
};

// A link of the intrusive circular lists that hold scene objects; a head links
// to itself when its list is empty.
struct SceneLink {
    SceneLink* m_pNext = this;
    SceneLink* m_pPrev = this;
    SceneObject* m_pObject = nullptr;

    SceneLink() = default;
    explicit SceneLink(SceneObject* object) : m_pObject(object) {}
    SceneLink(const SceneLink&) = delete;
    SceneLink& operator=(const SceneLink&) = delete;
    ~SceneLink() { Unlink(); }

    bool IsLinked() const { return m_pNext != this; }
    void Append(SceneLink& head);
    void Unlink();
};

class SceneObject {
public:
    enum : uint8_t {
        FLAG_NO_HULL = 0x03,    // either bit: contributes no collision hull
        FLAG_NO_SURFACE = 0x01, // one of those bits: also never picked for a surface point
        FLAG_NO_QUEUE = 0x04,   // found by the partition but not queued for drawing
        FLAG_HIDDEN = 0x08,
    };

    SceneObject();
    // Leaves its entity, its body and the partition.
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Moves the object into the entity's object list and, unless it has no hull,
    // its box hull into the entity's rigid body; null only detaches.
    void SetOwner(PhysicalEntity* entity);
    PhysicalEntity* GetEntity() const { return m_pEntity; }
    // World sphere and world box hull from the model and its frame.
    void UpdateBounds();
    // Whether the last UpdateBounds found the model's box (m_Hull.m_Box is
    // then that box in the world).
    bool HasBoundsBox() const { return m_bHasBoundsBox; }
    bool IsHidden() const { return (m_Flags & FLAG_HIDDEN) != 0; }
    // For a walk that refreshes the bounds of objects[0], objects[1], ...:
    // every object, its frame and its model are heap blocks of their own, and
    // a walk that waits for each in turn stalls on every one. Before the
    // walk, Prefetch asks the memory for the first objects; at each index,
    // PrefetchAhead for the object two ahead and for the frame and model of
    // the next one. Only timing changes.
    static void Prefetch(const std::vector<SceneObject*>& objects);
    static void PrefetchAhead(const std::vector<SceneObject*>& objects, size_t index);

    SceneLink m_TreeLink;
    TreeNode* m_pTreeNode = nullptr;
    // The object's place in its node's entries (TreeNode::Add and Take keep it).
    int32_t m_TreeSlot = -1;
    SceneLink m_OwnerLink;
    PhysicalEntity* m_pEntity = nullptr;
    RigidBody* m_pOwnerBody = nullptr;
    ModelPair m_Model;
    Sphere m_WorldSphere;
    float m_DrawDistance = FLT_MAX;
    uint32_t m_QueryMask = 0;
    uint8_t m_Flags = 0;
    // What the object is a part of, as its entity counts parts (a ship's
    // section index); -1 for none.
    int32_t m_PartCode = -1;
    BoxHull m_Hull;
    // Distance fade for the renderer, set by the draw queue.
    float m_Fade = 1.0f;
    bool m_bHasBoundsBox = false;

private:
    // What the last UpdateBounds placed in the world: the world bounds are a
    // function of these alone, so the same bytes again leave them as they are.
    bool m_bBoundsInputs = false;
    Mat4 m_BoundsWorld;
    Sphere m_BoundsSphere;
    OrientedBox m_BoundsBox;
};

namespace sceneobject_detail {

inline void PrefetchBytes(const void* at, size_t bytes)
{
    if (!at)
        return;
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(static_cast<const char*>(at) + offset);
}

} // namespace sceneobject_detail

inline void SceneObject::Prefetch(const std::vector<SceneObject*>& objects)
{
    for (size_t i = 0; i < objects.size() && i < 2; ++i)
        sceneobject_detail::PrefetchBytes(objects[i], sizeof(SceneObject));
}

inline void SceneObject::PrefetchAhead(const std::vector<SceneObject*>& objects, size_t index)
{
    if (index + 2 < objects.size())
        sceneobject_detail::PrefetchBytes(objects[index + 2], sizeof(SceneObject));
    if (index + 1 < objects.size()) {
        const ModelPair& next = objects[index + 1]->m_Model;
        // A frame's links and matrices, and the model's first bytes.
        sceneobject_detail::PrefetchBytes(next.m_pFrame, 256);
        sceneobject_detail::PrefetchBytes(next.m_pModel, 128);
    }
}
