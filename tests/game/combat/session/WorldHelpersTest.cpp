/*
 * Checks blast damage, EMP, radial pull, collision damage, surface picking, evasion and bounds
 * against a real battle rather than mocks. The WorldHelpersTest fixture loads the class tree and
 * constants, then creates a battle; Make puts box-shaped actors or ships into it, and each test
 * calls a helper and reads back health, momentum or seed. Many tests also watch the battle's seed
 * state, seed A, because the number of draws is part of the expected result. Step and Pick
 * recompute those draws independently. ShownBlastTest reruns the set-up with render services, so
 * that particle effects exist.
 */
#include "game/combat/entities/WorldHelpers.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// An actor with one box object whose frame follows its rigid body.
template <class Base> class BoxBody : public Base {
public:
    // The object needs its model and frame before it is attached, and the frame must be the
    // actor's root, because picking and bounds are expected relative to it.
    BoxBody()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        this->SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
    }
    // Detaches before the members go: m_Object is destroyed ahead of the Base part, which would
    // otherwise still list a dead object.
    ~BoxBody() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    // Moves the rigid body, the frame and the object's bounds together, since the helpers read
    // different ones of them. Setting the centroid alone would leave the frame at the old place.
    void PlaceAt(const Vec3& at)
    {
        this->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        // Translation sits in row 3 of the matrix; the rotation part is left as it was.
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        // An actor built outside a battle has no world and so no partition to refresh. Otherwise
        // the object is taken out and put back, so the partition files it under its new bounds.
        if (CombatSim* world = this->GetWorld()) {
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }
    // Only adds up what arrives, so a test can read the exact amount, and a second hit would show
    // as a doubled sum.
    void ApplyEMP(float amount) override { m_EMP += amount; }

    // The box reaches 2 from its centre along each axis, so its corners lie 2 * sqrt(3), about
    // 3.4641, away. The picking and bounds tests expect that radius.
    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
    float m_EMP = 0.0f;
};

class BlastActor : public BoxBody<Actor> {
public:
    // Reports this class's own descriptor, whose parent is named by string in the definition
    // below. Class tests such as a blast's excludedClass depend on that link.
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BlastActor> s_BlastActorFactory;
ClassDesc BlastActor::s_ClassDesc("BlastActor", "Actor", &s_BlastActorFactory);

class BlastShip : public BoxBody<ShipBase> {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BlastShip> s_BlastShipFactory;
ClassDesc BlastShip::s_ClassDesc("BlastShip", "ShipBase", &s_BlastShipFactory);

class WorldHelpersTest : public qvtest::StringTableSuite {
protected:
    // Order matters: the class tree and constants must be ready before the battle is created. The
    // log is captured only inside the inner block, so a failed assertion afterwards is reported
    // normally. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        {
            battletest::LogCapture quiet;
            // The class tree and the constants, as start-up makes them.
            EntityClassRegistry::RelinkHierarchy();
            GlobalConsts::LoadAll();
            m_pBattle = GameCombatSim::Create(battletest::MakeLaunch(), 0);
        }
        ASSERT_TRUE(m_pBattle);
    }
    // Destroys the battle, and with it the entities, while the log is still captured. Locals of a
    // test are already gone by now, so whatever a test attached to an entity has to be detached
    // before it returns.
    void TearDown() override
    {
        battletest::LogCapture quiet;
        m_pBattle.reset();
    }
    // Creates the entity through its descriptor; the cast holds because T's own factory is
    // registered there. The battle keeps the entity, so callers never delete the pointer. Placing
    // comes last, once the world is set, so that the partition gets the final position.
    template <class T> T* Make(const Vec3& at, int32_t player)
    {
        auto* body = static_cast<T*>(m_pBattle->CreateEntity(&T::s_ClassDesc, 0));
        body->SetPlayerIndex(player);
        body->PlaceAt(at);
        return body;
    }

    std::unique_ptr<GameCombatSim> m_pBattle;
};

