// Guns in a running battle: turning inside their arcs, volleys, sound,
// recharge, line of sight, and hits that reach the target after their flight
// time through the battle's shot queue.
#include "game/combat/entities/Gun.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/render/Model.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/ShotQueue.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "../session/BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace guntest {

using battletest::LogCapture;

// Battle time of one ordinary update. The burst and flight time checks below allow an error of one
// such step, because firing and hits are handled once per update.
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kPi = 3.14159265f;

ShipLaunchParams Destroyer(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

// A weapon of the given kind with plain figures the tests change.
std::unique_ptr<Weapon> MakeWeapon(int32_t kind)
{
    // The gun goes on reading its weapon after creation, so tests may change figures such as the
    // recharge time later. The weapon must therefore stay alive while the gun is in use.
    auto weapon = std::make_unique<Weapon>();
    weapon->m_Name = "test weapon";
    weapon->m_PayloadKind = kind;
    if (kind == PAYLOAD_BOLT) {
        auto bolt = std::make_unique<BoltPayload>();
        const float ranges[3] = {100.0f, 1000.0f, 3000.0f};
        for (int i = 0; i < 3; ++i) {
            bolt->m_Ranges.m_Bands[i].m_Range = ranges[i];
            // The squared range is stored beside the range and has to match it, 1000 with 1000000.
            // Equal damage in the three bands makes a hit cost 7 whichever band it falls in.
            bolt->m_Ranges.m_Bands[i].m_RangeSquared = ranges[i] * ranges[i];
            bolt->m_Ranges.m_Bands[i].m_Damage = 7.0f;
        }
        weapon->m_pPayload = std::move(bolt);
    } else if (kind == PAYLOAD_RIDER) {
        weapon->m_pPayload = std::make_unique<RiderPayload>();
    } else {
        auto beam = std::make_unique<BeamPayload>();
        beam->m_Damage = 10.0f;
        weapon->m_pPayload = std::move(beam);
    }
    weapon->m_RechargeTime = 2.0f;
    weapon->m_BurstVolleys = 1;
    weapon->m_VolleyPeriod = 0.1f;
    weapon->m_Range = 3000.0f;
    // At this speed a bolt needs 2.5 seconds to a target 500 away and 3 seconds to one 600 away.
    weapon->m_MuzzleSpeed = 200.0f;
    return weapon;
}

Vec3 Position(const Frame& frame)
{
    const Mat4& m = frame.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// The loaded definitions are shared by the suite, while the battle, the mount node and the list of
// guns are new for each test. SetUp builds a battle without ships and a mount with wide arcs;
// tests then add ships with Spawn and guns with MakeGun and move time with Step. The fixture owns
// the guns from MakeGun, whereas ships are only reached through plain pointers from the battle.
class GunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A barrel with four muzzles, in a folder mounted after the data.
        s_ExtraDir = std::filesystem::temp_directory_path() / ("gun_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(s_ExtraDir / "Weapons" / "art");
        std::string barrel = qvtest::ReadFile(qvtest::DataDir() / "Weapons/art/DummyBarrel.X");
        const std::string muzzle = " Frame muzzle {\n  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, "
                                   "0,1.76,0,1;; }\n }\n";
        const size_t at = barrel.find(" Frame muzzle");
        // Three copies go in front of the frame the barrel already has, which makes four. If the
        // text held no muzzle frame, insert would throw and the suite's setup would fail.
        barrel.insert(at, muzzle + muzzle + muzzle);
        qvtest::WriteFile(s_ExtraDir / "Weapons/art/FourMuzzleBarrel.X", barrel);

        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string(), s_ExtraDir.string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        // The result is only kept here; SetUp asserts it, so a failed load makes the tests fail
        // one by one.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite()
    {
        s_pDefinitions.reset();
        std::error_code ignored;
        std::filesystem::remove_all(s_ExtraDir, ignored);
    }

    void SetUp() override
    {
        // A failed assertion in SetUp makes the framework skip the test body, so tests may use the
        // battle without checking it again.
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        m_Node.UpdateWorld();
        // The mount only points at the node, which must outlive the guns because their turret
        // models hang under it. Declaring m_Node before m_Guns keeps that order on destruction
        // too.
        m_Mount.m_pNode = &m_Node;
        m_Mount.m_MinAzimuth = -kPi;
        m_Mount.m_MaxAzimuth = kPi;
        m_Mount.m_MinInclination = -1.5f;
        m_Mount.m_MaxInclination = 1.5f;
    }
    void TearDown() override
    {
        // Guns go first, so that none is left over once the battle they fire into is gone.
        m_Guns.clear();
        m_pBattle.reset();
    }

    Ship* Spawn(int32_t player, const Vec3& at)
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(Destroyer(player), at, Quat()));
        EXPECT_NE(ship, nullptr);
        // Ships placed about the origin stand inside the planet: they must not crash into it.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }

    // A gun on the test's own mount node at the origin (no ship), or on
    // the first mount of the ship's first armed bank.
    Gun* MakeGun(const Weapon& weapon, ShipBase* ship = nullptr, int32_t player = 0)
    {
        const MountRecord* mount = &m_Mount;
        // Takes the first bank whose first mount has a node; the comparison with m_Mount ends the
        // search once one is found. Without a ship the loop does not run, and a ship with no such
        // bank also leaves the gun on the test's own mount.
        for (int32_t i = 0; ship && i < ship->GetSectionCount() && mount == &m_Mount; ++i) {
            for (const SectionGunBank& bank : ship->GetSection(i)->m_GunBanks) {
                if (mount == &m_Mount && !bank.m_Mounts.empty() && bank.m_Mounts[0].m_pNode)
                    mount = &bank.m_Mounts[0];
            }
        }
        LogCapture quiet(0);
        std::unique_ptr<Gun> gun = Gun::Create(&weapon, mount, 0, 0, 0, ship, player, 100000, nullptr);
        EXPECT_NE(gun, nullptr);
        if (!gun)
            return nullptr;
        // Every test aims all around.
        gun->m_MinYaw = -kPi;
        gun->m_MaxYaw = kPi;
        gun->m_MinPitch = -1.5f;
        gun->m_MaxPitch = 1.5f;
        gun->OnSpawn();
        m_Guns.push_back(std::move(gun));
        // The plain pointer stays valid when the vector grows, since only the unique_ptr moves. It
        // ends with m_Guns.clear() or TearDown.
        return m_Guns.back().get();
    }

    // Runs updates of dt seconds of battle time each. Step(30) spreads one second over 30 updates,
    // while Step(1, 2.5f) is a single late one; queued shots that fall due land during these
    // updates.
    void Step(int frames, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(dt, true);
    }

    static TargetRef On(Actor* actor)
    {
        TargetRef target;
        target.Set(actor, Vec3(), 20.0f, false);
        return target;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    static std::filesystem::path s_ExtraDir;
    std::unique_ptr<GameCombatSim> m_pBattle;
    Frame m_Node;
    MountRecord m_Mount;
    std::vector<std::unique_ptr<Gun>> m_Guns;
};

std::unique_ptr<GameDefinitions> GunTest::s_pDefinitions;
bool GunTest::s_bLoaded = false;
std::filesystem::path GunTest::s_ExtraDir;

TEST_F(GunTest, CreationLoadsTurretAndBarrelWithFramesHeadless)
{
    auto weapon = MakeWeapon(PAYLOAD_BEAM);
    Gun* gun = MakeGun(*weapon);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->GetTurretSpec(), nullptr);
    ASSERT_TRUE(gun->GetTurretModel() && gun->GetTurretModel()->IsLoaded());
    ASSERT_TRUE(gun->GetBarrelModel() && gun->GetBarrelModel()->IsLoaded());
    EXPECT_EQ(gun->GetTurretModel()->GetRoot().GetParent(), &m_Node);
    EXPECT_NE(gun->GetPitchPivot(), &gun->GetTurretModel()->GetRoot()) << "the turret's barrel socket";
    EXPECT_EQ(gun->GetNumMuzzles(), 1);
    EXPECT_TRUE(gun->GetLauncher() != nullptr);
    EXPECT_FLOAT_EQ(gun->GetTurretHealth(), gun->GetTurretSpec()->m_Value1);

    // No weapon, or a dead turret: no gun; a rider mount keeps its gun.
    const float dead = 0.0f;
    EXPECT_EQ(Gun::Create(nullptr, &m_Mount, 0, 0, 0, nullptr, 0, 100000, nullptr), nullptr);
    EXPECT_EQ(Gun::Create(weapon.get(), &m_Mount, 0, 0, 0, nullptr, 0, 100000, &dead), nullptr);
    auto rider = MakeWeapon(PAYLOAD_RIDER);
    LogCapture quiet(0);
    EXPECT_NE(Gun::Create(rider.get(), &m_Mount, 0, 0, 0, nullptr, 0, 100000, &dead), nullptr);
    // The last argument is the turret's health on creation: null gives the full value, 5 gives 5,
    // and 0 means destroyed, so that no gun is made except for a rider weapon.
    const float hurt = 5.0f;
    EXPECT_FLOAT_EQ(
        Gun::Create(weapon.get(), &m_Mount, 0, 0, 0, nullptr, 0, 100000, &hurt)->GetTurretHealth(), 5.0f);
}

TEST_F(GunTest, TheShippedTurretsAndBarrelsOfAShipLoadWithoutWarnings)
{
    std::string text;
    ShipBase* ship = nullptr;
    {
        LogCapture log(4);
        ship = m_pBattle->SpawnShip(Destroyer(0), Vec3(), Quat());
        text = log.Text();
    }
    ASSERT_NE(ship, nullptr);
    ASSERT_FALSE(ship->GetTurrets().empty());
    for (const char* warning : {"Turret model load failed", "Barrel model load failed", "'barrel' socket"})
        EXPECT_EQ(text.find(warning), std::string::npos) << text;
    for (Gun* gun : ship->GetTurrets()) {
        if (!gun)
            continue;
        EXPECT_GE(gun->GetNumMuzzles(), 1);
        ASSERT_NE(gun->GetTurretModel(), nullptr);
        EXPECT_EQ(gun->GetTurretModel()->GetRoot().GetParent(), gun->GetMount()->m_pNode);
        EXPECT_EQ(gun->GetMeshInstances().size(), 2u);
    }
}

TEST_F(GunTest, FourMuzzleFramesGiveThreeMuzzlesAndOneWarning)
{
    auto weapon = MakeWeapon(PAYLOAD_BEAM);
    weapon->m_Models[0] = "Weapons/art/FourMuzzleBarrel.X";
    LogCapture log(4);
    auto gun = Gun::Create(weapon.get(), &m_Mount, 0, 0, 0, nullptr, 0, 100000, nullptr);
    const std::string text = log.Text();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->GetNumMuzzles(), 3);
    const std::string warning = "gun: barrel model MAX_MUZZLES:";
    const size_t first = text.find(warning);
    EXPECT_NE(first, std::string::npos) << text;
    // The file has four frames and the gun keeps three. Searching on from behind the first match
    // shows that the surplus one is reported only once.
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << text;
}

