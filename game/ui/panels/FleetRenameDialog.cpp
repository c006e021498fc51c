/*
 * Builds the text input's settings from the fleet's current name before the base class is
 * constructed, then ties the OK button to whether any text is left.
 */
#include "game/ui/panels/FleetRenameDialog.h"

#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

TextInputDialogDesc RenameDesc(const StarFleet* fleet)
{
    TextInputDialogDesc desc;
    std::copy(g_BarcolorFleetman, g_BarcolorFleetman + 4, desc.m_BorderColor);
    std::copy(g_BarcolorFleetmanbg, g_BarcolorFleetmanbg + 4, desc.m_FillColor);
    std::string prompt = FormatToString(g_strFleetmanRenamefleet, fleet ? fleet->m_Name.c_str() : "");
    if (prompt.size() > 127)
        prompt.resize(127);
    desc.m_Prompt = prompt;
    desc.m_MaxLength = FleetRenameDialog::kMaxLength;
    desc.m_ExcludedChars = FleetRenameDialog::kRefusedCharacters;
    return desc;
}

} // namespace

FleetRenameDialog::FleetRenameDialog(StarFleet* fleet) : TextInputDialog(RenameDesc(fleet)), m_pFleet(fleet)
{
    // Virtual calls made while the base is constructed do not reach this override, so the button's
    // first state is set here.
    OnTextChanged();
}

void FleetRenameDialog::OnTextChanged()
{
    GetOKButton().SetEnabled(!GetText().empty());
}
