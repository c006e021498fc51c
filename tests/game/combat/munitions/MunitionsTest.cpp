/*
 * Runs the munitions of a battle one rule at a time and checks where bolts stop, what they damage
 * and push, when they draw from the battle's seed, and which launchers refuse to fire. Most tests
 * share a fixture that builds a battle without ships, puts box-shaped targets into it and fires
 * bolts through a cached launcher edict. Bolts are usually stepped by hand with Update, so a hit,
 * ricochet or expiry shows as a change in the bolt count. Siege masses and gravity wells are
 * stepped by the battle's own Update instead. Distances are chosen so that the outcome can be
 * worked out by hand.
 */
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/ChainLightning.h"
#include "game/combat/munitions/GravityWell.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/munitions/SiegeMass.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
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

namespace munitionstest {

// An actor with one box part whose frame follows its rigid body.
template <class Base> class BoxTarget : public Base {
public:
    // The model, frame and scene object are members of the target itself, and the object is tied
    // to the entity here. The health of 1e6 lets a target take dozens of 10-point hits without
    // dying, while a float of that size still resolves steps of about 0.06, so a single hit can be
    // measured.
    BoxTarget()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        this->SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        this->SetHealth(1e6f);
    }
    // The object is detached in the destructor body because the members are destroyed right after
    // it, before the base destructor runs; the base would otherwise still be tied to a dead
    // object.
    ~BoxTarget() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    // Moves the rigid body, the frame and the partition entry together, so that physics and hit
    // tests agree on the position. The order matters: the world matrix comes from the translation
    // in row 3, the bounds come from the world matrix, and the object is inserted again only once
    // its bounds are new.
    void PlaceAt(const Vec3& at)
    {
        this->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        // A target that is in no battle has no partition to be filed in, so only its own position
        // and bounds change.
        if (CombatSim* world = this->GetWorld()) {
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }

    // The size is the half extent: a target placed at y = 100 shows its lower face at y = 98, the
    // figure the distances in the tests are built on.
    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
};

class BoxActor : public BoxTarget<Actor> {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
// The class description gives its parent by name, and the fixture relinks the class hierarchy
// before any of these entities is created.
const EntityFactoryOf<BoxActor> s_BoxActorFactory;
ClassDesc BoxActor::s_ClassDesc("MunitionsBoxActor", "Actor", &s_BoxActorFactory);

// The ship variant exists for tests that need a ship's option words, which a plain actor target
// does not offer.
class BoxShip : public BoxTarget<ShipBase> {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BoxShip> s_BoxShipFactory;
ClassDesc BoxShip::s_ClassDesc("MunitionsBoxShip", "ShipBase", &s_BoxShipFactory);

// The payload object is made from the name of the kind, so the kind and the payload's real type
// agree at the start. Helpers that downcast the payload rely on this.
std::unique_ptr<Weapon> MakeWeapon(int32_t weaponClass, int32_t turretSize, int32_t kind)
{
    auto weapon = std::make_unique<Weapon>();
    weapon->m_Name = "test_weapon";
    weapon->m_Number = 77;
    weapon->m_WeaponClass = weaponClass;
    weapon->m_TurretSize = turretSize;
    weapon->m_PayloadKind = kind;
    weapon->m_pPayload = PayloadCreateFromKey(PayloadKindName(kind));
    return weapon;
}

// A bolt weapon with a flat damage of 10 and a bolt length of 20.
std::unique_ptr<Weapon> MakeBoltWeapon(int32_t weaponClass, float speed, float range)
{
    // The kind is fixed to a bolt here, which is what makes the unchecked cast of the payload
    // below valid.
    auto weapon = MakeWeapon(weaponClass, TURRET_SMALL, PAYLOAD_BOLT);
    weapon->m_MuzzleSpeed = speed;
    weapon->m_Range = range;
    auto* payload = static_cast<BoltPayload*>(weapon->m_pPayload.get());
    payload->m_BeamLength = 20.0f;
    payload->m_RicochetModifier = 0.0f;
    payload->m_RicochetEffect.clear();
    // Bands lie at 1000, 2000, 3000 and so on. The range and its square are stored separately, so
    // a test that moves a band must write both. Equal damage in each band makes a hit cost the
    // same at any distance.
    for (int b = 0; b < RangeTable::BAND_COUNT; ++b) {
        payload->m_Ranges.m_Bands[b].m_Range = 1000.0f * static_cast<float>(b + 1);
        payload->m_Ranges.m_Bands[b].m_RangeSquared =
            payload->m_Ranges.m_Bands[b].m_Range * payload->m_Ranges.m_Bands[b].m_Range;
        payload->m_Ranges.m_Bands[b].m_Damage = 10.0f;
    }
    return weapon;
}

BoltPayload& BoltOf(Weapon& weapon)
{
    // The cast is unchecked: pass only weapons whose payload was made as a bolt.
    return *static_cast<BoltPayload*>(weapon.m_pPayload.get());
}

class MunitionsTest : public qvtest::StringTableSuite {
protected:
    // Far from the planet at the origin.
    static constexpr float kFieldX = 4000.0f;

