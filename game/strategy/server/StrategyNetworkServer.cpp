/*
 * Runs the host's end of a strategy game's connections: it names the clients, takes their joins,
 * relays or refuses their messages and keeps the timed work going. Messages come in through
 * OnMessage, which answers them itself or hands them to the lobby, the negotiator, the migration
 * or a client's file sender; OnUpdate runs the transfers, the password time-outs and the delayed
 * kicks. Both work on m_Clients, whose records carry a ServerClientContext with the client's
 * state, player and file queue, and on the slot list, the lobby and m_State. SetSlotList has to
 * come before the first connection, since OnConnect turns everybody away without a list.
 */
#include "game/strategy/server/StrategyNetworkServer.h"

#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/net/FileTransferMessages.h"
#include "engine/net/NetworkService.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/LobbyHost.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ServerMigrationProcessor.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/Alliances.h"
#include "game/strategy/server/RejoinProcessor.h"
#include "game/strategy/server/SaveTransferCopy.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

StrategyNetworkServer::StrategyNetworkServer()
{
    SetSenderResolver(&m_SenderResolver);
    // A game with alliances negotiates them here, on the host.
    m_NegotiatorFactory = [this](StrategyServer& game) { return std::make_unique<Alliances>(game, *this); };
}

StrategyNetworkServer::~StrategyNetworkServer()
{
    // The transport calls back into this object while it stops.
    if (m_pImpl)
        Shutdown();
    // A negotiator made without a started transport is still registered.
    ReplaceAllianceNegotiator(nullptr);
}

// A clock set in m_Clock replaces the password clock, so the password time-outs and the transfer
// progress interval are measured on the same time source.
double StrategyNetworkServer::Now() const
{
    return m_Clock ? m_Clock() : SlotPasswordClock();
}

void StrategyNetworkServer::SetSlotList(std::unique_ptr<PlayerSlotList> slots)
{
    // The lobby is built on a reference to the slot list, so it has to go before the list it
    // refers to is replaced. A null list leaves the server without a lobby, which is why the
    // methods below test m_pLobby before they use it.
    m_pLobby.reset();
    m_pSlots = std::move(slots);
    // Repointed in the same call, because the list the resolver knew is destroyed by the
    // assignment above.
    m_SenderResolver.SetSlotList(m_pSlots.get());
    if (m_pSlots)
        m_pLobby = std::make_unique<LobbyHost>(*this, *m_pSlots);
}

// ---------------------------------------------------------------- connections

bool StrategyNetworkServer::OnConnect()
{
    if (!m_pSlots) {
        LogWarningLevel(2, "StrategyNetworkServer: Reject client connection.  No slot manager.\n");
        return false;
    }
    // One more human has to fit. With 4 counted slots and 3 humans, 4 < 4 is false and the client
    // gets in; with 4 humans, 4 < 5 is true and it is turned away.
    if (m_pSlots->CountActiveNonState1() < m_pSlots->CountHumanSlots() + 1) {
        LogDebug("StrategyNetworkServer: Reject client connect.  Game is full.\n");
        return false;
    }
    return true;
}

ServerClientContext* StrategyNetworkServer::CreateClientContext()
{
    // ServerClientContext is itself a NetClientRecord: a context can be passed wherever a record
    // is wanted, and ServerClientContext::From leads from a record back to its context.
    return new ServerClientContext;
}

void StrategyNetworkServer::AddClient(NetClientRecord* record)
{
    SyncServer::AddClient(record);
    // The transports give every record the same id or none: the server names
    // its clients itself, and never reuses a name.
    record->m_ID = m_NextClientId++;
    // A record without a context keeps its new id but gets no state and cannot become the host's
    // client.
    ServerClientContext* context = ServerClientContext::From(record);
    if (!context)
        return;
    context->m_State = ServerClientContext::STATE_CONNECTED;
    // The host machine's own client: the first connection from this machine.
    bool onHostMachine = m_Mode == MODE_LOCAL;
    // In a local game every connection counts as one from the host machine; in a network game the
    // record's node id decides.
    if (m_Mode == MODE_NETWORK) {
        NetworkService& network = m_pNetwork ? *m_pNetwork : Network::GetService();
        onHostMachine = static_cast<uint32_t>(record->m_NodeID) == network.GetNodeID();
    }
    // A second client started on the host's machine passes the test above as well. Looking for a
    // context that is already marked keeps the host's role, such as triggering InitGameData when
    // its load completes, with a single connection.
    const bool hostTaken = std::any_of(m_Clients.begin(), m_Clients.end(), [](NetClientRecord* other) {
        const ServerClientContext* known = ServerClientContext::From(other);
        return known && known->m_bIsHost;
    });
    context->m_bIsHost = onHostMachine && !hostTaken;
}

ServerClientContext* StrategyNetworkServer::FindClient(int32_t clientId) const
{
    // Null means either that no connection has this id or that its record carries no context;
    // callers treat both as a client that is not there.
    for (NetClientRecord* record : m_Clients)
        if (record->m_ID == clientId)
            return ServerClientContext::From(record);
    return nullptr;
}

