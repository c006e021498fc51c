// The game browser screen's pages, dialogs and chat without drawing: the
// filter dialog and the manual join with a recording application, the details
// of listed games, and the chat page against the matchmaking server program
// (and a scripted server for the nickname refusal).
#include "game/strategy/client/GameBrowserPanel.h"

#include "MatchServerProgram.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "platform/system/LanMatchmaking.h"
#include "platform/system/MatchServerProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace MP = platform::MatchProtocol;

namespace {

// The static flag makes the texts load once per process, however many tests ask for them. It is
// set before the load, so a failed load is not tried again by later tests.
void LoadTexts()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    StringTable::LoadStrings("Locale/English/Strings.csv");
    // The file system is only needed to read the table. Shutting it down again leaves the loaded
    // strings as the one thing the tests share.
    FileSystem::Shutdown();
}

// Looks up an expected text by its label, so a reworded locale file does not break the
// comparisons. The result of the lookup is not checked here.
std::string Label(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// Polls on the calling thread. The condition has to do the pumping itself, usually by calling
// Think, because nothing else runs during the sleep. It is tested before the deadline, so it runs
// at least once even with zero seconds, and a condition that blocks would hold up the timeout as
// well.
bool WaitFor(const std::function<bool()>& condition, double seconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Stands in for the application: joins, saves and returns to the main menu are recorded instead of
// carried out, and the tests read the public members afterwards.
class RecordingHost : public IGameBrowserHost {
public:
    // One recorded join. The peer is reduced to a flag and its listing id, so no pointer is kept
    // beyond the call.
    struct Join {
        std::string m_Host;
        int m_Port;
        std::string m_Password;
        bool m_bPeer;
        uint32_t m_Listing;
    };
    bool JoinByAddress(const GameAddress& address, const std::string& password, const NatJoinPeer* peer,
                       bool showProgress) override
    {
        // A null peer is recorded as false with listing 0. The result is true in either case, so
        // the panel sees each join as started.
        m_Joins.push_back(
            {address.m_Host, address.m_Port, password, peer != nullptr, peer ? peer->m_ListingId : 0});
        return true;
    }
    void ShowMainMenu() override { ++m_MainMenus; }
    bool LoadFilter(GameListFilter& out) override
    {
        // Hands out whatever was saved last. A test that wants a stored filter sets m_Saved before
        // it builds the panel.
        out = m_Saved;
        return true;
    }
    void SaveFilter(const GameListFilter& filter) override
    {
        // The counter tells a repeated save of equal values from no save at all, which the stored
        // filter alone could not show.
        m_Saved = filter;
        ++m_Saves;
    }
    std::string GetProfileName() const override { return m_Profile; }
    // Differs from the ports 3369 and 5000 used elsewhere here, so a join recorded with 41234 can
    // only have taken its port from this method.
    int32_t GetHostPort() const override { return 41234; }
    std::vector<std::string> GetAddressBook() const override
    {
        // The first entry carries a port and a description after the space; the second has a last
        // number above 255.
        return {"127.0.0.1:5000 Ada's machine", "10.0.0.300"};
    }

    std::vector<Join> m_Joins;
    GameListFilter m_Saved;
    int32_t m_Saves = 0;
    int32_t m_MainMenus = 0;
    std::string m_Profile = "Ada";
};

// Builds a listed game from a full set of default keys. An extra key replaces the default of the
// same name in place and is appended otherwise, so {"password", "1"} turns the default "0" into
// "1" while "numslots" becomes a new key.
platform::ListedGame Game(uint32_t id, const MP::KeyValues& extra)
{
    platform::ListedGame game;
    game.m_Id = id;
    game.m_PublicAddress = "127.0.0.1:3369";
    game.m_PrivateAddress = "127.0.0.1:3369";
    game.m_Keys = {{"hostname", "Ada : Nebula"}, {"numplayers", "2"}, {"maxplayers", "8"},
                   {"gamever", "1.4.1"},         {"password", "0"},   {"gamemode", "openwaiting"}};
    for (const auto& [name, value] : extra) {
        auto found = std::find_if(game.m_Keys.begin(), game.m_Keys.end(),
                                  [&](const auto& key) { return key.first == name; });
        if (found != game.m_Keys.end())
            found->second = value;
        else
            game.m_Keys.emplace_back(name, value);
    }
    return game;
}

// Scans stay on this machine.
GameBrowser::Config LocalConfig()
{
    GameBrowser::Config config;
    config.m_LanScanAddress = "127.0.0.1";
    return config;
}

// Each test gets a new fixture, so the recorded counts start at zero. The panels are locals of the
// test bodies and are destroyed before the host and service they refer to.
class GameBrowserPanelTest : public ::testing::Test {
protected:
    void SetUp() override { LoadTexts(); }
    platform::LanMatchmaking m_Service;
    RecordingHost m_Host;
};

} // namespace

TEST_F(GameBrowserPanelTest, TabsExitAndTheFilterDialogFromTheLanPageChangeTheInternetFilter)
{
    // Has to be set before the panel is built, since the filter is expected to be loaded by the
    // time the constructor returns.
    m_Host.m_Saved.m_MinPlayers = 2;
    GameBrowserPanel panel(true, m_Host, m_Service, LocalConfig());
    EXPECT_EQ(GetGameBrowserPanel(), &panel);
    EXPECT_EQ(panel.GetSelectedTab(), GameBrowserPanel::TAB_LAN) << "LAN-only opens on the LAN page";
    EXPECT_EQ(panel.GetInternetFilter().m_MinPlayers, 2) << "loaded from the profile";
    EXPECT_FALSE(panel.GetLanPage().ShowsFilterControls());
    panel.Exit();
    EXPECT_EQ(m_Host.m_MainMenus, 1);

    // LAN-only: OK changes nothing.
    panel.GetLanPage().EditFilter();
    ASSERT_NE(panel.GetFilterDialog(), nullptr);
    panel.GetFilterDialog()->m_MinPlayers = "4";
    // The argument is the dialog's result: 1 is OK and 2 is Cancel. The dialog closes here too,
    // but the typed 4 is dropped: the filter stays at 2 and nothing is saved.
    panel.CloseFilterDialog(1);
    EXPECT_EQ(panel.GetFilterDialog(), nullptr);
    EXPECT_EQ(panel.GetInternetFilter().m_MinPlayers, 2);
    EXPECT_EQ(m_Host.m_Saves, 0);
}

TEST_F(GameBrowserPanelTest, FilterDialogOkAndTheApplyFilterSwitch)
{
    GameBrowserPanel panel(false, m_Host, m_Service, LocalConfig());
    EXPECT_EQ(panel.GetSelectedTab(), GameBrowserPanel::TAB_INTERNET);
    EXPECT_EQ(panel.GetInternetPage().GetListTitle(), Label("SERVERPAGE_SERVERLIST_TITLE") + ":");
    // Opened from the LAN page on purpose: with an internet page present, the dialog edits that
    // page's filter, unlike in the LAN-only panel.
    panel.GetLanPage().EditFilter();
    ASSERT_NE(panel.GetFilterDialog(), nullptr);
    panel.GetFilterDialog()->m_MinPlayers = "3";
    // Starts with a letter, so it reads as 0 and the 7 behind it is not picked up.
    panel.GetFilterDialog()->m_MaxPlayers = "x7";
    panel.GetFilterDialog()->m_Name = "Nebula";
    panel.GetFilterDialog()->m_bHidePassword = true;
    panel.CloseFilterDialog(1);
    EXPECT_EQ(panel.GetInternetFilter().m_MinPlayers, 3) << "the internet page's filter";
    EXPECT_EQ(panel.GetInternetFilter().m_MaxPlayers, 0) << "not a number reads 0";
    EXPECT_EQ(panel.GetInternetFilter().m_Name, "Nebula");
    EXPECT_EQ(m_Host.m_Saves, 1);
    // Cancel keeps it.
    panel.GetInternetPage().EditFilter();
    panel.GetFilterDialog()->m_MinPlayers = "9";
    panel.CloseFilterDialog(2);
    EXPECT_EQ(panel.GetInternetFilter().m_MinPlayers, 3);

    // Switching the filter on is a change of its own: it raises the save count from 1 to 2 and
    // gives the list its other title.
    panel.GetInternetPage().OnApplyFilter(true);
    EXPECT_TRUE(panel.GetInternetFilter().m_bApplied);
    EXPECT_EQ(m_Host.m_Saves, 2);
    EXPECT_EQ(panel.GetInternetPage().GetListTitle(), Label("SERVERPAGE_SERVERLIST_TITLE_FILTERED") + ":");
    panel.GetInternetPage().OnApplyFilter(true);
    EXPECT_EQ(m_Host.m_Saves, 2) << "the same state changes nothing";
}

TEST_F(GameBrowserPanelTest, ManualJoinTakesDottedAddressesOnlyAndTheHostPortWithoutOne)
{
    GameBrowserPanel panel(false, m_Host, m_Service, LocalConfig());
    panel.GetInternetPage().ManualJoin();
    ManualJoinDialog* dialog = panel.GetManualJoinDialog();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* m_Text;
        bool m_bEnabled;
    };
    // The comma expression stores the address before asking whether Join is enabled. Accepted are
    // four numbers up to 255 with or without a port; host names, an empty text and a colon without
    // a port are refused.
    for (const Case& c : {Case{"127.0.0.1", true}, Case{"127.0.0.1:3369", true}, Case{"127.0.0.300", false},
                          Case{"localhost", false}, Case{"game.example.org:3369", false}, Case{"", false},
                          Case{"127.0.0.1:", false}})
        EXPECT_EQ((dialog->m_Address = c.m_Text, dialog->IsJoinEnabled()), c.m_bEnabled) << c.m_Text;
    dialog->ChooseBookEntry(0);
    EXPECT_EQ(dialog->m_Address, "127.0.0.1:5000");
    // Replaces the chosen entry with an address without a port, so the join has to fall back on
    // the host port 41234 instead of 5000.
    dialog->m_Address = "127.0.0.1";
    dialog->m_Password = "swordfish";
    panel.CloseManualJoinDialog(1);
    ASSERT_EQ(m_Host.m_Joins.size(), 1u);
    EXPECT_EQ(m_Host.m_Joins[0].m_Host, "127.0.0.1");
    EXPECT_EQ(m_Host.m_Joins[0].m_Port, 41234) << "HostPort";
    EXPECT_EQ(m_Host.m_Joins[0].m_Password, "swordfish");
    // A typed address is joined directly, with no listing and no peer to negotiate through.
    EXPECT_FALSE(m_Host.m_Joins[0].m_bPeer);

    panel.ShowManualJoinDialog();
    // OK is forced here although Join would be disabled for this text. Closing the dialog has to
    // check the address again: the join count stays at 1 and a message dialog appears.
    panel.GetManualJoinDialog()->m_Address = "127.0.0.300";
    panel.CloseManualJoinDialog(1);
    EXPECT_EQ(m_Host.m_Joins.size(), 1u);
    ASSERT_NE(panel.GetMessageDialog(), nullptr);
    EXPECT_EQ(panel.GetMessageDialog()->m_Title, "Cannot Connect");
    EXPECT_EQ(panel.GetMessageDialog()->m_Text, "Invalid IP address specified.");
}

