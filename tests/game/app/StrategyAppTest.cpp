// The strategy half of the game application, over small stand-ins for the
// strategy clients, the server, the network client and the application.
#include "game/app/StrategyApp.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetMessage.h"
#include "game/app/Application.h"
#include "game/strategy/model/GameRunningFlag.h"
#include "game/strategy/model/StrategyPlayer.h"

#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The smallest concrete StrategyPlayer the tests can build. The constructor writes the id, index
// and name straight into the inherited fields, so a test decides exactly what the app finds when
// it looks a player up or prints its name.
class Player : public StrategyPlayer {
public:
    Player(uint32_t id, int32_t index, const char* name)
    {
        m_id = id;
        m_PlayerIndex = index;
        m_Name = name;
    }
    int32_t GetSpecialProjectCount() const override { return 0; }
    SpecialProjectInfo* GetSpecialProjectAt(int32_t) const override { return nullptr; }
};

// Stands in for the application that StrategyApp calls back into. It keeps the flags word, records
// calls as text in m_Calls so a test can compare their order in one step, and runs a clock that
// moves only when the fakes advance it.
class FakeHost : public IStrategyAppHost {
public:
    uint32_t GetStrategyFlags() const override { return m_Flags; }
    void SetStrategyFlags(uint32_t flags) override { m_Flags = flags; }
    IStrategyNetworkClient* GetStrategyNetworkClient() override { return m_pNetwork; }
    SyncServer* GetCombatServer() override { return nullptr; }
    SyncClient* GetCombatClient() override { return nullptr; }
    // Numbers are written the way std::to_string prints them: flags 0x1a appear as 26 and a
    // latency of 0.25f as 0.250000. Expected strings have to use the same forms.
    bool HostCombatGame(int32_t mode, const CombatLaunchRequest& request, float latency) override
    {
        m_Calls.push_back("host " + std::to_string(mode) + " " + std::to_string(request.m_Flags) + " " +
                          request.m_Text + " " + std::to_string(latency));
        return m_bCombatResult;
    }
    bool JoinCombatGame(const StringTriple& address, const char* password) override
    {
        m_Calls.push_back("join " + address.m_HostName + ":" + std::to_string(address.m_Port) + " " +
                          password);
        return m_bCombatResult;
    }
    void SetPendingFlag() override { m_Calls.push_back("pending"); }
    void RunScriptHook(int32_t argument) override { m_Calls.push_back("hook " + std::to_string(argument)); }
    void PlayLeaveSound() override { m_Calls.push_back("leave sound"); }
    void RefreshGlobalState() override { m_Calls.push_back("refresh"); }
    IProcessingDialog* GetProcessingDialog() override { return m_pDialog; }
    double GetClockSeconds() override { return m_Now; }
    // Nothing really waits here. The request is noted and the fake clock jumps ahead, so sleeping
    // 800 ms adds 0.8 to m_Now and time limits can be checked without slowing the test run.
    void SleepMilliseconds(int32_t milliseconds) override
    {
        m_Slept.push_back(milliseconds);
        m_Now += milliseconds * 0.001;
    }

    uint32_t m_Flags = 0;
    IStrategyNetworkClient* m_pNetwork = nullptr;
    IProcessingDialog* m_pDialog = nullptr;
    // One result serves both HostCombatGame and JoinCombatGame, so a test changes it between the
    // two calls to see each value passed through.
    bool m_bCombatResult = true;
    double m_Now = 0.0;
    std::vector<std::string> m_Calls;
    std::vector<int32_t> m_Slept;
};

class FakeNetwork : public IStrategyNetworkClient {
public:
    // Keeps the address, not a copy, so a test can check that the very same message object was
    // handed over. The message has to stay alive for as long as m_Sent is dereferenced.
    void SendMessage(NetMessage& message) override { m_Sent.push_back(&message); }
    void SendChat(const char* text) override { m_Chats.push_back(text); }
    int32_t GetClientId() const override { return 7; }
    bool SendCombatSetup(const CombatParticipantList&) override { return true; }

    std::vector<NetMessage*> m_Sent;
    std::vector<std::string> m_Chats;
};

// A message without content. Load and Save can stay empty because FakeNetwork never serialises
// what it is given.
class AppTestMessage : public NetMessage {
public:
    const NetMessageType& GetType() const override { return s_Type; }
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
    static NetMessageType s_Type;
};
NetMessageType AppTestMessage::s_Type("AppTestMessage", nullptr, SENDER_ANY_CLIENT);

// Everything the app did to the clients and the server, in order.
std::vector<std::string> s_Log;

