/*
 * Keeps the state of one star system: its owner, fleets, build queue, planet figures and a set of
 * per-player bit masks. Changes to fleets, gates and ownership end in UpdateAwareness, which
 * derives the combined presence mask from the others, so the single masks must be updated before
 * it runs. Population and infrastructure are each a base value plus a bonus; readers mostly want
 * the sum, and the setters decide which part gives way. Sums are taken in 64 bits or double and
 * then clamped, so extreme values saturate instead of wrapping.
 */
#include "game/strategy/galaxy/StarSystem.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/FleetListSummary.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

using lockstep::TruncateToInt;

namespace {

constexpr int32_t kShipClassCount = 8;

// Lets callers add up in 64 bits and come back to the nearest value an int32_t can hold.
int32_t SaturateToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

template <typename T> int32_t Sign(T value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

// a / b rounded up, for b > 0.
int64_t DivideRoundingUp(int64_t a, int64_t b)
{
    // Integer division cuts toward zero, which already rounds a negative quotient up: 7 / 2 gives
    // 4 and -7 / 2 gives -3.
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// The position in this list is returned as the class number, so the order must match the
// SUITABILITY_ values.
const char* const kSuitabilityNames[] = {"ideal", "good", "poor", "dead"};

} // namespace

// Grades the distance from the ideal as a share of the tolerance. With a tolerance of 100, a
// distance under 5 is ideal, under 50 good, up to and including 100 poor, and beyond that dead. A
// value that is not a number fails each comparison and comes out dead.
int32_t ClassifySuitability(float value, float ideal, float tolerance)
{
    const double distance = std::fabs(static_cast<double>(value) - static_cast<double>(ideal));
    const double t = tolerance;
    if (distance < 0.05 * t)
        return SUITABILITY_IDEAL;
    if (distance < 0.5 * t)
        return SUITABILITY_GOOD;
    if (distance <= t)
        return SUITABILITY_POOR;
    return SUITABILITY_DEAD;
}

// Case is ignored. On failure outClass keeps its value, so a caller can preset a default.
bool ParseSuitabilityName(const char* text, int32_t& outClass)
{
    if (!text)
        return false;
    for (int32_t i = 0; i < 4; ++i) {
        if (strcasecmp(text, kSuitabilityNames[i]) == 0) {
            outClass = i;
            return true;
        }
    }
    return false;
}

bool ParseSuitabilityNameOrWarn(const char* text, int32_t& outClass)
{
    if (ParseSuitabilityName(text, outClass))
        return true;
    LogWarningLevel(2, "  [%s] unrecognized system suitability type\n", text ? text : "");
    // Here the output is set even on failure, so the caller can carry on with a defined class and
    // use the result just to notice the problem.
    outClass = SUITABILITY_IDEAL;
    return false;
}

int32_t StarSystem::GetCurrentTurn() const
{
    return m_pGame ? m_pGame->GetCurrentTurn() : 0;
}

IStarFleet* StarSystem::GetFleetAt(int32_t index) const
{
    return GetFleet(index);
}

StarFleet* StarSystem::GetFleet(int32_t index) const
{
    // Guards both ends of the range, so loops over a list that shrinks meanwhile get null rather
    // than a bad read.
    return index >= 0 && index < GetFleetCount() ? m_Fleets[static_cast<size_t>(index)] : nullptr;
}

int32_t StarSystem::GetPopulation() const
{
    // Base and bonus together. The sum is formed in 64 bits because two large int32_t values could
    // overflow.
    return SaturateToInt(static_cast<int64_t>(m_Population) + m_PopulationBonus);
}

float StarSystem::GetInfrastructure() const
{
    return m_Infrastructure + m_InfrastructureBonus;
}

int32_t StarSystem::GetAvailableResources(const StrategyPlayer* player) const
{
    int64_t resources = m_Resources;
    // Asteroid resources count just for a player who can mine them; a null player sees the
    // planet's own.
    if (player && player->m_bAsteroidMining)
        resources += m_AsteroidResources;
    return SaturateToInt(resources);
}

// Each kind has a minimum system size, and the answer is 10 or 0 with nothing between. A system of
// size 5 gives 10 for kinds 0 and 1 and 0 for kind 2, which needs size 8.
int32_t StarSystem::GetResourceTier(int32_t kind) const
{
    static const int32_t kSizeForTier[] = {1, 4, 8};
    if (kind < 0 || kind > 2)
        return 0;
    return m_Size >= kSizeForTier[kind] ? 10 : 0;
}

// Scales the planet's capacity by how well it suits the player, then adds the player's flat extra
// per system. Without a player, or for a rebel AI, the suitability is ignored and the full share
// of 1 applies.
int32_t StarSystem::GetMaxPopulation(const StrategyPlayer* player) const
{
    double share = 1.0;
    int64_t extra = 0;
    if (player) {
        extra = player->m_ExtraPopulationPerSystem;
        if (!player->m_bRebelAI) {
            const double distance =
                std::fabs(static_cast<double>(m_Suitability) - player->m_IdealSuitability);
            // The added 0.1 keeps the divisor above zero for a tolerance of 0 and leaves some
            // capacity at the edge of the tolerance: distance 0.4 with tolerance 0.4 gives 1 - 0.4
            // / 0.5 = 0.2. Farther out the share turns negative, so the result can fall below
            // zero.
            share = 1.0 - distance / (static_cast<double>(player->m_SuitabilityTolerance) + 0.1);
        }
    }
    const double planet = static_cast<double>(m_Size) * kPopulationPerSize * share;
    return SaturateToInt(extra + TruncateToInt(planet));
}

BuildOrder* StarSystem::GetBuildOrderAt(int32_t n)
{
    const int32_t count = GetBuildOrderCount();
    // Negative numbers count from the end, so -1 is the last order. With three orders -3 is the
    // first and -4 gives null.
    const int32_t index = n >= 0 ? n : count + n;
    if (index < 0 || index >= count)
        return nullptr;
    return &m_BuildQueue[static_cast<size_t>(index)];
}

// The pointer leads into the queue itself, so it must not be kept across a change that adds or
// removes orders.
BuildOrder* StarSystem::FindBuildOrder(int32_t orderID)
{
    for (BuildOrder& order : m_BuildQueue)
        if (order.m_OrderID == orderID)
            return &order;
    return nullptr;
}

bool StarSystem::SomeoneElseAware(const StrategyPlayer* player) const
{
    const uint32_t own = player ? PlayerMaskBit(player->GetPlayerIndex()) : 0u;
    // Without a player no bit is masked out, so the presence of anyone counts.
    return (m_PlayerHasAnything & ~own) != 0;
}

bool StarSystem::HasAnyPlayerBits(const StrategyPlayer* player) const
{
    // Which players count is decided by the player's own unrelated mask, not simply by everyone
    // else; a null player gives false.
    return player && (m_PlayerHasAnything & player->GetUnrelatedMask()) != 0;
}

bool StarSystem::HostileFleetPresent(const StrategyPlayer* player) const
{
    return player && (m_PlayerHasFleet & player->GetUnrelatedMask()) != 0;
}

void StarSystem::GetSensorMasks(const StrategyPlayer* player, uint32_t& outGate, uint32_t& outMined,
                                uint32_t& outRefined, uint32_t& outCloaked) const
{
    // One test covers all four masks: at sensor level A of 0, or without a player, each is
    // reported as 0, so the caller learns nothing about gates, mining, refining or cloaked ships.
    if (player && GetSensorLevelA(player->GetPlayerIndex()) > 0) {
        outGate = m_PlayerHasGate;
        outMined = m_PlayerHasMinedRecently;
        outRefined = m_PlayerHasRefinedRecently;
        outCloaked = m_PlayerHasCloakedShips;
        return;
    }
    outGate = outMined = outRefined = outCloaked = 0;
}

uint32_t StarSystem::GetRecentBattle(int32_t playerIndex) const
{
    // Each player has four bits in one 32-bit word, so player 3 is read from bits 12 to 15. The
    // index counts modulo 8.
    const uint32_t shift = (4u * static_cast<uint32_t>(playerIndex)) & 31u;
    return (m_RecentBattles >> shift) & 15u;
}

uint32_t StarSystem::GetRecentBattle(const StrategyPlayer* player) const
{
    return player ? GetRecentBattle(player->GetPlayerIndex()) : 0u;
}

void StarSystem::GetSupport(int32_t kind, float& outCurrent, float& outMaximum) const
{
    if (kind == kSupportRepair) {
        outCurrent = m_RepairCapacity;
        outMaximum = m_RepairCapacityMax;
        return;
    }
    // Other kinds report zero for both figures without a warning, whereas UseSupport logs them.
    outCurrent = outMaximum = 0.0f;
}

CombatPlanetFigures StarSystem::GetCombatPlanetFigures() const
{
    CombatPlanetFigures figures;
    // Population and infrastructure go in with their bonuses, matching the setters that
    // ApplyCombatPlanetFigures hands them back to.
    figures.m_Population = static_cast<float>(GetPopulation());
    figures.m_Infrastructure = GetInfrastructure();
    figures.m_Suitability = m_Suitability;
    figures.m_Resources = m_Resources;
    return figures;
}

int32_t StarSystem::GetPopulationTrend() const
{
    // The previous value was stored as a total by SnapshotTurnStart, so it is compared with the
    // total and not with the base population. The 64-bit subtraction avoids overflow.
    return Sign(static_cast<int64_t>(GetPopulation()) - m_PrevPopulation);
}

int32_t StarSystem::GetInfrastructureTrend() const
{
    const double change =
        static_cast<double>(GetInfrastructure()) - static_cast<double>(m_PrevInfrastructure);
    // Changes under one hundredth are cut to zero: a rise from 0.500 to 0.504 shows no trend, a
    // rise to 0.520 shows 1.
    return Sign(TruncateToInt(change * 100.0));
}

int32_t StarSystem::GetSuitabilityTrend(const StrategyPlayer* player) const
{
    if (!player)
        return 0;
    const double ideal = player->m_IdealSuitability;
    // Compared in whole hundredths, so a change too small to show is no trend.
    const int32_t now = TruncateToInt(std::fabs(ideal - m_Suitability) * 100.0);
    const int32_t before = TruncateToInt(std::fabs(ideal - m_PrevSuitability) * 100.0);
    // A shorter distance to this player's ideal is an improvement, so the sign follows closeness
    // and not the raw value. The same change can be good for one player and bad for another.
    return now < before ? 1 : now > before ? -1 : 0;
}

int32_t StarSystem::GetResourcesTrend(const StrategyPlayer* player) const
{
    int64_t now = m_Resources;
    int64_t before = m_PrevResources;
    // The two sides test separate flags of the player, m_bAsteroidMining for the present figure
    // and m_bPvMA for the earlier one. When the flags differ, the trend can move although the
    // resources did not.
    if (player && player->m_bAsteroidMining)
        now += m_AsteroidResources;
    if (player && player->m_bPvMA)
        before += m_PrevAsteroidResources;
    return Sign(now - before);
}

// The test uses base infrastructure and base population, so bonuses do not make a system count as
// developed. The exact comparison with the ideal can succeed because ApplyGrowth stops on the
// ideal value itself.
bool StarSystem::IsFullyDeveloped() const
{
    if (!m_pOwner)
        return false;
    return m_Infrastructure >= 1.0f && m_Suitability == m_pOwner->m_IdealSuitability &&
           m_Population >= GetMaxPopulation(m_pOwner);
}

int32_t StarSystem::GetSuitabilityFor(const StrategyPlayer* player) const
{
    if (!player)
        return SUITABILITY_DEAD;
    // The rebel AI treats any system as ideal, in line with GetMaxPopulation, which gives it the
    // full share.
    if (player->m_bRebelAI)
        return SUITABILITY_IDEAL;
    return ClassifySuitability(m_Suitability, player->m_IdealSuitability, player->m_SuitabilityTolerance);
}

double StarSystem::CalcSuitMod() const
{
    if (!m_pOwner) {
        LogWarningLevel(2, "StarSystem: CalcSuitMod() called for %s, but system has no player.\n",
                        m_Name.c_str());
        // With no owner to measure against, the largest value stands in, so an unowned system
        // reads as badly suited rather than perfect.
        return kMaxSuitability;
    }
    if (m_pOwner->m_bRebelAI)
        return 0.0;
    const double distance = std::fabs(static_cast<double>(m_pOwner->m_IdealSuitability) - m_Suitability);
    // The distance is capped at the owner's tolerance, so a system far outside it gives no more
    // than one just at its edge.
    return std::min(distance, static_cast<double>(m_pOwner->m_SuitabilityTolerance));
}

std::string StarSystem::FormatSuitability(float value)
{
    char text[64];
    // The value is shown in hundredths with two decimals: 0.1234 becomes "12.34".
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value) * 100.0);
    return text;
}