TEST_F(GameBrowserPanelTest, RowsDetailsAndThePasswordFlow)
{
    GameBrowser::Config config = LocalConfig();
    // The rows below are handed to the browser directly, so the list does not depend on an answer
    // from this address.
    config.m_Internet.m_Server = "127.0.0.1:27900";
    GameBrowserPanel panel(false, m_Host, m_Service, config);
    GameBrowser& browser = panel.GetBrowser();
    // The same text serves for three slots. The slot count comes from "numslots", while the player
    // list follows "numplayers" and the player_N keys, hence 3 slots but 2 players below.
    const std::string slot = "Human.-65536...0.0.0.0.Ada";
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_ADD,
                             Game(5, {{"numslots", "3"},
                                      {"slot0", slot},
                                      {"slot1", slot},
                                      {"slot2", slot},
                                      {"numsys", "1200"},
                                      {"turn", "3"},
                                      {"player_0", "Ada"},
                                      {"player_1", "Bo"}}));
    // This game overrides the password key and brings a "settings" key, the two things the first
    // game lacks.
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_ADD,
                             Game(6, {{"password", "1"}, {"settings", "1.5.1.25.0.120.0.1.1.0."}}));
    ServerListPage& page = panel.GetInternetPage();
    ASSERT_EQ(page.GetRowCount(), 2);
    EXPECT_EQ(page.GetRowTexts(0), (std::vector<std::string>{"Ada : Nebula", "2/8", "0", Label("COMMON_NO"),
                                                             Label("GAMESTATUS_STAGING"), "1.4.1"}));
    EXPECT_EQ(page.GetRowTexts(1)[3], Label("COMMON_YES"));
    // Adding rows selects none of them, so Join starts disabled and the details start hidden.
    EXPECT_FALSE(page.IsJoinEnabled());
    EXPECT_TRUE(page.GetDetails().m_bHidden);

    page.SelectRow(0);
    EXPECT_TRUE(page.IsJoinEnabled());
    const GameDetailsPanel& details = page.GetDetails();
    EXPECT_FALSE(details.m_bHidden);
    EXPECT_EQ(details.m_Title, "Ada : Nebula");
    EXPECT_EQ(details.GetSlotCount(), 3);
    ASSERT_EQ(details.m_Players.size(), 2u);
    EXPECT_EQ(details.m_Players[1].m_Name, "Bo");
    // No "settings" key: nothing after the system count.
    const std::string stars = Label("GAMEINFO_NUMSTARS") + ": 1,200\n";
    // Has to come before the tail is cut out: with a shorter text the subtraction would wrap
    // around and substr would throw.
    ASSERT_GE(details.m_Text.size(), stars.size());
    EXPECT_EQ(details.m_Text.substr(details.m_Text.size() - stars.size()), stars) << details.m_Text;
    EXPECT_NE(details.m_Text.find(Label("GAMEINFO_VERSION") + ": 1.4.1\n"), std::string::npos);

    // The second game has settings, so its details go on to the turn time and random encounter
    // lines that the first one leaves out.
    page.SelectRow(1);
    EXPECT_NE(page.GetDetails().m_Text.find(Label("GAMEINFO_TURNTIME")), std::string::npos);
    EXPECT_NE(page.GetDetails().m_Text.find(Label("GAMEINFO_RANDOMENC")), std::string::npos);

    // A game with a password asks for it first; the typed one goes to the join only.
    page.Join();
    // Join has only opened the password dialog so far. The host hears of the join once that dialog
    // is closed with 1.
    EXPECT_TRUE(m_Host.m_Joins.empty());
    ASSERT_NE(panel.GetPasswordDialog(), nullptr);
    panel.GetPasswordDialog()->m_Password = "swordfish";
    panel.ClosePasswordDialog(1);
    ASSERT_EQ(m_Host.m_Joins.size(), 1u);
    EXPECT_EQ(m_Host.m_Joins[0].m_Password, "swordfish");
    EXPECT_EQ(m_Host.m_Joins[0].m_Port, 3369);

    // The list has two rows, so 5 is out of range. It clears the selection instead of leaving row
    // 1 selected.
    page.SelectRow(5);
    EXPECT_FALSE(page.IsJoinEnabled()) << "outside the list selects none";
    EXPECT_TRUE(page.GetDetails().m_bHidden);
}

