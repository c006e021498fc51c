// The battle's loading: what the loading screen shows the local player (the
// opponent, the background keys, the two sides, the planet), the progress
// sink's counting and its wait for the screen, and the badge decal kinds.
#include "game/combat/session/CombatLoadProgress.h"
#include "game/combat/session/CombatLoadScreenInfo.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Texture.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/BadgeTable.h"
#include "game/strategy/model/EncounterKinds.h"

#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace combatloadtest {

using battletest::MakePlayer;

// Attacker and defender are the two fighting roles. The tests below expect an observer to be left
// out of the opponent and enemy lists even when hostile, while an allied observer may still be
// named on the local player's side.
constexpr int32_t kAttacker = PlayerLaunchParams::kRoleAttacker;
constexpr int32_t kDefender = PlayerLaunchParams::kRoleDefender;
constexpr int32_t kObserver = PlayerLaunchParams::kRoleObserver;

// Players by (name, role, species) with every pair hostile until set.
CombatLaunchParams Launch(const std::vector<PlayerLaunchParams>& players)
{
    // Relations are stored once per unordered pair, so n players need n * (n - 1) / 2 slots: 7
    // players give 21, and a single player gives 0 and an empty list. The zero fill makes every
    // pair hostile; 1 is non-aggression and 2 is allied.
    CombatLaunchParams launch;
    launch.m_Name = "Battle of Orm";
    launch.m_Players = players;
    const int32_t n = static_cast<int32_t>(players.size());
    launch.m_RelationSize = n;
    launch.m_RelationCount = n * (n - 1) / 2;
    launch.m_Relations.assign(static_cast<size_t>(launch.m_RelationCount), 0);
    return launch;
}

// Sets one pair's relation in place, so the launch must already have its relation list sized by
// Launch. The two indices may come in either order but must differ, since a player has no slot for
// itself.
void SetRelation(CombatLaunchParams& launch, int32_t a, int32_t b, int32_t relation)
{
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    // The pair's slot is the lower index plus the number of pairs among the players below the
    // higher one. Pair (0, 1) lands in slot 0, (0, 2) in 1, (1, 2) in 1 + 2 * 1 / 2 = 2 and (0, 4)
    // in 0 + 4 * 3 / 2 = 6.
    launch.m_Relations[static_cast<size_t>(lo + hi * (hi - 1) / 2)] = relation;
}

// Builds a two-player battle in which player 1 stands for the encounter. The mask holds one bit
// per encounter kind, 1 << kind, so several kinds can share that one actor.
CombatLaunchParams EncounterLaunch(uint32_t mask)
{
    CombatLaunchParams launch = Launch({MakePlayer("Aster", 1, kAttacker, SPECIES_HUMAN),
                                        MakePlayer("Monsters", 2, kDefender, SPECIES_NPC)});
    CombatEncounterRecord encounter;
    // Must match the position of the NPC player in the list above, because the tests expect this
    // index back as the opponent.
    encounter.m_ActorIndex = 1;
    encounter.m_KindMask = static_cast<int32_t>(mask);
    launch.SetEncounter(encounter);
    return launch;
}

