/*
 * Fires beams in a real battle and checks their damage per second, length, change of target,
 * expiry and pull. The fixture builds a battle without ships plus a launcher box; a test then
 * calls MakeWeapon, places targets with Make, shoots with Fire and advances time with Step.
 * MakeWeapon has to come before Fire, which uses the edict stored by it. Targets are boxes that
 * write down each hit, so a test can look at single frames as well as sums.
 */
#include "game/combat/munitions/Beam.h"
#include "game/combat/munitions/PayloadEdicts.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include "StringTableSuite.h"
#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace beamstest {

// A box actor that keeps every damage it is dealt instead of losing health.
class TargetBox : public Actor {
public:
    TargetBox()
    {
        // The scene object points at the box's own model and frame, so the three must live and die
        // together inside the actor.
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        SetHealth(1e6f);
    }
    // m_Object is a member and is destroyed before the Actor base, so it is detached here while it
    // still exists.
    ~TargetBox() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Damage(const DamageInfo& info) override { m_Hits.push_back(info); }
    // The position lives in the rigid body, the frame and the object's bounds, and all three must
    // agree. The frame's world matrix is updated before the bounds that follow from it, and the
    // partition comes last.
    void PlaceAt(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        if (CombatSim* world = GetWorld()) {
            // Taken out and put back so that the partition files the object under its new bounds;
            // otherwise a moved box could still be looked for at its old place.
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }
    // A beam deals its damage in one share a frame: at 30 frames a second, 10 a second comes as
    // about 0.333 a hit, and 60 hits sum to 20.
    float DamageTaken() const
    {
        float sum = 0.0f;
        for (const DamageInfo& hit : m_Hits)
            sum += hit.amount;
        return sum;
    }
    size_t DirectHits() const
    {
        size_t count = 0;
        for (const DamageInfo& hit : m_Hits)
            count += (hit.flags & Beam::kDirectHitFlag) != 0 ? 1 : 0;
        return count;
    }

    static ClassDesc s_ClassDesc;
    // The box reaches 2 units from its centre. A beam starting at y = 5 toward a box at y = 100
    // therefore ends at 98 and is 93 long.
    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
    std::vector<DamageInfo> m_Hits;
};
const EntityFactoryOf<TargetBox> s_TargetBoxFactory;
ClassDesc TargetBox::s_ClassDesc("BeamsTargetBox", "Actor", &s_TargetBoxFactory);

class BeamsTest : public qvtest::StringTableSuite {
protected:
    static constexpr float kFieldX = 4000.0f;

    void SetUp() override
    {
        battletest::LogCapture quiet;
        EntityClassRegistry::RelinkHierarchy();
        GlobalConsts::LoadAll();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_TRUE(m_pBattle);
        m_pLauncher = Make(Vec3(kFieldX, 0.0f, 0.0f), 2);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet;
        // The edict was created with the launcher, which belongs to the battle, so it is let go
        // before the battle ends.
        m_pEdict.reset();
        m_pBattle.reset();
    }
    TargetBox* Make(const Vec3& at, int32_t player)
    {
        auto* box = static_cast<TargetBox*>(m_pBattle->CreateEntity(&TargetBox::s_ClassDesc, 0));
        box->SetPlayerIndex(player);
        box->PlaceAt(at);
        return box;
    }
    // A beam weapon of 10 a second, 1000 long, shining for 3 s.
    void MakeWeapon(int32_t weaponClass, float force)
    {
        m_pWeapon = std::make_unique<Weapon>();
        m_pWeapon->m_Name = "test_beam";
        // Comes back as the statisticsKey of each recorded hit, where the first test looks for it.
        m_pWeapon->m_Number = 31;
        m_pWeapon->m_WeaponClass = weaponClass;
        m_pWeapon->m_TurretSize = TURRET_SMALL;
        m_pWeapon->m_PayloadKind = PAYLOAD_BEAM;
        m_pWeapon->m_pPayload = PayloadCreateFromKey(PayloadKindName(PAYLOAD_BEAM));
        m_pWeapon->m_Range = 1000.0f;
        m_pWeapon->m_VolleyDuration = 3.0f;
        auto* payload = static_cast<BeamPayload*>(m_pWeapon->m_pPayload.get());
        payload->m_Damage = 10.0f;
        payload->m_Force = force;
        payload->m_Effect.clear();
        battletest::LogCapture quiet;
        ASSERT_TRUE(PayloadEdict::Create(m_pWeapon.get(), 0, m_pLauncher, 2, m_pEdict));
    }
    // A beam fired along +y from 5 units beside the launcher, as its gun fires it.
    Beam* Fire(Actor* target)
    {
        // The muzzle stands at y = 5, outside the launcher's own box, whose face is at y = 2.
        Mat4FromDirUpPos(m_Muzzle.GetToParentMatrix(), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
                         Vec3(kFieldX, 5.0f, 0.0f));
        m_Muzzle.UpdateWorld();
        FireRecord record;
        record.m_pMuzzle = &m_Muzzle;
        if (target)
            record.m_Target.Set(target, Vec3(), -1, false);
        const size_t beams = m_pBattle->GetBeams().size();
        {
            battletest::LogCapture quiet;
            m_pEdict->Fire(record);
        }
        EXPECT_EQ(m_pBattle->GetBeams().size(), beams + 1);
        // The new beam is taken from the end of the list, and only if the list grew; otherwise the
        // caller gets null and stops at its own ASSERT.
        return beams < m_pBattle->GetBeams().size() ? static_cast<Beam*>(m_pBattle->GetBeams().back())
                                                    : nullptr;
    }
    void Step(float dt, int frames)
    {
        battletest::LogCapture quiet;
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(dt, true);
    }

