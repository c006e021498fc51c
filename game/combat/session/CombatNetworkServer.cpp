/*
 * Drives a battle from the hosting machine through launching, loading and running, one step for
 * each OnUpdate. Launch stores the parameters; the loads then go out one remote client at a time,
 * the host's own last, and once everyone has loaded, frames are released in updates of equal size.
 * At most m_Window updates may be outstanding, so the slowest client sets the pace. OnMessage
 * records the acknowledgements, load reports and completions these steps wait for, and keeps early
 * commands until the battle runs. Players without a client are handed to the computer by an
 * ordinary relayed command.
 */
#include "game/combat/session/CombatNetworkServer.h"

#include "engine/core/Log.h"
#include "engine/net/SyncMessages.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatLobbyHost.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <cmath>

namespace {

// Null for a null record as well as for one of another kind, so callers need just one test.
CombatClientRecord* AsCombatClient(NetClientRecord* client)
{
    return dynamic_cast<CombatClientRecord*>(client);
}

const CombatClientRecord* AsCombatClient(const NetClientRecord* client)
{
    return dynamic_cast<const CombatClientRecord*>(client);
}

const char* ClientName(const NetClientRecord* client)
{
    return client ? client->m_Address.c_str() : "?";
}

} // namespace

CombatNetworkServer::CombatNetworkServer()
{
    SetSenderResolver(this);
}

CombatNetworkServer::~CombatNetworkServer()
{
    // The base destructor can no longer reach Reset.
    Shutdown();
    m_pShipSelection.reset();
    m_Outstanding.clear();
    m_HeldCommands.clear();
    m_LaunchParams = CombatLaunchParams();
}

// The number of updates that may be under way at once so that their frames cover the latency. A
// latency of 1 s at 0.25 s per frame is 4 frames; with 3 frames per update that makes 2 updates.
int32_t CombatNetworkServer::ComputeWindow(float latencySeconds, float frameStep, int32_t framesPerUpdate)
{
    // Written as a negated comparison so that a step that is not a number is refused too. A window
    // of 1 still lets the battle advance, one update after another.
    if (!(frameStep > 0.0f) || framesPerUpdate < 1 || !std::isfinite(latencySeconds))
        return 1;
    double frames = std::ceil(static_cast<double>(latencySeconds) / static_cast<double>(frameStep));
    // A latency of zero or below still counts as one frame.
    frames = std::max(frames, 1.0);
    // Bounded, so an absurd allowance cannot overflow the conversion.
    const double window = std::min(std::ceil(frames / framesPerUpdate), 1.0e6);
    return std::max(static_cast<int32_t>(window), 1);
}

bool CombatNetworkServer::Host(int32_t mode, const HostSettings& settings, int32_t port, int32_t maxClients,
                               const ConnectRequestPacket& request, float latencySeconds)
{
    if (!Start(mode, true, port, maxClients, request))
        return false;
    // The settings are stored and the window computed only after the start has succeeded; a failed
    // one leaves both as they were.
    m_HostSettings = settings;
    m_Window = ComputeWindow(latencySeconds, m_FrameStep, m_FramesPerUpdate);
    if ((m_HostSettings.m_Flags & HOST_SHIP_SELECTION) != 0)
        m_pShipSelection = std::make_unique<CombatLobbyHost>(*this);
    return true;
}

bool CombatNetworkServer::Launch(const CombatLaunchParams& params)
{
    m_pShipSelection.reset();
    // Each connected client must have a player before the launch, since the load tells it which
    // one it runs.
    for (NetClientRecord* client : m_Clients) {
        if (GetClientPlayer(client) == -1) {
            LogWarningLevel(2, "CombatNetworkServer: Not all clients were assigned a player.\n");
            return false;
        }
    }
    m_LaunchParams = params;
    LogDebug("CombatNetworkServer: Launch called.\n");
    // Only the load's own sync check exists until the first update.
    SetLastFrame(0);
    // Nothing is sent yet; the next OnUpdate begins with the first client.
    m_State = STATE_LAUNCHING;
    return true;
}

bool CombatNetworkServer::Launch(const EncounterLaunchParams& params)
{
    CombatLaunchParams launch;
    CombatLaunchParams::FromEncounterLaunch(params, launch);
    return Launch(launch);
}

void CombatNetworkServer::SetShipSelection(std::unique_ptr<IShipSelectionCoordinator> coordinator)
{
    m_pShipSelection = std::move(coordinator);
}

