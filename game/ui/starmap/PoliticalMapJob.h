#pragma once
// One political-map surface job: the influence centres of a player region as
// weighted points, the positions of the region's own objects, the iso value
// carried between runs and the resulting mesh. The job's run (influence field,
// iso value update, iso-surface, simplification, scaling by 2) touches nothing
// but the job, so the star map's surface worker runs it on its own thread.
#include "engine/core/Math.h"
#include "engine/fx/TriangleSoup.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct PoliticalMapPoint {
    Vec3 m_Position;
    float m_Weight = 0.0f; // positive for the region's side, negative for others
    uint32_t m_OwnerMask = 0;
};

// A source of the political map's field: an owned system's owner as a job
// weighs it.
struct PoliticalMapSource {
    Vec3 m_Position;          // map units
    uint32_t m_OwnerBit = 0;  // 1 << the owner's player index
    uint32_t m_OwnerMask = 0; // the owner bit and the owner's alliance members
    bool m_bNpc = false;
};

// An object on the map with an owner, as the influence step sees it.
struct PoliticalMapObject {
    Vec3 m_Position;
    int32_t m_OwnerIndex = -1;
    uint32_t m_TeamMask = 0;
    bool m_bFlag = false;
};

class PoliticalMapJob {
public:
    // The region: anchor position, its player's index, team mask (0: no teams) and flag.
    void SetRegion(const Vec3& anchor, int32_t playerIndex, uint32_t teamMask, bool flag);
    // The political map's region: a player's (alliance false) or an alliance's
    // surface, with the owner bit, the owner mask and the non-player flag.
    void SetOwner(uint32_t ownerBit, uint32_t ownerMask, bool npc, bool alliance);
    // A source counts for the region when its owner is the region's, or it
    // shares the alliance's mask (alliance surfaces), or both are non-players;
    // against it otherwise. Its field is plus or minus 1 / squared distance.
    bool CountsFor(const PoliticalMapSource& source) const;
    void AddSources(const std::vector<PoliticalMapSource>& sources);
    // Adds the influence of every owned object on the region (step 1).
    void AddInfluences(const std::vector<PoliticalMapObject>& objects);
    // The iso value update (step 2), the surface and its simplification (step 3).
    // False when stopped through the cancel flag or when nothing could be built.
    bool Run();

    // The field at a point: the weighted points' falloffs summed, each reaching
    // twice the halo size.
    float FieldAt(const Vec3& position) const;
    // The political map's field: the kept sources' signed 1 / squared distance
    // (the largest float on a source itself), summed.
    float FieldValue(const Vec3& position) const;
    static float NextIsoValue(float previous, const std::vector<Vec3>& positions, float haloSize);

    void Cancel() { m_bCancelled = true; }
    bool IsCancelled() const { return m_bCancelled; }
    // The check the job makes between its steps (false: stop); by default the cancel flag.
    using ProgressCheck = bool (*)(void* context);
    void SetProgressCheck(ProgressCheck check, void* context)
    {
        m_pCheck = check;
        m_pCheckContext = context;
    }
    bool KeepGoing() const { return m_pCheck ? m_pCheck(m_pCheckContext) && !IsCancelled() : !IsCancelled(); }

    std::vector<PoliticalMapPoint> m_Points;
    std::vector<Vec3> m_Positions;
    float m_IsoValue = 0.6f;
    float m_CellSize = 1.0f; // a quarter of the shipped halo size
    IndexedSurface m_Mesh;
    uint32_t m_OwnerBit = 0;
    uint32_t m_OwnerMask = 0;
    bool m_bNpc = false;
    bool m_bAlliance = false;
    bool m_bSourceField = false; // FieldValue instead of FieldAt drives the surface
    float m_Falloff = 1.0f / 16.0f;

private:
    Vec3 m_Anchor;
    int32_t m_PlayerIndex = -1;
    uint32_t m_TeamMask = 0;
    bool m_bFlag = false;
    std::atomic<bool> m_bCancelled{false};
    ProgressCheck m_pCheck = nullptr;
    void* m_pCheckContext = nullptr;
};
