// The turn of a server system: the development bonus, the plagues, the
// colony's output (income, ship building, terraforming, infrastructure),
// population growth, resource use, the resupply of friendly fleets, recent
// battles and the slaves, in that fixed order. Every machine runs it for every
// system in the same order, so its arithmetic follows the economy's rules
// (StarSystemEconomy.cpp) exactly.
#include "game/strategy/galaxy/ServerSystem.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Event texts are cut at 255 characters.
constexpr double kInfrastructureDecay = 0.02;
// The most people an overcrowded colony loses in one turn, and below it the size at which that
// shrinking stops.
constexpr int64_t kMaxPopulationLoss = 50000000;
constexpr int64_t kPopulationFloor = 100;

// The people a ship of the design takes from the colony: its sections' crews.
int64_t DesignCrew(const ShipDesign* design)
{
    // Empty slots add nothing, and the 64-bit sum leaves room for large crews.
    int64_t crew = 0;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        if (const SectionDictionary::Section* section = design->GetSection(slot))
            crew += section->m_Crew;
    return crew;
}

} // namespace

// Stored bonuses are spent first, then the streak of developed turns is counted, and only then are
// the stores refilled, so what IncreaseSystemBonus adds is not spent before the next turn.
void ServerSystem::UpdateTurn()
{
    // ApplyOutput sets the income only for an owned system, so an unowned one keeps this 0.
    m_Income = 0;
    // An abandoned system loses 0.02 a turn and stops at 0, though a stored bonus may make up for
    // it in the next step.
    if (!m_pOwner)
        m_Infrastructure =
            static_cast<float>(std::max(static_cast<double>(m_Infrastructure) - kInfrastructureDecay, 0.0));
    ApplyInfrastructureBonus();
    ApplyPopulationBonus();
    // The bonus steps may have reset the count just before, so a colony whose development they
    // complete this turn starts again at 1.
    m_BonusTurnCount = IsFullyDeveloped() ? m_BonusTurnCount + 1 : 0;
    IncreaseSystemBonus();
    UpdatePlagues();
    // The report is kept because its over-harvest is charged only after the population has grown.
    const SystemOutputReport report = ApplyOutput();
    GrowPopulation();
    // The owner is tested again here because an unowned system gets an empty report and the build
    // queue may have changed the owner during ApplyOutput.
    if (report.m_OverHarvest > 0)
        ConsumeResources(-report.m_OverHarvest, m_pOwner && m_pOwner->m_bAsteroidMining
                                                    ? CONSUME_PROPORTIONAL
                                                    : CONSUME_PLANET_ONLY);
    m_TempResources = 0;
    ResupplyFriendlyFleets();
    if (m_RecentBattles != 0) {
        // Players i and i + 8 share a counter, which then counts down twice a turn.
        const int32_t players = m_pGame ? m_pGame->GetPlayerCount() : 0;
        for (int32_t i = 0; i < players; ++i) {
            const uint32_t turns = GetRecentBattle(i);
            if (turns > 0)
                SetRecentBattle(i, static_cast<int32_t>(turns) - 1);
            else
                m_RecentBattleBits &= ~PlayerMaskBit(i);
        }
    }
    // Cleared after the growth step, so a halt set before this turn is still seen there and does
    // not carry over into the next.
    m_bGrowthHalted = false;
    UpdateSlaves();
}

// The bonus steps use this to spare the home system the reset of its developed-turn count. It is
// false for an unowned system.
bool ServerSystem::IsOwnersHome() const
{
    return m_pOwner && m_pOwner->m_pHomeSystem == this;
}

// Moves stored bonus into the infrastructure until it reaches 1 and keeps the rest. At 0.75 with a
// bonus of 0.5, the infrastructure becomes 1 and 0.25 stays stored; with a bonus of 0.125 it
// becomes 0.875 and the store is empty.
void ServerSystem::ApplyInfrastructureBonus()
{
    // Written as negated comparisons, so a NaN in either value also returns here.
    if (!(m_InfrastructureBonus > 0.0f) || !(m_Infrastructure < 1.0f))
        return;
    const double gap = 1.0 - static_cast<double>(m_Infrastructure);
    const double bonus = m_InfrastructureBonus;
    if (bonus >= gap) {
        m_InfrastructureBonus = static_cast<float>(bonus - gap);
        // Set to exactly 1 rather than summed, since other steps compare against 1.0f and rounding
        // could leave it just short.
        m_Infrastructure = 1.0f;
    } else {
        m_InfrastructureBonus = 0.0f;
        m_Infrastructure = static_cast<float>(static_cast<double>(m_Infrastructure) + bonus);
    }
    if (m_pOwner && !IsOwnersHome())
        m_BonusTurnCount = 0;
}