// A scripted client: the getters return public fields that a test sets directly, while updates,
// events and destruction are written to s_Log under the player's name. It holds its Player by
// value, so pointers to that player die with the client.
class FakeClient : public IStrategyClient {
public:
    FakeClient(uint32_t id, int32_t index, const char* name) : m_Player(id, index, name) {}
    // Logging here lets a test see when the app gives the client up, and in which order relative
    // to the server's cleanup. The name is still readable because members are destroyed after the
    // destructor's body has run.
    ~FakeClient() override { s_Log.push_back("destroyed " + m_Player.m_Name); }

    uint32_t GetPlayerId() const override { return m_Player.GetID(); }
    // The interface hands out a mutable player from a const method, while m_Player is const inside
    // it, hence the cast. The object itself is not const, so writing through the pointer is well
    // defined.
    StrategyPlayer* GetPlayer() const override { return const_cast<Player*>(&m_Player); }
    void Update() override { s_Log.push_back("update " + m_Player.m_Name); }
    bool HasEndedTurn() const override { return m_bEndedTurn; }
    float GetTurnTimeLeft() const override { return m_TurnTimeLeft; }
    // Besides logging, this can pretend that handling took time by moving the host's clock forward
    // by m_EventSeconds. The dialog test uses that to make one delivery last 0.2 seconds.
    bool HandleEvent(int32_t eventId, const StrategyEvent* record) override
    {
        s_Log.push_back("event " + std::to_string(eventId) + " " + m_Player.m_Name);
        if (m_pHost)
            m_pHost->m_Now += m_EventSeconds;
        return true;
    }
    StrategyAIContext* GetAIContext() const override { return m_pAI; }
    float GetEncounterTimeLimit() const override { return m_EncounterLimit; }
    float GetEncounterTimeLeft() const override { return m_EncounterLeft; }
    ClientUI* GetClientUI() const override { return m_pUI; }

    Player m_Player;
    bool m_bEndedTurn = false;
    float m_TurnTimeLeft = 0.0f;
    StrategyAIContext* m_pAI = nullptr;
    // FLT_MAX means there is no encounter limit, so a client left at its defaults has no encounter
    // timer to show.
    float m_EncounterLimit = FLT_MAX;
    float m_EncounterLeft = 0.0f;
    ClientUI* m_pUI = nullptr;
    FakeHost* m_pHost = nullptr;
    double m_EventSeconds = 0.0;
};

class FakeServer : public IStrategyServer {
public:
    void CleanupClient(uint32_t playerId) override { s_Log.push_back("cleanup " + std::to_string(playerId)); }
    void SyncPlayer(uint32_t playerId, bool flag, bool first, bool second) override
    {
        s_Log.push_back("sync " + std::to_string(playerId) + " " + std::to_string(flag) + " " +
                        std::to_string(first) + " " + std::to_string(second));
    }
    // An index below zero or past the end gives null instead of reading outside the vector. The
    // returned player stays owned by m_Players.
    StrategyPlayer* GetPlayerByIndex(int32_t index) const override
    {
        return index >= 0 && index < static_cast<int32_t>(m_Players.size()) ? m_Players[index].get()
                                                                            : nullptr;
    }
    std::vector<std::unique_ptr<Player>> m_Players;
};

// Records what is done to the dialog and, from the host's fake clock, how long it stayed open. It
// holds the host by reference, so the host must outlive it.
class FakeDialog : public IProcessingDialog {
public:
    explicit FakeDialog(FakeHost& host) : m_Host(host) {}
    void Open(const char* title) override
    {
        m_Title = title;
        m_Calls.push_back("open " + m_Title);
        m_OpenedAt = m_Host.m_Now;
    }
    // The title is repeated in the entry to prove that Open came first: a player set before
    // opening would be logged with an empty title.
    void SetPlayer(const StrategyPlayer* player) override
    {
        m_Calls.push_back("player " + m_Title + " " + (player ? player->m_Name : std::string()));
    }
    void ClearPlayer() override { m_Calls.push_back("clear"); }
    void Close() override
    {
        m_Calls.push_back("close");
        m_ShownFor = m_Host.m_Now - m_OpenedAt;
    }
    FakeHost& m_Host;
    std::string m_Title;
    std::vector<std::string> m_Calls;
    double m_OpenedAt = 0.0;
    // Negative until Close runs, so a dialog that was never closed can't be mistaken for one shown
    // for zero seconds.
    double m_ShownFor = -1.0;
};

// Captures stderr and stdout at verbosity 2 while alive (the verbosity is set
// before the capture starts, so its own line stays out). Check what was
// captured after the capture ends: a failure printed inside it is lost.
class LogCapture {
public:
    LogCapture() : m_Verbosity(SwapVerbosity(2)) {}
    ~LogCapture()
    {
        // Both streams go back to the console before the verbosity is restored, so anything
        // printed by that last call stays out of the capture.
        m_Err.Restore();
        m_Out.Restore();
        SetConsoleVerbosity(m_Verbosity);
    }
    // All of stderr comes before all of stdout, whatever order the lines were written in. Tests
    // that compare the whole text depend on this when both streams carry output.
    std::string Text() { return m_Err.Text() + m_Out.Text(); }

private:
    static unsigned SwapVerbosity(unsigned verbosity)
    {
        // The old value has to be read before it is overwritten, since the destructor needs it to
        // put the console back as it was.
        const unsigned previous = GetConsoleVerbosity();
        SetConsoleVerbosity(verbosity);
        return previous;
    }

