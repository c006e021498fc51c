/*
 * Writes whole strategy games to text, reads them into newly made servers and compares the two,
 * and checks that damaged text is refused. Several tests build a small ServerWorld, turn it into
 * text with SaveText, split it into lines, change or drop lines by label, join them again and pass
 * the result to LoadText. The test of complete save files goes through SaveGame instead, and the
 * id table test through a BitStream. The income tests work on a world in memory and touch no
 * stream.
 */
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/SystemTunables.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using servertest::PlayerId;
using servertest::ServerWorld;
using servertest::SystemId;

// The game state's text form, and edits on its lines by label.
class GameStateStreamTest : public ::testing::Test {
protected:
    // The temporary directory exists by now, because m_Dir is a member and so is constructed
    // before SetUp runs.
    void SetUp() override
    {
        FileSystem::Initialise({m_Dir.Path().string()});
        // The name is relative to the process's current directory. An already existing directory
        // is no error for create_directory, it only returns false.
        std::filesystem::create_directory("SavedGames");
    }
    void TearDown() override { FileSystem::Shutdown(); }

    // Goes through a real file in the temporary directory and returns its contents as a string, so
    // a later call cannot disturb text already taken. The stream is closed before the file is
    // read, so that nothing is still held in a buffer. The checks are EXPECT and not ASSERT, since
    // ASSERT cannot be used in a function that returns a value.
    std::string SaveText(StrategyServer& server)
    {
        const std::string path = (m_Dir.Path() / "State.txt").string();
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite(path.c_str()));
        server.SaveGameState(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile(path);
    }
    // Two answers are needed for a success: the loader must return true and the stream must not
    // have recorded a failed read. A read that failed without stopping the loader therefore still
    // counts as a failed load.
    static bool LoadText(StrategyServer& server, const std::string& text)
    {
        TextFileStream in;
        if (!in.OpenReadBuffer(text.data(), text.size()))
            return false;
        return server.LoadGameState(in) && !in.HasFailed();
    }
    // Drops the line ends, and Join puts one after every line. "a\nb\n" becomes {"a", "b"} and
    // comes back unchanged, while text without a final line end gains one.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    static std::string Join(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    // Whether the line, past its indent, carries the label (alone or with a value).
    static bool HasLabel(const std::string& line, const std::string& label)
    {
        // Only tabs count as indent. A line that is empty or all tabs carries no label.
        const size_t start = line.find_first_not_of('\t');
        if (start == std::string::npos)
            return false;
        const std::string rest = line.substr(start);
        // The space after the label keeps a short label from matching a longer one that begins
        // with it: "Act" matches "Act 12" but would not match "Acts 12". Searching backwards from
        // position 0 tests the start of the line only.
        return rest == label || rest.rfind(label + " ", 0) == 0;
    }
    static std::string Indent(const std::string& line)
    {
        // A line of nothing but tabs is returned whole, because the search then gives npos and
        // substr takes everything.
        return line.substr(0, line.find_first_not_of('\t'));
    }

    // Each test gets its own fixture object and with it its own directory. As a member it outlives
    // TearDown, so the file system is shut down before the directory object goes.
    qvtest::ScopedTempDir m_Dir;
};

