/*
 * Takes in the network messages that reach a player's machine and routes them to the local game
 * server object, to the clients of the players run here, or to the host interface that shows them.
 * OnMessage is the hub: the base class has the first go, then the typed branches, and last a
 * running file transfer. Handlers that touch the game need m_pServer, which OnLoad sets and
 * OnShutdown clears. Comm messages, removals, AI policies and timers are queued on arrival, not
 * applied to the server at once. The senders answer the host and move m_State along with the turn.
 */
#include "game/strategy/client/StrategyNetworkClient.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/net/FileTransfer.h"
#include "engine/net/FileTransferMessages.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/GameTimerState.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/Alliances.h"
#include "game/strategy/server/StrategyServer.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// The host of a client made without one: nothing loads, nothing shows.
IStrategyNetworkClientHost s_NoHost;

} // namespace

// A null host is replaced by the do-nothing one, so m_pHost is never null and the rest of the
// class uses it without a test.
StrategyNetworkClient::StrategyNetworkClient(IStrategyNetworkClientHost* host)
    : m_pHost(host ? host : &s_NoHost)
{
    // The host's invitation progress reaches this machine's players.
    Alliances::InstallInvitationRecord();
}

StrategyNetworkClient::~StrategyNetworkClient()
{
    // The connection goes first, while the members its shutdown touches live.
    if (IsStarted())
        Shutdown();
    // Shutting down already replaces an open dialog through ShowMessage, so this covers a client
    // that was not started. DeleteTempFiles likewise finds an empty list if OnShutdown has run.
    if (m_bDialogOpen)
        m_pHost->CloseDialog();
    DeleteTempFiles();
}

// --- SyncClient ---

bool StrategyNetworkClient::OnStart()
{
    // Messages and removals left from an earlier session must not be applied to the new one.
    m_PendingCommMessages.Clear();
    m_PendingCommRemovals.clear();
    return true;
}

void StrategyNetworkClient::OnShutdown()
{
    // ShowMessage closes the migration dialog before it opens its own box, so the player is not
    // left with a dialog about a connection that is gone.
    if (m_bDialogOpen) {
        // The migration's error message, as the host's error event shows it.
        SNMGenericEvent error;
        error.m_EventKind = SNMGenericEvent::EVENT_MIGRATION_ERROR;
        GenericEventDisplay display;
        error.Describe(display);
        ShowMessage(display.m_Title.c_str(), display.m_Text.c_str());
    }
    m_PendingCommMessages.Clear();
    m_PendingCommRemovals.clear();
    // An unfinished transfer is dropped before the received files are deleted, so it can add no
    // more to the list.
    m_pFileReceiver.reset();
    DeleteTempFiles();
    // The server is not deleted here, just forgotten. From then on the branches of OnMessage that
    // need a game drop their messages.
    m_pServer = nullptr;
    m_State = STATE_NOT_LOADED;
    // Cleared so that the next game counts its first resume as its start again.
    m_bResumedOnce = false;
}

// Has the host build the game and keeps a pointer to its server. When loading fails, the former
// server pointer and state are left as they were.
bool StrategyNetworkClient::OnLoad(SyncLoadObject* load, int32_t value)
{
    LogDebug("StrategyNetworkClient::OnLoad() called.\n");
    StrategyServer* server = m_pHost->LoadStrategyGame(load, value);
    if (!server) {
        LogWarningLevel(2, "StrategyNetworkClient::OnLoad: the strategy game could not be loaded\n");
        return false;
    }
    m_pServer = server;
    m_State = STATE_NEW_TURN;
    return true;
}

