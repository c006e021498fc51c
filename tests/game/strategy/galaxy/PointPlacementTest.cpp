// The placers, volumes and searches galaxy generation is built from.
#include "game/strategy/galaxy/PointPlacement.h"
#include "engine/core/Random.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/PointVolume.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

float Distance(const Vec3& a, const Vec3& b)
{
    return static_cast<float>(std::sqrt(PointDistanceSquared(a, b)));
}

// The nearest other point of each point.
std::vector<float> NearestDistances(const std::vector<Vec3>& points)
{
    std::vector<float> nearest;
    for (size_t i = 0; i < points.size(); ++i) {
        // This value survives when there is no other point, so a list of one point yields 1e30,
        // which passes a lower limit but fails an upper one.
        float best = 1e30f;
        for (size_t j = 0; j < points.size(); ++j)
            if (j != i)
                best = std::min(best, Distance(points[i], points[j]));
        nearest.push_back(best);
    }
    return nearest;
}

TEST(PointPlacementTest, PlacementValidity)
{
    const Vec3 placed[] = {Vec3(0, 0, 0), Vec3(10, 0, 0)};
    const Vec3 base[] = {Vec3(0, 20, 0)};
    struct Case {
        Vec3 candidate;
        int placedCount;
        int baseCount;
        bool valid;
        const char* why;
    };
    // The two counts, not the array sizes, set how many points take part. The fifth case tests (0,
    // 17, 0) against (0, 0, 0) and the base point only; the base point at distance 3 is the
    // nearest and lies below the minimum of 4. In the last case no placed point counts, and the
    // base point at distance 5 is enough to accept the candidate.
    const Case cases[] = {
        {Vec3(100, 100, 100), 0, 0, true, "nothing placed: any point"},
        {Vec3(5, 0, 0), 2, 0, true, "5 from both, inside 4..6"},
        {Vec3(3, 0, 0), 2, 0, false, "3 from the first: too close"},
        {Vec3(-7, 0, 0), 2, 0, false, "7 from the nearest: too far"},
        {Vec3(0, 17, 0), 1, 1, false, "3 from a base point: too close"},
        {Vec3(0, 25, 0), 0, 1, true, "base points alone set the nearest"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlacementValid(placed, c.placedCount, c.candidate, 4.0f, 6.0f, base, c.baseCount),
                  c.valid)
            << c.why;
}

TEST(PointPlacementTest, FrustumStartPointFollowsTheFlag)
{
    struct Case {
        float r0, z0, r1, z1;
        bool flag;
        float startZ;
    };
    // A set flag starts at the end with the smaller radius, a clear one at the wider end: radii 5
    // at z -100 and 40 at z 100 give -100 when set and 100 when clear. The last row has equal
    // radii, where the set flag picks the second end, 0.25.
    const Case cases[] = {
        {5, -100, 40, 100, true, -100}, {5, -100, 40, 100, false, 100},         {40, 0, 5, 10, false, 0},
        {40, 0, 5, 10, true, 10},       {100, -0.25f, 100, 0.25f, true, 0.25f},
    };
    uint32_t state = 1;
    for (const Case& c : cases) {
        const FrustumVolume volume(c.r0, c.z0, c.r1, c.z1, c.flag);
        EXPECT_TRUE(volume.HasStartPoint());
        EXPECT_EQ(volume.StartPoint(state).z, c.startZ);
    }
    EXPECT_EQ(state, 1u) << "start points draw nothing";
}

TEST(PointPlacementTest, VolumesSampleInsideTheirShapes)
{
    uint32_t state = 77;
    const FrustumVolume cone(0.0f, 0.0f, 10.0f, 20.0f, true);
    const TorusVolume torus(20.0f, 4.0f);
    const BallVolume ball(6.0f);
    const TubeVolume tube(6000.0f, 2.0f);
    EXPECT_FALSE(torus.HasStartPoint());
    EXPECT_FALSE(tube.HasStartPoint());
    EXPECT_TRUE(ball.HasStartPoint());
    // A full cylinder of radius R and length 6R has the volume 6 pi R^3, so the requested 6000
    // gives an outer radius of about 6.83 and a length of about 41.
    EXPECT_NEAR(tube.GetOuterRadius() * tube.GetOuterRadius() * tube.GetOuterRadius() * 6.0f * kPi, 6000.0f,
                0.1f);
    EXPECT_EQ(tube.GetLength(), 6.0f * tube.GetOuterRadius());
    for (int i = 0; i < 500; ++i) {
        const uint32_t before = state;
        const Vec3 c = cone.Sample(state);
        // One draw turns the state into state * 1664525 + 1013904223 modulo 2^32, and this is that
        // step applied three times. Both sides rely on unsigned wraparound. A sampler that drew
        // more or fewer numbers would change everything drawn later from the same seed.
        EXPECT_EQ(state, before * 1664525u * 1664525u * 1664525u +
                             1013904223u * (1664525u * 1664525u + 1664525u + 1))
            << "three steps";
        EXPECT_GE(c.z, 0.0f);
        EXPECT_LE(c.z, 20.0f);
        // The radius grows from 0 at z 0 to 10 at z 20, so the limit at height z is z / 2: at z 12
        // it is 6. The small slack allows for float rounding.
        EXPECT_LE(std::hypot(c.x, c.y), c.z / 2.0f + 1e-4f);
        const Vec3 t = torus.Sample(state);
        EXPECT_LE(std::fabs(std::hypot(t.x, t.y) - 20.0f), 4.0f + 1e-4f);
        const Vec3 b = ball.Sample(state);
        EXPECT_LE(Distance(b, Vec3()), 6.0f + 1e-4f);
        const Vec3 u = tube.Sample(state);
        // The tube runs along x, so its radius is measured in y and z, while x stays within half
        // the length on either side of 0.
        const float rho = std::hypot(u.y, u.z);
        EXPECT_GE(rho, tube.GetInnerRadius() - 1e-4f);
        EXPECT_LE(rho, tube.GetOuterRadius() + 1e-4f);
        EXPECT_LE(std::fabs(u.x), tube.GetLength() / 2.0f + 1e-4f);
    }
    // A frustum without height or cross-section stays finite.
    const FrustumVolume flat(0.0f, 3.0f, 0.0f, 3.0f, true);
    const Vec3 f = flat.Sample(state);
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
}

TEST(PointPlacementTest, VolumeFillKeepsTheSeparation)
{
    uint32_t state = 5;
    std::vector<Vec3> points(80);
    const BallVolume ball(40.0f);
    const int64_t draws = DistributeInVolume(points.data(), 80, ball, state, 5.0f, 9.0f);
    // The start point costs no draw, and each of the other 79 points needs at least one.
    EXPECT_GE(draws, 79);
    EXPECT_EQ(points[0].x, 0.0f) << "the ball's start point";
    // The upper limit holds for the first point too, because the second must land within 9 of it.
    // Later points can only shorten a nearest distance, and never below 5, since they are
    // themselves checked against the points already there.
    for (float d : NearestDistances(points)) {
        EXPECT_GE(d, 5.0f);
        EXPECT_LE(d, 9.0f);
    }
}

// Too many points for the volume: the minimum falls by 0.5 per 1000 draws to
// 1.0; a point that does not fit even then keeps its last draw and the placer
// ends, saying so.
TEST(PointPlacementTest, CrowdedVolumeRelaxesThenEnds)
{
    uint32_t state = 9;
    std::vector<Vec3> points(40);
    {
        modeltest::LogCapture log;
        // Forty points cannot stay 5 apart in a ball of radius 4, so the minimum has to fall. The
        // missing warning shows that each point still found a place before the draws ran out.
        DistributeInVolume(points.data(), 40, BallVolume(4.0f), state, 5.0f, 9.0f);
        EXPECT_EQ(log.Err().find("kept their last draw"), std::string::npos);
    }
    for (float d : NearestDistances(points))
        EXPECT_GE(d, 1.0f);

    std::vector<Vec3> tiny(6);
    std::string warnings;
    int64_t draws = 0;
    {
        modeltest::LogCapture log;
        // The ball is only 0.4 across, so no second point fits even at separation 1.0, and all
        // five points after the start fail. The text is copied out because the capture ends with
        // this block.
        draws = DistributeInVolume(tiny.data(), 6, BallVolume(0.2f), state, 5.0f, 9.0f);
        warnings = log.Err();
    }
    EXPECT_NE(warnings.find(
                  "DistributeInVolume: 5 points kept their last draw after 10000 draws at separation 1.0"),
              std::string::npos)
        << warnings;
    // The first point after the start relaxes from 5 to 1 (8 x 1000 draws);
    // the minimum stays lowered for the points after it.
    EXPECT_EQ(draws, 8 * 1000 + 5 * 10000);
}

TEST(PointPlacementTest, BaseDomeFixedPointsFromElevenOn)
{
    for (int n : {10, 11}) {
        uint32_t state = 3;
        std::vector<Vec3> points(3 + n, Vec3(1000, 1000, 1000));
        DistributeInBase(-20.0f, 30.0f, n, points.data(), 3, state, 5.0f, 9.0f);
        // With an offset of 3 the five fixed points take indices 3 to 7. Exact comparison is
        // meant: for 10 points the same slots hold random draws, which do not match.
        const bool fixedPoints = points[3].x == 0.0f && points[3].y == -10.0f && points[3].z == -20.0f &&
                                 points[4].y == 10.0f && points[5].x == 24.0f && points[6].x == -24.0f &&
                                 points[7].x == 0.0f && points[7].y == 0.0f && points[7].z == -24.0f;
        EXPECT_EQ(fixedPoints, n == 11) << n;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(points[i].x, 1000.0f) << "points before the offset stay";
        // Checks the drawn points only, from index 8 for 11 points and from index 3 for 10. Their
        // z may differ from the base height by 0.2 * 30 = 6, so it lies between -26 and -14.
        for (int i = 3 + (n == 11 ? 5 : 0); i < 3 + n; ++i) {
            EXPECT_NEAR(points[i].z, -20.0f, 0.2f * 30.0f + 1e-3f);
            EXPECT_LE(std::fabs(points[i].y), 10.0f + 1e-3f);
        }
    }
}

TEST(PointPlacementTest, ShellPointsLieOnTheSphere)
{
    uint32_t state = 21;
    std::vector<Vec3> points(50);
    // An output of the call below, which replaces the 0 with the sphere's radius, here about
    // 13.42.
    float radius = 0.0f;
    DistributeOnShell(state, points.data(), 50, 5.0f, 9.0f, radius);
    EXPECT_NEAR(radius, std::sqrt(kPi * 49.0f * 50.0f * 0.29411763f * 0.07957747f), 1e-4f);
    for (const Vec3& p : points)
        EXPECT_NEAR(Distance(p, Vec3()), radius, 1e-3f);
}

TEST(PointPlacementTest, TwistTurnsByDistanceSquared)
{
    const Vec3 axis(0, 0, 1);
    std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(20, 0, 0), Vec3(5, 0, 0)};
    // The angle is the full one times the squared ratio of distance to radius, capped at 1. At
    // distance 5 with radius 10 that is 0.25 of pi / 2, or pi / 8. A positive angle about +z turns
    // x towards y.
    TwistPoints(points.data(), 4, Vec3(), axis, 10.0f, kPi / 2.0f);
    EXPECT_EQ(points[0].x, 0.0f);
    EXPECT_EQ(points[0].y, 0.0f);
    EXPECT_NEAR(points[1].x, 0.0f, 1e-5f);
    EXPECT_NEAR(points[1].y, 10.0f, 1e-5f) << "at the radius: the full angle";
    EXPECT_NEAR(points[2].y, 20.0f, 1e-4f) << "beyond it: the full angle too";
    EXPECT_NEAR(std::atan2(points[3].y, points[3].x), kPi / 8.0f, 1e-5f) << "halfway: a quarter of it";

    std::vector<Vec3> still = {Vec3(3, 4, 5)};
    // A radius close to zero turns nothing, although the point lies far beyond it and would
    // otherwise get the full angle.
    TwistPoints(still.data(), 1, Vec3(), axis, 1e-8f, 1.0f);
    EXPECT_EQ(still[0].x, 3.0f);
}

