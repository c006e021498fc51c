// The battle built from its launch record: players, relations, planet,
// terrain, reserves and end conditions in construction order, its teardown,
// the design registry, the end of a battle by time limit and by elimination,
// scenario player options, and two processes building and running one battle
// in lockstep.
#include "game/combat/session/GameCombatSim.h"

#include "engine/core/FileSystem.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/CombatEnv.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/session/TimeLimitCondition.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::FieldShip;
using battletest::LogCapture;
using battletest::MakeLaunch;
using battletest::MakePlayer;
using battletest::ReadSums;
using battletest::WriteSums;

// Battles in this file are stepped at 30 frames per second of battle time, so 600 frames come to
// 20 seconds.
constexpr float kFrame = 1.0f / 30.0f;

// Walks the spawned list and counts by dynamic_cast, so an entity of a class derived from T counts
// as a T too.
template <class T> int CountOf(const GameCombatSim& battle)
{
    int count = 0;
    for (EntityBase* entity : battle.GetSpawned()) {
        if (dynamic_cast<T*>(entity))
            ++count;
    }
    return count;
}

// Runs frames until the end condition decides or the time passes.
void RunUntilDecided(GameCombatSim& battle, float seconds)
{
    // The limit is an absolute battle time, not a duration: repeated calls on one battle go on
    // from where the last one stopped. Both tests come before the step, so a decided battle is not
    // stepped again, and the time can pass the limit by up to a frame. A battle without an end
    // condition simply runs to the limit.
    while (battle.GetTime() < seconds && !(battle.GetEndCondition() && battle.GetEndCondition()->IsDecided()))
        battle.Update(kFrame, true);
}