    // Must stay declared above the two captures. Members are initialised in declaration order, and
    // this one's initialiser is what changes the verbosity before the streams are redirected.
    unsigned m_Verbosity;
    qvtest::CaptureFd m_Err{2};
    qvtest::CaptureFd m_Out{1};
};

// Runs the call under a capture and returns what it logged.
template <typename Call> std::string Logged(Call call)
{
    // The returned string is built before this local is destroyed, so the text is read first and
    // the streams are restored afterwards.
    LogCapture capture;
    call();
    return capture.Text();
}

// A game on this machine: the human (id 0x11, index 0), two computer players
// (0x21 and 0x31) and the server.
class StrategyAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // s_Log is shared by the whole program, and tearing down the previous test logged the
        // destruction of its clients, so each test has to start by emptying it.
        s_Log.clear();
        m_pApp = std::make_unique<StrategyApp>(m_Host);
        auto server = std::make_unique<FakeServer>();
        m_pServer = server.get();
        // The ids come out as 0x11, 0x21 and 0x31, matching the clients added below index by
        // index. In decimal, as the logs print them, they are 17, 33 and 49. The name "server
        // copy" shows up in a log if the app takes a name from the server's player rather than the
        // client's.
        for (int32_t i = 0; i < 3; ++i)
            m_pServer->m_Players.push_back(std::make_unique<Player>(0x11 + 0x10 * i, i, "server copy"));
        // The app owns the server from here on. m_pServer is only a borrowed pointer and must not
        // be used once a test calls SetServer(nullptr).
        m_pApp->SetServer(std::move(server));
        m_pHuman = AddClient(0x11, 0, "Aurelia");
        m_pApp->SetLocalClient(m_pHuman);
        m_pFirstAI = AddClient(0x21, 1, "Korrin");
        m_pSecondAI = AddClient(0x31, 2, "Tessaly");
        m_pFirstAI->m_Player.m_bComputerControlled = true;
        m_pSecondAI->m_Player.m_bComputerControlled = true;
    }
    void TearDown() override
    {
        // The app goes first, while the host it refers to still exists. The running flag lives
        // outside the app, so it is cleared separately or the next test would begin with a game
        // running.
        m_pApp.reset();
        SetStrategyGameRunning(false);
    }

    // Hands the client to the app and returns a borrowed pointer for the test to script it with.
    // That pointer dangles as soon as the app drops the client, for example after a successful
    // KillAI.
    FakeClient* AddClient(uint32_t id, int32_t index, const char* name)
    {
        auto client = std::make_unique<FakeClient>(id, index, name);
        client->m_pHost = &m_Host;
        FakeClient* raw = client.get();
        m_pApp->AddClient(std::move(client));
        return raw;
    }

    FakeHost m_Host;
    std::unique_ptr<StrategyApp> m_pApp;
    FakeServer* m_pServer = nullptr;
    FakeClient* m_pHuman = nullptr;
    FakeClient* m_pFirstAI = nullptr;
    FakeClient* m_pSecondAI = nullptr;
};

