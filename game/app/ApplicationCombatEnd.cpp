#include "game/app/Application.h"

#include "engine/core/Log.h"
#include "game/app/BattleResultCollector.h"
#include "game/strategy/client/BattleResultSource.h"
#include "game/strategy/client/StrategyNetworkClient.h"

bool Application::HandleEndCombat()
{
    // The local client's star map screen becomes active again here: the strategy screens fill this.
    auto* client = dynamic_cast<StrategyNetworkClient*>(GetStrategyNetworkClient());
    if (!client) {
        LogWarning("Application::HandleEndCombat: no strategy network client; no result is sent\n");
        return false;
    }
    return BattleResultCollector::SendResult(*client, IBattleResultSource::GetRunning());
}