// Computes the value for this machine's game state, 0 when no game is loaded. Only the server's
// part is returned.
uint32_t StrategyNetworkClient::ComputeChecksum()
{
    if (!m_pServer)
        return 0;
    const uint32_t checksum = SyncLog::LogChild([this] { return m_pServer->SyncLogState(); }, "*m_pServer");
    // The AIs this machine runs: only the host runs them, so their state goes
    // to this machine's log when it is written, never into the checksum (so
    // they are walked only when a file takes them).
    const SyncLog* log = SyncLog::GetCurrent();
    // The results of these calls are thrown away on purpose: machines run different AIs, so adding
    // them would make equal games give different checksums.
    if (log && log->IsWriting())
        for (int32_t i = 0; i < m_pHost->GetLocalClientCount(); ++i)
            if (const IStrategyClient* client = m_pHost->GetLocalClient(i); client && client->GetAIContext())
                SyncLog::LogChild([client] { return client->GetAIContext()->SyncLogState(); }, "AIContext");
    return checksum;
}

// The client does not take itself apart here; it asks the host to leave the game.
void StrategyNetworkClient::OnHostLost()
{
    m_pHost->RequestLeaveGame();
}

SyncLoadObject* StrategyNetworkClient::CreateLoadObject()
{
    // A new object on each call, to which this class keeps no pointer.
    return new StrategyLoadObject;
}

// --- Message handling ---

