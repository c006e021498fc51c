// The host migration dialog's place in its parent and the objectives list's
// row stacking.
#include "game/strategy/model/StrategyPanelPlacement.h"
#include "engine/ui/Panel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StrategyPanelPlacementTest, TheDialogIsCentredThenKeptInsideItsParent)
{
    const Rect parent{100, 50, 1000, 700};
    Rect centred = PlaceHostMigrationDialog(parent, Rect{0, 0, 0, 0}, 200, false);
    EXPECT_EQ(centred.x, 100 + 250);
    EXPECT_EQ(centred.y, 50 + 250);
    EXPECT_EQ(centred.width, 500);
    EXPECT_EQ(centred.height, 200);

    struct Case {
        int32_t x, y, placedX, placedY;
    };
    const Case cases[] = {
        {2000, 300, 600, 300}, // beyond the right edge: the right edges meet
        {-40, 10, 100, 50},    // left of and above the parent: its corner
        {400, 900, 400, 550},  // below: the bottom edges meet
        {300, 200, 300, 200},  // inside: stays
    };
    for (const Case& c : cases) {
        Rect placed = PlaceHostMigrationDialog(parent, Rect{c.x, c.y, 500, 200}, 200, true);
        EXPECT_EQ(placed.x, c.placedX) << c.x << "," << c.y;
        EXPECT_EQ(placed.y, c.placedY) << c.x << "," << c.y;
        EXPECT_EQ(placed.width, 500);
    }
}

struct Row : Panel {
    explicit Row(int32_t perWidth) : m_PerWidth(perWidth) {}
    int32_t GetPreferredHeight(int32_t width) const override { return m_PerWidth + width / 100; }
    int32_t m_PerWidth;
};

TEST(StrategyPanelPlacementTest, RowsStackFromTheTopAtTheirPreferredHeights)
{
    EXPECT_EQ(StackObjectiveRows({}, Rect{0, 0, 300, 400}), 0);
    Row a(10), b(25), c(0);
    std::vector<Panel*> rows = {&a, &b, &c};
    EXPECT_EQ(StackObjectiveRows(rows, Rect{20, 40, 300, 400}), 13 + 28 + 3);
    EXPECT_EQ(a.GetRect().y, 40);
    EXPECT_EQ(b.GetRect().y, 53);
    EXPECT_EQ(c.GetRect().y, 81);
    EXPECT_EQ(b.GetRect().x, 20);
    EXPECT_EQ(b.GetRect().width, 300);
    EXPECT_EQ(b.GetRect().height, 28);
}

} // namespace
