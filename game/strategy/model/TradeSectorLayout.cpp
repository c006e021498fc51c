// The layout of the trade sectors at launch, the views of them that the server
// hands each player, and the set-up of a raid on a player's trade.
//
// The layout runs once on every machine from the same systems in the same
// order, with float arithmetic only, so every machine lays out the same grid.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <memory>

namespace {

// Markers stay this far from the systems of their sector.
constexpr double kMarkerClearance = 1.0;
// Closer than this a system counts as lying on the marker.
constexpr double kMarkerMinLength = 0.00001;

// One grid cell while Build works on it. m_Cell is the snapped key from CellOf and later becomes
// the sector's centre; m_Marker is that point pushed clear of the members. The systems are
// borrowed from the game.
struct WorkingCell {
    Vec3 m_Cell;
    Vec3 m_Marker;
    std::vector<IStarSystem*> m_Systems;
};

// Finds the player's participant or appends one. The reference points into m_Participants, so a
// later call that appends can invalidate it: finish with one participant before asking for the
// next.
TurnEncounter::Participant& ParticipantOf(TurnEncounter& entry, StrategyPlayer* player)
{
    const int32_t index = entry.FindParticipant(player);
    if (index >= 0)
        return entry.m_Participants[static_cast<size_t>(index)];
    entry.m_Participants.emplace_back();
    entry.m_Participants.back().m_pPlayer = player;
    return entry.m_Participants.back();
}

} // namespace

// Finds the entry for the pair (a, b) or appends one that starts at zero. The order of the pair
// matters: (1, 2) and (2, 1) are two entries. The reference holds until the list next grows.
FreighterCount& FreighterCountEntry(std::vector<FreighterCount>& list, int32_t a, int32_t b)
{
    for (FreighterCount& entry : list)
        if (entry.m_A == a && entry.m_B == b)
            return entry;
    list.push_back({a, b, 0});
    return list.back();
}

// Groups the systems by grid cell, places a marker per cell, folds lone systems into a neighbour
// and makes one sector per remaining cell. New sectors are appended to m_Sectors, which is not
// emptied here. A size of zero lays out nothing.
void TradeSectorList::Build(float size)
{
    m_SectorSize = GridStep(size);
    if (m_SectorSize == 0.0f || !m_pGame)
        return;

    std::vector<std::unique_ptr<WorkingCell>> cells;
    for (int32_t i = 0; i < m_pGame->GetSystemCount(); ++i) {
        IStarSystem* system = m_pGame->GetSystemByIndex(i);
        if (!system)
            continue;
        const Vec3 key = CellOf(system->GetPosition(), m_SectorSize);
        // Cells stay in the order their first system turned up, because the grid ids and the tie
        // rule for lone systems below follow that order.
        auto found = std::find_if(cells.begin(), cells.end(),
                                  [&key](const auto& cell) { return !Vec3NotEqual(cell->m_Cell, key); });
        if (found == cells.end()) {
            cells.push_back(std::make_unique<WorkingCell>());
            cells.back()->m_Cell = key;
            found = cells.end() - 1;
        }
        (*found)->m_Systems.push_back(system);
    }

    // Markers are placed before lone systems move, so a system that joins later has no say in
    // where the marker of its new cell lies.
    for (auto& cell : cells) {
        const std::vector<const IStarSystem*> members(cell->m_Systems.begin(), cell->m_Systems.end());
        cell->m_Marker = RelaxPoint(cell->m_Cell, cell->m_Cell, members, kMarkerClearance, kMarkerMinLength);
    }

    // A lone system joins the cell nearest to it; the first cell wins a tie.
    for (size_t i = 0; i < cells.size();) {
        WorkingCell& lone = *cells[i];
        if (lone.m_Systems.size() >= 2) {
            ++i;
            continue;
        }
        const Vec3 at = lone.m_Systems.front()->GetPosition();
        WorkingCell* nearest = nullptr;
        double best = 0.0;
        for (auto& other : cells) {
            if (other.get() == &lone)
                continue;
            // Measured to the other cell's grid point, not to its marker or its members.
            const double distance = DistanceSquared(other->m_Cell, at);
            if (!nearest || distance < best) {
                nearest = other.get();
                best = distance;
            }
        }
        if (!nearest) {
            ++i;
            continue;
        }
        nearest->m_Systems.insert(nearest->m_Systems.end(), lone.m_Systems.begin(), lone.m_Systems.end());
        // The systems have to be copied out first, since erasing frees lone. i stays put because
        // the next cell slides into this slot. A lone cell that has just received a system holds
        // two and is passed over when its turn comes.
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
    }

    int32_t index = 0;
    for (const auto& cell : cells) {
        TradeSector* sector = m_pGame->CreateTradeSector(m_pGame->NextObjectID());
        if (!sector) {
            LogWarningLevel(2, "TradeSectorList::Build: no trade sector could be made for %zu systems\n",
                            cell->m_Systems.size());
            continue;
        }
        // Counted once the sector exists, so grid ids run 1, 2, 3 without gaps even when a cell
        // gets no sector.
        ++index;
        sector->m_Centre = cell->m_Cell;
        sector->m_Position = cell->m_Marker;
        sector->SetGridId(index);
        sector->m_Systems = cell->m_Systems;
        m_Sectors.push_back(sector);
    }
    RebuildIndex();
}