bool StrategyNetworkClient::OnMessage(NetMessage* message)
{
    // True means the message was dealt with, even if that meant dropping it. False means that
    // nobody here wanted it.
    if (!message)
        return false;
    // What the base class handles never gets to the branches below.
    if (SyncClient::OnMessage(message))
        return true;

    // The result of DeliverTo is ignored for chat: a line for a player not run on this machine
    // disappears without a log entry.
    if (auto* chat = NetMessageAs<SNMAllianceInviteChat>(message)) {
        DeliverTo(static_cast<uint32_t>(chat->m_ReceiverId), *chat);
        return true;
    }
    if (auto* chat = NetMessageAs<SNMChat>(message)) {
        DeliverTo(static_cast<uint32_t>(chat->m_ReceiverId), *chat);
        return true;
    }
    if (auto* comm = NetMessageAs<SNMCommMessage>(message)) {
        OnCommMessage(*comm);
        return true;
    }
    if (auto* removal = NetMessageAs<SNMRemoveCommMessage>(message)) {
        OnRemoveCommMessage(*removal);
        return true;
    }
    if (auto* chat = NetMessageAs<SNMLobbyChat>(message)) {
        m_pHost->ShowLobbyChat(*chat);
        return true;
    }
    // Without a loaded game the message is dropped but still reported as handled, so it is not
    // passed on to the file receiver. The other branches that test m_pServer do the same.
    if (auto* endTurn = NetMessageAs<SNMEndTurn>(message)) {
        if (m_pServer)
            OnEndTurn(*endTurn);
        return true;
    }
    // Goes to every local client, since one message can judge several players.
    // StrategyClient::ReceiveAIRelationValues then keeps the records about its own player.
    if (auto* values = NetMessageAs<SNMAIRelationValues>(message)) {
        DeliverToAll(*values);
        return true;
    }
    if (auto* update = NetMessageAs<SNMUpdate>(message)) {
        if (m_pServer)
            OnTurnUpdate(*update);
        return true;
    }
    if (NetMessageAs<SNMDoEncounterQuery>(message)) {
        if (m_pServer)
            OnDoEncounterQuery();
        return true;
    }
    if (auto* host = NetMessageAs<SNMHostCombat>(message)) {
        if (m_pServer)
            OnHostCombat(*host);
        return true;
    }
    if (auto* launch = NetMessageAs<SNMLaunchCombat>(message)) {
        if (m_pServer)
            OnLaunchCombat(*launch);
        return true;
    }
    if (auto* join = NetMessageAs<SNMJoinCombat>(message)) {
        if (m_pServer)
            OnJoinCombat(*join);
        return true;
    }
    if (auto* done = NetMessageAs<SNMAllCombatDone>(message)) {
        if (m_pServer)
            OnAllCombatDone(*done);
        return true;
    }
    // Progress is shown only while the game runs; before that it is swallowed.
    if (auto* progress = NetMessageAs<SNMEncounterProgress>(message)) {
        if (m_pHost->IsGameRunning())
            m_pHost->ShowEncounterProgress(*progress);
        return true;
    }
    if (auto* kill = NetMessageAs<SNMKillAI>(message)) {
        if (m_pServer)
            m_pHost->KillAI(static_cast<uint32_t>(kill->m_PlayerId));
        return true;
    }
    if (auto* run = NetMessageAs<SNMRunAI>(message)) {
        if (m_pServer)
            m_pHost->RunAI(*run);
        return true;
    }
    if (NetMessageAs<SNMResumePlaying>(message)) {
        if (m_pServer)
            OnResumePlaying();
        return true;
    }
    if (auto* status = NetMessageAs<SNMSetPlayerStatus>(message)) {
        if (m_pServer)
            OnSetPlayerStatus(*status);
        return true;
    }
    // Claimed here without further action, so that it does not count as unhandled.
    if (NetMessageAs<SNMJoinReply>(message))
        return true;
    if (auto* makeAI = NetMessageAs<SNMMakePlayerAI>(message)) {
        if (m_pServer)
            m_pServer->SetPlayerAIControl(static_cast<uint32_t>(makeAI->m_PlayerId),
                                          makeAI->m_bComputerControl, false);
        return true;
    }
    // Unlike chat, a notice that finds no local client is logged, as are the two alliance messages
    // that follow.
    if (auto* notify = NetMessageAs<SNMAllianceNotify>(message)) {
        if (!DeliverTo(static_cast<uint32_t>(notify->m_RecipientId), *notify))
            LogWarningLevel(2, "Alliances: Cannot notify player %d, player not found.\n",
                            notify->m_RecipientId);
        return true;
    }
    if (auto* progress = NetMessageAs<SNMAllianceInviteProgress>(message)) {
        if (!DeliverTo(static_cast<uint32_t>(progress->m_ReceiverId), *progress))
            LogWarningLevel(2, "Alliances: Cannot notify player %d of invitation, player not found.\n",
                            progress->m_ReceiverId);
        return true;
    }
    if (auto* alliances = NetMessageAs<SNMUpdateAlliances>(message)) {
        if (!DeliverTo(static_cast<uint32_t>(alliances->m_PlayerId), *alliances))
            LogWarningLevel(2, "Alliances: Player %d(id) not found.\n", alliances->m_PlayerId);
        return true;
    }
    // Kept until ApplyPendingAIPolicies runs, even when no game is loaded yet. The order of
    // arrival is preserved, so the last policy for a player wins.
    if (auto* policy = NetMessageAs<SNMSetAIPolicy>(message)) {
        m_PendingAIPolicies.emplace_back(static_cast<uint32_t>(policy->m_PlayerId), policy->m_Policy);
        return true;
    }
    if (auto* password = NetMessageAs<SNMSetSlotPassword>(message)) {
        if (m_pServer)
            OnSetSlotPassword(*password);
        return true;
    }
    // The own index is a position in the list that came with it, so the two are replaced together.
    if (auto* names = NetMessageAs<SNMUserNames>(message)) {
        m_UserNames = names->m_Users;
        m_OwnUserIndex = names->m_OwnIndex;
        return true;
    }
    if (auto* timers = NetMessageAs<SNMSetTimers>(message)) {
        OnSetTimers(*timers);
        return true;
    }
    // Describe decides how the event is shown: as a chat line, in the migration dialog or in a
    // message box. An event of another display kind is consumed silently.
    if (auto* event = NetMessageAs<SNMGenericEvent>(message)) {
        GenericEventDisplay display;
        event->Describe(display);
        if (display.m_Kind == GenericEventDisplay::DISPLAY_CHAT_LINE)
            m_pHost->AddChatLine(display.m_Text);
        else if (display.m_Kind == GenericEventDisplay::DISPLAY_MIGRATION)
            ShowHostMigrationDialog(display.m_Text);
        else if (display.m_Kind == GenericEventDisplay::DISPLAY_MESSAGE)
            ShowMessage(display.m_Title.c_str(), display.m_Text.c_str());
        return true;
    }
    if (auto* notify = NetMessageAs<FNMSendNotify>(message)) {
        // A transfer in progress is replaced by the new one.
        m_pFileReceiver = std::make_unique<FileReceiver>();
        m_pFileReceiver->Start(this, *notify);
        return true;
    }
    // Last, because a transfer is recognised only by the receiver in progress, not by a type
    // tested here.
    return OfferToFileReceiver(*message);
}

