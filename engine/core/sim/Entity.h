#pragma once
// The engine classes every battle object derives from: EntityBase, InfoEntity
// for entities without physical presence, and PhysicalEntity for entities with
// frames, scene objects and a rigid body. Entities are created and destroyed by
// their world (CombatSim) through the class registry, never directly.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Ellipsoid.h"
#include "engine/core/Geometry.h"
#include "engine/core/sim/RigidBody.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/net/NetworkObject.h"

#include <cstdint>
#include <vector>

class CombatSim;
class Frame;
struct SceneRenderContext;

enum EntityKind : uint32_t {
    ENTITY_KIND_BASE = 0,
    ENTITY_KIND_INFO = 1,
    ENTITY_KIND_PHYSICAL = 2,
};

// What a physical entity learns of a collision; the normal points from the
// other entity towards this one.
struct CollisionInfo {
    class PhysicalEntity* m_pOther = nullptr;
    Vec3 m_Point;
    Vec3 m_Normal;
    float m_Speed = 0.0f;
};

// User clip planes an arrival sequence cuts an entity with: bit i of the
// mask enables plane i (a, b, c, d).
struct ClipPlaneSet {
    static constexpr int kPlanes = 8;
    uint8_t m_Mask = 0;
    float m_Planes[kPlanes][4] = {};
};

class EntityBase : public NetworkObject {
public:
    enum : uint8_t {
        FLAG_KILLED = 0x01,
        FLAG_SPAWNED = 0x02,
    };

    EntityBase();
    // Cancels the think; the weak-reference block then lets go of the object.
    ~EntityBase() override;

    // Called by the think queue when the scheduled time has come.
    virtual void RunThink() { Think(); }
    virtual const ClassDesc& GetClassDesc() const { return s_ClassDesc; }
    virtual void OnCreate() {}
    virtual void OnSpawn() {}
    virtual void OnUnspawn() {}
    virtual void Update() {}
    virtual void Render(SceneRenderContext& context) {}
    virtual void Think() {}
    virtual void OnEnvironmentLoaded() {}
    virtual uint32_t SyncLogState();
    // Entities without a reader of their own skip their environment block.
    bool ReadScriptBlock(ScriptReader& reader) override;

    // Schedules the next think after delay seconds of world time; FLT_MAX cancels.
    void SetNextThink(float delay);
    // Asks the world to destroy the entity at the start of its next update.
    void Destroy();
    void Spawn();
    void Unspawn();

    uint32_t GetKind() const { return m_Kind & 0xF; }
    ClipPlaneSet& GetClipPlanes() { return m_ClipPlanes; }
    const ClipPlaneSet& GetClipPlanes() const { return m_ClipPlanes; }
    bool IsKilled() const { return (m_Flags & FLAG_KILLED) != 0; }
    bool IsSpawned() const { return (m_Flags & FLAG_SPAWNED) != 0; }
    CombatSim* GetWorld() const { return m_pWorld; }
    float GetThinkTime() const { return m_ThinkTime; }
    bool IsThinkScheduled() const { return m_bThinkScheduled; }

    static EntityBase* Create() { return new EntityBase(); }
    static ClassDesc s_ClassDesc;

protected:
    // The EntityBase part of the sync-log form, shared by derived classes.
    uint32_t BaseSyncLogState();

    uint32_t m_Kind = ENTITY_KIND_BASE;
    ClipPlaneSet m_ClipPlanes;

private:
    friend class CombatSim;
    friend class ThinkQueue;

    EntityBase* m_pThinkNext = nullptr;
    EntityBase* m_pThinkPrev = nullptr;
    float m_ThinkTime = 0.0f;
    bool m_bThinkScheduled = false;
    // The think queue's run in which the entity last thought.
    uint32_t m_ThinkRun = 0;
    uint8_t m_Flags = 0;
    CombatSim* m_pWorld = nullptr;
};

class InfoEntity : public EntityBase {
public:
    InfoEntity() { m_Kind = ENTITY_KIND_INFO; }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }

    static EntityBase* Create() { return new InfoEntity(); }
    static ClassDesc s_ClassDesc;
};

class PhysicalEntity : public EntityBase {
public:
    static constexpr int kMaxObjectSpheres = 512;

    PhysicalEntity();
    // Lets go of its scene objects (they keep no pointer to it); the world has
    // already taken the body and the objects out when it unspawned the entity.
    ~PhysicalEntity() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;
    virtual void OnCollision(const CollisionInfo& info) {}
    // Sets both the enabled and the draw flag.
    virtual void SetEnabled(bool value);

    void SetRootFrame(Frame* frame) { m_pRootFrame = frame; }
    Frame* GetRootFrame() const { return m_pRootFrame; }
    // Moves the object into entity (out of any earlier owner); a null entity detaches it.
    static void AttachObject(PhysicalEntity* entity, SceneObject* object);
    // Refused with a warning when the object belongs to another entity.
    static void DetachObject(PhysicalEntity* entity, SceneObject* object);
    void CollectSpheres(Sphere& out, bool inWorld) const;
    void GetLocalBox(Vec3& min, Vec3& max) const;
    void GetBounds(Ellipsoid& out) const;

    uint32_t GetAmalgamID() const { return m_RigidBody.GetAmalgamID(); }
    RigidBody& GetRigidBody() { return m_RigidBody; }
    const RigidBody& GetRigidBody() const { return m_RigidBody; }
    // Objects from the first attached: for (o = FirstObject(); o; o = NextObject(o)).
    SceneObject* FirstObject() const;
    SceneObject* NextObject(const SceneObject* object) const;
    // From the most recently attached.
    SceneObject* LastObject() const;
    SceneObject* PrevObject(const SceneObject* object) const;
    SceneLink& GetObjectList() { return m_Objects; }
    // The same objects as an array, first attached first: a walk of every
    // object reads them without following each one's link.
    const std::vector<SceneObject*>& GetObjects() const { return m_ObjectArray; }

    bool IsEnabled() const { return m_bEnabled != 0; }
    bool IsDrawn() const { return m_bDraw != 0; }
    const Sphere& GetSphere() const { return m_Sphere; }

    static EntityBase* Create() { return new PhysicalEntity(); }
    static ClassDesc s_ClassDesc;

protected:
    RigidBody m_RigidBody;
    SceneLink m_Objects;
    Frame* m_pRootFrame = nullptr;

private:
    friend class CombatSim;
    friend class SceneObject;

    std::vector<SceneObject*> m_ObjectArray;
    // CollectSpheres' last bound in the world and the object spheres it was
    // of: the entity's own refresh and the world's both ask for it, mostly
    // with nothing moved in between.
    mutable std::vector<Sphere> m_BoundSpheres;
    mutable Sphere m_SpheresBound;
    mutable bool m_bSpheresBoundKnown = false;
    uint32_t m_QueryStamp = 0;
    uint8_t m_bEnabled = 1;
    Sphere m_Sphere;
    uint8_t m_bDraw = 1;
};
