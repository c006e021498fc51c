#pragma once
// Chat lines of a running strategy game and the log that collects them. A
// line arrives as an SNMChat relayed by the host (or a lobby line, or a
// system notice), becomes a ChatLine with its display text and channel
// colour, and goes to every view attached to the client's ChatLog; the log
// keeps the newest few lines for the main screen's overlay.
//
// ChatNotify decides when a new line lights the screen bar's chat button:
// never for the local player's own line, never while the chat window is
// open, and at most once a second.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ChatLog;
class SNMChat;
class SNMLobbyChat;
class StrategyClient;

// The chat channels as SNMChat and the chat entry number them.
enum ChatChannel : int32_t {
    CHAT_CHANNEL_BROADCAST = 0,
    CHAT_CHANNEL_ALLIANCE = 1,
    CHAT_CHANNEL_TELL = 2,
    CHAT_CHANNEL_LOBBY = 3,
};

struct ChatLine {
    uint64_t m_Time = 0;  // timer ticks when the line was made
    int32_t m_Sender = 0; // network id of the speaker; 0 for system lines
    std::string m_Avatar; // the speaker's avatar sprite name, or empty
    std::string m_Text;   // the complete display text
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The label of a channel's name ("CHATCHANNEL_BROADCAST" ...); "" outside 0..3.
const char* ChatChannelLabel(int32_t channel);
// The localized name of a channel.
const char* ChatChannelName(int32_t channel);
// Light grey, green and pale yellow for channels 0 to 2; white otherwise.
void ChatChannelColour(int32_t channel, float outColour[4]);

// "name: [prefix] text" for the message, as the client's local player reads
// it; false when the message or the client is missing.
bool FormatChatLine(ChatLine& line, const SNMChat* message, const StrategyClient* client);
bool FormatLobbyChatLine(ChatLine& line, const SNMLobbyChat* message);
// A red line spoken by the system; false for a missing or empty text.
bool FormatSystemChatLine(ChatLine& line, const char* text);

// A panel that shows the lines of one chat log.
class IChatLogView {
public:
    virtual ~IChatLogView();
    virtual void AddLine(const ChatLine& line) = 0;
    // Detaches from the current log first; null only detaches.
    void SetChatLog(ChatLog* log);
    ChatLog* GetChatLog() const { return m_pChatLog; }

private:
    friend class ChatLog;
    ChatLog* m_pChatLog = nullptr;
};

class ChatLog {
public:
    static constexpr size_t kRecentLines = 4;
    static constexpr size_t kPrefixLimit = 127;
    static constexpr size_t kLineLimit = 1023;
    static constexpr size_t kSystemLineLimit = 511;

    explicit ChatLog(const StrategyClient& client) : m_Client(client) {}
    // Every view is detached (its log becomes none).
    ~ChatLog();
    ChatLog(const ChatLog&) = delete;
    ChatLog& operator=(const ChatLog&) = delete;

    void ReceiveChatMessage(const SNMChat& message);
    void ReceiveLobbyChat(const SNMLobbyChat& message);
    void AddTextLine(const char* text);
    // Hands the line to every view, then keeps it among the recent lines.
    void Add(const ChatLine& line);

    const std::deque<ChatLine>& GetRecentLines() const { return m_Recent; }
    const std::vector<IChatLogView*>& GetViews() const { return m_Views; }

private:
    friend class IChatLogView;
    const StrategyClient& m_Client;
    std::vector<IChatLogView*> m_Views;
    std::deque<ChatLine> m_Recent;
};

class ChatNotify {
public:
    // One frame's check. localSender is the local player's network id in a
    // networked game, -1 otherwise; now is the application clock in seconds.
    void Update(const ChatLog* log, bool windowOpen, int32_t localSender, double now);
    bool IsNewChatPending() const { return m_bPending; }
    void ClearNewChatPending() { m_bPending = false; }

private:
    uint64_t m_LastReported = 0;
    double m_NextCheck = 0.0;
    bool m_bPending = false;
};
