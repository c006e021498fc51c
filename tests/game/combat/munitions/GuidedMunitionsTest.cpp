/*
 * Flies single missiles, torpedoes, mines and damage zones through a real battle and checks how
 * they launch, steer, arm, hit and end. A test builds a weapon with MakeGuidedWeapon, adjusts its
 * payload through GuidedOf, launches it with Fire and advances the battle with Run. The battle
 * removes a munition when it ends, so loops ask IsLive before they touch the pointer again.
 * Battle, muzzle and edicts are shared through the fixture, which drops the edicts before the
 * battle. A second fixture runs the same battle with drawing services.
 */
#include "game/combat/munitions/AreaDamage.h"
#include "game/combat/munitions/Mine.h"
#include "game/combat/munitions/Missile.h"
#include "game/combat/munitions/MissileBase.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/entities/PlanetTargeting.h"
#include "game/combat/munitions/Torpedo.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FloatVec.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatTechVars.h"

#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace guidedmunitionstest {

using fvec::Length;
using fvec::Sub;

// A body with one box part whose frame follows its rigid body.
template <class Base> class BoxTarget : public Base {
public:
    BoxTarget()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        // The base is a template parameter, so its members are found only through this->.
        this->SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        this->SetHealth(1e6f);
        this->SetTargetable(true);
    }
    // The object is a member and is gone before the base class is destroyed, so it is detached
    // first.
    ~BoxTarget() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    // Copies only the position from the body to the frame, so the box keeps its axes even if the
    // body spins. The base's own Update is not run.
    void Update() override
    {
        Mat4& m = m_Frame.GetToParentMatrix();
        const Vec3& at = this->GetRigidBody().m_ActiveConfig.m_Centroid;
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
    }
    void PlaceAt(const Vec3& at)
    {
        // The body is written first because Update copies from it; bounds and partition follow
        // once the frame is right.
        this->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Update();
        m_Object.UpdateBounds();
        if (CombatSim* world = this->GetWorld()) {
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }

    // The faces lie 4 units from the centre: a box placed at y = 12 begins at y = 8.
    qvtest::BoxModel m_Model{4.0f};
    Frame m_Frame;
    SceneObject m_Object;
};

class GuidedBoxShip : public BoxTarget<ShipBase> {
public:
    // A ship-class target, as fielded ships are.
    GuidedBoxShip() { m_TargetClassBits |= 0x4; }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<GuidedBoxShip> s_GuidedBoxShipFactory;
ClassDesc GuidedBoxShip::s_ClassDesc("GuidedMunitionsBoxShip", "ShipBase", &s_GuidedBoxShipFactory);

// For tests that read a target's health after a hit: it has the plain Actor base, so it lives on.
// Not being a ship, it is also passed over by the target search.
class GuidedBoxActor : public BoxTarget<Actor> {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<GuidedBoxActor> s_GuidedBoxActorFactory;
ClassDesc GuidedBoxActor::s_ClassDesc("GuidedMunitionsBoxActor", "Actor", &s_GuidedBoxActorFactory);

// A guided weapon of the kind: tracking, 20 s to live, no dumbfire, quick
// limits, no model.
std::unique_ptr<Weapon> MakeGuidedWeapon(int32_t kind, int32_t weaponClass)
{
    auto weapon = std::make_unique<Weapon>();
    weapon->m_Name = "guided_test";
    weapon->m_Number = 91;
    weapon->m_WeaponClass = weaponClass;
    weapon->m_TurretSize = TURRET_SMALL;
    weapon->m_PayloadKind = kind;
    // The munition leaves the muzzle at rest and moves only by its own thrust, unless a test sets
    // a speed.
    weapon->m_MuzzleSpeed = 0.0f;
    // The payload is made from the same kind that is stored above, and the unchecked casts here
    // and in GuidedOf rest on the two agreeing.
    weapon->m_pPayload = PayloadCreateFromKey(PayloadKindName(kind));
    auto* guided = static_cast<GuidedPayload*>(weapon->m_pPayload.get());
    guided->m_Tracking = true;
    guided->m_TimeToLive = 20.0f;
    // Without a dumbfire period the munition is active from launch; a mine is armed at once unless
    // the test sets a delay.
    guided->m_DumbfirePeriod = 0.0f;
    guided->m_Mass = 10.0f;
    guided->m_Health = 1000.0f;
    guided->m_BeamLength = 2.0f;
    guided->m_ForceLimits.m_Forces = Vec3(4000.0f, 4000.0f, 4000.0f);
    guided->m_ForceLimits.m_Torques = Vec3(4000.0f, 4000.0f, 4000.0f);
    guided->m_ForceLimits.m_MaxSpeed = 200.0f;
    guided->m_ForceLimits.m_MaxAngularSpeed = 3.0f;
    guided->m_ImpactDecal.clear();
    if (kind == PAYLOAD_TORPEDO) {
        auto* torpedo = static_cast<TorpedoPayload*>(guided);
        // The same 100 in each band keeps a torpedo's damage independent of the distance flown.
        // The squared range has to be kept in step with the range by hand.
        for (int b = 0; b < RangeTable::BAND_COUNT; ++b) {
            torpedo->m_Ranges.m_Bands[b].m_Range = 1000.0f * static_cast<float>(b + 1);
            torpedo->m_Ranges.m_Bands[b].m_RangeSquared =
                torpedo->m_Ranges.m_Bands[b].m_Range * torpedo->m_Ranges.m_Bands[b].m_Range;
            torpedo->m_Ranges.m_Bands[b].m_Damage = 100.0f;
        }
    }
    return weapon;
}

GuidedPayload& GuidedOf(Weapon& weapon)
{
    // Holds only for weapons of a guided kind, as MakeGuidedWeapon builds them; nothing is checked
    // at run time.
    return *static_cast<GuidedPayload*>(weapon.m_pPayload.get());
}

bool IsLive(GameCombatSim& battle, const MissileBase* munition)
{
    const std::vector<Actor*>& list = battle.GetMunitions();
    // Only the pointers are compared and the munition is not read, so it may be asked about one
    // the battle has already destroyed.
    return std::find(list.begin(), list.end(), munition) != list.end();
}

class GuidedMunitionsTest : public qvtest::StringTableSuite {
protected:
    static constexpr float kFieldX = 5000.0f;
    static constexpr float kDt = 1.0f / 30.0f;

