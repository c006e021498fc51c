// The application hosts and joins strategy games and battles: a single-player
// game in process, a game of two processes over ENet on 127.0.0.1 (each the
// real Application, started as the program starts it), the combat command
// throttle, the network error texts and the refusals.
#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "IntroSkip.h"
#include "LoggedCall.h"
#include "MatchServerProgram.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/ScriptState.h"
#include "engine/core/StringTable.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/net/NetResult.h"
#include "engine/net/NetworkConfig.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextBox.h"
#include "game/app/AppVersion.h"
#include "game/app/Application.h"
#include "game/app/CombatCommandThrottle.h"
#include "game/app/MessageBoxQueue.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/TimeLimitCondition.h"
#include "game/combat/view/CombatScreen.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/APIContext.h"
#include "game/strategy/client/GameBrowser.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/ui/diplomacy/ChatWindow.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "platform/system/InternetMatchmaking.h"
#include "platform/system/LanMatchmaking.h"
#include "platform/system/NetworkInterfaces.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTurns = 5;
constexpr double kStepSeconds = 20.0;
constexpr const char* kPassword = "secret";

std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

using appprocess::StartApplication;
using appprocess::TickUntil;
using appprocess::WriteSettings;

// The scripted player of the application's game: orders once a turn and
// ends it, up to the last turn it plays; the turns seen, each once.
class ScriptedPlayer {
public:
    // It answers no combat setup: a turn's encounters take the automatic
    // answer, as they did before the dialog, instead of waiting for a person.
    explicit ScriptedPlayer(Application& application) : m_App(application)
    {
        m_App.SetCombatSetupOpener([] { return false; });
    }
    ~ScriptedPlayer() { m_App.SetCombatSetupOpener(nullptr); }
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    void Play()
    {
        StrategyNetworkClient* network = m_App.GetStrategyClient();
        auto* client = dynamic_cast<StrategyClient*>(m_App.GetStrategyApp()->GetClient());
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        if (!network || !client || !game || network->GetState() != StrategyNetworkClient::STATE_PLAYING)
            return;
        const int32_t turn = game->GetCurrentTurn();
        if (m_Turns.empty() || m_Turns.back() != turn) {
            if (m_Turns.empty())
                m_LastTurn = turn + kTurns - 1;
            m_Turns.push_back(turn);
        }
        if (turn > m_LastTurn || m_OrderedTurn == turn || client->IsEndTurnPending())
            return;
        m_OrderedTurn = turn;
        m_Orders += netgame::ScriptOrders(*client, turn);
        client->EndTurn(true);
    }
    // Every turn played has ended and the one after begun.
    bool Finished() const { return m_Turns.size() == static_cast<size_t>(kTurns + 1); }
    // The game's state checksum; the same on every machine while nobody acts.
    uint32_t Checksum() const
    {
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        return game ? game->SyncLogState() : 0;
    }

    Application& m_App;
    std::vector<int32_t> m_Turns;
    int32_t m_LastTurn = 0;
    int32_t m_OrderedTurn = -1;
    uint32_t m_Orders = 0;
};

using appprocess::Joined;

// ---------------------------------------------------------------- throttle

TEST(CombatCommandThrottleTest, BurstsOfThreePassAndTheFourthIsDropped)
{
    struct Step {
        double m_Time;
        bool m_bBypass;
        bool m_bSent;
        int32_t m_Count;
    };
    struct Case {
        const char* m_What;
        std::vector<Step> m_Steps;
    };
    const Case cases[] = {
        {"four 0.05 s apart after a quiet spell, a fifth 0.25 s after the third",
         {{10.0, false, true, 1},
          {10.05, false, true, 2},
          {10.10, false, true, 3},
          {10.15, false, false, 3},
          {10.35, false, true, 1}}},
        {"commands of one frame never throttle each other",
         {{5.0, false, true, 1}, {5.0, false, true, 2}, {5.0, false, true, 3}, {5.0, false, true, 4}}},
        {"a bypassed command goes inside a full burst and counts",
         {{1.0, false, true, 1},
          {1.01, false, true, 2},
          {1.02, false, true, 3},
          {1.03, true, true, 4},
          {1.04, false, false, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        CombatCommandThrottle throttle;
        for (size_t i = 0; i < c.m_Steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.m_Steps[i];
            const double last = throttle.m_LastTime;
            EXPECT_EQ(throttle.Admit("CMDMove", step.m_Time, step.m_bBypass), step.m_bSent);
            EXPECT_EQ(throttle.m_BurstCount, step.m_Count);
            EXPECT_EQ(throttle.m_LastTime, step.m_bSent ? step.m_Time : last) << "a drop keeps the last time";
        }
    }
    CombatCommandThrottle throttle;
    for (double time : {2.0, 2.05, 2.1})
        throttle.Admit("CMDFire", time, false);
    const std::string logged = qvtest::Logged([&] { EXPECT_FALSE(throttle.Admit("CMDMove", 2.15, false)); });
    EXPECT_NE(logged.find("Throttling combat commands.  Dropping CMDMove, 0.05"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("seconds since last command (CMDFire).\n"), std::string::npos) << logged;
}

// ---------------------------------------------------------------- one process

class ApplicationHostingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSettings();
        ASSERT_TRUE(StartApplication(m_Application));
    }
    void TearDown() override { m_Application.Shutdown(); }

    std::string CurrentMessage() const
    {
        const MessageBoxQueue* queue = m_Application.GetMessageQueue();
        return queue && queue->GetCurrent() ? queue->GetCurrent()->GetText().GetText() : std::string();
    }

    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
};

TEST_F(ApplicationHostingTest, NetworkErrorsShowTheirTextAndAFailedJoinLeavesTheScreen)
{
    m_Application.OnNetworkError(0);
    m_Application.OnNetworkError(kNetStatusLocalClosed);
    EXPECT_EQ(CurrentMessage(), "") << "codes 0 and 15 show nothing";
    m_Application.OnNetworkError(1);
    EXPECT_EQ(CurrentMessage(), Text("NETERROR_GENERIC"));
    m_Application.GetMessageQueue()->GetCurrent()->Accept();
    m_Application.IsRunning();
    EXPECT_EQ(CurrentMessage(), "");

    // No connection to any host: the join fails, names the error and makes nothing.
    const std::string logged =
        qvtest::Logged([&] { EXPECT_FALSE(m_Application.JoinStrategyGame(StringTriple(), "")); });
    EXPECT_NE(logged.find("Network: Could not join strategy game: NETERR_GENERIC.\n"), std::string::npos)
        << logged;
    EXPECT_EQ(m_Application.GetStrategyClient(), nullptr);
    EXPECT_EQ(m_Application.GetStrategyNetworkMode(), 0);
    SNMJoin join;
    EXPECT_EQ(m_Application.SendToStrategyServer(join), 0) << "nothing to send through";
    EXPECT_FALSE(m_Application.IsStrategyServerReadyToLaunch());

    // An address the transport cannot reach: the error shows, nothing else changes.
    GameAddress bad;
    bad.m_Host = "127.0.0.1";
    bad.m_Port = 70000;
    EXPECT_FALSE(m_Application.JoinByAddress(bad, "", nullptr, true));
    EXPECT_EQ(m_Application.GetNatJoin(), nullptr);
    EXPECT_EQ(m_Application.GetStrategyClient(), nullptr);
    EXPECT_EQ(CurrentMessage(), Text("NETERROR_GENERIC"));
}

// A battle joined by a machine on no network: without an address nothing
// starts; with one the join connects first and makes the battle's client
// only once connected (nobody answers here), and a second join waits.
TEST_F(ApplicationHostingTest, ABattleJoinedFromNoNetworkConnectsToItsAddressFirst)
{
    const std::string logged =
        qvtest::Logged([&] { EXPECT_FALSE(m_Application.JoinCombatGame(StringTriple(), "")); });
    EXPECT_NE(logged.find("Application::JoinCombatGame: no network to join the battle over.\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(m_Application.GetNatJoin(), nullptr);
    EXPECT_EQ(m_Application.GetCombatClient(), nullptr);

    EXPECT_TRUE(m_Application.JoinCombatGame(StringTriple("127.0.0.1", 1), ""));
    EXPECT_NE(m_Application.GetNatJoin(), nullptr) << "connecting";
    EXPECT_EQ(m_Application.GetCombatClient(), nullptr);
    EXPECT_FALSE(m_Application.JoinCombatGame(StringTriple("127.0.0.1", 1), "")) << "one join at a time";
    EXPECT_EQ(m_Application.GetCombatClient(), nullptr);
}

TEST_F(ApplicationHostingTest, ASinglePlayerGameHostedInProcessPlaysFiveTurns)
{
    ASSERT_TRUE(
        m_Application.HostStrategyGame(SyncServer::MODE_LOCAL, false, netgame::HeadlessGameSetup(1, 40)));
    StrategyNetworkServer* server = m_Application.GetStrategyServer();
    StrategyNetworkClient* client = m_Application.GetStrategyClient();
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(m_Application.GetStrategyNetworkMode(), 0);
    EXPECT_EQ(m_Application.GetStrategyHostingMode(), 0);
    EXPECT_EQ(m_Application.GetStrategyNetworkClient(), client);
    const SyncSettings& sync = server->GetSyncSettings();
    EXPECT_EQ(sync.m_SwapInterval, 20);
    EXPECT_EQ(sync.m_CheckInterval, 1);
    EXPECT_EQ(sync.m_HistorySize, 20);
    EXPECT_FALSE(m_Application.IsStrategyServerReadyToLaunch()) << "only a network game asks its clients";

    // Hosting again refuses and leaves the running game alone.
    const std::string logged = qvtest::Logged([&] {
        EXPECT_FALSE(
            m_Application.HostStrategyGame(SyncServer::MODE_LOCAL, false, netgame::HeadlessGameSetup(1, 40)));
    });
    EXPECT_NE(logged.find("Application::HostStrategyGame: a strategy game is hosted already.\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(m_Application.GetStrategyServer(), server);
    EXPECT_EQ(m_Application.GetStrategyClient(), client);
    // So does a join: the client is this game's.
    EXPECT_FALSE(m_Application.JoinStrategyGame(StringTriple(), ""));
    EXPECT_EQ(m_Application.GetStrategyClient(), client);

    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return Joined(*server, 1); }, kStepSeconds));
    m_Application.LaunchStrategyGame();
    ScriptedPlayer player(m_Application);
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return player.Finished(); }, 60.0, [&] { player.Play(); }))
        << "turns seen " << player.m_Turns.size() << ", client state " << client->GetState();
    EXPECT_GT(player.m_Orders, 0u);
    EXPECT_EQ(client->GetSyncErrorFrame(), -1);
    for (size_t i = 1; i < player.m_Turns.size(); ++i)
        EXPECT_EQ(player.m_Turns[i], player.m_Turns[0] + static_cast<int32_t>(i));
}