    // The hierarchy is relinked and the constants are loaded before the battle is created from
    // them. The local player is 0, while the tests fire as player 2, an enemy of player 0.
    void SetUp() override
    {
        battletest::LogCapture quiet;
        EntityClassRegistry::RelinkHierarchy();
        GlobalConsts::LoadAll();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_TRUE(m_pBattle);
    }
    // The cached edict is released first, while the battle it was made for still exists.
    void TearDown() override
    {
        battletest::LogCapture quiet;
        m_pEdict.reset();
        m_pBattle.reset();
    }
    // The class description of T selects the factory, so the cast is right only if T declares its
    // own description. The battle keeps the entity, and the caller must not delete it. Placing
    // comes last because it files the target in the partition of the world it belongs to. A player
    // of -1 leaves the target unowned.
    template <class T> T* Make(const Vec3& at, int32_t player)
    {
        auto* body = static_cast<T*>(m_pBattle->CreateEntity(&T::s_ClassDesc, 0));
        body->SetPlayerIndex(player);
        body->PlaceAt(at);
        return body;
    }
    // A bolt of the weapon fired by player 2 from the point along the direction.
    Bolt* Fire(const Weapon& weapon, const Vec3& from, const Vec3& direction, float range)
    {
        // The edict is kept as long as the same weapon is fired, so a test can change the payload
        // between two shots and still fire through the same edict. Bonuses taken from technologies
        // are fixed when the edict is built and do not follow later changes.
        if (!m_pEdict || m_pEdict->GetWeapon() != &weapon) {
            battletest::LogCapture quiet;
            EXPECT_TRUE(PayloadEdict::Create(&weapon, 0, nullptr, 2, m_pEdict));
        }
        // The range given here is this bolt's own limit and may differ from the weapon's range, as
        // in the burst test, where a weapon of range 2600 fires a bolt limited to 100.
        auto* bolt = static_cast<Bolt*>(m_pBattle->AddBolt(m_pEdict, range));
        Vec3 unit;
        // The direction may have any length except zero. It must not run along z, because z serves
        // as the up vector and the two would not span an orientation.
        Vec3Normalize(unit, direction);
        Mat3 orientation;
        Mat3FromDirUp(orientation, unit, Vec3(0.0f, 0.0f, 1.0f));
        bolt->Place(orientation, from);
        return bolt;
    }
    // Counts the bolts still in flight. After one shot, 0 means that it hit or expired, and 1 that
    // it flew on, ricocheted or passed through.
    size_t BoltCount() const { return m_pBattle->GetBolts().GetCount(); }

