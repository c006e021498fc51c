/*
 * Turns the battle clock into end-condition flags and supplies the draw text.
 */
#include "game/combat/session/TimeLimitCondition.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/sim/CombatSim.h"

DECLARE_LOCALIZED_STRING(s_CombatDraw, "COMBAT_DRAW");

void RegisterBattleConditionLabels()
{
    // Labels are picked by file name, so this call belongs beside their declaration.
    RegisterLabelsDeclaredIn(__FILE__);
}

uint32_t TimeLimitCondition::Evaluate()
{
    uint32_t state = STATE_FINAL | STATE_OPTIONAL;
    if (m_Battle.GetTime() >= m_Limit)
        state |= STATE_MET;
    return state;
}

std::string TimeLimitCondition::Describe()
{
    return s_CombatDraw;
}
