/*
 * Checks the game browser's logic below the screens, from the filter text and the reading of a
 * game's keys to the lists, the choice of connection and the search for hosts. Most tests feed
 * keys or list changes straight into the code, so they need no server. The last one runs a real
 * host on loopback and pumps network, host and browser in turn on one thread until the host is
 * listed. Joins and messages go to handlers that a test sets before the call that triggers them.
 * Expected texts come from the string table, which is loaded once and shared.
 */
#include "game/strategy/client/GameBrowser.h"

#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/strategy/server/StrategyHostLinks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

void BrowserLoadTexts()
{
    // Set before loading, so the table is read at most once per process. The file system is shut
    // down before and after, which leaves only the strings behind.
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    StringTable::LoadStrings("Locale/English/Strings.csv");
    FileSystem::Shutdown();
}

// Expected texts are looked up by label, so the comparisons survive a change of wording in the
// locale file.
std::string BrowserLabel(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// A listed game's keys from a table.
class Keys : public IListedGameKeys {
public:
    const std::string* FindKey(const std::string& name) const override
    {
        // Null means that the key is absent, which is different from a key with an empty value.
        // The pointer leads into the map and is good only while that entry exists.
        auto found = m_Keys.find(name);
        return found == m_Keys.end() ? nullptr : &found->second;
    }
    const std::string* FindPlayerKey(const std::string& name, int32_t index) const override
    {
        // Player keys are stored flat: name "player" with index 3 is looked up as "player_3".
        return FindKey(name + "_" + std::to_string(index));
    }
    std::map<std::string, std::string> m_Keys;
};

// Fills in the keys a game needs to be accepted into the list. By default there is no private
// address, which makes the game one to be joined directly.
platform::ListedGame Listed(uint32_t id, const std::string& name,
                            const std::string& publicAddress = "1.2.3.4:3369",
                            const std::string& privateAddress = "")
{
    platform::ListedGame game;
    game.m_Id = id;
    game.m_PublicAddress = publicAddress;
    game.m_PrivateAddress = privateAddress;
    game.m_Keys = {{"hostname", name}, {"numplayers", "1"}, {"maxplayers", "4"}, {"gamever", "1.4.1"}};
    return game;
}

} // namespace

TEST(GameBrowser, FilterTexts)
{
    struct Case {
        GameListFilter m_Filter;
        const char* m_Text;
    };
    auto make = [](int32_t min, int32_t max, const char* name, bool hidePassword, bool hideVersion,
                   bool applied) {
        GameListFilter filter;
        filter.m_MinPlayers = min;
        filter.m_MaxPlayers = max;
        filter.m_Name = name;
        filter.m_bHidePassword = hidePassword;
        filter.m_bHideOtherVersions = hideVersion;
        filter.m_bApplied = applied;
        // Set in every case, so a ping limit slipping into the text would break all of them.
        filter.m_MaxPing = 300; // never part of the text
        return filter;
    };
    // A player limit of 0 or an empty name adds no condition, and a filter that is not applied
    // gives an empty text whatever it holds. The name is wrapped in % signs, and a quote in it is
    // doubled, so "It's" becomes '%It''s%'.
    for (const Case& c : {
             Case{make(0, 0, "", true, false, true), "password = 0"},
             Case{make(2, 0, "abc", false, false, true), "numplayers >= 2 and hostname like '%abc%'"},
             Case{make(0, 0, "", false, false, true), ""},
             Case{make(2, 6, "x", true, true, false), ""},
             Case{make(1, 6, "It's", true, true, true),
                  "numplayers >= 1 and numplayers <= 6 and hostname like '%It''s%' and password = 0 and "
                  "gamever = '1.4.1'"},
         })
        EXPECT_EQ(BuildGameFilterText(c.m_Filter, "1.4.1"), c.m_Text);
}

