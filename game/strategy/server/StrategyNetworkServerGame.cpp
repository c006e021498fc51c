// The strategy network server from the lobby to the end of the game: start and
// reset, the launch, the loading of every client, the turn barrier, the
// computer players started on the host's own client, clients that leave or
// come back, the hand-over to a new host, and what the clients outside the
// game are told.
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetPackets.h"
#include "game/defs/SpeciesAINames.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/LobbyHost.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ServerMigrationProcessor.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/RejoinProcessor.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// A player with m_bAIAssisted set does not count here even while it is computer controlled, so
// StartPendingAIs leaves its entry waiting instead of asking the host to run it.
bool IsRunByComputer(const StrategyPlayer& player)
{
    return player.IsComputerControlled() && !player.m_bAIAssisted;
}

// The alliance negotiator of the running game, for the program's diplomacy.
StrategyNetworkServer::AllianceNegotiator* s_pRegisteredNegotiator = nullptr;

} // namespace

// The pointer does not own the negotiator. It is null until one has been installed, and it changes
// whenever ReplaceAllianceNegotiator runs, so fetch it anew for each use.
StrategyNetworkServer::AllianceNegotiator* StrategyNetworkServer::GetRegisteredAllianceNegotiator()
{
    return s_pRegisteredNegotiator;
}

void StrategyNetworkServer::ReplaceAllianceNegotiator(std::unique_ptr<AllianceNegotiator> negotiator)
{
    // The assignment below destroys the old negotiator, so the file-wide pointer has to let go of
    // it first. The comparison leaves the pointer alone when it refers to a negotiator this server
    // does not own.
    if (m_pNegotiator && s_pRegisteredNegotiator == m_pNegotiator.get())
        s_pRegisteredNegotiator = nullptr;
    m_pNegotiator = std::move(negotiator);
    if (m_pNegotiator)
        s_pRegisteredNegotiator = m_pNegotiator.get();
}

// ---------------------------------------------------------------- lifecycle

bool StrategyNetworkServer::Start(int32_t mode, int32_t port, const GameSetupParams& setup,
                                  const ConnectRequestPacket& request, bool acceptWithoutPublicAddress)
{
    // The slots are built before the transport starts because its client limit is counted from
    // them. Both failure paths take the slot list away again, but m_SetupParams keeps the new
    // setup.
    m_SetupParams = setup;
    auto slots = std::make_unique<PlayerSlotList>();
    slots->Setup(m_SetupParams);
    slots->SetHost(true);
    SetSlotList(std::move(slots));
    // The clients of a network game are sent a loaded game's copy without
    // the players' passwords, never the file itself.
    if (mode == MODE_NETWORK && !CopySaveForTransfer()) {
        SetSlotList(nullptr);
        return false;
    }
    // The limit never falls below one: a count of 0 becomes 1, while a count of 4 stays 4.
    const int32_t usable = std::max(m_pSlots->CountActiveNonState1(), 1);
    if (!SyncServer::Start(mode, acceptWithoutPublicAddress, port, usable, request)) {
        LogWarningLevel(2, "StrategyNetworkServer::Start: the transport did not start\n");
        SetSlotList(nullptr);
        return false;
    }
    m_State = STATE_LOBBY;
    return true;
}

// Brings the server back to the not-started state, so that nothing of one game reaches the next:
// queued computer players, kicks, running processors, and the numbers the turn barrier waits for.
void StrategyNetworkServer::Reset()
{
    m_pLobby.reset();
    m_pSlots.reset();
    // The resolver works with a plain pointer to the slot list, which has just been freed, so it
    // must be told to forget it.
    m_SenderResolver.SetSlotList(nullptr);
    ReplaceAllianceNegotiator(nullptr);
    m_pLocalGame = nullptr;
    m_bGameDataInitialised = false;
    m_State = STATE_NOT_STARTED;
    m_SetupParams = GameSetupParams();
    m_pLaunchSetup.reset();
    m_ExpectedTurn = -1;
    m_ExpectedModCount = -1;
    m_PendingAIs.clear();
    m_PhaseEncounters.clear();
    ClearEncounterPhase();
    m_pRejoin.reset();
    m_pMigration.reset();
    m_PendingKicks.clear();
    if (!m_TransferPath.empty()) {
        // With an error code passed in, a file that cannot be removed raises no exception. The
        // path is forgotten either way.
        std::error_code error;
        std::filesystem::remove(m_TransferPath, error);
        m_TransferPath.clear();
    }
    m_TransferSourcePath.clear();
}

