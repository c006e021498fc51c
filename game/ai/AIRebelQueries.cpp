#include "game/ai/AIRebelQueries.h"

#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

uint32_t RebelPlayerMask(const StrategyClient* client)
{
    if (!client)
        return 0;
    uint32_t mask = 0;
    for (int32_t i = 0; i < client->GetPlayerCount() && i < 32; ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        if (player && player->IsRebelAI())
            mask |= 1u << i;
    }
    return mask;
}

bool AnyRebelPlayerActive(const IStrategySim* game)
{
    if (!game)
        return false;
    for (int32_t i = 0; i < game->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = game->GetPlayerAt(i);
        // A rebellion ends by virus or slavery (the AI rebellion issue); until
        // then a rebel is finished when it is out of the game.
        if (player && player->IsRebelAI() && !player->IsEliminated())
            return true;
    }
    return false;
}
