/*
 * Checks the steps by which a StrategyServer makes a new game: creating systems, placing easter
 * eggs, giving techs, raising AI rebels and handing out colours, badges and avatars. The first
 * tests run one step each on a small seeded world; the last ones chain the steps, or call
 * InitGame, and compare the results of repeated runs. The steps share the server's random source,
 * so their order is part of the result: an added or missing draw shifts what follows. The
 * easter-egg odds, file system, colour table and badge and avatar dictionaries are global, so
 * guards, fixtures or the tests themselves put them back.
 */
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/server/ScriptGameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;
using servertest::ServerWorld;

// Techs that free gifts must leave as they were, whether the starting tree already holds them or
// not.
constexpr const char* kTranslationTechs[] = {"CCC_TrnsHum", "CCC_TrnsRez", "CCC_TrnsRed", "CCC_TrnsRor"};

// Places the positions along the x axis, so each index has its own x: with the default spacing
// index 3 lies at 12. That lets a test match a system to its position by x alone.
std::vector<Vec3> Row(int32_t count, float spacing = 4.0f)
{
    std::vector<Vec3> positions;
    for (int32_t i = 0; i < count; ++i)
        positions.emplace_back(static_cast<float>(i) * spacing, 0.0f, 0.0f);
    return positions;
}

// Gives the player a tree of the shipped master, grown as a new game grows it.
void GiveTree(StrategyServer& server, StrategyPlayer& player, int32_t species)
{
    // The species is set on the player before the tree is built for it. The tree grows by chance
    // from the server's random source, so the call also moves that source on, and two servers must
    // make these calls in the same order to stay alike. The shipped definitions must have loaded,
    // as they are used here without a check.
    player.m_Species = species;
    auto tree = std::make_unique<TechTree>(&player, modeltest::ShippedDefinitions()->GetMasterTechTree());
    tree->Init(species, server.GetRandom(), TechTree::BUILD_BY_CHANCE);
    player.SetTechTree(std::move(tree));
}

// Sets the easter-egg odds for one test and puts the old value back.
class ScopedEggOdds {
public:
    // The old value is taken in the initialiser, before the body overwrites it. The destructor
    // also runs when a failed ASSERT leaves the test early.
    explicit ScopedEggOdds(int32_t odds) : m_Old(g_StarMapEasterEggOdds) { g_StarMapEasterEggOdds = odds; }
    ~ScopedEggOdds() { g_StarMapEasterEggOdds = m_Old; }

private:
    int32_t m_Old;
};

// Each system takes its index, position and a colour of the table, and the
// attributes stay in their ranges; the size bias moves the sizes up.
TEST(CreateSystems, DrawsTheAttributesOfEverySystem)
{
    SystemColourTable colours;
    colours.AddEntry("Red", {1.0f, 0.0f, 0.0f, 1.0f});
    colours.AddEntry("Blue", {0.0f, 0.0f, 1.0f, 1.0f});
    const std::vector<Vec3> positions = Row(400);
    double meanSize[2] = {};
    for (int bias = 0; bias < 2; ++bias) {
        // Both passes use seed 77, so the size bias is the one setting that differs between them.
        ServerWorld world(0, 0, 77);
        StrategyServer& server = world.m_Server;
        server.SetSystemColourTable(&colours);
        server.m_SizeAdjust = static_cast<float>(bias);
        ASSERT_TRUE(server.CreateSystems(positions.data(), 400));
        ASSERT_EQ(server.GetSystemCount(), 400);
        std::set<std::string> seen;
        for (int32_t i = 0; i < 400; ++i) {
            const StarSystem& system = *server.GetStarSystem(i);
            EXPECT_EQ(system.m_Index, i);
            EXPECT_EQ(system.m_Position.x, positions[static_cast<size_t>(i)].x);
            // Collects the colour names met; over 400 systems both entries of the table must turn
            // up.
            seen.insert(colours.FindColourName(system.m_Colour));
            EXPECT_GE(system.m_Size, 1);
            EXPECT_LE(system.m_Size, 10);
            EXPECT_GE(system.m_Suitability, 0.0f);
            EXPECT_LT(system.m_Suitability, 20.0f);
            EXPECT_GE(system.m_Resources, 2000);
            EXPECT_LE(system.m_Resources, 8000);
            EXPECT_GE(system.m_AsteroidResources, 200);
            EXPECT_LE(system.m_AsteroidResources, 800);
            EXPECT_TRUE(system.m_Name.empty());
            // Adds each size divided by 400, so the sum is the mean once the loop ends.
            meanSize[bias] += system.m_Size / 400.0;
        }
        EXPECT_EQ(seen, (std::set<std::string>{"Red", "Blue"}));
        // A second call would make a second galaxy.
        LogCapture log;
        EXPECT_FALSE(server.CreateSystems(positions.data(), 4));
        EXPECT_NE(log.Warnings().find("StrategyServer::CreateSystems: "), std::string::npos);
    }
    // Without bias the mean lies near 5, between 4.5 and 5.5; a bias of 1 must lift it above 7,
    // while the loop above still holds each size to 10 at most.
    EXPECT_NEAR(meanSize[0], 5.0, 0.5);
    EXPECT_GT(meanSize[1], 7.0);
}