class GameCombatSimTest : public qvtest::StringTableSuite {
protected:
    // A data tree with the test's own environment scripts in front of it.
    void SetUp() override
    {
        // Made before the file system is opened again, so the directory exists when "." is mounted
        // ahead of the data directory.
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override
    {
        // The file system goes back to the data directory alone before the temporary directory is
        // removed. Otherwise it would still have a root that is gone, and later tests could find
        // this test's scripts.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
};

TEST_F(GameCombatSimTest, BuildsTheBattleFromItsLaunchRecordAndTearsItDown)
{
    CombatLaunchParams sent = MakeLaunch();
    // The battle is built from the record that comes back from ThroughTheWire, so a field lost on
    // the way would show in the checks below.
    const CombatLaunchParams launch = battletest::ThroughTheWire(sent);
    LogCapture log;
    {
        // The battle lives in an inner scope while the log capture lives outside it. This way the
        // teardown runs before the checks on the cleared globals, and its log lines are still
        // caught.
        std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(GameCombatSim::GetInstance(), battle.get());
        EXPECT_EQ(IBattleResultSource::GetRunning(), battle.get());
        EXPECT_EQ(battle->GetPlayerCount(), 4);
        EXPECT_EQ(battle->GetStrategyTurn(), 12);
        EXPECT_EQ(battle->GetLocalPlayerIndex(), 0);
        EXPECT_EQ(battle->GetBattleName(), "Combat");
        // Relations read the same from both sides: 1 between the allies 0 and 1, 0 between 0 and
        // 2, and 2 for a player with itself. An index out of range, low or high, also answers 0,
        // so it looks like a player with no alliance.
        EXPECT_EQ(battle->GetRelation(0, 1), 1);
        EXPECT_EQ(battle->GetRelation(1, 0), 1);
        EXPECT_EQ(battle->GetRelation(0, 2), 0);
        EXPECT_EQ(battle->GetRelation(2, 2), 2);
        EXPECT_EQ(battle->GetRelation(0, 20), 0) << "an index outside the players";
        EXPECT_EQ(battle->GetRelation(-1, 0), 0);
        EXPECT_EQ(battle->GetPlayer(2)->m_Options.m_Name, "Corvo");
        // Four players have indexes 0 to 3, so 4 is the first index past the end and gives null.
        EXPECT_EQ(battle->GetPlayer(4), nullptr);

        // The planet of player 1, with its launch values.
        Planet* planet = battle->GetCombatPlanet();
        ASSERT_NE(planet, nullptr);
        EXPECT_EQ(planet->GetPlayerIndex(), 0);
        EXPECT_EQ(planet->GetName(), "Tessaly Prime");
        EXPECT_FLOAT_EQ(planet->GetPopulation(), 12.0f);
        EXPECT_FALSE(planet->IsUnpopulated());
        // The cast turns the planet into its interface pointer, so the two sides compare as the
        // same type even if the interface base lies at another address within the object.
        EXPECT_EQ(GetCombatPlanet(), static_cast<ICombatPlanet*>(planet)) << "the strategy side's link";
        EXPECT_EQ(log.Text().find("Local player has no planet context"), std::string::npos);

        // Terrain: the launch's belt, no node point of its own, its two records.
        EXPECT_EQ(CountOf<AsteroidField>(*battle), 1);
        EXPECT_EQ(CountOf<Moon>(*battle), 0);
        EXPECT_EQ(CountOf<NodePoint>(*battle), 2);

        // Reserves and their superiority bonus: 3 against 2 earns nothing;
        // the opening wave takes every ship (none costs command), the
        // tactical reports cover the three fighting players.
        ASSERT_NE(battle->GetReserves(), nullptr);
        ASSERT_NE(battle->GetArrivalManager(), nullptr);
        const int32_t fielded[3] = {3, 1, 2};
        // Covers indexes 0 to 2 only; index 3 is the observer, who has no part in the fight.
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(battle->GetPlayer(i)->m_NumReserves, 0) << i;
            EXPECT_EQ(battle->GetPlayer(i)->m_NumShipsFielded, fielded[i]) << i;
            EXPECT_TRUE(battle->GetReserves()->GetQueue(i).empty()) << i;
        }
        EXPECT_EQ(battle->GetPlayer(0)->m_CommandQuotaFieldBonus, 0);
        EXPECT_EQ(battle->GetPlayer(0)->m_ForceSummaries.size(), 3u) << "one per fighting player";
        const PlayerCombatResult& result = battle->GetPlayer(0)->m_Result;
        // Reports are looked up by the players' launch ids, not by index. Seen from player 0, id
        // 11 is itself (level 2), 12 its ally (1) and 13 its enemy (0), the same scale as the
        // relations above.
        ASSERT_NE(result.FindReport(12), nullptr);
        EXPECT_EQ(result.FindReport(12)->m_AllianceLevel, 1);
        EXPECT_EQ(result.FindReport(11)->m_AllianceLevel, 2);
        EXPECT_EQ(result.FindReport(13)->m_AllianceLevel, 0);
        EXPECT_EQ(result.FindReport(14), nullptr) << "no report about the observer";

        // The environment: sky chosen, end condition with its limit and the
        // elimination rule, the ship AI timings of the data file.
        ASSERT_NE(CombatEnv::GetCurrent(), nullptr);
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the sky's name is left open.
        EXPECT_EQ(CombatEnv::GetCurrent()->GetSkyName().rfind("InSystem", 0), 0u);
        ASSERT_NE(battle->GetEndCondition(), nullptr);
        ASSERT_NE(battle->GetTimeLimit(), nullptr);
        EXPECT_FLOAT_EQ(battle->GetTimeLimit()->GetLimit(), 900.0f);
        ASSERT_NE(battle->GetElimination(), nullptr);
        // One entry for the time limit and one for the elimination rule.
        EXPECT_EQ(battle->GetEndCondition()->GetEntries().size(), 2u);
        EXPECT_FLOAT_EQ(battle->GetTargetingOptions()->m_Classes[0].m_FollowPeriod, 1.5f);
        EXPECT_EQ(battle->GetTargetingOptions()->m_Classes[2].m_AttackerLimit, 5);
        EXPECT_EQ(battle->GetStarPainterValue(), 62u);
        EXPECT_NE(battle->GetDynamics(), nullptr);
    }
    // With the battle destroyed, each global that pointed to it or to its parts must be null
    // again, or the next battle in this process would start with a dangling link.
    EXPECT_EQ(GameCombatSim::GetInstance(), nullptr);
    EXPECT_EQ(IBattleResultSource::GetRunning(), nullptr);
    EXPECT_EQ(CombatEnv::GetCurrent(), nullptr);
    EXPECT_EQ(GetCombatPlanet(), nullptr);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("Not all entities"), std::string::npos) << text;
    EXPECT_NE(text.find("GameCombatSim is using alliance matrix:\n"), std::string::npos);
    // The pattern runs across a line break, so it pins the layout of the rows as well as their
    // values.
    EXPECT_NE(text.find(" 1\n   1 0 0"), std::string::npos) << "row 1 of the matrix: " << text;
}

