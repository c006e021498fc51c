/*
 * Keeps reusable markers for fleets: Update stocks free ones in move mode, Acquire ties one to a
 * fleet and Finish frees it again. Markers are added but not removed, and each is allocated on its
 * own, so a pointer handed out survives growth of the vector.
 */
#include "game/ui/starmap/StarMapFleetMarkerPool.h"

#include "game/ui/starmap/StarMapViewRules.h"

void StarMapFleetMarkerPool::Update(int32_t mode, int32_t localEntries)
{
    if (mode != kMoveMode)
        return;
    const int32_t missing = MissingFleetMarkers(GetFreeCount(), localEntries);
    for (int32_t i = 0; i < missing; ++i)
        m_Markers.push_back(std::make_unique<StarMapFleetMarker>());
}

StarMapFleetMarker* StarMapFleetMarkerPool::Acquire(StarMapNode* fleet)
{
    StarMapFleetMarker* marker = nullptr;
    for (auto& m : m_Markers) {
        if (m->m_bFinished) {
            marker = m.get();
            break;
        }
    }
    // Reached when the stock has run out or was never filled, so the caller still gets a marker.
    if (!marker) {
        m_Markers.push_back(std::make_unique<StarMapFleetMarker>());
        marker = m_Markers.back().get();
    }
    marker->m_pFleet = fleet;
    marker->m_bFinished = false;
    return marker;
}

void StarMapFleetMarkerPool::Finish(StarMapFleetMarker* marker)
{
    if (!marker)
        return;
    marker->m_bFinished = true;
    marker->m_pFleet = nullptr;
}

int32_t StarMapFleetMarkerPool::GetFreeCount() const
{
    int32_t free = 0;
    for (const auto& m : m_Markers)
        free += m->m_bFinished ? 1 : 0;
    return free;
}
