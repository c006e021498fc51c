/*
 * Turns chat messages, lobby lines and system texts into ChatLine records and hands them to the
 * attached views. ReceiveChatMessage, ReceiveLobbyChat and AddTextLine each run one Format
 * function and, if it succeeds, pass the line to ChatLog::Add, which calls the views and then
 * updates the recent lines. ChatNotify reads only those recent lines and compares time stamps. Log
 * and views hold plain pointers to each other, so both destructors undo the link and either side
 * may go first.
 */
#include "game/strategy/client/ChatLog.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_Broadcast, "CHATCHANNEL_BROADCAST");
DECLARE_LOCALIZED_STRING(s_Alliance, "CHATCHANNEL_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_Tell, "CHATCHANNEL_TELL");
DECLARE_LOCALIZED_STRING(s_Lobby, "CHATCHANNEL_LOBBY");

// The limit counts bytes of the string; a text of exactly that size stays whole.
std::string Cut(std::string text, size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

void SetColour(ChatLine& line, float r, float g, float b, float a)
{
    line.m_Colour[0] = r;
    line.m_Colour[1] = g;
    line.m_Colour[2] = b;
    line.m_Colour[3] = a;
}

} // namespace

// __FILE__ has to expand here, in the file that declares the four channel labels.
void RegisterChatLogLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

const char* ChatChannelLabel(int32_t channel)
{
    switch (channel) {
    case CHAT_CHANNEL_BROADCAST:
        return "CHATCHANNEL_BROADCAST";
    case CHAT_CHANNEL_ALLIANCE:
        return "CHATCHANNEL_ALLIANCE";
    case CHAT_CHANNEL_TELL:
        return "CHATCHANNEL_TELL";
    case CHAT_CHANNEL_LOBBY:
        return "CHATCHANNEL_LOBBY";
    default:
        return "";
    }
}

const char* ChatChannelName(int32_t channel)
{
    switch (channel) {
    case CHAT_CHANNEL_BROADCAST:
        return s_Broadcast;
    case CHAT_CHANNEL_ALLIANCE:
        return s_Alliance;
    case CHAT_CHANNEL_TELL:
        return s_Tell;
    case CHAT_CHANNEL_LOBBY:
        return s_Lobby;
    default:
        return "";
    }
}

void ChatChannelColour(int32_t channel, float outColour[4])
{
    static const float kColours[4][4] = {{0.8f, 0.8f, 0.8f, 1.0f},
                                         {0.3f, 0.8f, 0.3f, 1.0f},
                                         {1.0f, 1.0f, 0.8f, 1.0f},
                                         {1.0f, 1.0f, 1.0f, 1.0f}};
    // Row 3, white, serves the lobby and every number outside 0 to 2, so a channel of 7 or -1
    // cannot index past the table.
    const int32_t row = channel >= 0 && channel <= 2 ? channel : 3;
    std::copy(kColours[row], kColours[row] + 4, outColour);
}

bool FormatChatLine(ChatLine& line, const SNMChat* message, const StrategyClient* client)
{
    if (!message || !client)
        return false;
    const StrategyPlayer* sender = client->FindPlayerById(message->m_SenderId);
    // A sender the client does not know still gets a line, with "(null)" as name and no avatar.
    const std::string name = sender ? sender->m_Name : std::string("(null)");
    line.m_Avatar = sender ? sender->m_Avatar : std::string();
    std::string prefix;
    if (message->m_Channel == CHAT_CHANNEL_ALLIANCE) {
        prefix = std::string("[") + s_Alliance + "] ";
    } else if (message->m_Channel == CHAT_CHANNEL_TELL) {
        const StrategyPlayer* local = client->GetLocalPlayer();
        // Without the null test an unknown sender and a missing local player would compare equal
        // and pass for the player's own tell. An own tell names its target, as in "Ann: [Tell Bob]
        // hi" if the localized word is "Tell"; a received one shows the word alone.
        if (local && sender == local) {
            const StrategyPlayer* target = client->FindPlayerById(message->m_TargetId);
            prefix = std::string("[") + s_Tell + " " + (target ? target->m_Name : std::string()) + "] ";
        } else {
            prefix = std::string("[") + s_Tell + "] ";
        }
    }
    // The prefix is cut first, so a long target name in it takes at most 127 of the line's 1023
    // bytes.
    line.m_Text =
        Cut(name + ": " + Cut(prefix, ChatLog::kPrefixLimit) + message->m_Text, ChatLog::kLineLimit);
    line.m_Time = GetTimerTicks();
    line.m_Sender = message->m_SenderId;
    ChatChannelColour(message->m_Channel, line.m_Colour);
    return true;
}

bool FormatLobbyChatLine(ChatLine& line, const SNMLobbyChat* message)
{
    if (!message)
        return false;
    line.m_Text = message->m_Speaker + ": " + message->m_Text;
    line.m_Sender = message->m_SenderId;
    line.m_Avatar.clear();
    SetColour(line, 1.0f, 1.0f, 1.0f, 1.0f);
    line.m_Time = GetTimerTicks();
    return true;
}

bool FormatSystemChatLine(ChatLine& line, const char* text)
{
    if (!text || !*text)
        return false;
    // The 511 bytes include the system's nick and the space after it.
    line.m_Text = Cut(std::string(g_strChatErrSystemNick) + " " + text, ChatLog::kSystemLineLimit);
    line.m_Sender = 0;
    line.m_Avatar.clear();
    SetColour(line, 1.0f, 0.0f, 0.0f, 1.0f);
    line.m_Time = GetTimerTicks();
    return true;
}

// --- IChatLogView ---

IChatLogView::~IChatLogView()
{
    // Takes the view out of the log's list, which would otherwise keep a pointer to a destroyed
    // view.
    SetChatLog(nullptr);
}

void IChatLogView::SetChatLog(ChatLog* log)
{
    // Erasing before adding keeps a view in a list at most once; attaching it to the same log
    // again moves it to the end.
    if (m_pChatLog) {
        auto& views = m_pChatLog->m_Views;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
    m_pChatLog = log;
    if (log)
        log->m_Views.push_back(this);
}

// --- ChatLog ---

ChatLog::~ChatLog()
{
    // Writes the pointer directly, because SetChatLog would erase from m_Views while this loop
    // walks it.
    for (IChatLogView* view : m_Views)
        view->m_pChatLog = nullptr;
    m_Views.clear();
    m_Recent.clear();
}

void ChatLog::ReceiveChatMessage(const SNMChat& message)
{
    ChatLine line;
    if (!FormatChatLine(line, &message, &m_Client))
        return;
    Add(line);
    LogDebug("CHAT %s", line.m_Text.c_str());
    if (message.m_Text.empty() || message.m_Text.back() != '\n')
        LogDebug("\n");
}

void ChatLog::ReceiveLobbyChat(const SNMLobbyChat& message)
{
    ChatLine line;
    if (FormatLobbyChatLine(line, &message))
        Add(line);
}

void ChatLog::AddTextLine(const char* text)
{
    ChatLine line;
    if (FormatSystemChatLine(line, text))
        Add(line);
}

void ChatLog::Add(const ChatLine& line)
{
    // A view may attach or detach another while it takes the line.
    const std::vector<IChatLogView*> views = m_Views;
    // Each view of the copy is looked up in the live list, so one that an earlier AddLine
    // detached, and perhaps destroyed, is not called. A view attached meanwhile misses this line.
    for (IChatLogView* view : views)
        if (std::find(m_Views.begin(), m_Views.end(), view) != m_Views.end())
            view->AddLine(line);
    // Stored after the views ran, so a view that reads the recent lines inside AddLine does not
    // find this one yet. A fifth line drops the oldest.
    m_Recent.push_back(line);
    while (m_Recent.size() > kRecentLines)
        m_Recent.pop_front();
}

// --- ChatNotify ---

void ChatNotify::Update(const ChatLog* log, bool windowOpen, int32_t localSender, double now)
{
    // The time moves on only when a line is reported: after a report at 10.0 seconds, calls return
    // here until 11.0.
    if (now < m_NextCheck)
        return;
    if (!log || log->GetRecentLines().empty() || windowOpen)
        return;
    const ChatLine& newest = log->GetRecentLines().back();
    if (newest.m_Time <= m_LastReported)
        return;
    // A negative localSender switches this test off, so no line then counts as the player's own.
    if (localSender >= 0 && newest.m_Sender == localSender)
        return;
    m_LastReported = newest.m_Time;
    m_bPending = true;
    m_NextCheck = now + 1.0;
}