CombatClientRecord* CombatNetworkServer::GetClient(int32_t index) const
{
    // An index out of range gives null, which the player accessors below accept: setting does
    // nothing and getting returns -1.
    if (index < 0 || index >= static_cast<int32_t>(m_Clients.size()))
        return nullptr;
    return AsCombatClient(m_Clients[static_cast<size_t>(index)]);
}

int32_t CombatNetworkServer::FindClientById(const std::string& clientId) const
{
    if (clientId.empty())
        return -1;
    // Address and name are both accepted, and the first match in the list's order wins.
    for (size_t i = 0; i < m_Clients.size(); ++i)
        if (m_Clients[i]->m_Address == clientId || m_Clients[i]->m_Name == clientId)
            return static_cast<int32_t>(i);
    return -1;
}

void CombatNetworkServer::SetClientPlayer(NetClientRecord* client, int32_t playerIndex)
{
    if (CombatClientRecord* record = AsCombatClient(client))
        record->m_PlayerIndex = playerIndex;
}

int32_t CombatNetworkServer::GetClientPlayer(const NetClientRecord* client) const
{
    const CombatClientRecord* record = AsCombatClient(client);
    return record ? record->m_PlayerIndex : -1;
}

void CombatNetworkServer::SetClientPlayer(int32_t client, int32_t participant)
{
    SetClientPlayer(GetClient(client), participant);
}

int32_t CombatNetworkServer::GetClientPlayer(int32_t client) const
{
    return GetClientPlayer(GetClient(client));
}

bool CombatNetworkServer::RunsPlayer(const NetClientRecord& client, int32_t player) const
{
    // Unassigned clients hold -1, so without the test for 0 or above a question about player -1
    // would match every one of them.
    return player >= 0 && GetClientPlayer(&client) == player;
}

bool CombatNetworkServer::IsHostClient(const NetClientRecord& client) const
{
    // The host is known by its place alone: the first entry. The launch relies on the same rule
    // when it starts its loops at 1 and takes client 0 as its own, so the list's order must be
    // kept.
    return !m_Clients.empty() && m_Clients.front() == &client;
}

void CombatNetworkServer::Reset()
{
    m_pShipSelection.reset();
    m_State = STATE_IDLE;
    m_pSim = nullptr;
    m_NextUpdateId = -1;
    m_Outstanding.clear();
    m_HeldCommands.clear();
}

void CombatNetworkServer::OnUpdate()
{
    switch (m_State) {
    case STATE_LAUNCHING:
        WatchLaunch();
        UpdateLaunching();
        break;
    case STATE_LOADING:
        WatchLaunch();
        UpdateLoading();
        break;
    case STATE_RUNNING:
        UpdateRunning();
        break;
    default:
        break;
    }
}

void CombatNetworkServer::SendLaunch(CombatClientRecord& client)
{
    SendLoad(&m_LaunchParams, &client, client.m_PlayerIndex);
    // The flag prevents a second load on the next update, and the time starts the limit that
    // WatchLaunch applies.
    client.m_bLoadSent = true;
    client.m_LaunchStart = CombatNetClock::Now();
}

void CombatNetworkServer::UpdateLaunching()
{
    // One remote client at a time, each after the previous acknowledged; the
    // host's own (the first to connect) last.
    bool allAcknowledged = true;
    for (size_t i = 1; i < m_Clients.size(); ++i) {
        CombatClientRecord* client = AsCombatClient(m_Clients[i]);
        // A client dropped for its silence is passed over here, so it cannot hold up those behind
        // it.
        if (!client || client->m_bDropped || client->m_bLaunchAcknowledged || !TakesPart(*client))
            continue;
        allAcknowledged = false;
        // The scan stops at the first client still to answer. With client 1 acknowledged, client 2
        // gets its load and client 3 waits; on later updates client 2 is not sent another, and
        // client 3 has its turn once the answer is in.
        if (!client->m_bLoadSent)
            SendLaunch(*client);
        break;
    }
    if (!allAcknowledged)
        return;
    CombatClientRecord* own = GetClient(0);
    if (own && !own->m_bLoadSent)
        SendLaunch(*own);
    // Every load has been sent by now, so the parameters are let go.
    m_LaunchParams = CombatLaunchParams();
    m_State = STATE_LOADING;
    // A single client's battle may be loaded already.
    UpdateLoading();
}

