// The player's budget for a turn and the research-state operations beside it:
// the balance it can afford, the weight of a cost and the choice of the
// research project. The arithmetic runs on every machine in lockstep: products
// in floating point, truncated toward zero when stored, in the order below.
#include "game/strategy/model/PlayerBudget.h"

#include "game/defs/Tech.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int64_t kLimit = StrategyPlayer::kMaxSavings;

// Budget figures stay within the savings limits.
int32_t Clamp(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kLimit, kLimit));
}

// A product truncated toward zero; a result beyond the savings limits
// saturates and one that is not a number counts as 0.
int32_t Truncate(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(
        std::trunc(std::clamp(value, -static_cast<double>(kLimit), static_cast<double>(kLimit))));
}

// The same for a single-precision product.
int32_t Truncate(float value)
{
    return Truncate(static_cast<double>(value));
}

// The divisor of the ship maintenance: value 1 of the player's economy scale
// entry, truncated; a value that truncates below 1 (or is no number) counts as 1
// so that a damaged table cannot divide by zero or turn upkeep into income.
int64_t MaintenanceDivisor(const StrategyPlayer& player, const IStrategySim* sim)
{
    if (!sim)
        return 1;
    const double value =
        std::trunc(static_cast<double>(sim->GetDifficultyFactors().ForPlayer(&player).m_CostDivisor));
    if (!(value >= 1.0))
        return 1;
    // Any divisor beyond 2^32 leaves no maintenance at all.
    return static_cast<int64_t>(std::min(value, 4294967296.0));
}

// What the expenditure list takes from the money available: every entry's
// minimum first, then as much of the entries' extras as is left.
int32_t FundExpenditures(const std::vector<StrategyPlayer::ExperienceEntry>& entries, int32_t avail)
{
    int64_t bases = 0;
    int64_t extras = 0;
    for (const StrategyPlayer::ExperienceEntry& entry : entries) {
        const int64_t base = std::max(entry.m_Min, 0);
        int64_t cap = std::clamp<int64_t>(entry.m_Max, 0, kLimit);
        if (cap == 0)
            cap = kLimit;
        const int64_t wanted = Truncate(static_cast<double>(avail) * static_cast<double>(entry.m_Fraction));
        extras += std::min(cap - base, std::max<int64_t>(0, wanted - base));
        bases += base;
    }
    return Clamp(bases + std::min<int64_t>(avail - bases, std::max<int64_t>(extras, 0)));
}

} // namespace

int32_t PlayerBudget::GetBalance() const
{
    const int64_t income =
        static_cast<int64_t>(m_ColonyIncome) + m_TradeIncome + m_Interest + m_PerformanceBonus;
    const int64_t charges = static_cast<int64_t>(m_ColonyCosts) + m_ShipMaintenance + m_ResearchCharge +
                            m_DebtCharge + m_SpecialProjectFunding + m_ExpenditureFunding;
    return Clamp(income - charges);
}

