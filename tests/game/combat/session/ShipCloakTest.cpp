// Cloak and intangibility on real ships in a battle stepping frames, driven
// by the combat commands: the cloak fade, the decloak and its recharge, the
// intangibility cycle and its time limit, switching off mid-cycle, the
// weapons held while cloaked or phased out, the loss of the technology, and
// fades that complete at once without a fade time.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/ShotQueue.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shipcloaktest {

using battletest::LogCapture;

// Thirty of these steps make one second of battle time, which is how the frame counts below are
// meant: Step(30) is one second, Step(90) three.
constexpr float kFrame = 1.0f / 30.0f;
// Timings compare battle times a frame apart at most.
constexpr float kSlack = kFrame + 1e-3f;

// A ship.txt constant set for the test's length (the data may lack it).
class ScopedFloatConst {
public:
    // Looks the constant up by name and writes through the pointer its table entry holds. A key
    // the table lacks leaves m_pValue null, so nothing is changed and nothing is restored; IsSet
    // tells the two outcomes apart.
    ScopedFloatConst(const char* key, float value)
    {
        const GlobalConstTable& entries = GlobalConsts::GetEntries();
        auto it = entries.find(key);
        if (it == entries.end())
            return;
        // The cast relies on the named constant being a float, so pass only keys of float
        // constants.
        m_pValue = static_cast<float*>(it->second->m_pVariable);
        m_Saved = *m_pValue;
        *m_pValue = value;
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so the
    // changed constant does not leak into the next test.
    ~ScopedFloatConst()
    {
        if (m_pValue)
            *m_pValue = m_Saved;
    }
    bool IsSet() const { return m_pValue != nullptr; }

private:
    float* m_pValue = nullptr;
    float m_Saved = 0.0f;
};

// The technology variables set for the test's length.
class ScopedTechVars {
public:
    // The callback edits a copy of the current variables and the whole set is written back, so a
    // test names only the fields it cares about and the rest keep their values.
    explicit ScopedTechVars(const std::function<void(CombatTechVariables&)>& change)
        : m_Saved(CombatTechVars::GetVariables())
    {
        CombatTechVariables changed = m_Saved;
        change(changed);
        CombatTechVars::SetVariables(changed);
    }
    ~ScopedTechVars() { CombatTechVars::SetVariables(m_Saved); }

private:
    CombatTechVariables m_Saved;
};

// Builds the launch record of a three-section ship. The technology goes on every section, or on
// section 0 alone with techOnMissionOnly; a null tech adds none. A weaponId below 0 leaves the
// banks without an assigned weapon.
ShipLaunchParams Destroyer(int32_t player, const char* tech, int32_t weaponId = -1,
                           bool techOnMissionOnly = false)
{
    ShipLaunchParams record;
    record.m_DesignName = "Shade";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    // The order fixes the section indices: the scout is section 0, the one that carries the
    // technology when it is given to a single section.
    const char* const paths[3] = {"Species/Human/sections/DEScout.shipsection",
                                  "Species/Human/sections/DECommand.shipsection",
                                  "Species/Human/sections/DEFusion.shipsection"};
    for (int s = 0; s < 3; ++s) {
        ShipSectionEntry entry;
        entry.m_SectionPath = paths[s];
        if (tech && (s == 0 || !techOnMissionOnly))
            entry.m_CombatTechMask |= CombatTechVars::FindByName(tech);
        // Zero passes as a weapon id here; only negative values mean no weapon. Each section gets
        // eight entries of the same id.
        if (weaponId >= 0)
            entry.m_BankWeaponIds.assign(8, weaponId);
        record.m_Sections.push_back(entry);
    }
    return record;
}

class ShipCloakTest : public ::testing::Test {
protected:
    // The definitions are loaded once for all tests of the suite. The result is only recorded here
    // and asserted in SetUp, so a failed load fails each test rather than letting it run on
    // missing data.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    // Gives a test its own battle without ships. Tests that run a table of cases also call
    // TearDown and SetUp themselves, to start each case at a fresh battle.
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // May run more than once, or after a test dropped the battle itself; resetting an empty
    // pointer does nothing.
    void TearDown() override
    {
        LogCapture quiet(0);
        m_pBattle.reset();
    }

