/*
 * Holds the AI policy dialog's string labels and a constant table that pairs each policy value
 * with its caption and description.
 */
#include "game/ui/setup/AIPolicyChoices.h"

#include "engine/core/LocalizedString.h"

namespace {

DECLARE_LOCALIZED_STRING(s_DialogTitle, "AIPOLICY_DIALOG_TITLE");
DECLARE_LOCALIZED_STRING(s_DialogDescription, "AIPOLICY_DIALOG_DESC");
DECLARE_LOCALIZED_STRING(s_Maintain, "AIPOLICY_MAINTAIN");
DECLARE_LOCALIZED_STRING(s_MaintainDescription, "AIPOLICY_MAINTAIN_DESC");
DECLARE_LOCALIZED_STRING(s_Defend, "AIPOLICY_DEFEND");
DECLARE_LOCALIZED_STRING(s_DefendDescription, "AIPOLICY_DEFEND_DESC");
DECLARE_LOCALIZED_STRING(s_Expand, "AIPOLICY_EXPAND");
DECLARE_LOCALIZED_STRING(s_ExpandDescription, "AIPOLICY_EXPAND_DESC");

// Entries store the addresses of the label pointers, not the texts, so the table can be built
// before registration and still shows the texts filled in later.
const AIPolicyChoice kChoices[kAIPolicyChoiceCount] = {
    {0, &s_Maintain, &s_MaintainDescription},
    {1, &s_Defend, &s_DefendDescription},
    {2, &s_Expand, &s_ExpandDescription},
};

} // namespace

const AIPolicyChoice* GetAIPolicyChoices()
{
    return kChoices;
}

const char* GetAIPolicyDialogDescription()
{
    // The title is registered with the rest, though the dialog shows none.
    (void)s_DialogTitle;
    return s_DialogDescription;
}

void RegisterAIPolicyLabels()
{
    // Registration goes by source path, so the declarations above must stay in the same file as
    // this call.
    RegisterLabelsDeclaredIn(__FILE__);
}
