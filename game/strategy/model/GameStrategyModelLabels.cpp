/*
 * Gathers the label registration of many files into one call. Each registration function has to
 * live in the file that declares the labels, because it can pass its own __FILE__ to pick them
 * out, as the timer and migration dialog files do. This function only calls them in turn and keeps
 * no state.
 */
#include "game/strategy/model/GameStrategyModelLabels.h"

#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/GameTimerState.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/WeaponTechLabels.h"

// The files whose functions no header declares.
void RegisterBattlePrizeTunablesLabels();
// These declarations must match the definitions in name and in the global namespace; a mismatch
// shows up only when the program is linked.
void RegisterEncounterBattleTunablesLabels();
void RegisterEncounterKindsLabels();
void RegisterEncounterResultLabels();
void RegisterEncounterRewardTunablesLabels();
void RegisterHostMigrationDialogLabels();
void RegisterLobbyHostLabels();
void RegisterObjectivesPanelLabels();
void RegisterPlayerNamesLabels();
void RegisterPlayerProjectsLabels();
void RegisterPlayerSlotOperationsLabels();
void RegisterProjectCompletionLabels();
void RegisterRandomEncounterTunablesLabels();
void RegisterServerPlayerResearchLabels();
void RegisterShipActionDamageLabels();
void RegisterShipActionTunablesLabels();
void RegisterSpecialProjectsLabels();
void RegisterStrategyServerTunablesLabels();
void RegisterTradeRouteLabels();
void RegisterTradeSectorFleetsLabels();
void RegisterTradeSectorRulesLabels();
void RegisterTradeSectorSecurityLabels();
void RegisterTurnControlMessagesLabels();
void RegisterTurnEncounterLabels();
void RegisterStarMapGenTunablesLabels();
void RegisterSystemTunablesLabels();

// A file that gains labels needs its function called here, and declared above if no included
// header does so; otherwise this call leaves its labels out. The calls run in alphabetical order,
// which makes a gap easy to spot. There is no guard against a second run: each call repeats its
// registration.
void RegisterGameStrategyModelLabels()
{
    RegisterBattlePrizeTunablesLabels();
    // Declared by an included header, as are the other six calls that have no declaration above.
    RegisterCommMessageLabels();
    RegisterEncounterBattleTunablesLabels();
    RegisterEncounterKindsLabels();
    RegisterEncounterResultLabels();
    RegisterEncounterRewardTunablesLabels();
    RegisterFleetActionLabels();
    RegisterGalaxyLabels();
    RegisterGenericEventLabels();
    RegisterHostMigrationDialogLabels();
    RegisterLobbyHostLabels();
    RegisterObjectivesPanelLabels();
    RegisterPlayerNamesLabels();
    RegisterPlayerProjectsLabels();
    RegisterPlayerSlotOperationsLabels();
    RegisterProjectCompletionLabels();
    RegisterRandomEncounterTunablesLabels();
    RegisterServerPlayerResearchLabels();
    RegisterShipActionDamageLabels();
    RegisterShipActionTunablesLabels();
    RegisterSpecialProjectsLabels();
    RegisterStarMapGenTunablesLabels();
    RegisterStrategyServerTunablesLabels();
    RegisterSystemTunablesLabels();
    RegisterTimerChangeLabels();
    RegisterTradeLabels();
    RegisterTradeRouteLabels();
    RegisterTradeSectorFleetsLabels();
    RegisterTradeSectorRulesLabels();
    RegisterTradeSectorSecurityLabels();
    RegisterTurnControlMessagesLabels();
    RegisterTurnEncounterLabels();
    RegisterWeaponTechLabels();
}