// A game hosted straight after start-up, before the main menu made the
// definitions (a join from the command line gets there as early), plays with
// this application's own: its players' starting designs are built of real
// sections, whatever definitions the process held before.
TEST_F(ApplicationHostingTest, AGameHostedBeforeTheMainMenuPlaysWithTheApplicationsDefinitions)
{
    EXPECT_EQ(m_Application.GetGameDefinitions(), nullptr);
    ASSERT_TRUE(
        m_Application.HostStrategyGame(SyncServer::MODE_LOCAL, false, netgame::HeadlessGameSetup(1, 40)));
    ASSERT_NE(m_Application.GetGameDefinitions(), nullptr);
    EXPECT_EQ(GameDefinitions::GetCurrent(), m_Application.GetGameDefinitions());
    EXPECT_TRUE(m_Application.IsStrategyAICreated());

    StrategyNetworkServer* server = m_Application.GetStrategyServer();
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return Joined(*server, 1); }, kStepSeconds));
    m_Application.LaunchStrategyGame();
    StrategyApp* app = m_Application.GetStrategyApp();
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return app->IsRunning(); }, kStepSeconds));
    auto* client = dynamic_cast<StrategyClient*>(app->GetClient());
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetLocalPlayer(), nullptr);
    const std::vector<ShipDesign*>& designs = client->GetLocalPlayer()->m_Designs;
    ASSERT_FALSE(designs.empty());
    for (const ShipDesign* design : designs) {
        EXPECT_NE(design->GetSection(0), nullptr);
        EXPECT_GT(design->GetBuildCost(), 0);
    }
}

// The running game keeps its local client pushed, so a game script state
// made now reads the game as the local player sees it; the end of the game
// takes the client off again.
TEST_F(ApplicationHostingTest, ScriptsOfTheRunningGameReadItThroughTheLocalClient)
{
    EXPECT_EQ(APIContext::GetDepth(), 1);
    ASSERT_TRUE(
        m_Application.HostStrategyGame(SyncServer::MODE_LOCAL, false, netgame::HeadlessGameSetup(1, 40)));
    StrategyNetworkServer* server = m_Application.GetStrategyServer();
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return Joined(*server, 1); }, kStepSeconds));
    m_Application.LaunchStrategyGame();
    StrategyApp* app = m_Application.GetStrategyApp();
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return app->IsRunning(); }, kStepSeconds));
    auto* client = dynamic_cast<StrategyClient*>(app->GetClient());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(APIContext::GetDepth(), 2);
    EXPECT_EQ(APIContext::GetTopClient(), client);
    EXPECT_EQ(GetScriptServer(), app->GetStrategyServer());

    ScriptState script;
    ASSERT_TRUE(script.CreateSandboxed());
    ASSERT_TRUE(script.RunText("name = cl_GetPlayerName(cl_GetCurrentPlayer()) systems = cl_GetNumSystems()",
                               "probe"));
    lua_State* state = script.Get();
    lua_getglobal(state, "name");
    lua_getglobal(state, "systems");
    ASSERT_NE(lua_tostring(state, -2), nullptr);
    EXPECT_EQ(std::string(lua_tostring(state, -2)), client->GetLocalPlayer()->m_Name);
    EXPECT_EQ(lua_tonumber(state, -1), client->GetSystemCount());
    lua_pop(state, 2);

    app->EndGame();
    EXPECT_EQ(APIContext::GetDepth(), 1);
    EXPECT_EQ(GetScriptServer(), nullptr);
}

// A battle's objects as the combat session will make them.
class StandInBattleServer : public SyncServer {};
class StandInBattleClient : public SyncClient {
public:
    bool OnLoad(SyncLoadObject*, int32_t) override { return true; }
    uint32_t ComputeChecksum() override { return 0; }
};
class StandInBattle : public ICombatGame {};
class StandInFactory : public ICombatGameFactory {
public:
    std::unique_ptr<SyncServer> CreateCombatServer() override
    {
        return std::make_unique<StandInBattleServer>();
    }
    std::unique_ptr<SyncClient> CreateCombatClient(bool standalone) override
    {
        m_Standalone.push_back(standalone);
        return std::make_unique<StandInBattleClient>();
    }
    LaunchSummary Summarize(SyncLoadObject&) override { return {"Skirmish", {"Ann", "Bo"}}; }
    std::unique_ptr<ICombatGame> CreateCombat(SyncLoadObject&, int32_t) override
    {
        return std::make_unique<StandInBattle>();
    }
    std::vector<bool> m_Standalone;
};

class TestCombatCommand : public NetMessage {
    NET_MESSAGE_TYPE(TestCombatCommand)
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};
DEFINE_NET_MESSAGE_TYPE(TestCombatCommand, SENDER_ANY_CLIENT)

// The application's clock in milliseconds, as the test sets it.
uint64_t g_TestTicks = 0;
uint64_t TestTicks()
{
    return g_TestTicks;
}

