// The battle's lockstep server against small clients in the same process:
// the window, the launch one machine at a time, the players nobody holds,
// the update flow held by a client that does not complete, the silence
// notices, a client leaving, the launch timeout, the commands held until
// every machine has its battle, and the connection limit.
#include "game/combat/session/CombatNetworkServer.h"

#include "engine/net/SyncClient.h"
#include "engine/net/SyncMessages.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatShipCommands.h"

#include "BattleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace servertest {

using battletest::LogCapture;

// Milliseconds of the test clock; a frame of the tests is a tenth of a second.
constexpr int64_t kTicksPerSecond = 1000;
// With 1000 ticks to the second, a frame is 100 ticks; the time limits below are probed one tick,
// a thousandth of a second, past their edge.
constexpr int64_t kFrameTicks = 100;

// A machine's client that records what the server sends it, in order, and
// answers as far as the test lets it.
class Peer : public SyncClient {
public:
    // Acknowledging happens inside the load, before the battle is built, so the server can hear an
    // acknowledgement without a finished load. The two flags m_bAcks and m_bLoads let a test hold
    // back either step alone.
    bool OnLoad(SyncLoadObject* load, int32_t value) override
    {
        m_Events.push_back("load " + std::to_string(value));
        if (m_pLoadOrder)
            m_pLoadOrder->push_back(m_Name);
        if (m_bAcks)
            Ack();
        // The load takes this long on the test clock.
        if (m_pClock)
            *m_pClock += m_LoadTicks;
        // The cast gives null for any other load object, and then no battle is built;
        // CreateLoadObject() below supplies the type it expects.
        auto* launch = dynamic_cast<CombatLaunchParams*>(load);
        if (m_bBuildsBattle && launch) {
            // The value of the load is the player this machine holds, as the "load 1" event of
            // player 1's machine shows. If Create() fails, the loop after it fields nothing and
            // m_ShipIds stays empty.
            m_pBattle = GameCombatSim::Create(*launch, value);
            // A ship for each of the first three players, for the ship orders.
            for (int32_t player = 0; m_pBattle && player < 3; ++player)
                m_ShipIds.push_back(
                    static_cast<int32_t>(battletest::FieldShip(*m_pBattle, player, 0)->GetID()));
        }
        // False stands for a load that is not finished; a test may then report it later with
        // ReportLoaded().
        return m_bLoads;
    }
    bool OnMessage(NetMessage* message) override
    {
        // Updates and silence notices are handled here and not passed on to SyncClient. The
        // completion is sent from within the handler, so it reaches the server at its next update
        // at the earliest.
        if (const CNMUpdate* update = NetMessageAs<CNMUpdate>(message)) {
            m_Events.push_back("update " + std::to_string(update->m_UpdateId));
            m_Updates.push_back(update->m_UpdateId);
            if (m_bCompletes)
                Complete(update->m_UpdateId);
            return true;
        }
        if (const CNMClientNotResponding* notice = NetMessageAs<CNMClientNotResponding>(message)) {
            m_Events.push_back((notice->m_bResponding ? "back " : "silent ") +
                               std::to_string(notice->m_PlayerIndex));
            return true;
        }
        // Only the two types above are intercepted; loads, relayed commands and the rest stay with
        // the base class.
        return SyncClient::OnMessage(message);
    }
    // The wording matters: Commands() finds these events again by their first letters, and tests
    // compare the whole string. A type without its own case is recorded by its type name alone, so
    // its contents cannot be checked from the events.
    void OnCommand(NetMessage* command) override
    {
        if (const auto* ai = NetMessageAs<CombatCommandSetPlayerAI>(command))
            m_Events.push_back((ai->m_bOn ? "ai " : "manual ") + std::to_string(ai->m_Player));
        else if (const auto* stance = NetMessageAs<CombatCommandFleetSetStance>(command))
            m_Events.push_back("stance " + std::to_string(stance->m_Player) + " " +
                               std::to_string(stance->m_Stance));
        else
            m_Events.push_back(command->GetType().m_pName);
    }
    // The same constant on each peer, because only the host's peer builds a battle and the others
    // have no state to sum up.
    uint32_t ComputeChecksum() override { return 0; }
    // Nothing here keeps the pointer, so the object belongs to the caller.
    SyncLoadObject* CreateLoadObject() override { return new CombatLaunchParams; }

