// The shape routines of MapGenParams: the geometry of every map shape, with
// its node lines and the choice of home systems. Every draw comes from the
// record's state in the order written here; see MapGenParams.h.
#include "game/strategy/galaxy/MapGenParams.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/BigBang.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/MapSeparationStats.h"
#include "game/strategy/galaxy/PointPlacement.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/PointVolume.h"
#include "game/strategy/galaxy/SpiralArms.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
const Vec3 kAxisX(1.0f, 0.0f, 0.0f);
const Vec3 kAxisY(0.0f, 1.0f, 0.0f);
const Vec3 kAxisZ(0.0f, 0.0f, 1.0f);

// The smallest map size of the size interpolation of Hourglass and the rift.
constexpr int32_t kSizeFractionFloor = 40;
// Stands in when the tunable is below 1, which would otherwise lead to a division by zero or a
// negative cluster count.
constexpr int32_t kDefaultSystemsPerCluster = 15;
// Multiplied by the cluster index, so later clusters are thrown farther out before they are pulled
// back.
constexpr float kClusterScatter = 500.0f;
// Globular clusters try 50 places per round, each round farther out; a round
// budget keeps a badly tuned separation from looping for ever.
constexpr int kGlobularTriesPerRound = 50;
// Together with the tries per round this allows 50,000 places per cluster.
constexpr int kGlobularMaxRounds = 1000;
constexpr int32_t kSpiralArms = 8;
// The draw that reaches this number is accepted whatever its distance, so the core loop ends.
constexpr int kHollowCoreDrawsPerPoint = 1000;
constexpr int kCollisionRepairPasses = 10;

// The end is exclusive, and an end at or below begin gives an empty list.
std::vector<int32_t> IndexList(int32_t begin, int32_t end)
{
    std::vector<int32_t> list;
    for (int32_t i = begin; i < end; ++i)
        list.push_back(i);
    return list;
}

// Players first, first + 2, ... below count.
std::vector<int32_t> EveryOtherPlayer(int32_t first, int32_t count)
{
    // With five players, first 0 gives 0, 2, 4 and first 1 gives 1, 3, so two calls split the
    // players between two sides without overlap.
    std::vector<int32_t> players;
    for (int32_t p = first; p < count; p += 2)
        players.push_back(p);
    return players;
}

// Where a map of count systems lies between 40 systems and the largest map,
// 0 to 1. A largest map of 40 systems or fewer leaves nothing to interpolate.
double SizeFraction(int32_t count)
{
    const int32_t largest = g_StarmapNumSystemsMax;
    // This also keeps the clamp bounds in order and the divisor below above zero. With a largest
    // map of 240, a count of 140 gives 100 / 200 = 0.5.
    if (largest <= kSizeFractionFloor)
        return 0.0;
    const int32_t s = std::clamp(count, kSizeFractionFloor, largest);
    return static_cast<double>(s - kSizeFractionFloor) / (largest - kSizeFractionFloor);
}

// Systems at the tips of Arm and Barred kept out of the home candidates.
int32_t ExcludedTipCount(const MapGenSettings& settings)
{
    const int32_t players = settings.m_NumPlayers;
    if (players <= 0)
        return 0;
    int32_t wanted = 0;
    for (int32_t p = 0; p < players; ++p)
        wanted += settings.GetStartCount(p);
    // Both divisions truncate. 60 systems and 4 players wanting 3 each give (60 - 12) / 4 / 2 = 6.
    // The result is negative when the players want clearly more than the map holds; the callers'
    // loops then exclude nothing.
    return (settings.m_NumSystems - wanted) / players / 2;
}

Vec3 Scaled(const Vec3& v, double s)
{
    // Multiplies in double and rounds once per component; doing it in float could change the last
    // bits of a position.
    return Vec3(static_cast<float>(v.x * s), static_cast<float>(v.y * s), static_cast<float>(v.z * s));
}