TEST(GameBrowser, ReadGameKeysFillsTheSummary)
{
    BrowserLoadTexts();
    Keys keys;
    // Most values test an edge: more players than there are entries, a limit that starts with a
    // letter, a game mode in mixed case, a scenario label without a text, one rank too many, and a
    // player whose slot is 8. "gamever" is left out, which is why the version reads "?".
    keys.m_Keys = {{"hostname", "Ada : Nebula"},
                   {"numplayers", "12"},
                   {"maxplayers", "x8"},
                   {"gamemode", "OpenPlaying"},
                   {"scenario", "@NO_SUCH_LABEL_AT_ALL"},
                   {"settings", "1.150.100.0.600.1.1.1."},
                   {"numslots", "2"},
                   {"slot0", "Human.-65536...0.0.0.0.Ada"},
                   {"slot1", "Rezid.-16711936...0.0.0.0.Bo"},
                   {"ranks", "3.4.5."},
                   {"slot_0", "1"},
                   {"slot_1", "8"},
                   {"player_0", "Ada"}};
    // Replaces player_0 and adds the others up to player_11, so there are names for all twelve
    // players and the cut at eight entries is what limits them.
    for (int32_t i = 0; i < 12; ++i)
        keys.m_Keys["player_" + std::to_string(i)] = "P" + std::to_string(i);
    GameSummary summary;
    ReadGameKeys(keys, summary);
    EXPECT_EQ(summary.m_Name, "Ada : Nebula");
    EXPECT_EQ(summary.m_Version, "?");
    EXPECT_EQ(summary.m_PlayerCount, 12);
    EXPECT_EQ(summary.m_PlayerLimit, 0) << "not starting with a digit";
    EXPECT_EQ(summary.m_Status, BrowserLabel("GAMESTATUS_PLAYING"));
    EXPECT_EQ(summary.m_Scenario, "") << "a label without text";
    EXPECT_TRUE(summary.m_bSettingsKnown);
    // The second field of the settings is a percentage: 150 gives 1.5.
    EXPECT_FLOAT_EQ(summary.m_Settings.m_IncomeModifier, 1.5f);
    EXPECT_EQ(summary.m_Slots[1].m_Species, 1);
    // The ranks 3, 4 and 5 go to slots 0, 1 and 2 in order. With two slots the 5 is dropped, and
    // slot 2 keeps -1.
    EXPECT_EQ(summary.m_Slots[1].m_Rank, 4);
    EXPECT_EQ(summary.m_Slots[2].m_Rank, -1) << "ranks beyond the slot count are ignored";
    // Twelve players give eight entries; slot 1's colour for player 0, none for a slot of 8.
    EXPECT_EQ(summary.m_Players[7].m_Name, "P7");
    // slot_0 names slot 1, whose colour -16711936 is 0xFF00FF00 as an unsigned number: full green
    // and no red. The colour comes from the slot the key names, not from the slot with the
    // player's own index.
    EXPECT_FLOAT_EQ(summary.m_Players[0].m_Color[1], 1.0f);
    EXPECT_FLOAT_EQ(summary.m_Players[0].m_Color[0], 0.0f);
    // Slot 8 lies beyond the last slot, 7, so the player gets the same opaque default colour as
    // one without a slot key.
    EXPECT_FLOAT_EQ(summary.m_Players[1].m_Color[0], 0.0f);
    EXPECT_FLOAT_EQ(summary.m_Players[1].m_Color[3], 1.0f);
    EXPECT_FLOAT_EQ(summary.m_Players[2].m_Color[3], 1.0f) << "no slot key";

    // Reads into the summary that was just filled, so the checks also show that old names,
    // settings and players are cleared and not kept where a key is missing.
    Keys empty;
    ReadGameKeys(empty, summary);
    EXPECT_EQ(summary.m_Name, BrowserLabel("GAMENAME_NONE"));
    EXPECT_EQ(summary.m_Status, BrowserLabel("GAMESTATUS_UNKNOWN"));
    EXPECT_FALSE(summary.m_bSettingsKnown);
    EXPECT_EQ(summary.m_Players[0].m_Name, "");
}

