/*
 * Splits a player's budget into pie slices: one per kind of cost, one for a surplus and a filler
 * for an otherwise empty pie. SetFromPlayer computes the budget and the aid share, and
 * SetFromBudget turns them into slice values.
 */
#include "game/ui/controls/BudgetPieChart.h"

#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PieChartColours.h"

namespace {

// The colour of each slice, in slice order.
constexpr int32_t kSliceColours[BudgetPieChart::SLICE_COUNT] = {
    PIECHARTCOLOR_COST_RESEARCH_AID, PIECHARTCOLOR_COST_RESEARCH, PIECHARTCOLOR_COST_PROJECTS,
    PIECHARTCOLOR_COST_MISC,         PIECHARTCOLOR_COST_SYSTEMS,  PIECHARTCOLOR_COST_FLEETS,
    PIECHARTCOLOR_COST_INTEREST,     PIECHARTCOLOR_INCOME,        PIECHARTCOLOR_DEFAULT,
};

} // namespace

BudgetPieChart::BudgetPieChart()
{
    // Slices are added in table order while values are set by slice constant, so the table must
    // follow the order of those constants.
    for (int32_t colour : kSliceColours)
        AddSlice(GetPieChartColour(colour));
    SetSliceValue(SLICE_FILLER, 1.0f);
}

BudgetPieChart::~BudgetPieChart() = default;

void BudgetPieChart::SetFromPlayer(const StrategyPlayer* player)
{
    PlayerBudget budget;
    double aid = 0.0;
    if (player) {
        player->ComputeBudget(budget, false);
        // A share left of 70 gives an aid fraction of 0.3.
        aid = (100 - player->GetResearchShareLeft()) / 100.0;
    }
    SetFromBudget(budget, aid);
}

void BudgetPieChart::SetFromBudget(const PlayerBudget& budget, double researchAidFraction)
{
    // Truncated like every money figure of the budget.
    const int32_t aid = static_cast<int32_t>(budget.m_ResearchSpending * researchAidFraction);
    const int32_t net = budget.GetBalance();
    SetSliceValue(SLICE_FLEETS, static_cast<float>(budget.m_ShipMaintenance));
    SetSliceValue(SLICE_INTEREST, static_cast<float>(budget.m_DebtCharge));
    // Taking the truncated aid off the total keeps the two slices adding up: 1001 at 0.3 splits
    // into 300 aid and 701 research.
    SetSliceValue(SLICE_RESEARCH, static_cast<float>(budget.m_ResearchSpending - aid));
    SetSliceValue(SLICE_RESEARCH_AID, static_cast<float>(aid));
    SetSliceValue(SLICE_SYSTEMS, static_cast<float>(budget.m_ColonyCosts));
    SetSliceValue(SLICE_PROJECTS, static_cast<float>(budget.m_SpecialProjectFunding));
    SetSliceValue(SLICE_MISC, static_cast<float>(budget.m_ExpenditureFunding));
    // A deficit gets no slice of its own.
    SetSliceValue(SLICE_INCOME, net > 0 ? static_cast<float>(net) : 0.0f);
    // Cleared before the total is taken, or the filler's old value would count and hide an empty
    // budget.
    SetSliceValue(SLICE_FILLER, 0.0f);
    if (!(GetTotal() > 0.0f))
        SetSliceValue(SLICE_FILLER, 1.0f);
}