TEST_F(StrategyAppTest, MessagesGoOutOnlyWhileAGameRuns)
{
    FakeNetwork network;
    m_Host.m_pNetwork = &network;
    AppTestMessage message;
    EXPECT_NE(Logged([&] {
                  m_pApp->SendMessage(message);
              }).find("StrategyApp: Unable to send message.  No strategy game is running.\n"),
              std::string::npos);
    EXPECT_TRUE(network.m_Sent.empty());
    // The lobby sends before the game runs.
    m_pApp->SendMessageUnchecked(message);
    EXPECT_EQ(network.m_Sent.size(), 1u);
    m_pApp->SetRunning(true);
    m_pApp->SendMessage(message);
    EXPECT_EQ(network.m_Sent, (std::vector<NetMessage*>{&message, &message}));

    // Without a network client, sending and chatting do nothing and the client id is -1, even
    // though the game is still running.
    m_Host.m_pNetwork = nullptr;
    m_pApp->SendMessage(message);
    m_pApp->SendChat("hello");
    EXPECT_EQ(m_pApp->GetNetworkClientId(), -1);
    m_Host.m_pNetwork = &network;
    // Null and empty texts are dropped. With the earlier "hello" lost for want of a network
    // client, exactly one chat line is expected.
    m_pApp->SendChat(nullptr);
    m_pApp->SendChat("");
    m_pApp->SendChat("hello");
    EXPECT_EQ(network.m_Chats, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(m_pApp->GetNetworkClientId(), 7);
}

TEST_F(StrategyAppTest, TheRunningFlagGuardsThePlayerAndClient)
{
    // GetClient ignores the running flag, while GetRunningClient and GetLocalPlayer return null
    // until a game runs, although the local client has been set all along.
    EXPECT_EQ(m_pApp->GetClient(), m_pHuman);
    EXPECT_EQ(m_pApp->GetRunningClient(), nullptr);
    EXPECT_EQ(m_pApp->GetLocalPlayer(), nullptr);
    // The strategy half starts with its lowest flag set.
    EXPECT_EQ(m_Host.m_Flags, StrategyApp::FLAG_AUTO_REFUEL);
    m_pApp->SetRunning(true);
    EXPECT_EQ(m_Host.m_Flags, StrategyApp::FLAG_AUTO_REFUEL | StrategyApp::FLAG_RUNNING);
    EXPECT_TRUE(IsStrategyGameRunning());
    EXPECT_EQ(m_pApp->GetRunningClient(), m_pHuman);
    EXPECT_EQ(m_pApp->GetLocalPlayer(), &m_pHuman->m_Player);
    // Any distinct address will do as a ClientUI here: the test only compares the pointer and
    // never reads through it.
    auto* ui = reinterpret_cast<ClientUI*>(&m_Host);
    m_pHuman->m_pUI = ui;
    EXPECT_EQ(m_pApp->GetClientState(), ui);
    m_pApp->SetRunning(false);
    EXPECT_FALSE(IsStrategyGameRunning());
    EXPECT_EQ(m_pApp->GetLocalPlayer(), nullptr);
}

TEST_F(StrategyAppTest, ForwardersAndSwitches)
{
    CombatLaunchRequest request;
    request.m_Flags = 0x1a;
    request.m_Text = "Encounter";
    EXPECT_TRUE(m_pApp->HostCombat(1, request, 0.25f));
    StringTriple address;
    address.m_HostName = "10.0.0.2";
    address.m_Port = 4520;
    m_Host.m_bCombatResult = false;
    EXPECT_FALSE(m_pApp->JoinCombat(address, "pw"));
    // The script hook bit is still clear, so this call must leave no trace. The single "hook 0" in
    // the expected list comes from the second call.
    m_pApp->RunScriptHookIfEnabled();
    // This replaces the whole word, including the FLAG_AUTO_REFUEL bit set at construction, which
    // is why that bit is absent from the flags checked after OnLeaveGame.
    m_Host.m_Flags = StrategyApp::FLAG_SCRIPT_HOOK;
    m_pApp->RunScriptHookIfEnabled();
    m_pApp->SetPendingFlag();
    m_pApp->OnLeaveGame();
    EXPECT_EQ(m_Host.m_Flags, StrategyApp::FLAG_SCRIPT_HOOK | StrategyApp::FLAG_LEFT_GAME);
    EXPECT_EQ(m_Host.m_Calls,
              (std::vector<std::string>{"host 1 26 Encounter 0.250000", "join 10.0.0.2:4520 pw", "hook 0",
                                        "pending", "leave sound", "refresh"}));
    // No network client is set, so the result is false; FakeNetwork would have answered true. The
    // cast only supplies some object to bind the reference to.
    EXPECT_FALSE(m_pApp->SendCombatSetup(*reinterpret_cast<const CombatParticipantList*>(&request)));
}

TEST_F(StrategyAppTest, TheEncounterTimerShowsOnlyARunningSelection)
{
    float time = 0.0f, limit = 0.0f;
    m_pHuman->m_EncounterLimit = 60.0f;
    m_pHuman->m_EncounterLeft = 12.5f;
    // The client has a limit and time left, but no game runs, so both outputs are overwritten with
    // FLT_MAX.
    m_pApp->GetEncounterTimer(&time, &limit);
    EXPECT_EQ(time, FLT_MAX);
    EXPECT_EQ(limit, FLT_MAX);

    m_pApp->SetRunning(true);
    m_pApp->GetEncounterTimer(&time, &limit);
    EXPECT_EQ(time, 12.5f);
    // The reported limit is 20 although the client's own limit is 60; the client's value decides
    // whether there is a timer, not what is shown as its limit.
    EXPECT_EQ(limit, 20.0f);
    // Changing the player's status hides the limit but not the time: 12.5 is still reported beside
    // FLT_MAX.
    m_pHuman->m_Player.m_Status = 2;
    m_pApp->GetEncounterTimer(&time, &limit);
    EXPECT_EQ(time, 12.5f);
    EXPECT_EQ(limit, FLT_MAX);
    m_pHuman->m_EncounterLimit = FLT_MAX;
    // The limit pointer may be null when a caller wants only the time. With the client's limit at
    // FLT_MAX, the 12.5 seconds left are no longer reported.
    m_pApp->GetEncounterTimer(&time, nullptr);
    EXPECT_EQ(time, FLT_MAX);
}

TEST_F(StrategyAppTest, ClientsAndAIContextsAreFoundByPlayerId)
{
    auto* ai = reinterpret_cast<StrategyAIContext*>(&m_Host);
    m_pSecondAI->m_pAI = ai;
    EXPECT_EQ(m_pApp->FindClient(0x21), m_pFirstAI);
    // Id 0 matches no client and is handled like the unknown id 0x99: the lookup returns null.
    EXPECT_EQ(m_pApp->FindClient(0), nullptr);
    EXPECT_EQ(m_pApp->FindClient(0x99), nullptr);
    EXPECT_EQ(StrategyApp::FindClientGlobal(0x31), m_pSecondAI);
    EXPECT_EQ(m_pApp->FindAIContextById(0x31), ai);
    EXPECT_EQ(m_pApp->FindAIContextById(0x21), nullptr);
    EXPECT_EQ(m_pApp->FindAIContext(&m_pSecondAI->m_Player), ai);
    EXPECT_EQ(m_pApp->FindAIContext(nullptr), nullptr);
}

TEST_F(StrategyAppTest, KillAIRemovesAComputerPlayersClientButNeverTheLocalOne)
{
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    m_pApp->OnServerEvent(0x31, SETurnStart, nullptr);
    EXPECT_EQ(Logged([&] { m_pApp->KillAI(0x11); }), "Warning: KillAI: Cannot destroy local client.\n");
    // The refusal comes before any work: the server was not asked to clean up and no client was
    // destroyed.
    EXPECT_TRUE(s_Log.empty());
    EXPECT_EQ(m_pApp->GetClients().size(), 3u);

    EXPECT_EQ(Logged([&] { m_pApp->KillAI(0x21); }), "KillAI: Destroying AI client for player 33.\n");
    // The server's cleanup precedes the client's destruction. Id 0x21 is printed in decimal,
    // giving 33. From here m_pFirstAI points to a destroyed client.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"cleanup 33", "destroyed Korrin"}));
    EXPECT_EQ(m_pApp->GetClients().size(), 2u);
    EXPECT_EQ(m_pApp->GetHeldPlayers(), (std::vector<uint32_t>{0x31}));

    // No client for the id: the server still cleans up, the held id goes.
    s_Log.clear();
    m_pApp->SetLocalClient(nullptr);
    // Player 0x21 lost its client above, so this event reaches nobody and leaves no entry in
    // s_Log.
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    Logged([&] { m_pApp->KillAI(0x77); });
    EXPECT_TRUE(s_Log.empty()); // without a local client an unknown id counts as the local one
    m_pApp->SetLocalClient(m_pHuman);
    Logged([&] { m_pApp->KillAI(0x77); });
    // 0x77 is 119 in decimal. No "destroyed" entry follows because no client had that id, and the
    // count of two clients is unchanged.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"cleanup 119"}));
    EXPECT_EQ(m_pApp->GetClients().size(), 2u);
}

TEST_F(StrategyAppTest, SyncLocalClientsNeedsARunningGameAndAServer)
{
    EXPECT_NE(Logged([&] {
                  m_pApp->SyncLocalClients(1);
              }).find("StrategyApp: SyncLocalClients() failed, app not running.\n"),
              std::string::npos);
    EXPECT_TRUE(s_Log.empty());
    m_pApp->SetRunning(true);
    m_pApp->SyncLocalClients(1);
    // One call per client in the order they were added. The argument 1 arrives as the first flag,
    // and the other two are false.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"sync 17 1 0 0", "sync 33 1 0 0", "sync 49 1 0 0"}));
    s_Log.clear();
    m_pApp->SetServer(nullptr);
    EXPECT_NE(Logged([&] {
                  m_pApp->SyncLocalClients(0);
              }).find("StrategyApp: SyncLocalClients() failed, no StrategyServer exists.\n"),
              std::string::npos);
    EXPECT_TRUE(s_Log.empty());
}

TEST_F(StrategyAppTest, SyncCheckReportsEachDifferingNameCounter)
{
    // Equal counters on both sides are what keeps the check silent; both have to be set, since
    // changing one alone would already be a difference.
    m_pServer->m_Players[1]->SetNameCounter(4);
    m_pFirstAI->m_Player.SetNameCounter(4);
    EXPECT_EQ(Logged([&] { m_pApp->SyncCheck(); }), "");
    m_pSecondAI->m_Player.SetNameCounter(9);
    // Checking twice shows that the report neither corrects the counter nor is limited to the
    // first time: the same warning comes again.
    for (int32_t check = 0; check < 2; ++check)
        EXPECT_EQ(Logged([&] { m_pApp->SyncCheck(); }), "Warning: SyncCheck: Fleet name generator state "
                                                        "differs between client and server for Tessaly.\n");
    m_pApp->SetServer(nullptr);
    EXPECT_EQ(Logged([&] { m_pApp->SyncCheck(); }), "");
}

TEST_F(StrategyAppTest, NewTurnEventsOfComputerPlayersAreHeldBack)
{
    // A computer player marked as local AI is exempt from holding, so its turn start goes straight
    // to its client.
    m_pSecondAI->m_Player.m_bLocalAI = true;
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    // A second turn start for a player already held adds nothing: the list ends up with 0x21 once.
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    // Only the turn start is held back. Event 12 for the same player passes at once, and so
    // overtakes the turn start that came before it.
    m_pApp->OnServerEvent(0x21, 12, nullptr);
    m_pApp->OnServerEvent(0x31, SETurnStart, nullptr);
    m_pApp->OnServerEvent(0x11, SETurnStart, nullptr);
    // No client has id 0x55, so the event is dropped without an entry in the log.
    m_pApp->OnServerEvent(0x55, 3, nullptr);
    StrategyApp::DispatchServerEvent(0x11, 5, nullptr);
    EXPECT_EQ(m_pApp->GetHeldPlayers(), (std::vector<uint32_t>{0x21}));
    EXPECT_EQ(s_Log, (std::vector<std::string>{"event 12 Korrin", "event 36 Tessaly", "event 36 Aurelia",
                                               "event 5 Aurelia"}));
}

TEST_F(StrategyAppTest, UpdateDeliversHeldTurnsOnceTheHumanIsDone)
{
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    // The human has no time left but has not ended the turn either, so the held turn start stays
    // where it is.
    m_pApp->Update();
    EXPECT_TRUE(s_Log.empty());
    m_pApp->SetRunning(true);
    m_pApp->Update();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"update Aurelia", "update Korrin", "update Tessaly"}));

    s_Log.clear();
    // With the game stopped, Update no longer updates the clients, so s_Log shows deliveries
    // alone. It also shows that delivery does not depend on the running flag.
    m_pApp->SetRunning(false);
    m_pHuman->m_bEndedTurn = true;
    // An ended turn is not enough while the timer still has 3 seconds on it; delivery waits until
    // the time left reaches zero.
    m_pHuman->m_TurnTimeLeft = 3.0f;
    m_pApp->Update();
    EXPECT_TRUE(s_Log.empty());
    m_pHuman->m_TurnTimeLeft = 0.0f;
    m_pApp->Update();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"event 36 Korrin"}));
    EXPECT_TRUE(m_pApp->GetHeldPlayers().empty());

    // Without a turn timer the human's ended turn is enough.
    s_Log.clear();
    m_pHuman->m_TurnTimeLeft = GameTimers::kNoLimit;
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    m_pApp->Update();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"event 36 Korrin"}));

    // A machine without a human client delivers at once.
    s_Log.clear();
    m_pApp->SetLocalClient(nullptr);
    m_pApp->OnServerEvent(0x31, SETurnStart, nullptr);
    m_pApp->Update();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"event 36 Tessaly"}));
}

