/*
 * Drives StrategyHost through fakes of its application, network server and matchmaking service,
 * and checks hosting, dialogs, key answers and raw packet handling. A test sets what a fake
 * returns, calls the host, and then reads the fake's records or the host's state. Dialog answers
 * are delivered by calling DispatchResults on the fixture's dialog manager. Tests that need a real
 * game socket start a HostedMachine, and one of them sends a UDP query over loopback. The host is
 * given plain pointers, so services are declared before it, and a FakeServer declared after it is
 * replaced or detached before the host is used again.
 */
#include "game/strategy/server/StrategyHost.h"

#include "ShipActionWorld.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncServer.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/MessageDialog.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/HostWaitingDialog.h"
#include "game/strategy/server/StrategyHostLinks.h"
#include "platform/system/LanMatchmaking.h"
#include "platform/system/MatchmakingQuery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using servertest::LoadEnglishTexts;
using servertest::Text;

namespace {

// Records what the host asks of the application instead of starting a game. m_bHostResult is the
// answer to a hosting request, so a test can have hosting refused with nothing else changed.
class FakeApplication : public IStrategyHostApplication {
public:
    bool HostStrategyGame(int32_t mode, bool flag, const HostSettings& settings) override
    {
        ++m_HostCalls;
        m_HostedName = settings.m_GameName;
        return m_bHostResult;
    }
    void SetAbortHosting(bool abort) override { m_bAbort = abort; }
    void ShowFrontEndNotice(const std::string& text) override { m_Notices.push_back(text); }

    bool m_bHostResult = true;
    int32_t m_HostCalls = 0;
    std::string m_HostedName;
    bool m_bAbort = false;
    std::vector<std::string> m_Notices;
};

// A network server with a slot list: `held` slots held by clients 10, 11, ...
// among `playable` open playing slots, then one closed slot.
class FakeServer : public IStrategyHostServer {
public:
    // FakeServer(2, 4, false) makes five slots: 0 and 1 human with owners 10 and 11, 2 and 3 as
    // constructed, and 4 closed. Keep held at or below playable, because the held branch runs
    // after the closed one and would turn the last slot ready.
    FakeServer(int32_t held, int32_t playable, bool playing) : m_bPlaying(playing)
    {
        for (int32_t i = 0; i < playable + 1; ++i) {
            PlayerSlotInfo slot;
            if (i == playable)
                slot.m_Runtime.m_State = PlayerSlotInfo::STATE_CLOSED;
            if (i < held) {
                slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
                slot.m_Runtime.m_State = PlayerSlotInfo::STATE_READY;
                slot.m_Runtime.m_Owner = 10 + i;
                slot.m_Runtime.m_Name = "Pilot " + std::to_string(i);
                // Both lists grow in the same step, so an index means the same connection in each,
                // and the client id equals the owner of that connection's slot.
                m_Names.push_back(slot.m_Runtime.m_Name);
                m_Clients.push_back(10 + i);
            }
            m_Slots.GetSlots().push_back(slot);
        }
    }
    const PlayerSlotList* GetSlotList() const override { return &m_Slots; }
    // Independent of m_bPlaying: a test can report a game in progress while this stays null.
    const IStrategySim* GetRunningGame() const override { return m_pGame; }
    bool IsGameInProgress() const override { return m_bPlaying; }
    int32_t GetClientConnectionCount() const override { return static_cast<int32_t>(m_Clients.size()); }
    // at() throws on a bad index, so a host that asks past the connection count fails the test
    // instead of reading stray memory.
    std::string GetClientConnectionName(int32_t index) const override { return m_Names.at(index); }
    int32_t GetClientConnectionId(int32_t index) const override { return m_Clients.at(index); }

    PlayerSlotList m_Slots;
    const IStrategySim* m_pGame = nullptr;
    bool m_bPlaying = false;
    std::vector<std::string> m_Names;
    std::vector<int32_t> m_Clients;
};

// Reads its result through the pointer at each poll, so a test can change the answer while a check
// is under way. The value belongs to the FakeService, which has to outlive the check.
class FakeCheck : public platform::IAvailabilityCheck {
public:
    explicit FakeCheck(int32_t* result) : m_pResult(result) {}
    int32_t Poll() override { return *m_pResult; }
    int32_t* m_pResult;
};

class FakeReport : public platform::IQueryReporting {
public:
    void Think() override { ++m_Thinks; }
    void HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) override
    {
        m_Lengths.push_back(length);
        // This byte lies just behind the query, so the caller's buffer must hold at least length +
        // 1 bytes. It shows whether the host put a zero after the bytes it passes on.
        m_bTerminated = bytes[length] == 0;
    }
    void Stop() override {}
    int32_t m_Thinks = 0;
    std::vector<size_t> m_Lengths;
    bool m_bTerminated = false;
};

class FakeNat : public platform::INatNegotiation {
public:
    // Keeps both callbacks so that the test can play the negotiation itself by calling them. They
    // are stored even when m_BeginError makes the start fail, and nothing is sent.
    int32_t Begin(int32_t cookie, const platform::DatagramSendFn& send, ProgressFn progress,
                  CompletedFn completed) override
    {
        m_Progress = progress;
        m_Completed = completed;
        return m_BeginError;
    }
    void HandlePacket(const uint8_t*, size_t length, uint32_t, uint16_t) override
    {
        m_Packets.push_back(length);
    }
    void Think() override {}
    int32_t m_BeginError = 0;
    ProgressFn m_Progress;
    CompletedFn m_Completed;
    std::vector<size_t> m_Packets;
};