    // OnLoad() sends this by itself while m_bAcks is set; with the flag off a test calls it to
    // choose the moment at which the server may go on to the next machine.
    void Ack()
    {
        CNMLaunchAck ack;
        SendToServer(ack);
    }
    // A load reported later than the load itself.
    void ReportLoaded()
    {
        NMLoadComplete complete;
        SendToServer(complete);
    }
    // The id is sent unchecked, so a test can also name an update that was completed before, was
    // not sent yet, or cannot exist, such as -1.
    void Complete(int32_t updateId)
    {
        CNMUpdateComplete complete;
        complete.m_UpdateId = updateId;
        SendToServer(complete);
    }
    // Nothing ties the player to this machine: whether the order may be given is left to the
    // server.
    void Order(int32_t player, int32_t stance)
    {
        CombatCommandFleetSetStance command(player, stance);
        SendCommand(command);
    }
    // Compares whole events, so "ai 1" does not count an "ai 12".
    int32_t Count(const std::string& event) const
    {
        return static_cast<int32_t>(std::count(m_Events.begin(), m_Events.end(), event));
    }
    // The events of the commands the server relayed, in order.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> commands;
        // rfind with position 0 can match only at the start, which makes it a prefix test. From
        // "load 0", "ai 1", "update 0", "stance 1 2" it keeps "ai 1" and "stance 1 2".
        for (const std::string& event : m_Events)
            if (event.rfind("ai ", 0) == 0 || event.rfind("stance ", 0) == 0 || event.rfind("Combat", 0) == 0)
                commands.push_back(event);
        return commands;
    }

    std::string m_Name;
    // Points to the one list all peers of a test share, which is how the order of loads across
    // machines can be compared; the fixture owns it.
    std::vector<std::string>* m_pLoadOrder = nullptr;
    bool m_bAcks = true;
    bool m_bLoads = true;
    bool m_bCompletes = true;
    bool m_bBuildsBattle = false;
    // When set, OnLoad() moves this clock on by m_LoadTicks, so a long load passes in the middle
    // of a frame, after the server's update and without any real waiting.
    int64_t* m_pClock = nullptr;
    int64_t m_LoadTicks = 0;
    std::vector<std::string> m_Events;
    std::vector<int32_t> m_Updates;
    // The server's GetSim() returns the host peer's battle itself, not a copy, so this must stay
    // alive until the server has shut down.
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::vector<int32_t> m_ShipIds; // players 0, 1 and 2
};