    std::unique_ptr<GameCombatSim> m_pBattle;
    std::unique_ptr<Weapon> m_pWeapon;
    std::shared_ptr<PayloadEdict> m_pEdict;
    TargetBox* m_pLauncher = nullptr;
    Frame m_Muzzle;
};

TEST_F(BeamsTest, DamagePerSecondIsTheSameAtEveryFrameRateAndOnlyTheFirstFrameHitsDirectly)
{
    for (int rate : {30, 60, 144}) {
        SCOPED_TRACE(rate);
        MakeWeapon(WEAPONCLASS_ENERGY, 0.0f);
        TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
        Beam* beam = Fire(target);
        ASSERT_NE(beam, nullptr);
        const float dt = 1.0f / static_cast<float>(rate);
        // 2 * rate frames of 1 / rate make 2 s at each rate, inside the 3 s the beam shines, so no
        // frame is lost to expiry.
        Step(dt, 2 * rate);
        EXPECT_NEAR(target->DamageTaken() / (2.0f * static_cast<float>(rate) * dt), 10.0f, 1e-4f);
        EXPECT_EQ(target->DirectHits(), 1u);
        EXPECT_NEAR(beam->GetLength(), 93.0f, 1e-3f);
        ASSERT_FALSE(target->m_Hits.empty());
        EXPECT_EQ(target->m_Hits.front().source, m_pLauncher);
        EXPECT_EQ(target->m_Hits.front().statisticsKey, 31);
        // After the first frame a hit carries just the edict's flags, with no direct hit bit
        // added.
        EXPECT_EQ(target->m_Hits.back().flags, m_pEdict->GetFlags());
        // The beam outlives the target and ends at its expiry.
        m_pBattle->DestroyEntity(target);
        // 1.5 s more brings the beam to 3.5 s, past its 3 s. It must be gone before the next rate
        // fires its own.
        Step(0.1f, 15);
        EXPECT_TRUE(m_pBattle->GetBeams().empty());
    }
}

TEST_F(BeamsTest, ANewTargetGetsItsOwnDirectHitAndTheBeamEndsAtItsExpiry)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 0.0f);
    TargetBox* near = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    TargetBox* far = Make(Vec3(kFieldX, 300.0f, 0.0f), 0);
    Beam* beam = Fire(near);
    ASSERT_NE(beam, nullptr);
    Step(0.05f, 4);
    EXPECT_EQ(near->DirectHits(), 1u);
    EXPECT_TRUE(far->m_Hits.empty());
    // The near one steps aside: the far one takes the beam and its first frame.
    near->PlaceAt(Vec3(kFieldX + 50.0f, 100.0f, 0.0f));
    Step(0.05f, 4);
    EXPECT_EQ(far->DirectHits(), 1u);
    EXPECT_EQ(far->m_Hits.size(), 4u);
    // The far box's face is at y = 298 and the muzzle at 5, which leaves 293.
    EXPECT_NEAR(beam->GetLength(), 293.0f, 1e-3f);
    // Nothing in the way: the beam reaches its range.
    far->PlaceAt(Vec3(kFieldX + 50.0f, 300.0f, 0.0f));
    Step(0.05f, 1);
    EXPECT_FLOAT_EQ(beam->GetLength(), 1000.0f);
    // 0.45 s have passed, and 12 frames of 0.25 s bring it to 3.45 s, beyond the expiry at 3 s.
    Step(0.25f, 12);
    EXPECT_TRUE(m_pBattle->GetBeams().empty());
}

