// Custom map files: their rows and messages, the conversion into a generated
// map record and the values written onto the game's systems.
#include "game/strategy/galaxy/CustomMap.h"
#include "GalaxyTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/CustomMapReader.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// Loads a map text and returns the warnings it gave.
std::string LoadMap(CustomMap& map, const std::string& text)
{
    // Capture starts before the load so that row warnings are caught. A bad row costs only a
    // warning: loading still has to succeed, even for the texts below that are mostly invalid.
    modeltest::LogCapture log;
    EXPECT_TRUE(map.LoadText(text, "test.map"));
    return log.Err();
}

TEST(CustomMapTest, ShippedMapLoadsWithoutAWarning)
{
    // The file system is one shared instance, so it is shut down before being pointed at the data
    // directory and again at the end, leaving nothing behind for later tests.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    std::vector<std::string> names;
    FileSystem::Get()->ListFiles("Maps/*.map", names);
    // With no maps listed the loop would check nothing and the test would pass for no reason.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        modeltest::LogCapture log;
        CustomMap map;
        EXPECT_TRUE(map.Load("Maps/" + name)) << name;
        EXPECT_EQ(log.Err(), "") << name;
        EXPECT_GT(map.GetSystemCount(), 0);
        EXPECT_GT(map.GetColonyGroupCount(), 0);
        for (const CustomMapColonyGroup& group : map.GetColonyGroups())
            EXPECT_FALSE(group.m_Systems.empty());
    }
    FileSystem::Shutdown();
}

TEST(CustomMapTest, SystemRows)
{
    CustomMap map;
    const std::string warnings = LoadMap(map, "SYS, 1, 2, 3\n"
                                              "sys, 4, 5, 6, Alder, 10, 700, 20\n"
                                              "Sys, 0, 0, 1, Bryn, 1, 1, 0\n"
                                              "sys, 0, 0, 2, 9Lives\n"
                                              "sys, east, 0, 3, Cass, 99\n"
                                              "sys, inf, 0, 4\n"
                                              "sys, 0, nan, 5\n"
                                              "sys, 0, 0\n"
                                              "sys, 0, 0, 6, Dun, 11\n"
                                              "sys, 0, 0, 7, Eld, 0\n"
                                              "sys, 0, 0, 8, Fen, , 0\n"
                                              "sys, 0, 0, 9, Gul, , , 25\n"
                                              "sys, 0, 0, 10, Hale, , , -0.5\n"
                                              "\n"
                                              ", ignored\n"
                                              "planet, 1, 2\n");
    ASSERT_EQ(map.GetSystemCount(), 3);
    const CustomMapSystem& plain = map.GetSystems()[0];
    EXPECT_EQ(plain.m_X, 1.0f);
    EXPECT_EQ(plain.m_Z, 3.0f);
    EXPECT_EQ(plain.m_Name, "");
    // Columns left out hold an unset marker instead of zero. That matters for suitability, where 0
    // is a valid value, as the third row shows.
    EXPECT_EQ(plain.m_Size, CustomMapSystem::kUnsetInt);
    EXPECT_EQ(plain.m_Resources, CustomMapSystem::kUnsetInt);
    EXPECT_EQ(plain.m_Suitability, CustomMapSystem::kUnsetFloat);
    EXPECT_EQ(map.GetSystems()[1].m_Name, "Alder");
    EXPECT_EQ(map.GetSystems()[1].m_Size, 10);
    EXPECT_EQ(map.GetSystems()[1].m_Resources, 700);
    EXPECT_EQ(map.GetSystems()[1].m_Suitability, 20.0f);
    EXPECT_EQ(map.GetSystems()[2].m_Suitability, 0.0f);

    // Together with the accepted rows these pin the limits. Sizes 1 and 10 pass while 0 and 11
    // fail, resources of 1 pass while 0 fails, and suitabilities 0 and 20 pass while -0.5 and 25
    // fail. Infinite and NaN coordinates are refused like text, and so is a row with only two
    // coordinates.
    const char* expected[] = {
        "System name cannot begin with 0-9. test.map, line 4\n",
        "Invalid system position. test.map, line 5\n",
        "Invalid system position. test.map, line 6\n",
        "Invalid system position. test.map, line 7\n",
        "Invalid system position. test.map, line 8\n",
        "Invalid system size. test.map, line 9\n",
        "Invalid system size. test.map, line 10\n",
        "Invalid system resources. test.map, line 11\n",
        "Invalid system suitability. test.map, line 12\n",
        "Invalid system suitability. test.map, line 13\n",
        "'planet' is not recognized in test.map, line 16.\n",
    };
    for (const char* line : expected)
        EXPECT_NE(warnings.find(line), std::string::npos) << line << "\n" << warnings;
    EXPECT_EQ(warnings.find("Invalid system size. test.map, line 5"), std::string::npos)
        << "only the first failing check is reported";
}