// Runs the same pair through all three relations. Hostile and non-aggression both make player 1
// the opponent; allied leaves none, which is reported as -1.
TEST(CombatLoadScreenInfoTest, TwoPlayersWithoutEncounterOrPlanetFaceEachOtherUnlessAllied)
{
    struct Case {
        int32_t m_Relation;
        int32_t m_Opponent;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, -1}}) {
        CombatLaunchParams launch = Launch({MakePlayer("Aster", 1, kAttacker, SPECIES_HUMAN),
                                            MakePlayer("Brisk", 2, kDefender, SPECIES_REZID)});
        // The three components differ, so reading 0.25 back at index 1 also shows that the
        // channels were not swapped.
        launch.m_Players[1].m_Color = ColorFromFloats(0.5f, 0.25f, 1.0f);
        SetRelation(launch, 0, 1, c.m_Relation);
        const CombatLoadScreenInfo info = MakeCombatLoadScreenInfo(launch, 0);
        EXPECT_EQ(info.m_Opponent, c.m_Opponent) << c.m_Relation;
        EXPECT_EQ(info.m_Title, "Battle of Orm");
        EXPECT_EQ(info.m_OwnBackground, "COMBATLOAD_PLAYERBG_Human");
        EXPECT_FALSE(info.m_bOpponentIsEncounter);
        if (c.m_Opponent == 1) {
            EXPECT_EQ(info.m_OpponentBackground, "COMBATLOAD_PLAYERBG_Rezid") << c.m_Relation;
            EXPECT_EQ(info.m_Enemies, std::vector<std::string>{"Brisk"}) << c.m_Relation;
            EXPECT_FLOAT_EQ(info.m_OpponentColor[1], 0.25f);
            EXPECT_EQ(info.m_OwnSide, std::vector<std::string>{"Aster"});
        } else {
            // The ally stands beside the local player instead.
            EXPECT_TRUE(info.m_OpponentBackground.empty());
            EXPECT_TRUE(info.m_Enemies.empty());
            EXPECT_EQ(info.m_OwnSide, (std::vector<std::string>{"Aster", "Brisk"}));
        }
    }
}

// Local player 2 has a hostile observer at index 0, a non-aggression player at 1 and a hostile
// fighter at 3. Index order alone would pick 0 or 1; the expected answer is 3, because role is
// checked and hostility outranks position.
TEST(CombatLoadScreenInfoTest, AHostilePlayerComesBeforeAnEarlierNonAggressionOneAndOnlookersNeverFight)
{
    CombatLaunchParams launch = Launch(
        {MakePlayer("Watcher", 1, kObserver, SPECIES_RORU), MakePlayer("Truce", 2, kDefender, SPECIES_REDEDO),
         MakePlayer("Aster", 3, kAttacker, SPECIES_HUMAN), MakePlayer("Foe", 4, kDefender, SPECIES_VARU)});
    // Only this pair is changed, in slot 1 + 2 * 1 / 2 = 2. The observer therefore stays hostile
    // to everyone, which the second half of the test relies on.
    SetRelation(launch, 2, 1, 1);
    const CombatLoadScreenInfo info = MakeCombatLoadScreenInfo(launch, 2);
    EXPECT_EQ(info.m_Opponent, 3);
    EXPECT_EQ(info.m_OpponentBackground, "COMBATLOAD_PLAYERBG_Varu");
    // The hostile onlooker is not listed; the non-aggression player is an enemy.
    EXPECT_EQ(info.m_Enemies, (std::vector<std::string>{"Foe", "Truce"}));
    EXPECT_EQ(info.m_OwnSide, std::vector<std::string>{"Aster"});
    EXPECT_FALSE(info.m_bNonCombatant);

    // Seen by the onlooker: it is the non-combatant, its first hostile
    // player the opponent.
    const CombatLoadScreenInfo watcher = MakeCombatLoadScreenInfo(launch, 0);
    EXPECT_TRUE(watcher.m_bNonCombatant);
    EXPECT_EQ(watcher.m_Opponent, 1);
}

