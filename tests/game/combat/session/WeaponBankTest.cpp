// Weapon banks on real ships in a real battle: which orders they take, the
// queue and the targeted-by bookkeeping, betrayal, fallback and only-my-target,
// hold fire, the think schedule, energy absorption and the combat commands.
// The banks' weapons are swapped for test weapons so each rule gets the
// weapon it needs. BankFiringWithGunsTest needs guns that really aim.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace weaponbanktest {

using battletest::LogCapture;
using battletest::MakeLaunch;

// The class decides more than the look of a shot: the tests below rely on class 3 taking part in
// energy absorption and on class 16 holding fire at low speed.
constexpr int32_t kClassLaser = 3;
constexpr int32_t kClassMine = 16;

// Builds the launch record in memory from three section files. The paths are relative to the data
// directory that the suite's setup mounts, so that setup has to run first.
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

// An ordinary order: zero offset and no force fire. A test that needs force fire sets the flag on
// the returned copy.
TargetRef On(Actor* actor)
{
    TargetRef target;
    target.Set(actor, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, false);
    return target;
}

// A point on the x axis with no actor behind it, so a bank that queues it has a target while
// GetFrontActor gives null. The differing x values let a test tell queue entries apart.
TargetRef AtPoint(float x)
{
    TargetRef target;
    target.SetPoint(Vec3{x, 0.0f, 0.0f}, 5.0f);
    return target;
}

class WeaponBankTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Starts the file system anew, whatever an earlier suite in the same process left mounted.
        // The species, constants and definitions below are all read through it, so it comes first.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // The result is kept and asserted in SetUp, so each test stops there when the definitions
        // failed to load instead of running on without them.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        // The baseline weapon can be ordered about but has neither blindfire nor a manual toggle,
        // and its queue size is left at the default, which behaves as a queue of one. Tests add
        // the one property they need through Variant.
        m_Standard.m_WeaponClass = kClassLaser;
        m_Standard.m_TurretSize = TURRET_SMALL;
        m_Standard.m_FireControl = FC_REQUIRES_LOS;
        m_Standard.m_FireControl2 = FC2_CONTROLLABLE;
        m_Standard.m_Range = 2200.0f;
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(MakeLaunch(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        // The ship under test belongs to player 0 and sits at the origin, so a spawn position
        // elsewhere is also the offset from it.
        m_pMine = Spawn(0, Vec3{0.0f, 0.0f, 0.0f});
        ASSERT_NE(m_pMine, nullptr);
        ASSERT_NE(m_pMine->GetWeapons(), nullptr);
        // m_Live points into the ship's own bank container. The pointers hold for a test because
        // banks keep their place even after losing their guns.
        for (WeaponBank& bank : m_pMine->GetWeapons()->GetBanks()) {
            if (bank.m_LiveGuns > 0)
                m_Live.push_back(&bank);
        }
        ASSERT_GE(m_Live.size(), 2u) << "the destroyer needs two banks with guns";
    }
    // Runs before the fixture's members are destroyed, so the guns are gone before m_Standard and
    // m_Variants, which they point at.
    void TearDown() override { m_pBattle.reset(); }

    // The covers are rebuilt as a frame would, so the new ship is in the
    // players' sensor pictures at once.
    ShipBase* Spawn(int32_t player, const Vec3& at)
    {
        ShipBase* ship = m_pBattle->SpawnShip(Destroyer(player), at, Quat());
        // Ships placed about the origin stand inside the planet: they must not crash into it.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        m_pBattle->GetSensing().RunVisibilityPass();
        return ship;
    }

    // Every gun of the bank fires the weapon from now on.
    static void Arm(WeaponBank& bank, const Weapon& weapon)
    {
        // m_GunCount is the number of slots, and a slot may have no gun, hence the null check. The
        // gun stores the weapon's address, so pass m_Standard or a Variant and never a temporary.
        for (int32_t slot = 0; slot < bank.m_GunCount; ++slot) {
            if (Gun* gun = bank.GetGun(slot)) {
                gun->m_pWeapon = &weapon;
                gun->m_pTurretSpec = nullptr;
            }
        }
        // Has to follow the loop: the bank works out its own kind from the weapon its guns now
        // hold, for example that a tiny turret makes it point defence.
        bank.Refresh();
    }

    // A weapon like the standard one with a change.
    template <class Fn> Weapon& Variant(Fn&& change)
    {
        // Five fields are copied from the standard weapon and the change is applied last, so it
        // may override any of them. Everything else keeps the Weapon defaults.
        auto weapon = std::make_unique<Weapon>();
        weapon->m_WeaponClass = m_Standard.m_WeaponClass;
        weapon->m_TurretSize = m_Standard.m_TurretSize;
        weapon->m_FireControl = m_Standard.m_FireControl;
        weapon->m_FireControl2 = m_Standard.m_FireControl2;
        weapon->m_Range = m_Standard.m_Range;
        change(*weapon);
        m_Variants.push_back(std::move(weapon));
        // The reference stays valid when later variants are added: a growing vector moves the
        // unique_ptrs, not the weapons they own.
        return *m_Variants.back();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    // The weapons outlive the battle whose guns point at them.
    Weapon m_Standard;
    std::vector<std::unique_ptr<Weapon>> m_Variants;
    std::unique_ptr<GameCombatSim> m_pBattle;
    ShipBase* m_pMine = nullptr;
    std::vector<WeaponBank*> m_Live;
};

std::unique_ptr<GameDefinitions> WeaponBankTest::s_pDefinitions;
bool WeaponBankTest::s_bLoaded = false;

// One bank is armed again and again, and its queue carries over between the steps, so their order
// matters.
TEST_F(WeaponBankTest, OrdersAreRefusedOrQueuedByTheBanksKind)
{
    ShipBase* enemy = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    WeaponBank& bank = *m_Live[0];

    // The variant still has the controllable flag from the standard weapon; the tiny turret size
    // alone turns the orders away.
    Arm(bank, Variant([](Weapon& w) { w.m_TurretSize = TURRET_TINY; }));
    ASSERT_TRUE(bank.IsPointDefence());
    EXPECT_FALSE(bank.OrderTarget(On(enemy))) << "point defence takes no orders";
    EXPECT_FALSE(bank.OrderTarget(TargetRef())) << "not even clear targets";
    EXPECT_TRUE(bank.m_TargetQueue.empty());

    Arm(bank, m_Standard);
    EXPECT_FALSE(bank.OrderTarget(AtPoint(50.0f))) << "a point needs blindfire";
    EXPECT_TRUE(bank.OrderTarget(On(enemy)));
    ASSERT_EQ(bank.m_TargetQueue.size(), 1u);
    EXPECT_EQ(bank.GetFrontActor(), enemy);
    EXPECT_EQ(bank.m_TargetQueue[0].m_HitPos.x, 0.0f) << "a non-pinpoint bank aims at the origin";

    // The queue still holds the enemy from the order before, so a size of 1 after the next order
    // means replacement and not a first entry.
    Arm(bank, Variant([](Weapon& w) { w.m_FireControl2 |= FC2_BLINDFIRE; }));
    EXPECT_TRUE(bank.OrderTarget(AtPoint(50.0f)));
    ASSERT_EQ(bank.m_TargetQueue.size(), 1u) << "a queue of one: the new order replaces the old";
    EXPECT_EQ(bank.GetFrontActor(), nullptr);
    // Both steps look through the queue and drop targets that are no longer valid. A point has no
    // actor to resolve, and must not be taken for a target that has died.
    bank.Think();
    bank.UpdateFiring();
    ASSERT_EQ(bank.m_TargetQueue.size(), 1u);
    EXPECT_TRUE(bank.m_TargetQueue[0].HasTarget()) << "a blindfire point is kept";
    EXPECT_EQ(bank.m_TargetQueue[0].GetWorldPosition().x, 50.0f);

    Arm(bank, Variant([](Weapon& w) {
            w.m_FireControl2 |= FC2_BLINDFIRE;
            w.m_TargetQueueSize = 3;
        }));
    // An empty target is the order to clear, and a controllable bank accepts it. It also removes
    // the point at 50, so the count below starts from nothing.
    EXPECT_TRUE(bank.OrderTarget(TargetRef()));
    EXPECT_TRUE(bank.m_TargetQueue.empty());
    EXPECT_FALSE(bank.m_Target.HasTarget());
    // With room for three, the orders 1, 2, 3 and 4 leave 2, 3 and 4 in the queue, oldest first.
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        EXPECT_TRUE(bank.OrderTarget(AtPoint(x)));
    ASSERT_EQ(bank.m_TargetQueue.size(), 3u);
    EXPECT_EQ(bank.m_TargetQueue[0].m_HitPos.x, 2.0f) << "the fourth order drops the oldest";
    EXPECT_EQ(bank.m_TargetQueue[2].m_HitPos.x, 4.0f);

    // Pending orders have a list of their own, which shows what has been issued but not yet
    // executed.
    EXPECT_TRUE(bank.OrderPendingTarget(AtPoint(9.0f)));
    EXPECT_EQ(bank.m_PendingTargets.size(), 1u);
    EXPECT_EQ(bank.m_TargetQueue.size(), 3u) << "a pending order leaves the queue alone";
}

TEST_F(WeaponBankTest, ForceFireOnAnAllyRecordsABetrayal)
{
    ShipBase* ally = Spawn(1, Vec3{0.0f, 600.0f, 0.0f});
    WeaponBank& bank = *m_Live[0];
    Arm(bank, m_Standard);
    // A relation above 0 means allied. Without this the refusal below would prove nothing about
    // allies.
    ASSERT_GT(m_pBattle->GetRelation(0, 1), 0);

    // Without force fire the order is refused and the alliance is untouched; a refused order must
    // not count as a betrayal.
    EXPECT_FALSE(bank.OrderTarget(On(ally)));
    EXPECT_GT(m_pBattle->GetRelation(0, 1), 0);

    TargetRef forced = On(ally);
    forced.m_bForceFire = 1;
    LogCapture log(2);
    // The same target with force fire is accepted, and accepting it is enough to drop the relation
    // to 0. No shot has to be fired.
    EXPECT_TRUE(bank.OrderTarget(forced));
    EXPECT_EQ(bank.GetFrontActor(), ally);
    EXPECT_EQ(m_pBattle->GetRelation(0, 1), 0) << log.Text();
    // The message counts players from 1, so indexes 0 and 1 appear as players 1 and 2.
    EXPECT_NE(log.Text().find("Player 1 has betrayed allied player 2"), std::string::npos) << log.Text();
}

TEST_F(WeaponBankTest, AnEnemyCarryingAnAlliedShipIsNoTarget)
{
    ShipBase* enemy = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    ShipBase* ally = Spawn(1, Vec3{0.0f, 900.0f, 0.0f});
    WeaponBank& bank = *m_Live[0];
    Arm(bank, m_Standard);
    // The enemy is valid before the ally is attached, so the refusal afterwards can be put down to
    // the attachment alone.
    EXPECT_TRUE(bank.IsValidTarget(enemy, false));
    enemy->AddAttachedShip(ally);
    EXPECT_FALSE(bank.IsValidTarget(enemy, false));
    EXPECT_FALSE(bank.OrderTarget(On(enemy)));
}

TEST_F(WeaponBankTest, PlanetsAreAimedAtWholeUntilExcluded)
{
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    // Gives the planet to player 2, an enemy of the firing ship's player, so that it may be
    // attacked at all.
    planet->SetPlayerIndex(2);
    WeaponBank& bank = *m_Live[0];
    Arm(bank, m_Standard);

    TargetRef aimed;
    // The offset of 5 on each axis is meant to be lost. The queued entry takes the centre and
    // radius of the planet's picking sphere as a fixed point, yet still names the planet as its
    // actor.
    aimed.Set(planet, Vec3{5.0f, 5.0f, 5.0f}, 0.0f, false);
    ASSERT_TRUE(bank.OrderTarget(aimed));
    const Sphere& bounds = planet->GetWorldPickingSphere();
    ASSERT_EQ(bank.GetFrontActor(), planet);
    EXPECT_TRUE(bank.m_TargetQueue[0].m_bInFixedSpace);
    EXPECT_EQ(bank.m_TargetQueue[0].m_HitPos.x, bounds.center.x);
    EXPECT_EQ(bank.m_TargetQueue[0].m_Radius, bounds.radius);

    // The queue is judged before the flag changes: the planet goes at the next think.
    bank.SetPlanetsExcluded(true);
    EXPECT_EQ(bank.GetFrontActor(), planet);
    // New orders are refused as soon as the flag is set, although the older order is still queued.
    EXPECT_FALSE(bank.OrderTarget(aimed));
    bank.Think();
    EXPECT_EQ(bank.GetFrontActor(), nullptr);
    // Dropping the planet must also take the bank out of the ship's count of targeting banks, or
    // the ship would go on counting as an attacker.
    EXPECT_EQ(m_pMine->GetWeapons()->m_TargetingBanks, 0);
}

// Two counts are kept in step here: m_TargetingBanks on the attacker counts banks with an actor at
// the front of the queue, and GetTargetedByCount on the target counts attacking ships, not banks.
TEST_F(WeaponBankTest, TargetedByCountsFollowTheQueueFronts)
{
    ShipBase* enemy = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    ShipBase* doomed = Spawn(2, Vec3{0.0f, -600.0f, 0.0f});
    ShipWeapons& weapons = *m_pMine->GetWeapons();
    for (WeaponBank* bank : m_Live)
        Arm(*bank, m_Standard);

    CombatCommandShipAttack attack;
    // An attacker is a ship id with a mask of its banks. With All, each live bank gets the same
    // order, so m_TargetingBanks equals m_Live.size() while the enemy still counts one ship.
    attack.m_Attackers.push_back({static_cast<int32_t>(m_pMine->GetID()), WeaponBankMask::All()});
    attack.m_TargetId = static_cast<int32_t>(enemy->GetID());
    m_pBattle->ExecuteCommand(attack);
    EXPECT_EQ(weapons.m_TargetingBanks, static_cast<int32_t>(m_Live.size()));
    EXPECT_EQ(enemy->GetTargetedByCount(), 1) << "one ship targets it, however many banks";
    for (WeaponBank* bank : m_Live)
        EXPECT_EQ(bank->GetFrontActor(), enemy);

    CombatCommandShipClearTargets clear;
    // The clear command names ships and no banks, so it empties the queues of the whole ship and
    // both counts return to 0.
    clear.m_Ships = {static_cast<int32_t>(m_pMine->GetID())};
    m_pBattle->ExecuteCommand(clear);
    EXPECT_EQ(weapons.m_TargetingBanks, 0);
    EXPECT_EQ(enemy->GetTargetedByCount(), 0);

    // Banks of one ship on two actors: each actor counts the ship once, and
    // both counts fall back to 0 whichever bank lets go first.
    ASSERT_TRUE(m_Live[0]->OrderTarget(On(enemy)));
    ASSERT_TRUE(m_Live[1]->OrderTarget(On(doomed)));
    EXPECT_EQ(enemy->GetTargetedByCount(), 1);
    EXPECT_EQ(doomed->GetTargetedByCount(), 1);
    // Bank 0 held the ship's last claim on this enemy, so its count falls to 0. Bank 1 still aims
    // at the other ship, whose count must not move.
    ASSERT_TRUE(m_Live[0]->OrderTarget(TargetRef()));
    EXPECT_EQ(enemy->GetTargetedByCount(), 0);
    EXPECT_EQ(doomed->GetTargetedByCount(), 1);
    ASSERT_TRUE(m_Live[1]->OrderTarget(TargetRef()));
    EXPECT_EQ(doomed->GetTargetedByCount(), 0);
    EXPECT_EQ(weapons.m_TargetingBanks, 0);

    // A front that leaves the battle takes its count with it.
    attack.m_TargetId = static_cast<int32_t>(doomed->GetID());
    m_pBattle->ExecuteCommand(attack);
    EXPECT_EQ(doomed->GetTargetedByCount(), 1);
    // The pointer to the destroyed ship must not be used from here on, so the checks look at the
    // attacker's side: the next think finds the front gone and releases it.
    m_pBattle->DestroyEntity(doomed);
    weapons.Think();
    EXPECT_EQ(weapons.m_TargetingBanks, 0);
    for (WeaponBank* bank : m_Live)
        EXPECT_EQ(bank->GetFrontActor(), nullptr);
}

TEST_F(WeaponBankTest, OnlyMyTargetIdlesWhereAFallbackWouldBeTaken)
{
    ShipBase* far = Spawn(2, Vec3{0.0f, 8000.0f, 0.0f});
    ShipBase* near = Spawn(2, Vec3{0.0f, 500.0f, 0.0f});
    // Takes gun arcs and aiming out of the question, so that range decides: the weapon reaches
    // 2200, one enemy is at 8000 and the other at 500.
    m_pMine->GetWeapons()->m_bIgnoreFiringSolutionConstraints = true;
    WeaponBank& bank = *m_Live[0];
    Arm(bank, m_Standard);

    m_pBattle->Update(0.01f, true); // the world's partition takes in the new ships
    // The ordered target is out of range: the bank takes the nearest it may.
    ASSERT_TRUE(bank.OrderTarget(On(far)));
    // The queue and m_Target are separate: the queue holds what was ordered, and m_Target what the
    // bank engages now. A fallback changes the second and leaves the first.
    EXPECT_EQ(bank.m_Target.GetActor(), near);
    EXPECT_EQ(bank.GetFrontActor(), far) << "the order stays queued";

    // Takes effect at once, without a think in between: the fallback at 500 is dropped and the
    // ordered ship is still out of reach, so the bank has no target.
    bank.SetOnlyMyTarget(true);
    EXPECT_TRUE(bank.IsOnlyMyTarget());
    EXPECT_FALSE(bank.m_Target.HasTarget()) << "only my target: idle, no fallback";

    // Clearing m_FireControl2 removes the controllable flag, and the setter then ignores the
    // request.
    Arm(*m_Live[1], Variant([](Weapon& w) { w.m_FireControl2 = 0; }));
    m_Live[1]->SetOnlyMyTarget(true);
    EXPECT_FALSE(m_Live[1]->IsOnlyMyTarget()) << "only for controllable weapons";
}

// The effective hold fire combines several causes: the bank's own switch, the ship's speed for
// mine layers, and the toggle state. Each is tested here by itself on the same bank.
TEST_F(WeaponBankTest, HoldFireForMineLayersToggledWeaponsAndLocks)
{
    WeaponBank& bank = *m_Live[0];
    Arm(bank, Variant([](Weapon& w) { w.m_WeaponClass = kClassMine; }));
    // The limit is a share of the ship's own top speed, and 19% and 21% lie on either side of it.
    const float top = m_pMine->m_forceLimits.m_MaxSpeed;
    ASSERT_GT(top, 0.0f);
    m_pMine->SetVelocity(Vec3{0.19f * top, 0.0f, 0.0f});
    EXPECT_TRUE(bank.GetEffectiveHoldFire()) << "19% of top speed lays no mines";
    m_pMine->SetVelocity(Vec3{0.21f * top, 0.0f, 0.0f});
    EXPECT_FALSE(bank.GetEffectiveHoldFire()) << "21% does";

    // Back to the laser class, so the ship's speed no longer matters and the toggle alone decides.
    Arm(bank, Variant([](Weapon& w) { w.m_FireControl |= FC_MANUAL_TOGGLE; }));
    EXPECT_TRUE(bank.GetEffectiveHoldFire()) << "a toggled weapon starts switched off";
    bank.m_Flags2 |= WeaponBank::FLAG2_TOGGLED_ON;
    EXPECT_FALSE(bank.GetEffectiveHoldFire());

    // Locking also switches hold fire on, so the release that follows is ignored. Unlocking clears
    // both the lock and the hold.
    bank.LockHoldFire(true);
    bank.SetHoldFire(false);
    EXPECT_TRUE(bank.IsHoldFire()) << "locked";
    EXPECT_TRUE(bank.GetEffectiveHoldFire());
    bank.LockHoldFire(false);
    EXPECT_FALSE(bank.IsHoldFire());
    EXPECT_FALSE(bank.IsHoldFireLocked());

    LogCapture log(2);
    bank.SetGroup(2);
    // Group 3 is out of range: the bank logs a warning and stays in group 2.
    bank.SetGroup(3);
    EXPECT_EQ(bank.GetGroup(), 2);
    EXPECT_NE(log.Text().find("Ignoring attempt to assign gun bank to invalid group."), std::string::npos);
}

TEST_F(WeaponBankTest, StandardBanksThinkEveryTimeoutPointDefenceEveryPDTimeout)
{
    ShipWeapons& weapons = *m_pMine->GetWeapons();
    const float timeout = weapons.GetTimeout();
    const float pdTimeout = weapons.GetPDTimeout();
    // These two limits make the test work: within 3 seconds of battle the standard banks must not
    // come due again, while point defence must do so at least once.
    ASSERT_GT(timeout, 3.0f);
    ASSERT_LT(pdTimeout, 3.0f);
    EXPECT_EQ(weapons.m_NextThink, 0.0f) << "nothing before weapons free";
    m_pMine->m_WeaponsFreeTime = 0.0f;
    m_pMine->UpdateWeapons();
    // The battle clock is still at 0, so the next think times equal the bare timeouts.
    EXPECT_EQ(weapons.m_NextThink, timeout) << "the first step runs both thinks";
    EXPECT_EQ(weapons.m_NextPDThink, pdTimeout);

    char id[16];
    // Log lines begin with the ship's id, and the prefix keeps other ships' thinking out of the
    // search. Ten characters and the terminator fit into the 16 bytes.
    std::snprintf(id, sizeof(id), "[%08x]", m_pMine->GetID());
    // Opened after the first step, which ran both thinks and would otherwise leave a standard line
    // in the log.
    LogCapture log(4);
    // A step of 0.25 has an exact binary form, so the clock reaches 3.0 after 12 updates without
    // rounding drift.
    while (m_pBattle->GetTime() < 3.0f)
        m_pBattle->Update(0.25f, true);
    const std::string text = log.Text();
    EXPECT_EQ(text.find(std::string(id) + " ShipWeapons standard gun banks are thinking."),
              std::string::npos);
    EXPECT_NE(text.find(std::string(id) + " ShipWeapons point defence gun banks are thinking."),
              std::string::npos);
    EXPECT_EQ(weapons.m_NextThink, timeout);
    // Point defence has been scheduled again, and its next think lies no more than one timeout
    // ahead of the clock.
    EXPECT_GT(weapons.m_NextPDThink, pdTimeout);
    EXPECT_LE(weapons.m_NextPDThink, m_pBattle->GetTime() + pdTimeout);
}

TEST_F(WeaponBankTest, SectionBankWithoutAnyWeaponTakesTheRedLaserWithTwoWarnings)
{
    SectionBank block;
    block.m_TurretClass = TURRET_MISSILE;
    block.m_TurretSize = TURRET_TINY; // no default for a tiny missile mount
    SectionGunBank bank;
    LogCapture log(2);
    // The list of weapons is empty and the id matches none, so the choice fails on the supplied
    // weapon first, then on a default for the mount, and ends at the red laser. The first warning
    // carries the id and the second the file chosen.
    bank.ChooseWeapon(block, {}, 987654);
    ASSERT_NE(bank.m_pWeapon, nullptr);
    EXPECT_NE(bank.m_pWeapon->m_FilePath.find("las_red"), std::string::npos) << bank.m_pWeapon->m_FilePath;
    const std::string text = log.Text();
    EXPECT_NE(text.find("[987654] Could not find weapon definition for ths supplied weapon ID."),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "[Weapons/las_red.weapon] No weapon matches for gun bank. Picking this insensitive default."),
        std::string::npos)
        << text;
}