    // Spawns into the running battle, at the origin unless told otherwise. The result may be null,
    // so callers assert it before use.
    ShipBase* Make(const ShipLaunchParams& record, const Vec3& at = Vec3())
    {
        LogCapture quiet(0);
        ShipBase* ship = m_pBattle->SpawnShip(record, at, Quat());
        // The battle's planet sits at the origin: these ships stay clear of its kill zone.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }
    // Addresses a default-built command to one ship and executes it without advancing the battle.
    // Callers step at least one frame before they look at the fades it starts.
    template <class Command> void Order(ShipBase* ship)
    {
        Command command;
        command.m_Ships = {static_cast<int32_t>(ship->GetID())};
        LogCapture quiet(0);
        m_pBattle->ExecuteCommand(command);
    }
    void Step(int frames = 1)
    {
        LogCapture quiet(0);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }
    // Steps until the condition holds; the battle time then, or -1 when it
    // never did within the frames.
    float StepUntil(const std::function<bool()>& done, int maxFrames = 3000)
    {
        // Steps before it tests, so a condition that already holds still costs one frame. The time
        // returned is that of the first frame on which the change shows, up to a frame after the
        // exact moment; kSlack allows for this. The default limit of 3000 frames is 100 seconds.
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (done())
                return Now();
        }
        // Negative, so that callers can tell it from a battle time by asserting on the result.
        return -1.0f;
    }
    float Now() const { return m_pBattle->GetTime(); }
    bool IsCloakingShip(ShipBase* ship) const
    {
        const std::vector<ShipBase*>& list = m_pBattle->GetCloakingShips();
        return std::find(list.begin(), list.end(), ship) != list.end();
    }

