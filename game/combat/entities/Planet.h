#pragma once
// The battle's planet ("planet"): a large, immovable, slowly spinning sphere
// that belongs to a player of the battle (or to nobody). It takes
// population, infrastructure and climate damage from weapons, rams and
// plagues, books that damage into the two players' reports, defends itself
// with missile launchers (one per started hundred million inhabitants, fired
// from its poles), gives its owner sensor cover, and at the end of a battle
// hands its state and the plague hits it took back to the strategy side
// (ICombatPlanet). The first planet made in a battle is that battle's
// planet; a second one only warns.
#include "engine/core/Frame.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/GroundUnit.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/entities/WholeModelObjects.h"
#include "game/defs/PlagueHitList.h"
#include "game/defs/PlanetClientContext.h"
#include "game/defs/PlanetRenderer.h"
#include "game/strategy/model/CombatPlanetLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PayloadEdict;
class ScriptReader;
class Texture;
class Weapon;

// The four values the strategy layer and the battle exchange: population,
// infrastructure, suitability and resources, as the launch carries them.
using PlanetStats = CombatPlanetFigures;

// One launcher of the planet's defences.
struct MissileLauncher {
    float m_ReadyTime = 0.0f;
    Frame* m_pLaunchFrame = nullptr;
};

class Planet : public Actor, public ICombatPlanet {
public:
    // Populated while the population is at least this.
    static constexpr float kPopulatedMinimum = 0.99999988f;
    static constexpr const char* kPlanetModel = "Models/Planets/PlanetSphere_1350.X";
    static constexpr const char* kRingModel = "Models/Planets/Ring.X";
    static constexpr const char* kMissileWeapon = "Weapons/mis_planet.weapon";
    // The sphere model's radius as it is built.
    static constexpr float kModelRadius = 1350.0f;
    // The radius of a planet whose model did not load.
    static constexpr float kFallbackRadius = 1350.0f;
    static constexpr float kMass = 1.0e9f;
    // Traffic keeps this far off the surface.
    static constexpr float kObstacleMargin = 500.0f;
    static constexpr float kPopulationPerLauncher = 100000000.0f;
    static constexpr int32_t kMaxLaunchers = 1000;
    static constexpr int32_t kMaxCandidates = 256;
    static constexpr int32_t kMaxQueryResults = 1024;
    // Damage flags: scale the population damage by the damage modifier,
    // raise the modifier, apply even against a friendly attacker.
    static constexpr uint32_t kDamageScaled = 0x2;
    static constexpr uint32_t kDamageRaisesModifier = 0x4;
    static constexpr uint32_t kDamageCrash = 0x10;
    static constexpr float kModifierStep = 0.015f;

    Planet();
    ~Planet() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Becomes its battle's planet, or warns when the battle has one.
    void OnCreate() override;
    // Schedules the first think of the defences.
    void OnSpawn() override;
    bool ReadScriptBlock(ScriptReader& reader) override;
    void Update() override;
    void Render(SceneRenderContext& context) override;
    void Think() override;
    // A planet has no health that weapons reduce.
    void Damage(const DamageInfo& info) override {}
    int32_t GetMarkerKind() const override { return SensorMarker::KIND_PLANET; }
    uint32_t SyncLogState() override;

    // Reads the environment's key block; unless "defer_init" was set, then
    // initialises the planet from what it read. The reader's status.
    int ReadKeys(ScriptReader& reader);
    void Init(int32_t ownerIndex, const PlanetClientContext& context, const PlanetStats& stats,
              const std::string& name, int32_t textureIndex);
    // Frees what an initialisation made.
    void Release();

    // Takes population, infrastructure and climate damage from the attacking
    // player (-1 for none) with that weapon (0 for none).
    void DamagePlanet(int32_t attacker, int32_t weaponId, float population, float infrastructure,
                      float terraform, uint32_t flags);
    // One plague hit of the kind by the player; announce plays the owner's
    // speech for the local player.
    void HitByPlague(int32_t player, int32_t kind, bool announce);
    // Adds a positive amount (the amount added), else nothing (0).
    int32_t AddResources(int32_t amount);
    // Takes at most the resources there are (the amount taken).
    int32_t TakeResources(int32_t amount);

    // Missile defence.
    void CreateLaunchers();
    // False when the current target is gone; else true, with its position.
    bool GetMissileTarget(Vec3* outPosition) const;
    // ceil(population / 100,000,000), the population counted in 64 bits
    // (at most kMaxLaunchers).
    static int32_t LauncherCountFor(float population);

    // A craft that landed (an assault shuttle, a Wraith, a Locust) becomes a
    // ground unit; the planet keeps them in landing order. A Varu lander that
    // is no rebel infects the planet; only the first ten down show effects.
    void AddGroundUnit(const GroundUnitDesc& desc);
    // The descriptions of the ground units, in landing order.
    void GetGroundUnits(std::vector<const GroundUnitDesc*>& out) const;
    const std::vector<std::unique_ptr<GroundUnit>>& GetGroundUnitList() const { return m_GroundUnits; }
    int32_t GetGroundUnitCount() const { return m_GroundUnitCount; }
    // The frame the surface turns with (the model's root).
    Frame& GetSurfaceFrame() { return m_PlanetModel.GetRoot(); }

