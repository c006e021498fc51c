// Trackers: creation counts with the carry, initial particles, the single
// particle, seeds, over-life outputs, full pools and copies.
#include "ParticleTestSupport.h"
#include "engine/fx/ParticlePools.h"
#include "engine/fx/ParticleRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qvtest::SetConstant;
using qvtest::SetCreation;

// The particles made by each of count updates of step dt.
std::vector<int> CreatedPerUpdate(ParticleSystem& system, ParticleTracker& tracker, int count, float dt)
{
    std::vector<int> created;
    int before = tracker.GetParticleCount();
    for (int i = 0; i < count; ++i) {
        system.Update(dt);
        // The difference is births less deaths, so it counts births only while nothing dies.
        // AddSimpleTracker gives a lifetime of 100 and the longest caller runs 8 x 0.05 = 0.4 s,
        // which keeps that true.
        created.push_back(tracker.GetParticleCount() - before);
        before = tracker.GetParticleCount();
    }
    return created;
}

TEST(ParticleTrackerTest, CreationCountsKeepTheCarryAndRoundTiesToEven)
{
    // At rate 30 an update of 0.05 asks for 1.5 particles: the tie goes to the even 2 and carries
    // -0.5, so the next asks for 1.0, makes 1 and carries nothing. At rate 10 it asks for 0.5: the
    // tie goes to 0 and carries 0.5, and the next makes 1. Rounding halves up would turn that
    // second row into 1, 0, 1, 0.
    struct Case {
        float rate;
        std::vector<int> created;
    } cases[] = {{30.0f, {2, 1, 2, 1, 2, 1, 2, 1}}, {10.0f, {0, 1, 0, 1, 0, 1, 0, 1}}};
    for (const Case& c : cases) {
        ParticleSystem system(nullptr);
        ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
        SetConstant(tracker->GetCreationRate(), c.rate);
        EXPECT_EQ(CreatedPerUpdate(system, *tracker, 8, 0.05f), c.created) << c.rate;
    }
    // The system's creation scale multiplies the rate.
    ParticleSystem scaled(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(scaled);
    SetConstant(tracker->GetCreationRate(), 10.0f);
    scaled.SetCreationScale(2.0f);
    // 10 x 2 x 0.05 is exactly one particle an update, so no carry is left to alternate the
    // counts.
    EXPECT_EQ(CreatedPerUpdate(scaled, *tracker, 4, 0.05f), (std::vector<int>{1, 1, 1, 1}));
}

TEST(ParticleTrackerTest, InitialParticlesComeAtTimeZeroAndAgainAtEachWrap)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
    tracker->SetInitialParticles(20);
    // This must follow AddSimpleTracker, which sets the length to 100. The first 20 particles live
    // far longer than this pass, so the 20 at the wrap are a real addition to them and not a
    // replacement.
    system.SetLength(0.2f);
    // Times 0.05 … 0.2, then 0 on the update that passes 0.2.
    EXPECT_EQ(CreatedPerUpdate(system, *tracker, 6, 0.05f), (std::vector<int>{20, 0, 0, 0, 0, 20}));
}

TEST(ParticleTrackerTest, ForceSingleKeepsOneStillParticleForTheWholeEffect)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
    tracker->SetForceSingle(true);
    // The lifetime, the value of data type 1, the creation rate and the initial count are all set
    // to values that would show in the checks below if the single particle obeyed them.
    SetCreation(*tracker, 0, 0.5f);
    SetCreation(*tracker, 1, 7.0f);
    SetConstant(tracker->GetCreationRate(), 100.0f);
    tracker->SetInitialParticles(5);
    system.SetLength(1.0f);
    for (int i = 0; i < 8; ++i) {
        system.Update(0.25f);
        ASSERT_EQ(tracker->GetParticleCount(), 1) << i;
        const Particle* particle = tracker->GetParticles()[0];
        // Twice the length of 1.0 set above, and not the 0.5 of the lifetime curve.
        EXPECT_FLOAT_EQ(particle->GetLifetime(), 2.0f);
        EXPECT_EQ(particle->m_Position.y, 0.0f);
        // Steps of 0.25 are exact in binary, so the times can be compared with ==. The time is
        // 0.25 after the first update and again after the sixth, past the wrap; a particle kept
        // from the first pass would be 1.5 old by then.
        if (system.GetTime() == 0.25f) {
            EXPECT_FLOAT_EQ(particle->GetAge(), 0.25f) << "replaced when the time returns to 0";
        }
    }
}