    // Outlives the battles of the single tests, so a weapon pointer taken from its dictionary
    // stays valid when a test replaces its battle between cases.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> ShipCloakTest::s_pDefinitions;
bool ShipCloakTest::s_bLoaded = false;

// With a fade of 1 s and a recharge of 5 s, a cloak begun at time t is complete at t + 1. A
// decloak begun at d ends its fade at d + 1, and the next cloak may start from d + 6.
TEST_F(ShipCloakTest, ACloakFadesInAndADecloakShowsTheShipAtOnceThenRecharges)
{
    ScopedFloatConst delay("SHIP_CLOAK_DELAY", 1.0f);
    ASSERT_TRUE(delay.IsSet());
    ScopedTechVars vars([](CombatTechVariables& v) { v.m_ClkRecharge = 5.0f; });
    ShipBase* ship = Make(Destroyer(0, "SLD_Clk"));
    ShipBase* plain = Make(Destroyer(0, nullptr), Vec3(0.0f, 300.0f, 0.0f));
    ASSERT_TRUE(ship && plain);
    EXPECT_TRUE(ship->HasCloakTech());
    EXPECT_FALSE(ship->HasImprovedCloak());
    EXPECT_TRUE(IsCloakingShip(ship)) << "the spawn registers a ship that can cloak";
    EXPECT_FALSE(IsCloakingShip(plain));
    // Taken before any order, as the base for the speed checks during and after the cloak.
    const float normalSpeed = ship->m_forceLimits.m_MaxSpeed;

    Order<CombatCommandCloak>(ship);
    Step();
    const float start = Now();
    EXPECT_TRUE(ship->IsGoingCloak());
    EXPECT_FALSE(ship->IsCloaked()) << "cloaked only at the end of the fade";
    EXPECT_TRUE(ship->IsCloakedOrIntangible());
    EXPECT_EQ(ship->m_forceLimits.m_MaxSpeed, normalSpeed) << "not yet cloaked";
    Step(10);
    EXPECT_GT(ship->GetCloakDelay(), 0.0f);
    EXPECT_LT(ship->GetCloakDelay(), SHIP_CLOAK_DELAY) << "the fade value runs down";
    const float cloaked = StepUntil([&] { return ship->IsCloaked(); });
    EXPECT_NEAR(cloaked - start, 1.0f, kSlack);
    EXPECT_EQ(ship->GetCloakDelay(), 0.0f);
    EXPECT_FALSE(ship->IsGoingCloak());
    // The modifier is a fraction taken off the normal speed: at 0.25 a ship with a limit of 100
    // would be held to 75.
    EXPECT_FLOAT_EQ(ship->m_forceLimits.m_MaxSpeed, normalSpeed * (1.0f - CombatTechVars::GetCloakSpeedMod()))
        << "the cloak's speed change holds while cloaked";
    // The shaders see the full cloak in the enemy's or the ally's tint.
    float interp = -1.0f;
    // The parameter is stored as raw bytes, so it is copied into a float instead of being read
    // through a cast pointer. The start value of -1 cannot pass for a full cloak.
    std::memcpy(&interp, ship->GetCloakParams().GetValueBytes(0), sizeof(interp));
    EXPECT_FLOAT_EQ(interp, 1.0f);

    // A decloak shows the ship to gameplay at once; the fade runs on and the
    // recharge counts from its end.
    Order<CombatCommandDecloak>(ship);
    Step();
    const float decloak = Now();
    EXPECT_FALSE(ship->IsCloaked());
    EXPECT_TRUE(ship->IsDecloaking());
    EXPECT_TRUE(ship->IsCloakedOrIntangible());
    const float faded = StepUntil([&] { return !ship->IsDecloaking(); });
    EXPECT_NEAR(faded - decloak, 1.0f, kSlack);
    // GetCloakRecharge gives the battle time at which the recharge ends, not its length: a fade
    // that ends at 8 s gives 13. GetCloakRechargeLeft gives the seconds still to go.
    EXPECT_FLOAT_EQ(ship->GetCloakRecharge(), faded + 5.0f);
    EXPECT_NEAR(ship->GetCloakRechargeLeft(), 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ship->m_forceLimits.m_MaxSpeed, normalSpeed);
    EXPECT_FALSE(ship->IsCloakedOrIntangible());

    // A cloak order during the recharge waits for its end.
    Order<CombatCommandCloak>(ship);
    const float again = StepUntil([&] { return ship->IsGoingCloak(); });
    EXPECT_GE(again, ship->GetCloakRecharge());
    // Subtracting a frame gives the time of the update before. Together the two bounds say that
    // the cloak had not started too early and did not miss a frame: with a recharge ending at
    // 10.01 and updates at 10.00 and 10.03, it must start at 10.03.
    EXPECT_LT(again - kFrame, ship->GetCloakRecharge()) << "the first update after the recharge";
    EXPECT_EQ(ship->GetCloakRechargeLeft(), 0.0f);

    // A ship without the technology takes the order but never fades.
    Order<CombatCommandCloak>(plain);
    // Forty frames are 1.33 s, longer than the fade, so a ship able to cloak would be cloaked by
    // now.
    Step(40);
    EXPECT_TRUE(plain->m_DesiredCloakState);
    EXPECT_FALSE(plain->IsCloaked());
    EXPECT_FALSE(plain->IsGoingCloak());
}

// The decloak order only changes what the ship wants; the running fade is not turned back. The
// decloak is expected in the very update that completes the cloak.
TEST_F(ShipCloakTest, ADecloakOrderDuringTheCloakFadeWaitsForTheFullCloak)
{
    ScopedFloatConst delay("SHIP_CLOAK_DELAY", 1.0f);
    ShipBase* ship = Make(Destroyer(0, "SLD_Clk"));
    ASSERT_NE(ship, nullptr);
    Order<CombatCommandCloak>(ship);
    Step();
    // Read before the decloak order, so the later checks also prove that the order did not move
    // the end of the fade.
    const float end = ship->GetCloakTransitionEnd();
    Step(6);
    Order<CombatCommandDecloak>(ship);
    Step();
    EXPECT_TRUE(ship->IsGoingCloak()) << "the fade runs on";
    EXPECT_FALSE(ship->IsDecloaking());
    const float decloak = StepUntil([&] { return ship->IsDecloaking(); });
    // These two bounds pin the decloak to the first update at or after the planned end of the
    // fade.
    EXPECT_GE(decloak, end);
    EXPECT_LT(decloak - kFrame, end);
    EXPECT_EQ(ship->GetCloakDelay(), 0.0f) << "the cloak was complete";
    EXPECT_FALSE(ship->IsCloaked());
    // The transition end is a battle time too, and it now belongs to the decloak fade, which takes
    // a full second of its own.
    EXPECT_FLOAT_EQ(ship->GetCloakTransitionEnd(), decloak + 1.0f);
}

TEST_F(ShipCloakTest, LosingTheCloakMidFadeEndsItAndTheShipNeverCloaksAgain)
{
    ScopedFloatConst delay("SHIP_CLOAK_DELAY", 1.0f);
    // Only section 0 carries the cloak, so losing that one section takes the technology from the
    // whole ship while the other two live on.
    ShipBase* ship = Make(Destroyer(0, "SLD_Clk", -1, true));
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->HasCloakTech());
    ASSERT_TRUE(IsCloakingShip(ship));
    Order<CombatCommandCloak>(ship);
    Step(5);
    ASSERT_TRUE(ship->IsGoingCloak());
    // The section with the cloak goes.
    {
        LogCapture quiet(0);
        // The loss is staged by hand: the health goes to zero first, then the ship is told. The
        // technology, the battle's list and m_bCanCloak must all have changed before another frame
        // runs.
        ship->GetSection(0)->SetHealth(0.0f);
        ship->OnSectionLost(0);
    }
    EXPECT_FALSE(ship->HasCloakTech());
    EXPECT_FALSE(IsCloakingShip(ship)) << "the battle forgets it";
    EXPECT_FALSE(ship->m_bCanCloak);
    Step();
    EXPECT_FALSE(ship->IsCloaked());
    // No battle time reaches FLT_MAX, so the recharge cannot end. That keeps the ship visible
    // although its wish to cloak still stands.
    EXPECT_EQ(ship->GetCloakRecharge(), FLT_MAX);
    EXPECT_EQ(ship->GetCloakDelay(), SHIP_CLOAK_DELAY);
    // Three seconds, three times the fade, leave room for a cloak that wrongly starts again to
    // show itself.
    Step(90);
    EXPECT_FALSE(ship->IsCloaked());
    EXPECT_FALSE(ship->IsGoingCloak()) << "the order stays, the cloak never comes";
    EXPECT_TRUE(ship->m_DesiredCloakState);
}

// Each case gives the shooter the same standing attack order and differs only in its stealth, so
// the hits on the hull show whether that stealth holds the weapons.
TEST_F(ShipCloakTest, WeaponsHoldWhileCloakedUnlessTheCloakIsImprovedAndWhilePhasedOut)
{
    const Weapon* beam = nullptr;
    // Takes the first beam that does not need an enemy colony to fire at, because the target here
    // is a ship.
    for (const std::unique_ptr<Weapon>& candidate : s_pDefinitions->GetWeaponDictionary()->GetWeapons()) {
        if (candidate->m_PayloadKind == PAYLOAD_BEAM &&
            !(candidate->m_FireControl & FC_REQUIRES_ENEMYCOLONY)) {
            beam = candidate.get();
            break;
        }
    }
    ASSERT_NE(beam, nullptr);
    struct Case {
        const char* name;
        const char* tech;
        bool ownerImproved;
        bool intang;
        bool fires;
    };
    // The fourth row has the same ship as the second. Only the technology its owner holds differs,
    // and that alone is enough to let the weapons fire.
    const Case cases[] = {
        {"no stealth", nullptr, false, false, true},
        {"plain cloak", "SLD_Clk", false, false, false},
        {"improved cloak only", "SLD_ImpClk", false, false, true},
        {"plain cloak, owner researched the improved one", "SLD_Clk", true, false, true},
        {"phased out", "SLD_Intang", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh battle for each case, so that no ships, shots or player technologies carry over
        // from the one before.
        TearDown();
        SetUp();
        // Added to the owner's mask before the shooter spawns, so the ship exists only under the
        // changed technologies.
        if (c.ownerImproved)
            m_pBattle->GetPlayer(0)->m_Options.m_TechMask |= CombatTechVars::FindByName("SLD_ImpClk");
        ShipBase* shooter = Make(Destroyer(0, c.tech, beam->m_Number));
        ShipBase* hull = Make(Destroyer(2, nullptr), Vec3(0.0f, 700.0f, 0.0f));
        ASSERT_TRUE(shooter && hull && shooter->GetWeapons());
        // The shooter may fire from the start. The hull's delay of a million seconds keeps it from
        // firing back, and its huge health keeps it alive as a target through the whole count.
        shooter->SetWeaponsFreeDelay(0.0f);
        hull->SetWeaponsFreeDelay(1e6f);
        hull->SetHealth(1e6f);
        Step();
        {
            LogCapture quiet(0);
            // The banks are released, switched on and given their target before the stealth order,
            // so a shooter that stays silent afterwards is held by its stealth and not by a
            // missing order.
            CombatCommandShipSetHoldFire release;
            release.m_Ships = {static_cast<int32_t>(shooter->GetID())};
            release.m_Banks = WeaponBankMask::All();
            release.m_bHold = false;
            m_pBattle->ExecuteCommand(release);
            CombatCommandShipToggleBank toggle;
            toggle.m_Ships = release.m_Ships;
            toggle.m_Banks = WeaponBankMask::All();
            toggle.m_bOn = true;
            m_pBattle->ExecuteCommand(toggle);
            CombatCommandShipAttack attack;
            attack.m_Attackers.push_back({static_cast<int32_t>(shooter->GetID()), WeaponBankMask::All()});
            attack.m_TargetId = static_cast<int32_t>(hull->GetID());
            m_pBattle->ExecuteCommand(attack);
        }
        if (c.intang)
            Order<CombatCommandIntangOn>(shooter);
        else if (c.tech)
            Order<CombatCommandCloak>(shooter);
        // Counting starts only when the ship is fully cloaked or phased out, so shots fired during
        // the fade do not count.
        if (c.intang) {
            ASSERT_GT(StepUntil([&] { return shooter->GetIntangState() == ShipBase::INTANG_PHASED_OUT; }),
                      0.0f);
        } else if (c.tech) {
            ASSERT_GT(StepUntil([&] { return shooter->IsCloaked(); }), 0.0f);
        }
        // Beams strike at once: every hit delivered from here on was fired
        // from here on.
        const auto delivered = m_pBattle->GetShotQueue().GetDeliveredCount();
        const float health = hull->GetHealth();
        // Fifteen seconds of battle for the beams to fire in.
        Step(450);
        const auto hits = m_pBattle->GetShotQueue().GetDeliveredCount() - delivered;
        EXPECT_EQ(hits > 0, c.fires) << hits << " hits";
        EXPECT_EQ(hull->GetHealth() < health, c.fires);
    }
}

// The times set here make a cycle of seven seconds. With the fade out starting at 0, the ship is
// phased out at 1, starts fading in at 4, is solid at 5 and, still switched on, fades out again at
// 7.
TEST_F(ShipCloakTest, AnIntangibilityCycleFadesOutStaysOutForItsTimeFadesInAndRecharges)
{
    ScopedFloatConst delay("SHIP_INTANG_DELAY", 1.0f);
    ScopedTechVars vars([](CombatTechVariables& v) {
        v.m_IntangDuration = 3.0f;
        v.m_IntangRecharge = 2.0f;
    });
    ShipBase* ship = Make(Destroyer(0, "SLD_Intang"));
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->HasIntangTech());
    EXPECT_FALSE(ship->HasCloakTech());
    Order<CombatCommandIntangOn>(ship);
    Step();
    // The recharge wait is over at once: the fade out starts, traffic stops
    // steering around the ship.
    const float start = Now();
    EXPECT_TRUE(ship->IsIntangible());
    EXPECT_TRUE(ship->IsIntangibilityOn());
    EXPECT_TRUE(ship->IsGoingIntangible());
    EXPECT_EQ(ship->GetIntangState(), ShipBase::INTANG_FADING_OUT);
    EXPECT_FALSE(ship->m_nav.HasFlag(ShipMovement::FLAG_TRAFFIC_ACTIVE));
    const float out = StepUntil([&] { return ship->GetIntangState() == ShipBase::INTANG_PHASED_OUT; });
    EXPECT_NEAR(out - start, 1.0f, kSlack);
    EXPECT_NEAR(ship->GetIntangTimeLeft(), 3.0f, 1e-3f);
    // One second of the three is used up, which leaves two.
    Step(30);
    EXPECT_NEAR(ship->GetIntangTimeLeft(), 2.0f, kSlack);
    // The time limit: phased out for SLD_INTANG_Duration, then back in.
    const float in = StepUntil([&] { return ship->GetIntangState() == ShipBase::INTANG_FADING_IN; });
    EXPECT_NEAR(in - out, 3.0f, kSlack);
    EXPECT_EQ(ship->GetIntangTimeLeft(), 0.0f);
    EXPECT_TRUE(ship->m_nav.HasFlag(ShipMovement::FLAG_TRAFFIC_ACTIVE))
        << "collides from the fade in's start";
    const float solid = StepUntil([&] { return ship->GetIntangState() == ShipBase::INTANG_RECHARGING; });
    EXPECT_NEAR(solid - in, 1.0f, kSlack);
    EXPECT_NEAR(ship->GetIntangRechargeLeft(), 2.0f, 1e-3f);
    // IsIntangible follows the switch and not the phase: it holds even while the solid ship
    // recharges.
    EXPECT_TRUE(ship->IsIntangible()) << "still switched on";
    // No new order is given; the switch left on starts the next cycle by itself.
    const float again = StepUntil([&] { return ship->GetIntangState() == ShipBase::INTANG_FADING_OUT; });
    EXPECT_NEAR(again - solid, 2.0f, kSlack);
}

// The long duration keeps the time limit out of the way, so that only the order can end the phase.
TEST_F(ShipCloakTest, SwitchingIntangibilityOffFadesInAndARestartWaitsForTheRecharge)
{
    ScopedFloatConst delay("SHIP_INTANG_DELAY", 1.0f);
    ScopedTechVars vars([](CombatTechVariables& v) {
        v.m_IntangDuration = 30.0f;
        v.m_IntangRecharge = 4.0f;
    });
    struct Case {
        const char* name;
        int framesOn; // frames after the fade out began
        bool phasedOut;
    };
    // The fade out takes 30 frames. After 60 the ship has been phased out for a while; after 7,
    // plus the frame that takes the order, the fade has run 8 frames or about 0.27 s.
    const Case cases[] = {
        {"while phased out", 60, true},
        {"a quarter into the fade out", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ShipBase* ship = Make(Destroyer(0, "SLD_Intang"));
        ASSERT_NE(ship, nullptr);
        Order<CombatCommandIntangOn>(ship);
        Step();
        const float fadeOutStart = Now();
        Step(c.framesOn);
        Order<CombatCommandIntangOff>(ship);
        Step();
        const float off = Now();
        EXPECT_FALSE(ship->IsIntangible());
        EXPECT_EQ(ship->GetIntangState(), ShipBase::INTANG_FADING_IN);
        EXPECT_TRUE(ship->m_nav.HasFlag(ShipMovement::FLAG_TRAFFIC_ACTIVE));
        // Phased out, the fade in takes the whole fade time; fading out, as
        // long as the fade out had run.
        const float fadeIn = c.phasedOut ? 1.0f : off - fadeOutStart;
        // Guards the cases themselves: the interrupted fade must be clearly shorter than a full
        // one, or the two rows would test the same thing.
        EXPECT_LT(fadeIn, c.phasedOut ? 1.5f : 0.5f);
        // GetIntangDelayTime is the battle time at which the fade ends, so subtracting the current
        // time gives what is left of it.
        EXPECT_NEAR(ship->GetIntangDelayTime() - off, fadeIn, 1e-3f);
        const float done = StepUntil([&] { return ship->GetIntangState() == ShipBase::INTANG_OFF; });
        EXPECT_NEAR(done - off, fadeIn, kSlack);
        EXPECT_FALSE(ship->IsIntangibilityOn());
        EXPECT_FALSE(ship->IsCloakedOrIntangible());

        // On again at once: the recharge from the switch-off runs out first.
        Order<CombatCommandIntangOn>(ship);
        Step();
        EXPECT_EQ(ship->GetIntangState(), ShipBase::INTANG_RECHARGING);
        // After a switch-off the recharge counts from the order and overlaps the fade in. With the
        // order at 2 s the full fade ends at 3 and the recharge at 6. A cycle ended by its time
        // limit starts its recharge only once the ship is solid.
        EXPECT_FLOAT_EQ(ship->GetCurrentIntangRecharge(), off + 4.0f);
        const float fading = StepUntil([&] { return ship->GetIntangState() == ShipBase::INTANG_FADING_OUT; });
        EXPECT_NEAR(fading, off + 4.0f, kSlack);
    }
}

// Zero and a negative delay must both mean no fade: a single update takes each ship to its end
// state. The recharge and the time limit still apply.
TEST_F(ShipCloakTest, WithoutFadeTimesCloakAndIntangibilityChangeAtOnce)
{
    ScopedFloatConst cloakDelay("SHIP_CLOAK_DELAY", 0.0f);
    ScopedFloatConst intangDelay("SHIP_INTANG_DELAY", -1.0f);
    ScopedTechVars vars([](CombatTechVariables& v) {
        v.m_ClkRecharge = 5.0f;
        v.m_IntangDuration = 2.0f;
    });
    ShipBase* cloaker = Make(Destroyer(0, "SLD_Clk"));
    ShipBase* phaser = Make(Destroyer(0, "SLD_Intang"), Vec3(0.0f, 300.0f, 0.0f));
    ASSERT_TRUE(cloaker && phaser);
    Order<CombatCommandCloak>(cloaker);
    Order<CombatCommandIntangOn>(phaser);
    Step();
    EXPECT_TRUE(cloaker->IsCloaked());
    EXPECT_FALSE(cloaker->IsGoingCloak());
    EXPECT_EQ(phaser->GetIntangState(), ShipBase::INTANG_PHASED_OUT);
    EXPECT_NEAR(phaser->GetIntangTimeLeft(), 2.0f, 1e-3f);

    Order<CombatCommandDecloak>(cloaker);
    Order<CombatCommandIntangOff>(phaser);
    Step();
    const float now = Now();
    EXPECT_FALSE(cloaker->IsCloaked());
    EXPECT_FALSE(cloaker->IsDecloaking());
    EXPECT_FLOAT_EQ(cloaker->GetCloakRecharge(), now + 5.0f) << "the recharge starts at once";
    EXPECT_EQ(cloaker->GetCloakDelay(), SHIP_CLOAK_DELAY);
    EXPECT_EQ(phaser->GetIntangState(), ShipBase::INTANG_OFF);
    EXPECT_FALSE(phaser->IsCloakedOrIntangible());
    EXPECT_FALSE(cloaker->IsCloakedOrIntangible());
}

// Each ship carries one stealth technology or none, and the common stealth order must set the wish
// that fits it and leave the other alone.
TEST_F(ShipCloakTest, TheStealthOrderPicksIntangibilityBeforeTheCloak)
{
    struct Case {
        const char* tech;
        bool cloakOrder;
        bool intangOrder;
    };
    const Case cases[] = {
        {"SLD_Intang", false, true},
        {"SLD_Clk", true, false},
        {"SLD_ImpClk", true, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tech ? c.tech : "none");
        ShipBase* ship = Make(Destroyer(0, c.tech));
        ASSERT_NE(ship, nullptr);
        // Called on the ship itself and not through a command. Only the wishes are read, so no
        // frame has to run.
        ship->SetStealthOrder(true);
        EXPECT_EQ(ship->m_DesiredCloakState, c.cloakOrder);
        EXPECT_EQ(ship->m_DesiredIntangState, c.intangOrder);
    }
}

// Unspawning skips the decloak fade. The recharge therefore counts from now, at now + 5, and not
// from a fade end one second later.
TEST_F(ShipCloakTest, AnUnspawnedCloakedShipIsForgottenAndDecloaksWithItsRechargeRunning)
{
    ScopedFloatConst delay("SHIP_CLOAK_DELAY", 1.0f);
    ScopedTechVars vars([](CombatTechVariables& v) { v.m_ClkRecharge = 5.0f; });
    ShipBase* ship = Make(Destroyer(0, "SLD_Clk"));
    ASSERT_NE(ship, nullptr);
    Order<CombatCommandCloak>(ship);
    ASSERT_GT(StepUntil([&] { return ship->IsCloaked(); }), 0.0f);
    {
        LogCapture quiet(0);
        ship->Unspawn();
    }
    EXPECT_FALSE(IsCloakingShip(ship));
    EXPECT_FALSE(ship->IsCloaked());
    EXPECT_FALSE(ship->IsCloakedOrIntangible());
    EXPECT_FLOAT_EQ(ship->GetCloakRecharge(), Now() + 5.0f);
}

// A battle of stealthy ships of two sides, each side ordering its ships in
// and out of stealth; the battle's sync sums of every frame.
std::vector<uint32_t> RunStealthBattle(const std::vector<uint8_t>& launchBytes, int32_t localPlayer,
                                       int frames)
{
    // The battle is built from the serialised launch, so two processes given the same bytes start
    // alike and differ only in their local player.
    BitStream in(static_cast<const void*>(launchBytes.data()), static_cast<int32_t>(launchBytes.size()));
    CombatLaunchParams launch;
    // A failure gives an empty list, which the caller's check of the length turns into a test
    // failure.
    if (!launch.Read(in))
        return {};
    LogCapture quiet(0);
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, localPlayer);
    if (!battle)
        return {};
    const char* const techs[3] = {"SLD_Clk", "SLD_ImpClk", "SLD_Intang"};
    std::vector<int32_t> ids;
    for (int i = 0; i < 12; ++i) {
        // Sides alternate by two and technologies by three, so the twelve ships give each side two
        // of each technology.
        const int32_t player = i % 2 == 0 ? 0 : 2;
        // The integer division pairs the ships: 0 and 1 share x = 0, 10 and 11 share x = 1000, in
        // two rows 600 apart.
        const Vec3 at(static_cast<float>(i / 2) * 200.0f, player == 0 ? 0.0f : 600.0f, 0.0f);
        if (ShipBase* ship = battle->SpawnShip(Destroyer(player, techs[i % 3]), at, Quat())) {
            // No ship may die, or the count of cloaking ships at the end would depend on the
            // fighting.
            ship->SetInvulnerable(true);
            ids.push_back(static_cast<int32_t>(ship->GetID()));
        }
    }
    std::vector<uint32_t> sums;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame % 40 == 0) {
            // Orders come every 40 frames and alternate: stealth on at 0, off at 40, on again at
            // 80.
            const bool on = frame % 80 == 0;
            CombatCommandCloak cloak;
            CombatCommandDecloak decloak;
            CombatCommandIntangOn intangOn;
            CombatCommandIntangOff intangOff;
            // The cast gives both branches of the conditional a common type; the two commands are
            // otherwise unrelated pointer types.
            CombatShipCommand* cloakCommand = on ? static_cast<CombatShipCommand*>(&cloak) : &decloak;
            CombatShipCommand* intangCommand = on ? static_cast<CombatShipCommand*>(&intangOn) : &intangOff;
            // Every ship gets both commands, including the one its technology cannot serve.
            cloakCommand->m_Ships = ids;
            intangCommand->m_Ships = ids;
            battle->ExecuteCommand(*cloakCommand);
            battle->ExecuteCommand(*intangCommand);
        }
        battle->Update(kFrame, true);
        sums.push_back(battle->SyncLogState());
    }
    // One more entry after the frame sums, so the result is frames + 1 long and its last value is
    // a count, not a sum.
    sums.push_back(static_cast<uint32_t>(battle->GetCloakingShips().size()));
    return sums;
}

