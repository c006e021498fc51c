// Ships moving by stance against a real enemy: pursuit closes in, standoff
// holds off at its range (missiles and their kin at most 2000), aggressive
// runs past; the move target choice and its two slots; ChooseTarget's two
// modes; breaking off; jumping out; a Human ship's retreat through a node
// point.
#include "engine/core/ClassRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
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

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shipstance_test {

using battletest::LogCapture;

// Length of one simulated frame; Run turns seconds into a number of these.
constexpr float kFrame = 1.0f / 30.0f;
// Players 0 (Human) and 1 are allied; player 2 is their enemy.
constexpr int32_t kFriend = 0;
// The launch data makes this player Rezid, which the gate test relies on. Ships made for it are
// still built from Human sections.
constexpr int32_t kEnemy = 2;

// shipClass must be 0, 1 or 2, as it indexes the table unchecked. The species is 0 whichever
// player owns the ship; tests about species rules go by the owning player's options instead.
ShipLaunchParams HumanShip(int32_t shipClass, int32_t player)
{
    static const char* const kSections[3][3] = {
        {"DEScout", "DECommand", "DEFusion"},
        {"CRArmor", "CRCommand", "CRFusion"},
        {"DNArmor", "DNCommand", "DNFusion"},
    };
    ShipLaunchParams record;
    record.m_DesignName = "Stancer";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : kSections[shipClass]) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

Vec3 Plus(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
float Distance(const Vec3& a, const Vec3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
Vec3 PositionOf(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// The seed A state before the step that yields target: the step is invertible.
uint32_t SeedBefore(uint32_t target)
{
    // Finds the inverse of the multiplier modulo 2^32, which exists because the multiplier is odd.
    // An odd number is its own inverse in the lowest 3 bits, and each pass doubles the correct
    // bits: 3, 6, 12, 24, 48. The fourth pass already covers all 32, and a further one changes
    // nothing.
    uint32_t inverse = 1664525u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1664525u * inverse;
    // Undoes state x 1664525 + 1013904223 in reverse order. Unsigned arithmetic wraps, so a target
    // smaller than the added constant, such as 3, works too.
    return (target - 1013904223u) * inverse;
}

// A ship that counts the runs of its two move target slots.
class SlotShip : public Ship {
public:
    // Makes the entity report this class and not Ship.
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Records the target in call order, including the null passed when the move target is cleared.
    void OnOrderTargetChanged(Actor* target) override { m_Changed.push_back(target); }
    void OnOrderTargetHeld(Actor* target) override { m_Held.push_back(target); }

    std::vector<Actor*> m_Changed;
    std::vector<Actor*> m_Held;
    static ClassDesc s_ClassDesc;
};
// Defined ahead of the descriptor that takes its address: statics in one source file are
// initialised in the order they are written.
const EntityFactoryOf<SlotShip> s_SlotShipFactory;
ClassDesc SlotShip::s_ClassDesc("StanceSlotShip", "Ship", &s_SlotShipFactory);

// Unlike a fixture that starts its battle in SetUp, this one leaves that to each test, because
// some must change weapons or tech variables before a ship is built. The definitions are shared by
// the suite, so such changes have to be undone.
class ShipStanceTest : public ::testing::Test {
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

    void SetUp() override { ASSERT_TRUE(s_bLoaded); }
    void TearDown() override
    {
        // The battle goes first, so no ship is alive while the section data changes under it.
        // Calling this by hand in the middle of a test is fine: a second call finds nothing to do.
        m_pBattle.reset();
        // Restores in the order of recording. Arming twice without a TearDown in between would
        // record the replaced name as well and write that back last.
        for (auto& [field, value] : m_Renamed)
            *field = value;
        m_Renamed.clear();
    }

    // Call it after changes to definitions or tech variables and before making ships. A failed
    // assertion in here ends this helper but not the calling test.
    void StartBattle(bool withNodePoints = true)
    {
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        if (!withNodePoints)
            launch.m_NodePoints.clear();
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
        m_Open = Plus(m_pBattle->GetCombatPlanet()->GetTrafficSphere().center, Vec3(6000.0f, 0.0f, 0.0f));
    }
    // Every bank of the destroyer's sections names the weapon until the test ends.
    void ArmDestroyersWith(const Weapon& weapon)
    {
        // Edits the loaded section data itself, so it affects ships built afterwards, and it has
        // to run before Make.
        for (const char* name : {"DEScout", "DECommand", "DEFusion"}) {
            const std::string path = std::string("Species/Human/sections/") + name + ".shipsection";
            SectionDictionary::Section* section = s_pDefinitions->GetSectionDictionary()->FindSection(path);
            ASSERT_NE(section, nullptr) << path;
            for (SectionBank& bank : section->m_Banks) {
                // Keeps a pointer to the field next to its old value; the pointer holds as long as
                // the section's bank list is not resized.
                m_Renamed.emplace_back(&bank.m_Weapon, bank.m_Weapon);
                bank.m_Weapon = weapon.m_FilePath;
            }
        }
    }
    // Spawns a ship and parks it through Prepare. Null is passed on when the spawn fails, so
    // callers assert on it.
    Ship* Make(int32_t shipClass, const Vec3& at, int32_t player)
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(HumanShip(shipClass, player), at, Quat()));
        Prepare(ship, at);
        return ship;
    }
    // A ship of the slot-counting class, built and spawned as SpawnShip does.
    SlotShip* MakeSlotShip(int32_t shipClass, const Vec3& at, int32_t player)
    {
        LogCapture quiet(0);
        // Must come before the creation below, so that the class declared in this file is linked
        // to its parent Ship.
        EntityClassRegistry::RelinkHierarchy();
        auto* ship = dynamic_cast<SlotShip*>(
            m_pBattle->CreateEntity(&SlotShip::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!ship)
            return nullptr;
        // The ship is created unspawned, so its place has to be set by hand, in the body and in
        // the entity, before it enters the battle.
        ship->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        ship->SetPosition(at);
        // This overload builds the ship from the launch data and can fail; the one without
        // arguments then puts it into the battle.
        if (!ship->Spawn(HumanShip(shipClass, player)))
            return nullptr;
        ship->Spawn();
        Prepare(ship, at);
        return ship;
    }
    void Prepare(Ship* ship, const Vec3& at)
    {
        if (ship) {
            ship->SetInvulnerable(true);
            // A time no test's battle clock reaches.
            ship->m_WeaponsFreeTime = 1e9f;
            // The ship's own waypoint and its navigation order are set to the same place. The
            // waypoint counts by itself later: the retreat test looks for the nearest node point
            // from it.
            ship->m_Waypoint.Position = at;
            ship->m_Waypoint.Orientation = LookRotation(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
            ship->m_nav.SetOrder(ship->m_Waypoint, 0);
        }
    }
    void Run(float seconds)
    {
        LogCapture quiet(0);
        // The cast cuts off the fraction, so a run can fall one frame short of the time asked for.
        // Tests add a margin where the moment matters. A negative time runs no frames.
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    Vec3 m_Open;
    // Each changed weapon field with the name it held before, for TearDown to write back.
    std::vector<std::pair<std::string*, std::string>> m_Renamed;
};

std::unique_ptr<GameDefinitions> ShipStanceTest::s_pDefinitions;
bool ShipStanceTest::s_bLoaded = false;

TEST_F(ShipStanceTest, PursuitClosesOnTheEnemyAndStandoffHoldsOffAtItsRange)
{
    StartBattle();
    Ship* pursuer = Make(0, m_Open, kFriend);
    Ship* enemy = Make(1, Plus(m_Open, Vec3(0.0f, 4000.0f, 0.0f)), kEnemy);
    ASSERT_NE(pursuer, nullptr);
    ASSERT_NE(enemy, nullptr);
    Run(0.1f);
    // Measured after a few frames, as the base for both distance checks below.
    const float start = Distance(PositionOf(*pursuer), PositionOf(*enemy));
    pursuer->SetStance(STANCE_PURSUE);
    Run(25.0f);
    // The test names no target: the stance has to find the enemy by itself.
    EXPECT_EQ(pursuer->GetOrderTarget().GetActor(), enemy);
    const float pursued = Distance(PositionOf(*pursuer), PositionOf(*enemy));
    EXPECT_LT(pursued, 0.5f * start);

    // Standoff from close by: the ship keeps to about 0.9 of its range, not
    // on top of the enemy and not far beyond it.
    pursuer->SetStance(STANCE_STANDOFF);
    Run(30.0f);
    const float held = Distance(PositionOf(*pursuer), PositionOf(*enemy));
    // Wide limits on purpose. The ship comes from close by after the pursuit, so more than 300
    // shows that it backed off, and less than 0.98 of the first distance shows that it did not
    // simply flee.
    EXPECT_GT(held, 300.0f);
    EXPECT_LT(held, 0.98f * start);
}

TEST_F(ShipStanceTest, AggressiveRunsPastTheTargetAndAPursuingDreadnoughtStopsShortLikeAnAggressiveOne)
{
    StartBattle();
    Ship* destroyer = Make(0, m_Open, kFriend);
    Ship* enemy = Make(1, Plus(m_Open, Vec3(0.0f, 3000.0f, 0.0f)), kEnemy);
    ASSERT_NE(destroyer, nullptr);
    ASSERT_NE(enemy, nullptr);
    Run(0.1f);
    destroyer->SetStance(STANCE_AGGRESSIVE);
    Run(2.5f);
    ASSERT_EQ(destroyer->GetOrderTarget().GetActor(), enemy);
    // The order lies beyond the enemy, on the far side from the ship.
    EXPECT_GT(destroyer->m_nav.m_Waypoint.Position.y, PositionOf(*enemy).y + 100.0f);

    // The two dreadnoughts stand 2000 to either side of the destroyer's start, about 3600 from the
    // same enemy, so they can be compared directly.
    Ship* pursuing = Make(2, Plus(m_Open, Vec3(-2000.0f, 0.0f, 0.0f)), kFriend);
    Ship* aggressive = Make(2, Plus(m_Open, Vec3(2000.0f, 0.0f, 0.0f)), kFriend);
    ASSERT_NE(pursuing, nullptr);
    ASSERT_NE(aggressive, nullptr);
    pursuing->SetStance(STANCE_PURSUE);
    aggressive->SetStance(STANCE_AGGRESSIVE);
    Run(2.5f);
    // Both stances have to pass the same checks, since for this class pursuing gives an order of
    // the aggressive kind.
    for (Ship* ship : {pursuing, aggressive}) {
        ASSERT_EQ(ship->GetOrderTarget().GetActor(), enemy);
        const Vec3 order = ship->m_nav.m_Waypoint.Position;
        // Short of the target, at the battle plane, not the pursuit station.
        EXPECT_LT(Distance(order, PositionOf(*ship)), Distance(PositionOf(*enemy), PositionOf(*ship)));
        EXPECT_FLOAT_EQ(order.z, 0.0f);
    }
}

TEST_F(ShipStanceTest, TheMoveTargetIsAForceFireBanksTargetElseTheNearestEnemyShip)
{
    StartBattle();
    Ship* ship = Make(1, m_Open, kFriend);
    Ship* nearEnemy = Make(0, Plus(m_Open, Vec3(0.0f, 1500.0f, 0.0f)), kEnemy);
    Ship* farEnemy = Make(0, Plus(m_Open, Vec3(0.0f, -3000.0f, 0.0f)), kEnemy);
    // Nearer than either enemy but owned by allied player 1, so a choice by distance alone would
    // wrongly take it.
    Ship* ally = Make(0, Plus(m_Open, Vec3(600.0f, 0.0f, 0.0f)), 1);
    ASSERT_TRUE(ship && nearEnemy && farEnemy && ally);
    Run(0.2f);
    // Called directly, so the choice is tested without a stance or its timing.
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), nearEnemy);

    ASSERT_NE(ship->GetWeapons(), nullptr);
    ASSERT_FALSE(ship->GetWeapons()->GetBanks().empty());
    // The last bank, to show that a force-fire target counts wherever its bank stands in the list.
    WeaponBank& bank = ship->GetWeapons()->GetBanks().back();
    bank.m_Target.Set(farEnemy, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
    // This flag lets a target 3000 away win over the enemy at 1500.
    bank.m_Target.m_bForceFire = 1;
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), farEnemy);
    // A force-fire move target holds while the bank keeps it.
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), farEnemy);

    // Nothing hostile within 8000 of the order: no move target.
    Ship* lone = Make(1, Plus(m_Open, Vec3(0.0f, 12000.0f, 0.0f)), kFriend);
    ASSERT_NE(lone, nullptr);
    Run(0.1f);
    // The nearest enemy is the one at 1500, so 10500 from this ship and out of reach.
    lone->UpdateMoveTarget();
    EXPECT_EQ(lone->GetOrderTarget().GetActor(), nullptr);
}

