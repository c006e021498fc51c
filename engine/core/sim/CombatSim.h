#pragma once
// The world a battle's entities live in. It creates entities by class, spawns and
// unspawns them, destroys them (at once, or at the start of the next update when
// asked during one), runs their thinks, advances time, updates entities, scene
// objects and rigid-body dynamics, answers radius, hull and ray queries over its
// scene partition, loads environment scripts, renders, and writes its state to the
// sync log. Every machine of a battle runs the same world in lockstep: entity
// lists keep insertion order and every tie has a stated winner.
//
// Drawing, visual effects and sound reach the world through CombatSimServices,
// which the rendering side installs; without them the world runs headless.
#include "engine/core/LightSet.h"
#include "engine/core/RandomSource.h"
#include "engine/core/sim/Dynamics.h"
#include "engine/core/sim/Entity.h"
#include "engine/core/sim/ScenePartition.h"
#include "engine/net/NetworkIDMap.h"

#include <cstdint>
#include <memory>
#include <vector>

class CombatSim;
class CombatStarPainter;
class EffectParams;
class ParticleSystemManager;

// What the world needs of the renderer, the visual effects and the sound system.
// Every hook does nothing by default, which is the headless world.
class CombatSimServices {
public:
    virtual ~CombatSimServices() = default;
    // After the world is built: scene effect and its parameters, decal system
    // (claiming the decal manager when free), ship badges.
    virtual void Attach(CombatSim& sim) {}
    // Before the world's dynamics go: decal claim, sounds stopped, decal system
    // shut down, scene effect released.
    virtual void Detach(CombatSim& sim) {}
    // Whether the world is drawn at all. The headless world is not, and the
    // render hooks of the worlds above then leave everything alone.
    virtual bool IsDrawn() const { return false; }
    // Particles advance before the dynamics step.
    virtual void UpdateParticles(float dt) {}
    // The sound system's frame and the decal manager, after the dynamics step.
    virtual void UpdateAfterDynamics(float dt) {}
    // Parameter block, scene effect bracket and clear. False without a scene
    // effect: nothing of the frame is drawn.
    virtual bool BeginRender(CombatSim& sim, SceneRenderContext& context) { return false; }
    virtual void RenderBackground(SceneRenderContext& context) {}
    // Decals, then particle systems.
    virtual void RenderEffects(SceneRenderContext& context) {}
    virtual void RenderForeground(SceneRenderContext& context) {}
    // Closes the bracket and hands the camera to the sound system as listener.
    virtual void EndRender(SceneRenderContext& context) {}
    virtual EffectParams* GetSceneParams() { return nullptr; }
    virtual CombatStarPainter* GetStarPainter() { return nullptr; }
    virtual void SetStarPainterValue(uint32_t value) {}
    virtual ParticleSystemManager* GetParticleSystems() { return nullptr; }
};

// Makes the services of each new world; installed once by the renderer.
using CombatSimServicesFactory = std::unique_ptr<CombatSimServices> (*)();
void SetCombatSimServicesFactory(CombatSimServicesFactory factory);

// Scheduled thinks, earliest first; of equal times the most recently scheduled
// first. Has a clock of its own advanced by the world's steps.
class ThinkQueue {
public:
    void Schedule(EntityBase* entity, float time);
    void Unschedule(EntityBase* entity);
    void Run(float dt);
    float GetClock() const { return m_Clock; }
    EntityBase* GetFirst() const { return m_pHead; }
    EntityBase* GetNext(const EntityBase* e) const { return e->m_pThinkNext; }

private:
    EntityBase* m_pHead = nullptr;
    float m_Clock = 0.0f;
    uint32_t m_Run = 0;
};

struct RayCastQuery {
    Vec3 m_Origin;
    Vec3 m_Direction; // unit length
    float m_Length = 0.0f;
    uint32_t m_IgnoreAmalgam = 0;
    uint32_t m_ExcludeMask = 0;
    // An entity the ray passes through (none when null).
    const PhysicalEntity* m_pIgnoreEntity = nullptr;
};

