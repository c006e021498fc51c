/*
 * Builds one region's territory mesh from signed points: those of the region's side raise a scalar
 * field, the others lower it. The region must be set before its points are added, because the sign
 * of each point is fixed at that moment. Run then moves the iso value, extracts the surface,
 * simplifies it and scales it, asking KeepGoing through the callbacks on the way. SetOwner with
 * AddSources and SetRegion with AddInfluences are two ways to fill the same point lists, and
 * SetOwner also switches the field function.
 */
#include "game/ui/starmap/PoliticalMapJob.h"

#include "engine/core/MathOps.h"
#include "engine/fx/IsoSurfaceGenerator.h"
#include "engine/fx/MeshSimplifier.h"
#include "game/strategy/galaxy/GalaxyTunables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A halo size of 0 (constants not loaded) would give an empty field.
float HaloSize()
{
    return g_PolMapHaloSize > 0.0f ? g_PolMapHaloSize : 4.0f;
}

float FieldOf(const Vec3& position, void* context)
{
    const auto* job = static_cast<const PoliticalMapJob*>(context);
    return job->m_bSourceField ? job->FieldValue(position) : job->FieldAt(position);
}

bool KeepGoingCheck(void* context)
{
    return static_cast<const PoliticalMapJob*>(context)->KeepGoing();
}

} // namespace

void PoliticalMapJob::SetRegion(const Vec3& anchor, int32_t playerIndex, uint32_t teamMask, bool flag)
{
    m_Anchor = anchor;
    m_PlayerIndex = playerIndex;
    m_TeamMask = teamMask;
    m_bFlag = flag;
}

void PoliticalMapJob::AddInfluences(const std::vector<PoliticalMapObject>& objects)
{
    for (const PoliticalMapObject& object : objects) {
        if (object.m_OwnerIndex < 0)
            continue;
        Vec3 delta;
        Vec3Subtract(delta, object.m_Position, m_Anchor);
        float d2 = Vec3LengthSquared(delta);
        // The weight is the inverse squared distance to the anchor: 4 units away gives 1/16. An
        // object on the anchor gets FLT_MAX instead of a division by zero.
        float influence = d2 <= 0.0001f ? FLT_MAX : 1.0f / d2;
        bool ours = object.m_OwnerIndex == m_PlayerIndex ||
                    (m_TeamMask != 0 && (object.m_TeamMask & m_TeamMask)) || (m_bFlag && object.m_bFlag);
        if (!ours)
            influence = -influence;
        if (influence == 0.0f)
            continue;
        // Shifting a 32-bit value by 32 or more is undefined, so such an owner gets an empty mask.
        uint32_t mask = object.m_OwnerIndex < 32 ? (1u << object.m_OwnerIndex) : 0u;
        m_Points.push_back(PoliticalMapPoint{object.m_Position, influence, mask});
        if (influence > 0.0f)
            m_Positions.push_back(object.m_Position);
    }
}

void PoliticalMapJob::SetOwner(uint32_t ownerBit, uint32_t ownerMask, bool npc, bool alliance)
{
    m_OwnerBit = ownerBit;
    m_OwnerMask = ownerMask;
    m_bNpc = npc;
    m_bAlliance = alliance;
    m_bSourceField = true;
    const float halo = HaloSize();
    m_Falloff = 1.0f / (halo * halo);
}

bool PoliticalMapJob::CountsFor(const PoliticalMapSource& source) const
{
    return source.m_OwnerBit == m_OwnerBit || (m_bAlliance && source.m_OwnerMask == m_OwnerMask) ||
           (source.m_bNpc && m_bNpc);
}

void PoliticalMapJob::AddSources(const std::vector<PoliticalMapSource>& sources)
{
    for (const PoliticalMapSource& source : sources) {
        // Every source weighs FLT_MAX at its own place: all are kept.
        const bool positive = CountsFor(source);
        m_Points.push_back(
            PoliticalMapPoint{source.m_Position, positive ? FLT_MAX : -FLT_MAX, source.m_OwnerBit});
        if (positive)
            m_Positions.push_back(source.m_Position);
    }
}