// Peers are stepped by hand in one thread on a clock that only the tests move, so every limit can
// be hit to the tick. A peer's index in m_Peers is also its client index and its player, as long
// as nobody has left.
class CombatNetworkServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        battletest::RegisterCommandsOnce();
        // The clock reads m_Now through the captured fixture, so TearDown() has to take it out
        // again before the fixture is gone.
        CombatNetClock::Set([this] { return m_Now; }, kTicksPerSecond);
    }
    void TearDown() override
    {
        // The order counts: peers leave first, then the server stops, and only then are the peers
        // destroyed, since the host's peer owns the battle the server refers to. One test calls
        // this by hand and gtest calls it again, so it must work repeatedly.
        for (auto& peer : m_Peers)
            peer->Shutdown();
        m_Server.Shutdown();
        m_Peers.clear();
        CombatNetClock::Set(nullptr, 0);
    }

    // The server and its machines: the host's own (player 0, which builds
    // the battle) and the remote ones "A" (player 1), "B" (player 2)...
    bool Host(int32_t remotes, float latencySeconds = 1.0f)
    {
        CombatNetworkServer::HostSettings settings;
        if (!m_Server.Host(SyncServer::MODE_LOCAL, settings, -1, CombatNetworkServer::kMaxClients,
                           battletest::MakeConnectRequest(), latencySeconds))
            return false;
        // The loop includes its upper bound: Host(2) makes three peers, named "host", "A" and "B",
        // because the host's own machine comes on top of the remotes.
        for (int32_t i = 0; i <= remotes; ++i) {
            auto peer = std::make_unique<Peer>();
            peer->m_Name = i == 0 ? "host" : std::string(1, static_cast<char>('A' + i - 1));
            peer->m_pLoadOrder = &m_LoadOrder;
            peer->m_bBuildsBattle = i == 0;
            if (peer->Start(SyncServer::MODE_LOCAL, m_Server.GetImplStatus(),
                            battletest::MakeConnectRequest()) != 0)
                return false;
            m_Peers.push_back(std::move(peer));
        }
        // The connections are counted only after the server has had an update.
        m_Server.Update();
        return m_Server.GetClientCount() == remotes + 1;
    }
    void AssignPlayers()
    {
        // Relies on the peers having connected in the order of m_Peers, so that client 1 is "A"
        // and holds player 1.
        for (int32_t i = 0; i < m_Server.GetClientCount(); ++i)
            m_Server.SetClientPlayer(i, i);
    }
    // The launch: players 0 to 2 may be held; player 3 is the computer's from the start.
    static CombatLaunchParams Launch()
    {
        CombatLaunchParams launch = battletest::MakeLaunch();
        // Because of this flag the tests expect no "ai 3" command: the server hands over only
        // players that are neither held nor the computer's already.
        launch.m_Players[3].m_bAI = true;
        return launch;
    }
    // One application frame: the server's update, then every machine's.
    void Frame(int64_t ticks = kFrameTicks)
    {
        // Time moves first, then the server acts, then the peers. What the server sends is handled
        // in the same frame, while a peer's answer waits for the next one. Frame(0) exchanges
        // messages without any time passing.
        m_Now += ticks;
        m_Server.Update();
        for (auto& peer : m_Peers)
            if (peer->IsStarted())
                peer->Update();
    }
    // Hosts, launches and runs frames until the battle runs.
    bool RunBattle(int32_t remotes, float latencySeconds = 1.0f)
    {
        if (!Host(remotes, latencySeconds))
            return false;
        AssignPlayers();
        if (!m_Server.Launch(Launch()))
            return false;
        // Bounded, so a launch that hangs fails the test after 20 frames, two seconds of the test
        // clock, instead of looping forever.
        for (int i = 0; i < 20 && m_Server.GetState() != CombatNetworkServer::STATE_RUNNING; ++i)
            Frame();
        return m_Server.GetState() == CombatNetworkServer::STATE_RUNNING && m_Server.GetSim() != nullptr;
    }
    // A (player 1) does not acknowledge its launch, or acknowledges and does
    // not load, for a minute and a tick, then five more frames run. The log
    // of that stretch; A's address.
    std::string HoldTheLaunchAMinute(bool acknowledges, std::string& address)
    {
        // The short strings returned on failure contain none of the log lines the caller looks
        // for, so its check fails and prints them.
        if (!Host(2))
            return "no server";
        At(1).m_bAcks = acknowledges;
        At(1).m_bLoads = false;
        AssignPlayers();
        if (!m_Server.Launch(Launch()))
            return "no launch";
        Frame(); // A's load goes out now
        // Copied now, because the client's record is gone once the server has dropped it.
        address = m_Server.GetClient(1)->m_Address;
        // These frames let the remaining loads and answers go round while the clock stands still,
        // so A's minute still starts at the frame that sent its load. If A acknowledges, B and the
        // host get their loads too and the state reaches loading; if not, it stays at launching.
        for (int i = 0; i < 5; ++i)
            Frame(0);
        EXPECT_EQ(m_Server.GetState(),
                  acknowledges ? CombatNetworkServer::STATE_LOADING : CombatNetworkServer::STATE_LAUNCHING);
        LogCapture log(2);
        // Exactly 60 s since A's load went out, which must still be allowed; the single tick of
        // the next frame goes over the limit.
        Frame(60 * kTicksPerSecond);
        const bool waited = At(1).IsStarted();
        Frame(1);
        for (int i = 0; i < 5; ++i)
            Frame();
        const std::string text = log.Text();
        EXPECT_TRUE(waited) << "a minute is not yet too long";
        return text;
    }
    std::vector<int32_t> Outstanding() const
    {
        std::vector<int32_t> ids;
        for (const CombatNetworkServer::OutstandingUpdate& update : m_Server.GetOutstandingUpdates())
            ids.push_back(update.m_UpdateId);
        return ids;
    }
    // Index 0 is the host's own machine, 1 is "A", 2 is "B". The index stays valid after a machine
    // has left, unlike the server's client index.
    Peer& At(size_t index) { return *m_Peers[index]; }

    int64_t m_Now = 1000000;
    CombatNetworkServer m_Server;
    std::vector<std::unique_ptr<Peer>> m_Peers;
    std::vector<std::string> m_LoadOrder;
};

