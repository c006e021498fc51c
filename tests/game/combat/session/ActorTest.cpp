/*
 * Exercises a battle actor inside a real battle that starts without ships: damage, ownership,
 * fading, wake samples, sync sums, attachments, focal choice and hit effects. The fixture builds
 * the battle and hands out actors that the battle owns; tests poke an actor directly, step the
 * battle with a fixed frame, then read the result back. The lockstep test drops that battle,
 * forks, and has parent and child each run the same steered crowd so that their sync sums can be
 * compared frame by frame. The hit effect tests also create a particle manager, which has to
 * outlive the effects an actor holds.
 */
#include "game/combat/entities/Actor.h"

#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/ShipDynamics.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;

// Fixed step of thirty updates per simulated second, so 15 updates make half a second.
constexpr float kActorFrame = 1.0f / 30.0f;

class ActorTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        // The capture is made before the battle and released after it, so it is in place for
        // whatever the battle logs while starting and ending.
        m_Capture = std::make_unique<LogCapture>();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_TRUE(m_pBattle);
    }
    void TearDown() override
    {
        // Already empty after the lockstep test, which resets the battle itself; resetting again
        // does nothing.
        m_pBattle.reset();
        m_Capture.reset();
    }
    // Creates an actor in the fixture's battle; -1 stands for no owner. The battle owns the
    // result, so the pointer must not be used once the actor has been destroyed or removed by an
    // update.
    Actor* MakeActor(int32_t player)
    {
        auto* actor = static_cast<Actor*>(m_pBattle->CreateEntity(&Actor::s_ClassDesc, 0));
        actor->SetPlayer(player);
        return actor;
    }

    std::unique_ptr<LogCapture> m_Capture;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

TEST_F(ActorTest, DamageFollowsOwnersAndAlliances)
{
    // Players 0 and 1 are allied, 2 is hostile to both.
    struct Case {
        int32_t owner;
        int32_t attacker; // -1: no attacking player
        uint32_t flags;
        bool applies;
    };
    // An ally's or the owner's own hit is dropped unless the flags let it through; a hit without
    // an attacker, or on an actor without an owner, counts. The last row shows that the bare flag
    // 0x10 also lets an ally's hit through.
    const Case cases[] = {
        {0, 2, 0, true},    {0, 1, 0, false},
        {0, 0, 0, false},   {0, 0, DamageInfo::FLAG_IGNORE_ALLIANCE, true},
        {0, -1, 0, true},   {-1, 2, 0, true},
        {1, 0, 0x10, true},
    };
    for (const Case& c : cases) {
        // A new actor for each row, so each starts at 100 health and an applied hit of 30 leaves
        // 70.
        Actor* actor = MakeActor(c.owner);
        DamageInfo info;
        info.attacker = c.attacker >= 0 ? m_pBattle->GetPlayer(c.attacker) : nullptr;
        info.amount = 30.0f;
        info.flags = c.flags;
        actor->Damage(info);
        EXPECT_EQ(actor->GetHealth(), c.applies ? 70.0f : 100.0f) << c.owner << " hit by " << c.attacker;
    }
}

TEST_F(ActorTest, LethalDamageQueuesOneKillAndTheNextFrameRemovesTheActor)
{
    Actor* actor = MakeActor(2);
    DamageInfo info;
    info.amount = 100.0f;
    actor->Damage(info);
    EXPECT_EQ(actor->GetHealth(), 0.0f);
    EXPECT_TRUE(actor->IsKillQueued());
    // Health is not clamped at zero: a further hit of 5 takes it from 0 to -5, although the kill
    // is already queued.
    info.amount = 5.0f;
    actor->Damage(info);
    EXPECT_EQ(actor->GetHealth(), -5.0f);
    // Counted after both hits. A drop of exactly one shows that the second hit did not cause a
    // second removal.
    const size_t before = m_pBattle->GetSpawned().size();
    m_pBattle->Update(kActorFrame, true);
    m_pBattle->Update(kActorFrame, true);
    EXPECT_EQ(m_pBattle->GetSpawned().size(), before - 1);

    // The moon's kind: invulnerable even to the kill record.
    Actor* moon = MakeActor(-1);
    moon->SetInvulnerable(true);
    moon->Damage(DamageInfo::kKill);
    EXPECT_EQ(moon->GetHealth(), 100.0f);
    EXPECT_FALSE(moon->IsKillQueued());
}