    std::unique_ptr<GameCombatSim> m_pBattle;
    std::shared_ptr<PayloadEdict> m_pEdict;
};

TEST(MunitionsFlagsTest, TheFlagsWordFollowsTheWeaponClassAndTurretSize)
{
    struct Case {
        int32_t m_Class;
        int32_t m_Size;
        uint32_t m_Flags;
    };
    // Neither column decides the word alone: with a tiny turret an energy weapon gives 0x10000000,
    // a leech round 0x40 and a bullet 0.
    const Case cases[] = {
        {WEAPONCLASS_ENERGY, TURRET_TINY, 0x10000000},
        {WEAPONCLASS_TORPEDO, TURRET_LARGE, 0x40000010},
        {WEAPONCLASS_NANITEMISSILE, TURRET_TINY, 0x3000000},
        {26 /* nodecannon */, TURRET_MEDIUM, 0x30000018},
        {5 /* heavybeam: energy, not beam */, TURRET_SMALL, 0x20000010},
        {6 /* emitter: energy, not beam */, TURRET_TINY, 0x10000000},
        {WEAPONCLASS_TRACTORBEAM, TURRET_TINY, 0x10000088},
        {WEAPONCLASS_SHIELDBREAKER, TURRET_SMALL, 0x30},
        {WEAPONCLASS_LEECHROUND, TURRET_TINY, 0x40},
        {WEAPONCLASS_BULLET, TURRET_TINY, 0x0},
    };
    for (const Case& c : cases) {
        // The payload kind is the same in each row, so differences in the word come from the class
        // and the size only.
        auto weapon = MakeWeapon(c.m_Class, c.m_Size, PAYLOAD_BOLT);
        EXPECT_EQ(PayloadEdict::ComputeFlags(*weapon), c.m_Flags) << "class " << c.m_Class;
    }
}

TEST(MunitionsEdictTest, EachPayloadKindGetsItsOwnLauncher)
{
    battletest::LogCapture quiet;
    std::shared_ptr<PayloadEdict> edict;
    EXPECT_FALSE(CreatePayloadEdict(nullptr, 0, nullptr, 0, edict));
    EXPECT_EQ(edict, nullptr);
    // The weapon still holds a valid bolt payload; only its kind is set to none, which shows that
    // the kind alone is enough to refuse it.
    auto odd = MakeWeapon(WEAPONCLASS_BULLET, TURRET_TINY, PAYLOAD_BOLT);
    odd->m_PayloadKind = PAYLOAD_NONE;
    EXPECT_FALSE(CreatePayloadEdict(odd.get(), 0, nullptr, 0, edict));
    // The loop relies on the kinds being consecutive values from beam to node cannon. A kind added
    // between them fails here until it gets its own line in the condition below.
    for (int32_t kind = PAYLOAD_BEAM; kind <= PAYLOAD_NODECANNON; ++kind) {
        auto weapon = MakeWeapon(WEAPONCLASS_BULLET, TURRET_TINY, kind);
        ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, nullptr, 0, edict)) << kind;
        PayloadEdict* made = edict.get();
        const bool right = (kind == PAYLOAD_BEAM && dynamic_cast<BeamEdict*>(made)) ||
                           (kind == PAYLOAD_CHAINLIGHTNING && dynamic_cast<ChainLightningEdict*>(made)) ||
                           (kind == PAYLOAD_BOLT && dynamic_cast<BoltEdict*>(made)) ||
                           (kind == PAYLOAD_MINE && dynamic_cast<MineEdict*>(made)) ||
                           (kind == PAYLOAD_MISSILE && dynamic_cast<MissileEdict*>(made)) ||
                           (kind == PAYLOAD_TORPEDO && dynamic_cast<TorpedoEdict*>(made)) ||
                           (kind == PAYLOAD_RIDER && dynamic_cast<RiderEdict*>(made)) ||
                           (kind == PAYLOAD_SIEGE && dynamic_cast<SiegeEdict*>(made)) ||
                           (kind == PAYLOAD_GRAPPLE && dynamic_cast<GrappleEdict*>(made)) ||
                           (kind == PAYLOAD_WRAITH && dynamic_cast<WraithEdict*>(made)) ||
                           (kind == PAYLOAD_NODECANNON && dynamic_cast<NodeCannonEdict*>(made));
        EXPECT_TRUE(right) << kind;
        // Only bolts lead; the wraith keeps no payload.
        EXPECT_EQ(made->IsAimedWithLead(), kind == PAYLOAD_BOLT) << kind;
        EXPECT_EQ(made->GetPayload() == nullptr, kind == PAYLOAD_WRAITH) << kind;
    }
}

TEST_F(MunitionsTest, BoltBonusesComeFromTheOwnersTechnologies)
{
    // The technologies must be set before the edicts are built, since the bonuses are worked out
    // in the constructor. Both are owned, so the weapon's warhead flag decides: with it the round
    // takes the warhead damage bonus and no mass, without it the neutronium bonuses for damage and
    // mass.
    m_pBattle->GetPlayer(2)->m_Options.m_TechMask.m_Low = 0x100000 | 0x200000; // WEP_AmWhd, WEP_NeutRnd
    auto scaled = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 1000.0f);
    BoltOf(*scaled).m_WarheadDamageScale = true;
    auto plain = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 1000.0f);
    battletest::LogCapture log;
    BoltEdict warhead(scaled.get(), 0, nullptr, 2);
    BoltEdict neutronium(plain.get(), 0, nullptr, 2);
    EXPECT_FLOAT_EQ(warhead.m_DamageBonus, CombatTechVars::GetVariables().m_AmWhdDamMod);
    EXPECT_EQ(warhead.m_MassBonus, 0.0f);
    EXPECT_FLOAT_EQ(neutronium.m_DamageBonus, CombatTechVars::GetVariables().m_NeutRndDamMod);
    EXPECT_FLOAT_EQ(neutronium.m_MassBonus, CombatTechVars::GetVariables().m_NeutRndMassMod);
    EXPECT_TRUE(warhead.IsAimedWithLead());
    // A player the battle does not know: plain rounds and one line.
    BoltEdict stranger(plain.get(), 0, nullptr, 9);
    // An unknown player is no error for the constructor: the bonus stays at 0 and the log says so.
    EXPECT_EQ(stranger.m_DamageBonus, 0.0f);
    EXPECT_NE(log.Text().find("no technology bonus"), std::string::npos);
}

TEST_F(MunitionsTest, BursterAndThumperRoundsStopAtTheirAimPoint)
{
    auto burster = MakeBoltWeapon(WEAPONCLASS_BURSTER, 100.0f, 2600.0f);
    auto thumper = MakeBoltWeapon(WEAPONCLASS_THUMPER, 100.0f, 2200.0f);
    auto bullet = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 2000.0f);
    bullet->m_RangePlanet = 9000.0f;
    battletest::LogCapture quiet;
    TargetRef point;
    // The point lies 300 from the muzzle, well inside each weapon's range. The burster and the
    // thumper therefore get 300 in place of 2600 and 2200, while the bullet keeps its full 2000.
    point.SetPoint(Vec3(kFieldX, 300.0f, 0.0f), -1);
    const Vec3 from(kFieldX, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(BoltEdict(burster.get(), 0, nullptr, 2).GetRangeFor(from, point), 300.0f);
    EXPECT_FLOAT_EQ(BoltEdict(thumper.get(), 0, nullptr, 2).GetRangeFor(from, point), 300.0f);
    EXPECT_FLOAT_EQ(BoltEdict(bullet.get(), 0, nullptr, 2).GetRangeFor(from, point), 2000.0f);
    TargetRef planet;
    // Against the planet the bullet uses its separate planet range, 9000 instead of 2000.
    planet.Set(m_pBattle->GetCombatPlanet(), Vec3(), -1, false);
    EXPECT_FLOAT_EQ(BoltEdict(bullet.get(), 0, nullptr, 2).GetRangeFor(from, planet), 9000.0f);
}

