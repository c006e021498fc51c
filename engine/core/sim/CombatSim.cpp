/*
 * Runs the battle step by step: it creates, spawns, updates and destroys entities, runs their
 * timed thinks, and answers radius, hull and ray queries. An entity sits in the unspawned or the
 * spawned list, and updates refresh its scene objects in the partition that the queries walk.
 * While a step holds pointers to entities, a lock refuses destruction and a flag puts off
 * unspawning, so both wait for fixed points in the step. Times are summed in double and rounded
 * when stored, and the state can be summed for sync logs.
 */
#include "engine/core/sim/CombatSim.h"

#include "engine/core/Frame.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/net/SyncLog.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <strings.h>

using lockstep::Bits;

namespace {

// Read once by each CombatSim constructor, so a new factory affects only battles built after it is
// set.
CombatSimServicesFactory g_ServicesFactory = nullptr;

// Decides by the entity's kind tag, with no dynamic_cast; null in gives null out, so callers need
// only the one test.
PhysicalEntity* AsPhysical(EntityBase* entity)
{
    return entity && entity->GetKind() == ENTITY_KIND_PHYSICAL ? static_cast<PhysicalEntity*>(entity)
                                                               : nullptr;
}

// The low 32 bits of an address, for log lines.
unsigned ShortAddress(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

// The partition's split planes are tested on x or y only. Height never steers a tree walk; it
// counts only in the per-object tests.
inline float Coord(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

} // namespace

void SetCombatSimServicesFactory(CombatSimServicesFactory factory)
{
    g_ServicesFactory = factory;
}

// ---- ThinkQueue ----

void ThinkQueue::Schedule(EntityBase* entity, float time)
{
    // An entity has one pair of links, so it must leave its old place before it is linked again;
    // rescheduling therefore replaces the earlier time.
    Unschedule(entity);
    entity->m_ThinkTime = time;
    entity->m_bThinkScheduled = true;
    // Before the first entry that is not earlier: among equal times the newest first.
    EntityBase* prev = nullptr;
    EntityBase* cur = m_pHead;
    // Strictly earlier entries are passed over. With 1, 2 and 3 queued, a new entry for 2 stops at
    // the old 2 and goes between it and 1.
    while (cur && cur->m_ThinkTime < time) {
        prev = cur;
        cur = cur->m_pThinkNext;
    }
    entity->m_pThinkPrev = prev;
    entity->m_pThinkNext = cur;
    if (cur)
        cur->m_pThinkPrev = entity;
    if (prev)
        prev->m_pThinkNext = entity;
    else
        m_pHead = entity;
}

// May be called for an entity that is not queued: the flag turns it into a no-op. Without that
// test, null links would look like those of a sole entry, and the head would be cleared.
void ThinkQueue::Unschedule(EntityBase* entity)
{
    if (!entity->m_bThinkScheduled)
        return;
    if (entity->m_pThinkPrev)
        entity->m_pThinkPrev->m_pThinkNext = entity->m_pThinkNext;
    else
        m_pHead = entity->m_pThinkNext;
    if (entity->m_pThinkNext)
        entity->m_pThinkNext->m_pThinkPrev = entity->m_pThinkPrev;
    entity->m_pThinkNext = nullptr;
    entity->m_pThinkPrev = nullptr;
    entity->m_bThinkScheduled = false;
}

// Runs what is due at the new clock value, earliest first. The list is sorted by time, so the
// first entry later than the clock ends the run.
void ThinkQueue::Run(float dt)
{
    m_Clock = static_cast<float>(static_cast<double>(m_Clock) + dt);
    // Each entity thinks at most once per run, so a think that schedules itself
    // for now again waits for the next run instead of looping.
    ++m_Run;
    // Skips 0 when the counter wraps, so no run ever carries that number.
    if (m_Run == 0)
        ++m_Run;
    EntityBase* cur = m_pHead;
    while (cur && cur->m_ThinkTime <= m_Clock) {
        if (cur->m_ThinkRun == m_Run) {
            cur = cur->m_pThinkNext;
            continue;
        }
        // Taken before Unschedule clears the links. The entity is unlinked before it thinks, so
        // its think is free to schedule it again.
        EntityBase* next = cur->m_pThinkNext;
        Unschedule(cur);
        cur->m_ThinkRun = m_Run;
        cur->RunThink();
        // The think may have unscheduled the next entry, whose links are then null and lead
        // nowhere. In that case the walk restarts at the head, and the run number keeps entities
        // that already thought from thinking twice.
        cur = (next && next->m_bThinkScheduled) ? next : m_pHead;
    }
}

// ---- CombatSim ----

CombatSim::CombatSim(uint32_t seed) : m_seed(seed)
{
    m_pServices = g_ServicesFactory ? g_ServicesFactory() : nullptr;
    // Falls back to the base services when there is no factory or it returns null, so the other
    // methods can use m_pServices without a test.
    if (!m_pServices)
        m_pServices = std::make_unique<CombatSimServices>();
    m_LightSet = *GetDefaultLightSet(); // the battle copies the program default
    m_IDMap.Init(1, 0, 0);
    m_pRandom = std::make_unique<RandomSource>(seed);
    m_pThinkQueue = std::make_unique<ThinkQueue>();
    m_DestroyQueue.reserve(kDestroyQueueReserve);
    // Comes last, so the services are handed a battle whose light set, id map, random source and
    // think queue already exist.
    m_pServices->Attach(*this);
}

CombatSim::~CombatSim()
{
    m_pGameBattle = nullptr;
    if (!m_Spawned.empty() || !m_Unspawned.empty()) {
        LogWarning("CombatSim: Not all entities have been destroyed!\n");
        for (EntityBase* e : m_Spawned)
            LogWarning("  %08x (%s) %s\n", ShortAddress(e), e->GetClassDesc().Name(), "(spawned)");
        for (EntityBase* e : m_Unspawned)
            LogWarning("  %08x (%s) %s\n", ShortAddress(e), e->GetClassDesc().Name(), "");
        // Both guards are cleared because DestroyEntity refuses to work under the lock, and the
        // loops below would stop with entities still alive.
        m_DestroyLock = 0;
        m_bUpdating = false;
        while (!m_Spawned.empty() && DestroyEntity(m_Spawned.front())) {
        }
        while (!m_Unspawned.empty() && DestroyEntity(m_Unspawned.front())) {
        }
    }
    m_pServices->Detach(*this);
    m_pThinkQueue.reset();
    SafeRelease(m_pDynamics);
    m_pRandom.reset();
}

// Replaces the physics world and rebuilds the partition over the same field. Bodies are added only
// in SpawnEntity, so call this before entities spawn; those spawned earlier are not added here.
void CombatSim::CreateDynamics(const FieldPoint& fieldMin, const FieldPoint& fieldMax)
{
    SafeRelease(m_pDynamics);
    DynamicsParams params;
    params.maxBodies = 1024;
    params.boundsMin = Vec3(fieldMin.x, fieldMin.y, -512.0f);
    params.boundsMax = Vec3(fieldMax.x, fieldMax.y, 512.0f);
    params.cellSize = 256.0f;
    params.levelCount = 3;
    params.levelFitLow = 0.5f;
    params.levelFitHigh = 1.0f;
    m_pDynamics = Dynamics::Create(params);
    if (!m_pDynamics)
        LogFatal("CombatSim: Failed to create dynamics\n");
    m_FieldMin = fieldMin;
    m_FieldMax = fieldMax;
    m_Partition.Build(fieldMin, fieldMax);
}

void CombatSim::GetFieldBounds(FieldPoint& min, FieldPoint& max) const
{
    min = m_FieldMin;
    max = m_FieldMax;
}

// The entity is listed as unspawned before OnCreate, then spawned, and only then given a network
// id, so OnSpawn runs before this method assigns one. The flags leave out either of the last two
// steps; LoadEnvironment leaves out both and does them later itself.
EntityBase* CombatSim::CreateEntity(const ClassDesc* desc, uint32_t flags)
{
    EntityBase* entity = EntityClassRegistry::Create(desc);
    if (!entity)
        return nullptr;
    entity->m_pWorld = this;
    // Only physical entities use up an amalgam id. The ids follow creation order, so creating in
    // another order changes them.
    if (PhysicalEntity* physical = AsPhysical(entity))
        physical->m_RigidBody.SetAmalgamID(m_NextAmalgamID++);
    m_Unspawned.push_back(entity);
    entity->OnCreate();
    if (!(flags & CREATE_NO_SPAWN))
        SpawnEntity(entity);
    if (!(flags & CREATE_NO_NETWORK_ID))
        m_IDMap.Insert(entity, m_IDMap.NextLocalID());
    return entity;
}

EntityBase* CombatSim::CreateEntityByName(const char* name, uint32_t flags)
{
    const ClassDesc* desc = EntityClassRegistry::FindByName(name);
    if (!desc) {
        LogWarning("[%s] Unrecognized entity class.\n", name ? name : "");
        return nullptr;
    }
    return CreateEntity(desc, flags);
}

void CombatSim::RemoveFrom(std::vector<EntityBase*>& list, EntityBase* entity)
{
    auto it = std::find(list.begin(), list.end(), entity);
    if (it != list.end())
        list.erase(it);
}

// Null or already spawned entities are ignored. No scene object enters the partition here;
// RefreshSceneObjects does that when the update loop reaches the entity.
void CombatSim::SpawnEntity(EntityBase* entity)
{
    if (!entity || entity->IsSpawned())
        return;
    m_Spawned.push_back(entity);
    RemoveFrom(m_Unspawned, entity);
    if (PhysicalEntity* physical = AsPhysical(entity))
        if (m_pDynamics)
            m_pDynamics->AddBody(&physical->m_RigidBody);
    // Set before OnSpawn, because SetEntityThinkTime ignores entities that are not spawned and a
    // first think could not be set from there.
    entity->m_Flags |= EntityBase::FLAG_SPAWNED;
    entity->OnSpawn();
}

void CombatSim::UnspawnEntity(EntityBase* entity)
{
    if (!entity)
        return;
    if (!entity->IsSpawned()) {
        LogWarning("[%08x] (%s) Can't unspawn: Entity is not spawned.\n", ShortAddress(entity),
                   entity->GetClassDesc().Name());
        return;
    }
    // The update loop walks m_Spawned by index, and erasing from it would shift the rest down and
    // skip one. The request is noted once and carried out after the loop.
    if (m_bUpdating) {
        if (std::find(m_DeferredUnspawn.begin(), m_DeferredUnspawn.end(), entity) == m_DeferredUnspawn.end())
            m_DeferredUnspawn.push_back(entity);
        return;
    }
    entity->m_Flags &= ~EntityBase::FLAG_SPAWNED;
    RemoveFrom(m_Spawned, entity);
    ++m_UnspawnCount;
    m_Unspawned.push_back(entity);
    if (PhysicalEntity* physical = AsPhysical(entity)) {
        // The body may belong to no world or to another one, for instance if the entity spawned
        // before the current dynamics were created.
        if (m_pDynamics && physical->m_RigidBody.GetWorld() == m_pDynamics)
            m_pDynamics->RemoveBody(&physical->m_RigidBody);
        for (SceneObject* o = physical->FirstObject(); o; o = physical->NextObject(o))
            m_Partition.Remove(o);
    }
    m_pThinkQueue->Unschedule(entity);
    entity->OnUnspawn();
}

// Returns false only when the lock refuses the call; a null entity counts as done. The method
// holds the lock itself while it works, so an OnUnspawn handler that tries to destroy something is
// refused and no second teardown starts inside the first.
bool CombatSim::DestroyEntity(EntityBase* entity)
{
    if (m_DestroyLock > 0) {
        LogWarning("DestroyEntity locked out.\n");
        return false;
    }
    ++m_DestroyLock;
    if (entity) {
        if (entity->IsSpawned()) {
            const bool updating = m_bUpdating;
            // With the flag set, UnspawnEntity would only note the request and return, and the
            // entity would be freed while still in the spawned list.
            m_bUpdating = false;
            UnspawnEntity(entity);
            m_bUpdating = updating;
        }
        // UnspawnEntity has just moved a spawned entity into this list, so the removal is needed
        // on both paths.
        RemoveFrom(m_Unspawned, entity);
        // No pending request may outlive the entity.
        RemoveFrom(m_DeferredUnspawn, entity);
        m_DestroyQueue.erase(std::remove(m_DestroyQueue.begin(), m_DestroyQueue.end(), entity),
                             m_DestroyQueue.end());
        if (entity->m_id != INVALID_NETWORK_ID)
            m_IDMap.Remove(entity);
        m_pThinkQueue->Unschedule(entity);
        entity->m_pWorld = nullptr;
        EntityClassRegistry::Destroy(entity);
        OnEntityDestroyed(entity);
    }
    --m_DestroyLock;
    return true;
}

// For code that runs while the lock is held, such as thinks, updates and contact handlers. The
// entity lives on until the start of the next UpdateEntities.
void CombatSim::QueueDestroy(EntityBase* entity)
{
    if (entity)
        m_DestroyQueue.push_back(entity);
}

void CombatSim::DestroyAllEntities()
{
    // A refused destroy leaves the list as it was, so the loop has to give up or it would never
    // end. The front is read afresh each time because handlers may change the lists.
    while (!m_Spawned.empty())
        if (!DestroyEntity(m_Spawned.front()))
            return;
    while (!m_Unspawned.empty())
        if (!DestroyEntity(m_Unspawned.front()))
            return;
}

// A linear congruential step, modulo 2^32 through unsigned wrap: seed 1 gives 1664525 + 1013904223
// = 1015568748. The seed is part of SyncLogState, so one extra call on one machine shows up as a
// difference. m_pRandom is not advanced.
uint32_t CombatSim::StepSeed()
{
    m_seed = m_seed * 1664525u + 1013904223u;
    return m_seed;
}

// Sets the next think, replacing any pending one. FLT_MAX cancels without a new one, and a
// negative delay counts as 0.
void CombatSim::SetEntityThinkTime(EntityBase* entity, float delay)
{
    if (!entity || !entity->IsSpawned())
        return;
    m_pThinkQueue->Unschedule(entity);
    if (delay == FLT_MAX)
        return;
    if (delay < 0.0f)
        delay = 0.0f;
    // Relative to the queue's own clock, which moves only in Run. At clock 2.0 a delay of 0.5
    // gives 2.5; with steps of 0.25 the think comes in the second run from now.
    m_pThinkQueue->Schedule(entity,
                            static_cast<float>(static_cast<double>(m_pThinkQueue->GetClock()) + delay));
}

void CombatSim::CancelThink(EntityBase* entity)
{
    if (entity && m_pThinkQueue)
        m_pThinkQueue->Unschedule(entity);
}

void CombatSim::Update(float dt, bool countFrame)
{
    // Held over the whole step, dynamics and callbacks included, so nothing can free an entity
    // that the step still points to. UpdateEntities opens it briefly for the destroy queue.
    ++m_DestroyLock;
    if (countFrame)
        ++m_FrameCount;
    m_LastStep = dt;
    m_time = static_cast<float>(static_cast<double>(m_time) + dt);
    OnPreUpdate();
    UpdateEntities(dt);
    m_pServices->UpdateParticles(dt);
    if (m_pDynamics)
        m_pDynamics->Step(dt, &CombatSim::OnContact, this);
    m_pServices->UpdateAfterDynamics(dt);
    OnPostUpdate();
    --m_DestroyLock;
}

// The order matters: queued destroys first, while nothing is being walked, then thinks, then
// updates, then the unspawns put off by those updates.
void CombatSim::UpdateEntities(float dt)
{
    const int32_t savedLock = m_DestroyLock;
    m_DestroyLock = 0;
    if (!m_DestroyQueue.empty()) {
        std::vector<EntityBase*> queue;
        queue.reserve(kDestroyQueueReserve);
        // DestroyEntity erases from m_DestroyQueue, which would upset a loop over that same
        // vector. Requests made during these destroys land in the swapped-in vector and wait for
        // the next update.
        queue.swap(m_DestroyQueue);
        for (EntityBase* e : queue)
            DestroyEntity(e);
    }
    // Locked again before the thinks, even if the saved value was 0: the queue's run and the loops
    // below keep raw entity pointers across virtual calls.
    m_DestroyLock = savedLock + 1;

    m_pThinkQueue->Run(dt);

    // Raised only around this loop. A think that unspawns an entity does so at once, and
    // ThinkQueue::Run copes with entries vanishing.
    m_bUpdating = true;
    // By index: entities spawned by an update join this same loop.
    for (size_t i = 0; i < m_Spawned.size(); ++i) {
        EntityBase* e = m_Spawned[i];
        e->Update();
        if (PhysicalEntity* physical = AsPhysical(e))
            RefreshSceneObjects(*physical);
    }
    m_bUpdating = false;

    std::vector<EntityBase*> deferred;
    // Runs with the flag cleared, so UnspawnEntity acts this time. The lock is still held, so an
    // OnUnspawn handler cannot free an entity further along in the list.
    deferred.swap(m_DeferredUnspawn);
    for (EntityBase* e : deferred)
        UnspawnEntity(e);

    m_DestroyLock = savedLock;
}

// Bounds come first, because the entity's sphere and each object's place in the partition have to
// reflect this step's position. Every object is inserted again on each update, whether it moved or
// not; UnspawnEntity takes them out.
void CombatSim::RefreshSceneObjects(PhysicalEntity& entity)
{
    const std::vector<SceneObject*>& objects = entity.GetObjects();
    SceneObject::Prefetch(objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject::PrefetchAhead(objects, i);
        objects[i]->UpdateBounds();
    }
    entity.CollectSpheres(entity.m_Sphere, true);
    for (SceneObject* o : entity.GetObjects())
        m_Partition.Insert(o);
}

void CombatSim::OnContact(void* context, RigidBody* a, RigidBody* b, float speed, const Vec3& point,
                          const Vec3& normal)
{
    (void)context;
    auto* ea = static_cast<PhysicalEntity*>(a->m_pOwner);
    auto* eb = static_cast<PhysicalEntity*>(b->m_pOwner);
    // Bodies without an owner have nobody to tell, and then the other side is not told either.
    if (!ea || !eb)
        return;
    CollisionInfo info;
    info.m_pOther = eb;
    info.m_Point = point;
    info.m_Normal = normal;
    info.m_Speed = speed;
    ea->OnCollision(info);
    info.m_pOther = ea;
    // Each side receives the other entity and the contact normal as seen from itself, so b gets it
    // reversed; point and speed are the same for both.
    info.m_Normal = Vec3(-normal.x, -normal.y, -normal.z);
    eb->OnCollision(info);
}

// ---- Queries ----

int CombatSim::RadiusQuery(const Vec3& center, float radius, uint32_t ignoreAmalgam, uint32_t excludeMask,
                           PhysicalEntity** out, int maxCount)
{
    RadiusWalk walk{center, radius, ignoreAmalgam, excludeMask, out, maxCount};
    if (out)
        RadiusQueryNode(m_Partition.GetRoot(), walk);
    // Entities found by this query carry the old stamp. Moving on makes them eligible again
    // without a pass to clear them, so every query must end with this step.
    ++m_QueryStamp;
    return walk.m_Count;
}

int CombatSim::RadiusQueryFirst(const Vec3& center, float radius, uint32_t ignoreAmalgam,
                                uint32_t excludeMask, PhysicalEntity** out, int maxCount)
{
    RadiusWalk walk{center, radius, ignoreAmalgam, excludeMask, out, maxCount};
    // Ends the whole walk once the array is full, without a warning. RadiusQuery instead goes on
    // and logs when a further match finds no room.
    walk.m_bStopWhenFull = true;
    if (out && maxCount > 0)
        RadiusQueryNode(m_Partition.GetRoot(), walk);
    ++m_QueryStamp;
    return walk.m_Count;
}

void CombatSim::RadiusQueryNode(const TreeNode* node, RadiusWalk& walk)
{
    if (!node)
        return;
    const uint32_t stamp = static_cast<uint32_t>(m_QueryStamp);
    const Vec3& center = walk.m_Center;
    const float radius = walk.m_Radius;
    // Back to front. The visiting order decides which entities get into an array too small for
    // all, so changing it changes results.
    for (size_t i = node->entries.size(); i-- > 0;) {
        const TreeEntry& entry = node->entries[i];
        SceneObject* o = entry.m_pObject;
        PhysicalEntity* e = entry.m_pEntity;
        // An entity found already, or none: nothing of the object can add it.
        if (!o || !e || e->m_QueryStamp == stamp)
            continue;
        if (o->IsHidden() || (o->m_QueryMask & walk.m_ExcludeMask) != 0)
            continue;
        const Vec3& c = o->m_WorldSphere.center;
        const double dx = static_cast<double>(c.x) - center.x;
        const double dy = static_cast<double>(c.y) - center.y;
        const double dz = static_cast<double>(c.z) - center.z;
        const double r = static_cast<double>(o->m_WorldSphere.radius) + radius;
        // Touching counts: with radii 10 and 20 and centres 30 apart, 900 <= 900 passes. In the
        // negated form a NaN distance is rejected too.
        if (!(dx * dx + dy * dy + dz * dz <= r * r))
            continue;
        if (e->IsKilled() || e->GetAmalgamID() == walk.m_IgnoreAmalgam)
            continue;
        if (walk.m_Count >= walk.m_MaxCount) {
            LogWarning("RadiusQuery_r: maxEntities (%i)\n", walk.m_MaxCount);
            break;
        }
        e->m_QueryStamp = stamp;
        walk.m_pOut[walk.m_Count++] = e;
        if (walk.m_bStopWhenFull && walk.m_Count >= walk.m_MaxCount)
            return;
    }
    if (node->IsLeaf())
        return;
    // Signed distance from the split to the centre. With split 100, centre 130 and radius 50 it is
    // 30, so both sides are searched; with radius 20 only the upper one is. Object radii are left
    // out, so this relies on objects that reach across the split being held in this node or above.
    const double s = static_cast<double>(Coord(center, node->axis)) - node->split;
    if (s <= radius)
        RadiusQueryNode(node->below, walk);
    if (walk.m_bStopWhenFull && walk.m_Count >= walk.m_MaxCount)
        return;
    if (s >= -static_cast<double>(radius))
        RadiusQueryNode(node->above, walk);
}

int CombatSim::HullQuery(const Plane* planes, int planeCount, const Vec3* corners, int reserved,
                         PhysicalEntity** out, int maxCount, bool includeDisabled)
{
    (void)reserved;
    if (!out)
        return 0;
    int count = 0;
    HullQueryNode(m_Partition.GetRoot(), planes, planeCount, corners, out, maxCount, includeDisabled, count);
    ++m_QueryStamp;
    return count;
}

void CombatSim::HullQueryNode(const TreeNode* node, const Plane* planes, int planeCount, const Vec3* corners,
                              PhysicalEntity** out, int maxCount, bool includeDisabled, int& count)
{
    if (!node)
        return;
    const uint32_t stamp = static_cast<uint32_t>(m_QueryStamp);
    // An entity is reported once, through the first of its objects that passes; the stamp then
    // skips its others.
    for (SceneObject* o = node->LastObject(); o; o = node->PrevObject(o)) {
        PhysicalEntity* e = o->GetEntity();
        if (!e || o->IsHidden() || (!e->IsEnabled() && !includeDisabled) || e->IsKilled() ||
            e->m_QueryStamp == stamp)
            continue;
        if (SphereIntersectsPlanes(planes, planeCount, o->m_WorldSphere)) {
            if (count >= maxCount) {
                LogWarning("HullQuery_r: maxEntities (%i)\n", maxCount);
                break;
            }
            e->m_QueryStamp = stamp;
            out[count++] = e;
        }
    }
    if (node->IsLeaf() || !corners)
        return;
    // Bit 1 means the upper side of the split and bit 2 the lower, judged from the hull's eight
    // corners. Both bits lead into both children.
    const int flags = ScenePartition::ClassifyPoints(corners, 8, *node);
    if (flags & 1)
        HullQueryNode(node->above, planes, planeCount, corners, out, maxCount, includeDisabled, count);
    if (flags & 2)
        HullQueryNode(node->below, planes, planeCount, corners, out, maxCount, includeDisabled, count);
}

// Tests one model and changes the result only for a hit nearer than the one it holds, so calling
// it for many objects leaves the nearest. The ray is moved into the model's space rather than the
// mesh into the world.
bool CombatSim::RayTestObject(SceneObject& object, RayCastResult& result, const RayCastQuery& ray)
{
    const ISceneModel* model = object.m_Model.m_pModel;
    if (!model)
        return false;
    Mat4 world;
    if (object.m_Model.m_pFrame)
        world = object.m_Model.m_pFrame->GetToRootMatrix();
    Vec3 localOrigin, localDir;
    Mat4InvTransformPoint(localOrigin, world, ray.m_Origin);
    Mat4InvTransformNormal(localDir, world, ray.m_Direction);
    float t = 0.0f;
    Vec3 normal;
    // Mesh 0: the same on every machine whatever its display settings.
    if (!model->RayIntersect(0, t, normal, localOrigin, localDir, std::min(result.m_Distance, ray.m_Length)))
        return false;
    // Strictly nearer: in a tie the object tested first stays. As callers start the distance at
    // the ray length, a hit exactly at the far end does not count.
    if (!(t < result.m_Distance))
        return false;
    result.m_pEntity = object.GetEntity();
    result.m_pObject = &object;
    result.m_Distance = t;
    result.m_Normal = normal;
    return true;
}

bool CombatSim::RayCast(RayCastResult* result, const RayCastQuery& ray, bool includeDisabled)
{
    if (!result)
        return false;
    *result = RayCastResult{};
    // Serves as the limit for the first hit and shrinks with each nearer one; after a miss it
    // still holds the ray length.
    result->m_Distance = ray.m_Length;
    const double len = ray.m_Length;
    const Vec3 end(static_cast<float>(ray.m_Origin.x + ray.m_Direction.x * len),
                   static_cast<float>(ray.m_Origin.y + ray.m_Direction.y * len),
                   static_cast<float>(ray.m_Origin.z + ray.m_Direction.z * len));
    bool hit = false;
    RayCastNode(m_Partition.GetRoot(), *result, ray, end, includeDisabled, hit);
    return hit;
}

void CombatSim::RayCastNode(const TreeNode* node, RayCastResult& result, const RayCastQuery& ray,
                            const Vec3& end, bool includeDisabled, bool& hit)
{
    if (!node)
        return;
    for (size_t i = node->entries.size(); i-- > 0;) {
        SceneObject* o = node->entries[i].m_pObject;
        if (!o)
            continue;
        // The object's own fields first: most objects a walk meets are far off
        // the line, and their entities then need not be read at all.
        if ((o->m_QueryMask & ray.m_ExcludeMask) != 0 ||
            !LineCrossesSphere(o->m_WorldSphere, ray.m_Origin, ray.m_Direction))
            continue;
        PhysicalEntity* e = o->GetEntity();
        if (!e || (!e->IsEnabled() && !includeDisabled) || e->GetAmalgamID() == ray.m_IgnoreAmalgam ||
            e == ray.m_pIgnoreEntity)
            continue;
        if (RayTestObject(*o, result, ray))
            hit = true;
    }
    if (node->IsLeaf())
        return;
    const float a = Coord(ray.m_Origin, node->axis);
    const float b = Coord(end, node->axis);
    // A side is searched if either end of the segment lies on it or on the split. With split 100,
    // a segment from 40 to 70 visits only the lower child, one from 40 to 130 both.
    const bool below = a <= node->split || b <= node->split;
    const bool above = a >= node->split || b >= node->split;
    if (below)
        RayCastNode(node->below, result, ray, end, includeDisabled, hit);
    if (above)
        RayCastNode(node->above, result, ray, end, includeDisabled, hit);
}

// Goes through the entity's own objects instead of the partition, so the entity need not be
// spawned. Its enabled state and the ray's m_pIgnoreEntity are not looked at. On an early false
// the result is left untouched.
bool CombatSim::RayCastEntity(PhysicalEntity* entity, RayCastResult* result, const RayCastQuery& ray)
{
    if (!entity || !result || entity->GetAmalgamID() == ray.m_IgnoreAmalgam)
        return false;
    *result = RayCastResult{};
    result->m_Distance = ray.m_Length;
    bool hit = false;
    for (SceneObject* o = entity->LastObject(); o; o = entity->PrevObject(o)) {
        if ((o->m_QueryMask & ray.m_ExcludeMask) != 0 ||
            !LineCrossesSphere(o->m_WorldSphere, ray.m_Origin, ray.m_Direction))
            continue;
        if (RayTestObject(*o, *result, ray))
            hit = true;
    }
    return hit;
}

// ---- Environment ----

bool CombatSim::LoadEnvironment(const char* path, ProgressCallback progress, void* progressContext)
{
    if (progress)
        progress(progressContext);
    LogDebug("\n----\nLoading combat environment \"%s\"...\n\n", path ? path : "");
    ScriptReader reader;
    if (!path || !reader.Open(path)) {
        LogWarning("File not found\n");
        return false;
    }
    // The entities wait unspawned and without network ids until the whole file
    // has been read, so a damaged file leaves the world as it was.
    const uint32_t firstAmalgamID = m_NextAmalgamID;
    std::vector<EntityBase*> loaded;
    auto entry = std::make_unique<ScriptEntry>();
    int status;
    while ((status = reader.ReadEntry(*entry)) == SCRIPT_OK) {
        if (entry->m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry->m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (progress)
            progress(progressContext);
        // Summary blocks describe no entity and are passed over whole, as are blocks of an unknown
        // class; neither makes the load fail.
        if (strcasecmp(entry->m_Key, "summary") == 0) {
            reader.SkipBlock(1);
            continue;
        }
        const ClassDesc* desc = EntityClassRegistry::FindByName(entry->m_Key);
        if (!desc) {
            LogWarning("[%s] Unrecognized entity class.\n", entry->m_Key);
            reader.SkipBlock(1);
            continue;
        }
        EntityBase* entity = CreateEntity(desc, CREATE_NO_SPAWN | CREATE_NO_NETWORK_ID);
        if (!entity) {
            reader.SkipBlock(1);
            continue;
        }
        loaded.push_back(entity);
        if (!entity->ReadScriptBlock(reader)) {
            LogWarning("CombatSim::LoadEnvironment: the %s block of \"%s\" is damaged\n", entry->m_Key, path);
            // The last ReadEntry succeeded, so the failure must be recorded here to reach the
            // cleanup below.
            status = SCRIPT_ERROR;
            break;
        }
    }
    // Any other way out of the loop, including a closing brace at the top level, counts as
    // success, even if no entity was read.
    if (status == SCRIPT_ERROR) {
        LogWarning("Script error\n");
        for (EntityBase* entity : loaded)
            DestroyEntity(entity);
        // Gives back the amalgam ids used by the discarded entities, so later ones are numbered as
        // if the load had not been tried.
        m_NextAmalgamID = firstAmalgamID;
        return false;
    }
    // Ids are given in file order, each before its entity spawns, so OnSpawn can already see it.
    for (EntityBase* entity : loaded) {
        m_IDMap.Insert(entity, m_IDMap.NextLocalID());
        SpawnEntity(entity);
    }
    LogDebug("\nEnvironment loaded.\n\n");
    // Goes to every spawned entity, including those from before this load. By index, since a
    // handler may spawn more and make the vector reallocate.
    for (size_t i = 0; i < m_Spawned.size(); ++i)
        m_Spawned[i]->OnEnvironmentLoaded();
    OnEnvironmentLoaded();
    return true;
}

// ---- Rendering and sync ----

void CombatSim::Render(SceneRenderContext& context)
{
    // When the services decline to begin, nothing is drawn and EndRender is not called either.
    if (!m_pServices->BeginRender(*this, context))
        return;
    m_pServices->RenderBackground(context);
    for (size_t i = 0; i < m_Spawned.size(); ++i)
        m_Spawned[i]->Render(context);
    m_Partition.Draw(context, m_pServices->GetSceneParams());
    m_pServices->RenderEffects(context);
    m_pServices->RenderForeground(context);
    m_pServices->EndRender(context);
}

CombatStarPainter* CombatSim::GetStarPainter() const
{
    return m_pServices->GetStarPainter();
}

void CombatSim::SetStarPainterValue(uint32_t value)
{
    m_StarPainterValue = value;
    m_pServices->SetStarPainterValue(value);
}

ParticleSystemManager* CombatSim::GetParticleSystems() const
{
    return m_pServices->GetParticleSystems();
}

uint32_t CombatSim::SyncLogState()
{
    // The time goes in as its bit pattern, so a difference in the last bit shows: 1.0f is logged
    // as 0x3f800000. The sum wraps modulo 2^32 and also covers unspawned entities.
    uint32_t sum = SyncLog::LogPointer(Bits(m_time), "m_time");
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(m_seed), "m_seed"));
    for (EntityBase* e : m_Spawned)
        sum += SyncLog::LogChild([e] { return e->SyncLogState(); }, "*pEntity");
    for (EntityBase* e : m_Unspawned)
        sum += SyncLog::LogChild([e] { return e->SyncLogState(); }, "*pEntity");
    return sum;
}