// Seven players cover each way a name can be placed or dropped: two rebels, one allied fighter,
// two allied observers and one plain enemy, all seen from player 0.
TEST(CombatLoadScreenInfoTest, SidesListAlliesRebelsOnceAndDropListedAlliedOnlookers)
{
    CombatLaunchParams launch = Launch({MakePlayer("Aster", 1, kAttacker, SPECIES_HUMAN),
                                        MakePlayer("Rebels A", 2, kDefender, SPECIES_HUMAN),
                                        MakePlayer("Friend", 3, kAttacker, SPECIES_REZID),
                                        MakePlayer("Rebels B", 4, kDefender, SPECIES_REZID),
                                        MakePlayer("Guest", 5, kObserver, SPECIES_RORU),
                                        MakePlayer("Quiet guest", 6, kObserver, SPECIES_RORU),
                                        MakePlayer("Raider", 7, kDefender, SPECIES_RORU)});
    SetRelation(launch, 0, 2, 2);
    SetRelation(launch, 0, 4, 2);
    SetRelation(launch, 0, 5, 2);
    // Flags are matched to players by index, so the list has one entry for each of the seven
    // players. Players 1 and 3 are rebels, and observer 5 is marked as listed.
    std::vector<CombatLoadPlayerFlags> flags(7);
    flags[1].m_bRebel = true;
    flags[3].m_bRebel = true;
    flags[5].m_bListed = true;
    const CombatLoadScreenInfo info = MakeCombatLoadScreenInfo(launch, 0, flags);
    EXPECT_EQ(info.m_Opponent, 1);
    // The rebel flag overrides the species: player 1 is human, yet the background is the rebel
    // one. Player 3 is folded into the first rebel's entry, so the enemies are two names, not
    // three.
    EXPECT_EQ(info.m_OpponentBackground, "COMBATLOAD_PLAYERBG_REBELAI");
    EXPECT_EQ(info.m_Enemies, (std::vector<std::string>{"Rebels A", "Raider"}));
    // Both observers are allied, but the one flagged as listed is left out here, so only Guest
    // remains after the allied fighter.
    EXPECT_EQ(info.m_OwnSide, (std::vector<std::string>{"Aster", "Friend", "Guest"}));

    // Without the flags the second rebel player is an enemy of its own.
    const CombatLoadScreenInfo unflagged = MakeCombatLoadScreenInfo(launch, 0);
    EXPECT_EQ(unflagged.m_OpponentBackground, "COMBATLOAD_PLAYERBG_Human");
    EXPECT_EQ(unflagged.m_Enemies, (std::vector<std::string>{"Rebels A", "Rebels B", "Raider"}));
    EXPECT_EQ(unflagged.m_OwnSide, (std::vector<std::string>{"Aster", "Friend", "Guest", "Quiet guest"}));
}

// Each case gives the kinds in the mask, the planet variant and the node-space switch, then the
// background key, the number of enemy names and the kind that must come first.
TEST(CombatLoadScreenInfoTest, AnEncounterIsTheOpponentWithItsKindsBackgroundAndEveryKindListed)
{
    struct Case {
        uint32_t m_Mask;
        int32_t m_Variant;
        bool m_bNodeSpace;
        const char* m_Background;
        size_t m_Enemies;
        int32_t m_FirstKind;
    };
    // Kinds are bit positions, so each is shifted into a mask before being combined. The cases
    // keep the plain kind number separately, because the display name is looked up by kind and not
    // by mask.
    const uint32_t swarm = 1u << ENCOUNTER_SWARM;
    const uint32_t pirate = 1u << ENCOUNTER_PIRATE;
    const uint32_t cloud = 1u << ENCOUNTER_GASCLOUD;
    const Case cases[] = {
        {pirate, 0, false, "COMBATLOAD_PLAYERBG_Pirate", 1, ENCOUNTER_PIRATE},
        {swarm, 0, false, "COMBATLOAD_PLAYERBG_Swarm", 1, ENCOUNTER_SWARM},
        {swarm, CombatLoadScreenInfo::kLarvaVariant, false, "COMBATLOAD_PLAYERBG_SWARMQUEENLARVA", 1,
         ENCOUNTER_SWARM},
        // The leading kind of the mask gives the background.
        {swarm | cloud, 0, false, "COMBATLOAD_PLAYERBG_GasCloud", 2, ENCOUNTER_GASCLOUD},
        // Node space leaves the cloud out.
        {swarm | cloud, 0, true, "COMBATLOAD_PLAYERBG_Swarm", 1, ENCOUNTER_SWARM},
    };
    for (const Case& c : cases) {
        CombatLaunchParams launch = EncounterLaunch(c.m_Mask);
        CombatPlanetFigures figures;
        // The owner of -1 names no player, so planet ownership cannot decide the opponent. The
        // call is still needed because it carries the variant, which switches the swarm background
        // to the larva one while the listed kind stays the swarm.
        launch.SetPlanet(-1, "Orm II", figures, c.m_Variant);
        launch.m_bNodeSpace = c.m_bNodeSpace;
        const CombatLoadScreenInfo info = MakeCombatLoadScreenInfo(launch, 0);
        EXPECT_TRUE(info.m_bOpponentIsEncounter) << c.m_Background;
        EXPECT_EQ(info.m_Opponent, 1);
        EXPECT_EQ(info.m_OpponentBackground, c.m_Background);
        EXPECT_EQ(info.m_Enemies.size(), c.m_Enemies) << c.m_Background;
        EXPECT_FLOAT_EQ(info.m_OpponentColor[0], 0.0f);
        EXPECT_FLOAT_EQ(info.m_OpponentColor[3], 1.0f);
        // The leading kind first; the actor itself is not listed again.
        ASSERT_FALSE(info.m_Enemies.empty());
        // The name comes from the encounter kind, so the actor's own player name, Monsters, does
        // not appear. The check above stops the test first, since front() on an empty list is
        // undefined.
        EXPECT_EQ(info.m_Enemies.front(), EncounterDisplayName(c.m_FirstKind));
    }

    // A node-space battle whose mask holds only the cloud has no encounter.
    CombatLaunchParams onlyCloud = EncounterLaunch(cloud);
    // Dropping the cloud empties the mask, so the ordinary choice between players applies. Player
    // 1 is still hostile and is shown by species; the double underscore is the key prefix followed
    // by the species name _NPC.
    onlyCloud.m_bNodeSpace = true;
    const CombatLoadScreenInfo info = MakeCombatLoadScreenInfo(onlyCloud, 0);
    EXPECT_FALSE(info.m_bOpponentIsEncounter);
    EXPECT_EQ(info.m_OpponentBackground, "COMBATLOAD_PLAYERBG__NPC");
}