Vec3 Added(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

void MovePoints(std::vector<Vec3>& points, IndexRange range, const Vec3& offset)
{
    for (int32_t i = range.m_Begin; i < range.m_End; ++i)
        points[static_cast<size_t>(i)] = Added(points[static_cast<size_t>(i)], offset);
}

void RotatePoints(std::vector<Vec3>& points, IndexRange range, const Vec3& axis, float angle)
{
    for (int32_t i = range.m_Begin; i < range.m_End; ++i)
        points[static_cast<size_t>(i)] = RotateAboutAxis(points[static_cast<size_t>(i)], axis, angle);
}

float FarthestDistanceFromOrigin(const std::vector<Vec3>& points)
{
    double farthest = 0.0;
    for (const Vec3& p : points)
        farthest = std::max(farthest, PointDistanceSquared(p, OriginPoint()));
    return static_cast<float>(std::sqrt(farthest));
}

// Moves a cluster so that its closest pair (q in the cluster, r outside) ends
// exactly clusterSep apart.
void PullClusterTo(std::vector<Vec3>& points, IndexRange cluster, const ClosestPair& pair, float clusterSep)
{
    // Coincident points give no direction to move along, and the division by d below would fail,
    // so the cluster stays where it is.
    if (pair.m_Distance <= 0.0f)
        return;
    const Vec3& q = points[static_cast<size_t>(pair.m_First)];
    const Vec3& r = points[static_cast<size_t>(pair.m_Second)];
    const double d = pair.m_Distance;
    // Positive steps pull the cluster towards r, negative ones push it away. At distance 20 with a
    // separation of 8, q moves 12 towards r; at distance 5 it moves 3 away.
    const double step = d - clusterSep;
    // Worked out completely before the move, because q refers to a point that MovePoints is about
    // to change.
    const Vec3 offset(static_cast<float>((static_cast<double>(r.x) - q.x) / d * step),
                      static_cast<float>((static_cast<double>(r.y) - q.y) / d * step),
                      static_cast<float>((static_cast<double>(r.z) - q.z) / d * step));
    MovePoints(points, cluster, offset);
}

// The closest pair between a cluster and any earlier one, the first minimum
// on ties; m_First -1 when there is none.
ClosestPair ClosestToEarlierClusters(const std::vector<Vec3>& points, const std::vector<IndexRange>& clusters,
                                     size_t cluster)
{
    ClosestPair best;
    for (size_t k = 0; k < cluster; ++k) {
        // The cluster in question is passed first, so m_First lies in it and m_Second in the
        // earlier cluster. PullClusterTo and the node lines rely on that order.
        const ClosestPair pair = ClosestPairBetween(points, clusters[cluster], clusters[k]);
        if (pair.m_First >= 0 && (best.m_First < 0 || pair.m_Distance < best.m_Distance))
            best = pair;
    }
    return best;
}

bool ClearOfEarlierPoints(const std::vector<Vec3>& points, IndexRange cluster, float clusterSep)
{
    // Relies on the clusters lying one after another in the list: the indices below m_Begin are
    // then exactly the earlier clusters. A pair exactly clusterSep apart still passes.
    const double limit = static_cast<double>(clusterSep) * clusterSep;
    for (int32_t i = cluster.m_Begin; i < cluster.m_End; ++i)
        for (int32_t j = 0; j < cluster.m_Begin; ++j)
            if (PointDistanceSquared(points[static_cast<size_t>(i)], points[static_cast<size_t>(j)]) < limit)
                return false;
    return true;
}

// Six node lines between the shell and the core of Hollow, one per axis
// direction: the free shell system nearest the axis point, joined to the free
// core system on its side nearest to it.
void LinkHollowCore(const std::vector<Vec3>& points, IndexRange shell, IndexRange core,
                    std::vector<MapNodeLine>& links)
{
    const Vec3 axisPoints[6] = {Vec3(-100, 0, 0), Vec3(100, 0, 0),  Vec3(0, -100, 0),
                                Vec3(0, 100, 0),  Vec3(0, 0, -100), Vec3(0, 0, 100)};
    std::vector<int32_t> freeShell = IndexList(shell.m_Begin, shell.m_End);
    std::vector<int32_t> freeCore = IndexList(core.m_Begin, core.m_End);
    for (const Vec3& axisPoint : axisPoints) {
        const int32_t s = NearestToPoint(axisPoint, points, freeShell);
        // The first axis without a free shell system, or below without a core system on its side,
        // ends the linking, so fewer than six lines may result. A map without a core gets none.
        if (s < 0)
            return;
        const Vec3& shellPoint = points[static_cast<size_t>(s)];
        std::vector<int32_t> sameSide;
        for (int32_t c : freeCore) {
            const Vec3& p = points[static_cast<size_t>(c)];
            // A dot product of zero or more means the core system lies in the shell system's half
            // of space. For a shell system at (0, -20, 0), a core system at (3, -4, 0) gives 80
            // and stays, while (3, 4, 0) gives -80 and drops out.
            if (static_cast<double>(p.x) * shellPoint.x + static_cast<double>(p.y) * shellPoint.y +
                    static_cast<double>(p.z) * shellPoint.z >=
                0.0)
                sameSide.push_back(c);
        }
        const int32_t c = NearestToPoint(shellPoint, points, sameSide);
        if (c < 0)
            return;
        // Both ends leave their lists, so a system carries at most one of these lines.
        freeShell.erase(std::find(freeShell.begin(), freeShell.end(), s));
        freeCore.erase(std::find(freeCore.begin(), freeCore.end(), c));
        links.emplace_back(s, c);
    }
}

} // namespace

bool MapGenParams::GenerateSphere(const MapGenSettings& settings)
{
    SetSystemCount(settings.m_NumSystems);
    // Passes the record's state by reference, so the seeding draws come before the home draw in
    // FinishSphere.
    SeedBigBang(m_Positions.data(), GetPositionCount(), 0.0f, 0.0f, 0.0f, GetMinSeparation(),
                GetMaxSeparation(), m_RandomState);
    FinishSphere(settings);
    return true;
}

void MapGenParams::FinishSphere(const MapGenSettings& settings)
{
    Sphere bounds;
    // The bounding sphere serves only the log line; the choice of start systems does not use it.
    BoundingSphereFromPoints(bounds, GetPositions(), GetPositionCount());
    LogDebug("MapGenParams::FinishSphere: %d systems within %f of (%f, %f, %f)\n", GetPositionCount(),
             bounds.radius, bounds.center.x, bounds.center.y, bounds.center.z);
    AssignStartSystems(settings);
}

bool MapGenParams::GenerateClusters(const MapGenSettings& settings, bool globular)
{
    const int32_t n = settings.m_NumSystems;
    SetSystemCount(n);
    const float clusterSep = m_SeparationOffset + g_StarmapMaxClusterSeparation;
    const int32_t perCluster =
        g_StarmapMaxSystemsPerCluster < 1 ? kDefaultSystemsPerCluster : g_StarmapMaxSystemsPerCluster;
    // Makes at least one cluster per player. 100 systems at 15 per cluster give 6, which 8 players
    // raise to 8.
    int32_t clusterCount = std::max(n / perCluster, settings.m_NumPlayers);
    // Fewer systems than one cluster holds, and no players: still one cluster.
    if (n > 0)
        clusterCount = std::max(clusterCount, 1);

    std::vector<IndexRange> clusters;
    int32_t begin = 0;
    for (int32_t k = 0; k < clusterCount; ++k) {
        // The remainder goes to the first clusters, one each: 100 systems in 8 clusters make four
        // of 13 and four of 12. With more clusters than systems the last ones are empty.
        const int32_t size = n / clusterCount + (k < n % clusterCount ? 1 : 0);
        clusters.push_back({begin, begin + size});
        begin += size;
    }
    // The clusters are all seeded around the origin and overlap until one of the two routines
    // below moves them apart.
    for (const IndexRange& cluster : clusters)
        SeedBigBang(m_Positions.data() + cluster.m_Begin, cluster.Size(), 0.0f, 0.0f, 0.0f,
                    GetMinSeparation(), GetMaxSeparation(), m_RandomState);

    std::vector<MapNodeLine> links;
    if (globular)
        ClusterNodeLinesGlobular(clusters, clusterSep, links);
    else
        ClusterNodeLinesOpen(clusters, clusterSep, links);
    m_NodeLines.insert(m_NodeLines.end(), links.begin(), links.end());
    LogClusterSeparation(m_Positions, clusters);
    // Comes after the clusters have moved, because homes are chosen by the distances of the
    // finished map.
    AssignStartSystems(settings);
    return true;
}