TEST_F(ShipStanceTest, ANearEnemyShipOrAHostilePlanetKeepsAShipFromBreakingOff)
{
    StartBattle();
    Ship* ship = Make(0, m_Open, kFriend);
    ASSERT_NE(ship, nullptr);
    // Player 0 owns the planet: for the enemy it is hostile near its surface.
    const Sphere planet = m_pBattle->GetCombatPlanet()->GetWorldPickingSphere();
    // The point lies 100 above the surface while the range given is 1, so the planet must count by
    // a reach of its own and not by this range.
    EXPECT_TRUE(
        ship->IsHostileNear(Plus(planet.center, Vec3(planet.radius + 100.0f, 0.0f, 0.0f)), kEnemy, 1.0f));
    // False for two reasons: no enemy ship exists yet, and the planet belongs to this player.
    EXPECT_FALSE(ship->IsHostileNear(m_Open, kFriend, SHIP_BREAKOFF_RANGE));
    // 500 inside the range, so the same call as before now has to turn true.
    Ship* enemy = Make(0, Plus(m_Open, Vec3(0.0f, SHIP_BREAKOFF_RANGE - 500.0f, 0.0f)), kEnemy);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(ship->IsHostileNear(m_Open, kFriend, SHIP_BREAKOFF_RANGE));

    // With nothing in reserve and no command ship the side cannot break off.
    EXPECT_FALSE(ship->CanBreakOff());
    // The order is given although it cannot be carried out; the ship must stay in the battle and
    // not start to leave.
    ship->SetStance(STANCE_BREAKOFF);
    Run(2.5f);
    EXPECT_TRUE(ship->IsSpawned());
    EXPECT_FALSE(ship->GetShipFlags() & ShipBase::SHIPFLAG_LEAVING);
}