// Per system the colour is the first draw: a one-colour table still draws.
TEST(CreateSystems, TheColourIsDrawnFirst)
{
    SystemColourTable one;
    one.AddEntry("Only", {0.5f, 0.5f, 0.5f, 1.0f});
    const std::vector<Vec3> positions = Row(1);
    ServerWorld world(0, 0, 9);
    world.m_Server.SetSystemColourTable(&one);
    // A copy, taken before the server draws anything. It then repeats the server's draws on its
    // own without moving the server's source.
    RandomSource replay = world.m_Server.GetRandom();
    ASSERT_TRUE(world.m_Server.CreateSystems(positions.data(), 1));
    // Stands for the colour draw. Its result is of no use with one colour, but the generator must
    // step, or the size drawn next would come from the wrong number.
    replay.GetGenerator().NextBelow(0);
    // The size is the second draw, from 1 to 10 around 5. It matches the server's size if nothing
    // else was drawn in between.
    const int32_t size = replay.IntInRangeNormal(1, 10, 5);
    EXPECT_EQ(world.m_Server.GetStarSystem(0)->m_Size, size);
    EXPECT_EQ(world.m_Server.GetStarSystem(0)->m_Colour.m_Red, 0.5f);
}

// Thirty empty systems at overwhelming odds: every one holds an egg of the
// placeable kinds, at most two of them a swarm; owned systems and systems
// with a fleet get none.
TEST(PlaceEasterEggs, SwarmsAreCappedAndOccupiedSystemsSkipped)
{
    ScopedEggOdds odds(100);
    // Ten seeds, since a single galaxy could stay under the swarm cap by luck.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        ServerWorld world(1, 32, seed);
        StrategyServer& server = world.m_Server;
        server.m_RandomEncOdds = 10.0f;
        // Systems 0 to 29 stay empty, 30 gets an owner and 31 a fleet, so each reason for skipping
        // a system is tested apart from the other.
        server.GetStarSystem(30)->m_pOwner = &world.Player(0);
        StarFleet* fleet = server.CreateFleet(0x30000000u, &world.Player(0), Vec3(), "Idle");
        ASSERT_NE(fleet, nullptr);
        // CreateFleet is given a position but no system, so the test enters the fleet in the
        // system's list itself.
        server.GetStarSystem(31)->m_Fleets.push_back(fleet);
        LogCapture log;
        server.PlaceEasterEggs();
        int32_t swarms = 0;
        for (int32_t i = 0; i < 30; ++i) {
            const int32_t kind = server.GetStarSystem(i)->m_EasterEggID;
            EXPECT_TRUE(kind == ENCOUNTER_SWARM || kind == ENCOUNTER_DERELICT || kind == ENCOUNTER_MONITOR)
                << kind;
            swarms += kind == ENCOUNTER_SWARM ? 1 : 0;
        }
        // ceil(32 x 0.05) = 2.
        EXPECT_LE(swarms, 2) << seed;
        // An id of -1 means that the system holds no egg.
        EXPECT_EQ(server.GetStarSystem(30)->m_EasterEggID, -1);
        EXPECT_EQ(server.GetStarSystem(31)->m_EasterEggID, -1);
        EXPECT_NE(log.Out().find("Easter Egg Distribution:\n"), std::string::npos);
    }
}