TEST_F(ShipCloakTest, TwoProcessesCloakAndPhaseOutInLockstep)
{
    // Short recharges and a short duration let the ships go through several changes within the 400
    // frames, a little over 13 seconds.
    ScopedTechVars vars([](CombatTechVariables& v) {
        v.m_ClkRecharge = 1.0f;
        v.m_ImpClkRecharge = 0.5f;
        v.m_IntangDuration = 0.7f;
        v.m_IntangRecharge = 0.4f;
    });
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
    BitStream out;
    launch.Save(out);
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    constexpr int kFrames = 400;
    // The fixture's battle goes before the fork, so that each process holds only the battle it
    // builds.
    m_pBattle.reset();

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child plays the same battle as local player 2 and sends its sums through the pipe. It
    // leaves by _exit, so it does not run the rest of the suite or the parent's exit handlers and
    // buffered output a second time.
    if (child == 0) {
        close(fds[0]);
        const bool ok = battletest::WriteSums(fds[1], RunStealthBattle(bytes, 2, kFrames));
        close(fds[1]);
        _exit(ok ? 0 : 1);
    }
    // While the parent kept its own write end open, a read could not come to the end of the pipe.
    close(fds[1]);
    std::vector<uint32_t> theirs;
    // Read before waitpid: a child blocked on a full pipe could not exit, and both sides would
    // wait for each other.
    ASSERT_TRUE(battletest::ReadSums(fds[0], theirs));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<uint32_t> ours = RunStealthBattle(bytes, 0, kFrames);
    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames) + 1);
    ASSERT_EQ(theirs.size(), ours.size());
    // Four ships have the plain cloak and four the improved one; the four intangible ships are not
    // in this list.
    EXPECT_EQ(ours.back(), 8u) << "the cloaking ships of both sides";
    // Stops at the first difference, so the message names the frame at which the battles part.
    for (size_t frame = 0; frame < ours.size(); ++frame)
        ASSERT_EQ(ours[frame], theirs[frame]) << "frame " << frame;
}

