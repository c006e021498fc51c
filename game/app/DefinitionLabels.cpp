#include "game/app/DefinitionLabels.h"

#include "engine/ui/UIMetrics.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/model/BattlePrizeTunables.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/GameTimerState.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipActionTunables.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/StrategyServerLabels.h"

void RegisterDefinitionLabels()
{
    RegisterSharedLabels();
    RegisterPlagueLabels();
    RegisterResearchLabels();
    RegisterTimerChangeLabels();
    RegisterFleetActionLabels();
    RegisterTradeLabels();
    RegisterGenericEventLabels();
    RegisterGalaxyLabels();
    (void)RandomEncounterTunableCount();
    // The research effects' and the ship actions' constants live beside their rules.
    (void)ResearchEffectTunableCount();
    (void)ShipScuttleOutputBoostFactor(0);
    // The dialogs' spacing constant.
    (void)GetPanelSeparation();
    // The battle prizes live beside the battle results.
    (void)BattlePrizeTunableCount();
    // The strategy server's event and notice labels, and its own constants.
    (void)RegisterStrategyServerLabels();
    (void)StrategyServerTunableCount();
}
