// The battle's lockstep client against a small server in the same process:
// the load, commands filed into the update that carries them, the pump's
// frames on a driven clock, time compression, pause and single step, the
// silence notices, the refused updates and loads, the sync state and the
// command log.
#include "game/combat/session/CombatNetworkClient.h"

#include "engine/core/TextFileStream.h"
#include "engine/net/SyncServer.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/EndCondition.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;
using battletest::RegisterCommandsOnce;

// One frame step of 1/30 s is 100 ticks of the test clock.
constexpr int64_t kFrequency = 3000;
constexpr int64_t kStepTicks = 100;
constexpr float kStep = 1.0f / 30.0f;

// Builds the battle as the application does, and keeps it.
class TestLinks : public ICombatSessionLinks {
public:
    // The launch is cast without a check, so whatever is sent through this fixture must be a
    // CombatLaunchParams. The result tells the client whether there is a battle to report as
    // loaded.
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override
    {
        // Counted before the build, so a refused launch still shows as one attempt.
        ++m_Loads;
        m_pBattle = GameCombatSim::Create(static_cast<CombatLaunchParams&>(launch), localPlayer);
        return m_pBattle != nullptr;
    }
    void RequestLeaveCombat() override { ++m_LeaveRequests; }
    // The battle's time compression keys step this client's level.
    CombatNetworkClient* GetCombatClient() override { return m_pClient; }

    // The links own the battle, while the client's GetSim hands out the same pointer. A test that
    // drops the battle therefore resets the client first.
    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatNetworkClient* m_pClient = nullptr;
    int m_Loads = 0;
    int m_LeaveRequests = 0;
};

// Releases frames and relays commands as the battle's server does, and keeps
// what the client reports.
class TestServer : public SyncServer {
public:
    // The three reports that the tests count end here. Everything else goes on to SyncServer,
    // which still has to do its own work for the connection and the load.
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (const CNMUpdateComplete* complete = NetMessageAs<CNMUpdateComplete>(message)) {
            m_Completions.push_back(complete->m_UpdateId);
            return true;
        }
        if (NetMessageAs<CNMLaunchAck>(message)) {
            ++m_LaunchAcks;
            return true;
        }
        if (NetMessageAs<NMLoadComplete>(message)) {
            ++m_LoadsComplete;
            return true;
        }
        return SyncServer::OnMessage(client, message);
    }

    // An id is the number of battle frames released before it, so with the default count of 10 a
    // run of updates is numbered 0, 10, 20, and one after a 127-frame update is 127.
    void SendUpdate(int32_t id, float step = kStep, int32_t count = 10)
    {
        CNMUpdate update;
        update.m_UpdateId = id;
        update.m_FrameStep = step;
        update.m_FrameCount = count;
        SendToAll(update);
    }
    // Commands leave by the same SendToAll as updates, so the order of Relay and SendUpdate calls
    // in a test decides which update a command is filed into.
    void Relay(NetMessage& command)
    {
        NMCommand message;
        message.SetCommand(&command);
        SendToAll(message);
    }

    std::vector<int32_t> m_Completions;
    int m_LaunchAcks = 0;
    int m_LoadsComplete = 0;
};

// The labels and texts of the command log, in order (the text stream's lines).
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Indentation is cut by searching for the first character that is no tab: "\t\tCmd\n" has
        // its first at 2 and its end at 5, giving "Cmd". On an empty line the newline itself is
        // found, giving an empty string.
        size_t first = text.find_first_not_of('\t', start);
        lines.push_back(text.substr(first, end - first));
        // Steps over the newline. Text that ends in one leaves start at the size, so no empty last
        // entry is added.
        start = end + 1;
    }
    return lines;
}

