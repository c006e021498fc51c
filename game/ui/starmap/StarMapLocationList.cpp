/*
 * Gathers what the panels show about one map location for one viewer: the fleets there, their ship
 * counts, gate owners, possible fleet actions and the viewer's forces. Build stores the client and
 * viewer and then calls Fill, which resets the old result and derives everything again. Gate
 * fleets are split off first; the rest are sorted by owner, and the ranges, counts and role icons
 * all rest on that order.
 */
#include "game/ui/starmap/StarMapLocationList.h"

#include "game/defs/SectionDictionary.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// INT32_MAX sorts fleets without an owner last and also fails the later test against the player
// count, so they get no range and no player total.
int32_t OwnerIndex(const StarFleet* fleet)
{
    return fleet->m_pOwner ? fleet->m_pOwner->GetPlayerIndex() : INT32_MAX;
}

// A gate fleet: permanent, with a gate ship first.
bool IsGateFleet(const StarFleet* fleet)
{
    if (!fleet->m_bPermanent || fleet->GetShipCount() == 0)
        return false;
    const StarShip* first = fleet->GetShip(0);
    return first && first->m_pDesign && (first->m_pDesign->m_AbilityFlags & SECTIONFLAG_GATESHIP) != 0;
}

} // namespace

// Numbers of ships add up, while sensor range takes the larger value and flags are merged: ranges
// 3 and 5 give 5, not 8.
void StarMapLocationList::AddCounts(FleetShipCounts& a, const FleetShipCounts& b)
{
    a.m_Ships += b.m_Ships;
    for (int32_t c = 0; c < 3; ++c)
        a.m_ByClass[c] += b.m_ByClass[c];
    a.m_Deployed += b.m_Deployed;
    a.m_SensorRange = std::max(a.m_SensorRange, b.m_SensorRange);
    a.m_AnyScanner |= b.m_AnyScanner;
    a.m_ShipFlags |= b.m_ShipFlags;
    a.m_DesignAbilities |= b.m_DesignAbilities;
}

// The first matching row wins, so the order of the table is the priority. The result doubles as a
// bit position in the role mask, so roles must stay small and distinct.
int32_t StarMapLocationList::DesignRole(uint32_t abilities)
{
    // Roles follow the ship actions whose icons show them; the most telling ability
    // first: a colony ship that also mines is a colony ship.
    static constexpr struct {
        uint32_t m_Ability;
        int32_t m_Role;
    } kRoles[] = {
        {SECTIONFLAG_COLONIZER, 1}, {SECTIONFLAG_GATESHIP, 2},  {SECTIONFLAG_REFINERY, 3},
        {SECTIONFLAG_MINING, 4},    {SECTIONFLAG_FREIGHTER, 5}, {SECTIONFLAG_PRISONERS, 7},
    };
    for (const auto& role : kRoles)
        if (abilities & role.m_Ability)
            return role.m_Role;
    return 0;
}

// Picks one main gate owner and sorts the others into allied and other. The viewer comes first,
// then the first marked player with a relation above 0, then simply the first marked. With marks
// {1, 3, 4}, viewer 2 and a good relation only to 3, the owner is 3, allied is empty and others is
// {1, 4}. Returns false only when nothing is marked.
bool StarMapLocationList::RankGateOwners(const StrategyClient& client, const StrategyPlayer* viewer,
                                         const std::vector<int32_t>& marked, int32_t& outOwner,
                                         std::vector<int32_t>& outAllied, std::vector<int32_t>& outOthers)
{
    outOwner = -1;
    outAllied.clear();
    outOthers.clear();
    if (marked.empty())
        return false;
    auto relation = [&](int32_t index) {
        const StrategyPlayer* player = client.GetPlayer(index);
        // Without a viewer or a player at the index the relation counts as 0, which is not allied.
        return viewer && player ? viewer->RelationTo(player) : 0;
    };
    const int32_t own = viewer ? viewer->GetPlayerIndex() : -1;
    if (std::find(marked.begin(), marked.end(), own) != marked.end()) {
        outOwner = own;
    } else {
        for (int32_t index : marked)
            if (relation(index) > 0) {
                outOwner = index;
                break;
            }
        if (outOwner < 0)
            outOwner = marked.front();
    }
    for (int32_t index : marked) {
        if (index == outOwner)
            continue;
        (relation(index) > 0 ? outAllied : outOthers).push_back(index);
    }
    return true;
}

// Leaves the client and viewer alone, because Fill calls this first and still needs both
// afterwards.
void StarMapLocationList::Clear()
{
    m_pNode = nullptr;
    m_pSystem = nullptr;
    m_Fleets.clear();
    m_Ranges.clear();
    m_FleetCounts.clear();
    m_PlayerCounts.clear();
    m_OtherPlayers.clear();
    m_OwnFleets.clear();
    m_OwnForces = FleetShipCounts();
    m_bOwnForces = false;
    std::fill(std::begin(m_SystemClassCounts), std::end(m_SystemClassCounts), 0);
    m_Name.clear();
    m_Position = Vec3();
    m_ActionMask = 0;
    m_RoleMask = 0;
    m_bGate = false;
    m_GateOwner = -1;
    m_AlliedGateOwners.clear();
    m_OtherGateOwners.clear();
}

void StarMapLocationList::Build(const StrategyClient& client, const StarMapNode* location,
                                const StrategyPlayer* viewer)
{
    // The panels keep the map position.
    SetClient(&client, viewer);
    Fill(location, location ? location->GetPosition() : Vec3());
}