// Passes the message to the running transfer and tidies up once that has ended. False when there
// is no transfer or the message is not part of it.
bool StrategyNetworkClient::OfferToFileReceiver(NetMessage& message)
{
    if (!m_pFileReceiver || !m_pFileReceiver->OnMessage(message))
        return false;
    if (m_pFileReceiver->GetState() == FileReceiver::STATE_RECEIVING)
        return true;
    // Files received into Temp (that exact name) are this game's own copies
    // and go with it.
    const std::string path = m_pFileReceiver->GetPath();
    // "Saves/Temp/a.dat" is listed for deletion, while "Saves/temp/a.dat" and "Temp/sub/a.dat" are
    // not: only the direct parent folder counts, with exact case. The path was copied beforehand
    // because the receiver is destroyed below.
    if (m_pFileReceiver->GetState() == FileReceiver::STATE_RECEIVED &&
        std::filesystem::path(path).parent_path().filename() == "Temp")
        m_TempFiles.push_back(path);
    // Whether the file arrived or the transfer failed, the receiver is finished and makes room for
    // the next one.
    m_pFileReceiver.reset();
    return true;
}

// ID 0 stands for no player, so a client that has no player yet is never found by it. The client
// still belongs to the host.
IStrategyClient* StrategyNetworkClient::FindLocalClient(uint32_t playerId) const
{
    if (playerId == 0)
        return nullptr;
    for (int32_t i = 0; i < m_pHost->GetLocalClientCount(); ++i) {
        IStrategyClient* client = m_pHost->GetLocalClient(i);
        if (client && client->GetPlayerId() == playerId)
            return client;
    }
    return nullptr;
}

// The result tells whether the player is run on this machine, not what the client did with the
// message.
bool StrategyNetworkClient::DeliverTo(uint32_t playerId, NetMessage& message)
{
    IStrategyClient* client = FindLocalClient(playerId);
    if (!client)
        return false;
    m_pHost->DeliverToClient(*client, message);
    return true;
}

// Empty client places are skipped, so the host may have gaps in its list.
void StrategyNetworkClient::DeliverToAll(NetMessage& message)
{
    for (int32_t i = 0; i < m_pHost->GetLocalClientCount(); ++i)
        if (IStrategyClient* client = m_pHost->GetLocalClient(i))
            m_pHost->DeliverToClient(*client, message);
}

// Queues the message for the turn and tells the local clients it is addressed to. The search for
// the ID gives an index below the count only if the message is already queued.
void StrategyNetworkClient::OnCommMessage(SNMCommMessage& message)
{
    const CommMessage* comm = message.GetMessage();
    if (!comm)
        return;
    // A copy the turn already holds is not queued again: the barrier would
    // apply it twice (shared notes appended twice). The local clients still
    // hear of it and log it as a duplicate.
    if (m_PendingCommMessages.IndexOfId(comm->GetId()) < m_PendingCommMessages.GetCount())
        LogWarningLevel(2, "StrategyNetworkClient: comm message %u is already pending, not queued again.\n",
                        static_cast<uint32_t>(comm->GetId()));
    else
        m_PendingCommMessages.AddCopy(*comm);
    // The sender is not addressed: its copy was filed as it was sent.
    for (int32_t i = 0; i < m_pHost->GetLocalClientCount(); ++i) {
        IStrategyClient* client = m_pHost->GetLocalClient(i);
        if (!client)
            continue;
        // The server's record of the player is preferred for the address test. The client's own
        // serves when no game is loaded or the server does not know the player.
        const StrategyPlayer* player = m_pServer ? m_pServer->FindPlayer(client->GetPlayerId()) : nullptr;
        if (!player)
            player = client->GetPlayer();
        if (comm->IsAddressedTo(player))
            m_pHost->DeliverToClient(*client, message);
    }
}

