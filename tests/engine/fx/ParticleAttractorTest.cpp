// Point and direction attractors: strength from the power curve, the push on
// particles, the parameter numbers of their curves and their copies.
#include "engine/fx/ParticleAttractor.h"
#include "ParticleTestSupport.h"
#include "engine/core/MathOps.h"
#include "engine/fx/ParticlePools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qvtest::SetConstant;

// A particle at rest with a long life and no speed value.
struct TestParticle {
    // The array lives only for this constructor, but the node in it stays with the particle, and
    // the destructor gets it back through GetValue(0).
    TestParticle()
    {
        ParticleValue* values[1] = {ParticlePools::Get().AllocNode(ParticleValue{100.0f, 1.0f, 0})};
        particle = ParticlePools::Get().AllocParticle(ParticleInitValues{values, 1});
    }
    ~TestParticle()
    {
        // The value node goes back first because it is reached through the particle; after
        // FreeParticle that pointer could no longer be read.
        ParticlePools::Get().FreeNode(particle->GetValue(0));
        ParticlePools::Get().FreeParticle(particle);
    }
    Particle* particle = nullptr;
};

TEST(ParticleAttractorTest, PointPullsWithTheSameStrengthAtAnyDistance)
{
    ParticleSystem system(nullptr);
    ParticleAttractor* attractor = system.AddAttractor(ParticleAttractor::TYPE_POINT);
    SetConstant(attractor->GetPowerCurve(), 10.0f);
    SetConstant(attractor->GetSpinCurve(), 50.0f); // no force depends on it
    // Curve 5 is the point's x, so the point lies at (5, 0, 0) and the particle at the origin is
    // pulled along +x.
    SetConstant(*attractor->GetShape()->GetCurve(5), 5.0f);
    // Update samples the curves into the power and the vector that Apply uses, so it has to come
    // first. The power is a tenth of the curve's value: 10 gives 1.
    attractor->Update(0.25f);
    EXPECT_FLOAT_EQ(attractor->GetPower(), 1.0f);
    EXPECT_FLOAT_EQ(attractor->GetSpin(), 50.0f);

    TestParticle test;
    for (int step = 1; step <= 3; ++step) {
        attractor->Apply(*test.particle, 0.25f);
        // Apply adds power * time = 1 * 0.25 to the velocity and leaves the position alone,
        // whatever the distance of 5.
        EXPECT_FLOAT_EQ(test.particle->m_AttractorVelocity.x, 0.25f * float(step));
        EXPECT_FLOAT_EQ(test.particle->m_AttractorVelocity.y, 0.0f);
    }
    // On the point itself there is no direction and no pull.
    test.particle->m_Position = Vec3(5.0f, 0.0f, 0.0f);
    attractor->Apply(*test.particle, 0.25f);
    EXPECT_FLOAT_EQ(test.particle->m_AttractorVelocity.x, 0.75f);
}

TEST(ParticleAttractorTest, DirectionIsNormalisedAndAZeroDirectionPushesNothing)
{
    ParticleSystem system(nullptr);
    ParticleAttractor* attractor = system.AddAttractor(ParticleAttractor::TYPE_DIRECTION);
    SetConstant(attractor->GetPowerCurve(), 20.0f);
    // Until its first update a new direction attractor holds (0, 0, -1).
    EXPECT_FLOAT_EQ(attractor->GetShape()->GetVector().z, -1.0f);
    // The update replaces the starting vector with the curves' values, here all zero. The power is
    // 2 by now, so a zero velocity shows that the zero vector was not divided by its length.
    attractor->Update(0.5f);
    TestParticle test;
    attractor->Apply(*test.particle, 0.5f);
    EXPECT_FLOAT_EQ(Vec3Length(test.particle->m_AttractorVelocity), 0.0f);

    SetConstant(*attractor->GetShape()->GetCurve(11), 3.0f);
    SetConstant(*attractor->GetShape()->GetCurve(13), 4.0f);
    attractor->Update(0.5f);
    attractor->Apply(*test.particle, 0.5f);
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); power 2 times 0.5 seconds scales that by
    // 1.
    EXPECT_FLOAT_EQ(test.particle->m_AttractorVelocity.x, 0.6f);
    EXPECT_FLOAT_EQ(test.particle->m_AttractorVelocity.z, 0.8f);
}