// Moves stored people into the colony up to the limit set by planet size. With a limit of 1000,
// 900 people and 300 stored, 100 move and 200 stay. An unowned system loses its store, while a
// full colony keeps it untouched.
void ServerSystem::ApplyPopulationBonus()
{
    if (m_PopulationBonus <= 0)
        return;
    if (!m_pOwner) {
        m_PopulationBonus = 0;
        return;
    }
    const int64_t cap = static_cast<int64_t>(std::trunc(static_cast<double>(m_Size) * kPopulationPerSize));
    if (m_Population >= cap)
        return;
    // The amount moved never exceeds the store, so the store cannot go negative.
    const int64_t moved = std::min<int64_t>(cap - m_Population, m_PopulationBonus);
    m_PopulationBonus = static_cast<int32_t>(m_PopulationBonus - moved);
    m_Population = static_cast<int32_t>(std::min<int64_t>(m_Population + moved, INT32_MAX));
    if (!IsOwnersHome())
        m_BonusTurnCount = 0;
}

// Refills both stores by at most one step a turn towards their caps. The colony must be fully
// developed, and both the time owned and the unbroken developed streak must exceed the minimum:
// with a minimum of 10, the first refill comes at 11.
void ServerSystem::IncreaseSystemBonus()
{
    if (!IsFullyDeveloped())
        return;
    const int64_t owned = static_cast<int64_t>(m_pGame ? m_pGame->GetCurrentTurn() : 0) - m_TurnAcquired;
    if (owned <= g_SystemBonusMinTurns || m_BonusTurnCount <= g_SystemBonusMinTurns)
        return;

    const double planetCap = std::trunc(static_cast<double>(m_Size) * kPopulationPerSize);
    const int64_t popCap = GetPopulationBonusFor(g_SystemBonusPopBonus);
    const int64_t popInc = std::max<int64_t>(
        static_cast<int64_t>(std::trunc(planetCap * static_cast<double>(g_SystemBonusPopBonusInc))), 0);
    // With a cap of 500, 450 stored and a step of 100, only 50 is added. A store already above the
    // cap gets 0 instead of being cut back.
    const int64_t popGrowth = std::min<int64_t>(std::max<int64_t>(popCap - m_PopulationBonus, 0), popInc);
    m_PopulationBonus = static_cast<int32_t>(std::min<int64_t>(m_PopulationBonus + popGrowth, INT32_MAX));

    const double infraCap = GetInfrastructureBonusFor(g_SystemBonusInfraBonus);
    const double infraInc = std::max(static_cast<double>(g_SystemBonusInfraBonusInc), 0.0);
    // The same rule as for the population: a cap of 0.5, a store of 0.25 and a step of 0.125 give
    // 0.375.
    const double infraGrowth =
        std::min(std::max(infraCap - static_cast<double>(m_InfrastructureBonus), 0.0), infraInc);
    m_InfrastructureBonus = static_cast<float>(static_cast<double>(m_InfrastructureBonus) + infraGrowth);
}

// Computes the report once and lets ship building, income, climate and infrastructure all use it,
// so ships built during the step do not change this turn's figures. An unowned system returns a
// default report.
SystemOutputReport ServerSystem::ApplyOutput()
{
    SystemOutputReport report;
    if (!m_pOwner)
        return report;
    ComputeOutputReport(report);
    // Counts consecutive turns only; one turn without over-harvest sets it back to 0.
    if (m_OutputRates.m_OverHarvest > 0.0f && report.m_OverHarvest > 0)
        ++m_NumTurnsOverHarvesting;
    else
        m_NumTurnsOverHarvesting = 0;
    ProgressBuildQueue(report.m_ShipConstructionUsed);
    m_Income = report.m_TotalIncome;
    // The queue may have handed the colony away (a script hook); the climate
    // and the infrastructure follow only a colony that still has an owner.
    if (!m_pOwner)
        return report;

    const float ideal = m_pOwner->m_IdealSuitability;
    if (report.m_SuitabilityChange != 0.0f && m_Suitability != ideal) {
        const double moved = static_cast<double>(m_Suitability) + report.m_SuitabilityChange;
        // The side is noted so that the change stops at the ideal instead of passing it: from 8
        // towards an ideal of 10, a change of 3 ends at 10.
        const bool below = m_Suitability < ideal;
        const double limited =
            below ? std::min(moved, static_cast<double>(ideal)) : std::max(moved, static_cast<double>(ideal));
        m_Suitability = static_cast<float>(limited);
        // The limit yields the ideal itself, so the exact comparison holds. SetOutput then settles
        // the rates again, now that the climate needs no more work.
        if (m_Suitability == ideal)
            SetOutput(m_OutputRates, this, PlayerRates::SHARE_NONE);
    }
    if (m_Infrastructure < 1.0f) {
        const double grown = static_cast<double>(m_Infrastructure) + report.m_InfrastructureGain;
        m_Infrastructure = static_cast<float>(std::min(grown, 1.0));
        // Runs only in the turn in which the infrastructure is completed, because a colony already
        // at 1 skips the block.
        if (m_Infrastructure >= 1.0f)
            SetOutput(m_OutputRates, this, PlayerRates::SHARE_NONE);
    }
    return report;
}

