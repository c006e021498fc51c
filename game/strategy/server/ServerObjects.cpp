// The server's small operations that other parts of the game reach: the
// non-player player, the scenario's notifications, design ids, the senders'
// comm ids, the turn's collected orders and the clients' queues.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// The event that tells a player it is the last one still playing the turn.
constexpr int32_t kEventLastPlaying = 37;

} // namespace

ScriptState* StrategyServer::GetScenarioScriptInterface() const
{
    return m_pScenario ? m_pScenario->GetScriptInterface() : nullptr;
}

void StrategyServer::NotifyScenario(int32_t a, int32_t b, int32_t c)
{
    if (!m_pScenario)
        return;
    m_pScenario->OnNotification(IScenarioObject::kServerNotification, a, b, c);
    m_pScenario->CallScriptEntry(a, b, c);
}

bool StrategyServer::OfferShipActionToScenario(StarShip* ship, int32_t action)
{
    if (!ship)
        return false;
    if (!m_pScenario)
        return ScenarioActionHook(ship, action);
    bool handled = false;
    m_pScenario->HookShipAction(ship, action, handled);
    return handled;
}

void StrategyServer::OnShipTransferred(uint32_t shipId, uint32_t fromFleetId, uint32_t toFleetId)
{
    NotifyScenario(static_cast<int32_t>(shipId), static_cast<int32_t>(fromFleetId),
                   static_cast<int32_t>(toFleetId));
}

void StrategyServer::ForgetDesign(const ShipDesign* design)
{
    const uint32_t id = design ? design->GetID() : 0u;
    std::erase(m_DesignIds, id);
}

void StrategyServer::NoteCommMessage(const CommMessage& message)
{
    const int32_t sender = message.GetSender();
    if (sender < 0 || sender >= GetPlayerCount())
        return;
    StrategyPlayer* player = GetPlayerAt(sender);
    const auto id = static_cast<uint32_t>(message.GetId());
    // Only an id of the sender's own series (its index in the low bits) moves
    // the sender's counter: a message cannot push another player's ids on.
    if (player && (id & 15u) == (player->GetLastObjectId() & 15u))
        player->UpdateLastObjectId(id);
}

void StrategyServer::SetNPCPlayer(StrategyPlayer* player)
{
    if (m_NPCPlayerIndex != -1)
        LogWarningLevel(2, "NPC player is being changed after it has been set.\n");
    m_NPCPlayerIndex = player ? player->GetPlayerIndex() : -1;
}

StrategyPlayer* StrategyServer::GetNPCPlayer() const
{
    if (m_NPCPlayerIndex < 0 || m_NPCPlayerIndex >= GetPlayerCount())
        return nullptr;
    return GetPlayerAt(m_NPCPlayerIndex);
}

void StrategyServer::SetPlayerTurnOrders(const PlayerOrders& orders)
{
    const auto playerId = static_cast<uint32_t>(orders.m_PlayerId);
    // Ends the player's turn; an unknown player is logged there.
    if (!EndTurn(playerId))
        return;
    StrategyPlayer* player = FindPlayer(playerId);
    const int32_t index = player->GetPlayerIndex();
    if (index < 0 || index >= GetPlayerCount())
        return;
    if (m_TurnOrders.size() < m_Players.size())
        m_TurnOrders.resize(m_Players.size());
    m_TurnOrders[static_cast<size_t>(index)] = orders;

    // When only one person is still playing the turn, that player hears it is
    // the last one; computer players never count.
    if (player->m_bComputerControlled)
        return;
    int32_t humans = 0;
    for (const auto& other : m_Players)
        if (!other->m_bComputerControlled)
            ++humans;
    if (humans <= 1)
        return;
    StrategyPlayer* stillPlaying = nullptr;
    int32_t playing = 0;
    for (const auto& other : m_Players)
        if (!other->m_bComputerControlled && other->m_Status == 0) {
            stillPlaying = other.get();
            ++playing;
        }
    if (playing == 1)
        SendTurnEvent(stillPlaying->GetID(), kEventLastPlaying, 0);
}

void StrategyServer::ApplyAllTurnOrders()
{
    SnapshotTurnStart();
    if (m_TurnOrders.empty())
        OnCommand(nullptr, 0);
    else
        OnCommand(m_TurnOrders.data(), static_cast<int32_t>(m_TurnOrders.size()));
}

PlayerClientEntry* StrategyServer::GetPlayerEntry(const StrategyPlayer* player)
{
    if (!player)
        return nullptr;
    const int32_t index = player->GetPlayerIndex();
    if (index < 0 || index >= kMaxPlayers)
        return nullptr;
    return &m_PlayerEntries[index];
}

void StrategyServer::RefreshAllCommMessages(std::span<StrategyPlayer* const> players)
{
    for (StrategyPlayer* player : players)
        if (player)
            RefreshCommMessages(*player);
}

void StrategyServer::PruneClientQueues()
{
    m_TurnOutput.clear();
    uint32_t wanted = 0;
    for (int32_t i = 0; i < GetPlayerCount(); ++i)
        if (GetPlayerAt(i)->m_bReqCL)
            wanted |= TwoBitPlayerMask(i);
    for (auto& queue : m_ClientQueues)
        std::erase_if(queue,
                      [wanted](const ClientQueueEntry& entry) { return (entry.m_PlayerMask & wanted) == 0; });
}