TEST(PointPlacementTest, CentringMovesTheMean)
{
    std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(4, 2, 0), Vec3(2, 4, 3)};
    // The mean is (2, 2, 1), so every point moves by (-1, -1, 0) to bring it to (1, 1, 1).
    CenterPointsAt(Vec3(1, 1, 1), points.data(), 3);
    EXPECT_FLOAT_EQ(points[0].x, -1.0f);
    EXPECT_FLOAT_EQ(points[1].y, 1.0f);
    EXPECT_FLOAT_EQ(points[2].z, 3.0f);
}

TEST(PointSearchTest, SearchesKeepTheEarlierOnTies)
{
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(-3, 0, 0), Vec3(0, 1, 0),
                                      Vec3(10, 0, 0)};
    // Points 1 and 2 are both 3 from the origin. The order of the candidate list decides between
    // them, not the lower index, as the swapped list in the next check shows.
    EXPECT_EQ(FarthestFromPoint(Vec3(), points, {1, 2, 3}), 1);
    EXPECT_EQ(FarthestFromPoint(Vec3(), points, {2, 1}), 2);
    EXPECT_EQ(NearestToPoint(Vec3(), points, {4, 2, 1}), 2);
    EXPECT_EQ(NearestToPoint(Vec3(), points, {}), -1);
    EXPECT_EQ(NearestToPoint(Vec3(), {}, {0, 1}), -1);
    EXPECT_EQ(NearestToPoint(Vec3(), points, {9, 4}), 4) << "indices outside the points are passed over";

    // The ranges leave out their end: points 0 and 1 are paired with 2, 3 and 4. The closest are 0
    // and 3, at distance 1.
    const ClosestPair pair = ClosestPairBetween(points, {0, 2}, {2, 5});
    EXPECT_EQ(pair.m_First, 0);
    EXPECT_EQ(pair.m_Second, 3);
    EXPECT_EQ(pair.m_Distance, 1.0f);
    const ClosestPair tie = ClosestPairBetween(points, {1, 3}, {0, 1});
    EXPECT_EQ(tie.m_First, 1) << "(1, 0) and (2, 0) tie at 3: the first found";
    // An empty range gives -1 for both indices and the root of the largest float as distance, so a
    // caller can tell "no pair" by the indices.
    const ClosestPair empty = ClosestPairBetween(points, {2, 2}, {0, 5});
    EXPECT_EQ(empty.m_First, -1);
    EXPECT_EQ(empty.m_Second, -1);
    EXPECT_EQ(empty.m_Distance, std::sqrt(3.4028235e38f));

    // Candidates 1 and 2 are equally far from both reference points, so the earlier in the list
    // wins; without reference points the result is -1.
    EXPECT_EQ(MostCentralCandidate(points, {4, 1, 2}, {0, 3}), 1);
    EXPECT_EQ(MostCentralCandidate(points, {2, 1}, {0}), 2);
    EXPECT_EQ(MostCentralCandidate(points, {2, 1}, {}), -1);

    std::vector<int32_t> order = {0, 1, 3, 4};
    // The comparison puts the farther point first, so the distances run 10, 3, 1, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return CompareDistanceToPoint(points, Vec3(), a, b); });
    EXPECT_EQ(order, (std::vector<int32_t>{4, 1, 3, 0}));
}

