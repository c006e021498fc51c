/*
 * Fires beams and chain lightning inside a running battle and checks the damage, length, forces
 * and lifetime that result. The targets are box actors that record each DamageInfo, so a test
 * reads its results from their hit lists and from the battle's beam and spawned lists. MakeWeapon
 * or MakeLightning has to come before Fire or Strike, because both shoot through the shared
 * m_pEdict. A strike deals its damage within the shot itself, whereas a beam's damage builds up
 * over the frames that Step runs.
 */
#include "game/combat/munitions/Beam.h"
#include "game/combat/munitions/ChainLightning.h"
#include "game/combat/munitions/PayloadEdicts.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatEncounterBase.h"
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
#include <string>
#include <vector>

namespace beamstest {

// A box actor that keeps every damage it is dealt instead of losing health.
class TargetBox : public Actor {
public:
    TargetBox()
    {
        // The scene object needs its model and frame before PlaceAt asks it for bounds. Health is
        // set high so that the box counts as alive; since Damage only records, it stays at this
        // value unless a test sets another.
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        SetHealth(1e6f);
    }
    ~TargetBox() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Damage(const DamageInfo& info) override { m_Hits.push_back(info); }
    void PlaceAt(const Vec3& at)
    {
        // The position lives in both the rigid body and the frame, so both are written. The order
        // matters: the world matrix is refreshed first, the bounds are computed from it, and only
        // then is the object taken out of the partition and put back, so that searches find it at
        // the new spot. Without a world the partition step is skipped.
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        if (CombatSim* world = GetWorld()) {
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }
    float DamageTaken() const
    {
        float sum = 0.0f;
        for (const DamageInfo& hit : m_Hits)
            sum += hit.amount;
        return sum;
    }
    // Counts the hits that carry the beam's direct hit flag, which is how the tests tell a first
    // contact from the frames that follow it.
    size_t DirectHits() const
    {
        size_t count = 0;
        for (const DamageInfo& hit : m_Hits)
            count += (hit.flags & Beam::kDirectHitFlag) != 0 ? 1 : 0;
        return count;
    }

    static ClassDesc s_ClassDesc;
    // The box reaches 2 units from its centre on each side: one centred at y = 100 has its near
    // face at 98, which is 93 from a muzzle at y = 5.
    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
    std::vector<DamageInfo> m_Hits;
};
// Two box parts side by side, 3 units either way of the centre along x.
class TwoPartBox : public TargetBox {
public:
    TwoPartBox()
    {
        // The part frames hang from m_Frame, so moving the actor carries both parts along. The
        // base constructor has already attached m_Object; it is detached after the loop, leaving
        // the two parts as the actor's only attached objects.
        for (int i = 0; i < 2; ++i) {
            m_PartFrames[i].SetParent(&m_Frame);
            m_PartFrames[i].GetToParentMatrix()(3, 0) = i == 0 ? -3.0f : 3.0f;
            m_Parts[i].m_Model.m_pModel = &m_PartModel;
            m_Parts[i].m_Model.m_pFrame = &m_PartFrames[i];
            PhysicalEntity::AttachObject(this, &m_Parts[i]);
        }
        PhysicalEntity::AttachObject(nullptr, &m_Object);
    }
    ~TwoPartBox() override
    {
        for (SceneObject& part : m_Parts)
            PhysicalEntity::AttachObject(nullptr, &part);
    }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void PlaceParts(const Vec3& at)
    {
        // PlaceAt has to run first, because the part frames take their world position from
        // m_Frame. Each part then needs its own bounds and partition entry renewed, which PlaceAt
        // does only for m_Object.
        PlaceAt(at);
        for (int i = 0; i < 2; ++i) {
            m_PartFrames[i].UpdateWorld();
            m_Parts[i].UpdateBounds();
            if (CombatSim* world = GetWorld()) {
                world->GetPartition().Remove(&m_Parts[i]);
                world->GetPartition().Insert(&m_Parts[i]);
            }
        }
    }