// A world with designs, fleets with ships, a standing action and the small
// tables of the stream filled.
struct FullWorld {
    // Players 0 and 1 each get a design and a fleet; player 2 gets neither, so a player with empty
    // lists is saved as well. Tests rely on the exact counts made here: 3 designs, 2 fleets and 5
    // ships.
    FullWorld() : m_World(3, 3)
    {
        StrategyServer& server = m_World.m_Server;
        server.SetCurrentTurn(10);
        for (int32_t p = 0; p < 2; ++p) {
            ShipDesign* design = server.CreateDesign(server.NextObjectID());
            m_World.Player(p).m_Designs.push_back(design);
            StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &m_World.Player(p),
                                                  m_World.System(p).m_Position, "Home Guard");
            // Fleet 0 gets 2 ships and fleet 1 gets 3, so fleets loaded in the wrong order would
            // show in their ship counts. CreateShip returns a bare pointer, and the unique_ptr
            // hands the ship over to the fleet.
            for (int32_t s = 0; s < 2 + p; ++s)
                fleet->AddShip(std::unique_ptr<StarShip>(
                    server.CreateShip(server.NextObjectID(), &m_World.Player(p), design)));
            m_World.System(p).AddFleet(fleet);
        }
        // Made last, so its id comes after player 1's design, yet the id table lists it before
        // that one, because the table goes player by player.
        ShipDesign* old = server.CreateDesign(server.NextObjectID());
        m_World.Player(0).m_LegacyDesigns.push_back(old);
        server.SetShipAction(server.GetStarFleet(1)->GetShip(0), SHIP_ACTION_SCUTTLE);
        // The two kinds of exclusion go to different pairs of players, so a kind lost or mixed up
        // in loading can be told from a correct one.
        server.AddExclusion(PlayerId(0), PlayerId(2), StrategySim::EXCLUSION_ALLIANCE);
        server.AddExclusion(PlayerId(1), PlayerId(2), StrategySim::EXCLUSION_NONAGGRESSION);
        server.MarkSystem(&m_World.System(2));
        server.m_Winners = {static_cast<int32_t>(PlayerId(1))};
        server.SetAttrib("phase", "late");
        // Must differ from 3, the level a load falls back to when the key is absent.
        server.SetAIDifficulty(1);
        server.m_IncMod = 1.25f;
        // Every species gets a different value, so a shifted table shows: species 4 holds 5 + 4 =
        // 9.
        for (int32_t s = 0; s < StrategySim::kSpeciesSuitabilityCount; ++s)
            server.SetSpeciesSuitability(s, 5.0f + static_cast<float>(s));
        // Moves the random generator on by one draw, so that restoring only a starting seed would
        // not bring back its state.
        server.GetRandom().IntInRange(0, 100);
    }
    ServerWorld m_World;
};

// The name has neither directory nor extension: "Text" loads what was written as
// SavedGames/Text.sav.
GameSetupParams Launch(const char* name)
{
    GameSetupParams launch;
    launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    launch.m_Game.m_SavedGame.m_Text = name;
    return launch;
}

} // namespace

TEST_F(GameStateStreamTest, WholeGameSurvivesTextAndCompressedFiles)
{
    FullWorld full;
    StrategyServer& original = full.m_World.m_Server;
    ASSERT_TRUE(SaveGame::Write(&original, "SavedGames/Text.sav", false, {}));
    ASSERT_TRUE(SaveGame::Write(&original, "SavedGames/Gzip.sav", true, {}));

    // The two servers start from different seeds, so equal results after loading have to come from
    // the files.
    StrategyServer fromText(1), fromGzip(2);
    ASSERT_TRUE(SaveGame::LoadOnServer(&fromText, Launch("Text")));
    ASSERT_TRUE(SaveGame::LoadOnServer(&fromGzip, Launch("Gzip")));
    // The checksums are compared before the draw below, which moves the generators of the saved
    // server and of fromText on.
    EXPECT_EQ(fromText.ComputeSyncChecksum(), fromGzip.ComputeSyncChecksum());
    EXPECT_EQ(fromText.ComputeSyncChecksum(), original.ComputeSyncChecksum());
    // The random sources go on where the saved one stood.
    EXPECT_EQ(fromText.GetRandom().IntInRange(0, 1000000), original.GetRandom().IntInRange(0, 1000000));

    for (StrategyServer* loaded : {&fromText, &fromGzip}) {
        ASSERT_EQ(loaded->GetSystemCount(), 3);
        ASSERT_EQ(loaded->GetFleetCount(), 2);
        for (int32_t f = 0; f < 2; ++f) {
            const StarFleet* was = original.GetStarFleet(f);
            const StarFleet* now = loaded->GetStarFleet(f);
            EXPECT_EQ(now->GetID(), was->GetID());
            // Stops the test on a differing count, since the loop below indexes both fleets by the
            // loaded one's count.
            ASSERT_EQ(now->GetShipCount(), was->GetShipCount());
            for (int32_t s = 0; s < now->GetShipCount(); ++s)
                EXPECT_EQ(now->GetShip(s)->GetID(), was->GetShip(s)->GetID());
        }
        for (int32_t p = 0; p < 3; ++p) {
            const StrategyPlayer* was = original.GetPlayerAt(p);
            const StrategyPlayer* now = loaded->GetPlayerAt(p);
            ASSERT_EQ(now->m_Designs.size(), was->m_Designs.size());
            for (size_t d = 0; d < now->m_Designs.size(); ++d)
                EXPECT_EQ(now->m_Designs[d]->GetID(), was->m_Designs[d]->GetID());
            EXPECT_EQ(now->m_LegacyDesigns.size(), was->m_LegacyDesigns.size());
        }
        EXPECT_EQ(loaded->GetStarSystem(2)->m_Name, "System 2");
        EXPECT_EQ(loaded->GetActionList().size(), 1u);
        EXPECT_TRUE(loaded->HasExclusion(PlayerId(0), PlayerId(2), StrategySim::EXCLUSION_ALLIANCE));
        EXPECT_TRUE(loaded->HasExclusion(PlayerId(1), PlayerId(2), StrategySim::EXCLUSION_NONAGGRESSION));
        // The pair has an exclusion of the other kind only, so this fails if loading keeps the
        // pair but not the kind.
        EXPECT_FALSE(loaded->HasExclusion(PlayerId(0), PlayerId(2), StrategySim::EXCLUSION_NONAGGRESSION));
        EXPECT_EQ(loaded->m_MarkedSystems, original.m_MarkedSystems);
        EXPECT_EQ(loaded->m_Winners, original.m_Winners);
        EXPECT_EQ(loaded->GetAttrib("phase"), "late");
        EXPECT_EQ(loaded->GetAIDifficultyID(), 1);
        EXPECT_FLOAT_EQ(loaded->GetSpeciesSuitability(4), 9.0f);
    }
}