void MapGenParams::ClusterNodeLinesOpen(const std::vector<IndexRange>& clusters, float clusterSep,
                                        std::vector<MapNodeLine>& links)
{
    // Cluster 0 stays where it was seeded and anchors the rest. Each later cluster that holds
    // systems gets one line to an earlier one, so n such clusters are joined by n - 1 lines.
    for (size_t b = 1; b < clusters.size(); ++b) {
        // Cluster 2 gets a scatter of 1000, and a draw of 0.25 then becomes a shift of -500 on
        // that axis.
        const double scatter = static_cast<double>(kClusterScatter) * static_cast<double>(b);
        // The three draws are separate statements because C++ leaves the evaluation order of
        // function arguments open; written inside the Vec3 call, x, y and z could swap their draws
        // between compilers.
        const double ux = 2.0 * RandomFloat(m_RandomState) - 1.0;
        const double uy = 2.0 * RandomFloat(m_RandomState) - 1.0;
        const double uz = 2.0 * RandomFloat(m_RandomState) - 1.0;
        MovePoints(m_Positions, clusters[b],
                   Vec3(static_cast<float>(ux * scatter), static_cast<float>(uy * scatter),
                        static_cast<float>(uz * scatter)));
        const ClosestPair pair = ClosestToEarlierClusters(m_Positions, clusters, b);
        if (pair.m_First < 0)
            continue;
        links.emplace_back(pair.m_Second, pair.m_First);
        // The line is recorded before the pull and stays valid, since moving a cluster changes
        // coordinates but not indices.
        PullClusterTo(m_Positions, clusters[b], pair, clusterSep);
    }
}

void MapGenParams::ClusterNodeLinesGlobular(const std::vector<IndexRange>& clusters, float clusterSep,
                                            std::vector<MapNodeLine>& links)
{
    float largestRadius = 0.0f;
    for (size_t b = 1; b < clusters.size(); ++b) {
        Sphere bounds;
        BoundingSphereFromPoints(bounds, m_Positions.data() + clusters[b].m_Begin, clusters[b].Size());
        largestRadius = std::max(largestRadius, bounds.radius);
    }
    const float initialSpread = largestRadius + clusterSep;
    // Carried over from cluster to cluster and not set back, so a later cluster starts at the
    // distance an earlier one had to reach. With an initial spread of 20, the first 50 tries lie
    // at 20 and the next 50 at 40.
    float spread = initialSpread;
    // The centres are seeded for their draws: later clusters are placed by trial.
    std::vector<Vec3> centres(clusters.size());
    // Though centres is not read again, dropping this call would shift the later draws of the
    // state and so change the map.
    SeedBigBang(centres.data(), static_cast<int>(centres.size()), 0.0f, 0.0f, 0.0f, spread, spread,
                m_RandomState);

    for (size_t b = 1; b < clusters.size(); ++b) {
        const IndexRange cluster = clusters[b];
        // Skipped before any draw. Empty clusters come last, because the larger shares go to the
        // first ones.
        if (cluster.Size() == 0)
            continue;
        // Each try is measured from this copy. Adding the offset to the current positions would
        // sum up the failed tries instead of placing the cluster at distance spread.
        const std::vector<Vec3> seeded(m_Positions.begin() + cluster.m_Begin,
                                       m_Positions.begin() + cluster.m_End);
        for (int tries = 0, rounds = 0;;) {
            Vec3 dir;
            RandomUnitVector(dir, m_RandomState);
            const Vec3 offset = Scaled(dir, spread);
            for (int32_t i = cluster.m_Begin; i < cluster.m_End; ++i)
                m_Positions[static_cast<size_t>(i)] =
                    Added(seeded[static_cast<size_t>(i - cluster.m_Begin)], offset);
            // Tested only after the whole cluster has moved, against the earlier clusters in their
            // final places.
            if (ClearOfEarlierPoints(m_Positions, cluster, clusterSep))
                break;
            if (++tries == kGlobularTriesPerRound) {
                tries = 0;
                spread += initialSpread;
                if (++rounds == kGlobularMaxRounds) {
                    LogWarningLevel(2, "MapGenParams::GenerateClusters: cluster %d kept its last place\n",
                                    static_cast<int>(b));
                    // Leaves the cluster at the last place tried, even though some pair is closer
                    // than clusterSep there.
                    break;
                }
            }
        }
        ClosestPair closest;
        std::vector<MapNodeLine> made;
        // Joins the cluster to every earlier one within the path length limit. The closest is
        // remembered separately, so a cluster beyond the limit of all others is still connected.
        for (size_t k = 0; k < b; ++k) {
            const ClosestPair pair = ClosestPairBetween(m_Positions, cluster, clusters[k]);
            if (pair.m_First < 0)
                continue;
            if (pair.m_Distance < g_StarmapMaxClusterNodepathLength)
                made.emplace_back(pair.m_Second, pair.m_First);
            if (closest.m_First < 0 || pair.m_Distance < closest.m_Distance)
                closest = pair;
        }
        if (closest.m_First < 0)
            continue;
        // Uses the same end order as the lines in made, earlier cluster first, so the search
        // recognises a line that was added already.
        const MapNodeLine closestLine(closest.m_Second, closest.m_First);
        if (std::find(made.begin(), made.end(), closestLine) == made.end())
            made.push_back(closestLine);
        links.insert(links.end(), made.begin(), made.end());
        // Pulled only after all lines are chosen, so the length limit above applies to the
        // distances before this move.
        PullClusterTo(m_Positions, cluster, closest, clusterSep);
    }
}

