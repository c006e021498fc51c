// The chat lines of a game as the client's chat log makes them: the tell
// prefixes as sender and addressee read them, the channels' colours, system
// and lobby lines, the cuts, the recent lines the overlay reads and the
// views in attachment order, the debug log's line, and when a new line
// lights the chat button.
#include "game/strategy/client/ChatLog.h"
#include "ClientWorld.h"
#include "LoggedCall.h"
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using clienttest::ClientWorld;
using clienttest::PlayerId;

namespace chatlogtest {

// Expected strings are built from the loaded string table rather than written out, so the tests
// hold for whatever wording a label has there. The result of Find is dropped, so a test that would
// pass emptily on a blank string has to check for that itself, as the tell test does.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// Only a tell needs the target; the other channels leave it at 0.
SNMChat Chat(int32_t sender, int32_t channel, const std::string& text, int32_t target = 0)
{
    SNMChat chat;
    chat.m_SenderId = sender;
    chat.m_Channel = channel;
    chat.m_Text = text;
    chat.m_TargetId = target;
    return chat;
}

// Writes each line it gets into a vector shared with other views, which makes the order of calls
// between views visible. It keeps only a reference and a raw pointer, so the vector and the name
// must outlive it.
class RecordingView : public IChatLogView {
public:
    RecordingView(std::vector<std::string>& order, const char* name) : m_Order(order), m_pName(name) {}
    // The inner parentheses matter: they make a std::string first, since adding the name and ": "
    // directly would add two char pointers and not compile.
    void AddLine(const ChatLine& line) override { m_Order.push_back(m_pName + (": " + line.m_Text)); }

private:
    std::vector<std::string>& m_Order;
    const char* m_pName;
};

// Players 0 and 1 get names, and only player 0 gets an avatar. The client in m_World belongs to
// player 0, so Ann's lines are the local player's own and Bob's come from someone else.
class ChatLogTest : public qvtest::StringTableSuite {
protected:
    ChatLogTest() : m_World(3, 1, false)
    {
        m_World.Player(0).m_Name = "Ann";
        m_World.Player(0).m_Avatar = "AVATAR_ANN";
        m_World.Player(1).m_Name = "Bob";
    }
    int32_t Id(int32_t player) const { return static_cast<int32_t>(PlayerId(player)); }