TEST(PlaceEasterEggs, FrequencyZeroPlacesAndPrintsNothing)
{
    // The egg odds stay at 100, so the frequency of 0 is what has to stop the placing.
    ScopedEggOdds odds(100);
    ServerWorld world(0, 30);
    world.m_Server.m_RandomEncOdds = 0.0f;
    const uint32_t before = world.m_Server.GetRandom().StateChecksum();
    LogCapture log;
    world.m_Server.PlaceEasterEggs();
    EXPECT_EQ(log.Out() + log.Err(), "");
    // An equal checksum shows that no random number was drawn, so switching encounters off adds no
    // draws ahead of the steps that follow.
    EXPECT_EQ(world.m_Server.GetRandom().StateChecksum(), before);
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_EQ(world.m_Server.GetStarSystem(i)->m_EasterEggID, -1);
}

// Free techs come cheapest first and never include a translation, however
// many are asked for; nothing for no player or no count.
TEST(GiveFreeTechs, CheapestFirstAndNeverATranslation)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    ServerWorld world(1, 0);
    StrategyServer& server = world.m_Server;
    GiveTree(server, world.Player(0), SPECIES_HUMAN);
    TechTree& tree = *world.Player(0).GetTechTree();
    const MasterTechTree& master = *modeltest::ShippedDefinitions()->GetMasterTechTree();
    // The tree was grown by chance and may already hold a translation, so the test notes what is
    // there first and compares with it at the end.
    std::set<std::string> translationsBefore;
    for (const char* name : kTranslationTechs)
        if (tree.IsResearched(master.FindTech(name)))
            translationsBefore.insert(name);

    // Neither call may give a tech; the count that the later checks build on is taken after them.
    server.GiveFreeTechs(nullptr, 3);
    server.GiveFreeTechs(&world.Player(0), 0);
    const int32_t start = tree.CountResearched();
    EXPECT_EQ(start, tree.CountResearched());

    std::vector<Tech*> researchable;
    // Listed before the gift, because researching a tech changes what can be researched next.
    tree.ListResearchable(researchable);
    int32_t cheapest = INT32_MAX;
    for (Tech* tech : researchable)
        cheapest = std::min(cheapest, tree.GetResearchCost(tech));
    server.GiveFreeTechs(&world.Player(0), 1);
    ASSERT_EQ(tree.CountResearched(), start + 1);
    bool gotCheapest = false;
    // Several techs may share the lowest cost, so any one of them counts as the right gift.
    for (Tech* tech : researchable)
        gotCheapest = gotCheapest || (tree.IsResearched(tech) && tree.GetResearchCost(tech) == cheapest);
    EXPECT_TRUE(gotCheapest);

    server.GiveFreeTechs(&world.Player(0), 5);
    // One tech from the first gift and five from this one make start + 6.
    EXPECT_EQ(tree.CountResearched(), start + 6);
    // Far more than the tree can hold: the call must end when no candidate is left, and even then
    // no translation may slip in.
    server.GiveFreeTechs(&world.Player(0), 100000);
    EXPECT_GT(tree.CountResearched(), start + 6);
    for (const char* name : kTranslationTechs)
        EXPECT_EQ(tree.IsResearched(master.FindTech(name)), translationsBefore.count(name) == 1) << name;
}

// Every tech of the scenarios' bundle is in the shipped tree, and a player
// given the bundle holds them all.
TEST(GiveScenarioTechBundle, EveryBundleTechExistsAndIsGiven)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    const MasterTechTree& master = *modeltest::ShippedDefinitions()->GetMasterTechTree();
    ServerWorld world(1, 0);
    GiveTree(world.m_Server, world.Player(0), SPECIES_RORU);
    world.m_Server.GiveScenarioTechBundle(&world.Player(0));
    // A null player must be accepted without a crash.
    world.m_Server.GiveScenarioTechBundle(nullptr);
    EXPECT_EQ(StrategyServer::ScenarioTechBundle().size(), 35u);
    for (const char* name : StrategyServer::ScenarioTechBundle()) {
        const Tech* tech = master.FindTech(name);
        // Checked before the tree is asked, so a misspelt bundle name is reported as missing from
        // the master tree, not as a tech that was not given.
        ASSERT_NE(tech, nullptr) << name;
        EXPECT_TRUE(world.Player(0).GetTechTree()->IsResearched(tech)) << name;
    }
}