TEST(CustomMapTest, NodeLinesResolveAgainstSystemsDefinedSoFar)
{
    CustomMap map;
    const std::string warnings = LoadMap(map, "sys, 0, 0, 0, Alder\n"
                                              "nodeline, Alder, Bryn\n"
                                              "sys, 9, 0, 0, Bryn\n"
                                              "sys, 0, 9, 0, Cass\n"
                                              "nodeline, alder, BRYN\n"
                                              "nodeline, 2, 0\n"
                                              "nodeline, 5, 0\n"
                                              "nodeline, 1, \n");
    ASSERT_EQ(map.GetNodeLines().size(), 2u);
    EXPECT_EQ(map.GetNodeLines()[0], MapNodeLine(0, 1));
    // The ends keep the order they were written in: "2, 0" is not sorted into (0, 2).
    EXPECT_EQ(map.GetNodeLines()[1], MapNodeLine(2, 0));
    for (int line : {2, 7, 8})
        EXPECT_NE(warnings.find("Invalid systems specified for nodeline: test.map, line " +
                                std::to_string(line) + "\n"),
                  std::string::npos)
            << line;
}

TEST(CustomMapTest, LookupsByIndexAndName)
{
    CustomMap map;
    LoadMap(map, "sys,0,0,0,Alder\nsys,1,0,0,Bryn\nsys,2,0,0,Cass\nsys,3,0,0,Dun\nsys,4,0,0,Eld\n"
                 "colony,North,Bryn\ncolony,north,Dun\ncolony,South,Alder\n");
    // Text that is a number is taken as a system index, so "2" finds Cass. With five systems "7"
    // is out of range and gives -1, as does "-1".
    EXPECT_EQ(map.FindSystem("2"), 2);
    EXPECT_EQ(map.FindSystem("7"), -1);
    EXPECT_EQ(map.FindSystem("-1"), -1);
    EXPECT_EQ(map.FindSystem("cASS"), 2);
    EXPECT_EQ(map.FindSystem(""), -1);
    EXPECT_EQ(map.FindSystem("Fen"), -1);
    // Group names ignore case too, so the "North" and "north" rows build one group holding Bryn
    // and Dun.
    EXPECT_EQ(map.FindColonyGroup("NORTH"), 0);
    EXPECT_EQ(map.FindColonyGroup(""), -1);
    EXPECT_EQ(map.FindGroupOfSystem(3), 0);
    EXPECT_EQ(map.FindGroupOfSystem(0), 1);
    // Eld is in no colony row, so it has no group.
    EXPECT_EQ(map.FindGroupOfSystem(4), -1);
    EXPECT_EQ(map.LargestGroupSize(), 2);
    EXPECT_EQ(map.GetColonyGroupCount(), 2);
    // The longest row is a system: the keyword, three coordinates, name, size, resources and
    // suitability make 8.
    EXPECT_EQ(CustomMapReader::MaxFields(), 8);
    EXPECT_EQ(CustomMapKeywordFromName("NodeLine"), 1);
    EXPECT_EQ(CustomMapKeywordFromName(""), -1);
}