double StarSystem::GetSuitabilityDistance(const StrategyPlayer* player) const
{
    if (!player)
        return 0.0;
    // The sign is kept: positive when the system lies below the player's ideal, negative when
    // above.
    return static_cast<double>(player->m_IdealSuitability) - m_Suitability;
}

std::string StarSystem::IntegerAsText(int64_t value)
{
    return FormatGroupedNumber(value);
}

// The order of the tests sets the priority. A destroyed system is 5 whatever else holds; an owned
// one is 0 for its owner, 1 for a player with a positive relation to the owner and 2 otherwise.
// Exploration matters for unowned systems alone: 3 when explored, 4 when not.
int32_t StarSystem::GetRelationCategory(const StrategyPlayer* player) const
{
    if (m_bDestroyed)
        return 5;
    if (m_pOwner) {
        if (m_pOwner == player)
            return 0;
        return player && player->RelationTo(m_pOwner) > 0 ? 1 : 2;
    }
    return HasExplored(player) ? 3 : 4;
}

void StarSystem::CountShipsByClass(int32_t out[9]) const
{
    for (int32_t i = 0; i < 9; ++i)
        out[i] = 0;
    for (const StarFleet* fleet : m_Fleets) {
        if (!fleet)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            const StarShip* ship = fleet->GetShip(i);
            const ShipDesign* design = ship ? ship->m_pDesign : nullptr;
            // Ships without a design and those not marked as defence platforms are skipped, so the
            // totals cover defence platforms.
            if (!design || !design->m_Summary.m_bDefencePlatform)
                continue;
            ++out[0];
            const int32_t shipClass = design->GetShipClass();
            // Slot 0 is the total and slots 1 to 8 are the classes 0 to 7. A class outside that
            // range still counts in the total, so the slots need not add up to it.
            if (shipClass >= 0 && shipClass < kShipClassCount)
                ++out[1 + shipClass];
        }
    }
}

