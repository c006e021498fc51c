#pragma once
// The move mode's pool of fleet markers: while the view is in move mode the
// pool keeps up to min(10, half the local player's entries) free markers,
// making the missing ones; a marker that has finished is free and is taken
// again before a new one is made.
#include <cstdint>
#include <memory>
#include <vector>

class StarMapNode;

struct StarMapFleetMarker {
    StarMapNode* m_pFleet = nullptr;
    bool m_bFinished = true; // free for the next fleet
};

class StarMapFleetMarkerPool {
public:
    static constexpr int32_t kMoveMode = 1;

    // Each frame: in move mode tops the free markers up; other modes leave the pool.
    void Update(int32_t mode, int32_t localEntries);
    // A marker for the fleet: a finished one first, else a new one.
    StarMapFleetMarker* Acquire(StarMapNode* fleet);
    // The marker has played out and may be taken again.
    static void Finish(StarMapFleetMarker* marker);

    int32_t GetFreeCount() const;
    int32_t GetMarkerCount() const { return static_cast<int32_t>(m_Markers.size()); }

private:
    std::vector<std::unique_ptr<StarMapFleetMarker>> m_Markers;
};