TEST_F(MunitionsTest, ABoltThatHitsRestsItsTipOnTheSurface)
{
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BULLET, 500.0f, 5000.0f);
    // Damage falls with the distance flown, so the hit tells how far it came.
    for (int b = 0; b < RangeTable::BAND_COUNT; ++b)
        BoltOf(*weapon).m_Ranges.m_Bands[b].m_Damage = 100.0f - 40.0f * static_cast<float>(b);
    auto* target = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    Bolt* bolt = Fire(*weapon, Vec3(kFieldX, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 5000.0f);
    const float before = target->GetHealth();
    // One second at speed 500 would carry the bolt far beyond the target, so the stop comes from
    // the hit and not from the length of the step.
    bolt->Update(*m_pBattle, 1.0f);
    // The bolt has left the list but its pointer is still read below. Finished bolts go back to a
    // pool rather than being freed, and nothing is fired in between that could reuse this one.
    EXPECT_EQ(BoltCount(), 0u);
    // The surface lies 98 ahead; the tip, 20 ahead of the bolt, rests on it.
    EXPECT_NEAR(bolt->GetTravelled(), 78.0f, 1e-3f);
    const float expected = BoltOf(*weapon).m_Ranges.Interpolate(78.0f).m_Damage;
    EXPECT_NEAR(before - target->GetHealth(), expected, 1e-2f * expected);
}

TEST_F(MunitionsTest, AHeavyBoltPushesWhatItHitsButNeverThePlanet)
{
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BULLET, 500.0f, 5000.0f);
    BoltOf(*weapon).m_Mass = 5.0f;
    auto* target = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    // With a bolt of mass 5 and speed 500, this mass gives an expected momentum of 500 / 0.21,
    // about 2381, along y.
    target->GetRigidBody().SetMass(100.0f);
    Bolt* bolt = Fire(*weapon, Vec3(kFieldX, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 5000.0f);
    bolt->Update(*m_pBattle, 1.0f);
    // Head on at the face's centre: no lever, j = v / (1/5 + 1/100) along the flight.
    EXPECT_NEAR(target->GetRigidBody().m_ActiveConfig.m_Momentum.y, 500.0f / (0.2f + 0.01f), 0.5f);
    EXPECT_NEAR(target->GetRigidBody().m_ActiveConfig.m_Momentum.x, 0.0f, 1e-3f);
    // The planet is never pushed.
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Vec3 before = planet->GetRigidBody().m_ActiveConfig.m_Momentum;
    const Sphere& sphere = planet->GetBoundingSphere();
    // The bolt starts 100 below the planet's surface, so its tip is 80 short of it and the first
    // second of flight is enough to reach it.
    bolt = Fire(*weapon, Vec3(sphere.center.x, sphere.center.y - sphere.radius - 100.0f, sphere.center.z),
                Vec3(0.0f, 1.0f, 0.0f), 5000.0f);
    {
        battletest::LogCapture quiet;
        // The loop ends as soon as the bolt is gone, since a finished bolt must not be updated
        // again.
        for (int i = 0; i < 3 && BoltCount() > 0; ++i)
            bolt->Update(*m_pBattle, 1.0f);
    }
    EXPECT_EQ(planet->GetRigidBody().m_ActiveConfig.m_Momentum.y, before.y);
}

TEST_F(MunitionsTest, RicochetChanceFollowsTheAngleOfTheHit)
{
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 5000.0f);
    auto* target = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    // Head on with no modifiers: never, and the seed is not drawn.
    for (int i = 0; i < 20; ++i) {
        // The seed is read before each shot, so a single draw in any round would show.
        const uint32_t seed = m_pBattle->GetSeed();
        const float before = target->GetHealth();
        Bolt* bolt = Fire(*weapon, Vec3(kFieldX, 50.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 5000.0f);
        bolt->Update(*m_pBattle, 1.0f);
        ASSERT_EQ(BoltCount(), 0u) << i;
        EXPECT_LT(target->GetHealth(), before);
        EXPECT_EQ(m_pBattle->GetSeed(), seed);
    }
    // Grazing: always, mirrored in the face, with a fresh id.
    BoltOf(*weapon).m_RicochetModifier = 0.05f;
    // At 0.05 radians the bolt rises only about 0.05 for each unit it moves along x. Starting 30
    // back from the middle of the face, its tip, 20 ahead, is 10 short of contact.
    const float angle = 0.05f;
    const Vec3 direction(std::cos(angle), std::sin(angle), 0.0f);
    const Vec3 at(kFieldX, 98.0f, 0.0f);
    for (int i = 0; i < 20; ++i) {
        const float before = target->GetHealth();
        Bolt* bolt = Fire(*weapon, Vec3(at.x - 30.0f * direction.x, at.y - 30.0f * direction.y, 0.0f),
                          direction, 5000.0f);
        const uint32_t oldId = bolt->GetIgnoreId();
        bolt->Update(*m_pBattle, 1.0f);
        ASSERT_EQ(BoltCount(), 1u) << i;
        EXPECT_EQ(target->GetHealth(), before);
        // The face lies across y, so the mirror keeps the x part of the direction and turns the
        // sign of y.
        EXPECT_NEAR(bolt->GetForward().x, direction.x, 1e-4f);
        EXPECT_NEAR(bolt->GetForward().y, -direction.y, 1e-4f);
        // The id a bolt ignores must change on a ricochet, and must not become the target's, or
        // the bolt could never strike that target again.
        EXPECT_NE(bolt->GetIgnoreId(), oldId);
        EXPECT_NE(bolt->GetIgnoreId(), target->GetAmalgamID());
        // A ricocheted bolt is still flying; it is removed so that the next round counts only its
        // own bolt.
        m_pBattle->RemoveBolt(bolt);
    }
}