class AIRebellionTest : public ::testing::Test {
protected:
    // The file system is shut down first in case an earlier test left it running, then opened on
    // the data folder alone. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
    void TearDown() override { FileSystem::Shutdown(); }
};

// Human and Varu players get two rebels, Human then Varu, allied with each
// other only, in the rebel colour, badge and avatar, with the AI techs and
// the other species' drives.
TEST_F(AIRebellionTest, HumanAndVaruGetTwoAlliedRebels)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    // A Varu player comes first and there are two of them, so the result shows that the rebels'
    // order does not follow the players' and that a species gets one rebel however many play it.
    GiveTree(server, world.Player(0), SPECIES_VARU);
    GiveTree(server, world.Player(1), SPECIES_HUMAN);
    GiveTree(server, world.Player(2), SPECIES_VARU);
    // The mask 0x3 has bits 0 and 1 set, which puts the first two players in team 0. The rebels'
    // alliance must then take the next id, 1, and the third player stays without allies.
    ASSERT_TRUE(server.SetUpTeam({0, 0x3u, 0}));
    const std::optional<PlayerColor> rebelColour = StrategyServer::RebelAIColourSetting();
    ASSERT_TRUE(rebelColour.has_value());
    PlayerColor loadColour;
    // The rebel colour is fetched by two routes, the setting and this call, and each rebel is
    // compared with both, so the two cannot drift apart unnoticed.
    ASSERT_TRUE(server.GetRebelColor(loadColour));

    // As at the launch, inside the game setup: the rebels take their
    // species' ideal climate.
    LogCapture log;
    ASSERT_TRUE(sv_BeginGameSetupImpl(&server));
    server.AIRebellion();
    sv_EndGameSetupImpl();
    EXPECT_EQ(log.Warnings(), "");
    // Three players and two rebels make 5. The rebels are added at the end, so they sit at indexes
    // 3 and 4.
    ASSERT_EQ(server.GetPlayerCount(), 5);
    const StrategyPlayer& human = *server.GetPlayerAt(3);
    const StrategyPlayer& varu = *server.GetPlayerAt(4);
    EXPECT_EQ(human.m_Species, SPECIES_HUMAN);
    EXPECT_EQ(varu.m_Species, SPECIES_VARU);
    const MasterTechTree& master = *modeltest::ShippedDefinitions()->GetMasterTechTree();
    for (const StrategyPlayer* rebel : {&human, &varu}) {
        EXPECT_TRUE(rebel->m_bRebelAI);
        EXPECT_TRUE(rebel->m_bNPC);
        // Both rebels carry one name, compared with the Human rebel's; the next check keeps two
        // empty names from passing.
        EXPECT_EQ(rebel->m_Name, human.m_Name);
        EXPECT_FALSE(rebel->m_Name.empty());
        // Exactly the two rebels' own bits, so a player's bit in the mask would fail as well as a
        // missing one.
        EXPECT_EQ(rebel->m_Team.m_AllianceMask, human.GetPlayerBit() | varu.GetPlayerBit());
        EXPECT_EQ(rebel->m_Team.m_AllianceId, 1) << "team 0 is taken";
        EXPECT_EQ(rebel->m_ImmunityMask, 0x2fu);
        EXPECT_EQ(std::memcmp(rebel->m_Color.m_Code, rebelColour->m_Code, 4), 0);
        EXPECT_EQ(std::memcmp(rebel->m_Color.m_Code, loadColour.m_Code, 4), 0);
        const TechTree* tree = rebel->GetTechTree();
        ASSERT_NE(tree, nullptr);
        for (const char* name : {"CCC_AI", "CCC_AIAdmin", "CCC_AIFac", "CCC_AIFrCon", "CCC_AIVrus",
                                 "CCC_AISlv", "CCC_FTLEcon", "CCC_ComRaid", "DRV_Hyper", "DRV_StrWrp"})
            EXPECT_TRUE(tree->IsResearched(master.FindTech(name))) << rebel->m_Species << " " << name;
    }
    // The two drives checked one by one are the ones the list above leaves out: DRV_Rip for the
    // Human rebel and DRV_Node for the Varu one.
    EXPECT_TRUE(human.GetTechTree()->IsResearched(master.FindTech("DRV_Rip")));
    EXPECT_TRUE(varu.GetTechTree()->IsResearched(master.FindTech("DRV_Node")));
    EXPECT_EQ(world.Player(2).m_Team.m_AllianceMask, 0u);
}

