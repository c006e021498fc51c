/*
 * Keeps, for each fleet, the chain of route segments drawn on the star map, and passes visible
 * ones to the renderer. UpdateFleetSegments is the main path: it finds or creates the fleet's
 * entry, walks the waypoints to set each segment's end nodes, trims the surplus and reapplies
 * hiding. Selection, the hide flag and the phase live in the set and are copied into the segments,
 * so a change to one has to be pushed out to existing lines. Lines are held through unique_ptr, so
 * a FleetLine keeps its address while the vectors grow, but dies once its segment is trimmed,
 * cleared or removed.
 */
#include "game/ui/starmap/FleetLineSet.h"

#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cmath>

FleetLineSet::FleetLineSet(std::unique_ptr<FleetLineRenderer> renderer) : m_pRenderer(std::move(renderer))
{
}

FleetLineSet::~FleetLineSet() = default;

// A linear search that returns the first match. The pointer goes into m_Entries, so it must not be
// kept across a call that adds or erases entries.
FleetLineSet::Entry* FleetLineSet::FindEntry(const StarMapNode* fleet)
{
    for (Entry& e : m_Entries) {
        if (e.first == fleet)
            return &e;
    }
    return nullptr;
}

// The new line takes the current phase and hide state, so it is in step with its neighbours at
// once. Its colour stays the white default until SetFleetColor runs.
FleetLine* FleetLineSet::AddLine(StarMapNode* fleet, StarMapNode* from, StarMapNode* to, int32_t transport)
{
    Entry* entry = FindEntry(fleet);
    if (!entry) {
        m_Entries.emplace_back(fleet, std::vector<std::unique_ptr<FleetLine>>());
        entry = &m_Entries.back();
    }
    auto line = std::make_unique<FleetLine>();
    line->m_pFrom = from;
    line->m_pTo = to;
    line->m_Transport = transport;
    line->m_Phase = m_Phase;
    line->m_bHidden = m_bHide && fleet != m_pSelected;
    entry->second.push_back(std::move(line));
    return entry->second.back().get();
}

const FleetLineSet::SegmentList* FleetLineSet::GetLines(const StarMapNode* fleet) const
{
    // The cast only lets the non-const lookup be shared; FindEntry changes nothing.
    Entry* entry = const_cast<FleetLineSet*>(this)->FindEntry(fleet);
    return entry ? &entry->second : nullptr;
}

void FleetLineSet::DrawLine(const StarMapViewAccess& view, const FleetLine& line)
{
    // A segment made before its first update has no ends yet.
    if (line.m_bHidden || !m_pRenderer || !line.m_pFrom || !line.m_pTo)
        return;
    m_pRenderer->DrawLine(view, line.m_pFrom, line.m_pTo, line.m_Transport, line.m_Color, line.m_Phase);
}

void FleetLineSet::AdvancePhase(float frameTime)
{
    // One full loop takes 2 units of frameTime. From phase 0.9 a step of 0.4 gives 1.1, which
    // wraps to 0.1.
    m_Phase = std::fmod(m_Phase + frameTime * 0.5f, 1.0f);
    // fmod keeps the sign of its first argument, so a negative frame time could leave the phase
    // below 0; adding 1 brings it back into range.
    if (m_Phase < 0.0f)
        m_Phase += 1.0f;
    for (Entry& e : m_Entries) {
        for (auto& line : e.second)
            line->m_Phase = m_Phase;
    }
}

int32_t FleetLineSet::WantedSegments(const StarFleet* fleet) const
{
    const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
    const int32_t count = waypoints ? static_cast<int32_t>(waypoints->size()) : 0;
    if (fleet->m_pOwner && m_pLocalPlayer && fleet->m_pOwner->RelationTo(m_pLocalPlayer) == 2)
        return count;
    // With three waypoints a fleet of another relation, or one without an owner, gets one segment;
    // with no waypoints the result is 0.
    return std::min(count, 1);
}

std::unique_ptr<FleetLine> FleetLineSet::MakeSegment(const StarFleet* fleet, int32_t routeKind) const
{
    auto segment = std::make_unique<FleetLine>();
    segment->m_Transport = routeKind;
    segment->m_Phase = m_Phase;
    GetSystemDisplayColor(fleet->m_pOwner, segment->m_Color);
    return segment;
}