TEST_F(MunitionsTest, ARicochetCanStrikeTheActorItLeft)
{
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 5000.0f);
    BoltOf(*weapon).m_RicochetModifier = 0.05f;
    auto* target = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    const float angle = 0.05f;
    const Vec3 direction(std::cos(angle), std::sin(angle), 0.0f);
    Bolt* bolt = Fire(*weapon, Vec3(kFieldX - 30.0f * direction.x, 98.0f - 30.0f * direction.y, 0.0f),
                      direction, 5000.0f);
    bolt->Update(*m_pBattle, 1.0f);
    ASSERT_EQ(BoltCount(), 1u);
    // Turned back head on at the same face, the fresh id no longer spares it.
    BoltOf(*weapon).m_RicochetModifier = 0.0f;
    // The modifier was cleared on the payload the living bolt already uses, so this second,
    // head-on hit cannot glance off. From y = 60 the tip is at 80, 18 short of the face.
    Mat3 orientation;
    Mat3FromDirUp(orientation, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    bolt->Place(orientation, Vec3(kFieldX, 60.0f, 0.0f));
    const float before = target->GetHealth();
    bolt->Update(*m_pBattle, 1.0f);
    EXPECT_EQ(BoltCount(), 0u);
    EXPECT_LT(target->GetHealth(), before);
}

