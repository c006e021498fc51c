// The weapon banks' fallback search through the battle's target grid: on
// random scenes of real ships it picks what the world's radius query picks,
// and the grid is left alone once an entity went or the frame moved on.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/RandomSource.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/core/sim/ScenePartition.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/TargetGrid.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace banksearchtest {

using battletest::LogCapture;

// The smallest record the tests need: three sections of species 0, with no weapon choice, since
// SpawnScene swaps weapons on the finished guns.
ShipLaunchParams Picket(int32_t player)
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

class BankSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The file system is global to the test program, so whatever an earlier suite mounted is
        // shut down before this suite's data folder goes in.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    // Runs before each test and makes three weapons that differ in range alone, so that banks in
    // one scene search with different radii.
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        for (float range : {600.0f, 2200.0f, 6000.0f}) {
            auto weapon = std::make_unique<Weapon>();
            weapon->m_WeaponClass = 3;
            weapon->m_TurretSize = TURRET_SMALL;
            weapon->m_FireControl = FC_REQUIRES_LOS;
            weapon->m_Range = range;
            m_Weapons.push_back(std::move(weapon));
        }
    }
    // The battle goes first because its guns hold raw pointers into m_Weapons.
    void TearDown() override { m_pBattle.reset(); }

    void NewBattle()
    {
        LogCapture quiet(0);
        m_pBattle.reset(); // one battle at a time
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }

    // Ships of random players at random places; some banks get a weapon of
    // another range, some ships skip the firing tests so that more banks
    // find a target.
    std::vector<ShipBase*> SpawnScene(RandomSource& random, int32_t count, float field)
    {
        LogCapture quiet(0);
        std::vector<ShipBase*> ships;
        for (int32_t i = 0; i < count; ++i) {
            // The cast drops the fraction, so the draw gives player 0, 1 or 2; the upper bound of
            // 2.999 keeps 3 out.
            const int32_t player = static_cast<int32_t>(random.FloatInRange(0.0f, 2.999f));
            // The scene is a flat slab, a fifth as deep as it is wide: a field of 1500 gives x and
            // y within 1500 of the origin and z within 300.
            const Vec3 at(random.FloatInRange(-field, field), random.FloatInRange(-field, field),
                          random.FloatInRange(-field * 0.2f, field * 0.2f));
            ShipBase* ship = m_pBattle->SpawnShip(Picket(player), at, Quat());
            // Ships without weapons are left out of the list, because ExpectBothPathsAgree uses
            // GetWeapons() unchecked. The list can therefore be shorter than count.
            if (!ship || !ship->GetWeapons())
                continue;
            ship->GetWeapons()->m_bIgnoreFiringSolutionConstraints = random.FloatInRange(0.0f, 1.0f) < 0.5f;
            for (WeaponBank& bank : ship->GetWeapons()->GetBanks()) {
                // Gives 0 to 3: the first three pick a weapon from m_Weapons and 3 leaves the bank
                // as it was. The number is drawn before the live gun test, so a bank without live
                // guns uses up a draw too and the sequence stays in step.
                const int32_t pick = static_cast<int32_t>(random.FloatInRange(0.0f, 3.999f));
                if (pick < 3 && bank.m_LiveGuns > 0) {
                    for (int32_t slot = 0; slot < bank.m_GunCount; ++slot) {
                        if (Gun* gun = bank.GetGun(slot)) {
                            // The gun only borrows the weapon; the fixture owns it and must
                            // outlive the battle.
                            gun->m_pWeapon = m_Weapons[static_cast<size_t>(pick)].get();
                            gun->m_pTurretSpec = nullptr;
                        }
                    }
                    // Called once all slots are changed, so the bank never refreshes on a mix of
                    // old and new weapons.
                    bank.Refresh();
                }
            }
            ships.push_back(ship);
        }
        // One frame takes the ships into the world's partition.
        m_pBattle->Update(0.01f, true);
        return ships;
    }

    // Summed over several scenes by the caller, so that a test can tell whether enough searches
    // found something for the comparison to mean anything.
    struct Tally {
        int32_t m_Searches = 0;
        int32_t m_Found = 0;
    };

    // Every bank's fallback through the grid (built now unless told to use
    // the present one), then through the world's query.
    void ExpectBothPathsAgree(const std::vector<ShipBase*>& ships, Tally& tally, const std::string& scene,
                              bool build = true)
    {
        TargetGrid& grid = m_pBattle->GetSensing().GetTargetGrid();
        if (build)
            m_pBattle->GetSensing().BuildTargetGrid();
        // With an invalid grid the first pass would take the world's query as well, and the
        // comparison would pass without testing the grid.
        ASSERT_TRUE(grid.IsValid()) << scene;
        // Two lists in step: indexed[i] is the grid's answer for banks[i]. The bank pointers stay
        // good because nothing is spawned, removed or updated between the two passes.
        std::vector<WeaponBank*> banks;
        std::vector<const Actor*> indexed;
        for (ShipBase* ship : ships) {
            for (WeaponBank& bank : ship->GetWeapons()->GetBanks()) {
                if (bank.m_pRepresentative && bank.m_LiveGuns > 0) {
                    banks.push_back(&bank);
                    indexed.push_back(bank.SelectFallbackTarget().GetActor());
                }
            }
        }
        // Checked again after the searches, to show that none of them closed the grid halfway and
        // sent the rest down the other path.
        ASSERT_TRUE(grid.IsValid()) << scene;
        // This is the switch between the paths: with the grid out of date, the same
        // SelectFallbackTarget call goes to the world's query.
        grid.Invalidate();
        for (size_t i = 0; i < banks.size(); ++i) {
            const Actor* queried = banks[i]->SelectFallbackTarget().GetActor();
            ++tally.m_Searches;
            tally.m_Found += queried ? 1 : 0;
            // Compares identity, not distance, and two null answers count as agreement. That is
            // why the callers look at the tally as well.
            EXPECT_EQ(indexed[i], queried)
                << scene << " ship " << banks[i]->m_pOwner->GetShip().GetID() << " bank "
                << banks[i]->m_SectionIndex << "/" << banks[i]->m_BankIndex;
        }
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::vector<std::unique_ptr<Weapon>> m_Weapons;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> BankSearchTest::s_pDefinitions;
bool BankSearchTest::s_bLoaded = false;

} // namespace banksearchtest