// Stands for the room. It records the queries it is given and the releases, but drops NAT packets,
// so those are seen only if the host passes them to FakeNat.
class FakePeer : public platform::IMatchmakingPeer {
public:
    void Think() override {}
    void HandleQuery(const uint8_t*, size_t length, uint32_t, uint16_t) override
    {
        m_Queries.push_back(length);
    }
    void HandleNatPacket(const uint8_t*, size_t, uint32_t, uint16_t) override {}
    void ReleaseReporting() override { ++m_Releases; }
    std::vector<size_t> m_Queries;
    int32_t m_Releases = 0;
};

// A service whose check answers what the test sets, with an optional room.
class FakeService : public platform::IMatchmakingService {
public:
    std::unique_ptr<platform::IAvailabilityCheck> StartAvailabilityCheck(const std::string&) override
    {
        return std::make_unique<FakeCheck>(&m_Availability);
    }
    std::unique_ptr<platform::IQueryReporting> StartReporting(platform::IQueryResponder&,
                                                              platform::DatagramSendFn) override
    {
        auto report = std::make_unique<FakeReport>();
        // The caller owns the report and this is only an observer: it is valid while that object
        // lives, and a second call redirects it to the newer report.
        m_pReport = report.get();
        return report;
    }
    platform::INatNegotiation& GetNatNegotiation() override { return m_Nat; }
    // m_bPeer only hides or shows the room. m_Peer itself lives as long as the service, so its
    // records survive the switch.
    platform::IMatchmakingPeer* GetPeer() override { return m_bPeer ? &m_Peer : nullptr; }

    int32_t m_Availability = platform::AVAILABILITY_PENDING;
    FakeReport* m_pReport = nullptr;
    FakeNat m_Nat;
    FakePeer m_Peer;
    bool m_bPeer = false;
};

// Common input for the hosts. The values come back in the key answers, 3 for the map shape, 120
// for the system count and 7 for the turn, and as they differ, mixed-up fields would show.
HostSettings Settings()
{
    HostSettings settings;
    settings.m_GameName = "Nebula Night";
    settings.m_MapShape = 3;
    settings.m_SystemCount = 120;
    settings.m_Turn = 7;
    settings.m_ScenarioName = "Frontier";
    return settings;
}

// A host in a network service that really hosts, so its game socket exists.
struct HostedMachine {
    HostedMachine()
    {
        m_bStarted = m_Network.Startup(0.2f, 5.0f, 1024);
        m_Server.SetNetworkService(&m_Network);
        ConnectRequestPacket request;
        request.version = 0x01040100;
        // If the network service did not start, the && skips Start and m_bHosting ends up false.
        // Tests assert m_bHosting before they use the machine.
        m_bHosting = m_bStarted && m_Server.Start(SyncServer::MODE_NETWORK, true, -1, 8, request);
    }
    // The server holds a pointer to the network service, so it is shut down first, while that
    // service is still running.
    ~HostedMachine()
    {
        m_Server.Shutdown();
        m_Network.Shutdown();
    }
    NetworkService m_Network;
    SyncServer m_Server;
    bool m_bStarted = false;
    bool m_bHosting = false;
};

class StrategyHostTest : public ::testing::Test {
protected:
    // The host's dialogs and the expected strings from Text() both need the English texts, so they
    // are loaded before a test body runs.
    void SetUp() override { LoadEnglishTexts(); }

    // Ties a host to the fixture's fakes. Without a network argument the host has no game socket,
    // and with no profile name set the host name is the game name alone.
    StrategyHost::Context MakeContext(platform::IMatchmakingService& service,
                                      NetworkService* network = nullptr)
    {
        StrategyHost::Context context;
        context.m_pService = &service;
        context.m_pApplication = &m_App;
        context.m_pNetwork = network;
        context.m_pDialogManager = &m_Dialogs;
        context.m_pNotices = &m_Notices;
        return context;
    }

    // GoogleTest builds a new fixture for each test, so counts and notices start empty, but within
    // one test they add up over all its hosts.
    FakeApplication m_App;
    DialogManager m_Dialogs;
    MatchmakingNotices m_Notices;
};

} // namespace

