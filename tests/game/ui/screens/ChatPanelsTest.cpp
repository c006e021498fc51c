// The chat entry and log panels over a launched game: "/tell" parsing with
// its letter cases and blanks (the longest name wins, an unknown name sends
// nothing), the input line's history, the channel buttons and recipients for
// the game state, what SendTypedText sends, the coloured log's limits, and
// the overlay's fading (the wrap needs a font: the chat app test).
#include "TestSupport.h"
#include "engine/core/StringTable.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ChatOverlay.h"
#include "game/ui/diplomacy/ChatEntryPanel.h"
#include "game/ui/diplomacy/ChatLogPanel.h"
#include "game/ui/screens/GameUiScreensLabels.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chatpanelstest {

// Drives the chat panels through a served game and checks what comes out of them. SetUp names the
// local player and one other and hooks the client's send callback; GameContext hands a panel two
// more callbacks, so a typed line ends in m_Sent, m_SystemLines or m_Lobby. The sending tests set
// the input's text, call SendTypedText and compare those vectors. The callbacks capture the
// fixture, so a panel built with them must not outlive it. The log and overlay tests need none of
// this and check their objects directly.
class ChatPanelsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        // The base has to run first, as Client(0) is used right after it.
        starmaptest::ServedGame::SetUp();
        RegisterGameUiScreensLabels();
        StringTable::Load("Locale/English/Strings.csv");
        StrategyClient& client = Client(0);
        // The tell tests match on names, so both names are set here and not left to the served
        // game.
        client.GetPlayer()->m_Name = "Ann";
        // The other player is Bob; a third name that begins his stands first.
        for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
            if (StrategyPlayer* player = client.GetPlayerAt(i); player && player != client.GetPlayer()) {
                // Takes the first human player besides the local one; the m_pBob check keeps a
                // second one from getting the same name, which would make "/tell bob" ambiguous.
                if (!player->IsNPC() && !m_pBob) {
                    player->m_Name = "Bob";
                    m_pBob = player;
                }
            }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null m_pBob.
        ASSERT_NE(m_pBob, nullptr);
        client.SetSendCallback([this](NetMessage& message) {
            // The cast gives null for other kinds of message, so only chat is recorded, as a copy
            // that outlives the callback.
            if (auto* chat = dynamic_cast<SNMChat*>(&message))
                m_Sent.push_back(*chat);
        });
    }

    // Returned by value, so a test can change single fields before it builds a panel.
    ChatEntryContext GameContext()
    {
        ChatEntryContext context;
        context.m_pClient = &Client(0);
        context.m_bNetworked = true;
        context.m_bAlliances = true;
        context.m_AddSystemLine = [this](const std::string& text) { m_SystemLines.push_back(text); };
        // Lobby lines take this way instead of the client's send callback, so m_Sent must not grow
        // with them.
        context.m_SendLobbyChat = [this](const std::string& text) {
            m_Lobby.push_back(text);
            return true;
        };
        return context;
    }

    StrategyPlayer* m_pBob = nullptr;
    // Kept in sending order; the tests index it by the number of sends before.
    std::vector<SNMChat> m_Sent;
    std::vector<std::string> m_SystemLines;
    std::vector<std::string> m_Lobby;
};

TEST_F(ChatPanelsTest, TellCommandsFindTheirPlayerWhateverTheCase)
{
    // In the first row the blanks before the command, after it and after the name are dropped,
    // which leaves "hi"; "Keep It" keeps its case and inner blank. "Bobby" must not match Bob, so
    // a name has to end where the word ends. m_Rest is compared only in the TELL_FOUND rows.
    struct Case {
        const char* m_Text;
        TellParse m_Parse;
        const char* m_Rest;
    } cases[] = {
        {"  /TELL  bob   hi", TELL_FOUND, "hi"},
        {"/tell Bob Keep It", TELL_FOUND, "Keep It"},
        {"/tell bob", TELL_FOUND, ""},
        {"/tell Nobody hi", TELL_NO_PLAYER, ""},
        {"/tell Bobby hi", TELL_NO_PLAYER, ""},
        {"/tell", TELL_NOT_A_COMMAND, ""},
        {"/telling bob hi", TELL_NOT_A_COMMAND, ""},
        {"hello /tell bob", TELL_NOT_A_COMMAND, ""},
    };
    for (const Case& c : cases) {
        // A fresh result for each row, so the player found in one row cannot pass for the next
        // row's.
        TellCommand tell;
        EXPECT_EQ(ParseTellCommand(c.m_Text, &Client(0), tell), c.m_Parse) << c.m_Text;
        if (c.m_Parse == TELL_FOUND) {
            EXPECT_EQ(tell.m_pPlayer, m_pBob) << c.m_Text;
            EXPECT_EQ(tell.m_Text, c.m_Rest) << c.m_Text;
        }
    }
    // A shorter name standing first never hides a longer one.
    Client(0).GetPlayer()->m_Name = "Bo";
    TellCommand tell;
    // "Bo" begins "bob" too, so a match on the first letters alone would give the local player and
    // the text "b hi".
    EXPECT_EQ(ParseTellCommand("/tell bob hi", &Client(0), tell), TELL_FOUND);
    EXPECT_EQ(tell.m_pPlayer, m_pBob);
    // The same tell is used again and still points at Bob, so the call has to overwrite the
    // player.
    EXPECT_EQ(ParseTellCommand("/tell bo hi", &Client(0), tell), TELL_FOUND);
    EXPECT_EQ(tell.m_pPlayer, Client(0).GetPlayer());
}