// Hands out the fixed part of the layout, which ApplySectorCreation reads back. The member systems
// are not in this record.
void TradeSectorList::MakeClientView(TradeSectorCreationRecord& out, const StrategyPlayer* player) const
{
    out.m_SectorSize = m_SectorSize;
    out.m_Sectors.clear();
    for (const TradeSector* sector : m_Sectors) {
        if (!sector)
            continue;
        TradeSectorCreationEntry entry;
        entry.m_SectorId = sector->GetID();
        entry.m_Name = sector->GetName();
        entry.m_GridId = sector->GetGridId();
        entry.m_Position = sector->m_Position;
        entry.m_Centre = sector->m_Centre;
        out.m_Sectors.push_back(entry);
    }
}

// Sync state goes out for the whole sector list, but routes are limited to the player's own,
// whatever their status. Without a player the record carries index -1, range 0 and no routes;
// SetTradeRange ignores that index on arrival.
void TradeSectorList::MakePlayerView(TradeSectorUpdateRecord& out, const StrategyPlayer* player) const
{
    out.m_PlayerIndex = player ? player->m_PlayerIndex : -1;
    out.m_TradeValue = GetTradeRange(player);
    out.m_Sectors.clear();
    for (const TradeSector* sector : m_Sectors) {
        if (!sector)
            continue;
        TradeSectorUpdateEntry entry;
        entry.m_SectorId = sector->GetID();
        entry.m_Sync = sector->MakeSyncRecord();
        out.m_Sectors.push_back(std::move(entry));
    }
    out.m_Routes.clear();
    if (!player)
        return;
    for (const TradeRoute& route : m_Routes)
        if (route.m_OwnerId == static_cast<int32_t>(player->GetID()))
            out.m_Routes.push_back(route);
}

// Picks a raider at random among the candidates and settles where it strikes. The convoy and
// escort are formed after the other checks, so a raid turned down earlier forms no fleets. On
// failure out holds its defaults.
bool TradeSectorList::PrepareRaid(const TradeRaidRequest& request, TradeRaidSetup& out)
{
    out = TradeRaidSetup();
    const NetworkIDMap* ids = GetIDMap();
    const uint32_t targetId = static_cast<uint32_t>(request.m_Route.m_OwnerId);
    if (!m_pGame || !ids || !dynamic_cast<StrategyPlayer*>(ids->Find(targetId)))
        return false;

    std::vector<StarFleet*> candidates;
    if (!FindRaidCandidates(&request, &candidates))
        return false;
    // Both ends of the range count, hence the minus one. The pick relies on FindRaidCandidates
    // returning true with at least one candidate in the list.
    const int32_t pick = m_pGame->GetRandom().IntInRange(0, static_cast<int32_t>(candidates.size()) - 1);
    StarFleet* raider = candidates[static_cast<size_t>(pick)];

    IStarSystem* system = nullptr;
    Vec3 position;
    bool onRoute = false;
    if (!GetRouteAttackPosition(system, position, onRoute, &request.m_Route, raider))
        return false;

    StarFleet* convoy = FormConvoy(request);
    if (!convoy)
        return false;
    // A raid goes ahead without an escort; BuildRaidEncounter tests for null before adding it.
    out.m_pEscort = FormEscort(request);
    out.m_pSystem = system;
    out.m_Position = position;
    out.m_bOnRoute = onRoute;
    out.m_pRaidedSector = GetSectorOfRoute(&request.m_Route);
    out.m_pRaidedPlayer = m_pGame->FindPlayerById(request.m_Route.m_OwnerId);
    out.m_pRaider = raider;
    out.m_pConvoy = convoy;
    return true;
}

bool TradeSectorList::BuildRaidEncounter(TurnEncounter& entry, const TradeRaidRequest& request)
{
    TradeRaidSetup setup;
    if (!PrepareRaid(request, setup))
        return false;
    if (setup.m_pSystem) {
        entry.InitAtLocation(setup.m_pSystem);
    } else {
        // No system means the raid takes place at a bare point, so the encounter carries the
        // position alone.
        entry.m_pSystem = nullptr;
        entry.m_Position = setup.m_Position;
    }
    entry.m_bFirstFlag = setup.m_bOnRoute;
    entry.m_bNodeSpace = false;
    entry.m_pRaidedParty = setup.m_pRaidedSector;
    TurnEncounter::Participant& raided = ParticipantOf(entry, setup.m_pRaidedPlayer);
    // The raided side's fleets go in before the raider is looked up, because that lookup may
    // append a participant and leave this reference dangling.
    raided.m_Fleets.push_back(setup.m_pConvoy);
    if (setup.m_pEscort)
        raided.m_Fleets.push_back(setup.m_pEscort);
    TurnEncounter::Participant& raider = ParticipantOf(entry, setup.m_pRaider->m_pOwner);
    raider.m_Fleets.push_back(setup.m_pRaider);
    raider.m_bAttacker = true;
    return true;
}