TEST_F(GunTest, AFullCircleTurretTurnsTheShortWayAndWrapsANarrowOneClampsAndNeverWraps)
{
    EXPECT_NEAR(Gun::WrapAngle(kPi + 0.1f), -kPi + 0.1f, 1e-5f);
    EXPECT_NEAR(Gun::WrapAngle(-kPi - 0.1f), kPi - 0.1f, 1e-5f);
    // The largest step is 1.0 * 0.1 = 0.1. From 3.0 to -3.0 the way across pi is only 0.28, so a
    // turret that may wrap goes up to 3.1; one that may not goes down to 2.9, toward 0. A target
    // closer than one step, 0.05 here, is reached exactly.
    EXPECT_FLOAT_EQ(Gun::TurnToward(3.0f, -3.0f, 1.0f, 0.1f, true), 3.1f);
    EXPECT_FLOAT_EQ(Gun::TurnToward(3.0f, -3.0f, 1.0f, 0.1f, false), 2.9f);
    EXPECT_FLOAT_EQ(Gun::TurnToward(1.0f, 1.05f, 1.0f, 0.1f, false), 1.05f);
    EXPECT_FLOAT_EQ(Gun::TurnToward(1.0f, 1.0f, 1.0f, 0.1f, false), 1.0f);

    auto weapon = MakeWeapon(PAYLOAD_BEAM);
    Gun* full = MakeGun(*weapon);
    Gun* narrow = MakeGun(*weapon);
    // Just short of pi on both sides, so this turret has no full circle and may not cross the
    // seam.
    narrow->m_MinYaw = -3.1f;
    narrow->m_MaxYaw = 3.1f;
    // A point just past -pi from +3.0: the short way crosses the seam.
    const Vec3 aim(1000.0f * std::sin(-3.0f), 1000.0f * std::cos(-3.0f), 0.0f);
    for (Gun* gun : {full, narrow}) {
        gun->m_Yaw = 3.0f;
        gun->m_Pitch = 0.0f;
    }
    bool fullCrossedZero = false, narrowLeftArc = false, narrowWrapped = false;
    float previousNarrow = narrow->m_Yaw;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        full->UpdateAim(aim);
        narrow->UpdateAim(aim);
        // On the short way the size of the angle stays between 3.0 and pi, so a value below 2.5
        // would mean the long way round.
        fullCrossedZero |= std::fabs(full->m_Yaw) < 2.5f;
        narrowLeftArc |= narrow->m_Yaw < -3.1f || narrow->m_Yaw > 3.1f;
        // The narrow turret has to turn steadily down from 3.0; a rise would be a jump across the
        // seam.
        narrowWrapped |= narrow->m_Yaw > previousNarrow;
        previousNarrow = narrow->m_Yaw;
    }
    EXPECT_FALSE(fullCrossedZero);
    EXPECT_NEAR(full->m_Yaw, -3.0f, 1e-3f);
    EXPECT_TRUE(full->IsTargetLocked());
    EXPECT_FALSE(narrowLeftArc);
    EXPECT_FALSE(narrowWrapped);
    EXPECT_LT(narrow->m_Yaw, 0.0f) << "the long way round, through 0";

    // Turning is held until the unlock time.
    full->m_UnlockTime = m_pBattle->GetTime() + 10.0f;
    const float held = full->m_Yaw;
    Step(1);
    // This aim is at yaw 0, three radians from where the turret stands, so turning would show even
    // after one frame.
    full->UpdateAim(Vec3(0.0f, 1000.0f, 0.0f));
    EXPECT_FLOAT_EQ(full->m_Yaw, held);
}