TEST(ParticleAttractorTest, CurvesFollowTheParameterNumbersAndCopiesAreDeep)
{
    ParticleSystem system(nullptr);
    ParticleAttractor* point = system.AddAttractor(ParticleAttractor::TYPE_POINT);
    ParticleAttractor* direction = system.AddAttractor(ParticleAttractor::TYPE_DIRECTION);
    for (int parameter = 0; parameter < 14; ++parameter) {
        EXPECT_EQ(point->GetShape()->GetCurve(parameter) != nullptr, parameter >= 5 && parameter <= 7)
            << parameter;
        // The loop ends at 13, so the direction's curves are 11 to 13; other numbers must give
        // null, not a neighbouring curve.
        EXPECT_EQ(direction->GetShape()->GetCurve(parameter) != nullptr, parameter >= 11) << parameter;
    }
    EXPECT_EQ(ParticleAttractor::CreateShape(point, 1), nullptr);
    // An unknown type still adds an attractor to the system, but one without a shape, so GetShape
    // can return null.
    EXPECT_EQ(system.AddAttractor(-1)->GetShape(), nullptr);

    SetConstant(*point->GetShape()->GetCurve(6), 2.0f);
    ParticleSystem other(nullptr);
    ParticleAttractor copy(&other, *point);
    // Changing the source after the copy tells a deep copy from a shared curve: the copy must
    // still read 2, not 9.
    SetConstant(*point->GetShape()->GetCurve(6), 9.0f);
    copy.Update(0.0f);
    EXPECT_EQ(copy.GetSystem(), &other);
    EXPECT_FLOAT_EQ(copy.GetShape()->GetVector().y, 2.0f);
    EXPECT_FALSE(copy.GetShape()->GetCurve(6)->IsBorrowed());
}

TEST(ParticleAttractorTest, TrackersApplyListedAttractorsAndSkipIndicesOutsideTheList)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
    qvtest::SetCreation(*tracker, 1, 0.0f); // a speed value, so the pull moves it
    tracker->SetInitialParticles(1);
    ParticleAttractor* attractor = system.AddAttractor(ParticleAttractor::TYPE_DIRECTION);
    SetConstant(attractor->GetPowerCurve(), 10.0f);
    SetConstant(*attractor->GetShape()->GetCurve(11), 1.0f);
    tracker->AddAttractorIndex(0);
    tracker->AddAttractorIndex(0);
    tracker->AddAttractorIndex(5);
    tracker->AddAttractorIndex(-1);

    // A clone drops the duplicate, so the attractor acts once per update.
    ParticleSystem* clone = system.Clone();
    ParticleTracker* copied = clone->GetEmitter(0)->GetTracker(0);
    // Only the repeated 0 is dropped. The indices 5 and -1 match no attractor but stay in the
    // list, in order, and are passed over when forces are applied.
    EXPECT_EQ(copied->GetAttractorIndices(), (std::vector<int32_t>{0, 5, -1}));
    clone->Update(0.5f); // the attractor's first update follows the trackers'
    clone->Update(0.5f);
    ASSERT_EQ(copied->GetParticleCount(), 1);
    const Particle* particle = copied->GetParticles()[0];
    // The first update gives no push, as the attractor's power is not sampled yet. The second adds
    // 1 * 0.5 = 0.5; a duplicate index 0 still in the list would make it 1.
    EXPECT_FLOAT_EQ(particle->m_AttractorVelocity.x, 0.5f);
    EXPECT_FLOAT_EQ(particle->m_Position.x, 0.5f);
    // Clone hands ownership to the caller; copied and particle point into the clone and end with
    // it.
    delete clone;
}

} // namespace