TEST_F(ActorTest, ChangingOwnerGivesAFreshAmalgamId)
{
    Actor* actor = MakeActor(0);
    const uint32_t id = actor->GetAmalgamID();
    // Setting the owner it already has must leave the id alone; only a real change of owner gives
    // a new one.
    actor->SetPlayer(0);
    EXPECT_EQ(actor->GetAmalgamID(), id);
    actor->SetPlayer(2);
    EXPECT_NE(actor->GetAmalgamID(), id);
    EXPECT_EQ(actor->GetPlayerIndex(), 2);
    EXPECT_FALSE(actor->IsFriendlyToLocalPlayer());
    EXPECT_TRUE(actor->IsHostileToPlayer(m_pBattle->GetPlayer(0)));
    EXPECT_EQ(actor->GetCombatPlayer(), m_pBattle->GetPlayer(2));
}

TEST_F(ActorTest, VisibilityFadesOverOneSecondAndARunningFadeIsNotReversed)
{
    Actor* actor = MakeActor(0);
    actor->SetVisible(false);
    // 15 frames of 1/30 s are half of the one second fade, hence an alpha near 0.5. One frame
    // changes it by about 0.033, so the tolerance allows for a frame's difference.
    for (int i = 0; i < 15; ++i)
        m_pBattle->Update(kActorFrame, true);
    actor->UpdateFade();
    EXPECT_NEAR(actor->GetFadeAlpha(), 0.5f, 0.05f);
    // Back to visible while still visible (fading out): ignored.
    actor->SetVisible(true);
    // With the 15 frames before, 35 have run, about 1.17 s. The fade-out has ended, and the actor
    // is hidden because the call above did not turn the fade round.
    for (int i = 0; i < 20; ++i)
        m_pBattle->Update(kActorFrame, true);
    actor->UpdateFade();
    EXPECT_FALSE(actor->IsVisibleNow());
    // Fading in from hidden; hiding again meanwhile is ignored.
    actor->SetVisible(true);
    actor->SetVisible(false);
    // Again more than a second, enough for the whole fade-in; had the hide request counted, the
    // actor would not be fully visible here.
    for (int i = 0; i < 35; ++i)
        m_pBattle->Update(kActorFrame, true);
    actor->UpdateFade();
    EXPECT_TRUE(actor->IsVisibleNow());
    EXPECT_EQ(actor->GetFadeAlpha(), 1.0f);
}

TEST_F(ActorTest, WakeSamplesOnlyAMovingActor)
{
    Actor* actor = MakeActor(0);
    SensorMarker& marker = actor->GetSensorMarker();
    EXPECT_EQ(marker.m_pActor, actor);
    EXPECT_EQ(marker.m_IconKind, SensorMarker::KIND_NONE);
    EXPECT_TRUE(marker.m_GhostOffsets.empty());
    // At rest no sample is stored, but the next time still moves on by the base interval: 1.0 +
    // 0.2 = 1.2.
    marker.RecordWake(1.0f);
    EXPECT_TRUE(marker.m_Wake.empty());
    EXPECT_FLOAT_EQ(marker.m_NextWakeTime, 1.2f);
    actor->SetVelocity(Vec3(30, 0, 0));
    // 1.3 is past the due time of 1.2, so the moving actor is sampled. Speed lengthens the wait:
    // 0.2 + 30 * 0.01 * 0.4 = 0.32, making the next sample due at 1.62.
    marker.RecordWake(1.3f);
    ASSERT_EQ(marker.m_Wake.size(), 1u);
    EXPECT_EQ(marker.m_WakeClass, 3);
    EXPECT_FLOAT_EQ(marker.m_NextWakeTime, 1.3f + 0.2f + 30.0f * 0.01f * 0.4f);
}