void CombatNetworkServer::UpdateLoading()
{
    // One client still loading holds the start for all. Dropped clients and those that were never
    // sent a load do not count.
    for (NetClientRecord* record : m_Clients) {
        const CombatClientRecord* client = AsCombatClient(record);
        if (client && !client->m_bDropped && !client->m_bLoaded && client->m_bLoadSent)
            return;
    }
    // The server has no battle of its own; it uses the one the host's client has built in this
    // process.
    m_pSim = GameCombatSim::GetInstance();
    m_NextUpdateId = 0;
    m_State = STATE_RUNNING;
    // The silence watch starts with the battle: a machine that loaded early
    // has been waiting for the others, not silent.
    const int64_t now = CombatNetClock::Now();
    for (NetClientRecord* record : m_Clients)
        if (CombatClientRecord* client = AsCombatClient(record); client && client->m_LastMessage != 0)
            client->m_LastMessage = now;
    LogDebug("CombatNetworkServer: All clients loaded.\n");
    if (!m_pSim)
        return;
    // Finds the players that no remaining client runs. If the client of player 2 was dropped
    // during the launch, player 2 alone goes to the computer; players the battle already marks as
    // computer-run need no command.
    for (int32_t player = 0; player < m_pSim->GetPlayerCount(); ++player) {
        bool held = false;
        for (NetClientRecord* record : m_Clients) {
            const CombatClientRecord* client = AsCombatClient(record);
            held = held || (client && !client->m_bDropped && client->m_PlayerIndex == player);
        }
        const CombatPlayer* battlePlayer = m_pSim->GetPlayer(player);
        if (!held && battlePlayer && !battlePlayer->IsAI())
            GivePlayerToComputer(player);
    }
    // No update has been released yet, so the clients file these commands, like the hand-overs
    // before them, into their first update and execute them before the first frame.
    RelayHeldCommands();
}

// Keeps a copy of a command that arrived before the battle runs, together with the player its
// sender holds at that moment, which the check in RelayHeldCommands needs. Returns false when the
// message carries no command or the copy fails.
bool CombatNetworkServer::HoldCommand(const CombatClientRecord& client, NMCommand& message)
{
    NetMessage* command = message.GetCommand();
    if (!command)
        return false;
    bool read = false;
    HeldCommand held;
    held.m_Player = client.m_PlayerIndex;
    held.m_From = client.m_Address;
    held.m_pCommand = CopyCommand(*command, CombatNetworkClient::kCommandBufferBytes, read);
    if (!held.m_pCommand) {
        LogWarningLevel(
            2, "CombatNetworkServer: %s from %s could not be kept for the battle's start, dropped.\n",
            command->GetType().m_pName, ClientName(&client));
        return false;
    }
    m_HeldCommands.push_back(std::move(held));
    return true;
}

void CombatNetworkServer::RelayHeldCommands()
{
    std::vector<HeldCommand> held;
    // Swapped out first, so the member list is already empty when the sending starts.
    held.swap(m_HeldCommands);
    for (HeldCommand& entry : held) {
        CombatCommand* command = AsCombatCommand(entry.m_pCommand.get());
        // MayRelay let these through without asking whose ships they order, because there was no
        // battle to ask; the check is made up for here.
        if (!command || (m_pSim && !MayOrderShips(*command, *m_pSim, entry.m_Player)))
            continue;
        NMCommand message;
        message.SetCommand(command);
        SendToAll(message);
    }
}

// The change travels as a combat command rather than being made on the host's battle directly, so
// that every machine switches the player at the same frame.
void CombatNetworkServer::GivePlayerToComputer(int32_t playerIndex)
{
    CombatCommandSetPlayerAI command(playerIndex, true);
    NMCommand message;
    message.SetCommand(&command);
    SendToAll(message);
}

bool CombatNetworkServer::TakesPart(const CombatClientRecord& client) const
{
    return client.m_PlayerIndex != -1;
}

// Asks only the clients in the list now, so one that disconnects or is dropped no longer holds an
// update back. An update counts as complete when each of the others has its id among its reports.
bool CombatNetworkServer::IsCompleted(const OutstandingUpdate& update) const
{
    for (NetClientRecord* record : m_Clients) {
        const CombatClientRecord* client = AsCombatClient(record);
        if (!client || client->m_bDropped || !client->m_bLoadSent)
            continue;
        if (std::find(client->m_Completed.begin(), client->m_Completed.end(), update.m_UpdateId) ==
            client->m_Completed.end())
            return false;
    }
    return true;
}

