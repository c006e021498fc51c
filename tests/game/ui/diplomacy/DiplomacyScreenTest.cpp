// The diplomacy screen's grid: how many columns and rows a number of panels
// takes, the cell size, the centring and the rows that run right to left, up
// to fourteen panels and on a screen too small for any.
#include "game/ui/diplomacy/DiplomacyScreen.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kGap = DiplomacyScreen::kGap;

TEST(DiplomacyScreenTest, OnePanelIsCentredInOneCell)
{
    const Rect content{0, 50, 1024, 600};
    const DiplomacyGrid grid = DiplomacyScreen::ComputeGrid(content, 1);
    ASSERT_EQ(grid.m_Cells.size(), 1u);
    EXPECT_EQ(grid.m_CellWidth, (1024 - 5 * kGap) / 4);
    EXPECT_EQ(grid.m_CellHeight, (600 - 3 * kGap) / 2);
    const Rect& cell = grid.m_Cells[0];
    EXPECT_EQ(cell.x + cell.width / 2, content.x + content.width / 2);
    EXPECT_EQ(cell.y + cell.height / 2, content.y + content.height / 2);
}

TEST(DiplomacyScreenTest, TheSecondRowRunsRightToLeft)
{
    const Rect content{0, 0, 1280, 900};
    const DiplomacyGrid five = DiplomacyScreen::ComputeGrid(content, 5);
    ASSERT_EQ(five.m_Cells.size(), 5u);
    EXPECT_EQ(five.m_Columns, 3);
    EXPECT_EQ(five.m_Rows, 2);
    // Three on the first row left to right, then under the third and the second.
    EXPECT_LT(five.m_Cells[0].x, five.m_Cells[1].x);
    EXPECT_LT(five.m_Cells[1].x, five.m_Cells[2].x);
    EXPECT_EQ(five.m_Cells[3].x, five.m_Cells[2].x);
    EXPECT_EQ(five.m_Cells[4].x, five.m_Cells[1].x);
    EXPECT_EQ(five.m_Cells[3].y, five.m_Cells[0].y + five.m_CellHeight + kGap);
    // The cells stay those of four columns and two rows, at most 400 x 500.
    EXPECT_EQ(five.m_CellWidth, std::min(400, (1280 - 5 * kGap) / 4));
    EXPECT_EQ(five.m_CellHeight, std::min(500, (900 - 3 * kGap) / 2));
}

TEST(DiplomacyScreenTest, MoreThanEightPanelsTakeMoreRowsAndColumns)
{
    // Count, columns, rows.
    const int32_t cases[][3] = {{8, 4, 2}, {9, 4, 3}, {12, 4, 3}, {13, 5, 3}, {14, 5, 3}};
    const Rect content{0, 40, 1024, 650};
    for (const auto& c : cases) {
        const DiplomacyGrid grid = DiplomacyScreen::ComputeGrid(content, c[0]);
        EXPECT_EQ(grid.m_Columns, c[1]) << c[0];
        EXPECT_EQ(grid.m_Rows, c[2]) << c[0];
        ASSERT_EQ(static_cast<int32_t>(grid.m_Cells.size()), c[0]);
        EXPECT_EQ(grid.m_CellWidth, (1024 - (c[1] + 1) * kGap) / c[1]) << c[0];
        EXPECT_EQ(grid.m_CellHeight, (650 - (c[2] + 1) * kGap) / c[2]) << c[0];
        // Neighbours in the order are neighbours in the grid, and no two cells overlap.
        for (int32_t i = 0; i < c[0]; ++i) {
            const Rect& a = grid.m_Cells[size_t(i)];
            EXPECT_GE(a.x, content.x) << c[0] << " " << i;
            EXPECT_LE(a.x + a.width, content.x + content.width) << c[0] << " " << i;
            EXPECT_LE(a.y + a.height, content.y + content.height) << c[0] << " " << i;
            if (i > 0) {
                const Rect& b = grid.m_Cells[size_t(i - 1)];
                const int32_t dx = std::abs(a.x - b.x);
                const int32_t dy = std::abs(a.y - b.y);
                EXPECT_TRUE((dx == grid.m_CellWidth + kGap && dy == 0) ||
                            (dx == 0 && dy == grid.m_CellHeight + kGap))
                    << c[0] << " " << i;
            }
            for (int32_t j = 0; j < i; ++j) {
                const Rect& b = grid.m_Cells[size_t(j)];
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << c[0] << " " << i << " " << j;
            }
        }
    }
    // 14 at 1024 x 768: about 176 x 190 pixels a cell.
    const DiplomacyGrid fourteen = DiplomacyScreen::ComputeGrid(content, 14);
    EXPECT_EQ(fourteen.m_CellWidth, 176);
}

TEST(DiplomacyScreenTest, ATinyScreenGivesEmptyCellsNotNegativeOnes)
{
    for (int32_t count : {1, 5, 14}) {
        const DiplomacyGrid grid = DiplomacyScreen::ComputeGrid(Rect{0, 0, 60, 40}, count);
        EXPECT_EQ(grid.m_CellWidth, 0) << count;
        EXPECT_EQ(grid.m_CellHeight, 0) << count;
        ASSERT_EQ(static_cast<int32_t>(grid.m_Cells.size()), count);
    }
    EXPECT_TRUE(DiplomacyScreen::ComputeGrid(Rect{0, 0, 800, 600}, 0).m_Cells.empty());
}

} // namespace