TEST_F(GunTest, VolleysDueTogetherFireInOneUpdateWithOneSound)
{
    Ship* target = Spawn(2, Vec3(0.0f, 800.0f, 0.0f));
    ASSERT_NE(target, nullptr);
    Step(1);
    struct Case {
        float period;
        float late;
        int32_t burst;
        int32_t firedAtOnce;
    };
    // In the second case volleys are due at 0, 0.1, 0.2 and 0.3 by the time 0.35 is reached, and
    // the fifth waits for 0.4.
    const Case cases[] = {
        {0.0f, 0.0f, 4, 4},  // a volley period of 0 fires the whole burst at once
        {0.1f, 0.35f, 5, 4}, // a slow frame: four volleys are due, one sound
        {0.1f, 0.0f, 3, 1},  // on time: one
    };
    for (const Case& c : cases) {
        auto weapon = MakeWeapon(PAYLOAD_BEAM);
        weapon->m_VolleyPeriod = c.period;
        weapon->m_BurstVolleys = c.burst;
        Gun* gun = MakeGun(*weapon);
        gun->SetTarget(On(target));
        m_pBattle->GetShotQueue().Clear();
        gun->StartVolley(0.0f, true);
        ASSERT_EQ(gun->m_VolleysRemaining, c.burst);
        // Time passes without a call to UpdateVolleys, so the due volleys pile up until the next
        // one.
        if (c.late > 0.0f)
            Step(1, c.late);
        gun->UpdateVolleys(true);
        EXPECT_EQ(gun->m_VolleysRemaining, c.burst - c.firedAtOnce) << c.period << " " << c.late;
        EXPECT_EQ(m_pBattle->GetShotQueue().GetCount(), static_cast<size_t>(c.firedAtOnce));
        EXPECT_EQ(gun->GetMuzzleSoundCount(), 1);
        // Without a volley duration the firing state ends with the last volley.
        EXPECT_EQ(gun->IsVolleyInProgress(), c.burst > c.firedAtOnce);
    }
}