void CombatNetworkServer::UpdateRunning()
{
    if (!m_pSim)
        return;
    WatchClients();
    // Completed updates leave first, because the clean-up of the reports below keeps exactly the
    // ids that are still outstanding.
    std::erase_if(m_Outstanding, [this](const OutstandingUpdate& update) { return IsCompleted(update); });
    // The reports of released updates are no longer needed.
    for (NetClientRecord* record : m_Clients) {
        if (CombatClientRecord* client = AsCombatClient(record))
            std::erase_if(client->m_Completed, [this](int32_t id) {
                // With update 8 alone outstanding, a client's reports 4 and 8 shrink to 8, so the
                // list stays as short as the window.
                return std::none_of(
                    m_Outstanding.begin(), m_Outstanding.end(),
                    [id](const OutstandingUpdate& update) { return update.m_UpdateId == id; });
            });
    }
    // With a window of 3 and 4 frames per update, updates 0, 4 and 8 may be under way, and 12
    // waits until one of them is complete. One call releases at most one update.
    if (static_cast<int32_t>(m_Outstanding.size()) >= m_Window)
        return;
    CNMUpdate update;
    update.m_UpdateId = m_NextUpdateId;
    update.m_FrameStep = m_FrameStep;
    update.m_FrameCount = m_FramesPerUpdate;
    SendToAll(update);
    m_Outstanding.push_back({m_NextUpdateId, m_FramesPerUpdate, 0});
    // Ids advance by the frame count, so an id is also the number of frames released before it.
    m_NextUpdateId += m_FramesPerUpdate;
    // The clients' sync checks may now reach the update's last frame.
    SetLastFrame(m_NextUpdateId);
}

void CombatNetworkServer::WatchClients()
{
    const int64_t now = CombatNetClock::Now();
    for (NetClientRecord* record : m_Clients) {
        CombatClientRecord* client = AsCombatClient(record);
        // A client already reported is skipped, so a silence is announced once; OnMessage clears
        // the mark and announces the return. A time of 0 means nothing has been heard from the
        // client yet, and its silence is not measured.
        if (!client || client->m_bNotResponding || client->m_LastMessage == 0 || !TakesPart(*client))
            continue;
        if (CombatNetClock::TicksToSeconds(now - client->m_LastMessage) > kClientSilenceSeconds) {
            client->m_bNotResponding = true;
            CNMClientNotResponding notice;
            notice.m_PlayerIndex = client->m_PlayerIndex;
            notice.m_bResponding = false;
            SendToAll(notice);
        }
    }
}

void CombatNetworkServer::WatchLaunch()
{
    // The host's own client loads its battle in this process, last: while it
    // does, this machine can neither watch nor hear the others, and the
    // others' time starts again once its load is reported (OnMessage). It is
    // never dropped itself: the battle runs on its copy.
    const CombatClientRecord* own = GetClient(0);
    if (own && !own->m_bDropped && own->m_bLoadSent && !own->m_bLoaded)
        return;
    const int64_t now = CombatNetClock::Now();
    for (size_t i = 1; i < m_Clients.size(); ++i) {
        CombatClientRecord* client = AsCombatClient(m_Clients[i]);
        if (!client || client->m_bDropped || !client->m_bLoadSent || client->m_bLoaded)
            continue;
        // One limit covers both the acknowledgement and the load, counted from m_LaunchStart.
        if (CombatNetClock::TicksToSeconds(now - client->m_LaunchStart) <= kLaunchTimeoutSeconds)
            continue;
        LogWarningLevel(2,
                        "CombatNetworkServer: client %s has not %s its launch in %g s and is disconnected; "
                        "the computer takes over player %d.\n",
                        ClientName(client), client->m_bLaunchAcknowledged ? "loaded" : "acknowledged",
                        kLaunchTimeoutSeconds, client->m_PlayerIndex);
        // It no longer holds the launch, and nobody holds its player once all have loaded.
        client->m_bDropped = true;
        Kick(client);
    }
}

// True lets the message go on, which holds for everything but a wrapped command; a wrapper without
// a command passes as well. Commands of another kind are dropped, and so are orders for ships the
// sender's player may not command.
bool CombatNetworkServer::MayRelay(const CombatClientRecord& client, NetMessage& message) const
{
    auto* wrapper = NetMessageAs<NMCommand>(&message);
    if (!wrapper || !wrapper->GetCommand())
        return true;
    CombatCommand* command = AsCombatCommand(wrapper->GetCommand());
    if (!command) {
        LogWarningLevel(2, "CombatNetworkServer: %s from %s is not a combat command, dropped.\n",
                        wrapper->GetCommand()->GetType().m_pName, ClientName(&client));
        return false;
    }
    return !m_pSim || MayOrderShips(*command, *m_pSim, client.m_PlayerIndex);
}