    static ClassDesc s_ClassDesc;
    qvtest::BoxModel m_PartModel{1.0f};
    Frame m_PartFrames[2];
    SceneObject m_Parts[2];
};

const EntityFactoryOf<TargetBox> s_TargetBoxFactory;
const EntityFactoryOf<TwoPartBox> s_TwoPartBoxFactory;
// The parent class is given as a string, and SetUp relinks the hierarchy before it creates any
// entity.
ClassDesc TwoPartBox::s_ClassDesc("BeamsTwoPartBox", "Actor", &s_TwoPartBoxFactory);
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
        // The edict is let go before the battle. The weapon stays until the fixture itself is
        // destroyed, so it outlives both.
        m_pEdict.reset();
        m_pBattle.reset();
    }
    TargetBox* Make(const Vec3& at, int32_t player)
    {
        // The box is placed only after the battle has created it, so that PlaceAt can enter it in
        // the battle's partition. The caller gets a plain pointer and removes the box through
        // DestroyEntity, never with delete.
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
        // This number comes back as the statisticsKey of each recorded hit, which ties the damage
        // to the weapon.
        m_pWeapon->m_Number = 31;
        m_pWeapon->m_WeaponClass = weaponClass;
        m_pWeapon->m_TurretSize = TURRET_SMALL;
        m_pWeapon->m_PayloadKind = PAYLOAD_BEAM;
        m_pWeapon->m_pPayload = PayloadCreateFromKey(PayloadKindName(PAYLOAD_BEAM));
        m_pWeapon->m_Range = 1000.0f;
        m_pWeapon->m_VolleyDuration = 3.0f;
        // The cast relies on the payload having been created from the beam kind's key just above.
        auto* payload = static_cast<BeamPayload*>(m_pWeapon->m_pPayload.get());
        payload->m_Damage = 10.0f;
        payload->m_Force = force;
        payload->m_Effect.clear();
        battletest::LogCapture quiet;
        // A failed ASSERT here leaves only this helper; the calling test carries on. The 2 matches
        // the launcher's player index.
        ASSERT_TRUE(PayloadEdict::Create(m_pWeapon.get(), 0, m_pLauncher, 2, m_pEdict));
    }
    // Chain lightning of 25 a strike with the branches, 1000 long, lasting 1 s.
    void MakeLightning(int32_t branches)
    {
        m_pWeapon = std::make_unique<Weapon>();
        m_pWeapon->m_Name = "test_lightning";
        m_pWeapon->m_Number = 32;
        m_pWeapon->m_WeaponClass = WEAPONCLASS_ENERGY;
        m_pWeapon->m_TurretSize = TURRET_SMALL;
        m_pWeapon->m_PayloadKind = PAYLOAD_CHAINLIGHTNING;
        m_pWeapon->m_pPayload = PayloadCreateFromKey(PayloadKindName(PAYLOAD_CHAINLIGHTNING));
        m_pWeapon->m_Range = 1000.0f;
        m_pWeapon->m_VolleyDuration = 1.0f;
        auto* payload = static_cast<ChainLightningPayload*>(m_pWeapon->m_pPayload.get());
        payload->m_Damage = 25.0f;
        payload->m_Branches = branches;
        payload->m_Effect.clear();
        battletest::LogCapture quiet;
        ASSERT_TRUE(PayloadEdict::Create(m_pWeapon.get(), 0, m_pLauncher, 2, m_pEdict));
    }
    // The first strike at the point of the target (in its frame), from 5 units beside the launcher.
    ChainLightning* Strike(Actor* target, const Vec3& offset)
    {
        // The muzzle keeps an identity rotation, since the strike's direction comes from the
        // target point and not from the way the muzzle faces.
        m_Muzzle.GetToParentMatrix() = Mat4{};
        m_Muzzle.GetToParentMatrix()(3, 0) = kFieldX;
        m_Muzzle.GetToParentMatrix()(3, 1) = 5.0f;
        m_Muzzle.UpdateWorld();
        FireRecord record;
        record.m_pMuzzle = &m_Muzzle;
        record.m_Target.Set(target, offset, 0.0f, false);
        const size_t spawned = m_pBattle->GetSpawned().size();
        {
            battletest::LogCapture quiet;
            m_pEdict->Fire(record);
        }
        // Exactly one new entity must appear, so a shot that also spawned branches at once would
        // give null here.
        if (m_pBattle->GetSpawned().size() != spawned + 1)
            return nullptr;
        return dynamic_cast<ChainLightning*>(m_pBattle->GetSpawned().back());
    }
    std::vector<ChainLightning*> Strikes() const
    {
        std::vector<ChainLightning*> strikes;
        for (EntityBase* entity : m_pBattle->GetSpawned()) {
            // Killed strikes can still be in the spawned list, so they are left out. The list's
            // order is kept, which lets the fork test find the first strike at index 0 and its
            // branches after it.
            if (auto* strike = dynamic_cast<ChainLightning*>(entity); strike && !strike->IsKilled())
                strikes.push_back(strike);
        }
        return strikes;
    }
    // A beam fired along +y from 5 units beside the launcher, as its gun fires it.
    Beam* Fire(Actor* target)
    {
        // Here the muzzle's direction aims the beam, so a target that stands off this line is not
        // hit even when it is named in the record.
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
        // When no beam was added this gives null, so an older beam at the back of the list is not
        // mistaken for the new one.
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
        // Two seconds pass at each rate, for example 60 frames of 1/30 s, so the sum is 20 and
        // dividing by the elapsed time gives 10.
        Step(dt, 2 * rate);
        EXPECT_NEAR(target->DamageTaken() / (2.0f * static_cast<float>(rate) * dt), 10.0f, 1e-4f);
        EXPECT_EQ(target->DirectHits(), 1u);
        EXPECT_NEAR(beam->GetLength(), 93.0f, 1e-3f);
        ASSERT_FALSE(target->m_Hits.empty());
        EXPECT_EQ(target->m_Hits.front().source, m_pLauncher);
        EXPECT_EQ(target->m_Hits.front().statisticsKey, 31);
        // The last hit carries just the edict's own flags: the direct hit flag was added to the
        // first frame alone.
        EXPECT_EQ(target->m_Hits.back().flags, m_pEdict->GetFlags());
        // The beam outlives the target and ends at its expiry.
        m_pBattle->DestroyEntity(target);
        // Another 1.5 s brings the total to 3.5 s, past the 3 s volley.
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
    // Four frames give four hits, of which one is direct. The length is then 300 - 2 - 5 = 293.
    EXPECT_EQ(far->m_Hits.size(), 4u);
    EXPECT_NEAR(beam->GetLength(), 293.0f, 1e-3f);
    // Nothing in the way: the beam reaches its range.
    far->PlaceAt(Vec3(kFieldX + 50.0f, 300.0f, 0.0f));
    Step(0.05f, 1);
    EXPECT_FLOAT_EQ(beam->GetLength(), 1000.0f);
    // The beam has shone for 0.45 s so far; 12 frames of 0.25 s take it to 3.45 s, beyond its 3 s.
    Step(0.25f, 12);
    EXPECT_TRUE(m_pBattle->GetBeams().empty());
}

TEST_F(BeamsTest, MovingToAnotherPartOfTheSameTargetSetsNoNewDirectHit)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 0.0f);
    auto* target = static_cast<TwoPartBox*>(m_pBattle->CreateEntity(&TwoPartBox::s_ClassDesc, 0));
    target->SetPlayerIndex(0);
    // With the centre 3 to the right, part 0 at -3 lies on the beam's line x = kFieldX. Moving the
    // centre 3 to the left later puts part 1 there instead.
    target->PlaceParts(Vec3(kFieldX + 3.0f, 100.0f, 0.0f));
    Beam* beam = Fire(target);
    ASSERT_NE(beam, nullptr);
    Step(0.05f, 3);
    ASSERT_EQ(target->m_Hits.size(), 3u);
    EXPECT_EQ(target->m_Hits.back().hitPart, &target->m_Parts[0]);
    target->PlaceParts(Vec3(kFieldX - 3.0f, 100.0f, 0.0f));
    Step(0.05f, 3);
    ASSERT_EQ(target->m_Hits.size(), 6u);
    EXPECT_EQ(target->m_Hits.back().hitPart, &target->m_Parts[1]);
    // The direct hit goes by actor and not by part: hitPart changes, yet the current target stays
    // the same and no second direct hit is given.
    EXPECT_EQ(target->DirectHits(), 1u);
    EXPECT_EQ(beam->GetCurrentTarget(), target);
}