    ClientWorld m_World;
};

TEST_F(ChatLogTest, TellsShowTheAddresseeOnlyToTheSender)
{
    const std::string tell = Text("CHATCHANNEL_TELL");
    ASSERT_FALSE(tell.empty());
    ChatLine line;
    SNMChat sent = Chat(Id(0), CHAT_CHANNEL_TELL, "hi there", Id(1));
    // The sender is the local player, so the addressee's name goes inside the brackets; the reply
    // below comes from Bob and keeps the bare channel word.
    ASSERT_TRUE(FormatChatLine(line, &sent, &m_World.m_Client));
    EXPECT_EQ(line.m_Text, "Ann: [" + tell + " Bob] hi there");
    EXPECT_EQ(line.m_Avatar, "AVATAR_ANN");
    EXPECT_EQ(line.m_Sender, Id(0));
    EXPECT_GT(line.m_Time, 0u);
    SNMChat heard = Chat(Id(1), CHAT_CHANNEL_TELL, "and you", Id(0));
    ASSERT_TRUE(FormatChatLine(line, &heard, &m_World.m_Client));
    EXPECT_EQ(line.m_Text, "Bob: [" + tell + "] and you");

    // Unknown speakers still show; a missing message or client is refused.
    SNMChat stranger = Chat(9999, CHAT_CHANNEL_BROADCAST, "boo");
    ASSERT_TRUE(FormatChatLine(line, &stranger, &m_World.m_Client));
    EXPECT_EQ(line.m_Text, "(null): boo");
    EXPECT_TRUE(line.m_Avatar.empty());
    EXPECT_FALSE(FormatChatLine(line, nullptr, &m_World.m_Client));
    EXPECT_FALSE(FormatChatLine(line, &stranger, nullptr));

    // A long line is cut at 1023 characters.
    SNMChat longLine = Chat(Id(1), CHAT_CHANNEL_BROADCAST, std::string(2000, 'x'));
    // The limit covers the whole line, speaker included: "Bob: " takes 5 characters, so 1018 of
    // the 2000 x's remain.
    ASSERT_TRUE(FormatChatLine(line, &longLine, &m_World.m_Client));
    EXPECT_EQ(line.m_Text.size(), 1023u);
}

TEST_F(ChatLogTest, ChannelsSystemAndLobbyLinesHaveTheirColours)
{
    // Bob speaks in every row and no target is set, so even the tell row expects the prefix
    // without an addressee. Channel 7 shows the fallback for a number with no case of its own:
    // white, with no prefix.
    struct Case {
        int32_t m_Channel;
        float m_Colour[4];
        std::string m_Prefix;
    } cases[] = {
        {CHAT_CHANNEL_BROADCAST, {0.8f, 0.8f, 0.8f, 1.0f}, ""},
        {CHAT_CHANNEL_ALLIANCE, {0.3f, 0.8f, 0.3f, 1.0f}, "[" + Text("CHATCHANNEL_ALLIANCE") + "] "},
        {CHAT_CHANNEL_TELL, {1.0f, 1.0f, 0.8f, 1.0f}, "[" + Text("CHATCHANNEL_TELL") + "] "},
        {7, {1.0f, 1.0f, 1.0f, 1.0f}, ""},
    };
    for (const Case& c : cases) {
        ChatLine line;
        SNMChat chat = Chat(Id(1), c.m_Channel, "text");
        ASSERT_TRUE(FormatChatLine(line, &chat, &m_World.m_Client));
        EXPECT_EQ(line.m_Text, "Bob: " + c.m_Prefix + "text") << c.m_Channel;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(line.m_Colour[i], c.m_Colour[i]) << c.m_Channel << " " << i;
    }
    ChatLine system;
    ASSERT_TRUE(FormatSystemChatLine(system, "Every player has loaded."));
    EXPECT_EQ(system.m_Text, Text("CHATERR_SYSTEMNICK") + " Every player has loaded.");
    EXPECT_EQ(system.m_Sender, 0);
    EXPECT_FLOAT_EQ(system.m_Colour[0], 1.0f);
    EXPECT_FLOAT_EQ(system.m_Colour[1], 0.0f);
    EXPECT_FALSE(FormatSystemChatLine(system, ""));
    EXPECT_FALSE(FormatSystemChatLine(system, nullptr));
    // System lines have a shorter limit than chat lines, 511 characters against 1023, and the nick
    // in front counts towards it.
    ASSERT_TRUE(FormatSystemChatLine(system, std::string(900, 'y').c_str()));
    EXPECT_EQ(system.m_Text.size(), 511u);

    // The speaker's name comes from the message itself, because this formatter is given no client
    // in which to look up a player.
    SNMLobbyChat lobby;
    lobby.m_SenderId = 4;
    lobby.m_Speaker = "Cy";
    lobby.m_Text = "anyone?";
    ChatLine line;
    ASSERT_TRUE(FormatLobbyChatLine(line, &lobby));
    EXPECT_EQ(line.m_Text, "Cy: anyone?");
    EXPECT_FLOAT_EQ(line.m_Colour[1], 1.0f);
    EXPECT_FALSE(FormatLobbyChatLine(line, nullptr));
}

TEST_F(ChatLogTest, TheLogFeedsItsViewsInOrderAndKeepsFourRecentLines)
{
    std::vector<std::string> order;
    // Both views are declared outside the block that holds the log, so they outlive it and can be
    // asked afterwards whether they were detached.
    RecordingView first(order, "first"), second(order, "second");
    {
        ChatLog log(m_World.m_Client);
        first.SetChatLog(&log);
        second.SetChatLog(&log);
        for (int i = 1; i <= 5; ++i) {
            SNMChat chat = Chat(Id(1), CHAT_CHANNEL_BROADCAST, "line " + std::to_string(i));
            log.ReceiveChatMessage(chat);
        }
        ASSERT_EQ(order.size(), 10u);
        EXPECT_EQ(order[0], "first: Bob: line 1");
        EXPECT_EQ(order[1], "second: Bob: line 1");
        ASSERT_EQ(log.GetRecentLines().size(), 4u);
        EXPECT_EQ(log.GetRecentLines().front().m_Text, "Bob: line 2");
        EXPECT_EQ(log.GetRecentLines().back().m_Text, "Bob: line 5");

        // A view that attaches elsewhere leaves; the log's end detaches the rest.
        first.SetChatLog(nullptr);
        log.AddTextLine("notice");
        EXPECT_EQ(order.back(), "second: " + Text("CHATERR_SYSTEMNICK") + " notice");
        // Ten entries plus one: only the view that is still attached got the notice.
        EXPECT_EQ(order.size(), 11u);
    }
    // The log is gone here, so a view still pointing at it would dangle.
    EXPECT_EQ(second.GetChatLog(), nullptr);
}

TEST_F(ChatLogTest, AReceivedLineIsLoggedAtDebugLevelWithItsNewline)
{
    ChatLog log(m_World.m_Client);
    SNMChat bare = Chat(Id(1), CHAT_CHANNEL_BROADCAST, "no newline");
    // The search text ends in a newline that the message lacks, so it is found only if the log
    // adds one.
    EXPECT_NE(qvtest::Logged([&] { log.ReceiveChatMessage(bare); }).find("CHAT Bob: no newline\n"),
              std::string::npos);
    SNMChat ended = Chat(Id(1), CHAT_CHANNEL_BROADCAST, "ended\n");
    const std::string logged = qvtest::Logged([&] { log.ReceiveChatMessage(ended); });
    EXPECT_NE(logged.find("CHAT Bob: ended\n"), std::string::npos);
    EXPECT_EQ(logged.find("ended\n\n"), std::string::npos) << "no second newline";
}

TEST_F(ChatLogTest, OnlyAnotherPlayersLineWithTheWindowClosedLightsTheChatButton)
{
    // The last argument of Update is a time in seconds supplied by the test, so the one-second
    // wait is checked without sleeping.
    ChatLog log(m_World.m_Client);
    ChatNotify notify;
    notify.Update(&log, false, Id(0), 1.0);
    EXPECT_FALSE(notify.IsNewChatPending()) << "no line yet";
    SNMChat own = Chat(Id(0), CHAT_CHANNEL_BROADCAST, "mine");
    log.ReceiveChatMessage(own);
    notify.Update(&log, false, Id(0), 2.0);
    EXPECT_FALSE(notify.IsNewChatPending()) << "the local player's own line";
    SNMChat other = Chat(Id(1), CHAT_CHANNEL_BROADCAST, "theirs");
    log.ReceiveChatMessage(other);
    notify.Update(&log, true, Id(0), 3.0);
    EXPECT_FALSE(notify.IsNewChatPending()) << "the chat window is open";
    // The line that arrived while the window was open was held back, not used up: with the window
    // closed, the same line now lights the button.
    notify.Update(&log, false, Id(0), 4.0);
    EXPECT_TRUE(notify.IsNewChatPending());
    notify.ClearNewChatPending();
    // The line is reported once; the next check waits a second.
    notify.Update(&log, false, Id(0), 4.5);
    EXPECT_FALSE(notify.IsNewChatPending());
    // Receiving the same message again counts as a new line. The last report was at 4.0, so 4.6 is
    // too early, while 5.1 is past the second and reports it.
    log.ReceiveChatMessage(other);
    notify.Update(&log, false, Id(0), 4.6);
    EXPECT_FALSE(notify.IsNewChatPending()) << "within the second after a report";
    notify.Update(&log, false, Id(0), 5.1);
    EXPECT_TRUE(notify.IsNewChatPending());
}

} // namespace chatlogtest