    void SetUp() override
    {
        battletest::LogCapture quiet;
        EntityClassRegistry::RelinkHierarchy();
        GlobalConsts::LoadAll();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_TRUE(m_pBattle);
        SetMuzzle(Vec3(kFieldX, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        battletest::LogCapture quiet;
        // Edicts may have been created with a launcher that the battle owns, so they go before it.
        m_Edicts.clear();
        m_pBattle.reset();
    }
    // Works for any class with a static s_ClassDesc and a PlaceAt; the cast is right because the
    // entity is created from that same descriptor.
    template <class T> T* Make(const Vec3& at, int32_t player)
    {
        auto* body = static_cast<T*>(m_pBattle->CreateEntity(&T::s_ClassDesc, 0));
        body->SetPlayerIndex(player);
        body->PlaceAt(at);
        // One fixed mass, so pushes and pulls act alike on each target.
        body->GetRigidBody().SetMass(1000.0f);
        return body;
    }
    // The muzzle faces +Y.
    void SetMuzzle(const Vec3& at)
    {
        // The whole matrix is reset before the position is written, so nothing of an earlier
        // placement stays.
        m_Muzzle.GetToParentMatrix() = Mat4{};
        Mat4& m = m_Muzzle.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Muzzle.UpdateWorld();
    }
    // One munition of the weapon fired by player 2 (from the launcher when
    // given) at the actor's centre, or at the point.
    MissileBase* Fire(const Weapon& weapon, Actor* target, const Vec3& point = Vec3(),
                      Actor* launcher = nullptr, const Vec3& offset = Vec3())
    {
        std::shared_ptr<PayloadEdict> edict;
        {
            battletest::LogCapture quiet;
            EXPECT_TRUE(PayloadEdict::Create(&weapon, 0, launcher, 2, edict));
        }
        // Kept until TearDown, because the local pointer would let the edict go on return while
        // its munition is still flying.
        m_Edicts.push_back(edict);
        FireRecord record;
        record.m_pMuzzle = &m_Muzzle;
        record.m_Offset = offset;
        if (target)
            record.m_Target.Set(target, Vec3(), -1, false);
        else
            record.m_Target.SetPoint(point, -1);
        // The new munition is recognised by the list growing and is taken from its end. If nothing
        // was launched, the EXPECT reports it and the caller gets null.
        const size_t before = m_pBattle->GetMunitions().size();
        {
            battletest::LogCapture quiet;
            edict->Fire(record);
        }
        const std::vector<Actor*>& list = m_pBattle->GetMunitions();
        EXPECT_EQ(list.size(), before + 1);
        return list.size() > before ? AsMunition(list.back()) : nullptr;
    }
    void Run(float seconds)
    {
        battletest::LogCapture quiet;
        // Time is rounded up to whole frames, and Run(kDt) is exactly one frame, which the loops
        // below use to look at the battle after each step.
        for (float t = 0.0f; t < seconds; t += kDt)
            m_pBattle->Update(kDt, true);
    }

    std::unique_ptr<GameCombatSim> m_pBattle;
    std::vector<std::shared_ptr<PayloadEdict>> m_Edicts;
    Frame m_Muzzle;
};

TEST_F(GuidedMunitionsTest, TheTriggerDistanceIsOneDrawOfTheBattleSeedWithinItsRange)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    GuidedOf(*weapon).m_TriggerRange[0] = 40.0f;
    GuidedOf(*weapon).m_TriggerRange[1] = 60.0f;
    // Putting this value back before the second launch repeats the draw, so both fuses must come
    // out equal to the last bit.
    const uint32_t seed = m_pBattle->GetSeedState();
    MissileBase* first = Fire(*weapon, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->GetTriggerDistance(), 40.0f);
    EXPECT_LE(first->GetTriggerDistance(), 60.0f);
    EXPECT_TRUE(first->IsFuseArmed());
    // The same seed gives the same distance.
    m_pBattle->GetSeedState() = seed;
    MissileBase* second = Fire(*weapon, nullptr);
    EXPECT_EQ(first->GetTriggerDistance(), second->GetTriggerDistance());
    // Absent (or 0) never arms, and the draw is still made.
    GuidedOf(*weapon).m_TriggerRange[0] = GuidedOf(*weapon).m_TriggerRange[1] = 0.0f;
    const uint32_t before = m_pBattle->GetSeedState();
    MissileBase* unarmed = Fire(*weapon, nullptr);
    EXPECT_FALSE(unarmed->IsFuseArmed());
    // The seed moves on even when the range is empty, so a launch uses up its draw with or without
    // a fuse and later draws keep their place.
    EXPECT_NE(m_pBattle->GetSeedState(), before);
}

TEST_F(GuidedMunitionsTest, AnUntargetedTrackingMissileWithoutAFuseCoasts)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    weapon->m_MuzzleSpeed = 50.0f;
    // The point lies far to the side of the flight along +Y, so any steering toward it would show
    // up as speed along x.
    MissileBase* missile = Fire(*weapon, nullptr, Vec3(kFieldX + 3000.0f, 0.0f, 0.0f));
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->GetTarget(), nullptr);
    Run(1.0f);
    ASSERT_TRUE(IsLive(*m_pBattle, missile));
    // Straight on along +Y at the muzzle speed, never turning to the point.
    const Vec3 velocity = missile->GetVelocity();
    EXPECT_NEAR(velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(velocity.y, 50.0f, 1e-2f);
}

TEST_F(GuidedMunitionsTest, LaunchPlacesMissilesAtTheMuzzlePlusOffsetAndMinesAtTheMuzzle)
{
    const Vec3 offset(0.0f, 0.0f, 7.0f);
    const Vec3 point(kFieldX + 400.0f, 300.0f, 0.0f);
    auto missileWeapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    MissileBase* missile = Fire(*missileWeapon, nullptr, point, nullptr, offset);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->GetBodyPosition().z, 7.0f);
    // A plain point is aimed at as it stands.
    EXPECT_EQ(missile->GetTarget(), nullptr);
    EXPECT_EQ(missile->GetAimPoint().x, point.x);
    EXPECT_EQ(missile->GetAimPoint().y, point.y);
    auto mineWeapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    MissileBase* mine = Fire(*mineWeapon, nullptr, point, nullptr, offset);
    ASSERT_NE(mine, nullptr);
    // The mine ignores the offset of 7 that lifted the missile above.
    EXPECT_EQ(mine->GetBodyPosition().z, 0.0f);
    EXPECT_EQ(mine->GetTarget(), nullptr);
}

TEST_F(GuidedMunitionsTest, AMissileHomesOnItsTargetAndNeverStrikesItsLauncher)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    // The launcher's box surrounds the muzzle, so the missile starts inside it and would strike it
    // at once if its launcher counted as a target.
    auto* launcher = Make<GuidedBoxActor>(Vec3(kFieldX, 0.0f, 0.0f), 2);
    auto* target = Make<GuidedBoxActor>(Vec3(kFieldX + 300.0f, 400.0f, 0.0f), 0);
    MissileBase* missile = Fire(*weapon, target, Vec3(), launcher);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->GetAmalgamID(), launcher->GetAmalgamID());
    const float launcherHealth = launcher->GetHealth();
    const float targetHealth = target->GetHealth();
    // 10 s at most, half the missile's 20 s to live, so an end within the loop cannot be its
    // expiry.
    for (int frame = 0; frame < 30 * 10 && IsLive(*m_pBattle, missile); ++frame)
        Run(kDt);
    EXPECT_FALSE(IsLive(*m_pBattle, missile));
    EXPECT_EQ(launcher->GetHealth(), launcherHealth);
    // Exactly one hit of 100, with nothing lost to distance.
    EXPECT_EQ(target->GetHealth(), targetHealth - 100.0f);
}