TEST_F(BeamsTest, AGrappleBeamTethersItsTargetAtTheDistanceItHasNow)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 1.0f);
    // The payload is changed after the edict was made but before the shot, and the beam still
    // picks the setting up.
    static_cast<BeamPayload*>(m_pWeapon->m_pPayload.get())->m_Grapple = true;
    TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    Beam* beam = Fire(target);
    ASSERT_NE(beam, nullptr);
    RigidBody& body = target->GetRigidBody();
    // Momentum of 10 times the mass is a speed of 10. Over the 20 frames, 1 s in all, a free
    // target would drift from 100 to about 110, so the limit of 101 shows that the tether holds.
    body.m_ActiveConfig.m_Momentum = Vec3(0.0f, 10.0f * body.m_Mass, 0.0f);
    Step(0.05f, 20);
    // It could not get away: both ends share its motion now.
    EXPECT_LT(body.m_ActiveConfig.m_Centroid.y - m_pLauncher->GetRigidBody().m_ActiveConfig.m_Centroid.y,
              101.0f);
    EXPECT_GT(m_pLauncher->GetRigidBody().m_ActiveConfig.m_Momentum.y, 0.0f);
}

TEST_F(BeamsTest, ATargetWithNoHealthKeepsTheBeamsLengthForceAndDamageButNoDirectHit)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 1000.0f);
    TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    target->SetHealth(0.0f);
    Beam* beam = Fire(target);
    ASSERT_NE(beam, nullptr);
    Step(0.1f, 5);
    EXPECT_NEAR(beam->GetLength(), 93.0f, 1e-3f);
    // Half a second at 10 a second gives 5. The damage doesn't depend on health, but a target
    // without health never becomes the current target, and so it gets no direct hit.
    EXPECT_NEAR(target->DamageTaken(), 5.0f, 1e-4f);
    EXPECT_EQ(target->DirectHits(), 0u);
    EXPECT_EQ(beam->GetCurrentTarget(), nullptr);
    // Pushed along the beam.
    EXPECT_GT(target->GetRigidBody().m_ActiveConfig.m_Momentum.y, 0.0f);
}

