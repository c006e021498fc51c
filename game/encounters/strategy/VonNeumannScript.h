#pragma once
// The Von Neumann machines' strategy script (encounter kind 1): it remembers
// the systems where the machines were defeated, banks the resource units
// (RUs) their mothers carry away, tells each of their battles its mission
// (0: reproduce; 1: collect RUs for a Berserker, once there is a defeat to
// avenge and on every second battle), and, when the game is late enough and
// the bank full enough, sends a Berserker (kind 15) to a system of defeat.
// A Berserker's victory at an owned system, or any Berserker battle at a
// system nobody owns, ends the revenge there.
//
// Saved as "dfts" (the defeats), "rusav" (the bank) and "nenc" (the battles
// assembled). Every machine runs it alike: its one draw is the server's.
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <vector>

class IStarSystem;
class StrategyServer;

struct VonNeumannDefeat {
    int32_t m_SystemId = 0;  // "sys"
    int32_t m_Times = 0;     // "ndft"
    int32_t m_LastTurn = -1; // "lstd"
    template <class F> void Fields(F& f)
    {
        f.Int("sys", m_SystemId);
        f.Int("ndft", m_Times);
        f.Int("lstd", m_LastTurn);
    }
};

class VonNeumannScript : public EncounterScript {
public:
    static constexpr int32_t kMissionReproduce = 0;
    static constexpr int32_t kMissionCollect = 1;

    // The server the script acts on; null uses the running game's.
    explicit VonNeumannScript(StrategyServer* server = nullptr);

    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // 7: SendBerserker; 20: LogStatus.
    void OnTurnProcessed() override { SendBerserker(); }
    void OnTurnEnds() override { LogStatus(); }
    // 8: the battle's outcome, then a Berserker's.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    // 23: one more battle; its combat data takes the mission.
    bool OnAssembleBattle(TurnEncounter* encounter, void* combatData) override;

    void SendBerserker();
    void RecordOutcome(const TurnEncounter& encounter, const CombatResultRecord& result);
    void RecordBerserkerOutcome(const TurnEncounter& encounter, const CombatResultRecord& result);
    void RecordDefeat(int32_t systemId);
    // The debug status block, in its order.
    void LogStatus() const;
    // The mission of a battle assembled with that many battles counted.
    int32_t MissionFor(int32_t encounterCount) const;

    const std::vector<VonNeumannDefeat>& GetDefeats() const { return m_Defeats; }
    int32_t GetBank() const { return m_Bank; }
    void SetBank(int32_t bank) { m_Bank = bank; }
    int32_t GetEncounterCount() const { return m_EncounterCount; }

private:
    StrategyServer* Server() const;
    int32_t CurrentTurn() const;
    IStarSystem* FindSystem(int32_t systemId) const;
    void RemoveDefeats(int32_t systemId);

    StrategyServer* m_pServer = nullptr;
    std::vector<VonNeumannDefeat> m_Defeats;
    int32_t m_Bank = 0;
    int32_t m_EncounterCount = 0;
};
