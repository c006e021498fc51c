// Shields: the description a ship's technologies and class give, the model
// table, the bubble hanging on a real ship while it is up, hits, collapse,
// recharge, and the ship making and dropping its shield.
#include "game/combat/entities/Shield.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/SceneObject.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>

namespace {

using battletest::LogCapture;

// The Low constants are bits of the first technology word, the High ones of the second. The same
// number means different things in each: 0x200 is a mark shield in the low word and the meson
// shield in the high one.
constexpr uint32_t kDeflectorLow = 0x80;
constexpr uint32_t kMarkOneLow = 0x200;
constexpr uint32_t kMarkTwoLow = 0x400;
constexpr uint32_t kMarkFourLow = 0x1000;
constexpr uint32_t kMesonHigh = 0x200;
constexpr uint32_t kGraviticHigh = 0x400;

// Shield values unlike the defaults, so each lookup shows where it came from.
CombatTechVariables ShieldVariables()
{
    // Fields not set here keep their defaults, and some cases rely on that: the deflector, mark
    // four and gravitic shields are expected to recharge in the default 60 seconds.
    CombatTechVariables v;
    v.m_MkOneHealth = 40.0f;
    v.m_MkTwoHealth = 100.0f;
    v.m_MkFourHealth = 250.0f;
    v.m_MesShldHealth = 80.0f;
    v.m_GrvShldHealth = 90.0f;
    v.m_MkTwoRecharge = 0.25f;
    v.m_MesShldRecharge = 45.0f;
    v.m_DefRicMod = 0.3f;
    return v;
}

// The class prefix picks the section files and with them the hull: DE, CR or DN. All three
// sections carry the same technology bits, so it makes no difference which of them the ship reads.
ShipLaunchParams ShieldedShip(const char* classPrefix, uint32_t low, uint32_t high)
{
    ShipLaunchParams record;
    record.m_DesignName = "Bulwark";
    record.m_CombatPlayerIndex = 0;
    record.m_Species = 0;
    for (const char* kind : {"Armor", "Command", "Fusion"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + classPrefix + kind + ".shipsection";
        entry.m_CombatTechMask.m_Low = low;
        entry.m_CombatTechMask.m_High = high;
        record.m_Sections.push_back(entry);
    }
    return record;
}

DamageInfo Hit(float amount, uint32_t flags = 0)
{
    DamageInfo info;
    info.amount = amount;
    info.flags = flags;
    return info;
}

TEST(ShieldDescTest, KindHealthRechargeAndTraitsFollowTheTechnologiesAndClass)
{
    // The technology variables are shared by the whole process, so they are saved here and put
    // back at the end; otherwise later tests would compute with these values.
    const CombatTechVariables saved = CombatTechVars::GetVariables();
    CombatTechVars::SetVariables(ShieldVariables());
    struct Case {
        uint32_t low, high;
        int32_t shipClass;
        int32_t type;
        float health, recharge, ricochet;
        int32_t traits;
        const char* model;
    };
    // Health is the base value times (class + 1): mark two gives 100, 200 and 300, and gravitic on
    // class 1 gives 90 * 2 = 180. Recharge time is not scaled. With no technology the type is 0
    // and the recharge FLT_MAX, so such a shield would not come back.
    const Case cases[] = {
        {kMarkTwoLow, 0, 0, 3, 100.0f, 0.25f, 0.0f, 8, "Models/Shields/sld_de_mk2.X"},
        {kMarkTwoLow, 0, 1, 3, 200.0f, 0.25f, 0.0f, 8, "Models/Shields/sld_cr_mk2.X"},
        {kMarkTwoLow, 0, 2, 3, 300.0f, 0.25f, 0.0f, 8, ""},
        // The best mark wins.
        {kMarkOneLow | kMarkFourLow, 0, 1, 5, 500.0f, 60.0f, 0.0f, 8, "Models/Shields/sld_cr_mk4.X"},
        // The deflector has no health of its own but a ricochet and a dreadnought bubble.
        {kDeflectorLow, 0, 2, 1, 0.0f, 60.0f, 0.3f, 2, "Models/Shields/sld_dn_defl.X"},
        {0, kMesonHigh, 0, 6, 80.0f, 45.0f, 0.0f, 16, "Models/Shields/sld_de_meson.X"},
        {0, kGraviticHigh, 1, 7, 180.0f, 60.0f, 0.0f, 32, "Models/Shields/sld_cr_grav.X"},
        {0, 0, 0, 0, 0.0f, FLT_MAX, 0.0f, 8, ""},
    };
    for (const Case& c : cases) {
        const ShieldDesc desc = MakeShieldDesc(c.low, c.high, c.shipClass);
        SCOPED_TRACE(testing::Message() << "low " << c.low << " high " << c.high << " class " << c.shipClass);
        EXPECT_EQ(desc.Type, c.type);
        EXPECT_FLOAT_EQ(desc.Health, c.health);
        EXPECT_FLOAT_EQ(desc.RechargeTime, c.recharge);
        EXPECT_FLOAT_EQ(desc.RicochetMod, c.ricochet);
        EXPECT_EQ(desc.AmalgamTraits, c.traits);
        EXPECT_EQ(desc.ModelFilename, c.model);
    }
    CombatTechVars::SetVariables(saved);
}

// Walks all 21 pairs of type and class. Six are null, the dreadnought ones other than the
// deflector; the other 15 names are built from the two lists, as in type 4 on class 1, which gives
// sld_cr_mk3.X.
TEST(ShieldDescTest, ModelTableHasOnlyTheDeflectorForDreadnoughts)
{
    const char* const kinds[] = {"defl", "mk1", "mk2", "mk3", "mk4", "meson", "grav"};
    const char* const classes[] = {"de", "cr", "dn"};
    for (int32_t type = 1; type <= 7; ++type) {
        for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
            const char* model = ShieldModelFor(type, shipClass);
            if (shipClass == 2 && type != 1) {
                EXPECT_EQ(model, nullptr) << type;
                continue;
            }
            // Must stop the test here, because building a std::string from a null pointer on the
            // next line would be undefined.
            ASSERT_NE(model, nullptr) << type << " " << shipClass;
            EXPECT_EQ(std::string(model),
                      std::string("Models/Shields/sld_") + classes[shipClass] + "_" + kinds[type - 1] + ".X");
        }
    }
    // Steps past both ends of both indices. The lookup has to check its range before it reads the
    // table, negative values included.
    for (auto [type, shipClass] : {std::pair{0, 0}, {8, 0}, {-1, 1}, {2, 3}, {1, -1}})
        EXPECT_EQ(ShieldModelFor(type, shipClass), nullptr) << type << " " << shipClass;
}

class ShieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        m_Saved = CombatTechVars::GetVariables();
        // The test values go in before the battle and its ships exist, because a shield takes its
        // health from them when it is made.
        CombatTechVars::SetVariables(ShieldVariables());
        battletest::RegisterCommandsOnce();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override
    {
        // The battle goes first, while the variables its shields were built with are still in
        // force; after that the saved ones return.
        m_pBattle.reset();
        CombatTechVars::SetVariables(m_Saved);
    }

