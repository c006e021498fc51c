/*
 * Supplies the fallback bodies of two simulation calls, acting directly on the player's message
 * list and the ship's action field.
 */
#include "game/strategy/model/StrategySimLink.h"

#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

void IStrategySim::RemoveCommMessage(StrategyPlayer* player, int32_t commId)
{
    if (!player)
        return;
    CommMessageList& messages = player->m_CommMessages;
    const int32_t index = messages.IndexOfId(commId);
    if (index < messages.GetCount())
        messages.RemoveAt(index);
}

bool IStrategySim::SetShipAction(StarShip* ship, int32_t action)
{
    if (ship)
        ship->m_Action = action;
    // A null ship is skipped and still answers true.
    return true;
}