TEST_F(ShipStanceTest, AHumanShipFarFromTheNodePointsFliesThereAndLeavesOnlyWithoutOne)
{
    for (const bool withNodes : {true, false}) {
        SCOPED_TRACE(withNodes ? "node points" : "no node points");
        StartBattle(withNodes);
        Ship* ship = Make(0, m_Open, kFriend);
        ASSERT_NE(ship, nullptr);
        float prep = 0.0f;
        // Called for the time it writes, not for its answer. The run that follows lasts half a
        // second longer, so an unready drive cannot be what keeps the ship here.
        ship->IsDriveReady(&prep);
        Run(prep + 0.5f);
        ship->SetStance(STANCE_RETREAT);
        Run(3.0f);
        // Values that differ from the reason and node expected on departure, so the call must have
        // written those two.
        int32_t reason = -1, node = -1, link = -1;
        if (withNodes) {
            EXPECT_FALSE(ship->GetShipFlags() & ShipBase::SHIPFLAG_LEAVING);
            EXPECT_FALSE(ship->GetDepartInfo(&reason, &node, &link));
            // Searched from the ship's waypoint, its starting place, and not from where it has
            // flown since.
            NodePoint* nearest =
                FindNearestNodePoint(*m_pBattle, nullptr, ship->m_Waypoint.Position, 0.0f, false);
            ASSERT_NE(nearest, nullptr);
            EXPECT_LT(Distance(ship->m_nav.m_Waypoint.Position, nearest->GetPosition()), 1.0f);
        } else {
            ASSERT_TRUE(ship->GetDepartInfo(&reason, &node, &link));
            EXPECT_EQ(reason, 0);
            EXPECT_EQ(node, 0);
            EXPECT_EQ(link, -1);
        }
        // Ends this battle before the next pass starts one; otherwise the new battle would be
        // created while the old one still exists.
        m_pBattle.reset();
    }
}

