/*
 * Generates a spiral map in stages that depend on their order. Each arm is scattered in a cone,
 * linked and given its root while still in the cone's own space, and then turned into place. The
 * core is filled around the finished arms, the whole map is twisted, and the systems are finally
 * jittered or resolved. Links and owners hold indices, so they stay valid while the points move.
 * Placement and jitter share one random state while the deal and the roots use a copy, so the
 * number of players does not change the positions.
 */
#include "game/strategy/galaxy/SpiralArms.h"

#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/BigBang.h"
#include "game/strategy/galaxy/PointPlacement.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/PointVolume.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A core exists from this many systems on.
constexpr int32_t kMinSystemsForCore = 81;
// Below this many systems the arm starts are jittered instead of resolved.
constexpr int32_t kMinSystemsToResolve = 76;
constexpr float kArmStartRadius = 3.0f;
constexpr float kArmEndRadius = 5.0f;
constexpr float kArmOffset = 4.0f;
constexpr float kCoreRadius = 10.0f;
// Arm points farther out than this are not tested against core points. They lie at least 5 from
// the core ball, so the shortcut leaves separations up to 5 intact.
constexpr float kCoreNeighbourRadius = 15.0f;
constexpr int kCoreDrawsPerPoint = 1000;
constexpr float kDefaultTwistExtra = 3.6f;
constexpr float kDefaultTwistAngle = static_cast<float>(kPi / 4.0);

const Vec3 kAxisX(1.0f, 0.0f, 0.0f);
const Vec3 kAxisZ(0.0f, 0.0f, 1.0f);

// points[first..last) by falling distance from the origin, ties by index.
std::vector<int32_t> SortedByFallingDistance(int32_t first, int32_t last, const Vec3* points)
{
    std::vector<int32_t> order;
    for (int32_t i = first; i < last; ++i)
        order.push_back(i);
    const Vec3 origin = OriginPoint();
    // Swapping the operands gives falling order. The stable sort keeps equal distances in index
    // order, so the result does not depend on the library's sort.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return PointDistanceSquared(points[b], origin) < PointDistanceSquared(points[a], origin);
    });
    return order;
}

} // namespace

// Picks from a shrinking list of free arms, so no arm is dealt twice. With 3 arms and 5 players,
// players 0 to 2 get one each and players 3 and 4 get none.
void DealArmsToPlayers(std::vector<int32_t>& armPlayers, uint32_t& state, int32_t players)
{
    std::fill(armPlayers.begin(), armPlayers.end(), -1);
    std::vector<int32_t> remaining;
    for (int32_t arm = 0; arm < static_cast<int32_t>(armPlayers.size()); ++arm)
        remaining.push_back(arm);
    const int32_t dealt = std::min(players, static_cast<int32_t>(armPlayers.size()));
    for (int32_t player = 0; player < dealt; ++player) {
        const int32_t pick = RandomIntInRange(state, 0, static_cast<int32_t>(remaining.size()) - 1);
        armPlayers[static_cast<size_t>(remaining[static_cast<size_t>(pick)])] = player;
        remaining.erase(remaining.begin() + pick);
    }
}

// For systems in a line at distances 10, 8, 7 and 3 with a reach of 4, the lines are 10 to 7 and 7
// to 3. The system at 8 is passed over and gets no line here.
void LinkArmChain(int32_t first, int32_t last, const Vec3* points, float reach,
                  std::vector<MapNodeLine>& links)
{
    const std::vector<int32_t> order = SortedByFallingDistance(first, last, points);
    const double reachSquared = static_cast<double>(reach) * reach;
    const auto inReach = [&](size_t a, size_t b) {
        return PointDistanceSquared(points[order[a]], points[order[b]]) <= reachSquared;
    };
    size_t current = 0;
    while (current + 1 < order.size()) {
        // The next system is linked even when out of reach, so the chain always advances and ends
        // at the innermost system.
        size_t next = current + 1;
        if (inReach(current, next))
            while (next + 1 < order.size() && inReach(current, next + 1))
                ++next;
        links.emplace_back(order[current], order[next]);
        current = next;
    }
}

int32_t LinkArmRoot(int32_t first, int32_t last, const Vec3* points, float reach,
                    std::vector<MapNodeLine>& links, uint32_t& copyState)
{
    LinkArmChain(first, last, points, reach, links);
    const std::vector<int32_t> order = SortedByFallingDistance(first, last, points);
    // The value is unused, but the draw is made even for an empty arm, so the copy moves one step
    // per arm whatever its size.
    RandomFloat(copyState);
    if (order.empty())
        return -1;
    if (order.size() == 1)
        return order[0];
    // The chain passes over the second-farthest system when the third is also in reach; this line
    // makes sure the root is connected.
    links.emplace_back(order[1], order[0]);
    return order[1];
}