TEST_F(GuidedMunitionsTest, AMissileWhoseTargetDiesFliesOnToTheLastAimPointAndGoesOffThere)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    GuidedOf(*weapon).m_TriggerRange[0] = 40.0f;
    GuidedOf(*weapon).m_TriggerRange[1] = 60.0f;
    auto* target = Make<GuidedBoxShip>(Vec3(kFieldX + 200.0f, 800.0f, 0.0f), 0);
    MissileBase* missile = Fire(*weapon, target);
    ASSERT_NE(missile, nullptr);
    Run(0.5f);
    ASSERT_TRUE(IsLive(*m_pBattle, missile));
    // Read while the target still lives: this is the point the missile must go on to.
    const Vec3 last = missile->GetAimPoint();
    {
        battletest::LogCapture quiet;
        m_pBattle->DestroyEntity(target);
    }
    EXPECT_EQ(missile->GetTarget(), nullptr);
    // With no target left, the offset holds the last aim point itself as a place in the battle.
    EXPECT_EQ(missile->GetTargetOffset().x, last.x);
    EXPECT_EQ(missile->GetTargetOffset().y, last.y);
    const float trigger = missile->GetTriggerDistance();
    Vec3 position = missile->GetBodyPosition();
    for (int frame = 0; frame < 30 * 15 && IsLive(*m_pBattle, missile); ++frame) {
        // Saved before each frame, because the missile can no longer be read once it has gone off.
        position = missile->GetBodyPosition();
        Run(kDt);
    }
    EXPECT_FALSE(IsLive(*m_pBattle, missile));
    // At no more than 200 units a second the missile covers 6.7 a frame. Two frames of slack add
    // 13.3 to the trigger distance, which allows 73.3 for a fuse of 60.
    EXPECT_LE(Length(Sub(position, last)), trigger + 200.0f * kDt * 2.0f);
}

TEST_F(GuidedMunitionsTest, AnExpiredMunitionEndsByItsOwnDeathWithoutAHit)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    GuidedOf(*weapon).m_TimeToLive = 1.5f;
    GuidedOf(*weapon).m_Tracking = false;
    MissileBase* missile = Fire(*weapon, nullptr, Vec3(kFieldX, 9000.0f, 0.0f));
    Run(1.9f);
    // With 1.5 s to live the missile is still in the list after 1.9 s and gone by 2.2 s, so its
    // end does not fall on the very frame its time runs out.
    EXPECT_TRUE(IsLive(*m_pBattle, missile));
    Run(0.3f);
    EXPECT_FALSE(IsLive(*m_pBattle, missile));
}

