/*
 * Follows the chain from strategy application to server to actor, giving null at the first missing
 * link.
 */
#include "game/app/NPCActor.h"

#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/server/NPCPlayer.h"

NPCPlayer* GetNPCPlayer()
{
    const StrategyApp* app = StrategyApp::GetInstance();
    const LocalStrategyServer* server = app ? app->GetStrategyServer() : nullptr;
    return server ? server->GetNPCActor() : nullptr;
}