TEST_F(ChatPanelsTest, TheHistoryKeepsTheLastTwentyLinesAndBrowsesThem)
{
    ChatEntryPanel panel(GameContext());
    ChatInputLine& input = panel.GetInput();
    for (int i = 1; i <= 25; ++i) {
        input.SetTextAndValue("line " + std::to_string(i), true);
        panel.SendTypedText();
    }
    ASSERT_EQ(input.GetHistory().size(), 20u);
    EXPECT_EQ(input.GetHistory().front(), "line 6");
    EXPECT_EQ(input.GetHistory().back(), "line 25");
    EXPECT_TRUE(input.GetText().empty());
    // The limit is the history's alone; all 25 lines were still sent.
    EXPECT_EQ(m_Sent.size(), 25u);

    // Hands a key press straight to the input line; the result says whether it was consumed.
    auto press = [&](int32_t key) {
        KeyEventData key_data{KEY_ACTION_PRESSED, key, 1};
        return input.OnKey(key_data);
    };
    // Unsent text stands in the field when browsing begins; the line has to set it aside and give
    // it back once Down passes the newest entry.
    input.SetTextAndValue("typing", true);
    EXPECT_TRUE(press(KEY_UP));
    EXPECT_EQ(input.GetText(), "line 25");
    EXPECT_TRUE(press(KEY_UP));
    EXPECT_EQ(input.GetText(), "line 24");
    EXPECT_TRUE(press(KEY_DOWN));
    EXPECT_EQ(input.GetText(), "line 25");
    EXPECT_TRUE(press(KEY_DOWN));
    EXPECT_EQ(input.GetText(), "typing") << "past the newest: what was typed";
    EXPECT_TRUE(press(KEY_DOWN)) << "consumed even with nothing to show";
    EXPECT_EQ(input.GetText(), "typing");
    // An empty field never enters the history.
    input.SetTextAndValue("", true);
    panel.SendTypedText();
    EXPECT_EQ(input.GetHistory().size(), 20u);
    EXPECT_TRUE(press(KEY_UP));
    EXPECT_EQ(input.GetText(), "line 25") << "Up from an empty field shows the newest";
}

TEST_F(ChatPanelsTest, SendingFollowsTheChannelAndTheTellCommand)
{
    ChatEntryPanel panel(GameContext());
    EXPECT_FALSE(panel.GetChannelButton(1).IsHidden());
    EXPECT_FALSE(panel.GetChannelButton(2).IsHidden());
    // Bob and the lobby entry at the least. The lobby entry comes last, at the count minus one.
    ASSERT_GE(panel.GetRecipients().GetEntryCount(), 2);
    EXPECT_EQ(panel.GetRecipients().GetEntryValue(panel.GetRecipients().GetEntryCount() - 1),
              ChatEntryPanel::kLobbyEntry);
    EXPECT_EQ(panel.GetChannel(), CHAT_CHANNEL_BROADCAST);

    auto send = [&](const std::string& text) {
        panel.GetInput().SetTextAndValue(text, true);
        panel.SendTypedText();
    };
    // The selected channel is still broadcast here, so the tell channel and its target come from
    // the typed command alone.
    send("  /TELL  bob   hi");
    ASSERT_EQ(m_Sent.size(), 1u);
    EXPECT_EQ(m_Sent[0].m_Channel, CHAT_CHANNEL_TELL);
    EXPECT_EQ(m_Sent[0].m_TargetId, static_cast<int32_t>(m_pBob->GetID()));
    EXPECT_EQ(m_Sent[0].m_Text, "hi");

    // A tell to nobody is not broadcast; a system line says why.
    send("/tell Nobody hi");
    EXPECT_EQ(m_Sent.size(), 1u);
    ASSERT_EQ(m_SystemLines.size(), 1u);
    // The wording of the system line is left open; it only has to quote what was typed.
    EXPECT_NE(m_SystemLines[0].find("/tell Nobody hi"), std::string::npos) << m_SystemLines[0];

    // SelectChannel returns false for a channel the context does not offer, and the next line
    // would then go out on the old one.
    ASSERT_TRUE(panel.SelectChannel(CHAT_CHANNEL_ALLIANCE));
    send("allies");
    ASSERT_EQ(m_Sent.size(), 2u);
    EXPECT_EQ(m_Sent[1].m_Channel, CHAT_CHANNEL_ALLIANCE);

    ASSERT_TRUE(panel.SelectChannel(CHAT_CHANNEL_TELL));
    EXPECT_FALSE(panel.GetRecipients().IsHidden());
    // Recipients are looked up by player index, while the message carries the player's id.
    panel.GetRecipients().Select(panel.GetRecipients().FindEntry(m_pBob->GetPlayerIndex()), false);
    EXPECT_EQ(panel.GetTellTarget(), m_pBob);
    send("to bob");
    ASSERT_EQ(m_Sent.size(), 3u);
    EXPECT_EQ(m_Sent[2].m_TargetId, static_cast<int32_t>(m_pBob->GetID()));
    // Selecting the lobby entry changes the channel by itself, with no call of SelectChannel.
    panel.GetRecipients().Select(panel.GetRecipients().FindEntry(ChatEntryPanel::kLobbyEntry), false);
    EXPECT_EQ(panel.GetChannel(), CHAT_CHANNEL_LOBBY);
    send("lobby line");
    EXPECT_EQ(m_Sent.size(), 3u);
    EXPECT_EQ(m_Lobby, std::vector<std::string>{"lobby line"});
}

