/*
 * Formats a technology's research progress as one line of text, with ProgressText reading the
 * numbers from the tree and FormatProgress wording them.
 */
#include "game/ui/panels/ResearchPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/TechTree.h"
#include "game/ui/screens/StrategyScreenTexts.h"

namespace {
DECLARE_LOCALIZED_STRING(s_TurnsLeft, "SPINNERPANEL_Tooltip");
} // namespace

void RegisterResearchPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

std::string ResearchPanel::ProgressText(TechTree* tree, const Tech* tech)
{
    if (!tree || !tech)
        return std::string();
    return FormatProgress(tree->GetResearchProgress(tech), tree->GetTurnsToResearch(const_cast<Tech*>(tech)));
}

std::string ResearchPanel::FormatProgress(float progress, int32_t turns)
{
    // The cast truncates, so 0.456 shows as 45. Turns left take precedence over the budget note:
    // progress 1.2 with 0 turns gives 120 and the note, while exactly 1.0 with 0 turns gives the
    // percentage alone.
    std::string text =
        FormatToString(g_strCommonPercent, IntToString(static_cast<int32_t>(progress * 100.0f)).c_str());
    if (turns > 0)
        text += ", " + FormatToString(s_TurnsLeft, IntToString(turns).c_str(),
                                      turns == 1 ? g_strCommonTurn : g_strCommonTurns);
    else if (progress > 1.0f)
        text += std::string(", ") + g_strResearchOverbudget;
    return text;
}