TEST_F(BeamsTest, APlanetShotReachesThePlanetRangeAcrossAShip)
{
    MakeWeapon(WEAPONCLASS_ENERGY, 0.0f);
    m_pWeapon->m_Range = 100.0f;
    m_pWeapon->m_RangePlanet = 500.0f;
    TargetBox* ship = Make(Vec3(kFieldX, 300.0f, 0.0f), 0);
    Beam* beam = Fire(m_pBattle->GetCombatPlanet());
    ASSERT_NE(beam, nullptr);
    Step(0.1f, 2);
    // The ship's face is 293 from the muzzle, beyond the range of 100 but within the planet range
    // of 500. What the shot is aimed at chooses the range, not what stands in its way.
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
    // One frame runs before the drift starts, so that the beam has taken the target's place
    // relative to the launcher while it is still at its first spot.
    Step(0.05f, 1);
    // It drifts sideways; the beam pulls it back toward its first spot.
    RigidBody& body = target->GetRigidBody();
    body.m_ActiveConfig.m_Momentum = Vec3(0.5f * body.m_Mass, 0.0f, 0.0f);
    // At speed 0.5 the 2 s would carry a free target 1 unit sideways, twice what the check below
    // allows.
    Step(0.05f, 40);
    const Vec3& at = body.m_ActiveConfig.m_Centroid;
    EXPECT_LT(std::fabs(at.x - kFieldX), 0.5f);
    EXPECT_NEAR(at.y, 100.0f, 0.5f);
}