TEST_F(MunitionsTest, AFlickerDriveShipCanBePassedToHitWhatLiesBehind)
{
    auto weapon = MakeBoltWeapon(WEAPONCLASS_ENERGY, 100.0f, 5000.0f);
    auto* ship = Make<BoxShip>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    ship->m_AllCTFOptions.ctf2 |= 0x20; // DRV_Flicker
    auto* behind = Make<BoxActor>(Vec3(kFieldX, 170.0f, 0.0f), 0);
    int passed = 0;
    // Sixty shots at one in five give 12 passes on average; the limits below, 4 to 29, leave wide
    // room for chance.
    for (int i = 0; i < 60; ++i) {
        Bolt* bolt = Fire(*weapon, Vec3(kFieldX, 50.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 5000.0f);
        bolt->Update(*m_pBattle, 1.0f);
        if (BoltCount() == 1) {
            // A passed ship becomes the one the bolt ignores, so the next update does not test it
            // again and reaches the actor behind.
            EXPECT_EQ(bolt->GetIgnoreId(), ship->GetAmalgamID());
            ++passed;
            const float before = behind->GetHealth();
            bolt->Update(*m_pBattle, 1.0f);
            EXPECT_EQ(BoltCount(), 0u);
            EXPECT_LT(behind->GetHealth(), before);
        }
    }
    // One in five, drawn from the battle's seed.
    EXPECT_GT(passed, 3);
    EXPECT_LT(passed, 30);
}

TEST_F(MunitionsTest, ABoltExpiresOnTheUpdateThatFirstExceedsItsRange)
{
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BULLET, 30.0f, 100.0f);
    Bolt* bolt = Fire(*weapon, Vec3(kFieldX, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 100.0f);
    // The steps are 30 each: 30, 60 and 90 are within the range of 100, and the fourth reaches 120
    // and ends the bolt.
    for (int i = 0; i < 3; ++i) {
        bolt->Update(*m_pBattle, 1.0f);
        ASSERT_EQ(BoltCount(), 1u) << i;
    }
    EXPECT_FLOAT_EQ(bolt->GetTravelled(), 90.0f);
    bolt->Update(*m_pBattle, 1.0f);
    EXPECT_EQ(BoltCount(), 0u);
    // Back to the pool: the next shot reuses it.
    const size_t made = m_pBattle->GetBolts().GetMadeCount();
    // The count covers bolts ever made, not bolts in flight, so an unchanged figure means that
    // this shot took the expired one from the pool.
    Fire(*weapon, Vec3(kFieldX, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 100.0f);
    EXPECT_EQ(m_pBattle->GetBolts().GetMadeCount(), made);
}

TEST_F(MunitionsTest, AnExpiredBurstThrowsShrapnelAndAnAreaBlast)
{
    auto shrapnel = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 500.0f);
    {
        // The shards are fired through the owner's shrapnel edict, which must be in place before
        // the burst happens.
        battletest::LogCapture quiet;
        ASSERT_TRUE(
            PayloadEdict::Create(shrapnel.get(), 0, nullptr, 2, m_pBattle->GetPlayer(2)->m_pBursterShrapnel));
    }
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BURSTER, 100.0f, 2600.0f);
    BoltOf(*weapon).m_BursterShotCount = 6;
    BoltOf(*weapon).m_DamageRadius = 50.0f;
    // The target stands beside the flight path, its box ending 8 short of it, so the bolt itself
    // misses. The burst at y = 150 is about 41 from its centre, within the damage radius of 50.
    auto* enemy = Make<BoxActor>(Vec3(kFieldX - 10.0f, 110.0f, 0.0f), 0);
    Bolt* bolt = Fire(*weapon, Vec3(kFieldX, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 100.0f);
    const uint32_t seed = m_pBattle->GetSeed();
    // One step of 1.5 s carries the bolt to 150, past its limit of 100. It bursts where the step
    // leaves it, not at the limit.
    bolt->Update(*m_pBattle, 1.5f);
    EXPECT_EQ(BoltCount(), 6u);
    // The burst draws from the battle's seed, so it must happen alike on each machine that runs
    // the battle.
    EXPECT_NE(m_pBattle->GetSeed(), seed);
    for (const BoltBase* b = m_pBattle->GetBolts().GetFirst(); b; b = b->GetNext()) {
        const auto* shard = static_cast<const Bolt*>(b);
        // Shards take the range of the burster weapon, 2600, and not the 500 of the shrapnel
        // weapon.
        EXPECT_FLOAT_EQ(shard->GetRange(), 2600.0f);
        EXPECT_NEAR(shard->GetPosition().y, 150.0f, 1e-3f);
    }
    // The blast of an expired bolt excludes nobody.
    EXPECT_LT(enemy->GetHealth(), 1e6f);
}

TEST_F(MunitionsTest, AGravityWellPullsForItsDurationAndNeverTheUnowned)
{
    auto* owned = Make<BoxActor>(Vec3(kFieldX + 50.0f, 0.0f, 0.0f), 0);
    auto* unowned = Make<BoxActor>(Vec3(kFieldX - 50.0f, 0.0f, 0.0f), -1);
    GravityWell* well = CreateGravityWell(*m_pBattle, Vec3(kFieldX, 0.0f, 0.0f), 200.0f, 1e4f, 3.0f);
    ASSERT_NE(well, nullptr);
    const uint32_t id = well->GetID();
    // The well is looked up by its id because the battle destroys it when its time is up, and the
    // pointer must not be used after that.
    auto alive = [&] { return m_pBattle->GetIDMap().Find(id) != nullptr; };
    auto run = [&](int frames) {
        battletest::LogCapture quiet;
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(0.1f, true);
    };
    // 29 steps of 0.1 s stop just short of the 3 s duration; the 6 that follow take it to 3.5 s,
    // clearly past the end.
    run(29);
    EXPECT_TRUE(alive());
    // The owned actor stands on the positive side of the well, so a pull towards the centre gives
    // it negative momentum in x.
    EXPECT_LT(owned->GetRigidBody().m_ActiveConfig.m_Momentum.x, 0.0f);
    EXPECT_EQ(unowned->GetRigidBody().m_ActiveConfig.m_Momentum.x, 0.0f);
    run(6);
    EXPECT_FALSE(alive());
    // Gone, it pulls no more.
    const float pulled = owned->GetRigidBody().m_ActiveConfig.m_Momentum.x;
    run(4);
    // Exact equality is meant: with the well gone, nothing else in this battle changes the actor's
    // momentum.
    EXPECT_EQ(owned->GetRigidBody().m_ActiveConfig.m_Momentum.x, pulled);
}

TEST_F(MunitionsTest, ASiegeMassFliesFromTheMuzzleAndStrikesWithinThePlanetsRadius)
{
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    auto weapon = MakeWeapon(9 /* siege */, TURRET_LARGE, PAYLOAD_SIEGE);
    weapon->m_MuzzleSpeed = 50.0f;
    auto* payload = static_cast<SiegePayload*>(weapon->m_pPayload.get());
    payload->m_Model.clear();
    payload->m_Mass = 400.0f;
    payload->m_RotationSpeed = 0.5f;
    payload->m_DamagePopulation = 1.0f;
    std::shared_ptr<PayloadEdict> edict;
    ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, nullptr, 2, edict));
    const Sphere& sphere = planet->GetBoundingSphere();
    Frame muzzle;
    Mat4FromDirUpPos(muzzle.GetToParentMatrix(), Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
                     Vec3(sphere.center.x + sphere.radius + 60.0f, sphere.center.y, sphere.center.z));
    // Only the matrix to the parent was written, so the world matrix has to be refreshed before
    // the shot is fired from this muzzle.
    muzzle.UpdateWorld();
    FireRecord record;
    record.m_pMuzzle = &muzzle;
    const size_t before = m_pBattle->GetSpawned().size();
    {
        battletest::LogCapture quiet;
        edict->Fire(record);
    }
    ASSERT_EQ(m_pBattle->GetSpawned().size(), before + 1);
    auto* mass = dynamic_cast<SiegeMass*>(m_pBattle->GetSpawned().back());
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->GetPlayerIndex(), 2);
    // The mass leaves along the muzzle's direction, -x, with its full speed at once: 400 times 50
    // is 20000.
    EXPECT_NEAR(mass->GetRigidBody().m_ActiveConfig.m_Momentum.x, -400.0f * 50.0f, 1e-2f);
    const float population = planet->GetPopulation();
    auto step = [&](float dt) {
        battletest::LogCapture quiet;
        m_pBattle->Update(dt, true);
    };
    // The test runs before the frame's move: after one second the centre is
    // 10 outside the radius, after 1.4 s 10 inside, seen the frame after.
    step(1.0f);
    step(0.4f);
    // The centre is already inside the radius after this step, but the test looked at the position
    // before the move, so the hit is not known until the next frame.
    EXPECT_FALSE(mass->HasHitPlanet());
    step(0.05f);
    EXPECT_TRUE(mass->HasHitPlanet());
    EXPECT_LT(planet->GetPopulation(), population);
}

