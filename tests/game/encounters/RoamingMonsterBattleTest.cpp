// The roaming monsters in battle: the system killer fixes the battle at 240
// seconds, waits at its stand-off point and burns the planet with its beam
// timed to end just before the limit; the puppet master seizes the ships its
// beam strikes while the non-player side has the command to hold them, keeps
// its beam on a target unless another is 20 units closer, withdraws only
// after the first minute, and hands the ships it holds to the strategy side.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/session/TimeLimitCondition.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Weapon.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/PuppetMaster.h"
#include "game/encounters/combat/PuppetMasterEncounter.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SystemKiller.h"
#include "game/encounters/combat/SystemKillerEncounter.h"
#include "game/strategy/client/BattleResultSource.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The fixed step of every simulated frame, a thirtieth of a second; the time checks below allow
// for overshooting by a frame or so.
constexpr float kFrame = 1.0f / 30.0f;

// Fixture shared by both monsters; the puppet master's tests derive from it. The tests place ships
// by hand and step the battle in fixed frames, so that timing and distances are known.
class RoamingMonsterBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDefinitions.reset();
        m_pDir.reset();
    }

    // Player 2 is the monster's side (species 4); player 0 owns the planet.
    static CombatLaunchParams MonsterLaunch(int32_t kind, float timeLimit)
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[2].m_Species = 4;
        launch.m_TerrainFlags = 0;
        launch.m_TimeLimit = timeLimit;
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        record.m_KindMask = 1 << kind;
        launch.SetEncounter(record);
        return launch;
    }
    static void Run(GameCombatSim& battle, float seconds)
    {
        // Counted from the battle's present time, so calls add up: 3 s and then 2 s end about 5 s
        // on. The last frame may pass the mark by less than one step.
        const float until = battle.GetTime() + seconds;
        while (battle.GetTime() < until)
            battle.Update(kFrame, true);
    }
    // A ship of the player fielded and standing at the point.
    static ShipBase* Field(GameCombatSim& battle, int32_t player, int32_t shipClass, const Vec3& at)
    {
        ShipBase* ship = battletest::FieldShip(battle, player, shipClass);
        // Placed after fielding, so the tests know the distances between ships whatever spot the
        // fielding chose.
        StandShip(*ship, at, Vec3(0.0f, 1.0f, 0.0f));
        return ship;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
};

// ------------------------------------------------------------ system killer

TEST_F(RoamingMonsterBattleTest, TheSystemKillerFixesTheBattleAt240SecondsAndHoldsItsBeamInHand)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_SYSTEMKILLER, 600.0f), 0);
    SystemKillerEncounter* encounter = GetSystemKillerEncounter(&battle);
    ASSERT_NE(encounter, nullptr);
    ASSERT_NE(battle.GetTimeLimit(), nullptr);
    EXPECT_EQ(battle.GetTimeLimit()->GetLimit(), 240.0f) << "a 600 s launch ends at 240 s";
    // The encounter hands out its ship before it has spawned, so the beam's settings can be
    // checked without running a frame.
    SystemKiller* ship = encounter->GetShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->IsSpawned()) << "the reserves bring it in";
    EXPECT_EQ(battle.GetPlayer(2)->m_NumReserves, 1);
    EXPECT_TRUE(ship->IsAlwaysVisible());
    ASSERT_NE(encounter->GetBeam(), nullptr) << "its section carries the beam";
    EXPECT_EQ(encounter->GetBeam()->GetWeapon()->m_Name, "SysKillerBeam");
    // The beam waits for the encounter's order and may shoot only at the target given to it. The
    // loop below checks that the ship's other weapons stay free to fire.
    EXPECT_TRUE(encounter->GetBeam()->IsHoldFire());
    EXPECT_TRUE(encounter->GetBeam()->IsOnlyMyTarget());
    // GetBeam points into this very list of banks, so comparing addresses is enough to tell the
    // beam from the rest.
    for (const WeaponBank& bank : ship->GetWeapons()->GetBanks())
        if (&bank != encounter->GetBeam()) {
            EXPECT_FALSE(bank.IsHoldFire());
            EXPECT_FALSE(bank.IsOnlyMyTarget());
        }
    // The limit less the 20 s volley less 4 s to spare: 240 - 20 - 4 = 216.
    EXPECT_FLOAT_EQ(encounter->GetTriggerTime(), 240.0f - 20.0f - 4.0f) << "a volley of 20 s";

    // Alive at the end with a planet: the monster did what it came for.
    EncounterResult alive(ENCOUNTER_SYSTEMKILLER);
    // No frame has run yet, so the ship still waits in reserve, and that already counts as alive.
    encounter->FillResult(alive);
    EXPECT_EQ(alive.m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
}