TEST_F(BeamsTest, ALightningStrikeThatMissesStillDamagesAndMovesItsPointToTheRaysEnd)
{
    MakeLightning(0);
    TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    // Aimed 10 beside the box: the ray passes it.
    ChainLightning* strike = Strike(target, Vec3(10.0f, 0.0f, 0.0f));
    ASSERT_NE(strike, nullptr);
    // No Step has run yet: the strike deals its damage during the shot.
    ASSERT_EQ(target->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(target->m_Hits[0].amount, 25.0f);
    EXPECT_EQ(target->m_Hits[0].hitPart, nullptr);
    EXPECT_NE(target->m_Hits[0].flags & ChainLightning::kDirectHitFlag, 0u);
    Vec3 d;
    // The aim point is (10, 100) and the muzzle (0, 5), both relative to kFieldX, so the ray runs
    // along (10, 95). At the box's near face it is already about 9.8 to the side, well clear of
    // the 2 units the box reaches. It ends 1000 along that line, near y = 999.5.
    Vec3Normalize(d, Vec3(10.0f, 95.0f, 0.0f));
    const Vec3 end = strike->GetTarget().GetWorldPosition();
    EXPECT_NEAR(end.x, kFieldX + 1000.0f * d.x, 1e-2f);
    EXPECT_NEAR(end.y, 5.0f + 1000.0f * d.y, 1e-2f);
    // Aimed at its centre the ray meets the box and names its part.
    ChainLightning* onTarget = Strike(target, Vec3());
    ASSERT_NE(onTarget, nullptr);
    ASSERT_EQ(target->m_Hits.size(), 2u);
    EXPECT_EQ(target->m_Hits[1].hitPart, &target->m_Object);
    EXPECT_NEAR(onTarget->GetTarget().GetWorldPosition().y, 98.0f, 1e-3f);
    // The strikes end at their volley's end; no branch was allowed.
    Step(0.1f, 12);
    EXPECT_TRUE(Strikes().empty());
}

// An encounter that keeps the weapon hits the battle tells it of.
class HitListener : public CombatEncounterBase {
public:
    void OnWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo& info) override
    {
        // The three lists grow together, so one index describes one hit in all of them.
        m_Targets.push_back(target);
        m_Edicts.push_back(edict);
        m_Amounts.push_back(info.amount);
    }
    std::vector<EntityBase*> m_Targets;
    std::vector<PayloadEdict*> m_Edicts;
    std::vector<float> m_Amounts;
};

TEST_F(BeamsTest, EveryEncounterHearsEachLightningStrikeWithItsTargetEdictAndDamage)
{
    MakeLightning(0);
    TargetBox* target = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
    HitListener listeners[2];
    listeners[0].SetKind(3);
    listeners[1].SetKind(9);
    for (HitListener& listener : listeners)
        m_pBattle->AddEncounter(&listener);
    ASSERT_NE(Strike(target, Vec3()), nullptr);
    for (HitListener& listener : listeners) {
        ASSERT_EQ(listener.m_Targets.size(), 1u);
        EXPECT_EQ(listener.m_Targets[0], target);
        EXPECT_EQ(listener.m_Edicts[0], m_pEdict.get());
        EXPECT_FLOAT_EQ(listener.m_Amounts[0], 25.0f);
        // The listeners are locals while the battle lasts until TearDown, so each one is taken out
        // again after its checks.
        m_pBattle->RemoveEncounter(&listener);
    }
}