TEST_F(GameStateStreamTest, OptionalKeysOfOlderSaves)
{
    ServerWorld world(2, 1);
    world.m_Server.SetAIDifficulty(1);
    const std::vector<std::string> lines = Lines(SaveText(world.m_Server));

    // No difficulty: 3.
    std::vector<std::string> noDifficulty;
    for (const std::string& line : lines)
        if (!HasLabel(line, "AIDifficultyID"))
            noDifficulty.push_back(line);
    // Makes sure that the label was really there and its line taken out.
    ASSERT_LT(noDifficulty.size(), lines.size());
    StrategyServer withoutLevel(1);
    ASSERT_TRUE(LoadText(withoutLevel, Join(noDifficulty)));
    EXPECT_EQ(withoutLevel.GetAIDifficultyID(), 3);
    // The counterpart: the same text with its key intact gives 1, so the 3 above comes from the
    // missing line alone.
    StrategyServer withLevel(1);
    ASSERT_TRUE(LoadText(withLevel, Join(lines)));
    EXPECT_EQ(withLevel.GetAIDifficultyID(), 1);

    // An older seed before the generator's state: the state wins.
    std::vector<std::string> seeded;
    for (const std::string& line : lines) {
        // The seed line is added just ahead of the state at the same indent, and the state line
        // itself is kept, so the reader meets both.
        if (HasLabel(line, "RNG"))
            seeded.push_back(Indent(line) + "Rand 77");
        seeded.push_back(line);
    }
    ASSERT_GT(seeded.size(), lines.size());
    StrategyServer fromSeed(1);
    ASSERT_TRUE(LoadText(fromSeed, Join(seeded)));
    // The next draw must match that of the saved server, which it would not if seed 77 had
    // replaced the state.
    EXPECT_EQ(fromSeed.GetRandom().IntInRange(0, 1000000), world.m_Server.GetRandom().IntInRange(0, 1000000));
}