void StarSystem::SummarizeFleets(const StrategyPlayer* player, int32_t out[9]) const
{
    FleetListSummary(m_Fleets.data(), GetFleetCount(), player, out);
}

void StarSystem::AddFleet(StarFleet* fleet)
{
    if (!fleet)
        return;
    // A second entry for the same fleet would survive a single RemoveFleet, so a duplicate is
    // refused and logged.
    if (std::find(m_Fleets.begin(), m_Fleets.end(), fleet) != m_Fleets.end()) {
        LogWarningLevel(2, "StarSystem::AddFleet: fleet '%s' is already at %s.\n", fleet->m_Name.c_str(),
                        m_Name.c_str());
        return;
    }
    // The fleet takes over the system's position and location before it joins the list. The
    // owner's fleet bit must be set before UpdateAwareness, which reads it.
    fleet->m_Position = m_Position;
    fleet->SetLocation(this);
    SetBit(m_PlayerHasFleet, fleet->m_pOwner, true);
    m_Fleets.push_back(fleet);
    UpdateAwareness(fleet->m_pOwner);
}

void StarSystem::RemoveFleet(StarFleet* fleet)
{
    auto found = std::find(m_Fleets.begin(), m_Fleets.end(), fleet);
    // A null fleet is reported as well, with an empty name, whereas AddFleet ignores null
    // silently.
    if (!fleet || found == m_Fleets.end()) {
        LogWarningLevel(2, "StarSystem::RemoveFleet: fleet '%s' is not at %s.\n",
                        fleet ? fleet->m_Name.c_str() : "", m_Name.c_str());
        return;
    }
    // The hook runs while the fleet is still listed and still has its location, so it can see the
    // state before the departure.
    OnFleetRemoved(fleet);
    // The hook may not touch the list, but look the fleet up again all the same.
    found = std::find(m_Fleets.begin(), m_Fleets.end(), fleet);
    if (found != m_Fleets.end())
        m_Fleets.erase(found);
    StrategyPlayer* owner = fleet->m_pOwner;
    // The fleet is out of the list by now, so this finds just the owner's other fleets here. The
    // bit belongs to the player and not to one fleet, and it is cleared when the last one has
    // left.
    const bool ownerStays = std::any_of(m_Fleets.begin(), m_Fleets.end(), [owner](const StarFleet* other) {
        return other && other->m_pOwner == owner;
    });
    if (!ownerStays)
        SetBit(m_PlayerHasFleet, owner, false);
    // The location is cleared just if it still points here, so a place the hook may have given the
    // fleet is kept.
    if (fleet->GetLocation() == this)
        fleet->SetLocation(nullptr);
    UpdateAwareness(owner);
}