TEST_F(CombatNetworkServerTest, TheWindowIsTheLatencyAllowanceInUpdatesAndAtLeastOne)
{
    struct Case {
        float latency;
        int32_t window;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases fit three updates per second of latency, rounded up: 0.5 s gives 1.5 and so 2,
    // 0.34 s gives 1.02 and so 2. A float third is slightly more than 1/3 and must still give 1;
    // rounding up its product in double precision would give 2. Zero, negative and NaN fall back
    // to 1, as a window of 0 would let no update out.
    for (const Case& c : {Case{0.0f, 1}, Case{0.5f, 2}, Case{1.0f, 3}, Case{0.34f, 2}, Case{1.0f / 3.0f, 1},
                          Case{-1.0f, 1}, Case{nan, 1}}) {
        SCOPED_TRACE(c.latency);
        EXPECT_EQ(CombatNetworkServer::ComputeWindow(c.latency), c.window);
    }
    ASSERT_TRUE(Host(0, 0.5f));
    EXPECT_EQ(m_Server.GetWindow(), 2);
}

TEST_F(CombatNetworkServerTest, ASinglePlayersLoadGoesOutAtOnceAndThePlayersNobodyHoldsGoToTheComputerOnce)
{
    ASSERT_TRUE(Host(0));
    AssignPlayers();
    ASSERT_TRUE(m_Server.Launch(Launch()));
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_LAUNCHING);
    // Server and peer are updated separately here instead of through Frame(), so the state can be
    // checked between the two halves.
    m_Server.Update();
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_LOADING) << "in the same update";
    EXPECT_EQ(m_Server.GetLaunchParams().m_Players.size(), 0u) << "the launch is let go once sent";
    At(0).Update();
    EXPECT_EQ(At(0).m_Events, (std::vector<std::string>{"load 0"}));
    ASSERT_NE(At(0).m_pBattle, nullptr);

    m_Server.Update();
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
    EXPECT_EQ(m_Server.GetSim(), At(0).m_pBattle.get());
    // The battle is running but no update has gone out yet; the ids then rise in steps of ten, 0,
    // 10, 20.
    EXPECT_EQ(m_Server.GetNextUpdateId(), 0);
    for (int i = 0; i < 5; ++i)
        Frame();
    // Players 1 and 2 are nobody's; player 3 is the computer's already.
    EXPECT_EQ(At(0).Commands(), (std::vector<std::string>{"ai 1", "ai 2"}));
    ASSERT_GE(At(0).m_Updates.size(), 3u);
    EXPECT_EQ(At(0).m_Updates[0], 0);
    EXPECT_EQ(At(0).m_Updates[1], 10);
}