TEST_F(ShipCloakTest, AnEnemyIsCalledOutWhileItComesOutOfItsCloakNotWhileItHidesUnseen)
{
    ScopedFloatConst delay("SHIP_CLOAK_DELAY", 1.0f);
    ASSERT_TRUE(delay.IsSet());
    battletest::HeardSpeech heard;
    ASSERT_TRUE(heard.m_bReady);
    // The local player 0 has no ship out: a cloaked enemy is beyond its sensors.
    ShipBase* enemy = Make(Destroyer(2, "SLD_Clk"), Vec3(0.0f, 3000.0f, 0.0f));
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(m_pBattle->GetLazyEntities().count(enemy->GetID()), 1u);
    Order<CombatCommandCloak>(enemy);
    ASSERT_GE(StepUntil([&] { return enemy->IsCloaked(); }), 0.0f);
    Step(30);
    // Covers everything since the capture began: the spawn, the fade into the cloak and a second
    // of hiding.
    EXPECT_EQ(heard.Take(), "") << "hidden and unseen";

    Order<CombatCommandDecloak>(enemy);
    Step();
    ASSERT_TRUE(enemy->IsDecloaking());
    EXPECT_FALSE(enemy->IsCloaked());
    EXPECT_NE(heard.Take().find("SPEECH_TAC_ENEMY_CLOAK"), std::string::npos);
    ASSERT_GE(StepUntil([&] { return !enemy->IsDecloaking(); }), 0.0f);
    // The result is dropped on purpose, so that the last check hears only the second after the
    // fade.
    heard.Take();
    Step(30);
    EXPECT_EQ(heard.Take(), "") << "out in the open";
}