TEST_F(ActorTest, SyncStateOpensItsScopeAndLogsEverySeenByte)
{
    Actor* actor = MakeActor(1);
    const uint32_t before = actor->SyncLogState();
    // The sum falls by exactly one, so the seen state is added as a byte that went from 1 to 0.
    actor->SetSeen(13, false);
    EXPECT_EQ(actor->SyncLogState(), before - 1);
    actor->SetHealth(50.0f);
    // Health enters the sum as its raw float bits, not as a rounded number, so the smallest
    // difference between machines would show. The unsigned arithmetic may wrap without harm to the
    // comparison.
    EXPECT_EQ(actor->SyncLogState(),
              before - 1 - std::bit_cast<uint32_t>(100.0f) + std::bit_cast<uint32_t>(50.0f));
}

// A crowd of steered ships with traffic, as both machines of a battle run it.
std::vector<uint32_t> RunSteeredCrowd(int frames)
{
    // One sum per frame; stays empty if the battle cannot be created, which callers notice by the
    // size.
    std::vector<uint32_t> sums;
    LogCapture capture;
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(MakeLaunch(), 0);
    if (!battle)
        return sums;
    struct Steered {
        ShipBase* ship;
        // Held by pointer because the traffic manager is given the agent's address, which must
        // stay the same while the crowd vector grows and moves its elements.
        std::unique_ptr<TrafficAgent> agent;
        CombatWaypoint target;
    };
    std::vector<Steered> crowd;
    // A fixed seed gives both processes the same masses, places and radii. Adding or reordering
    // draws changes the crowd, but equally on both sides.
    uint32_t seed = 99;
    for (int i = 0; i < 400; ++i) {
        // Created without spawning so that owner, body and force limits are all set before Spawn
        // puts the ship in play.
        auto* ship =
            static_cast<ShipBase*>(battle->CreateEntity(&ShipBase::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ship->SetPlayerIndex(i % 3);
        // The crowd crosses the planet at the origin: steering is under test, not the crash.
        ship->m_bDeathByPlanetProximity = false;
        RigidBody& body = ship->GetRigidBody();
        body.SetMass(RandomFloatInRange(seed, 1.0f, 3.0f));
        body.m_ActiveConfig.m_Centroid =
            Vec3(RandomFloatInRange(seed, -1500, 1500), RandomFloatInRange(seed, -1500, 1500), 0.0f);
        ShipDynamics& d = ship->m_forceLimits;
        d.m_Forces = Vec3(40, 60, 40);
        d.m_Torques = Vec3(5, 5, 5);
        d.m_MaxSpeed = 40.0f;
        d.m_MaxAngularSpeed = 1.0f;
        d.m_LinearErrorDynamics[0] = d.m_LinearErrorDynamics[1] = d.m_LinearErrorDynamics[2] = 0.5f;
        d.m_AngularErrorDynamics[0] = d.m_AngularErrorDynamics[1] = d.m_AngularErrorDynamics[2] = 2.0f;
        ship->Spawn();
        Steered s{ship, std::make_unique<TrafficAgent>(ship), {}};
        s.agent->m_Priority = i % 4;
        // Largest force over mass: with the limit of 60 above, a ship of mass 2 gets 30.
        s.agent->m_MaxAcceleration = 60.0f * body.m_InvMass;
        s.agent->SetSphere(body.m_ActiveConfig.m_Centroid, RandomFloatInRange(seed, 10, 40));
        battle->GetTraffic().Add(s.agent.get());
        const Vec3 from = body.m_ActiveConfig.m_Centroid;
        // The target is the start mirrored through the origin, so (900, -300) heads for (-900,
        // 300). All paths cross in the middle, which forces ships to avoid one another.
        MakeWaypoint(s.target, from, Vec3(-from.x, -from.y, 0.0f), 20.0f);
        crowd.push_back(std::move(s));
    }
    for (int frame = 0; frame < frames; ++frame) {
        for (Steered& s : crowd) {
            const RigidBody& body = s.ship->GetRigidBody();
            // Each agent takes over its ship's current place and velocity before steering reads
            // it. Ships are refreshed and steered one after another, so the crowd's order is part
            // of the result and has to match in both processes.
            s.agent->SetSphere(body.m_ActiveConfig.m_Centroid, s.agent->GetRadius());
            s.agent->m_Velocity = s.ship->GetVelocity();
            s.ship->ApplySteeringToBody(s.agent.get(), s.ship->m_forceLimits, &battle->GetTraffic(), s.target,
                                        nullptr, kActorFrame);
        }
        battle->Update(kActorFrame, true);
        // Taken after the update, so the sum covers the steering and movement of this frame.
        sums.push_back(battle->SyncLogState());
    }
    // The crowd is freed before the battle, being declared later. Without this the traffic manager
    // would be left with pointers to freed agents.
    for (Steered& s : crowd)
        battle->GetTraffic().Remove(s.agent.get());
    return sums;
}

TEST_F(ActorTest, TwoProcessesSteerACrowdWithTrafficInLockstep)
{
    // 3000 frames are 100 seconds of battle, time for small differences to build up into the sums.
    constexpr int kFrames = 3000;
    m_pBattle.reset(); // one battle at a time
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Forking before either crowd exists lets both runs start from the same process state.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const std::vector<uint32_t> sums = RunSteeredCrowd(kFrames);
        // A short write counts as failure, as does a run that did not yield all its frames; either
        // way the parent sees a non-zero exit status.
        const bool ok =
            sums.size() == kFrames && write(fds[1], sums.data(), sums.size() * sizeof(uint32_t)) ==
                                          static_cast<ssize_t>(sums.size() * sizeof(uint32_t));
        close(fds[1]);
        // Leaves without running the fixture's teardown or the test framework's reporting a second
        // time in the child.
        _exit(ok ? 0 : 1);
    }
    // The parent must give up its own write end; otherwise a child that died early would leave the
    // read below waiting forever instead of reporting the end of the data.
    close(fds[1]);
    std::vector<uint32_t> theirs(kFrames);
    size_t got = 0;
    // A pipe may hand over the data in pieces, so bytes are gathered until all 12000 (3000 sums of
    // 4 bytes) are in.
    while (got < theirs.size() * sizeof(uint32_t)) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(theirs.data()) + got,
                               theirs.size() * sizeof(uint32_t) - got);
        // Zero means the child closed the pipe too early, a negative value a read error.
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    // Waited for only after the pipe is drained, so the child cannot be stuck writing.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<uint32_t> ours = RunSteeredCrowd(kFrames);
    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames));
    for (int frame = 0; frame < kFrames; ++frame)
        ASSERT_EQ(ours[frame], theirs[frame]) << "frame " << frame;
    // Guards against a hollow match: sums that never changed would agree in both processes too.
    EXPECT_NE(ours[100], ours[101]);
}

} // namespace

