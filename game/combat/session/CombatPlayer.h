#pragma once
// One participant of a battle: its launch options (role, species, approach
// angle, combat technologies, colour), its fielded ships and their counters,
// command points, fleet-wide orders (stance, hold fire, area-effect auto
// fire), its sensor cover, formations, running combat result and, for a
// computer-controlled player, its CombatPlayerAI. The battle holds one per
// launch player, indexed by player index.
//
// Every machine of a battle holds identical records: they change only through
// executed combat commands, ship events and the per-frame update; the local
// player's identity selects speech and the screen's groups, nothing else.
// Log lines begin with "(Combat Player n)", n the index plus one.
#include "game/combat/session/CombatForceSummary.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/ObserverUnion.h"
#include "game/combat/session/PlayerLaunchParams.h"
#include "game/strategy/model/CombatResultRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class BattleSensing;
class PayloadEdict;
class ShipBase;
class Weapon;

class CombatPlayer {
public:
    static constexpr const char* kBursterWeapon = "Weapons/bal_drv_mass.weapon";
    // Prisoners or population past this total make the bigger speech.
    static constexpr int32_t kSpeechMilestone = 50000000;
    static constexpr float kMineSpottedSeconds = 20.0f;

    CombatPlayer();
    // Formations first (each clears its ships' references), then the rest.
    ~CombatPlayer();
    CombatPlayer(const CombatPlayer&) = delete;
    CombatPlayer& operator=(const CombatPlayer&) = delete;

    void Init(int32_t playerIndex, const PlayerLaunchParams& launch);

    // Options.
    void SetRole(int32_t role);
    void AcquireTech(const char* name);
    void SetApproachTheta(float theta);
    void SetSpecies(int32_t species);
    void SetAIIgnorePlanet(bool ignore);
    void SetAI(bool on);
    void LogState() const;

    // Queries.
    bool IsLocal() const;
    int32_t& GetFieldedCounter(const ShipBase& ship);
    int32_t GetTotalForces() const;
    int32_t GetCommandRoom() const;
    bool HasHostileFirer() const;
    bool IsAI() const { return m_pAI != nullptr; }
    CombatPlayerAI* GetAI() const { return m_pAI.get(); }

    // Events and orders.
    void OnShipEvent(ShipBase* ship, int32_t event);
    void OnReserveAdded(ShipBase* ship);
    void OnReserveRetreated(ShipBase* ship);
    void AddGateTraffic(const ShipBase* ship);
    void SetFleetStance(int32_t stance);
    void SetHoldFire(bool on);
    void SetHasFired() { m_bHasFired = true; }
    // The speech played for the local player (102 to 105), or 0.
    int32_t AddPrisoners(int32_t n);
    int32_t AddCapturedPopulation(int32_t n);
    void ReleaseShipFromSquad(ShipBase* ship);
    void Update();
    void RecomputeCommandQuota();
    void CheckSecondaryControl();
    // Hands the player its defence platforms, once (the battle's first step
    // does it when the opening wave is in, the check above when the player
    // has nothing else left).
    void AcquirePlatformControl();
    // The reserve superiority bonus from the players' reserve counts.
    static int32_t ReserveSuperiorityBonus(int32_t own, const std::vector<int32_t>& hostile);

    // Formations.
    Formation* CreateFormation(const std::vector<FormationMember>& members, int32_t groupNumber);
    Formation* CreateLocalFormation(const std::vector<FormationMember>& members, int32_t groupNumber);
    void RemoveFormation(Formation* formation);
    void RemoveLocalFormation(Formation* formation);
    void PublishLocalGroups();

    uint32_t LogSyncState();

    // Sensor picture (CombatPlayerSensors.cpp). The battle's visibility pass
    // rebuilds the four covers once a frame; the tests ask them.
    void RebuildCover();
    // The rebuild with the battle's sensing lists (jammers), none when null.
    void RebuildCover(const BattleSensing* sensing);
    // Visibility: true when this player sees the actor.
    bool IsIgnoredActor(Actor* actor) const;
    // Targeting: true when this player may aim at the actor; false for null.
    bool IsExcludedTarget(Actor* actor, bool requireSensors) const;
    bool IsInSensorShadow(Actor* actor) const;
    bool GetLastSensedEnemyPos(Vec3& out) const;
    // Where this player's weapons aim on a target ship, in the ship's own
    // frame; draws from the caller's seed only when the preferred section
    // does not exist. Zero for anything but a ship with sections.
    Vec3 PickAimPoint(Actor* ship, uint32_t& seed) const;
    void SpotMine(Actor* mine);
    void NoteSensedEnemy(const Vec3& position);
    void NoteStealthShipSensed() { m_bStealthShipSensed = true; }
    // The targetable actors hostile to the player (relation 0 or less) whose
    // bounds meet the sphere, in the world query's order; at most maxActors.
    static int32_t AcquirePTS(Actor** out, int32_t maxActors, const Vec3& centre, float radius,
                              int32_t playerIndex);
    // The actor belongs to this player or to an ally.
    bool IsFriendOf(const Actor& actor) const;
    // Where the sensors place an actor: a ship's body, else its bounding sphere's centre.
    static Vec3 SensedPosition(Actor& actor);

