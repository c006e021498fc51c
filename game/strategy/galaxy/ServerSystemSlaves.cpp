// The slaves of a star system and the repair support it gives: unloading
// prisoners, the per-turn slave deaths and the repair capacity.
#include "game/strategy/galaxy/ServerSystem.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Repair support per person and per unit of slave labour, times the output.
constexpr double kRepairPerHead = 0.00000001;

} // namespace

// Works out the slaves' weight in GetRepairCapacity: one unit per head at a slave labour rate of
// 0, two at a rate of 1. With 1000 slaves and a rate of 0.5 the result is 1500.
double StarSystem::GetSlaveLabour() const
{
    const double labour = std::clamp(static_cast<double>(m_OutputRates.m_SlaveLabor), 0.0, 1.0);
    return static_cast<double>(m_Slaves.GetTotal()) * (1.0 + labour);
}

// Gives the share of a species' settled slaves that die in a turn, before UpdateSlaves adds the
// plague. It sums a part for the distance from the species' ideal suitability, a flat part and a
// part that rises with the slave labour rate. Without an owner the rate is 1, which means all of
// them.
float StarSystem::GetSlaveDeathRate(int32_t species) const
{
    if (!m_pOwner)
        return 1.0f;
    const double ideal = m_pGame ? m_pGame->GetSpeciesIdealSuitability(species) : 10.0;
    const double hazard = std::fabs(ideal - static_cast<double>(m_Suitability));
    return static_cast<float>(hazard * g_SlavesDeathRateByHazard + g_SlavesDeathRate +
                              static_cast<double>(m_OutputRates.m_SlaveLabor) * g_SlavesDeathRateByOutput);
}

// Adds the free population and the weighted slaves, then scales both by the colony's total output,
// so a colony with no output repairs nothing. Without slaves, 100,000,000 people give 1.0 times
// the output.
float StarSystem::GetRepairCapacity() const
{
    SystemOutputReport report;
    ComputeOutputReport(report);
    const double people = static_cast<double>(GetPopulation()) * kRepairPerHead;
    const double slaves = GetSlaveLabour() * kRepairPerHead * g_SlavesRepairMod;
    return static_cast<float>((people + slaves) * report.m_TotalOutput);
}

void ServerSystem::ResetSupport(int32_t kind)
{
    if (kind != kSupportRepair)
        return;
    // Capacity and maximum get the same figure, so a reset refills the repair support completely.
    m_RepairCapacity = GetRepairCapacity();
    m_RepairCapacityMax = m_RepairCapacity;
}

// Empties the hold in three steps: permitted species become slaves, Varu under a Varu owner join
// the population, and what is left of the species not permitted is dropped. A null hold or an
// unowned system leaves the prisoners where they are.
void ServerSystem::UnloadPrisoners(PrisonerHold* hold)
{
    if (!hold || !m_pOwner)
        return;
    const int32_t ownSpecies = m_pOwner->m_Species;
    const uint32_t allowed = SpeciesInfo::GetSlaveSpeciesMask(ownSpecies);
    std::vector<std::pair<int32_t, int32_t>> moved;
    m_Slaves.TransferFrom(*hold, allowed, &moved);
    if (!moved.empty()) {
        // The tally is made on the first arrival and shared by later unloads of the same turn;
        // UpdateSlaves takes it away.
        if (!m_pSlavesAddedThisTurn) {
            m_pSlavesAddedThisTurn = std::make_unique<std::array<int32_t, PrisonerHold::kSpeciesCount>>();
            m_pSlavesAddedThisTurn->fill(0);
        }
        for (const auto& [species, count] : moved) {
            int32_t& added = (*m_pSlavesAddedThisTurn)[static_cast<size_t>(species)];
            added = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(added) + count, INT32_MAX));
        }
    }

    // This has to run before the sweep below, which would discard Varu as a species that may not
    // be enslaved.
    if (ownSpecies == SPECIES_VARU) {
        // The Varu take their own kind back into the colony.
        const int32_t varu = hold->GetSpeciesCount(SPECIES_VARU);
        if (varu > 0) {
            SetPopulation(static_cast<int32_t>(
                std::min<int64_t>(static_cast<int64_t>(GetPopulation()) + varu, INT32_MAX)));
            hold->SetSpeciesCount(SPECIES_VARU, 0);
        }
    }

    for (int32_t species = 0; species < PrisonerHold::kSpeciesCount; ++species) {
        if (allowed & (1u << species))
            continue;
        if (hold->GetSpeciesCount(species) > 0) {
            LogWarningLevel(2, "%s (%s) has %s prisoners, but cannot have them as slaves.\n",
                            m_pOwner->m_Name.c_str(), SpeciesName(ownSpecies), SpeciesName(species));
            hold->SetSpeciesCount(species, 0);
        }
    }
}

void ServerSystem::UpdateSlaves()
{
    // Slaves count as new only until the end of the turn's slave step, even in
    // a turn in which the step has nothing to do.
    std::unique_ptr<std::array<int32_t, PrisonerHold::kSpeciesCount>> added =
        std::move(m_pSlavesAddedThisTurn);
    // The tally has already been moved into the local, so it is freed on this early return too.
    if (!m_pOwner || m_Slaves.GetTotal() < 1)
        return;

    // Only the fastest-growing plague counts, not the sum, and a negative growth rate cannot lower
    // the deaths.
    double plagueFactor = 0.0;
    for (const auto& plague : m_Plagues)
        plagueFactor = std::max(plagueFactor, static_cast<double>(plague->GetGrowthRate()));

    for (int32_t species = 0; species < PrisonerHold::kSpeciesCount; ++species) {
        const int32_t count = m_Slaves.GetSpeciesCount(species);
        // New arrivals are spared this turn: with 500 held and 200 of them new, the rate applies
        // to 300.
        const int64_t settled =
            static_cast<int64_t>(count) - (added ? (*added)[static_cast<size_t>(species)] : 0);
        if (settled <= 0)
            continue;
        const double rate = static_cast<double>(GetSlaveDeathRate(species)) + plagueFactor;
        // Fractions are dropped, so a rate of 0.25 on 3 slaves gives 0 deaths before the minimum
        // is applied.
        double product = std::trunc(rate * static_cast<double>(settled));
        // The clamp keeps the value within the range of int64_t, where the cast is defined; a
        // non-finite product counts as 0.
        int64_t deaths = std::isfinite(product) ? static_cast<int64_t>(std::clamp(product, -1e18, 1e18)) : 0;
        // A negative tunable switches its limit off. The maximum is applied after the minimum and
        // wins if they conflict, and the last clamp keeps deaths within the settled slaves: a
        // minimum of 10 with 4 settled kills 4.
        if (g_SlavesMinDeaths >= 0)
            deaths = std::max<int64_t>(deaths, g_SlavesMinDeaths);
        if (g_SlavesMaxDeaths >= 0)
            deaths = std::min<int64_t>(deaths, g_SlavesMaxDeaths);
        deaths = std::clamp<int64_t>(deaths, 0, settled);
        m_Slaves.SetSpeciesCount(species, count - static_cast<int32_t>(deaths));
    }

    // The early return means there were slaves when the step began, so the event marks the turn in
    // which the last ones died.
    if (m_Slaves.GetTotal() == 0 && m_pGame) {
        m_pGame->PostEventToPlayer(m_pOwner, "EVENT_SLAVES_DEAD",
                                   FormatEventText(g_strEventSumSlavesDead, m_Name.c_str()),
                                   FormatEventText(g_strEventMsgSlavesDead, m_Name.c_str()), this);
    }
}