TEST_F(ShipStanceTest, ARezidShipWithoutGateTrafficLeftFleesWhileAnEnemyIsNearElseLeavesWithoutAGate)
{
    for (const bool enemyNear : {true, false}) {
        SCOPED_TRACE(enemyNear ? "enemy near" : "alone");
        StartBattle();
        CombatPlayer* rezid = m_pBattle->GetPlayer(kEnemy);
        ASSERT_NE(rezid, nullptr);
        // The rule under test belongs to the owning player's species, so this has to hold although
        // the ship has Human sections.
        ASSERT_EQ(rezid->m_Options.m_Species, SPECIES_REZID);
        // Leaves no gate traffic, so the ship has to go without a gate or run.
        rezid->m_Options.m_Limit = 0;
        Ship* ship = Make(0, m_Open, kEnemy);
        ASSERT_NE(ship, nullptr);
        if (enemyNear)
            ASSERT_NE(Make(0, Plus(m_Open, Vec3(0.0f, 1000.0f, 0.0f)), kFriend), nullptr);
        float prep = 0.0f;
        ship->IsDriveReady(&prep);
        Run(prep + 0.5f);
        ship->SetStance(STANCE_RETREAT);
        Run(2.5f);
        int32_t reason = -1, node = -1, link = -1;
        if (enemyNear) {
            EXPECT_FALSE(ship->GetDepartInfo(&reason, &node, &link));
            // Straight out to the edge of the battle.
            EXPECT_GT(Distance(ship->m_nav.m_Waypoint.Position, m_Open), 50000.0f);
        } else {
            // With nobody near, the ship departs on the spot and needs neither a gate nor the edge
            // of the battle.
            ASSERT_TRUE(ship->GetDepartInfo(&reason, &node, &link));
            EXPECT_EQ(reason, 0);
        }
        m_pBattle.reset();
    }
}