TEST_F(StrategyAppTest, TheProcessingDialogStaysUpForTheMinimumTime)
{
    std::string title;
    StringTable::Find(title, "PROCESSING_TITLE");
    FakeDialog dialog(m_Host);
    m_Host.m_pDialog = &dialog;
    // Gives the delivery a known length on the fake clock: 1.0 second minimum minus 0.2 spent
    // leaves about 0.8 to sleep.
    m_pFirstAI->m_EventSeconds = 0.2;
    m_pApp->SetMinProcessingTime(1.0f);
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    m_pApp->OnServerEvent(0x31, SETurnStart, nullptr);
    // Removing the client also removes its held id, so the dialog is never asked to show this
    // player.
    m_pApp->KillAI(0x31);
    m_pApp->OnServerEvent(0x31, SETurnStart, nullptr); // no client: dropped
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    ASSERT_EQ(m_pApp->GetHeldPlayers(), (std::vector<uint32_t>{0x21}));
    // Clears the cleanup and destruction entries left by KillAI, so that only the delivery is
    // compared below.
    s_Log.clear();

    m_pApp->DeliverHeldTurnStarts();
    EXPECT_EQ(dialog.m_Calls,
              (std::vector<std::string>{"open " + title, "player " + title + " Korrin", "close"}));
    EXPECT_EQ(s_Log, (std::vector<std::string>{"event 36 Korrin"}));
    // 0.2 seconds of delivery leave 0.8 to wait (truncated to milliseconds).
    ASSERT_EQ(m_Host.m_Slept.size(), 1u);
    // Truncating a floating-point difference close to 0.8 may give 799 as well as 800, hence the
    // tolerance of one millisecond.
    EXPECT_NEAR(m_Host.m_Slept[0], 800, 1);
    EXPECT_NEAR(dialog.m_ShownFor, 1.0, 0.002);
    EXPECT_TRUE(m_pApp->GetHeldPlayers().empty());

    // A held id without a client clears the dialog's player; nothing held, nothing shown.
    dialog.m_Calls.clear();
    m_Host.m_Slept.clear();
    m_pApp->SetMinProcessingTime(0.0f);
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    m_pApp->KillAI(0x21);
    m_pApp->DeliverHeldTurnStarts();
    // KillAI has already taken the id off the held list, so nothing is left to deliver and the
    // dialog isn't even opened.
    EXPECT_TRUE(dialog.m_Calls.empty());
    m_pApp->SetMinProcessingTime(25.0f);
    // The minimum time is capped: asking for 25 seconds stores 10.
    EXPECT_EQ(m_pApp->GetMinProcessingTime(), 10.0f);
}