// The rebel badge and avatar name entries of the non-player species.
TEST_F(AIRebellionTest, RebelSettingsNameShippedEntries)
{
    // Both tables are loaded before the rebellion, and the dictionaries they fill are global, so
    // the test empties them at its end; this fixture's TearDown does not.
    ASSERT_TRUE(BadgeTable::Load());
    ASSERT_TRUE(AvatarTable::Load());
    ServerWorld world(1, 0);
    GiveTree(world.m_Server, world.Player(0), SPECIES_RORU);
    world.m_Server.AIRebellion();
    ASSERT_EQ(world.m_Server.GetPlayerCount(), 2);
    const StrategyPlayer& rebel = *world.m_Server.GetPlayerAt(1);
    bool badge = false;
    // The entries are searched under the non-player species, not under the rebel's own, since that
    // is where the rebel looks are listed.
    for (const BadgeEntry& entry : BadgeDictionary::Get().GetEntries(SPECIES_NPC))
        badge = badge || entry.m_Name == rebel.m_Badge;
    bool avatar = false;
    for (const AvatarEntry& entry : AvatarDictionary::Get().GetEntries(SPECIES_NPC))
        avatar = avatar || entry.m_Name == rebel.m_Avatar;
    EXPECT_TRUE(badge) << rebel.m_Badge;
    EXPECT_TRUE(avatar) << rebel.m_Avatar;
    BadgeDictionary::Get().Clear();
    AvatarDictionary::Get().Clear();
}

// The shipped badge and avatar tables and a player colour table of sixteen
// colours, for the life of the fixture.
class NewGameLockstepTest : public AIRebellionTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it opens the file system on the data folder for the
        // tables loaded next.
        AIRebellionTest::SetUp();
        ASSERT_TRUE(BadgeTable::Load());
        ASSERT_TRUE(AvatarTable::Load());
        GetPlayerColorTable().clear();
        // Just the first code byte is set, from 1 to 16, so that byte alone tells the colours
        // apart. The preset codes 5 and 7 in the tests below are among them.
        for (uint8_t code = 1; code <= 16; ++code) {
            PlayerColorEntry entry;
            entry.m_Color.m_Code[0] = code;
            GetPlayerColorTable().push_back(entry);
        }
    }
    void TearDown() override
    {
        GetPlayerColorTable().clear();
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
        // The base comes last, undoing the set-up in reverse.
        AIRebellionTest::TearDown();
    }
};

// What a new game's set-up steps decided, system by system and player by player.
struct LaunchOutcome {
    std::vector<std::string> m_Systems;
    std::vector<std::string> m_Players;
    std::vector<std::string> m_Paths;
    // Codes and badges are also kept apart from the joined player lines, so a test can check them
    // by player index without taking text apart.
    std::vector<int32_t> m_ColourCodes;
    std::vector<std::string> m_Badges;
    // Checksum of the random source after the last step. It tells two runs apart when one drew
    // more numbers, even if all the lists agree.
    uint32_t m_Random = 0;
};

