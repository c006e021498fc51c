/*
 * Tests how project names are built from tags, how their use masks are loaded, and how badge and
 * avatar choices are listed. A tag leads to numbered labels, which are looked up in the string
 * table and become pool entries. The string table, file system and dictionaries are shared by the
 * whole process, so tests set them up and clear up after themselves where later tests could be
 * affected. Strings stay loaded after the file system shuts down, and the last test relies on this
 * when it checks the shipped tables against each other.
 */
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "engine/core/CsvReader.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/strategy/model/ChoiceList.h"
#include "game/strategy/model/NamePool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the order of the pool, so comparing the result also checks the order of names within a
// tag.
std::vector<std::string> Names(const NamePool& pool, const std::string& tag)
{
    std::vector<std::string> names;
    for (const NamePool::Entry& entry : pool.m_Entries)
        if (entry.m_Tag == tag)
            names.push_back(entry.m_Name);
    return names;
}

// The string table gets labels of our own, which no shipped label shares.
class ProjectNameTable : public ::testing::Test {
protected:
    // Runs once for the suite, and the loaded strings outlive both the temporary folder and the
    // file system. The gaps in the numbers are deliberate: B has no label 3, and C has no label 1.
    static void SetUpTestSuite()
    {
        qvtest::ScopedTempDir dir;
        qvtest::WriteFile("Strings.csv", "QVT_SPRJ_B_1,Bravo one\n"
                                         "QVT_SPRJ_B_2,Bravo two\n"
                                         "QVT_SPRJ_B_4,Bravo four\n"
                                         "QVT_SPRJ_A_1,Alpha one\n"
                                         "QVT_SPRJ_C_2,Charlie two\n");
        FileSystem::Shutdown();
        FileSystem::Initialise({dir.Path().string()});
        ASSERT_TRUE(StringTable::LoadStrings("Strings.csv"));
        FileSystem::Shutdown();
    }

    // Parses the text straight from memory; no tags.csv is written. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    NamePool Read(const std::string& text)
    {
        NamePool pool;
        EXPECT_TRUE(pool.ReadProjectTags(text.data(), text.size(), "tags.csv"));
        return pool;
    }
};

TEST_F(ProjectNameTable, LabelsUpToTheFirstMissingOne)
{
    NamePool pool = Read("# tags\nQVT_SPRJ_B\n");
    // Numbers are tried from 1 until one is missing, so the gap at 3 hides B_4. An entry stores
    // the label behind an @, not the text it stands for.
    EXPECT_EQ(Names(pool, "QVT_SPRJ_B"), (std::vector<std::string>{"@QVT_SPRJ_B_1", "@QVT_SPRJ_B_2"}));
    for (const NamePool::Entry& entry : pool.m_Entries)
        EXPECT_EQ(entry.m_UseMask, 0u);
}

TEST_F(ProjectNameTable, TagsCollapseAndComeInOrder)
{
    // Several tags a row, repeats, empty cells, and a tag whose first label
    // is missing (C has only C_2).
    NamePool pool = Read("QVT_SPRJ_B, QVT_SPRJ_C,,QVT_SPRJ_A\nQVT_SPRJ_B\n\nQVT_SPRJ_NONE\n");
    std::vector<std::string> order;
    for (const NamePool::Entry& entry : pool.m_Entries)
        order.push_back(entry.m_Name);
    // Entries come in tag order, not file order: A stands last in its row but comes first here. B
    // is listed twice yet adds its names once, and C ends at once because C_1 is missing.
    EXPECT_EQ(order, (std::vector<std::string>{"@QVT_SPRJ_A_1", "@QVT_SPRJ_B_1", "@QVT_SPRJ_B_2"}));
}

TEST_F(ProjectNameTable, EmptyFileGivesNoEntries)
{
    NamePool pool;
    // An older entry shows that reading replaces the pool. Empty input still counts as a
    // successful read.
    pool.AddEntry("@Old", "OLD");
    EXPECT_TRUE(pool.ReadProjectTags("", 0, "empty.csv"));
    EXPECT_TRUE(pool.m_Entries.empty());
    EXPECT_TRUE(Read("# only a comment\n").m_Entries.empty());
}