TEST_F(GameCombatSimTest, LaunchEdgeCases)
{
    // 15 players: 14 and one warning.
    CombatLaunchParams launch = MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
    launch.ClearPlanet();
    // Fills the launch up to one player more than the battle takes, so exactly one is dropped.
    while (launch.m_Players.size() < 15)
        launch.m_Players.push_back(MakePlayer("Extra", 40, PlayerLaunchParams::kRoleAttacker, 0));
    // Strategy turns start at 1. Zero here and -4 further down are both raised to 1, and the zero
    // is checked to be logged.
    launch.m_StrategyTurn = 0;
    {
        LogCapture log;
        GameCombatSim battle(launch, 0);
        EXPECT_EQ(battle.GetPlayerCount(), 14);
        EXPECT_EQ(battle.GetStrategyTurn(), 1);
        const std::string text = log.Text();
        EXPECT_NE(text.find("GameCombatSim: MAX_PLAYERS\n"), std::string::npos);
        // The first and the last match being the same place means that the warning was written
        // once.
        EXPECT_EQ(text.find("MAX_PLAYERS"), text.rfind("MAX_PLAYERS"));
        EXPECT_NE(text.find("GameCombatSim: Strategy turn number invalid (0).\n"), std::string::npos);
        EXPECT_EQ(battle.GetCombatPlanet(), nullptr) << "no planet flag, no planet";
    }

    // A size-3 matrix: the three pairs among the first three players.
    launch = MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
    launch.m_StrategyTurn = -4;
    // Three players make 3 * 2 / 2 = 3 pairs, which is why size and count are both 3 here. The
    // values are taken over in order and unchanged, -1 included, and the entries after them stay
    // 0.
    launch.m_RelationSize = 3;
    launch.m_RelationCount = 3;
    launch.m_Relations = {1, -1, 1};
    // Index 2 is the local player of the battle made below, so its missing planet is what brings
    // up the log line about defaults.
    launch.m_Players[2].m_bHasPlanet = false;
    {
        LogCapture log;
        GameCombatSim battle(launch, 2);
        EXPECT_EQ(battle.GetStrategyTurn(), 1);
        EXPECT_EQ(battle.GetRelationEntry(0), 1);
        EXPECT_EQ(battle.GetRelationEntry(1), -1);
        EXPECT_EQ(battle.GetRelationEntry(2), 1);
        for (int32_t i = 3; i < GameCombatSim::kRelationEntries; ++i)
            EXPECT_EQ(battle.GetRelationEntry(i), 0) << i;
        EXPECT_NE(log.Text().find("Combat: Local player has no planet context, using defaults.\n"),
                  std::string::npos);
    }
}

TEST_F(GameCombatSimTest, ALocalPlayerOutsideTheLaunchPlayersRefusesTheLoad)
{
    const CombatLaunchParams launch = MakeLaunch();
    // One index below the range, the first past the four launch players, and 14, the first past
    // the most players a battle can hold.
    for (int32_t index : {-1, 4, 14}) {
        LogCapture log;
        EXPECT_EQ(GameCombatSim::Create(launch, index), nullptr) << index;
        EXPECT_NE(log.Text().find("GameCombatSim: local player index"), std::string::npos);
        // A refused load must not leave a half-built battle behind as the current instance.
        EXPECT_EQ(GameCombatSim::GetInstance(), nullptr);
    }
}