TEST_F(GuidedMunitionsTest, ATorpedoDealsItsTableDamageLessWhatItAbsorbed)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_TORPEDO, WEAPONCLASS_TORPEDO);
    auto* target = Make<GuidedBoxActor>(Vec3(kFieldX, 300.0f, 0.0f), 0);
    auto* torpedo = static_cast<Torpedo*>(Fire(*weapon, target));
    ASSERT_NE(torpedo, nullptr);
    EXPECT_FALSE(torpedo->IsTargetable()) << "a plain torpedo is never targetable";
    EXPECT_EQ(torpedo->GetMarkerKind(), SensorMarker::KIND_NONE);
    DamageInfo hit;
    hit.amount = 30.0f;
    // Damage to a plain torpedo is added up instead of destroying it, and is then taken off what
    // it deals: 100 - 30 = 70.
    torpedo->Damage(hit);
    EXPECT_EQ(torpedo->GetAbsorbedDamage(), 30.0f);
    MunitionDamage damage;
    torpedo->GetDamage(damage);
    EXPECT_EQ(damage.m_Damage, 70.0f);
    const float before = target->GetHealth();
    for (int frame = 0; frame < 30 * 10 && IsLive(*m_pBattle, torpedo); ++frame)
        Run(kDt);
    EXPECT_EQ(target->GetHealth(), before - 70.0f);
    // Never below zero.
    auto* second = static_cast<Torpedo*>(Fire(*weapon, target));
    // 150 absorbed is more than the 100 it carries, so the result has to stop at 0 and not turn
    // into healing.
    hit.amount = 150.0f;
    second->Damage(hit);
    second->GetDamage(damage);
    EXPECT_EQ(damage.m_Damage, 0.0f);
}

TEST_F(GuidedMunitionsTest, ATorpedosOwnEndIsNotAbsorbedSoItsBlastKeepsItsStrength)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_TORPEDO, WEAPONCLASS_TORPEDO);
    GuidedOf(*weapon).m_TimeToLive = 1.0f;
    GuidedOf(*weapon).m_Tracking = false;
    GuidedOf(*weapon).m_DamageRadius = 200.0f;
    // Stands 60 units off, well inside the blast radius of 200, and is not aimed at, so only the
    // blast can hurt it.
    auto* bystander = Make<GuidedBoxActor>(Vec3(kFieldX + 60.0f, 0.0f, 0.0f), 0);
    auto* torpedo = static_cast<Torpedo*>(Fire(*weapon, nullptr, Vec3(kFieldX, 9000.0f, 0.0f)));
    ASSERT_NE(torpedo, nullptr);
    const float before = bystander->GetHealth();
    for (int frame = 0; frame < 60 && IsLive(*m_pBattle, torpedo); ++frame)
        Run(kDt);
    EXPECT_FALSE(IsLive(*m_pBattle, torpedo));
    // If the torpedo's own death counted as absorbed damage, it would use up the strength of the
    // blast and the bystander would lose nothing.
    EXPECT_LT(bystander->GetHealth(), before - 10.0f);
}

TEST_F(GuidedMunitionsTest, APlasmaTorpedoCanBeShotAndShovesWhatItHits)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_TORPEDO, WEAPONCLASS_TORPEDO);
    static_cast<TorpedoPayload&>(GuidedOf(*weapon)).m_Plasma = true;
    weapon->m_MuzzleSpeed = 100.0f;
    // A body that outlives the hit (a ship without sections dies of any
    // damage), so the test may read it afterwards.
    auto* target = Make<GuidedBoxActor>(Vec3(kFieldX, 300.0f, 0.0f), 0);
    target->SetHealth(1.0e6f);
    auto* torpedo = static_cast<Torpedo*>(Fire(*weapon, target));
    ASSERT_NE(torpedo, nullptr);
    ASSERT_TRUE(torpedo->HasCollisionMesh());
    EXPECT_TRUE(torpedo->IsTargetable());
    // Player 2's torpedo, seen by the local player 0.
    EXPECT_EQ(torpedo->GetMarkerKind(), SensorMarker::KIND_HOSTILE_MISSILE);
    const Vec3 momentum = target->GetRigidBody().m_ActiveConfig.m_Momentum;
    Vec3 impulse;
    for (int frame = 0; frame < 30 * 10 && IsLive(*m_pBattle, torpedo); ++frame) {
        // Read again before each frame, so that the push is measured over the frame of the hit
        // alone.
        const Vec3 before = target->GetRigidBody().m_ActiveConfig.m_Momentum;
        {
            battletest::LogCapture quiet;
            m_pBattle->Update(kDt, true);
        }
        // The frame of the hit: the torpedo dies in the next one.
        if (IsLive(*m_pBattle, torpedo) && Length(torpedo->GetLastImpulse()) > 0.0f) {
            impulse = torpedo->GetLastImpulse();
            // The world's own contact may add to it in the same step.
            const Vec3 delta = Sub(target->GetRigidBody().m_ActiveConfig.m_Momentum, before);
            // Compared within the same frame as the impulse: the struck body must have gained at
            // least that much along y, with 1 percent left for rounding.
            EXPECT_GE(delta.y, impulse.y * 0.99f);
        }
    }
    EXPECT_FALSE(IsLive(*m_pBattle, torpedo));
    // Head on along +Y into the box's face: j n points along +Y, and the
    // struck body took it in the frame of the hit.
    EXPECT_GT(impulse.y, 0.0f);
    EXPECT_NEAR(impulse.x, 0.0f, 1e-3f);
    EXPECT_GT(target->GetRigidBody().m_ActiveConfig.m_Momentum.y, momentum.y);
}

