/*
 * Fills, estimates and streams the state of the turn's current phase. A setter stores the phase
 * together with that phase's values, and Fields later uses the stored phase to decide which of
 * them go into the stream.
 */
#include "game/strategy/model/TurnPhaseInfo.h"

#include "engine/core/FieldWalk.h"

#include <algorithm>
#include <cmath>

template <class F> void TurnPhaseInfo::Fields(F& f)
{
    // The phase must come first: when loading, the branches below test the value just read to know
    // what follows.
    f.Int(nullptr, m_Phase);
    if (m_Phase == PHASE_STRATEGY) {
        f.Float(nullptr, m_StrategyTime);
        f.Int(nullptr, m_PlayersDone);
        f.Int(nullptr, m_PlayersLoaded);
    } else if (m_Phase == PHASE_COMBAT) {
        f.Float(nullptr, m_CombatTime);
        f.Int(nullptr, m_BattlesLeft);
        f.Int(nullptr, m_BattlesTotal);
        f.Int(nullptr, m_ClientsInBattle);
    }
}

DEFINE_FIELD_SAVE_LOAD(TurnPhaseInfo)

void TurnPhaseInfo::SetStrategyPhase(float time, int32_t playersDone, int32_t playersLoaded)
{
    // The battle values are left as they were; Fields does not write them in this phase.
    m_Phase = PHASE_STRATEGY;
    m_StrategyTime = time;
    m_PlayersDone = playersDone;
    m_PlayersLoaded = playersLoaded;
}

void TurnPhaseInfo::SetCombatPhase(const std::vector<ClientBattleLoad>& clients, float combatLimit,
                                   int32_t battlesLeft, int32_t battlesTotal)
{
    m_Phase = PHASE_COMBAT;
    m_CombatTime = EstimateCombatTime(clients, combatLimit);
    m_BattlesLeft = battlesLeft;
    m_BattlesTotal = battlesTotal;
    m_ClientsInBattle = static_cast<int32_t>(std::count_if(
        clients.begin(), clients.end(), [](const ClientBattleLoad& c) { return c.m_bInBattle; }));
}

float TurnPhaseInfo::EstimateCombatTime(const std::vector<ClientBattleLoad>& clients, float combatLimit)
{
    // In double: an unlimited battle time (the largest float) times a count
    // must come out as no limit, not as infinity.
    double longest = 0.0;
    for (const ClientBattleLoad& client : clients) {
        // The current battle is timed by what it has left, so it is taken off the queue. The floor
        // of 0 covers a client in battle with nothing queued. With a limit of 100, 3 queued and 40
        // left of the current one, the total is 2 * 100 + 40 = 240.
        double waiting = std::max(0, client.m_QueuedBattles - (client.m_bInBattle ? 1 : 0));
        double current = client.m_bInBattle && client.m_TimeLeft > 0.0f ? client.m_TimeLeft : 0.0;
        // The product is skipped when nothing waits, since zero times an infinite limit would not
        // be a number.
        double total = (waiting > 0.0 ? waiting * combatLimit : 0.0) + current;
        if (total > longest)
            longest = total;
    }
    // Two waiting battles at the largest float add up to more than a float can hold, so such
    // totals are cut to FLT_MAX before the conversion.
    if (!(longest < static_cast<double>(FLT_MAX)))
        return FLT_MAX;
    return static_cast<float>(longest);
}
