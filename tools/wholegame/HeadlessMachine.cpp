/*
 * Runs one machine of a networked game frame by frame, without a window. StartHost or Join brings
 * up the network, starts the client and waits for a reply to the join; after that the caller
 * alternates Pump and WaitForWork. Pump moves messages through the network, the server if there is
 * one, the client and the application, then ends the person's turn. The overriding hosts and
 * client add timers and counters around the base behaviour, and AISeconds and ServerSeconds split
 * the frame time from them.
 */
#include "tools/wholegame/HeadlessMachine.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/SyncServer.h"
#include "game/app/LocalStrategyServer.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time can't make a span negative
// or cut a timeout short.
double SecondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A step of the start (the connection, the join) gets this long.
constexpr double kStepSeconds = 15.0;
// An idle machine looks at its game's clocks this often.
constexpr double kLongestWaitSeconds = 0.1;
// Idle frames in a row before the machine sleeps: a frame may leave work
// for the next without a message (a computer player's held turn start).
constexpr int32_t kIdleFramesBeforeWait = 2;

} // namespace

double HeadlessAppHost::GetClockSeconds()
{
    // Past 1000 s, as a machine that has run for a while: no timer starts at 0.
    return 1000.0 + SecondsSince(m_Start);
}

void HeadlessAppHost::PushScriptClient(IStrategyClient* client)
{
    ScriptClientStack::Push(client);
}

void HeadlessAppHost::PopScriptClient()
{
    ScriptClientStack::Pop();
}

// Replaces the client set by an earlier call instead of stacking a second one, so at most one
// entry on the stack comes from here. The flag covers only that entry; PushScriptClient and
// PopScriptClient leave it alone, and their callers must pair them.
void HeadlessAppHost::SetScriptClient(IStrategyClient* client)
{
    if (m_bScriptClientPushed)
        ScriptClientStack::Pop();
    ScriptClientStack::Push(client);
    m_bScriptClientPushed = true;
}

// Pops only what SetScriptClient pushed. A second call does nothing, because the flag is already
// cleared.
void HeadlessAppHost::ForgetScriptClients()
{
    if (m_bScriptClientPushed)
        ScriptClientStack::Pop();
    m_bScriptClientPushed = false;
}

// The time is added to a running total for the machine's whole life, so the cost of one turn is
// the difference between two readings.
void TimingNetworkHost::PlayTurnStartSpeech()
{
    const Clock::time_point start = Clock::now();
    StrategyAppNetworkHost::PlayTurnStartSpeech();
    m_TurnStartSeconds += SecondsSince(start);
}

// The hook runs after the base class has saved, and the path returned is that of the base class's
// save. An empty hook is skipped, since calling an empty std::function throws.
std::string TimingNetworkHost::AutoSave()
{
    std::string path = StrategyAppNetworkHost::AutoSave();
    if (m_AfterAutoSave)
        m_AfterAutoSave();
    return path;
}

void RecordingNetworkClient::SyncLocalClients(int32_t mode)
{
    const Clock::time_point start = Clock::now();
    StrategyNetworkClient::SyncLocalClients(mode);
    m_SyncSeconds += SecondsSince(start);
}

// Only counts; the message still goes on to the base class, whose result is returned. PumpUntil
// watches m_JoinReplies during the start.
bool RecordingNetworkClient::OnMessage(NetMessage* message)
{
    if (NetMessageAs<NMSyncError>(message))
        ++m_SyncErrors;
    if (NetMessageAs<SNMJoinReply>(message))
        ++m_JoinReplies;
    return StrategyNetworkClient::OnMessage(message);
}

// Each call adds an entry, so code that only wants the value should use StateChecksum. The turn is
// recorded as -1 while there is no game server to ask.
uint32_t RecordingNetworkClient::ComputeChecksum()
{
    const uint32_t checksum = StrategyNetworkClient::ComputeChecksum();
    m_Checksums.emplace_back(GetServer() ? GetServer()->GetCurrentTurn() : -1, checksum);
    return checksum;
}