TEST_F(StrategyHostTest, TemporarilyUnavailableServiceAsksAndContinueStillHosts)
{
    FakeService service;
    StrategyHost host(StrategyHost::MODE_INTERNET, false, Settings(), MakeContext(service));
    host.Start();
    ASSERT_NE(host.GetWaitingDialog(), nullptr);
    EXPECT_EQ(host.GetWaitingDialog()->GetText().GetText(), Text("GAMESETUP_PROGRESS"));
    EXPECT_EQ(host.GetWaitingDialog()->GetCancelButton().GetCaption(), Text("COMMON_CANCEL"));
    EXPECT_EQ(host.GetWaitingDialog()->GetCancelButton().GetState(), CONTROL_STATE_DISABLED)
        << "the wait cannot be cancelled";
    // The check still answers pending, so Update returns true to say that the host goes on, and
    // the check stays open.
    EXPECT_TRUE(host.Update());
    EXPECT_TRUE(host.IsChecking());

    // FakeCheck reads this field at its next poll, so the following Update sees the new result
    // without a second check.
    service.m_Availability = platform::AVAILABILITY_TEMPORARILY_UNAVAILABLE;
    EXPECT_TRUE(host.Update());
    EXPECT_FALSE(host.IsChecking());
    EXPECT_FALSE(host.IsServiceAvailable());
    MessageDialog* dialog = host.GetMessageDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle().GetText(), Text("MATCHINGSERVICE_UNAVAILABLE_TITLE"));
    // With an empty label text the next comparison could pass although the dialog gave no reason,
    // so the text is checked first.
    EXPECT_FALSE(Text("MATCHINGSERVICE_TEMP_UNAVAILABLE").empty());
    EXPECT_EQ(dialog->GetText().GetText(),
              Text("MATCHINGSERVICE_TEMP_UNAVAILABLE") + " " + Text("MATCHINGSERVICE_CONTINUE"));
    EXPECT_EQ(dialog->GetOKButton().GetCaption(), Text("MATCHINGSERVICEDLG_BTN_CONTINUE"));
    EXPECT_EQ(dialog->GetCancelButton().GetCaption(), Text("MATCHINGSERVICEDLG_BTN_CANCEL"));
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(m_App.m_HostCalls, 0);

    // The host reacts once the manager has handed on the result: DispatchResults comes before the
    // checks, and by then the game is hosted and both dialogs are gone.
    ASSERT_TRUE(dialog->Accept());
    m_Dialogs.DispatchResults();
    EXPECT_EQ(host.GetMessageDialog(), nullptr);
    EXPECT_EQ(m_App.m_HostCalls, 1);
    EXPECT_EQ(m_App.m_HostedName, "Nebula Night");
    EXPECT_EQ(host.GetWaitingDialog(), nullptr);
    EXPECT_TRUE(host.Update());
    // Without the service the game is not reported to it.
    EXPECT_FALSE(host.IsReporting());
    // The capture has to exist before the call whose message it is to hold. Its two streams are
    // joined below, so the test does not depend on which one carries the text.
    modeltest::LogCapture log(4);
    EXPECT_FALSE(host.InitMatching());
    EXPECT_NE(
        (log.Out() + log.Err()).find("StrategyHost: Matching services not available (or not checked).\n"),
        std::string::npos);
}

TEST_F(StrategyHostTest, EachUnavailableResultHasItsTextAndCancelFailsHosting)
{
    struct Case {
        int32_t m_Result;
        const char* m_Label;
    };
    // Host and service are built anew for each result, so one failed host cannot affect the next
    // case. The application is shared, and its count of 0 after the loop covers all three
    // cancelled runs.
    for (const Case& c : {Case{2, "MATCHINGSERVICE_UNSUPPORTED"}, Case{3, "MATCHINGSERVICE_TEMP_UNAVAILABLE"},
                          Case{9, "MATCHINGSERVICE_UNKNOWN_ERROR"}}) {
        FakeService service;
        service.m_Availability = c.m_Result;
        StrategyHost host(StrategyHost::MODE_INTERNET, false, Settings(), MakeContext(service));
        host.Start();
        EXPECT_TRUE(host.Update());
        ASSERT_NE(host.GetMessageDialog(), nullptr) << c.m_Result;
        EXPECT_EQ(host.GetMessageDialog()->GetText().GetText(),
                  Text(c.m_Label) + " " + Text("MATCHINGSERVICE_CONTINUE"));
        ASSERT_TRUE(host.GetMessageDialog()->Cancel());
        m_Dialogs.DispatchResults();
        EXPECT_EQ(host.GetMessageDialog(), nullptr);
        // Cancelling makes the failure permanent for this host, and Update returning false passes
        // it on to whoever drives the host.
        EXPECT_TRUE(host.HasFailed());
        EXPECT_FALSE(host.Update());
    }
    EXPECT_EQ(m_App.m_HostCalls, 0);
}

TEST_F(StrategyHostTest, AvailableServiceHostsAndShowsNotices)
{
    FakeService service;
    // Set before Start, so the first Update already finds a finished check and goes on to host the
    // game, initialize matching and begin reporting.
    service.m_Availability = platform::AVAILABILITY_AVAILABLE;
    StrategyHost host(StrategyHost::MODE_INTERNET, false, Settings(), MakeContext(service));
    host.Start();
    EXPECT_TRUE(host.Update());
    EXPECT_TRUE(host.IsServiceAvailable());
    EXPECT_EQ(m_App.m_HostCalls, 1);
    EXPECT_EQ(host.GetMessageDialog(), nullptr);
    EXPECT_TRUE(host.IsMatchingInitialized());
    EXPECT_TRUE(host.IsReporting());
    {
        modeltest::LogCapture log(4);
        // InitMatching also returns false on a second call, but logs another reason than for an
        // unavailable service, so the text tells the two refusals apart.
        EXPECT_FALSE(host.InitMatching());
        EXPECT_NE((log.Out() + log.Err()).find("StrategyHost: Matching services already initialized.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(m_Notices.GetListenerCount(), 1);
    // A notice takes two steps: it is posted, then DeliverNotice passes it to the listener the
    // host registered, which shows it through the application.
    m_Notices.PostNotice("Maintenance at midnight");
    m_Notices.DeliverNotice();
    EXPECT_EQ(m_App.m_Notices, std::vector<std::string>{"Maintenance at midnight"});
    // The notices object belongs to the fixture and outlives the host, so Shutdown has to take the
    // listener out again.
    host.Shutdown();
    EXPECT_EQ(m_Notices.GetListenerCount(), 0);
}

TEST_F(StrategyHostTest, RefusedHostingFailsAndLanGamesHostAtOnce)
{
    platform::LanMatchmaking lan;
    // The application now refuses, and the refusal shows as false from Update. The refused request
    // still counts as a call, hence the total of 2 at the end.
    m_App.m_bHostResult = false;
    StrategyHost refused(StrategyHost::MODE_LAN, false, Settings(), MakeContext(lan));
    refused.Start();
    EXPECT_FALSE(refused.Update());

    m_App.m_bHostResult = true;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(lan));
    host.Start();
    // In LAN mode Start leaves no waiting dialog, and no answer from a user is needed before the
    // game is hosted.
    EXPECT_EQ(host.GetWaitingDialog(), nullptr);
    EXPECT_TRUE(host.Update());
    EXPECT_EQ(m_App.m_HostCalls, 2);
}

TEST_F(StrategyHostTest, ReportingErrorShowsTheErrorDialogWhoseCancelAbortsHosting)
{
    FakeService service;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service));
    // The function is static and finds its host through the last argument. It is called here on a
    // host that was never started, so the error dialog does not depend on Start.
    StrategyHost::ReportingErrorCallback(nullptr, 4, "The list server went away.", &host);
    ASSERT_NE(host.GetErrorDialog(), nullptr);
    EXPECT_EQ(host.GetErrorDialog()->GetTitle().GetText(), Text("MATCHINGSERVICE_UNAVAILABLE_TITLE"));
    EXPECT_EQ(host.GetErrorDialog()->GetText().GetText(),
              "The list server went away. " + Text("MATCHINGSERVICE_CONTINUE"));
    ASSERT_TRUE(host.GetErrorDialog()->Cancel());
    m_Dialogs.DispatchResults();
    EXPECT_EQ(host.GetErrorDialog(), nullptr);
    // Cancel sets the application's abort flag here, unlike in the availability dialog, where it
    // makes the host itself fail.
    EXPECT_TRUE(m_App.m_bAbort);
}