// Takes the system out of the old owner's lists before adding it to the new owner's, and accepts
// null on either side: a null new owner leaves the system unowned. The pointer list and the id
// list must change together, because they describe the same systems.
void StarSystem::SetOwner(StrategyPlayer* newOwner)
{
    StrategyPlayer* oldOwner = m_pOwner;
    // The owner's list holds IOwnedSystem pointers, so the search and the insertion use this
    // converted pointer.
    IOwnedSystem* owned = this;
    if (oldOwner) {
        std::vector<IOwnedSystem*>& list = oldOwner->m_OwnedSystems;
        list.erase(std::remove(list.begin(), list.end(), owned), list.end());
        // The ids are what a saved game keeps of the list.
        std::erase(oldOwner->m_OwnedSystemIds, GetID());
        if (oldOwner->m_pHomeSystem == this)
            oldOwner->m_pHomeSystem = nullptr;
        m_pOwner = nullptr;
        m_bAbandoned = false;
    }
    if (newOwner) {
        m_pOwner = newOwner;
        newOwner->m_OwnedSystems.push_back(owned);
        newOwner->m_OwnedSystemIds.push_back(GetID());
    }
    // Both calls read m_pOwner, so they follow the change. OnOwnerChanged comes last and finds
    // lists and masks already up to date.
    UpdateAwareness(oldOwner);
    UpdateAwareness(newOwner);
    OnOwnerChanged(oldOwner, newOwner);
}

int32_t StarSystem::CancelLastBuild()
{
    if (m_BuildQueue.empty())
        return 0;
    // The size before the call is what shows afterwards whether the game really took an order out
    // of the queue.
    const size_t before = m_BuildQueue.size();
    int32_t refund = 0;
    if (m_pGame)
        m_pGame->CancelBuild(this, m_BuildQueue.back().m_OrderID, true, refund);
    if (m_BuildQueue.size() == before) {
        // The game removed nothing: the order goes unrefunded all the same, so
        // a caller that cancels until the queue is empty always comes to an end.
        m_BuildQueue.pop_back();
        refund = 0;
    }
    return refund;
}

// Works like CancelLastBuild at the other end of the queue; the two must keep the same promise
// that a call on a filled queue shortens it.
int32_t StarSystem::CancelFirstBuild()
{
    if (m_BuildQueue.empty())
        return 0;
    const size_t before = m_BuildQueue.size();
    int32_t refund = 0;
    if (m_pGame)
        m_pGame->CancelBuild(this, m_BuildQueue.front().m_OrderID, true, refund);
    if (m_BuildQueue.size() == before) {
        // As above: the order goes unrefunded when the game removed nothing.
        m_BuildQueue.erase(m_BuildQueue.begin());
        refund = 0;
    }
    return refund;
}