TEST_F(GunTest, TheSoundFlagIsPassedAlongAndABurstHandsBackNoSound)
{
    Ship* target = Spawn(2, Vec3(0.0f, 800.0f, 0.0f));
    Step(1);
    auto weapon = MakeWeapon(PAYLOAD_BEAM);
    weapon->m_FireControl = FC_MANUAL_TOGGLE;
    Gun* first = MakeGun(*weapon);
    Gun* second = MakeGun(*weapon);
    first->SetTarget(On(target));
    second->SetTarget(On(target));

    // The flag goes in and out by reference and links the guns of a group: the first takes the
    // sound and clears the flag, and the second, given the cleared flag, fires without one.
    bool sound = true;
    EXPECT_TRUE(first->UpdateFiring(false, sound));
    EXPECT_FALSE(sound) << "a gun that started a burst hands back no sound";
    EXPECT_EQ(first->GetMuzzleSoundCount(), 1);
    EXPECT_TRUE(second->UpdateFiring(false, sound));
    EXPECT_EQ(second->GetMuzzleSoundCount(), 0) << "the later gun fires its first volley silently";

    // Recharging: no burst, and the flag comes back set.
    sound = false;
    // Nothing is fired here, so the gun sets the flag again for the next gun even though it came
    // in cleared.
    EXPECT_FALSE(first->UpdateFiring(false, sound));
    EXPECT_TRUE(sound);
    // Hold fire stops a manual toggle unless fire once is asked for.
    Step(90);
    // Ninety frames are 3 seconds, more than the 2 seconds of recharge, so it is hold fire that
    // stops the gun here and not a missing charge.
    EXPECT_FALSE(first->UpdateFiring(true, sound));
    first->RequestFireOnce();
    EXPECT_TRUE(first->UpdateFiring(true, sound));
    EXPECT_FALSE(first->IsFireOnceRequested());
}