void StrategyPlayer::ComputeBudget(PlayerBudget& budget, bool projected) const
{
    budget.Clear();
    budget.m_Savings = m_Savings;

    // Debt and interest are single-precision products: 1 % of 1,000 is 10,
    // where a double product of the float rate would truncate to 9.
    int32_t colonies = 0;
    for (const IOwnedSystem* system : m_OwnedSystems)
        if (system)
            ++colonies;
    if (budget.m_Savings < 0)
        budget.m_DebtCharge = Truncate(-static_cast<float>(budget.m_Savings) * 0.15f);
    else if (colonies > 0)
        budget.m_Interest = Truncate(static_cast<float>(budget.m_Savings) * 0.01f);

    int64_t colonyIncome = 0;
    int64_t tradeIncome = 0;
    int64_t colonyCosts = 0;
    for (const IOwnedSystem* system : m_OwnedSystems) {
        if (!system || system->IsAbandoned())
            continue;
        int32_t income = 0;
        int32_t trade = 0;
        if (projected)
            income = std::max(system->EstimateBudgetIncome(), 0);
        else
            system->GetBudgetIncome(income, trade);
        colonyIncome += std::max(income, 0);
        tradeIncome += trade;
        if (income < 0)
            colonyCosts -= income;
    }
    budget.m_ColonyIncome = Clamp(colonyIncome);
    budget.m_TradeIncome = Clamp(tradeIncome);
    budget.m_ColonyCosts = Clamp(colonyCosts);

    budget.m_ShipMaintenance = Clamp(static_cast<int64_t>(m_Maintenance) / MaintenanceDivisor(*this, m_pSim));

    if (!m_Experience.empty())
        budget.m_ExpenditureFunding = FundExpenditures(m_Experience, std::max(budget.GetBalance(), 0));

    budget.m_Surplus = std::max(budget.GetBalance(), 0);

    // Computer players fund their projects through their own orders.
    if (!m_bComputerControlled && budget.m_Surplus > 0)
        budget.m_SpecialProjectFunding = std::min(GetProjectSpending(budget.m_Surplus), budget.m_Surplus);

    int32_t net = budget.GetBalance();
    if (net > 0) {
        const double rate = projected ? 0.0 : static_cast<double>(m_ResearchRate);
        budget.m_ResearchSpending = std::max(0, Truncate(rate * net));
        const double scale = m_pSim ? m_pSim->GetDifficultyFactors().ForPlayer(this).m_Research : 1.0;
        const double gameModifier = m_pSim ? m_pSim->GetResearchMultiplier() : 1.0;
        const double points =
            static_cast<double>(m_ResearchScale) * scale *
            ((static_cast<double>(m_ResearchModifier) + m_TempResearchModifier) * budget.m_ResearchSpending *
             0.02 * 1.15 * 0.5 * m_ResearchMultiplier * gameModifier);
        budget.m_ResearchPointsFromSpending = Truncate(points);
        const int64_t adjustment = m_TurnResearchAdjustment;
        budget.m_ResearchAdjustment =
            adjustment >= 0 ? m_TurnResearchAdjustment
                            : Clamp(-std::min<int64_t>(budget.m_ResearchPointsFromSpending, -adjustment));
        budget.m_ResearchBonus = m_TurnResearchBonus;
        budget.m_ResearchPoints =
            Clamp(std::max<int64_t>(0, static_cast<int64_t>(budget.m_ResearchPointsFromSpending) +
                                           budget.m_ResearchAdjustment + budget.m_ResearchBonus));
    }

    if (m_pResearchTarget) {
        budget.m_ResearchAllocation.emplace_back(m_pResearchTarget, budget.m_ResearchPoints);
        budget.m_ResearchCharge = budget.m_ResearchSpending;
    }

    net = budget.GetBalance();
    if (net > 0) {
        const double extra = static_cast<double>(m_PerformanceModifiers[1]) - 1.0;
        budget.m_PerformanceBonus = std::max(0, Truncate(extra * net));
    }
}

int32_t StrategyPlayer::GetBalance() const
{
    PlayerBudget budget;
    ComputeBudget(budget, true);
    return std::max(budget.GetBalance(), 0);
}

float StrategyPlayer::GetBoostRatio(int32_t amount) const
{
    if (amount < 1)
        return 0.0f;
    const int32_t income = GetNetIncome();
    if (income < 1)
        return 1.0f;
    return std::clamp(2.0f * static_cast<float>(amount) / static_cast<float>(income), 0.0f, 1.0f);
}

float StrategyPlayer::GetCostRatio(int32_t cost) const
{
    if (cost <= 0)
        return 0.0f;
    const int32_t balance = GetBalance();
    if (balance <= 0)
        return 1.0f;
    return static_cast<float>(std::clamp(2.0 * cost / balance, 0.0, 1.0));
}

bool StrategyPlayer::SetResearchProject(int32_t techIndex)
{
    if (m_pResearchTarget) {
        // The boost bought for the old tech goes back to the savings.
        RefundResearchBoost();
        if (m_pTechTree)
            m_pTechTree->StopResearch(m_pResearchTarget->m_Index);
        m_pResearchTarget = nullptr;
        ClearResearchErrorRoll();
    }
    if (!m_pTechTree || !m_pTechTree->StartResearch(techIndex))
        return false;
    std::vector<Tech*> researching;
    m_pTechTree->ListResearching(researching);
    m_pResearchTarget = researching.empty() ? nullptr : researching.front();
    SetResearchErrorRoll();
    return true;
}

void StrategyPlayer::SetPerformanceModifiers(float first, float second, float third)
{
    m_PerformanceModifiers[0] = first;
    m_PerformanceModifiers[1] = second;
    m_ResearchMultiplier = third;
}