// The members are built in the order the header declares them, so m_App, m_NetworkHost and
// m_Client can each take the ones before them. A joining machine leaves m_pServer null, which the
// other methods test for.
HeadlessMachine::HeadlessMachine(bool host)
    : m_App(m_AppHost), m_NetworkHost(m_App, m_AppHost), m_Client(&m_NetworkHost)
{
    m_AppHost.m_pNetwork = &m_Client;
    m_AppHost.m_HostingMode = host ? SyncServer::MODE_NETWORK : -1;
    m_NetworkHost.SetNetworkMode(SyncServer::MODE_NETWORK);
    m_Client.SetNetworkService(&m_Network);
    if (host) {
        m_pServer = std::make_unique<StrategyNetworkServer>();
        m_pServer->SetNetworkService(&m_Network);
        // The computer players answer their encounter queries as the
        // application's do.
        m_App.InstallAIEncounterDecider(*m_pServer);
    }
}

// The client and server shut down while m_Network still exists; as the first of the members
// declared, it is destroyed last.
HeadlessMachine::~HeadlessMachine()
{
    m_Client.Shutdown();
    if (m_pServer)
        m_pServer->Shutdown();
    m_App.EndGame();
}

StrategyClient* HeadlessMachine::Client() const
{
    return dynamic_cast<StrategyClient*>(m_App.GetClient());
}

StrategyServer* HeadlessMachine::Game() const
{
    return m_App.GetStrategyServer();
}

// Testing Game() first means a true result also promises a non-null game, which Pump relies on.
bool HeadlessMachine::IsPlaying() const
{
    return Game() && m_Client.GetState() == StrategyNetworkClient::STATE_PLAYING;
}

void HeadlessMachine::Pump()
{
    // The network's messages are handled as they are pumped: the turn's
    // update may run in there.
    const Clock::time_point start = Clock::now();
    const bool news = m_Network.Pump();
    m_IdleFrames = news ? 0 : m_IdleFrames + 1;
    if (m_pServer)
        m_pServer->Update();
    if (m_Client.IsStarted())
        m_Client.Update();
    m_App.Update();
    m_FrameSeconds += SecondsSince(start);

    // The person watches: each turn ends as soon as it begins.
    StrategyClient* client = Client();
    StrategyServer* game = Game();
    // The order matters: game is dereferenced only after IsPlaying has proved it non-null. The
    // turn comparison keeps the person from ending the same turn twice in later frames.
    if (!m_bEndsTurns || !client || !IsPlaying() || client->IsEndTurnPending() ||
        m_EndedTurn == game->GetCurrentTurn())
        return;
    m_EndedTurn = game->GetCurrentTurn();
    client->EndTurn(true);
    // Ending the turn counts as work, so the next frames run without sleeping even if no message
    // arrived in this one.
    m_IdleFrames = 0;
}

// After a frame with news the count is 0, so the next idle frame makes it 1 and still returns at
// once; the second makes it 2 and sleeps.
void HeadlessMachine::WaitForWork(double seconds)
{
    if (m_IdleFrames < kIdleFramesBeforeWait)
        return;
    m_Network.WaitForTraffic(std::min(seconds, kLongestWaitSeconds));
}

double HeadlessMachine::AISeconds() const
{
    return m_Client.m_SyncSeconds + m_NetworkHost.m_TurnStartSeconds;
}

// What remains of the frame time once the AI's share is taken out: 0.5 s of frames with 0.2 s of
// synchronising and 0.1 s of turn starts leaves 0.2 s. Time slept in WaitForWork lies outside
// Pump's timer and isn't included.
double HeadlessMachine::ServerSeconds() const
{
    return m_FrameSeconds - AISeconds();
}