TEST_F(GameStateStreamTest, UnnamedSpeciesTakeThePlayersValueElseTen)
{
    ServerWorld world(3, 1);
    world.Player(0).m_Species = 1;
    world.Player(0).m_IdealSuitability = 12.0f;
    world.Player(1).m_Species = 1;
    world.Player(1).m_IdealSuitability = 14.0f;
    world.Player(2).m_Species = 3;
    world.Player(2).m_IdealSuitability = 8.0f;
    // 2 is the value of no player and not the fallback, so finding it after the load would mean
    // that a removed pair was still used.
    for (int32_t s = 0; s < StrategySim::kSpeciesSuitabilityCount; ++s)
        world.m_Server.SetSpeciesSuitability(s, 2.0f);
    // Differs from player 2's own 8, which shows that a value in the table goes before the
    // player's.
    world.m_Server.SetSpeciesSuitability(3, 6.5f);

    // Only species 3 keeps its pair, its name in another letter case.
    const std::string kept = SpeciesName(3);
    std::string upper = kept;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Works on pairs of lines, ISsp with the quoted name and then ISsu with the value. The flag
    // remembers from the name line whether the value line after it stays.
    std::vector<std::string> lines;
    bool keepValue = false;
    for (const std::string& line : Lines(SaveText(world.m_Server))) {
        if (HasLabel(line, "ISsp")) {
            // Skips the four letters of the label and one space, leaving the name with its quotes,
            // which is why the quotes are part of the comparison.
            keepValue = line.substr(line.find("ISsp") + 5) == "\"" + kept + "\"";
            if (keepValue)
                lines.push_back(Indent(line) + "ISsp \"" + upper + "\"");
            continue;
        }
        if (HasLabel(line, "ISsu") && !keepValue)
            continue;
        lines.push_back(line);
    }
    StrategyServer loaded(1);
    ASSERT_TRUE(LoadText(loaded, Join(lines)));
    EXPECT_FLOAT_EQ(loaded.GetSpeciesSuitability(3), 6.5f);
    EXPECT_FLOAT_EQ(loaded.GetSpeciesSuitability(1), 12.0f); // the first player of the species
    // These species have neither a pair in the text nor a player, so both sources fail and 10 is
    // left.
    for (int32_t s : {0, 2, 4, 5})
        EXPECT_FLOAT_EQ(loaded.GetSpeciesSuitability(s), 10.0f) << s;
}

TEST(GameStateIncome, IncomeModifierTakesTheDifficultyRate)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    server.m_IncMod = 2.0f;
    server.SetAIDifficulty(0);
    world.Player(1).m_bComputerControlled = true;
    // The rates are read from the difficulty table and not written as numbers, so the test holds
    // when the table is tuned.
    const DifficultyFactors factors = DifficultyFactors::ForLevel(0);
    // Without a player no difficulty rate applies. The two calls below differ only in whether a
    // human or the computer plays.
    EXPECT_FLOAT_EQ(server.GetIncomeModifier(nullptr), 2.0f);
    EXPECT_FLOAT_EQ(server.GetIncomeModifier(&world.Player(0)), 2.0f * factors.m_Other.m_Rate);
    EXPECT_FLOAT_EQ(server.GetIncomeModifier(&world.Player(1)), 2.0f * factors.m_Computer.m_Rate);
}

// A colony's trade income takes the player's own income modifier once, on
// top of the game's factor; trade routes take the game's factor alone.
TEST(GameStateIncome, TradeIncomeTakesTheOwnModifierOnce)
{
    ServerWorld world(1, 1);
    StrategyServer& server = world.m_Server;
    server.m_IncMod = 2.0f;
    server.SetAIDifficulty(0);
    StrategyPlayer& player = world.Player(0);
    // With a difficulty rate of 1, the income expected below would be 2 * 1.5 * 500 = 1500; taking
    // the player's modifier twice would give 2250.
    player.SetIncomeModifier(1.5f);
    const double rate = DifficultyFactors::ForLevel(0).m_Other.m_Rate;
    // The product is formed in float and then widened, as a product in double could differ by more
    // than EXPECT_DOUBLE_EQ allows. The player's 1.5 has no part in this factor.
    EXPECT_DOUBLE_EQ(server.GetIncomeFactor(&player), static_cast<double>(2.0f * static_cast<float>(rate)));
    EXPECT_DOUBLE_EQ(server.GetIncomeFactor(nullptr), 2.0);

    StarSystem& colony = world.System(0);
    colony.SetOwner(&player);
    // With the climate at the owner's ideal and no population, the expected income needs no term
    // for either.
    colony.m_Suitability = player.m_IdealSuitability;
    colony.m_Population = 0;
    // A trade output of 100 is 500 before the factors.
    EXPECT_NEAR(colony.GetTradeIncome(100.0), server.GetIncomeFactor(&player) * 1.5 * 500.0, 1e-6);
}

