#include "game/strategy/model/GameTimerState.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StreamHelpers.h"

#include <climits>
#include <string>

namespace {

DECLARE_LOCALIZED_STRING(s_TurnTimeChanged, "SYSTEMMSG_TURNTIME_CHANGED");
DECLARE_LOCALIZED_STRING(s_TurnTimeUnlimited, "SYSTEMMSG_TURNTIME_CHANGED_UNLIMITED");
DECLARE_LOCALIZED_STRING(s_CombatTimeChanged, "SYSTEMMSG_COMBATTIME_CHANGED");
DECLARE_LOCALIZED_STRING(s_QueryTimeChanged, "SYSTEMMSG_QUERYTIME_CHANGED");
DECLARE_LOCALIZED_STRING(s_QueryTimeUnlimited, "SYSTEMMSG_QUERYTIME_CHANGED_UNLIMITED");
DECLARE_LOCALIZED_STRING(s_TimeChangeNotify, "SYSTEMMSG_TIMECHANGE_NOTIFY");

// Whole seconds of a limit, saturating: a value beyond an int (or not a number)
// must not become an undefined conversion.
int32_t WholeSeconds(float seconds)
{
    if (!(seconds > static_cast<float>(INT_MIN)))
        return seconds != seconds ? 0 : INT_MIN;
    if (!(seconds < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int32_t>(seconds);
}

// The texts come from the language files: each "%d" takes the number and "%%"
// becomes "%", but the text is never used as a printf format.
std::string FormatSeconds(const char* text, int32_t seconds)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(seconds);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void AddLine(std::vector<TimerChangeLine>& lines, const char* label, const char* text, int32_t seconds)
{
    lines.push_back({label, FormatSeconds(text, seconds)});
}

} // namespace

void RegisterTimerChangeLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

void GameTimerState::Save(IDataStream& stream)
{
    stream.WriteObject("TMRS", &m_Timers);
}

void GameTimerState::Load(IDataStream& stream)
{
    stream.SuppressMissingLabelWarning();
    if (stream.ReadObject("TMRS", &m_Timers) || stream.HasFailed())
        return;
    StreamReadFloat(stream, "STL", &m_Timers.m_StrategyTurnLimit);
    StreamReadFloat(stream, "CTL", &m_Timers.m_CombatLimit);
    stream.SuppressMissingLabelWarning();
    StreamReadFloat(stream, "QTL", &m_Timers.m_QueryLimit);
    stream.SuppressMissingLabelWarning();
    StreamReadFloat(stream, "QTLE", &m_Timers.m_QueryExtraTime);
}

std::vector<TimerChangeLine> DescribeTimerChange(const GameTimers& before, const GameTimers& after)
{
    std::vector<TimerChangeLine> lines;
    if (after.m_StrategyTurnLimit != before.m_StrategyTurnLimit) {
        if (after.m_StrategyTurnLimit == GameTimers::kNoLimit)
            AddLine(lines, "SYSTEMMSG_TURNTIME_CHANGED_UNLIMITED", s_TurnTimeUnlimited, 0);
        else
            AddLine(lines, "SYSTEMMSG_TURNTIME_CHANGED", s_TurnTimeChanged,
                    WholeSeconds(after.m_StrategyTurnLimit));
    }
    if (after.m_CombatLimit != before.m_CombatLimit)
        AddLine(lines, "SYSTEMMSG_COMBATTIME_CHANGED", s_CombatTimeChanged,
                WholeSeconds(after.m_CombatLimit));
    if (after.m_QueryLimit != before.m_QueryLimit) {
        if (after.m_QueryLimit == GameTimers::kNoLimit)
            AddLine(lines, "SYSTEMMSG_QUERYTIME_CHANGED_UNLIMITED", s_QueryTimeUnlimited, 0);
        else
            AddLine(lines, "SYSTEMMSG_QUERYTIME_CHANGED", s_QueryTimeChanged,
                    WholeSeconds(after.m_QueryLimit));
    }
    if (!lines.empty())
        AddLine(lines, "SYSTEMMSG_TIMECHANGE_NOTIFY", s_TimeChangeNotify, 0);
    return lines;
}