TEST_F(MunitionsTest, AWraithIsEngagedOnlyAgainstAHostileLivingPlanet)
{
    auto weapon = MakeWeapon(WEAPONCLASS_WEAPON, TURRET_SMALL, PAYLOAD_WRAITH);
    Frame muzzle;
    FireRecord record;
    record.m_pMuzzle = &muzzle;
    // Player 0 owns the planet, player 1 is its ally and player 2 its enemy.
    for (int32_t player : {1, 2}) {
        battletest::LogCapture quiet;
        // The wraith is created without being spawned, so the entity count that follows adds up
        // both lists; otherwise something made but not spawned would go unnoticed.
        auto* wraith =
            static_cast<Wraith*>(m_pBattle->CreateEntity(&Wraith::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ASSERT_NE(wraith, nullptr);
        wraith->SetPlayerIndex(player);
        std::shared_ptr<PayloadEdict> edict;
        ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, wraith, player, edict));
        const size_t entities = m_pBattle->GetSpawned().size() + m_pBattle->GetUnspawned().size();
        edict->Fire(record);
        // Firing creates no shot: it sets the launched flag on the wraith itself, and only when
        // the planet's owner is hostile to the wraith's player.
        EXPECT_EQ((wraith->m_WraithFlags & Wraith::kWraithLaunched) != 0, player == 2) << player;
        // Nothing is made.
        EXPECT_EQ(m_pBattle->GetSpawned().size() + m_pBattle->GetUnspawned().size(), entities);
        EXPECT_EQ(BoltCount(), 0u);
    }
}

TEST_F(MunitionsTest, AGrappleBankWaitsWhileItsGrappleIsOut)
{
    auto weapon = MakeWeapon(25 /* grapple */, TURRET_SMALL, PAYLOAD_GRAPPLE);
    battletest::LogCapture quiet;
    std::shared_ptr<PayloadEdict> edict;
    ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, nullptr, 2, edict));
    auto* grapple = static_cast<GrappleEdict*>(edict.get());
    auto* target = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    Frame muzzle;
    FireRecord record;
    record.m_pMuzzle = &muzzle;
    record.m_Target.Set(target, Vec3(), -1, false);
    EXPECT_TRUE(grapple->IsReady());
    // One out (any entity stands for it here): firing again makes nothing.
    auto* out = Make<BoxActor>(Vec3(kFieldX, -100.0f, 0.0f), 2);
    // The edict holds the live grapple through a reference that empties itself when the entity is
    // destroyed, so the bank becomes ready again without being told.
    grapple->m_LiveGrapple.Assign(out);
    EXPECT_FALSE(grapple->IsReady());
    const size_t queued = m_pBattle->GetShotQueue().GetCount();
    // Fire checks readiness itself, so a caller that does not ask first still queues no second
    // grapple.
    grapple->Fire(record);
    grapple->Fire(record);
    EXPECT_EQ(m_pBattle->GetShotQueue().GetCount(), queued);
    // Gone, the bank is ready again.
    m_pBattle->DestroyEntity(out);
    EXPECT_TRUE(grapple->IsReady());
}