TEST_F(RoamingMonsterBattleTest, TheBeamBurnsFrom216SecondsTheViewFadesAt238AndTheBattleEndsBefore240)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_SYSTEMKILLER, 600.0f), 0);
    SystemKillerEncounter* encounter = GetSystemKillerEncounter(&battle);
    ASSERT_NE(encounter, nullptr);
    SystemKiller* ship = encounter->GetShip();
    ASSERT_NE(ship, nullptr);
    // The cap of 60 s turns an arrival that never happens into a failed assertion below instead of
    // an endless loop.
    while (!ship->IsSpawned() && battle.GetTime() < 60.0f)
        battle.Update(kFrame, true);
    ASSERT_TRUE(ship->IsSpawned());
    // Standing at its stand-off point it needs no flight.
    Vec3 point;
    Quat orientation;
    // Gives both place and orientation; this test uses the place and works out its own direction
    // to the planet's centre.
    ASSERT_TRUE(encounter->GetStandOffPoint(point, orientation));
    Vec3 toPlanet;
    const Vec3 centre = battle.GetCombatPlanet()->GetBoundingSphere().center;
    Vec3Normalize(toPlanet, Vec3(centre.x - point.x, centre.y - point.y, centre.z - point.z));
    StandShip(*ship, point, toPlanet);

    // The trigger is due at 216 s, so giving up at 230 s leaves a wide margin and still stops
    // before the beam's end.
    while (!encounter->IsFiring() && battle.GetTime() < 230.0f)
        battle.Update(kFrame, true);
    ASSERT_TRUE(encounter->IsFiring()) << "still " << ship->GetRigidBody().m_ActiveConfig.m_Centroid.x;
    EXPECT_GE(encounter->GetBeamStart(), 216.0f);
    // The trigger time is only looked at when the encounter thinks, so the start may come late by
    // anything short of one think period.
    EXPECT_LT(encounter->GetBeamStart(), 216.0f + SystemKillerEncounter::kThinkPeriod);
    // The end is fixed at one second before the limit. A late start shortens the beam's run and
    // does not push its end back.
    EXPECT_FLOAT_EQ(encounter->GetBeamEnd(), 239.0f);
    EXPECT_FALSE(encounter->GetBeam()->IsHoldFire()) << "the beam is let go at the planet";
    EXPECT_EQ(encounter->GetBeam()->GetFrontActor(), battle.GetCombatPlanet());

    // The shake rises with the beam's run; the fade comes at 238 s.
    float lastShake = encounter->GetShake();
    while (!encounter->HasFlashed() && battle.GetTime() < 239.0f) {
        battle.Update(kFrame, true);
        // Equal values are allowed, as the shake need not change on every frame; it must only
        // never fall.
        EXPECT_GE(encounter->GetShake(), lastShake);
        lastShake = encounter->GetShake();
    }
    EXPECT_TRUE(encounter->HasFlashed());
    EXPECT_GE(battle.GetTime(), 238.0f);
    EXPECT_LT(battle.GetTime(), 238.0f + 2.0f * kFrame);
    // The share of the beam's run that is over. From 216 to 239 is 23 s, so at 238 s it is 22 /
    // 23, about 0.957, and the shake is about 0.0957.
    const float run = (battle.GetTime() - encounter->GetBeamStart()) / (239.0f - encounter->GetBeamStart());
    // The tolerance of 0.002 equals about 0.46 s of the rise, enough for the shake to lag a little
    // behind the battle's clock.
    EXPECT_NEAR(lastShake, SystemKillerEncounter::kMaxShake * run, 0.002f) << "rising linearly to 0.1";

    // At the beam's end the condition forces the battle's end: a defeat.
    Run(battle, 1.5f);
    EndCondition* end = battle.GetEndCondition();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->IsDecided());
    EXPECT_LT(battle.GetTime(), 240.0f);
    EXPECT_LT(battle.GetCombatPlanet()->GetPopulation(), 12.0f) << "the beam burned the planet";
}