TEST_F(StrategyHostTest, GameModeFollowsHeldSlotsAndTheServerState)
{
    FakeService service;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service));
    // Without a server the mode is empty text, while the counts still answer a number, so a reader
    // of these keys must expect both forms.
    EXPECT_EQ(host.GetGameMode(), "") << "no network server";
    EXPECT_EQ(host.AnswerServerKey(platform::KEY_NUMPLAYERS), "0");
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_NUMSLOTS), "0");

    struct Case {
        int32_t m_Held;
        int32_t m_Playable;
        bool m_bPlaying;
        const char* m_Mode;
    };
    // The first half of the mode is "open" while fewer slots are held than are playable and
    // "closed" once all are held. The second half follows IsGameInProgress. So 3 of 4 held without
    // a game gives "openwaiting", and 4 of 4 with one gives "closedplaying".
    for (const Case& c : {Case{3, 4, false, "openwaiting"}, Case{4, 4, true, "closedplaying"},
                          Case{4, 4, false, "closedwaiting"}, Case{1, 4, true, "openplaying"}}) {
        FakeServer server(c.m_Held, c.m_Playable, c.m_bPlaying);
        // The server lives for one pass only. The next pass replaces the pointer before the host
        // is asked again, and the call after the loop clears the last one.
        host.SetNetworkServer(&server);
        EXPECT_EQ(host.AnswerServerKey(platform::KEY_GAMEMODE), c.m_Mode) << c.m_Held << c.m_bPlaying;
        EXPECT_EQ(host.AnswerServerKey(platform::KEY_NUMPLAYERS), std::to_string(c.m_Held));
        // The closed slot is left out: the fake holds five slots for a playable count of 4, and
        // the answer is 4.
        EXPECT_EQ(host.AnswerServerKey(platform::KEY_MAXPLAYERS), std::to_string(c.m_Playable));
        EXPECT_EQ(host.CountCallback(platform::KEYTYPE_PLAYER), c.m_Held);
        EXPECT_EQ(host.CountCallback(platform::KEYTYPE_TEAM), 0);
    }
    host.SetNetworkServer(nullptr);
}

TEST_F(StrategyHostTest, ServerKeysAnswerFromSettingsAndSlots)
{
    FakeService service;
    HostSettings settings = Settings();
    settings.m_bPassword = true;
    ASSERT_TRUE(settings.SetPassword("swordfish"));
    StrategyHost host(StrategyHost::MODE_LAN, false, settings, MakeContext(service));
    FakeServer server(2, 4, false);
    host.SetNetworkServer(&server);

    EXPECT_EQ(host.AnswerServerKey(platform::KEY_HOSTNAME), "Nebula Night") << "no profile name";
    EXPECT_EQ(host.AnswerServerKey(platform::KEY_PASSWORD), "1");
    // Unlike the maximum of players, this count includes the closed slot, so 4 playable slots give
    // 5.
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_NUMSLOTS), "5");
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_MAPSHAPE), "3");
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_NUMSYS), "120");
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_TURN), "7");
    servertest::ServerWorld world(1, 1);
    world.m_Server.SetCurrentTurn(31);
    // A running game takes precedence over the settings: the turn is 7 while this pointer is null
    // and 31 while it points to the world.
    server.m_pGame = &world.m_Server;
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_TURN), "31") << "the running game's turn";
    server.m_pGame = nullptr;
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SCENARIO), "Frontier");
    // Slot 1 held by a client, slot 3 open, slot 4 closed, slot 7 past the list.
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SLOT0 + 1), ".-1...0.0.0.0.Pilot 1");
    // Split at the dots, counting the empty field in front, the sixth field is 1 for an open slot,
    // the eighth is 1 for a closed one, and the ninth is the holder's name. Index 7 is past the
    // five slots and answers like an open slot.
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SLOT0 + 7), ".-1...0.1.0.0.");
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SLOT0 + 4), ".-1...0.0.0.1.") << "closed, so not open";
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SLOT0 + 3), ".-1...0.1.0.0.") << "open";
    // One "-1." for each of the five slots, the closed one included.
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_RANKS), "-1.-1.-1.-1.-1.");
    // Neither the settings text nor any other key holds the password or its hash.
    const std::string stored = host.GetSettings().m_Password.GetStored();
    // Searching for an empty string succeeds at position 0, so an empty stored form would make the
    // loop below fail at each key for the wrong reason.
    ASSERT_FALSE(stored.empty());
    // The range goes beyond the keys the host lists, so the answers to unknown numbers are
    // searched as well.
    for (int32_t key = 0; key < 70; ++key) {
        const std::string value = host.AnswerServerKey(key);
        EXPECT_EQ(value.find("swordfish"), std::string::npos) << key;
        EXPECT_EQ(value.find(stored), std::string::npos) << key;
    }
    // Lobby defaults: no turn limit, 240 s battles, alliances and encounters on.
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SETTINGS), "1.100.100.0.240.1.0.1.");

    // A password flag without password, and a password without flag, ask for none.
    host.GetSettings().m_Password.Clear();
    EXPECT_EQ(host.AnswerServerKey(platform::KEY_PASSWORD), "0");
    host.GetSettings().m_bPassword = false;
    ASSERT_TRUE(host.GetSettings().SetPassword("x"));
    EXPECT_EQ(host.AnswerServerKey(platform::KEY_PASSWORD), "0");
    host.SetNetworkServer(nullptr);
}