void StrategyNetworkClient::OnRemoveCommMessage(SNMRemoveCommMessage& message)
{
    // Queued like the comm messages, and also told to every local client at once, so their views
    // need not wait for the turn.
    m_PendingCommRemovals.emplace_back(static_cast<uint32_t>(message.m_PlayerId), message.m_CommId);
    DeliverToAll(message);
}

// The server must exist, which OnMessage has made sure of. Orders are stored first, then the ID
// map under the acting player.
void StrategyNetworkClient::OnEndTurn(SNMEndTurn& message)
{
    if (!message.m_pOrders) {
        LogWarningLevel(2, "StrategyNetworkClient: SNMEndTurn without orders dropped.\n");
        return;
    }
    // The orders are passed by reference from the message, which stays alive until this handler
    // returns.
    m_pServer->SetPlayerTurnOrders(*message.m_pOrders);
    m_pServer->SetPlayerIdMap(static_cast<uint32_t>(message.GetActingPlayer()), message.m_IdMap);
}

void StrategyNetworkClient::OnResumePlaying()
{
    // Resuming happens again and again during a game, but the host is told of the start only the
    // first time after a load or shutdown.
    if (!m_bResumedOnce) {
        m_bResumedOnce = true;
        m_pHost->MarkGameStarted();
    }
    // The game is resumed before the answer goes out, so the server hears from this machine only
    // once it is really running.
    m_pServer->ResumeGame();
    SNMResumePlayingReceived answer;
    SendToServer(answer);
    m_State = STATE_PLAYING;
}

// Here m_PlayerId is a position, unlike in OnSetSlotPassword, where it is a network ID. In a game
// of 8 players 0 to 7 are valid; -1 or 8 is logged and dropped.
void StrategyNetworkClient::OnSetPlayerStatus(const SNMSetPlayerStatus& message)
{
    // The message names the player by its index in the game.
    const int32_t index = message.m_PlayerId;
    StrategyPlayer* player =
        index >= 0 && index < m_pServer->GetPlayerCount() ? m_pServer->GetPlayerAt(index) : nullptr;
    if (!player) {
        LogWarningLevel(
            2, "StrategyNetworkClient: SNMSetPlayerStatus for player index %d out of range, dropped.\n",
            index);
        return;
    }
    player->m_Status = message.m_Status;
}

// The ID may belong to an object that is not a player; the cast turns that into null, like an
// unknown ID. An empty password is always applied, so a password can be removed; a set one is
// applied only where no hash is stored.
void StrategyNetworkClient::OnSetSlotPassword(const SNMSetSlotPassword& message)
{
    auto* player = dynamic_cast<StrategyPlayer*>(
        m_pServer->GetNetworkIDMap()->Find(static_cast<uint32_t>(message.m_PlayerId)));
    if (!player) {
        LogWarningLevel(2, "StrategyNetworkClient: SNMSetSlotPassword for unknown player %d dropped.\n",
                        message.m_PlayerId);
        return;
    }
    // Clients learn only whether a password is set. The host's own server
    // already holds the password's hash, which the placeholder must not replace.
    if (message.m_Password.empty() || player->m_PasswordHash.empty())
        message.ApplyOnClient(player->m_PasswordHash);
}

void StrategyNetworkClient::ApplyPendingAIPolicies()
{
    // Without a game the policies stay queued for a later call.
    if (!m_pServer)
        return;
    for (const auto& [playerId, policy] : m_PendingAIPolicies) {
        auto* player = dynamic_cast<StrategyPlayer*>(m_pServer->GetNetworkIDMap()->Find(playerId));
        if (player)
            player->m_Policy = policy;
    }
    // Emptied even when a player was not found, so a policy for an unknown player is not tried
    // again.
    m_PendingAIPolicies.clear();
}

// --- Senders ---

bool StrategyNetworkClient::SendCombatSetup(const CombatParticipantList& choices)
{
    // Reports success whenever it is called; it does not wait for the host's reply.
    SendEncounterQueryResults(choices);
    return true;
}

