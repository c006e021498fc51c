/*
 * Stores the game's time limits in its summary and words the chat lines for a change of them.
 * DescribeTimerChange compares two sets of limits and builds each line through AddLine or
 * AddLimitLine, which fill the value into a localized text. A limit passes through WholeSeconds,
 * MinutesAndSeconds and FormatValue on its way there.
 */
#include "game/strategy/model/GameTimerState.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LocalizedString.h"

#include <climits>
#include <cstdio>
#include <string>

namespace {

// DescribeTimerChange repeats these label strings as each line's m_Label, so a label renamed here
// must be renamed there too.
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
    // Written as a negated comparison so that a NaN, which compares false with everything, lands
    // here as well and becomes 0.
    if (!(seconds > static_cast<float>(INT_MIN)))
        return seconds != seconds ? 0 : INT_MIN;
    // INT_MAX as a float rounds up to 2147483648, so whatever passes this test is below that and
    // fits an int.
    if (!(seconds < static_cast<float>(INT_MAX)))
        return INT_MAX;
    // The cast drops the fraction instead of rounding: 125.7 becomes 125.
    return static_cast<int32_t>(seconds);
}

// A limit as minutes and seconds, "%d:%02d" of the whole seconds: 125.7
// seconds is "2:05".
std::string MinutesAndSeconds(int32_t seconds)
{
    const int64_t whole = seconds;
    // The remainder takes the sign of the value, so it is made positive for printing: -65 gives -1
    // and -5, shown as "-1:05". The largest int gives "35791394:07", well within the buffer.
    const int64_t rest = whole % 60;
    char text[32];
    snprintf(text, sizeof(text), "%lld:%02lld", static_cast<long long>(whole / 60),
             static_cast<long long>(rest < 0 ? -rest : rest));
    return text;
}

// The texts come from the language files: each "%s" takes the value and "%%"
// becomes "%", but the text is never used as a printf format.
std::string FormatValue(const char* text, const std::string& value)
{
    std::string out;
    // p[1] is at worst the closing zero, so a lone "%" at the end is copied as it is. With "2:05",
    // the text "Now %s (100%%)" becomes "Now 2:05 (100%)". The value itself is not scanned again.
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += value;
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

// Even a text without a value goes through FormatValue, so that "%%" still becomes "%". The line
// keeps the label pointer, not a copy, so labels must be string literals or live as long.
void AddLine(std::vector<TimerChangeLine>& lines, const char* label, const char* text)
{
    lines.push_back({label, FormatValue(text, std::string())});
}

void AddLimitLine(std::vector<TimerChangeLine>& lines, const char* label, const char* text, float limit)
{
    lines.push_back({label, FormatValue(text, MinutesAndSeconds(WholeSeconds(limit)))});
}

} // namespace

void RegisterTimerChangeLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

template <class F> void GameTimerState::Fields(F& f)
{
    // When the child object is found, the flat keys below are not looked at. Both forms fill the
    // same m_Timers, so callers need not know which one a game had.
    if (f.Optional().Object("TMRS", m_Timers))
        return;
    // Older games hold the limits in the record itself.
    f.Legacy().Float("STL", m_Timers.m_StrategyTurnLimit);
    f.Legacy().Float("CTL", m_Timers.m_CombatLimit);
    f.Legacy().Float("QTL", m_Timers.m_QueryLimit);
    f.Legacy().Float("QTLE", m_Timers.m_QueryExtraTime);
}

DEFINE_FIELD_SAVE_LOAD(GameTimerState)

std::vector<TimerChangeLine> DescribeTimerChange(const GameTimers& before, const GameTimers& after)
{
    std::vector<TimerChangeLine> lines;
    // The raw floats are compared, not the shown seconds: a change from 120.2 to 120.9 still gives
    // a line, reading "2:00".
    if (after.m_StrategyTurnLimit != before.m_StrategyTurnLimit) {
        if (after.m_StrategyTurnLimit == GameTimers::kNoLimit)
            AddLine(lines, "SYSTEMMSG_TURNTIME_CHANGED_UNLIMITED", s_TurnTimeUnlimited);
        else
            AddLimitLine(lines, "SYSTEMMSG_TURNTIME_CHANGED", s_TurnTimeChanged, after.m_StrategyTurnLimit);
    }
    if (after.m_CombatLimit != before.m_CombatLimit)
        AddLimitLine(lines, "SYSTEMMSG_COMBATTIME_CHANGED", s_CombatTimeChanged, after.m_CombatLimit);
    if (after.m_QueryLimit != before.m_QueryLimit) {
        // No limit is an exact constant, so an equality test is enough to choose the text without
        // a value.
        if (after.m_QueryLimit == GameTimers::kNoLimit)
            AddLine(lines, "SYSTEMMSG_QUERYTIME_CHANGED_UNLIMITED", s_QueryTimeUnlimited);
        else
            AddLimitLine(lines, "SYSTEMMSG_QUERYTIME_CHANGED", s_QueryTimeChanged, after.m_QueryLimit);
    }
    // Added last, so the notice follows the changes it speaks of and never stands alone.
    if (!lines.empty())
        AddLine(lines, "SYSTEMMSG_TIMECHANGE_NOTIFY", s_TimeChangeNotify);
    return lines;
}