struct RayCastResult {
    PhysicalEntity* m_pEntity = nullptr;
    SceneObject* m_pObject = nullptr;
    float m_Distance = 0.0f;
    Vec3 m_Normal;
};

class CombatSim {
public:
    enum : uint32_t {
        CREATE_NO_SPAWN = 0x1,
        CREATE_NO_NETWORK_ID = 0x2,
    };
    static constexpr size_t kDestroyQueueReserve = 102;

    explicit CombatSim(uint32_t seed);
    virtual ~CombatSim();
    CombatSim(const CombatSim&) = delete;
    CombatSim& operator=(const CombatSim&) = delete;

    virtual void OnPreUpdate() {}
    virtual void OnPostUpdate() {}
    virtual void Render(SceneRenderContext& context);
    virtual uint32_t SyncLogState();
    // The entity is gone; the address is for lookups only.
    virtual void OnEntityDestroyed(EntityBase* formerAddress) {}
    virtual void OnEnvironmentLoaded() {}

    void CreateDynamics(const FieldPoint& fieldMin, const FieldPoint& fieldMax);
    void GetFieldBounds(FieldPoint& min, FieldPoint& max) const;

    EntityBase* CreateEntity(const ClassDesc* desc, uint32_t flags);
    EntityBase* CreateEntityByName(const char* name, uint32_t flags);
    void SpawnEntity(EntityBase* entity);
    void UnspawnEntity(EntityBase* entity);
    bool DestroyEntity(EntityBase* entity);
    void QueueDestroy(EntityBase* entity);
    void DestroyAllEntities();
    void SetEntityThinkTime(EntityBase* entity, float delay);
    // Takes the entity out of the think queue whether spawned or not.
    void CancelThink(EntityBase* entity);

    void Update(float dt, bool countFrame);

    int RadiusQuery(const Vec3& center, float radius, uint32_t ignoreAmalgam, uint32_t excludeMask,
                    PhysicalEntity** out, int maxCount);
    // The first maxCount entities RadiusQuery would give, in its order; the
    // walk stops there, and a full list is no warning.
    int RadiusQueryFirst(const Vec3& center, float radius, uint32_t ignoreAmalgam, uint32_t excludeMask,
                         PhysicalEntity** out, int maxCount);
    int HullQuery(const Plane* planes, int planeCount, const Vec3* corners, int reserved,
                  PhysicalEntity** out, int maxCount, bool includeDisabled);
    bool RayCast(RayCastResult* result, const RayCastQuery& ray, bool includeDisabled);
    bool RayCastEntity(PhysicalEntity* entity, RayCastResult* result, const RayCastQuery& ray);

    using ProgressCallback = void (*)(void* context);
    bool LoadEnvironment(const char* path, ProgressCallback progress = nullptr,
                         void* progressContext = nullptr);

    void SetLightSet(const LightSet& lights) { m_LightSet = lights; }
    const LightSet& GetLightSet() const { return m_LightSet; }
    CombatStarPainter* GetStarPainter() const;
    void SetStarPainterValue(uint32_t value);
    uint32_t GetStarPainterValue() const { return m_StarPainterValue; }
    ParticleSystemManager* GetParticleSystems() const;

    // The dynamics contact callback: each entity hears of the other.
    static void OnContact(void* context, RigidBody* a, RigidBody* b, float speed, const Vec3& point,
                          const Vec3& normal);