TEST_F(StrategyHostTest, HostNameLeadsWithTheProfileAndTheSummaryFollowsTheSetup)
{
    FakeService service;
    StrategyHost::Context context = MakeContext(service);
    // A profile name goes in front of the game name with " : " between them. Left empty, it also
    // drops the separator, as in the test before.
    context.m_ProfileName = "Ada";
    HostSettings settings = Settings();
    settings.m_Setup.m_Settings.m_GameName = "Nebula Night";
    settings.m_Setup.m_Settings.m_TeamCount = 2;
    settings.m_Setup.m_Settings.m_EncounterRate = 0.0f;
    settings.m_Setup.m_Settings.m_IncomeModifier = 1.5f;
    settings.m_Timers.m_StrategyTurnLimit = 90.0f;
    StrategyHost host(StrategyHost::MODE_LAN, true, settings, context);
    EXPECT_EQ(host.AnswerServerKey(platform::KEY_HOSTNAME), "Ada : Nebula Night");
    EXPECT_EQ(host.GetSummary().m_GameName, "Nebula Night");
    // The host has not been started, so constructing it is enough to register its key names with
    // the service.
    EXPECT_EQ(service.GetKeyNames().GetKeyName(StrategyHost::KEY_RANKS), "ranks");
    // Against the default text in the test before, the income modifier of 1.5 appears as 150 in
    // the second field, the turn limit of 90 in the fourth, and the encounter rate of 0 turns the
    // last field from 1 to 0.
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_SETTINGS), "1.150.100.90.240.1.1.0.");
    EXPECT_EQ(host.AnswerServerKey(StrategyHost::KEY_RANKS), "") << "no slots";
    EXPECT_EQ(host.AnswerServerKey(99), "") << "not a key of the game";
}

TEST_F(StrategyHostTest, KeyListsLeaveTheRoomsKeysToTheRoom)
{
    FakeService service;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service));
    std::vector<int32_t> keys;
    host.ListKeys(platform::KEYTYPE_SERVER, keys);
    // The vectors are compared whole, so the order of the keys counts too: adding or moving a key
    // in the host needs the same change here.
    EXPECT_EQ(keys, (std::vector<int32_t>{1,  8,  11, 3,  10, 19, 50, 51, 52, 53, 54,
                                          55, 56, 57, 65, 58, 59, 60, 61, 62, 63}));
    // Cleared between calls so that the expected lists hold whether ListKeys appends or replaces.
    keys.clear();
    host.ListKeys(platform::KEYTYPE_PLAYER, keys);
    EXPECT_EQ(keys, (std::vector<int32_t>{21, 64}));

    // The room appears after the host was built and the lists change at once, so the host has to
    // look for it when it lists keys. The server keys fall from 21 to 18 and now begin with 3,
    // which fits 1, 8 and 11 being left out; of the player keys, 21 goes and 64 stays.
    service.m_bPeer = true;
    keys.clear();
    host.ListKeys(platform::KEYTYPE_SERVER, keys);
    EXPECT_EQ(keys.front(), 3);
    EXPECT_EQ(keys.size(), 18u);
    keys.clear();
    host.ListKeys(platform::KEYTYPE_PLAYER, keys);
    EXPECT_EQ(keys, std::vector<int32_t>{64});
    EXPECT_EQ(service.GetKeyNames().GetKeyName(59), "mapshape");
    EXPECT_EQ(service.GetKeyNames().GetKeyName(64), "slot_");
}