class CombatNetworkClientTest : public qvtest::StringTableSuite {
protected:
    // The order matters: the clock and the links stand before the client starts, and the server
    // starts before the client because the client joins through its GetImplStatus. The server's
    // update then takes the client in, which Load relies on when it sends to GetClients()[0].
    void SetUp() override
    {
        RegisterCommandsOnce();
        // The clock reads m_Now, so time stands still unless Frame adds ticks to it. The lambda
        // holds this fixture's address, which is why TearDown takes it out again.
        CombatNetClock::Set([this] { return m_Now; }, kFrequency);
        SetCombatSessionLinks(&m_Links);
        m_Links.m_pClient = &m_Client;
        ASSERT_TRUE(m_Server.Start(SyncServer::MODE_LOCAL, true, -1, 8, battletest::MakeConnectRequest()));
        ASSERT_EQ(m_Client.Start(0, m_Server.GetImplStatus(), battletest::MakeConnectRequest()), 0);
        m_Server.Update();
        ASSERT_EQ(m_Server.GetClients().size(), 1u);
    }
    // Undoes SetUp from the user to the used: the client, which points at the battle, stops before
    // the battle is destroyed, and the global links and clock are cleared before the members they
    // point to go away.
    void TearDown() override
    {
        m_Client.Shutdown();
        m_Server.Shutdown();
        m_Links.m_pBattle.reset();
        SetCombatSessionLinks(nullptr);
        CombatNetClock::Set(nullptr, 0);
    }

    // The server sends the launch; the client builds the battle at its next
    // frame and reports it.
    GameCombatSim* Load(int32_t player = 0, float timeLimit = 0.0f)
    {
        CombatLaunchParams launch = MakeLaunch();
        launch.m_TimeLimit = timeLimit;
        m_Server.SendLoad(&launch, m_Server.GetClients()[0], player);
        // Zero ticks deliver the launch without moving the battle's time. The server's second
        // update inside Frame has already heard the replies, so the acknowledgement and load
        // counters are current on return. A refused load gives a null battle.
        Frame(0);
        return m_Client.GetSim();
    }
    // One application frame, ticks after the last: the server's update, then
    // the client's, then the server hears the client.
    // Returns the battle frames the pump ran.
    int32_t Frame(int64_t ticks)
    {
        m_Now += ticks;
        m_Server.Update();
        // The count is -1 without a battle and 0 after a load, so the frame that loads would give
        // a difference of 1 although no battle frame ran. Load ignores that result.
        const int32_t before = m_Client.GetFramesExecuted();
        // The lockstep layer's update: delivery, then the client's pump.
        m_Client.Update();
        // Without this second update, a completion sent by the pump would reach m_Completions only
        // one Frame later, and the checks made straight after a Frame would miss it.
        m_Server.Update();
        return m_Client.GetFramesExecuted() - before;
    }

    int64_t m_Now = 1000000;
    TestLinks m_Links;
    TestServer m_Server;
    CombatNetworkClient m_Client{false};
};

TEST_F(CombatNetworkClientTest, TheLoadAcknowledgesBuildsTheBattleAndOpensOneNode)
{
    EXPECT_TRUE(m_Client.IsStarted());
    EXPECT_EQ(m_Client.GetFramesExecuted(), -1);
    GameCombatSim* battle = nullptr;
    {
        LogCapture log(2);
        battle = Load(1);
        EXPECT_NE(log.Text().find("CombatNetworkClient::OnLoad() called.\n"), std::string::npos);
    }
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle, m_Links.m_pBattle.get());
    EXPECT_EQ(battle->GetLocalPlayerIndex(), 1);
    EXPECT_EQ(m_Server.m_LaunchAcks, 1);
    EXPECT_EQ(m_Server.m_LoadsComplete, 1);
    // The load opens one empty node. Arriving commands gather in the last node, and the next
    // update fills in its frame count and closes it, so a count of 0 marks the node as still open.
    ASSERT_EQ(m_Client.GetPendingCommands().size(), 1u);
    EXPECT_EQ(m_Client.GetPendingCommands().back().m_Update.m_FrameCount, 0);
    EXPECT_EQ(m_Client.GetReadyUpdates(), 0);
    EXPECT_EQ(m_Client.GetFramesExecuted(), 0);
    EXPECT_EQ(m_Client.GetFramesRemaining(), 0);

    // Back to the values from before any load, with -1 standing for none. Only the client lets go
    // here; the battle object still belongs to m_Links.
    m_Client.Reset();
    EXPECT_EQ(m_Client.GetSim(), nullptr);
    EXPECT_TRUE(m_Client.GetPendingCommands().empty());
    EXPECT_EQ(m_Client.GetFramesExecuted(), -1);
    EXPECT_EQ(m_Client.GetFramesRemaining(), -1);
    EXPECT_EQ(m_Client.GetCurrentUpdateId(), -1);
    EXPECT_EQ(m_Client.GetFrameStep(), -1.0f);
}