TEST_F(CombatNetworkServerTest, RemoteMachinesGetTheirLoadOneAfterTheOtherAndTheHostsOwnLast)
{
    ASSERT_TRUE(Host(2));
    AssignPlayers();
    // This includes the host's own peer, which never acknowledges in this test. The battle starts
    // all the same, so the server waits for the host's load report but not for its
    // acknowledgement.
    for (auto& peer : m_Peers)
        peer->m_bAcks = false;
    ASSERT_TRUE(m_Server.Launch(Launch()));
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(m_LoadOrder, (std::vector<std::string>{"A"}));
    EXPECT_EQ(At(1).m_Events, (std::vector<std::string>{"load 1"}));
    // Having loaded is not the acknowledgement.
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_LAUNCHING);

    At(1).Ack();
    // One frame is enough: the server reads A's acknowledgement and sends B's load, and B loads in
    // the second half of the same frame.
    Frame();
    EXPECT_EQ(m_LoadOrder, (std::vector<std::string>{"A", "B"}));
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(m_LoadOrder.size(), 2u);

    At(2).Ack();
    Frame();
    EXPECT_EQ(m_LoadOrder, (std::vector<std::string>{"A", "B", "host"}));
    EXPECT_EQ(At(0).m_Events, (std::vector<std::string>{"load 0"}));
    EXPECT_EQ(At(2).m_Events, (std::vector<std::string>{"load 2"}));
    Frame();
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(m_LoadOrder.size(), 3u) << "each machine loads once";
}

TEST_F(CombatNetworkServerTest, TheLaunchWaitsWhileAClientHasNoPlayer)
{
    ASSERT_TRUE(Host(1));
    m_Server.SetClientPlayer(0, 0);
    std::string text;
    {
        LogCapture log(2);
        EXPECT_FALSE(m_Server.Launch(Launch()));
        text = log.Text();
    }
    EXPECT_NE(text.find("CombatNetworkServer: Not all clients were assigned a player.\n"), std::string::npos)
        << text;
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_IDLE);
    // Shows that the refused launch left nothing behind to be sent later. The same launch succeeds
    // below once the second client has its player.
    Frame();
    EXPECT_TRUE(m_LoadOrder.empty());

    m_Server.SetClientPlayer(1, 1);
    EXPECT_TRUE(m_Server.Launch(Launch()));
    Frame();
    EXPECT_EQ(m_LoadOrder, (std::vector<std::string>{"A"}));
}

TEST_F(CombatNetworkServerTest, AClientThatDoesNotCompleteHoldsTheWindowAndOnlyItsOwnCompletionsCount)
{
    ASSERT_TRUE(Host(2, 1.0f));
    ASSERT_EQ(m_Server.GetWindow(), 3);
    At(2).m_bCompletes = false;
    AssignPlayers();
    ASSERT_TRUE(m_Server.Launch(Launch()));
    // Fifteen frames are more than the launch and three updates need, so what is outstanding
    // afterwards is held by the window and not by lack of time.
    for (int i = 0; i < 15; ++i)
        Frame();
    ASSERT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
    EXPECT_EQ(Outstanding(), (std::vector<int32_t>{0, 10, 20}));
    for (auto& peer : m_Peers)
        EXPECT_EQ(peer->m_Updates, (std::vector<int32_t>{0, 10, 20})) << peer->m_Name;

    // A says it again; B names updates that are not outstanding.
    struct Case {
        size_t peer;
        int32_t update;
    };
    // A and the host repeat completions they have already sent, which would release an update if
    // the server merely counted to three. Update 30 is the next one and has not been sent, 5 lies
    // between two ids, and -1 is no id at all.
    for (const Case& c : {Case{1, 0}, Case{1, 0}, Case{0, 10}, Case{2, 5}, Case{2, 30}, Case{2, -1}}) {
        SCOPED_TRACE(std::to_string(c.peer) + " " + std::to_string(c.update));
        At(c.peer).Complete(c.update);
        Frame();
        Frame();
        EXPECT_EQ(Outstanding(), (std::vector<int32_t>{0, 10, 20}));
        EXPECT_EQ(At(1).m_Updates.size(), 3u);
        EXPECT_EQ(m_Server.GetNextUpdateId(), 30);
    }

    // B's own completion releases the update, and one more goes out.
    At(2).Complete(0);
    Frame();
    EXPECT_EQ(Outstanding(), (std::vector<int32_t>{10, 20, 30}));
    Frame();
    Frame();
    for (auto& peer : m_Peers)
        EXPECT_EQ(peer->m_Updates, (std::vector<int32_t>{0, 10, 20, 30})) << peer->m_Name;
}