// Needs the client set beforehand; without it or without a location the list stays cleared. The
// position is passed in apart from the node, so a caller can keep one that differs from the node's
// own.
void StarMapLocationList::Fill(const StarMapNode* location, const Vec3& worldPosition)
{
    Clear();
    if (!location || !m_pClient)
        return;
    const StrategyClient& client = *m_pClient;
    const StrategyPlayer* viewer = m_pViewer;
    m_pNode = location;
    m_pSystem = location->GetNodeKind() == StarMapNode::KIND_STARSYSTEM
                    ? const_cast<StarSystem*>(dynamic_cast<const StarSystem*>(location))
                    : nullptr;
    m_Name = StarSystem::GetDisplayName(location);
    m_Position = worldPosition;

    std::vector<StarFleet*> here;
    client.CollectFleetsAt(here, location);
    const int32_t players = client.GetPlayerCount();
    const int32_t viewerIndex = viewer ? viewer->GetPlayerIndex() : -1;
    std::vector<int32_t> gateMarks;
    std::vector<StarFleet*> occupants;
    for (StarFleet* fleet : here) {
        if (!fleet)
            continue;
        if (IsGateFleet(fleet)) {
            // A gate counts only once the viewer's sensors see the fleet well.
            const int32_t owner = fleet->m_pOwner ? fleet->m_pOwner->GetPlayerIndex() : -1;
            // The sensor test applies to the viewer's own gates as well, and without a viewer no
            // gate is marked. The search keeps each owner to one mark, however many gate fleets it
            // has here.
            if (owner >= 0 && viewerIndex >= 0 && fleet->GetSensorLevelA(viewerIndex) > 1 &&
                std::find(gateMarks.begin(), gateMarks.end(), owner) == gateMarks.end())
                gateMarks.push_back(owner);
            // Gate fleets stop here, seen or not, so they appear in no fleet list, range or ship
            // count.
            continue;
        }
        occupants.push_back(fleet);
    }
    // Grouped by owner in player order; fleets keep their order within a group,
    // and fleets without an owner come last.
    std::stable_sort(occupants.begin(), occupants.end(),
                     [](const StarFleet* a, const StarFleet* b) { return OwnerIndex(a) < OwnerIndex(b); });
    m_Fleets = occupants;

    m_Ranges.assign(players, StarMapLocationRange());
    m_PlayerCounts.assign(players, FleetShipCounts());
    // Runs parallel to the fleet list: the same index gives a fleet and its counts.
    m_FleetCounts.resize(m_Fleets.size());
    for (size_t i = 0; i < m_Fleets.size(); ++i) {
        StarFleet* fleet = m_Fleets[i];
        fleet->CountShipsByClass(m_FleetCounts[i]);
        if (viewer && fleet->m_pOwner == viewer) {
            m_OwnFleets.push_back(fleet);
            for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                if (const StarShip* ship = fleet->GetShip(s); ship && ship->m_pDesign)
                    m_RoleMask |= 1 << DesignRole(ship->m_pDesign->m_AbilityFlags);
        }
        const int32_t owner = OwnerIndex(fleet);
        if (owner < 0 || owner >= players)
            continue;
        StarMapLocationRange& range = m_Ranges[owner];
        // First and last are both inclusive and rely on the sort keeping an owner's fleets
        // together. Sorted owners 0, 0, 2 give player 0 the range 0 to 1, player 2 the range 2 to
        // 2, and player 1 an empty one.
        if (range.IsEmpty())
            range.m_First = static_cast<int32_t>(i);
        range.m_Last = static_cast<int32_t>(i);
        // The viewer's entry in the player totals stays zero; the viewer's forces are summed
        // separately below.
        if (fleet->m_pOwner != viewer)
            AddCounts(m_PlayerCounts[owner], m_FleetCounts[i]);
    }
    // Role 0 (no special role) shows no icon.
    m_RoleMask &= ~1;
    for (int32_t p = 0; p < players; ++p)
        if (p != viewerIndex && !m_Ranges[p].IsEmpty())
            m_OtherPlayers.push_back(p);

    if (m_pSystem) {
        // Ascending order makes the choice of gate owner independent of fleet order: among equal
        // candidates the lowest player index wins.
        std::sort(gateMarks.begin(), gateMarks.end());
        m_bGate =
            RankGateOwners(client, viewer, gateMarks, m_GateOwner, m_AlliedGateOwners, m_OtherGateOwners);
    }

    // Gate fleets are not among the own fleets, so a viewer with nothing else here is offered no
    // actions.
    if (viewer && !m_OwnFleets.empty()) {
        // The validators read the game but change nothing.
        auto* player = const_cast<StrategyPlayer*>(viewer);
        auto* node = const_cast<StarMapNode*>(location);
        FleetActionRefuel refuel;
        FleetActionRepair repair;
        if (refuel.ValidateLocation(player, node))
            m_ActionMask |= kActionRefuel;
        if (repair.ValidateLocation(player, node))
            m_ActionMask |= kActionRepair;
    }

    // Only the owner of a system gets this summary; elsewhere the flag stays false and the totals
    // stay zero.
    if (m_pSystem && viewer && m_pSystem->GetOwner() == viewer) {
        m_bOwnForces = true;
        for (size_t i = 0; i < m_Fleets.size(); ++i)
            if (m_Fleets[i]->m_pOwner == viewer)
                AddCounts(m_OwnForces, m_FleetCounts[i]);
        int32_t counts[9] = {};
        m_pSystem->CountShipsByClass(counts);
        // Slot 0 is skipped, so classes 0 to 2 come from slots 1 to 3.
        for (int32_t c = 0; c < 3; ++c)
            m_SystemClassCounts[c] = counts[1 + c];
    }
}

// An index outside the player table gives an empty range, which also covers a list that has been
// cleared or not yet filled.
StarMapLocationRange StarMapLocationList::GetRange(int32_t playerIndex) const
{
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(m_Ranges.size()))
        return StarMapLocationRange();
    return m_Ranges[playerIndex];
}