TEST_F(StrategyAppTest, AHeldPlayerWithoutAClientIsSkipped)
{
    FakeDialog dialog(m_Host);
    m_Host.m_pDialog = &dialog;
    m_pApp->SetMinProcessingTime(0.0f);
    // Player 0x31 is held first on purpose. Its client is the last one added, so pop_back removes
    // exactly that one while its id stays on the held list.
    m_pApp->OnServerEvent(0x31, SETurnStart, nullptr);
    m_pApp->OnServerEvent(0x21, SETurnStart, nullptr);
    // The second player's client goes without KillAI (the game tore it down).
    const_cast<std::vector<std::unique_ptr<IStrategyClient>>&>(m_pApp->GetClients()).pop_back();
    s_Log.clear();
    m_pApp->DeliverHeldTurnStarts();
    // The calls are open, clear for 0x31, player for Korrin, close. An id without a client must
    // not stop the ones after it.
    ASSERT_EQ(dialog.m_Calls.size(), 4u);
    EXPECT_EQ(dialog.m_Calls[1], "clear");
    EXPECT_EQ(s_Log, (std::vector<std::string>{"event 36 Korrin"}));
    EXPECT_TRUE(m_Host.m_Slept.empty());
    EXPECT_TRUE(m_pApp->GetHeldPlayers().empty());
}

