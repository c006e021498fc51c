// The player's part of bankruptcy protection: cancelling queued builds for
// their refunds. The server's protection step decides when it runs.
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ResearchRisk.h"
#include "game/strategy/model/StrategyPlayer.h"

void StrategyPlayer::CancelBuildsForMoney(int32_t& regained, int32_t target, int32_t& cancelled)
{
    cancelled = 0;
    if (regained >= target)
        return;
    for (IOwnedSystem* system : m_OwnedSystems) {
        if (!system || system->IsAbandoned())
            continue;
        // Every cancel shrinks the queue, so the loop ends.
        while (system->GetBuildCount() > 0) {
            regained = SaturatingAdd(regained, system->CancelFirstBuild());
            ++cancelled;
            if (regained >= target)
                return;
        }
    }
}