    ShipBase* Make(const ShipLaunchParams& record)
    {
        LogCapture quiet(0);
        // Every ship is placed at the origin with no rotation, which the ray test relies on when
        // it shoots along the z axis.
        ShipBase* ship = m_pBattle->SpawnShip(record, Vec3(), Quat());
        // The battle's planet sits at the origin: these ships stay clear of its kill zone.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }

    // Looks at the bubble objects themselves and not at the shield's own flag. A shield with no
    // objects counts as not hanging, so the loop cannot pass emptily, and one object on another
    // entity is enough to fail.
    static bool HangsOn(const Shield& shield, const ShipBase& ship)
    {
        if (shield.GetInstances().empty())
            return false;
        for (const SceneObject* object : shield.GetInstances()) {
            if (object->GetEntity() != &ship)
                return false;
        }
        return true;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatTechVariables m_Saved;
};

std::unique_ptr<GameDefinitions> ShieldTest::s_pDefinitions;
bool ShieldTest::s_bLoaded = false;

TEST_F(ShieldTest, ShipWithAShieldTechnologyCarriesAnAttachedBubble)
{
    ShipBase* ship = Make(ShieldedShip("DE", kMarkTwoLow, 0));
    ASSERT_NE(ship, nullptr);
    Shield* shield = ship->GetShield();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->GetDesc().Type, 3);
    EXPECT_FLOAT_EQ(shield->GetHealth(), 100.0f);
    EXPECT_TRUE(shield->IsActive());
    EXPECT_TRUE(ship->IsSpawned());
    // The shield is an entity of its own that enters and leaves the battle along with its ship, as
    // the unspawn at the end of this test confirms.
    EXPECT_TRUE(shield->IsSpawned());
    ASSERT_EQ(shield->GetInstances().size(), 1u);
    const SceneObject* bubble = shield->GetInstances()[0];
    EXPECT_EQ(bubble->m_PartCode, kShieldPart);
    EXPECT_FLOAT_EQ(bubble->m_DrawDistance, Shield::kVisibleDistance);
    EXPECT_TRUE(HangsOn(*shield, *ship));
    EXPECT_TRUE(shield->IsAttached());

    // The arrival hides it; the ship leaving the field takes it off too.
    ship->SetShieldVisible(false);
    // Hiding detaches the bubble from the ship; showing it again attaches it without the shield
    // being made anew, since the same pointer is used throughout.
    EXPECT_FALSE(HangsOn(*shield, *ship));
    ship->SetShieldVisible(true);
    EXPECT_TRUE(HangsOn(*shield, *ship));
    m_pBattle->UnspawnEntity(ship);
    EXPECT_FALSE(shield->IsSpawned());
    EXPECT_FALSE(HangsOn(*shield, *ship));
}

TEST_F(ShieldTest, ShipWithoutAShieldTechnologyHasNone)
{
    ShipBase* ship = Make(ShieldedShip("DE", 0, 0));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetShield(), nullptr);
}

