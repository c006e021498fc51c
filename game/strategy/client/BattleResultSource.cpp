/*
 * Keeps one unowned pointer for the whole process, null until SetRunning stores a battle.
 */
#include "game/strategy/client/BattleResultSource.h"

namespace {

IBattleResultSource* s_pRunningBattle = nullptr;

} // namespace

IBattleResultSource* IBattleResultSource::GetRunning()
{
    return s_pRunningBattle;
}

void IBattleResultSource::SetRunning(IBattleResultSource* battle)
{
    s_pRunningBattle = battle;
}
