// Point separation by pushes: the big bang seeding and the resolving pass.
#include "engine/fx/BigBang.h"

#include "TestSupport.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The log of one call, debug lines included.
class DebugLog {
public:
    // Verbosity 2 lets debug lines through. The old level is read first because m_Verbosity is
    // declared first; the two captures start before the constructor's body and end after the
    // destructor's.
    DebugLog() : m_Verbosity(GetConsoleVerbosity()) { SetConsoleVerbosity(2); }
    ~DebugLog() { SetConsoleVerbosity(m_Verbosity); }
    std::string Text() { return m_Out.Text() + m_Err.Text(); }

private:
    unsigned m_Verbosity;
    qvtest::CaptureFd m_Out{1};
    qvtest::CaptureFd m_Err{2};
};

TEST(BigBangTest, NoPairsOnePass)
{
    // Neither count has a pair to push apart, yet the check itself counts as one pass. The vector
    // holds a point in both cases, so data() points at a real element for n = 0 too.
    for (int n : {0, 1}) {
        std::vector<Vec3> points = {Vec3(4, 5, 6)};
        DebugLog log;
        ResolveBigBang(points.data(), n, 1.0f, 2.0f, 3.0f, 10.0f, 20.0f);
        EXPECT_EQ(points[0].x, 4.0f);
        EXPECT_EQ(points[0].z, 6.0f);
        EXPECT_NE(log.Text().find("ResolveBigBang: 1 iterations to resolve min separation\n"),
                  std::string::npos);
    }
}

TEST(BigBangTest, TheOuterPointOfAClosePairMovesOutward)
{
    std::vector<Vec3> points = {Vec3(10, 0, 0), Vec3(12, 0, 0)};
    // The distance from the origin decides which point moves: 12 is farther out than 10, so it
    // goes to 12 + 5 = 17 and the gap becomes 7.
    SeparationPass(points.data(), 2, 5.0f);
    EXPECT_EQ(points[0].x, 10.0f) << "the inner point stays";
    EXPECT_EQ(points[1].x, 17.0f) << "the outer one moves a full separation";
    EXPECT_TRUE(PointsSeparated(points.data(), 2, 5.0f));

    // Resolving about a centre: the pair lies on the centre's other side.
    std::vector<Vec3> about = {Vec3(-1, 0, 0), Vec3(-3, 0, 0)};
    // Relative to the centre (5, 0, 0) the points lie at -6 and -8, so the second is the outer one
    // and moves by 5, from -3 to -8.
    ResolveBigBang(about.data(), 2, 5.0f, 0.0f, 0.0f, 5.0f, 5.0f);
    EXPECT_EQ(about[0].x, -1.0f);
    EXPECT_EQ(about[1].x, -8.0f);
}

TEST(BigBangTest, CoincidentPointsPartAlongAFixedAxis)
{
    std::vector<Vec3> points = {Vec3(2, 2, 2), Vec3(2, 2, 2)};
    // Coincident points give no direction, and normalising their difference would divide by zero.
    // The second one moves 3 along x instead, from 2 to 5.
    SeparationPass(points.data(), 2, 3.0f);
    EXPECT_EQ(points[0].x, 2.0f);
    EXPECT_EQ(points[1].x, 5.0f);
    EXPECT_EQ(points[1].y, 2.0f);
    EXPECT_TRUE(std::isfinite(points[1].z));
}

TEST(BigBangTest, SeedingIsReproducibleAndSeparates)
{
    std::vector<Vec3> a(12), b(12);
    // SeedBigBang advances the seed in place, so equal seeds afterwards show that both runs drew
    // alike.
    uint32_t seedA = 42, seedB = 42;
    SeedBigBang(a.data(), 12, 100.0f, 0.0f, -50.0f, 5.0f, 9.0f, seedA);
    SeedBigBang(b.data(), 12, 100.0f, 0.0f, -50.0f, 5.0f, 9.0f, seedB);
    EXPECT_EQ(seedA, seedB);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
    }
    EXPECT_TRUE(PointsSeparated(a.data(), 12, 5.0f));
    // Three draws per point, the first to z.
    uint32_t seed = 42;
    std::vector<Vec3> one(1);
    SeedBigBang(one.data(), 1, 0.0f, 0.0f, 0.0f, 1000.0f, 1000.0f, seed);
    // One draw is seed * 1664525 + 1013904223 modulo 2^32. The expression is three such steps
    // multiplied out, and unsigned overflow does the modulo.
    EXPECT_EQ(seed,
              42u * 1664525u * 1664525u * 1664525u + 1013904223u * (1664525u * 1664525u + 1664525u + 1u));
    // A lone point has no neighbour, so the large separation cannot push it out of its starting
    // range of 1 around the centre.
    EXPECT_LE(std::fabs(one[0].x), 1.0f);
    EXPECT_LE(std::fabs(one[0].z), 1.0f);
}

TEST(BigBangTest, RunningOutOfPassesWarnsOnceAndKeepsThePoints)
{
    // A negative separation pulls instead of pushing: the pair swings about
    // the centre for ever, and the passes run out.
    std::vector<Vec3> points = {Vec3(0.2f, 0, 0), Vec3(0.5f, 0, 0)};
    std::string text;
    {
        // The inner scope ends the capture before the assertions print; text is declared outside
        // so that it survives.
        DebugLog log;
        // The outer point goes from 0.5 to -0.5 and back again in the next pass, so after 32
        // passes it stands at 0.5.
        ResolveBigBang(points.data(), 2, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f);
        text = log.Text();
    }
    const size_t first = text.find("ResolveBigBang: MAX_COL_ITERATIONS\n");
    ASSERT_NE(first, std::string::npos) << text;
    // The name starts 16 characters into the match, so searching from 20 skips it and can only
    // find a second warning.
    EXPECT_EQ(text.find("MAX_COL_ITERATIONS", first + 20), std::string::npos) << text;
    EXPECT_NE(text.find("ResolveBigBang: 32 iterations to resolve min separation\n"), std::string::npos);
    EXPECT_EQ(points[0].x, 0.2f);
    EXPECT_EQ(points[1].x, 0.5f) << "the last positions stay: an even number of swings";
}

} // namespace