TEST(PointSearchTest, RandomLabelsAreDistinctInDrawOrderAndNearestCandidatesStopWhenNoneIsLeft)
{
    std::vector<std::array<int32_t, 3>> entries(5, {0, 0, -1});
    uint32_t seed = 77;
    // The result is 5 even for a k of 0, so it does not tell how many entries were labelled; the
    // unchanged seed shows that nothing was drawn.
    EXPECT_EQ(RandomLabels(5, seed, entries, 0), 5) << "k of 0 labels nothing";
    EXPECT_EQ(seed, 77u);
    EXPECT_EQ(RandomLabels(5, seed, entries, 9), 5) << "k above the count labels the count";
    std::vector<int32_t> labels;
    for (const auto& entry : entries)
        labels.push_back(entry[2]);
    // Which entry gets which label depends on the seed, so the labels are sorted to check only
    // that 0 to 4 each occur once.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    std::vector<std::array<int32_t, 3>> two(5, {0, 0, -1});
    uint32_t seed2 = 77;
    EXPECT_EQ(RandomLabels(5, seed2, two, 2), 2);
    int32_t labelled = 0;
    // The third element holds the label, and entries not chosen keep their initial -1.
    for (const auto& entry : two)
        labelled += entry[2] >= 0 ? 1 : 0;
    EXPECT_EQ(labelled, 2);

    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(1, 0, 0)};
    std::vector<int32_t> candidates = {0, 1, 2};
    std::vector<int32_t> out = {9};
    // Found indices are appended behind the 9 already in the output and taken out of the
    // candidates. Five are asked for but three exist, so the search ends after distances 0, 1 and
    // 5.
    NearestCandidates(out, points, Vec3(0, 0, 0), candidates, 5);
    EXPECT_EQ(out, (std::vector<int32_t>{9, 0, 2, 1}));
    EXPECT_TRUE(candidates.empty());
}

} // namespace
