#pragma once
// The fleet movement lines the star map view keeps: per fleet the line objects
// of its flight plan's legs, the selected fleet, a hide flag and the arrow
// animation phase shared by every line.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FleetLineRenderer;
class StarMapNode;
class StarMapViewAccess;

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

    // Adds a line to the fleet's list (made when missing); the set owns it.
    FleetLine* AddLine(StarMapNode* fleet, StarMapNode* from, StarMapNode* to, int32_t transport);
    const std::vector<std::unique_ptr<FleetLine>>* GetLines(const StarMapNode* fleet) const;

    void DrawLine(const StarMapViewAccess& view, const FleetLine& line);
    // phase = (phase + frameTime * 0.5) mod 1, given to every line.
    void AdvancePhase(float frameTime);
    // The fleet's lines are hidden while the hide flag is set, unless it is the selected fleet.
    void UpdateVisibility(const StarMapNode* fleet);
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
    using Entry = std::pair<StarMapNode*, std::vector<std::unique_ptr<FleetLine>>>;
    Entry* FindEntry(const StarMapNode* fleet);

    // In the order fleets were first added, so drawing never depends on addresses.
    std::vector<Entry> m_Entries;
    StarMapNode* m_pSelected = nullptr;
    bool m_bHide = false;
    float m_Phase = 0.0f;
    std::unique_ptr<FleetLineRenderer> m_pRenderer;
};