// The second argument is the distance as a share of the radius: 0 at the centre, 1 at the edge.
// Both ends are compared exactly, so the curve may leave no rounding remainder there.
TEST(WorldHelpersMath, BlastCurveRunsFromFullDamageToNoneAndIsCut)
{
    EXPECT_EQ(BlastDamageAt(50.0f, 0.0f), 50.0f);
    EXPECT_EQ(BlastDamageAt(50.0f, 1.0f), 0.0f);
    // With a small damage the tangent of +10 lifts the curve above it: cut.
    EXPECT_EQ(BlastDamageAt(1.0f, 0.2f), 1.0f);
    EXPECT_LT(BlastDamageAt(50.0f, 0.5f), 50.0f);
    EXPECT_GT(BlastDamageAt(50.0f, 0.5f), 0.0f);
}

TEST(WorldHelpersMath, SeedIndexTakesTheMagnitudeIn64Bits)
{
    // As a signed value this is -2147483648, whose magnitude does not fit in 32 bits. 2^31 mod 7
    // is 2, because 2^3 leaves 1 and 31 = 3 * 10 + 1.
    EXPECT_EQ(SeedIndex(0x80000000u, 7), 2); // |-2^31| mod 7
    EXPECT_EQ(SeedIndex(0xFFFFFFFFu, 5), 1); // |-1|
    EXPECT_EQ(SeedIndex(12u, 5), 2);
}

TEST_F(WorldHelpersTest, BlastSparesTheExcludedAndFallsOffWithDistance)
{
    auto* near = Make<BlastActor>(Vec3(10, 0, 0), 2);
    auto* far = Make<BlastActor>(Vec3(60, 0, 0), 2);
    // The excluded actor and the ship stand 10 from the centre, exactly as near does, so distance
    // cannot explain why they go unharmed.
    auto* excluded = Make<BlastActor>(Vec3(0, 10, 0), 2);
    auto* ship = Make<BlastShip>(Vec3(0, -10, 0), 2);
    auto* outside = Make<BlastActor>(Vec3(500, 0, 0), 2);
    RadiusDamageInfo blast;
    blast.centre = Vec3();
    blast.radius = 100.0f;
    blast.damage = 40.0f;
    blast.excluded = excluded;
    // Names the base class while the ship is a BlastShip, so the exclusion has to cover derived
    // classes too.
    blast.excludedClass = &ShipBase::s_ClassDesc;
    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_LT(near->GetHealth(), 100.0f);
    EXPECT_LT(far->GetHealth(), 100.0f);
    // Compares losses, not healths: the actor at 0.6 of the radius must lose less than the one at
    // 0.1.
    EXPECT_LT(100.0f - far->GetHealth(), 100.0f - near->GetHealth());
    EXPECT_EQ(excluded->GetHealth(), 100.0f);
    EXPECT_EQ(ship->GetHealth(), 100.0f);
    EXPECT_EQ(outside->GetHealth(), 100.0f);
    // A zero radius does nothing.
    const float health = near->GetHealth();
    blast.radius = 0.0f;
    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_EQ(near->GetHealth(), health);
}

TEST_F(WorldHelpersTest, EMPReachesOnlyShipsOfOtherPlayers)
{
    auto* ours = Make<BlastShip>(Vec3(5, 0, 0), 0);
    auto* theirs = Make<BlastShip>(Vec3(-5, 0, 0), 2);
    auto* rock = Make<BlastActor>(Vec3(0, 5, 0), 2);
    // All three stand 5 from the centre with a reach of 50, so only owner and type can tell them
    // apart. The ship of player 2 gets the full 3, without falloff.
    ApplyRadiusEMP(*m_pBattle, Vec3(), 50.0f, 3.0f, 0, nullptr);
    EXPECT_EQ(ours->m_EMP, 0.0f);
    EXPECT_EQ(theirs->m_EMP, 3.0f);
    EXPECT_EQ(rock->m_EMP, 0.0f);
}