TEST_F(ChatPanelsTest, OutsideANetworkedGameTheLineStaysLocal)
{
    ChatEntryContext context = GameContext();
    context.m_pClient = nullptr;
    context.m_bNetworked = false;
    // With no client only button 0 stays and nobody can be picked; a sent line comes back
    // unchanged through m_AddSystemLine.
    ChatEntryPanel outside(context);
    EXPECT_FALSE(outside.GetChannelButton(0).IsHidden());
    EXPECT_TRUE(outside.GetChannelButton(1).IsHidden());
    EXPECT_TRUE(outside.GetChannelButton(2).IsHidden());
    EXPECT_EQ(outside.GetRecipients().GetEntryCount(), 0);
    outside.GetInput().SetTextAndValue("just me", true);
    outside.SendTypedText();
    EXPECT_TRUE(m_Sent.empty());
    EXPECT_EQ(m_SystemLines, std::vector<std::string>{"just me"});

    ChatEntryContext noAlliances = GameContext();
    noAlliances.m_bAlliances = false;
    // This context still has its client and network, so only the alliance flag can hide button 1.
    ChatEntryPanel inGame(noAlliances);
    EXPECT_TRUE(inGame.GetChannelButton(1).IsHidden());
    EXPECT_FALSE(inGame.SelectChannel(CHAT_CHANNEL_ALLIANCE));
}

TEST_F(ChatPanelsTest, TheColouredLogTrimsCutsAndDropsLines)
{
    ChatLogPanel panel;
    panel.SetRect(Rect{0, 0, 300, 200});
    // 0.8 of 255 is 204, or 0xCC, for each colour; with full alpha on top that makes 0xFFCCCCCC.
    const float grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    panel.AddColoredLine(grey, "   padded line  ");
    ASSERT_EQ(panel.GetView().GetLines().size(), 1u);
    EXPECT_EQ(panel.GetView().GetLines()[0].m_Text, "padded line");
    EXPECT_EQ(panel.GetView().GetLines()[0].m_Colour, 0xFFCCCCCCu);
    panel.AddColoredLine(grey, std::string(2000, 'w'));
    EXPECT_EQ(panel.GetView().GetLines()[1].m_Text.size(), 1023u);
    for (int i = 0; i < 200; ++i)
        panel.AddColoredLine(grey, "line " + std::to_string(i));
    ASSERT_EQ(panel.GetView().GetLines().size(), 200u);
    EXPECT_EQ(panel.GetView().GetLines().front().m_Text, "line 0");
    EXPECT_EQ(panel.GetView().GetScrollPosition(), panel.GetScrollBar().GetPosition());
    EXPECT_EQ(panel.GetScrollBar().GetPosition(), panel.GetScrollBar().GetMaxPosition())
        << "the log follows new lines from its end";
}

TEST_F(ChatPanelsTest, TheOverlayFadesLinesAndStopsAtAnOldOne)
{
    // The three points lie on one straight line: 1 at age 4, 0 at age 16, and 10 is halfway
    // between, hence 0.5.
    EXPECT_FLOAT_EQ(ChatOverlay::AlphaForAge(4.0), 1.0f);
    EXPECT_FLOAT_EQ(ChatOverlay::AlphaForAge(10.0), 0.5f);
    EXPECT_FLOAT_EQ(ChatOverlay::AlphaForAge(16.0), 0.0f);
}

} // namespace chatpanelstest