TEST_F(GameBrowserPanelTest, ANicknameInUseWithTwoSuggestionsProposesTheFirstAndListsBoth)
{
    // A scripted server: the nickname is in use, with two suggestions.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one when binding. getsockname reads it back
    // below, and the configuration needs it before the service is built.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t size = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    GameBrowser::Config config = LocalConfig();
    config.m_Internet.m_Server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    platform::InternetMatchmaking service(config.m_Internet);
    GameBrowserPanel panel(false, m_Host, service, config);

    // Before the service answered there is no peer.
    panel.SelectTab(GameBrowserPanel::TAB_CHAT);
    // Nothing has been accepted or answered yet, so the page has no peer. The message sent now
    // becomes a local system line, but it still enters the input history.
    EXPECT_EQ(panel.GetChatPeer(), nullptr);
    panel.GetChatPage().SetInput("hello");
    panel.GetChatPage().Send();
    EXPECT_EQ(panel.GetChatPage().GetLines().back().m_Text, Label("CHAT_NOTCONNECTED"));
    EXPECT_EQ(panel.GetChatPage().GetLines().back().m_Colour[1], 0.0f) << "a red system line";
    EXPECT_EQ(panel.GetChatPage().GetHistory().size(), 1u);

    // This accept blocks until a connection is there; the listener is made non-blocking only
    // later. The answer sent on it is what lets the panel create its chat peer.
    const int availability = accept(listener, nullptr, nullptr);
    ASSERT_GE(availability, 0);
    const std::string ok = "OK\t127.0.0.1\n";
    send(availability, ok.data(), ok.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        return panel.GetChatPeer() != nullptr;
    }));
    close(availability);
    // Selected again because the first selection found no peer to connect with.
    panel.SelectTab(GameBrowserPanel::TAB_CHAT);
    // The internet list connects as well; the chat is the connection that sends NICK.
    std::vector<std::pair<int, std::string>> accepted;
    int chat = -1;
    std::string request;
    const int flags = fcntl(listener, F_GETFL, 0);
    // From here on accept is called inside the polling loop. A blocking call would stop the
    // panel's Think and with it the connection being waited for.
    fcntl(listener, F_SETFL, flags | O_NONBLOCK);
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        const int fd = accept(listener, nullptr, nullptr);
        if (fd >= 0)
            accepted.emplace_back(fd, std::string());
        // Every connection collects its own text, since one line may arrive in several reads. recv
        // gives a negative value when nothing is waiting and 0 after a close; neither adds
        // anything.
        for (auto& [connection, text] : accepted) {
            char buffer[256];
            const ssize_t got = recv(connection, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            // rfind with position 0 tests for a prefix. Waiting for the line end as well keeps a
            // half-received nickname from being taken as the request.
            if (text.rfind("NICK", 0) == 0 && text.find('\n') != std::string::npos) {
                chat = connection;
                request = text;
            }
        }
        return chat >= 0;
    }));
    EXPECT_EQ(request, "NICK\tAda\n") << "the profile's name";
    // The refused name follows the code, and the suggestions follow the name. The dialog below has
    // to propose Ada_1 and list both.
    const std::string refusal = "NICKERR\t1\tAda\tAda_1\tAda_2\n";
    send(chat, refusal.data(), refusal.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        return panel.GetNicknameDialog() != nullptr;
    }));
    NicknameDialog* dialog = panel.GetNicknameDialog();
    EXPECT_EQ(dialog->m_Nick, "Ada_1");
    char inUse[256];
    // The label is a printf format that takes the refused name, so the expected text is built the
    // same way before the suggestions are added.
    std::snprintf(inUse, sizeof(inUse), Label("CHAT_NICKERR_IN_USE").c_str(), "Ada");
    EXPECT_EQ(dialog->m_Text,
              std::string(inUse) + "\n" + Label("CHAT_NICKERR_SUGGESTIONS") + "\nAda_1\nAda_2\n");
    // Picks the second suggestion, so the request shows that the edited text is sent and not the
    // proposed one.
    dialog->m_Nick = "Ada_2";
    panel.CloseNicknameDialog(1);
    // The old request still ends in a line break and would satisfy the next wait at once.
    request.clear();
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        char buffer[256];
        // Reads from the same connection as before: the new nickname has to be sent without
        // connecting again.
        const ssize_t got = recv(chat, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got > 0)
            request.append(buffer, static_cast<size_t>(got));
        return request.find('\n') != std::string::npos;
    }));
    EXPECT_EQ(request, "NICK\tAda_2\n");
    // The chat socket is one of the accepted ones, so it is closed here and must not be closed
    // separately.
    for (auto& [connection, text] : accepted)
        close(connection);
    close(listener);
}

