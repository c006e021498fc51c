/*
 * Supplies the fleet action dialogs from a small table of rows, so that they differ by data and
 * not by logic. Each constructor hands its row to TabledActionDialog, whose overrides answer the
 * base dialog's questions about speech event, action kind, texts and the select-all button from
 * that row. CreateAction then makes the FleetAction object that matches the dialog. The rows point
 * at the localized text pointers, which are followed at the moment a text is asked for.
 */
#include "game/ui/controls/FleetActionDialogs.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/FleetAction.h"

DECLARE_LOCALIZED_STRING(s_SelDeploy, "ACTIONDLG_SELTEXT_DEPLOYGATE");
DECLARE_LOCALIZED_STRING(s_QueryDeploy, "ACTIONDLG_QUERY_DEPLOY");
DECLARE_LOCALIZED_STRING(s_SelRefine, "ACTIONDLG_SELTEXT_REFINE");
DECLARE_LOCALIZED_STRING(s_QueryRefine, "ACTIONDLG_QUERY_REFINE");
DECLARE_LOCALIZED_STRING(s_SelMine, "ACTIONDLG_SELTEXT_MINE");
DECLARE_LOCALIZED_STRING(s_QueryMine, "ACTIONDLG_QUERY_MINE");
DECLARE_LOCALIZED_STRING(s_SelStop, "ACTIONDLG_SELTEXT_STOP");
DECLARE_LOCALIZED_STRING(s_QueryStop, "ACTIONDLG_QUERY_CANCEL");
DECLARE_LOCALIZED_STRING(s_SelDumpOre, "ACTIONDLG_SELTEXT_DUMPORE");
DECLARE_LOCALIZED_STRING(s_QueryDumpOre, "ACTIONDLG_QUERY_DUMPORE");
DECLARE_LOCALIZED_STRING(s_SelScuttle, "ACTIONDLG_SELTEXT_SCUTTLE");
DECLARE_LOCALIZED_STRING(s_QueryScuttle, "ACTIONDLG_QUERY_SCUTTLE");
DECLARE_LOCALIZED_STRING(s_SelDumpSlaves, "ACTIONDLG_SELTEXT_DUMPSLAVES");
DECLARE_LOCALIZED_STRING(s_QueryDumpSlaves, "ACTIONDLG_QUERY_DUMPSLAVES");
// The colony ships' dialog (the colonize action picks its ships there).
DECLARE_LOCALIZED_STRING(s_SelColonize, "ACTIONDLG_SELTEXT_COLONIZE");
DECLARE_LOCALIZED_STRING(s_QueryColonize, "ACTIONDLG_QUERY_COLONIZE");

namespace {

// The row holds the addresses of the text pointers, not the texts, so a string table loaded later
// is still picked up. This is the one row with false at the end: the gate dialog offers no
// select-all button.
const FleetActionDialogRow kDeployRow{SHIP_ACTION_DEPLOYGATE, 4, &s_SelDeploy, &s_QueryDeploy, false};
const FleetActionDialogRow kRefineRow{SHIP_ACTION_REFINE, 7, &s_SelRefine, &s_QueryRefine, true};
const FleetActionDialogRow kMineRow{SHIP_ACTION_MINE, 6, &s_SelMine, &s_QueryMine, true};
// Stopping has no ship action of its own here: it uses the idle action as its kind.
const FleetActionDialogRow kStopRow{SHIP_ACTION_IDLE, 1, &s_SelStop, &s_QueryStop, true};
const FleetActionDialogRow kDumpOreRow{SHIP_ACTION_DUMPORE, 5, &s_SelDumpOre, &s_QueryDumpOre, true};
const FleetActionDialogRow kScuttleRow{SHIP_ACTION_SCUTTLE, 8, &s_SelScuttle, &s_QueryScuttle, true};
const FleetActionDialogRow kDumpSlavesRow{SHIP_ACTION_DUMPSLAVES, 9, &s_SelDumpSlaves, &s_QueryDumpSlaves,
                                          true};

} // namespace

std::string TabledActionDialog::GetSubjectText() const
{
    // The query text is used as a format that takes the location's display name. Without a
    // location an empty name is filled in, so the dialog still gets its question.
    return FormatToString(*m_Row.m_pQueryText, GetLocation() ? GetLocation()->GetDisplayName() : "");
}

std::string TabledActionDialog::GetActionText() const
{
    // Follows the pointer at each call and returns a copy, so the caller does not depend on the
    // table's storage.
    return *m_Row.m_pSelectionText;
}

DeployGateDialog::DeployGateDialog() : TabledActionDialog(kDeployRow)
{
}
std::unique_ptr<FleetAction> DeployGateDialog::CreateAction() const
{
    // Each call makes a new action and passes its ownership to the caller.
    return std::make_unique<FleetActionDeployGate>();
}
RefineDialog::RefineDialog() : TabledActionDialog(kRefineRow)
{
}
std::unique_ptr<FleetAction> RefineDialog::CreateAction() const
{
    return std::make_unique<FleetActionRefine>();
}
MineDialog::MineDialog() : TabledActionDialog(kMineRow)
{
}
std::unique_ptr<FleetAction> MineDialog::CreateAction() const
{
    return std::make_unique<FleetActionMine>();
}
StopActionDialog::StopActionDialog() : TabledActionDialog(kStopRow)
{
}
std::unique_ptr<FleetAction> StopActionDialog::CreateAction() const
{
    return std::make_unique<FleetActionStop>();
}
DumpOreDialog::DumpOreDialog() : TabledActionDialog(kDumpOreRow)
{
}
std::unique_ptr<FleetAction> DumpOreDialog::CreateAction() const
{
    return std::make_unique<FleetActionDumpOre>();
}
// This dialog defines no CreateAction, so the one it inherits through ShipActionDialog serves it.
ScuttleDialog::ScuttleDialog() : TabledActionDialog(kScuttleRow)
{
}
DumpSlavesDialog::DumpSlavesDialog() : TabledActionDialog(kDumpSlavesRow)
{
}
std::unique_ptr<FleetAction> DumpSlavesDialog::CreateAction() const
{
    return std::make_unique<FleetActionDumpSlaves>();
}

void RegisterFleetActionDialogsLabels()
{
    // The labels are found by source file, so a label moved to another file needs a registration
    // call there.
    RegisterLabelsDeclaredIn(__FILE__);
}