TEST_F(ShipStanceTest, ARoruShipStrafesItsOwnClassAndRunsPlainlyAtALargerOne)
{
    StartBattle();
    // Set before the ship is made; the ship itself is still built from Human sections.
    m_pBattle->GetPlayer(kFriend)->m_Options.m_Species = SPECIES_RORU;
    Ship* roru = Make(0, m_Open, kFriend);
    Ship* small = Make(0, Plus(m_Open, Vec3(0.0f, 3000.0f, 0.0f)), kEnemy);
    ASSERT_TRUE(roru && small);
    Run(0.1f);
    // Called directly, so the order below comes from this move and not from a stance.
    roru->StrafeMove(*small);
    // Beside the target, at the shortest weapon range less its radius.
    const float r = GetShortestWeaponRange(*roru, false) - small->GetLocalPickingSphere().radius;
    const Vec3 order = roru->m_nav.m_Waypoint.Position;
    EXPECT_NEAR(Distance(order, PositionOf(*small)), r, 1.0f);
    // The ship comes along y, so an order at the target's own y with the distance r lies straight
    // to its side.
    EXPECT_NEAR(order.y, PositionOf(*small).y, 1.0f);

    Ship* large = Make(2, Plus(m_Open, Vec3(0.0f, -3000.0f, 0.0f)), kEnemy);
    ASSERT_NE(large, nullptr);
    Run(0.1f);
    roru->StrafeMove(*large);
    const Vec3 strafed = roru->m_nav.m_Waypoint.Position;
    // Run on the same target with no frame in between, so equal orders show that strafing a larger
    // class gives the plain run.
    roru->AggressiveMove(*large);
    const Vec3 aggressive = roru->m_nav.m_Waypoint.Position;
    EXPECT_LT(Distance(strafed, aggressive), 1.0f);
    // A destroyer runs past: the order lies beyond the dreadnought.
    EXPECT_LT(strafed.y, PositionOf(*large).y);
}

TEST_F(ShipStanceTest, WithAReserveWaitingAndNoEnemyNearAShipBreaksOffIntoTheReserves)
{
    StartBattle();
    Reserves* reserves = m_pBattle->GetReserves();
    ASSERT_NE(reserves, nullptr);
    {
        LogCapture quiet(0);
        ASSERT_NE(reserves->AddReserveFromParams(HumanShip(0, kFriend)), nullptr);
    }
    // Counted after the reserve was added, so the final check sees the ship itself arrive and not
    // the one placed here.
    const int32_t waiting = reserves->CountReserveShips(kFriend);
    Ship* ship = Make(0, m_Open, kFriend);
    ASSERT_NE(ship, nullptr);
    // The waiting reserve is what allows this; the earlier test with none gets false.
    ASSERT_TRUE(ship->CanBreakOff());
    ship->SetStance(STANCE_BREAKOFF);
    Run(2.5f);
    // The ship has left the battle but still exists, so its stance can be read afterwards.
    EXPECT_FALSE(ship->IsSpawned());
    EXPECT_EQ(ship->GetStance(), STANCE_NORMAL);
    EXPECT_EQ(reserves->CountReserveShips(kFriend), waiting + 1);
}