// The slot is compared as a signed byte, so a stored 0xFF equals slot -1. The first match wins,
// and no match gives an empty name.
std::string StrategyNetworkClient::GetUserNameForSlot(int32_t slot) const
{
    for (const UserNameEntry& user : m_UserNames)
        if (static_cast<int8_t>(user.m_Slot) == slot)
            return user.m_Name;
    return std::string();
}

// An index outside -128 to 127 can match no user, because only a signed byte is compared.
std::string StrategyNetworkClient::GetUserNameForPlayer(int32_t playerIndex) const
{
    // The host sends the low byte of each user's player index as its status.
    for (const UserNameEntry& user : m_UserNames)
        if (static_cast<int8_t>(user.m_Status) == playerIndex)
            return user.m_Name;
    return std::string();
}

void StrategyNetworkClient::SendLobbyChat(const std::string& text)
{
    SNMLobbyChat chat;
    // Before the game runs there is no player to speak for: the sender is then 0 and the name
    // comes from the lobby slot.
    IStrategyClient* local = m_pHost->IsGameRunning() ? m_pHost->GetCurrentClient() : nullptr;
    chat.m_SenderId = local ? static_cast<int32_t>(local->GetPlayerId()) : 0;
    std::string userName;
    // The own index may not fit the list, for example before any names have arrived; the user name
    // is then empty.
    if (m_OwnUserIndex >= 0 && m_OwnUserIndex < static_cast<int32_t>(m_UserNames.size()))
        userName = m_UserNames[static_cast<size_t>(m_OwnUserIndex)].m_Name;
    std::string playerName;
    if (local)
        playerName = local->GetPlayer() ? local->GetPlayer()->m_Name : std::string();
    else
        playerName = m_pHost->GetLobbySlotName();
    chat.m_Speaker = userName;
    // User "blue" playing "Admiral" speaks as "blue (Admiral)". With "Blue" as the player's name
    // it stays "blue", since case is ignored and the name is not repeated.
    if (!playerName.empty() && strcasecmp(playerName.c_str(), userName.c_str()) != 0)
        chat.m_Speaker = userName + " (" + playerName + ")";
    chat.m_Text = text;
    SendToServer(chat);
}

void StrategyNetworkClient::SendEncounterQueryResults(const CombatParticipantList& selection)
{
    SNMEncounterQueryResults results;
    // The host takes choices only for a player the sending connection runs.
    IStrategyClient* local = m_pHost->GetCurrentClient();
    // -1 is sent when there is no current client, which names no player.
    results.m_PlayerId = local ? static_cast<int32_t>(local->GetPlayerId()) : -1;
    results.m_Decisions = selection;
    SendToServer(results);
    m_State = STATE_PROCESSED;
}

// Reports the outcome of the encounter this machine is working on. The index must be copied into
// the message before it is reset to -1, which means no encounter is in hand.
void StrategyNetworkClient::SendEncounterResults(const CombatResultRecord& result)
{
    SNMEncounterResults results;
    results.m_Result = result;
    results.m_EncounterIndex = m_CurrentEncounter;
    SendToServer(results);
    m_CurrentEncounter = -1;
    m_State = STATE_PROCESSED;
}

// --- Dialogs ---

void StrategyNetworkClient::ShowMessage(const char* title, const char* text)
{
    // An open dialog is closed even if no box follows, so calling this with two empty texts simply
    // closes it.
    if (m_bDialogOpen) {
        m_pHost->CloseDialog();
        m_bDialogOpen = false;
    }
    // Null counts as empty, because building a std::string from a null pointer is undefined.
    const std::string titleText = title ? title : "";
    const std::string bodyText = text ? text : "";
    if (!titleText.empty() || !bodyText.empty())
        m_pHost->ShowMessageBox(titleText, bodyText);
}

void StrategyNetworkClient::ShowHostMigrationDialog(const std::string& text)
{
    // At most one dialog is open at a time; a newer text replaces the older dialog.
    if (m_bDialogOpen)
        m_pHost->CloseDialog();
    // The callback holds a pointer to this object, so the dialog must not outlive it. The
    // destructor therefore closes a dialog that is still open.
    m_pHost->OpenHostMigrationDialog(text, [this] { ForgetDialog(); });
    m_bDialogOpen = true;
}