TEST(CustomMapTest, ColonyAndPlayerRows)
{
    CustomMap map;
    const std::string warnings = LoadMap(map, "sys,0,0,0,Alder\nsys,1,0,0,Bryn\nsys,2,0,0,Cass\n"
                                              "player, 0, North\n"
                                              "colony, North, Alder\n"
                                              "colony, South, alder\n"
                                              "colony, South, Fen\n"
                                              "colony, , Bryn\n"
                                              "colony, South, Bryn\n"
                                              "player, 1, North\n"
                                              "player, 2, north\n"
                                              "player, -1, South\n"
                                              "player, x, South\n");
    ASSERT_EQ(map.GetColonyGroupCount(), 2);
    EXPECT_EQ(map.GetColonyGroups()[0].m_Owner, 1);
    // Both rows that tried to claim South had an invalid player index, so the group keeps -1,
    // meaning no owner.
    EXPECT_EQ(map.GetColonyGroups()[1].m_Owner, -1);
    const char* expected[] = {
        "Colony group not found for player. test.map, line 4.\n",
        "Colony already assigned. test.map, line 6.\n",
        "Colony not found. test.map, line 7.\n",
        "No colony group name specified. test.map, line 8.\n",
        "Colony group assigned to another player. test.map, line 11.\n",
        "Invalid player index. test.map, line 12.\n",
        "Invalid player index. test.map, line 13.\n",
    };
    for (const char* line : expected)
        EXPECT_NE(warnings.find(line), std::string::npos) << line << "\n" << warnings;
}

TEST(CustomMapTest, SystemsPastTheCapAreDropped)
{
    std::string text;
    for (int i = 0; i < CustomMap::kMaxSystems + 3; ++i)
        text += "sys," + std::to_string(i) + ",0,0\n";
    CustomMap map;
    const std::string warnings = LoadMap(map, text);
    EXPECT_EQ(map.GetSystemCount(), CustomMap::kMaxSystems);
    EXPECT_NE(warnings.find("CustomMapReader: test.map holds more than 32767 systems; line 32768 and later"),
              std::string::npos);
    // Searching again from one character past the first match finds a second warning if there is
    // one. Three dropped rows must share a single message.
    EXPECT_EQ(warnings.find("more than", warnings.find("more than") + 1), std::string::npos) << "warned once";
}

// Four groups, two owned by player rows: players 0 and 1 take theirs, the
// others draw from what is left.
TEST(CustomMapTest, ConversionServesOwnersThenDrawsForTheRest)
{
    // Systems are numbered in row order, giving Amber {0, 1}, Beryl {2}, Coral {3, 4} and Dusk
    // {5}. Player 1's row comes before player 0's, so the order of rows cannot decide who gets
    // which group.
    const std::string text =
        "sys,0,0,0,A0\nsys,1,0,0,A1\nsys,2,0,0,B0\nsys,3,0,0,C0\nsys,4,0,0,C1\nsys,5,0,0,D0\n"
        "colony,Amber,A0\ncolony,Amber,A1\ncolony,Beryl,B0\ncolony,Coral,C0\ncolony,Coral,C1\n"
        "colony,Dusk,D0\nplayer,1,Coral\nplayer,0,Amber\nnodeline,A0,D0\n";
    CustomMap map;
    ASSERT_EQ(LoadMap(map, text), "");
    std::set<int32_t> thirdHomes;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomSource random(seed);
        // A second source with the same seed predicts the first number drawn. The conversion must
        // take the map seed before it draws anything else, or the seeds would differ.
        RandomSource expectedRandom(seed);
        const uint32_t expectedSeed = expectedRandom.GetGenerator().NextUInt32();
        MapGenParams params;
        // The list holds the number of colonies wanted by each player: two, two and one.
        ASSERT_TRUE(params.FromCustomMap(&random, {2, 2, 1}, &map));
        EXPECT_EQ(params.GetShape(), StarMapShape::SHAPE_CUSTOM);
        EXPECT_EQ(params.GetSeed(), static_cast<int32_t>(expectedSeed));
        EXPECT_EQ(params.GetPositionCount(), 6);
        EXPECT_EQ(params.GetPosition(4).x, 4.0f);
        EXPECT_EQ(params.GetStartList(0), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(params.GetStartList(1), (std::vector<int32_t>{3, 4}));
        // Player 2 wants one colony and owns no group, so its start comes from Beryl (system 2) or
        // Dusk (system 5), the two groups left over.
        ASSERT_EQ(params.GetRowValue(2), 1);
        EXPECT_TRUE(params.GetCell(2, 0) == 2 || params.GetCell(2, 0) == 5);
        thirdHomes.insert(params.GetCell(2, 0));
        ASSERT_EQ(params.GetNodeLines().size(), 1u);
        EXPECT_EQ(params.GetNodeLines()[0], MapNodeLine(0, 5));
    }
    // Over the 20 seeds both leftover groups must turn up. The seeds are fixed, so the result is
    // the same on each run.
    EXPECT_EQ(thirdHomes.size(), 2u) << "the remaining group is drawn at random";
}