TEST_F(ShipStanceTest, StandoffRangeIsCappedAt2000ForMissilesAndTheClassesDerivedFromThem)
{
    // The first weapon of each class, its range raised where needed so the
    // cap would bite: missile (13), corrosive (23, a missile), nanite (24, a
    // corrosive), and a torpedo (14), which is no missile.
    std::vector<std::pair<Weapon*, float>> raised;
    auto weaponOf = [&](int32_t weaponClass) -> Weapon* {
        for (const std::unique_ptr<Weapon>& weapon : s_pDefinitions->GetWeaponDictionary()->GetWeapons()) {
            if (weapon->m_WeaponClass == weaponClass) {
                // The old range is recorded before it is raised, because the weapon belongs to the
                // shared definitions. The loop at the end of the test puts it back.
                raised.emplace_back(weapon.get(), weapon->m_Range);
                // 3600 less the ship's radius must still exceed 2000, or the cap would not show.
                weapon->m_Range = std::max(weapon->m_Range, 3600.0f);
                return weapon.get();
            }
        }
        return nullptr;
    };
    struct Case {
        int32_t weaponClass;
        bool capped;
    };
    for (const Case c : {Case{13, true}, Case{23, true}, Case{24, true}, Case{14, false}}) {
        SCOPED_TRACE(c.weaponClass);
        Weapon* weapon = weaponOf(c.weaponClass);
        ASSERT_NE(weapon, nullptr);
        // Ties the expectation to the class hierarchy: a weapon is capped exactly when it derives
        // from the missile class.
        ASSERT_EQ(weapon->IsDerivedFrom(WEAPONCLASS_MISSILE), c.capped);
        // Before the battle and the ships, which take their weapons from the changed sections.
        ArmDestroyersWith(*weapon);
        StartBattle();
        Ship* ship = Make(0, m_Open, kFriend);
        Ship* enemy = Make(1, Plus(m_Open, Vec3(0.0f, 6000.0f, 0.0f)), kEnemy);
        ASSERT_TRUE(ship && enemy);
        Run(0.1f);
        ASSERT_NE(ship->GetWeapons()->GetPrimaryGun(), nullptr);
        // The standoff range follows the primary gun, so it must really carry this weapon for the
        // numbers below to mean anything.
        ASSERT_EQ(ship->GetWeapons()->GetPrimaryGun()->GetWeapon(), weapon);
        const float own = ship->GetWorldPickingSphere().radius;
        const float theirs = enemy->GetWorldPickingSphere().radius;
        // The cap replaces the whole range, while an uncapped range has the ship's own radius
        // taken off first.
        const float range = c.capped ? 2000.0f : weapon->m_Range - own;
        ship->StandoffMove(*enemy, -1.0f);
        // The order stands 0.9 of the range, less both radii, short of the
        // enemy on the line from the ship.
        const Vec3 order = ship->m_nav.m_Waypoint.Position;
        // With radii of 20 and 40, a capped weapon gives 0.9 x 2000 - 60 = 1740 short of the
        // enemy, and a torpedo of range 3600 gives 0.9 x 3580 - 60 = 3162.
        EXPECT_NEAR(PositionOf(*enemy).y - order.y, 0.9f * range - own - theirs, 1.0f);
        EXPECT_NEAR(order.x, PositionOf(*enemy).x, 1.0f);
        // Gives the sections their own weapons back before the next case arms them again.
        TearDown();
    }
    for (auto& [weapon, range] : raised)
        weapon->m_Range = range;
}

TEST_F(ShipStanceTest, EveryMoveTargetUpdateRunsTheSecondSlotWhileATargetExistsAndTheFirstOnAChange)
{
    StartBattle();
    SlotShip* ship = MakeSlotShip(1, m_Open, kFriend);
    Ship* enemy = Make(0, Plus(m_Open, Vec3(0.0f, 1500.0f, 0.0f)), kEnemy);
    ASSERT_TRUE(ship && enemy);
    Run(0.2f);
    // Drops whatever was recorded during the run, so the lists hold just the calls made below.
    ship->m_Changed.clear();
    ship->m_Held.clear();
    ship->UpdateMoveTarget();
    // A change is expected from this first call, so the run before it must not have chosen a
    // target yet.
    EXPECT_EQ(ship->m_Changed, std::vector<Actor*>{enemy});
    EXPECT_EQ(ship->m_Held, std::vector<Actor*>{enemy});
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->m_Changed.size(), 1u) << "the same target: no change";
    // The outer parentheses are needed: the macro would take the comma inside the braces as the
    // end of an argument.
    EXPECT_EQ(ship->m_Held, (std::vector<Actor*>{enemy, enemy}));
    // The enemy leaves: the move target is cleared, the first slot hears of
    // it and the second runs no more.
    {
        LogCapture quiet(0);
        enemy->Unspawn();
    }
    Run(0.1f);
    // The clearing happens in this update, which passes null to the first slot as the new target.
    ship->UpdateMoveTarget();
    EXPECT_EQ(ship->GetOrderTarget().GetActor(), nullptr);
    EXPECT_EQ(ship->m_Changed, (std::vector<Actor*>{enemy, nullptr}));
    EXPECT_EQ(ship->m_Held.size(), 2u);
}

