/*
 * Forwards an entity's think, spawn and destroy requests to its world, and gives physical entities
 * the scene objects, bounds and state sums they need. An entity without a world ignores such
 * requests, except that Destroy still sets its killed flag. Owned objects hang on a circular list
 * whose head lies in the entity; the destructor, the object walk and the local box follow that
 * list, while the sphere bound reads a separate array. The SyncLogState methods log state piece by
 * piece and return an unsigned sum that may wrap.
 */
#include "engine/core/sim/Entity.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/ScenePartition.h"
#include "engine/net/SyncLog.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

const EntityFactoryOf<EntityBase> s_EntityBaseFactory;
const EntityFactoryOf<InfoEntity> s_InfoEntityFactory;
const EntityFactoryOf<PhysicalEntity> s_PhysicalEntityFactory;

} // namespace

ClassDesc EntityBase::s_ClassDesc("EntityBase", "", &s_EntityBaseFactory);
ClassDesc InfoEntity::s_ClassDesc("InfoEntity", "EntityBase", &s_InfoEntityFactory);
ClassDesc PhysicalEntity::s_ClassDesc("PhysicalEntity", "EntityBase", &s_PhysicalEntityFactory);

// ---- EntityBase ----

EntityBase::EntityBase() = default;

EntityBase::~EntityBase()
{
    // The world was handed a raw pointer when the think was scheduled, so the request is withdrawn
    // before the entity goes.
    if (m_pWorld)
        m_pWorld->CancelThink(this);
}

bool EntityBase::ReadScriptBlock(ScriptReader& reader)
{
    return reader.SkipBlock(1) == SCRIPT_OK;
}

void EntityBase::SetNextThink(float delay)
{
    if (m_pWorld)
        m_pWorld->SetEntityThinkTime(this, delay);
}

void EntityBase::Destroy()
{
    if (m_Flags & FLAG_KILLED)
        return;
    // Set before queueing, so a repeated Destroy returns above and the entity is queued at most
    // once from here.
    m_Flags |= FLAG_KILLED;
    if (m_pWorld)
        m_pWorld->QueueDestroy(this);
}

void EntityBase::Spawn()
{
    if (m_pWorld)
        m_pWorld->SpawnEntity(this);
}

void EntityBase::Unspawn()
{
    if (m_pWorld)
        m_pWorld->UnspawnEntity(this);
}

uint32_t EntityBase::BaseSyncLogState()
{
    uint32_t sum = SyncLog::LogChild([&] { return SyncLogId(); }, "NetworkObject");
    // Logs the masked bit itself, not 0 or 1, so renumbering the flag changes what is logged.
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Flags & FLAG_KILLED, "m_bKilled"));
    return sum;
}

uint32_t EntityBase::SyncLogState()
{
    return BaseSyncLogState();
}

// ---- PhysicalEntity ----

PhysicalEntity::PhysicalEntity()
{
    m_Kind = ENTITY_KIND_PHYSICAL;
    m_RigidBody.m_pOwner = this;
}

PhysicalEntity::~PhysicalEntity()
{
    // Unlinking the first object is what advances this loop. The objects are orphaned, not
    // deleted.
    while (m_Objects.IsLinked()) {
        SceneObject* object = m_Objects.m_pNext->m_pObject;
        object->m_OwnerLink.Unlink();
        object->m_pEntity = nullptr;
        object->m_pOwnerBody = nullptr;
        // Refreshed only after the owner pointers are cleared, so the tree node sees the object as
        // ownerless.
        if (object->m_pTreeNode)
            object->m_pTreeNode->RefreshEntity(*object);
    }
    m_ObjectArray.clear();
}

void PhysicalEntity::SetEnabled(bool value)
{
    m_bEnabled = value ? 1 : 0;
    m_bDraw = m_bEnabled;
}

void PhysicalEntity::AttachObject(PhysicalEntity* entity, SceneObject* object)
{
    // Acts on the entity passed in, not on this one; a null entity makes the same call as
    // DetachObject.
    if (object)
        object->SetOwner(entity);
}

void PhysicalEntity::DetachObject(PhysicalEntity* entity, SceneObject* object)
{
    if (!object)
        return;
    // Only an object linked to another entity is refused; an unlinked one still goes through
    // SetOwner.
    if (object->m_OwnerLink.IsLinked() && object->m_pEntity != entity) {
        LogWarning("PhysicalEntity: will not remove object belonging to different owner\n");
        return;
    }
    object->SetOwner(nullptr);
}

SceneObject* PhysicalEntity::FirstObject() const
{
    return m_Objects.IsLinked() ? m_Objects.m_pNext->m_pObject : nullptr;
}

SceneObject* PhysicalEntity::NextObject(const SceneObject* object) const
{
    const SceneLink* next = object->m_OwnerLink.m_pNext;
    // Reaching the list head ends the walk, so the object must be on this entity's own list.
    return next == &m_Objects ? nullptr : next->m_pObject;
}