TEST_F(RoamingMonsterBattleTest, KillingTheSystemKillerAfterItsBeamStartedStillResolvesTheEncounter)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_SYSTEMKILLER, 0.0f), 0);
    SystemKillerEncounter* encounter = GetSystemKillerEncounter(&battle);
    ASSERT_NE(encounter, nullptr);
    SystemKiller* ship = encounter->GetShip();
    ASSERT_NE(ship, nullptr);
    while (!ship->IsSpawned() && battle.GetTime() < 60.0f)
        battle.Update(kFrame, true);
    Vec3 point;
    Quat orientation;
    ASSERT_TRUE(encounter->GetStandOffPoint(point, orientation));
    StandShip(*ship, point, Vec3(0.0f, 1.0f, 0.0f));
    // Written after StandShip, which takes a facing of its own; the encounter's orientation has to
    // be the last one set.
    ship->GetRigidBody().m_ActiveConfig.m_Orientation = orientation;
    // The trigger comes with the limit's time less the volley and 4 s.
    const float trigger = encounter->GetTriggerTime();
    while (!encounter->IsFiring() && battle.GetTime() < trigger + 4.0f)
        battle.Update(kFrame, true);
    ASSERT_TRUE(encounter->IsFiring());

    ship->Die();
    // The encounter learns of the death when it thinks. Running a full period and half a second
    // more makes sure that at least one think has passed before the checks.
    Run(battle, SystemKillerEncounter::kThinkPeriod + 0.5f);
    EXPECT_EQ(encounter->GetShip(), nullptr);
    EXPECT_FALSE(encounter->IsFiring());
    EncounterResult result(ENCOUNTER_SYSTEMKILLER);
    encounter->FillResult(result);
    // A beam already burning does not save the result: once the ship is dead the entity has lost.
    EXPECT_EQ(result.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    EXPECT_TRUE(battle.GetEndCondition()->IsDecided()) << "the monster is gone: its condition is met";
}

// ------------------------------------------------------------ puppet master

