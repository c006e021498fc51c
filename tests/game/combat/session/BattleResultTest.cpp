// What a real battle gives the strategy side's result collection and its
// players' results: the reports as the reserves set them up, bolt hits,
// planet damage and betrayals between two players; the ships present, a ship
// found with its sections, banks and owner after a lost section and a
// capture, a destroyed ship missing, and the usage statistics.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/BattleResults.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipLaunchParams.h"
#include "game/strategy/model/StarShip.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

constexpr float kFrame = 1.0f / 30.0f;
// Given to the scout's sections only; player 3's report is then the one that shows shields.
constexpr uint32_t kMarkTwoLow = 0x400;

// Describes a ship of three sections. The player is a zero-based index, not the player id: index 0
// is id 11 and index 2 is id 13.
ShipLaunchParams Destroyer(int32_t player, int32_t shipId, int32_t designId, const char* mission,
                           uint32_t techs = 0)
{
    ShipLaunchParams record;
    record.m_DesignName = mission;
    record.m_DesignId = designId;
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    record.m_ShipId = shipId;
    // The order fixes the section indices: 0 is the mission section, 1 the command and 2 the
    // engine, which is how the lost section test reads them.
    for (const std::string kind : {std::string(mission), std::string("DECommand"), std::string("DEFusion")}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = "Species/Human/sections/" + kind + ".shipsection";
        entry.m_CombatTechMask.m_Low = techs;
        record.m_Sections.push_back(entry);
    }
    return record;
}

// Players 1 (id 11) and 2 (id 12) allied against 3 (id 13); 4 (id 14)
// watches. Player 1 brings two minelayers, player 3 a shielded scout and a
// minelayer.
class BattleResultTest : public ::testing::Test {
protected:
    // Loads the definitions once for the whole suite. The file system is pointed at the test data
    // first, because the loads after it read from there.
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
        // The outcome is kept and asserted in SetUp, so a failed load fails every test instead of
        // letting them run on missing data.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        // Both minelayers share design 7, so the statistics should join them into one entry with
        // two ships.
        launch.m_Ships.push_back(Destroyer(0, 101, 7, "DEMinelayer"));
        launch.m_Ships.push_back(Destroyer(0, 102, 7, "DEMinelayer"));
        launch.m_Ships.push_back(Destroyer(2, 301, 9, "DEScout", kMarkTwoLow));
        launch.m_Ships.push_back(Destroyer(2, 302, 8, "DEMinelayer"));
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
        // Three frames, a tenth of a second of battle, run before any test looks at the result.
        for (int i = 0; i < 3; ++i)
            m_pBattle->Update(kFrame, true);
    }
    void TearDown() override { m_pBattle.reset(); }

    // The two arguments count differently: the holder is a player index and the subject a player
    // id, so Report(0, 13) is what player 1 knows of player 3. Null when there is no such player
    // or no such report.
    TacticalReport* Report(int32_t holder, int32_t subjectId)
    {
        CombatPlayer* player = m_pBattle->GetPlayer(holder);
        return player ? player->m_Result.FindReport(subjectId) : nullptr;
    }
    // Searches only the ships now on the field and gives null for an id that is not among them.
    ShipBase* Ship(int32_t strategyId)
    {
        for (ShipBase* ship : m_pBattle->GetFieldShips())
            if (ship->m_StrategyId == strategyId)
                return ship;
        return nullptr;
    }
    // A strategy ship of that id, kept while the test runs.
    const StarShip& Strategy(int32_t id)
    {
        // Each ship is held by its own pointer, so a reference returned earlier stays valid when
        // the vector grows.
        m_StrategyShips.push_back(std::make_unique<StarShip>());
        m_StrategyShips.back()->m_id = static_cast<uint32_t>(id);
        return *m_StrategyShips.back();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::vector<std::unique_ptr<StarShip>> m_StrategyShips;
};

std::unique_ptr<GameDefinitions> BattleResultTest::s_pDefinitions;
bool BattleResultTest::s_bLoaded = false;

TEST_F(BattleResultTest, ReportsStartWithWhatEachFightingPlayerBrought)
{
    // Every holder, the observer included, has reports about the three fighting players, and a
    // player has one about himself too.
    for (int32_t holder = 0; holder < 4; ++holder) {
        for (int32_t subject : {11, 12, 13})
            EXPECT_NE(Report(holder, subject), nullptr) << holder << " about " << subject;
        EXPECT_EQ(Report(holder, 14), nullptr) << "an observer has no report, " << holder;
    }
    // The level is 2 for the player himself, 1 for an ally and 0 for an enemy.
    EXPECT_EQ(Report(0, 11)->m_AllianceLevel, 2);
    EXPECT_EQ(Report(0, 12)->m_AllianceLevel, 1);
    EXPECT_EQ(Report(0, 13)->m_AllianceLevel, 0);

    const TacticalReport& enemy = *Report(0, 13);
    // Both of player 3's ships, the scout and the minelayer, count in the first slot.
    EXPECT_EQ(enemy.m_Ships[0], 2);
    EXPECT_EQ(enemy.m_Ships[1], 0);
    EXPECT_EQ(enemy.m_Satellites[0], 0);
    // One shielded ship is enough to set the flag for the whole side.
    EXPECT_TRUE(enemy.m_bShields);
    EXPECT_FALSE(enemy.m_bDeflector);
    // The minelayer's mines and laser.
    EXPECT_GT(enemy.m_Mine, 0);
    EXPECT_GT(enemy.m_Laser, 0);
    const TacticalReport& own = *Report(0, 11);
    EXPECT_EQ(own.m_Ships[0], 2);
    EXPECT_FALSE(own.m_bShields);
    // Two minelayers of player 1 against one of player 3, and the scout adds no mines, so the
    // count is exactly double.
    EXPECT_EQ(own.m_Mine, 2 * enemy.m_Mine);
    // Nothing happened yet.
    EXPECT_EQ(enemy.m_ByThem.m_Hits + enemy.m_ToThem.m_Hits, 0);
    EXPECT_EQ(enemy.m_ShipsLost[0], 0);
}

