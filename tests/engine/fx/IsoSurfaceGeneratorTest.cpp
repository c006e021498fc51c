// The iso-surface generator: the marching-cubes tables, cell polygonisation,
// the surface walk from seeds, its cancellation, and the colour conversions.
#include "engine/fx/IsoSurfaceGenerator.h"
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/fx/HsvColor.h"
#include "engine/fx/MarchingCubesTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct Ball {
    Vec3 m_Centre;
    float m_Radius = 1.0f;
};

// Above 1 inside any of the balls, falling off linearly outside.
struct BallField {
    std::vector<Ball> m_Balls;
    // Keyed by exact coordinates, so the walk has to arrive at identical floats for a shared grid
    // point, whichever cell asks. The set is kept between runs on the same field, so the repeat
    // count means something just for the first.
    std::set<std::tuple<float, float, float>> m_Sampled;
    int m_SampledTwice = 0;
};

// The context must be a BallField; each call also records the point it was asked for.
float SampleBalls(const Vec3& p, void* context)
{
    auto* field = static_cast<BallField*>(context);
    if (!field->m_Sampled.insert({p.x, p.y, p.z}).second)
        ++field->m_SampledTwice;
    // Without balls this stays far below the levels used here.
    float best = -1e9f;
    for (const Ball& ball : field->m_Balls) {
        const float dx = p.x - ball.m_Centre.x, dy = p.y - ball.m_Centre.y, dz = p.z - ball.m_Centre.z;
        // The field equals 1 exactly at the ball's radius, so level 1 gives the ball's own
        // surface: for radius 1.6 the value is 2.6 at the centre and 1 at distance 1.6. The
        // largest value wins, which joins balls into a union.
        best = std::fmax(best, 1.0f + ball.m_Radius - std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return best;
}

// Joins points within 0.0001 of each other: a grid edge's crossing is
// interpolated from either end by the two cells that share it.
class PointWeld {
public:
    // Returns the index of a known point close to p, or adds p and returns its new index. Points
    // are never removed, so indices stay valid and can serve as names for edge ends.
    int IndexOf(const Vec3& p)
    {
        const long bx = std::lround(p.x * 100.0f), by = std::lround(p.y * 100.0f),
                   bz = std::lround(p.z * 100.0f);
        // Bins are 0.01 wide, but two points within tolerance can still round apart: 0.00499 goes
        // to bin 0 and 0.00501 to bin 1. Searching the neighbouring bins as well finds them.
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    auto found = m_Bins.find({bx + dx, by + dy, bz + dz});
                    if (found == m_Bins.end())
                        continue;
                    for (int index : found->second) {
                        const Vec3& q = m_Points[index];
                        if (std::fabs(p.x - q.x) <= 1e-4f && std::fabs(p.y - q.y) <= 1e-4f &&
                            std::fabs(p.z - q.z) <= 1e-4f)
                            return index;
                    }
                }
        m_Points.push_back(p);
        m_Bins[{bx, by, bz}].push_back(static_cast<int>(m_Points.size()) - 1);
        return static_cast<int>(m_Points.size()) - 1;
    }

private:
    std::vector<Vec3> m_Points;
    std::map<std::tuple<long, long, long>, std::vector<int>> m_Bins;
};

// Counts, for every undirected edge of the welded soup, its uses in each direction.
std::map<std::pair<int, int>, std::array<int, 2>> DirectedEdges(const TriangleSoup& soup)
{
    PointWeld weld;
    std::map<std::pair<int, int>, std::array<int, 2>> edges;
    for (const SoupTriangle& triangle : soup)
        for (int corner = 0; corner < 3; ++corner) {
            const int a = weld.IndexOf(triangle.m_Corners[corner]);
            const int b = weld.IndexOf(triangle.m_Corners[(corner + 1) % 3]);
            // A crossing that falls on a grid corner can weld two corners of a triangle together.
            // Such an edge has no length and borders nothing.
            if (a == b)
                continue;
            auto& uses = edges[{std::min(a, b), std::max(a, b)}];
            // Slot 0 counts uses from the lower index to the higher, slot 1 the reverse. An edge
            // from 7 to 3 is filed under (3, 7) in slot 1.
            ++uses[a < b ? 0 : 1];
        }
    return edges;
}

// Every edge once in each direction: closed and consistently wound.
void ExpectClosed(const TriangleSoup& soup)
{
    // Faulty edges are counted so that a bad mesh gives one failure, not thousands. An empty soup
    // has no edges and passes, so callers check the size as well.
    int open = 0;
    for (const auto& [edge, uses] : DirectedEdges(soup))
        if (uses[0] != 1 || uses[1] != 1)
            ++open;
    EXPECT_EQ(open, 0);
}

TEST(IsoSurfaceTables, StandardEntriesAndACrackFreeOrientedSurfaceOnARandomGrid)
{
    EXPECT_EQ(kIsoEdgeTable[0], 0);
    // The mask has one bit per crossed edge: 0x109 is bits 0, 3 and 8, the same edges that row 1
    // of the triangle table lists below.
    EXPECT_EQ(kIsoEdgeTable[1], 0x109);
    EXPECT_EQ(kIsoEdgeTable[2], 0x203);
    EXPECT_EQ(kIsoEdgeTable[255], 0);
    const std::vector<int8_t> one(kIsoTriangleTable[1], kIsoTriangleTable[1] + 4);
    EXPECT_EQ(one, (std::vector<int8_t>{0, 8, 3, -1}));
    // Two triangles of three edges each, closed by the -1 that ends a row.
    const std::vector<int8_t> three(kIsoTriangleTable[3], kIsoTriangleTable[3] + 7);
    EXPECT_EQ(three, (std::vector<int8_t>{1, 8, 3, 9, 8, 1, -1}));
    EXPECT_EQ(kIsoTriangleTable[0][0], -1);
    EXPECT_EQ(kIsoTriangleTable[255][0], -1);

    // Each case uses exactly the edges its mask names.
    for (int cubeIndex = 0; cubeIndex < 256; ++cubeIndex) {
        uint16_t used = 0;
        // The position is tested before the entry is read, so a row without a terminator would not
        // be read past its 16 entries.
        for (int at = 0; at < 16 && kIsoTriangleTable[cubeIndex][at] >= 0; ++at)
            used = static_cast<uint16_t>(used | (1u << kIsoTriangleTable[cubeIndex][at]));
        EXPECT_EQ(used, kIsoEdgeTable[cubeIndex]) << cubeIndex;
    }

    // Random values on a grid, every cell polygonised with its crossing points
    // named by grid edge: inside the grid no edge is open or wound twice the
    // same way, whatever the ambiguous faces.
    constexpr int kSize = 7;
    // Corner offsets as x, y, z, with corners 0 to 3 on the lower y side. The order has to match
    // the one kIsoEdgeCorners uses, or the edges would join the wrong grid points.
    constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                   {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    // A fixed seed makes the trials the same on each run; the unsigned arithmetic below wraps by
    // definition.
    uint32_t state = 12345;
    for (int trial = 0; trial < 20; ++trial) {
        std::map<std::tuple<int, int, int>, bool> below;
        // Seven cells in a row need eight grid points, hence the inclusive limit.
        for (int i = 0; i <= kSize; ++i)
            for (int j = 0; j <= kSize; ++j)
                for (int k = 0; k <= kSize; ++k) {
                    state = state * 1664525u + 1013904223u;
                    // A high bit is taken because the lowest bit of such a generator merely
                    // alternates between 0 and 1.
                    below[{i, j, k}] = (state >> 16) & 1;
                }
        using Point = std::tuple<int, int, int>;
        using GridEdge = std::pair<Point, Point>;
        // Triangle sides, filed by the two grid edges they connect, with a count for each
        // direction. Naming points by grid edge needs no coordinates and so no tolerance.
        std::map<std::pair<GridEdge, GridEdge>, std::array<int, 2>> segments;
        for (int i = 0; i < kSize; ++i)
            for (int j = 0; j < kSize; ++j)
                for (int k = 0; k < kSize; ++k) {
                    Point corners[8];
                    int cubeIndex = 0;
                    for (int c = 0; c < 8; ++c) {
                        corners[c] = {i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]};
                        // Bit c is set when corner c lies below the level, which is how the tables
                        // are indexed.
                        if (below[corners[c]])
                            cubeIndex |= 1 << c;
                    }
                    const int8_t* row = kIsoTriangleTable[cubeIndex];
                    for (int at = 0; at < 16 && row[at] >= 0; at += 3) {
                        GridEdge points[3];
                        for (int c = 0; c < 3; ++c) {
                            const Point a = corners[kIsoEdgeCorners[row[at + c]][0]];
                            const Point b = corners[kIsoEdgeCorners[row[at + c]][1]];
                            // Neighbouring cells may list a shared edge from opposite ends;
                            // sorting the ends gives it one name.
                            points[c] = {std::min(a, b), std::max(a, b)};
                        }
                        for (int c = 0; c < 3; ++c) {
                            const GridEdge& a = points[c];
                            const GridEdge& b = points[(c + 1) % 3];
                            ++segments[{std::min(a, b), std::max(a, b)}][a < b ? 0 : 1];
                        }
                    }
                }
        int bad = 0;
        for (const auto& [segment, uses] : segments) {
            // Segments on the outside of the grid have one side only.
            bool outside = false;
            for (int axis = 0; axis < 3; ++axis)
                for (int end : {0, kSize}) {
                    const auto coord = [axis](const Point& p) {
                        return axis == 0 ? std::get<0>(p) : axis == 1 ? std::get<1>(p) : std::get<2>(p);
                    };
                    // A side lies on the outside when all four ends of its two grid edges share
                    // the same outer plane. No cell exists beyond that plane to supply the
                    // opposite direction.
                    if (coord(segment.first.first) == end && coord(segment.first.second) == end &&
                        coord(segment.second.first) == end && coord(segment.second.second) == end)
                        outside = true;
                }
            // Both directions exactly once means two triangles meet there with matching winding. A
            // side used twice the same way would be a flipped face, and one used once a crack.
            if (!outside && (uses[0] != 1 || uses[1] != 1))
                ++bad;
        }
        EXPECT_EQ(bad, 0) << "trial " << trial;
    }
}

TEST(IsoSurfaceCells, ClassificationAndCrossingPoints)
{
    IsoCell cell;
    for (int c = 0; c < 8; ++c)
        cell.m_Positions[c] = Vec3(static_cast<float>(c), 0.0f, 0.0f);

    struct Case {
        float m_Value;
        int m_Class;
    };
    // All corners at one value: below, above, or within the tolerance of the level.
    for (const Case& c : {Case{0.99998f, 2}, Case{1.00002f, 1}, Case{1.000005f, 0}, Case{1.0f, 0}}) {
        // Class 2 is wholly below, 1 wholly above and 0 neither. A gap of 0.00002 counts as off
        // the level, while 0.000005 is still taken as on it.
        for (float& value : cell.m_Values)
            value = c.m_Value;
        EXPECT_EQ(ClassifyCell(cell, 1.0f), c.m_Class) << c.m_Value;
    }

    // Corner 0 exactly on the level, corner 1 below: the crossing on edge 0 is corner 0.
    IsoCell level;
    // The same corner order as in the table test, for a unit cell whose corner 0 is at (2, 3, 4).
    const int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                               {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    for (int c = 0; c < 8; ++c) {
        level.m_Positions[c] = Vec3(2.0f + offsets[c][0], 3.0f + offsets[c][1], 4.0f + offsets[c][2]);
        level.m_Values[c] = 3.0f;
    }
    level.m_Values[0] = 1.0f;
    level.m_Values[1] = 0.0f;
    TriangleSoup soup;
    ASSERT_GT(PolygoniseCell(level, 1.0f, soup), 0);
    bool onCorner = false;
    for (const SoupTriangle& triangle : soup)
        for (const Vec3& p : triangle.m_Corners)
            onCorner = onCorner || (p.x == 2.0f && p.y == 3.0f && p.z == 4.0f);
    EXPECT_TRUE(onCorner);

    // Otherwise the crossing is interpolated along the edge.
    IsoCell single = level;
    single.m_Values[0] = 0.0f; // below
    // Corners 1, 3 and 4 are the neighbours of corner 0 along x, z and y. With corner 0 alone
    // below, the case is row 1, whose edges 0, 8, 3 fix the order of the triangle's corners. Each
    // crossing lies (1 - 0) / (4 - 0) = 0.25 along its edge.
    single.m_Values[1] = 4.0f;
    single.m_Values[3] = 4.0f;
    single.m_Values[4] = 4.0f;
    soup.clear();
    ASSERT_EQ(PolygoniseCell(single, 1.0f, soup), 1);
    EXPECT_FLOAT_EQ(soup[0].m_Corners[0].x, 2.25f) << "edge 0, a quarter of the way";
    EXPECT_FLOAT_EQ(soup[0].m_Corners[1].y, 3.25f) << "edge 8";
    EXPECT_FLOAT_EQ(soup[0].m_Corners[2].z, 4.25f) << "edge 3";
}

TEST(IsoSurfaceWalk, SeedsFindTheirBlobOnceEachAndSampleEveryPointOnce)
{
    BallField field;
    // The first ball ends near x = 1.9 and the second begins near 7.1, so with cells of 0.5 no
    // walk can pass from one surface to the other.
    field.m_Balls = {{Vec3(0.3f, 0.2f, 0.1f), 1.6f}, {Vec3(8.1f, 0.13f, -0.07f), 1.0f}};

    TriangleSoup first;
    ASSERT_TRUE(GenerateIsoSurface(first, 1.0f, 0.5f, SampleBalls, &field, {Vec3(0.3f, 0.2f, 0.1f)}, nullptr,
                                   nullptr));
    // Rules out an empty or tiny result, which the closedness check could let through.
    ASSERT_GT(first.size(), 100u);
    ExpectClosed(first);
    // Checked after the first run; later runs on the same field ask for the same points again.
    EXPECT_EQ(field.m_SampledTwice, 0);
    for (const SoupTriangle& triangle : first)
        for (const Vec3& p : triangle.m_Corners) {
            const float r = std::sqrt((p.x - 0.3f) * (p.x - 0.3f) + (p.y - 0.2f) * (p.y - 0.2f) +
                                      (p.z - 0.1f) * (p.z - 0.1f));
            // The margin allows for flat triangles cutting across a round surface at this cell
            // size; a point from the other ball would be several units off.
            ASSERT_NEAR(r, 1.6f, 0.3f) << "only the first blob";
        }

    // A second seed in the same blob adds nothing; one in the other blob adds it.
    TriangleSoup twice;
    ASSERT_TRUE(GenerateIsoSurface(twice, 1.0f, 0.5f, SampleBalls, &field,
                                   {Vec3(0.3f, 0.2f, 0.1f), Vec3(-0.5f, 0.5f, 0.0f)}, nullptr, nullptr));
    // The second seed is about 0.86 from the centre, well inside the ball, so its walk meets a
    // surface that has already been covered.
    EXPECT_EQ(twice.size(), first.size());
    TriangleSoup both;
    ASSERT_TRUE(GenerateIsoSurface(both, 1.0f, 0.5f, SampleBalls, &field,
                                   {Vec3(0.3f, 0.2f, 0.1f), Vec3(8.1f, 0.13f, -0.07f)}, nullptr, nullptr));
    EXPECT_GT(both.size(), first.size() + 20);
    ExpectClosed(both);

    // A seed whose cell lies below the level produces nothing.
    TriangleSoup none;
    // Put in beforehand to show that the generator clears what the soup held. Finding no surface
    // still counts as success.
    none.push_back(SoupTriangle{});
    EXPECT_TRUE(GenerateIsoSurface(none, 1.0f, 0.5f, SampleBalls, &field, {Vec3(4.0f, 4.0f, 4.0f)}, nullptr,
                                   nullptr));
    EXPECT_TRUE(none.empty());
}

// A field above the level everywhere never meets the surface: the seed walks
// to the grid's end and stops there.
float AboveEverywhere(const Vec3&, void*)
{
    return 5.0f;
}

bool StopOnSecondCall(void* context)
{
    // Returning true lets the walk go on. The first call gives 1 < 2, the second 2 < 2, so the
    // walk is stopped the second time it asks.
    return ++*static_cast<int*>(context) < 2;
}

TEST(IsoSurfaceWalk, CancellingEmptiesTheSoupAndBadArgumentsAreRefused)
{
    BallField field;
    // Large enough for the surface to need well over 3000 triangles at this cell size, so the
    // callback is asked again before the walk ends. The seed sits just inside the surface.
    field.m_Balls = {{Vec3(0.0f, 0.0f, 0.0f), 12.0f}};
    TriangleSoup soup;
    int calls = 0;
    const unsigned verbosity = GetConsoleVerbosity();
    // Raised for the run whose message is captured, then put back for the tests that follow.
    SetConsoleVerbosity(2);
    qvtest::CaptureFd out(1);
    EXPECT_FALSE(GenerateIsoSurface(soup, 1.0f, 0.5f, SampleBalls, &field, {Vec3(11.9f, 0.1f, 0.1f)},
                                    StopOnSecondCall, &calls));
    const std::string log = out.Text();
    // Output is restored before the checks, so a failure message reaches the console and not the
    // capture.
    out.Restore();
    SetConsoleVerbosity(verbosity);
    // The triangles found before the stop are dropped, so a caller never sees part of a surface.
    EXPECT_TRUE(soup.empty());
    EXPECT_EQ(calls, 2) << "asked when the walk starts and again 3000 triangles later";
    EXPECT_NE(log.find("IsoSurfaceGenerator: surface generation aborted.\n"), std::string::npos) << log;

    qvtest::CaptureFd err(2);
    // A cell size of 0 and a missing sample function are both refused with a message on the error
    // stream.
    EXPECT_FALSE(GenerateIsoSurface(soup, 1.0f, 0.0f, SampleBalls, &field, {Vec3()}, nullptr, nullptr));
    EXPECT_FALSE(GenerateIsoSurface(soup, 1.0f, 0.5f, nullptr, nullptr, {Vec3()}, nullptr, nullptr));
    EXPECT_NE(err.Text().find("GenerateIsoSurface:"), std::string::npos);
    err.Restore();

    // The sample function ignores its context, so null will do. As with a seed below the level, no
    // surface means success and an empty soup.
    EXPECT_TRUE(GenerateIsoSurface(soup, 1.0f, 100.0f, AboveEverywhere, nullptr, {Vec3()}, nullptr, nullptr));
    EXPECT_TRUE(soup.empty());
}

TEST(HsvColor, ConversionsBothWays)
{
    // Hue is in degrees, the other channels run from 0 to 1. Black has no hue and reports -1. For
    // (0.2, 0.4, 0.3) the spread is 0.2: saturation is 0.2 / 0.4 = 0.5 and hue is 60 x (2 + 0.1 /
    // 0.2) = 150.
    struct Case {
        float m_Rgb[3];
        float m_Hsv[3];
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 0, 0}, {-1, 0, 0}},
        {{0, 1, 0}, {120, 1, 1}},
        {{0, 0, 1}, {240, 1, 1}},
        {{1, 0, 1}, {300, 1, 1}},
        {{1, 0.5f, 0}, {30, 1, 1}},
        {{0.5f, 0.25f, 0.25f}, {0, 0.5f, 0.5f}},
        {{0.2f, 0.4f, 0.3f}, {150, 0.5f, 0.4f}},
    };
    for (const Case& c : cases) {
        float h = 0, s = 0, v = 0;
        RgbToHsv(c.m_Rgb[0], c.m_Rgb[1], c.m_Rgb[2], h, s, v);
        EXPECT_NEAR(h, c.m_Hsv[0], 1e-3f) << c.m_Hsv[0];
        EXPECT_NEAR(s, c.m_Hsv[1], 1e-5f);
        EXPECT_NEAR(v, c.m_Hsv[2], 1e-6f);
        float r = 0, g = 0, b = 0;
        // Fed with the expected values, not with the results above, so an error in one direction
        // cannot be hidden by the same error in the other. Hue -1 has to come back as black.
        HsvToRgb(r, g, b, c.m_Hsv[0], c.m_Hsv[1], c.m_Hsv[2]);
        EXPECT_NEAR(r, c.m_Rgb[0], 1e-5f) << c.m_Hsv[0];
        EXPECT_NEAR(g, c.m_Rgb[1], 1e-5f);
        EXPECT_NEAR(b, c.m_Rgb[2], 1e-5f);
    }
    // Grey has no saturation; hue 360 and beyond wrap round to red rather than
    // falling into a seventh sector.
    float h = 0, s = 1, v = 0;
    RgbToHsv(0.5f, 0.5f, 0.5f, h, s, v);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.5f);
    float r = 0, g = 0, b = 0;
    // Covers the end of the circle, a value just short of it, a second full turn and a negative
    // one.
    for (float hue : {360.0f, 359.99998f, 720.0f, -360.0f}) {
        HsvToRgb(r, g, b, hue, 1.0f, 1.0f);
        EXPECT_NEAR(r, 1.0f, 1e-4f) << hue;
        EXPECT_NEAR(g, 0.0f, 1e-4f) << hue;
        EXPECT_NEAR(b, 0.0f, 1e-4f) << hue;
    }
    HsvToRgb(r, g, b, 390.0f, 1.0f, 1.0f);
    EXPECT_NEAR(g, 0.5f, 1e-4f) << "390 is 30";
}

} // namespace