// ---------------------------------------------------------------- host link

std::string StrategyNetworkServer::GetClientConnectionName(int32_t index) const
{
    if (index < 0 || index >= GetClientConnectionCount())
        return "";
    return GetClientName(m_Clients[static_cast<size_t>(index)]);
}

int32_t StrategyNetworkServer::GetClientConnectionId(int32_t index) const
{
    if (index < 0 || index >= GetClientConnectionCount())
        return -1;
    return m_Clients[static_cast<size_t>(index)]->m_ID;
}

void StrategyNetworkServer::SendTo(int32_t clientId, NetMessage& message)
{
    // An id that matches no connection drops the message silently, so a caller may still name a
    // client that has left.
    for (NetClientRecord* record : m_Clients) {
        if (record->m_ID == clientId) {
            SyncServer::SendTo(record, message);
            return;
        }
    }
}

// Only queues the kick: OnUpdate counts the entry down and then closes the connection through
// KickClient, which is the immediate form.
void StrategyNetworkServer::Kick(int32_t clientId)
{
    // The network layer hands a message on through its queues over the next
    // frames, and a closing connection sends nothing more.
    m_PendingKicks.emplace_back(clientId, kKickDelayFrames);
}

void StrategyNetworkServer::SendToAll(NetMessage& message)
{
    SyncServer::SendToAll(message);
}

std::string StrategyNetworkServer::GetClientName(int32_t clientId) const
{
    const ServerClientContext* context = FindClient(clientId);
    return context ? context->m_Name : std::string();
}

std::string StrategyNetworkServer::GetClientName(const NetClientRecord* client) const
{
    const ServerClientContext* context = ServerClientContext::From(client);
    return context ? context->m_Name : std::string("??");
}

std::string StrategyNetworkServer::GetClientDisplayName(const NetClientRecord* client) const
{
    const ServerClientContext* context = ServerClientContext::From(client);
    const std::vector<PlayerSetupRecord>& entries = GetLaunchSetup().m_PlayerSetups;
    if (!context || context->m_PlayerIndex < 0 ||
        context->m_PlayerIndex >= static_cast<int32_t>(entries.size()))
        return "??";
    return entries[static_cast<size_t>(context->m_PlayerIndex)].m_Name;
}

bool StrategyNetworkServer::ClientActsFor(const ServerClientContext& client, int32_t playerId) const
{
    // Two sources can vouch for a client: the players its context runs, or the slot list, in which
    // it holds the player's slot. The ids 0 and -1 are turned down first, so neither lookup is
    // asked about them.
    if (playerId == 0 || playerId == -1)
        return false;
    return client.RunsPlayer(static_cast<uint32_t>(playerId)) ||
           (m_pSlots && m_pSlots->ClientHoldsPlayer(client.m_ID, playerId));
}

bool StrategyNetworkServer::IsRelayableCommMessage(const CommMessage& message, int32_t playerCount)
{
    // The low four bits of a message id hold the sender's index: 0x25 & 15 is 5, so only sender 5
    // may use that id. An id of -1 skips this test.
    const int32_t id = message.GetId();
    if (id != -1 && (id & 15) != message.GetSender())
        return false;
    // One bit for each player: 3 players give (1 << 3) - 1 = 7, so recipients 0x5 pass and 0x8
    // fails. Sixteen or more players use the full 0xFFFF, and a count of zero or less gives 0,
    // under which no message passes. A message without recipients is refused too.
    const uint32_t players = playerCount >= 16 ? 0xFFFFu : (1u << std::max(playerCount, 0)) - 1u;
    const uint32_t recipients = message.GetRecipientMask();
    return recipients != 0 && (recipients & ~players) == 0;
}

bool StrategyNetworkServer::IsHostClient(int32_t clientId) const
{
    const ServerClientContext* context = FindClient(clientId);
    return context && context->m_bIsHost;
}

// ---------------------------------------------------------------- sends

void StrategyNetworkServer::SendToClients(NetMessage& message, bool inGameOnly)
{
    // With inGameOnly a record needs a context in STATE_IN_GAME; without it even a record that has
    // no context gets the message.
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (!inGameOnly || (context && context->m_State == ServerClientContext::STATE_IN_GAME))
            SyncServer::SendTo(record, message);
    }
}

void StrategyNetworkServer::SendToConnectedClients(NetMessage& message)
{
    // Reaches the clients that are linked but not playing yet, either freshly connected or
    // rejoining; those in the game are left out.
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (context && (context->m_State == ServerClientContext::STATE_CONNECTED ||
                        context->m_State == ServerClientContext::STATE_REJOINING))
            SyncServer::SendTo(record, message);
    }
}

void StrategyNetworkServer::KickClient(int32_t clientId)
{
    // Returns straight after the kick, so the loop does not go on over m_Clients once the base has
    // dealt with the record.
    for (NetClientRecord* record : m_Clients) {
        if (record->m_ID == clientId) {
            SyncServer::Kick(record);
            return;
        }
    }
}