TEST_F(BattleResultTest, BoltHitsPlanetDamageAndBetrayalReachBothReports)
{
    ShipBase* target = Ship(101);
    ASSERT_NE(target, nullptr);
    // Three shots, the middle one not a bolt. All are fired at the same target, but only the two
    // bolts may show up as hits.
    for (bool bolt : {true, false, true}) {
        QueuedShot shot;
        // Due at the current time, so the single Update below is enough to resolve all three.
        shot.m_DueTime = m_pBattle->GetTime();
        shot.m_Target.Set(target, Vec3(), 0.0f, false);
        shot.m_Origin = Vec3(0.0f, 0.0f, 2000.0f);
        shot.m_AttackerPlayer = 2;
        shot.m_bBolt = bolt;
        ASSERT_TRUE(m_pBattle->GetShotQueue().Add(shot));
    }
    m_pBattle->Update(kFrame, true);
    // The same two hits are recorded twice: as done by player 3 in the victim's report and as done
    // to player 1 in the attacker's.
    EXPECT_EQ(Report(0, 13)->m_ByThem.m_Hits, 2);
    EXPECT_EQ(Report(2, 11)->m_ToThem.m_Hits, 2);
    EXPECT_EQ(Report(0, 13)->m_ToThem.m_Hits, 0);
    // Player 2 is allied to the victim, yet hits on player 1 do not enter his own report.
    EXPECT_EQ(Report(1, 13)->m_ByThem.m_Hits, 0);

    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    // Player index 2 does 3 points of population and 5 of infrastructure damage, both booked to
    // player 1's side of the reports.
    planet->DamagePlanet(2, 0, 3.0f, 5.0f, 0, 0);
    EXPECT_FLOAT_EQ(Report(0, 13)->m_ByThem.m_PopulationDamage, 3.0f);
    EXPECT_FLOAT_EQ(Report(0, 13)->m_ByThem.m_InfrastructureDamage, 5.0f);
    EXPECT_FLOAT_EQ(Report(2, 11)->m_ToThem.m_PopulationDamage, 3.0f);
    EXPECT_FLOAT_EQ(Report(2, 11)->m_ToThem.m_InfrastructureDamage, 5.0f);
    EXPECT_FLOAT_EQ(m_pBattle->GetPlanetDamageTime(), 0.0f) << "still populated";
    // These 20 points empty the planet. Only then is the damage time set; the first attack left it
    // at 0.
    planet->DamagePlanet(2, 0, 20.0f, 0.0f, 0, 0);
    EXPECT_FLOAT_EQ(m_pBattle->GetPlanetDamageTime(), m_pBattle->GetTime()) << "the depopulation time";

    {
        LogCapture quiet(0);
        // Player index 1 betrays index 0. The betrayer's report marks it as done to them and the
        // victim's as done by them, and the opposite directions stay clear.
        m_pBattle->Betrayal(1, 0);
    }
    EXPECT_TRUE(Report(1, 11)->m_ToThem.m_bBetrayal);
    EXPECT_TRUE(Report(0, 12)->m_ByThem.m_bBetrayal);
    EXPECT_FALSE(Report(1, 11)->m_ByThem.m_bBetrayal);
    EXPECT_FALSE(Report(0, 12)->m_ToThem.m_bBetrayal);
    EXPECT_FALSE(Report(2, 12)->m_ByThem.m_bBetrayal);
}