TEST_F(GameCombatSimTest, LaunchAndEnvironmentTerrainCombine)
{
    qvtest::WriteFile("moon.combat", "CombatEnv\n{\n  moon 1\n  asteroidbelt false\n}\n");
    CombatLaunchParams launch = MakeLaunch("moon.combat");
    launch.m_TerrainFlags = GameCombatSim::TERRAIN_ASTEROIDBELT | GameCombatSim::TERRAIN_NODEPOINT;
    // With the records gone, a node point can come only from the terrain flag. This is the
    // opposite of the launch test above, where two records gave two node points.
    launch.m_NodePoints.clear();
    LogCapture log(2);
    GameCombatSim battle(launch, 0);
    ASSERT_NE(CombatEnv::GetCurrent(), nullptr);
    // The environment keeps only its own flag. The belt still appears, although the script says
    // false, because the launch asks for it: what either source wants is spawned.
    EXPECT_EQ(CombatEnv::GetCurrent()->GetTerrainFlags(), CombatEnv::TERRAIN_MOON);
    EXPECT_EQ(CountOf<AsteroidField>(battle), 1);
    EXPECT_EQ(CountOf<Moon>(battle), 1);
    EXPECT_EQ(CountOf<NodePoint>(battle), 1);
    const std::string text = log.Text();
    // In this order; the belt's own generation lines may come between.
    size_t at = 0;
    for (const char* line : {"Spawning terrain:\n", "  TERRAIN_ASTEROIDBELT\n", "  TERRAIN_MOON\n",
                             "  TERRAIN_NODEPOINT\n", "  Done.\n"}) {
        // Each search starts where the last line was found, so a line that is present but comes
        // too early fails.
        at = text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << text;
    }
    EXPECT_EQ(battle.GetEndCondition(), nullptr) << "this environment has no end condition";
}

TEST_F(GameCombatSimTest, DesignIndexesStartAtOneAndCompareTheListedFields)
{
    // Without launch ships, whose designs would come first.
    CombatLaunchParams launch = MakeLaunch();
    launch.m_Ships.clear();
    GameCombatSim battle(launch, 0);
    ShipLaunchParams a = battletest::MakeShip("Warden", 0, 0);
    ShipLaunchParams same = a;
    same.m_Health.Set(0, 5.0f); // not a compared field
    ShipLaunchParams other = a;
    other.m_Sections[0].m_BankWeaponIds.push_back(3);
    ShipLaunchParams tech = a;
    tech.m_Sections[0].m_CombatTechMask.m_High = 4;
    // An index is given out the first time a design is asked for, so the order of these calls
    // decides the numbers. A known design gets its old index back: the second query for "other"
    // gives 2 again and the count stays at 3.
    EXPECT_EQ(battle.GetDesignIndex(a), 1);
    EXPECT_EQ(battle.GetDesignIndex(same), 1);
    EXPECT_EQ(battle.GetDesignIndex(other), 2);
    EXPECT_EQ(battle.GetDesignIndex(tech), 3);
    EXPECT_EQ(battle.GetDesignIndex(other), 2);
    EXPECT_EQ(battle.GetDesignCount(), 3);
}

