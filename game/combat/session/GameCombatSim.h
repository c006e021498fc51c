#pragma once
// The battle: one object per machine, a simulation world that owns the
// battle's players, terrain, reserves, encounter entities, end conditions and
// combat screen. Every participating machine builds it from the same launch
// parameters in the same order, so every draw from the world's random source
// and every entity made through the class registry happens alike everywhere;
// only the music cue, the combat screen, the clock-seeded local random
// stream and what the battle draws differ per machine. Published as the
// single instance while it exists.
//
// The battle answers its end condition (EndConditionHost), a scenario's
// player options (PlayerOptionSink) and the strategy side's result collection
// (IBattleResultSource).
#include "engine/core/Geometry.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/BoardingRecord.h"
#include "game/combat/entities/BoardingResolution.h"
#include "game/combat/entities/RunwayRegistry.h"
#include "game/combat/entities/ShotQueue.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/BattleSensing.h"
#include "game/combat/session/BoltList.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatLoadScreenInfo.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/EndConditionHost.h"
#include "game/combat/session/FlungShipRecord.h"
#include "game/combat/session/PlanetListener.h"
#include "game/combat/session/PlayerOpt.h"
#include "game/strategy/client/BattleResultSource.h"

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Actor;
class AsteroidEdictDB;
class CombatCommand;
class EliminationCondition;
class CombatEncounterBase;
class Planet;
struct DamageInfo;
struct InputEvent;
class ShipBase;
class TargetingOptions;

// Hears every ship event of the battle (squads, encounters, the screen).
class IShipEventListener {
public:
    virtual ~IShipEventListener() = default;
    virtual void OnShipEvent(ShipBase* ship, int32_t event) = 0;
};

// The battle's UI commands (key bindings and HUD buttons).
enum CombatUICommand : int32_t {
    UIC_OPTIONS = 0,
    UIC_QUIT_GAME = 49,
    UIC_TAC_TIMECOMPRESS_INC = 53,
    UIC_TAC_TIMECOMPRESS_DEC = 54,
    UIC_TAC_PAUSE = 55,
    UIC_TAC_SINGLE_STEP = 56,
    UIC_TAC_TOGGLE_SENSORS = 57,
    UIC_TAC_ALL_STOP = 58,
    UIC_TAC_MANEUVER_ROLL_RIGHT = 59,
    UIC_TAC_MANEUVER_ROLL_LEFT = 60,
    UIC_TAC_FOCUS = 61,
    UIC_TAC_FOCUS_REINFORCEMENTS = 62,
    UIC_TAC_ZOOM = 63,
    UIC_TAC_CLEAR_TARGETS = 64,
    UIC_TAC_CLEAR_SELECTION = 65,
    UIC_TAC_RELEASE_GRAPPLE = 66,
    UIC_TAC_TOGGLE_HUD = 67,
    UIC_TAC_TOGGLE_RESERVES = 68,
    UIC_TAC_TOGGLE_WEAPONS = 69,
    UIC_TAC_TOGGLE_CLOAK = 70,
    UIC_TAC_TOGGLE_AEAUTOFIRE = 71,
    UIC_TAC_NEXT_SHIP = 72,
    UIC_TAC_PREV_SHIP = 73,
    UIC_TAC_TOGGLE_OVERLAY = 74,
    UIC_TAC_TOGGLE_FRAMERATE = 75,
    UIC_TAC_NEXT_ENEMY = 76,
    UIC_TAC_PREV_ENEMY = 77,
    UIC_TAC_RETREAT = 78,
    UIC_TAC_BREAK_OFF = 79,
    UIC_TAC_NORMAL = 80,
    UIC_TAC_STANDOFF = 81,
    UIC_TAC_CLOSE_TO_ATTACK = 82,
    UIC_TAC_PURSUE = 83,
    UIC_TAC_FLEET_RETREAT = 84,
    UIC_TAC_FLEET_NORMAL = 85,
    UIC_TAC_FLEET_STANDOFF = 86,
    UIC_TAC_FLEET_CLOSE_TO_ATTACK = 87,
    UIC_TAC_FLEET_PURSUE = 88,
    UIC_TAC_TOGGLE_FLEET_HOLD_FIRE = 89,
};

struct CombatUICommandState {
    bool m_bEnabled = false;
    bool m_bOn = false;
};