TEST_F(GameBrowserPanelTest, ChatPageWithTheServerProgram)
{
    matchtest::ServerProgram server({});
    // A port of 0 means that the server program is not listening, and the rest of the test could
    // not connect.
    ASSERT_NE(server.m_Port, 0);
    GameBrowser::Config config = LocalConfig();
    config.m_Internet.m_Server = server.Address();
    platform::InternetMatchmaking service(config.m_Internet);
    GameBrowserPanel panel(false, m_Host, service, config);
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        return panel.GetChatPeer() != nullptr;
    }));
    // Another player is in the room already.
    platform::MatchChatClient bo(server.Address());
    std::vector<std::string> boHeard;
    platform::MatchChatClient::Handlers handlers;
    // The room can be joined only once the connection stands, so the join is made from this
    // callback. The callbacks note what Bo hears as "nick: text" for messages and "+nick" for
    // arrivals.
    handlers.m_Connected = [&](bool success, int32_t) {
        if (success)
            bo.JoinTitleRoom();
    };
    handlers.m_RoomMessage = [&](const std::string& nick, const std::string& text, int32_t kind) {
        boHeard.push_back(nick + ": " + text);
    };
    handlers.m_PlayerJoined = [&](const std::string& nick) { boHeard.push_back("+" + nick); };
    ASSERT_TRUE(bo.Connect("Bo", handlers));
    // Bo has to be in the room before the chat tab is selected. The order of the nicknames and the
    // "+Ada" he hears both depend on it.
    ASSERT_TRUE(WaitFor([&] {
        bo.Think();
        return bo.IsInRoom();
    }));

    panel.SelectTab(GameBrowserPanel::TAB_CHAT);
    GameBrowserChatPage& page = panel.GetChatPage();
    // Both clients are pumped, as each handles its own connection only in its own Think. The room
    // name is empty until the page has entered the room.
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        bo.Think();
        return !page.GetRoomName().empty();
    }));
    EXPECT_EQ(page.GetNicknames(), (std::vector<std::string>{"Bo", "Ada"}));
    char joined[256];
    std::snprintf(joined, sizeof(joined), Label("CHAT_PLAYER_JOINED_ROOM").c_str(), "Ada");
    EXPECT_EQ(page.GetLines().back().m_Text, joined);

    for (int32_t i = 0; i < 25; ++i)
        page.SetInput("line " + std::to_string(i)), page.Send();
    EXPECT_EQ(page.GetHistory().size(), GameBrowserChatPage::kHistory);
    EXPECT_EQ(page.GetHistory().front(), "line 5");
    EXPECT_TRUE(page.GetInput().empty());
    // Sent as an action, yet the page is expected to show it like an ordinary message, as "Bo: /me
    // waves".
    ASSERT_TRUE(bo.SendRoomMessage("/me waves", platform::MatchProtocol::CHAT_ACTION));
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        bo.Think();
        const auto& lines = page.GetLines();
        // Waits for both directions: the last of Ada's lines that gets through, and Bo's message
        // on the page.
        return std::find(boHeard.begin(), boHeard.end(), "Ada: line 4") != boHeard.end() &&
               std::find_if(lines.begin(), lines.end(), [](const ChatLine& line) {
                   return line.m_Text == "Bo: /me waves";
               }) != lines.end();
    })) << "the first five lines pass the server's burst";
    EXPECT_EQ(boHeard.front(), "+Ada");
    // Picks out Ada's messages, leaving aside her arrival and whatever else Bo heard, so that
    // their order and number can be compared exactly.
    std::vector<std::string> adaLines;
    for (const std::string& line : boHeard)
        if (line.rfind("Ada: ", 0) == 0)
            adaLines.push_back(line);
    EXPECT_EQ(adaLines, (std::vector<std::string>{"Ada: line 0", "Ada: line 1", "Ada: line 2", "Ada: line 3",
                                                  "Ada: line 4"}))
        << "in order, the flood cut at the burst";

    bo.Disconnect();
    ASSERT_TRUE(WaitFor([&] {
        panel.Think();
        // The list shrinking to Ada alone shows that the departure was handled; only then is the
        // last line of the page looked at.
        return page.GetNicknames() == std::vector<std::string>{"Ada"};
    }));
    EXPECT_EQ(page.GetLines().back().m_Text, Label("CHAT_PLAYER_LEFT_ROOM"));
}