TEST_F(ApplicationHostingTest, AThrottledCombatCommandIsNeverIssuedNorSent)
{
    CombatLaunchRequest request;
    request.m_Flags = 0x1 | 0x8 | 0x10;
    m_Application.SetCombatGameFactory(std::make_unique<StandInFactory>());
    ASSERT_TRUE(m_Application.HostCombatGame(0, request, 1.0f));
    g_TestTicks = 0;
    m_Application.SetFrameClock(std::make_unique<FrameClock>(&TestTicks, 1000.0));
    std::vector<bool> sent;
    const std::string logged = qvtest::Logged([&] {
        SetConsoleVerbosity(4);
        for (uint64_t ms : {10000u, 10050u, 10100u, 10150u, 10350u}) {
            g_TestTicks = ms;
            m_Application.GetFrameClock()->Tick();
            CombatCommandShipManeuver roll;
            roll.m_Maneuver = 1;
            sent.push_back(m_Application.SubmitCombatCommand(roll, false));
        }
    });
    EXPECT_EQ(sent, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_NE(logged.find("Throttling combat commands.  Dropping CombatCommandShipManeuver, 0.05"),
              std::string::npos)
        << logged;
    size_t issued = 0;
    for (size_t at = logged.find("Begin ship maneuver: roll_right\n"); at != std::string::npos;
         at = logged.find("Begin ship maneuver: roll_right\n", at + 1))
        ++issued;
    EXPECT_EQ(issued, 4u) << "the dropped command's issue hook never ran";
}

TEST_F(ApplicationHostingTest, BattlesNeedTheCombatSessionsFactoryAndAnInProcessBattleIsNeverChecked)
{
    // Start-up installs the combat session's factory; without one nothing is hosted.
    m_Application.SetCombatGameFactory(nullptr);
    CombatLaunchRequest request;
    request.m_Flags = 0x1 | 0x8 | 0x10;
    std::string logged =
        qvtest::Logged([&] { EXPECT_FALSE(m_Application.HostCombatGame(0, request, 1.0f)); });
    EXPECT_NE(logged.find("Application::HostCombatGame: this build cannot host a battle yet.\n"),
              std::string::npos);
    EXPECT_EQ(m_Application.GetCombatServer(), nullptr);
    TestCombatCommand command;
    EXPECT_FALSE(m_Application.SubmitCombatCommand(command, true)) << "no battle client";

    auto factory = std::make_unique<StandInFactory>();
    StandInFactory* made = factory.get();
    m_Application.SetCombatGameFactory(std::move(factory));
    ASSERT_TRUE(m_Application.HostCombatGame(0, request, 1.0f));
    ASSERT_NE(m_Application.GetCombatServer(), nullptr);
    ASSERT_NE(m_Application.GetCombatClient(), nullptr);
    EXPECT_EQ(made->m_Standalone, std::vector<bool>{true}) << "bit 1 clear: the battle stands alone";
    EXPECT_FALSE(m_Application.GetCombatServer()->GetSyncSettings().m_bSyncChecks);
    EXPECT_FALSE(m_Application.GetCombatServer()->GetSyncSettings().m_bSyncLogging);
    EXPECT_TRUE(m_Application.SubmitCombatCommand(command, false));
    EXPECT_EQ(m_Application.GetCommandThrottle().m_LastName, "TestCombatCommand");

    SyncLoadObject parameters;
    logged = qvtest::Logged([&] { EXPECT_TRUE(m_Application.LoadCombatGame(parameters, 0)); });
    EXPECT_NE(logged.find("Loading combat game:\n    Name: Skirmish\n    Player 0: Ann\n    Player 1: Bo\n"
                          "Combat game loaded.\n"),
              std::string::npos)
        << logged;
    EXPECT_NE(m_Application.GetCombat(), nullptr);
}

// A battle that notes what the application's frame hands it.
class FrameBattle : public ICombatGame, public IHotKeyCommandTarget {
public:
    IHotKeyCommandTarget* GetCommandTarget() override { return this; }
    bool DispatchScreenEvent(const InputEvent& event) override
    {
        m_Events.push_back(event.type);
        return true;
    }
    void UpdatePausedView(float dt) override { m_ViewTimes.push_back(dt); }
    void Render(SceneRenderContext& context) override { m_Devices.push_back(context.m_pDevice); }
    void GetCommandState(int32_t id, uint32_t* state) override { *state |= id == 55 ? 3u : 1u; }
    void ExecuteCommand(int32_t id) override { m_Executed.push_back(id); }

    std::vector<InputEventType> m_Events;
    std::vector<float> m_ViewTimes;
    std::vector<DrawDevice*> m_Devices;
    std::vector<int32_t> m_Executed;
};
class FrameBattleFactory : public StandInFactory {
public:
    std::unique_ptr<ICombatGame> CreateCombat(SyncLoadObject&, int32_t) override
    {
        auto battle = std::make_unique<FrameBattle>();
        m_pBattle = battle.get();
        return battle;
    }
    FrameBattle* m_pBattle = nullptr;
};

TEST_F(ApplicationHostingTest, TheLoadedBattleTakesItsKeysTheFramesTimeAndItsSceneUntilItEnds)
{
    auto owned = std::make_unique<FrameBattleFactory>();
    FrameBattleFactory* factory = owned.get();
    m_Application.SetCombatGameFactory(std::move(owned));
    InputEvent key;
    key.type = InputEventType::Key;
    InputEvent character;
    character.type = InputEventType::Character;
    InputEvent move;
    move.type = InputEventType::MouseMove;
    // The intro sequence sees events first: a click skips its splash (the
    // movies are missing here), then its fades run out.
    InputEvent click;
    click.type = InputEventType::MouseButton;
    click.mouseButton = MouseButtonEventData{5, 5, 0, KEY_MOUSE_LEFT, 0};
    m_Application.OnRender();
    m_Application.HandleEvent(click);
    for (int i = 0; i < 400 && m_Application.HasTitleSequence(); ++i) {
        m_Application.OnRender();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(m_Application.HasTitleSequence()) << "the application draws on its device";
    EXPECT_FALSE(m_Application.PostHandleEvent(key)) << "no battle yet";

    SyncLoadObject parameters;
    {
        qvtest::LogCapture quiet(4);
        ASSERT_TRUE(m_Application.LoadCombatGame(parameters, 0));
    }
    FrameBattle* battle = factory->m_pBattle;
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(m_Application.GetHotKeyScreens().m_pBattle, battle);
    uint32_t state = 0;
    m_Application.GetCommandState(55, &state);
    EXPECT_EQ(state, 3u) << "enabled and ticked, as the battle says";
    for (int32_t id : {49, 55, 67, 89})
        m_Application.ExecuteCommand(id);
    EXPECT_EQ(battle->m_Executed, (std::vector<int32_t>{49, 55, 67, 89}));

    // Key and character events the panels left go to the battle, and its
    // answer is the application's.
    EXPECT_TRUE(m_Application.PostHandleEvent(key));
    EXPECT_TRUE(m_Application.PostHandleEvent(character));
    EXPECT_FALSE(m_Application.PostHandleEvent(move));
    EXPECT_EQ(battle->m_Events,
              (std::vector<InputEventType>{InputEventType::Key, InputEventType::Character}));

    // Every frame hands the battle its duration.
    g_TestTicks = 1000;
    m_Application.SetFrameClock(std::make_unique<FrameClock>(&TestTicks, 1000.0));
    m_Application.GetFrameClock()->Tick();
    for (uint64_t ms : {1016u, 1048u}) {
        g_TestTicks = ms;
        m_Application.GetFrameClock()->Tick();
        m_Application.Tick();
    }
    ASSERT_EQ(battle->m_ViewTimes.size(), 2u);
    EXPECT_FLOAT_EQ(battle->m_ViewTimes[0], 0.016f);
    EXPECT_FLOAT_EQ(battle->m_ViewTimes[1], 0.032f);
    // The render step draws its scene on the application's device.
    m_Application.OnRender();
    EXPECT_EQ(battle->m_Devices, std::vector<DrawDevice*>{m_Application.GetDrawDevice()});

    m_Application.EndCombat();
    EXPECT_EQ(m_Application.GetHotKeyScreens().m_pBattle, nullptr);
    EXPECT_FALSE(m_Application.PostHandleEvent(key));
    state = 0;
    m_Application.GetCommandState(55, &state);
    EXPECT_EQ(state, 0u);
}

TEST_F(ApplicationHostingTest, TheSessionsBattleAnswersTheBattleKeysAndItsHUDKeyHidesTheInterface)
{
    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = "CombatMissions/Encounter/DeepSpace.combat";
    launch.m_Players.resize(2);
    {
        qvtest::LogCapture quiet(4);
        ASSERT_TRUE(m_Application.LoadCombatGame(launch, 1)) << "through the factory start-up installs";
    }
    GameCombatSim* battle = GameCombatSim::GetInstance();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(m_Application.GetHotKeyScreens().m_pBattle, nullptr);
    auto state = [&](int32_t id) {
        uint32_t bits = 0;
        m_Application.GetCommandState(id, &bits);
        return bits;
    };
    EXPECT_EQ(state(67), 1u);
    EXPECT_EQ(state(53), 0u) << "no battle client holds a level";
    EXPECT_EQ(state(56), 0u) << "single step waits for the pause";
    m_Application.ExecuteCommand(55);
    EXPECT_TRUE(battle->IsPaused());
    EXPECT_EQ(state(55), 2u) << "ticked while paused; no client to run it";
    EXPECT_EQ(state(56), 1u);
    EXPECT_EQ(state(50), 0u) << "the strategy layer's keys stay off during a battle";

    ASSERT_TRUE(m_Application.IsUIVisible());
    m_Application.ExecuteCommand(67);
    EXPECT_FALSE(m_Application.IsUIVisible());
    m_Application.ExecuteCommand(67);
    EXPECT_TRUE(m_Application.IsUIVisible());

    // Outside a strategy game there is no communication screen: the chat key
    // opens and closes the chat window.
    ASSERT_EQ(GetCommScreen(), nullptr);
    ASSERT_NE(m_Application.GetChatWindow(), nullptr);
    m_Application.ExecuteCommand(1);
    EXPECT_TRUE(m_Application.GetChatWindow()->IsOpen());
    EXPECT_TRUE(m_Application.IsChatWindowOpen());
    EXPECT_EQ(m_Application.GetChatEntry(), &m_Application.GetChatWindow()->GetEntry());
    m_Application.ExecuteCommand(1);
    EXPECT_FALSE(m_Application.GetChatWindow()->IsOpen());

    {
        qvtest::LogCapture quiet(4);
        m_Application.EndCombat();
    }
    EXPECT_EQ(m_Application.GetHotKeyScreens().m_pBattle, nullptr);
    EXPECT_EQ(state(67), 0u);
}

// A factory that loads the combat session's battle from its launch record.
class SessionBattle : public ICombatGame {
public:
    explicit SessionBattle(std::unique_ptr<GameCombatSim> battle) : m_pBattle(std::move(battle)) {}
    std::unique_ptr<GameCombatSim> m_pBattle;
};
class SessionBattleFactory : public StandInFactory {
public:
    std::unique_ptr<ICombatGame> CreateCombat(SyncLoadObject& parameters, int32_t player) override
    {
        auto* launch = dynamic_cast<CombatLaunchParams*>(&parameters);
        std::unique_ptr<GameCombatSim> battle = launch ? GameCombatSim::Create(*launch, player) : nullptr;
        return battle ? std::make_unique<SessionBattle>(std::move(battle)) : nullptr;
    }
};

TEST_F(ApplicationHostingTest, ALoadedBattlePlaysTheLocalPlayersBattleMusic)
{
    m_Application.SetCombatGameFactory(std::make_unique<SessionBattleFactory>());
    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = "CombatMissions/Encounter/DeepSpace.combat";
    launch.m_Players.resize(2);
    launch.m_Players[0].m_Species = SPECIES_HUMAN;
    launch.m_Players[1].m_Species = SPECIES_REDEDO;
    const std::string logged = qvtest::Logged([&] { EXPECT_TRUE(m_Application.LoadCombatGame(launch, 1)); });
    EXPECT_NE(logged.find("PlayMusic: Music/combat_rededo_001.ogg"), std::string::npos) << logged;
    ASSERT_NE(m_Application.GetCombat(), nullptr);
    EXPECT_NE(GameCombatSim::GetInstance(), nullptr);
    EXPECT_EQ(GetMusicCues()[GetCurrentMusicCue()].m_Situation, MUSIC_BATTLE);
    // Without the factory's links a battle is silent.
    m_Application.SetCombatGameFactory(nullptr);
    EXPECT_EQ(GetCombatSessionLinks().CreateCombatScreen("Combat"), nullptr);
}

// A skirmish the application hosts in process, through the factory it
// installs at start-up: the battle's server launches it to the host's own
// client, the application builds the battle for it, the player nobody
// holds goes to the computer, the frames run, and once the battle's time is
// up the battle ends with no combat screen to close and everything goes.
TEST_F(ApplicationHostingTest, AHostedSkirmishLoadsRunsItsFramesAndEndsWhenItsTimeIsUp)
{
    CombatLaunchRequest request;
    request.m_Flags = 0x02; // the host's own client opens no ship selection
    ASSERT_TRUE(m_Application.HostCombatGame(0, request, 1.0f));
    auto* server = dynamic_cast<CombatNetworkServer*>(m_Application.GetCombatServer());
    auto* client = dynamic_cast<CombatNetworkClient*>(m_Application.GetCombatClient());
    ASSERT_NE(server, nullptr) << "the session's battle server";
    ASSERT_NE(client, nullptr) << "the session's battle client";
    EXPECT_FALSE(client->SelectsShips());
    CombatLaunchRequest again;
    EXPECT_FALSE(m_Application.HostCombatGame(0, again, 1.0f)) << "one battle at a time";
    EXPECT_EQ(m_Application.GetCombatServer(), server);

    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return server->GetClientCount() == 1; }, kStepSeconds));
    server->SetClientPlayer(0, 0);
    CombatLaunchParams launch;
    launch.m_Name = CombatLaunchParams::kLoadName;
    launch.m_EnvironmentName = "CombatMissions/Encounter/DeepSpace.combat";
    launch.m_Players.resize(2);
    launch.m_Players[0].m_Name = "Ann";
    launch.m_Players[1].m_Name = "Bo";
    launch.m_Players[0].m_Species = SPECIES_HUMAN;
    launch.m_Players[1].m_Species = SPECIES_REDEDO;
    launch.m_RelationSize = 2;
    launch.m_RelationCount = 1;
    launch.m_Relations.assign(1, 0);
    launch.m_TimeLimit = 20.0f;
    std::string logged;
    {
        qvtest::LogCapture capture(4);
        ASSERT_TRUE(server->Launch(launch));
        ASSERT_TRUE(TickUntil(
            m_Application, [&] { return m_Application.GetCombat() != nullptr; }, kStepSeconds));
        logged = capture.Text();
    }
    EXPECT_NE(logged.find("Loading combat game:\n    Name: Combat\n    Player 0: Ann\n    Player 1: Bo\n"),
              std::string::npos)
        << logged;
    GameCombatSim* battle = GameCombatSim::GetInstance();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(client->GetSim(), battle);
    // Each side holds a ship in reserve before the first frame, so nobody is
    // eliminated and only the time limit ends the battle.
    battle->GetPlayer(0)->m_NumReserves = 1;
    battle->GetPlayer(1)->m_NumReserves = 1;
    EXPECT_EQ(battle->GetFrameCount(), 0u);
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return battle->GetPlayer(1)->IsAI(); }, kStepSeconds))
        << "the player nobody holds goes to the computer";
    EXPECT_FALSE(battle->GetPlayer(0)->IsAI());
    // Now that it runs, battle time runs a hundred times as fast as the clock.
    CombatNetClock::RunFaster(100);
    // The battle's keys step the client's level.
    uint32_t state = 0;
    m_Application.GetCommandState(53, &state);
    EXPECT_EQ(state, 1u) << "enabled with the battle client";
    for (int i = 0; i < 3; ++i)
        m_Application.ExecuteCommand(53);
    EXPECT_EQ(client->GetTimeCompression(), 3);
    float lastTime = 0.0f;
    bool resultShown = false;
    ASSERT_TRUE(TickUntil(
        m_Application, [&] { return m_Application.GetCombat() == nullptr; }, kStepSeconds,
        [&] {
            if (GameCombatSim* running = GameCombatSim::GetInstance()) {
                lastTime = running->GetTime();
                // The player reads the result and leaves with OK.
                auto* screen = dynamic_cast<CombatScreen*>(running->GetCombatScreen());
                if (screen && screen->GetViewIndex() == CombatView::VIEW_CINEMATIC) {
                    InputEvent escape;
                    escape.type = InputEventType::Key;
                    escape.key = KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1};
                    screen->DispatchEvent(escape);
                }
                // These ticks run without the frame clock: the screen gets
                // its frame time here, so that the result's delay runs out.
                if (screen)
                    screen->Update(0.05f);
                if (screen && screen->GetResultDialog()) {
                    resultShown = true;
                    screen->GetResultDialog()->Accept();
                }
            }
        }))
        << "the battle did not end; battle time " << lastTime;
    EXPECT_TRUE(resultShown) << "the battle's screen showed its result";
    EXPECT_GE(lastTime, 19.0f) << "it ran until its time was up";
    EXPECT_EQ(GameCombatSim::GetInstance(), nullptr);
    EXPECT_EQ(m_Application.GetCombatServer(), nullptr);
    EXPECT_EQ(m_Application.GetCombatClient(), nullptr);
    CombatNetClock::Set(nullptr, 0);
}