TEST_F(GunTest, AnUntargetableTargetIsTrackedButNotFiredAt)
{
    Ship* target = Spawn(2, Vec3(600.0f, 0.0f, 0.0f));
    Step(1);
    auto weapon = MakeWeapon(PAYLOAD_BEAM);
    Gun* gun = MakeGun(*weapon);
    gun->SetTarget(On(target));
    target->SetTargetable(false);
    const float startYaw = gun->m_Yaw;
    bool sound = true;
    bool started = false;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        // Unlike ||, the |= makes the call in each round, which matters because UpdateFiring also
        // turns the turret.
        started |= gun->UpdateFiring(false, sound);
    }
    EXPECT_FALSE(started);
    EXPECT_NE(gun->m_Yaw, startYaw);
    EXPECT_NEAR(gun->m_Yaw, kPi / 2.0f, 0.01f) << "still turned toward it";
    target->SetTargetable(true);
    Step(1);
    EXPECT_TRUE(gun->UpdateFiring(false, sound));
}

TEST_F(GunTest, RechargeTimeFollowsTechsAndTheShipsCrewAndGivesTheChargeFraction)
{
    Ship* ship = Spawn(0, Vec3());
    Step(1);
    auto weapon = MakeWeapon(PAYLOAD_BOLT);
    weapon->m_RechargeTime = 10.0f;
    weapon->m_WeaponClass = WEAPONCLASS_BALLISTIC;
    Gun* gun = MakeGun(*weapon, ship, 0);
    EXPECT_FLOAT_EQ(gun->GetRechargeTime(), 10.0f);

    // Sets the tech's bit for player 0. The tech scales the recharge time by 1 - modifier, and
    // missing crew scales the result again by capacity / crew.
    m_pBattle->GetPlayer(0)->m_Options.m_TechMask.m_Low |= 0x10000;
    const float charged = 10.0f * (1.0f - CombatTechVars::GetVariables().m_VRFtechChargeMod);
    EXPECT_FLOAT_EQ(gun->GetRechargeTime(), charged);
    ship->m_bHasCrew = true;
    ship->m_NumCrew = ship->GetCrewCapacity() / 2;
    // Half of a capacity of 1 would be 0 crew and a division by zero below. An odd capacity does
    // not halve evenly, 41 gives 20 and so 2.05, which is why the factor is worked out from the
    // actual numbers.
    ASSERT_GT(ship->GetCrewCapacity(), 1);
    const float factor = static_cast<float>(ship->GetCrewCapacity()) / static_cast<float>(ship->m_NumCrew);
    EXPECT_NEAR(gun->GetRechargeTime(), charged * factor, 1e-4f);
    // A non-ballistic weapon ignores the tech.
    weapon->m_WeaponClass = WEAPONCLASS_WEAPON;
    EXPECT_NEAR(gun->GetRechargeTime(), 10.0f * factor, 1e-4f);

    // Charge: 0 right after the restart, a quarter after a quarter of it.
    ship->m_NumCrew = ship->GetCrewCapacity();
    // With a full crew and no tech effect the recharge takes 10 seconds again, so 2.5 seconds give
    // 0.25. Another 8 make 10.5, and the fraction stops at 1.
    gun->StartRecharge();
    EXPECT_FALSE(gun->IsRecharged());
    EXPECT_NEAR(gun->GetChargeFraction(), 0.0f, 1e-4f);
    Step(1, 2.5f);
    EXPECT_NEAR(gun->GetChargeFraction(), 0.25f, 1e-3f);
    Step(1, 8.0f);
    EXPECT_TRUE(gun->IsRecharged());
    EXPECT_FLOAT_EQ(gun->GetChargeFraction(), 1.0f);
    weapon->m_RechargeTime = 0.0f;
    gun->m_RechargedTime = m_pBattle->GetTime() + 1.0f;
    // The recharged time still lies one second ahead, so it is the recharge time of 0 that makes
    // the gun count as charged.
    EXPECT_FLOAT_EQ(gun->GetChargeFraction(), 1.0f) << "no recharge time: always charged";

    // A rider weapon without a rider aboard has no charge.
    auto rider = MakeWeapon(PAYLOAD_RIDER);
    Gun* riderGun = MakeGun(*rider);
    EXPECT_FALSE(riderGun->HasLiveRider());
    EXPECT_FLOAT_EQ(riderGun->GetChargeFraction(), 0.0f);
    // A rider docked at its runway (any live entity stands for it here).
    Ship* stand = Spawn(0, Vec3(0.0f, 3000.0f, 0.0f));
    ASSERT_NE(stand, nullptr);
    riderGun->GetLauncher()->m_Rider.Assign(stand);
    EXPECT_TRUE(riderGun->HasLiveRider());
    // No time has passed since the 0 above: the charge comes with the rider, not with waiting.
    EXPECT_FLOAT_EQ(riderGun->GetChargeFraction(), 1.0f);
}