TEST_F(CombatNetworkClientTest, AFailedLoadLeavesTheClientWithoutABattleAndReportsNothing)
{
    // The launch has four players: a fifth is refused by the battle's loader.
    EXPECT_EQ(Load(4), nullptr);
    EXPECT_EQ(m_Links.m_Loads, 1);
    // The acknowledgement goes out before the battle is built, so it says only that the launch
    // arrived. The load report is what stands for success, and it is missing here.
    EXPECT_EQ(m_Server.m_LaunchAcks, 1);
    EXPECT_EQ(m_Server.m_LoadsComplete, 0);
    EXPECT_TRUE(m_Client.GetPendingCommands().empty());
    // A command relayed now is dropped with the warning.
    LogCapture log(2);
    // The failed load opened no node, so there is nowhere to file this command.
    CombatCommandFleetSetStance stance(1, STANCE_PURSUE);
    m_Server.Relay(stance);
    Frame(kStepTicks);
    EXPECT_NE(log.Text().find("CombatNetworkClient::OnCommand(): m_PendingCommands is empty.\n"),
              std::string::npos);
    EXPECT_TRUE(m_Client.GetPendingCommands().empty());
}

TEST_F(CombatNetworkClientTest, CommandsBetweenTwoUpdatesRunAtTheSecondUpdatesStartInArrivalOrder)
{
    qvtest::ScopedTempDir dir;
    TextFileStream commandLog;
    ASSERT_TRUE(commandLog.OpenWrite("commands.txt"));
    GameCombatSim* battle = Load();
    ASSERT_NE(battle, nullptr);
    m_Client.SetCommandLog(&commandLog);

    CombatCommandFleetSetStance standoff(1, STANCE_STANDOFF);
    m_Server.Relay(standoff); // filed into update 0
    m_Server.SendUpdate(0);
    CombatCommandFleetSetStance retreat(1, STANCE_RETREAT);
    CombatCommandFleetSetStance pursue(1, STANCE_PURSUE);
    m_Server.Relay(retreat); // both filed into update 10, in this order
    m_Server.Relay(pursue);
    m_Server.SendUpdate(10);

    // The first pump starts update 0 and runs its command; no time has passed.
    EXPECT_EQ(Frame(0), 0);
    EXPECT_EQ(m_Client.GetCurrentUpdateId(), 0);
    EXPECT_EQ(m_Client.GetReadyUpdates(), 1);
    EXPECT_EQ(battle->GetPlayer(1)->m_FleetStance, STANCE_STANDOFF);
    // Nine of update 0's ten frames. The commands of update 10 have already arrived, yet must not
    // touch the battle before its own first frame.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Frame(kStepTicks), 1);
    EXPECT_EQ(battle->GetPlayer(1)->m_FleetStance, STANCE_STANDOFF) << "update 10's commands wait";
    EXPECT_EQ(Frame(kStepTicks), 1);
    EXPECT_EQ(m_Client.GetFramesRemaining(), 0);
    EXPECT_EQ(m_Server.m_Completions, (std::vector<int32_t>{0}));

    // The next pump starts update 10: both commands, the later one last.
    EXPECT_EQ(Frame(kStepTicks), 1);
    EXPECT_EQ(m_Client.GetCurrentUpdateId(), 10);
    EXPECT_EQ(battle->GetPlayer(1)->m_FleetStance, STANCE_PURSUE);
    m_Client.SetCommandLog(nullptr);
    ASSERT_TRUE(commandLog.Close());

    const std::vector<std::string> lines = Lines(qvtest::ReadFile("commands.txt"));
    std::vector<std::string> entries;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // The line right after a label is skipped, so a record's first text is at i + 2. A
        // command's fields start with a space, which tells them from other text, and substr(1)
        // cuts that space from the stance at i + 3.
        if (lines[i] == "Cmd" && lines[i + 2].rfind(" ", 0) == 0)
            entries.push_back("Cmd " + lines[i + 3].substr(1)); // the second field: the stance
        if (lines[i] == "UD")
            entries.push_back("UD " + lines[i + 2]);
    }
    // The log follows execution: each command stands before the update it was filed into, and the
    // two stances of update 10 keep their order of arrival.
    EXPECT_EQ(entries, (std::vector<std::string>{"Cmd " + std::to_string(STANCE_STANDOFF), "UD UpdateId 0",
                                                 "Cmd " + std::to_string(STANCE_RETREAT),
                                                 "Cmd " + std::to_string(STANCE_PURSUE), "UD UpdateId 10"}))
        << qvtest::ReadFile("commands.txt");
}

