// The laid-out node paths of a new game: the node lines of the map, then paths
// grown from the seeds' systems towards their nearest neighbours. Every step is
// lockstep: one generator seeded from the record, systems and candidates taken
// in a fixed order, float positions compared in double.
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodeGraphSeeds.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>

using lockstep::Dot;
using lockstep::Sub;

namespace {

// Systems farther apart than this never get a grown path.
constexpr float kNeighborRange = 20.0f;
// No system grows more paths than this (node lines come on top).
constexpr int32_t kMaxGrownPaths = 4;
// A new path keeps at least this distance from paths it does not share an end with.
constexpr double kMinPathSeparation = 1.0;
// ... and this angle from paths it shares an end with.
const double kMinSharedEndCosine = std::cos(0.0174532925 * 5.0);

struct DVec {
    double x, y, z;
};

DVec ToD(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

DVec Minus(const DVec& a, const DVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double DotD(const DVec& a, const DVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
}

// The squared shortest distance between the segments p1-q1 and p2-q2.
double SegmentDistanceSquared(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2)
{
    constexpr double kTiny = 1e-12;
    const DVec d1 = Minus(ToD(q1), ToD(p1));
    const DVec d2 = Minus(ToD(q2), ToD(p2));
    const DVec r = Minus(ToD(p1), ToD(p2));
    const double a = DotD(d1, d1), e = DotD(d2, d2), f = DotD(d2, r);
    double s = 0.0, t = 0.0;
    if (a <= kTiny && e <= kTiny) {
        // Both segments are points.
    } else if (a <= kTiny) {
        t = Clamp01(f / e);
    } else {
        const double c = DotD(d1, r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            const double b = DotD(d1, d2);
            const double denom = a * e - b * b;
            // Parallel segments: any s will do, the clamping below finds the nearest pair.
            s = denom > 0.0 ? Clamp01((b * f - c * e) / denom) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = Clamp01(-c / a);
            } else if (t > 1.0) {
                t = 1.0;
                s = Clamp01((b - c) / a);
            }
        }
    }
    const DVec c1 = {p1.x + d1.x * s, p1.y + d1.y * s, p1.z + d1.z * s};
    const DVec c2 = {p2.x + d2.x * t, p2.y + d2.y * t, p2.z + d2.z * t};
    const DVec gap = Minus(c1, c2);
    return DotD(gap, gap);
}

// The number of paths one growth step tries to make: mostly 1, sometimes 2,
// rarely 3 or 4. One step of the generator, two for 3 or 4.
int32_t DrawPathCount(uint32_t& random)
{
    const double x = RandomFloat(random);
    int32_t count = 1;
    if (x > 0.98)
        count = RandomIntInRange(random, 3, 4);
    else if (x > 0.8)
        count = 2;
    return std::clamp(count, 0, kMaxGrownPaths);
}

// The unordered pair's entry in a table of n(n - 1)/2 entries.
int64_t PairEntry(int32_t a, int32_t b)
{
    const int64_t low = std::min(a, b), high = std::max(a, b);
    return low + high * (high - 1) / 2;
}

} // namespace

struct NodeGraph::GrowthState {
    uint32_t m_Random = 0;
    std::vector<Vec3> m_Positions;
    std::vector<int32_t> m_GrownPaths;
    // Shared by every level of the growth: a deeper level overwrites the front
    // of its caller's neighbours, and the caller reads on from there.
    std::vector<int32_t> m_Neighbors;
    // One byte per unordered pair: a growth step has already looked at it.
    std::vector<uint8_t> m_Visited;