void StarSystem::SetGate(const StrategyPlayer* player, bool on)
{
    // The gate bit alone can make a player present, so the combined mask is worked out again after
    // it changes.
    SetBit(m_PlayerHasGate, player, on);
    UpdateAwareness(player);
}

void StarSystem::UpdateAwareness(const StrategyPlayer* player)
{
    if (!player)
        return;
    // Owning the system, having a fleet in it or having a gate in it each count as presence. The
    // combined bit is recomputed in full, so losing a fleet does not clear it while the gate
    // remains.
    const bool present =
        m_pOwner == player || TestBit(m_PlayerHasFleet, player) || TestBit(m_PlayerHasGate, player);
    SetBit(m_PlayerHasAnything, player, present);
    // A visit is set but not taken back here: a player who leaves keeps the visited bit.
    if (present)
        SetBit(m_PlayerHasVisited, player, true);
}

void StarSystem::SetRecentBattle(int32_t playerIndex, int32_t turns)
{
    // A value out of range, negative ones included, becomes the maximum and not the nearest bound.
    // The limit must fit in four bits, or the value would spill into the next player's field.
    if (turns < 0 || turns > kMaxRecentBattleTurns) {
        LogWarningLevel(
            2, "StarSystem: A battle can only be considered recent for 0 to %d turns, not %d.  Using %d.\n",
            kMaxRecentBattleTurns, turns, kMaxRecentBattleTurns);
        turns = kMaxRecentBattleTurns;
    }
    const uint32_t shift = (4u * static_cast<uint32_t>(playerIndex)) & 31u;
    // The player's four bits are cleared before the new count goes in; without that, old and new
    // bits would mix, as 4 over 3 giving 7.
    m_RecentBattles = (m_RecentBattles & ~(15u << shift)) | (static_cast<uint32_t>(turns) << shift);
}

void StarSystem::SnapshotTurnStart()
{
    // Population and infrastructure are stored with their bonuses, because the trend functions
    // compare totals. Taking the snapshot again within a turn would wipe out the changes the
    // trends are meant to show.
    m_PrevPopulation = GetPopulation();
    m_PrevInfrastructure = GetInfrastructure();
    m_PrevSuitability = m_Suitability;
    m_PrevResources = m_Resources;
    m_PrevAsteroidResources = m_AsteroidResources;
}

void StarSystem::FillPlayerView(SystemPlayerView& view) const
{
    const int32_t turn = GetCurrentTurn();
    // Base values and bonuses are copied separately, so the view can be split the same way as the
    // system. Both turn fields get the same turn, which is 0 when the system has no game.
    view.m_TurnStamp = turn;
    view.m_ViewTurn = turn;
    view.m_Population = m_Population;
    view.m_Infrastructure = m_Infrastructure;
    view.m_Suitability = m_Suitability;
    view.m_Resources = m_Resources;
    view.m_AsteroidResources = m_AsteroidResources;
    view.m_ProhibitiveForRebelAI = m_ProhibitiveForRebelAI;
    view.m_PopulationBonus = m_PopulationBonus;
    view.m_InfrastructureBonus = m_InfrastructureBonus;
    view.m_PrevPopulation = m_PrevPopulation;
    view.m_PrevInfrastructure = m_PrevInfrastructure;
    view.m_PrevSuitability = m_PrevSuitability;
    view.m_PrevResources = m_PrevResources;
    view.m_PrevAsteroidResources = m_PrevAsteroidResources;
    view.m_PrevProhibitiveForRebelAI = m_PrevProhibitiveForRebelAI;
}

// Sets the total of base and bonus to the wanted number as far as the limits allow. A rise is put
// on the base alone and a drop uses up the bonus first, so the bonus does not grow here.
void StarSystem::SetPopulation(int32_t total)
{
    const int64_t population = m_Population;
    const int64_t bonus = m_PopulationBonus;
    const int64_t current = population + bonus;
    if (total == current)
        return;
    if (total > current) {
        // A rise goes to the colony itself, within the planet's cap. A planet
        // without a size (cap below 0) holds nobody rather than a negative count.
        const int64_t cap = static_cast<int64_t>(m_Size) * kPopulationPerSize;
        const int64_t grown = population + (total - population - bonus);
        m_Population = SaturateToInt(std::max<int64_t>(std::min(grown, cap), 0));
        return;
    }
    const int64_t drop = current - total;
    // With a base of 100 and a bonus of 30, a total of 90 means a drop of 40: the bonus pays 30
    // and the base 10, leaving 90 and 0. A negative bonus pays nothing.
    const int64_t fromBonus = std::min(drop, std::max<int64_t>(bonus, 0));
    m_PopulationBonus = SaturateToInt(bonus - fromBonus);
    m_Population = SaturateToInt(std::max<int64_t>(population - (drop - fromBonus), 0));
}