TEST_F(GuidedMunitionsTest, APlasmaTorpedoWithoutItsCollisionModelStaysAPlainTorpedo)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_TORPEDO, WEAPONCLASS_TORPEDO);
    static_cast<TorpedoPayload&>(GuidedOf(*weapon)).m_Plasma = true;
    // A data root without the mesh.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "guided_no_data";
    std::filesystem::create_directories(empty);
    FileSystem::Shutdown();
    // The data root is swapped for an empty folder before the edict is made and fired, so the
    // collision model cannot be found.
    FileSystem::Initialise({empty.string()});
    std::shared_ptr<PayloadEdict> edict;
    {
        battletest::LogCapture quiet;
        ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, nullptr, 2, edict));
    }
    FireRecord record;
    record.m_pMuzzle = &m_Muzzle;
    record.m_Target.SetPoint(Vec3(kFieldX, 900.0f, 0.0f), -1);
    std::string text;
    {
        battletest::LogCapture log;
        edict->Fire(record);
        // Copied out because the capture ends with this block, while the text is checked further
        // down.
        text = log.Text();
    }
    FileSystem::Shutdown();
    // The real data comes back before the checks below, so a failure there does not leave later
    // tests without their files.
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_FALSE(m_pBattle->GetMunitions().empty());
    auto* torpedo = static_cast<Torpedo*>(AsMunition(m_pBattle->GetMunitions().back()));
    EXPECT_FALSE(torpedo->HasCollisionMesh());
    EXPECT_FALSE(torpedo->IsTargetable());
    EXPECT_NE(text.find("Torpedo::Init: [Weapons/art/trp_collision.x] collision model did not load"),
              std::string::npos)
        << text;
}

TEST_F(GuidedMunitionsTest, AnArmedMineAtRestStillFeelsItsTargetAhead)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    auto& payload = static_cast<MinePayload&>(GuidedOf(*weapon));
    // The target's face is 8 units ahead, its centre at 12 less the 4 of the box, so a ray of 15
    // reaches it without the mine moving.
    payload.m_CollisionLookahead = 15.0f;
    payload.m_AffectRadius = 100.0f;
    // No thrust: the mine stays at rest, its ray along its forward axis.
    payload.m_ForceLimits.m_Forces = Vec3(0.0f, 0.0f, 0.0f);
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    auto* enemy = Make<GuidedBoxActor>(Vec3(kFieldX, 12.0f, 0.0f), 0);
    // It outlives the blast, so the test may read it afterwards.
    enemy->SetHealth(1000.0f);
    // Given its target by hand, so the test does not depend on the mine's own search.
    mine->AcquireTarget(enemy, Vec3());
    const float before = enemy->GetHealth();
    // The mine is gone once it goes off: its speed is read while it lives.
    float fastest = 0.0f;
    for (int frame = 0; frame < 6 && IsLive(*m_pBattle, mine); ++frame) {
        fastest = std::max(fastest, Length(mine->GetVelocity()));
        Run(kDt);
    }
    EXPECT_EQ(fastest, 0.0f);
    EXPECT_EQ(enemy->GetHealth(), before - 100.0f);
    EXPECT_FALSE(IsLive(*m_pBattle, mine));
}

TEST_F(GuidedMunitionsTest, ALaidMineJoinsTheSightingsAndTheLazyChecks)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    EXPECT_EQ(m_pBattle->GetSensing().GetMineCount(), 1);
    // The set is keyed by entity ID, and the mine must be in it from launch, before the first
    // frame has run.
    EXPECT_EQ(m_pBattle->GetLazyEntities().count(mine->GetID()), 1u);
    Run(0.5f);
    m_pBattle->DestroyEntity(mine);
    // Destroying the mine also has to take it out of the sightings, or the count would keep a mine
    // that no longer exists.
    EXPECT_EQ(m_pBattle->GetSensing().GetMineCount(), 0);
    EXPECT_TRUE(m_pBattle->GetMunitions().empty());
}

TEST_F(GuidedMunitionsTest, QuantumChaffStealsOnlyHostileMunitionsNearTheShip)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    auto* decoy = Make<GuidedBoxShip>(Vec3(kFieldX + 100.0f, 0.0f, 0.0f), 0);
    auto* aimed = Make<GuidedBoxShip>(Vec3(kFieldX, 2000.0f, 0.0f), 0);
    auto* ally = Make<GuidedBoxShip>(Vec3(kFieldX, 2000.0f, 50.0f), 2);
    // Player 2's missile near the decoy goes for the decoy; player 0's own
    // missile (the decoy's side) stays on its target.
    MissileBase* hostile = Fire(*weapon, aimed);
    std::shared_ptr<PayloadEdict> own;
    {
        battletest::LogCapture quiet;
        // Fire always shoots for player 2, so the missile of the decoy's own side needs an edict
        // made for player 0.
        ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, nullptr, 0, own));
    }
    FireRecord record;
    record.m_pMuzzle = &m_Muzzle;
    record.m_Target.Set(ally, Vec3(), -1, false);
    {
        battletest::LogCapture quiet;
        own->Fire(record);
    }
    MissileBase* friendly = AsMunition(m_pBattle->GetMunitions().back());
    // A first call without the option shows that the change of target further down comes from the
    // option bit and not from being near.
    decoy->StealMissiles();
    EXPECT_EQ(hostile->GetTarget(), aimed) << "no chaff, no theft";
    decoy->m_AllCTFOptions.ctf |= 1u << 24;
    decoy->StealMissiles();
    EXPECT_EQ(hostile->GetTarget(), decoy);
    EXPECT_EQ(friendly->GetTarget(), ally);
}