TEST_F(WeaponBankTest, ABankWithoutGunsKeepsItsSlotAndDropsItsTargets)
{
    ShipBase* enemy = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    ShipWeapons& weapons = *m_pMine->GetWeapons();
    WeaponBank& bank = *m_Live[0];
    Arm(bank, m_Standard);
    ASSERT_TRUE(bank.OrderTarget(On(enemy)));
    // A copy of the state at this moment. It does not follow the bank, which is why it is fetched
    // again after the guns are gone.
    WeaponState state = bank.GetWeaponState();
    EXPECT_TRUE(IsWeaponUsable(&state));
    const size_t banks = weapons.GetBanks().size();

    std::vector<Gun*> guns;
    // The guns are gathered before any is reported destroyed, because OnGunDestroyed changes the
    // bank whose slots this loop walks.
    for (int32_t slot = 0; slot < bank.m_GunCount; ++slot)
        guns.push_back(bank.GetGun(slot));
    for (Gun* gun : guns)
        weapons.OnGunDestroyed(gun);
    // Masks and commands address a bank by section and index, so an empty bank has to keep its
    // place or the banks after it would shift.
    EXPECT_EQ(weapons.GetBanks().size(), banks);
    EXPECT_EQ(bank.m_LiveGuns, 0);
    EXPECT_EQ(bank.m_pRepresentative, nullptr);
    // With no representative gun left to ask, the charge must come out as 0.
    EXPECT_EQ(bank.GetChargeFraction(), 0.0f);
    // The status update is also where the bank lets go of its queue, and with it the enemy's
    // targeted-by count.
    bank.UpdateStatus();
    EXPECT_EQ(bank.m_Status, 0);
    EXPECT_TRUE(bank.m_TargetQueue.empty());
    EXPECT_EQ(enemy->GetTargetedByCount(), 0);
    state = bank.GetWeaponState();
    EXPECT_FALSE(IsWeaponUsable(&state));
    EXPECT_FALSE(bank.OrderTarget(On(enemy))) << "no live gun, no valid target";
}