// Follows the same rule as SetPopulation, with 1.0 as the cap for the base value: rises go to the
// base, drops take the bonus first.
void StarSystem::SetInfrastructure(float total)
{
    // A value that is not a number (a damaged record or message) changes nothing.
    if (!std::isfinite(total))
        return;
    const double infrastructure = m_Infrastructure;
    const double bonus = m_InfrastructureBonus;
    const double current = GetInfrastructure();
    const double target = total;
    if (target == current)
        return;
    if (target > current) {
        const double grown = infrastructure + (target - infrastructure - bonus);
        m_Infrastructure = static_cast<float>(std::max(std::min(grown, 1.0), 0.0));
        return;
    }
    const double drop = current - target;
    const double fromBonus = std::min(drop, std::max(bonus, 0.0));
    m_InfrastructureBonus = static_cast<float>(bonus - fromBonus);
    m_Infrastructure = static_cast<float>(std::max(infrastructure - (drop - fromBonus), 0.0));
}

// Rebalances the four output shares after one of them was changed: the changed share keeps its
// value and the others are scaled to fill what is left of 1. Shares that have nothing to work on
// are set to zero first. A null system skips that step, and an unknown changedShare is treated as
// trade.
void StarSystem::SetOutput(PlayerRates& rates, const StarSystem* system, int32_t changedShare)
{
    bool forced[4] = {false, false, false, false};
    if (system) {
        const StrategyPlayer* owner = system->m_pOwner;
        // Terraforming has no use on a planet already at its owner's ideal, nor infrastructure
        // once the total reaches 1. The forced marks keep the refill below from giving those
        // shares anything.
        if (owner && system->m_Suitability == owner->m_IdealSuitability) {
            rates.m_Terraforming = 0.0f;
            forced[PlayerRates::SHARE_TERRAFORMING] = true;
        }
        if (system->GetInfrastructure() >= 1.0f) {
            rates.m_Infrastructure = 0.0f;
            forced[PlayerRates::SHARE_INFRASTRUCTURE] = true;
        }
    }

    // The SHARE_ numbers index this array and forced[] alike, so its order must match them.
    float* const shares[4] = {&rates.m_Trade, &rates.m_ShipConstruction, &rates.m_Terraforming,
                              &rates.m_Infrastructure};
    // Shares come from players' orders: one that is not a finite number
    // counts as nothing.
    for (float* share : shares)
        if (!std::isfinite(*share) || *share <= 0.0001)
            *share = 0.0f;
    rates.m_Trade = std::min(rates.m_Trade, 1.0f);

    int32_t changed = PlayerRates::SHARE_TRADE;
    if (changedShare == PlayerRates::SHARE_SHIPCONSTRUCTION ||
        changedShare == PlayerRates::SHARE_TERRAFORMING || changedShare == PlayerRates::SHARE_INFRASTRUCTURE)
        changed = changedShare;
    // The changed share keeps its value, but never more than the whole, so
    // the others cannot turn negative.
    *shares[changed] = std::min(*shares[changed], 1.0f);

    double sum = 0.0;
    for (int32_t i = 0; i < 4; ++i)
        if (i != changed)
            sum += *shares[i];
    // With the other shares all at zero there are no proportions to scale, so the usable ones get
    // equal tiny amounts. If trade is set to 0.4 and nothing is forced, three shares of 0.0001
    // grow to 0.2 each.
    if (sum == 0.0) {
        for (int32_t i = 0; i < 4; ++i)
            if (i != changed && !forced[i])
                *shares[i] = 0.0001f;
        sum = 0.0;
        for (int32_t i = 0; i < 4; ++i)
            if (i != changed)
                sum += *shares[i];
    }
    if (sum == 0.0)
        return;
    const double rest = 1.0 - static_cast<double>(*shares[changed]);
    // If ship construction is raised to 0.7 while the others stand at 0.2, 0.2 and 0.1, their sum
    // is 0.5 and 0.3 is left, so they become 0.12, 0.12 and 0.06.
    for (int32_t i = 0; i < 4; ++i)
        if (i != changed)
            *shares[i] = static_cast<float>(static_cast<double>(*shares[i]) / sum * rest);
}

bool StarSystem::ShareVisited(const StrategyPlayer* from, const StrategyPlayer* to)
{
    if (!from || !to || from == to)
        return false;
    // True is returned just when the visit is news to the receiver, so a caller can tell whether
    // anything was passed on.
    if (!HasVisited(from) || HasVisited(to))
        return false;
    SetVisited(to, true);
    return true;
}

void StarSystem::ApplyCombatPlanetFigures(const CombatPlanetFigures& figures)
{
    // The setters spread the new totals over base and bonus. Suitability has no bonus and is
    // clamped directly; a value that is not a number leaves it as it was.
    SetPopulation(TruncateToInt(figures.m_Population));
    SetInfrastructure(figures.m_Infrastructure);
    if (!std::isnan(figures.m_Suitability))
        m_Suitability = std::clamp(figures.m_Suitability, 0.0f, kMaxSuitability);
    m_Resources = figures.m_Resources;
}

