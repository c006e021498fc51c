/*
 * Loads and saves a flight plan through nested field walks: the plan walks its waypoints, and each
 * waypoint walks its node route. One Fields template per class serves both directions, so a
 * field's name and place are written once.
 */
#include "game/strategy/galaxy/FlightPlan.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

template <class F> void NodeRoute::Fields(F& f)
{
    f.Int("nrp", m_PathId);
    f.Int("nrf", m_From);
    f.Int("nrt", m_To);
}
DEFINE_FIELD_SAVE_LOAD(NodeRoute)

template <class F> void Waypoint::Fields(F& f)
{
    f.Int("Wpt", m_DestId);
    f.Int("Tp", m_Transport);
    // Older streams kept only the path id; a positional stream always holds the route.
    if (!f.Optional().Object("nrt", m_Route))
        f.Legacy().Int("path", m_Route.m_PathId);
}
DEFINE_FIELD_SAVE_LOAD(Waypoint)

bool FlightPlan::HasWaypoint(uint32_t id) const
{
    for (const Waypoint& waypoint : m_Waypoints)
        if (waypoint.m_DestId == id)
            return true;
    return false;
}

// Asking for -1 matches a leg that has no path yet, since that is the default path id.
bool FlightPlan::UsesPath(int32_t pathId) const
{
    for (const Waypoint& waypoint : m_Waypoints)
        if (waypoint.m_Route.m_PathId == pathId)
            return true;
    return false;
}

template <class F> void FlightPlan::Fields(F& f)
{
    int32_t olderCount = 0;
    if (f.Legacy().Int("NumWpt", olderCount)) {
        // The older form lists the waypoints flat: "Wpt", "Tp" and "path" each.
        f.LoadOnly([&](IDataStream& stream) {
            m_Waypoints.clear();
            // Checked before the resize: cast to size_t, a count of -1 would become the largest
            // possible size.
            if (olderCount < 0 || olderCount > kMaxSerializedCount) {
                LogWarning("FlightPlan::Load: %d waypoints is out of range; the plan is left empty.\n",
                           olderCount);
                // The return leaves only this lambda; the walk still goes on to the speed and the
                // fields after it.
                stream.MarkFailed();
                return;
            }
            m_Waypoints.resize(static_cast<size_t>(olderCount));
            for (Waypoint& waypoint : m_Waypoints) {
                // The elements are fresh after clear and resize, so a missing item leaves node 0,
                // transport 0 or path -1.
                f.Optional().Int("Wpt", waypoint.m_DestId);
                f.Optional().Int("Tp", waypoint.m_Transport);
                f.Optional().Int("path", waypoint.m_Route.m_PathId);
            }
        });
    } else {
        f.Vector("wpts", m_Waypoints);
    }
    // A positional stream depends on this order, so keep the fields in sequence.
    f.Float("FPsp2", m_Speed);
    f.Int("FPeta2", m_ETA);
    // The origin node's id, dropped since the origin is kept as a position.
    int32_t originId = 0;
    f.Legacy().Int("FPognid", originId);
    f.Object("FPogn2", m_Origin);
    f.Object("FPdpos", m_DestinationPosition);
    f.Int("pnd", m_DepartureId);
}
DEFINE_FIELD_SAVE_LOAD(FlightPlan)
