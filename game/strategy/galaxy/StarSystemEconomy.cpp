// The economy of a star system: what a colony's people, infrastructure and
// resources produce, how its output shares turn that output into trade income,
// ship construction, terraforming and infrastructure, and the development
// bonus of fully developed colonies. Every machine computes the same figures:
// double precision throughout, "round" is half to even (std::nearbyint under
// the default rounding mode) and truncation drops the fraction towards zero,
// in the order written here.
#include "game/strategy/galaxy/StarSystem.h"

#include "engine/core/LockstepMath.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <cmath>

using lockstep::TruncateToInt;

namespace {

// A fully spent infrastructure gap: 1 / (0.00002 x 1.65) output units.
constexpr double kInfrastructureCostPerUnit = 30303.0303030303;
// Must stay the reciprocal of kInfrastructureCostPerUnit: one sets how much output the gap takes,
// the other how far that output closes it.
constexpr double kInfrastructurePerOutput = 0.00002 * 1.65;
constexpr double kTerraformPerOutput = 0.00005;
constexpr double kTerraformFactor = 1.5;
constexpr double kOutputPerHead = 0.000002 * 1.5;
// At this rate 100000 people count as 1.0, a full staff for infrastructure and for overharvesting.
constexpr double kPeoplePerInfrastructure = 0.00001;
constexpr double kClimatePenalty = 10000.0 * 1.5;
constexpr double kMaxPopulationGrowth = 50000000.0;

double Round(double value)
{
    return std::nearbyint(value);
}

// The planet's population cap, truncated.
double PlanetPopulationCap(int32_t size)
{
    // The size is widened before the multiplication, so a large planet cannot overflow 32 bits.
    return std::trunc(static_cast<double>(size) * StarSystem::kPopulationPerSize);
}

} // namespace

bool StarSystem::HasSystemBonus() const
{
    return m_pOwner && SpeciesInfo::Get(m_pOwner->m_Species).HasSystemBonus();
}

// The bonus is a fraction of the planet's own cap, so it grows with size; a negative fraction
// counts as zero.
int32_t StarSystem::GetPopulationBonusFor(double fraction) const
{
    if (!HasSystemBonus())
        return 0;
    return TruncateToInt(std::max(fraction, 0.0) * PlanetPopulationCap(m_Size));
}

float StarSystem::GetInfrastructureBonusFor(double fraction) const
{
    if (!HasSystemBonus())
        return 0.0f;
    return static_cast<float>(std::max(fraction, 0.0));
}

// Without an owner, or with a species that has no system bonus, this stores zero and so also
// clears an earlier bonus.
void StarSystem::SetPopulationBonus(bool home)
{
    const int32_t bonus = GetPopulationBonusFor(home ? g_SystemBonusPopBonusHome : g_SystemBonusPopBonus);
    m_PopulationBonus = std::max(bonus, 0);
}

void StarSystem::SetInfrastructureBonus(bool home)
{
    const float bonus =
        GetInfrastructureBonusFor(home ? g_SystemBonusInfraBonusHome : g_SystemBonusInfraBonus);
    m_InfrastructureBonus = std::max(bonus, 0.0f);
}

// The upper limit comes from the ordinary tunable, not the home one, and is zero for a system
// without the bonus.
void StarSystem::SetPopulationBonusAmount(int32_t amount)
{
    const int32_t cap = GetPopulationBonusFor(g_SystemBonusPopBonus);
    m_PopulationBonus = std::min(std::max(amount, 0), cap);
}

void StarSystem::SetInfrastructureBonusAmount(float amount)
{
    // A value that is not a number (a damaged script call) gives no bonus.
    const float cap = GetInfrastructureBonusFor(g_SystemBonusInfraBonus);
    // The NaN test has to come first: std::max and std::min would both hand a NaN first argument
    // straight through to the field.
    m_InfrastructureBonus = std::isnan(amount) ? 0.0f : std::min(std::max(amount, 0.0f), cap);
}

// The yield grows with the rate and with staffing up to 100000 people. With 8000 resources, a rate
// of 0.01 and 50000 people, 80 x 0.5 gives 40 before the species bonus, which counts even at rate
// zero.
double StarSystem::GetOverharvestYield(double overharvestRate) const
{
    double available = m_Resources;
    if (m_pOwner && m_pOwner->m_bAsteroidMining)
        available += m_AsteroidResources;
    double harvest = 0.0;
    if (overharvestRate > 0.0) {
        const double people =
            std::clamp(static_cast<double>(GetPopulation()) * kPeoplePerInfrastructure, 0.0, 1.0);
        // The resources times the rate is taken in single precision, as the
        // share itself is stored: 8000 at 0.01 gives exactly 80, where double
        // precision of the stored 0.01f gives 79.9999998 and one unit less.
        const float share = static_cast<float>(available) * static_cast<float>(overharvestRate);
        // A positive rate harvests at least one unit, however few people there are.
        harvest = std::max(static_cast<double>(share) * people, 1.0);
    }
    const double bonus = m_pOwner ? SpeciesInfo::Get(m_pOwner->m_Species).GetOverharvestBonus() : 0.0;
    // A negative bonus cannot push the yield below zero, and no more can be taken than the system
    // holds.
    return std::min(available, std::max(bonus + harvest, 0.0));
}