TEST_F(StrategyAppTest, CombatMissionFilesAndNetworkRecords)
{
    struct Encounter : IStrategyEncounter {
        IStarSystem* GetEncounterSystem() const override { return m_pSystem; }
        bool IsInNodeSpace() const override { return m_bNodeSpace; }
        IStarSystem* m_pSystem = nullptr;
        bool m_bNodeSpace = false;
    } encounter;
    EXPECT_STREQ(StrategyApp::GetCombatMissionFile(encounter), "CombatMissions/Encounter/DeepSpace.combat");
    encounter.m_bNodeSpace = true;
    EXPECT_STREQ(StrategyApp::GetCombatMissionFile(encounter), "CombatMissions/Encounter/NodeSpace.combat");
    // The node space flag is still true here, so this also shows that being in a star system takes
    // precedence. The pointer is no real system and serves only as a non-null value.
    encounter.m_pSystem = reinterpret_cast<IStarSystem*>(&encounter);
    EXPECT_STREQ(StrategyApp::GetCombatMissionFile(encounter), "CombatMissions/Encounter/InSystem.combat");

    const StringTriple status = m_pApp->GetNetworkStatus();
    EXPECT_EQ(status.m_HostName, "");
    EXPECT_EQ(status.m_LocalAddress, "");
    EXPECT_EQ(status.m_ProxyAddress, "");
    EXPECT_EQ(m_pApp->GetLocalAddress(), "");
}

