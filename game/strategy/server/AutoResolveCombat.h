#pragma once
// The automatic resolution of an encounter that no client fights: the host
// runs it once per such encounter and sends its result with the others.
//
// First form: no battle is fought. Every participant is engaged and stays so,
// every ship keeps the health and mounts it came with, and nobody gains or
// loses anything; the result only names the battle and its sides.
#include <cstdint>

class CombatParticipantList;
class CombatResultRecord;
class TurnEncounter;

class AutoResolveCombat {
public:
    // The battle's set-up data (null while there is none), the encounter, the
    // sides' decisions and the result to fill; all but the set-up data must
    // outlive the object.
    AutoResolveCombat(const void* combatData, const TurnEncounter& encounter,
                      const CombatParticipantList& decisions, CombatResultRecord& result);

    // Fills the result; the turn number stamps the battle. False, filling
    // nothing, when it has run already.
    bool Run(int32_t turn);

private:
    // The battle set-up and the decisions decide nothing while no battle is fought.
    [[maybe_unused]] const void* m_pCombatData = nullptr;
    const TurnEncounter& m_Encounter;
    [[maybe_unused]] const CombatParticipantList& m_Decisions;
    CombatResultRecord& m_Result;
    bool m_bDone = false;
};
