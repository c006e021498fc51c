#include "game/strategy/galaxy/SystemCategoryTable.h"

#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using modeltest::TestPlayer;

// Systems 0 to 6 of a small galaxy as player 0 sees it: own, unknown,
// explored and free, an ally's, destroyed, an enemy's, own again.
class SystemCategoryTableTest : public ::testing::Test {
protected:
    SystemCategoryTableTest() : m_Me(nullptr, 0), m_Ally(nullptr, 1), m_Enemy(nullptr, 2)
    {
        m_Me.m_Team.m_AllianceMask = m_Ally.GetPlayerBit();
        for (int32_t i = 0; i < 7; ++i) {
            m_Owned.push_back(std::make_unique<StarSystem>());
            m_Owned.back()->m_Index = i;
            m_Systems.push_back(m_Owned.back().get());
        }
        m_Systems[0]->m_pOwner = &m_Me;
        m_Systems[2]->SetExplored(&m_Me, true);
        m_Systems[3]->m_pOwner = &m_Ally;
        m_Systems[4]->m_bDestroyed = true;
        m_Systems[5]->m_pOwner = &m_Enemy;
        m_Systems[6]->m_pOwner = &m_Me;
    }

    // The indexes of the systems of one category, in sorted order.
    std::vector<int32_t> IndexesOf(const SystemCategoryTable& table, int32_t category)
    {
        int32_t begin = -1;
        int32_t end = -1;
        table.GetRange(category, begin, end);
        std::vector<int32_t> indexes;
        for (int32_t i = begin; i < end; ++i)
            indexes.push_back(table.GetSortedSystem(i)->m_Index);
        return indexes;
    }

    TestPlayer m_Me;
    TestPlayer m_Ally;
    TestPlayer m_Enemy;
    std::vector<std::unique_ptr<StarSystem>> m_Owned;
    std::vector<StarSystem*> m_Systems;
};

TEST_F(SystemCategoryTableTest, UnsortedSystemsAnswerUnknown)
{
    SystemCategoryTable table;
    EXPECT_EQ(table.GetCategory(m_Systems[0]), SystemCategoryTable::kUnsorted);
    EXPECT_EQ(table.GetCategory(nullptr), SystemCategoryTable::kUnsorted);
    table.Resize(3);
    EXPECT_EQ(table.GetCategory(m_Systems[0]), SystemCategoryTable::kUnsorted);
    // Beyond the table.
    EXPECT_EQ(table.GetCategory(m_Systems[5]), SystemCategoryTable::kUnsorted);
    table.Resize(-2);
    EXPECT_EQ(table.GetCategory(m_Systems[0]), SystemCategoryTable::kUnsorted);
}

// Categories run in order, each keeping the systems' list order, and every
// system answers its own.
TEST_F(SystemCategoryTableTest, RebuildSortsByRelationToThePlayer)
{
    SystemCategoryTable table;
    table.Rebuild(&m_Me, m_Systems);
    ASSERT_EQ(table.GetSortedCount(), 7);
    EXPECT_EQ(IndexesOf(table, 0), (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(IndexesOf(table, 1), (std::vector<int32_t>{3}));
    EXPECT_EQ(IndexesOf(table, 2), (std::vector<int32_t>{5}));
    EXPECT_EQ(IndexesOf(table, 3), (std::vector<int32_t>{2}));
    EXPECT_EQ(IndexesOf(table, 4), (std::vector<int32_t>{1}));
    EXPECT_EQ(IndexesOf(table, 5), (std::vector<int32_t>{4}));
    const int32_t expected[] = {0, 4, 3, 1, 5, 2, 0};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(table.GetCategory(m_Systems[i]), expected[i]) << i;
    EXPECT_EQ(IndexesOf(table, 6), std::vector<int32_t>());
    EXPECT_EQ(table.GetSortedSystem(7), nullptr);
    EXPECT_EQ(table.GetSortedSystem(-1), nullptr);

    // Another player sees the same galaxy otherwise.
    table.Rebuild(&m_Enemy, m_Systems);
    EXPECT_EQ(IndexesOf(table, 0), (std::vector<int32_t>{5}));
    EXPECT_EQ(IndexesOf(table, 2), (std::vector<int32_t>{0, 3, 6}));
    EXPECT_EQ(IndexesOf(table, 4), (std::vector<int32_t>{1, 2}));
}

// No systems leave every range empty; a null system or one whose index lies
// outside the galaxy is skipped rather than written past the table.
TEST_F(SystemCategoryTableTest, RebuildCopesWithEmptyAndOddLists)
{
    SystemCategoryTable table;
    table.Rebuild(&m_Me, m_Systems);
    table.Rebuild(&m_Me, {});
    EXPECT_EQ(table.GetSortedCount(), 0);
    for (int32_t category = 0; category < SystemCategoryTable::kCategoryCount; ++category)
        EXPECT_EQ(IndexesOf(table, category), std::vector<int32_t>()) << category;

    m_Systems[5]->m_Index = 40;
    table.Rebuild(&m_Me, {m_Systems[0], nullptr, m_Systems[5]});
    EXPECT_EQ(table.GetSortedCount(), 2);
    EXPECT_EQ(table.GetCategory(m_Systems[0]), 0);
    EXPECT_EQ(table.GetCategory(m_Systems[5]), SystemCategoryTable::kUnsorted);
}

} // namespace