// Player 1 and the planet's owner, player 2, are both hostile to player 0. This separates the
// owner rule from the plain first-hostile rule, which would give 1.
TEST(CombatLoadScreenInfoTest, ThePlanetsHostileOwnerIsTheOpponentAndItsFiguresAreShown)
{
    CombatLaunchParams launch = Launch({MakePlayer("Aster", 1, kAttacker, SPECIES_HUMAN),
                                        MakePlayer("Foe", 2, kAttacker, SPECIES_REDEDO),
                                        MakePlayer("Owner", 3, kDefender, SPECIES_VARU)});
    // The species and suit shown for the planet come from the local player's own planet context,
    // not from the owner's record. Clearing this flag further down turns both into zero.
    launch.m_Players[0].m_bHasPlanet = true;
    launch.m_Players[0].m_PlanetContext.m_Species = SPECIES_VARU;
    launch.m_Players[0].m_PlanetContext.m_SuitType = 2;
    CombatPlanetFigures figures;
    figures.m_Population = 17.9f;
    launch.SetPlanet(2, "Orm II", figures, 4);
    const CombatLoadScreenInfo info = MakeCombatLoadScreenInfo(launch, 0);
    // The hostile owner beats the earlier hostile player.
    EXPECT_EQ(info.m_Opponent, 2);
    EXPECT_EQ(info.m_Enemies, (std::vector<std::string>{"Owner", "Foe"}));
    EXPECT_TRUE(info.m_bHasPlanet);
    EXPECT_EQ(info.m_PlanetSpecies, SPECIES_VARU);
    EXPECT_EQ(info.m_PlanetSuitType, 2);
    // The population is cut to a whole number, not rounded: 17.9 shows as 17.
    EXPECT_EQ(info.m_PlanetValue, 17);
    EXPECT_EQ(info.m_PlanetScale, 10);
    EXPECT_EQ(info.m_EncounterVariant, 4);

    // An owner at non-aggression or allied leaves the choice to the
    // relations; a player without a planet context shows zeros.
    for (int32_t relation : {1, 2}) {
        SetRelation(launch, 0, 2, relation);
        launch.m_Players[0].m_bHasPlanet = false;
        const CombatLoadScreenInfo other = MakeCombatLoadScreenInfo(launch, 0);
        EXPECT_EQ(other.m_Opponent, 1) << relation;
        EXPECT_EQ(other.m_PlanetSpecies, 0);
        EXPECT_EQ(other.m_PlanetSuitType, 0);
    }
    // The local player owning the planet is no opponent of its own.
    SetRelation(launch, 0, 2, 0);
    // With every pair hostile again, the owner rule would point at player 0 itself. It has to be
    // skipped, and the first hostile player, 1, is taken instead of the former owner.
    launch.m_PlanetOwner = 0;
    EXPECT_EQ(MakeCombatLoadScreenInfo(launch, 0).m_Opponent, 1);

    launch.ClearPlanet();
    EXPECT_FALSE(MakeCombatLoadScreenInfo(launch, 0).m_bHasPlanet);
}