// Appends without looking for an existing entry, so call it only for a fleet that has none, as
// UpdateFleetSegments does; a second entry would never be found by FindEntry.
FleetLineSet::SegmentList* FleetLineSet::CreateFleetSegments(StarFleet* fleet)
{
    if (!fleet)
        return nullptr;
    const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
    if (!waypoints || waypoints->empty() || !fleet->FindNode(waypoints->front().GetDestID()))
        return nullptr;
    SegmentList segments;
    const int32_t wanted = WantedSegments(fleet);
    for (int32_t i = 0; i < wanted; ++i)
        segments.push_back(MakeSegment(fleet, (*waypoints)[i].GetTransport()));
    m_Entries.emplace_back(fleet, std::move(segments));
    ApplyHidden(fleet);
    return &m_Entries.back().second;
}

bool FleetLineSet::UpdateFleetSegments(StarFleet* fleet)
{
    if (!fleet)
        return true;
    Entry* entry = FindEntry(fleet);
    SegmentList* segments = entry ? &entry->second : CreateFleetSegments(fleet);
    if (!segments)
        return true;
    const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
    if (!waypoints || waypoints->empty()) {
        segments->clear();
        return true;
    }
    const int32_t wanted = WantedSegments(fleet);
    // The first segment starts at the fleet itself; after that each one starts where the last
    // ended, which keeps the chain unbroken.
    StarMapNode* previous = fleet;
    size_t stop = 0;
    for (int32_t i = 0; i < wanted; ++i) {
        const Waypoint& waypoint = (*waypoints)[i];
        StarMapNode* node = fleet->FindNode(waypoint.GetDestID());
        if (!node)
            break; // a route never shows a segment to a node it cannot resolve
        // stop grows by one per pass, so at most one segment is missing here. Reused segments keep
        // their colour; a change of owner reaches them through SetFleetColor.
        if (stop >= segments->size())
            segments->push_back(MakeSegment(fleet, waypoint.GetTransport()));
        FleetLine& segment = *(*segments)[stop];
        segment.m_pFrom = previous;
        segment.m_pTo = node;
        segment.m_Transport = waypoint.GetTransport();
        previous = node;
        ++stop;
    }
    // Example: if the second of three waypoints cannot be resolved, stop is 1 and only the segment
    // from the fleet to the first waypoint remains.
    segments->resize(stop);
    ApplyHidden(fleet);
    return true;
}

void FleetLineSet::ApplyHidden(const StarMapNode* fleet)
{
    Entry* entry = FindEntry(fleet);
    if (!entry)
        return;
    bool hidden = m_bHide && fleet != m_pSelected;
    for (auto& line : entry->second)
        line->m_bHidden = hidden;
}

void FleetLineSet::SetSelectedFleet(StarMapNode* fleet)
{
    if (fleet == m_pSelected)
        return;
    StarMapNode* previous = m_pSelected;
    // Must come before both ApplyHidden calls, since they compare against m_pSelected: the old
    // fleet may now be hidden and the new one shown.
    m_pSelected = fleet;
    ApplyHidden(previous);
    ApplyHidden(fleet);
}

void FleetLineSet::ToggleHidden()
{
    m_bHide = !m_bHide;
    for (Entry& e : m_Entries) {
        for (auto& line : e.second)
            line->m_bHidden = m_bHide;
    }
    // The loop hid the selected fleet's lines with the rest; this brings them back.
    ApplyHidden(m_pSelected);
}

void FleetLineSet::SetFleetColor(const StarMapNode* fleet)
{
    Entry* entry = FindEntry(fleet);
    if (!entry)
        return;
    float colour[4];
    GetSystemDisplayColor(fleet->GetNodeOwner(), colour);
    for (auto& line : entry->second)
        std::copy(colour, colour + 4, line->m_Color);
}

void FleetLineSet::ClearFleet(const StarMapNode* fleet)
{
    // The emptied entry stays, so the fleet keeps its place in the drawing order.
    if (Entry* entry = FindEntry(fleet))
        entry->second.clear();
}

void FleetLineSet::RemoveFleet(const StarMapNode* fleet)
{
    // Another fleet's entry goes as a whole even if just one of its lines touches this node, so no
    // line keeps a pointer to it. That fleet's next UpdateFleetSegments builds the entry anew.
    std::erase_if(m_Entries, [fleet](const Entry& e) {
        return e.first == fleet || std::any_of(e.second.begin(), e.second.end(), [fleet](const auto& line) {
                   return line->m_pFrom == fleet || line->m_pTo == fleet;
               });
    });
    if (m_pSelected == fleet)
        m_pSelected = nullptr;
}

void FleetLineSet::CollectAll(std::vector<FleetLine*>& out) const
{
    for (const Entry& e : m_Entries) {
        for (const auto& line : e.second)
            out.push_back(line.get());
    }
}