// ---------------------------------------------------------------- two processes

// The joining process: reads the host's port, is refused with a wrong
// password, joins by address with the game's password, plays its
// turns, writes "turns checksum" to resultPath once nobody acts, keeps its
// connection until the host says it is done, and quits through the
// shutdown. 0, or the code of the step that failed.
int RunJoiningProcess(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    alarm(200);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteSettings();
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        // A wrong password: the host refuses, the error shows and nothing is made.
        if (!application.JoinByAddress(address, "wrong", nullptr, true))
            result = 15;
        MessageBoxQueue* queue = application.GetMessageQueue();
        auto refused = [&] { return !application.GetNatJoin() && queue->GetCurrent(); };
        if (result == 0 && !TickUntil(application, refused, kStepSeconds))
            result = 16;
        if (result == 0 && (application.GetStrategyClient() || !queue->GetCurrent() ||
                            queue->GetCurrent()->GetText().GetText() != Text("NETERROR_INVALIDPASSWORD")))
            result = 17;
        if (result == 0) {
            queue->GetCurrent()->Accept();
            application.IsRunning();
            if (queue->GetCurrent())
                result = 18;
        }
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 12;
        if (result == 0 && !TickUntil(
                               application, [&] { return !application.GetNatJoin(); }, kStepSeconds))
            result = 13;
        if (result == 0 && !application.GetStrategyClient())
            result = 14;
        ScriptedPlayer player(application);
        if (result == 0 && !TickUntil(
                               application, [&] { return player.Finished(); }, 90.0, [&] { player.Play(); }))
            result = 20;
        // Nobody acts now: the state settles.
        TickUntil(
            application, [] { return false; }, 1.0);
        if (result == 0 && application.GetStrategyClient()->GetSyncErrorFrame() != -1)
            result = 21;
        if (result == 0 && application.GetStrategyNetworkMode() != 1)
            result = 22;
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %u\n", player.Finished() ? player.m_Turns.back() : -1, player.Checksum());
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
    }
    return result;
}

// The host's side of the game: hosts in network mode, hands the joining
// process its port, launches once both are in the lobby, plays, compares the
// settled games and lets the joining process go.
void HostAndPlay(Application& application, int controlFd, pid_t pid, const fs::path& resultPath, int& status)
{
    GameSetupParams setup = netgame::HeadlessGameSetup(2, 60);
    setup.m_bFlag = true;
    setup.m_Text = kPassword;
    ASSERT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
    StrategyNetworkServer* server = application.GetStrategyServer();
    EXPECT_EQ(application.GetStrategyNetworkMode(), 1);
    EXPECT_EQ(application.GetStrategyHostingMode(), 1);
    ASSERT_TRUE(TickUntil(
        application, [&] { return Joined(*server, 1); }, kStepSeconds))
        << "the host's own client did not reach its lobby";
    const uint16_t port = Network::GetService().GetHostPort();
    ASSERT_NE(port, 0);
    ASSERT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
    ASSERT_TRUE(TickUntil(
        application, [&] { return Joined(*server, 2); }, kStepSeconds))
        << "the joining process did not reach the lobby";
    ASSERT_TRUE(TickUntil(
        application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds));
    application.LaunchStrategyGame();

    ScriptedPlayer player(application);
    EXPECT_TRUE(TickUntil(
        application, [&] { return player.Finished(); }, 90.0, [&] { player.Play(); }))
        << "turns seen " << player.m_Turns.size();
    EXPECT_GT(player.m_Orders, 0u);
    // The joining process reports once the state settled.
    EXPECT_TRUE(TickUntil(
        application, [&] { return fs::exists(resultPath); }, 30.0));
    TickUntil(
        application, [] { return false; }, 0.2);
    int joinedTurn = -2;
    uint32_t joinedChecksum = 0;
    if (FILE* file = fopen(resultPath.c_str(), "r")) {
        EXPECT_EQ(fscanf(file, "%d %u", &joinedTurn, &joinedChecksum), 2);
        fclose(file);
    }
    ASSERT_TRUE(player.Finished());
    EXPECT_EQ(joinedTurn, player.m_Turns.back());
    EXPECT_EQ(joinedChecksum, player.Checksum()) << "the two games differ";
    EXPECT_EQ(application.GetStrategyClient()->GetSyncErrorFrame(), -1);

    const char done = 'd';
    EXPECT_EQ(write(controlFd, &done, 1), 1);
    EXPECT_TRUE(TickUntil(
        application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0))
        << "the joining process did not quit";
}