// Index 3 is outside a list of one player. The title is still filled in, while the sides stay
// empty and the opponent stays -1.
TEST(CombatLoadScreenInfoTest, ALocalPlayerOutsideThePlayersGetsOnlyTheTitle)
{
    const CombatLaunchParams launch = Launch({MakePlayer("Aster", 1, kAttacker, SPECIES_HUMAN)});
    // Declared outside the block so that the log capture ends before the checks run.
    CombatLoadScreenInfo info;
    {
        battletest::LogCapture quiet;
        info = MakeCombatLoadScreenInfo(launch, 3);
    }
    EXPECT_EQ(info.m_Title, "Battle of Orm");
    EXPECT_TRUE(info.m_OwnSide.empty());
    EXPECT_EQ(info.m_Opponent, -1);
}

// ---------------------------------------------------------------- progress

class CountingDisplay : public ILoadingDisplay {
public:
    void ShowProgress() override { ++m_Shown; }
    int m_Shown = 0;
};

// The progress sink writes to one shared LoadingProgress object, so its state would leak from test
// to test unless it is put back after each one.
class CombatLoadProgressTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The displays are locals of the test bodies, and one test ends with its own display still
        // installed. Clearing the pointer keeps the next test from reaching a destroyed object.
        LoadingProgress::Get()->m_pDisplay = nullptr;
        LoadingProgress::Get()->m_Total = 100;
        LoadingProgress::Get()->Reset();
    }
    // The sink takes its total from the number of ships in the launch, so these three ships give a
    // total of 3.
    static CombatLaunchParams ThreeShips()
    {
        CombatLaunchParams launch = Launch({MakePlayer("Aster", 1, kAttacker, SPECIES_HUMAN)});
        for (int i = 0; i < 3; ++i)
            launch.m_Ships.push_back(battletest::MakeShip("Warden", 0, SPECIES_HUMAN));
        return launch;
    }
};

TEST_F(CombatLoadProgressTest, StepsStopAtTheShipCountAndTheFractionAtOne)
{
    LoadingProgress* shared = LoadingProgress::Get();
    // A leftover count from an earlier load, set so that the later check for 0 proves the sink's
    // constructor resets it.
    shared->m_Done = 40;
    CountingDisplay display;
    {
        CombatLoadProgress progress(ThreeShips(), &display);
        EXPECT_EQ(progress.GetTotal(), 3);
        EXPECT_EQ(shared->m_Total, 3);
        EXPECT_EQ(shared->m_Done, 0);
        EXPECT_EQ(shared->m_pDisplay, &display);

        progress.AddSteps(2);
        EXPECT_EQ(progress.GetSteps(), 2);
        // 2 + 5 would be 7, but the count stops at the total of 3, both in the sink and in the
        // shared object.
        progress.AddSteps(5);
        EXPECT_EQ(progress.GetSteps(), 3);
        EXPECT_EQ(shared->m_Done, 3);

        progress.AddFraction(0.75f);
        EXPECT_FLOAT_EQ(progress.GetFraction(), 0.75f);
        // 0.75 + 0.5 would be 1.25; the fraction is held at 1.
        progress.AddFraction(0.5f);
        EXPECT_FLOAT_EQ(progress.GetFraction(), 1.0f);
        // Every report redraws.
        EXPECT_EQ(display.m_Shown, 4);
    }
    // The sink's destructor takes its display out of the shared object, so the pointer does not
    // outlive the load.
    EXPECT_EQ(shared->m_pDisplay, nullptr);
}