// --- Timers ---

void StrategyNetworkClient::ApplyPendingTimers()
{
    if (!m_bTimersPending)
        return;
    // The pending values are discarded below even if there is no server to take them.
    if (m_pServer)
        m_pServer->SetTimers(m_PendingTimers);
    m_bTimersPending = false;
    m_PendingTimers = GameTimers();
}

// Gives the timers that will apply: the pending ones if there are any, otherwise the server's,
// otherwise defaults. The result is true only for pending ones.
bool StrategyNetworkClient::GetTimers(GameTimers& out) const
{
    out = GameTimers();
    if (m_bTimersPending) {
        out = m_PendingTimers;
        return true;
    }
    if (m_pServer)
        out = m_pServer->GetTimers();
    return false;
}

void StrategyNetworkClient::OnSetTimers(const SNMSetTimers& message)
{
    GameTimers current;
    // Read before m_PendingTimers is overwritten; afterwards the new timers would be compared with
    // themselves and no change described. If two changes come in before either is applied, the
    // second is described against the first.
    GetTimers(current);
    m_PendingTimers = message.m_Timers;
    m_bTimersPending = true;
    for (const TimerChangeLine& line : DescribeTimerChange(current, message.m_Timers))
        m_pHost->AddChatLine(line.m_Text);
}

// Reads the profile anew on each call, so an edited setting takes effect without a restart.
float StrategyNetworkClient::GetEndTurnDelay() const
{
    return ReadEndTurnDelay(m_pHost->GetProfileFileName());
}

// Reads the delay from the player's profile and limits it to 0 up to kMaxEndTurnDelay. With no
// profile file the default of 3 is used.
float StrategyNetworkClient::ReadEndTurnDelay(const std::string& profileFile)
{
    std::string text = "3";
    if (!profileFile.empty()) {
        ReadIniString(profileFile.c_str(), "GameOptions", "EndTurnDelay", text, "3");
        // Writing the text straight back puts the setting into a profile that lacks it, where a
        // player can find and change it. The text goes back as read, not the limited value.
        WriteIniString(profileFile.c_str(), "GameOptions", "EndTurnDelay", text);
    }
    // A setting of "-2" becomes 0 and is logged; a value already within the limits passes without
    // a warning.
    const float read = static_cast<float>(IniToInt(text));
    const float delay = std::clamp(read, 0.0f, kMaxEndTurnDelay);
    if (delay != read)
        LogWarning("Constraining EndTurnDelay %f to value between %f to %f, using %f\n", read, 0.0,
                   kMaxEndTurnDelay, delay);
    return delay;
}

// Removing with an error code does not throw on a file system error, which matters because the
// destructor calls this. The list is emptied in any case, so a file that stayed is not tried
// again.
void StrategyNetworkClient::DeleteTempFiles()
{
    for (const std::string& path : m_TempFiles) {
        std::error_code error;
        std::filesystem::remove(path, error); // a file that cannot go stays
    }
    m_TempFiles.clear();
}

// Null for an index out of range, including the -1 that m_CurrentEncounter holds between
// encounters. The encounter remains owned by the list.
const TurnEncounter* StrategyNetworkClient::GetEncounter(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Encounters.size()))
        return nullptr;
    return m_Encounters[static_cast<size_t>(index)].get();
}

// The server's record of the current client's player, as opposed to the copy the client itself
// holds. Null when either the server or the client is missing.
StrategyPlayer* StrategyNetworkClient::GetLocalServerPlayer() const
{
    IStrategyClient* local = m_pHost->GetCurrentClient();
    return m_pServer && local ? m_pServer->FindPlayer(local->GetPlayerId()) : nullptr;
}

// The client's own copy of the player comes first and the server's record second; if neither
// exists the name is empty.
std::string StrategyNetworkClient::LocalName() const
{
    IStrategyClient* local = m_pHost->GetCurrentClient();
    if (local && local->GetPlayer())
        return local->GetPlayer()->m_Name;
    const StrategyPlayer* player = GetLocalServerPlayer();
    return player ? player->m_Name : std::string();
}
