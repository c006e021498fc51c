/*
 * Drives a rejoin as a small state machine that is polled through Update. Init prepares the save
 * copy and queues it for the clients; after that, each Update call that finds no client busy
 * performs one hand-over step and moves the state on. The steps share m_Clients, which shrinks as
 * clients are turned away or leave, and the server pointer, which is borrowed and has to outlive
 * the work. Init must have succeeded before Update has anything to do; in the idle state Update
 * simply reports that it is finished.
 */
#include "game/strategy/server/RejoinProcessor.h"

#include "engine/core/Log.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ServerClientContext.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/server/SaveTransferCopy.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <filesystem>

namespace {

// The copy of the autosave the rejoining clients are sent: its base name
// inside Temp/, without passwords. Empty (logged) when it cannot be made.
std::string MakeRejoinCopy(const std::string& autosave)
{
    if (autosave.empty()) {
        LogWarningLevel(2, "Rejoin: Cannot sync clients, the host has no autosave.\n");
        return std::string();
    }
    // Only the file name is kept, so "Saves/auto.sav" becomes "Temp/auto.sav".
    const std::string copy = "Temp/" + std::filesystem::path(autosave).filename().string();
    std::error_code error;
    // The error code overload reports a failure without throwing. The result is not examined here;
    // the checks on the copy decide.
    std::filesystem::create_directories("Temp", error);
    bool readable = false;
    // The order matters: the copy must exist before it is inspected, and readable is filled in by
    // SaveHoldsPasswords before it is tested. A copy that cannot be read counts as a failure, even
    // if no password was reported.
    if (!CopySaveWithoutPasswords(autosave, copy) || SaveHoldsPasswords(copy, readable) || !readable) {
        LogWarningLevel(2, "Rejoin: Cannot sync clients, the copy of %s failed.\n", autosave.c_str());
        // Removes the rejected file so that no partial copy, or one still holding passwords, stays
        // behind.
        std::filesystem::remove(copy, error);
        return std::string();
    }
    return copy;
}

} // namespace

bool RejoinProcessor::Init(StrategyNetworkServer* server, const std::vector<NetClientRecord*>& clients)
{
    if (!server || clients.empty()) {
        LogWarningLevel(2, "RejoinProcessor::Init: no server or no clients to bring in\n");
        return false;
    }
    if (!server->GetLocalGame()) {
        LogWarningLevel(2, "Rejoin: Cannot sync clients, game not initialized.\n");
        return false;
    }
    // The copy is made before any member is set or any message sent, so a failure leaves the
    // processor unchanged and the clients have heard nothing.
    const std::string copy = MakeRejoinCopy(server->GetAutosavePath());
    if (copy.empty())
        return false;
    m_pServer = server;
    m_Clients = clients;
    m_SavePath = copy;

    PlayerSlotList* slots = server->GetSlotList();
    for (NetClientRecord* record : m_Clients) {
        const int32_t slot = slots ? slots->FindSlotByOwner(record->m_ID) : -1;
        // A client without a slot gets no slot message but stays in m_Clients; AssignPlayers
        // decides later whether it has a seat.
        if (slot == -1)
            continue;
        SNMSlotSetState playing;
        playing.m_Slot = slot;
        playing.m_Occupant = record->m_ID;
        playing.m_State = PlayerSlotInfo::STATE_PLAYING;
        // The host changes its own slot list with the same message that it then sends out, so both
        // sides follow one description of the change.
        playing.Apply(slots, PlayerSlotList::kFromServer);
        server->SendToClients(playing, false);
    }
    for (NetClientRecord* record : m_Clients) {
        // Queued before the state changes, because Update takes a client with an idle context as
        // one that has its file.
        if (ServerClientContext* client = ServerClientContext::From(record))
            client->m_FileQueue.push_back(m_SavePath);
        SNMGenericEvent synchronising;
        synchronising.m_EventKind = SNMGenericEvent::EVENT_PLAYER_SYNCHRONIZING;
        synchronising.m_Text = server->GetClientName(record);
        server->SendToClients(synchronising, false);
    }
    m_State = STATE_TRANSFER;
    return true;
}

bool RejoinProcessor::Update()
{
    switch (m_State) {
    case STATE_TRANSFER: {
        // Records without a client context hold nothing up. An empty list does not either, so if
        // everyone leaves, the next two calls run through both steps and finish.
        const bool sending = std::any_of(m_Clients.begin(), m_Clients.end(), [](NetClientRecord* record) {
            const ServerClientContext* client = ServerClientContext::From(record);
            return client && !client->IsIdle();
        });
        if (sending)
            return false;
        // Has to run before the loading state is polled: it marks the clients as loading, and
        // without that mark the next call would take them as done.
        AssignPlayers();
        m_State = STATE_LOADING;
        return false;
    }
    case STATE_LOADING: {
        // Any state other than loading ends the wait for a client, whatever it changed to.
        const bool loading = std::any_of(m_Clients.begin(), m_Clients.end(), [](NetClientRecord* record) {
            const ServerClientContext* client = ServerClientContext::From(record);
            return client && client->m_State == ServerClientContext::STATE_LOADING;
        });
        if (loading)
            return false;
        HandBackPlayers();
        m_State = STATE_IDLE;
        return true;
    }
    default:
        return true;
    }
}

