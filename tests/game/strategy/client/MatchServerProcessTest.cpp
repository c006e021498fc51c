// Our matchmaking server, a hosting game and a game browser as separate
// processes on 127.0.0.1: the server program (short heartbeat periods), a
// child process of this test that hosts a game through the internet service,
// and the browser in the test's own process. Every wait is for a condition,
// with a generous deadline, so a loaded machine only makes it slower.
#include "ChildProcess.h"
#include "MatchServerProgram.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncServer.h"
#include "engine/ui/DialogManager.h"
#include "game/strategy/client/GameBrowser.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/strategy/server/StrategyHostLinks.h"
#include "platform/system/InternetMatchmaking.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace MP = platform::MatchProtocol;
using matchtest::ProcessGuard;
using matchtest::Spawn;

namespace {

constexpr const char* kChildVariable = "QV_MATCH_HOST_CHILD";
constexpr double kPeriod = 1.0; // the server's and the host's heartbeat period here
constexpr double kDeadline = 30.0;

bool ProcessWaitFor(const std::function<bool()>& condition, double seconds = kDeadline)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

void ProcessLoadTexts()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    StringTable::LoadStrings("Locale/English/Strings.csv");
    FileSystem::Shutdown();
}

// One request line to the server and its one-line answer.
std::string AskServer(uint16_t port, const std::string& line)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
        send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        char c = 0;
        while (qvtest::ReadWithin(fd, &c, 1, kDeadline) && c != '\n')
            answer += c;
    }
    close(fd);
    return answer;
}

// The value of a counter in a STATS answer; -1 when absent.
long Counter(const std::string& stats, const std::string& name)
{
    for (const std::string& field : MP::SplitLine(stats))
        if (field.compare(0, name.size() + 1, name + "=") == 0)
            return std::strtol(field.c_str() + name.size() + 1, nullptr, 10);
    return -1;
}

class ChildSlots : public IStrategyHostServer {
public:
    ChildSlots()
    {
        for (int32_t i = 0; i < 3; ++i) {
            PlayerSlotInfo slot;
            if (i == 0) {
                slot.m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
                slot.m_Runtime.m_State = PlayerSlotInfo::STATE_READY;
                slot.m_Runtime.m_Owner = 10;
                slot.m_Runtime.m_Name = "J.R.";
            }
            if (i == 2)
                slot.m_Runtime.m_State = PlayerSlotInfo::STATE_CLOSED;
            m_Slots.GetSlots().push_back(slot);
        }
    }
    const PlayerSlotList* GetSlotList() const override { return &m_Slots; }
    bool IsGameInProgress() const override { return false; }
    int32_t GetClientConnectionCount() const override { return 1; }
    std::string GetClientConnectionName(int32_t) const override { return "J.R."; }
    int32_t GetClientConnectionId(int32_t) const override { return 10; }
    PlayerSlotList m_Slots;
};

class ChildApp : public IStrategyHostApplication {
public:
    bool HostStrategyGame(int32_t, bool, const HostSettings&) override { return true; }
    void SetAbortHosting(bool) override {}
};

} // namespace

