#pragma once
// The statistical resolution of an encounter that no client fights. Every
// side's ships become records with section health and weapon groups, stand in
// battle lines and exchange fire over a fixed list of range phases from 1500
// down to 100; the planet fires at its owner's enemies and is bombarded; at
// the end the result record holds the destroyed, removed, possessed and
// engaged ships, the survivors' health, prisoners and the planet's state.
//
// Only the host runs it, drawing from the source it is given; the other
// machines receive the result record. Built, run once and destroyed per
// encounter (AutoResolverHandle).
//
// The result record's lists, by role (named here once):
//   destroyed ships   m_IdList1        removed ships   m_IdList3
//   possessed ships   m_Pairs {ship id, 0}
//   engaged ships     m_IdList4        ship results    m_DamageStates
//   prisoners         m_ShipPrisoners  peaceful        m_bFlagB
//   planet outcome    m_bHasPlanet, m_PlanetState (population, infrastructure
//                     and environment as float bits, resources)
#include "game/strategy/model/CombatStatsAccumulator.h"
#include "game/strategy/server/AutoResolveRecords.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CombatParticipantList;
class CombatParticipantStats;
class CombatResultRecord;
class PrisonerRecord;
class ShipDamageState;
class RandomSource;
class ShipDesign;
class StarShip;
class TacticalReport;
class TurnEncounter;
class Weapon;

// What a design's bank gives its weapon group: the bank's first and second
// values (a second value of 0 marks a point-defence bank) and its maximum health.
struct ResolveBankData {
    float m_First = 1.0f;
    float m_Second = 1.0f;
    float m_MaxHealth = 1.0f;
};

// The weapon class bits of a weapon on a bank with that data (0: not a weapon
// the resolution knows).
uint32_t WeaponClassBits(const Weapon* weapon, const ResolveBankData* bank);

class AutoResolver {
public:
    using PairList = std::vector<std::pair<int32_t, int32_t>>;

    // The source, the encounter, its decisions and the result must outlive the
    // resolver; the seed of its own generator is one draw of the source.
    AutoResolver(RandomSource& random, const TurnEncounter* encounter, const CombatParticipantList* decisions,
                 CombatResultRecord* result);

    // The whole resolution; its effects are the result record's contents.
    void Run();

    // --- Sides, ships and weapons ---
    void BuildParticipants();
    bool EvaluateShip(ResolveShip& record, int32_t owner, StarShip* ship);
    bool EvaluateDesign(ResolveShip& record, int32_t owner, const ShipDesign* design);
    bool EvaluateWeapon(ResolveWeapon& record, int32_t owner, const Weapon* weapon,
                        const ResolveBankData* bank, int32_t count);
    float WeaponTechMultiplier(int32_t owner, const Weapon* weapon) const;
    uint32_t AlliedLevelMask(const StrategyPlayer* player) const;
    void AddHivePlasma(ResolveShip& record, int32_t owner, const ShipDesign* design);
    void FillPlayerReports();
    // The decision of the encounter's participant at that index (its relation level).
    int32_t RelationLevel(int32_t encounterIndex) const;

    // --- Lines and deployment ---
    void RebuildLine(const ResolvePhase& phase, int32_t participant);
    void Deploy(const ResolvePhase& phase, int32_t participant);
    void ComputeSuperiorityBonus();

    // --- Engagement ---
    void BuildPhases(std::vector<ResolvePhase>& phases) const;
    void BuildEnemyPairs();
    void RunPhase(ResolvePhase& phase);
    bool Attack(ResolvePhase& phase, int32_t attacker, int32_t a, int32_t defender, int32_t b);
    bool CanTarget(const ResolveShip* target, const ResolveShip* attacker) const;
    ResolveShip* FindTarget(const ResolveLine& line, const ResolveShip* attacker, int32_t a) const;
    ResolveShip* PickBoardingTarget(const ResolveWeapon& group, int32_t defender,
                                    ResolveShip* fallback) const;
    float Intercept(ResolvePhase& phase, const ResolveLine& line, int32_t position,
                    const ResolveWeapon& incoming);
    void InterceptAt(float& sum, ResolvePhase& phase, ResolveShip* entry, bool includePlanetAttack,
                     const ResolveWeapon& incoming);
    void ApplyHit(ResolveShip& target, const ResolveShip* shooter, int32_t attacker,
                  const ResolveWeapon& group, float time);
    bool Ricochets(const ResolveShip& target, const ResolveWeapon& group);
    void NodeCannonFire(ResolvePhase& phase);
    // A line entry of nothing but boarding groups, all fired in the phase, is spent.
    void RemoveSpentBoarders();
    bool PhaseExhausted(int32_t lowest, int32_t highest) const;
    bool AllEnemiesOut(int32_t participant) const;
    bool DeployedStalemate() const;