// Before a launch this is the lobby's setup, afterwards the one the clients were sent. The
// reference is good only until the next launch or Reset replaces the launch setup, so do not keep
// it.
const GameSetupParams& StrategyNetworkServer::GetLaunchSetup() const
{
    return m_pLaunchSetup ? *m_pLaunchSetup : m_SetupParams;
}

void StrategyNetworkServer::ReportMatchmaking(MatchmakingReport report)
{
    if (m_MatchmakingReporter)
        m_MatchmakingReporter(report);
}

// ---------------------------------------------------------------- launch

void StrategyNetworkServer::LaunchGame()
{
    if (!m_pSlots) {
        LogWarningLevel(2, "StrategyNetworkServer::LaunchGame: no slot list\n");
        return;
    }
    // Clients that are not ready cause a warning only; the launch goes on.
    if (!ReadyToLaunch())
        LogWarningLevel(2, "StrategyNetworkServer: Launching game, but clients aren't ready yet.\n");

    // A random source that is already set is used as it is. Otherwise one is seeded from the time
    // and kept for later launches.
    if (!m_pLaunchRandom) {
        m_pOwnLaunchRandom = std::make_unique<MersenneTwister>();
        m_pOwnLaunchRandom->Seed(RandomSeedFromTime());
        m_pLaunchRandom = m_pOwnLaunchRandom.get();
    }
    auto launch = std::make_unique<GameSetupParams>(m_SetupParams);
    // Only a new game draws a seed; a loaded one keeps the seed of its setup. The order of draws
    // matters when the source is repeatable: a new game takes the seed first and the species
    // number second, a loaded game just the species number.
    if (launch->m_Game.m_Kind == GameSetupVariant::KIND_NEW_GAME)
        launch->m_Seed = m_pLaunchRandom->NextUInt32();
    // Species drawn for the launch are the host's alone; the record carries them.
    RandomSource speciesRandom(m_pLaunchRandom->NextUInt32());
    std::vector<bool> seated(static_cast<size_t>(m_pSlots->GetSlotCount()), false);
    for (int32_t slot = 0; slot < m_pSlots->GetSlotCount(); ++slot)
        seated[static_cast<size_t>(slot)] = FindClientForSlot(slot) != nullptr;
    launch->FillPlayerSetups(*m_pSlots, seated, speciesRandom, SpeciesAINames::Get());

    // The entries follow the slots in use, in slot order.
    size_t entry = 0;
    // Entry numbers skip the slots not in use. With slots 0, 2 and 3 in use, the entries are 0, 1
    // and 2, and the client in slot 2 gets player index 1. BindClientPlayer later uses that index
    // to find the client's player in the game.
    for (int32_t slot = 0; slot < m_pSlots->GetSlotCount() && entry < launch->m_PlayerSetups.size(); ++slot) {
        const PlayerSlotInfo* info = m_pSlots->GetSlot(slot);
        if (!info->IsInUse())
            continue;
        PlayerSetupRecord& record = launch->m_PlayerSetups[entry];
        ServerClientContext* client = FindClientForSlot(slot);
        // A slot in use without a connected client is launched as a computer player.
        record.m_bAI = client == nullptr;
        record.m_SlotIndex = slot;
        record.m_PlayerId = info->m_PlayerId == -1 ? 0 : info->m_PlayerId;
        if (client)
            client->m_PlayerIndex = static_cast<int32_t>(entry);
        ++entry;
    }

    // Open slots close; held slots are playing.
    for (int32_t slot = 0; slot < m_pSlots->GetSlotCount(); ++slot) {
        const PlayerSlotInfo* info = m_pSlots->GetSlot(slot);
        SNMSlotSetState change;
        change.m_Slot = slot;
        if (info->GetOccupant() == PlayerSlotInfo::OCCUPANT_NONE) {
            change.m_Occupant = -1;
            change.m_State = PlayerSlotInfo::STATE_CLOSED;
        } else if (info->IsHuman()) {
            change.m_Occupant = info->GetOwner();
            change.m_State = PlayerSlotInfo::STATE_PLAYING;
        } else {
            // Slots with any other occupant keep their state, and no message is sent for them.
            continue;
        }
        // The server's own list is changed by the same message the clients receive, which keeps
        // both sides in step.
        change.Apply(m_pSlots.get(), PlayerSlotList::kFromServer);
        SendToClients(change, false);
    }

    m_pLaunchSetup = std::move(launch);
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* client = ServerClientContext::From(record);
        // A client without a slot is not told to load and does not enter STATE_LOADING, so
        // UpdateState does not wait for it.
        if (!client || m_pSlots->FindSlotByOwner(client->m_ID) == -1)
            continue;
        client->m_State = ServerClientContext::STATE_LOADING;
        // Each client gets a load object of its own, because the path written for the host below
        // must not reach the others.
        StrategyLoadObject load;
        load.m_Name = m_pLaunchSetup->m_Game.m_Settings.m_GameName;
        load.m_Setup = *m_pLaunchSetup;
        // The host loads its own file; the others the copy they were sent.
        if (client->m_bIsHost && !m_TransferSourcePath.empty())
            load.m_Setup.m_Game.m_SavedGame.m_Text = m_TransferSourcePath;
        SendLoad(&load, client, client->m_PlayerIndex);
    }
    // From here UpdateState watches the clients and goes on once none of them is in STATE_LOADING.
    m_State = STATE_LAUNCHING;
    if (m_Mode == MODE_NETWORK)
        ReportMatchmaking(REPORT_UPDATE);
}