TEST_F(CombatNetworkClientTest, TenFramesRunOverAThirdOfASecondWithOneCompletionAfterTheTenth)
{
    ASSERT_NE(Load(), nullptr);
    m_Server.SendUpdate(0);
    Frame(0);
    // Application frames of 1/300 s: a battle frame every tenth.
    int64_t elapsed = 0;
    // The Frame(0) above has started the update, so ten frames remain and the loop is entered. The
    // limit of ten seconds on the test clock keeps a stalled pump from looping forever.
    while (m_Client.GetFramesRemaining() > 0 && elapsed < 10 * kFrequency) {
        const int32_t frames = Frame(10);
        elapsed += 10;
        EXPECT_LE(frames, 1);
        // The completion is sent in the same pump as the tenth frame, so it must be absent as long
        // as any frame remains.
        if (m_Client.GetFramesRemaining() > 0) {
            EXPECT_TRUE(m_Server.m_Completions.empty()) << "after frame " << m_Client.GetFramesExecuted();
        }
    }
    EXPECT_EQ(m_Client.GetFramesExecuted(), 10);
    EXPECT_EQ(elapsed, 10 * kStepTicks) << "a third of a second";
    EXPECT_EQ(m_Server.m_Completions, (std::vector<int32_t>{0}));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Frame(kStepTicks), 0) << "no frames beyond the update";
    EXPECT_EQ(m_Server.m_Completions.size(), 1u);
    // Waiting is added up only when the next update starts, so it still reads 0 after twenty idle
    // pumps.
    EXPECT_EQ(m_Client.GetAccumulatedWait(), 0);
    m_Server.SendUpdate(10);
    // If the tenth frame ran at tick T, the idle pumps fall at T + 100 to T + 2000 and this one at
    // T + 2100. Waiting counts from T + 100, which gives 2000 ticks. The new update's first frame
    // is due at once.
    EXPECT_EQ(Frame(kStepTicks), 1);
    EXPECT_EQ(m_Client.GetAccumulatedWait(), 20 * kStepTicks) << "from the pump after the tenth frame";
}

TEST_F(CombatNetworkClientTest, EightTimesCompressionRunsEightFramesAStepAndStopsAtTheUpdatesEnd)
{
    // The level set on the client, or raised by the battle's own key.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "battle key" : "client");
        GameCombatSim* battle = Load();
        ASSERT_NE(battle, nullptr);
        if (byKey) {
            // One press more than the three levels above zero; the level must stop at 3.
            for (int i = 0; i < 4; ++i)
                battle->OnUICommand(UIC_TAC_TIMECOMPRESS_INC);
        } else {
            m_Client.SetTimeCompression(3);
        }
        for (int32_t id : {0, 10, 20})
            m_Server.SendUpdate(id);
        Frame(0);
        EXPECT_EQ(m_Client.GetReadyUpdates(), 2);
        std::vector<int32_t> frames;
        for (int i = 0; i < 6; ++i)
            frames.push_back(Frame(kStepTicks));
        EXPECT_EQ(m_Client.GetTimeCompression(), 3);
        // Level 3 means 2^3 = 8 frames a step. One pump never crosses into the next update, so
        // each ten frames split into 8 and 2, and the unused six are not carried over.
        EXPECT_EQ(frames, (std::vector<int32_t>{8, 2, 8, 2, 8, 2}));
        EXPECT_EQ(m_Server.m_Completions, (std::vector<int32_t>{0, 10, 20}));
        EXPECT_EQ(battle->GetFrameCount(), 30u);

        // The next round numbers its updates from 0 again, so the old completions must go, and the
        // client needs a Reset before it accepts another load.
        m_Server.m_Completions.clear();
        m_Client.Reset();
        m_Links.m_pBattle.reset();
    }
}