TEST_F(WeaponBankTest, EnergyAbsorptionRechargesGunsBySize)
{
    ShipWeapons& weapons = *m_pMine->GetWeapons();
    WeaponBank& bank = *m_Live[0];
    // Puts each gun 100 seconds away from being ready, so that a recharged time of 0 afterwards
    // can only come from absorbed energy.
    auto recharging = [&](const Weapon& weapon) {
        Arm(bank, weapon);
        for (int32_t slot = 0; slot < bank.m_GunCount; ++slot) {
            if (Gun* gun = bank.GetGun(slot))
                gun->m_RechargedTime = m_pBattle->GetTime() + 100.0f;
        }
    };
    // Counts the guns that absorption made ready at once; slots without a gun do not count.
    auto done = [&] {
        int32_t count = 0;
        for (int32_t slot = 0; slot < bank.m_GunCount; ++slot) {
            const Gun* gun = bank.GetGun(slot);
            count += gun && gun->GetRechargedTime() == 0.0f ? 1 : 0;
        }
        return count;
    };
    // Eighteen points must be more than enough for all small guns of the bank, so the last case
    // ends with points to spare.
    ASSERT_LT(bank.m_LiveGuns, 18);

    struct Case {
        int32_t m_TurretSize;
        int32_t m_Level;
        int32_t m_Done;
        int32_t m_Left;
    };
    const int32_t all = bank.m_LiveGuns;
    // A level is worth points and a gun costs points by its turret size; what cannot be spent is
    // kept. With two small guns, level 3 gives 18 points, recharges both for 1 each and leaves 16.
    // For a medium gun, the single point of level 1 is short of 3 and stays.
    const Case cases[] = {
        {TURRET_SMALL, 0, 1, 0},          // one point, one small gun
        {TURRET_TINY, 1, 1, 0},           // one point, one tiny gun
        {TURRET_MEDIUM, 1, 0, 1},         // a medium gun costs three
        {TURRET_LARGE, 3, 1, 0},          // eighteen points, one large gun
        {TURRET_SMALL, 3, all, 18 - all}, // or every small one, the rest kept
    };
    for (const Case& c : cases) {
        // Unspent points carry over to the next absorption, so the 1 left by the medium case would
        // otherwise add to the large one.
        weapons.m_AbsorbedEnergy = 0;
        recharging(Variant([&](Weapon& w) { w.m_TurretSize = c.m_TurretSize; }));
        weapons.AddEnergyAbsorption(bank.m_SectionIndex, c.m_Level);
        EXPECT_EQ(done(), std::min(c.m_Done, all)) << c.m_TurretSize << " " << c.m_Level;
        EXPECT_EQ(weapons.m_AbsorbedEnergy, c.m_Left) << c.m_TurretSize << " " << c.m_Level;
    }

    // Only energy weapons absorb, and a bank without guns does nothing.
    weapons.m_AbsorbedEnergy = 0;
    recharging(Variant([](Weapon& w) { w.m_WeaponClass = kClassMine; }));
    weapons.AddEnergyAbsorption(bank.m_SectionIndex, 0);
    EXPECT_EQ(done(), 0);
    EXPECT_EQ(weapons.m_AbsorbedEnergy, 1);
    // Built with an empty gun list. The points are passed by reference and reduced by what is
    // spent, so 5 coming back unchanged means nothing was used.
    WeaponBank empty(weapons, BankBuildRecord{0, 0, 0, 30}, {});
    int32_t points = 5;
    empty.AbsorbEnergy(TURRET_SMALL, points);
    EXPECT_EQ(points, 5);
}