// The order of the checks matters. The message first counts as a sign of life, then commands are
// checked and, before the battle runs, held back; only then does the lockstep layer see it, and
// what it leaves is matched against the battle's own messages.
bool CombatNetworkServer::OnMessage(NetClientRecord* record, NetMessage* message)
{
    CombatClientRecord* client = AsCombatClient(record);
    if (!client || !message)
        return false;
    if (client->m_bNotResponding) {
        CNMClientNotResponding notice;
        notice.m_PlayerIndex = client->m_PlayerIndex;
        notice.m_bResponding = true;
        SendToAll(notice);
    }
    client->m_LastMessage = CombatNetClock::Now();
    client->m_bNotResponding = false;

    // A refused message is reported as handled, so it goes no further.
    if (!MayRelay(*client, *message))
        return true;
    // A client that is still loading has no open update and would drop a relayed command while
    // others kept it. Held here, the command reaches all of them once everyone has loaded. The
    // message is used up even when no copy could be kept.
    if (auto* command = NetMessageAs<NMCommand>(message);
        command && (m_State == STATE_LAUNCHING || m_State == STATE_LOADING)) {
        HoldCommand(*client, *command);
        return true;
    }
    if (SyncServer::OnMessage(client, message))
        return true;
    if (NetMessageAs<CNMLaunchAck>(message)) {
        // This lets UpdateLaunching turn to the next client.
        client->m_bLaunchAcknowledged = true;
        return true;
    }
    if (const CNMUpdateComplete* complete = NetMessageAs<CNMUpdateComplete>(message)) {
        // Counted once per client: a repeated report releases nothing early.
        auto found =
            std::find_if(m_Outstanding.begin(), m_Outstanding.end(), [&](const OutstandingUpdate& update) {
                return update.m_UpdateId == complete->m_UpdateId;
            });
        // A report for an update that is not outstanding is ignored too, so a client cannot fill
        // its list with ids never released. If update 4 is reported twice, the second report
        // changes nothing.
        if (found != m_Outstanding.end() && std::find(client->m_Completed.begin(), client->m_Completed.end(),
                                                      complete->m_UpdateId) == client->m_Completed.end()) {
            client->m_Completed.push_back(complete->m_UpdateId);
            ++found->m_Completions;
        }
        return true;
    }
    if (NetMessageAs<NMLoadComplete>(message)) {
        client->m_bLoaded = true;
        // The others could not be heard while the host's client was loading, so their limit starts
        // again. A launch sent at 10 s now counts from 40 s if the host finished then; the maximum
        // keeps a later start from moving back.
        if (client == GetClient(0)) {
            const int64_t now = CombatNetClock::Now();
            for (NetClientRecord* record : m_Clients)
                if (CombatClientRecord* other = AsCombatClient(record);
                    other && other->m_bLoadSent && !other->m_bLoaded)
                    other->m_LaunchStart = std::max(other->m_LaunchStart, now);
        }
        return true;
    }
    if (m_pShipSelection) {
        m_pShipSelection->OnMessage(*client, *message);
    } else if (NetMessageAs<CNMUserShips>(message)) {
        LogWarningLevel(2, "CombatNetworkServer: CNMUserShips from %s after the lobby closed; refused.\n",
                        ClientName(client));
    }
    return false;
}

bool CombatNetworkServer::AcceptClient()
{
    // The newcomer is not in the list yet, so the comparison admits exactly kMaxClients.
    if (static_cast<int32_t>(m_Clients.size()) >= kMaxClients) {
        LogDebug("Combat network server refused client connection (MAX_PLAYERS).\n");
        return false;
    }
    return true;
}

void CombatNetworkServer::OnClientConnected(NetClientRecord* record)
{
    // The client joins the list before the lobby hears of it, so the lobby finds it there.
    SyncServer::AddClient(record);
    if (CombatClientRecord* client = AsCombatClient(record); client && m_pShipSelection)
        m_pShipSelection->OnClientConnected(*client);
    LogDebug("Combat client (%i) connected.\n", static_cast<int32_t>(m_Clients.size()) - 1);
}

void CombatNetworkServer::OnClientDisconnected(NetClientRecord* record)
{
    CombatClientRecord* client = AsCombatClient(record);
    // The lobby is told while the client is still in the list.
    if (client && m_pShipSelection)
        m_pShipSelection->OnClientDisconnected(*client);
    // Removed before its player is handed over, so that command goes to the remaining clients
    // only. Outstanding updates that waited for this client alone are complete at the next step.
    SyncServer::RemoveClient(record);
    // A client dropped during the launch had its player handed over when the battle started.
    if (client && m_State == STATE_RUNNING && client->m_PlayerIndex != -1 && !client->m_bDropped &&
        !m_bShuttingDown)
        GivePlayerToComputer(client->m_PlayerIndex);
}
