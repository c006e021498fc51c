/*
 * Saves and loads the four time limits under labels, with the two query limits optional on load.
 */
#include "game/strategy/model/GameTimers.h"

#include "engine/core/FieldWalk.h"

template <class F> void GameTimers::Fields(F& f)
{
    f.Float("TSTL", m_StrategyTurnLimit);
    f.Float("TCTL", m_CombatLimit);
    f.Optional().Float("TQTL", m_QueryLimit);
    f.Optional().Float("TQTLE", m_QueryExtraTime);
}

DEFINE_FIELD_SAVE_LOAD(GameTimers)
