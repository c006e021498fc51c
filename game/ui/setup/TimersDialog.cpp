/*
 * Fills a timers panel with the running game's limits and turns a click on OK into an update. The
 * constructor copies the client's current limits into the panel, which alone holds the edits until
 * OnNotify sees the click and Apply reads them back. Apply sends them through the server when
 * there is one, then compares the query times with the profile before writing. Cancel closes with
 * 0 and leaves both untouched.
 */
#include "game/ui/setup/TimersDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kOptionsSection = "GameOptions";
constexpr const char* kQueryLimitKey = "QueryTimeLimit";
constexpr const char* kQueryExtraKey = "QueryTimeExtra";
constexpr int32_t kContentGap = 10;

// 0 or less in the file is no limit.
float ReadSeconds(const std::string& file, const char* key, float fallback)
{
    std::string text;
    ReadIniString(file.c_str(), kOptionsSection, key, text, "");
    // A missing key reads as the empty default and takes the fallback, while a stored 0 means no
    // limit, so the two are told apart before the number is parsed.
    if (text.empty())
        return fallback;
    const int value = IniToInt(text);
    return value > 0 ? float(value) : GameTimers::kNoLimit;
}

// No limit is stored as 0, which ReadSeconds turns back into no limit. Other times lose their
// fraction: 45.9 is written as 45.
std::string SecondsText(float seconds)
{
    return seconds >= GameTimers::kNoLimit ? "0" : IntToIniString(int(seconds));
}

} // namespace

TimersDialog::QueryTimes TimersDialog::LoadQueryTimes(const std::string& profileFile)
{
    QueryTimes times;
    if (profileFile.empty())
        return times;
    times.m_Limit = ReadSeconds(profileFile, kQueryLimitKey, times.m_Limit);
    // Zero is a real value here, no extra time, so ReadSeconds, which would make it no limit, is
    // not used. A negative number counts as 0.
    std::string extra;
    ReadIniString(profileFile.c_str(), kOptionsSection, kQueryExtraKey, extra, "");
    if (!extra.empty())
        times.m_Extra = float(std::max(0, IniToInt(extra)));
    return times;
}

void TimersDialog::SaveQueryTimes(const std::string& profileFile, const QueryTimes& times)
{
    if (profileFile.empty())
        return;
    // A failed first write skips the second, and either failure logs one warning.
    if (!WriteIniString(profileFile.c_str(), kOptionsSection, kQueryLimitKey, SecondsText(times.m_Limit)) ||
        !WriteIniString(profileFile.c_str(), kOptionsSection, kQueryExtraKey, SecondsText(times.m_Extra)))
        LogWarningLevel(2, "TimersDialog::SaveQueryTimes: the profile could not be written.\n");
}

TimersDialog::TimersDialog(StrategyNetworkClient* client, StrategyNetworkServer* server,
                           const std::string& profileFile)
    : m_pClient(client), m_pServer(server), m_ProfileFile(profileFile), m_Timers(true), m_Ok(g_strCommonOk),
      m_Cancel(g_strCommonCancel)
{
    m_Title.SetParent(this);
    m_Title.SetMouseTransparent(true);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Timers.SetParent(this);
    m_Ok.SetParent(this);
    m_Cancel.SetParent(this);
    GameTimers current;
    if (client)
        client->GetTimers(current);
    m_Timers.SetStrategyTime(current.m_StrategyTurnLimit);
    m_Timers.SetCombatTime(current.m_CombatLimit);
    m_Timers.SetQueryBaseTime(current.m_QueryLimit);
    m_Timers.SetQueryExtraTime(current.m_QueryExtraTime);
    // The title's font and text are set before the size is asked for, because GetPreferredWidth
    // measures them.
    SetTitle(client && client->AreTimersPending());
    SetRect(Rect{0, 0, GetPreferredWidth(), GetPreferredHeight()});
}

TimersDialog::~TimersDialog()
{
    // The children are members and are destroyed before the base class, so they are detached while
    // all of them still exist. The loop walks a copy because detaching changes the list.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void TimersDialog::SetTitle(bool pending)
{
    std::string title = g_strTimersdlgTitle;
    if (pending)
        title += std::string(" (") + g_strCommonPending + ")";
    m_Title.SetText(title);
}

int32_t TimersDialog::GetPreferredWidth() const
{
    const int32_t title = FontTextWidth(m_Title.GetBlock().GetFont(), m_Title.GetText());
    return GetThinBorderFrame().OuterWidth(std::max(title, m_Timers.GetPreferredWidth()));
}

int32_t TimersDialog::GetPreferredHeight() const
{
    // The two gaps are those OnResize leaves above and below the timers panel, so both methods
    // must change together. Heights of 30, 120 and 24 ask for 194 inside the frame.
    return GetThinBorderFrame().OuterHeight(m_Title.GetLineHeight() + m_Timers.GetPreferredHeight() +
                                            m_Ok.GetPreferredHeight() + 2 * kContentGap);
}

void TimersDialog::Apply()
{
    GameTimers timers;
    timers.m_StrategyTurnLimit = m_Timers.GetStrategyTime();
    timers.m_CombatLimit = m_Timers.GetCombatTime();
    timers.m_QueryLimit = m_Timers.GetQueryBaseTime();
    timers.m_QueryExtraTime = m_Timers.GetQueryExtraTime();
    if (m_pServer) {
        // The host tells every machine in the game, its own client included;
        // each applies the limits from the next turn.
        SNMSetTimers message;
        message.m_Timers = timers;
        m_pServer->SendToClients(message, true);
    }
    // Runs with or without a server. The panel was filled from the client, not from the profile,
    // so the two can differ, and the profile be written, even when no slider was moved.
    const QueryTimes stored = LoadQueryTimes(m_ProfileFile);
    if (stored.m_Limit != timers.m_QueryLimit || stored.m_Extra != timers.m_QueryExtraTime)
        SaveQueryTimes(m_ProfileFile, QueryTimes{timers.m_QueryLimit, timers.m_QueryExtraTime});
}

void TimersDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    // Both buttons get the wider one's width and are placed from the right edge: with an inner
    // rectangle from 10 to 410, a width of 100 and a separation of 5, Cancel starts at 310 and OK
    // at 205.
    const int32_t buttonWidth = std::max(m_Ok.GetPreferredWidth(), m_Cancel.GetPreferredWidth());
    const int32_t buttonHeight = m_Ok.GetPreferredHeight();
    const int32_t buttonTop = inner.y + inner.height - buttonHeight;
    m_Cancel.SetRect(Rect{inner.x + inner.width - buttonWidth, buttonTop, buttonWidth, buttonHeight});
    m_Ok.SetRect(Rect{m_Cancel.GetRect().x - s - buttonWidth, buttonTop, buttonWidth, buttonHeight});
    const int32_t top = inner.y + m_Title.GetLineHeight() + kContentGap;
    m_Timers.SetRect(Rect{inner.x, top, inner.width, std::max(0, buttonTop - kContentGap - top)});
}

void TimersDialog::Draw()
{
    GetThinBorderFillFrame(0).Draw(GetRect(), g_GameSetupFillColor);
    GetThinBorderFrame().Draw(GetRect(), g_GameSetupBorderColor);
}

bool TimersDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Ok && code == CONTROL_NOTIFY_CLICKED) {
        Apply();
        Close(1);
    } else if (sender == &m_Cancel && code == CONTROL_NOTIFY_CLICKED) {
        Close(0);
    }
    return true;
}