// The joining process is this test program again, running only the test
// below, so that it starts as fresh as a second copy of the game would.
constexpr const char* kJoinEnvironment = "QV_APP_HOSTING_JOIN";

// A joining process reads its control pipe, folder and result file from the
// environment, runs its part and exits with the part's code.
void RunAsJoiningProcess(const char* role, int (*run)(int, const fs::path&, const fs::path&))
{
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    if (sscanf(role, "%d %4095s %4095s", &controlFd, dir, result) != 3)
        _exit(9);
    const int code = run(controlFd, dir, result);
    fflush(nullptr);
    _exit(code);
}

TEST(ApplicationNetworkGameTest, JoiningProcessOfTheTwoProcessGame)
{
    const char* role = getenv(kJoinEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the two-process game";
    RunAsJoiningProcess(role, RunJoiningProcess);
}

// Starts the joining process for a game whose folder and result file lie in
// dir under name; controlFd gets the host's end of its pipe.
pid_t StartJoiningProcess(const fs::path& dir, const std::string& name, int& controlFd,
                          const char* environment = kJoinEnvironment,
                          const char* filter = "ApplicationNetworkGameTest.JoiningProcessOfTheTwoProcessGame")
{
    return appprocess::StartJoiningTest(
        environment, (dir / name).string() + " " + (dir / (name + ".txt")).string(), filter, controlFd);
}

using appprocess::EndJoiningProcess;

TEST(ApplicationNetworkGameTest, TwoProcessesHostAndJoinOverENetAndPlayFiveTurnsInStep)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const pid_t pid = StartJoiningProcess(dir.Path(), "joining", controlFd);
    ASSERT_GE(pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);

    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    // Any free port. (The settings are read once per process: run with
    // others, this process hosts on the default port.)
    WriteSettings("HostPort=-1\n");
    int status = -1;
    {
        Application application;
        if (StartApplication(application))
            HostAndPlay(application, controlFd, pid, dir.Path() / "joining.txt", status);
        else
            ADD_FAILURE() << "the host's application did not start";
        application.Shutdown();
    }
    status = EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---------------------------------------------------------------- the main screen over ENet

// A person at the strategy main screen: once the turn is open, clicks its
// end-turn button through the application's event entry; counts the turns it
// ended so and whether each new turn's start (event 36) reached the screen.
class ButtonPlayer {
public:
    static constexpr int32_t kTurns = 2;
    explicit ButtonPlayer(Application& application) : m_App(application) {}

    void Play()
    {
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StrategyNetworkClient* network = m_App.GetStrategyClient();
        auto* client = dynamic_cast<StrategyClient*>(m_App.GetStrategyApp()->GetClient());
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        if (!screen || !network || !client || !game ||
            network->GetState() != StrategyNetworkClient::STATE_PLAYING)
            return;
        const int32_t turn = game->GetCurrentTurn();
        if (m_FirstTurn < 0)
            m_FirstTurn = turn;
        m_LastTurn = turn;
        m_bRefreshed = screen->GetLastTurn() == client->GetCurrentTurn();
        if (turn >= m_FirstTurn + kTurns || m_ClickedTurn == turn || client->AreOrdersClosed() ||
            client->HasEndedTurn() || client->IsEndTurnPending() || !screen->GetEndTurnButton()->IsEnabled())
            return;
        m_ClickedTurn = turn;
        const Rect& rect = screen->GetEndTurnButton()->GetRect();
        const int32_t x = rect.x + rect.width / 2;
        const int32_t y = rect.y + rect.height / 2;
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        m_App.HandleEvent(event);
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
        m_App.HandleEvent(event);
        event.mouseButton.up = 1;
        m_App.HandleEvent(event);
        if (client->HasEndedTurn() || client->IsEndTurnPending())
            ++m_Clicks;
    }
    // Both turns ended by the button, the next begun and refreshed on the screen.
    bool Finished() const { return m_Clicks == kTurns && m_LastTurn == m_FirstTurn + kTurns && m_bRefreshed; }

    Application& m_App;
    int32_t m_FirstTurn = -1;
    int32_t m_LastTurn = -1;
    int32_t m_ClickedTurn = -1;
    int32_t m_Clicks = 0;
    bool m_bRefreshed = false;
};

// The joining process of the screen game: joins, lets the intro go, ends two
// turns by the button and writes "clicks turn refreshed" to resultPath.
int RunScreenJoiningProcess(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    alarm(200);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteSettings();
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        if (!qvtest::RunIntroToItsEnd(application))
            result = 12;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (result == 0 && !application.JoinByAddress(address, kPassword, nullptr, true))
            result = 13;
        if (result == 0 && !TickUntil(
                               application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, 60.0))
            result = 14;
        ButtonPlayer player(application);
        if (result == 0 && !TickUntil(
                               application, [&] { return player.Finished(); }, 90.0, [&] { player.Play(); }))
            result = 20;
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %d %d\n", player.m_Clicks, player.m_LastTurn, player.m_bRefreshed ? 1 : 0);
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
    }
    return result;
}

constexpr const char* kScreenJoinEnvironment = "QV_APP_SCREEN_JOIN";