TEST(GameBrowser, ListChangesKeepTheRowsAndTheConnectionChoice)
{
    BrowserLoadTexts();
    platform::LanMatchmaking service;
    GameBrowser browser(service, GameBrowser::Config());
    std::vector<GameJoinChoice> joins;
    browser.SetJoinHandler([&](const GameJoinChoice& choice) { joins.push_back(choice); });

    // Has to exist before the first change, because the log lines written by the changes are
    // checked below.
    modeltest::LogCapture log(4);
    // An update for a game not yet listed adds it. The second update for 7 finds the row and
    // replaces its summary in place, so the game stays at index 0.
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_UPDATE, Listed(7, "Seven"));
    // Has an id but no keys, so it is refused and takes up no row.
    platform::ListedGame bare;
    bare.m_Id = 8;
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_ADD, bare);
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_ADD,
                             Listed(9, "Nine", "5.6.7.8:3369", "192.168.0.9:3369"));
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_UPDATE, Listed(7, "Seven again"));
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_COMPLETE, platform::ListedGame());
    // The two streams are joined, so it does not matter which of them a line was written to.
    const std::string out = log.Out() + log.Err();
    EXPECT_NE(out.find("GameBrowser: Adding game 00000007 (in response to PEER_UDPATE).\n"),
              std::string::npos);
    EXPECT_NE(out.find("GameBrowser: Not adding game 00000008.  Does not have basic keys.\n"),
              std::string::npos);
    EXPECT_NE(out.find("GameBrowser: Updating game 00000007.\n"), std::string::npos);
    EXPECT_NE(out.find("GameBrowser: Game list init complete.\n"), std::string::npos);
    // Games 7 and 9 are listed; 8 was refused. None of the changes has selected a row.
    ASSERT_EQ(browser.GetInternetRows().size(), 2u);
    EXPECT_EQ(browser.GetInternetRows()[0].m_Summary.m_Name, "Seven again");
    EXPECT_FALSE(browser.IsInternetJoinEnabled());
    EXPECT_FALSE(browser.JoinSelectedInternetGame()) << "nothing selected";

    // Direct: no private address differing from the public one.
    browser.SelectInternetRow(0);
    ASSERT_TRUE(browser.JoinSelectedInternetGame());
    // Behind another NAT: negotiation; behind ours: the private address.
    browser.SelectInternetRow(1);
    ASSERT_TRUE(browser.JoinSelectedInternetGame());
    browser.SetOwnPublicAddress("5.6.7.8");
    ASSERT_TRUE(browser.JoinSelectedInternetGame());
    ASSERT_EQ(joins.size(), 3u);
    EXPECT_EQ(joins[0].m_Host, "1.2.3.4");
    EXPECT_FALSE(joins[0].m_bNegotiate);
    EXPECT_EQ(joins[1].m_Host, "5.6.7.8");
    EXPECT_TRUE(joins[1].m_bNegotiate);
    EXPECT_EQ(joins[2].m_Host, "192.168.0.9");
    EXPECT_EQ(joins[2].m_Port, 3369);
    EXPECT_FALSE(joins[2].m_bNegotiate);

    // A removed selected row leaves nothing selected; clear empties the list.
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_REMOVE, Listed(9, ""));
    EXPECT_FALSE(browser.IsInternetJoinEnabled());
    EXPECT_EQ(browser.GetInternetRows().size(), 1u);
    browser.OnInternetChange(true, platform::InternetGameList::CHANGE_CLEAR, platform::ListedGame());
    EXPECT_TRUE(browser.GetInternetRows().empty());
}

TEST(GameBrowser, WithoutAServerTheInternetPageSaysUnsupported)
{
    BrowserLoadTexts();
    // The default configuration names no server, so the service is unavailable from the start.
    platform::InternetMatchmaking service{platform::InternetMatchmakingConfig()};
    GameBrowser browser(service, GameBrowser::Config());
    std::vector<std::string> messages;
    browser.SetMessageHandler(
        [&](const std::string& title, const std::string& text) { messages.push_back(text); });
    browser.StartMatchingServices();
    // The outcome is checked after a single Think. Comparing the whole list of messages also shows
    // that the notice came exactly once.
    browser.Think();
    EXPECT_FALSE(browser.IsServiceAvailable());
    EXPECT_EQ(browser.GetInternetStatusText(), BrowserLabel("MATCHINGSERVICE_UNAVAILABLE_TITLE"));
    EXPECT_EQ(messages, std::vector<std::string>{BrowserLabel("MATCHINGSERVICE_UNSUPPORTED")});
    // Without the service there is nothing to build a peer on, so this has to report failure.
    EXPECT_FALSE(browser.InitPeer());
}