namespace {

// Records what it hears; optionally frees itself from inside the call.
class RecordingAttachment : public ActorAttachment {
public:
    // The log is borrowed and must outlive the attachment. One with freeOnCall set must come from
    // new, since it deletes itself.
    RecordingAttachment(std::vector<std::string>* log, std::string name, bool freeOnCall = false)
        : m_pLog(log), m_Name(std::move(name)), m_bFree(freeOnCall)
    {
    }
    void OnActorDied(Actor& actor) override { Hear(actor, ".died"); }
    void OnActorDestroyed(Actor& actor) override { Hear(actor, ".destroyed"); }

private:
    void Hear(Actor& actor, const char* what)
    {
        // Unlinked before the call.
        m_pLog->push_back(m_Name + what + (GetActor() ? " linked" : ""));
        // Has to come last, as no member may be touched after the deletion.
        if (m_bFree)
            delete this;
    }

    std::vector<std::string>* m_pLog;
    std::string m_Name;
    bool m_bFree;
};

TEST_F(ActorTest, AttachmentsHearOfDeathThenOfDestructionFrontFirst)
{
    std::vector<std::string> log;
    Actor* actor = MakeActor(2);
    RecordingAttachment a(&log, "a"), b(&log, "b");
    // Never deleted here: it frees itself when it hears of the death. It sits between a and b, so
    // b's entry proves that the walk survives losing the current attachment.
    auto* freed = new RecordingAttachment(&log, "freed", true);
    a.AttachTo(*actor);
    freed->AttachTo(*actor);
    b.AttachTo(*actor);
    {
        // One that leaves before the death hears nothing.
        RecordingAttachment gone(&log, "gone");
        gone.AttachTo(*actor);
    }
    actor->Die();
    EXPECT_EQ(log, (std::vector<std::string>{"a.died", "freed.died", "b.died"}));
    EXPECT_EQ(actor->GetFirstAttachment(), nullptr);
    EXPECT_EQ(a.GetActor(), nullptr);

    // Attached after the death: hears the destruction, in order.
    log.clear();
    // Attached in the opposite order this time, to show that calls follow the order of attaching
    // and not that of creation.
    b.AttachTo(*actor);
    a.AttachTo(*actor);
    m_pBattle->DestroyEntity(actor);
    EXPECT_EQ(log, (std::vector<std::string>{"b.destroyed", "a.destroyed"}));

    // Moving to another actor leaves the first.
    Actor* first = MakeActor(2);
    Actor* second = MakeActor(2);
    a.AttachTo(*first);
    // No Detach before this: AttachTo itself has to take the attachment off the first actor.
    a.AttachTo(*second);
    EXPECT_EQ(first->GetFirstAttachment(), nullptr);
    EXPECT_EQ(second->GetFirstAttachment(), &a);
    a.Detach();
    EXPECT_EQ(second->GetFirstAttachment(), nullptr);
}

TEST_F(ActorTest, FocalActorIsAFriendlyShipFirstThenAnyShipThenAnyActor)
{
    // The battle's own bodies (planet, terrain) leave the choice to the test.
    for (EntityBase* entity : m_pBattle->GetSpawned())
        if (auto* actor = dynamic_cast<Actor*>(entity))
            actor->SetFocal(false);
    EXPECT_EQ(FindFocalActor(*m_pBattle, false), nullptr);
    Actor* rock = MakeActor(-1);
    EXPECT_EQ(FindFocalActor(*m_pBattle, true), nullptr);
    // The flag limits the search to friendly ships; without it the search falls back to other
    // ships and then to any actor, here the rock.
    EXPECT_EQ(FindFocalActor(*m_pBattle, false), rock);

    // Local player 0; player 1 is its ally, 2 its enemy.
    auto* hostile = static_cast<ShipBase*>(m_pBattle->CreateEntity(&ShipBase::s_ClassDesc, 0));
    hostile->SetPlayer(2);
    auto* friendly = static_cast<ShipBase*>(m_pBattle->CreateEntity(&ShipBase::s_ClassDesc, 0));
    friendly->SetPlayer(1);
    ASSERT_EQ(m_pBattle->GetFieldShips().size(), 2u);
    EXPECT_EQ(FindFocalActor(*m_pBattle, true), friendly);
    EXPECT_EQ(FindFocalActor(*m_pBattle, false), friendly);
    // Taking away the focal mark rules an actor out, so each step down the order of preference can
    // be seen in turn.
    friendly->SetFocal(false);
    EXPECT_EQ(FindFocalActor(*m_pBattle, true), nullptr);
    EXPECT_EQ(FindFocalActor(*m_pBattle, false), hostile);
    hostile->SetFocal(false);
    EXPECT_EQ(FindFocalActor(*m_pBattle, false), rock);
}

} // namespace

