/*
 * Runs the strategy server's label registrations one after another from a single function. The
 * registrars are plain free functions declared by hand here, apart from the last one, which comes
 * from a header; a name that matches no definition shows up only at link time.
 */
#include "game/strategy/server/GameStrategyServerLabels.h"

#include "game/strategy/server/StrategyServerLabels.h"

// The files whose functions no header declares.
void RegisterAIRebellionLabels();
void RegisterAlliancesLabels();
void RegisterBankruptcyLabels();
void RegisterColonizationLabels();
void RegisterColonyLossLabels();
void RegisterEncounterResultEventsLabels();
void RegisterEncounterSystemResultLabels();
// Defined in HostWaitingDialog.cpp, where it hands its own __FILE__ to RegisterLabelsDeclaredIn.
// That call has to stay in the file that declares the labels, because __FILE__ names the file it
// is written in.
void RegisterHostWaitingDialogLabels();
void RegisterNPCPlayerLabels();
void RegisterResourceActionsLabels();
void RegisterServerFleetEventsLabels();
void RegisterServerGameEndLabels();
void RegisterServerGiftsLabels();
void RegisterServerMovementLabels();
void RegisterServerNetworkTurnStepsLabels();
void RegisterServerNodePathsLabels();
void RegisterServerResearchLabels();
void RegisterServerResupplyLabels();
void RegisterServerRetreatsLabels();
void RegisterServerSalvageLabels();
void RegisterServerSubversionLabels();
void RegisterServerTurnResolveLabels();
void RegisterShipActionsLabels();
void RegisterStrategyHostLabels();

// A further registrar needs both a declaration above and a call here: a declaration alone compiles
// and registers nothing.
void RegisterGameStrategyServerLabels()
{
    RegisterAIRebellionLabels();
    RegisterAlliancesLabels();
    RegisterBankruptcyLabels();
    RegisterColonizationLabels();
    RegisterColonyLossLabels();
    RegisterEncounterResultEventsLabels();
    RegisterEncounterSystemResultLabels();
    RegisterHostWaitingDialogLabels();
    RegisterNPCPlayerLabels();
    RegisterResourceActionsLabels();
    RegisterServerFleetEventsLabels();
    RegisterServerGameEndLabels();
    RegisterServerGiftsLabels();
    RegisterServerMovementLabels();
    RegisterServerNetworkTurnStepsLabels();
    RegisterServerNodePathsLabels();
    RegisterServerResearchLabels();
    RegisterServerResupplyLabels();
    RegisterServerRetreatsLabels();
    RegisterServerSalvageLabels();
    RegisterServerSubversionLabels();
    RegisterServerTurnResolveLabels();
    RegisterShipActionsLabels();
    RegisterStrategyHostLabels();
    (void)RegisterStrategyServerLabels();
}