using banksearchtest::BankSearchTest;
using banksearchtest::Picket;

TEST_F(BankSearchTest, RandomScenesGiveTheSameFallbackOnBothPaths)
{
    struct Scene {
        uint32_t m_Seed;
        int32_t m_Ships;
        float m_Field;
    };
    // Crowded, spread and wide scenes: some ships out of every range.
    const Scene scenes[] = {{11, 12, 1500.0f}, {23, 18, 4000.0f}, {37, 24, 9000.0f}, {41, 30, 2500.0f}};
    // Declared outside the loop, so the two limits at the end apply to all four scenes together
    // and a sparse scene may find little.
    Tally tally;
    for (const Scene& scene : scenes) {
        NewBattle();
        // A fixed seed for each scene makes a failure repeatable, and the seed appears in the
        // failure message.
        RandomSource random(scene.m_Seed);
        const std::vector<ShipBase*> ships = SpawnScene(random, scene.m_Ships, scene.m_Field);
        ASSERT_GE(ships.size(), 4u);
        ExpectBothPathsAgree(ships, tally, "scene " + std::to_string(scene.m_Seed));
    }
    // Integer division: with 137 searches the limit is 13, so at least 14 must have found a
    // target.
    EXPECT_GT(tally.m_Found, tally.m_Searches / 10) << "too few searches found a target to compare";
    EXPECT_LT(tally.m_Found, tally.m_Searches) << "some searches should find nothing";
}