ServerClientContext* StrategyNetworkServer::FindConnectionOfObject(uint32_t id) const
{
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (context && context->RunsPlayer(id))
            return context;
    }
    // No connection runs this player, as with one played by an AI; MakeChatPlayers turns this null
    // into the client id -1.
    return nullptr;
}

void StrategyNetworkServer::SendToObjectOwner(uint32_t id, NetMessage& message)
{
    // Without an owner the message goes to every client in the game instead of being lost, so
    // clients that do not run the object can receive it too.
    if (ServerClientContext* context = FindConnectionOfObject(id))
        SyncServer::SendTo(context, message);
    else
        SendToClients(message, true);
}

// ---------------------------------------------------------------- counts

int32_t StrategyNetworkServer::CountJoined() const
{
    int32_t count = 0;
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (context && context->m_State == ServerClientContext::STATE_IN_GAME)
            ++count;
    }
    return count;
}

// Counts only the in-game clients that have a player, whereas CountJoined also counts those
// without one. If the players with index 0 and 2 have a non-zero status, outWithStatus is 2 and
// the mask is 1 | 4 = 5. An index outside 0 to 31 is counted but sets no bit. Each out pointer may
// be null.
void StrategyNetworkServer::CountJoinedPlayers(int32_t* outPlayers, int32_t* outWithStatus,
                                               uint32_t* outStatusMask) const
{
    int32_t players = 0;
    int32_t withStatus = 0;
    uint32_t mask = 0;
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context->m_State != ServerClientContext::STATE_IN_GAME || !context->m_pPlayer)
            continue;
        ++players;
        if (context->m_pPlayer->m_Status != 0) {
            ++withStatus;
            const int32_t index = context->m_pPlayer->GetPlayerIndex();
            if (index >= 0 && index < 32)
                mask |= 1u << index;
        }
    }
    if (outPlayers)
        *outPlayers = players;
    if (outWithStatus)
        *outWithStatus = withStatus;
    if (outStatusMask)
        *outStatusMask = mask;
}

int32_t StrategyNetworkServer::TurnPhase() const
{
    switch (m_State) {
    case STATE_RESUMING:
    case STATE_TURN:
        return 1;
    case STATE_ENCOUNTERS:
        // The encounter phase stays at 2 while at least one in-game client has not finished it,
        // and becomes 3 once none is left. With no client in the game the answer is 3 at once.
        for (NetClientRecord* record : m_Clients) {
            const ServerClientContext* context = ServerClientContext::From(record);
            if (context && context->m_State == ServerClientContext::STATE_IN_GAME && !context->m_bPhaseDone)
                return 2;
        }
        return 3;
    case STATE_LOCAL_UPDATED:
    case STATE_RESULTS:
        return 2;
    default:
        return 0;
    }
}