TEST(ParticleTrackerTest, RandomizedSeedsDifferAndFixedSeedsRepeat)
{
    ParticleSystem prototype(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(prototype);
    prototype.GetEmitter(0)->SetShape(ParticleEmitter::SHAPE_BALL);
    prototype.GetEmitter(0)->SetSize(5.0f);
    SetConstant(prototype.GetEmitter(0)->GetCrossRange(), 1.0f);
    // The ball shape, the cross range and this variation give the seed something to change; with
    // constant values two different seeds could yield equal particles.
    SetCreation(*tracker, 6, 1.0f, 0.5f);
    tracker->SetInitialParticles(3);
    tracker->SetSeed(99);

    for (bool randomize : {true, false}) {
        // Set on the prototype before cloning, because the clones take the setting from it.
        tracker->SetRandomizeSeed(randomize);
        std::unique_ptr<ParticleSystem> a(prototype.Clone());
        std::unique_ptr<ParticleSystem> b(prototype.Clone());
        a->Update(0.1f);
        b->Update(0.1f);
        const Particle* pa = a->GetEmitter(0)->GetTracker(0)->GetParticles()[2];
        const Particle* pb = b->GetEmitter(0)->GetTracker(0)->GetParticles()[2];
        // All three must agree for the fixed seed, while a difference in one is enough for the
        // randomised seeds.
        const bool same = pa->m_Position.x == pb->m_Position.x &&
                          pa->m_StoredFrame.m[0] == pb->m_StoredFrame.m[0] &&
                          pa->ValueOfType(6) == pb->ValueOfType(6);
        EXPECT_EQ(same, !randomize);
    }
}

TEST(ParticleTrackerTest, OverLifeCurvesRunFromZeroToTenTimesTheModifier)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
    SetCreation(*tracker, 0, 2.0f);
    SetCreation(*tracker, 2, 1.0f);
    // A key is a value followed by its place on an axis of 0 to 10 that spans the whole life,
    // whatever the lifetime: 0 is birth and 10 is death.
    tracker->GetOverLifeCurve(tracker->FindGroup(2)).SetKeys({{1.0f, 0.0f}, {0.0f, 10.0f}});
    tracker->SetInitialParticles(1);
    system.SetParam(2, 0.5f);
    system.Update(0.5f); // age -1 reads the first key; then 0.5 old
    system.Update(0.5f); // x = 0.5 / 2 * 10 = 2.5
    const Particle* particle = tracker->GetParticles()[0];
    const int alpha = particle->GetIndexOfSlot(1);
    // The curve gives 0.75 at x = 2.5, times the creation value 1 and the modifier 0.5: 0.375. The
    // output belongs to age 0.5 although the two updates cover 1.0 s, since it is read before the
    // age moves on.
    EXPECT_FLOAT_EQ(particle->Value(alpha), 0.75f * 0.5f);
}

TEST(ParticleTrackerTest, TheSystemsFadeScalesTheAlphaOverLifeOnly)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
    SetCreation(*tracker, 0, 2.0f);
    SetCreation(*tracker, 2, 1.0f);
    tracker->GetOverLifeCurve(tracker->FindGroup(2)).SetKeys({{1.0f, 0.0f}, {0.0f, 10.0f}});
    tracker->SetInitialParticles(1);
    system.SetParam(2, 0.5f);
    // Started before the first update, so that half a second of the two-second fade has passed
    // when the second update reads it.
    system.FadeOut(2.0f);
    system.Update(0.5f); // the trackers read the fade, then it moves on: 0.75
    EXPECT_FLOAT_EQ(system.GetFade(), 0.75f);
    system.Update(0.5f);
    const Particle* particle = tracker->GetParticles()[0];
    // Curve 0.75, modifier 0.5 and fade 0.75 give 0.28125. Had the fade moved on before the
    // trackers read it, the last factor would be 0.5 and the result 0.1875.
    EXPECT_FLOAT_EQ(particle->Value(particle->GetIndexOfSlot(1)), 0.75f * 0.5f * 0.75f);
    EXPECT_EQ(system.GetOutputScale(3), 1.0f) << "other data types keep their modifier alone";
}