TEST_F(CombatLoadProgressTest, WaitsForTheScreenOnlyWhenThereIsOne)
{
    int stepped = 0;
    // Answers false, false, true. The counter is shared by both halves of the test, which works
    // because the sink without a display must not call it at all.
    const auto readyOnThird = [&stepped] { return ++stepped >= 3; };
    {
        CombatLoadProgress headless(ThreeShips(), nullptr, readyOnThird);
        EXPECT_EQ(stepped, 0);
        EXPECT_EQ(headless.GetWaitSteps(), 0);
        EXPECT_EQ(LoadingProgress::Get()->m_pDisplay, nullptr);
    }
    CountingDisplay display;
    CountingDisplay other;
    {
        CombatLoadProgress shown(ThreeShips(), &display, readyOnThird);
        EXPECT_EQ(stepped, 3);
        // Three calls were made but only the two that answered not ready count as waiting.
        EXPECT_EQ(shown.GetWaitSteps(), 2);
        // A display put in meanwhile is not taken away by the sink.
        LoadingProgress::Get()->m_pDisplay = &other;
    }
    // The destructor removes the display only if it is still the one the sink installed.
    EXPECT_EQ(LoadingProgress::Get()->m_pDisplay, &other);
}

// The callback never reports ready, so the limit of 20 passed to the sink is what ends the wait.
// The load then goes on and leaves a message in the log.
TEST_F(CombatLoadProgressTest, AScreenThatNeverGetsReadyIsWaitedForABoundedTime)
{
    CountingDisplay display;
    int stepped = 0;
    std::string log;
    {
        battletest::LogCapture capture;
        CombatLoadProgress progress(
            ThreeShips(), &display,
            [&stepped] {
                ++stepped;
                return false;
            },
            20);
        // Read inside the block, while the capture still exists.
        log = capture.Text();
    }
    EXPECT_EQ(stepped, 20);
    EXPECT_NE(log.find("CombatLoadProgress: the loading screen is not ready"), std::string::npos) << log;
}

// ---------------------------------------------------------------- badges

TEST(BadgeDecalKindsTest, OneKindPerDistinctBadgeWithTheBadgeEffect)
{
    DecalManager decals;
    int32_t made = 0;
    {
        battletest::LogCapture quiet; // no effect library: the loads warn
        // Four names give two kinds: the empty name is skipped, the repeated one is not added
        // again, and the kinds keep the order in which their names first appear.
        made = AddBadgeDecalKinds(decals, {"hum_aegis", "", "rez_fang", "hum_aegis"});
    }
    EXPECT_EQ(made, 2);
    // Fatal on purpose, because the checks below index the first two groups.
    ASSERT_EQ(decals.GetGroups().size(), 2u);
    EXPECT_EQ(decals.GetGroups()[0].m_Name, "hum_aegis");
    EXPECT_EQ(decals.GetGroups()[0].m_pTemplate->GetName(), "hum_aegis");
    EXPECT_EQ(decals.GetGroups()[1].m_Name, "rez_fang");
    // Only the kinds are registered; no decal is placed yet.
    EXPECT_TRUE(decals.GetGroups()[0].m_Decals.empty());
    // A second call adds nothing.
    {
        battletest::LogCapture quiet;
        EXPECT_EQ(AddBadgeDecalKinds(decals, {"rez_fang"}), 0);
    }
    EXPECT_EQ(decals.GetGroups().size(), 2u);
}