TEST_F(GuidedMunitionsTest, AModelThatNamesItsFolderIsTakenAsItStands)
{
    // The table below reads the species' art folder, so the species must be loaded first.
    SpeciesInfo::Init();
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    auto& payload = static_cast<MissilePayload&>(GuidedOf(*weapon));
    struct Case {
        const char* m_Model;
        std::string m_Path;
    };
    const Case cases[] = {
        {"Weapons/art/mis_planet.X", "Weapons/art/mis_planet.X"},
        {"mis_heavy.X", SpeciesInfo::Get(0).m_WeaponArtDir + "/mis_heavy.X"},
        {"", ""},
    };
    for (const Case& c : cases) {
        payload.m_Model = c.m_Model;
        std::shared_ptr<PayloadEdict> edict;
        ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, nullptr, 2, edict));
        // The path is settled when the edict is created, so nothing has to be fired. A bare file
        // name gets the species' folder in front, while one that already has a folder stays
        // unchanged.
        EXPECT_EQ(static_cast<MissileEdict*>(edict.get())->m_ModelPath, c.m_Path) << c.m_Model;
    }
}

TEST_F(GuidedMunitionsTest, DriveTechnologiesRaiseTheEightLimitsButNeverTheSixGains)
{
    CombatPlayer* owner = m_pBattle->GetPlayer(2);
    ASSERT_NE(owner, nullptr);
    struct Case {
        int32_t m_Kind;
        int32_t m_Class;
        uint32_t m_Bit;
        float m_Modifier;
    };
    const CombatTechVariables& variables = CombatTechVars::GetVariables();
    // The torpedo case sets both bits, 0x20000000 and 0x40000000, with a modifier of 0: neither
    // technology may change a torpedo.
    const Case cases[] = {{PAYLOAD_MISSILE, WEAPONCLASS_MISSILE, 0x20000000u, variables.m_McroFusSpdMod},
                          {PAYLOAD_MINE, WEAPONCLASS_MINE, 0x40000000u, variables.m_IncThrstSpdMod},
                          {PAYLOAD_TORPEDO, WEAPONCLASS_TORPEDO, 0x60000000u, 0.0f}};
    for (const Case& c : cases) {
        auto weapon = MakeGuidedWeapon(c.m_Kind, c.m_Class);
        const ShipDynamics& given = GuidedOf(*weapon).m_ForceLimits;
        // Set before the launch, because the munition's limits are worked out from the owner's
        // technologies when it is fired.
        owner->m_Options.m_TechMask.m_Low = c.m_Bit;
        MissileBase* munition = Fire(*weapon, nullptr, Vec3(kFieldX, 900.0f, 0.0f));
        ASSERT_NE(munition, nullptr);
        const ShipDynamics& d = munition->GetDynamics();
        // A modifier of 0.25, for example, would lift a top speed of 200 to 250. The same factor
        // applies to thrust, torque and both speeds.
        const float scale = 1.0f + c.m_Modifier;
        EXPECT_FLOAT_EQ(d.m_MaxSpeed, given.m_MaxSpeed * scale) << c.m_Kind;
        EXPECT_FLOAT_EQ(d.m_MaxAngularSpeed, given.m_MaxAngularSpeed * scale);
        EXPECT_FLOAT_EQ(d.m_Forces.y, given.m_Forces.y * scale);
        EXPECT_FLOAT_EQ(d.m_Torques.z, given.m_Torques.z * scale);
        for (int i = 0; i < 3; ++i) {
            // Compared exactly, since a gain that is not scaled must be the payload's value bit
            // for bit.
            EXPECT_EQ(d.m_LinearErrorDynamics[i], given.m_LinearErrorDynamics[i]);
            EXPECT_EQ(d.m_AngularErrorDynamics[i], given.m_AngularErrorDynamics[i]);
        }
    }
    owner->m_Options.m_TechMask.m_Low = 0;
}

TEST_F(GuidedMunitionsTest, AMineArmsAfterItsDelayThenCloaksAndLightsItsTrigger)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    auto& payload = static_cast<MinePayload&>(GuidedOf(*weapon));
    // The looks at 0.5 s and about 1.2 s fall on either side of this delay.
    payload.m_DumbfirePeriod = 1.0f;
    payload.m_Cloaking = true;
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    Run(0.5f);
    EXPECT_FALSE(mine->IsArmed());
    EXPECT_FALSE(mine->IsCloaked());
    EXPECT_FALSE(mine->HaveTriggerEffectsStarted());
    Run(0.7f);
    EXPECT_TRUE(mine->IsArmed());
    EXPECT_TRUE(mine->IsCloaked());
    EXPECT_TRUE(mine->HaveTriggerEffectsStarted());
}