TEST_F(ShieldTest, HitsWearItDownAnEqualHitCollapsesItAndItReturnsAfterTheRecharge)
{
    ShipBase* ship = Make(ShieldedShip("DE", kMarkTwoLow, 0));
    ASSERT_NE(ship, nullptr);
    Shield& shield = *ship->GetShield();
    shield.OnDamage(Hit(60.0f));
    shield.OnDamage(Hit(39.0f));
    // 100 - 60 - 39 leaves 1, and the shield is still up. The next hit equals what is left, and
    // that is enough to collapse it.
    EXPECT_FLOAT_EQ(shield.GetHealth(), 1.0f);
    EXPECT_TRUE(shield.IsActive());
    shield.OnDamage(Hit(1.0f));
    EXPECT_FALSE(shield.IsActive());
    EXPECT_FLOAT_EQ(shield.GetHealth(), 0.0f);
    // The return time is fixed at the moment of collapse: battle time plus the mark two recharge
    // of 0.25.
    EXPECT_FLOAT_EQ(shield.GetActivateTime(), m_pBattle->GetTime() + 0.25f);
    EXPECT_FALSE(HangsOn(shield, *ship));

    // Collapsing again changes nothing; a hit on the collapsed shield neither.
    const float activate = shield.GetActivateTime();
    // One frame moves the clock on. If the second collapse were accepted, it would now compute a
    // later return time and the comparison would notice.
    m_pBattle->Update(1.0f / 30.0f, true);
    shield.Collapse();
    shield.OnDamage(Hit(5.0f));
    EXPECT_FLOAT_EQ(shield.GetActivateTime(), activate);

    // About 0.03 seconds have passed of the 0.25 needed, so this early update must leave the
    // shield down.
    shield.Update();
    EXPECT_FALSE(shield.IsActive());
    while (m_pBattle->GetTime() < activate)
        m_pBattle->Update(1.0f / 30.0f, true);
    shield.Update();
    EXPECT_TRUE(shield.IsActive());
    // It returns with full health and not with the zero it collapsed at, and the bubble is
    // attached again in the same step.
    EXPECT_FLOAT_EQ(shield.GetHealth(), 100.0f);
    EXPECT_TRUE(HangsOn(shield, *ship));
}

