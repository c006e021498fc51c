// The steps of a turn that the network client runs on the server besides
// the turn driver's own.
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

void StrategyServer::UpdateAlliances(const std::vector<AllianceEntryRecord>&, const std::vector<int32_t>&,
                                     const std::vector<int32_t>&)
{
    // Filled by the alliance rules.
}

void StrategyServer::RemoveExpiredCommMessages()
{
    for (int32_t i = 0; i < GetPlayerCount(); ++i)
        if (StrategyPlayer* player = GetPlayerAt(i))
            player->RemoveExpiredCommMessages();
}

void StrategyServer::EndTurnBookkeeping()
{
    // The turn's server events have been read by the rules that follow them.
    ClearServerEvents();
}