double StarSystem::GetSlaveOutput() const
{
    return std::max(GetSlaveLabour() * kOutputPerHead, 0.0) * g_SlavesOutputMod;
}

// Adds slave labour, people, overharvest and resource output, then multiplies the sum by the
// modifiers. With 5000 resources, 50000 people and infrastructure 0.8, the resource part is 5000 x
// 0.5 x 0.9 = 2250.
double StarSystem::GetOutput(double overharvestRate) const
{
    if (!m_pOwner)
        return 0.0;
    const StrategyPlayer& owner = *m_pOwner;
    const double population = GetPopulation();
    // The scarcer of staff and infrastructure sets the pace: more people add nothing here once
    // infrastructure is the smaller figure.
    const double effective =
        std::min(population * kPeoplePerInfrastructure, static_cast<double>(GetInfrastructure()));
    double resources = m_Resources;
    if (owner.m_bAsteroidMining)
        resources += m_AsteroidResources;
    // Temporary resources raise the base output but are not part of what GetOverharvestYield can
    // draw on.
    resources += m_TempResources;
    const double base = resources * effective * 0.9;
    const double harvest =
        GetOverharvestYield(overharvestRate) * SpeciesInfo::Get(owner.m_Species).GetOverharvestOutputFactor();
    const double people = std::max(population * kOutputPerHead, 0.0);
    return (GetSlaveOutput() + people + harvest + base) * owner.m_OutputModifier * m_OutputModifier *
           owner.m_PerformanceModifiers[0] * owner.m_RebelOutputModifier * owner.m_ScOutputModifier;
}

double StarSystem::GetTradeIncome(double tradeOutput) const
{
    // Trade output pays only in whole blocks of five: 23 units leave a remainder of 3, and the
    // other 20 bring 100.
    const double remainder = std::fmod(tradeOutput, 5.0);
    const double slaves = GetSlaveLabour() / 14000.0 * g_SlavesIncomeMod;
    const double sum =
        (tradeOutput - remainder) * 5.0 + static_cast<double>(GetPopulation()) / 14000.0 + slaves;
    const double factor = m_pGame ? m_pGame->GetIncomeFactor(m_pOwner) : 1.0;
    const double modifier = m_pOwner ? m_pOwner->m_IncomeModifier : 1.0;
    const double climate = m_pOwner ? SpeciesInfo::Get(m_pOwner->m_Species).GetClimatePenaltyFactor() : 1.0;
    // The climate penalty is taken off after the income factors, so they do not scale it, and a
    // poor climate can make the result negative. A CalcSuitMod of 0.1 costs 1500 at a species
    // factor of 1.
    return factor * modifier * sum - CalcSuitMod() * kClimatePenalty * climate;
}