namespace {

// Gives the host a fixed staging game: one ready human and one slot left at its defaults, which
// the browser is expected to show as open.
class TwoSlotServer : public IStrategyHostServer {
public:
    TwoSlotServer()
    {
        for (int32_t i = 0; i < 2; ++i) {
            PlayerSlotInfo slot;
            if (i == 0) {
                slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
                slot.m_Runtime.m_State = PlayerSlotInfo::STATE_READY;
                // Must be the id that GetClientConnectionId returns, so that the slot belongs to
                // the one connection.
                slot.m_Runtime.m_Owner = 10;
                slot.m_Runtime.m_Name = "Ada";
            }
            m_Slots.GetSlots().push_back(slot);
        }
    }
    const PlayerSlotList* GetSlotList() const override { return &m_Slots; }
    bool IsGameInProgress() const override { return false; }
    int32_t GetClientConnectionCount() const override { return 1; }
    std::string GetClientConnectionName(int32_t index) const override { return "Ada"; }
    int32_t GetClientConnectionId(int32_t index) const override { return 10; }
    PlayerSlotList m_Slots;
};

// Accepts every request to host a game without doing anything, as the host needs an application in
// its context.
class HostingApp : public IStrategyHostApplication {
public:
    bool HostStrategyGame(int32_t, bool, const HostSettings&) override { return true; }
    void SetAbortHosting(bool) override {}
};

} // namespace

TEST(GameBrowser, ScanOfTheConfiguredRangeFindsALanHostOnLoopback)
{
    BrowserLoadTexts();
    NetworkService network;
    ASSERT_TRUE(network.Startup(0.2f, 5.0f, 1024));
    SyncServer server;
    server.SetNetworkService(&network);
    ConnectRequestPacket request;
    request.version = 0x01040100;
    ASSERT_TRUE(server.Start(SyncServer::MODE_NETWORK, true, -1, 8, request));
    platform::LanMatchmaking hostService;
    HostingApp app;
    StrategyHost::Context context;
    context.m_pService = &hostService;
    context.m_pApplication = &app;
    // The context holds plain pointers. The service, application and network are declared before
    // the host and so outlive it.
    context.m_pNetwork = &network;
    context.m_ProfileName = "Ada";
    HostSettings settings;
    settings.m_GameName = "Nebula Night";
    StrategyHost host(StrategyHost::MODE_LAN, true, settings, context);
    TwoSlotServer slots;
    // Set before Start, so the host has slots to describe when it begins to report.
    host.SetNetworkServer(&slots);
    host.Start();
    ASSERT_TRUE(host.IsReporting());

    platform::LanMatchmaking browserService;
    GameBrowser::Config config;
    config.m_LanScanAddress = "127.0.0.1";
    // Three ports with the host's own in the middle, so the scan has to get past the neighbours,
    // and one row at the end means they added nothing.
    config.m_LanFirstPort = network.GetHostPort() - 1;
    config.m_LanLastPort = network.GetHostPort() + 1;
    GameBrowser browser(browserService, config);
    browser.RefreshLanList();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // All three are pumped here because they share this thread: the network moves the packets, the
    // host answers and the browser takes in the reply. If no reply comes, the loop ends after 15
    // seconds and the row count below fails.
    while (browser.GetLanRows().empty() && std::chrono::steady_clock::now() < deadline) {
        network.Pump();
        host.Update();
        browser.Think();
    }
    ASSERT_EQ(browser.GetLanRows().size(), 1u);
    const GameSummary& found = browser.GetLanRows()[0].m_Summary;
    // The listed name is put together from the profile name "Ada" and the game name "Nebula
    // Night".
    EXPECT_EQ(found.m_Name, "Ada : Nebula Night");
    EXPECT_EQ(found.m_PlayerCount, 1);
    EXPECT_EQ(found.m_SlotCount, 2);
    EXPECT_EQ(found.m_Slots[0].m_Name, "Ada");
    EXPECT_FALSE(found.m_Slots[0].m_bOpen);
    EXPECT_TRUE(found.m_Slots[1].m_bOpen);
    EXPECT_EQ(found.m_Players[0].m_Name, "Ada");
    EXPECT_EQ(found.m_Status, BrowserLabel("GAMESTATUS_STAGING"));
    EXPECT_TRUE(found.m_bSettingsKnown);

    browser.SelectLanRow(0);
    std::vector<GameJoinChoice> joins;
    // The handler may be set after the row is selected, but it has to be there before the join,
    // which delivers its choice through it.
    browser.SetJoinHandler([&](const GameJoinChoice& choice) { joins.push_back(choice); });
    ASSERT_TRUE(browser.JoinSelectedLanGame());
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].m_Host, "127.0.0.1");
    // The port is the one the host answered from, not the first port of the scanned range.
    EXPECT_EQ(joins[0].m_Port, network.GetHostPort());
    host.Shutdown();
    // The slots were declared after the host and are destroyed before it, so the host must let go
    // of them here. The network goes last because the server still uses it.
    host.SetNetworkServer(nullptr);
    server.Shutdown();
    network.Shutdown();
}