TEST_F(ShipCloakTest, TheBattleListsItsCloakDetectorsAndJammersWhileTheyAreInPlay)
{
    // Every destroyer's scout and command sections scan; only the first
    // carries the jammer technology.
    ShipBase* jammer = Make(Destroyer(0, "CCC_SnsJam"));
    ShipBase* plain = Make(Destroyer(0, nullptr), Vec3(0.0f, 300.0f, 0.0f));
    ASSERT_TRUE(jammer && plain);
    // Both are references to the battle's own lists, so the later checks see each change without
    // asking for the lists again.
    const std::vector<ShipBase*>& detectors = m_pBattle->GetCloakDetectorShips();
    const std::vector<ShipBase*>& jammers = m_pBattle->GetJammerTechShips();
    EXPECT_EQ(detectors, (std::vector<ShipBase*>{jammer, plain}));
    EXPECT_EQ(jammers, std::vector<ShipBase*>{jammer});

    {
        LogCapture quiet(0);
        jammer->Unspawn();
    }
    EXPECT_EQ(detectors, std::vector<ShipBase*>{plain});
    EXPECT_TRUE(jammers.empty());
    {
        LogCapture quiet(0);
        jammer->Spawn();
    }
    // The comparison includes the order: a ship that spawns again joins at the end, behind the one
    // that stayed.
    EXPECT_EQ(detectors, (std::vector<ShipBase*>{plain, jammer}));
    EXPECT_EQ(jammers, std::vector<ShipBase*>{jammer});

    // The plain ship loses its scanning sections one by one: it leaves with the last.
    std::vector<int32_t> scanning;
    for (const ShipSectionInstance& section : plain->GetSections()) {
        if (section.m_Capabilities[0] & SECTIONFLAG_SCANRANGE)
            scanning.push_back(section.GetSectionIndex());
    }
    ASSERT_EQ(scanning.size(), 2u);
    for (size_t i = 0; i < scanning.size(); ++i) {
        plain->GetSection(scanning[i])->m_Health = 0.0f;
        plain->OnSectionLost(scanning[i]);
        const bool listed = std::find(detectors.begin(), detectors.end(), plain) != detectors.end();
        // With two scanning sections the ship is still listed after the first loss (1 < 2) and
        // gone after the second (2 < 2 is false).
        EXPECT_EQ(listed, i + 1 < scanning.size()) << i;
    }

    // The id is read before the kill, because the ship is looked up by it after the battle has
    // removed it and the pointer must not be used then.
    const uint32_t id = jammer->GetID();
    jammer->Damage(DamageInfo::kKill);
    Step(2);
    EXPECT_EQ(m_pBattle->FindActor(id), nullptr);
    EXPECT_TRUE(detectors.empty());
    EXPECT_TRUE(jammers.empty());
}

} // namespace shipcloaktest