TEST(ApplicationNetworkGameTest, JoiningProcessOfTheScreenGame)
{
    const char* role = getenv(kScreenJoinEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as the joining process of the screen game";
    RunAsJoiningProcess(role, RunScreenJoiningProcess);
}

// Two processes over ENet on 127.0.0.1 each show the strategy main screen;
// each person ends two turns with the end-turn button, and each new turn's
// start refreshes both screens.
TEST(ApplicationNetworkGameTest, TwoProcessesShowTheirMainScreensAndEndTurnsByTheButton)
{
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const pid_t pid = StartJoiningProcess(dir.Path(), "joining", controlFd, kScreenJoinEnvironment,
                                          "ApplicationNetworkGameTest.JoiningProcessOfTheScreenGame");
    ASSERT_GE(pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    WriteSettings("HostPort=-1\n");
    int status = -1;
    {
        Application application;
        if (StartApplication(application)) {
            EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
            GameSetupParams setup = netgame::HeadlessGameSetup(2, 60);
            setup.m_bFlag = true;
            setup.m_Text = kPassword;
            EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
            StrategyNetworkServer* server = application.GetStrategyServer();
            const bool hosted = server && TickUntil(
                                              application, [&] { return Joined(*server, 1); }, kStepSeconds);
            EXPECT_TRUE(hosted);
            const uint16_t port = Network::GetService().GetHostPort();
            EXPECT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
            const bool joined = hosted && TickUntil(
                                              application, [&] { return Joined(*server, 2); }, kStepSeconds);
            EXPECT_TRUE(joined) << "the joining process did not reach the lobby";
            if (joined &&
                TickUntil(
                    application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds)) {
                application.LaunchStrategyGame();
                EXPECT_TRUE(TickUntil(
                    application, [&] { return StarMapScreen::GetCurrent() != nullptr; }, kStepSeconds));
                ButtonPlayer player(application);
                EXPECT_TRUE(TickUntil(
                    application, [&] { return player.Finished(); }, 90.0, [&] { player.Play(); }))
                    << "clicks " << player.m_Clicks << ", turns " << player.m_FirstTurn << "-"
                    << player.m_LastTurn;
                const fs::path resultPath = dir.Path() / "joining.txt";
                EXPECT_TRUE(TickUntil(
                    application, [&] { return fs::exists(resultPath); }, 60.0));
                TickUntil(
                    application, [] { return false; }, 0.2);
                int clicks = -1;
                int turn = -1;
                int refreshed = -1;
                if (FILE* file = fopen(resultPath.c_str(), "r")) {
                    EXPECT_EQ(fscanf(file, "%d %d %d", &clicks, &turn, &refreshed), 3);
                    fclose(file);
                }
                EXPECT_EQ(clicks, ButtonPlayer::kTurns) << "the joining person's button ended its turns";
                EXPECT_EQ(turn, player.m_LastTurn);
                EXPECT_EQ(refreshed, 1) << "the new turn's start reached the joining screen";
                EXPECT_EQ(application.GetStrategyClient()->GetSyncErrorFrame(), -1);
            }
            const char done = 'd';
            EXPECT_EQ(write(controlFd, &done, 1), 1);
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        } else {
            ADD_FAILURE() << "the host's application did not start";
        }
        application.Shutdown();
    }
    status = EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A player who leaves a game and hosts another in the same run: the second
// game, joined by a fresh copy of the game, stays in step with it as the
// first did.
TEST(ApplicationNetworkGameTest, AHostThatLeftItsGameHostsAnotherThatStaysInStep)
{
    qvtest::ScopedTempDir dir;
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    WriteSettings("HostPort=-1\n");
    {
        Application application;
        ASSERT_TRUE(StartApplication(application));
        for (int game = 0; game < 2; ++game) {
            SCOPED_TRACE(game);
            const std::string name = "joining-" + std::to_string(game);
            int controlFd = -1;
            const pid_t pid = StartJoiningProcess(dir.Path(), name, controlFd);
            ASSERT_GE(pid, 0);
            int status = -1;
            HostAndPlay(application, controlFd, pid, dir.Path() / (name + ".txt"), status);
            status = EndJoiningProcess(pid, controlFd, status);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            // The player leaves as the game's screens ask: on the next tick.
            application.RequestLeaveStrategyGame();
            application.Tick();
            EXPECT_EQ(application.GetStrategyServer(), nullptr);
            EXPECT_EQ(application.GetStrategyClient(), nullptr);
            EXPECT_FALSE(application.GetStrategyApp()->IsRunning());
            if (HasFatalFailure())
                break;
        }
        application.Shutdown();
    }
    signal(SIGPIPE, previousSigpipe);
}

// ---------------------------------------------------------------- a battle

// The player of a three-machine game that fights: before the first turn
// every machine lengthens every ship's range alike; the joining players send
// their fleets to the host's home; every encounter is answered with battle;
// and once a battle is loaded it runs at the highest time compression. Plays
// up to the last turn it is given (no limit until then).
class BattlingPlayer {
public:
    explicit BattlingPlayer(Application& application) : m_App(application)
    {
        m_App.SetCombatSetupOpener([this] {
            m_bSetupOpen = true;
            return true;
        });
    }
    ~BattlingPlayer() { m_App.SetCombatSetupOpener(nullptr); }

    void Play()
    {
        if (auto* client = dynamic_cast<CombatNetworkClient*>(m_App.GetCombatClient());
            client && client->GetSim()) {
            GameCombatSim* battle = client->GetSim();
            if (client->GetTimeCompression() != 3) {
                // Before the first frame on every machine alike: each side holds
                // a ship in reserve, so only the time limit ends the battle.
                for (int32_t p = 0; p < battle->GetPlayerCount(); ++p)
                    battle->GetPlayer(p)->m_NumReserves = 1;
                client->SetTimeCompression(3);
                ++m_BattlesLoaded;
            }
            // Once the battle runs, battle time runs a hundred times as fast
            // as the clock; the launch is watched in real time.
            if (!m_bFastClock && client->GetFramesExecuted() > 0) {
                m_bFastClock = true;
                CombatNetClock::RunFaster(100);
            }
            m_BattleTime = battle->GetTime();
            if (const TimeLimitCondition* limit = battle->GetTimeLimit())
                m_BattleLimit = limit->GetLimit();
            // The player skips the intro and reads the result; these ticks run
            // without the frame clock, so the screen gets its frame time here.
            if (auto* screen = dynamic_cast<CombatScreen*>(battle->GetCombatScreen())) {
                if (screen->GetViewIndex() == CombatView::VIEW_CINEMATIC)
                    screen->SetView(CombatView::VIEW_TACTICAL);
                screen->Update(0.05f);
                if (screen->GetResultDialog())
                    screen->GetResultDialog()->Accept();
            }
        }
        StrategyNetworkClient* network = m_App.GetStrategyClient();
        auto* client = dynamic_cast<StrategyClient*>(m_App.GetStrategyApp()->GetClient());
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        if (!network || !client || !game)
            return;
        if (m_bSetupOpen) {
            m_bSetupOpen = false;
            CombatParticipantList choices;
            for (const auto& encounter : network->GetEncounters())
                for (int32_t p = 0; p < encounter->GetParticipantCount(); ++p)
                    if (const StrategyPlayer* who =
                            encounter->m_Participants[static_cast<size_t>(p)].m_pPlayer;
                        who && static_cast<int32_t>(who->GetID()) == client->GetPlayerId())
                        choices.m_Entries.push_back({encounter->m_ID, p, 2, 0});
            m_App.SubmitEncounterChoices(choices);
        }
        if (network->GetState() != StrategyNetworkClient::STATE_PLAYING)
            return;
        const int32_t turn = game->GetCurrentTurn();
        if (!m_bPrepared) {
            m_bPrepared = true;
            for (int32_t p = 0; p < game->GetPlayerCount(); ++p)
                for (ShipDesign* design : game->GetPlayerAt(p)->m_Designs)
                    design->m_Summary.m_Range = 500.0f;
            for (int32_t f = 0; f < game->GetFleetCount(); ++f)
                if (auto* fleet = dynamic_cast<StarFleet*>(game->GetFleetAt(f)))
                    for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                        fleet->GetShip(s)->m_Range = 500.0f;
        }
        m_Turn = turn;
        if (turn > m_LastTurn || m_OrderedTurn == turn || client->IsEndTurnPending())
            return;
        m_OrderedTurn = turn;
        uint32_t target = 0;
        if (client->GetPlayerId() != static_cast<int32_t>(game->GetPlayerAt(0)->GetID()))
            if (const auto* home = game->GetPlayerAt(0)->m_pHomeSystem)
                target = home->GetID();
        netgame::ScriptOrders(*client, turn, target);
        client->EndTurn(true);
    }
    uint32_t Checksum() const
    {
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        return game ? game->SyncLogState() : 0;
    }
    size_t CombatReports() const
    {
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        return game ? game->m_CombatReports.size() : 0;
    }
    // Settled in the turn after the last it plays.
    bool Settled() const
    {
        StrategyNetworkClient* network = m_App.GetStrategyClient();
        return network && network->GetState() == StrategyNetworkClient::STATE_PLAYING &&
               m_Turn == m_LastTurn + 1;
    }

    Application& m_App;
    bool m_bSetupOpen = false;
    bool m_bPrepared = false;
    int32_t m_Turn = -1;
    int32_t m_LastTurn = INT32_MAX - 1;
    int32_t m_OrderedTurn = -1;
    int32_t m_BattlesLoaded = 0;
    bool m_bFastClock = false;
    float m_BattleTime = 0.0f;  // the last battle's time when last seen
    float m_BattleLimit = 0.0f; // and its time limit
};

constexpr const char* kBattleJoinEnvironment = "QV_APP_BATTLE_JOIN";

// A joining machine of the battle game: joins by the host's port, plays,
// reads the last turn to play from the host, then writes "turn checksum
// reports battles" once settled and quits when the host is done.
int RunBattleJoiningProcess(int controlFd, const fs::path& dir, const fs::path& resultPath)
{
    alarm(280);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteSettings("ConnectionTimeout=10000\n");
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (!application.JoinByAddress(address, "", nullptr, true))
            return 12;
        if (!TickUntil(
                application, [&] { return application.GetStrategyClient() != nullptr; }, kStepSeconds))
            return 13;
        BattlingPlayer player(application);
        auto play = [&] {
            player.Play();
            if (player.m_LastTurn == INT32_MAX - 1 && qvtest::Readable(controlFd)) {
                int32_t last = 0;
                if (read(controlFd, &last, sizeof(last)) == static_cast<ssize_t>(sizeof(last)))
                    player.m_LastTurn = last;
            }
        };
        if (!TickUntil(
                application, [&] { return player.Settled(); }, 240.0, play))
            result = 20;
        TickUntil(
            application, [] { return false; }, 1.0, play);
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%d %u %zu %d %d\n", player.m_Turn, player.Checksum(), player.CombatReports(),
                    player.m_BattlesLoaded, application.GetStrategyClient()->GetSyncErrorFrame());
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
    }
    CombatNetClock::Set(nullptr, 0);
    return result;
}

TEST(ApplicationNetworkGameTest, JoiningProcessOfTheBattleGame)
{
    const char* role = getenv(kBattleJoinEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as a joining process of the battle game";
    RunAsJoiningProcess(role, RunBattleJoiningProcess);
}

// Three machines, three processes, over ENet: the joining players' fleets
// reach the host's home and everyone chooses battle. The battle is hosted,
// joined (with its session key) and launched by the machines the host
// picks; it runs in lockstep on each of them through their applications
// until its time is up; each ends it and sends its result, and the host's
// result reaches every machine: the games stay in step.
TEST(ApplicationNetworkGameTest, ThreeMachinesFightABattleForRealAndStayInStep)
{
    qvtest::ScopedTempDir dir;
    int controlFds[2] = {-1, -1};
    pid_t pids[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        pids[i] = StartJoiningProcess(dir.Path(), "joining-" + std::to_string(i), controlFds[i],
                                      kBattleJoinEnvironment,
                                      "ApplicationNetworkGameTest.JoiningProcessOfTheBattleGame");
        ASSERT_GE(pids[i], 0);
    }
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    WriteSettings("HostPort=-1\nConnectionTimeout=10000\n");
    int statuses[2] = {-1, -1};
    {
        Application application;
        ASSERT_TRUE(StartApplication(application));
        BattlingPlayer player(application);
        auto play = [&] { player.Play(); };
        GameSetupParams setup = netgame::HeadlessGameSetup(3, 16);
        // No random encounters: the fleets reach the host's home whole.
        setup.m_Game.m_Settings.m_EncounterRate = 0.0f;
        ASSERT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
        StrategyNetworkServer* server = application.GetStrategyServer();
        ASSERT_TRUE(TickUntil(
            application, [&] { return Joined(*server, 1); }, kStepSeconds));
        const uint16_t port = Network::GetService().GetHostPort();
        ASSERT_NE(port, 0);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(write(controlFds[i], &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
        ASSERT_TRUE(TickUntil(
            application, [&] { return Joined(*server, 3); }, kStepSeconds));
        ASSERT_TRUE(TickUntil(
            application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds));
        application.LaunchStrategyGame();

        // Until the host has fought a battle and its result is in (a random
        // encounter may leave a report of its own before).
        ASSERT_TRUE(TickUntil(
            application,
            [&] {
                return player.m_BattlesLoaded > 0 && application.GetCombatClient() == nullptr &&
                       player.CombatReports() > 0;
            },
            200.0, play))
            << "no battle was fought; turn " << player.m_Turn;
        const int32_t next = player.m_Turn;
        player.m_LastTurn = next;
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(write(controlFds[i], &next, sizeof(next)), static_cast<ssize_t>(sizeof(next)));
        ASSERT_TRUE(TickUntil(
            application, [&] { return player.Settled(); }, 60.0, play));
        for (int i = 0; i < 2; ++i) {
            const fs::path result = dir.Path() / ("joining-" + std::to_string(i) + ".txt");
            ASSERT_TRUE(TickUntil(
                application, [&] { return fs::exists(result); }, 60.0, play));
        }
        TickUntil(
            application, [] { return false; }, 0.3, play);
        EXPECT_GE(player.m_BattlesLoaded, 0);
        int32_t battlesLoaded = player.m_BattlesLoaded;
        for (int i = 0; i < 2; ++i) {
            int turn = -2;
            unsigned checksum = 0;
            size_t reports = 0;
            int loaded = 0;
            int syncError = 0;
            const fs::path result = dir.Path() / ("joining-" + std::to_string(i) + ".txt");
            FILE* file = fopen(result.c_str(), "r");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(fscanf(file, "%d %u %zu %d %d", &turn, &checksum, &reports, &loaded, &syncError), 5);
            fclose(file);
            SCOPED_TRACE(i);
            EXPECT_EQ(turn, player.m_Turn);
            EXPECT_EQ(checksum, player.Checksum()) << "the games differ";
            EXPECT_EQ(reports, player.CombatReports());
            EXPECT_EQ(syncError, -1);
            battlesLoaded += loaded;
        }
        EXPECT_GE(battlesLoaded, 2) << "a battle ran on at least two machines";
        EXPECT_GT(player.m_BattleLimit, 0.0f);
        EXPECT_GE(player.m_BattleTime, player.m_BattleLimit - 1.0f)
            << "the host's battle ran until its time was up";
        EXPECT_EQ(application.GetStrategyClient()->GetSyncErrorFrame(), -1);
        EXPECT_EQ(application.GetCombatClient(), nullptr) << "every battle ended";

        const char done = 'd';
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(write(controlFds[i], &done, 1), 1);
            EXPECT_TRUE(TickUntil(
                application, [&] { return waitpid(pids[i], &statuses[i], WNOHANG) == pids[i]; }, 30.0));
            pids[i] = -1;
        }
        application.Shutdown();
    }
    CombatNetClock::Set(nullptr, 0);
    for (int i = 0; i < 2; ++i) {
        if (pids[i] > 0)
            statuses[i] = EndJoiningProcess(pids[i], controlFds[i], statuses[i]);
        else
            close(controlFds[i]);
        EXPECT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0) << "status " << statuses[i];
    }
    signal(SIGPIPE, previousSigpipe);
}

} // namespace

// ---------------------------------------------------------------- matchmaking

// Each application reads the network settings as the file stands when it is
// made: a second one in the same process (a player back from one game who
// changed them) does not keep the first one's.
TEST(ApplicationMatchmakingTest, EachApplicationReadsTheNetworkSettingsAnew)
{
    qvtest::ScopedTempDir dir;
    WriteSettings("HostPort=3400\nLanScanAddress=127.0.0.2\n");
    {
        Application first;
        EXPECT_EQ(GetNetworkConfig().m_LanScanAddress, "127.0.0.2");
        EXPECT_EQ(GetNetworkConfig().m_HostPort, 3400);
    }
    WriteSettings("HostPort=-1\nLanScanAddress=127.0.0.1\n");
    Application second;
    EXPECT_EQ(GetNetworkConfig().m_LanScanAddress, "127.0.0.1");
    EXPECT_EQ(GetNetworkConfig().m_HostPort, -1);
}

TEST(ApplicationMatchmakingTest, AHostedLanGameIsFoundByAScanOfTheConfiguredRange)
{
    qvtest::ScopedTempDir dir;
    // Any free port; scans stay on this machine. (Run with others, this
    // process hosts on the default port, which the scan's range holds too.)
    WriteSettings("HostPort=-1\nLanScanAddress=127.0.0.1\n");
    Application application;
    ASSERT_TRUE(StartApplication(application));
    GameSetupParams setup = netgame::HeadlessGameSetup(1, 40);
    setup.m_Game.m_Settings.m_GameName = "Nebula Night";
    setup.m_bFlag = true;
    setup.m_Text = kPassword;
    ASSERT_TRUE(application.CreateMatchmakingHost(SyncServer::MODE_NETWORK, true, setup));
    ASSERT_NE(application.GetMatchmakingHost(), nullptr);
    EXPECT_FALSE(application.CreateMatchmakingHost(SyncServer::MODE_NETWORK, true, setup)) << "one at a time";
    ASSERT_NE(application.GetStrategyServer(), nullptr) << "a LAN game is hosted at once";
    EXPECT_TRUE(application.GetMatchmakingHost()->IsReporting());

    const NetworkConfig& config = GetNetworkConfig();
    ASSERT_EQ(config.m_LanScanAddress, "127.0.0.1");
    const uint16_t port = Network::GetService().GetHostPort();
    platform::LanMatchmaking service;
    GameBrowser::Config browserConfig = GameBrowser::ConfigFrom(config, GetShortVersionText());
    EXPECT_EQ(browserConfig.m_LanScanAddress, "127.0.0.1");
    EXPECT_EQ(browserConfig.m_LanFirstPort, 3369);
    EXPECT_EQ(browserConfig.m_LanLastPort, 3370);
    EXPECT_EQ(browserConfig.m_Internet.m_Server, "") << "no server set";
    // The game took any free port here: the scan covers it.
    browserConfig.m_LanFirstPort = port;
    browserConfig.m_LanLastPort = port;
    GameBrowser browser(service, browserConfig);
    browser.RefreshLanList();
    ASSERT_TRUE(TickUntil(
        application, [&] { return !browser.GetLanRows().empty(); }, kStepSeconds, [&] { browser.Think(); }));
    const GameSummary& game = browser.GetLanRows()[0].m_Summary;
    std::string profileName;
    ReadProfileName(GetCurrentProfile().c_str(), profileName);
    EXPECT_EQ(game.m_Name, profileName.empty() ? "Nebula Night" : profileName + " : Nebula Night");
    EXPECT_EQ(game.m_Status, Text("GAMESTATUS_STAGING"));
    EXPECT_TRUE(game.m_bSettingsKnown);
    // The game has a password; the version is the short text, suffix and all.
    EXPECT_TRUE(game.m_bPassword);
    EXPECT_EQ(game.m_Version, "vxh-1.4.1");
    application.Shutdown();
    EXPECT_EQ(application.GetMatchmakingHost(), nullptr);
}

// ------------------------------------------------- joining through the server

namespace {

// Both games of the matchmaking test are child processes, so that each reads
// its settings (the server's address) fresh: "host" or "join", the folder, the
// server's address and the folder the results go to.
constexpr const char* kMatchRoleEnvironment = "QV_APP_MATCH_ROLE";

// Writes "turn checksum" of a settled game to path.
bool WriteResult(const fs::path& path, const ScriptedPlayer& player)
{
    const fs::path partial = path.string() + ".part";
    FILE* file = fopen(partial.c_str(), "w");
    if (!file)
        return false;
    fprintf(file, "%d %u\n", player.Finished() ? player.m_Turns.back() : -1, player.Checksum());
    fclose(file);
    fs::rename(partial, path);
    return true;
}

// The settled game plays no more: results written, the test's "finish" awaited.
int Settle(Application& application, ScriptedPlayer& player, const fs::path& results, const char* name)
{
    TickUntil(
        application, [] { return false; }, 1.0);
    if (application.GetStrategyClient()->GetSyncErrorFrame() != -1)
        return 40;
    if (!WriteResult(results / name, player))
        return 41;
    TickUntil(
        application, [&] { return fs::exists(results / "finish"); }, 60.0);
    return 0;
}

int RunMatchHost(Application& application, const fs::path& results)
{
    GameSetupParams setup = netgame::HeadlessGameSetup(2, 60);
    setup.m_bFlag = true;
    setup.m_Text = kPassword;
    if (!application.CreateMatchmakingHost(SyncServer::MODE_NETWORK, false, setup))
        return 50;
    // The service answers, then the game is hosted and listed.
    if (!TickUntil(
            application, [&] { return application.GetStrategyServer() != nullptr; }, kStepSeconds))
        return 51;
    StrategyNetworkServer* server = application.GetStrategyServer();
    if (!TickUntil(
            application, [&] { return Joined(*server, 2); }, 60.0))
        return 52;
    if (!TickUntil(
            application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds))
        return 53;
    application.LaunchStrategyGame();
    ScriptedPlayer player(application);
    if (!TickUntil(
            application, [&] { return player.Finished(); }, 90.0, [&] { player.Play(); }))
        return 54;
    if (application.GetMatchmakingHost() &&
        application.GetMatchmakingHost()->GetNatState() != StrategyHost::NAT_FINISHED)
        return 55;
    return Settle(application, player, results, "host.txt");
}

// The port of "a.b.c.d:port"; -1 without one.
int AddressPort(const std::string& address)
{
    const size_t colon = address.rfind(':');
    return colon == std::string::npos ? -1 : atoi(address.c_str() + colon + 1);
}

int RunMatchJoin(Application& application, const fs::path& results)
{
    // The application's own browser, hiding other versions, lists the host
    // with its password and, as its private address, the port its game
    // socket took (any free one here).
    if (!application.OpenGameBrowser(false))
        return 70;
    GameBrowser& own = application.GetGameBrowser()->GetBrowser();
    GameListFilter versionOnly;
    versionOnly.m_bHideOtherVersions = true;
    versionOnly.m_bApplied = true;
    application.GetGameBrowser()->ApplyFilter(versionOnly);
    if (!TickUntil(
            application, [&] { return !own.GetInternetRows().empty(); }, 60.0))
        return 71;
    const GameBrowser::Row& listed = own.GetInternetRows()[0];
    if (listed.m_Summary.m_Version != GetShortVersionText() || !listed.m_Summary.m_bPassword)
        return 72;
    if (platform::GetFirstLanAddress() != 0 &&
        (AddressPort(listed.m_PrivateAddress) <= 0 ||
         AddressPort(listed.m_PrivateAddress) != AddressPort(listed.m_PublicAddress)))
        return 73;

    GameBrowser::Config config = GameBrowser::ConfigFrom(GetNetworkConfig(), GetShortVersionText());
    // Host and joiner share 127.0.0.1: the introduction is forced on.
    config.m_bForceNegotiation = true;
    platform::InternetMatchmaking service(config.m_Internet);
    GameBrowser browser(service, config);
    GameJoinChoice choice;
    bool chosen = false;
    browser.SetJoinHandler([&](const GameJoinChoice& made) {
        choice = made;
        chosen = true;
    });
    browser.StartMatchingServices();
    if (!TickUntil(
            application, [&] { return !browser.GetInternetRows().empty(); }, 60.0, [&] { browser.Think(); }))
        return 60;
    browser.SelectInternetRow(0);
    if (!browser.JoinSelectedInternetGame() || !chosen || !choice.m_bNegotiate || choice.m_ListingId == 0)
        return 61;
    GameAddress address;
    address.m_Host = choice.m_Host;
    address.m_Port = choice.m_Port;
    const NatJoinPeer peer{config.m_Internet.m_Server, choice.m_ListingId};

    // A wrong password: refused, shown, never retried (a retry waits 5 s).
    const auto start = std::chrono::steady_clock::now();
    if (!application.JoinByAddress(address, "wrong", &peer, true))
        return 62;
    MessageBoxQueue* queue = application.GetMessageQueue();
    if (!TickUntil(
            application, [&] { return !application.GetNatJoin() && queue->GetCurrent(); }, kStepSeconds))
        return 63;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(4))
        return 64;
    if (application.GetStrategyClient() ||
        queue->GetCurrent()->GetText().GetText() != Text("NETERROR_INVALIDPASSWORD"))
        return 65;
    queue->GetCurrent()->Accept();
    application.IsRunning();

    if (!application.JoinByAddress(address, kPassword, &peer, true))
        return 66;
    if (!TickUntil(
            application, [&] { return !application.GetNatJoin(); }, kStepSeconds))
        return 67;
    if (!application.GetStrategyClient())
        return 68;
    ScriptedPlayer player(application);
    if (!TickUntil(
            application, [&] { return player.Finished(); }, 90.0, [&] { player.Play(); }))
        return 69;
    return Settle(application, player, results, "join.txt");
}

} // namespace