// Adds the turn's growth and holds the result to the maximum for the current owner. A colony that
// was below the maximum stops there, while one already above it shrinks step by step.
void ServerSystem::GrowPopulation()
{
    // This only logs; the amount grown comes from GetPopulationGrowth.
    if (m_bGrowthHalted)
        LogDebug("StarSystem: Population growth halted this turn.\n");
    if (m_Population <= 0)
        return;
    const double population = m_Population;
    const double maximum = GetMaxPopulation(m_pOwner);
    double grown = population + GetPopulationGrowth();
    if (grown > maximum) {
        // The computed growth is dropped here. With a maximum of 100 million, 200 million people
        // fall to 150 million, and 120 million fall straight to the maximum.
        if (population > maximum) {
            // An overcrowded colony shrinks slowly, and never to nothing.
            grown = population - std::min(static_cast<double>(kMaxPopulationLoss), population - maximum);
            // With a maximum of 0, 500 people fall to 100, while a colony of 60 stays at 60
            // because the floor must not add people.
            grown = std::max(grown, std::min(population, static_cast<double>(kPopulationFloor)));
        } else {
            grown = maximum;
        }
    }
    m_Population =
        static_cast<int32_t>(std::min(std::trunc(std::max(grown, 0.0)), static_cast<double>(INT32_MAX)));
}