TEST(CustomMapTest, ConversionWarnsAboutMissingColonies)
{
    CustomMap map;
    LoadMap(map, "sys,0,0,0,A0\nsys,1,0,0,B0\ncolony,Amber,A0\n");
    RandomSource random(7);
    MapGenParams params;
    modeltest::LogCapture log;
    // Too few colonies is a warning, not a failure. Player 0 wants 3 and gets the single one
    // defined, and player 1 has no group at all. The second count is the largest int32_t, so
    // adding to it in 32 bits would overflow.
    ASSERT_TRUE(params.FromCustomMap(&random, {3, 2147483647}, &map));
    EXPECT_NE(log.Err().find("Custom map test.map only defines colonies for 1 of 2 players\n"),
              std::string::npos);
    EXPECT_NE(log.Err().find("Custom map test.map does not define enough colonies for player 0.\n"),
              std::string::npos);
    EXPECT_EQ(params.GetStartList(0), (std::vector<int32_t>{0}));
    // A player without a group gets an empty row instead of sharing another player's colonies.
    EXPECT_EQ(params.GetRowValue(1), 0);
    // A missing random source or map is refused by returning false.
    EXPECT_FALSE(params.FromCustomMap(nullptr, {1}, &map));
    EXPECT_FALSE(params.FromCustomMap(&random, {1}, nullptr));
}

// Records each setter call as text in one string, so a single comparison checks the values, the
// order of the calls and that no others were made.
class FakeSystems : public ICustomMapSystems {
public:
    // One system fewer than the map in the test below, so its last row has nowhere to go.
    int32_t GetSystemCount() const override { return 2; }
    void SetSystemSize(int32_t index, int32_t size) override { m_Calls += "size" + Text(index, size); }
    void SetSystemResources(int32_t index, int32_t resources) override
    {
        m_Calls += "res" + Text(index, resources);
    }
    void SetSystemName(int32_t index, const std::string& name) override
    {
        m_Calls += "name " + std::to_string(index) + " " + name + ";";
    }
    void SetSystemSuitability(int32_t index, float suitability) override
    {
        m_Calls += "suit" + Text(index, static_cast<int32_t>(suitability));
    }
    // Formats the shared tail of an entry: index 1 and value 4 give " 1 4;", which follows the
    // setter's own word.
    static std::string Text(int32_t index, int32_t value)
    {
        return " " + std::to_string(index) + " " + std::to_string(value) + ";";
    }
    std::string m_Calls;
};

TEST(CustomMapTest, FixedValuesGoOntoTheSystems)
{
    CustomMap map;
    LoadMap(map, "sys,0,0,0\nsys,1,0,0,Bryn,4,800,12\nsys,2,0,0,Cass,5\n");
    FakeSystems systems;
    EXPECT_TRUE(ApplyCustomMapSystems(systems, map));
    // The first row sets only a position, so it causes no calls. The third row would be index 2,
    // past the two systems present, and is skipped while the function still returns true. For the
    // second row the order is size, resources, name, suitability.
    EXPECT_EQ(systems.m_Calls, "size 1 4;res 1 800;name 1 Bryn;suit 1 12;");
}