TEST(ApplicationMatchmakingTest, MatchProcess)
{
    const char* role = getenv(kMatchRoleEnvironment);
    if (!role)
        GTEST_SKIP() << "runs only as a game of the matchmaking test";
    char kind[16] = {}, dir[4096] = {}, server[256] = {}, results[4096] = {};
    if (sscanf(role, "%15s %4095s %255s %4095s", kind, dir, server, results) != 4)
        _exit(9);
    alarm(240);
    int code = 0;
    {
        fs::create_directories(dir);
        fs::current_path(dir);
        WriteSettings(std::string("HostPort=-1\nMatchServer=") + server + "\n");
        Application application;
        if (!StartApplication(application))
            code = 2;
        else
            code = std::string(kind) == "host" ? RunMatchHost(application, results)
                                               : RunMatchJoin(application, results);
        application.Shutdown();
    }
    fflush(nullptr);
    _exit(code);
}

TEST(ApplicationMatchmakingTest, AJoinerListsTheHostJoinsThroughTheServersIntroductionAndPlaysInStep)
{
    matchtest::ServerProgram server({"--heartbeat-period", "1"});
    ASSERT_NE(server.m_Port, 0);
    qvtest::ScopedTempDir dir;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    auto start = [&](const char* kind) {
        const std::string role = std::string(kind) + " " + (dir.Path() / kind).string() + " " +
                                 server.Address() + " " + dir.Path().string();
        return matchtest::Spawn({self, "--gtest_filter=ApplicationMatchmakingTest.MatchProcess"},
                                {std::string(kMatchRoleEnvironment) + "=" + role}, nullptr);
    };
    matchtest::ProcessGuard host(start("host"));
    matchtest::ProcessGuard join(start("join"));
    ASSERT_GT(host.m_Pid, 0);
    ASSERT_GT(join.m_Pid, 0);
    int hostStatus = -1, joinStatus = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
    auto ended = [&](matchtest::ProcessGuard& guard, int& status) {
        if (guard.m_Pid > 0 && waitpid(guard.m_Pid, &status, WNOHANG) == guard.m_Pid)
            guard.m_Pid = -1;
        return guard.m_Pid <= 0;
    };
    while (!(fs::exists(dir.Path() / "host.txt") && fs::exists(dir.Path() / "join.txt")) &&
           std::chrono::steady_clock::now() < deadline && !ended(host, hostStatus) &&
           !ended(join, joinStatus))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto read = [&](const char* name) {
        int turn = -2;
        unsigned checksum = 0;
        if (FILE* file = fopen((dir.Path() / name).c_str(), "r")) {
            if (fscanf(file, "%d %u", &turn, &checksum) != 2)
                turn = -3;
            fclose(file);
        }
        return std::make_pair(turn, checksum);
    };
    const auto hostResult = read("host.txt");
    const auto joinResult = read("join.txt");
    qvtest::WriteFile((dir.Path() / "finish").string(), "done\n");
    while (std::chrono::steady_clock::now() < deadline &&
           !(ended(host, hostStatus) && ended(join, joinStatus)))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(WIFEXITED(hostStatus)) << "the host did not end";
    ASSERT_TRUE(WIFEXITED(joinStatus)) << "the joiner did not end";
    EXPECT_EQ(WEXITSTATUS(hostStatus), 0) << "the step codes are in RunMatchHost";
    EXPECT_EQ(WEXITSTATUS(joinStatus), 0) << "the step codes are in RunMatchJoin";
    EXPECT_GE(hostResult.first, kTurns);
    EXPECT_EQ(hostResult, joinResult) << "the two games differ";
    // Both joins, the refused and the accepted one, went through an introduction.
    const std::string stats = server.Ask("STATS\n");
    EXPECT_NE(stats.find("\tintroduced=2\t"), std::string::npos) << stats;
}