TEST_F(StrategyHostTest, PlayerKeysAnswerPerConnection)
{
    FakeService service;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service));
    EXPECT_EQ(host.AnswerPlayerKey(platform::KEY_PLAYER, 0), "") << "no network server";
    EXPECT_EQ(host.AnswerPlayerKey(StrategyHost::KEY_SLOT, 0), "-1");
    FakeServer server(3, 4, false);
    host.SetNetworkServer(&server);
    EXPECT_EQ(host.AnswerPlayerKey(platform::KEY_PLAYER, 2), "Pilot 2");
    // Index 3 is the first past the three connections. The host has to check the range itself,
    // since the fake would throw on it.
    EXPECT_EQ(host.AnswerPlayerKey(platform::KEY_PLAYER, 3), "");
    // Connection 1 has client id 11, and the slot with that owner is slot 1.
    EXPECT_EQ(host.AnswerPlayerKey(StrategyHost::KEY_SLOT, 1), "1");
    EXPECT_EQ(host.AnswerPlayerKey(StrategyHost::KEY_SLOT, -1), "-1");
    // Slot 0 still has owner 10, so the search for owner 99 finds no slot and the answer falls
    // back to -1.
    server.m_Clients[0] = 99; // a connection without a slot
    EXPECT_EQ(host.AnswerPlayerKey(StrategyHost::KEY_SLOT, 0), "-1");

    {
        modeltest::LogCapture log(4);
        EXPECT_EQ(host.AnswerPlayerKey(platform::KEY_PING, 0), "0");
        const std::string out = log.Out() + log.Err();
        EXPECT_NE(out.find("StrategyHost: Query received for key 24(ping_).\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("not handled"), std::string::npos) << out;
    }
    {
        modeltest::LogCapture log(4);
        // Key 22 has neither a name nor an answer, so it is logged with empty parentheses and a
        // second "not handled" line. Ping has both, so its "0" comes without that line.
        EXPECT_EQ(host.AnswerPlayerKey(22, 0), "");
        const std::string out = log.Out() + log.Err();
        EXPECT_NE(out.find("StrategyHost: Query received for key 22().\n"), std::string::npos) << out;
        EXPECT_NE(out.find("StrategyHost: Key 22() not handled.\n"), std::string::npos) << out;
    }
    host.SetNetworkServer(nullptr);
}

TEST_F(StrategyHostTest, RawPacketsOfTheServiceAreTakenAndQueriesCut)
{
    HostedMachine machine;
    ASSERT_TRUE(machine.m_bHosting);
    FakeService service;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service, &machine.m_Network));
    std::vector<uint8_t> query(9000, 0x41);
    // These two leading bytes mark a datagram as a query; the rest is filler that makes it longer
    // than the host will pass on.
    query[0] = 0xFE;
    query[1] = 0xFD;
    EXPECT_FALSE(host.HandleRawPacket(query.data(), query.size(), 1, 2, true)) << "not reporting yet";

    host.Start();
    ASSERT_TRUE(host.IsReporting());
    ASSERT_NE(service.m_pReport, nullptr);
    EXPECT_FALSE(host.HandleRawPacket(nullptr, 10, 1, 2, false));
    // With true as the last argument the host only says whether it would take the packet. With
    // false it also hands the packet over, so a length is recorded only after the next call.
    EXPECT_TRUE(host.HandleRawPacket(query.data(), query.size(), 1, 2, true));
    EXPECT_TRUE(service.m_pReport->m_Lengths.empty()) << "asking takes nothing";
    EXPECT_TRUE(host.HandleRawPacket(query.data(), query.size(), 1, 2, false));
    ASSERT_EQ(service.m_pReport->m_Lengths.size(), 1u);
    // 9000 bytes are cut to 8191, which with the zero behind them makes 8192.
    EXPECT_EQ(service.m_pReport->m_Lengths[0], 8191u);
    EXPECT_TRUE(service.m_pReport->m_bTerminated);
    // Two bytes are the shortest query taken, as both marks must be present; one byte is refused
    // on the next check.
    EXPECT_TRUE(host.HandleRawPacket(query.data(), 2, 1, 2, false));
    EXPECT_EQ(service.m_pReport->m_Lengths.back(), 2u);
    EXPECT_FALSE(host.HandleRawPacket(query.data(), 1, 1, 2, false));
    // With the second mark wrong the packet is left alone, whatever its length.
    query[1] = 0xFC;
    EXPECT_FALSE(host.HandleRawPacket(query.data(), query.size(), 1, 2, false));

    // NAT negotiation datagrams belong to a room; on a LAN they are not ours.
    const uint8_t* magic = platform::INatNegotiation::kNatMagic;
    std::vector<uint8_t> nat(magic, magic + 6);
    nat.push_back(7);
    EXPECT_FALSE(host.HandleRawPacket(nat.data(), nat.size(), 1, 2, true));
    service.m_bPeer = true;
    EXPECT_TRUE(host.HandleRawPacket(nat.data(), nat.size(), 1, 2, true));
    EXPECT_TRUE(service.m_Nat.m_Packets.empty());
    EXPECT_TRUE(host.HandleRawPacket(nat.data(), nat.size(), 1, 2, false));
    // The 7 is the recorded length, the six magic bytes plus one more, not the value of the last
    // byte.
    EXPECT_EQ(service.m_Nat.m_Packets, std::vector<size_t>{7});
    // Five bytes cannot hold the whole six-byte magic, so the packet is refused even with a room.
    EXPECT_FALSE(host.HandleRawPacket(nat.data(), 5, 1, 2, true));
    // With a room, queries go to the room.
    query[1] = 0xFD;
    EXPECT_TRUE(host.HandleRawPacket(query.data(), 100, 1, 2, false));
    EXPECT_EQ(service.m_Peer.m_Queries, std::vector<size_t>{100});

    // The socket closing ends reporting.
    host.OnSocketClosed();
    // Closing the socket ends the host's reporting and also makes the room release its own. The
    // report may be gone after this, so m_pReport is not read again.
    EXPECT_FALSE(host.IsReporting());
    EXPECT_EQ(service.m_Peer.m_Releases, 1);
    service.m_bPeer = false;
    // The same bytes were taken while the host was reporting; with neither reporting nor a room
    // they are refused.
    EXPECT_FALSE(host.HandleRawPacket(query.data(), query.size(), 1, 2, true));
}

