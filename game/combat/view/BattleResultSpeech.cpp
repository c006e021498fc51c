/*
 * Chooses at most one closing speech, plays it through the battle and returns how long the result
 * has to wait.
 */
#include "game/combat/view/BattleResultSpeech.h"

#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeechEvents.h"

float PlayBattleResultSpeech(GameCombatSim& battle, const EndCondition& end, float delay)
{
    const CombatPlayer* local = battle.GetLocalCombatPlayer();
    const int32_t species = local ? local->m_Options.m_Species : -1;
    // A time limit decides as an optional final condition: that is a draw.
    const bool draw = (end.GetResultFlags() & BattleCondition::STATE_OPTIONAL) != 0;
    // Stays -1 when no speech fits, in which case the caller's delay is returned unchanged. An
    // observer skips the draw speech and falls through to the elimination test.
    int32_t speech = -1;
    if (draw && !battle.IsLocalPlayerObserver())
        speech = kSpeechDraw;
    else if (const EliminationCondition* elimination = battle.GetElimination();
             elimination && elimination->IsWinner(battle.GetLocalPlayerIndex()))
        speech = kSpeechPlayerWins;
    if (speech < 0)
        return delay;
    battle.PlayCombatSpeech(speech);
    return static_cast<float>(GetSpeechEndDelay(species, speech));
}