TEST_F(WorldHelpersTest, PullIsNoneAtTheCentreAndTheEdgeAndFullFromMass15000)
{
    // Sits exactly on the centre, where the direction has zero length and cannot be normalised;
    // the result must still be a clean zero.
    auto* centre = Make<BlastActor>(Vec3(), 2);
    auto* edge = Make<BlastActor>(Vec3(100, 0, 0), 2);
    auto* heavy = Make<BlastActor>(Vec3(0, 50, 0), 2);
    auto* heavier = Make<BlastActor>(Vec3(0, -50, 0), 2);
    heavy->GetRigidBody().SetMass(15000.0f);
    heavier->GetRigidBody().SetMass(30000.0f);
    // At distance 50 of 100 the strength of 8 is halved to 4, and one step of 1/30 s gives about
    // 0.133. Doubling the mass from 15000 to 30000 changes nothing, so the mass factor is already
    // full.
    ApplyRadialPull(*m_pBattle, Vec3(), 100.0f, 8.0f, -5, 1.0f / 30.0f);
    EXPECT_EQ(Vec3Length(centre->GetRigidBody().m_ActiveConfig.m_Momentum), 0.0f);
    EXPECT_EQ(Vec3Length(edge->GetRigidBody().m_ActiveConfig.m_Momentum), 0.0f);
    const Vec3& a = heavy->GetRigidBody().m_ActiveConfig.m_Momentum;
    const Vec3& b = heavier->GetRigidBody().m_ActiveConfig.m_Momentum;
    EXPECT_FLOAT_EQ(a.y, -4.0f / 30.0f); // towards the centre, half strength at half radius
    EXPECT_FLOAT_EQ(b.y, -a.y);
}

TEST_F(WorldHelpersTest, CollisionsBelowTheThresholdsDoNothingAndTheHeavierTakesLess)
{
    auto* heavy = Make<BlastActor>(Vec3(0, 0, 0), 2);
    auto* light = Make<BlastActor>(Vec3(3, 0, 0), -1); // no owner: no alliance stops the damage
    heavy->GetRigidBody().SetMass(4.0f);
    // Factor 0.5 and thresholds 5 (speed) and 1 (damage) from the data.
    CollisionResponse(*heavy, light, 4.9f, Vec3(), Vec3(1, 0, 0), "", "", 10.0f);
    EXPECT_EQ(heavy->GetHealth(), 100.0f);
    // The same impact is handled once from each side, with the normal reversed. 40 * 0.5 gives 20
    // for the light actor; the heavy one, of mass 4, takes a quarter of that, 5.
    CollisionResponse(*heavy, light, 40.0f, Vec3(), Vec3(1, 0, 0), "", "", 10.0f);
    CollisionResponse(*light, heavy, 40.0f, Vec3(), Vec3(-1, 0, 0), "", "", 10.0f);
    EXPECT_FLOAT_EQ(100.0f - light->GetHealth(), 20.0f);
    EXPECT_FLOAT_EQ(100.0f - heavy->GetHealth(), 5.0f);
}

TEST_F(WorldHelpersTest, PickingSphereEnclosesTheObjectsInTheActorsFrame)
{
    auto* body = Make<BlastActor>(Vec3(40, 0, 0), 2);
    body->UpdatePickingSphere();
    const Sphere local = body->GetLocalPickingSphere();
    EXPECT_NEAR(local.radius, 2.0f * 1.7320508f, 1e-4f);
    // The centre is near zero although the actor stands at x = 40, which shows that the local
    // sphere is not in world space.
    EXPECT_NEAR(Vec3Length(local.center), 0.0f, 1e-4f);
    EXPECT_NEAR(body->GetWorldPickingSphere().center.x, 40.0f, 1e-4f);
    // The world copy follows the frame once the battle time moves on.
    body->PlaceAt(Vec3(70, 0, 0));
    m_pBattle->Update(1.0f / 30.0f, true);
    EXPECT_NEAR(body->GetWorldPickingSphere().center.x, 70.0f, 1e-4f);
}

// The battle generator's step and |x| mod n, written out as the reference.
uint32_t Step(uint32_t seed)
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
    return seed * 1664525u + 1013904223u;
}
int Pick(uint32_t state, int n)
{
    // Reads the state as signed, then widens it before taking the magnitude, so 0x80000000 becomes
    // 2147483648 instead of overflowing; with n = 3 that picks 2. n must not be zero.
    return int(std::llabs(int64_t(int32_t(state))) % n);
}