// Runs real battles on a hidden window's device. A test opens the device, prepares the decal
// system or the render services, and only then calls Build, because creating the battle is what
// makes the badge kinds.
class BattleBadgeTest : public qvtest::StringTableSuite {
protected:
    void TearDown() override
    {
        {
            battletest::LogCapture quiet;
            // The battle goes first, while the device and libraries it may draw with still exist.
            // The rest is then taken down in the reverse of OpenDevice: effects, textures, device,
            // window.
            m_pBattle.reset();
        }
        SetCombatSimServicesFactory(nullptr);
        BadgeDictionary::Get().Clear();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_pDevice);
        m_pWindow.reset();
    }
    // A failed ASSERT here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void OpenDevice()
    {
        m_pWindow = qvtest::CreateHiddenWindow("badges", 64, 64);
        ASSERT_NE(m_pWindow, nullptr);
        m_pDevice = DrawDevice::Create(m_pWindow.get(), 64, 64, 0, 0, true, true);
        ASSERT_NE(m_pDevice, nullptr);
        ASSERT_TRUE(InitTextureSystem(m_pDevice));
        ASSERT_TRUE(InitEffectLibrary(m_pDevice));
    }
    void Build()
    {
        battletest::LogCapture quiet;
        EntityClassRegistry::RelinkHierarchy();
        GlobalConsts::LoadAll();
        CombatLaunchParams launch =
            battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat");
        // Badges go to players 0 and 2, so the names to look for are known. Build does not check
        // the result itself; each test asserts the battle before using it.
        launch.m_Players[0].m_BadgeName = "hum_aegis";
        launch.m_Players[2].m_BadgeName = "rez_fang";
        m_pBattle = GameCombatSim::Create(launch, 0);
    }

    std::unique_ptr<platform::Window> m_pWindow;
    DrawDevice* m_pDevice = nullptr;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

// No services factory is set, so the test brings up the decal system itself. The battle must not
// add its badges to a system it did not create, even when asked directly.
TEST_F(BattleBadgeTest, AHeadlessBattleLeavesADecalSystemItDoesNotOwnAlone)
{
    ASSERT_NO_FATAL_FAILURE(OpenDevice());
    float clock = 0.0f;
    ASSERT_TRUE(InitDecals(&clock, m_pDevice));
    Build();
    ASSERT_TRUE(m_pBattle);
    CreateBadgeDecalKinds(*m_pBattle);
    ASSERT_NE(GetDecalManager(), nullptr);
    EXPECT_TRUE(GetDecalManager()->GetGroups().empty());
    // The fixture's TearDown does not shut decals down, so the test that started them has to.
    ShutdownDecals();
}

TEST_F(BattleBadgeTest, ADrawnBattleMakesItsPlayersKindsWithTheBadgeEffectAndPictures)
{
    ASSERT_NO_FATAL_FAILURE(OpenDevice());
    ASSERT_TRUE(BadgeTable::Load());
    // Has to come before Build, since the factory is what turns the battle into a drawn one with a
    // decal system of its own.
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    // The battle's construction makes the kinds.
    Build();
    ASSERT_TRUE(m_pBattle);
    DecalManager* decals = GetDecalManager();
    ASSERT_NE(decals, nullptr);
    // Returns a pointer into the manager's own groups, or null when the name is absent. The
    // results are used only before the second creation call, which could change that list.
    auto find = [&](const std::string& name) -> const DecalGroup* {
        for (const DecalGroup& group : decals->GetGroups())
            if (group.m_Name == name)
                return &group;
        return nullptr;
    };
    for (const char* name : {"hum_aegis", "rez_fang"}) {
        const DecalGroup* group = find(name);
        ASSERT_NE(group, nullptr) << name;
        // Effect, texture handle and loaded picture are checked separately, since a kind can exist
        // by name without them, as in the badge test that runs with no effect library.
        EXPECT_NE(group->m_pTemplate->GetEffect(), nullptr) << name;
        EXPECT_NE(group->m_pTemplate->GetTextureHandle(), 0) << name;
        EXPECT_TRUE(group->m_pTemplate->GetTexture().IsLoaded()) << name;
    }
    // Making them again adds no second kind of the same badge.
    const size_t before = decals->GetGroups().size();
    {
        battletest::LogCapture quiet;
        CreateBadgeDecalKinds(*m_pBattle);
    }
    // Compared with the count taken before and not with 2, so groups other than the two badges do
    // not disturb the check.
    EXPECT_EQ(decals->GetGroups().size(), before);
}

} // namespace combatloadtest