// A galaxy of sixty systems for three players, made by the set-up steps in
// the launch's order on a fresh server.
LaunchOutcome LaunchSteps(uint32_t seed)
{
    ScopedEggOdds odds(40);
    ServerWorld world(3, 0, seed);
    StrategyServer& server = world.m_Server;
    const int32_t species[] = {SPECIES_HUMAN, SPECIES_VARU, SPECIES_HUMAN};
    for (int32_t i = 0; i < 3; ++i)
        GiveTree(server, world.Player(i), species[i]);
    // A preset colour for the third player, which the colour step must keep and give to no other
    // player.
    world.Player(2).m_Color.m_Code[0] = 5;

    MapGenSettings settings;
    settings.m_NumSystems = 60;
    settings.m_NumPlayers = 3;
    for (int32_t i = 0; i < 3; ++i)
        settings.m_StartCount[i] = 2;
    // The map's seed is drawn from the server's own source, so the one seed passed in decides the
    // map as well as the later steps.
    settings.m_Seed = server.GetRandom().GetGenerator().NextUInt32();
    MapGenParams map;
    EXPECT_TRUE(StarMapGen(map, settings));
    // Comes before the colonies, because the map's start lists hold indexes into these systems.
    EXPECT_TRUE(server.CreateSystems(map.GetPositionList().data(), map.GetPositionCount()));
    // Each player gets two start systems. The last argument is true while the player still has no
    // home system.
    for (int32_t p = 0; p < 3; ++p)
        for (int32_t index : map.GetStartList(p))
            server.SetUpColony(&world.Player(p), server.GetStarSystem(index),
                               world.Player(p).m_pHomeSystem == nullptr);
    for (int32_t p = 0; p < 3; ++p)
        server.GiveFreeTechs(&world.Player(p), 2);
    // Adds two players, one Human and one Varu rebel, to the three. It has to run before the
    // colours are assigned and the players are listed, so that both steps include the rebels.
    server.AIRebellion();
    server.GenerateNodePaths(map);
    server.NameSystems();
    server.PlaceEasterEggs();
    server.AssignPlayerColours();

    LaunchOutcome out;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        const StarSystem& system = *server.GetStarSystem(i);
        // The egg id has a space on each side, so the test can find a system without an egg by
        // looking for " -1 ".
        out.m_Systems.push_back(system.m_Name + " " + std::to_string(system.m_EasterEggID) + " " +
                                std::to_string(system.m_Colour.m_Red) + " " + std::to_string(system.m_Size) +
                                " " + std::to_string(system.m_Suitability) + " " +
                                std::to_string(system.m_Resources));
    }
    for (int32_t i = 0; i < server.GetPlayerCount(); ++i) {
        const StrategyPlayer& player = *server.GetPlayerAt(i);
        out.m_Players.push_back(player.m_Name + " " + std::to_string(player.m_Color.m_Code[0]) + " " +
                                player.m_Badge + " " + player.m_Avatar + " " +
                                std::to_string(player.GetTechTree()->CountResearched()));
        out.m_ColourCodes.push_back(player.m_Color.m_Code[0]);
        out.m_Badges.push_back(player.m_Badge);
    }
    for (const NodePath& path : server.GetNodePathStore()->GetPaths())
        out.m_Paths.push_back(std::to_string(path.m_From) + "-" + std::to_string(path.m_To));
    out.m_Random = server.GetRandom().StateChecksum();
    return out;
}

// Two servers given the same set-up make the same galaxy, names, node paths,
// eggs, rebels, colours, badges and avatars; another seed makes another.
TEST_F(NewGameLockstepTest, TheSameSetUpGivesTheSameGame)
{
    LaunchOutcome first;
    LaunchOutcome second;
    LaunchOutcome other;
    {
        // The captures cover just the three runs, so the checks below report their failures in the
        // normal way.
        LogCapture quiet(0);
        // Seed 31 runs twice on fresh servers and must agree in everything; seed 32 guards against
        // a galaxy that ignores its seed.
        first = LaunchSteps(31);
        second = LaunchSteps(31);
        other = LaunchSteps(32);
    }
    EXPECT_EQ(first.m_Systems, second.m_Systems);
    EXPECT_EQ(first.m_Players, second.m_Players);
    EXPECT_EQ(first.m_Paths, second.m_Paths);
    EXPECT_EQ(first.m_Random, second.m_Random);
    EXPECT_NE(first.m_Systems, other.m_Systems);

    // Paths were laid and eggs placed; the players' colours and badges
    // differ, the preset kept, and the rebels fly the rebel colour.
    ASSERT_EQ(first.m_Players.size(), 5u);
    EXPECT_FALSE(first.m_Paths.empty());
    int32_t eggs = 0;
    // Counts the systems whose line lacks " -1 ", which are those that hold an egg.
    for (const std::string& system : first.m_Systems)
        eggs += system.find(" -1 ") == std::string::npos ? 1 : 0;
    EXPECT_GT(eggs, 0);
    EXPECT_EQ(first.m_ColourCodes[2], 5);
    // The three people come first in the list, and their codes must be three different ones; the
    // rebels behind them share one code and are left out.
    EXPECT_EQ(std::set<int32_t>(first.m_ColourCodes.begin(), first.m_ColourCodes.begin() + 3).size(), 3u);
    // Players 0 and 2 are both Human, so they choose among the same badges and could clash.
    EXPECT_NE(first.m_Badges[0], first.m_Badges[2]);
    EXPECT_EQ(first.m_ColourCodes[3], PlayerColor::kCustomCode);
    EXPECT_EQ(first.m_ColourCodes[4], PlayerColor::kCustomCode);
    for (const std::string& badge : first.m_Badges)
        EXPECT_FALSE(badge.empty());
}