TEST(ParticleTrackerTest, AFullPoolStopsCreationAndGivesBackTheValuesTaken)
{
    ParticlePools& pools = ParticlePools::Get();
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system); // six values a particle
    tracker->SetInitialParticles(3);
    std::vector<ParticleValue*> held;
    // Leaves 15 free nodes, where three particles would need 18. Two take 12; the third gets the
    // last 3, cannot finish and returns them, which is why 3 nodes are free after the update.
    while (pools.GetNodesUsed() < ParticlePools::kNodeCapacity - 15)
        held.push_back(pools.AllocNode(ParticleValue{}));
    system.Update(0.1f);
    EXPECT_EQ(tracker->GetParticleCount(), 2);
    EXPECT_EQ(pools.GetNodesUsed(), ParticlePools::kNodeCapacity - 3);
    // The pool is reached through Get() and not owned by the test, so the nodes held here must go
    // back by hand. The zero counts below also need every other user of the pools to have let go.
    for (ParticleValue* value : held)
        pools.FreeNode(value);
    tracker->FreeAllParticles();
    EXPECT_EQ(pools.GetNodesUsed(), 0);
    EXPECT_EQ(pools.GetParticlesUsed(), 0);
}

TEST(ParticleTrackerTest, CopiesShareTheCurveKeysAndKeepTheSettings)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system, 6);
    tracker->SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    tracker->SetWorldSpace(true);
    tracker->SetMomentumTransfer(0.5f);
    SetConstant(tracker->GetCreationRate(), 4.0f);
    ParticleSystem other(nullptr);
    ParticleEmitter emitter(&other);
    // Declared after the system whose tracker it copies, so it is destroyed first and its borrowed
    // keys never outlive their owner.
    ParticleTracker copy(&emitter, *tracker, false);
    EXPECT_EQ(copy.GetKind(), 6);
    EXPECT_TRUE(copy.IsWorldSpace());
    EXPECT_FLOAT_EQ(copy.GetColor()[2], 0.3f);
    EXPECT_FLOAT_EQ(copy.GetMomentumTransfer(), 0.5f);
    EXPECT_TRUE(copy.GetCreationRate().IsBorrowed());
    // Addresses are compared, not contents: both curves must refer to one key vector, and an equal
    // duplicate would fail.
    EXPECT_EQ(&copy.GetCreationRate().GetKeys(), &tracker->GetCreationRate().GetKeys());
    for (int group = 0; group < 11; ++group) {
        EXPECT_EQ(&copy.GetCreationCurve(group).GetKeys(), &tracker->GetCreationCurve(group).GetKeys())
            << group;
        EXPECT_EQ(&copy.GetVariationCurve(group).GetKeys(), &tracker->GetVariationCurve(group).GetKeys())
            << group;
        EXPECT_EQ(&copy.GetOverLifeCurve(group).GetKeys(), &tracker->GetOverLifeCurve(group).GetKeys())
            << group;
    }
    EXPECT_EQ(copy.GetParticleCount(), 0);
}

TEST(ParticleTrackerTest, WorldSpaceParticlesInheritTheEmittersVelocity)
{
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = qvtest::AddSimpleTracker(system);
    tracker->SetWorldSpace(true);
    tracker->SetMomentumTransfer(0.5f);
    SetConstant(tracker->GetCreationRate(), 10.0f);
    for (int i = 1; i <= 4; ++i) {
        system.GetToParentMatrix()(3, 0) = float(i);
        system.Update(0.1f);
    }
    // The emitter moves 10 units a second after its first update.
    const Particle* last = tracker->GetParticles().back();
    // One particle is made per update (10 x 0.1), so the last was made in the fourth. The emitter
    // covers 1 unit in 0.1 s, and half of that 10 is passed on.
    EXPECT_FLOAT_EQ(last->m_InheritedVelocity.x, 5.0f);
    // The newest particle still sits where the emitter stood; a step at the inherited velocity
    // would already have put it at 4.5.
    EXPECT_FLOAT_EQ(last->m_Position.x, 4.0f);
}

} // namespace
