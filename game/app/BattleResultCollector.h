#pragma once
// The end of a battle of the strategy game on the machine that hosted or
// joined it: the running battle becomes the result of the client's current
// encounter, which goes to the strategy host.
//
// Where each part of the result goes in the record:
//   participant entries   m_ParticipantStats (one per encounter participant)
//   observers             m_Observers
//   ships present         m_IdList4
//   technology statistics m_Descriptor
//   planet damage time, planet damage total, elapsed time, flag
//                         m_Figure1, m_Figure2, m_Figure3, m_bFlagC
//   destroyed ships       m_IdList1
//   damage states         m_DamageStates
//   prisoners             m_ShipPrisoners
//   retreats              m_Quads {ship id, mode, node id or 0, group key or -1}
//   captures              m_Pairs {ship id, capturing player id}
//   ships taken off       m_IdList3
//   planet                m_bHasPlanet, m_PlanetState, m_PlagueHits
//   encounter results     m_Reports
//   controlled ships      the puppet master's report (IPuppetMasterReport)
#include "game/strategy/client/BattleResultSource.h"
#include "game/strategy/model/CombatResultRecord.h"

#include <cstdint>
#include <vector>

class StarShip;
class StrategyNetworkClient;
class TurnEncounter;

class BattleResultCollector {
public:
    // A bank whose count differs from its full count by this much or more
    // counts as changed.
    static constexpr float kBankChangeEpsilon = 1.1920929e-7f;

    // The result of the encounter's battle. Without a battle it holds only
    // one empty participant entry per participant (none without an encounter).
    static CombatResultRecord Collect(const TurnEncounter* encounter, IBattleResultSource* battle);

    // Collects the battle's result for the client's current encounter and
    // sends it to the host (the client is then in state 4). Without a
    // current encounter nothing is sent and the client keeps its state:
    // false, with a log line.
    static bool SendResult(StrategyNetworkClient& client, IBattleResultSource* battle);

private:
    BattleResultCollector(const TurnEncounter* encounter, IBattleResultSource* battle)
        : m_pEncounter(encounter), m_pBattle(battle)
    {
    }

    void CollectParticipants();
    void CollectFigures();
    void CollectAwayGroups();
    void CollectShip(const StarShip& ship);
    // The ship's banks as a damage state list; empty when no bank changed.
    // Marks the away groups of the ship that are brought back.
    std::vector<MountHealth> CollectBanks(const StarShip& ship, const BattleShipState& state);
    void CollectEncounters();

    struct AwayGroup {
        BoardingGroup m_Group;
        bool m_bBroughtBack = false;
    };

    const TurnEncounter* m_pEncounter = nullptr;
    IBattleResultSource* m_pBattle = nullptr;
    CombatResultRecord m_Result;
    // Still away, in the battle's order; a group leaves when its bank is looked at.
    std::vector<AwayGroup> m_Undocked;
    // The groups of the ship being collected that were brought back: their
    // prisoners join the ship's.
    std::vector<BoardingGroup> m_BroughtBack;
};