class PuppetMasterBattleTest : public RoamingMonsterBattleTest {
protected:
    // The master fielded at the origin, the side's command limit set to
    // capacity with nothing fielded.
    PuppetMasterEncounter* Prepare(GameCombatSim& battle, int32_t capacity)
    {
        PuppetMasterEncounter* encounter = GetPuppetMasterEncounter(&battle);
        // An ASSERT cannot be used in a function that returns a value, so each caller asserts the
        // returned pointer itself.
        EXPECT_NE(encounter, nullptr);
        if (!encounter || !encounter->GetMaster())
            return encounter;
        PuppetMaster* master = encounter->GetMaster();
        // The master stands at y 3000 looking down the axis, so ships fielded at y 2000 are about
        // 1000 units in front of it.
        StandShip(*master, Vec3(0.0f, 3000.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
        master->m_bDeathByPlanetProximity = false;
        CombatPlayer* npc = battle.GetPlayer(2);
        // What the side can still seize is the quota less the fielded less the pending. These are
        // plain fields of the player, so tests that run many frames write them again after each
        // one.
        npc->m_CommandQuota = capacity;
        npc->m_CommandFielded = 0;
        return encounter;
    }
    // A strike of the master's beam on the target.
    static void Strike(GameCombatSim& battle, PuppetMasterEncounter& encounter, ShipBase* target)
    {
        // Found by the weapon's name, so the test does not depend on the order of the banks. A
        // failed assertion below leaves only this helper, not the calling test.
        const Weapon* beam = nullptr;
        for (const WeaponBank& bank : encounter.GetMaster()->GetWeapons()->GetBanks())
            if (bank.GetWeapon() && bank.GetWeapon()->m_Name == PuppetMasterEncounter::kBeamWeapon)
                beam = bank.GetWeapon();
        ASSERT_NE(beam, nullptr);
        // The edict is a local passed by address, so it exists only for the length of the hit
        // call.
        PayloadEdict edict(beam, 4, encounter.GetMaster(), 2);
        DamageInfo info;
        info.attacker = battle.GetPlayer(2);
        // Goes straight to the encounter's hit handler with player 2 as attacker; no shot has to
        // be aimed or flown.
        encounter.OnWeaponHit(target, &edict, info);
    }
};

TEST_F(PuppetMasterBattleTest, TwoStrikesStartOneConversionAndTheTurnedShipIsHandedToTheStrategySide)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_PUPPETMASTER, 0.0f), 0);
    PuppetMasterEncounter* encounter = Prepare(battle, 20);
    ASSERT_NE(encounter, nullptr);
    PuppetMaster* master = encounter->GetMaster();
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->IsAlwaysVisible());
    EXPECT_EQ(master->GetStance(), STANCE_AGGRESSIVE);
    // The master itself is the one ship in reserve; it has not come in yet, though its encounter
    // can already take hits.
    EXPECT_EQ(battle.GetReserves()->CountReserveShips(2), 1);
    for (const WeaponBank& bank : master->GetWeapons()->GetBanks()) {
        if (bank.GetWeapon()->m_Name == PuppetMasterEncounter::kBeamWeapon) {
            EXPECT_TRUE(bank.m_Flags & WeaponBank::FLAG_PLANETS_EXCLUDED)
                << "the beam never takes the planet";
        }
    }

    ShipBase* cruiser = Field(battle, 0, ShipBase::kClassCruiser, Vec3(0.0f, 2000.0f, 0.0f));
    // The strategy layer's number for the ship, set by hand so that it can be recognised in the
    // list of held ships below.
    cruiser->m_StrategyId = 4711;
    Strike(battle, *encounter, cruiser);
    // The second strike finds the ship already pending and must neither add an entry nor charge
    // its cost of 6 again.
    Strike(battle, *encounter, cruiser);
    ASSERT_EQ(encounter->GetPending().size(), 1u) << "one conversion for two strikes";
    EXPECT_EQ(encounter->GetPending()[0].m_Cost, 6);
    // The freeze begins with the strike, while the ship still belongs to player 0; the change of
    // owner follows about 4 s later.
    EXPECT_FALSE(cruiser->IsActive());
    EXPECT_TRUE(cruiser->IsImmobilized());

    // Another player's weapon, or another weapon, seizes nothing.
    ShipBase* destroyer = Field(battle, 0, ShipBase::kClassDestroyer, Vec3(300.0f, 2000.0f, 0.0f));
    // Unlike Strike, this takes the first bank's weapon and passes damage info left at its
    // defaults. With 14 of the 20 command still free, a shortage of command is not what refuses
    // the destroyer.
    PayloadEdict foreign(master->GetWeapons()->GetBanks()[0].GetWeapon(), 4, master, 2);
    encounter->OnWeaponHit(destroyer, &foreign, DamageInfo());
    EXPECT_EQ(encounter->GetPending().size(), 1u);

    // Two runs bracket the 4 s conversion: at 3 s the owner must not have changed, at 5 s it must
    // have.
    Run(battle, 3.0f);
    EXPECT_EQ(cruiser->GetPlayerIndex(), 0) << "still frozen before 4 s";
    Run(battle, 2.0f);
    EXPECT_EQ(cruiser->GetPlayerIndex(), 2) << "a puppet now";
    EXPECT_FALSE(cruiser->IsImmobilized());
    EXPECT_TRUE(encounter->GetPending().empty());
    // A finished conversion moves the ship from the pending list to the puppets, so it is never
    // counted in both.
    ASSERT_EQ(encounter->GetPuppets().size(), 1u);

    std::vector<int32_t> held;
    ASSERT_TRUE(battle.GetPuppetMasterShips(held));
    EXPECT_EQ(held, std::vector<int32_t>{4711});
    // The encounter is finished first and its result copied afterwards; the caller owns the copy.
    encounter->FinishEncounter();
    std::unique_ptr<EncounterResult> report = encounter->CopyEncounterResult();
    ASSERT_NE(report, nullptr);
    auto* listed = dynamic_cast<IPuppetMasterReport*>(report.get());
    ASSERT_NE(listed, nullptr) << "the end of combat lists the held ships in the kind's record";
    // The test plays the part of the combat's end here. The list then holds exactly this one id,
    // so the finished report did not already contain it.
    listed->AddControlledShip(4711);
    EXPECT_EQ(report->m_Controlled, std::vector<int32_t>{4711});
    EXPECT_EQ(report->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED) << "the master lives and stays";
}