// Commands work in two stages: OnIssued marks the order as pending for display, and ExecuteCommand
// changes what the banks really do. The two banks carry different weapons to show which of them a
// command for all banks affects.
TEST_F(WeaponBankTest, CombatCommandsReachTheBanks)
{
    const int32_t me = static_cast<int32_t>(m_pMine->GetID());
    WeaponBank& toggled = *m_Live[0];
    WeaponBank& plain = *m_Live[1];
    Arm(toggled, Variant([](Weapon& w) { w.m_FireControl |= FC_MANUAL_TOGGLE; }));
    Arm(plain, m_Standard);

    CombatCommandShipToggleBank toggle;
    toggle.m_Ships = {me};
    toggle.m_Banks = WeaponBankMask::All();
    toggle.m_bOn = true;
    // The bank shows the pending mark now, while the real switch waits for the execution.
    toggle.OnIssued();
    EXPECT_TRUE(toggled.m_Flags2 & WeaponBank::FLAG2_TOGGLE_PENDING);
    EXPECT_FALSE(toggled.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON);
    m_pBattle->ExecuteCommand(toggle);
    EXPECT_TRUE(toggled.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON);
    EXPECT_FALSE(plain.m_Flags2 & (WeaponBank::FLAG2_TOGGLED_ON | WeaponBank::FLAG2_TOGGLE_PENDING))
        << "only manual-toggle weapons";

    CombatCommandShipFireOnce once;
    once.m_Ships = {me};
    once.m_Banks = WeaponBankMask::All();
    m_pBattle->ExecuteCommand(once);
    EXPECT_TRUE(plain.m_pRepresentative->IsFireOnceRequested());

    Arm(plain, Variant([](Weapon& w) { w.m_FireControl |= FC_MANUAL_TARGET; }));
    // Clears the request left by the command before, so that the check sees the result of the
    // second one alone.
    plain.m_pRepresentative->m_GunFlags = 0;
    m_pBattle->ExecuteCommand(once);
    EXPECT_FALSE(plain.m_pRepresentative->IsFireOnceRequested()) << "a manual-target weapon needs a front";

    CombatCommandShipSetHoldFire hold;
    hold.m_Ships = {me};
    hold.m_Banks = WeaponBankMask{};
    // The mask has one entry per section and one bit per bank in it, so this names the plain bank
    // and no other.
    hold.m_Banks.m_Masks[plain.m_SectionIndex] = 1u << plain.m_BankIndex;
    hold.m_bHold = true;
    m_pBattle->ExecuteCommand(hold);
    EXPECT_TRUE(plain.IsHoldFire());
    // The ship gives the same answer when asked by section and bank index.
    EXPECT_TRUE(m_pMine->GetBankHoldFire(plain.m_SectionIndex, plain.m_BankIndex));
    EXPECT_FALSE(toggled.IsHoldFire());

    Arm(plain, m_Standard);
    CombatCommandShipSetOnlyMyTarget only;
    only.m_Ships = {me};
    only.m_Banks = WeaponBankMask::All();
    only.m_bOnly = true;
    m_pBattle->ExecuteCommand(only);
    EXPECT_TRUE(plain.IsOnlyMyTarget());

    // A target gone before the order arrives leaves the point of the offset:
    // only a blindfire bank takes it.
    ShipBase* gone = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    CombatCommandShipAttack attack;
    attack.m_Attackers.push_back({me, WeaponBankMask::All()});
    // The id is taken while the ship still lives; after DestroyEntity below the pointer must not
    // be used.
    attack.m_TargetId = static_cast<int32_t>(gone->GetID());
    attack.m_Offset = Vec3{7.0f, 8.0f, 0.0f};
    attack.m_TargetFlags = 3;
    m_pBattle->DestroyEntity(gone);
    Arm(toggled, Variant([](Weapon& w) { w.m_FireControl2 |= FC2_BLINDFIRE; }));
    // Issuing already finds the target gone and shows the bare point as pending, with the queue
    // still empty.
    attack.OnIssued();
    ASSERT_EQ(toggled.m_PendingTargets.size(), 1u);
    EXPECT_TRUE(toggled.m_TargetQueue.empty()) << "issuing shows the order without executing it";
    m_pBattle->ExecuteCommand(attack);
    ASSERT_EQ(toggled.m_TargetQueue.size(), 1u);
    EXPECT_EQ(toggled.m_TargetQueue[0].GetActor(), nullptr);
    EXPECT_EQ(toggled.m_TargetQueue[0].m_HitPos.x, 7.0f);
    EXPECT_TRUE(toggled.m_TargetQueue[0].m_bForceFire);
    // This bank got the same order but has no blindfire, so it refuses the point.
    EXPECT_TRUE(plain.m_TargetQueue.empty());

    CombatCommandShipReleaseGrapple release;
    release.m_Ships = {me};
    m_pBattle->ExecuteCommand(release); // no grapple: nothing to let go
}