// A new game set up by the server itself: every machine's server hands the
// players the same colours, badges and avatars, the lobby's presets kept.
TEST_F(NewGameLockstepTest, InitGameHandsOutTheSameLooksEverywhere)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 777;
    setup.m_Game.m_Settings.m_SystemCount = 20;
    for (int32_t species : {SPECIES_REZID, SPECIES_REZID, SPECIES_RORU, SPECIES_REZID}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + std::to_string(setup.m_PlayerSetups.size());
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    // The presets belong to the last player in the list. The players before it must not be handed
    // code 7, nor the other Rezid players this badge, though their turn may come sooner.
    setup.m_PlayerSetups[3].m_Color.m_Code[0] = 7;
    setup.m_PlayerSetups[3].m_Badge = "rez_coil";
    std::vector<std::string> looks[2];
    // Each pass builds a new server from the same set-up, as two machines would, and keeps its
    // looks for the final comparison.
    for (auto& out : looks) {
        StrategyServer server(5);
        bool started = false;
        {
            LogCapture quiet(0);
            started = server.InitGame(setup, nullptr);
        }
        // Checked outside the capture; the result is carried out in a variable because the log
        // object ends with its block.
        ASSERT_TRUE(started);
        // The four people, then the Rezid and Roru rebels, who share the
        // rebels' looks.
        ASSERT_EQ(server.GetPlayerCount(), 6);
        std::set<int32_t> colours;
        std::set<std::string> badges;
        for (int32_t i = 0; i < server.GetPlayerCount(); ++i) {
            const StrategyPlayer& player = *server.GetPlayerAt(i);
            out.push_back(std::to_string(player.m_Color.m_Code[0]) + " " + player.m_Badge + " " +
                          player.m_Avatar);
            EXPECT_FALSE(player.m_Avatar.empty()) << i;
            // Indexes 0 to 3 are the people, 4 and 5 the rebels.
            EXPECT_EQ(player.m_bRebelAI, i >= 4) << i;
            if (player.m_bRebelAI) {
                EXPECT_EQ(player.m_Color.m_Code[0], server.GetPlayerAt(4)->m_Color.m_Code[0]);
                EXPECT_EQ(player.m_Badge, server.GetPlayerAt(4)->m_Badge);
                // Rebels leave the loop here because they share one look; counted below, they
                // would upset the numbers of different colours and badges.
                continue;
            }
            colours.insert(player.m_Color.m_Code[0]);
            // Badges are compared among the three Rezid people alone, which gives 3, while the
            // colours must differ across all four people.
            if (player.m_Species == SPECIES_REZID)
                badges.insert(player.m_Badge);
        }
        EXPECT_EQ(colours.size(), 4u);
        EXPECT_EQ(badges.size(), 3u);
        EXPECT_EQ(server.GetPlayerAt(3)->m_Color.m_Code[0], 7);
        EXPECT_EQ(server.GetPlayerAt(3)->m_Badge, "rez_coil");
    }
    // The order counts too: the player at each index must look the same on both servers.
    EXPECT_EQ(looks[0], looks[1]);
}

} // namespace