TEST_F(PuppetMasterBattleTest, TheMastersBeamSeizesTheEnemyShipItAimsAt)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_PUPPETMASTER, 0.0f), 0);
    PuppetMasterEncounter* encounter = Prepare(battle, 20);
    ASSERT_NE(encounter, nullptr);
    PuppetMaster* master = encounter->GetMaster();
    ASSERT_NE(master, nullptr);
    // The reserves bring it in; then it stands near its target.
    while ((!master->IsSpawned() || master->IsArriving()) && battle.GetTime() < 60.0f)
        battle.Update(kFrame, true);
    ASSERT_TRUE(master->IsSpawned());
    // Prepare placed it before it came in, so it has to be stood in place again after the arrival.
    StandShip(*master, Vec3(0.0f, 3000.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
    // Only the beam fires: the grapple would fling the target away.
    for (WeaponBank& bank : master->GetWeapons()->GetBanks())
        bank.SetHoldFire(bank.GetWeapon()->m_Name != PuppetMasterEncounter::kBeamWeapon);
    // Read back after the placing, so the cruiser's distance is measured from where the master's
    // body really is.
    const Vec3 at = master->GetRigidBody().m_ActiveConfig.m_Centroid;
    // A built ship, with the hull a beam strikes.
    auto* cruiser =
        static_cast<ShipBase*>(battle.CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    ASSERT_TRUE(cruiser->Spawn(MonsterSpawnRecord(battle, 0, "Species/Human/sections/CRArmor.shipsection")));
    cruiser->m_bDeathByPlanetProximity = false;
    StandShip(*cruiser, Vec3(at.x + 800.0f, at.y, at.z), Vec3(0.0f, 1.0f, 0.0f));
    battle.OnShipEvent(cruiser, SHIP_EVENT_RESERVE_FIELDED);
    // The qualified name calls the base class's Spawn itself and passes over any override, after
    // the ship has been built from its record and announced as fielded.
    cruiser->EntityBase::Spawn();
    cruiser->m_StrategyId = 99;
    // 1800 frames of a thirtieth of a second are 60 s of battle; the loop ends as soon as the
    // cruiser changes sides.
    for (int32_t frame = 0; frame < 1800 && cruiser->GetPlayerIndex() != 2; ++frame) {
        battle.Update(kFrame, true);
        // Written again after each frame so that the side keeps the command to hold a cruiser,
        // whatever the update made of the quota.
        battle.GetPlayer(2)->m_CommandQuota = 20;
    }
    EXPECT_EQ(cruiser->GetPlayerIndex(), 2) << "the beam struck it and it turned";
    std::vector<int32_t> held;
    EXPECT_TRUE(battle.GetPuppetMasterShips(held));
    EXPECT_EQ(held, std::vector<int32_t>{99});
}

TEST_F(PuppetMasterBattleTest, APendingCruiserUsesTheCommandASecondCruiserWouldNeed)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_PUPPETMASTER, 0.0f), 0);
    // Ten is chosen to hold one cruiser at 6 but not two at 12.
    PuppetMasterEncounter* encounter = Prepare(battle, 10);
    ASSERT_NE(encounter, nullptr);
    ASSERT_NE(encounter->GetMaster(), nullptr);
    ShipBase* first = Field(battle, 0, ShipBase::kClassCruiser, Vec3(0.0f, 2000.0f, 0.0f));
    ShipBase* second = Field(battle, 0, ShipBase::kClassCruiser, Vec3(400.0f, 2000.0f, 0.0f));
    // Checked before the first strike: alone, the second cruiser would fit, so the later refusal
    // comes from the pending one.
    EXPECT_TRUE(encounter->CanControlShip(*second));
    Strike(battle, *encounter, first);
    ASSERT_EQ(encounter->GetPending().size(), 1u);
    EXPECT_FALSE(encounter->CanControlShip(*second)) << "10 free less 6 pending leaves 4";
    Strike(battle, *encounter, second);
    EXPECT_EQ(encounter->GetPending().size(), 1u);
    EXPECT_EQ(second->GetPlayerIndex(), 0);
    EXPECT_FALSE(encounter->CanControlShip(*encounter->GetMaster())) << "its own side's";
    first->m_bDeployedGate = true;
    first->SetPlayer(0);
    // The first one dies while pending: the command is free again.
    first->Die();
    // At 1.5 s the 4 s conversion cannot have finished, so the pending entry can only have gone
    // because its ship died.
    Run(battle, 1.5f);
    EXPECT_TRUE(encounter->GetPending().empty());
    EXPECT_TRUE(encounter->CanControlShip(*second));
    // The command is free, as the line above has just shown, so the deployed gate alone makes the
    // difference.
    second->m_bDeployedGate = true;
    EXPECT_FALSE(encounter->CanControlShip(*second)) << "a deployed gate is never taken";
}

