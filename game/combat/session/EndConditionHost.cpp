/*
 * Owns the battle's time-limit condition and passes it to the registered end condition. The two
 * may arrive in either order: SetEndCondition hands over a limit that already exists, and
 * SetTimeLimit hands over a limit made later, with m_bTimeLimitAdded telling it whether that has
 * been done.
 */
#include "game/combat/session/EndConditionHost.h"

#include "engine/core/Log.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/TimeLimitCondition.h"

EndConditionHost::EndConditionHost(const CombatSim& battle) : m_Battle(battle)
{
}

EndConditionHost::~EndConditionHost()
{
    // The end condition outliving the battle would refer to the time limit.
    if (!m_pEndCondition)
        return;
    if (m_pTimeLimit)
        m_pEndCondition->RemoveCondition(m_pTimeLimit.get());
    m_pEndCondition->ForgetHost();
}

void EndConditionHost::SetEndCondition(EndCondition* endCondition)
{
    m_pEndCondition = endCondition;
    m_bTimeLimitAdded = false;
    if (m_pEndCondition && m_pTimeLimit) {
        m_pEndCondition->AddCondition(m_pTimeLimit.get());
        m_bTimeLimitAdded = true;
    }
}

void EndConditionHost::SetTimeLimit(float seconds)
{
    // With a launch limit of 300, a script value of 600 is logged and replaced by 300.
    if (m_LaunchTimeLimit > 0.0f) {
        LogPrint(3, "Overriding time limit %f with limit set by launch params(%f).\n",
                 static_cast<double>(seconds), static_cast<double>(m_LaunchTimeLimit));
        seconds = m_LaunchTimeLimit;
    }
    if (m_pTimeLimit)
        m_pTimeLimit->SetLimit(seconds);
    else
        m_pTimeLimit = std::make_unique<TimeLimitCondition>(m_Battle, seconds);
    if (m_pEndCondition && !m_bTimeLimitAdded) {
        m_pEndCondition->AddCondition(m_pTimeLimit.get());
        m_bTimeLimitAdded = true;
    }
}

void EndConditionHost::DropTimeLimit()
{
    // The end condition keeps a bare pointer, so the entry has to go before the condition is
    // deleted.
    if (m_pEndCondition && m_pTimeLimit)
        m_pEndCondition->RemoveCondition(m_pTimeLimit.get());
    m_bTimeLimitAdded = false;
    m_pTimeLimit.reset();
}