TEST_F(BeamsTest, TheFirstStrikeForksOnceToOtherPlayersAroundItsSourceInQueryOrder)
{
    struct Case {
        int32_t m_Branches;
        int m_Others;
        size_t m_Made;
    };
    // The field's asteroids belong to nobody, so they would be struck too.
    for (EntityBase* entity : std::vector<EntityBase*>(m_pBattle->GetSpawned())) {
        if (std::string(entity->GetClassDesc().Name()) == "Asteroid")
            m_pBattle->DestroyEntity(entity);
    }
    Step(0.1f, 1);
    // The number of branches is the smaller of the allowance and the targets available: 3 of 5 in
    // the first case, 1 of 1 in the second.
    for (const Case& c : {Case{3, 5, 3}, Case{3, 1, 1}}) {
        SCOPED_TRACE(c.m_Others);
        MakeLightning(c.m_Branches);
        TargetBox* first = Make(Vec3(kFieldX, 100.0f, 0.0f), 0);
        std::vector<TargetBox*> made;
        // Player 1 is player 2's ally, yet only the launcher's own player is spared.
        for (int i = 0; i < c.m_Others; ++i)
            made.push_back(Make(Vec3(kFieldX - 200.0f + 40.0f * i, -300.0f, 0.0f), i % 2));
        TargetBox* own = Make(Vec3(kFieldX + 30.0f, -50.0f, 0.0f), 2);
        // Beyond the range around the muzzle, though near the first target.
        TargetBox* far = Make(Vec3(kFieldX, 1100.0f, 0.0f), 0);
        ChainLightning* strike = Strike(first, Vec3());
        ASSERT_NE(strike, nullptr);
        EXPECT_EQ(Strikes().size(), 1u);
        // The order the search gives.
        PhysicalEntity* found[64] = {};
        // The expected targets come from the same kind of search the fork makes, so the test
        // doesn't depend on how the partition happens to order its results. The loop below drops
        // the first target and everything of player 2, the launcher included, and stops at the
        // number of branches due.
        const int count = m_pBattle->RadiusQueryFirst(strike->GetSourcePoint(), 1000.0f,
                                                      m_pLauncher->GetAmalgamID(), 0x26, found, 64);
        std::vector<Actor*> expected;
        for (int i = 0; i < count && expected.size() < c.m_Made; ++i) {
            auto* actor = dynamic_cast<Actor*>(static_cast<EntityBase*>(found[i]));
            if (actor && actor != first && actor->GetPlayerIndex() != 2)
                expected.push_back(actor);
        }
        ASSERT_EQ(expected.size(), c.m_Made);
        Step(0.1f, 2);
        EXPECT_TRUE(strike->IsBranched());
        std::vector<ChainLightning*> strikes = Strikes();
        ASSERT_EQ(strikes.size(), 1u + c.m_Made);
        for (size_t i = 0; i < c.m_Made; ++i) {
            // Index 0 is the first strike, so branch i sits at 1 + i and must match the search
            // order.
            EXPECT_EQ(strikes[1 + i]->GetTarget().GetActor(), expected[i]) << i;
            EXPECT_EQ(strikes[1 + i]->GetBranchAllowance(), 0);
            // From the first target's aim point.
            EXPECT_NEAR(strikes[1 + i]->GetSourcePoint().y, 98.0f, 1e-3f);
            auto* struck = dynamic_cast<TargetBox*>(expected[i]);
            ASSERT_NE(struck, nullptr);
            EXPECT_EQ(struck->m_Hits.size(), 1u);
        }
        EXPECT_TRUE(own->m_Hits.empty());
        EXPECT_TRUE(far->m_Hits.empty());
        // Branches never fork, and the first strike forks once.
        Step(0.1f, 3);
        EXPECT_EQ(Strikes().size(), 1u + c.m_Made);
        // The branches hang on the first target and go with it.
        m_pBattle->DestroyEntity(first);
        Step(0.1f, 1);
        EXPECT_TRUE(Strikes().empty());
        // The battle is shared by both cases, so the boxes of this one are removed, and a frame is
        // run, before the next search could find them.
        for (TargetBox* box : made)
            m_pBattle->DestroyEntity(box);
        m_pBattle->DestroyEntity(own);
        m_pBattle->DestroyEntity(far);
        Step(0.1f, 1);
    }
}

} // namespace beamstest