    int32_t m_PlayerIndex = 0;
    std::unique_ptr<CombatPlayerAI> m_pAI;
    int32_t m_CommandFielded = 0;
    int32_t m_CommandQuotaFieldBonus = 0;
    int32_t m_CommandQuota = 0;
    bool m_bSecondaryControlEnabled = false;
    PlayerLaunchParams m_Options;
    int32_t m_NumReserves = 0;
    int32_t m_NumShipsFielded = 0;
    int32_t m_NumDefencePlatformsFielded = 0;
    int32_t m_NumDeployedGatesFielded = 0;
    int32_t m_GateTraffic = 0;
    ObserverUnion m_SensorCover;
    ObserverUnion m_CloakDetectCover;
    ObserverUnion m_SpotterCover;
    ObserverUnion m_JammerCover;
    std::vector<ShipBase*> m_Ships;
    PlayerCombatResult m_Result;
    // The launcher of the shrapnel this player's bursting rounds throw: the
    // bolt weapon kBursterWeapon as this player fires it, with no gun.
    std::shared_ptr<PayloadEdict> m_pBursterShrapnel;
    float m_NextAIThinkTime = 0.0f;
    std::vector<std::unique_ptr<Formation>> m_Formations;
    std::vector<std::unique_ptr<Formation>> m_LocalFormations;
    Vec3 m_LastSensedEnemyPos = {0.0f, 0.0f, 0.0f};
    bool m_bEnemySensed = false;
    bool m_bStealthShipSensed = false;
    Vec3 m_MineSpottedPos = {0.0f, 0.0f, 0.0f};
    float m_MineSpottedExpireTime = 0.0f;
    bool m_bMineSpotted = false;
    bool m_bAIIgnorePlanet = false;
    // The pending attack point of the player's rally order and whether its
    // squads fire at it; the computer's squads regroup toward it.
    bool m_bHasAttackPoint = false;
    Vec3 m_AttackPoint = {0.0f, 0.0f, 0.0f};
    bool m_bEngageAttackPoint = false;
    // A rebel computer player: its craft board nothing, and neither it nor
    // the planet it owns trades prisoners.
    bool m_bRebel = false;
    bool m_bHoldFire = false;
    bool m_bHasFired = false;
    bool m_bAEAutoFire = false;
    int32_t m_FleetStance = 3;
    int32_t m_PrisonersTaken = 0;
    int32_t m_PopulationCaptured = 0;
    // What this player knows of each fighting player's forces (itself included).
    std::vector<CombatForceSummary> m_ForceSummaries;

private:
    void CountIn(ShipBase& ship);
    void CountOut(ShipBase& ship);
    void RemoveShip(ShipBase* ship);
    void AppendShip(ShipBase* ship);
    Formation* MakeFormation(std::vector<std::unique_ptr<Formation>>& list, bool local,
                             const std::vector<FormationMember>& members, int32_t groupNumber);
    void RemoveFrom(std::vector<std::unique_ptr<Formation>>& list, bool local, Formation* formation);
    int32_t AddWithSpeech(int32_t& total, int32_t n, int32_t bigSpeech, int32_t speech);
};

// The player's report about the subject combat player (by its strategy id).
TacticalReport* FindReport(PlayerCombatResult& result, const CombatPlayer& subject);
const TacticalReport* FindReport(const PlayerCombatResult& result, const CombatPlayer& subject);
// Whether the combat player of that index has the intelligence sensors.
bool PlayerHasIntelSensors(int32_t playerIndex);
// The plague kind of a weapon: the first of its required technologies that
// names a plague (0 to 4); -1 for none or a null weapon.
int32_t FindPlagueType(const Weapon* weapon);
// The combat view's name of a manoeuvre: "none", "roll_right", "roll_left".
const char* ManeuverName(int32_t maneuver);
// The species colour a player takes when its species changes.
PlayerColor SpeciesColor(int32_t species);