TEST_F(GameCombatSimTest, ATimeLimitEndsTheBattleAsADrawAndTheLaunchLimitWins)
{
    qvtest::WriteFile("timed.combat", "EndCondition\n{\n  time 300\n}\n");
    CombatLaunchParams launch = MakeLaunch("timed.combat");
    {
        GameCombatSim battle(launch, 0);
        // The ten seconds past the limit are slack: the decision falls on a think of the end
        // condition, not on the exact moment the limit is reached.
        RunUntilDecided(battle, 310.0f);
        ASSERT_TRUE(battle.GetEndCondition()->IsDecided());
        // The time is a sum of float steps, so it may fall a hair short of 300. The upper bound
        // leaves room for the wait of about half a second between thinks and a few frames.
        EXPECT_GE(battle.GetTime(), 300.0f - 1e-3f);
        EXPECT_LT(battle.GetTime(), 300.6f);
        // 11 is 1 + 2 + 8: met, final and optional. The time limit is optional while it runs, so
        // it holds up no other condition.
        EXPECT_EQ(battle.GetEndCondition()->GetResultFlags(), 11);
        EXPECT_EQ(battle.GetEndCondition()->GetResultText(), "Time is up: the battle ends in a draw.");
    }
    launch.m_TimeLimit = 120.0f;
    // The capture has to exist before the battle, since the override is logged during
    // construction.
    LogCapture log;
    GameCombatSim battle(launch, 0);
    EXPECT_NE(
        log.Text().find("Overriding time limit 300.000000 with limit set by launch params(120.000000).\n"),
        std::string::npos);
    RunUntilDecided(battle, 130.0f);
    EXPECT_TRUE(battle.GetEndCondition()->IsDecided());
    EXPECT_LT(battle.GetTime(), 120.6f);
}

// Player 3 (index 2) loses its last two ships; the two allies remain.
std::string EliminationText(int32_t localPlayer, float* endTime = nullptr)
{
    const CombatLaunchParams launch = MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
    GameCombatSim battle(launch, localPlayer);
    ShipBase* first = FieldShip(battle, 2, 0);
    ShipBase* second = FieldShip(battle, 2, 1);
    RunUntilDecided(battle, 5.0f);
    // These are EXPECT checks because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns a string.
    EXPECT_FALSE(battle.GetEndCondition()->IsDecided()) << "two hostile sides with forces";
    EXPECT_EQ(battle.GetElimination()->GetStrength(2), 2);
    first->Destroy();
    // One step after the destruction lets the battle deal with the loss before the run goes on;
    // with one ship left the side still counts as a force.
    battle.Update(kFrame, true);
    RunUntilDecided(battle, 10.0f);
    EXPECT_FALSE(battle.GetEndCondition()->IsDecided());
    second->Destroy();
    RunUntilDecided(battle, 20.0f);
    EXPECT_TRUE(battle.GetEndCondition()->IsDecided());
    // 17 is 1 + 16, met and sufficient. The flags and the winners are the same whoever is the
    // local player; only the text differs.
    EXPECT_EQ(battle.GetEndCondition()->GetResultFlags(), 17);
    EXPECT_TRUE(battle.GetElimination()->IsWinner(0));
    EXPECT_TRUE(battle.GetElimination()->IsWinner(1)) << "allies both win";
    EXPECT_FALSE(battle.GetElimination()->IsWinner(2));
    if (endTime)
        *endTime = battle.GetTime();
    return battle.GetEndCondition()->GetResultText();
}

TEST_F(GameCombatSimTest, LosingTheLastHostileForceEndsTheBattleByElimination)
{
    float endTime = 0.0f;
    // Three separate battles with the same course, seen by a winner (0), the loser (2) and the
    // observer (3).
    EXPECT_EQ(EliminationText(0, &endTime), "Victory: no enemy force is left on the field.");
    EXPECT_LT(endTime, 20.0f);
    EXPECT_EQ(EliminationText(2), "Defeat: our forces have been driven from the field.");
    EXPECT_EQ(EliminationText(3), "The battle is over.");
}

