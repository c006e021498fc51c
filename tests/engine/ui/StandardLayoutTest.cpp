// The shared panel layout: title at the inner top, buttons at the inner
// bottom right, the content between, each a separation apart; and the stacked
// pair and the centred column.
#include "engine/ui/StandardLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace standard_layout_test {

bool Same(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(StandardLayoutTest, TitleButtonsAndContentEachASeparationApart)
{
    const Rect inner{10, 20, 400, 300};
    const StandardLayout layout = ComputeStandardLayout(inner, 24, {60, 90, 70}, 30, 8);
    EXPECT_TRUE(Same(layout.m_Title, Rect{10, 20, 400, 24}));
    ASSERT_EQ(layout.m_Buttons.size(), 3u);
    // All as wide as the widest; the last flush with the inner right edge.
    EXPECT_TRUE(Same(layout.m_Buttons[2], Rect{410 - 90, 290, 90, 30}));
    EXPECT_TRUE(Same(layout.m_Buttons[1], Rect{410 - 90 - 8 - 90, 290, 90, 30}));
    EXPECT_EQ(layout.m_Buttons[0].x, layout.m_Buttons[1].x - 8 - 90);
    EXPECT_TRUE(Same(layout.m_Content, Rect{10, 20 + 24 + 8, 400, 290 - 8 - (20 + 24 + 8)}));
}

TEST(StandardLayoutTest, NoTitleNoButtonsAndTooLittleRoom)
{
    const Rect inner{0, 0, 200, 100};
    const StandardLayout plain = ComputeStandardLayout(inner, 0, {}, 30, 8);
    EXPECT_TRUE(Same(plain.m_Title, Rect{}));
    EXPECT_TRUE(Same(plain.m_Content, inner)) << "without title or buttons the content is the inner area";
    const StandardLayout cramped = ComputeStandardLayout(Rect{0, 0, 200, 40}, 24, {50}, 30, 8);
    EXPECT_EQ(cramped.m_Content.height, 0) << "never negative";
}

TEST(StandardLayoutTest, StackedPairAndCentredColumn)
{
    Rect first, second;
    LayoutStackedPair(Rect{5, 10, 300, 200}, 40, first, second);
    EXPECT_TRUE(Same(first, Rect{5, 10, 300, 40}));
    EXPECT_TRUE(Same(second, Rect{5, 52, 300, 158})) << "2 pixels below the first, to the bottom";
    LayoutStackedPair(Rect{0, 0, 100, 30}, 40, first, second);
    EXPECT_EQ(second.height, 0);

    EXPECT_TRUE(Same(LayoutCentredColumn(Rect{0, 0, 1000, 500}, 600, 8), Rect{200, 8, 600, 484}));
}

} // namespace standard_layout_test