    // --- Planet, landed troops and ship results ---
    void BuildPlanet();
    void PlanetFire(ResolvePhase& phase);
    bool PlanetCanTarget(const ResolveShip* target) const;
    void HitPlanet(const ResolveShip& shooter, const ResolveWeapon& group);
    void SettleLandedTroops();
    void WritePlanetOutcome();
    // R names the ship (id not 0) when its health or banks changed; P when it took prisoners.
    void BuildShipResult(const ResolveShip& entry, ShipDamageState& R, PrisonerRecord& P);
    bool TakePrisoners(const ResolveShip& entry, const ResolveWeapon& group, PrisonerRecord& P);

    // --- Encounter monsters, hazards and outcomes ---
    // count ships of the section (looked up for the side's species, the
    // non-player species without a player) appended to the side; out points
    // at the new records until the side's list grows again.
    void AddMissionShips(int32_t participant, const char* section, int32_t count,
                         std::vector<ResolveShip*>& out);
    void AddVonNeumann();
    void AddBerserker();
    void AddGasClouds();
    void AddLocusts();
    void AddSwarmBrood();
    void AddPirates();
    void VonNeumannHarvest(const ResolvePhase& phase);
    void GasCloudsStrike(const ResolvePhase& phase);
    bool GasCloudStrike(int32_t cloudOwner, int32_t shipClass);
    void HazardLosses(int32_t kind);
    void ResolveMeteors();
    void ReportBerserker();
    void ReportVonNeumann();
    void ReportLocustNest();
    void ReportSwarmQueen();
    void ReportPirates();
    void ReportCrowDefenders();
    void ReportEncounterKind(int32_t kind);
    // The ships of every side, in order, whose strategy ship stands for the kind.
    void CollectEncounterShips(int32_t kind, std::vector<ResolveShip*>& out);

    std::vector<ResolveParticipant>& Participants() { return m_Participants; }
    const PairList& EnemyPairs() const { return m_EnemyPairs; }
    ResolvePlanet* Planet() { return m_pPlanet.get(); }
    const CombatStatsAccumulator& Statistics() const { return m_Statistics; }
    uint32_t GetSeed() const { return m_Seed; }
    int32_t GetCapturedPopulation() const { return m_CapturedPopulation; }

private:
    // A design's evaluation for one side, as EvaluateDesign left it.
    struct DesignEvaluation {
        const ShipDesign* m_pDesign = nullptr;
        int32_t m_Owner = -1;
        ResolveShip m_Record;
    };
    // EvaluateShip, taking a design's evaluation for the side from the list
    // when it is there and adding it when not.
    bool EvaluateShipWith(std::vector<DesignEvaluation>& evaluated, ResolveShip& record, int32_t owner,
                          StarShip* ship);
    // What EvaluateShip adds to the design's evaluation from the ship itself.
    void ApplyShipState(ResolveShip& record, StarShip* ship);
    const StrategyPlayer* PlayerOf(int32_t participant) const;
    int32_t EncounterIndexOf(const StrategyPlayer* player) const;
    // The report in the participant's result about the other side's player; null when missing.
    TacticalReport* ReportAbout(int32_t participant, int32_t other);
    // A hit's damage in the target side's report about the attacker and the
    // attacker's report about the target side.
    void ReportHit(int32_t target, int32_t attacker, float amount);
    void ReportPlanetHit(int32_t shooter, int32_t owner, float population, float infrastructure,
                         float environment);
    static void AddShipLost(TacticalReport& report, int32_t shipClass);
    void RecordEngagement(int32_t participant);
    void KnockOutCounts();
    void ShipOutcomes();
    bool HasEncounterKind(int32_t kind) const;
    // A side of its own for monsters the resolution brings: no player, a
    // friend of every other monster side and an enemy of every player.
    int32_t AddMonsterSide(uint8_t flags);
    // The defence platforms and armed ships of a copy of the side's line as
    // it would stand at the start.
    void CountRebuiltCopy(int32_t participant, int32_t& platforms, int32_t& armed);
    // The damage by design and weapon into the result's descriptor, one entry per side.
    void CopyStatistics();

    RandomSource& m_Random;
    const TurnEncounter* m_pEncounter = nullptr;
    const CombatParticipantList* m_pDecisions = nullptr;
    CombatResultRecord* m_pResult = nullptr;
    uint32_t m_Seed = 0;
    int32_t m_CapturedPopulation = 0;
    std::unique_ptr<ResolvePlanet> m_pPlanet;
    std::vector<ResolveParticipant> m_Participants;
    CombatStatsAccumulator m_Statistics;
    PairList m_EnemyPairs;
    std::vector<ResolvePhase> m_Phases;
    // The wraith section's health, looked up by name once per resolution:
    // every wraith bank of every ship asks for it.
    bool m_bWraithLookedUp = false;
    const float* m_pWraithHealth = nullptr;
};