// Climate is measured against the species' ideal of the game's table; a
// species without a value in it against 10.
TEST(GameStateIncome, SlavesDieByTheDistanceFromTheirSpeciesIdeal)
{
    ServerWorld world(1, 1);
    StrategyServer& server = world.m_Server;
    server.SetSpeciesSuitability(SPECIES_RORU, 6.5f);
    server.SetSpeciesSuitability(SPECIES_REZID, 12.0f);
    EXPECT_FLOAT_EQ(server.GetSpeciesIdealSuitability(SPECIES_RORU), 6.5f);
    EXPECT_FLOAT_EQ(server.GetSpeciesIdealSuitability(SPECIES_HUMAN), 10.0f); // not drawn
    // An id that was given no value gets the same 10 as a known species without one.
    EXPECT_FLOAT_EQ(server.GetSpeciesIdealSuitability(17), 10.0f);
    StarSystem& colony = world.System(0);
    colony.SetOwner(&world.Player(0));
    // The distances follow from this value: 0 to 6.5, 5.5 to 12 and 3.5 to the fallback of 10.
    // Each is multiplied by the rate per unit and added to the base rate.
    colony.m_Suitability = 6.5f;
    colony.m_OutputRates.m_SlaveLabor = 0.0f;
    const double base = g_SlavesDeathRate;
    const double perUnit = g_SlavesDeathRateByHazard;
    EXPECT_FLOAT_EQ(colony.GetSlaveDeathRate(SPECIES_RORU), static_cast<float>(base));
    EXPECT_FLOAT_EQ(colony.GetSlaveDeathRate(SPECIES_REZID), static_cast<float>(5.5 * perUnit + base));
    EXPECT_FLOAT_EQ(colony.GetSlaveDeathRate(SPECIES_HUMAN), static_cast<float>(3.5 * perUnit + base));
}

TEST(GameStateIdTables, WrittenAsTheReaderReadsThem)
{
    FullWorld full;
    StrategyServer& server = full.m_World.m_Server;
    // A ship in no fleet is in no table.
    std::unique_ptr<StarShip> loose(
        server.CreateShip(server.NextObjectID(), &full.m_World.Player(0), nullptr));
    BitStream out;
    server.WriteObjectIds(out);
    BitStream in(out.GetData(), out.GetSize());
    // The order matters, since the stream is read from front to back and each table must be asked
    // for in its turn.
    const char* const labels[] = {"PlayerIDs", "DesignIDs", "SystemIDs", "FleetIDs", "ShipIDs", "TradeIDs"};
    std::vector<std::vector<uint32_t>> tables;
    for (const char* label : labels) {
        int32_t count = -1;
        ASSERT_TRUE(in.ReadInt(label, count));
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            // Only the count is read under a label; the ids after it are read with none.
            ASSERT_TRUE(in.ReadInt(nullptr, id));
            ids.push_back(static_cast<uint32_t>(id));
        }
        tables.push_back(ids);
    }
    EXPECT_EQ(tables[0], (std::vector<uint32_t>{PlayerId(0), PlayerId(1), PlayerId(2)}));
    EXPECT_EQ(tables[1].size(), 3u);
    // For each player the designs in use come first and then the legacy ones: player 0's design,
    // player 0's legacy design, player 1's design.
    EXPECT_EQ(tables[1][1], full.m_World.Player(0).m_LegacyDesigns[0]->GetID());
    EXPECT_EQ(tables[2], (std::vector<uint32_t>{SystemId(0), SystemId(1), SystemId(2)}));
    EXPECT_EQ(tables[3].size(), 2u);
    EXPECT_EQ(tables[4].size(), 5u); // 2 + 3 ships in the fleets
    EXPECT_TRUE(tables[5].empty());
    for (uint32_t id : tables[4])
        EXPECT_NE(id, loose->GetID());

    // The reader makes every object under its id.
    BitStream again(out.GetData(), out.GetSize());
    StrategyServer fresh(1);
    ASSERT_TRUE(fresh.LoadObjectIdTables(again));
    EXPECT_EQ(fresh.GetPlayerCount(), 3);
    EXPECT_EQ(fresh.GetSystemCount(), 3);
    EXPECT_EQ(fresh.GetFleetCount(), 2);
    EXPECT_NE(fresh.LookupObject<StarShip>(tables[4][4]), nullptr);
    EXPECT_NE(fresh.LookupObject<ShipDesign>(tables[1][2]), nullptr);
    // Only the id tables were read, so no fleet has taken over the ships made from them and they
    // have to be released here.
    fresh.ReleaseUnadoptedShips();
    // The loose ship is destroyed before the world, so its entry is taken out first; otherwise the
    // server's id map would keep a pointer to a deleted ship.
    server.GetNetworkIDMap()->Remove(loose.get());
}