// The hosting game: runs only as the child of the test below, until it is killed.
TEST(MatchServerProcess, HostChild)
{
    const char* value = std::getenv(kChildVariable);
    if (!value)
        GTEST_SKIP() << "runs as a child of MatchServerProcess.ServerHostAndBrowser";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    alarm(200);
    const std::string text = value;
    const size_t bar = text.find('|');
    const std::string server = text.substr(0, bar);
    const std::string tokenFile = text.substr(bar + 1);

    NetworkService network;
    ASSERT_TRUE(network.Startup(0.2f, 5.0f, 1024));
    SyncServer sync;
    sync.SetNetworkService(&network);
    ConnectRequestPacket request;
    request.version = 0x01040100;
    ASSERT_TRUE(sync.Start(SyncServer::MODE_NETWORK, true, -1, 8, request));

    platform::InternetMatchmakingConfig config;
    config.m_Server = server;
    config.m_HeartbeatPeriod = kPeriod;
    config.m_PrivateIp = htonl(INADDR_LOOPBACK);
    config.m_PrivatePort = network.GetHostPort();
    platform::InternetMatchmaking service(config);
    ChildApp app;
    DialogManager dialogs;
    StrategyHost::Context context;
    context.m_pService = &service;
    context.m_pApplication = &app;
    context.m_pNetwork = &network;
    context.m_pDialogManager = &dialogs;
    context.m_ProfileName = "Ada";
    HostSettings settings;
    settings.m_GameName = "Nebula Night";
    settings.m_Setup.m_Settings.m_IncomeModifier = 1.5f;
    StrategyHost host(StrategyHost::MODE_INTERNET, false, settings, context);
    ChildSlots slots;
    host.SetNetworkServer(&slots);
    host.Start();
    bool tokenWritten = false;
    while (true) {
        network.Pump();
        ASSERT_TRUE(host.Update());
        auto* reporting = dynamic_cast<platform::InternetQueryReporting*>(host.GetReporting());
        if (!tokenWritten && reporting && reporting->IsEchoed()) {
            // The token goes to the test, which forges an update with it.
            const std::string partial = tokenFile + ".part";
            std::ofstream(partial) << reporting->GetToken();
            std::filesystem::rename(partial, tokenFile);
            tokenWritten = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(MatchServerProcess, ServerHostAndBrowser)
{
    ProcessLoadTexts();
    const std::string program = std::string(QV_BINARY_DIR) + "/run/quorvane-matchserver";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    int serverOut = -1;
    const pid_t server =
        Spawn({program, "--bind", "127.0.0.1", "--udp-port", "0", "--tcp-port", "0", "--heartbeat-period",
               std::to_string(kPeriod), "--missed-heartbeats", "3", "--udp-rate", "20", "--udp-burst", "40"},
              {}, &serverOut);
    ASSERT_GT(server, 0);
    ProcessGuard serverGuard(server);
    std::string banner;
    char c = 0;
    while (qvtest::ReadWithin(serverOut, &c, 1, kDeadline) && c != '\n')
        banner += c;
    unsigned udpPort = 0, tcpPort = 0;
    ASSERT_EQ(std::sscanf(banner.c_str(), "quorvane-matchserver: udp %u tcp %u", &udpPort, &tcpPort), 2)
        << banner;
    ASSERT_EQ(udpPort, tcpPort);
    const uint16_t port = static_cast<uint16_t>(tcpPort);
    const std::string address = "127.0.0.1:" + std::to_string(port);

    qvtest::ScopedTempDir dir;
    const std::string tokenFile = (std::filesystem::current_path() / "host_token").string();
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const pid_t host = Spawn({self, "--gtest_filter=MatchServerProcess.HostChild"},
                             {std::string(kChildVariable) + "=" + address + "|" + tokenFile}, nullptr);
    ASSERT_GT(host, 0);
    ProcessGuard hostGuard(host);

    // The browser finds the game with its host name, slots and settings.
    platform::InternetMatchmakingConfig config;
    config.m_Server = address;
    platform::InternetMatchmaking service(config);
    GameBrowser::Config browserConfig;
    browserConfig.m_Internet = config;
    GameBrowser browser(service, browserConfig);
    browser.StartMatchingServices();
    auto listed = [&] {
        browser.Think();
        return !browser.GetInternetRows().empty();
    };
    ASSERT_TRUE(ProcessWaitFor(listed));
    EXPECT_TRUE(browser.IsServiceAvailable());
    // The list carries the basic keys; the selected game's update brings the rest.
    EXPECT_FALSE(browser.GetInternetRows()[0].m_Summary.m_bSettingsKnown);
    browser.SelectInternetRow(0);
    browser.UpdateSelectedGame(false);
    ASSERT_TRUE(ProcessWaitFor([&] {
        browser.Think();
        return !browser.GetInternetRows().empty() && browser.GetInternetRows()[0].m_Summary.m_bSettingsKnown;
    }));
    {
        const GameSummary& game = browser.GetInternetRows()[0].m_Summary;
        EXPECT_EQ(game.m_Name, "Ada : Nebula Night");
        EXPECT_EQ(game.m_Slots[0].m_Name, "J.R.");
        EXPECT_FALSE(game.m_Slots[0].m_bOpen);
        EXPECT_TRUE(game.m_Slots[1].m_bOpen);
        EXPECT_TRUE(game.m_Slots[2].m_bClosed);
        EXPECT_EQ(game.m_SlotCount, 3);
        ASSERT_TRUE(game.m_bSettingsKnown);
        EXPECT_FLOAT_EQ(game.m_Settings.m_IncomeModifier, 1.5f);
        EXPECT_EQ(game.m_Players[0].m_Name, "J.R.");
        EXPECT_EQ(game.m_Status, Text("GAMESTATUS_STAGING"));
        EXPECT_EQ(browser.GetInternetRows()[0].m_PrivateAddress.substr(0, 10), "127.0.0.1:");
    }

    // A filter hides it.
    GameListFilter filter;
    filter.m_bApplied = true;
    filter.m_Name = "Nobody's game";
    browser.SetFilter(filter);
    browser.RefreshInternetList();
    ASSERT_TRUE(ProcessWaitFor([&] {
        browser.Think();
        return browser.IsInternetListComplete();
    }));
    EXPECT_TRUE(browser.GetInternetRows().empty());
    filter.m_Name = "Nebula";
    browser.SetFilter(filter);
    browser.RefreshInternetList();
    ASSERT_TRUE(ProcessWaitFor(listed));

    // A forged update from another port, an unechoed registration, an
    // oversized datagram and a flood change nothing but the counters.
    ASSERT_TRUE(ProcessWaitFor([&] { return std::filesystem::exists(tokenFile); }));
    std::string token;
    std::ifstream(tokenFile) >> token;
    ASSERT_FALSE(token.empty());
    const int raw = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto sendRaw = [&](const std::vector<uint8_t>& bytes) {
        sendto(raw, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    };
    sendRaw(MP::BuildRegister("qvnegame", "Kq7vM2", token, "",
                              {{"hostname", "Forged"}, {"numplayers", "1"}, {"maxplayers", "8"}}));
    sendRaw(MP::BuildRegister("qvnegame", "Kq7vM2", "never-echoed", "",
                              {{"hostname", "Ghost"}, {"numplayers", "1"}, {"maxplayers", "8"}}));
    sendRaw(std::vector<uint8_t>(1500, 'Q'));
    ASSERT_TRUE(ProcessWaitFor([&] {
        const std::string stats = AskServer(port, "STATS\n");
        return Counter(stats, "forged") == 1 && Counter(stats, "oversized_datagram") == 1;
    }));
    for (int32_t i = 0; i < 300; ++i)
        sendRaw(MP::BuildRegister("qvnegame", "Kq7vM2", "flood" + std::to_string(i), "", {}));
    ASSERT_TRUE(ProcessWaitFor([&] { return Counter(AskServer(port, "STATS\n"), "udp_rate") > 0; }));
    close(raw);
    // The host's heartbeats carry on through all that; the list shows one game, not forged.
    const auto heartbeatsUntil =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(4 * kPeriod);
    ASSERT_TRUE(ProcessWaitFor([&] {
        browser.Think();
        return std::chrono::steady_clock::now() > heartbeatsUntil;
    }));
    ASSERT_EQ(browser.GetInternetRows().size(), 1u);
    EXPECT_EQ(browser.GetInternetRows()[0].m_Summary.m_Name, "Ada : Nebula Night");
    const std::string stats = AskServer(port, "STATS\n");
    EXPECT_EQ(Counter(stats, "listings"), 1) << stats;
    EXPECT_LE(Counter(stats, "pending"), 4) << "four an address";

    // Killing the host expires its listing after three missed periods.
    kill(host, SIGKILL);
    int status = 0;
    waitpid(host, &status, 0);
    hostGuard.m_Pid = -1;
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(ProcessWaitFor([&] {
        browser.Think();
        return browser.GetInternetRows().empty();
    }));
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_GE(after, 2 * kPeriod) << "not before its heartbeats were missed";
    EXPECT_EQ(Counter(AskServer(port, "STATS\n"), "expired"), 1);

    // The server runs on and ends cleanly.
    kill(server, SIGTERM);
    ASSERT_EQ(waitpid(server, &status, 0), server);
    serverGuard.m_Pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(serverOut);
}