TEST_F(GameCombatSimTest, APlayerOptBlockOfTheEnvironmentChangesThePlayersRole)
{
    // Players are numbered from 1 in the script, so "player 1" changes index 0, the local player.
    // "player 20" lies outside the battle, and its block is reported and dropped.
    qvtest::WriteFile("options.combat", "EndCondition\n{\n  time 2\n}\n"
                                        "PlayerOpt\n{\n  player 1\n  role observer\n  species Varu\n}\n"
                                        "PlayerOpt\n{\n  player 20\n  role defender\n  tech SLD_Clk\n}\n");
    const CombatLaunchParams launch = MakeLaunch("options.combat");
    LogCapture log;
    GameCombatSim battle(launch, 0);
    EXPECT_EQ(battle.GetPlayer(0)->m_Options.m_Role, PlayerLaunchParams::kRoleObserver);
    EXPECT_EQ(battle.GetPlayer(0)->m_Options.m_Species, 5);
    EXPECT_TRUE(battle.IsLocalPlayerObserver());
    EXPECT_NE(log.Text().find("invalid player number"), std::string::npos);
    for (int32_t i = 1; i < battle.GetPlayerCount(); ++i)
        EXPECT_EQ(battle.GetPlayer(i)->m_Options.m_TechMask.m_Low, 0u) << "player 20 reaches no one";
    RunUntilDecided(battle, 5.0f);
    // The local player became an observer through the script alone, so it gets the neutral text
    // instead of that of a side.
    EXPECT_EQ(battle.GetEndCondition()->GetResultText(), "The battle is over.");
}

// Encounter entities as the encounters will make them, and a body of the
// world; each notes when it goes.
std::vector<std::string> g_Gone;

