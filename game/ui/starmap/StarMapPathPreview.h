#pragma once
// The move mode's path preview: the route the selected fleet would fly to the
// node under the cursor, shown half transparent. Outside move mode it is
// empty. The route finder is asked unless Ctrl is held (and, by the fleet's
// drive, only with or only without Shift); otherwise the preview is the single
// direct leg.
#include <cstdint>
#include <vector>

class StarFleet;
class StarMapNode;
class StarMapViewAccess;
class StrategyClient;

struct StarMapPreviewWaypoint {
    StarMapNode* m_pNode = nullptr;
    float m_Speed = 0.0f;
    int32_t m_Kind = 0;  // route kind (drive type) of the leg into the node
    float m_Time = 0.0f; // turns from the fleet
};

class StarMapPathPreview {
public:
    static constexpr int32_t kMoveMode = 1;
    static constexpr float kOpacity = 0.5f;

    // Each frame: in move mode follows the hovered node (and the selected
    // fleet), rebuilding when either changes; in any other mode clears. The
    // modifiers are read from the keyboard.
    void Update(const StarMapViewAccess& view, StrategyClient& client);
    // The preview for the fleet to the target with the given modifier mask.
    void Rebuild(const StarMapViewAccess& view, StrategyClient& client, StarFleet* fleet, StarMapNode* target,
                 uint32_t modifiers);
    void Clear();

    const std::vector<StarMapPreviewWaypoint>& GetWaypoints() const { return m_Waypoints; }
    float GetOpacity() const { return kOpacity; }
    StarMapNode* GetTrackedNode() const { return m_pTracked; }
    // Whether the last rebuild asked the route finder.
    bool UsedRouteFinder() const { return m_bUsedRouteFinder; }
    uint32_t GetLastRouteFlags() const { return m_LastFlags; }

private:
    std::vector<StarMapPreviewWaypoint> m_Waypoints;
    StarMapNode* m_pTracked = nullptr;
    StarFleet* m_pFleet = nullptr;
    bool m_bUsedRouteFinder = false;
    uint32_t m_LastFlags = 0;
};