TEST_F(GuidedMunitionsTest, AFriendlyTouchDoesNothingAndAHostileOneMakesATarget)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    ASSERT_NE(mine, nullptr);
    auto* own = Make<GuidedBoxShip>(Vec3(kFieldX, 20.0f, 0.0f), 2);
    auto* enemy = Make<GuidedBoxShip>(Vec3(kFieldX, -20.0f, 0.0f), 0);
    CollisionInfo touch;
    touch.m_pOther = own;
    // The touch is handed over directly and no frame is run, so the mine's own search cannot
    // supply the target that is checked.
    mine->OnCollision(touch);
    EXPECT_EQ(mine->GetTarget(), nullptr);
    touch.m_pOther = enemy;
    mine->OnCollision(touch);
    EXPECT_EQ(mine->GetTarget(), enemy);
}

TEST_F(GuidedMunitionsTest, AMineDropsATargetBeyondItsAffectRadiusAtTheNextCheck)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    auto& payload = static_cast<MinePayload&>(GuidedOf(*weapon));
    payload.m_AffectRadius = 300.0f;
    payload.m_DumbfirePeriod = 100.0f; // never armed here: it holds station
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    auto* enemy = Make<GuidedBoxShip>(Vec3(kFieldX, 200.0f, 0.0f), 0);
    Run(1.1f);
    EXPECT_EQ(mine->GetTarget(), enemy) << "the nearest ship within the radius";
    // Surface to surface beyond the radius.
    enemy->PlaceAt(Vec3(kFieldX, 340.0f, 0.0f));
    Run(1.1f);
    EXPECT_EQ(mine->GetTarget(), nullptr);
}

TEST_F(GuidedMunitionsTest, ALeapMineWhoseTargetDodgesFliesOnToTheLeapPointAndBrakes)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, WEAPONCLASS_MINE);
    auto& payload = static_cast<MinePayload&>(GuidedOf(*weapon));
    payload.m_AffectRadius = 600.0f;
    payload.m_Leap = true;
    // With no ray ahead the mine cannot go off on what lies in its path, so its flight can be
    // followed to the end.
    payload.m_CollisionLookahead = 0.0f;
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    auto* enemy = Make<GuidedBoxShip>(Vec3(kFieldX, 300.0f, 0.0f), 0);
    Run(0.1f);
    ASSERT_EQ(mine->GetTarget(), enemy);
    // Kept from the start of the leap: the mine must end up here and not where the target has
    // gone.
    const Vec3 leap = mine->GetLeapPoint();
    EXPECT_NEAR(leap.y, 300.0f, 1.0f);
    // The target steps aside, still within the radius.
    enemy->PlaceAt(Vec3(kFieldX + 250.0f, 300.0f, 0.0f));
    Run(6.0f);
    ASSERT_TRUE(IsLive(*m_pBattle, mine));
    EXPECT_LT(Length(Sub(mine->GetBodyPosition(), leap)), 30.0f);
    EXPECT_LT(Length(mine->GetVelocity()), 20.0f);
}

TEST_F(GuidedMunitionsTest, AGravityMinePullsShipsInAndHoldsStation)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MINE, Mine::kGravMineClass);
    // The weapon class alone makes this a gravity mine; the payload kind is that of any other
    // mine.
    auto& payload = static_cast<MinePayload&>(GuidedOf(*weapon));
    payload.m_AffectRadius = 400.0f;
    auto* mine = static_cast<Mine*>(Fire(*weapon, nullptr));
    ASSERT_TRUE(mine->IsGravityMine());
    auto* enemy = Make<GuidedBoxShip>(Vec3(kFieldX, 200.0f, 0.0f), 0);
    Run(2.0f);
    EXPECT_LT(enemy->GetVelocity().y, 0.0f) << "pulled toward the mine";
    // The pull must not drag the mine toward the ship: it may stray less than 1 unit from where it
    // was laid.
    EXPECT_LT(Length(Sub(mine->GetBodyPosition(), Vec3(kFieldX, 0.0f, 0.0f))), 1.0f);
}

TEST_F(GuidedMunitionsTest, AnAreaZoneTicksEveryHalfSecondUntilItExpires)
{
    struct Case {
        float m_Duration;
        int m_Ticks;
    };
    // A zone of 2 s ticks at 0.5, 1.0 and 1.5 s and no longer at 2.0, where it expires. By the
    // same rule 0.5 s gives no tick, as its first would fall on the end.
    for (const Case c : {Case{2.0f, 3}, Case{0.5f, 0}, Case{0.3f, 0}}) {
        auto* victim = Make<GuidedBoxActor>(Vec3(kFieldX, 20.0f, 0.0f), 0);
        AreaDamageRecord record;
        record.centre = Vec3(kFieldX, 0.0f, 0.0f);
        record.radius = 50.0f;
        record.damage = 40.0f;
        auto* zone = static_cast<AreaDamage*>(m_pBattle->CreateEntity(&AreaDamage::s_ClassDesc, 0));
        zone->Init(record, c.m_Duration);
        // The record's 40 is turned into the share of one tick of half a second: 40 * 0.5 = 20.
        EXPECT_EQ(zone->GetRecord().damage, 20.0f);
        int ticks = 0;
        float health = victim->GetHealth();
        for (int frame = 0; frame < 30 * 3; ++frame) {
            Run(kDt);
            // Ticks are counted as frames in which health fell, so the amount of a tick does not
            // matter here.
            if (victim->GetHealth() < health)
                ++ticks;
            health = victim->GetHealth();
        }
        EXPECT_EQ(ticks, c.m_Ticks) << c.m_Duration;
        // Removed so that the next case starts with a single victim at this spot.
        m_pBattle->DestroyEntity(victim);
    }
}