class TestEncounter : public CombatEncounterBase {
public:
    ~TestEncounter() override { g_Gone.push_back("encounter " + std::to_string(m_Kind)); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Written to the same list as the destructions, so one list shows the order of both; the test
    // clears it in between.
    void HandlePostInit() override { g_Gone.push_back("post-init " + std::to_string(m_Kind)); }
    // Only kind 4 changes anything, and only for player index 2, whose strength it lowers by one.
    int32_t GetAssetAdjustment(int32_t player) const override { return m_Kind == 4 && player == 2 ? -1 : 0; }
    int32_t m_Kind = 0;
    static ClassDesc s_ClassDesc;
};
// The factory stands before the descriptor that takes its address. Statics of one file are
// constructed in the order of their definitions, so it is ready when the descriptor's constructor
// runs.
const EntityFactoryOf<TestEncounter> s_TestEncounterFactory;
ClassDesc TestEncounter::s_ClassDesc("TestEncounter", "CombatEncounterBase", &s_TestEncounterFactory);

class WorldBody : public InfoEntity {
public:
    ~WorldBody() override { g_Gone.push_back("body"); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<WorldBody> s_WorldBodyFactory;
ClassDesc WorldBody::s_ClassDesc("WorldBody", "InfoEntity", &s_WorldBodyFactory);

void MakeTestEncounters(GameCombatSim& battle, const CombatEncounterRecord& record,
                        const std::vector<ShipLaunchParams>&)
{
    // A body made before them, which the world alone would destroy first.
    battle.CreateEntity(&WorldBody::s_ClassDesc, 0);
    for (const CombatEncounterRecord::Element& element : record.m_Elements) {
        auto* encounter = static_cast<TestEncounter*>(battle.CreateEntity(&TestEncounter::s_ClassDesc, 0));
        // The kind is set only after creation. The post-init notes show the right kinds because
        // post-init comes after this maker has returned.
        encounter->m_Kind = element.m_Type;
        battle.SetEncounterEntity(element.m_Type, encounter);
    }
}

TEST_F(GameCombatSimTest, EncounterEntitiesArePostInitialisedInKindOrderAndGoFirst)
{
    CombatLaunchParams launch = MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
    CombatEncounterRecord record;
    // One mask bit per kind, 16 + 4 here. The elements name kind 4 before kind 2 on purpose, so
    // creation order and kind order differ.
    record.m_KindMask = (1 << 4) | (1 << 2);
    record.m_Elements = {{4, 1}, {2, 2}};
    launch.SetEncounter(record);
    // The maker is a global that the battle calls while it is being constructed, so it is set
    // before the battle and reset afterwards, or later tests would get these encounters too.
    SetCombatEncounterMaker(&MakeTestEncounters);
    g_Gone.clear();
    {
        GameCombatSim battle(launch, 0);
        EXPECT_EQ(g_Gone, (std::vector<std::string>{"post-init 2", "post-init 4"}));
        ASSERT_NE(battle.GetEncounterEntity(4), nullptr);
        EXPECT_EQ(battle.GetEncounterEntity(3), nullptr);
        // A kind out of range is refused with false.
        EXPECT_FALSE(battle.SetEncounterEntity(17, nullptr));
        // The unclaimed derelict playing as player 3 takes one from its two.
        battle.GetElimination()->Evaluate();
        EXPECT_EQ(battle.GetElimination()->GetStrength(2), 1);
        g_Gone.clear();
    }
    SetCombatEncounterMaker(nullptr);
    // The body was created first, yet goes last, and the encounters go in kind order, not in the
    // order 4, 2 of their creation.
    EXPECT_EQ(g_Gone, (std::vector<std::string>{"encounter 2", "encounter 4", "body"}))
        << "the encounters go before the rest of the world";
    EXPECT_EQ(GameCombatSim::GetInstance(), nullptr);
}

// The layers above as the application will answer: a recording screen.
class RecordingScreen : public ICombatScreen {
public:
    // Keeps only the group number; the ships are ignored.
    void SetGroup(int32_t number, const std::vector<ShipBase*>& ships) override
    {
        m_Groups.push_back(number);
    }
    void RefreshGroups() override { ++m_Refreshes; }
    void OnShipLeaving(int32_t player, ShipBase*) override { m_Leaving.push_back(player); }
    std::vector<int32_t> m_Groups;
    std::vector<int32_t> m_Leaving;
    int m_Refreshes = 0;
};
class RecordingLinks : public ICombatSessionLinks {
public:
    void PlayBattleCue(int32_t species) override { m_Cues.push_back(species); }
    void SetScreenSwitch(bool on) override { m_bSwitch = on; }
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string& name) override
    {
        m_Name = name;
        auto screen = std::make_unique<RecordingScreen>();
        // The caller owns the screen, and this raw pointer is only for looking at it. It dangles
        // once the owner lets the screen go, so the test reads it while the battle is alive.
        m_pScreen = screen.get();
        return screen;
    }
    void OpenCombatScreen(ICombatScreen& screen) override { m_pOpened = &screen; }
    std::vector<int32_t> m_Cues;
    bool m_bSwitch = false;
    std::string m_Name;
    RecordingScreen* m_pScreen = nullptr;
    ICombatScreen* m_pOpened = nullptr;
};

TEST_F(GameCombatSimTest, TheCueTheSwitchAndTheScreenAreTheLocalMachines)
{
    RecordingLinks links;
    // The links object lives on this test's stack. It is set before the battle, which calls it
    // while being built, and taken out again after the battle is gone but before the object itself
    // goes.
    SetCombatSessionLinks(&links);
    {
        const CombatLaunchParams launch = MakeLaunch();
        GameCombatSim battle(launch, 1);
        EXPECT_EQ(links.m_Cues, std::vector<int32_t>{2}) << "the local player's species";
        EXPECT_TRUE(links.m_bSwitch);
        EXPECT_EQ(links.m_Name, "Combat");
        ASSERT_NE(links.m_pScreen, nullptr);
        EXPECT_EQ(links.m_pOpened, links.m_pScreen);
        EXPECT_EQ(battle.GetCombatScreen(), links.m_pScreen);
        EXPECT_EQ(links.m_pScreen->m_Refreshes, 1) << "the local player's groups only";

        ShipBase* a = FieldShip(battle, 1, 0);
        ShipBase* b = FieldShip(battle, 1, 0);
        CombatPlayer& local = *battle.GetPlayer(1);
        // The formation with group index 3 reaches the screen as number 4, counted from one. The
        // one with -1 belongs to no group and is not published, so a single number is recorded.
        local.CreateLocalFormation({FormationMember{{0, 0, 0}, a}, FormationMember{{0, 0, 0}, b}}, 3);
        local.CreateLocalFormation({FormationMember{{0, 0, 0}, b}}, -1);
        local.PublishLocalGroups();
        EXPECT_EQ(links.m_pScreen->m_Groups, std::vector<int32_t>{4});
        a->Unspawn();
        EXPECT_EQ(links.m_pScreen->m_Leaving, std::vector<int32_t>{1});
    }
    SetCombatSessionLinks(nullptr);
}

// One machine's run: the launch bytes, its own local player, 600 frames with
// ships arriving and going; the checksum of every frame.
std::vector<uint32_t> RunLockstepBattle(const std::vector<uint8_t>& bytes, int32_t localPlayer,
                                        std::string& log)
{
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CombatLaunchParams launch;
    // An empty result stands for a failed read or a refused battle; the caller notices it when it
    // checks for 600 sums.
    if (!launch.Read(in))
        return {};
    std::vector<uint32_t> sums;
    LogCapture capture;
    {
        std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, localPlayer);
        if (!battle)
            return {};
        // Set in both processes, although player 2 is the local player in one of them. Whatever
        // feeds the simulation must be the same on both machines.
        battle->GetPlayer(2)->SetAI(true);
        std::vector<ShipBase*> ships;
        for (int frame = 0; frame < 600; ++frame) {
            // The events hang on frame numbers, not on wall time, so both processes apply them
            // before the same step: 30 is 1 second into the battle, 300 is 10 seconds.
            if (frame == 30)
                ships.push_back(FieldShip(*battle, 0, 1, 4));
            if (frame == 60)
                ships.push_back(FieldShip(*battle, 2, 2, 9));
            if (frame == 90)
                battle->GetPlayer(0)->SetHoldFire(true);
            // The last ship in the list is the one player 2 got at frame 60. Its pointer stays in
            // the list but is not used again.
            if (frame == 300)
                ships.back()->Destroy();
            battle->Update(kFrame, true);
            sums.push_back(battle->SyncLogState());
        }
    }
    // Read after the battle's scope has closed, so the log also holds what the teardown wrote.
    log = capture.Text();
    return sums;
}

TEST_F(GameCombatSimTest, TwoProcessesRunOneBattleInLockstep)
{
    CombatLaunchParams launch = MakeLaunch();
    launch.m_TerrainFlags =
        GameCombatSim::TERRAIN_ASTEROIDBELT | GameCombatSim::TERRAIN_MOON | GameCombatSim::TERRAIN_NODEPOINT;
    BitStream out;
    launch.Save(out);
    // Both processes read their launch from this one copy of the bytes, made before the fork.
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string log;
        const std::vector<uint32_t> sums = RunLockstepBattle(bytes, 2, log);
        const bool clean = log.find("Not all entities") == std::string::npos;
        const bool ok = WriteSums(fds[1], sums);
        close(fds[1]);
        // _exit ends the child at once, without running the rest of the test program or its exit
        // handlers a second time. The code is 0 only if the sums were written and the teardown
        // left no entities.
        _exit(ok && clean ? 0 : 1);
    }
    // With the parent's write end closed, a child that dies early shows up as the end of the data
    // instead of a read that waits forever.
    close(fds[1]);
    std::vector<uint32_t> theirs;
    // The sums are read before the wait. The other way round, a child blocked on a full pipe would
    // never exit.
    ASSERT_TRUE(ReadSums(fds[0], theirs));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the other machine's teardown left entities";

    std::string log;
    const std::vector<uint32_t> ours = RunLockstepBattle(bytes, 0, log);
    // The sizes are checked first because the loop indexes both lists by the length of ours.
    ASSERT_EQ(ours.size(), 600u);
    ASSERT_EQ(theirs.size(), 600u);
    // ASSERT stops at the first differing frame, which is where the two battles parted; the frames
    // after it would only repeat the failure.
    for (size_t frame = 0; frame < ours.size(); ++frame)
        ASSERT_EQ(ours[frame], theirs[frame]) << "frame " << frame;
    // Guards the comparison itself: a checksum that never changed would match in both processes
    // and prove nothing.
    EXPECT_NE(ours[10], ours[11]) << "the state moves from frame to frame";
    EXPECT_EQ(log.find("Not all entities"), std::string::npos) << log;
}

} // namespace