SceneObject* PhysicalEntity::LastObject() const
{
    return m_Objects.IsLinked() ? m_Objects.m_pPrev->m_pObject : nullptr;
}

SceneObject* PhysicalEntity::PrevObject(const SceneObject* object) const
{
    const SceneLink* prev = object->m_OwnerLink.m_pPrev;
    return prev == &m_Objects ? nullptr : prev->m_pObject;
}

void PhysicalEntity::CollectSpheres(Sphere& out, bool inWorld) const
{
    Sphere spheres[kMaxObjectSpheres];
    int count = 0;
    for (SceneObject* o : m_ObjectArray) {
        if (o->IsHidden())
            continue;
        if (count == kMaxObjectSpheres) {
            LogWarning("max object spheres\n");
            break;
        }
        spheres[count++] = o->m_WorldSphere;
    }
    // The bound is a function of these bytes alone.
    static_assert(sizeof(Sphere) == 4 * sizeof(float));
    // The flag is needed because an empty cache would otherwise match a count of zero before any
    // bound was worked out. The same spheres in another order miss the cache and are bounded
    // again.
    if (m_bSpheresBoundKnown && size_t(count) == m_BoundSpheres.size() &&
        (count == 0 || memcmp(spheres, m_BoundSpheres.data(), size_t(count) * sizeof(Sphere)) == 0)) {
        out = m_SpheresBound;
    } else {
        BoundingSphereOfSpheres(out, spheres, count);
        m_BoundSpheres.assign(spheres, spheres + count);
        m_SpheresBound = out;
        m_bSpheresBoundKnown = true;
    }
    // Only the result is converted. The cached bound stays in world space, so it remains valid
    // when the root frame moves.
    if (!inWorld && m_pRootFrame) {
        const Sphere world = out;
        SphereToLocal(out, m_pRootFrame->GetToRootMatrix(), world);
    }
}

void PhysicalEntity::GetLocalBox(Vec3& min, Vec3& max) const
{
    if (!m_Objects.IsLinked()) {
        min = Vec3(-0.01f, -0.01f, -0.01f);
        max = Vec3(0.01f, 0.01f, 0.01f);
        return;
    }
    min = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    max = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (SceneObject* o = FirstObject(); o; o = NextObject(o)) {
        const ISceneModel* model = o->m_Model.m_pModel;
        OrientedBox box;
        // Mesh 0, the mesh every machine uses whatever its display settings.
        if (o->IsHidden() || !model || !model->GetMeshBox(0, box))
            continue;
        if (o->m_Model.m_pFrame)
            BoxToWorld(box, o->m_Model.m_pFrame->GetToRootMatrix(), box);
        if (m_pRootFrame)
            BoxToLocal(box, m_pRootFrame->GetToRootMatrix(), box);
        Vec3 lo, hi;
        // Extents are taken after the change of space, so they lie along the root frame's axes.
        // Boxes spanning -1 to 2 and 0 to 5 in x merge to -1 to 5.
        OBBAabb(box, lo, hi);
        min = Vec3(std::fmin(min.x, lo.x), std::fmin(min.y, lo.y), std::fmin(min.z, lo.z));
        max = Vec3(std::fmax(max.x, hi.x), std::fmax(max.y, hi.y), std::fmax(max.z, hi.z));
    }
}

void PhysicalEntity::GetBounds(Ellipsoid& out) const
{
    Vec3 mn, mx;
    GetLocalBox(mn, mx);
    // The centre is the box's midpoint and the orientation the identity already.
    EllipsoidFromBounds(mn, mx, out);
}

uint32_t PhysicalEntity::SyncLogState()
{
    // The base state enters the sum twice, here and again under its own label below.
    uint32_t sum = BaseSyncLogState();
    sum += SyncLog::LogChild([&] { return m_RigidBody.SyncLogState(); }, "RigidBody");
    sum += SyncLog::LogChild([&] { return BaseSyncLogState(); }, "EntityBase");
    sum += SyncLog::LogUInt(GetAmalgamID(), "GetAmalgamID()");
    if (m_pRootFrame) {
        sum += SyncLog::LogChild([&] { return LogMatrixChecksum(m_pRootFrame->GetToParentMatrix()); },
                                 "m_pRootFrame->GetToParentMatrix()");
        sum += SyncLog::LogChild([&] { return LogMatrixChecksum(m_pRootFrame->GetToRootMatrix()); },
                                 "m_pRootFrame->GetToRootMatrix()");
    }
    const char* name = GetClassDesc().Name();
    SyncLog::LogText(name);
    // Only the first character counts towards the sum: a name starting with P adds 80. The
    // unsigned cast keeps the value the same whether or not plain char is signed.
    sum += static_cast<uint32_t>(static_cast<unsigned char>(name[0]));
    return sum;
}