TEST_F(ShipStanceTest, ChooseTargetTakesTheNearestAcceptedOrTheFirstAcceptedFromASeededStart)
{
    StartBattle();
    Ship* owner = Make(1, m_Open, kFriend);
    Ship* nearEnemy = Make(0, Plus(m_Open, Vec3(0.0f, 1500.0f, 0.0f)), kEnemy);
    Ship* midEnemy = Make(0, Plus(m_Open, Vec3(0.0f, -2500.0f, 0.0f)), kEnemy);
    // Far beyond the owner's sensors: its targeting test refuses it.
    Ship* unseen = Make(0, Plus(m_Open, Vec3(0.0f, 60000.0f, 0.0f)), kEnemy);
    ASSERT_TRUE(owner && nearEnemy && midEnemy && unseen);
    Run(0.2f);
    CombatPlayer* player = m_pBattle->GetPlayer(kFriend);
    ASSERT_FALSE(player->IsExcludedTarget(unseen, true));
    // Despite its name, this call answers true for the ship ChooseTarget accepts below and false
    // for the one it refuses.
    ASSERT_TRUE(player->IsExcludedTarget(nearEnemy, true));

    // Mode 0: the planet is no ship and the unseen ship fails the owner's
    // test; the nearest of the others wins.
    Actor* candidates[] = {m_pBattle->GetCombatPlanet(), unseen, midEnemy, nearEnemy};
    ChooseTargetFilter filter;
    filter.m_pOwner = player;
    // The result is an index into the list, not an actor. From the open point the enemy at index 3
    // is 1500 away and the one at index 2 is 2500.
    EXPECT_EQ(ChooseTarget(candidates, 4, 0, m_Open, filter), 3);
    // Measured from the unseen ship itself, at distance 0 from it, so the owner's test and not the
    // distance rules it out.
    EXPECT_EQ(ChooseTarget(candidates, 4, 0, PositionOf(*unseen), filter), 3);
    ChooseTargetFilter anyone;
    EXPECT_EQ(ChooseTarget(candidates, 4, 0, PositionOf(*unseen), anyone), 1) << "no owner, no test";
    // The attacker limit: a ship already targeted by as many is passed over.
    int32_t added = 0;
    // Raises the near enemy's count above the other's, so one limit can shut out the first and
    // still admit the second.
    while (nearEnemy->GetTargetedByCount() <= midEnemy->GetTargetedByCount()) {
        nearEnemy->IncTargetedBy();
        ++added;
    }
    filter.m_AttackerLimit = nearEnemy->GetTargetedByCount();
    EXPECT_EQ(ChooseTarget(candidates, 4, 0, m_Open, filter), 2);
    // Takes back exactly the counts added, so the cases below find both enemies as they were.
    for (; added > 0; --added)
        nearEnemy->DecTargetedBy();
    filter.m_AttackerLimit = 2147483647;

    // Mode 1: one step of seed A, start = |state as signed| mod count, the
    // first accepted from there on, wrapping. 0x80000000 is INT32_MIN: its
    // magnitude 2^31 leaves 2 over 3 (a 32-bit absolute value would not).
    Actor* three[] = {nearEnemy, midEnemy, m_pBattle->GetCombatPlanet()};
    struct Draw {
        uint32_t state;
        int32_t expected;
    };
    for (const Draw d : {Draw{0x80000000u, 0}, Draw{0xffffffffu, 1}, Draw{3u, 0}, Draw{0x7fffffffu, 1}}) {
        SCOPED_TRACE(d.state);
        // Set one step back, so the step taken inside ChooseTarget lands on the wanted state.
        m_pBattle->GetSeedState() = SeedBefore(d.state);
        // 2^31 mod 3 = 2 (the planet: wraps to 0); |-1| = 1; 3 mod 3 = 0;
        // (2^31 - 1) mod 3 = 1.
        EXPECT_EQ(ChooseTarget(three, 3, 1, m_Open, filter), d.expected);
        // The state must have moved exactly one step; a second draw would change every later
        // random choice in the battle.
        EXPECT_EQ(m_pBattle->GetSeedState(), d.state) << "one step of seed A";
    }
    m_pBattle->GetSeedState() = SeedBefore(0x80000000u);
    Actor* two[] = {nearEnemy, midEnemy};
    // With an even count 2^31 leaves nothing over, so the search starts at index 0.
    EXPECT_EQ(ChooseTarget(two, 2, 1, m_Open, filter), 0) << "2^31 mod 2";
    // Other modes and empty lists choose nothing.
    EXPECT_EQ(ChooseTarget(candidates, 4, 2, m_Open, filter), -1);
    EXPECT_EQ(ChooseTarget(candidates, 0, 0, m_Open, filter), -1);
    EXPECT_EQ(ChooseTarget(nullptr, 4, 1, m_Open, filter), -1);
}