TEST_F(PuppetMasterBattleTest, TheMasterWithdrawsOnlyAfterTheFirstMinute)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_PUPPETMASTER, 0.0f), 0);
    // With no command at all the master has nothing to stay for from the start; only the clock
    // holds it back.
    PuppetMasterEncounter* encounter = Prepare(battle, 0);
    ASSERT_NE(encounter, nullptr);
    ASSERT_NE(encounter->GetMaster(), nullptr);
    CombatPlayer* npc = battle.GetPlayer(2);
    while (battle.GetTime() < 59.0f) {
        battle.Update(kFrame, true);
        // Zeroed after each frame so the shortage lasts throughout and the time is the one thing
        // that changes between the two checks.
        npc->m_CommandQuota = 0;
        npc->m_CommandFielded = 0;
    }
    EXPECT_FALSE(encounter->HasWithdrawn()) << "no capacity, but the first minute is not over";
    // Two seconds past the minute give the encounter time to think and act on it.
    while (battle.GetTime() < 62.0f) {
        battle.Update(kFrame, true);
        npc->m_CommandQuota = 0;
        npc->m_CommandFielded = 0;
    }
    EXPECT_TRUE(encounter->HasWithdrawn());
    EXPECT_EQ(encounter->GetMaster()->GetStance(), STANCE_RETREAT);
}

TEST_F(PuppetMasterBattleTest, ANewTargetStealsTheBeamOnlyWhenTwentyUnitsCloser)
{
    GameCombatSim battle(MonsterLaunch(ENCOUNTER_PUPPETMASTER, 0.0f), 0);
    PuppetMasterEncounter* encounter = Prepare(battle, 20);
    ASSERT_NE(encounter, nullptr);
    PuppetMaster* master = encounter->GetMaster();
    ASSERT_NE(master, nullptr);
    const Vec3 at = master->GetRigidBody().m_ActiveConfig.m_Centroid;
    ShipBase* current = Field(battle, 0, ShipBase::kClassDestroyer, Vec3(at.x + 500.0f, at.y, at.z));
    // Called by hand so that the target is picked at the exact distances set here, before any ship
    // can move.
    encounter->Think();
    ASSERT_EQ(encounter->GetBeamTarget(), current);
    struct Case {
        float distance;
        bool steals;
    };
    // The current target is 500 away. At 481 the newcomer is 19 closer and fails; at 480 it is
    // exactly 20 closer and wins, so the margin itself counts.
    for (const Case& c : {Case{481.0f, false}, Case{480.0f, true}}) {
        ShipBase* closer = Field(battle, 0, ShipBase::kClassDestroyer, Vec3(at.x - c.distance, at.y, at.z));
        encounter->Think();
        EXPECT_EQ(encounter->GetBeamTarget() == closer, c.steals) << c.distance;
        // The loser is removed so that it does not compete in the next case; the frame that
        // follows lets the battle deal with its death.
        if (!c.steals)
            closer->Die();
        battle.Update(kFrame, true);
    }
    // No target scores the lowest finite float, so it can never beat a real ship.
    EXPECT_FLOAT_EQ(PuppetMasterEncounter::BeamTargetScore(at, nullptr), -FLT_MAX);
}

} // namespace
