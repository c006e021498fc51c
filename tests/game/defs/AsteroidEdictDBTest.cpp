// The asteroid kind table read from its token file: whole kinds only, the
// fragment range put right, never empty, and the lookups meteors use.
#include "game/defs/AsteroidEdictDB.h"

#include "engine/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class AsteroidEdictDBTest : public ::testing::Test {
protected:
    void TearDown() override { FileSystem::Shutdown(); }

    // Loads the text as the table's file from a folder of its own.
    bool LoadText(const std::string& text, std::string* log = nullptr)
    {
        qvtest::WriteFile(m_Dir.Path() / "Asteroids.txt", text);
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        qvtest::CaptureFd err(2);
        const bool loaded = m_Table.Load("Asteroids.txt");
        if (log)
            *log = err.Text();
        return loaded;
    }

    qvtest::ScopedTempDir m_Dir;
    AsteroidEdictDB m_Table;
};

// One kind: id, cost, model, distance, health, damages, effect, sound, spare,
// fragments and size class.
std::string Kind(int32_t id, int32_t cost, int32_t minFragments = 0, int32_t maxFragments = 0)
{
    return std::to_string(id) + " " + std::to_string(cost) + " \"Models/Asteroids/Rock One.x\" 900 250 " +
           "2000000 3.5 Effects/smoke.effect '' 7 " + std::to_string(id + 1) + " " +
           std::to_string(minFragments) + " " + std::to_string(maxFragments) + " 2\n";
}

TEST_F(AsteroidEdictDBTest, OnlyWholeKindsAreKept)
{
    // 27 tokens: the second kind lacks its size class.
    const std::string two = Kind(5, 10) + Kind(6, 20);
    const std::string cut = two.substr(0, two.rfind(' '));
    ASSERT_TRUE(LoadText(cut));
    ASSERT_EQ(m_Table.GetCount(), 1);
    const AsteroidKind* kind = m_Table.GetAt(0);
    EXPECT_EQ(kind->m_Id, 5);
    EXPECT_EQ(kind->m_Model, "Models/Asteroids/Rock One.x");
    EXPECT_EQ(kind->m_ModelBase, "Rock One");
    EXPECT_FLOAT_EQ(kind->m_PopulationDamage, 2000000.0f);
    EXPECT_FLOAT_EQ(kind->m_InfrastructureDamage, 3.5f);
    EXPECT_EQ(kind->m_ExplosionSound, "");
    EXPECT_FLOAT_EQ(kind->m_Spare, 7.0f);
    EXPECT_EQ(kind->m_FragmentKind, 6);
    EXPECT_EQ(kind->m_SizeClass, 2);

    // 28 tokens, split over lines as the file likes: two kinds.
    std::string joined = two;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    joined.replace(joined.find("900"), 3, "\n900\n");
    ASSERT_TRUE(LoadText(joined));
    ASSERT_EQ(m_Table.GetCount(), 2);
    EXPECT_EQ(m_Table.GetAt(1)->m_Id, 6);
    EXPECT_EQ(m_Table.FindById(6), m_Table.GetAt(1));
    EXPECT_EQ(m_Table.FindById(7), nullptr);
}

TEST_F(AsteroidEdictDBTest, AMissingOrEmptyFileLeavesOneZeroKind)
{
    for (const char* text : {"", "// nothing but a note\n", "1 2 3"}) {
        std::string log;
        EXPECT_FALSE(LoadText(text, &log)) << text;
        EXPECT_NE(log.find("AsteroidEdictDB: Table is empty!"), std::string::npos) << log;
        ASSERT_EQ(m_Table.GetCount(), 1);
        EXPECT_EQ(m_Table.GetAt(0)->m_Id, 0);
        EXPECT_EQ(m_Table.GetAt(0)->m_Model, "");
    }
    std::string log;
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(m_Table.Load("Models/Asteroids/None.txt"));
    EXPECT_NE(err.Text().find("AsteroidEdictDB: Table is empty!"), std::string::npos);
    EXPECT_EQ(m_Table.GetCount(), 1);
}

// A maximum below the minimum would leave the fragment draw a range of no
// values (a division by zero): the two are swapped, with a warning.
TEST_F(AsteroidEdictDBTest, FragmentBoundsComeInOrder)
{
    std::string log;
    ASSERT_TRUE(LoadText(Kind(1, 5, 4, 2) + Kind(2, 5, -3, -1) + Kind(3, 5, 2, 2), &log));
    EXPECT_EQ(m_Table.GetAt(0)->m_MinFragments, 2);
    EXPECT_EQ(m_Table.GetAt(0)->m_MaxFragments, 4);
    EXPECT_NE(log.find("kind 1 has at most 2 fragments but at least 4"), std::string::npos) << log;
    EXPECT_EQ(m_Table.GetAt(1)->m_MinFragments, 0) << "negative counts read as 0";
    EXPECT_EQ(m_Table.GetAt(1)->m_MaxFragments, 0);
    EXPECT_EQ(m_Table.GetAt(2)->m_MinFragments, 2);
    EXPECT_EQ(log.find("kind 3"), std::string::npos);
}

TEST_F(AsteroidEdictDBTest, FindFromWrapsOnceToTheFirstCheaperKind)
{
    ASSERT_TRUE(LoadText(Kind(10, 30) + Kind(11, 12) + Kind(12, 4) + Kind(13, 20)));
    const AsteroidKind* kind = nullptr;
    struct Case {
        int32_t m_Start;
        int32_t m_Limit;
        int32_t m_Id; // -1: none found
    };
    const Case cases[] = {
        {0, 100, 10}, {1, 100, 11}, {3, 15, 10 + 1}, // 20 is too dear, wraps past 30 to 12
        {5, 13, 11},  {-1, 21, 13}, {3, 4, -1},      // nothing below 4
        {2, 5, 12},
    };
    for (const Case& c : cases) {
        const bool found = m_Table.FindFrom(c.m_Start, c.m_Limit, kind);
        EXPECT_EQ(found, c.m_Id >= 0) << c.m_Start << " " << c.m_Limit;
        if (found)
            EXPECT_EQ(kind->m_Id, c.m_Id) << c.m_Start << " " << c.m_Limit;
        else
            EXPECT_EQ(kind, nullptr);
    }
}

TEST_F(AsteroidEdictDBTest, TheShippedTableHasMeteorsThatBreakUp)
{
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(m_Table.Load("Models/Asteroids/Asteroids.txt"));
    ASSERT_GE(m_Table.GetCount(), 3);
    int32_t meteors = 0;
    for (int32_t i = 0; i < m_Table.GetCount(); ++i) {
        const AsteroidKind* kind = m_Table.GetAt(i);
        if (kind->m_PopulationDamage > 0.0f && kind->m_InfrastructureDamage > 0.0f &&
            kind->m_MaxFragments > 0 && m_Table.FindById(kind->m_FragmentKind))
            ++meteors;
        EXPECT_LE(kind->m_MinFragments, kind->m_MaxFragments);
    }
    EXPECT_GE(meteors, 3);
}

} // namespace