TEST_F(BattleResultTest, ShipsPresentAreFoundWithTheirSectionsBanksAndOwner)
{
    const std::vector<int32_t> present = m_pBattle->GetShipsPresent();
    // The ids come back in launch order, across both owners.
    EXPECT_EQ(present, (std::vector<int32_t>{101, 102, 301, 302}));

    ShipBase* hurt = Ship(101);
    ASSERT_NE(hurt, nullptr);
    // The other two sections' health is read before the loss, to show later that it did not
    // change.
    const float command = hurt->GetSection(1)->GetHealth();
    const float engine = hurt->GetSection(2)->GetHealth();
    hurt->GetSection(0)->SetHealth(0.0f);
    // The loss is only queued here; the Update that follows carries it out.
    m_pBattle->QueueSectionDestroyed(hurt, 0);
    {
        LogCapture quiet(0);
        m_pBattle->Update(kFrame, true);
    }

    BattleShipState state;
    ASSERT_TRUE(m_pBattle->FindShip(Strategy(101), false, state));
    EXPECT_FLOAT_EQ(state.m_SectionHealth[0], 0.0f);
    EXPECT_FLOAT_EQ(state.m_SectionHealth[1], command);
    EXPECT_FLOAT_EQ(state.m_SectionHealth[2], engine);
    ASSERT_EQ(state.m_Banks.size(), hurt->GetWeapons()->GetBanks().size());
    ASSERT_FALSE(state.m_Banks.empty());
    for (size_t i = 0; i < state.m_Banks.size(); ++i) {
        const WeaponBank& bank = hurt->GetWeapons()->GetBanks()[i];
        // The guns still alive are compared with the full count, bank by bank, in the order the
        // ship holds them.
        EXPECT_FLOAT_EQ(state.m_Banks[i].m_Current, static_cast<float>(bank.m_LiveGuns));
        EXPECT_FLOAT_EQ(state.m_Banks[i].m_Full, static_cast<float>(bank.m_GunCount));
    }
    EXPECT_TRUE(state.m_bIsShip);
    EXPECT_FALSE(state.m_bRetreated);
    EXPECT_EQ(state.m_OwnerPlayerId, 11);
    // The same ship is not found with the second argument true, in keeping with m_bRetreated being
    // false above.
    EXPECT_FALSE(m_pBattle->FindShip(Strategy(101), true, state));

    // Taken over: the new owner's id and the ship's flags.
    ShipBase* taken = Ship(302);
    ASSERT_NE(taken, nullptr);
    taken->SetShipFlag(ShipBase::SHIPFLAG_SLOW_GUNS, true);
    {
        LogCapture quiet(0);
        // The ship came in under index 2, id 13, and passes to index 0, so the owner reported next
        // must be id 11.
        taken->SetPlayer(0);
    }
    ASSERT_TRUE(m_pBattle->FindShip(Strategy(302), false, state));
    EXPECT_EQ(state.m_OwnerPlayerId, 11);
    // Masked, since other flags may be set in the same word.
    EXPECT_EQ(state.m_ShipFlags & IBattleResultSource::kShipTakenOver, IBattleResultSource::kShipTakenOver);

    // A destroyed ship is nowhere; one that never came is not either.
    {
        LogCapture quiet(0);
        m_pBattle->DestroyEntity(Ship(102));
        // One more frame after the destruction, before the ship is looked for.
        m_pBattle->Update(kFrame, true);
    }
    EXPECT_FALSE(m_pBattle->FindShip(Strategy(102), false, state));
    EXPECT_FALSE(m_pBattle->FindShip(Strategy(555), false, state));
    // It still entered the battle.
    EXPECT_EQ(m_pBattle->GetShipsPresent().size(), 4u);
}

TEST_F(BattleResultTest, StatisticsCountTheDesignsAndWeaponsThatEnteredPlay)
{
    for (int i = 0; i < 5; ++i)
        m_pBattle->Update(kFrame, true);
    CombatDescriptor statistics;
    m_pBattle->GetTechnologyStatistics(statistics);
    // The duration is the battle's elapsed time, which in this battle equals its clock.
    EXPECT_FLOAT_EQ(statistics.m_Duration, m_pBattle->GetElapsedTime());
    EXPECT_FLOAT_EQ(m_pBattle->GetElapsedTime(), m_pBattle->GetTime());

    // Finds a player's entry by id, or null when he has none, so a missing player can be tested as
    // well.
    auto status = [&](int32_t playerId) -> const CombatPlayerStatus* {
        for (const CombatPlayerStatus& s : statistics.m_Players)
            if (s.m_PlayerId == playerId)
                return &s;
        return nullptr;
    };
    ASSERT_NE(status(11), nullptr);
    // Two ships of design 7 make one entry with a ship count of 2.
    ASSERT_EQ(status(11)->m_Designs.size(), 1u);
    EXPECT_EQ(status(11)->m_Designs[0].m_DesignId, 7);
    EXPECT_EQ(status(11)->m_Designs[0].m_Ships, 2);
    EXPECT_EQ(status(11)->m_Designs[0].m_ShipClass, 0);
    ASSERT_NE(status(13), nullptr);
    // Player 3's scout and minelayer have different designs, 9 and 8, so each has its own entry.
    ASSERT_EQ(status(13)->m_Designs.size(), 2u);
    // Player 2 took part but brought no ships, so he has no entry at all.
    EXPECT_EQ(status(12), nullptr);

    // Each weapon once.
    ASSERT_FALSE(statistics.m_Weapons.empty());
    // Compares every pair once, with j starting after i, so a weapon is never checked against
    // itself.
    for (size_t i = 0; i < statistics.m_Weapons.size(); ++i)
        for (size_t j = i + 1; j < statistics.m_Weapons.size(); ++j)
            EXPECT_NE(statistics.m_Weapons[i].m_Weapon, statistics.m_Weapons[j].m_Weapon);
}

} // namespace