TEST_F(StrategyHostTest, NatNegotiationStates)
{
    FakeService service;
    {
        StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service));
        modeltest::LogCapture log(4);
        // The context has no network here, so the request ends in NAT_FINISHED at once instead of
        // leaving the state waiting.
        host.OnNatNegotiationRequest(1234);
        EXPECT_NE((log.Out() + log.Err())
                      .find("Network: Host can't do NAT negotiation, game socket not "
                            "initialized.\n"),
                  std::string::npos);
        EXPECT_EQ(host.GetNatState(), StrategyHost::NAT_FINISHED);
    }

    HostedMachine machine;
    ASSERT_TRUE(machine.m_bHosting);
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(service, &machine.m_Network));
    host.OnNatNegotiationRequest(1234);
    EXPECT_EQ(host.GetNatState(), StrategyHost::NAT_RUNNING);
    // Stops the test before an empty callback would be called. Begin stored it, and calling it
    // stands for progress on the remote side.
    ASSERT_TRUE(service.m_Nat.m_Progress);
    service.m_Nat.m_Progress(platform::NAT_PROGRESS_ACKNOWLEDGED);
    EXPECT_EQ(host.GetNatState(), StrategyHost::NAT_ACKNOWLEDGED);
    {
        modeltest::LogCapture log(4);
        // A completion with an error ends in the same state as a failed start, so the code 5 is
        // told only by the log.
        service.m_Nat.m_Completed(5);
        EXPECT_NE((log.Out() + log.Err()).find("NatNeg error: 5 (progress 1).\n"), std::string::npos);
    }
    EXPECT_EQ(host.GetNatState(), StrategyHost::NAT_FINISHED);

    // Without a service to negotiate through it fails at its start.
    platform::LanMatchmaking lan;
    StrategyHost lanHost(StrategyHost::MODE_LAN, false, Settings(), MakeContext(lan, &machine.m_Network));
    modeltest::LogCapture log(4);
    // The start itself fails, hence "init error" in the log, and the finished state is reached
    // without either callback.
    lanHost.OnNatNegotiationRequest(99);
    EXPECT_NE((log.Out() + log.Err()).find("NatNeg init error: 1.\n"), std::string::npos);
    EXPECT_EQ(lanHost.GetNatState(), StrategyHost::NAT_FINISHED);
}