TEST_F(WeaponBankTest, AnActorLeavingTheFieldLeavesTheOrdersAndTargetsOfEveryFieldedShip)
{
    ShipBase* enemy = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    ShipBase* other = Spawn(2, Vec3{0.0f, -600.0f, 0.0f});
    ASSERT_TRUE(enemy && other);
    for (WeaponBank* bank : m_Live)
        Arm(*bank, m_Standard);
    ASSERT_TRUE(m_Live[0]->OrderTarget(On(enemy)));
    ASSERT_TRUE(m_Live[1]->OrderTarget(On(other)));
    // The enemy now stands in the queue of one bank and the pending list of the other, so both
    // lists have to be cleaned.
    m_Live[1]->OrderPendingTarget(On(enemy));
    ASSERT_EQ(enemy->GetTargetedByCount(), 1);
    // Counts how often a bank refers to the actor across its current target, its queue and its
    // pending orders.
    auto names = [](const WeaponBank& bank, const Actor* actor) {
        int32_t n = bank.m_Target.GetActor() == actor ? 1 : 0;
        for (const std::vector<TargetRef>* list : {&bank.m_TargetQueue, &bank.m_PendingTargets}) {
            for (const TargetRef& entry : *list)
                n += entry.GetActor() == actor ? 1 : 0;
        }
        return n;
    };
    // Makes sure there is something to remove, or the zeroes below would hold from the start.
    ASSERT_GT(names(*m_Live[0], enemy) + names(*m_Live[1], enemy), 0);

    // Taken out of play, not destroyed: its id still resolves.
    enemy->Unspawn();
    // A lookup by id still succeeds, so the banks cannot find out from a failed lookup. Leaving
    // the field must itself clear the references, and no think runs before the checks.
    ASSERT_EQ(m_pBattle->FindActor(enemy->GetID()), enemy);
    for (WeaponBank* bank : m_Live)
        EXPECT_EQ(names(*bank, enemy), 0);
    EXPECT_EQ(enemy->GetTargetedByCount(), 0);
    EXPECT_GT(names(*m_Live[1], other), 0) << "the other order stands";
}