TEST_F(CombatNetworkServerTest, AClientThatLeavesTheRunningBattleGivesItsPlayerToTheComputerAndHoldsNothing)
{
    ASSERT_TRUE(Host(2, 1.0f));
    At(2).m_bCompletes = false;
    AssignPlayers();
    ASSERT_TRUE(m_Server.Launch(Launch()));
    for (int i = 0; i < 15; ++i)
        Frame();
    ASSERT_EQ(Outstanding(), (std::vector<int32_t>{0, 10, 20}));

    At(2).Shutdown();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_Server.GetClientCount(), 2);
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(At(i).Count("ai 2"), 1) << At(i).m_Name;
        // Three updates were out before B left, so eight means at least five new ones within five
        // frames.
        EXPECT_GE(At(i).m_Updates.size(), 8u) << At(i).m_Name << ": the updates flow again";
    }
    EXPECT_LE(m_Server.GetOutstandingUpdates().size(), 3u);
}

// A machine that connects once the launch has begun has no player: it gets
// no load, and neither the launch nor the updates wait for it.
TEST_F(CombatNetworkServerTest, AClientThatConnectsAfterTheLaunchTakesNoPart)
{
    ASSERT_TRUE(Host(1));
    AssignPlayers();
    ASSERT_TRUE(m_Server.Launch(Launch()));
    // It neither acknowledges nor completes, so if the server counted it as a participant, the
    // launch or the window would stall on it.
    auto late = std::make_unique<Peer>();
    late->m_Name = "late";
    late->m_pLoadOrder = &m_LoadOrder;
    late->m_bAcks = false;
    late->m_bCompletes = false;
    ASSERT_EQ(late->Start(SyncServer::MODE_LOCAL, m_Server.GetImplStatus(), battletest::MakeConnectRequest()),
              0);
    m_Peers.push_back(std::move(late));
    for (int i = 0; i < 30; ++i)
        Frame();
    // It stays connected as a client; it is only left out of the battle.
    EXPECT_EQ(m_Server.GetClientCount(), 3);
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
    EXPECT_EQ(m_LoadOrder, (std::vector<std::string>{"A", "host"}));
    EXPECT_GE(At(0).m_Updates.size(), 10u) << "the updates flow";
}