TEST_F(CombatNetworkClientTest, APausedBattleRunsNothingAndASingleStepRunsOnePumpsWorth)
{
    struct Case {
        int32_t compression;
        int32_t frames;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 4}}) {
        GameCombatSim* battle = Load();
        ASSERT_NE(battle, nullptr);
        m_Client.SetTimeCompression(c.compression);
        m_Server.SendUpdate(0);
        m_Server.SendUpdate(10);
        Frame(0);
        battle->SetPaused(true);
        EXPECT_EQ(Frame(kStepTicks), 0);
        EXPECT_EQ(Frame(5 * kStepTicks), 0);
        battle->OnUICommand(UIC_TAC_SINGLE_STEP);
        // The step runs what one unpaused pump would: 1 frame at level 0, 2^2 = 4 at level 2. The
        // request is used up by it, so the following pump stands still again.
        EXPECT_EQ(Frame(kStepTicks), c.frames);
        EXPECT_FALSE(battle->IsSingleStepRequested());
        EXPECT_EQ(Frame(kStepTicks), 0);
        battle->SetPaused(false);
        // The 700 ticks spent paused are not caught up. With the single step this makes at most 4
        // + 4 = 8 frames, so the end of the ten-frame update does not cut the count short.
        EXPECT_EQ(Frame(kStepTicks), c.frames);

        m_Client.Reset();
        m_Links.m_pBattle.reset();
    }
}

TEST_F(CombatNetworkClientTest, TimeCompressionIsClampedAndLogged)
{
    struct Case {
        int32_t level;
        int32_t stored;
        const char* line;
    };
    // Levels are held to 0 through 3, and the line names the speed after clamping: 7 becomes 3 and
    // is logged as 8x. No battle is needed to set one.
    for (const Case& c : {Case{7, 3, "Time compression: 8x\n"}, Case{-2, 0, "Time compression: 1x\n"},
                          Case{1, 1, "Time compression: 2x\n"}}) {
        LogCapture log(2);
        m_Client.SetTimeCompression(c.level);
        EXPECT_EQ(m_Client.GetTimeCompression(), c.stored);
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    }
}

TEST_F(CombatNetworkClientTest, SilentServersAndPlayersAreLoggedOnceAndAgainWhenTheyResume)
{
    ASSERT_NE(Load(), nullptr);
    LogCapture log(2);
    CNMClientNotResponding notice;
    notice.m_PlayerIndex = 3;
    notice.m_bResponding = false;
    m_Server.SendToAll(notice);
    // The same object is changed and sent again before the client has read anything; both states
    // must still arrive separately.
    notice.m_bResponding = true;
    m_Server.SendToAll(notice);
    Frame(0);
    EXPECT_NE(log.Text().find("Network: Player 3 is not responding.\n"), std::string::npos);
    EXPECT_NE(log.Text().find("Network: Player 3 is responding again.\n"), std::string::npos);

    // Exactly two seconds of silence is not yet too long.
    Frame(2 * kFrequency);
    EXPECT_FALSE(m_Client.IsServerNotResponding());
    // The Frame(0) above was the last to bring a message. One tick beyond 6000 crosses the limit,
    // and the 9000 silent ticks after it must not log the notice a second time.
    Frame(1);
    EXPECT_TRUE(m_Client.IsServerNotResponding());
    Frame(3 * kFrequency);
    const std::string text = log.Text();
    const size_t first = text.find("Network: Server is not responding.\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Network: Server is not responding.\n", first + 1), std::string::npos) << "once";
    EXPECT_EQ(text.find("Network: Server is responding again.\n"), std::string::npos);

    m_Server.SendUpdate(0);
    Frame(0);
    EXPECT_FALSE(m_Client.IsServerNotResponding());
    EXPECT_NE(log.Text().find("Network: Server is responding again.\n"), std::string::npos);
}