namespace {

// An actor that never shows a hit effect.
class PlainActor : public Actor {
public:
    int32_t GetMaxHitEffects() const override { return 0; }
};

TEST_F(ActorTest, HitEffectsKeepTheNewestAndFadeOutThePushedOut)
{
    ParticleSystemManager* manager = ParticleSystemManager::Create();
    const char* effect = ParticleSystemManager::kFallbackEffect;
    Actor* actor = MakeActor(2);
    std::vector<ParticleSystem*> systems;
    // One more than the six that fit, so the seventh pushes out systems[0], and held effect i is
    // systems[i + 1].
    for (int i = 0; i < 7; ++i) {
        systems.push_back(manager->Load(effect));
        ASSERT_NE(systems.back(), nullptr);
        // Shown at once but for the last, which fades in.
        actor->AttachHitEffect(systems.back(), nullptr, i == 6 ? 0.5f : 0.0f);
    }
    // Six held, newest last; the oldest fades out among the retired.
    ASSERT_EQ(actor->GetHitEffectCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(actor->GetHitEffect(i), systems[size_t(i) + 1]);
    ASSERT_EQ(actor->GetRetiredHitEffectCount(), 1);
    EXPECT_EQ(actor->GetRetiredHitEffect(0), systems[0]);
    EXPECT_EQ(systems[0]->GetHandleCount(), 1) << "still held while it fades";
    EXPECT_TRUE(systems[6]->IsFadingIn());

    // The sweep keeps it until its fade-out has ended, then lets go: the
    // manager removes it at once.
    actor->SweepRetiredHitEffects();
    EXPECT_EQ(actor->GetRetiredHitEffectCount(), 1);
    manager->Update(0.3f); // 0.225 s of the systems' time
    EXPECT_TRUE(systems[0]->IsFadedOut());
    actor->SweepRetiredHitEffects();
    EXPECT_EQ(actor->GetRetiredHitEffectCount(), 0);
    EXPECT_EQ(manager->GetInstanceCount(effect), 6);

    // Detaching lets go of one; a system not held is ignored.
    actor->DetachHitEffect(systems[3]);
    // The repeated call must not remove another effect: six held become five, not four.
    actor->DetachHitEffect(systems[3]);
    EXPECT_EQ(actor->GetHitEffectCount(), 5);
    EXPECT_EQ(manager->GetInstanceCount(effect), 5);

    // An actor without room holds nothing and pushes nothing out.
    PlainActor plain;
    ParticleSystem* spare = manager->Load(effect);
    plain.AttachHitEffect(spare, nullptr, 0.5f);
    EXPECT_EQ(plain.GetHitEffectCount(), 0);
    EXPECT_EQ(plain.GetRetiredHitEffectCount(), 0);
    EXPECT_EQ(spare->GetHandleCount(), 0);

    // Going, the actor lets go of held and retired systems alike.
    actor->AttachHitEffect(manager->Load(effect), nullptr, 0.0f);
    actor->AttachHitEffect(manager->Load(effect), nullptr, 0.0f);
    EXPECT_EQ(actor->GetRetiredHitEffectCount(), 1);
    // The actor goes before the manager, so that it can still give its effects back.
    m_pBattle->DestroyEntity(actor);
    EXPECT_EQ(manager->GetTotalInstanceCount(), 1) << "only the spare is left";
    ParticleSystemManager::Destroy(&manager);
}

// A new effect is not placed where one of its kind shows already: near means
// within 0.8 of the placed effect's largest size, by name exactly.
TEST_F(ActorTest, AHitEffectIsNearWithinEightTenthsOfItsLargestSize)
{
    ParticleSystemManager* manager = ParticleSystemManager::Create();
    Actor* actor = MakeActor(2);
    ParticleSystem* scorch = manager->Load(ParticleSystemManager::kFallbackEffect);
    ASSERT_NE(scorch, nullptr);
    scorch->SetName("scorch");
    Mat4 frame; // sizes 1, 5 and 2 at (10, 0, 0)
    frame(1, 1) = 5.0f;
    frame(2, 2) = 2.0f;
    frame(3, 0) = 10.0f;
    scorch->SetOverrideMatrix(&frame);
    // The effect exists and carries the name, but only effects attached to this actor are
    // searched.
    EXPECT_FALSE(actor->HasHitEffectNear("scorch", Vec3(10.0f, 0.0f, 0.0f))) << "not held yet";
    actor->AttachHitEffect(scorch, nullptr, 0.0f);
    struct Case {
        const char* name;
        Vec3 point;
        bool near;
    };
    // The largest size, 5, gives a reach of 0.8 * 5 = 4 in every direction: 3.9 away is near and
    // 4.1 is not. The last row is 3.9 off along x, where the size is only 1, and still counts. The
    // names differ by case or by a suffix, and neither matches.
    for (const Case& c :
         {Case{"scorch", Vec3(10.0f, 3.9f, 0.0f), true}, Case{"scorch", Vec3(10.0f, 0.0f, 4.1f), false},
          Case{"Scorch", Vec3(10.0f, 0.0f, 0.0f), false}, Case{"scorch2", Vec3(10.0f, 0.0f, 0.0f), false},
          Case{"scorch", Vec3(6.1f, 0.0f, 0.0f), true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(actor->HasHitEffectNear(c.name, c.point), c.near)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    m_pBattle->DestroyEntity(actor);
    ParticleSystemManager::Destroy(&manager);
}

} // namespace