TEST_F(WorldHelpersTest, SurfacePointsAreTriangleMeansDrawnFromSeedA)
{
    auto* body = Make<BlastActor>(Vec3(40, 0, 0), 2);
    Frame* frame = nullptr;
    Vec3 point, normal;
    // A reference to the live state, so it changes with every draw; earlier values have to be
    // copied first.
    uint32_t& seed = m_pBattle->GetSeedState();

    // No triangles: one draw for the object, then false.
    uint32_t before = seed;
    EXPECT_FALSE(body->GetSurfacePointAndNormal(frame, point, normal));
    EXPECT_EQ(seed, Step(before));

    // Three triangles, each a different face; the point is the corners' mean.
    body->m_Model.m_Triangles = {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(0, 3, 0),  // facing +z
                                 Vec3(0, 0, 0), Vec3(0, 0, 3), Vec3(3, 0, 0),  // facing +y
                                 Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 3)}; // facing +x
    // The means carry no offset of 40, because the point comes back in the space of the returned
    // frame.
    const Vec3 means[3] = {Vec3(1, 1, 0), Vec3(1, 0, 1), Vec3(0, 1, 1)};
    const Vec3 normals[3] = {Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(1, 0, 0)};
    for (int round = 0; round < 8; ++round) {
        before = seed;
        ASSERT_TRUE(body->GetSurfacePointAndNormal(frame, point, normal));
        const uint32_t first = Step(before), second = Step(first);
        EXPECT_EQ(seed, second) << "two draws of seed A";
        // The first draw chooses among the objects, here just one, and the second chooses the
        // triangle, so only the second state predicts the face.
        const int triangle = Pick(second, 3);
        EXPECT_EQ(frame, &body->m_Frame);
        EXPECT_NEAR(Vec3Length(Vec3(point.x - means[triangle].x, point.y - means[triangle].y,
                                    point.z - means[triangle].z)),
                    0.0f, 1e-6f);
        EXPECT_EQ(normal.x, normals[triangle].x);
        EXPECT_EQ(normal.y, normals[triangle].y);
        EXPECT_EQ(normal.z, normals[triangle].z);
    }

    // An object flagged out of surface picking is never gathered: none left,
    // false without a draw.
    body->m_Object.m_Flags |= SceneObject::FLAG_NO_SURFACE;
    before = seed;
    EXPECT_FALSE(body->GetSurfacePointAndNormal(frame, point, normal));
    EXPECT_EQ(seed, before);
    body->m_Object.m_Flags = 0;

    // Without a world there is no seed A to draw from.
    BlastActor loose;
    loose.m_Model.m_Triangles = body->m_Model.m_Triangles;
    EXPECT_FALSE(loose.GetSurfacePointAndNormal(frame, point, normal));
}

TEST_F(WorldHelpersTest, SectionSurfacePointsComeOnlyFromSections)
{
    auto* body = Make<BlastActor>(Vec3(), 2);
    body->m_Model.m_Triangles = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
    // Two section objects besides the body's own (part code -1).
    qvtest::BoxModel models[2];
    Frame frames[2];
    SceneObject sections[2];
    // Index 0 and code 0 agree, but index 1 carries code 2, so mixing up index and code would
    // show.
    const int32_t codes[2] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        models[i].m_Triangles = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
        sections[i].m_Model.m_pModel = &models[i];
        sections[i].m_Model.m_pFrame = &frames[i];
        sections[i].m_PartCode = codes[i];
        PhysicalEntity::AttachObject(body, &sections[i]);
    }
    Frame* frame = nullptr;
    Vec3 point, normal;
    // A value that no object here uses as its code, so an output left unwritten cannot pass.
    int32_t chosen = -5;
    uint32_t& seed = m_pBattle->GetSeedState();
    for (int round = 0; round < 8; ++round) {
        const uint32_t before = seed;
        ASSERT_TRUE(body->GetSectionSurfacePoint(-1, frame, point, normal, &chosen));
        // Asking for -1 accepts either section. The pick is modulo 2, not 3, since the body's own
        // object does not count even though it has triangles.
        const int index = Pick(Step(before), 2);
        EXPECT_EQ(chosen, codes[index]);
        EXPECT_EQ(frame, &frames[index]);
        ASSERT_TRUE(body->GetSectionSurfacePoint(2, frame, point, normal, &chosen));
        EXPECT_EQ(chosen, 2);
        EXPECT_EQ(frame, &frames[1]);
    }
    EXPECT_FALSE(body->GetSectionSurfacePoint(1, frame, point, normal, nullptr));
    // The sections are locals and die before the battle does. Without this the body would keep
    // pointers to destroyed objects until TearDown.
    for (SceneObject& section : sections)
        PhysicalEntity::AttachObject(nullptr, &section);
}