void StarSystem::ApplyGrowth(int32_t population, float infrastructure, float suitabilityStep)
{
    if (!m_pOwner)
        return;
    // The owner's maximum also binds an existing population: one above it, for instance after the
    // suitability changed, is cut down to it even when the growth is zero.
    const int64_t maximum = GetMaxPopulation(m_pOwner);
    const int64_t grown = std::min(static_cast<int64_t>(m_Population) + population, maximum);
    m_Population = SaturateToInt(std::max<int64_t>(grown, 0));

    const double built = static_cast<double>(m_Infrastructure) + infrastructure;
    m_Infrastructure = static_cast<float>(std::max(std::min(built, 1.0), 0.0));

    const double ideal = m_pOwner->m_IdealSuitability;
    const double suitability = m_Suitability;
    // The step leads toward the ideal from either side and stops on it: from 0.48 with a step of
    // 0.05 and an ideal of 0.50 the result is exactly the ideal, not 0.53. IsFullyDeveloped
    // depends on that.
    if (suitability < ideal)
        m_Suitability = static_cast<float>(std::min(suitability + suitabilityStep, ideal));
    else if (suitability > ideal)
        m_Suitability = static_cast<float>(std::max(suitability - suitabilityStep, ideal));
}

// The amount is added, so using up resources takes a negative number and a positive one adds to
// the stock. An unknown mode is logged and changes nothing.
void StarSystem::ConsumeResources(int32_t amount, int32_t mode)
{
    const int64_t planet = m_Resources;
    const int64_t asteroids = m_AsteroidResources;
    const int64_t change = amount;
    int64_t newPlanet = planet;
    int64_t newAsteroids = asteroids;
    switch (mode) {
    case CONSUME_PROPORTIONAL: {
        const int64_t left = planet + asteroids + change;
        const int64_t both = planet + asteroids;
        // Both stocks shrink in the same ratio. With 300 on the planet, 100 in asteroids and an
        // amount of -40, 360 are left: the asteroids keep 360 * 100 / 400 = 90 and the planet gets
        // 270. With both stocks empty an added amount is halved.
        newAsteroids = both > 0 ? left * asteroids / both : left / 2;
        newPlanet = left - newAsteroids;
        break;
    }
    case CONSUME_ASTEROIDS_ONLY:
        newAsteroids = asteroids + change;
        break;
    case CONSUME_ASTEROIDS_FIRST:
        newAsteroids = asteroids + change;
        // What the asteroids cannot cover falls to the planet: 30 in asteroids and an amount of
        // -50 leave a shortfall of 20, taken from the planet. The negative rest becomes 0 in the
        // final clamp.
        if (newAsteroids < 0)
            newPlanet = planet + newAsteroids;
        break;
    case CONSUME_PLANET_ONLY:
        newPlanet = planet + change;
        break;
    case CONSUME_PLANET_FIRST:
        newPlanet = planet + change;
        if (newPlanet < 0)
            newAsteroids = asteroids + newPlanet;
        break;
    default:
        LogWarningLevel(2, "StarSystem: Unknown resource consumption mode %d.\n", mode);
        return;
    }
    m_Resources = SaturateToInt(std::max<int64_t>(newPlanet, 0));
    m_AsteroidResources = SaturateToInt(std::max<int64_t>(newAsteroids, 0));
}

void StarSystem::UseSupport(int32_t kind, float amount)
{
    if (kind != kSupportRepair) {
        LogWarningLevel(2, "StarSystem: Unsupported support type.\n");
        return;
    }
    const double left = static_cast<double>(m_RepairCapacity) - amount;
    // A negative amount gives capacity back, but not beyond the maximum.
    m_RepairCapacity =
        static_cast<float>(std::max(std::min(left, static_cast<double>(m_RepairCapacityMax)), 0.0));
}

// Orders are built in queue order, so the cost of those ahead counts too. With remaining costs of
// 50 and 70 and an output of 50, the second order needs 120 / 50, rounded up to 3 turns. An empty
// queue or an unknown order gives 0, and no output gives INT32_MAX.
int32_t StarSystem::EstimateBuildTurns(int32_t orderID) const
{
    if (m_BuildQueue.empty())
        return 0;
    SystemOutputReport report;
    ComputeOutputReport(report);
    const int64_t output = report.m_ShipConstructionOutput;
    if (output <= 0)
        return INT32_MAX;
    int64_t cost = 0;
    for (const BuildOrder& order : m_BuildQueue) {
        cost += order.m_RemainingConCost;
        if (order.m_OrderID == orderID)
            return SaturateToInt(DivideRoundingUp(cost, output));
    }
    return 0;
}