TEST_F(ShieldTest, CollapseFlagAndTheMesonRule)
{
    ShipBase* mesonShip = Make(ShieldedShip("DE", 0, kMesonHigh));
    ShipBase* markShip = Make(ShieldedShip("DE", kMarkTwoLow, 0));
    ASSERT_TRUE(mesonShip && markShip);
    Shield& meson = *mesonShip->GetShield();
    Shield& mark = *markShip->GetShield();

    // Flag 0x8 passes a meson shield untouched; other shields take it.
    meson.OnDamage(Hit(50.0f, 0x8));
    EXPECT_FLOAT_EQ(meson.GetHealth(), 80.0f);
    mark.OnDamage(Hit(50.0f, 0x8));
    EXPECT_FLOAT_EQ(mark.GetHealth(), 50.0f);

    // Flag 0x20 collapses any shield at once, whatever the amount.
    meson.OnDamage(Hit(0.0f, 0x20 | 0x8));
    // The hit carried both flags and no damage. The collapse flag is therefore tested before the
    // exemption that 0x8 gives a meson shield.
    EXPECT_FALSE(meson.IsActive());
    EXPECT_FLOAT_EQ(meson.GetActivateTime(), m_pBattle->GetTime() + 45.0f);
    mark.OnDamage(Hit(1.0f, 0x20));
    EXPECT_FALSE(mark.IsActive());
}

TEST_F(ShieldTest, ShieldWithoutHealthCollapsesOnItsFirstHit)
{
    // A deflector, or any shield without the technology values: health 0.
    CombatTechVars::SetVariables(CombatTechVariables());
    // The variables were reset after SetUp and before this call, so the ship is built with the
    // defaults. That shows the values are read when the ship is made and not when the battle is.
    ShipBase* ship = Make(ShieldedShip("CR", kDeflectorLow, 0));
    ASSERT_NE(ship, nullptr);
    Shield& shield = *ship->GetShield();
    EXPECT_FLOAT_EQ(shield.GetHealth(), 0.0f);
    // Zero health alone does not bring a shield down. Collapse is decided when a hit arrives,
    // where any amount is at least the health that is left.
    EXPECT_TRUE(shield.IsActive());
    shield.OnDamage(Hit(0.5f));
    EXPECT_FALSE(shield.IsActive());
    EXPECT_FLOAT_EQ(shield.GetActivateTime(), m_pBattle->GetTime() + 60.0f);
}

TEST_F(ShieldTest, DreadnoughtMarkShieldWorksWithoutAModel)
{
    ShipBase* ship = Make(ShieldedShip("DN", kMarkTwoLow, 0));
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(ship->GetShipClass(), ShipBase::kClassDreadnought);
    Shield& shield = *ship->GetShield();
    EXPECT_TRUE(shield.GetDesc().ModelFilename.empty());
    EXPECT_TRUE(shield.GetInstances().empty());
    // Without a model there is nothing to attach, but the shield still takes damage: 300 is the
    // mark two base of 100 times 3 for the class.
    EXPECT_FALSE(shield.IsAttached());
    EXPECT_FLOAT_EQ(shield.GetHealth(), 300.0f);
    shield.OnDamage(Hit(100.0f));
    EXPECT_FLOAT_EQ(shield.GetHealth(), 200.0f);
}