// Spends the turn's construction points on the queue from front to back. Each finished order makes
// a ship, takes its crew from the colony, places it in a fleet and is reported to the game; the
// events are posted once at the end with the totals.
void ServerSystem::ProgressBuildQueue(int32_t amount)
{
    // Held for the whole call, so ships, records and events go to the owner at the start even if a
    // hook changes m_pOwner.
    StrategyPlayer* owner = m_pOwner;
    TradeSectorList* trade = m_pGame ? m_pGame->GetTradeSectorList() : nullptr;
    TradeSector* sector = trade ? trade->GetSectorOfSystem(this) : nullptr;
    const bool trades = sector && owner && (sector->m_TradingMask & owner->GetPlayerBit()) != 0;
    int64_t left = amount;
    int32_t built = 0;
    int32_t freighters = 0;
    int32_t inService = 0;

    for (size_t i = 0; left > 0 && owner && m_pGame && i < m_BuildQueue.size(); ++i) {
        BuildOrder& order = m_BuildQueue[i];
        // An order that costs more than is left takes all of it and ends the loop: with 30 left, a
        // cost of 100 drops to 70 and later orders get nothing. An exact match is completed.
        if (order.m_RemainingConCost > left) {
            order.m_RemainingConCost = static_cast<int32_t>(order.m_RemainingConCost - left);
            break;
        }
        // An order of an unknown design, or one whose crew the colony cannot
        // spare, waits while later orders are built.
        ShipDesign* design = order.m_pDesign;
        if (!design)
            continue;
        const int64_t crew = DesignCrew(design);
        // The crew must be smaller than the population, so building a ship never empties the
        // colony.
        if (crew >= GetPopulation())
            continue;
        const uint32_t id = m_pGame->NextObjectID();
        std::unique_ptr<StarShip> ship(m_pGame->CreateShip(id, owner, design));
        // Nothing has been paid yet, so the order stays in the queue and the points go to the
        // orders behind it.
        if (!ship) {
            LogWarningLevel(2, "ServerSystem::ProgressBuildQueue: no ship could be made at %s.\n",
                            m_Name.c_str());
            continue;
        }
        // The fleets take the ship out of the unique_ptr, so this plain pointer is kept for
        // OnShipBuilt.
        StarShip* made = ship.get();
        ++built;
        SetPopulation(static_cast<int32_t>(GetPopulation() - crew));

        const bool freighter = (design->m_AbilityFlags & StarFleet::kFreighterAbility) != 0;
        if (freighter) {
            ++freighters;
            // A freighter the sector does not take stays in the unique_ptr and goes on to the
            // default fleet below.
            if (trades && sector->AddShipToSectorFleet(m_pGame, ship))
                ++inService;
        } else if (design->m_AbilityFlags & 0x400u) {
            AddToDefenceFleet(ship);
        }
        // A pointer that is still set means no fleet has taken the ship yet.
        if (ship && !AddToDefaultFleet(ship)) {
            // Without a fleet the ship cannot live on: it is unregistered and
            // goes, and the order counts as built all the same.
            LogWarningLevel(2, "ServerSystem::ProgressBuildQueue: the ship built at %s has no fleet.\n",
                            m_Name.c_str());
            // The ship must leave the ID map before it is destroyed, or the map would keep a
            // dangling pointer.
            if (NetworkIDMap* ids = m_pGame->GetNetworkIDMap())
                ids->Remove(ship.get());
            ship.reset();
            made = nullptr;
        }

        owner->m_ShipRecords.AddBuilt(static_cast<int32_t>(design->GetID()), design->GetShipClass());
        // Filled before the order is zeroed below, so it carries the cost paid off this turn.
        BuildCompletionRecord record;
        record.m_OwnerID = owner->GetID();
        record.m_SystemID = GetID();
        record.m_DesignID = design->GetID();
        record.m_InitialConCost = order.m_InitialConCost;
        record.m_InitialSavCost = order.m_InitialSavCost;
        record.m_RemainingConCost = order.m_RemainingConCost;
        record.m_OrderID = order.m_OrderID;
        record.m_ShipID = id;
        m_pGame->OnShipBuilt(made, record);

        // A negative remaining cost counts as 0, so it cannot add points.
        left -= std::max(order.m_RemainingConCost, 0);
        order.m_RemainingConCost = 0;
    }
    // Finished orders are removed only after the loop, which keeps its index valid.
    std::erase_if(m_BuildQueue, [](const BuildOrder& order) { return order.m_RemainingConCost < 1; });

    if (!owner || !m_pGame || built == 0)
        return;
    const std::string count = std::to_string(built);
    if (freighters > 0) {
        const std::string freighterCount = std::to_string(freighters);
        const std::string summary = FormatEventText(g_strEventSumFreightersBuilt, m_Name.c_str());
        std::string message =
            freighters == 1
                ? FormatEventText(g_strEventMsgFreightersBuilt1Ship, m_Name.c_str())
                : FormatEventText(g_strEventMsgFreightersBuiltNShips, freighterCount.c_str(), m_Name.c_str());
        if (inService > 0) {
            const char* sectorName = sector->GetName().c_str();
            const std::string served = std::to_string(inService);
            std::string more;
            // The order of these tests matters, since a single freighter would also match the
            // later ones. Of three freighters, 1 in service picks the one-ship text, 3 the
            // all-ships text and 2 the text with a number.
            if (freighters == 1)
                more = FormatEventText(g_strEventMsgFreightersPutInServiceAll1, sectorName);
            else if (inService == 1)
                more = FormatEventText(g_strEventMsgFreightersPutInService1Ship, sectorName);
            else if (inService == freighters)
                more = FormatEventText(g_strEventMsgFreightersPutInServiceAllN, sectorName);
            else
                more = FormatEventText(g_strEventMsgFreightersPutInServiceNShips, served.c_str(), sectorName);
            message = (message + "  " + more).substr(0, kEventTextCapacity - 1);
        }
        m_pGame->PostEventToPlayer(owner, "EVENT_FREIGHTERS_BUILT", summary, message, this);
    }
    // The built count includes freighters, so 5 built with 2 freighters reports 3 ships here.
    if (built > freighters) {
        const int32_t ships = built - freighters;
        const std::string shipCount = std::to_string(ships);
        const std::string summary = FormatEventText(g_strEventSumShipsBuilt, m_Name.c_str());
        const std::string message =
            ships == 1 ? FormatEventText(g_strEventMsgShipsBuilt1Ship, m_Name.c_str())
                       : FormatEventText(g_strEventMsgShipsBuiltNShips, shipCount.c_str(), m_Name.c_str());
        m_pGame->PostEventToPlayer(owner, "EVENT_SHIPS_BUILT", summary, message, this);
    }
}

// Restores the range of ships in fleets whose owner has relation 2 to the system's owner. An
// unowned system supplies nobody.
void ServerSystem::ResupplyFriendlyFleets()
{
    if (!m_pOwner)
        return;
    for (StarFleet* fleet : m_Fleets) {
        if (!fleet || !fleet->m_pOwner || fleet->m_pOwner->RelationTo(m_pOwner) != 2)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (StarShip* ship = fleet->GetShip(i))
                ship->RefreshFromDesign(StarShip::REFRESH_RANGE);
    }
}