// Turns the players nobody is connected for into computer players, queues the computer players
// that need a client to run them, and then resumes play. The queue is worked off separately by
// StartPendingAIs.
void StrategyNetworkServer::OnAllClientsLoaded()
{
    if (!m_pLocalGame) {
        LogWarningLevel(2, "StrategyNetworkServer: Game data not initalized, but clients are all loaded.\n");
        // The state is still STATE_LAUNCHING, so UpdateState calls this again on its next pass,
        // until InitGameData has supplied the game.
        return;
    }
    // These ids are remembered so that the second loop queues the players even if their objects do
    // not show the computer control yet.
    std::vector<uint32_t> madeAI;
    for (int32_t i = 0; i < m_pLocalGame->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_pLocalGame->GetPlayerAt(i);
        if (!player || player->IsComputerControlled() || player->IsNPC() ||
            FindConnectionOfObject(player->GetID()))
            continue;
        SNMMakePlayerAI makeAI;
        makeAI.m_PlayerId = static_cast<int32_t>(player->GetID());
        makeAI.m_bComputerControl = true;
        SendToClients(makeAI, true);
        madeAI.push_back(player->GetID());
    }
    // Computer players are run by a client, so without clients there is nothing to queue.
    if (!m_Clients.empty()) {
        const bool loadedGame = m_SetupParams.m_Game.m_Kind == GameSetupVariant::KIND_SAVED_GAME;
        // A loaded game's computer players read their data from the file the
        // host's own client loaded.
        const std::string file = loadedGame
                                     ? (m_TransferSourcePath.empty() ? m_SetupParams.m_Game.m_SavedGame.m_Text
                                                                     : m_TransferSourcePath)
                                     : std::string();
        for (int32_t i = 0; i < m_pLocalGame->GetPlayerCount(); ++i) {
            const StrategyPlayer* player = m_pLocalGame->GetPlayerAt(i);
            if (!player || !player->m_bReqCL)
                continue;
            const bool justMade = std::find(madeAI.begin(), madeAI.end(), player->GetID()) != madeAI.end();
            if (justMade || IsRunByComputer(*player))
                AddPendingAI(player->GetID(), file, false);
        }
    }
    SendUserNames();
    NotifyResumePlaying();
}