TEST_F(WeaponBankTest, SwitchingOnASelectedMineBankIsAnnouncedAndNothingElseIs)
{
    battletest::HeardSpeech heard;
    ASSERT_TRUE(heard.m_bReady);
    // The weapon mounted below is still a laser. The announcement goes by the kind that the ship
    // has on record for the bank, which is set by hand here.
    constexpr int32_t kMineLayer = 6;
    WeaponBank& mines = *m_Live[0];
    WeaponBank& lasers = *m_Live[1];
    const Weapon& toggled = Variant([](Weapon& w) { w.m_FireControl |= FC_MANUAL_TOGGLE; });
    Arm(mines, toggled);
    Arm(lasers, toggled);
    m_pMine->SetBankWeaponKind(mines.m_SectionIndex, mines.m_BankIndex, kMineLayer);
    auto only = [](const WeaponBank& bank) {
        WeaponBankMask mask;
        mask.m_Masks[bank.m_SectionIndex] = 1u << bank.m_BankIndex;
        return mask;
    };
    struct Case {
        const char* name;
        WeaponBankMask banks;
        bool on;
        bool announced;
    };
    // The cases run in order on the same banks, and each starts from the state left by the one
    // before. Speech comes when the mines go from off to on: repeating the order is silent, and in
    // the last case the lasers are on already while the mines switch again.
    const Case cases[] = {
        {"another bank on while the mines are off", only(lasers), true, false},
        {"the mines on", only(mines), true, true},
        {"the mines on again", only(mines), true, false},
        {"the mines off", only(mines), false, false},
        {"every bank on", WeaponBankMask::All(), true, true},
    };
    // Take returns what was heard and empties the record, so speech from the setup does not count
    // for the first case and each later case sees its own.
    heard.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatCommandShipToggleBank toggle;
        toggle.m_Ships = {static_cast<int32_t>(m_pMine->GetID())};
        toggle.m_Banks = c.banks;
        toggle.m_bOn = c.on;
        m_pBattle->ExecuteCommand(toggle);
        EXPECT_EQ(heard.Take().find("SPEECH_TAC_MINE_START") != std::string::npos, c.announced);
    }
    EXPECT_TRUE(mines.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON);
}

