#pragma once
// The swarm's strategy script (encounter kind 3). Each infested system holds
// a hive: a guard fleet of the non-player side. A hive in a system a player
// owns may hide there, so that fleets passing through do not meet it, until
// a fleet's arrival or departure reveals it (a chance of 0.5, never on the
// turn after its last reveal). After a battle the hive may fall back to its
// mother larva, which grows into a hive again some turns later; the guard
// fleet's ships are swapped for the other stage's design each time.
//
// The script answers the strategy server's swarm questions (ISwarmEncounter):
// whether the hive hides at a system, and whether a destroyed hive ship is
// left to the script because its larva escaped.
//
// Saved as the guards' assignments, "infest" (the infestations), "deshive"
// and "deslarva" (the designs' ids). Every machine runs it alike: its draws
// are the server's, in infestation order.
#include "game/encounters/strategy/SystemEncounterScript.h"
#include "game/strategy/model/EncounterLinks.h"

#include <cstdint>
#include <vector>

class ShipDesign;
class StarFleet;
class StarSystem;
class StrategyServer;

// The tunables of Data/encounters.txt the swarm's scripts read (the value
// that stands without the key in brackets).
extern int32_t g_SwarmLarvaMinTurnsToMature;    // SWARMLARVA_MIN_TURNS_TO_MATURE (5)
extern int32_t g_SwarmLarvaMaxTurnsToMature;    // SWARMLARVA_MAX_TURNS_TO_MATURE (5)
extern int32_t g_SwarmQueenMinTurnQueenCycle;   // SWARMQUEEN_MINTURN_QUEEN_CYCLE (0)
extern int32_t g_SwarmQueenMaxTurnQueenCycle;   // SWARMQUEEN_MAXTURN_QUEEN_CYCLE (0)
extern int32_t g_SwarmQueenFailedDelay;         // SWARMQUEEN_QUEEN_FAILED_DELAY (0)
extern int32_t g_SwarmQueenMinTurn;             // SWARMQUEEN_MINTURN (0)
extern int32_t g_SwarmQueenMaxQueens;           // SWARMQUEEN_MAXQUEENS (0)
extern int32_t g_SwarmQueenMaxQueensPerSystems; // SWARMQUEEN_MAXQUEENS_SYSTEMSPERQUEEN (0)
extern int32_t g_SwarmQueenSystemMemory;        // SWARMQUEEN_SYSTEM_MEMORY (3)
extern int32_t g_SwarmQueenMinHiveAge;          // SWARMQUEEN_MIN_HIVE_AGE (5)

struct SwarmInfestation {
    static constexpr int32_t kStageNone = -1;
    static constexpr int32_t kStageHive = 0;
    static constexpr int32_t kStageLarva = 1;
    static constexpr int32_t kNeverMatures = 2147483647;

    int32_t m_SystemId = 0;               // "sysid"
    int32_t m_Stage = kStageHive;         // "stg"
    int32_t m_StartTurn = 0;              // "strn"
    int32_t m_MatureTurn = kNeverMatures; // "mtrn": the turn a larva becomes a hive
    int32_t m_RevealTurn = 0;             // "trgtrn": the last turn it was revealed
    bool m_bCanHide = false;              // "canh": its system has an owner
    bool m_bRevealed = false;             // this turn; not saved
    template <class F> void Fields(F& f);
};

class SwarmScript : public SystemEncounterScript, public ISwarmEncounter {
public:
    // The flag a revealed hive puts on the fleet that revealed it: the fleet
    // stops where it is (StarFleet::FLAG_ENCOUNTER_TURN).
    static constexpr uint32_t kRevealedFleetFlag = 0x100;

    SwarmScript();

    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // 6: the guards (the base), then SeedInfestations.
    void OnGalaxyBuilt() override;
    // 7: UpdateHiding.
    void OnTurnProcessed() override { UpdateHiding(); }
    // 8: the base's clearing of a resolved system, then ApplyStageResult.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    // 9: PruneInfestations.
    void OnEncounterResultsDone() override { PruneInfestations(); }
    // 13 and 14: RollReveal.
    void OnFleetArrives(StarSystem* system, StarFleet* fleet) override { RollReveal(system, fleet); }
    void OnFleetLeaves(StarSystem* system, StarFleet* fleet) override { RollReveal(system, fleet); }
    // 19: no hive is revealed yet this turn.
    void OnTurnBegins() override;
    // 20: MatureLarvae.
    void OnTurnEnds() override { MatureLarvae(); }
    // 23: an infested system's battle takes the infestation's stage.
    bool OnAssembleBattle(TurnEncounter* encounter, void* combatData) override;

    void OnGuardFleetRemoved(StarSystem* system, StarFleet* fleet) override;
    void PrepareDesigns(StrategyPlayer* npc) override;
    StarFleet* CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system) override;

    void SeedInfestations();
    void RollReveal(StarSystem* system, StarFleet* fleet);
    void UpdateHiding();
    // Swaps the guard fleet's ships for the stage's design; nothing for -1,
    // the current stage or a system without a guard fleet.
    void SetStage(SwarmInfestation& infestation, int32_t stage);
    void ApplyStageResult(const TurnEncounter* encounter, const CombatResultRecord* result);
    void MatureLarvae();
    void PruneInfestations();
    // A guard and a new infestation (stage 0) in the system; false when no
    // guard could be placed there.
    bool InfestSystem(StarSystem* system);

    // ISwarmEncounter: the hive hides at the system this turn.
    bool HasActivePresence(const IStarSystem* system) const override { return IsHidden(system); }
    bool HiveBecameLarva(const StarShip* ship, const TurnEncounter* encounter,
                         const CombatResultRecord* result) const override;
    bool IsHidden(const IStarSystem* system) const;
    // The system's stage, -1 without an infestation.
    int32_t InfestationStage(const IStarSystem* system) const;
    bool IsLarvaSystem(int32_t systemId) const override;

    SwarmInfestation* FindInfestation(int32_t systemId);
    const SwarmInfestation* FindInfestation(int32_t systemId) const;
    std::vector<SwarmInfestation>& GetInfestations() { return m_Infestations; }
    ShipDesign* GetHiveDesign() const { return m_pHiveDesign; }
    ShipDesign* GetLarvaDesign() const { return m_pLarvaDesign; }

private:
    StarSystem* SystemOf(const SwarmInfestation& infestation) const;
    // The fleet of the kind in the system, the last in its fleet order.
    StarFleet* GuardFleetOf(const StarSystem& system) const;

    ShipDesign* m_pHiveDesign = nullptr;
    ShipDesign* m_pLarvaDesign = nullptr;
    std::vector<SwarmInfestation> m_Infestations;
};

// The game's swarm script (the non-player actor's script of kind 3), or null.
SwarmScript* GetSwarmScript(const StrategyServer* server);

// The swarm scripts' tunables and texts (the encounter framework's start-up
// calls it).
void RegisterSwarmScriptLabels();
