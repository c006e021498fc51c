#pragma once
// The fleet route segments the star map view keeps: per fleet one chain of
// segments in step with its waypoints (the whole route for the local player's
// and its allies' fleets, only the current hop for anyone else's), the
// selected fleet, a hide-others flag and the arrow animation phase shared by
// every segment. A segment runs from the fleet (or the previous waypoint's
// node) to its waypoint's node and is drawn in its route kind's style.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FleetLineRenderer;
class StarFleet;
class StarMapNode;
class StarMapViewAccess;
class StrategyPlayer;

// One leg of a fleet's flight plan as the view draws it.
struct FleetLine {
    StarMapNode* m_pFrom = nullptr;
    StarMapNode* m_pTo = nullptr;
    int32_t m_Transport = 0;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bHidden = false;
    float m_Phase = 0.0f;
};

class FleetLineSet {
public:
    // Takes the renderer (may be null: nothing is drawn then).
    explicit FleetLineSet(std::unique_ptr<FleetLineRenderer> renderer);
    ~FleetLineSet();
    FleetLineSet(const FleetLineSet&) = delete;
    FleetLineSet& operator=(const FleetLineSet&) = delete;

    using SegmentList = std::vector<std::unique_ptr<FleetLine>>;

    // The player whose view the routes show: its own and its allies' fleets
    // show their whole route.
    void SetLocalPlayer(const StrategyPlayer* player) { m_pLocalPlayer = player; }

    // Builds the record of a fleet that has none: one segment, or one per
    // waypoint for a fleet in relation 2 to the local player, without end
    // nodes yet. Null, with nothing made, when the fleet has no waypoints or
    // its first waypoint's node cannot be resolved.
    SegmentList* CreateFleetSegments(StarFleet* fleet);
    // Brings the fleet's segments in line with its waypoints: segments are
    // reused by index, the chain ends at the first waypoint whose node cannot
    // be resolved, and the segments beyond are dropped.
    bool UpdateFleetSegments(StarFleet* fleet);
    // Every segment of the fleet is hidden while hide-others is on, unless it
    // is the selected fleet.
    void ApplyHidden(const StarMapNode* fleet);

    // Adds a line to the fleet's list (made when missing); the set owns it.
    FleetLine* AddLine(StarMapNode* fleet, StarMapNode* from, StarMapNode* to, int32_t transport);
    const SegmentList* GetLines(const StarMapNode* fleet) const;

    void DrawLine(const StarMapViewAccess& view, const FleetLine& line);
    // phase = (phase + frameTime * 0.5) mod 1, given to every line.
    void AdvancePhase(float frameTime);
    void SetSelectedFleet(StarMapNode* fleet);
    void ToggleHidden();
    // Every line of the fleet takes its owner's display colour.
    void SetFleetColor(const StarMapNode* fleet);
    void ClearFleet(const StarMapNode* fleet);
    // Drops every entry with a line that ends at the fleet, and the selection when it was the fleet.
    void RemoveFleet(const StarMapNode* fleet);
    void CollectAll(std::vector<FleetLine*>& out) const;

    StarMapNode* GetSelectedFleet() const { return m_pSelected; }
    bool IsHidden() const { return m_bHide; }
    float GetPhase() const { return m_Phase; }
    FleetLineRenderer* GetRenderer() const { return m_pRenderer.get(); }

private:
    using Entry = std::pair<StarMapNode*, SegmentList>;
    Entry* FindEntry(const StarMapNode* fleet);
    // The number of segments the fleet's chain should hold: its waypoints
    // for a fleet of the local player or an ally, else one.
    int32_t WantedSegments(const StarFleet* fleet) const;
    std::unique_ptr<FleetLine> MakeSegment(const StarFleet* fleet, int32_t routeKind) const;

    // In the order fleets were first added, so drawing never depends on addresses.
    std::vector<Entry> m_Entries;
    StarMapNode* m_pSelected = nullptr;
    bool m_bHide = false;
    float m_Phase = 0.0f;
    std::unique_ptr<FleetLineRenderer> m_pRenderer;
    const StrategyPlayer* m_pLocalPlayer = nullptr;
};