    const Vec3& Position(int32_t index) const { return m_Positions[static_cast<size_t>(index)]; }
};

int32_t NodeGraph::ComputeNeighbors(int32_t index, std::vector<int32_t>& out) const
{
    const int32_t systems = m_pOwner ? std::max(m_pOwner->GetSystemCount(), 0) : 0;
    const IStarSystem* self =
        m_pOwner && index >= 0 && index < systems ? m_pOwner->GetSystemAt(index) : nullptr;
    if (!self)
        return 0;
    if (out.size() < static_cast<size_t>(systems - 1))
        out.resize(static_cast<size_t>(systems - 1), -1);
    const Vec3& origin = self->GetPosition();
    std::vector<std::pair<float, int32_t>> found;
    for (int32_t i = 0; i < systems; ++i) {
        const IStarSystem* other = i == index ? nullptr : m_pOwner->GetSystemAt(i);
        if (!other)
            continue;
        const float distance = Vec3Length(Sub(other->GetPosition(), origin));
        if (!(distance <= kNeighborRange))
            continue;
        if (found.size() >= out.size()) {
            LogWarningLevel(2, "NodeGraph::ComputeNeighbors: max neighbors\n");
            break;
        }
        found.emplace_back(distance, i);
    }
    // Stable: equal distances keep index order, the same on every machine.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t j = 0; j < found.size(); ++j)
        out[j] = found[j].second;
    return static_cast<int32_t>(found.size());
}

bool NodeGraph::IsBlocked(const GrowthState& growth, int32_t a, int32_t b) const
{
    const Vec3& pa = growth.Position(a);
    const Vec3& pb = growth.Position(b);
    for (const NodePath& path : m_Paths) {
        int32_t shared = -1, candidateEnd = -1, pathEnd = -1;
        if (path.m_From == a || path.m_To == a) {
            shared = a;
            candidateEnd = b;
            pathEnd = path.m_From == a ? path.m_To : path.m_From;
        } else if (path.m_From == b || path.m_To == b) {
            shared = b;
            candidateEnd = a;
            pathEnd = path.m_From == b ? path.m_To : path.m_From;
        }
        if (shared >= 0) {
            const Vec3& origin = growth.Position(shared);
            Vec3 u, v;
            Vec3Normalize(u, Sub(growth.Position(candidateEnd), origin));
            Vec3Normalize(v, Sub(growth.Position(pathEnd), origin));
            if (Dot(u, v) > kMinSharedEndCosine)
                return true;
        } else if (SegmentDistanceSquared(pa, pb, growth.Position(path.m_From), growth.Position(path.m_To)) <
                   kMinPathSeparation * kMinPathSeparation) {
            return true;
        }
    }
    return false;
}

void NodeGraph::AppendLaidOutPath(int32_t a, int32_t b)
{
    NodePath path;
    path.m_Type = NodePath::TYPE_LAID_OUT;
    path.m_From = std::min(a, b);
    path.m_To = std::max(a, b);
    path.m_CreatedTurn = GetCurrentTurn();
    path.m_CreatedBy = -1;
    path.m_DecayTurns = NodePath::kNoDecay;
    path.m_DecayTraffic = NodePath::kNoDecay;
    path.m_ID = m_NextId;
    m_NextId = m_NextId < INT_MAX ? m_NextId + 1 : m_NextId;
    m_bDirty = true;
    m_Paths.push_back(path);
}

void NodeGraph::GrowFrom(GrowthState& growth, int32_t index, int32_t depth)
{
    // Depth first, as a recursion would go, but on a stack of our own: a large
    // galaxy can chain thousands of paths.
    struct Level {
        int32_t m_Index;
        int32_t m_Depth;
        int32_t m_Tries; // path count draws left to use
        int32_t m_At;    // position in the shared neighbour buffer
        int32_t m_Count; // neighbours found when the level began
    };
    std::vector<Level> levels;
    auto begin = [&](int32_t system, int32_t levelDepth) {
        if (levelDepth <= 0)
            return;
        const int32_t tries = DrawPathCount(growth.m_Random);
        const int32_t count = ComputeNeighbors(system, growth.m_Neighbors);
        levels.push_back({system, levelDepth, tries, 0, count});
    };
    begin(index, depth);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.m_Tries <= 0 || level.m_At >= level.m_Count) {
            levels.pop_back();
            continue;
        }
        --level.m_Tries;
        const int32_t from = level.m_Index;
        int32_t grown = -1;
        for (; level.m_At < level.m_Count; ++level.m_At) {
            const int32_t to = growth.m_Neighbors[static_cast<size_t>(level.m_At)];
            if (to == from)
                continue;
            uint8_t& visited = growth.m_Visited[static_cast<size_t>(PairEntry(from, to))];
            if (visited)
                continue;
            visited = 1;
            if (growth.m_GrownPaths[static_cast<size_t>(from)] >= kMaxGrownPaths ||
                growth.m_GrownPaths[static_cast<size_t>(to)] >= kMaxGrownPaths)
                continue;
            if (IsBlocked(growth, from, to))
                continue;
            AppendLaidOutPath(from, to);
            ++growth.m_GrownPaths[static_cast<size_t>(from)];
            ++growth.m_GrownPaths[static_cast<size_t>(to)];
            grown = to;
            break; // the scan ends here; the next try starts at the same position
        }
        if (grown >= 0)
            begin(grown, level.m_Depth - 1); // may move the stack: level is not used after this
    }
}