bool MapGenParams::GenerateSpiral(const MapGenSettings& settings)
{
    SetSystemCount(settings.m_NumSystems);
    std::vector<MapNodeLine> links;
    std::vector<ArmOwner> owners;
    // Also fills owners with the systems that belong to players. The start systems come from
    // there, so this shape makes no separate choice by distance.
    AddPlacementDraws(BuildSpiralArms(
        m_RandomState, m_Positions.data(), GetPositionCount(), GetMinSeparation(), GetMaxSeparation(), links,
        owners, settings.m_NumPlayers, 0.8f, 80.0f, kSpiralArms, kSpiralDefault, kSpiralDefault));
    m_NodeLines.insert(m_NodeLines.end(), links.begin(), links.end());
    for (const ArmOwner& owner : owners)
        if (GetRowValue(owner.m_Player) < settings.GetStartCount(owner.m_Player))
            AddToGroup(owner.m_Player, owner.m_System);
    return true;
}

bool MapGenParams::GenerateArm(const MapGenSettings& settings)
{
    const int32_t n = settings.m_NumSystems;
    SetSystemCount(n);
    // A cone along z with radius 5 at z = -100 and 40 at z = 100, so the lowest z marks the thin
    // tip.
    const FrustumVolume cone(5.0f, -100.0f, 40.0f, 100.0f, true);
    AddPlacementDraws(DistributeInVolume(m_Positions.data(), GetPositionCount(), cone, m_RandomState,
                                         GetMinSeparation(), GetMaxSeparation()));
    std::vector<bool> excluded(m_Positions.size(), false);
    const int32_t tips = ExcludedTipCount(settings);
    // Picks the tips by z and therefore has to run before the twist and the swap, after which z no
    // longer runs along the arm. The flags go by index and stay valid through both.
    for (int32_t t = 0; t < tips; ++t) {
        int32_t lowest = -1;
        for (int32_t i = 0; i < GetPositionCount(); ++i)
            if (!excluded[static_cast<size_t>(i)] &&
                (lowest < 0 ||
                 m_Positions[static_cast<size_t>(i)].z < m_Positions[static_cast<size_t>(lowest)].z))
                lowest = i;
        if (lowest < 0)
            break;
        excluded[static_cast<size_t>(lowest)] = true;
    }
    TwistPoints(m_Positions.data(), GetPositionCount(), Vec3(0.0f, 0.0f, 100.0f), kAxisY, 200.0f, 1.1780972f);
    // The twist about y spreads the arm over x and z; exchanging y and z lays it in the x-y plane.
    for (Vec3& p : m_Positions)
        std::swap(p.y, p.z);
    CenterPointsAt(OriginPoint(), m_Positions.data(), GetPositionCount());
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < GetPositionCount(); ++i)
        if (!excluded[static_cast<size_t>(i)])
            candidates.push_back(i);
    // The tip systems remain on the map but cannot become homes.
    AssignHomeSystems(settings, IndexList(0, settings.m_NumPlayers), candidates);
    return true;
}

bool MapGenParams::GenerateHourglass(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    // One position more than wanted, because one of the two at the cones' shared apex is removed
    // below.
    SetSystemCount(n + 1);
    const double f = SizeFraction(n + 1);
    // From the smallest to the largest map the radius grows from 15 to 30 and the height from 10
    // to 60; a fraction of 0.5 gives 22.5 and 35.
    const float radius = static_cast<float>(15.0 + f * (30.0 - 15.0));
    const float height = static_cast<float>(10.0 + f * (60.0 - 10.0));
    // For 100 systems the 101 positions split into 50 and 51, and the removal leaves 50 on each
    // side. For 99 they split into 50 and 50, leaving 50 and 49.
    const int32_t first = (n + 1) / 2;
    const int32_t second = n + 1 - first;
    const FrustumVolume upper(0.0f, 0.0f, radius, height, true);
    const FrustumVolume lower(0.0f, 0.0f, radius, -height, true);
    AddPlacementDraws(DistributeInVolume(m_Positions.data(), first, upper, m_RandomState, GetMinSeparation(),
                                         GetMaxSeparation()));
    AddPlacementDraws(DistributeInVolume(m_Positions.data() + first, second, lower, m_RandomState,
                                         GetMinSeparation(), GetMaxSeparation()));
    // Both cones start at the origin: the second one's start goes.
    m_Positions.erase(m_Positions.begin() + first);
    // Even players start in the upper cone and odd ones in the lower. If this call places a home,
    // the next one goes by distance from it and makes no random draw.
    AssignHomeSystems(settings, EveryOtherPlayer(0, settings.m_NumPlayers), IndexList(0, first));
    AssignHomeSystems(settings, EveryOtherPlayer(1, settings.m_NumPlayers), IndexList(first, n));
    return true;
}

bool MapGenParams::GenerateRift(const MapGenSettings& settings)
{
    std::vector<int32_t> sideA, sideB;
    // Half of the systems go to each side, the odd one to side B. Even players then get side A, at
    // negative x, and odd players side B.
    MakeRift(settings.m_NumSystems, m_SeparationOffset + g_StarmapRiftWidth, 0.5f, &sideA, &sideB);
    AssignHomeSystems(settings, EveryOtherPlayer(0, settings.m_NumPlayers), sideA);
    AssignHomeSystems(settings, EveryOtherPlayer(1, settings.m_NumPlayers), sideB);
    return true;
}