    float GetTime() const { return m_time; }
    // The world time itself, for the looks that fade on the battle clock and
    // only read it (decals, the camera shake).
    const float* GetClock() const { return &m_time; }
    float GetLastStep() const { return m_LastStep; }
    uint32_t GetFrameCount() const { return m_FrameCount; }
    // A fresh amalgam id from the world's counter (a body that changes sides).
    uint32_t AllocateAmalgamID() { return m_NextAmalgamID++; }
    uint32_t GetSeed() const { return m_seed; }
    // One step of the battle's own generator: seed x 1664525 + 1013904223
    // (32-bit wrap-around); returns the new state. Seeded choices of the battle
    // (the sky, the ship groups' options) draw from it on every machine alike.
    uint32_t StepSeed();
    // The state itself, for helpers that step it (RandomFloat and the chooser).
    uint32_t& GetSeedState() { return m_seed; }
    RandomSource& GetRandom() { return *m_pRandom; }
    Dynamics* GetDynamics() const { return m_pDynamics; }
    ScenePartition& GetPartition() { return m_Partition; }
    NetworkIDMap& GetIDMap() { return m_IDMap; }
    ThinkQueue& GetThinkQueue() { return *m_pThinkQueue; }
    const std::vector<EntityBase*>& GetSpawned() const { return m_Spawned; }
    const std::vector<EntityBase*>& GetUnspawned() const { return m_Unspawned; }
    // Counts the entities taken out of the spawned list: while it stands still,
    // the list only grew at its end.
    uint32_t GetUnspawnCount() const { return m_UnspawnCount; }
    CombatSimServices& GetServices() { return *m_pServices; }
    // The game's battle built on this world, as the battle's constructor set
    // it (null for a world of its own): what a dynamic cast to the battle's
    // class answers, for the entities that ask every frame. Cleared when this
    // world's own destructor starts, as the dynamic type then is.
    void* GetGameBattle() const { return m_pGameBattle; }

protected:
    void UpdateEntities(float dt);
    void RefreshSceneObjects(PhysicalEntity& entity);
    void SetGameBattle(void* battle) { m_pGameBattle = battle; }

private:
    struct RadiusWalk {
        Vec3 m_Center;
        float m_Radius = 0.0f;
        uint32_t m_IgnoreAmalgam = 0;
        uint32_t m_ExcludeMask = 0;
        PhysicalEntity** m_pOut = nullptr;
        int m_MaxCount = 0;
        int m_Count = 0;
        bool m_bStopWhenFull = false;
    };
    void RadiusQueryNode(const TreeNode* node, RadiusWalk& walk);
    void HullQueryNode(const TreeNode* node, const Plane* planes, int planeCount, const Vec3* corners,
                       PhysicalEntity** out, int maxCount, bool includeDisabled, int& count);
    void RayCastNode(const TreeNode* node, RayCastResult& result, const RayCastQuery& ray, const Vec3& end,
                     bool includeDisabled, bool& hit);
    bool RayTestObject(SceneObject& object, RayCastResult& result, const RayCastQuery& ray);
    static void RemoveFrom(std::vector<EntityBase*>& list, EntityBase* entity);

    std::unique_ptr<CombatSimServices> m_pServices;
    void* m_pGameBattle = nullptr;
    LightSet m_LightSet;
    uint32_t m_StarPainterValue = 0;
    std::vector<EntityBase*> m_Unspawned;
    std::vector<EntityBase*> m_Spawned;
    std::vector<EntityBase*> m_DeferredUnspawn;
    NetworkIDMap m_IDMap;
    uint32_t m_FrameCount = 0;
    uint32_t m_UnspawnCount = 0;
    float m_LastStep = 0.0f;
    float m_time = 0.0f;
    ScenePartition m_Partition;
    FieldPoint m_FieldMin;
    FieldPoint m_FieldMax;
    uint32_t m_seed = 0;
    std::unique_ptr<RandomSource> m_pRandom;
    int32_t m_QueryStamp = 1;
    std::unique_ptr<ThinkQueue> m_pThinkQueue;
    uint32_t m_NextAmalgamID = 1;
    Dynamics* m_pDynamics = nullptr;
    int32_t m_DestroyLock = 0;
    bool m_bUpdating = false;
    std::vector<EntityBase*> m_DestroyQueue;
};
