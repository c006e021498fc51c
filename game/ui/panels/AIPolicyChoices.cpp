/*
 * Maps places in the dialog's list to policy values, and those values to the texts shown for them.
 * The values are the constants of SNMSetAIPolicy, so a chosen value needs no translation before it
 * is sent. Captions are looked up through PlayerAIPolicyName, while the descriptions and the
 * dialog's own texts are localized strings declared here.
 */
#include "game/ui/panels/AIPolicyChoices.h"

#include "engine/core/LocalizedString.h"
#include "game/strategy/model/TurnControlMessages.h"

namespace {

// The dialog's title.
DECLARE_LOCALIZED_STRING(s_DialogTitle, "AIPOLICY_DIALOG_TITLE");
DECLARE_LOCALIZED_STRING(s_DialogDescription, "AIPOLICY_DIALOG_DESC");
DECLARE_LOCALIZED_STRING(s_MaintainDescription, "AIPOLICY_MAINTAIN_DESC");
DECLARE_LOCALIZED_STRING(s_DefendDescription, "AIPOLICY_DEFEND_DESC");
DECLARE_LOCALIZED_STRING(s_ExpandDescription, "AIPOLICY_EXPAND_DESC");

constexpr int32_t kValues[kAIPolicyChoiceCount] = {
    SNMSetAIPolicy::POLICY_MAINTAIN,
    SNMSetAIPolicy::POLICY_DEFEND,
    SNMSetAIPolicy::POLICY_EXPAND,
};

} // namespace

int32_t GetAIPolicyChoiceValue(int32_t index)
{
    // Both bounds are tested before the array is read: index 2 gives the last value, while 3 and
    // -1 both give -1.
    return index >= 0 && index < kAIPolicyChoiceCount ? kValues[index] : -1;
}

const char* GetAIPolicyCaption(int32_t value)
{
    return PlayerAIPolicyName(value);
}

const char* GetAIPolicyDescription(int32_t value)
{
    switch (value) {
    case SNMSetAIPolicy::POLICY_MAINTAIN:
        return s_MaintainDescription;
    case SNMSetAIPolicy::POLICY_DEFEND:
        return s_DefendDescription;
    case SNMSetAIPolicy::POLICY_EXPAND:
        return s_ExpandDescription;
    default:
        return "";
    }
}

const char* GetAIPolicyDialogDescription()
{
    return s_DialogDescription;
}

const char* GetAIPolicyDialogTitle()
{
    return s_DialogTitle;
}

void RegisterAIPolicyLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