    bool IsUnpopulated() const { return m_Stats.m_Population < kPopulatedMinimum; }
    bool IsDead() const { return IsUnpopulated(); }
    const PlanetStats* GetStats() const { return &m_Stats; }
    float GetPopulation() const { return m_Stats.m_Population; }
    float GetInfrastructure() const { return m_Stats.m_Infrastructure; }
    float GetSuitability() const { return m_Stats.m_Suitability; }
    int32_t GetResources() const { return m_Stats.m_Resources; }
    const std::string& GetName() const { return m_Name; }
    const PlanetClientContext& GetContext() const { return m_Context; }
    bool GetHoldFire() const { return m_bHoldFire; }
    void SetHoldFire(bool on) { m_bHoldFire = on; }
    const Sphere& GetBoundingSphere() const { return m_Bounds; }
    // The sphere traffic keeps out of.
    const Sphere& GetTrafficSphere() const { return m_Traffic; }
    // The owner's tactical sensor reach: bounding radius + PLANET_TAC_SENSOR_RANGE.
    float GetTacSensorRange() const;
    float GetDamageMod() const { return m_DamageMod; }
    float GetPopLost() const { return m_PopLost; }
    const float* GetDamageTotals() const { return m_DamageTotals; }
    float GetRotSpeed() const { return m_RotSpeed; }
    float GetAtmoSpeed() const { return m_AtmoSpeed; }
    float GetAtmoPhase() const { return m_AtmoPhase; }
    bool IsDeferInit() const { return m_bDeferInit; }
    const uint32_t* GetHazeValues() const { return m_Haze; }
    Texture* GetTexture(int index) const { return m_Textures[index]; }
    const std::string& GetTextureName(int index) const { return m_TextureNames[index]; }
    int32_t GetLauncherCount() const { return m_LauncherCount; }
    const MissileLauncher* GetLauncher(int32_t index) const;
    Actor* GetTargetActor() const;
    int32_t GetVolleysLeft() const { return m_VolleysLeft; }
    PayloadEdict* GetLauncherEdict() const { return m_pLauncherEdict.get(); }
    const PlagueHitList& GetPlagueHitList() const { return m_PlagueHits; }

    // ICombatPlanet: population, infrastructure, suitability, resources.
    void GetState(int32_t (&outValues)[4]) const override;
    PlagueHitList GetPlagueHits() const override { return m_PlagueHits; }

    // The running battle's planet (null without one).
    static Planet* GetCombatPlanet();

    static ClassDesc s_ClassDesc;

private:
    // The ground units' turn and their departures, in landing order.
    void UpdateGroundUnits();
    void PlaceLaunchFrames();
    void ChooseTarget(const MissileLauncher& launcher);
    void Fire(MissileLauncher& launcher, Actor& target);
    float Now() const;

    Model m_PlanetModel;
    Model m_RingModel;
    WholeModelObjects m_ModelObjects;
    PlanetRenderer* m_pRenderer = nullptr;
    PlanetDrawData m_DrawData;
    Mesh* m_pSurfaceMesh = nullptr;
    Mesh* m_pRingMesh = nullptr;
    Texture* m_Textures[5] = {};
    std::string m_TextureNames[5];
    uint32_t m_Haze[4] = {};
    // Turns per second; one turn in 900 s by default.
    float m_AtmoSpeed = -1.0f / 900.0f;
    float m_AtmoPhase = 0.0f;
    PlanetStats m_Stats;
    std::string m_Name;
    float m_DamageMod = 1.0f;
    PlagueHitList m_PlagueHits;
    PlanetClientContext m_Context;
    // Radians per second; one degree per second by default.
    float m_RotSpeed = 0.017453292f;
    bool m_bDeferInit = false;
    int32_t m_TextureIndex = 0;
    float m_DamageTotals[3] = {};
    float m_PopLost = 0.0f;
    const Weapon* m_pMissileWeapon = nullptr;
    std::shared_ptr<PayloadEdict> m_pLauncherEdict;
    Frame m_LaunchFrames[2];
    std::vector<MissileLauncher> m_Launchers;
    int32_t m_LauncherCount = 0;
    int32_t m_LauncherStart = 0;
    bool m_bHoldFire = false;
    NetworkObjectRef m_Target;
    int32_t m_VolleysLeft = 0;
    TrafficAgent m_Obstacle;
    bool m_bObstacleRegistered = false;
    Sphere m_Bounds;
    Sphere m_Traffic;
    std::vector<std::unique_ptr<GroundUnit>> m_GroundUnits;
    int32_t m_GroundUnitCount = 0;
};

// The running battle's planet when it has a population and, with a player
// given, is not friendly to that player; else null.
Planet* GetAttackablePlanet(const CombatPlayer* player);
// The planet's bounding sphere, or the origin with radius 1 without a planet.
void GetCombatPlanetSphere(float (&out)[4]);

// The weapon's launch effect and sound at the matrix (looks only).
void SpawnWeaponLaunchEffects(const Weapon* weapon, const Mat4& world);

// The strategy side's way to the running battle's planet.
void InstallCombatPlanetLinks();
