#pragma once
// The display lists the star map view keeps over the local strategy client,
// and their per-frame update: the line objects (node lines, fleet legs, trade
// routes), the system each fleet is drawn at, one display record per map
// object, the move mode's marker pool and path preview, the location list of
// the system or fleet panel, and the political map's entries with the
// background worker that builds their surfaces. The view owns one; Rebuild
// runs whenever the client's galaxy changes, Update once per frame on the main
// thread.
#include "engine/core/Math.h"
#include "engine/fx/TriangleSoup.h"
#include "game/ui/starmap/PoliticalMapColours.h"
#include "game/ui/starmap/PoliticalMapJob.h"
#include "game/ui/starmap/StarMapFleetMarkerPool.h"
#include "game/ui/starmap/StarMapLineLists.h"
#include "game/ui/starmap/StarMapLocationList.h"
#include "game/ui/starmap/StarMapPathPreview.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Camera;
class StarFleet;
class StarMapNode;
class StarMapSurfaceWorker;
class StarMapViewAccess;
class StarSystem;
class StrategyClient;

// What the view draws for one map object this frame.
struct StarMapDisplayEntry {
    StarMapNode* m_pNode = nullptr;
    Vec3 m_Anchor;                 // the object's position, doubled
    float m_DisplayFactor = 0.0f;  // 0.5 systems and other locations, 0.4 fleets
    float m_Fade = 0.0f;           // systems: 0 near the camera to 1 far off
    bool m_bOwnFleetsHere = false; // the local player's systems: some of its fleets are there
};

// A system's colour on the map.
struct StarMapSystemColour {
    StarSystem* m_pSystem = nullptr;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// One player region of the political map.
struct PoliticalMapEntry {
    int32_t m_Player = -1;
    StarMapNode* m_pObject = nullptr; // the region's anchor
    uint32_t m_ColourMask = 0;
    IndexedSurface m_Mesh;                  // the surface shown now
    std::vector<PoliticalMapPoint> m_Items; // the influence items of that surface
    float m_IsoValue = 0.6f;                // carried from run to run
    bool m_bPending = false;                // a job for the entry is queued or running
    int32_t m_JobId = 0;                    // the worker's job for the entry, 0 for none
};

class StarMapViewLists {
public:
    // The view draws the galaxy at twice the model's scale.
    static constexpr float kDisplayScale = 2.0f;

    StarMapViewLists();
    // Stops the surface worker.
    ~StarMapViewLists();
    StarMapViewLists(const StarMapViewLists&) = delete;
    StarMapViewLists& operator=(const StarMapViewLists&) = delete;

    // The client's galaxy changed (new turn, events): every list is made anew
    // and the political map's regions are queued for new surfaces.
    void Rebuild(const StrategyClient& client);
    // Each frame: display records, line visibility, the effect direction, the
    // marker pool, the path preview and the political map's hand-over.
    void Update(const StarMapViewAccess& view, StrategyClient& client, const Camera& camera);
    // Whether a battle exists, told each frame: the surface worker pauses meanwhile.
    void SetBattleExists(bool exists);
    // The view is going: every list is dropped and the worker's jobs with it.
    void Clear();

    // The panel's location (null for none); its list follows every rebuild.
    void SetLocation(const StrategyClient& client, StarMapNode* location);

    const StarMapLineLists& GetLines() const { return m_Lines; }
    const std::vector<StarMapDisplayEntry>& GetDisplayEntries() const { return m_Entries; }
    const StarMapDisplayEntry* FindDisplayEntry(const StarMapNode* node) const;
    // The system a fleet is drawn at; null for an unknown fleet or a galaxy without systems.
    StarSystem* GetFleetSystem(const StarFleet* fleet) const;
    const StarMapLocationList& GetLocationList() const { return m_Location; }
    const StarMapPathPreview& GetPreview() const { return m_Preview; }
    // The view rebuilds the preview itself when a modifier key changes.
    StarMapPathPreview& EditPreview() { return m_Preview; }
    const StarMapFleetMarkerPool& GetMarkerPool() const { return m_Markers; }
    // The camera's up axis turned by -45 degrees about its forward axis, for the view's effect.
    const Vec3& GetEffectDirection() const { return m_EffectDirection; }

    const std::vector<PoliticalMapEntry>& GetPoliticalMap() const { return m_PoliticalMap; }
    const StarMapSurfaceWorker& GetSurfaceWorker() const { return *m_pWorker; }
    // Each system's colour: its owner's (the first alliance member's); unowned
    // systems subdued while the political map is shown.
    void CollectSystemColours(const StrategyClient& client, bool politicalMapShown,
                              std::vector<StarMapSystemColour>& out) const;
    // The glow sprites of every entry's influence items.
    void CollectGlows(const StrategyClient& client, bool premultiplied,
                      std::vector<PoliticalMapGlow>& out) const;

private:
    void RebuildFleetSystems(const StrategyClient& client);
    void RebuildDisplayEntries(const StrategyClient& client);
    void RefreshPoliticalMap(const StrategyClient& client);
    void CollectSurfaces();

    StarMapLineLists m_Lines;
    // In the client's fleet order.
    std::vector<std::pair<StarFleet*, StarSystem*>> m_FleetSystems;
    std::vector<StarMapDisplayEntry> m_Entries;
    int32_t m_LocalFleetEntries = 0;
    StarMapLocationList m_Location;
    StarMapNode* m_pLocation = nullptr;
    StarMapPathPreview m_Preview;
    StarMapFleetMarkerPool m_Markers;
    Vec3 m_EffectDirection;
    std::vector<PoliticalMapEntry> m_PoliticalMap;
    std::unique_ptr<StarMapSurfaceWorker> m_pWorker;
};