bool MapGenParams::MakeRift(int32_t count, float width, float fraction, std::vector<int32_t>* sideA,
                            std::vector<int32_t>* sideB)
{
    count = std::max(count, 0);
    SetSystemCount(count);
    const double f = SizeFraction(count);
    // The radius grows from 15 to 40 with the map size and the height from 10 to 20.
    const float radius = static_cast<float>(15.0 + f * (40.0 - 15.0));
    const float height = static_cast<float>(10.0 + f * (20.0 - 10.0));
    const FrustumVolume cylinder(radius, -height / 2.0f, radius, height / 2.0f, true);
    // The rift has its own separation tunables in place of the base distances; the record's offset
    // still shifts both.
    AddPlacementDraws(DistributeInVolume(m_Positions.data(), count, cylinder, m_RandomState,
                                         m_SeparationOffset + g_StarmapRiftMinSep,
                                         m_SeparationOffset + g_StarmapRiftMaxSep));

    SplitAlongX(width, fraction, sideA, sideB);
    return true;
}

void MapGenParams::SplitAlongX(float width, float fraction, std::vector<int32_t>* sideA,
                               std::vector<int32_t>* sideB)
{
    const int32_t count = GetPositionCount();
    std::vector<int32_t> order = IndexList(0, count);
    // Sorts indices only, so the positions keep their places and index lists made earlier remain
    // valid. The stable sort keeps equal x in index order, which a plain sort may settle
    // differently between libraries.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return m_Positions[static_cast<size_t>(a)].x < m_Positions[static_cast<size_t>(b)].x;
    });
    // A NaN fraction fails the comparison and counts as 0, so the conversion to an integer below
    // stays defined.
    const double share = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0;
    const int32_t split = std::clamp(static_cast<int32_t>(count * share), 0, count);
    // x0: the last system before the split (the first one when side A is empty).
    const double x0 =
        count == 0 ? 0.0
                   : m_Positions[static_cast<size_t>(order[static_cast<size_t>(std::max(split - 1, 0))])].x;
    std::vector<int32_t> a(order.begin(), order.begin() + split), b(order.begin() + split, order.end());
    // Moves x0 to -width / 2. With width 10, side A ending at x = -1 and side B starting at 2,
    // these land on -5 and 8, so the gap is the width plus the space that was there.
    for (int32_t i : a)
        m_Positions[static_cast<size_t>(i)].x =
            static_cast<float>(m_Positions[static_cast<size_t>(i)].x - width / 2.0 - x0);
    for (int32_t i : b)
        m_Positions[static_cast<size_t>(i)].x =
            static_cast<float>(m_Positions[static_cast<size_t>(i)].x + width / 2.0 - x0);
    // Copied out here because the loop below removes the systems it links from a and b.
    if (sideA)
        *sideA = a;
    if (sideB)
        *sideB = b;

    // Integer division: 100 systems get 3 lines, and fewer than 66 get 1. The loop stops early
    // when a side runs out.
    const int32_t crossings = std::max(count / 33, 1);
    for (int32_t k = 0; k < crossings && !a.empty() && !b.empty(); ++k) {
        // Finds the system of side A nearest the gap among those left, the first one on ties.
        size_t edge = 0;
        for (size_t i = 1; i < a.size(); ++i)
            if (m_Positions[static_cast<size_t>(a[i])].x > m_Positions[static_cast<size_t>(a[edge])].x)
                edge = i;
        const int32_t fromA = a[edge];
        // Taking both ends out of their lists gives each crossing its own pair of systems.
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(edge));
        const int32_t toB = NearestToPoint(m_Positions[static_cast<size_t>(fromA)], m_Positions, b);
        b.erase(std::find(b.begin(), b.end(), toB));
        AddNodeLine(fromA, toB);
    }
}

bool MapGenParams::GenerateDisk(const MapGenSettings& settings, bool tournament)
{
    const int32_t n = settings.m_NumSystems;
    SetSystemCount(n);
    float minSep = GetMinSeparation(), maxSep = GetMaxSeparation(), radius = 20.0f;
    if (tournament) {
        // A tournament map uses these fixed distances and radius 20, so the separation offset has
        // no effect on it.
        minSep = 5.0f;
        maxSep = 6.0f;
    } else {
        const double volume = SphereVolume((minSep + maxSep) / 2.0f);
        // The radius grows with the square root of the system count, so four times the systems
        // double it; 5 is the lower bound.
        radius = std::max(static_cast<float>(std::sqrt(volume * 0.1 * n * 0.06366198)), 5.0f);
    }
    const FrustumVolume disk(radius, -2.5f, radius, 2.5f, false);
    AddPlacementDraws(
        DistributeInVolume(m_Positions.data(), GetPositionCount(), disk, m_RandomState, minSep, maxSep));
    if (settings.m_NumPlayers > 0)
        AddToGroup(0, FarthestFromPoint(OriginPoint(), m_Positions, IndexList(0, GetPositionCount())));
    AssignStartSystems(settings);
    return true;
}

