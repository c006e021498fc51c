/*
 * Keeps a cached route from the selected fleet to the hovered node. Update compares both pointers
 * with those of the last build and calls Rebuild only on a change, so the route search does not
 * run every frame. Rebuild empties the old result first, then fills the waypoints from the route
 * finder's records or with one direct leg.
 */
#include "game/ui/starmap/StarMapPathPreview.h"

#include "engine/core/Log.h"
#include "engine/ui/CommandRegistry.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/StarMapViewAccess.h"
#include "game/ui/starmap/StarMapViewRules.h"

void StarMapPathPreview::Clear()
{
    m_Waypoints.clear();
    m_pTracked = nullptr;
    m_pFleet = nullptr;
    m_bUsedRouteFinder = false;
    m_LastFlags = 0;
}

void StarMapPathPreview::Update(const StarMapViewAccess& view, StrategyClient& client)
{
    if (view.GetMode() != kMoveMode) {
        Clear();
        return;
    }
    StarMapNode* hovered = view.GetHoveredObject();
    // A selection that is not a fleet casts to null, which Rebuild turns into an empty path.
    auto* fleet = dynamic_cast<StarFleet*>(view.GetSelectedObject());
    // Modifiers are not part of this test: pressing Ctrl over the same node takes effect at the
    // next rebuild.
    if (hovered == m_pTracked && fleet == m_pFleet)
        return;
    Rebuild(view, client, fleet, hovered, GetModifierState());
}

void StarMapPathPreview::Rebuild(const StarMapViewAccess& view, StrategyClient& client, StarFleet* fleet,
                                 StarMapNode* target, uint32_t modifiers)
{
    m_Waypoints.clear();
    // The pair is stored before the early returns, so a target without a path is not searched
    // again each frame.
    m_pTracked = target;
    m_pFleet = fleet;
    m_bUsedRouteFinder = false;
    m_LastFlags = 0;
    // No path to the fleet itself or to the place it stands at.
    if (!fleet || !target || target == fleet || target == fleet->GetLocation() || !fleet->m_pOwner)
        return;
    const bool ctrl = (modifiers & MODIFIER_CTRL) != 0;
    const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
    if (PreviewUsesRouteFinder(ctrl, shift, fleet->GetDriveType())) {
        RouteFinder* finder = client.GetRouteFinder();
        if (!finder) {
            LogWarning("StarMapPathPreview::Rebuild: the client has no route finder\n");
            return;
        }
        const bool nodeDrive =
            SpeciesInfo::GetDriveType(fleet->m_pOwner->m_Species) == RouteFinder::kNodeDrive;
        m_LastFlags = PreviewRouteFlags(nodeDrive, view.GetRouteOption() != 0);
        // Set before the search, so it stays true even when no route is found.
        m_bUsedRouteFinder = true;
        // The finder writes into this fixed-size buffer and reports its use in count; the resize
        // below drops the unused tail.
        std::vector<RouteRecord> records(kPreviewMaxWaypoints);
        int32_t count = 0;
        // Node-line hops are limited by the fleet's jump range: its shortest ship range.
        if (!finder->FindRoute(m_LastFlags, fleet, nullptr, fleet->GetMinMaxRange(), fleet, target,
                               records.data(), count, kPreviewMaxWaypoints))
            return;
        records.resize(count);
        // The first record is the fleet's own location.
        for (const RouteRecord& record : PreviewWaypoints(records)) {
            StarMapPreviewWaypoint waypoint;
            waypoint.m_pNode = record.m_pNode;
            waypoint.m_Kind = record.m_Kind;
            waypoint.m_Time = record.m_Time;
            // Speed depends on the leg's kind, so legs of one route can differ in speed.
            waypoint.m_Speed = fleet->GetSpeedFor(record.m_Kind);
            m_Waypoints.push_back(waypoint);
        }
        return;
    }
    StarMapPreviewWaypoint waypoint;
    waypoint.m_pNode = target;
    // The kind comes first because both the speed and the travel time are computed from it.
    waypoint.m_Kind = fleet->GetRouteKind(fleet, target);
    waypoint.m_Speed = fleet->GetSpeedFor(waypoint.m_Kind);
    waypoint.m_Time = fleet->TravelTime(fleet, target, waypoint.m_Kind);
    m_Waypoints.push_back(waypoint);
}