// A live grapple as the battle keeps it: ended when the ship it hooked loses
// a section, its rope drawn after the scene.
class IBattleGrapple {
public:
    virtual ~IBattleGrapple() = default;
    // The network id of the hooked actor; 0 while the hook flies.
    virtual uint32_t GetHookedId() const = 0;
    // Deferred destruction of the grapple.
    virtual void Release() = 0;
    virtual void RenderRope(SceneRenderContext& context) = 0;
};

// An entry of the battle's render list (the munitions' looks): drawn after
// the world when it lies inside the view and within its visible distance of
// the camera. The entry adds and removes itself.
class IBattleRenderable {
public:
    virtual ~IBattleRenderable() = default;
    virtual Sphere GetRenderBounds() const = 0;
    virtual float GetVisibleDistance() const = 0;
    virtual void Render(SceneRenderContext& context) = 0;
};

class GameCombatSim : public CombatSim,
                      public EndConditionHost,
                      public PlayerOptionSink,
                      public IBattleResultSource,
                      public IBoardingBattle {
public:
    static constexpr int32_t kMaxPlayers = 14;
    static constexpr int32_t kRelationEntries = kMaxPlayers * (kMaxPlayers - 1) / 2;
    static constexpr int32_t kEncounterKinds = 17;
    static constexpr size_t kMaxKilledPerFrame = 200;
    static constexpr int32_t kLazyChecksPerFrame = 5;
    static constexpr float kFieldHalfSize = 10000.0f;
    static constexpr float kNodePointDistance = 10000.0f;
    static constexpr uint32_t kStarPainterValue = 62;
    static constexpr const char* kAsteroidDefinitions = "Models/Asteroids/Asteroids.txt";
    // The ambient effects pick among at most this many bodies in view.
    static constexpr int32_t kMaxAmbientCandidates = 1024;

    enum : uint8_t {
        FLAG_ARRIVAL = 0x01,
        FLAG_PLANET = 0x02,
        FLAG_NODE_SPACE = 0x04,
    };
    enum : int32_t {
        TERRAIN_ASTEROIDBELT = 0x1,
        TERRAIN_MOON = 0x2,
        TERRAIN_NODEPOINT = 0x4,
    };

    // Builds the battle; every problem is logged and construction goes on.
    GameCombatSim(const CombatLaunchParams& launch, int32_t localPlayerIndex);
    ~GameCombatSim() override;

    // The loader's entry: refuses (null, with a log line) a local player
    // index outside the launch players, then builds the battle.
    static std::unique_ptr<GameCombatSim> Create(const CombatLaunchParams& launch, int32_t localPlayerIndex);
    static GameCombatSim* GetInstance() { return s_pInstance; }
    // The battle built on a world (null for a world of its own): the world's
    // own record, the answer a dynamic cast gives, for callers that ask often.
    static GameCombatSim* Of(CombatSim* world)
    {
        return world ? static_cast<GameCombatSim*>(world->GetGameBattle()) : nullptr;
    }
    static const GameCombatSim* Of(const CombatSim* world)
    {
        return world ? static_cast<const GameCombatSim*>(world->GetGameBattle()) : nullptr;
    }

    // CombatSim.
    // The battle's frame: players, deaths, section losses, visibility, the
    // ships' weapons and the hits due (after the world's clock moved, before
    // its thinks and dynamics) ...
    void OnPreUpdate() override;
    // ... then lazy checks, the view and, until the opening wave is in, the
    // defence platforms' hand-over, after the world's step.
    void OnPostUpdate() override;
    void OnEnvironmentLoaded() override;
    // The frame as this machine draws it: the view's camera (the combat
    // screen's, else the one the context was filled from; without either
    // nothing is drawn), the ships shown as the local player sees them, the
    // environment's ambient effects, the world, then the render list. Looks
    // only: it never draws from the world's generator nor changes what the
    // sync log sums, and a headless world does nothing here.
    void Render(SceneRenderContext& context) override;
    // Forgets the battle's own references to an entity that went.
    void OnEntityDestroyed(EntityBase* formerAddress) override;
    uint32_t SyncLogState() override;

    // Players.
    int32_t GetLocalPlayerIndex() const override { return m_LocalPlayerIndex; }
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    CombatPlayer* GetPlayer(int32_t index) const;
    CombatPlayer* GetLocalCombatPlayer() const { return GetPlayer(m_LocalPlayerIndex); }
    // 0 when either is -1 (or outside the players), 2 for the same player,
    // else the stored relation of the pair.
    int32_t GetRelation(int32_t a, int32_t b) const;
    // True for damage flag 0x10 or when either is -1; false for the same
    // player; else whether the pair's relation is below non-aggression.
    bool IsHostile(int32_t a, int32_t b, uint32_t flags) const;
    int32_t GetRelationEntry(int32_t index) const { return m_Relations[static_cast<size_t>(index)]; }
    // A hit on an ally: the betrayer becomes the enemy of the betrayed and of
    // every other player.
    void Betrayal(int32_t betrayer, int32_t betrayed);

    // Commands, as the lockstep client applies them.
    void ExecuteCommand(CombatCommand& command);

    // Time bounds the encounters ask for while they are set up; the battle's
    // time limit is held between them at the end of construction.
    void RequireMinTime(float seconds);
    void RequireMaxTime(float seconds);

    // Encounter table: one slot per kind, further encounters appended.
    void AddEncounter(CombatEncounterBase* encounter);
    void RemoveEncounter(CombatEncounterBase* encounter);
    CombatEncounterBase* GetEncounter(int32_t index) const { return GetEncounterEntity(index); }
    void GetEncounters(std::vector<CombatEncounterBase*>& out) const;
    void NotifyEncounters(int32_t event, int32_t a, int32_t b);
    // The battle closes with results: every encounter entity, in table order,
    // fills its kind's result record.
    void FinishEncounters();

    // Registries.
    // The bolts in flight, in the order they were fired: a new one is
    // appended (null, with a log line, without an edict or before the
    // munitions installed their bolts); each update moves them all.
    BoltBase* AddBolt(const std::shared_ptr<PayloadEdict>& edict, float range);
    void RemoveBolt(BoltBase* bolt) { m_Bolts.Remove(bolt); }
    void RemoveAllBolts() { m_Bolts.Clear(); }
    const BoltList& GetBolts() const { return m_Bolts; }
    // The guided munitions in flight (missiles, torpedoes, mines), in the
    // order they were launched: point defence, quantum chaff and spotting
    // walk it, so it never reorders. Null and repeats are ignored.
    void AddMunition(Actor* munition);
    void RemoveMunition(Actor* munition);
    const std::vector<Actor*>& GetMunitions() const { return m_Munitions; }
    // Installed by the munitions at start-up: a munition hears that an
    // entity left the battle (its target may be the one).
    using MunitionForgetFn = void (*)(Actor* munition, EntityBase* gone);
    static void SetMunitionForget(MunitionForgetFn forget);
    // Installed likewise: turns a munition onto a new target (quantum chaff).
    using MunitionRetargetFn = void (*)(Actor* munition, Actor* target);
    static void SetMunitionRetarget(MunitionRetargetFn retarget);
    static void RetargetMunition(Actor* munition, Actor* target);
    // The beams that shine, in the order they were fired: the battle ticks
    // them once a frame after the world's step. Null and repeats are ignored.
    void AddBeam(EntityBase* beam);
    void RemoveBeam(EntityBase* beam);
    const std::vector<EntityBase*>& GetBeams() const { return m_Beams; }
    // Installed by the munitions at start-up: one beam's frame of dt.
    using BeamTickFn = void (*)(EntityBase* beam, float dt);
    static void SetBeamTick(BeamTickFn tick);
    // The live grapples, in the order they were fired. Null and repeats are ignored.
    void AddGrapple(IBattleGrapple* grapple);
    void RemoveGrapple(IBattleGrapple* grapple);
    const std::vector<IBattleGrapple*>& GetGrapples() const { return m_Grapples; }
    // A section of the ship was found destroyed: every grapple hooked to the
    // ship ends, whichever part it bit.
    void ReleaseShipGrapples(ShipBase* ship, int32_t section);
    // The ships a node cannon flung, each resolved once its due time is
    // strictly before now; a record whose ship is gone is dropped.
    void AddFlungShip(const FlungShipRecord& record);
    void ProcessFlungShips();
    const std::vector<FlungShipRecord>& GetFlungShips() const { return m_FlungShips; }
    // A weapon effect struck the target: every encounter entity hears it,
    // in table order.
    void NotifyWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo& info);
    // The carrier runways returning riders have claimed; a ship leaving its
    // player's list loses its claims.
    RunwayRegistry& GetRunwayRegistry() { return m_Runways; }
    // The boarding pods' spots by boarded ship; a ship or pod leaving the
    // battle takes its entries along.
    void AddBoardingPoint(uint32_t shipId, const BoardingRecord& record);
    void RemoveBoardingPoints(const EntityBase* pod);
    const std::multimap<uint32_t, BoardingRecord>& GetBoardingPoints() const { return m_BoardingPoints; }
    // Installed by the munitions: the assault shuttles away from their
    // carriers (in flight or on the planet) as the strategy result counts them.
    using AwayShuttleCollector = void (*)(const GameCombatSim& battle, std::vector<BoardingGroup>& flying,
                                          std::vector<BoardingGroup>& landed);
    static void SetAwayShuttleCollector(AwayShuttleCollector collector);
    // An actor whose health ran out this frame reaches its death step in the
    // next update (at most kMaxKilledPerFrame a frame; the rest wait).
    void QueueKilledActor(Actor* actor);
    size_t GetKilledQueueSize() const { return m_KilledActors.size(); }
    // A section reached zero health: the ship shows the loss at the start of
    // the next update, once per section.
    void QueueSectionDestroyed(ShipBase* ship, int32_t section);
    // A section's techs were switched off or on (its health crossed zero).
    void OnSectionTechsChanged(ShipBase* ship, int32_t section) {}
    // A ship of the launch record, built and placed: null, with a log line,
    // when its record does not build.
    ShipBase* SpawnShip(const ShipLaunchParams& record, const Vec3& position, const Quat& orientation);

    // What the loading screen shows the local player.
    const CombatLoadScreenInfo& GetLoadScreenInfo() const { return m_LoadScreenInfo; }
    // How many times the loading screen was stepped before its slide-in was
    // done and loading began (0: the battle had no loading screen).
    int32_t GetLoadingWaitSteps() const { return m_LoadingWaitSteps; }
    // The entities that bring ships in: set by the entities themselves.
    class ArrivalManager* GetArrivalManager() const { return m_pArrivalManager; }
    void SetArrivalManager(class ArrivalManager* manager) { m_pArrivalManager = manager; }
    class Reserves* GetReserves() const { return m_pReserves; }
    void SetReserves(class Reserves* reserves) { m_pReserves = reserves; }
    // The orbit table: type x 6 + transport.
    class Orbit* GetOrbit(int32_t slot) const;
    void SetOrbit(int32_t slot, class Orbit* orbit);
    // All slots empty (the battle's construction).
    void ClearOrbitTable();
    // The first pass of the reserves fields the opening wave; the platforms
    // take their orbits and every orbit places its members.
    void AddDefencePlatforms();

    // Boarding fights.
    RandomSource& GetRandomSource() override { return GetRandom(); }
    bool AreAllied(int32_t playerA, int32_t playerB) const override;
    void PlaySpeechEvent(int32_t event) override { PlayCombatSpeech(event); }
    void DestroyUnit(IBoardingUnit* unit) override;
    // Actors the awareness and warning checks visit a few at a time: those
    // with the lazy flag, from their spawn ...
    void AddLazyEntity(Actor* actor);
    // ... until they leave the world (the cursor first moving on when it
    // stands on them); the combat screen and the fielded ships' weapons
    // forget a leaving actor too.
    void OnEntityRemoved(EntityBase* entity);
    const std::set<uint32_t>& GetLazyEntities() const { return m_LazyEntities; }
    // The id the next check visits (0 at the end of the set).
    uint32_t GetNextLazyId() const;
    uint32_t GetLazyChecksRun() const { return m_LazyChecksRun; }
    void RegisterShipInPlay(ShipBase* ship);
    void GetShipsInPlay(std::vector<int32_t>& out) const { out = m_ShipsInPlay; }
    const std::vector<ShipBase*>& GetWaitingShips() const { return m_WaitingShips; }
    bool HasCommandShip(int32_t player) const;
    // Resolves a network id to a battle actor (null when gone).
    Actor* FindActor(uint32_t id);

    // Battle results.
    void NotePlanetDamaged() { m_PlanetDamageTime = GetTime(); }
    void AddPrisonersTaken(int32_t n) { m_PrisonersTaken += n; }
    void OnReserveAdded(ShipBase* ship);
    // An actor changes sides: before, the screen forgets it and a ship's old
    // owner hears it lost; after, a ship's new owner hears it gained.
    void OnActorOwnerChanging(Actor* actor);
    void OnActorOwnerChanged(Actor* actor);

    // Network notices.
    static void LogPlayerResponding(int32_t playerNumber, bool responding);
    static void LogServerResponding(bool responding);

    // Frame state.
    bool IsPaused() const { return m_bPaused; }
    void SetPaused(bool paused) { m_bPaused = paused; }
    void DumpPlayers() const;
    void SetSingleStep(bool on) { m_bSingleStep = on; }
    bool IsSingleStepRequested() const { return m_bSingleStep; }
    // Set from construction until the players took their defence platforms
    // over, once every arrival of the opening wave is done.
    bool IsFirstStep() const { return m_bFirstStep; }

    // UI commands 0, 49 and 53 to 89; false for an id the battle does not
    // handle. The time compression keys step the level the battle client
    // keeps (nothing without a client).
    bool OnUICommand(int32_t id);
    // The local player's rally order through the command stream: its
    // computer squads regroup toward the point (and fire at it when engage
    // is set) while they have no target; null takes the rally back. The
    // combat view's HUD is to give it; nothing in the session calls it.
    void RallyLocalFleet(const Vec3* point, bool engage);
    // Leaves the state untouched for an id the battle does not handle.
    void GetUICommandState(int32_t id, CombatUICommandState& state) const;
    // The names of the time compression levels 0 to 3 ("1x", "2x", "4x", "8x").
    static const char* TimeCompressionName(int32_t level);
    // While paused the screen's view keeps moving (the running battle's own
    // step updates it otherwise).
    void UpdatePausedView(float dt);
    // A key or character event for the combat screen; true when it took it.
    bool DispatchScreenEvent(const InputEvent& event);

    // The render list.
    void AddRenderable(IBattleRenderable* entry);
    void RemoveRenderable(IBattleRenderable* entry);
    // The battle time of the next ambient effects; it outlives the battle,
    // so the next battle starts from it (reset when far ahead of its clock).
    static float GetNextAmbientEffectTime() { return s_NextAmbientEffectTime; }
    static void SetNextAmbientEffectTime(float time) { s_NextAmbientEffectTime = time; }

    // Ships.
    // Keeps the battle's ship lists, then tells the listeners and the
    // owning combat player.
    void OnShipEvent(ShipBase* ship, int32_t event);
    void AddShipEventListener(IShipEventListener* listener);
    void RemoveShipEventListener(IShipEventListener* listener);
    const std::vector<ShipBase*>& GetFieldShips() const { return m_FieldShips; }
    void OnShipLeavingPlayerList(CombatPlayer& player, ShipBase* ship);
    // The ships that can cloak, in the order they joined: a spawn adds the
    // ship (once), its unspawn, death or loss of the cloak forgets it.
    void AddCloakingShip(ShipBase* ship);
    void ForgetCloakingShip(ShipBase* ship);
    const std::vector<ShipBase*>& GetCloakingShips() const { return m_CloakingShips; }
    // The ships with a live section of capability 0x20 (the cloak
    // detectors) and the ships whose technologies hold bit 23 (the sensor
    // jammer), in the order they joined; the ship decides when it joins and
    // leaves (its spawn, unspawn, death and section losses).
    void AddCloakDetectorShip(ShipBase* ship);
    void ForgetCloakDetectorShip(ShipBase* ship);
    const std::vector<ShipBase*>& GetCloakDetectorShips() const { return m_CloakDetectorShips; }
    void AddJammerTechShip(ShipBase* ship);
    void ForgetJammerTechShip(ShipBase* ship);
    const std::vector<ShipBase*>& GetJammerTechShips() const { return m_JammerTechShips; }
    int32_t GetDesignIndex(const ShipLaunchParams& ship);
    int32_t GetDesignCount() const { return static_cast<int32_t>(m_Designs.size()); }

    // Battle state.
    const std::string& GetEnvironmentName() const { return m_EnvironmentName; }
    const std::string& GetSystemName() const { return m_SystemName; }
    const std::string& GetBattleName() const { return m_BattleName; }
    int32_t GetStrategyTurn() const { return m_StrategyTurn; }
    uint8_t GetFlags() const { return m_Flags; }
    bool HasPlanetFlag() const { return (m_Flags & FLAG_PLANET) != 0; }
    bool IsShuttingDown() const { return m_bShuttingDown; }
    Planet* GetCombatPlanet() const { return m_pPlanet; }
    // The first planet made in the battle becomes its planet.
    void SetCombatPlanet(Planet* planet) { m_pPlanet = planet; }
    // The listeners hear of the planet in the order they joined.
    void AddPlanetListener(IPlanetListener* listener);
    void RemovePlanetListener(IPlanetListener* listener);
    void NotifyPlanetChanged();
    // The battle's current moon: the first one made in it (the environment's
    // or the terrain's), null when it has none.
    class Moon* GetMoon() const { return m_pMoon; }
    void SetMoon(class Moon* moon) { m_pMoon = moon; }
    TargetingOptions* GetTargetingOptions() const { return m_pTargetingOptions.get(); }
    AsteroidEdictDB* GetAsteroidDefinitions() const { return m_pAsteroidDefinitions.get(); }
    ICombatScreen* GetCombatScreen() const { return m_pCombatScreen.get(); }
    uint32_t& GetSecondSeed() { return m_SecondSeed; }
    uint32_t& GetLocalSeed() { return m_LocalSeed; }
    const std::vector<EntityBase*>& GetTerrain() const { return m_Terrain; }
    // The node points in the world, in the order they spawned.
    void AddNodePoint(class NodePoint* node);
    void RemoveNodePoint(class NodePoint* node);
    const std::vector<class NodePoint*>& GetNodePoints() const { return m_NodePoints; }
    CombatEncounterBase* GetEncounterEntity(int32_t kind) const;
    // The encounter maker's entry for a kind (0 to 16); false outside them.
    bool SetEncounterEntity(int32_t kind, CombatEncounterBase* encounter);
    EliminationCondition* GetElimination() const { return m_pElimination.get(); }
    float GetMinTimeLimit() const { return m_MinTimeLimit; }
    float GetMaxTimeLimit() const { return m_MaxTimeLimit; }
    void PlayCombatSpeech(int32_t speechId);
    // The traffic managers: the main one and the biomissiles' own.
    TrafficManager& GetTraffic() { return m_Traffic; }
    TrafficManager& GetMissileTraffic() { return m_MissileTraffic; }
    // The sensing lists and the per-frame visibility pass.
    BattleSensing& GetSensing() { return m_Sensing; }
    // The guns' hits on their way; due ones land at the start of each frame.
    ShotQueue& GetShotQueue() { return m_ShotQueue; }

    // EndConditionHost.
    void SetUpElimination() override;
    bool IsLocalPlayerObserver() const override;

    // PlayerOptionSink.
    bool SetPlayerRole(int32_t player, int32_t role) override;
    bool SetPlayerApproachTheta(int32_t player, float radians) override;
    bool SetPlayerSpecies(int32_t player, int32_t species) override;
    bool AcquirePlayerTech(int32_t player, const char* techName) override;
    bool SetPlayerAIIgnorePlanet(int32_t player, bool ignore) override;

    // IBattleResultSource.
    bool GetPlayer(int32_t index, BattlePlayerState& out) const override;
    std::vector<int32_t> GetShipsPresent() const override { return m_ShipsInPlay; }
    bool FindShip(const StarShip& ship, bool removed, BattleShipState& out) const override;
    void GetTechnologyStatistics(CombatDescriptor& out) const override;
    float GetPlanetDamageTime() const override { return m_PlanetDamageTime; }
    int32_t GetPlanetDamageTotal() const override { return m_PrisonersTaken; }
    float GetElapsedTime() const override { return GetTime(); }
    std::vector<BoardingGroup> GetUndockedShuttles() const override;
    std::vector<BoardingGroup> GetPlanetAwayGroups() const override;
    float GetUndockedRecoveryChance() const override;
    RandomSource& GetRandom() override { return CombatSim::GetRandom(); }
    const ICombatPlanet* GetPlanet() const override;
    // The encounter entities in table order, and a copy of one's result
    // record once FinishEncounters ran.
    int32_t GetEncounterEntityCount() const override;
    std::unique_ptr<ISerializable> TakeEncounterResult(int32_t index, int32_t& outKind) override;
    bool HasNonPlayerSide() const override;
    // Answered by the battle's encounter of kind 8.
    bool GetPuppetMasterShips(std::vector<int32_t>& out) const override;