bool MapGenParams::GenerateHollow(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    SetSystemCount(n);
    // Up to 40 systems all lie on the shell and there is no core. With 50, 42.5 is cut to 42 and
    // the core gets 8.
    int32_t shellCount = n <= 40 ? n : static_cast<int32_t>(n * 0.85);
    // Leaves room for one home per player on the shell, without going beyond the map's own count.
    shellCount = std::min(std::max(shellCount, settings.m_NumPlayers), n);
    const float minSep = GetMinSeparation(), maxSep = GetMaxSeparation();
    float shellRadius = 0.0f;
    AddPlacementDraws(
        DistributeOnShell(m_RandomState, m_Positions.data(), shellCount, minSep, maxSep, shellRadius));
    const std::vector<int32_t> shell = IndexList(0, shellCount);
    // Homes and colonies come from the shell only. The core positions still lie at the origin
    // here, which does no harm because they are not among the candidates.
    AssignHomeSystems(settings, IndexList(0, settings.m_NumPlayers), shell);
    TopUpStartColonies(settings, shell);

    // The core is packed tighter, at 70 percent of the usual distances but no less than 3: the
    // defaults 5 and 9 become 3.5 and 6.3.
    const double a = std::max(0.7 * minSep, 3.0), b = std::max(0.7 * maxSep, 3.0);
    const double mid = (a + b) / 2.0;
    // Grows with the mean separation and with the square root of the core count; an empty core
    // gives 0.
    const double coreRadius = std::sqrt(kPi * mid * mid * (n - shellCount) * 0.29411763 * 0.07957747);
    for (int32_t i = shellCount; i < n; ++i) {
        // Draws points until one fits. Every attempt advances the state and counts as a placement
        // draw, including the rejected ones.
        for (int attempt = 1;; ++attempt) {
            Vec3 p;
            RandomPointInBall(p, m_RandomState);
            AddPlacementDraws(1);
            p = Scaled(p, coreRadius);
            double nearest = -1.0;
            // Compares with the core systems placed so far and not with the shell.
            for (int32_t j = shellCount; j < i; ++j) {
                const double d = PointDistanceSquared(m_Positions[static_cast<size_t>(j)], p);
                if (nearest < 0.0 || d < nearest)
                    nearest = d;
            }
            // The first core system is accepted at once. A later one must have its nearest
            // neighbour between a and b away, neither crowding it nor standing alone; both sides
            // are compared squared.
            if (nearest < 0.0 || (nearest >= a * a && nearest <= b * b) ||
                attempt >= kHollowCoreDrawsPerPoint) {
                m_Positions[static_cast<size_t>(i)] = p;
                break;
            }
        }
    }
    LinkHollowCore(m_Positions, {0, shellCount}, {shellCount, n}, m_NodeLines);
    return true;
}

bool MapGenParams::GenerateCollision(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    SetSystemCount(n);
    // The second galaxy gets the odd system, and below it also gets the odd player: 101 systems
    // and 5 players split into 50 and 51, 2 and 3.
    const int32_t firstSystems = n / 2;
    const int32_t firstPlayers = settings.m_NumPlayers / 2;
    const float armRatio =
        std::isnan(g_StarMapCollisionArmRatio) ? 0.0f : std::clamp(g_StarMapCollisionArmRatio, 0.0f, 1.0f);
    const float armLength = g_StarMapCollisionArmLength > 0.0f ? g_StarMapCollisionArmLength : 0.0f;
    std::vector<MapNodeLine> first, second;
    // Required by both calls but not read afterwards; homes are chosen by distance once the
    // galaxies are in their final places.
    std::vector<ArmOwner> owners;
    AddPlacementDraws(BuildSpiralArms(m_RandomState, m_Positions.data(), firstSystems, GetMinSeparation(),
                                      GetMaxSeparation(), first, owners, firstPlayers, armRatio, armLength,
                                      kSpiralArms, kSpiralDefault, kSpiralDefault));
    AddPlacementDraws(BuildSpiralArms(m_RandomState, m_Positions.data() + firstSystems, n - firstSystems,
                                      GetMinSeparation(), GetMaxSeparation(), second, owners,
                                      settings.m_NumPlayers - firstPlayers, armRatio, armLength, kSpiralArms,
                                      kSpiralDefault, kSpiralDefault));
    m_NodeLines.insert(m_NodeLines.end(), first.begin(), first.end());
    for (const MapNodeLine& line : second)
        AddNodeLine(line.GetFirst() + firstSystems, line.GetSecond() + firstSystems);

    // Measured while both galaxies still sit around the origin, so the offset below scales with
    // their size and not with their separation.
    const float reach = FarthestDistanceFromOrigin(m_Positions);
    const IndexRange galaxy2{firstSystems, n};
    // The order matters: turns about different axes do not commute, and both turn about the
    // origin, so the shift has to come last.
    RotatePoints(m_Positions, galaxy2, kAxisZ, static_cast<float>(kPi / 4.0));
    RotatePoints(m_Positions, galaxy2, kAxisY, g_StarmapCollisionAngle);
    MovePoints(m_Positions, galaxy2,
               Vec3(reach * g_StarMapCollisionOffsetX, reach * g_StarMapCollisionOffsetY,
                    reach * g_StarMapCollisionOffsetZ));

    // Where the galaxies overlap, pairs that came too close are pushed apart.
    const double minSep = g_StarMapCollisionMinSep;
    // The 0.1 of slack keeps pairs that were just pushed to minSep from being moved again over
    // float rounding. With a minimum of 3, a pair at 2.95 is left alone.
    const double limit = minSep - 0.1;
    // Pushing one pair apart can bring another too close, so passes repeat until one moves
    // nothing, ten at most. Pairs within the same galaxy are checked as well.
    for (int pass = 0; pass < kCollisionRepairPasses; ++pass) {
        bool moved = false;
        for (int32_t i = 0; i + 1 < n; ++i)
            for (int32_t j = i + 1; j < n; ++j) {
                Vec3& p = m_Positions[static_cast<size_t>(i)];
                Vec3& q = m_Positions[static_cast<size_t>(j)];
                const double d = std::sqrt(PointDistanceSquared(p, q));
                // Written as a negation so that a NaN distance skips the pair.
                if (!(d < limit))
                    continue;
                // Coincident points are pushed apart along x.
                double ux = 1.0, uy = 0.0, uz = 0.0;
                if (d > 0.0) {
                    ux = (static_cast<double>(p.x) - q.x) / d;
                    uy = (static_cast<double>(p.y) - q.y) / d;
                    uz = (static_cast<double>(p.z) - q.z) / d;
                }
                // Both points move by half of what is missing: a pair 2 apart with a minimum of 3
                // moves 0.5 each.
                const double half = std::fabs(minSep - d) / 2.0;
                p = Vec3(static_cast<float>(p.x + ux * half), static_cast<float>(p.y + uy * half),
                         static_cast<float>(p.z + uz * half));
                // The direction was worked out before p changed, so both points move along the
                // same line in opposite directions.
                q = Vec3(static_cast<float>(q.x - ux * half), static_cast<float>(q.y - uy * half),
                         static_cast<float>(q.z - uz * half));
                moved = true;
            }
        if (!moved)
            break;
    }
    AssignStartSystems(settings);
    return true;
}

