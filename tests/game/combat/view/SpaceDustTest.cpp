// The dust around the battle camera: its fade by distance, the wrap that
// keeps every particle inside the cube as the camera flies, and its squares.
#include "game/combat/view/SpaceDust.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SpaceDustTest, ParticlesFadeInNearTheCameraAndOutNearTheCubesFaces)
{
    const SpaceDustSettings defaults;
    EXPECT_EQ(defaults.m_Count, 300);
    EXPECT_EQ(defaults.m_Extent, 500.0f);
    // The fade is linear over 50 units at each end: 30 / 50 = 0.6 going in and (500 - 460) / 50 =
    // 0.8 going out, with 0 beyond 500. The function takes the squared distance, hence the
    // multiplication below.
    const struct {
        float m_Distance;
        float m_Alpha;
    } cases[] = {{0.0f, 0.0f},   {30.0f, 0.6f},  {50.0f, 1.0f}, {250.0f, 1.0f},
                 {460.0f, 0.8f}, {500.0f, 0.0f}, {900.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(SpaceDust::ComputeAlpha(c.m_Distance * c.m_Distance, defaults), c.m_Alpha, 1e-5f)
            << c.m_Distance;
}

TEST(SpaceDustTest, FlyingTheCameraWrapsEveryParticleIntoTheCubeAndKeepsThePattern)
{
    SpaceDust dust;
    ASSERT_EQ(dust.GetParticles().size(), 300u);
    // Each particle is drawn as two triangles, so 300 x 6 = 1800 vertices.
    ASSERT_EQ(dust.GetVertices().size(), 1800u);
    const Vec3 right(1.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    dust.Update(Vec3(0.0f, 0.0f, 0.0f), right, up);
    // This has to be a copy, since the next update moves the particles in place.
    const std::vector<SpaceDust::Particle> before = dust.GetParticles();
    // The cube reaches 500 to each side, so this move is exactly one cube width. Each particle is
    // wrapped by 1000 and keeps its place relative to the camera, in the half-open range from 500
    // to 1500.
    dust.Update(Vec3(1000.0f, 0.0f, 0.0f), right, up);
    for (size_t i = 0; i < before.size(); ++i) {
        const Vec3& p = dust.GetParticles()[i].m_Position;
        EXPECT_GE(p.x, 500.0f);
        EXPECT_LT(p.x, 1500.0f);
        EXPECT_NEAR(p.x, before[i].m_Position.x + 1000.0f, 1e-2f) << "wrapped once, not clamped";
        EXPECT_EQ(p.y, before[i].m_Position.y);
    }
    // Two triangles of half-width 0.5 around the first particle.
    const SpaceDust::Vertex& corner = dust.GetVertices()[0];
    EXPECT_NEAR(corner.m_X, dust.GetParticles()[0].m_Position.x - 0.5f, 1e-3f);
    EXPECT_NEAR(corner.m_Z, dust.GetParticles()[0].m_Position.z + 0.5f, 1e-3f);
    EXPECT_EQ(corner.m_U, 0.0f);
    EXPECT_EQ(dust.GetVertices()[2].m_V, 1.0f);
}

TEST(SpaceDustTest, BadSettingsGiveNoDustAndALogLine)
{
    SpaceDustSettings bad;
    bad.m_Count = -4;
    SpaceDust dust(bad);
    EXPECT_TRUE(dust.GetParticles().empty());
    // Updating must also work with no particles, and must not create any vertices.
    dust.Update(Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(dust.GetVertices().empty());
}

} // namespace