TEST_F(StrategyAppTest, ShutdownReleasesTheCacheAndTheListener)
{
    struct Counted : RefCounted {
        explicit Counted(int& destroyed) : m_Destroyed(destroyed) {}
        // Counts through a reference to the test's local, which therefore has to outlive the
        // objects; kept is released by hand before the test ends.
        ~Counted() override { ++m_Destroyed; }
        int& m_Destroyed;
    };
    struct Listener : StrategyLayerListener {
        ~Listener() override { s_Log.push_back("listener destroyed"); }
    };
    struct Owner : StrategyLayerListenerOwner {
        void DetachListener(StrategyLayerListener* listener) override
        {
            s_Log.push_back(listener ? "detached" : "detached nothing");
        }
        void Release() override { s_Log.push_back("owner released"); }
    } owner;

    int destroyed = 0;
    auto* kept = new Counted(destroyed);
    m_pApp->CacheRenderObject(kept);
    m_pApp->CacheRenderObject(nullptr);
    auto* dropped = new Counted(destroyed);
    m_pApp->CacheRenderObject(dropped);
    // Gives up the test's own reference. The object survives because the cache holds one too, so
    // it is destroyed only when Shutdown empties the cache.
    dropped->Release();
    EXPECT_EQ(destroyed, 0);
    m_pApp->SetLayerListener(std::make_unique<Listener>(), &owner);
    m_pApp->Shutdown();
    EXPECT_EQ(destroyed, 1);
    // The cache took its own reference and returned just that one, leaving the creator's, which
    // the test then releases itself.
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
    // The order matters: the owner is told to detach while the listener still exists, and is
    // released only after the listener is gone.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"detached", "listener destroyed", "owner released"}));
    s_Log.clear();
    // A second Shutdown finds nothing left to release, so it must not detach, destroy or release
    // again.
    m_pApp->Shutdown();
    EXPECT_TRUE(s_Log.empty());
}

TEST(StrategyAppServices, HeadingOfAFlatDirection)
{
    // Headings are measured from the positive y axis towards positive x, so a direction along x
    // gives a quarter turn.
    Vec3 east(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(HeadingOfFlatDirection(east), static_cast<float>(M_PI / 2));
    // Nothing remains once z is dropped, so there is no length to divide by. The vector becomes
    // (0, 1, 0) and the heading 0.
    Vec3 up(0.0f, 0.0f, 5.0f);
    EXPECT_EQ(HeadingOfFlatDirection(up), 0.0f);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(up.z, 0.0f);
    // The argument is changed in place: z becomes 0, the remaining (3, -4) has length 5, and
    // dividing gives (0.6, -0.8), a heading of about 2.498 radians.
    Vec3 slanted(3.0f, -4.0f, 7.0f);
    EXPECT_FLOAT_EQ(HeadingOfFlatDirection(slanted), std::atan2(0.6f, -0.8f));
    EXPECT_FLOAT_EQ(slanted.x, 0.6f);
    EXPECT_FLOAT_EQ(slanted.y, -0.8f);
    EXPECT_EQ(slanted.z, 0.0f);
}

TEST(StrategyAppServices, SavedGamesDirectoryAndSeeds)
{
    qvtest::ScopedTempDir dir;
    EXPECT_TRUE(EnsureSavedGamesDirectory());
    EXPECT_TRUE(std::filesystem::is_directory("SavedGames"));
    // A folder that already exists counts as success, so callers may ask before every save.
    EXPECT_TRUE(EnsureSavedGamesDirectory());
    std::filesystem::remove("SavedGames");
    // A plain file now occupies the name, so the folder can't be created. The call has to log the
    // problem and return false.
    qvtest::WriteFile("SavedGames", "not a folder");
    // Starts as true so that the false checked later can only have come from the call.
    bool created = true;
    EXPECT_NE(Logged([&] { created = EnsureSavedGamesDirectory(); }).find("EnsureSavedGamesDirectory: "),
              std::string::npos);
    EXPECT_FALSE(created);

    // Four seeds from the system's source are not all the same.
    const uint32_t first = MakeRandomSeed();
    bool differs = false;
    for (int i = 0; i < 3; ++i)
        differs = differs || MakeRandomSeed() != first;
    EXPECT_TRUE(differs);
}

TEST(StrategyAppServices, TheApplicationOwnsTheFlagsWord)
{
    qvtest::ScopedTempDir dir;
    // The real Application is the host here, which shows that the flag changes made through
    // StrategyApp land in the application's own word.
    Application application;
    StrategyApp* strategy = application.GetStrategyApp();
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(StrategyApp::GetInstance(), strategy);
    // Constructed with the lowest bit set and the next three clear.
    EXPECT_EQ(application.GetStrategyFlags(), StrategyApp::FLAG_AUTO_REFUEL);
    strategy->SetRunning(true);
    EXPECT_EQ(application.GetStrategyFlags(), StrategyApp::FLAG_AUTO_REFUEL | StrategyApp::FLAG_RUNNING);
    EXPECT_TRUE(IsStrategyGameRunning());
    // Leaving only adds its bit. The running bit stays set until SetRunning(false) is called.
    strategy->OnLeaveGame();
    EXPECT_EQ(application.GetStrategyFlags(),
              StrategyApp::FLAG_AUTO_REFUEL | StrategyApp::FLAG_RUNNING | StrategyApp::FLAG_LEFT_GAME);
    // This test has no fixture to reset the running flag, so it has to switch it off itself before
    // other tests run.
    strategy->SetRunning(false);
    EXPECT_FALSE(IsStrategyGameRunning());
}

} // namespace