TEST_F(CombatNetworkServerTest, ASilentClientIsReportedOnceAndAsRespondingBeforeItsNextMessageActs)
{
    // A wide window: the others go on completing while B is silent.
    ASSERT_TRUE(RunBattle(2, 10.0f));
    // With a window of 3 the updates would soon stop for B's sake, the other machines would have
    // nothing to complete, and they would fall silent as well.
    ASSERT_EQ(m_Server.GetWindow(), 30);
    Frame();
    At(2).m_bCompletes = false;
    // The server hears B's last completion now.
    Frame(0);
    // B was last heard in the Frame(0) before, so this is exactly 2000 ticks of silence; the
    // Frame(1) after it makes 2001 and triggers the notice. The eight frames that follow show it
    // is not repeated.
    Frame(2 * kTicksPerSecond);
    EXPECT_EQ(At(1).Count("silent 2"), 0) << "two seconds is not yet too long";
    Frame(1);
    for (int i = 0; i < 8; ++i)
        Frame();
    for (auto& peer : m_Peers) {
        EXPECT_EQ(peer->Count("silent 2"), 1) << peer->m_Name;
        EXPECT_EQ(peer->Count("silent 0") + peer->Count("silent 1"), 0) << peer->m_Name;
        EXPECT_EQ(peer->Count("back 2"), 0) << peer->m_Name;
    }

    At(2).Order(2, 4);
    Frame();
    Frame();
    for (auto& peer : m_Peers) {
        // The position in the event list is the order of arrival. "back 2" must come before the
        // order, so no machine runs a command of a player it still takes for silent.
        const auto back = std::find(peer->m_Events.begin(), peer->m_Events.end(), "back 2");
        const auto order = std::find(peer->m_Events.begin(), peer->m_Events.end(), "stance 2 4");
        ASSERT_NE(back, peer->m_Events.end()) << peer->m_Name;
        ASSERT_NE(order, peer->m_Events.end()) << peer->m_Name;
        EXPECT_LT(back, order) << peer->m_Name;
        EXPECT_EQ(peer->Count("back 2"), 1) << peer->m_Name;
    }
    // Silent again: reported again.
    Frame(3 * kTicksPerSecond);
    EXPECT_EQ(At(1).Count("silent 2"), 2);
}

TEST_F(CombatNetworkServerTest, AClientThatHoldsTheLaunchAMinuteIsDisconnectedAndItsPlayerGoesToTheComputer)
{
    struct Case {
        bool acknowledges;
        const char* what;
    };
    for (const Case& c : {Case{false, "acknowledged"}, Case{true, "loaded"}}) {
        SCOPED_TRACE(c.what);
        std::string address;
        const std::string text = HoldTheLaunchAMinute(c.acknowledges, address);
        EXPECT_NE(text.find("CombatNetworkServer: client " + address + " has not " + c.what +
                            " its launch in 60 s and is disconnected; the computer takes over player 1.\n"),
                  std::string::npos)
            << text;
        EXPECT_FALSE(At(1).IsStarted());
        EXPECT_EQ(m_Server.GetClientCount(), 2);
        EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
        EXPECT_EQ(m_LoadOrder, (std::vector<std::string>{"A", "B", "host"}));
        for (size_t i : {0u, 2u}) {
            // Once: when the battle starts, not again when the transport removes it.
            EXPECT_EQ(At(i).Commands(), (std::vector<std::string>{"ai 1"})) << At(i).m_Name;
            EXPECT_FALSE(At(i).m_Updates.empty()) << At(i).m_Name;
        }
        // Each case needs a fresh server and fresh peers, so the fixture is cycled by hand.
        // TearDown() does not empty m_LoadOrder, and the loads of the first case would otherwise
        // show up in the second.
        TearDown();
        m_LoadOrder.clear();
        SetUp();
    }
}

// The host's own machine loads its copy last and in the server's process:
// while it does, nobody is watched, and a remote machine that loads about as
// long still takes part. The host's own is never dropped.
TEST_F(CombatNetworkServerTest, TheHostsOwnLongLoadCountsAgainstNoMachine)
{
    ASSERT_TRUE(Host(1));
    At(1).m_bLoads = false;
    At(0).m_pClock = &m_Now;
    // Longer than the 60 s limit on purpose. A waits about 140 s on the clock in all, but only
    // some 50 s once the host's load is left out, so it is dropped if those 90 s are counted
    // against it.
    At(0).m_LoadTicks = 90 * kTicksPerSecond;
    AssignPlayers();
    ASSERT_TRUE(m_Server.Launch(Launch()));
    LogCapture log(2);
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_EQ(m_LoadOrder, (std::vector<std::string>{"A", "host"}));
    Frame(50 * kTicksPerSecond);
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_LOADING) << "A still loads";
    At(1).ReportLoaded();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(log.Text().find("is disconnected"), std::string::npos) << log.Text();
    EXPECT_EQ(m_Server.GetClientCount(), 2);
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
    for (size_t i : {0u, 1u})
        EXPECT_FALSE(At(i).m_Updates.empty()) << At(i).m_Name;
}