TEST_F(CombatNetworkClientTest, UpdatesThePumpCannotRunAreRefusedAndChangeNothing)
{
    GameCombatSim* battle = Load();
    ASSERT_NE(battle, nullptr);
    struct Case {
        float step;
        int32_t count;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The step must be finite and above zero, and the count must lie from 1 to 127. Each refused
    // update carries id 0, and the open node stays as it was, so id 0 can still be used by the
    // valid update after the loop.
    for (const Case& c : {Case{0.0f, 10}, Case{-kStep, 10}, Case{nan, 10}, Case{inf, 10}, Case{-inf, 10},
                          Case{kStep, 0}, Case{kStep, -1}, Case{kStep, 128}, Case{kStep, 256}}) {
        SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.count));
        LogCapture log(2);
        m_Server.SendUpdate(0, c.step, c.count);
        Frame(kStepTicks);
        Frame(kStepTicks);
        EXPECT_NE(log.Text().find("CombatNetworkClient: CNMUpdate 0 with frame step"), std::string::npos);
        EXPECT_EQ(m_Client.GetReadyUpdates(), 0);
        EXPECT_EQ(m_Client.GetPendingCommands().size(), 1u);
        EXPECT_EQ(m_Client.GetFramesExecuted(), 0);
    }
    // The bounds themselves run, and a step below one tick still waits a tick.
    m_Server.SendUpdate(0, kStep, 127);
    // 1.0e-30 s is far below one tick of the test clock. The wait is raised to a single tick, so
    // the Frame(1) below is enough to run it.
    m_Server.SendUpdate(127, 1.0e-30f, 1);
    for (int i = 0; i < 200 && m_Client.GetFramesExecuted() < 127; ++i)
        EXPECT_LE(Frame(kStepTicks), 1);
    EXPECT_EQ(m_Client.GetFramesExecuted(), 127);
    EXPECT_EQ(Frame(1), 1) << "the tiny step's update starts and runs";
    EXPECT_EQ(battle->GetFrameCount(), 128u);
    EXPECT_EQ(m_Server.m_Completions, (std::vector<int32_t>{0, 127}));
}

TEST_F(CombatNetworkClientTest, ASecondLoadWhileTheBattleRunsIsRefused)
{
    SyncSettings settings;
    settings.m_bSyncChecks = true;
    m_Server.SetSyncSettings(settings);
    GameCombatSim* battle = Load();
    ASSERT_NE(battle, nullptr);
    m_Server.SendUpdate(0);
    Frame(0);
    Frame(kStepTicks);
    // This is the lockstep layer's own counter, which is separate from the battle frames in
    // GetFramesExecuted.
    const int32_t syncFrame = m_Client.GetFrame();
    ASSERT_GT(syncFrame, 0);

    LogCapture log(2);
    CombatLaunchParams launch = MakeLaunch();
    m_Server.SendLoad(&launch, m_Server.GetClients()[0], 2);
    Frame(kStepTicks);
    EXPECT_NE(
        log.Text().find("CombatNetworkClient: a battle is loaded already; the second load is refused.\n"),
        std::string::npos);
    EXPECT_EQ(m_Links.m_Loads, 1);
    EXPECT_EQ(m_Client.GetSim(), battle);
    // The refusal sends neither an acknowledgement nor a load report, so the server's counts stay
    // at those of the first load.
    EXPECT_EQ(m_Server.m_LaunchAcks, 1);
    EXPECT_EQ(m_Server.m_LoadsComplete, 1);
    EXPECT_EQ(m_Client.GetFrame(), syncFrame + 1) << "the lockstep frame count goes on";
    // A direct call is refused as well, before the links are asked to build anything; a build
    // would replace the battle the client still points to.
    EXPECT_FALSE(m_Client.OnLoad(&launch, 2));
    EXPECT_EQ(m_Links.m_Loads, 1);
}