// Ties the server to the game once it exists. It may run before or after clients report themselves
// in the game, and the last loop covers those that were earlier.
void StrategyNetworkServer::InitGameData()
{
    if (m_bGameDataInitialised) {
        LogWarningLevel(2, "StrategyNetworkServer: Init game data being done more than once.\n");
        return;
    }
    // A game source, when set, takes precedence over the stored pointer. If there is no game yet,
    // the flag below stays false and the call can be repeated.
    StrategyServer* game = m_LocalGameSource ? m_LocalGameSource() : m_pLocalGame;
    if (!game) {
        LogWarningLevel(2, "StrategyNetworkServer: Init game data being called before game is setup.\n");
        return;
    }
    m_bGameDataInitialised = true;
    m_pLocalGame = game;
    if (game->m_bEnAl && m_NegotiatorFactory)
        ReplaceAllianceNegotiator(m_NegotiatorFactory(*game));
    InitRandomEncounterOdds();
    // Every slot names the player it became: the sender checks of the
    // players' messages ask the slot list.
    if (m_pSlots) {
        const std::vector<PlayerSetupRecord>& entries = GetLaunchSetup().m_PlayerSetups;
        // Setup entry i describes the game's player i, so the order made in LaunchGame must match
        // the order of players in the game.
        for (size_t i = 0; i < entries.size(); ++i) {
            const StrategyPlayer* player = game->GetPlayerAt(static_cast<int32_t>(i));
            if (player && entries[i].m_SlotIndex != -1)
                m_pSlots->AssignPlayer(entries[i].m_SlotIndex, static_cast<int32_t>(player->GetID()));
        }
        // Sent after the loop above so that the slots already carry their player ids. Each
        // client's message is filled for its own id and host flag.
        if (GetLaunchSetup().m_Game.m_Kind == GameSetupVariant::KIND_NEW_GAME) {
            for (NetClientRecord* record : m_Clients) {
                const ServerClientContext* client = ServerClientContext::From(record);
                if (!client)
                    continue;
                SNMSlotInit init;
                init.FillFrom(*m_pSlots, client->m_ID, client->m_bIsHost);
                SyncServer::SendTo(record, init);
            }
        }
    }
    // BindClientPlayer does nothing while there is no local game, so clients that were in the game
    // before this point are bound now.
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* client = ServerClientContext::From(record);
        if (client && client->m_State == ServerClientContext::STATE_IN_GAME)
            BindClientPlayer(*client);
    }
}

// Looks for the player's id in the slots first. If no slot carries it, the launch entry at the
// player's index names the slot. The result is -1 when neither knows one.
int32_t StrategyNetworkServer::FindSlotOfPlayer(const StrategyPlayer& player) const
{
    if (!m_pSlots)
        return -1;
    for (int32_t slot = 0; slot < m_pSlots->GetSlotCount(); ++slot)
        if (m_pSlots->GetSlot(slot)->m_PlayerId == static_cast<int32_t>(player.GetID()))
            return slot;
    const std::vector<PlayerSetupRecord>& entries = GetLaunchSetup().m_PlayerSetups;
    const int32_t index = player.GetPlayerIndex();
    if (index >= 0 && index < static_cast<int32_t>(entries.size()))
        return entries[static_cast<size_t>(index)].m_SlotIndex;
    return -1;
}

// Notes that a client runs a player, both in the client's id list and in the slot list. The id
// list is kept free of duplicates and filled even without a slot, because OnClientDisconnected
// queues the client's players from it. Only a player that is not the client's own gets the client
// as its slot's m_AIRunner.
void StrategyNetworkServer::RecordRunner(ServerClientContext& client, const StrategyPlayer& player,
                                         bool ownPlayer)
{
    if (!client.RunsPlayer(player.GetID()))
        client.m_PlayerIds.push_back(player.GetID());
    if (!m_pSlots)
        return;
    const int32_t slot = FindSlotOfPlayer(player);
    if (slot == -1)
        return;
    m_pSlots->AssignPlayer(slot, static_cast<int32_t>(player.GetID()));
    if (!ownPlayer)
        m_pSlots->SetAIRunner(slot, client.m_ID);
}

void StrategyNetworkServer::BindClientPlayer(ServerClientContext& client)
{
    if (!m_pLocalGame || client.m_PlayerIndex < 0)
        return;
    StrategyPlayer* player = m_pLocalGame->GetPlayerAt(client.m_PlayerIndex);
    if (!player)
        return;
    // The cast gives null when the player is not a ServerPlayer, but its id is recorded for the
    // client in either case.
    client.m_pPlayer = dynamic_cast<ServerPlayer*>(player);
    RecordRunner(client, *player, true);
}

// ---------------------------------------------------------------- computer players

void StrategyNetworkServer::AddPendingAI(uint32_t playerId, const std::string& fileName, bool flag)
{
    // A player has at most one entry. If it is queued with file A and false, then with file B and
    // true, one entry remains, with no file name and the flag false.
    for (PendingAI& entry : m_PendingAIs) {
        if (entry.m_PlayerId == playerId) {
            LogWarningLevel(
                2, "AI already added to pending list.  Not sure what file to use, so going to use none.\n");
            entry.m_FileName.clear();
            return;
        }
    }
    PendingAI entry;
    entry.m_PlayerId = playerId;
    entry.m_FileName = fileName;
    entry.m_bFlag = flag;
    m_PendingAIs.push_back(std::move(entry));
}