TEST_F(ProjectNameTable, TagTooLongForItsLabelsIsLeftOut)
{
    // Cut to 255 characters, every label of such a tag would be the same
    // text: the table would never end.
    const std::string tag(300, 'Q');
    qvtest::ScopedTempDir dir;
    // The one label in this table is the tag cut to 255 characters, so a lookup with a cut label
    // would succeed for any number. Loading it adds to the strings of the suite, since the label
    // of A is still found below.
    qvtest::WriteFile("Strings.csv", tag.substr(0, 255) + ",Cut\n");
    FileSystem::Initialise({dir.Path().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Strings.csv"));
    FileSystem::Shutdown();
    modeltest::LogCapture log(2);
    // The long tag is skipped with a message, but the read goes on and succeeds, so the tag in the
    // next row still gets its name.
    NamePool pool = Read(tag + "\nQVT_SPRJ_A\n");
    EXPECT_EQ(Names(pool, "QVT_SPRJ_A"), (std::vector<std::string>{"@QVT_SPRJ_A_1"}));
    EXPECT_EQ(pool.m_Entries.size(), 1u);
    EXPECT_NE((log.Err() + log.Out()).find("NamePool::AddProjectNames"), std::string::npos);
}

TEST_F(ProjectNameTable, MissingFileIsReported)
{
    FileSystem::Initialise({qvtest::DataDir().string()});
    NamePool pool;
    pool.AddEntry("@Old", "OLD");
    {
        modeltest::LogCapture log(2);
        EXPECT_FALSE(pool.LoadProjectTags("Data/Strategy/no_such_tags.csv"));
        EXPECT_NE((log.Err() + log.Out()).find("NamePool::LoadProjectTags"), std::string::npos);
    }
    // A failed load empties the pool as well; the old entry does not survive it.
    EXPECT_TRUE(pool.m_Entries.empty());
    FileSystem::Shutdown();
}

// The use masks come from saved games: counts are bounded, and an entry that
// does not read whole fails the stream without touching a mask.
TEST(ProjectNameStream, BadSavedTablesFailAndChangeNothing)
{
    // A whole saved entry: use mask 5 for the name @T_1 under tag T. The cases put it after
    // different counts.
    const std::string entry = "Nuse 5\nNm \"@T_1\"\nNtg \"T\"\n";
    struct Case {
        const char* m_What;
        std::string m_Text;
        bool m_bFails;
        uint32_t m_Mask;
    };
    // In the last two cases the first entry reads whole and carries mask 5, yet 0 is expected.
    // Masks may therefore be applied only once the entire table has been read.
    const std::vector<Case> cases = {
        {"whole", "TXT\nNNms 1\n" + entry, false, 5},
        {"count above the bound", "TXT\nNNms 100001\n" + entry, true, 0},
        {"negative count", "TXT\nNNms -1\n", true, 0},
        {"no count", "TXT\nNuse 5\n", true, 0},
        {"cut after the first entry", "TXT\nNNms 2\n" + entry + "Nuse 3\n", true, 0},
        {"an entry without its tag", "TXT\nNNms 2\n" + entry + "Nuse 3\nNm \"@T_2\"\n", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        NamePool pool;
        // Both names exist in the pool, so a mask that stays 0 is due to the failed read and not
        // to an unknown name. No good table names the second entry, so its mask must be 0 in each
        // case.
        pool.AddEntry("@T_1", "T");
        pool.AddEntry("@T_2", "T");
        modeltest::LogCapture log(1);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(c.m_Text.data(), c.m_Text.size()));
        pool.Load(in);
        EXPECT_EQ(in.HasFailed(), c.m_bFails);
        EXPECT_EQ(pool.m_Entries[0].m_UseMask, c.m_Mask);
        EXPECT_EQ(pool.m_Entries[1].m_UseMask, 0u);
    }
}

// Fills the shared dictionaries with a few entries for species 5 only. They are cleared before as
// well as after each test, so neither earlier contents nor these entries leak across.
class ChoiceLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
        // Laurel is the only badge with its flag set, and it stands in the middle so that leaving
        // it out must close the gap.
        BadgeDictionary::Get().m_Entries[5] = {
            {5, "Bloom", "b.png", false}, {5, "Laurel", "l.png", true}, {5, "Hive", "h.png", false}};
        AvatarDictionary::Get().m_Entries[5] = {{5, "Herald", "h.png"}, {5, "Tender", "t.png"}};
    }
    void TearDown() override
    {
        BadgeDictionary::Get().Clear();
        AvatarDictionary::Get().Clear();
    }
};

