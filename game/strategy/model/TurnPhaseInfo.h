#pragma once
// What a client waiting to join a game in progress is told about the turn: the
// phase and, for the strategy and battle phases, the time and the counts its
// lobby shows. The saved form writes the phase, then a float and two ints in
// phase 1, a float and three ints in phase 3, nothing more in any other phase.
#include "engine/core/ISerializable.h"

#include <cfloat>
#include <cstdint>
#include <vector>

// One client's share of the turn's battles, as the host knows it.
struct ClientBattleLoad {
    int32_t m_QueuedBattles = 0; // battles still to fight, the current one included
    bool m_bInBattle = false;
    float m_TimeLeft = 0.0f; // of the current battle, as the client last reported it
};

class TurnPhaseInfo : public ISerializable {
public:
    enum Phase : int32_t { PHASE_NONE = 0, PHASE_STRATEGY = 1, PHASE_QUERY = 2, PHASE_COMBAT = 3 };

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Phase 1: the time of the phase, players that have ended the turn (their
    // status is not 0) and players loaded.
    void SetStrategyPhase(float time, int32_t playersDone, int32_t playersLoaded);
    // Phase 3, with the time estimated from the clients and the number of
    // clients in a battle counted from them.
    void SetCombatPhase(const std::vector<ClientBattleLoad>& clients, float combatLimit, int32_t battlesLeft,
                        int32_t battlesTotal);
    // The time until the last battle ends: per client, the combat limit for
    // each battle queued after the current one, plus what the current one has
    // left; the largest of these. The largest float for a limit or time without
    // end; 0 without clients.
    static float EstimateCombatTime(const std::vector<ClientBattleLoad>& clients, float combatLimit);

    int32_t m_Phase = PHASE_NONE;
    float m_StrategyTime = FLT_MAX;
    int32_t m_PlayersDone = 0;
    int32_t m_PlayersLoaded = 0;
    float m_CombatTime = 0.0f;
    int32_t m_BattlesLeft = 0;
    int32_t m_BattlesTotal = 0;
    int32_t m_ClientsInBattle = 0;
};