// Asks the host's client to run the queued computer players that are ready for it and keeps the
// others, in their order, for a later call.
void StrategyNetworkServer::StartPendingAIs()
{
    if (!m_pLocalGame || m_Clients.empty() || m_PendingAIs.empty())
        return;
    // The first client in the list is taken to be the host's own, so the order of m_Clients
    // matters here.
    ServerClientContext* host = ServerClientContext::From(m_Clients.front());
    if (!host)
        return;
    std::vector<bool> started(m_PendingAIs.size(), false);
    for (size_t i = 0; i < m_PendingAIs.size(); ++i) {
        if (host->m_State != ServerClientContext::STATE_IN_GAME)
            break;
        const PendingAI& entry = m_PendingAIs[i];
        const StrategyPlayer* player = m_pLocalGame->FindPlayer(entry.m_PlayerId);
        // An entry waits while its player is missing, is not run by the computer, or has a status
        // other than 0.
        if (!player || !IsRunByComputer(*player) || player->m_Status != 0)
            continue;
        SNMRunAI run;
        run.m_PlayerId = static_cast<int32_t>(entry.m_PlayerId);
        run.m_SavedGameName = entry.m_FileName;
        run.m_bFlag = entry.m_bFlag;
        SyncServer::SendTo(host, run);
        // Recording the host as runner lets OnClientDisconnected queue this player again if that
        // client leaves.
        RecordRunner(*host, *player, false);
        started[i] = true;
    }
    std::vector<PendingAI> waiting;
    for (size_t i = 0; i < m_PendingAIs.size(); ++i)
        if (!started[i])
            waiting.push_back(std::move(m_PendingAIs[i]));
    m_PendingAIs = std::move(waiting);
}

// ---------------------------------------------------------------- users

void StrategyNetworkServer::SendUserNames()
{
    // A player index of 3 is sent as 3, and an index of -1 as 255.
    if (!m_pLobby)
        return;
    // The status byte of each user is the low byte of its player index.
    for (NetClientRecord* record : m_Clients)
        if (const ServerClientContext* client = ServerClientContext::From(record))
            m_pLobby->SetStatus(client->m_ID, static_cast<uint8_t>(client->m_PlayerIndex & 0xFF));
    m_pLobby->SendUserNames();
}

// Frees the client's slot, tells the others, and hands its players to the computer. The record is
// still read after the base class has removed it, so that removal must not free it. During
// shutdown only the removal and the file transfer clean-up take place.
void StrategyNetworkServer::OnClientDisconnected(NetClientRecord* record)
{
    SyncServer::RemoveClient(record);
    ServerClientContext* client = ServerClientContext::From(record);
    if (client) {
        client->m_pFileSender.reset();
        client->m_FileQueue.clear();
    }
    if (m_bShuttingDown || !record)
        return;
    if (m_pLobby)
        m_pLobby->OnLeave(record->m_ID);
    if (m_pSlots) {
        if (m_pSlots->FindSlotByOwner(record->m_ID) != -1)
            m_pSlots->RemoveClient(record->m_ID);
        // The computer players this client ran have no runner until StartPendingAIs names a new
        // one.
        for (PlayerSlotInfo& slot : m_pSlots->GetSlots())
            if (slot.m_AIRunner == record->m_ID)
                slot.m_AIRunner = -1;
        SNMSlotRemoveClient removed;
        removed.m_ClientId = record->m_ID;
        SendToClients(removed, false);
        if (m_Mode == MODE_NETWORK)
            ReportMatchmaking(REPORT_UPDATE);
    }
    if (!client)
        return;
    // In a launched game a client in STATE_CONNECTED has not joined yet, so the others get a plain
    // event with its name and no player changes hands.
    if (IsGameLaunched() && client->m_State == ServerClientContext::STATE_CONNECTED) {
        SNMGenericEvent leaves;
        leaves.m_EventKind = SNMGenericEvent::EVENT_PLAYER_DISCONNECTS;
        leaves.m_Text = client->m_Name;
        SendToClients(leaves, false);
    }
    if (client->m_State == ServerClientContext::STATE_IN_GAME) {
        OnClientLeftEncounters(*client);
        if (client->m_pPlayer) {
            SNMMakePlayerAI makeAI;
            makeAI.m_PlayerId = static_cast<int32_t>(client->m_pPlayer->GetID());
            makeAI.m_bComputerControl = true;
            SendToClients(makeAI, true);
        }
        // All players the client ran are queued, its own and the computer players. The flag is
        // true only for its own: a client with player 16 that also ran 17 leaves 16 with true and
        // 17 with false.
        for (uint32_t playerId : client->m_PlayerIds)
            AddPendingAI(playerId, std::string(),
                         client->m_pPlayer && playerId == client->m_pPlayer->GetID());
    }
    if (m_pMigration)
        m_pMigration->RemoveClient(record);
    if (m_pRejoin)
        m_pRejoin->RemoveClient(record);
    SendUserNames();
}