TEST_F(MunitionsTest, ChainLightningNeedsALiveTargetOfAnotherPlayer)
{
    auto weapon = MakeWeapon(WEAPONCLASS_ENERGY, TURRET_SMALL, PAYLOAD_CHAINLIGHTNING);
    auto* launcher = Make<BoxActor>(Vec3(kFieldX, 0.0f, 0.0f), 2);
    auto* own = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 2);
    auto* enemy = Make<BoxActor>(Vec3(kFieldX, 200.0f, 0.0f), 0);
    std::shared_ptr<PayloadEdict> edict;
    {
        battletest::LogCapture quiet;
        ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, launcher, 2, edict));
    }
    Frame muzzle;
    FireRecord record;
    record.m_pMuzzle = &muzzle;
    struct Case {
        Actor* m_pTarget;
        const char* m_Line;
        bool m_Made;
    };
    // The log lines are compared letter for letter, spelling included, so a change to the messages
    // must be made here too. A null line means that no message is looked for.
    const Case cases[] = {{nullptr, "ChainLighningEdict: BAD TARGET!", false},
                          {launcher, "ChainLightningEdict: TARGETED SELF OR SAME PLAYER!", false},
                          {own, "ChainLightningEdict: TARGETED SELF OR SAME PLAYER!", false},
                          {enemy, nullptr, true}};
    for (const Case& c : cases) {
        // The target is reset in each pass so that nothing of the previous one remains when only a
        // point is set.
        record.m_Target = TargetRef();
        if (c.m_pTarget)
            record.m_Target.Set(c.m_pTarget, Vec3(), -1, false);
        else
            record.m_Target.SetPoint(Vec3(kFieldX, 300.0f, 0.0f), -1);
        const size_t before = m_pBattle->GetShotQueue().GetCount();
        std::string text;
        {
            battletest::LogCapture log;
            edict->Fire(record);
            text = log.Text();
        }
        // A strike is no queued shot: it is dealt as it is set up.
        EXPECT_EQ(m_pBattle->GetShotQueue().GetCount(), before);
        // Only the newest spawned entity is looked at. The case that makes a strike must therefore
        // stay last, because a refused case after it would still find that strike at the back of
        // the list.
        EXPECT_EQ(dynamic_cast<ChainLightning*>(m_pBattle->GetSpawned().back()) != nullptr, c.m_Made);
        if (c.m_Line)
            EXPECT_NE(text.find(c.m_Line), std::string::npos) << c.m_Line;
    }
}

// A battle whose services show particle effects, as a drawing machine's does.
class ShownMunitionsTest : public MunitionsTest {
protected:
    // The factory must be set before the battle is created, since the battle gets its services at
    // that moment.
    void SetUp() override
    {
        SetCombatSimServicesFactory(&CreateBattleRenderServices);
        MunitionsTest::SetUp();
    }
    // The battle goes first, while its services' factory is still set; then the factory is cleared
    // so that later tests run without particle effects.
    void TearDown() override
    {
        MunitionsTest::TearDown();
        SetCombatSimServicesFactory(nullptr);
    }
};

TEST_F(ShownMunitionsTest, ABoltsLooksFollowItAndNeverDrawFromTheBattlesSeed)
{
    ParticleSystemManager* manager = m_pBattle->GetParticleSystems();
    ASSERT_NE(manager, nullptr);
    auto weapon = MakeBoltWeapon(WEAPONCLASS_BULLET, 100.0f, 200.0f);
    BoltPayload& payload = BoltOf(*weapon);
    payload.m_Effect = payload.m_ImpactEffect = payload.m_RicochetEffect = payload.m_ExpireEffect =
        ParticleSystemManager::kFallbackEffect;
    payload.m_RicochetModifier = 0.05f;
    auto* target = Make<BoxActor>(Vec3(kFieldX, 100.0f, 0.0f), 0);
    // Both hits below have a certain outcome, a grazing ricochet and a head-on strike, and neither
    // draws by the bolt's own rules. Any change in the state would therefore come from the
    // effects.
    const uint32_t seed = m_pBattle->GetSeedState();
    // A ricochet, then the flight out to the range.
    const Vec3 direction(std::cos(0.05f), std::sin(0.05f), 0.0f);
    Bolt* bolt = Fire(*weapon, Vec3(kFieldX - 30.0f * direction.x, 98.0f - 30.0f * direction.y, 0.0f),
                      direction, 200.0f);
    // The first instance is the bolt's own effect, started when it is placed; the ricochet adds a
    // second one and leaves the first running.
    EXPECT_EQ(manager->GetTotalInstanceCount(), 1);
    bolt->Update(*m_pBattle, 1.0f);
    EXPECT_EQ(manager->GetTotalInstanceCount(), 2);
    // The bolt may fly 200 at 100 a second, so five updates are more than enough; the count check
    // keeps a finished bolt from being updated.
    for (int i = 0; i < 5 && BoltCount() > 0; ++i)
        bolt->Update(*m_pBattle, 1.0f);
    EXPECT_EQ(BoltCount(), 0u);
    // The pooled bolt flies again, head on, and hits.
    payload.m_RicochetModifier = 0.0f;
    const float before = target->GetHealth();
    // From y = 40 the tip is at 60, and the face at 98 is within the first second's flight.
    bolt = Fire(*weapon, Vec3(kFieldX, 40.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 200.0f);
    bolt->Update(*m_pBattle, 1.0f);
    EXPECT_EQ(BoltCount(), 0u);
    EXPECT_LT(target->GetHealth(), before);
    EXPECT_EQ(m_pBattle->GetSeedState(), seed) << "looks never draw from the battle's seed";
    battletest::LogCapture quiet;
    // Three seconds of frames let the battle go on with effects whose bolts are already gone; they
    // only have to run through.
    for (int frame = 0; frame < 90; ++frame)
        m_pBattle->Update(1.0f / 30.0f, true);
}

} // namespace munitionstest