TEST_F(CombatNetworkClientTest, CommandsThatCannotBeCopiedAreDroppedWithALine)
{
    GameCombatSim* battle = Load();
    ASSERT_NE(battle, nullptr);
    LogCapture log(2);
    // More ships than a selection holds: written whole, refused when read back.
    CombatCommandShipSetStance tooMany;
    tooMany.m_Ships.assign(kMaxCommandList + 1, 1);
    // OnCommand is called directly, without the server, so only the client's own copying by
    // writing and reading back is at work.
    m_Client.OnCommand(&tooMany);
    EXPECT_NE(
        log.Text().find("CombatNetworkClient::OnCommand(): the copy of CombatCommandShipSetStance could "
                        "not be read, dropped.\n"),
        std::string::npos)
        << log.Text();
    // A message that is no combat command.
    CNMUpdateComplete stray;
    m_Client.OnCommand(&stray);
    EXPECT_NE(log.Text().find("CNMUpdateComplete is not a combat command"), std::string::npos);
    // Neither refused message may leave an entry behind in the open node.
    EXPECT_TRUE(m_Client.GetPendingCommands().back().m_Commands.empty());

    // A copy is the client's own: changing the original afterwards changes nothing.
    CombatCommandFleetSetStance stance(1, STANCE_STANDOFF);
    m_Client.OnCommand(&stance);
    stance.m_Stance = STANCE_RETREAT;
    ASSERT_EQ(m_Client.GetPendingCommands().back().m_Commands.size(), 1u);
    auto* copy =
        NetMessageAs<CombatCommandFleetSetStance>(m_Client.GetPendingCommands().back().m_Commands[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_Stance, STANCE_STANDOFF);
}

TEST_F(CombatNetworkClientTest, TheEndWaitsForTheReleasedFramesAndLeavesUnlessTheBattleDecidedIt)
{
    GameCombatSim* battle = Load();
    ASSERT_NE(battle, nullptr);
    m_Server.SendUpdate(0);
    m_Server.SendUpdate(10);
    Frame(0);
    m_Client.RequestEnd();
    // Two updates hold 20 frames. After 19 the end is still pending even though it was asked for
    // before the first of them; the twentieth frame and the end fall in the same pump.
    for (int i = 0; i < 19; ++i)
        Frame(kStepTicks);
    EXPECT_FALSE(m_Client.IsEndHandled());
    EXPECT_EQ(m_Links.m_LeaveRequests, 0);
    Frame(kStepTicks);
    EXPECT_TRUE(m_Client.IsEndHandled());
    EXPECT_EQ(m_Links.m_LeaveRequests, 1);
    Frame(kStepTicks);
    EXPECT_EQ(m_Links.m_LeaveRequests, 1) << "handled once";

    // A battle its end condition decided is left by its own screen.
    m_Client.Reset();
    m_Links.m_pBattle.reset();
    // A second session on the same connection. m_LeaveRequests is not cleared, so the last check
    // expects the 1 from the first half.
    ASSERT_TRUE(m_Client.OnStart());
    battle = Load(0, 0.5f);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->GetEndCondition(), nullptr);
    // Goes on until the time limit decides the battle, for at most 30 updates of ten frames.
    // Eleven pumps for each use up its frames before the next is sent.
    for (int32_t id = 0; id < 300 && !battle->GetEndCondition()->IsDecided(); id += 10) {
        m_Server.SendUpdate(id);
        for (int i = 0; i < 11; ++i)
            Frame(kStepTicks);
    }
    ASSERT_TRUE(battle->GetEndCondition()->IsDecided());
    m_Client.RequestEnd();
    Frame(kStepTicks);
    EXPECT_TRUE(m_Client.IsEndHandled());
    EXPECT_EQ(m_Links.m_LeaveRequests, 1);
}

