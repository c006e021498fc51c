#include "game/strategy/server/GameStrategyServerLabels.h"

#include "game/strategy/server/StrategyServerLabels.h"

// The files whose functions no header declares.
void RegisterBankruptcyLabels();
void RegisterEncounterResultEventsLabels();
void RegisterHostWaitingDialogLabels();
void RegisterResourceActionsLabels();
void RegisterServerFleetEventsLabels();
void RegisterServerGiftsLabels();
void RegisterServerMovementLabels();
void RegisterServerResearchLabels();
void RegisterServerResupplyLabels();
void RegisterServerTurnResolveLabels();
void RegisterShipActionsLabels();
void RegisterStrategyHostLabels();

void RegisterGameStrategyServerLabels()
{
    RegisterBankruptcyLabels();
    RegisterEncounterResultEventsLabels();
    RegisterHostWaitingDialogLabels();
    RegisterResourceActionsLabels();
    RegisterServerFleetEventsLabels();
    RegisterServerGiftsLabels();
    RegisterServerMovementLabels();
    RegisterServerResearchLabels();
    RegisterServerResupplyLabels();
    RegisterServerTurnResolveLabels();
    RegisterShipActionsLabels();
    RegisterStrategyHostLabels();
    (void)RegisterStrategyServerLabels();
}