// Output flows in a fixed order: construction, infrastructure, terraforming, trade, each passing
// on what it cannot use. Income is added to m_TotalIncome instead of replacing it, so that field
// must be zero on entry for a plain total.
void StarSystem::ComputeOutputForRates(SystemOutputReport& out, const PlayerRates& rates) const
{
    // SetOutput works on a local copy, which leaves the caller's rates as they were.
    PlayerRates r = rates;
    SetOutput(r, this, PlayerRates::SHARE_NONE);

    // The total is rounded before it is shared out, and each share is rounded again, so the parts
    // need not add up to it: 10 units at four shares of 0.25 give 2 each, as 2.5 rounds to even.
    const double output = Round(GetOutput(r.m_OverHarvest));
    const double trade = Round(r.m_Trade * output);
    const double construction = Round(r.m_ShipConstruction * output);
    const double terraforming = Round(r.m_Terraforming * output);
    const double infrastructure = Round(r.m_Infrastructure * output);

    out.m_TotalOutput = TruncateToInt(output);
    out.m_OverHarvest = TruncateToInt(GetOverharvestYield(r.m_OverHarvest));
    out.m_ShipConstructionOutput = TruncateToInt(construction);

    // The queue is summed in 64 bits, since many costly orders could exceed 32; the minimum below
    // brings it back into range.
    int64_t queued = 0;
    for (const BuildOrder& order : m_BuildQueue)
        queued += order.m_RemainingConCost;
    const int64_t used = std::min<int64_t>(queued, out.m_ShipConstructionOutput);
    out.m_ShipConstructionUsed = static_cast<int32_t>(used);

    // Construction output the queue cannot use goes to the other uses.
    double extraTrade = 0.0, extraTerraforming = 0.0, extraInfrastructure = 0.0;
    // The excess is split in proportion to the other shares. With 30 units spare, trade and
    // terraforming at 0.25 each and infrastructure at 0, the first two get 15 each.
    if (used < out.m_ShipConstructionOutput) {
        const double excess = static_cast<double>(out.m_ShipConstructionOutput - used);
        double tradeWeight = r.m_Trade, terraformWeight = r.m_Terraforming, infraWeight = r.m_Infrastructure;
        // With everything in construction the other shares give no proportion to split by, so the
        // uses count equally, leaving out a climate already ideal and infrastructure already full.
        // Trade keeps its weight, so the sum is never zero here.
        if (r.m_ShipConstruction == 1.0f) {
            tradeWeight = 1.0;
            terraformWeight = m_pOwner && m_Suitability == m_pOwner->m_IdealSuitability ? 0.0 : 1.0;
            infraWeight = m_Infrastructure == 1.0f ? 0.0 : 1.0;
        }
        const double weights = tradeWeight + terraformWeight + infraWeight;
        // Guards the division when no other use has a share.
        if (weights > 0.0) {
            const double share = 1.0 / weights;
            extraTrade = Round(share * tradeWeight * excess);
            extraTerraforming = Round(share * terraformWeight * excess);
            extraInfrastructure = Round(share * infraWeight * excess);
        }
    }

    // Infrastructure takes what closes its gap; the rest goes to terraforming.
    double limit = 0.0;
    // The gap is rounded up to whole units so that the last fraction is closed too: a gap of 0.1
    // costs 3031, not 3030. Without an owner the limit stays zero and all of it passes on.
    if (m_pOwner)
        limit = std::max(
            std::ceil((1.0 - static_cast<double>(m_Infrastructure)) * kInfrastructureCostPerUnit), 0.0);
    double spending = infrastructure + extraInfrastructure;
    double spent = std::min(limit, spending);
    double left = std::max(spending - spent, 0.0);
    out.m_InfrastructureGain = static_cast<float>(std::max(spent * kInfrastructurePerOutput, 0.0));

    // Terraforming takes what brings the climate to the ideal; the rest trades.
    double direction = 1.0;
    double terraformMod = 0.0;
    limit = 0.0;
    if (m_pOwner) {
        const double ideal = m_pOwner->m_IdealSuitability;
        terraformMod = m_pOwner->m_TerraformModifier;
        // The sign moves the climate towards the ideal from either side; the limit uses absolute
        // values and so ignores it.
        direction = m_Suitability > ideal ? -1.0 : 1.0;
        // With a modifier of 1, one unit of output shifts the climate by 0.000075, so a difference
        // of 1.0 takes 13334 units.
        limit = std::ceil(std::fabs(ideal - m_Suitability) /
                          std::fabs(terraformMod * kTerraformFactor * direction * kTerraformPerOutput));
    }
    spending = left + extraTerraforming + terraforming;
    spent = std::min(limit, spending);
    left = std::max(spending - spent, 0.0);
    out.m_SuitabilityChange =
        static_cast<float>(direction * terraformMod * kTerraformFactor * spent * kTerraformPerOutput);

    // The three trade amounts are joined before GetTradeIncome drops the remainder of five: 3 and
    // 4 together pay for 5, but apart they would pay for nothing.
    const int32_t income = TruncateToInt(GetTradeIncome(left + extraTrade + trade));
    out.m_TradeIncome = income;
    out.m_TotalIncome = TruncateToInt(static_cast<double>(out.m_TotalIncome) + income);
}

// Clears the report first, so an ownerless system yields an empty one. Route income comes last and
// is added on top of the colony's own.
void StarSystem::ComputeOutputReport(SystemOutputReport& out) const
{
    out.Clear();
    if (!m_pOwner)
        return;
    ComputeOutputForRates(out, m_OutputRates);
    if (m_bExcludeRouteIncome)
        return;
    const TradeSectorList* trade = m_pGame ? m_pGame->GetTradeSectorList() : nullptr;
    const int32_t routes = trade ? trade->GetSystemRouteIncome(this) : 0;
    out.m_TradeSectorIncome = routes;
    out.m_TotalIncome = TruncateToInt(static_cast<double>(out.m_TotalIncome) + routes);
}