float PoliticalMapJob::FieldValue(const Vec3& position) const
{
    // Summed in double: two sources' FLT_MAX would overflow a float.
    double sum = 0.0;
    for (const PoliticalMapPoint& p : m_Points) {
        Vec3 delta;
        Vec3Subtract(delta, position, p.m_Position);
        const float s = Vec3LengthSquared(delta);
        const double c = s > 0.0001f ? 1.0 / double(s) : double(FLT_MAX);
        // Only the weight's sign matters here: an own source 2 units away and a foreign one 1 unit
        // away sum to 0.25 - 1 = -0.75, outside any positive iso value.
        sum += p.m_Weight > 0.0f ? c : -c;
    }
    // Clamped before the cast, as converting a double beyond float's range is undefined.
    return float(std::clamp(sum, -double(FLT_MAX), double(FLT_MAX)));
}

float PoliticalMapJob::FieldAt(const Vec3& position) const
{
    // Each point counts with its side's sign and a smooth falloff to zero at
    // twice the halo size; the weights' sizes (up to the largest float for the
    // anchor itself) would swamp the field, so only their signs count.
    float reach = 2.0f * HaloSize();
    float reach2 = reach * reach;
    float sum = 0.0f;
    for (const PoliticalMapPoint& p : m_Points) {
        Vec3 delta;
        Vec3Subtract(delta, position, p.m_Position);
        float d2 = Vec3LengthSquared(delta);
        if (d2 >= reach2)
            continue;
        // With a halo of 4 the reach is 8; a point 4 units away has k = 1 - 16/64 = 0.75 and adds
        // 0.5625.
        float k = 1.0f - d2 / reach2;
        sum += (p.m_Weight > 0.0f ? 1.0f : -1.0f) * k * k;
    }
    return sum;
}

float PoliticalMapJob::NextIsoValue(float previous, const std::vector<Vec3>& positions, float haloSize)
{
    if (positions.empty())
        return std::max(previous, 0.6f);
    Vec3 centre;
    for (const Vec3& p : positions)
        Vec3AddInPlace(centre, p);
    Vec3Scale(centre, centre, 1.0f / static_cast<float>(positions.size()));
    int32_t near = 0, far = 0;
    double sum2 = 0.0;
    for (const Vec3& p : positions) {
        Vec3 delta;
        Vec3Subtract(delta, p, centre);
        float d = Vec3Length(delta);
        if (d < haloSize)
            ++near;
        else
            ++far;
        sum2 += double(d) * d;
    }
    float rms = static_cast<float>(std::sqrt(sum2 / static_cast<double>(positions.size())));
    float halo = haloSize > 0.0f ? haloSize : 1.0f;
    // A lone system has rms 0, near 1 and far 0, so 1.3 drops by 0.85 to 0.45 and is raised to
    // 0.6. With halo 4, rms 40 and 50 far systems the change is 0.01 x (5 - 80 + 100), so 1.3
    // becomes 1.55.
    float next = previous + 0.01f * (rms / (2.0f * halo) - 80.0f - 5.0f * static_cast<float>(near) +
                                     2.0f * static_cast<float>(far));
    return std::max(next, 0.6f);
}

bool PoliticalMapJob::Run()
{
    // Cleared first so that an early return doesn't leave the mesh of a previous run. The iso
    // value is carried over, so running the same job again starts from the moved value.
    m_Mesh = IndexedSurface();
    m_IsoValue = NextIsoValue(m_IsoValue, m_Positions, HaloSize());
    if (m_Positions.empty())
        return false;
    TriangleSoup soup;
    if (!GenerateIsoSurface(soup, m_IsoValue, m_CellSize, FieldOf, this, m_Positions, KeepGoingCheck, this))
        return false;
    float percentage = g_PolMapTargetPercentage > 0.0f ? g_PolMapTargetPercentage : 25.0f;
    if (!SimplifyMesh(soup, m_Mesh, percentage, KeepGoingCheck, this))
        return false;
    // The sources are in map units; doubling brings the finished mesh to world units.
    for (SurfaceVertex& v : m_Mesh.m_Vertices)
        Vec3Scale(v.m_Position, v.m_Position, 2.0f);
    return !m_Mesh.m_Indices.empty();
}
