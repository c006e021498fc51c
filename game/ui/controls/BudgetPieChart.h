#pragma once
// A pie chart of a player's budget: nine slices in a fixed order (research
// aid, research, special projects, miscellaneous, system development, fleet
// maintenance, interest, income left over and a filler), coloured with the
// PIECHARTCOLOR_* constants. An empty budget shows the filler as one full disc.
// The empire pages and the research screen own one each.
#include "game/ui/controls/PieChart.h"

#include <cstdint>

class StrategyPlayer;
struct PlayerBudget;

class BudgetPieChart : public PieChart {
public:
    // Slice indices, in the order they are added.
    enum Slice : int32_t {
        SLICE_RESEARCH_AID = 0,
        SLICE_RESEARCH,
        SLICE_PROJECTS,
        SLICE_MISC,
        SLICE_SYSTEMS,
        SLICE_FLEETS,
        SLICE_INTEREST,
        SLICE_INCOME,
        SLICE_FILLER,
        SLICE_COUNT
    };

    BudgetPieChart();
    ~BudgetPieChart() override;

    void Draw() override { PieChart::Draw(); }
    void OnResize(const Rect& rect) override { PieChart::OnResize(rect); }

    // The player's budget of the turn; null shows the empty disc.
    void SetFromPlayer(const StrategyPlayer* player);
    // The same from a computed budget and the share of research the player
    // gives away as aid (0 to 1).
    void SetFromBudget(const PlayerBudget& budget, double researchAidFraction);
};