// These need guns that aim and fire: the bank's choices follow their
// firing solutions.
class BankFiringWithGunsTest : public WeaponBankTest {};

TEST_F(BankFiringWithGunsTest, OrdersBecomeTheBanksTargetWhenTheyCanBeHit)
{
    ShipBase* first = Spawn(2, Vec3{0.0f, 500.0f, 0.0f});
    ShipBase* second = Spawn(2, Vec3{0.0f, 600.0f, 0.0f});
    WeaponBank& bank = *m_Live[0];
    Arm(bank, m_Standard);
    ASSERT_TRUE(bank.OrderTarget(On(first)));
    EXPECT_EQ(bank.m_Target.GetActor(), first);
    ASSERT_TRUE(bank.OrderTarget(On(second)));
    EXPECT_EQ(bank.m_Target.GetActor(), second) << "a queue of one: replaced at once";

    // Four orders into a queue of three push out the first ship, which leaves the second at the
    // front.
    Arm(bank, Variant([](Weapon& w) { w.m_TargetQueueSize = 3; }));
    ShipBase* third = Spawn(2, Vec3{100.0f, 600.0f, 0.0f});
    ShipBase* fourth = Spawn(2, Vec3{-100.0f, 600.0f, 0.0f});
    // Clears the order left from the queue of one, so the four orders below start from an empty
    // queue.
    bank.OrderTarget(TargetRef());
    for (ShipBase* ship : {first, second, third, fourth})
        ASSERT_TRUE(bank.OrderTarget(On(ship)));
    EXPECT_EQ(bank.GetFrontActor(), second);
    EXPECT_EQ(bank.m_Target.GetActor(), second) << "the order's think takes the hittable front";
}

TEST_F(BankFiringWithGunsTest, AMineLayerLaysOnlyWhileMaking21PercentOfItsSpeed)
{
    WeaponBank& bank = *m_Live[0];
    // A layer switched on lays without a target, as long as it may fire.
    Arm(bank, Variant([](Weapon& w) {
            w.m_WeaponClass = kClassMine;
            // Assigned rather than added, so the line-of-sight requirement of the standard weapon
            // is gone too.
            w.m_FireControl = FC_MANUAL_TOGGLE;
        }));
    bank.m_Flags2 |= WeaponBank::FLAG2_TOGGLED_ON;
    const float top = m_pMine->m_forceLimits.m_MaxSpeed;
    m_pMine->SetVelocity(Vec3{0.19f * top, 0.0f, 0.0f});
    // Called directly and without any target ordered, so speed is the one thing that differs
    // between the two calls: at 19% the bank holds fire, at 21% it fires and sets the flag.
    bank.UpdateFiring();
    EXPECT_FALSE(bank.m_Flags2 & WeaponBank::FLAG2_HAS_FIRED);
    m_pMine->SetVelocity(Vec3{0.21f * top, 0.0f, 0.0f});
    bank.UpdateFiring();
    EXPECT_TRUE(bank.m_Flags2 & WeaponBank::FLAG2_HAS_FIRED);
}

} // namespace weaponbanktest