bool StrategyNetworkServer::ReadyToLaunch() const
{
    if (m_State != STATE_LOBBY)
        return false;
    // A single client that is not idle blocks the launch. An empty client list passes, so true
    // says that nothing holds the launch up, not that somebody is present.
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (context && !context->IsIdle())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- passwords

ServerClientContext* StrategyNetworkServer::FindClientForSlot(int32_t slotIndex) const
{
    // RequestSlotPassword hands its index on unchecked, so -1, an index without a slot and a slot
    // without a human all have to end here with null.
    if (!m_pSlots || slotIndex == -1)
        return nullptr;
    const PlayerSlotInfo* slot = m_pSlots->GetSlot(slotIndex);
    if (!slot || !slot->IsHuman())
        return nullptr;
    // A human slot's owner is the client id given out in AddClient, which makes it the key to the
    // connection.
    return FindClient(slot->GetOwner());
}

void StrategyNetworkServer::RequestSlotPassword(int32_t slotIndex)
{
    ServerClientContext* client = FindClientForSlot(slotIndex);
    // Both the connection and the lobby's entry for the client are needed: the first to send to,
    // the second because it holds the running request.
    LobbyHost::Client* lobbyClient = client && m_pLobby ? m_pLobby->FindClient(client->m_ID) : nullptr;
    if (!lobbyClient)
        return;
    SlotPasswordRequest& request = lobbyClient->m_PasswordRequest;
    // A request belongs to one slot. When a client asked for slot 2's password moves to slot 5,
    // the question for slot 2 is withdrawn and cleared before slot 5 is looked at.
    if (request.IsPending() && request.GetSlot() != slotIndex) {
        SNMSlotCancelPWReq cancel;
        SyncServer::SendTo(client, cancel);
        request.Clear();
    }
    const PlayerSlotInfo* slot = m_pSlots->GetSlot(slotIndex);
    // Tested only after the withdrawal above, so a client that moves from a protected slot to a
    // free one still loses its old request. The slot cannot be null here, since FindClientForSlot
    // found a client through it.
    if (slot->IsPasswordFree())
        return;
    // A request for this slot already runs: its clock keeps running.
    if (!request.IsPending())
        m_pLobby->RequestPassword(client->m_ID, slotIndex, Now());
}

void StrategyNetworkServer::CheckPasswordTimeOuts()
{
    if (!m_pLobby)
        return;
    const double now = Now();
    // The late clients are collected first and kicked in a second loop, so the lobby's client list
    // is not being walked while connections are closed. The second loop looks each client up again
    // by id rather than keeping pointers.
    std::vector<int32_t> late;
    for (const LobbyHost::Client& client : m_pLobby->GetClients()) {
        const std::string name = GetClientName(client.m_ClientId);
        if (client.m_PasswordRequest.CheckTimeOut(now, name.c_str(), IsHostClient(client.m_ClientId)))
            late.push_back(client.m_ClientId);
    }
    for (int32_t clientId : late) {
        // Asked once: the connection closes at its own pace.
        if (LobbyHost::Client* client = m_pLobby->FindClient(clientId))
            client->m_PasswordRequest.Clear();
        KickClient(clientId);
    }
}

// ---------------------------------------------------------------- turn

void StrategyNetworkServer::NotifyResumePlaying()
{
    LogDebug("StrategyNetworkServer: Notify clients to resume playing.\n");
    // The server stays in this state until the host's own client confirms with
    // SNMResumePlayingReceived, which makes OnMessage move on to STATE_TURN.
    m_State = STATE_RESUMING;
    SNMResumePlaying resume;
    SendToClients(resume, true);
}

// ---------------------------------------------------------------- chat

std::vector<ChatPlayer> StrategyNetworkServer::MakeChatPlayers() const
{
    std::vector<ChatPlayer> players;
    // Before there is a local game the list is empty, and RouteChat passes it on like that.
    if (!m_pLocalGame)
        return players;
    for (int32_t i = 0; i < m_pLocalGame->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_pLocalGame->GetPlayerAt(i);
        if (!player)
            continue;
        ChatPlayer entry;
        entry.m_PlayerId = static_cast<int32_t>(player->GetID());
        entry.m_Index = player->GetPlayerIndex();
        // A player that no connection runs stays in the list with the client id -1, so whoever
        // reads the list has to expect that value.
        const ServerClientContext* client = FindConnectionOfObject(player->GetID());
        entry.m_ClientId = client ? client->m_ID : -1;
        players.push_back(entry);
    }
    return players;
}

uint32_t StrategyNetworkServer::GetAllianceMask(const StrategyPlayer& sender) const
{
    // The sender's own bit, and its alliance's members while it has one.
    uint32_t mask = 0;
    // An index of 2 gives the mask 4; with an alliance whose mask is 0x0A the result is 4 | 0x0A =
    // 0x0E. An index outside 0 to 31 adds no bit, which also keeps the shift defined.
    const int32_t index = sender.GetPlayerIndex();
    if (index >= 0 && index < 32)
        mask |= 1u << index;
    if (sender.m_Team.m_AllianceId != -1)
        mask |= sender.m_Team.m_AllianceMask;
    return mask;
}

std::string StrategyNetworkServer::TranslateChat(uint32_t senderId, uint32_t recipientId,
                                                 const std::string& text) const
{
    // Either player can be null, for want of a local game or because the id is unknown, and the
    // translator is handed the null as it is.
    const StrategyPlayer* sender = m_pLocalGame ? m_pLocalGame->FindPlayer(senderId) : nullptr;
    const StrategyPlayer* recipient = m_pLocalGame ? m_pLocalGame->FindPlayer(recipientId) : nullptr;
    std::string out;
    TranslateChatForReader(out, text, sender, recipient);
    return out;
}

void StrategyNetworkServer::RouteChat(int32_t fromClientId, const SNMChat& chat)
{
    // Lobby lines have a message of their own, SNMLobbyChat, so a game chat on the lobby channel
    // is dropped here.
    if (chat.m_Channel == SNMChat::CHANNEL_LOBBY) {
        LogWarningLevel(2, "CC_LOBBY is not a valid game channel.\n");
        return;
    }
    const StrategyPlayer* sender =
        m_pLocalGame ? m_pLocalGame->FindPlayer(static_cast<uint32_t>(chat.m_SenderId)) : nullptr;
    // The alliance mask is worked out once for the sender, or is 0 when the sender is unknown. The
    // text, in contrast, is translated on request for each pair of sender and reader through the
    // function passed below.
    const uint32_t allianceMask = sender ? GetAllianceMask(*sender) : 0;
    SendChatCopies(*this, chat, fromClientId, MakeChatPlayers(), allianceMask,
                   [this](int32_t from, int32_t to, const std::string& text) {
                       return TranslateChat(static_cast<uint32_t>(from), static_cast<uint32_t>(to), text);
                   });
}

// ---------------------------------------------------------------- encounters

int32_t StrategyNetworkServer::FindRandomEncounterOf(const ServerClientContext& client) const
{
    if (!client.m_pPlayer)
        return -1;
    // The result is an index into m_PhaseEncounters. The first encounter that shares a bit with
    // FleetEncounterMask() and lists the client's player wins; -1 stands for a client without a
    // player as well as for no such encounter.
    for (size_t i = 0; i < m_PhaseEncounters.size(); ++i) {
        const TurnEncounter& encounter = m_PhaseEncounters[i].m_Encounter;
        if ((encounter.m_KindMask & FleetEncounterMask()) != 0 &&
            encounter.FindParticipant(client.m_pPlayer) != -1)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void StrategyNetworkServer::AddAIEncounterReplies(int32_t encounterIndex)
{
    if (encounterIndex < 0 || encounterIndex >= static_cast<int32_t>(m_PhaseEncounters.size()))
        return;
    PhaseEncounter& pending = m_PhaseEncounters[static_cast<size_t>(encounterIndex)];
    // The answers are gathered in a copy that replaces the stored reply only at the end, so
    // m_Reply keeps its old content while the decider is being asked.
    CombatParticipantList reply = pending.m_Reply;
    for (const TurnEncounter::Participant& participant : pending.m_Encounter.m_Participants) {
        if (participant.m_State == TurnEncounter::kPassiveState || !participant.m_pPlayer)
            continue;
        int32_t decision = 0;
        int32_t value = 0;
        // The decider returns false for a player it gives no decision for, and that player gets no
        // entry. Without a decider nobody is answered for.
        if (!m_AIEncounterDecider ||
            !m_AIEncounterDecider(*participant.m_pPlayer, pending.m_Encounter, decision, value))
            continue;
        // Add can return null, in which case the decision is left out.
        if (CombatParticipantList::Entry* entry = reply.Add(pending.m_Encounter, participant.m_pPlayer)) {
            entry->m_Decision = decision;
            entry->m_Value = value;
        }
    }
    pending.m_Reply = std::move(reply);
}

// ---------------------------------------------------------------- file transfers

void StrategyNetworkServer::UpdateFileTransfers()
{
    // The hand-over's transfers; each client that got its file, or whose
    // transfer failed, is told and leaves the migration's list.
    if (m_pMigration)
        m_pMigration->Update();
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (!context)
            continue;
        // A client has at most one sender. The file it sends stays at the front of the queue until
        // OnMessage sees the transfer sent or failed and pops it; the next file then starts on a
        // later update.
        if (context->m_pFileSender) {
            context->m_pFileSender->Update();
        } else if (!context->m_FileQueue.empty() && !(m_pMigration && m_pMigration->IsPending(record))) {
            // A client takes one file at a time: a queued file waits for the
            // hand-over's transfer to end.
            context->m_pFileSender = std::make_unique<FileSender>();
            context->m_pFileSender->Start(this, context, context->m_Name, context->m_FileQueue.front());
        }
    }
}

void StrategyNetworkServer::CancelFileTransfers()
{
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (!context)
            continue;
        if (context->m_pFileSender) {
            // The message takes its path and transfer id from the sender, so it has to be built
            // before the sender is reset.
            FNMError cancel(context->m_pFileSender->GetPath(), context->m_pFileSender->GetTransferID(),
                            "Transfer cancelled by the host.\n");
            SyncServer::SendTo(context, cancel);
            context->m_pFileSender.reset();
        }
        // A cancelled transfer must not start again from the queue.
        context->m_FileQueue.clear();
    }
}

bool StrategyNetworkServer::CopySaveForTransfer()
{
    // OnJoin queues m_TransferPath for a client whenever it is not empty. Clearing it first means
    // that a new game, or a copy that fails below, leaves no earlier file to be sent.
    m_TransferPath.clear();
    m_TransferSourcePath.clear();
    GameSetupVariant& game = m_SetupParams.m_Game;
    // A game that loads no save has nothing to copy, which counts as success.
    if (game.m_Kind != GameSetupVariant::KIND_SAVED_GAME)
        return true;
    // A source of "Saves/Alpha.sav" gives the copy "Temp/Alpha.sav". In a name without a slash
    // find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string source;
    if (!SaveGame::MakeFileName(source, game.m_SavedGame.m_Text.c_str(), false)) {
        LogWarning("StrategyNetworkServer::CopySaveForTransfer: no usable saved-game name\n");
        return false;
    }
    // The copy keeps the file's base name, inside Temp/.
    const std::string copy = "Temp/" + source.substr(source.find_last_of('/') + 1);
    // The overloads that take an error code do not throw. A directory that could not be made is
    // not reported at this point.
    std::error_code error;
    std::filesystem::create_directories("Temp", error);
    bool readable = false;
    // The copy is written and then read back, and it counts only if it could be read and holds no
    // passwords. The order matters: SaveHoldsPasswords fills in readable, which the last test then
    // looks at, and a copy that could not be checked is treated as failed.
    if (!CopySaveWithoutPasswords(source, copy) || SaveHoldsPasswords(copy, readable) || !readable) {
        LogWarning("StrategyNetworkServer::CopySaveForTransfer: the copy of %s for the clients failed; "
                   "nothing is sent\n",
                   source.c_str());
        // A copy that failed the check may still hold passwords, so it does not stay on the disk.
        std::filesystem::remove(copy, error);
        return false;
    }
    m_TransferPath = copy;
    m_TransferSourcePath = source;
    // From here on the set-up names the copy instead of the host's own file, and
    // m_TransferSourcePath remembers the original.
    game.m_SavedGame.m_Text = copy;
    return true;
}

// ---------------------------------------------------------------- update and messages

void StrategyNetworkServer::OnUpdate()
{
    StartPendingAIs();
    SendTurnInfo(false);
    UpdateFileTransfers();
    const double now = Now();
    // The stamp is set to the current time instead of being moved on by one interval, so a long
    // pause is followed by a single progress report and not by a burst of them.
    if (now - m_TransferProgressStamp > kTransferProgressInterval) {
        m_TransferProgressStamp = now;
        SendTransferProgress();
    }
    // Released after UpdateFileTransfers has given the migration its step for this frame; once it
    // is gone, it no longer holds back the clients' queued files.
    if (m_pMigration && m_pMigration->IsDone())
        m_pMigration.reset();
    CheckPasswordTimeOuts();
    UpdateState();

    // Counting, removing and kicking are three separate steps, so m_PendingKicks is not being
    // walked while KickClient runs. An entry that starts at 3 goes to 2, 1 and 0 and closes its
    // connection on the third update.
    std::vector<int32_t> due;
    for (auto& kick : m_PendingKicks)
        if (--kick.second <= 0)
            due.push_back(kick.first);
    std::erase_if(m_PendingKicks, [](const std::pair<int32_t, int32_t>& kick) { return kick.second <= 0; });
    for (int32_t clientId : due)
        KickClient(clientId);
}

void StrategyNetworkServer::RefuseJoin(ServerClientContext& client, const char* reason)
{
    // The reason goes only to the host's log; the client learns just that it was refused.
    LogWarningLevel(2, "StrategyNetworkServer: Refusing join from %s: %s\n", GetClientName(&client).c_str(),
                    reason);
    SNMJoinReply refused;
    refused.m_Result = SNMJoinReply::kRefused;
    SyncServer::SendTo(&client, refused);
    // The reply leaves before the connection closes.
    Kick(client.m_ID);
}

void StrategyNetworkServer::OnJoin(ServerClientContext& client, const SNMJoin& join)
{
    // OnConnect is asked again because a connection takes no slot until it joins: two clients can
    // both connect while one slot is free, and the second to join has to be turned away.
    if (!m_pLobby || !OnConnect()) {
        RefuseJoin(client, "the game is full");
        return;
    }
    // One join per connection: a second one would take a second slot.
    if (m_pLobby->FindClient(client.m_ID)) {
        RefuseJoin(client, "joined already");
        return;
    }
    // Stored before anything is sent, since the event below and later log lines take the client's
    // name from here.
    client.m_JoinId = join.m_ProfileId;
    client.m_Name = join.m_ProfileName;
    // In a game that is already running the newcomer is announced to every connection, its own
    // included.
    if (IsGameLaunched() && client.m_State == ServerClientContext::STATE_CONNECTED) {
        SNMGenericEvent connects;
        connects.m_EventKind = SNMGenericEvent::EVENT_PLAYER_CONNECTS;
        connects.m_Text = client.m_Name;
        SendToClients(connects, false);
    }
    // The lobby answers, sends the lobby lines (a network game only), the
    // slot list, places the client and tells everyone.
    const bool network = m_Mode == MODE_NETWORK;
    // The lobby sends the user list once the client is placed.
    for (NetClientRecord* record : m_Clients)
        if (const ServerClientContext* other = ServerClientContext::From(record))
            m_pLobby->SetStatus(other->m_ID, static_cast<uint8_t>(other->m_PlayerIndex & 0xFF));
    // A saved game is presented under its display name, a new one under the name in its settings.
    // Outside a network game the lobby is given an empty name instead.
    const GameSetupVariant& game = m_SetupParams.m_Game;
    const std::string gameName =
        game.m_Kind == GameSetupVariant::KIND_SAVED_GAME ? game.GetDisplayName() : game.m_Settings.m_GameName;
    m_pLobby->OnJoin(client.m_ID, join, network ? gameName : std::string(), network && IsGameLaunched());
    // Has to follow the lobby's OnJoin: the slot is looked up by its owner, and the client owns
    // one only after the lobby has placed it.
    RequestSlotPassword(m_pSlots->FindSlotByOwner(client.m_ID));
    // A loaded game's file goes to the other clients before the launch: only
    // the copy without the players' passwords ever leaves the host.
    if (!client.m_bIsHost && !IsGameLaunched() && !m_TransferPath.empty())
        client.m_FileQueue.push_back(m_TransferPath);
    // The first connection starts the matchmaking report. Later joins update it only when the game
    // has filled up: with 4 counted slots the third human reports nothing and the fourth sends the
    // update.
    if (network) {
        if (m_Clients.size() == 1)
            ReportMatchmaking(REPORT_START);
        else if (m_pSlots->CountHumanSlots() >= m_pSlots->CountActiveNonState1())
            ReportMatchmaking(REPORT_UPDATE);
    }
}

bool StrategyNetworkServer::OnMessage(NetClientRecord* client, NetMessage* message)
{
    // The base sees each message first, and what it takes ends here. True means the message is
    // dealt with, which includes messages that are refused below, so a dropped message is not
    // offered to a later handler.
    if (SyncServer::OnMessage(client, message))
        return true;
    ServerClientContext* context = ServerClientContext::From(client);
    if (!context || !message)
        return false;
    const int32_t clientId = client->m_ID;
    // Each message class has one static type object, so comparing addresses identifies the message
    // and makes the static casts below valid.
    const NetMessageType& type = message->GetType();

    if (&type == &NMLoadComplete::s_Type) {
        // The host's own load sets up the game data, and this happens before the client is marked
        // as in the game and bound to its player.
        if (context->m_bIsHost)
            InitGameData();
        context->m_State = ServerClientContext::STATE_IN_GAME;
        BindClientPlayer(*context);
        return true;
    }
    if (&type == &SNMChat::s_Type) {
        auto& chat = *static_cast<SNMChat*>(message);
        // The sender id is the client's own claim, so it is checked against the players that
        // client may act for before any copy goes out.
        if (!ClientActsFor(*context, chat.m_SenderId)) {
            LogWarningLevel(2, "StrategyNetworkServer: chat from %s names player %d, dropped.\n",
                            GetClientName(client).c_str(), chat.m_SenderId);
            return true;
        }
        RouteChat(clientId, chat);
        return true;
    }
    if (&type == &SNMCommMessage::s_Type) {
        // The comm message names its sender by player index: it must be a
        // player the sending client runs.
        const CommMessage* comm = static_cast<SNMCommMessage*>(message)->GetMessage();
        const StrategyPlayer* sender =
            comm && m_pLocalGame ? m_pLocalGame->GetPlayerAt(comm->GetSender()) : nullptr;
        if (!sender || !ClientActsFor(*context, static_cast<int32_t>(sender->GetID()))) {
            LogWarningLevel(2, "StrategyNetworkServer: comm message from %s for player index %d, dropped.\n",
                            GetClientName(client).c_str(), comm ? comm->GetSender() : -1);
            return true;
        }
        // The local game cannot be null here, since the sender was found in it. The check keeps a
        // client from using another player's message ids and from naming recipients that are not
        // in the game.
        if (!IsRelayableCommMessage(*comm, m_pLocalGame->GetPlayerCount())) {
            LogWarningLevel(
                2,
                "StrategyNetworkServer: comm message %u from %s (sender %d, recipients 0x%x) is not "
                "well formed, dropped.\n",
                static_cast<uint32_t>(comm->GetId()), GetClientName(client).c_str(), comm->GetSender(),
                static_cast<uint32_t>(comm->GetRecipientMask()));
            return true;
        }
        SendToClients(*message, true);
        return true;
    }
    if (&type == &SNMRemoveCommMessage::s_Type || &type == &SNMSetAIPolicy::s_Type) {
        const int32_t player = message->GetActingPlayer();
        if (!ClientActsFor(*context, player)) {
            LogWarningLevel(2, "StrategyNetworkServer: %s from %s for player %d, dropped.\n", type.m_pName,
                            GetClientName(client).c_str(), player);
            return true;
        }
        // A removed comm message concerns only the clients in the game, while a changed AI policy
        // goes to every connection.
        SendToClients(*message, &type == &SNMRemoveCommMessage::s_Type);
        return true;
    }
    if (&type == &SNMLobbyChat::s_Type) {
        auto& line = *static_cast<SNMLobbyChat*>(message);
        // The line speaks for the player the connection runs (0 before the
        // game has players); one that claims another player goes nowhere.
        const int32_t own = context->m_pPlayer ? static_cast<int32_t>(context->m_pPlayer->GetID()) : 0;
        if (line.m_SenderId != 0 && line.m_SenderId != own) {
            LogWarningLevel(2, "StrategyNetworkServer: lobby line from %s claims player %d, dropped.\n",
                            GetClientName(client).c_str(), line.m_SenderId);
            return true;
        }
        // Filled in by the server even when the client sent 0, so the line carries the real player
        // id wherever the lobby passes it.
        line.m_SenderId = own;
        if (m_pLobby)
            m_pLobby->OnLobbyChat(clientId, line);
        return true;
    }
    if (&type == &SNMEndTurn::s_Type) {
        // Only for a player the sender runs; anything else reaches nobody.
        const int32_t player = message->GetActingPlayer();
        if (!ClientActsFor(*context, player)) {
            LogWarningLevel(2, "StrategyNetworkServer: end of turn from %s for player %d, refused.\n",
                            GetClientName(client).c_str(), player);
            return true;
        }
        // Sent to all connections, the sender's included.
        SendToClients(*message, false);
        return true;
    }
    if (OnEncounterMessage(client, message))
        return true;
    if (&type == &SNMSlotSetData::s_Type) {
        if (m_pLobby)
            m_pLobby->OnSlotSetData(clientId, *static_cast<SNMSlotSetData*>(message));
        return true;
    }
    if (&type == &SNMSlotSetState::s_Type || &type == &SNMSlotSetForcedSpecies::s_Type) {
        // Each message checks who may change what: a client only its own
        // slot's ready state, the host's own client anything.
        const bool applied =
            &type == &SNMSlotSetState::s_Type
                ? static_cast<SNMSlotSetState*>(message)->Apply(m_pSlots.get(), clientId)
                : static_cast<SNMSlotSetForcedSpecies*>(message)->Apply(m_pSlots.get(), clientId);
        // The host's slot list is changed first and the message passed on only if that worked, so
        // the clients' lists follow the host's.
        if (applied)
            SendToClients(*message, false);
        return true;
    }
    if (&type == &SNMSlotMoveClient::s_Type) {
        const auto& move = *static_cast<SNMSlotMoveClient*>(message);
        if (move.Apply(m_pSlots.get(), clientId)) {
            SendToClients(*message, false);
            // Either end of the move may hold a client now, and each one has to prove itself for
            // its new slot. RequestSlotPassword does nothing for a slot without a connected human,
            // so both can be asked without a test.
            RequestSlotPassword(move.m_From);
            RequestSlotPassword(move.m_To);
            SendUserNames();
        }
        return true;
    }
    if (&type == &SNMSlotSetPW::s_Type) {
        if (m_pLobby)
            m_pLobby->OnSlotSetPW(clientId, *static_cast<SNMSlotSetPW*>(message));
        return true;
    }
    if (&type == &SNMSlotPWAttempt::s_Type) {
        if (m_pLobby)
            m_pLobby->OnPasswordAttempt(clientId, *static_cast<SNMSlotPWAttempt*>(message));
        return true;
    }
    if (&type == &SNMJoin::s_Type) {
        OnJoin(*context, *static_cast<SNMJoin*>(message));
        return true;
    }
    if (&type == &SNMUpdateComplete::s_Type) {
        if (!context->m_bIsHost)
            return true;
        // Only the host's client supplies the autosave path. It is stored in any state, but the
        // slots are refreshed and the rejoin begins only while the turn's results are being
        // handled.
        m_AutosavePath = static_cast<SNMUpdateComplete*>(message)->m_AutosaveName;
        if (m_State == STATE_RESULTS) {
            RefreshSlotsAfterTurn();
            BeginRejoin();
        }
        return true;
    }
    if (&type == &SNMResumePlayingReceived::s_Type) {
        // Each client's receipt sends the turn information out again, but only the host's moves
        // the state on. A repeated receipt from the host changes nothing, because the state is
        // then no longer STATE_RESUMING.
        SendTurnInfo(true);
        if (context->m_bIsHost && m_State == STATE_RESUMING)
            m_State = STATE_TURN;
        return true;
    }
    if (&type == &SNMAIRelationValues::s_Type) {
        SendToClients(*message, true);
        return true;
    }
    if (&type == &SNMSetSlotPassword::s_Type) {
        auto& change = *static_cast<SNMSetSlotPassword*>(message);
        // Only the sender's own player; the host keeps a hash, the others
        // learn that there is a password.
        StrategyPlayer* player =
            m_pLocalGame ? m_pLocalGame->FindPlayer(static_cast<uint32_t>(change.m_PlayerId)) : nullptr;
        // Stricter than ClientActsFor: holding the player's slot is not enough, the connection has
        // to be bound to this very player.
        if (!player || context->m_pPlayer != player || !m_pLobby) {
            LogWarningLevel(2, "StrategyNetworkServer: rejoin password from %s for player %d, refused.\n",
                            GetClientName(client).c_str(), change.m_PlayerId);
            return true;
        }
        // The lobby works on a copy of the hash, so a change it refuses leaves the stored one as
        // it was.
        std::string hash = player->m_PasswordHash;
        if (m_pLobby->OnSetSlotPassword(clientId, change, hash))
            player->m_PasswordHash = hash;
        return true;
    }
    if (m_pNegotiator && m_pNegotiator->OnMessage(*context, *message))
        return true;
    // A client's file sender takes the replies of its transfer; the
    // hand-over's sender to that client takes the replies of the hand-over.
    if (m_pMigration && m_pMigration->OnMessage(client, *message))
        return true;
    if (context->m_pFileSender && context->m_pFileSender->OnMessage(*message)) {
        const FileSender::State state = context->m_pFileSender->GetState();
        // A failed transfer leaves the queue just like a finished one; otherwise
        // UpdateFileTransfers would start the same file again and again. With the sender gone, the
        // next update can take the next file.
        if (state == FileSender::STATE_SENT || state == FileSender::STATE_FAILED) {
            if (!context->m_FileQueue.empty())
                context->m_FileQueue.pop_front();
            context->m_pFileSender.reset();
        }
        return true;
    }
    // Reached only when none of the handlers above took the message, which tells the caller that
    // it is still unhandled.
    return false;
}