TEST_F(ShipStanceTest, AShipCanJumpOutWithItsDriveReadyAWorkingEngineAndNotStartedAsAGate)
{
    // A node drive that takes 3 s to prepare.
    struct KeepVariables {
        const CombatTechVariables m_Saved = CombatTechVars::GetVariables();
        // Restores the shared variables on each way out of the test, including a failed assertion
        // that returns early.
        ~KeepVariables() { CombatTechVars::SetVariables(m_Saved); }
    } keep;
    CombatTechVariables variables = keep.m_Saved;
    variables.m_NodeFTLPrepTime = 3.0f;
    CombatTechVars::SetVariables(variables);
    StartBattle();
    Ship* ship = Make(0, m_Open, kFriend);
    ASSERT_NE(ship, nullptr);
    ship->m_AllCTFOptions.ctf2 |= 0x1;
    float prep = 0.0f;
    ship->IsDriveReady(&prep);
    ASSERT_FLOAT_EQ(prep, 3.0f);
    // Makes sure the next check comes at least a second before the drive is ready.
    ASSERT_LT(m_pBattle->GetTime(), 2.0f);
    float seconds = -1.0f;
    EXPECT_FALSE(ship->CanJumpOut(&seconds)) << "the drive is not ready";
    // The time is written even when the answer is no, so a caller can tell how long the
    // preparation takes.
    EXPECT_FLOAT_EQ(seconds, prep);
    // Runs to just past the 3 s, counting the time already elapsed; the extra 0.2 s covers a frame
    // lost to rounding.
    Run(prep - m_pBattle->GetTime() + 0.2f);
    seconds = -1.0f;
    EXPECT_TRUE(ship->CanJumpOut(&seconds));
    EXPECT_FLOAT_EQ(seconds, prep);
    // The output may be left out.
    EXPECT_TRUE(ship->CanJumpOut(nullptr));

    ship->m_bStartedAsDeployedGate = true;
    EXPECT_FALSE(ship->CanJumpOut(&seconds)) << "a ship that started as a gate";
    // Each obstacle is removed before the next is tried, so each refusal has a single cause.
    ship->m_bStartedAsDeployedGate = false;
    // Index 2 is where HumanShip puts the DEFusion section; with fewer than three sections the
    // first is taken.
    const int32_t engine = ship->GetSectionCount() >= 3 ? 2 : 0;
    const float health = ship->GetSection(engine)->GetHealth();
    ship->GetSection(engine)->SetHealth(0.0f);
    ASSERT_FALSE(ship->HasWorkingEngine());
    EXPECT_FALSE(ship->CanJumpOut(&seconds)) << "without a working engine";
    ship->GetSection(engine)->SetHealth(health);
    // The same call succeeds again once the health is back, so the engine alone was the obstacle.
    EXPECT_TRUE(ship->CanJumpOut(&seconds));

    // A ship that may not retreat (a launched Wraith on its way in) cannot
    // jump out: the seconds stay 0.
    auto* wraith =
        static_cast<Wraith*>(m_pBattle->CreateEntity(&Wraith::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    ASSERT_NE(wraith, nullptr);
    // Set by hand, because the entity is created without being spawned.
    wraith->SetPlayerIndex(kFriend);
    wraith->m_WraithFlags = Wraith::kWraithLaunched;
    ASSERT_FALSE(wraith->CanRetreat());
    seconds = -1.0f;
    EXPECT_FALSE(wraith->CanJumpOut(&seconds));
    // The refusal comes before the drive is asked, but the output is still written: it goes from
    // -1 to 0.
    EXPECT_FLOAT_EQ(seconds, 0.0f);
}

} // namespace shipstance_test