void RejoinProcessor::AssignPlayers()
{
    StrategyServer* game = m_pServer->GetLocalGame();
    std::vector<StrategyPlayer*> players;
    for (int32_t i = 0; game && i < game->GetPlayerCount(); ++i)
        players.push_back(game->GetPlayerAt(i));
    // The setup is filled once, from the save copy and the host's current players, and the same
    // setup goes into each client's load message.
    GameSetupParams setup;
    m_pServer->FillRejoinSetup(setup, m_SavePath, players);
    const std::vector<StrategyNetworkServer::SeatedPlayer> seated = m_pServer->SeatedPlayers();

    // A client that cannot be seated is turned away; the others still join.
    std::vector<NetClientRecord*> joining;
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* client = ServerClientContext::From(record);
        if (!client)
            continue;
        const std::string name = m_pServer->GetClientName(record);
        const auto seat = std::find_if(seated.begin(), seated.end(),
                                       [client](const auto& entry) { return entry.m_pClient == client; });
        if (seat == seated.end() || seat->m_PlayerIndex == -1) {
            LogWarningLevel(2, "Rejoin: Player not found for client %s.\n", name.c_str());
            m_pServer->Kick(client->m_ID);
            continue;
        }
        // A rejoining client must arrive without a player; an index other than -1 means it already
        // has one, and it is turned away rather than reassigned.
        if (client->m_PlayerIndex != -1) {
            LogWarningLevel(2, "Rejoin: Client %s should not already be assigned a player.\n", name.c_str());
            m_pServer->Kick(client->m_ID);
            continue;
        }
        client->m_PlayerIndex = seat->m_PlayerIndex;
        client->m_State = ServerClientContext::STATE_LOADING;
        StrategyLoadObject load;
        load.m_Name = setup.m_Game.m_Settings.m_GameName;
        load.m_Setup = setup;
        m_pServer->SendLoad(&load, client, client->m_PlayerIndex);
        joining.push_back(record);
    }
    m_Clients = std::move(joining);
}

// Runs once no client is loading any more. For each returned player it announces human control,
// then ends the computer player wherever it was running.
void RejoinProcessor::HandBackPlayers()
{
    StrategyServer* game = m_pServer->GetLocalGame();
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* client = ServerClientContext::From(record);
        const StrategyPlayer* player = client && game ? game->GetPlayerAt(client->m_PlayerIndex) : nullptr;
        if (!player)
            continue;
        // Two identifiers are in use: the client context stores the player's index, while the
        // messages, the runners' lists and the slots use the player's ID.
        const uint32_t playerId = player->GetID();
        SNMMakePlayerAI human;
        human.m_PlayerId = static_cast<int32_t>(playerId);
        human.m_bComputerControl = false;
        m_pServer->SendToClients(human, true);

        // The machine that ran the player's computer player stops it.
        ServerClientContext* runner = nullptr;
        for (NetClientRecord* other : m_pServer->GetClients()) {
            ServerClientContext* context = ServerClientContext::From(other);
            if (context && context != client && context->RunsPlayer(playerId)) {
                runner = context;
                break;
            }
        }
        // With no other client running this player there is nobody to send a kill message to, so
        // only the pending entry is withdrawn.
        if (!runner) {
            m_pServer->RemovePendingAI(playerId);
            continue;
        }
        SNMKillAI kill;
        kill.m_PlayerId = static_cast<int32_t>(playerId);
        m_pServer->SyncServer::SendTo(runner, kill);
        // The host's records follow the kill message. If client 3 ran player 7, 7 leaves that
        // client's list, and a slot with player 7 and runner 3 gets runner -1. Slots with a
        // different runner stay as they are.
        std::erase(runner->m_PlayerIds, playerId);
        if (PlayerSlotList* slots = m_pServer->GetSlotList())
            for (PlayerSlotInfo& slot : slots->GetSlots())
                if (slot.m_PlayerId == static_cast<int32_t>(playerId) && slot.m_AIRunner == runner->m_ID)
                    slot.m_AIRunner = -1;
    }
}

// Compares pointers without following them, and does nothing if the client is not in the list.
void RejoinProcessor::RemoveClient(NetClientRecord* client)
{
    std::erase(m_Clients, client);
}