TEST_F(WorldHelpersTest, OnlyEvadingShipsDodgeEnergyAndBallisticWeapons)
{
    auto* ship = Make<BlastShip>(Vec3(), 2);
    auto* rock = Make<BlastActor>(Vec3(20, 0, 0), 2);
    Weapon laser, missile, plain;
    laser.m_WeaponClass = 3;    // laser, an energy weapon
    missile.m_WeaponClass = 13; // missile, a ballistic one
    plain.m_WeaponClass = WEAPONCLASS_WEAPON;
    uint32_t& seed = m_pBattle->GetSeedState();
    const uint32_t start = seed;
    EXPECT_FALSE(EvadeRoll(ship, &laser)) << "without the evasion option";
    EXPECT_FALSE(EvadeRoll(rock, &laser));
    EXPECT_FALSE(EvadeRoll(nullptr, &laser));
    EXPECT_EQ(seed, start) << "no draw";

    // From here the ship can dodge, so the two refusals that follow are due to the weapon alone,
    // and they too must leave the seed untouched.
    ship->m_AllCTFOptions.ctf2 = 0x20;
    EXPECT_FALSE(EvadeRoll(ship, &plain));
    EXPECT_FALSE(EvadeRoll(ship, nullptr));
    EXPECT_EQ(seed, start);
    struct Case {
        const Weapon* weapon;
        float chance;
    };
    for (const Case& c : {Case{&laser, 0.2f}, Case{&missile, 0.15f}}) {
        int dodged = 0;
        for (int i = 0; i < 4000; ++i) {
            const uint32_t before = seed;
            const bool evaded = EvadeRoll(ship, c.weapon);
            ASSERT_EQ(seed, Step(before)) << "one draw a roll";
            // The engine's float draw: the low 23 bits as a fraction.
            EXPECT_EQ(evaded, float(seed & 0x7FFFFF) / 8388608.0f < c.chance);
            dodged += evaded ? 1 : 0;
        }
        // With 4000 rolls the standard deviation is about 0.006, so 0.02 allows roughly three of
        // them.
        EXPECT_NEAR(dodged / 4000.0, c.chance, 0.02);
    }
}