private:
    struct DesignEntry {
        ShipLaunchParams m_Ship;
        int32_t m_Index = 0;
    };

    void PrintAllianceMatrix() const;
    void SpawnPlanet(const CombatLaunchParams& launch);
    void SpawnTerrain(const CombatLaunchParams& launch);
    void SpawnAsteroidBelt();
    void SpawnMoon();
    void SpawnNodePoint(float heading, const NodePointRecord* record);
    void AddReserves(const CombatLaunchParams& launch, class CombatLoadProgress& progress);
    static bool SameDesign(const ShipLaunchParams& a, const ShipLaunchParams& b);

    void ServeKilledActors();
    void RenderAmbientEffects(const SceneRenderContext& context);
    void RunLazyChecks();
    void LazyCheck(Actor& actor);
    // Submits a command the battle issues for the local player.
    void SubmitLocal(NetMessage& command);

    static GameCombatSim* s_pInstance;
    static float s_NextAmbientEffectTime;

    std::unique_ptr<EliminationCondition> m_pElimination;
    bool m_bEliminationRequested = false;
    float m_MinTimeLimit = 0.0f;
    float m_MaxTimeLimit = FLT_MAX;
    std::string m_EnvironmentName;
    int32_t m_StrategyTurn = 1;
    int32_t m_LocalPlayerIndex = -1;
    uint8_t m_Flags = 0;
    std::string m_SystemName;
    std::vector<std::unique_ptr<CombatPlayer>> m_Players;
    int32_t m_RelationSize = kMaxPlayers;
    std::vector<int32_t> m_Relations;
    std::unique_ptr<TargetingOptions> m_pTargetingOptions;
    bool m_bPaused = false;
    bool m_bSingleStep = false;
    std::unique_ptr<ICombatScreen> m_pCombatScreen;
    std::string m_BattleName;
    bool m_bShuttingDown = false;
    std::vector<CombatEncounterBase*> m_Encounters;
    std::unique_ptr<AsteroidEdictDB> m_pAsteroidDefinitions;
    std::vector<ShipBase*> m_FieldShips;
    std::vector<ShipBase*> m_WaitingShips;
    std::vector<ShipBase*> m_CloakingShips;
    std::vector<ShipBase*> m_CloakDetectorShips;
    std::vector<ShipBase*> m_JammerTechShips;
    std::vector<IBattleRenderable*> m_RenderList;
    std::vector<uint32_t> m_KilledActors;
    std::vector<std::pair<uint32_t, int32_t>> m_LostSections;
    std::set<uint32_t> m_LazyEntities;
    // The id the next lazy check visits; 0 stands for the start of the set.
    uint32_t m_LazyCursor = 0;
    uint32_t m_LazyChecksRun = 0;
    std::vector<int32_t> m_ShipsInPlay;
    // The usage record: the designs and weapons of the ships that entered play.
    CombatDescriptor m_ShipUsage;
    float m_PlanetDamageTime = 0.0f;
    int32_t m_PrisonersTaken = 0;
    bool m_bFirstStep = true;
    std::vector<IShipEventListener*> m_ShipEventListeners;
    std::vector<EntityBase*> m_Terrain;
    std::vector<class NodePoint*> m_NodePoints;
    Planet* m_pPlanet = nullptr;
    std::vector<IPlanetListener*> m_PlanetListeners;
    class Moon* m_pMoon = nullptr;
    TrafficManager m_Traffic;
    TrafficManager m_MissileTraffic;
    BattleSensing m_Sensing{this};
    ShotQueue m_ShotQueue;
    BoltList m_Bolts;
    std::vector<Actor*> m_Munitions;
    std::vector<EntityBase*> m_Beams;
    std::vector<IBattleGrapple*> m_Grapples;
    std::vector<FlungShipRecord> m_FlungShips;
    RunwayRegistry m_Runways;
    std::multimap<uint32_t, BoardingRecord> m_BoardingPoints;
    uint32_t m_SecondSeed = 0;
    uint32_t m_LocalSeed = 0;
    std::vector<LaunchMessage> m_LaunchMessages;
    std::vector<DesignEntry> m_Designs;
    int32_t m_NextDesignIndex = 1;
    CombatLoadScreenInfo m_LoadScreenInfo;
    int32_t m_LoadingWaitSteps = 0;
    class ArrivalManager* m_pArrivalManager = nullptr;
    class Reserves* m_pReserves = nullptr;
    std::vector<class Orbit*> m_Orbits;
};