TEST_F(ChoiceLists, BadgesLeaveOutEarnedOnesAvatarsTakeAll)
{
    // Building a list must also blank the default name, so the text given here may not remain.
    ChoiceList badges("stale");
    badges.BuildBadges(5);
    EXPECT_EQ(badges.m_DefaultName, "");
    EXPECT_EQ(badges.m_Names, (std::vector<std::string>{"Bloom", "Hive"}));
    // Runs parallel to the names: one flag for each name kept, none for the badge left out.
    EXPECT_EQ(badges.m_Available, (std::vector<bool>{true, true}));

    ChoiceList avatars;
    avatars.BuildAvatars(5);
    EXPECT_EQ(avatars.m_Names, (std::vector<std::string>{"Herald", "Tender"}));
    EXPECT_EQ(avatars.m_Available, (std::vector<bool>{true, true}));

    // Species 0 has no entries in this fixture, and -1 and 6 are no keys in it either; each must
    // give an empty list for badges and avatars alike.
    for (int32_t species : {-1, 6, 0}) {
        ChoiceList list;
        list.BuildBadges(species);
        EXPECT_EQ(list.GetCount(), 0) << species;
        list.BuildAvatars(species);
        EXPECT_EQ(list.GetCount(), 0) << species;
        EXPECT_TRUE(list.m_Available.empty());
    }
}

// Salvage can name any technology but a root: each has a tag, and each tag
// has at least one name in the English table.
TEST(ProjectNameContent, EverySalvageableTechHasNamedTags)
{
    const MasterTechTree* tree = modeltest::ShippedDefinitions()->GetMasterTechTree();
    ASSERT_NE(tree, nullptr);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    NamePool pool;
    ASSERT_TRUE(pool.LoadProjectTags());

    // Every tag of the file, named or not.
    CsvReader reader;
    ASSERT_TRUE(reader.Open(NamePool::kProjectTagFile, 1));
    // Each tag starts at 0 because a tag without names adds no entry to the pool and could not be
    // noticed there. Counting the pool entries on top leaves such a tag at 0.
    std::map<std::string, int> namesPerTag;
    while (reader.NextRow())
        namesPerTag[reader.GetCell(0)] = 0;
    FileSystem::Shutdown();
    for (const NamePool::Entry& entry : pool.m_Entries)
        ++namesPerTag[entry.m_Tag];
    // Numbering starts at 1 and stops at the first gap, so a count of 0 means that label _1 is
    // missing.
    for (const auto& [tag, count] : namesPerTag)
        EXPECT_GE(count, 1) << tag << " has no name " << tag << "_1 in Strings.csv";

    int32_t techs = 0;
    for (const auto& tech : tree->GetTechsInFileOrder()) {
        // Roots are recognised by address: both lists must point to the same Tech objects.
        bool root = false;
        for (const Tech* rootTech : tree->GetRootTechs())
            root = root || rootTech == tech.get();
        if (root)
            continue;
        ++techs;
        // The tag is a fixed prefix followed by the technology's name, so renaming a technology
        // calls for a new tag in the file.
        EXPECT_TRUE(namesPerTag.count("SPRJ_BACKENG_" + tech->GetName())) << tech->GetName() << " has no tag";
    }
    // Guards against a tree that loads nearly empty, for which the loop above would pass without
    // checking much.
    EXPECT_GT(techs, 100);

    std::string monitor;
    ASSERT_TRUE(StringTable::Find(monitor, "SPRJ_MONITOR_PROJECTNAME"));
    EXPECT_NE(monitor.find("%s"), std::string::npos);
    // The first and the last %s at the same position means there is exactly one.
    EXPECT_EQ(monitor.find("%s"), monitor.rfind("%s")) << "the name takes one text, the watched system's";
}

} // namespace