TEST_F(WorldHelpersTest, WorldBoundsFollowTheRootFrameAndTheBodysTurn)
{
    auto* body = Make<BlastActor>(Vec3(40, 5, 0), 2);
    body->UpdatePickingSphere();
    const Ellipsoid& local = body->GetLocalBounds();
    EXPECT_NEAR(Vec3Length(local.m_Centre), 0.0f, 1e-5f);
    EXPECT_NEAR(local.m_Radii.x, 2.0f * 1.7320508f, 1e-4f) << "through the box's corners";
    // A quarter turn about z: sine and cosine of the half angle, 45 degrees, are both 0.7071. It
    // goes into the rigid body only, so the expected orientation cannot come from the frame, which
    // stays unturned.
    const Quat turn(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    body->GetRigidBody().m_ActiveConfig.m_Orientation = turn;
    const Ellipsoid world = body->GetWorldBounds();
    EXPECT_NEAR(world.m_Centre.x, 40.0f, 1e-5f);
    EXPECT_NEAR(world.m_Centre.y, 5.0f, 1e-5f);
    // The turn is carried by the orientation alone; the radii stay those of the local ellipsoid.
    EXPECT_EQ(world.m_Radii.x, local.m_Radii.x);
    EXPECT_EQ(world.m_Orientation.z, turn.z);
    EXPECT_EQ(world.m_Orientation.w, turn.w);
}

// A battle whose services show particle effects, as a drawing machine's does.
class ShownBlastTest : public WorldHelpersTest {
protected:
    // The factory has to be in place before the base SetUp creates the battle, or the battle would
    // have no particle manager.
    void SetUp() override
    {
        SetCombatSimServicesFactory(&CreateBattleRenderServices);
        WorldHelpersTest::SetUp();
    }
    // Clears the factory only after the battle is gone, so that later tests get a headless battle
    // again.
    void TearDown() override
    {
        WorldHelpersTest::TearDown();
        SetCombatSimServicesFactory(nullptr);
    }
};

TEST_F(ShownBlastTest, BlastEffectsShowOncePerRunOfTheEffectAndLeaveSeedAAlone)
{
    ParticleSystemManager* manager = m_pBattle->GetParticleSystems();
    ASSERT_NE(manager, nullptr);
    auto* body = Make<BlastActor>(Vec3(10, 0, 0), 2);
    body->m_Model.m_Triangles = {Vec3(-3, 0, 0), Vec3(0, 0, 0), Vec3(0, 3, 0)};
    RadiusDamageInfo blast;
    blast.radius = 100.0f;
    // Three blasts of at most 10 each leave the actor well above zero health, so it lasts through
    // the whole test.
    blast.damage = 10.0f;
    blast.hitEffect = ParticleSystemManager::kFallbackEffect; // runs 2 s a pass
    const uint32_t seed = m_pBattle->GetSeedState();
    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_EQ(m_pBattle->GetSeedState(), seed) << "looks never draw from seed A";
    ASSERT_EQ(manager->GetTotalInstanceCount(), 1);
    EXPECT_FALSE(body->IsHitEffectReady());

    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_EQ(manager->GetTotalInstanceCount(), 1) << "one effect a run";
    // Past the effect's length the actor may show one again.
    for (int frame = 0; frame < 70; ++frame)
        m_pBattle->Update(1.0f / 30.0f, true);
    EXPECT_TRUE(body->IsHitEffectReady());
    ApplyRadiusDamage(*m_pBattle, blast);
    // The total still includes the first effect, hence 2 and not 1.
    EXPECT_EQ(manager->GetTotalInstanceCount(), 2);
    EXPECT_EQ(m_pBattle->GetSeedState(), seed);
}

TEST_F(WorldHelpersTest, AHeadlessBattlePlacesNoBlastEffect)
{
    ASSERT_EQ(m_pBattle->GetParticleSystems(), nullptr);
    auto* body = Make<BlastActor>(Vec3(10, 0, 0), 2);
    body->m_Model.m_Triangles = {Vec3(-3, 0, 0), Vec3(0, 0, 0), Vec3(0, 3, 0)};
    RadiusDamageInfo blast;
    blast.radius = 100.0f;
    blast.damage = 10.0f;
    blast.hitEffect = ParticleSystemManager::kFallbackEffect;
    const uint32_t seed = m_pBattle->GetSeedState();
    ApplyRadiusDamage(*m_pBattle, blast);
    EXPECT_LT(body->GetHealth(), 100.0f);
    // With no effect placed the actor's wait does not start, while the damage is dealt as usual.
    EXPECT_TRUE(body->IsHitEffectReady());
    EXPECT_EQ(m_pBattle->GetSeedState(), seed);
}

// Uses the fixture because its SetUp loads the constants that are read here.
TEST_F(WorldHelpersTest, ConstantsOfBothSpellingsOfAFileLoadFromTheOneFile)
{
    // "Data/Combat/Ship.txt" and "Data/Combat/ship.txt" name one file, as do
    // the two spellings of the terrain file.
    EXPECT_EQ(SHIP_TRAFFIC_PRI_DN, 30);
    // 5 degrees expressed in radians, about 0.0873.
    EXPECT_FLOAT_EQ(SHIP_MIN_ROTSPEED, 5.0f * 3.14159265f / 180.0f);
    EXPECT_FLOAT_EQ(REZID_SPAWN_SPEED, 120.0f);
    EXPECT_FLOAT_EQ(COMBAT_NODEPOINT_RADIUS, 150.0f);
    EXPECT_FLOAT_EQ(MOON_SPAWN_DISTANCE, 2500.0f);
    // A channel value of 160 scaled from 0..255 to 0..1, about 0.627.
    EXPECT_FLOAT_EQ(SHIP_ALLY_CLOAK_COLOR[3], 160.0f / 255.0f);
    EXPECT_EQ(REZID_SPAWN_DRED_SHIP_OFFSET[1], 260.0f);
}

} // namespace