TEST_F(GunTest, AFriendInTheWayBlocksTheShotAHostileDoesNot)
{
    // The three ships stand in line along +y with the blocker halfway. Its player index decides
    // the outcome: player 1 is allied with the shooter's player 0, player 2 is not.
    Ship* shooter = Spawn(0, Vec3());
    Ship* target = Spawn(2, Vec3(0.0f, 900.0f, 0.0f));
    Ship* blocker = Spawn(1, Vec3(0.0f, 450.0f, 0.0f));
    Step(2);
    auto weapon = MakeWeapon(PAYLOAD_BEAM);
    weapon->m_FireControl = FC_REQUIRES_LOS | FC_REQUIRES_INRANGE;
    Gun* gun = MakeGun(*weapon, shooter, 0);
    gun->SetTarget(On(target));
    const Vec3 aim = Position(target->GetShipFrame());

    EXPECT_FALSE(gun->CheckLineOfSight(aim)) << "an ally of the shooter's player";
    EXPECT_FALSE(gun->HasSolution());
    blocker->SetPlayerIndex(2);
    EXPECT_TRUE(gun->CheckLineOfSight(aim)) << "another hostile";
    EXPECT_TRUE(gun->HasFiringSolution(aim, 20.0f, true));
    EXPECT_TRUE(gun->HasSolution());
    // Out of range, or outside a narrow arc: no solution.
    EXPECT_FALSE(gun->HasFiringSolution(Vec3(0.0f, 90000.0f, 0.0f), 20.0f, true));
    gun->m_MinPitch = 1.0f;
    gun->m_MaxPitch = 1.2f;
    EXPECT_FALSE(gun->HasFiringSolution(aim, 20.0f, false));
    // Without the line-of-sight rule a friend never blocks.
    blocker->SetPlayerIndex(1);
    // The blocker is a friend again, so it is the cleared rule that lets the shot through.
    weapon->m_FireControl = 0;
    EXPECT_TRUE(gun->CheckLineOfSight(aim));
}