TEST_F(ShieldTest, ShipDropsItsShieldWhenItsOptionsLoseTheKindAndKeepsAnExistingOne)
{
    ShipBase* ship = Make(ShieldedShip("DE", kMarkTwoLow, 0));
    ASSERT_NE(ship, nullptr);
    Shield* shield = ship->GetShield();
    shield->OnDamage(Hit(30.0f));
    ship->m_AllCTFOptions.ctf = kMarkFourLow;
    ship->UpdateShield();
    // The options now name another kind of shield, yet the same object stays with its wear, 100 -
    // 30 = 70. UpdateShield does not rebuild or upgrade a shield that exists.
    EXPECT_EQ(ship->GetShield(), shield);
    EXPECT_FLOAT_EQ(shield->GetHealth(), 70.0f);

    ship->m_AllCTFOptions = ShipOptions();
    // With no shield technology left the ship lets go of its shield, so the local pointer must not
    // be used from here on.
    ship->UpdateShield();
    EXPECT_EQ(ship->GetShield(), nullptr);
    int32_t bubbles = 0;
    // Goes through the ship's own object list, because a bubble left hanging there would still be
    // drawn and hit although GetShield returns null.
    for (SceneObject* o = ship->FirstObject(); o; o = ship->NextObject(o))
        bubbles += o->m_PartCode == kShieldPart ? 1 : 0;
    EXPECT_EQ(bubbles, 0);

    // Made anew on a spawned ship, it hangs on at once.
    ship->m_AllCTFOptions.ctf2 = kGraviticHigh;
    // The second options word is enough to ask for a shield, and since the ship is already spawned
    // no later spawn step is there to attach the bubble; this call has to do it.
    ship->UpdateShield();
    ASSERT_NE(ship->GetShield(), nullptr);
    EXPECT_EQ(ship->GetShield()->GetDesc().Type, 7);
    EXPECT_TRUE(HangsOn(*ship->GetShield(), *ship));
}

TEST_F(ShieldTest, ShotFromOutsideMeetsTheBubbleFirstWhileItIsUp)
{
    ShipBase* ship = Make(ShieldedShip("DE", kMarkTwoLow, 0));
    ASSERT_NE(ship, nullptr);
    // One frame runs before the ray is cast, so the query works on objects the battle has updated
    // at least once.
    m_pBattle->Update(1.0f / 30.0f, true);
    RayCastQuery ray;
    // The ray starts 500 out on the z axis and runs 1000 back along it, straight through the ship
    // at the origin. It meets the bubble first because that encloses the hull.
    ray.m_Origin = Vec3(0.0f, 0.0f, 500.0f);
    ray.m_Direction = Vec3(0.0f, 0.0f, -1.0f);
    ray.m_Length = 1000.0f;
    RayCastResult result;
    ASSERT_TRUE(m_pBattle->RayCastEntity(ship, &result, ray));
    ASSERT_NE(result.m_pObject, nullptr);
    EXPECT_EQ(result.m_pObject->m_PartCode, kShieldPart);

    ship->GetShield()->Collapse();
    // The same ray must still hit the ship, now on one of its other parts. A collapsed bubble must
    // not stop shots, and the hull behind it must stay reachable.
    ASSERT_TRUE(m_pBattle->RayCastEntity(ship, &result, ray));
    EXPECT_NE(result.m_pObject->m_PartCode, kShieldPart);
}

TEST_F(ShieldTest, SyncStateFollowsTheShield)
{
    ShipBase* ship = Make(ShieldedShip("DE", kMarkTwoLow, 0));
    ASSERT_NE(ship, nullptr);
    Shield& shield = *ship->GetShield();
    const uint32_t up = shield.SyncLogState();
    // Two reads in a row agree, so asking for the state does not change it. After a hit of 10 the
    // value differs, which shows that damage is part of what gets compared.
    EXPECT_EQ(shield.SyncLogState(), up);
    shield.OnDamage(Hit(10.0f));
    EXPECT_NE(shield.SyncLogState(), up);
}

} // namespace
