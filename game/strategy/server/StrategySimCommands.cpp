// The simulation's side of a turn's orders and of communication messages, and
// the clean-up after a game-state load.
#include "game/strategy/server/StrategySim.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <span>

void StrategySim::SnapshotTurnStart()
{
    for (const auto& system : m_Systems)
        system->SnapshotTurnStart();
    for (const auto& player : m_Players) {
        player->m_PreviousSavings = player->GetSavings();
        player->m_bPvMA = player->m_bAsteroidMining;
    }
}

void StrategySim::OnCommand(PlayerOrders* orders, int32_t count)
{
    if (!orders || count <= 0)
        return;
    PlayerOrders::ForEachInCommandOrder(
        std::span<PlayerOrders>(orders, static_cast<size_t>(count)),
        [this](OrderKind kind, PlayerOrders& record) { ApplyOrder(kind, record); });
}

void StrategySim::DeliverCommMessageToAll(CommMessage& message)
{
    ApplyCommMessage(message);
    for (const auto& player : m_Players)
        DeliverCommMessage(player.get(), message);
}

bool StrategySim::DeliverCommMessage(StrategyPlayer* player, const CommMessage& message)
{
    if (!player)
        return false;
    const int32_t index = player->GetPlayerIndex();
    if (index < 0 || index >= 16 || (message.GetRecipientMask() & (1u << index)) == 0)
        return false;
    if (!player->m_CommMessages.AddCopy(message))
        return false;
    CommMessageList& messages = player->m_CommMessages;
    OnCommMessageAdded(player, *messages.GetAt(messages.GetCount() - 1));
    return true;
}

void StrategySim::ReleaseUnadoptedShips()
{
    for (NetworkObjectRef& ref : m_UnadoptedShips) {
        auto* ship = ref.GetAs<StarShip>();
        if (!ship || ship->m_pFleet)
            continue;
        if (ship->GetID() != 0)
            m_IDMap.Remove(ship);
        delete ship;
    }
    m_UnadoptedShips.clear();
}