TEST_F(GunTest, TwoShipsInABattleTheTurretTurnsBurstsFollowTheRechargeAndHitsArriveAfterTheirFlight)
{
    Ship* a = Spawn(0, Vec3());
    Ship* b = Spawn(2, Vec3(600.0f, 0.0f, 0.0f));
    // The ships' own banks stay silent: only the test's gun fires.
    a->SetWeaponsFreeDelay(1e6f);
    b->SetWeaponsFreeDelay(1e6f);
    Step(2);
    struct Case {
        int32_t kind;
        float damage;
    };
    for (const Case c : {Case{PAYLOAD_BEAM, 10.0f}, Case{PAYLOAD_BOLT, 7.0f}}) {
        SCOPED_TRACE(c.kind);
        auto weapon = MakeWeapon(c.kind);
        weapon->m_FireControl = FC_REQUIRES_LOS;
        Gun* gun = MakeGun(*weapon, a, 0);
        gun->SetTarget(On(b));
        const float startYaw = gun->m_Yaw;
        // The ship's health is the sum of its sections' after every hit.
        const float full = b->GetTotalSectionHealth();
        // Health is first set to the sum of the sections, so that a drop below full is a hit and
        // not a difference between the two figures.
        b->SetHealth(full);
        m_pBattle->GetShotQueue().Clear();

        std::vector<float> bursts;
        float firstHit = -1.0f;
        float fired = -1.0f;
        float distance = 0.0f;
        // 150 frames are 5 seconds, enough for a quarter turn, a recharge of 2 seconds and a
        // bolt's flight of about 3 seconds over 600.
        for (int i = 0; i < 150; ++i) {
            Step(1);
            // Health is read after the update that lands hits and before the gun fires, so a beam
            // fired in this round shows its damage in the next one.
            const float before = b->GetHealth();
            if (firstHit < 0.0f && before < full)
                firstHit = m_pBattle->GetTime();
            bool sound = true;
            if (gun->UpdateFiring(false, sound)) {
                bursts.push_back(m_pBattle->GetTime());
                if (fired < 0.0f) {
                    fired = m_pBattle->GetTime();
                    Vec3 d;
                    Vec3Subtract(d, Position(b->GetShipFrame()), Position(*gun->GetMuzzle(0)));
                    distance = Vec3Length(d);
                }
            }
        }
        EXPECT_NE(gun->m_Yaw, startYaw) << "the turret turned";
        ASSERT_GE(bursts.size(), 2u);
        // Firing is tried once a frame, so a burst can come up to one frame after the recharge
        // ends.
        EXPECT_NEAR(bursts[1] - bursts[0], weapon->m_RechargeTime, kFrame + 1e-3f);
        ASSERT_GT(firstHit, 0.0f);
        // Hits land at the start of the frame at or after their due time.
        const float flight = c.kind == PAYLOAD_BEAM ? 0.0f : distance / weapon->m_MuzzleSpeed;
        EXPECT_GE(firstHit, fired + flight - 1e-3f);
        EXPECT_LE(firstHit, fired + flight + kFrame + 1e-3f);
        // Every shot fired has landed but those still on their way.
        const size_t shots = bursts.size() * static_cast<size_t>(gun->GetNumMuzzles());
        // Bolts of a later burst may still be in flight when the loop ends. Taking the queue's
        // count off leaves the hits that landed, at 10 or 7 apiece.
        const size_t landed = shots - m_pBattle->GetShotQueue().GetCount();
        EXPECT_FLOAT_EQ(b->GetHealth(), full - c.damage * static_cast<float>(landed));
        // The weapon dies at the end of this round, so its gun has to go first.
        m_Guns.clear();
    }
}