void NodeGraph::Generate(const NodeGraphSeeds& seeds)
{
    m_Paths.clear();
    m_bDirty = true;
    const int32_t systems = m_pOwner ? std::max(m_pOwner->GetSystemCount(), 0) : 0;
    if (systems > 0) {
        GrowthState growth;
        growth.m_Random = static_cast<uint32_t>(seeds.m_RandomSeed);
        // Null entries: the game has no system there.
        std::vector<const IStarSystem*> known(static_cast<size_t>(systems));
        growth.m_Positions.resize(static_cast<size_t>(systems));
        for (int32_t i = 0; i < systems; ++i) {
            known[static_cast<size_t>(i)] = m_pOwner->GetSystemAt(i);
            if (known[static_cast<size_t>(i)])
                growth.m_Positions[static_cast<size_t>(i)] = known[static_cast<size_t>(i)]->GetPosition();
        }
        auto present = [&](int32_t i) {
            return i >= 0 && i < systems && known[static_cast<size_t>(i)] != nullptr;
        };

        // Seeds come from saved games and custom maps: only real systems grow.
        std::set<int32_t> starts;
        for (int32_t system : seeds.m_StartSystems) {
            if (present(system))
                starts.insert(system);
            else
                LogWarningLevel(2,
                                "NodeGraph::Generate: start system %d is not one of the %d systems; it is "
                                "dropped.\n",
                                system, systems);
        }
        std::vector<MapNodeLine> lines;
        for (const MapNodeLine& line : seeds.m_NodeLines) {
            const int32_t a = line.GetFirst(), b = line.GetSecond();
            if (!present(a) || !present(b) || a == b) {
                LogWarningLevel(
                    2,
                    "NodeGraph::Generate: node line %d-%d does not join two of the %d systems; it "
                    "is dropped.\n",
                    a, b, systems);
                continue;
            }
            lines.push_back(line);
            starts.insert(a);
            starts.insert(b);
        }
        LogDebug("Generating node drive paths for %i/%i systems...\n", static_cast<int>(starts.size()),
                 systems);

        // Node lines are paths of their own: they neither count towards the
        // limit nor mark their pair, but grown paths keep clear of them.
        for (const MapNodeLine& line : lines)
            AppendLaidOutPath(line.GetFirst(), line.GetSecond());

        growth.m_GrownPaths.assign(static_cast<size_t>(systems), 0);
        growth.m_Neighbors.assign(static_cast<size_t>(systems - 1), -1);
        growth.m_Visited.assign(static_cast<size_t>(int64_t(systems) * (systems - 1) / 2), 0);
        for (int32_t system : starts)
            GrowFrom(growth, system, systems);
    }
    LogDebug("DONE (%i/%lld potential paths)\n", GetPathCount(),
             static_cast<long long>(int64_t(systems) * (systems - 1) / 2));
    Rebuild();
}