// The condition is tested before the time, so one that already holds succeeds without a frame, and
// one that comes true in the last frame still counts.
bool HeadlessMachine::PumpUntil(const std::function<bool()>& done, double seconds)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (SecondsSince(start) > seconds)
            return false;
        Pump();
        // Skips the wait when this frame met the condition, so the caller isn't held up by a
        // sleep.
        if (!done())
            WaitForWork(seconds - SecondsSince(start));
    }
    return true;
}

// Index 0 joins as the host with profile 100 and the name "Host"; index 1 joins as "Observer 1"
// with profile 101.
void HeadlessMachine::SendJoin(int32_t index)
{
    SNMJoin join;
    join.m_ProfileId = 100 + index;
    join.m_ProfileName = index == 0 ? "Host" : "Observer " + std::to_string(index);
    join.m_bHost = index == 0;
    m_Client.SendToServer(join);
}

bool HeadlessMachine::StartHost(const GameSetupParams& setup, MersenneTwister* launchRandom)
{
    if (!m_pServer)
        return false;
    StrategyNetworkServer& server = *m_pServer;
    // The game is looked up at each call rather than captured, since it may not exist yet. The
    // lambdas hold this, so the machine must stay in place, which its deleted copy operations
    // ensure.
    server.SetLocalGameSource([this] { return Game(); });
    server.SetLaunchRandom(launchRandom);
    server.SetClock([this] { return m_AppHost.GetClockSeconds(); });
    SyncSettings checks;
    checks.m_bSyncChecks = true;
    checks.m_CheckInterval = 1;
    server.SetSyncSettings(checks);
    if (!m_Network.Startup(0.5f, 30.0f, 1024) || !server.Start(SyncServer::MODE_NETWORK, -1, setup)) {
        LogWarning("HeadlessMachine::StartHost: the server did not start\n");
        return false;
    }
    // The host's own client reaches its server over the same service, as the
    // application's does.
    StringTriple proxy;
    // Read after the server has started, because the address comes from the running server's
    // status.
    proxy.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
    if (m_Client.Start(SyncServer::MODE_NETWORK, proxy, ConnectRequestPacket()) != 0) {
        LogWarning("HeadlessMachine::StartHost: the host's client did not start\n");
        return false;
    }
    SendJoin(0);
    if (!PumpUntil([this] { return m_Client.m_JoinReplies > 0; }, kStepSeconds)) {
        LogWarning("HeadlessMachine::StartHost: the host's client was not admitted\n");
        return false;
    }
    return true;
}

bool HeadlessMachine::Join(uint16_t port)
{
    if (!m_Network.Startup(0.5f, 30.0f, 1024) || !m_Network.CreateClientSocket()) {
        LogWarning("HeadlessMachine::Join: no network\n");
        return false;
    }
    StringTriple host;
    host.m_HostName = "127.0.0.1";
    host.m_Port = port;
    const ConnectRequestPacket request;
    if (m_Network.Connect(host, request) != 0) {
        LogWarning("HeadlessMachine::Join: cannot connect to 127.0.0.1:%u\n", port);
        return false;
    }
    // The result is ignored on purpose: the state test that follows catches both a timeout and a
    // refused connection.
    PumpUntil([this] { return m_Network.GetConnectionState() != 0; }, kStepSeconds);
    if (m_Network.GetConnectionState() != 1 || m_Network.GetStatus() != 0) {
        LogWarning("HeadlessMachine::Join: the host at 127.0.0.1:%u did not accept\n", port);
        return false;
    }
    // The connection has already been made through m_Network, so Start gets an empty StringTriple
    // where StartHost passes the proxy address.
    if (m_Client.Start(SyncServer::MODE_NETWORK, StringTriple(), request) != 0) {
        LogWarning("HeadlessMachine::Join: the client did not start\n");
        return false;
    }
    SendJoin(1);
    if (!PumpUntil([this] { return m_Client.m_JoinReplies > 0; }, kStepSeconds)) {
        LogWarning("HeadlessMachine::Join: no answer to the join\n");
        return false;
    }
    return true;
}