TEST(CustomMapTest, MapNamesStayInsideMaps)
{
    struct Case {
        const char* name;
        const char* path;
    };
    // Only the part after the last slash or backslash is kept and placed under Maps/, so
    // "..\\..\\secret.map" becomes "Maps/secret.map" and cannot climb out of the folder.
    const Case cases[] = {
        {"Maps/Crossroads.map", "Maps/Crossroads.map"},
        {"..\\..\\secret.map", "Maps/secret.map"},
        {"/etc/passwd", "Maps/passwd"},
        {"Crossroads.map", "Maps/Crossroads.map"},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE(MakeCustomMapPath(c.name, path)) << c.name;
        EXPECT_EQ(path, c.path);
    }
    std::string path = "unchanged";
    // These have no usable file name once the directories are removed: nothing is left, or just
    // "..". A name with a drive colon is refused as well.
    for (const char* bad : {"", "Maps/", "..", "Maps/..", "C:evil.map"})
        EXPECT_FALSE(MakeCustomMapPath(bad, path)) << bad;
    // A refused name must leave the caller's path as it was.
    EXPECT_EQ(path, "unchanged");
}

TEST(CustomMapTest, LoaderReadsTheNamedMapFromMaps)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directory("Maps");
    qvtest::WriteFile("Maps/tiny.map", "sys,0,0,0,Alder\nsys,5,0,0,Bryn\ncolony,Home,Alder\n");
    // A decoy with the same name outside Maps. It holds one system, so the position count of 2
    // below proves that the file in Maps was read.
    qvtest::WriteFile("tiny.map", "sys,0,0,0,Wrong\n");
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    RandomSource random(3);
    const std::vector<int32_t> counts = {1};
    MapGenParams params;
    // The directories in the requested name are dropped, so this loads Maps/tiny.map.
    EXPECT_TRUE(LoadCustomMapParams(&params, &random, &counts, "../../elsewhere/tiny.map"));
    EXPECT_EQ(params.GetPositionCount(), 2);
    EXPECT_EQ(params.GetStartList(0), (std::vector<int32_t>{0}));
    // An empty name and null output or counts each give false, although the file system is ready
    // and the map exists.
    EXPECT_FALSE(LoadCustomMapParams(&params, &random, &counts, ""));
    EXPECT_FALSE(LoadCustomMapParams(nullptr, &random, &counts, "tiny.map"));
    EXPECT_FALSE(LoadCustomMapParams(&params, &random, nullptr, "tiny.map"));
    {
        modeltest::LogCapture log;
        EXPECT_FALSE(LoadCustomMapParams(&params, &random, &counts, "missing.map"));
        // This name is refused when the path is made, while the one before it gives a valid path
        // to a file that does not exist. Both end in false.
        EXPECT_FALSE(LoadCustomMapParams(&params, &random, &counts, ".."));
    }
    // Shuts the file system down while the temporary directory it was pointed at is still in
    // scope.
    FileSystem::Shutdown();
}

TEST(MapNodeLineTest, StreamsTwoIntsAndRefusesWideIndices)
{
    qvtest::ScopedTempDir dir;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        // 32767 is the largest signed 16-bit value and has to survive in each kind of stream.
        MapNodeLine from(12, 32767), to;
        // A default line starts at -1, which is no valid index, so the later equality shows that
        // loading filled it.
        EXPECT_EQ(to.GetFirst(), -1);
        modeltest::RoundTrip(kind, from, to);
        EXPECT_EQ(to, from) << modeltest::StreamName(kind);
    }
    modeltest::LogCapture log;
    MapNodeLine line(1, 2);
    TextFileStream in;
    // 40000 is above 32767, so the load must mark the stream as failed instead of wrapping to a
    // negative index.
    const std::string text = "TXT\n4\n40000\n";
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    line.Load(in);
    EXPECT_TRUE(in.HasFailed());
    // A failed load leaves both ends untouched, so no half-read pair is kept.
    EXPECT_EQ(line, MapNodeLine(1, 2));
}

} // namespace