void StarSystem::EstimateBlueprintBuildTimes(const StarSystem* system,
                                             std::vector<BlueprintBuildEstimate>& estimates)
{
    for (BlueprintBuildEstimate& estimate : estimates) {
        // The estimates start at the largest values, so a missing system or one without output
        // reads as not finishing.
        estimate.m_Turns = std::numeric_limits<float>::max();
        estimate.m_TurnsToFinish = std::numeric_limits<int32_t>::max();
    }
    if (!system)
        return;
    SystemOutputReport report;
    system->ComputeOutputReport(report);
    const int64_t output = report.m_ShipConstructionOutput;
    if (output <= 0)
        return;
    int64_t queued = 0;
    for (const BuildOrder& order : system->m_BuildQueue)
        queued += order.m_RemainingConCost;
    for (BlueprintBuildEstimate& estimate : estimates) {
        // The blueprints are treated as joining the queue one after another, so their order in the
        // list matters. With 100 queued, a cost of 50 and an output of 40, m_Turns is 1.25 for the
        // blueprint alone and m_TurnsToFinish is 150 / 40 rounded up, 4.
        queued += estimate.m_Cost;
        estimate.m_Turns =
            static_cast<float>(static_cast<double>(estimate.m_Cost) / static_cast<double>(output));
        estimate.m_TurnsToFinish = SaturateToInt(DivideRoundingUp(queued, output));
    }
}

float StarSystem::GetDefenseRatingValue() const
{
    // The total output comes from the rates alone: the route income a full
    // report adds, a walk over every trade route, leaves it unchanged.
    SystemOutputReport report;
    if (m_pOwner)
        ComputeOutputForRates(report, m_OutputRates);
    return static_cast<float>(report.m_TotalOutput);
}

void StarSystem::GetDefenseRating(SystemDefenseRating& out) const
{
    // The counts must come first, because that call resets the whole record and would erase the
    // strength.
    GetDefenceFleetCounts(out);
    out.m_Strength = GetDefenseRatingValue();
}

void StarSystem::GetDefenceFleetCounts(SystemDefenseRating& out) const
{
    out = SystemDefenseRating();
    const StarFleet* fleet = GetDefenceFleet();
    if (!fleet)
        return;
    for (const auto& ship : fleet->m_Ships) {
        if (!ship)
            continue;
        ++out.m_Ships;
        // A ship without a design, or with a class outside the table, still counts in m_Ships but
        // in no hull class.
        const int32_t hullClass = ship->m_pDesign ? ship->m_pDesign->GetShipClass() : -1;
        if (hullClass >= 0 && hullClass < SystemDefenseRating::kHullClasses)
            ++out.m_ByHullClass[hullClass];
    }
}

PlaguePlayer* StarSystem::GetOwnerPlayer() const
{
    return m_pOwner;
}

RandomSource* StarSystem::GetPlagueRandomSource() const
{
    return m_pGame ? m_pGame->GetRandomSource() : nullptr;
}

NetworkIDMap* StarSystem::GetPlagueIDMap() const
{
    // The game's own id map is preferred; the general strategy map serves when there is no game or
    // the game has none.
    if (m_pGame)
        if (NetworkIDMap* ids = m_pGame->GetNetworkIDMap())
            return ids;
    return GetStrategyIDMap();
}

StrategyPlayer* StarSystem::GetOwnerIfSystemOrFleet(const StarMapNode* node)
{
    if (!node)
        return nullptr;
    // Systems and fleets keep their owners in different places, so each kind asks its own
    // accessor. Other locations have no owner and give null.
    if (node->m_Kind == KIND_STARSYSTEM) {
        const IStarSystem* system = node->AsStarSystem();
        return system ? system->GetOwner() : nullptr;
    }
    if (node->m_Kind == KIND_FLEET)
        return node->GetNodeOwner();
    return nullptr;
}

// Gives the node's own name, so a fleet answers with the fleet's name and not with where it is.
const char* StarSystem::GetName(const StarMapNode* node)
{
    if (!node)
        return "";
    switch (node->m_Kind) {
    case KIND_STARSYSTEM:
    case KIND_FLEET:
    case KIND_LOCATION:
        return node->GetDisplayName();
    default:
        return "";
    }
}

// Names the place where the node is, unlike GetName: a fleet standing at a system gives the
// system's name. A fleet without a location is named by the space it crosses.
const char* StarSystem::GetDisplayName(const StarMapNode* node)
{
    if (!node)
        return g_strCommonDeepSpace;
    switch (node->m_Kind) {
    case KIND_STARSYSTEM:
    case KIND_LOCATION:
        return node->GetDisplayName();
    case KIND_FLEET: {
        const StarFleet* fleet = node->AsGalaxyFleet();
        if (!fleet)
            return g_strCommonDeepSpace;
        if (const StarMapNode* place = fleet->GetLocation())
            return GetName(place);
        const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
        // The first waypoint decides for a fleet under way: the node drive means node space, and
        // any other drive or an empty list means deep space.
        if (waypoints && !waypoints->empty() && waypoints->front().GetTransport() == DRIVE_NODE)
            return g_strCommonNodeSpace;
        return g_strCommonDeepSpace;
    }
    default:
        return g_strCommonDeepSpace;
    }
}