// Both counts are zero when there is no game or trade list; the active count is needed for the
// call but not passed on.
void StarSystem::CountTradeRoutes(int32_t& outTotal, int32_t& outInUse) const
{
    outTotal = 0;
    outInUse = 0;
    int32_t active = 0;
    if (const TradeSectorList* trade = m_pGame ? m_pGame->GetTradeSectorList() : nullptr)
        trade->CountSystemRoutes(outTotal, active, outInUse, this);
}

// Runs the normal report on this system with trial values written into its own fields, then puts
// them back. Any further field changed here must be saved and restored too, and nothing may return
// in between.
int32_t StarSystem::EstimateColonyUpkeep(StrategyPlayer* player)
{
    const int32_t population = m_Population;
    const float infrastructure = m_Infrastructure;
    const PlayerRates rates = m_OutputRates;
    StrategyPlayer* const owner = m_pOwner;
    const PrisonerHold slaves = m_Slaves;
    const bool exclude = m_bExcludeRouteIncome;

    // The owner is set directly: a real owner change would reset the colony
    // and its trade routes.
    m_Population = TruncateToInt(static_cast<double>(population) + 50.0);
    m_Infrastructure = infrastructure + 0.01f;
    m_OutputRates = PlayerRates();
    m_OutputRates.m_Trade = m_OutputRates.m_ShipConstruction = 0.25f;
    m_OutputRates.m_Terraforming = m_OutputRates.m_Infrastructure = 0.25f;
    m_pOwner = player;
    // Slaves held now would otherwise add output and income to the estimate.
    m_Slaves.ClearCounts();
    m_bExcludeRouteIncome = false;

    SystemOutputReport report;
    ComputeOutputReport(report);

    m_Population = population;
    m_Infrastructure = infrastructure;
    m_OutputRates = rates;
    m_pOwner = owner;
    m_Slaves = slaves;
    m_bExcludeRouteIncome = exclude;
    // Only a loss counts as upkeep: a total of -120 returns 120, a profit returns 0.
    return std::max(-report.m_TotalIncome, 0);
}

// Works out income as if all output went to trade, without route income, and reports a loss as
// zero.
int32_t StarSystem::GetFullTradeIncome() const
{
    PlayerRates rates;
    rates.m_Trade = 1.0f;
    rates.m_ShipConstruction = rates.m_Terraforming = rates.m_Infrastructure = 0.0f;
    rates.m_OverHarvest = rates.m_SlaveLabor = 0.0f;
    SetOutput(rates, this, PlayerRates::SHARE_NONE);
    SystemOutputReport report;
    ComputeOutputForRates(report, rates);
    return report.m_TotalIncome > 0 ? report.m_TotalIncome : 0;
}

// Growth follows the margin between the owner's tolerance and CalcSuitMod, and turns into decline
// when that margin is negative. A million people with a margin of 0.2 give 100000, or 150000 with
// a modifier of 1 and a gate.
double StarSystem::GetPopulationGrowth() const
{
    if (!m_pOwner || m_bGrowthHalted)
        return 0.0;
    const StrategyPlayer& owner = *m_pOwner;
    // The ceiling applies before the modifiers, so the final growth can exceed it.
    const double base =
        std::min(static_cast<double>(m_Population) *
                     (static_cast<double>(owner.m_SuitabilityTolerance) - CalcSuitMod()) * 0.5,
                 kMaxPopulationGrowth);
    const double gate = HasGate(m_pOwner) ? 0.5 : 0.0;
    const double marked =
        owner.m_Species == SPECIES_VARU && m_pGame && m_pGame->IsMarkedSystem(this) ? 1.0 : 0.0;
    return base * (static_cast<double>(owner.m_PopulationModifier) + marked + gate);
}

// Splits the full report in two, so that route income is not counted in both figures.
void StarSystem::GetBudgetIncome(int32_t& netIncome, int32_t& tradeIncome) const
{
    SystemOutputReport report;
    ComputeOutputReport(report);
    netIncome = TruncateToInt(static_cast<double>(report.m_TotalIncome) - report.m_TradeSectorIncome);
    tradeIncome = report.m_TradeSectorIncome;
}

int32_t StarSystem::GetColonyOutput() const
{
    SystemOutputReport report;
    ComputeOutputReport(report);
    return report.m_TotalOutput;
}

// Goes past ComputeOutputReport, so route income is left out whatever m_bExcludeRouteIncome says.
int32_t StarSystem::EstimateBudgetIncome() const
{
    SystemOutputReport report;
    if (m_pOwner)
        ComputeOutputForRates(report, m_OutputRates);
    return report.m_TotalIncome;
}