// The gzip sync log file's bytes.
std::string ReadSyncLog(const std::string& path)
{
    std::string bytes;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char buffer[4096];
    int n = 0;
    // gzread gives 0 at the end and a negative value on an error, and both stop the loop with what
    // was read so far. A file that cannot be opened gives an empty string, which the caller's size
    // check catches.
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    gzclose(file);
    return bytes;
}

TEST_F(CombatNetworkClientTest, TheSyncStateSumsFrameCountControlWordAndBattle)
{
#if defined(__x86_64__)
    const uint32_t saved = _mm_getcsr();
    // The low six bits of MXCSR are exception flags that ordinary arithmetic sets and leaves set.
    // Left in the sum, they would make equal battles differ.
    const uint32_t control = saved & ~0x3Fu;
    EXPECT_EQ(m_Client.WriteSyncState(), control) << "no battle: the control word alone";
    // The sticky exception flags are not the control word; the rounding mode is.
    _mm_setcsr(saved | 0x3Fu);
    EXPECT_EQ(m_Client.WriteSyncState(), control);
    _mm_setcsr((saved & ~0x6000u) | 0x6000u);
    EXPECT_NE(m_Client.WriteSyncState(), control);
    // Restored before the battle is loaded, so its arithmetic runs under the usual rounding mode.
    _mm_setcsr(saved);
#else
    EXPECT_EQ(m_Client.WriteSyncState(), 0u);
#endif

    GameCombatSim* battle = Load();
    ASSERT_NE(battle, nullptr);
    m_Server.SendUpdate(0);
    Frame(0);
    Frame(kStepTicks);
    qvtest::ScopedTempDir dir;
    SyncLog log;
    log.Open("State");
    log.BeginFrame(true);
    const uint32_t sum = m_Client.WriteSyncState();
    log.EndFrame();
    // The files must be closed before they are read back, since buffered compressed data may not
    // be on disk until then.
    log.CloseFiles();
#if defined(__x86_64__)
    const uint32_t controlNow = _mm_getcsr() & ~0x3Fu;
#else
    const uint32_t controlNow = 0;
#endif
    // The sum is unsigned and may wrap, which does no harm to the comparison. SyncLogState runs
    // again only after the log is closed, so the call adds nothing to the file examined below.
    EXPECT_EQ(sum, battle->GetFrameCount() + controlNow + battle->SyncLogState());

    // Records: tag, label index (16 bits), value; then the end tag and the labels.
    const std::string bytes = ReadSyncLog(log.GetPathA());
    ASSERT_GT(bytes.size(), 21u);
    // Joins four bytes with the lowest first: 0A 01 00 00 gives 10 + 256 = 266. The cast to
    // uint8_t comes first because a plain char may be negative and would spread its sign over the
    // higher bits.
    auto word = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    };
    // A value record takes 1 + 2 + 4 = 7 bytes, so the records start at 0, 7 and 14 with label
    // indices 0, 1 and 2. The explicit length of 3 is needed because the expected bytes contain
    // zeros.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x04\x00\x00", 3));
    EXPECT_EQ(word(3), battle->GetFrameCount());
    EXPECT_EQ(bytes.substr(7, 3), std::string("\x04\x01\x00", 3));
    EXPECT_EQ(word(10), controlNow);
    EXPECT_EQ(bytes.substr(14, 3), std::string("\x00\x02\x00", 3)) << "the battle's scope";
    // The labels stand in index order, each ended by a zero byte. The literal adds one more zero
    // of its own, which the size minus one leaves out.
    static const char kLabels[] = "m_pSim->GetFrameCount()\0fpControlWord\0*m_pSim\0";
    const std::string labels(kLabels, sizeof(kLabels) - 1);
    const size_t table = bytes.find(labels);
    ASSERT_NE(table, std::string::npos);
    // Keeps the unsigned subtractions below from wrapping. The blank line takes the four bytes
    // from table - 9, the end tag is at table - 5, and four further bytes lie between the tag and
    // the labels.
    ASSERT_GE(table, 9u);
    EXPECT_EQ(bytes.substr(table - 9, 4), std::string("\x06\n\n\0", 4)) << "a blank line ends the frame";
    EXPECT_EQ(bytes[table - 5], '\x07');
}

} // namespace