TEST_F(GameStateStreamTest, DamagedOrForgedStreamsFailWithALogLine)
{
    FullWorld full;
    const std::string text = SaveText(full.m_World.m_Server);
    const std::vector<std::string> lines = Lines(text);

    // Each edit: the line with the label gets the new value.
    struct Case {
        const char* label;
        std::string value;
        const char* logged;
    };
    // The edits are counts that do not fit the game, such as 4 systems where there are 3, an id
    // that belongs to no object, and ids of existing objects of the wrong kind, such as a player's
    // under SysID.
    const Case cases[] = {
        {"NumPlrs", "15", "\"NumPlrs\" is 15"},
        {"NumSys", "4", "\"NumSys\" is 4"},
        {"NumFlts", "-1", "\"NumFlts\" is -1"},
        {"NumActs", "6", "\"NumActs\" is 6"},
        {"SysID", std::to_string(static_cast<int32_t>(PlayerId(0))), "names no object of its kind"},
        {"FltID", "12345", "names no object of its kind"},
        {"PlayerID", std::to_string(static_cast<int32_t>(SystemId(0))), "names no object of its kind"},
        {"Act", std::to_string(static_cast<int32_t>(SystemId(1))), "names no object of its kind"},
        {"zdsi", std::to_string(static_cast<int32_t>(PlayerId(1))), "a marked system names no star system"},
        {"NMSz", "40", "the id map's nodes are out of range"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> edited = lines;
        bool found = false;
        // Changes only the first line with the label that has no indent, so a line of the same
        // label inside a nested object is left alone.
        for (std::string& line : edited)
            if (!found && Indent(line).empty() && HasLabel(line, c.label)) {
                line = Indent(line) + c.label + " " + c.value;
                found = true;
            }
        ASSERT_TRUE(found) << c.label;
        // A new capture for each case, so a message logged by an earlier case cannot satisfy this
        // one.
        qvtest::CaptureFd err(2);
        StrategyServer server(1);
        EXPECT_FALSE(LoadText(server, Join(edited))) << c.label;
        const std::string log = err.Text();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.label << ": " << log;
    }

    // Cut anywhere before the marked systems (whose entries may be absent; in a
    // file the object's frame catches a cut there): never a whole game.
    const size_t marked = text.find("\nzdsc ");
    ASSERT_NE(marked, std::string::npos);
    qvtest::CaptureFd err(2);
    // Steps of 13 characters let the cuts fall within labels and values as well as between lines.
    // Each cut gets a new server, so nothing left by one failed load reaches the next.
    for (size_t length = 4; length <= marked; length += 13) {
        StrategyServer server(1);
        EXPECT_FALSE(LoadText(server, text.substr(0, length))) << length;
    }
}

TEST_F(GameStateStreamTest, KeyPathIsReducedToABaseName)
{
    ServerWorld world(1, 1);
    // The number 2 does not come back from the load: the loaded server finds its scenario by name
    // and ends with 0 here.
    world.m_Server.m_ScenarioId = 2;
    world.m_Server.m_ScenarioName = "Siege";
    std::vector<std::string> lines = Lines(SaveText(world.m_Server));
    for (std::string& line : lines)
        if (HasLabel(line, "KeyPath")) {
            EXPECT_EQ(line, "KeyPath \"Siege\"");
            // Only the part after the last slash may remain, so the loaded name is again "Siege"
            // and the directories before it are dropped.
            line = "KeyPath \"../../outside/Siege\"";
        }
    qvtest::CaptureFd err(2);
    StrategyServer loaded(1);
    ASSERT_TRUE(LoadText(loaded, Join(lines)));
    EXPECT_EQ(loaded.m_ScenarioName, "Siege");
    // No key file of that name names a scenario object.
    EXPECT_EQ(loaded.m_ScenarioId, 0);

    // A game without a scenario writes an empty path and loads none.
    ServerWorld plain(1, 1);
    StrategyServer none(1);
    ASSERT_TRUE(LoadText(none, SaveText(plain.m_Server)));
    EXPECT_EQ(none.m_ScenarioId, 0);
}