bool MapGenParams::Generate2D(const MapGenSettings& settings)
{
    SetSystemCount(settings.m_NumSystems);
    // A slab of radius 100 that is only 0.5 thick, so the map is flat in practice without a
    // special placer.
    const FrustumVolume plane(100.0f, -0.25f, 100.0f, 0.25f, false);
    AddPlacementDraws(DistributeInVolume(m_Positions.data(), GetPositionCount(), plane, m_RandomState,
                                         GetMinSeparation(), GetMaxSeparation()));
    // As on the disk, player 0 starts at the rim and the others are placed by distance from there.
    if (settings.m_NumPlayers > 0)
        AddToGroup(0, FarthestFromPoint(OriginPoint(), m_Positions, IndexList(0, GetPositionCount())));
    AssignStartSystems(settings);
    return true;
}

bool MapGenParams::GenerateTube(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    SetSystemCount(n);
    const double e = GetMaxSeparation();
    // The first value grows in step with the system count and with the square of the maximum
    // separation: at 9 it is about 339 per system.
    const TubeVolume tube(static_cast<float>(e * e * (4.0 * kPi / 3.0) * n), 5.0f);
    AddPlacementDraws(DistributeInVolume(m_Positions.data(), n, tube, m_RandomState, GetMinSeparation(),
                                         GetMaxSeparation()));
    AssignStartSystems(settings);
    return true;
}

bool MapGenParams::GenerateRing(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    SetSystemCount(n);
    const float minSep = GetMinSeparation(), maxSep = GetMaxSeparation();
    // Lies 6 percent of the way from the minimum to the maximum: 5 + 4 * 0.06 = 5.24 by default.
    const double e = minSep + (static_cast<double>(maxSep) - minSep) * 0.06;
    const double volume = e * e * (4.0 * kPi / 3.0) * 1.0 * n;
    // A torus holds 2 * pi^2 * major * minor^2; with major twice minor that is 4 * pi^2 * minor^3,
    // solved here for minor. 100 systems at e = 5.24 give about 6.63, and a major radius of about
    // 13.3.
    const float minor = static_cast<float>(std::cbrt(volume / (2.0 * 2.0 * kPi * kPi)));
    const float major = 2.0f * minor;
    AddPlacementDraws(
        DistributeInVolume(m_Positions.data(), n, TorusVolume(major, minor), m_RandomState, minSep, maxSep));

    // Homes around the ring at fixed angles. The players are drawn from the seed
    // word, which the placements above have not touched.
    const double angles[8] = {
        0.0, kPi, kPi / 2.0, 3.0 * kPi / 2.0, kPi / 4.0, 5.0 * kPi / 4.0, 3.0 * kPi / 4.0, 7.0 * kPi / 4.0};
    // A copy, so these draws leave the record's state alone. Which player gets which angle depends
    // only on the seed and the number of players.
    uint32_t seedWord = static_cast<uint32_t>(m_Seed);
    std::vector<int32_t> players = IndexList(0, settings.m_NumPlayers);
    std::vector<int32_t> candidates = IndexList(0, n);
    for (double angle : angles) {
        if (players.empty() || candidates.empty())
            break;
        const int32_t pick = RandomIntInRange(seedWord, 0, static_cast<int32_t>(players.size()) - 1);
        const int32_t player = players[static_cast<size_t>(pick)];
        // Taken out of the list so that a player is drawn once; the chosen system leaves the
        // candidates for the same reason.
        players.erase(players.begin() + pick);
        const Vec3 target(static_cast<float>(major * std::cos(angle)),
                          static_cast<float>(major * std::sin(angle)), 0.0f);
        const int32_t system = NearestToPoint(target, m_Positions, candidates);
        candidates.erase(std::find(candidates.begin(), candidates.end(), system));
        AddToGroup(player, system);
    }
    // Reached with more than eight players: of ten, eight stand at the fixed angles and two go as
    // far as possible from the homes taken.
    if (!players.empty() && !candidates.empty())
        AssignHomeSystems(settings, players, candidates);

    const MapSeparationStats stats = ComputeSeparationStats(m_Positions, minSep, maxSep);
    const double wanted = (static_cast<double>(minSep) + maxSep) / 2.0;
    // Only enlarges, and only when the mean falls short by more than 1. With the default wanted 7,
    // a mean of 5 scales by 1.4 and a mean of 6.2 changes nothing. The test for a positive mean
    // guards the division.
    if (stats.m_MeanSep > 0.0f && wanted - stats.m_MeanSep > 1.0) {
        const double scale = wanted / stats.m_MeanSep;
        // Uniform scaling about the origin keeps the order of distances, so the homes chosen above
        // still fit.
        for (Vec3& p : m_Positions)
            p = Scaled(p, scale);
    }
    return true;
}