TEST_F(StrategyHostTest, UdpQueryToAHostingGameOnLoopbackGetsItsKeys)
{
    HostedMachine machine;
    ASSERT_TRUE(machine.m_bHosting);
    platform::LanMatchmaking lan;
    HostSettings settings = Settings();
    settings.m_bPassword = true;
    ASSERT_TRUE(settings.SetPassword("swordfish"));
    StrategyHost host(StrategyHost::MODE_LAN, false, settings, MakeContext(lan, &machine.m_Network));
    FakeServer server(2, 4, false);
    host.SetNetworkServer(&server);
    host.Start();
    ASSERT_TRUE(host.IsReporting());

    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The query goes to the game's own port, so it has to pass through the network service before
    // the host sees it.
    to.sin_port = htons(machine.m_Network.GetHostPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> query = platform::MatchmakingQuery::BuildQuery(4242);
    ASSERT_GT(sendto(udp, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);

    // Larger than any UDP payload, so an answer cannot be cut short by the buffer.
    std::vector<uint8_t> answer(65536);
    ssize_t received = -1;
    // Held by pointer so that the capture can be ended by reset before the scope closes; its text
    // is copied out first.
    auto log = std::make_unique<modeltest::LogCapture>(4);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Game and client share one thread, so each round pumps the network, updates the host and then
    // waits up to 5 ms for the answer. The five-second limit turns a lost datagram into a failed
    // assertion instead of a hang.
    while (received < 0 && std::chrono::steady_clock::now() < deadline) {
        machine.m_Network.Pump();
        host.Update();
        pollfd waiting{udp, POLLIN, 0};
        if (poll(&waiting, 1, 5) > 0)
            received = recv(udp, answer.data(), answer.size(), 0);
    }
    // Closed before the assertions that follow, because a failed ASSERT returns from the test at
    // once and would leave the socket open.
    close(udp);
    const std::string logged = log->Out() + log->Err();
    log.reset();
    EXPECT_EQ(logged.find("swordfish"), std::string::npos);
    EXPECT_EQ(logged.find(host.GetSettings().m_Password.GetStored()), std::string::npos);
    ASSERT_GT(received, 0);
    EXPECT_LE(static_cast<size_t>(received), platform::MatchmakingQuery::kMaxAnswerBytes);
    platform::QueryAnswer parsed;
    ASSERT_TRUE(
        platform::MatchmakingQuery::ParseAnswer(answer.data(), static_cast<size_t>(received), parsed));
    // The id given to BuildQuery comes back in the answer, which lets a client match the two.
    EXPECT_EQ(parsed.m_RequestId, 4242u);
    // FindServerKey returns null for a missing key, so each lookup is asserted before its result
    // is dereferenced.
    ASSERT_NE(parsed.FindServerKey(platform::KEY_HOSTNAME), nullptr);
    EXPECT_EQ(*parsed.FindServerKey(platform::KEY_HOSTNAME), "Nebula Night");
    ASSERT_NE(parsed.FindServerKey(StrategyHost::KEY_NUMSLOTS), nullptr);
    EXPECT_EQ(*parsed.FindServerKey(StrategyHost::KEY_NUMSLOTS), "5");
    ASSERT_NE(parsed.FindServerKey(StrategyHost::KEY_MAPSHAPE), nullptr);
    EXPECT_EQ(*parsed.FindServerKey(StrategyHost::KEY_MAPSHAPE), "3");
    ASSERT_NE(parsed.FindServerKey(platform::KEY_GAMEMODE), nullptr);
    EXPECT_EQ(*parsed.FindServerKey(platform::KEY_GAMEMODE), "openwaiting");
    ASSERT_NE(parsed.FindServerKey(platform::KEY_PASSWORD), nullptr);
    EXPECT_EQ(*parsed.FindServerKey(platform::KEY_PASSWORD), "1");
    // Built from a byte range rather than as C text, so zero bytes in the datagram do not end the
    // search early.
    const std::string datagram(answer.begin(), answer.begin() + received);
    EXPECT_EQ(datagram.find(host.GetSettings().m_Password.GetStored()), std::string::npos);
    host.Shutdown();
    host.SetNetworkServer(nullptr);
}

TEST(HostSettings, CopiesAndThePublishedFormHoldNoPassword)
{
    HostSettings settings = Settings();
    settings.m_Id = 12;
    settings.m_bPassword = true;
    ASSERT_TRUE(settings.SetPassword("swordfish"));
    settings.m_SettingsText = "fast";
    settings.m_MaxPlayers = 6;
    settings.m_Setup.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    settings.m_Setup.m_SavedGame.m_Text = "Campaign01";

    HostSettings copy(settings);
    EXPECT_EQ(copy.m_GameName, "Nebula Night");
    // A copy can still check the password: the full word passes, its beginning "sword" does not.
    EXPECT_TRUE(copy.CheckPassword("swordfish"));
    EXPECT_FALSE(copy.CheckPassword("sword"));
    EXPECT_EQ(copy.m_Setup.m_SavedGame.m_Text, "Campaign01");

    PublishedHostSettings published;
    published.Assign(settings);
    EXPECT_EQ(published.m_Id, 12);
    EXPECT_EQ(published.m_GameName, "Nebula Night");
    // The published form tells of the password only through this flag.
    EXPECT_EQ(published.m_Flags, PublishedHostSettings::kFlagPassword);
    EXPECT_EQ(published.m_Setup.m_Kind, GameSetupVariant::KIND_SAVED_GAME);
    EXPECT_EQ(published.m_SettingsText, "fast");
    EXPECT_EQ(published.m_MapShape, 3);
    EXPECT_EQ(published.m_SystemCount, 120);
    EXPECT_EQ(published.m_Turn, 7);
    EXPECT_EQ(published.m_MaxPlayers, 6);
    // m_bPassword stays true, yet the flags become 0: the published flag needs a stored password
    // too, and Assign overwrites the flag left by the earlier call.
    settings.m_Password.Clear();
    published.Assign(settings);
    EXPECT_EQ(published.m_Flags, 0);
}

TEST_F(StrategyHostTest, BrokenDatagramsAreTakenOrLeftWithoutHarm)
{
    platform::LanMatchmaking lan;
    StrategyHost host(StrategyHost::MODE_LAN, false, Settings(), MakeContext(lan));
    host.Start();
    ASSERT_TRUE(host.IsReporting());
    FakeServer server(2, 4, false);
    host.SetNetworkServer(&server);
    // A fixed seed, so each run produces the same packets and a failure can be repeated.
    std::mt19937 random(7);
    for (int32_t i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 39. In odd rounds a packet of two bytes or more gets the query
        // marks, so the parsing behind them is reached often and not only by chance.
        std::vector<uint8_t> packet(random() % 40);
        for (uint8_t& byte : packet)
            byte = static_cast<uint8_t>(random());
        if (packet.size() >= 2 && (i & 1)) {
            packet[0] = 0xFE;
            packet[1] = 0xFD;
        }
        // Worked out from the final bytes, since random ones may form the marks too. Asking and
        // handing over must both agree with it.
        const bool query = packet.size() >= 2 && packet[0] == 0xFE && packet[1] == 0xFD;
        EXPECT_EQ(host.HandleRawPacket(packet.data(), packet.size(), 1, 2, true), query);
        EXPECT_EQ(host.HandleRawPacket(packet.data(), packet.size(), 1, 2, false), query);
    }
    // The browser's side: every mutation of a real answer is read or refused whole.
    std::vector<uint8_t> answer = platform::MatchmakingQuery::BuildAnswer(1, host);
    for (int32_t i = 0; i < 2000; ++i) {
        std::vector<uint8_t> broken = answer;
        broken[random() % broken.size()] = static_cast<uint8_t>(random());
        // One byte is overwritten, then the answer is cut to between 0 bytes and its full length;
        // the + 1 makes the uncut case possible.
        broken.resize(random() % (broken.size() + 1));
        platform::QueryAnswer parsed;
        if (!platform::MatchmakingQuery::ParseAnswer(broken.data(), broken.size(), parsed))
            continue;
        for (const platform::QueryAnswerEntry& entry : parsed.m_Entries) {
            // A value longer than the whole datagram would mean that a damaged length had been
            // believed.
            EXPECT_LE(entry.m_Value.size(), broken.size());
        }
    }
    host.SetNetworkServer(nullptr);
}