TEST_F(BeamsTest, ATargetWithNoHealthKeepsTheBeamsLengthForceAndDamageButNoDirectHit)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 1000.0f);
    TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    // Set before the shot, so the beam meets a body without health from its first frame on.
    target->SetHealth(0.0f);
    Beam* beam = Fire(target);
    ASSERT_NE(beam, nullptr);
    Step(0.1f, 5);
    EXPECT_NEAR(beam->GetLength(), 93.0f, 1e-3f);
    EXPECT_NEAR(target->DamageTaken(), 5.0f, 1e-4f);
    EXPECT_EQ(target->DirectHits(), 0u);
    EXPECT_EQ(beam->GetCurrentTarget(), nullptr);
    // Pushed along the beam.
    EXPECT_GT(target->GetRigidBody().m_ActiveConfig.m_Momentum.y, 0.0f);
}

TEST_F(BeamsTest, APlanetShotReachesThePlanetRangeAcrossAShip)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 0.0f);
    // The ranges change after the edict was built and still count for the shots below, so the beam
    // takes them from the weapon and not from a copy made at creation.
    m_pWeapon->m_Range = 100.0f;
    m_pWeapon->m_RangePlanet = 500.0f;
    TargetBox* ship = Make(Vec3(kFieldX, 300.0f, 0.0f), 0);
    // The planet as target only selects the range; the muzzle still points along +y, where the
    // ship's face at 293 units is beyond 100 but within 500.
    Beam* beam = Fire(m_pBattle->GetCombatPlanet());
    ASSERT_NE(beam, nullptr);
    Step(0.1f, 2);
    EXPECT_NEAR(beam->GetLength(), 293.0f, 1e-3f);
    EXPECT_NEAR(ship->DamageTaken(), 2.0f, 1e-4f);
    // The same weapon at a ship stops at its range.
    Beam* short_ = Fire(ship);
    ASSERT_NE(short_, nullptr);
    Step(0.1f, 1);
    EXPECT_FLOAT_EQ(short_->GetLength(), 100.0f);
}

TEST_F(BeamsTest, ATractorBeamDragsItsTargetBackToWhereItWasRelativeToTheLauncher)
{
    MakeWeapon(WEAPONCLASS_TRACTORBEAM, 20.0f);
    EXPECT_NE(m_pEdict->GetFlags() & 0x80u, 0u);
    TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    Beam* beam = Fire(target);
    ASSERT_NE(beam, nullptr);
    Step(0.05f, 1);
    // It drifts sideways; the beam pulls it back toward its first spot.
    RigidBody& body = target->GetRigidBody();
    // Momentum is mass times velocity, so this is a drift of 0.5 units a second whatever the box
    // weighs. Left alone for the 2 s below it would move 1 unit, twice what the check allows.
    body.m_ActiveConfig.m_Momentum = Vec3(0.5f * body.m_Mass, 0.0f, 0.0f);
    Step(0.05f, 40);
    const Vec3& at = body.m_ActiveConfig.m_Centroid;
    EXPECT_LT(std::fabs(at.x - kFieldX), 0.5f);
    EXPECT_NEAR(at.y, 100.0f, 0.5f);
}

} // namespace beamstest