bool MapGenParams::GenerateNursery(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    SetSystemCount(n);
    const int32_t pillars = static_cast<int32_t>(n * 0.6);
    const int32_t countA = static_cast<int32_t>(pillars * 0.6);
    const int32_t countB = static_cast<int32_t>(pillars * 0.3);
    // Takes what truncation left over, so the three pillars add up. 102 systems give 61 in the
    // pillars, split 36, 18 and 7, and 41 for the base.
    const int32_t countC = pillars - countA - countB;
    const float minSep = GetMinSeparation(), maxSep = GetMaxSeparation();
    const double e = maxSep;
    // Grows with the cube root of the system count: eight times the systems double r, and with it
    // every measure of the shape.
    const float r = static_cast<float>(std::cbrt(e * e * (4.0 * kPi / 3.0) * n * 0.0021220658));

    std::vector<Vec3> a(static_cast<size_t>(countA)), b(static_cast<size_t>(countB)),
        c(static_cast<size_t>(countC));
    // The pillars share their foot at -5r and widen from radius 2r at the top to 3r there. Their
    // tops at 5r, r and -r make them 10r, 6r and 4r high.
    AddPlacementDraws(DistributeInVolume(a.data(), countA, FrustumVolume(2 * r, 5 * r, 3 * r, -5 * r, true),
                                         m_RandomState, minSep, maxSep));
    AddPlacementDraws(DistributeInVolume(b.data(), countB, FrustumVolume(2 * r, r, 3 * r, -5 * r, true),
                                         m_RandomState, minSep, maxSep));
    AddPlacementDraws(DistributeInVolume(c.data(), countC, FrustumVolume(2 * r, -r, 3 * r, -5 * r, true),
                                         m_RandomState, minSep, maxSep));
    // Stored as b, a, c although drawn as a, b, c. Changing the drawing order changes the
    // positions; changing the storing order changes the indices, and so ties and the random first
    // home.
    size_t out = 0;
    for (const Vec3& p : b)
        m_Positions[out++] = p;
    // The shift of 6r is twice the foot radius, so the outer feet touch the middle one without
    // overlapping it.
    for (const Vec3& p : a)
        m_Positions[out++] = Vec3(p.x - 6 * r, p.y, p.z);
    for (const Vec3& p : c)
        m_Positions[out++] = Vec3(p.x + 6 * r, p.y, p.z);
    // Needs the pillars in the list already, since it receives them as the positions taken and
    // adds the rest at the height of their feet.
    AddPlacementDraws(DistributeInBase(-5 * r, 10 * r, n - pillars, m_Positions.data(), pillars,
                                       m_RandomState, minSep, maxSep));
    AssignStartSystems(settings);
    return true;
}

bool MapGenParams::GenerateBarred(const MapGenSettings& settings)
{
    const int32_t n = std::max(settings.m_NumSystems, 0);
    SetSystemCount(n);
    const int32_t armTotal = static_cast<int32_t>(n * 0.6);
    // The first arm takes the odd system: 61 arm systems split into 31 and 30. The core follows
    // behind both in the list.
    const IndexRange arms[2] = {{0, armTotal - armTotal / 2}, {armTotal - armTotal / 2, armTotal}};
    const float minSep = GetMinSeparation(), maxSep = GetMaxSeparation();
    const double coreTerm = std::cbrt(n / 3.0) * (maxSep - 3.0);
    // Works out to 80 percent of the core radius below, so the arms begin inside the core. With 81
    // systems and the defaults, coreTerm is 3 * 6 = 18, the bar 10.4 and the core radius 13.
    const float bar = static_cast<float>((coreTerm - minSep) * 0.8);
    const float length = static_cast<float>(10.0 * (minSep + 1.0) * (minSep + 1.0));
    const float thickness = static_cast<float>(std::clamp(std::sqrt(n / 120.0), 0.75, 1.5));
    const int32_t tips = ExcludedTipCount(settings);
    std::vector<bool> excluded(m_Positions.size(), false);

    for (int i = 0; i < 2; ++i) {
        const IndexRange arm = arms[i];
        // Wide at the core end and narrowing to radius 1 at the far end, which becomes the tip.
        const FrustumVolume cone(thickness * (maxSep - 2.0f), 0.0f, 1.0f, length, false);
        AddPlacementDraws(DistributeInVolume(m_Positions.data() + arm.m_Begin, arm.Size(), cone,
                                             m_RandomState, minSep + 1.0f, maxSep - 1.0f));
        // Lays the cone's axis along y before the shift moves it out by bar. The half turn for the
        // second arm has to follow the shift, or both arms would lie on the same side; the last
        // quarter turn brings them onto x.
        RotatePoints(m_Positions, arm, kAxisX, static_cast<float>(kPi / 2.0));
        MovePoints(m_Positions, arm, Vec3(0.0f, bar, 0.0f));
        RotatePoints(m_Positions, arm, kAxisZ, static_cast<float>(2.0 * kPi * i / 2.0));
        RotatePoints(m_Positions, arm, kAxisZ, static_cast<float>(kPi / 2.0));
        std::vector<int32_t> left = IndexList(arm.m_Begin, arm.m_End);
        // Excludes this number of systems in each arm, farthest first, and stops when the arm has
        // none left.
        for (int32_t t = 0; t < tips && !left.empty(); ++t) {
            const int32_t tip = FarthestFromPoint(OriginPoint(), m_Positions, left);
            excluded[static_cast<size_t>(tip)] = true;
            left.erase(std::find(left.begin(), left.end(), tip));
        }
    }
    const BallVolume core(static_cast<float>((coreTerm - minSep) * 1.0));
    // The arm systems are passed along as already placed, so the core has to be filled after both
    // arms.
    AddPlacementDraws(DistributeInVolume(m_Positions.data() + armTotal, n - armTotal, core, m_RandomState,
                                         minSep, maxSep, m_Positions.data(), armTotal));
    // The reach is measured before the twist moves anything. Homes are chosen afterwards, so their
    // distances are those of the finished map.
    TwistPoints(m_Positions.data(), n, OriginPoint(), kAxisZ, FarthestDistanceFromOrigin(m_Positions), 0.8f);

    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < n; ++i)
        if (!excluded[static_cast<size_t>(i)])
            candidates.push_back(i);
    AssignHomeSystems(settings, IndexList(0, settings.m_NumPlayers), candidates);
    // Uses the same candidates as the homes, which keeps the excluded tips free of start colonies
    // too.
    TopUpStartColonies(settings, candidates);
    return true;
}