TEST_F(GunTest, QueuedHitsCarryTheShootersPlayerAndTheCountedFlagInDueOrder)
{
    Ship* a = Spawn(0, Vec3());
    Ship* b = Spawn(2, Vec3(500.0f, 0.0f, 0.0f));
    Step(2);
    ShotQueue& queue = m_pBattle->GetShotQueue();
    queue.Clear();
    TargetRef target = On(b);
    QueuedShot late;
    late.m_DueTime = m_pBattle->GetTime() + 1.0f;
    late.m_Target = target;
    late.m_Damage = 1.0f;
    QueuedShot early = late;
    early.m_DueTime = m_pBattle->GetTime() + 0.5f;
    QueuedShot tie = early;
    ASSERT_TRUE(queue.Add(late));
    ASSERT_TRUE(queue.Add(early));
    ASSERT_TRUE(queue.Add(tie));
    ASSERT_EQ(queue.GetCount(), 3u);
    // The late shot was added first yet ends up last; the two due at 0.5 are ordered by their shot
    // numbers.
    EXPECT_LT(queue.GetShots()[0].m_ShotNumber, queue.GetShots()[1].m_ShotNumber) << "ties by shot number";
    EXPECT_FLOAT_EQ(queue.GetShots()[2].m_DueTime, late.m_DueTime);
    TargetRef point;
    point.SetPoint(Vec3(1.0f, 2.0f, 3.0f), 0.0f);
    QueuedShot nowhere;
    nowhere.m_Target = point;
    {
        LogCapture quiet(0);
        // A bare point names no actor to take the damage, so the queue refuses the shot.
        EXPECT_FALSE(queue.Add(nowhere));
    }
    queue.Clear();

    // A fired shot: the shooter's player and the counted-hit flag, damage
    // from the range table at its distance.
    auto weapon = MakeWeapon(PAYLOAD_BOLT);
    std::shared_ptr<PayloadEdict> launcher;
    ASSERT_TRUE(PayloadEdict::Create(weapon.get(), 0, a, 0, launcher));
    EXPECT_TRUE(launcher->IsAimedWithLead());
    FireRecord record;
    Frame muzzle;
    muzzle.UpdateWorld();
    record.m_pMuzzle = &muzzle;
    record.m_Target = target;
    launcher->Fire(record);
    ASSERT_EQ(queue.GetCount(), 1u);
    // A reference into the queue, to be read before Step lands the shot and empties the queue.
    const QueuedShot& shot = queue.GetShots()[0];
    EXPECT_EQ(shot.m_AttackerPlayer, 0);
    EXPECT_EQ(shot.m_Flags & DamageInfo::FLAG_COUNTED_HIT, DamageInfo::FLAG_COUNTED_HIT);
    EXPECT_FLOAT_EQ(shot.m_Damage, weapon->m_pPayload ? 7.0f : 0.0f);
    EXPECT_NEAR(shot.m_DueTime - m_pBattle->GetTime(), 500.0f / weapon->m_MuzzleSpeed, 0.01f);
    const float full = b->GetTotalSectionHealth();
    // 80 frames are 2.67 seconds, just past the flight of 500 / 200 = 2.5, so the one shot has
    // landed and cost 7.
    Step(80);
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_FLOAT_EQ(b->GetHealth(), full - 7.0f);

    // No weapon or an unknown kind: no launcher.
    {
        LogCapture quiet(0);
        EXPECT_FALSE(PayloadEdict::Create(nullptr, 0, a, 0, launcher));
        weapon->m_PayloadKind = PAYLOAD_NONE;
        EXPECT_FALSE(PayloadEdict::Create(weapon.get(), 0, a, 0, launcher));
        // The launcher made earlier is not kept: after these failures the output pointer is null.
        EXPECT_EQ(launcher, nullptr);
    }
}

} // namespace guntest