TEST(ApplicationMatchmakingTest, TheGameBrowserOpensKeepsItsFilterInTheProfileAndClosesOnExit)
{
    qvtest::ScopedTempDir dir;
    WriteSettings(
        "HostPort=-1\nLanScanAddress=127.0.0.1\n[Locale]\nCurrentProfile=Profiles/Profile_Ada.ini\n");
    fs::create_directories("Profiles");
    ASSERT_TRUE(CreateProfileFile("Profiles/Profile_Ada.ini", "Ada"));
    Application application;
    ASSERT_TRUE(StartApplication(application));
    ASSERT_TRUE(application.OpenGameBrowser(true));
    EXPECT_FALSE(application.OpenGameBrowser(false)) << "one at a time";
    GameBrowserPanel* panel = application.GetGameBrowser();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetGameBrowserPanel(), panel);
    EXPECT_EQ(panel->GetSelectedTab(), GameBrowserPanel::TAB_LAN);
    ASSERT_TRUE(TickUntil(
        application, [] { return true; }, 1.0));

    const std::string profile = GetCurrentProfile();
    ASSERT_FALSE(profile.empty()) << "start-up makes a profile";
    panel->GetInternetPage().OnApplyFilter(true);
    EXPECT_TRUE(ReadFilterEnabled(profile.c_str())) << "saved in the profile";
    panel->GetInternetPage().OnApplyFilter(false);
    EXPECT_FALSE(ReadFilterEnabled(profile.c_str()));
    panel->Exit();
    ASSERT_TRUE(TickUntil(
        application, [&] { return application.GetGameBrowser() == nullptr; }, kStepSeconds));
    EXPECT_EQ(GetGameBrowserPanel(), nullptr);
    application.Shutdown();
}