// Null points or a count below 1 return 0 with the state and the lists untouched. The result
// counts cone and core draws but not the jitter at the end.
int64_t BuildSpiralArms(uint32_t& state, Vec3* points, int32_t count, float minSep, float maxSep,
                        std::vector<MapNodeLine>& links, std::vector<ArmOwner>& armOwners, int32_t players,
                        float armRatio, float armLength, int32_t arms, float twistRadius, float twistAngle)
{
    if (!points || count <= 0)
        return 0;
    uint32_t copy = state;
    const int32_t armCount = arms > 1 ? arms : 1;
    // With 100 systems and a ratio of 0.75, 75 go to the arms and 25 to the core. Maps too small
    // for a core put every system in the arms.
    const int32_t armSystems =
        count >= kMinSystemsForCore
            ? std::clamp(static_cast<int32_t>(static_cast<double>(count) * std::clamp(armRatio, 0.0f, 1.0f)),
                         0, count)
            : count;

    std::vector<int32_t> armPlayers(static_cast<size_t>(armCount), -1);
    DealArmsToPlayers(armPlayers, copy, players);

    int64_t draws = 0;
    std::vector<int32_t> armStarts;
    int32_t begin = 0;
    for (int32_t arm = 0; arm < armCount; ++arm) {
        // The first arms take the remainder: 77 systems in 4 arms give 20, 19, 19 and 19.
        const int32_t size = armSystems / armCount + (arm < armSystems % armCount ? 1 : 0);
        const int32_t end = begin + size;
        armStarts.push_back(size > 0 ? begin : -1);
        FrustumVolume cone(kArmStartRadius, 0.0f, kArmEndRadius, armLength, true);
        draws += DistributeInVolume(points + begin, size, cone, state, minSep, maxSep);
        // Linking comes before the turn and offset below because it sorts by distance from the
        // origin, which the offset would change.
        const int32_t root = LinkArmRoot(begin, end, points, maxSep, links, copy);
        if (armPlayers[static_cast<size_t>(arm)] >= 0 && root >= 0)
            armOwners.push_back({armPlayers[static_cast<size_t>(arm)], root});
        const float turn = static_cast<float>(2.0 * kPi * arm / armCount);
        for (int32_t i = begin; i < end; ++i) {
            // The offset has to come between the two rotations: it moves the arm along y, and the
            // turn about z then carries it to the arm's own direction. Four arms end up a quarter
            // turn apart.
            Vec3 p = RotateAboutAxis(points[i], kAxisX, static_cast<float>(kPi / 2.0));
            p.y += kArmOffset;
            points[i] = RotateAboutAxis(p, kAxisZ, turn);
        }
        begin = end;
    }

    // The core: points in a ball, kept apart from the inner arm points and
    // from each other; a point takes its last draw when none fits.
    std::vector<int32_t> near;
    for (int32_t i = 0; i < armSystems; ++i)
        if (PointDistanceSquared(points[i], OriginPoint()) <= kCoreNeighbourRadius * kCoreNeighbourRadius)
            near.push_back(i);
    const double minSquared = static_cast<double>(minSep) * minSep;
    for (int32_t i = armSystems; i < count; ++i) {
        for (int attempt = 1;; ++attempt) {
            Vec3 p;
            RandomPointInBall(p, state);
            ++draws;
            p = Vec3(p.x * kCoreRadius, p.y * kCoreRadius, p.z * kCoreRadius);
            bool clear = true;
            for (int32_t j : near)
                clear = clear && PointDistanceSquared(points[j], p) >= minSquared;
            // Only core points already placed are compared, and the loop stops at the first one
            // too close.
            for (int32_t j = armSystems; j < i && clear; ++j)
                clear = PointDistanceSquared(points[j], p) >= minSquared;
            if (clear || attempt >= kCoreDrawsPerPoint) {
                points[i] = p;
                break;
            }
        }
    }

    // The default is a marker value compared exactly, so callers must pass the constant itself. An
    // arm length of 10 then gives a radius of 13.6.
    const float radius = twistRadius == kSpiralDefault ? armLength + kDefaultTwistExtra : twistRadius;
    const float angle = twistAngle == kSpiralDefault ? kDefaultTwistAngle : twistAngle;
    TwistPoints(points, count, OriginPoint(), kAxisZ, radius, angle);

    if (count < kMinSystemsToResolve) {
        // Every arm starts at the same distance from the centre: small maps move
        // the starts apart at random instead of resolving the whole map.
        for (int32_t start : armStarts) {
            if (start < 0)
                continue;
            Vec3& p = points[start];
            // A draw of 0.5 leaves the height unchanged and 0.75 raises it by 1.5. The shift comes
            // before the direction is taken, so the push below follows the new position.
            p.z = static_cast<float>(p.z + (6.0 * RandomFloat(state) - 3.0));
            Vec3 dir;
            Vec3Normalize(dir, p);
            // Moves the start along its line from the centre: a draw of 0.75 pushes it out by 0.5,
            // and one below 0.5 pulls it in.
            const double push = 2.0 * RandomFloat(state) - 1.0;
            p = Vec3(static_cast<float>(p.x + dir.x * push), static_cast<float>(p.y + dir.y * push),
                     static_cast<float>(p.z + dir.z * push));
        }
    } else {
        ResolveBigBang(points, count, 0.0f, 0.0f, 0.0f, minSep, maxSep);
    }
    return draws;
}