TEST_F(GuidedMunitionsTest, ABlastSparesMunitionsAndTheDirectlyHitActor)
{
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    GuidedOf(*weapon).m_DamageRadius = 200.0f;
    auto* target = Make<GuidedBoxActor>(Vec3(kFieldX, 300.0f, 0.0f), 0);
    auto* bystander = Make<GuidedBoxActor>(Vec3(kFieldX + 20.0f, 300.0f, 0.0f), 0);
    MissileBase* missile = Fire(*weapon, target);
    SetMuzzle(Vec3(kFieldX, -600.0f, 0.0f));
    MissileBase* other = Fire(*weapon, nullptr, Vec3(kFieldX, 9000.0f, 0.0f));
    const float before = target->GetHealth();
    const float bystanderBefore = bystander->GetHealth();
    for (int frame = 0; frame < 30 * 10 && IsLive(*m_pBattle, missile); ++frame)
        Run(kDt);
    // The target is inside its own missile's blast, yet loses 100 and no more: the blast leaves
    // out the actor that took the direct hit.
    EXPECT_EQ(target->GetHealth(), before - 100.0f) << "the direct hit only";
    EXPECT_LT(bystander->GetHealth(), bystanderBefore);
    EXPECT_TRUE(IsLive(*m_pBattle, other));
    EXPECT_EQ(other->GetHealth(), 1000.0f);
}

TEST_F(GuidedMunitionsTest, TheTargetSearchFindsUnlockedEnemyShipsNearestFirst)
{
    auto* far = Make<GuidedBoxShip>(Vec3(kFieldX, 500.0f, 0.0f), 0);
    auto* near = Make<GuidedBoxShip>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    auto* own = Make<GuidedBoxShip>(Vec3(kFieldX, 50.0f, 0.0f), 2);
    auto* locked = Make<GuidedBoxShip>(Vec3(kFieldX, 80.0f, 0.0f), 0);
    // Being targeted already is what rules this ship out, though at 80 it is closer than the one
    // at 100.
    locked->IncTargetedBy();
    auto* plain = Make<GuidedBoxActor>(Vec3(kFieldX, 60.0f, 0.0f), 0);
    (void)own;
    (void)plain;
    Actor* found[8];
    // Of five bodies only two qualify: 50 is the searcher's own side, 80 is locked and 60 is no
    // ship. That leaves 100 and then 500.
    const int32_t count = FindPlanetTargetsNear(2, Vec3(kFieldX, 0.0f, 0.0f), found, 8);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(found[0], near);
    EXPECT_EQ(found[1], far);
    // With no room for results the search returns 0.
    EXPECT_EQ(FindPlanetTargetsNear(2, Vec3(kFieldX, 0.0f, 0.0f), found, 0), 0);
    // The warning at the maximum.
    battletest::LogCapture log;
    // There is room for one only, so the count stops at 1 and the log says that the maximum was
    // reached.
    EXPECT_EQ(AcquirePTSIf(found, 1, Vec3(kFieldX, 0.0f, 0.0f), 1000.0f, PlanetTargetFilter{1, 2}), 1);
    EXPECT_NE(log.Text().find("AcquirePTSIf: maxActors"), std::string::npos);
    EXPECT_FALSE(IsValidTargetFor(nullptr, nullptr));
    EXPECT_TRUE(IsValidTargetFor(m_pBattle->GetPlayer(2), far));
}

// A battle whose services show particle effects, as a drawing machine's does.
class ShownGuidedMunitionsTest : public GuidedMunitionsTest {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which creates the battle and with it the services.
        SetCombatSimServicesFactory(&CreateBattleRenderServices);
        GuidedMunitionsTest::SetUp();
    }
    void TearDown() override
    {
        // The battle goes first, while the services it was built with are still installed.
        GuidedMunitionsTest::TearDown();
        SetCombatSimServicesFactory(nullptr);
    }
};

TEST_F(ShownGuidedMunitionsTest, AnExpiredMissileBurstsWhereItIsAndLooksNeverDrawFromTheSeed)
{
    ParticleSystemManager* manager = m_pBattle->GetParticleSystems();
    ASSERT_NE(manager, nullptr);
    auto weapon = MakeGuidedWeapon(PAYLOAD_MISSILE, WEAPONCLASS_MISSILE);
    GuidedOf(*weapon).m_TimeToLive = 1.0f;
    GuidedOf(*weapon).m_ImpactEffect = ParticleSystemManager::kFallbackEffect;
    MissileBase* missile = Fire(*weapon, nullptr, Vec3(kFieldX, 9000.0f, 0.0f));
    ASSERT_NE(missile, nullptr);
    // Count and seed are both taken after the launch, so neither effects started by firing nor its
    // draw from the seed are mixed into the result.
    const int before = manager->GetTotalInstanceCount();
    const uint32_t seed = m_pBattle->GetSeedState();
    bool burst = false;
    for (int frame = 0; frame < 60 && !burst; ++frame) {
        Run(kDt);
        burst = manager->GetTotalInstanceCount() > before;
        // The burst and the removal belong together: once the effect shows, the missile must
        // already be out of the list.
        if (burst)
            EXPECT_FALSE(IsLive(*m_pBattle, missile));
    }
    EXPECT_TRUE(burst);
    // Effects must take their random numbers from elsewhere. If they used the battle's seed, a
    // machine that draws would drift away from one that does not.
    EXPECT_EQ(m_pBattle->GetSeedState(), seed);
}

} // namespace guidedmunitionstest