// ---------------------------------------------------------------- the turn

bool StrategyNetworkServer::AllPlayersDone() const
{
    // Only players with m_bReqCL set that are not eliminated hold up the turn, and they count as
    // done at status 4. The local game must exist; UpdateState checks that before calling.
    for (int32_t i = 0; i < m_pLocalGame->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_pLocalGame->GetPlayerAt(i);
        if (player && player->m_bReqCL && !player->IsEliminated() && player->m_Status != 4)
            return false;
    }
    // Someone in the game must still be playing.
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* client = ServerClientContext::From(record);
        if (client && client->m_State == ServerClientContext::STATE_IN_GAME && client->m_pPlayer &&
            !client->m_pPlayer->IsEliminated())
            return true;
    }
    return false;
}

// Advances the server by at most one state per call, so it has to be called repeatedly. The turn
// barrier has two steps: the update goes out once all players are done, and the encounters begin
// once the local game has worked it in.
void StrategyNetworkServer::UpdateState()
{
    switch (m_State) {
    case STATE_LAUNCHING: {
        const bool loading = std::any_of(m_Clients.begin(), m_Clients.end(), [](NetClientRecord* record) {
            const ServerClientContext* client = ServerClientContext::From(record);
            return client && client->m_State == ServerClientContext::STATE_LOADING;
        });
        // This is also reached when there are no clients at all.
        if (!loading)
            OnAllClientsLoaded();
        break;
    }
    case STATE_TURN: {
        if (!m_pLocalGame || m_pLocalGame->IsGameOver() || !AllPlayersDone())
            break;
        LogPrint(1, "StrategyNetworkServer: All players have finished their turns.\n");
        m_ExpectedTurn = m_pLocalGame->GetCurrentTurn() + 1;
        // The count is read before the update is sent, so that any later rise shows the local game
        // has moved on. With 41 stored here, STATE_LOCAL_UPDATED lasts until the game reports 42
        // or more.
        m_ExpectedModCount = m_pLocalGame->m_ModCount;
        m_State = STATE_LOCAL_UPDATED;
        SNMUpdate update;
        if (m_pNegotiator)
            m_pNegotiator->FillTurnUpdate(update);
        SendToClients(update, true);
        break;
    }
    case STATE_LOCAL_UPDATED:
        if (m_pLocalGame && m_pLocalGame->m_ModCount > m_ExpectedModCount) {
            LogPrint(1, "StrategyNetworkServer: Local sim updated.\n");
            m_ExpectedTurn = -1;
            m_ExpectedModCount = -1;
            BeginEncounterPhase();
        }
        break;
    case STATE_ENCOUNTERS:
        SendEncounterProgress(false);
        break;
    case STATE_REJOINING:
        // A missing processor counts as finished, so the game cannot stay stuck in this state.
        if (!m_pRejoin || m_pRejoin->Update()) {
            SendUserNames();
            LogPrint(1, "StrategyNetworkServer: Done synchronizing new clients.\n");
            m_pRejoin.reset();
            NotifyResumePlaying();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- rejoin

void StrategyNetworkServer::BeginRejoin()
{
    // Only one group is handled at a time. Clients that connect while a processor is at work stay
    // in STATE_CONNECTED until a later call picks them up.
    if (!IsGameLaunched() || m_pRejoin)
        return;
    std::vector<NetClientRecord*> joining;
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* client = ServerClientContext::From(record);
        if (client && client->m_State == ServerClientContext::STATE_CONNECTED) {
            client->m_State = ServerClientContext::STATE_REJOINING;
            joining.push_back(record);
        }
    }
    if (joining.empty()) {
        NotifyResumePlaying();
        return;
    }
    m_pRejoin = std::make_unique<RejoinProcessor>();
    if (m_pRejoin->Init(this, joining)) {
        LogPrint(1, "StrategyNetworkServer: Begin handling rejoining clients.\n");
        m_State = STATE_REJOINING;
        return;
    }
    // If the processor cannot start, every client of the group is kicked and play resumes without
    // them. The processor goes first, so that OnClientDisconnected has none to notify. The loop
    // runs over a separate list and does not depend on m_Clients staying unchanged.
    m_pRejoin.reset();
    for (auto it = joining.rbegin(); it != joining.rend(); ++it)
        Kick((*it)->m_ID);
    NotifyResumePlaying();
}

void StrategyNetworkServer::FillRejoinSetup(GameSetupParams& setup, const std::string& savePath,
                                            const std::vector<StrategyPlayer*>& players) const
{
    // The setup describes the running game as a saved one, with names, teams and timers read from
    // the live objects instead of the launch setup, which may be out of date. Null players are
    // skipped and leave no gap in the entries.
    setup = GameSetupParams();
    setup.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    setup.m_Game.m_SavedGame.m_Text = savePath;
    if (m_pLocalGame) {
        setup.m_Game.m_Settings.m_GameName = m_pLocalGame->m_GameName;
        setup.m_Timers = m_pLocalGame->GetTimers();
    }
    for (const StrategyPlayer* player : players) {
        if (!player)
            continue;
        PlayerSetupRecord entry;
        entry.m_bAI = FindConnectionOfObject(player->GetID()) == nullptr;
        entry.m_Name = player->m_Name;
        entry.m_Team = player->m_Team.m_AllianceId;
        entry.m_Species = player->m_Species;
        entry.m_bPlayable = player->m_bPlayable;
        entry.m_Color = player->m_Color;
        entry.m_Badge = player->m_Badge;
        entry.m_Avatar = player->m_Avatar;
        entry.m_ProfileId = player->m_ProfileId;
        entry.m_PlayerId = static_cast<int32_t>(player->GetID());
        entry.m_SlotIndex = FindSlotOfPlayer(*player);
        setup.m_PlayerSetups.push_back(std::move(entry));
    }
}

std::vector<StrategyNetworkServer::SeatedPlayer> StrategyNetworkServer::SeatedPlayers() const
{
    std::vector<SeatedPlayer> seated;
    if (!m_pSlots)
        return seated;
    // Every slot yields an entry, so an entry's position equals its slot number. The client is
    // null where nobody is connected, and the player index is set only if the slot's player is
    // found in the game.
    for (int32_t slot = 0; slot < m_pSlots->GetSlotCount(); ++slot) {
        SeatedPlayer entry;
        entry.m_SlotIndex = slot;
        entry.m_pClient = FindClientForSlot(slot);
        const int32_t playerId = m_pSlots->GetSlot(slot)->m_PlayerId;
        const StrategyPlayer* player = m_pLocalGame && playerId != -1
                                           ? m_pLocalGame->FindPlayer(static_cast<uint32_t>(playerId))
                                           : nullptr;
        if (player)
            entry.m_PlayerIndex = player->GetPlayerIndex();
        seated.push_back(entry);
    }
    return seated;
}

void StrategyNetworkServer::RemovePendingAI(uint32_t playerId)
{
    std::erase_if(m_PendingAIs, [playerId](const PendingAI& entry) { return entry.m_PlayerId == playerId; });
}

// ---------------------------------------------------------------- host migration

bool StrategyNetworkServer::StartHostMigration()
{
    // True means that the hand-over has begun, not that it is complete. Clients outside the game
    // and clients already receiving a file are passed over, and at least one other than the host
    // must remain.
    LogPrint(1, "HostMigration: Setup migration...\n");
    if (m_pMigration) {
        LogWarningLevel(2, "HostMigration failed: Migration already in progress.\n");
        return false;
    }
    std::vector<NetClientRecord*> targets;
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* client = ServerClientContext::From(record);
        if (!client || client->m_bIsHost)
            continue;
        if (client->m_State != ServerClientContext::STATE_IN_GAME)
            LogPrint(1, "HostMigration: Skipping client %s, client not ingame.\n", client->m_Name.c_str());
        else if (client->m_pFileSender)
            LogPrint(1, "HostMigration: Skipping client %s, client receiving some other file.\n",
                     client->m_Name.c_str());
        else
            targets.push_back(record);
    }
    if (targets.empty()) {
        LogPrint(1, "HostMigration failed: No clients to migrate to.\n");
        return false;
    }
    m_pMigration = std::make_unique<ServerMigrationProcessor>();
    m_pMigration->SetScreen(m_DialogScreen, m_pDialogManager);
    if (!m_pMigration->Init(this, targets)) {
        LogWarningLevel(2, "HostMigration failed: ServerMigrationProcessor::Init()\n");
        // A processor left in place would make every later attempt fail as already in progress.
        m_pMigration.reset();
        return false;
    }
    LogPrint(1, "HostMigration: Begin migration...\n");
    return true;
}

// ---------------------------------------------------------------- what waiting clients see

void StrategyNetworkServer::RefreshSlotsAfterTurn()
{
    if (!m_pLocalGame || !m_pSlots)
        return;
    GameInfo summary;
    summary.InitFromGame(*m_pLocalGame, false);
    SNMRefreshSlots refresh;
    refresh.FillFrom(*m_pSlots, summary.m_Players);
    if (refresh.m_Entries.empty())
        return;
    // The server's own slots take the refresh before it is sent, so both hold the same data. If
    // there are no entries, neither step happens.
    refresh.Apply(m_pSlots.get());
    SendToConnectedClients(refresh);
}

void StrategyNetworkServer::FillTurnInfo(SNMTurnInfo& info) const
{
    info.m_Info = TurnPhaseInfo();
    const int32_t phase = TurnPhase();
    if (phase == TurnPhaseInfo::PHASE_STRATEGY) {
        // The time comes from the turn clock if one is set, otherwise from the game's turn limit,
        // and without a game from the default timers.
        float timeLeft = m_TurnTimeSource ? m_TurnTimeSource()
                                          : (m_pLocalGame ? m_pLocalGame->GetTimers().m_StrategyTurnLimit
                                                          : GameTimers().m_StrategyTurnLimit);
        int32_t players = 0;
        int32_t withStatus = 0;
        CountJoinedPlayers(&players, &withStatus, nullptr);
        info.m_Info.SetStrategyPhase(timeLeft, withStatus, players);
    } else if (phase == TurnPhaseInfo::PHASE_COMBAT) {
        info.m_Info.m_Phase = phase;
        FillEncounterTurnInfo(info.m_Info);
    } else {
        info.m_Info.m_Phase = phase;
    }
}

// Nothing is sent while all clients are in the game. Otherwise a message goes out when forced,
// when the mask of joined players has changed, or when kTurnInfoInterval has passed. Each message
// sent, forced ones included, restarts the interval.
void StrategyNetworkServer::SendTurnInfo(bool force)
{
    const bool anyoneWaiting = std::any_of(m_Clients.begin(), m_Clients.end(), [](NetClientRecord* record) {
        const ServerClientContext* client = ServerClientContext::From(record);
        return client && client->m_State != ServerClientContext::STATE_IN_GAME;
    });
    if (!anyoneWaiting)
        return;
    uint32_t mask = 0;
    CountJoinedPlayers(nullptr, nullptr, &mask);
    const double now = Now();
    if (!force && mask == m_TurnInfoMask && now - m_TurnInfoStamp < kTurnInfoInterval)
        return;
    m_TurnInfoStamp = now;
    m_TurnInfoMask = mask;
    SNMTurnInfo info;
    FillTurnInfo(info);
    SendToConnectedClients(info);
}

void StrategyNetworkServer::SendTransferProgress()
{
    if (!m_pSlots)
        return;
    std::vector<int32_t> percents;
    bool any = false;
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* client = ServerClientContext::From(record);
        if (!client || !client->m_pFileSender)
            continue;
        const int32_t slot = m_pSlots->FindSlotByOwner(client->m_ID);
        if (slot < 0)
            continue;
        // The list has one number per slot, and 0 stands for slots without a transfer. With four
        // slots and slot 2 at a progress of 0.756, it reads 0, 0, 75, 0, since the fraction is cut
        // off.
        if (percents.empty())
            percents.assign(static_cast<size_t>(m_pSlots->GetSlotCount()), 0);
        percents[static_cast<size_t>(slot)] =
            static_cast<int32_t>(client->m_pFileSender->GetProgress() * 100.0f);
        any = true;
    }
    // One empty list after the last transfer tells the lobbies it is over.
    if (!any && !m_bTransferProgressSent)
        return;
    m_bTransferProgressSent = any;
    SNMTransferProgress progress;
    progress.SetPercents(percents);
    SendToConnectedClients(progress);
}