TEST_F(CombatNetworkServerTest, CommandsBeforeEveryMachineHasItsBattleWaitAndGoOutInOrderOnceChecked)
{
    ASSERT_TRUE(Host(2));
    AssignPlayers();
    ASSERT_TRUE(m_Server.Launch(Launch()));
    // Sent before any machine has built a battle, so there are no ships yet to check an order
    // against; the server has to keep it.
    At(1).Order(1, 2); // while launching
    Frame();
    At(2).Order(2, 3);
    Frame();
    Frame();
    ASSERT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_LOADING);
    ASSERT_NE(At(0).m_pBattle, nullptr) << "the host's own machine has its battle";
    // Its loading report reaches the server at the next update; these come after it.
    std::string text;
    {
        LogCapture log(2);
        CombatCommandShipAllStop theirs;
        // A's own ship comes first and the host's second. One ship of another player is enough to
        // drop the whole command, and the log names that ship, not the first in the list.
        theirs.m_Ships = {At(0).m_ShipIds[1], At(0).m_ShipIds[0]};
        At(1).SendCommand(theirs);
        CNMLaunchAck notACommand;
        At(1).SendCommand(notACommand);
        At(1).Order(1, 5);
        for (auto& peer : m_Peers)
            EXPECT_TRUE(peer->Commands().empty()) << peer->m_Name << ": nothing before every battle is built";
        Frame();
        Frame();
        // Once running, commands go straight out, checked the same way.
        CombatCommandShipAllStop mine;
        mine.m_Ships = {At(0).m_ShipIds[2]};
        At(2).SendCommand(mine);
        At(2).SendCommand(theirs);
        Frame();
        Frame();
        text = log.Text();
    }
    EXPECT_EQ(m_Server.GetState(), CombatNetworkServer::STATE_RUNNING);
    // The held orders come out in the order they arrived, with the two bad messages between them
    // gone. The one all stop is B's for its own ship; B's copy of A's command was dropped although
    // the battle was already running.
    for (auto& peer : m_Peers)
        EXPECT_EQ(peer->Commands(), (std::vector<std::string>{"stance 1 2", "stance 2 3", "stance 1 5",
                                                              "CombatCommandShipAllStop"}))
            << peer->m_Name;
    EXPECT_NE(text.find("MayOrderShips: CombatCommandShipAllStop from player 1 names ship " +
                        std::to_string(At(0).m_ShipIds[0]) + " of player 0, dropped.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MayOrderShips: CombatCommandShipAllStop from player 2 names ship"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("CombatNetworkServer: CNMLaunchAck from " + m_Server.GetClient(1)->m_Address +
                        " is not a combat command, dropped.\n"),
              std::string::npos)
        << text;
}

TEST_F(CombatNetworkServerTest, TheFifteenthConnectionIsRefused)
{
    // Twelve remotes and the host's own machine make 13, so one place is left. The peer below
    // takes it as the 14th, and the refusal is then asked for through AcceptsConnections() without
    // a fifteenth peer.
    ASSERT_TRUE(Host(12));
    EXPECT_TRUE(m_Server.AcceptsConnections());
    auto last = std::make_unique<Peer>();
    ASSERT_EQ(last->Start(SyncServer::MODE_LOCAL, m_Server.GetImplStatus(), battletest::MakeConnectRequest()),
              0);
    m_Peers.push_back(std::move(last));
    m_Server.Update();
    ASSERT_EQ(m_Server.GetClientCount(), CombatNetworkServer::kMaxClients);
    std::string text;
    {
        LogCapture log(2);
        EXPECT_FALSE(m_Server.AcceptsConnections());
        text = log.Text();
    }
    EXPECT_NE(text.find("Combat network server refused client connection (MAX_PLAYERS).\n"),
              std::string::npos)
        << text;
}

} // namespace servertest
