#pragma once
// The research progress text the strategy panels show for a technology (the
// research spinner's tooltip): its percentage, then the turns left or, past
// its cost, that it is over budget.
#include <cstdint>
#include <string>

class Tech;
class TechTree;

class ResearchPanel {
public:
    // "COMMON_PERCENT" of the whole part of progress x 100; then, with turns
    // left (t > 0), ", " and "SPINNERPANEL_Tooltip" of t and COMMON_TURN (1) or
    // COMMON_TURNS; otherwise, past its cost, ", " and "RESEARCH_OVERBUDGET".
    // Empty without a technology or tree.
    static std::string ProgressText(TechTree* tree, const Tech* tech);
    // The same text from a progress and the turns left.
    static std::string FormatProgress(float progress, int32_t turnsLeft);
};