TEST_F(BankSearchTest, ASpawnAfterTheBuildKeepsTheGridAndTheAnswer)
{
    NewBattle();
    RandomSource random(5);
    // The returned list is dropped on purpose: these ships only populate the scene, and the
    // comparison below is made for one ship alone.
    SpawnScene(random, 6, 3000.0f);
    ShipBase* mine = nullptr;
    ShipBase* late = nullptr;
    {
        LogCapture quiet(0);
        mine = m_pBattle->SpawnShip(Picket(0), Vec3(0.0f, 0.0f, 0.0f), Quat());
        ASSERT_NE(mine, nullptr);
        mine->GetWeapons()->m_bIgnoreFiringSolutionConstraints = true;
        // The update has to come before the build, since a frame leaves the grid closed. It also
        // brings the new ship into the partition.
        m_pBattle->Update(0.01f, true);
        m_pBattle->GetSensing().BuildTargetGrid();
        // A hostile ship joins after the build, nearer than any other: the
        // grid searches it outside its cells.
        late = m_pBattle->SpawnShip(Picket(1), Vec3(0.0f, 300.0f, 0.0f), Quat());
        // Its objects join the world's partition, as a launch places them,
        // and the players' covers take it in; neither rebuilds the grid.
        for (SceneObject* o = late->FirstObject(); o; o = late->NextObject(o)) {
            // Bounds first, because the partition needs the object's present place when it is
            // inserted.
            o->UpdateBounds();
            m_pBattle->GetPartition().Insert(o);
        }
        std::vector<CombatPlayer*> players;
        for (int32_t i = 0; i < m_pBattle->GetPlayerCount(); ++i)
            players.push_back(m_pBattle->GetPlayer(i));
        m_pBattle->GetSensing().RunVisibilityPass(players, m_pBattle->GetFieldShips(), m_pBattle->GetTime());
    }
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(m_pBattle->GetSensing().GetTargetGrid().IsValid()) << "a spawn leaves the grid in use";
    Tally tally;
    // Passing false keeps the present grid. A rebuild would file the late ship in the cells like
    // any other and the case under test would be gone.
    ExpectBothPathsAgree({mine}, tally, "late spawn", false);
    // Without a bank that can search, the comparison would loop over nothing and pass.
    EXPECT_GT(tally.m_Searches, 0);
}

TEST_F(BankSearchTest, TheGridIsOutOfDateAfterADestroyOrTheNextFrame)
{
    NewBattle();
    RandomSource random(7);
    // Lives to the end of the test, because the text logged by FindNearest is read from it further
    // down.
    LogCapture log(2);
    std::vector<ShipBase*> ships = SpawnScene(random, 6, 2000.0f);
    // The reference is held across rebuilds, updates and the destroy: the same grid object is
    // closed and filled again each time.
    TargetGrid& grid = m_pBattle->GetSensing().GetTargetGrid();
    EXPECT_FALSE(grid.IsValid()) << "the frame closes the grid after the weapons step";

    m_pBattle->GetSensing().BuildTargetGrid();
    EXPECT_TRUE(grid.IsValid());
    // A lower bound only, so that entries other than the listed ships don't fail the test.
    EXPECT_GE(grid.GetEntryCount(), static_cast<int32_t>(ships.size()));
    m_pBattle->Update(0.01f, true);
    EXPECT_FALSE(grid.IsValid()) << "next frame";

    m_pBattle->GetSensing().BuildTargetGrid();
    ASSERT_TRUE(grid.IsValid());
    // Nothing is updated between the build and this call, so the destroy alone must be what closes
    // the grid.
    ASSERT_TRUE(m_pBattle->DestroyEntity(ships.back()));
    EXPECT_FALSE(grid.IsValid()) << "an entity was destroyed";
    float distance = 0.0f;
    // The filter accepts every actor and the radius covers the whole scene: the farthest corner of
    // a 2000 field is about 2857 from the origin. The null answer thus comes from the grid's state
    // and not from a lack of ships in reach.
    EXPECT_EQ(grid.FindNearest(
                  Vec3(0.0f, 0.0f, 0.0f), 5000.0f, 0, 0xff, [](Actor*) { return true; }, distance),
              nullptr);
    EXPECT_NE(log.Text().find("TargetGrid::FindNearest: the grid is out of date"), std::string::npos)
        << log.Text();
    // The last pointer refers to the destroyed ship and has to go before the list is used again.
    ships.pop_back();
    // A fresh grid agrees with the world's query again.
    Tally tally;
    // The build argument keeps its default of true, so the closed grid is built anew from the
    // ships that are left.
    ExpectBothPathsAgree(ships, tally, "after destroy");
}
