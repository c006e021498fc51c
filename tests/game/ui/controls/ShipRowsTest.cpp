// The shared ship row: its columns placed from the right edge, the
// layout-only call that measures without drawing, the range texts, and the
// row entries of the ship list control, drawn offscreen with the shipped skin.
#include "ControlsDrawRig.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/ShipDetailsPopup.h"
#include "game/ui/controls/ShipItem.h"
#include "game/ui/controls/ShipListControl.h"
#include "game/ui/controls/ShipRowItem.h"

#include <array>
#include <cstring>

namespace {

// Draws ship rows into an offscreen frame and judges them by column rectangles, by counts of lit
// pixels and by comparing one frame with another. The fixture owns one design, one ship and the
// icon set. Row hands out parameters that point at them, so a test can change the ship after
// building the parameters and the next DrawShipItem call sees it. DrawShipItem can fill a
// ShipItemLayout, draw, or do both, and the last test puts ships into a ShipListControl instead.
std::array<int32_t, 4> Edges(const Rect& r)
{
    return {r.x, r.y, r.width, r.height};
}

class ShipRowsTest : public qvtest::ControlsDrawRig {
protected:
    void SetUp() override
    {
        ControlsDrawRig::SetUp();
        m_Design.m_Blueprint.m_Name = "Lantern";
        m_Design.m_ShipClass = 1;
        m_Design.m_Summary.m_Range = 20.0f;
        m_Design.m_MaxHealth = TripleSum(10.0f, 10.0f, 10.0f);
        m_Ship.m_pDesign = &m_Design;
        // Full health keeps the row on the full health level, so in the attention test the icon
        // can change through the lost rider alone.
        m_Ship.m_Health = m_Design.m_MaxHealth;
        m_Ship.m_Range = 14.0f;
        m_pIcons = std::make_unique<ClientIconSet>(nullptr, nullptr);
    }
    void TearDown() override
    {
        m_pIcons.reset(); // its sprites go before the texture system
        ControlsDrawRig::TearDown();
    }
    ShipItemParams Row(int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        // Fields not set here keep their defaults; tests change m_ReserveRight and m_bDraw on the
        // copy they get.
        ShipItemParams params;
        params.m_pShip = &m_Ship;
        params.m_pIcons = m_pIcons.get();
        params.m_X = x;
        params.m_Y = y;
        params.m_Width = width;
        params.m_Height = height;
        return params;
    }

    ShipDesign m_Design;
    StarShip m_Ship;
    // Held by pointer so that TearDown can destroy the icons while the rig is still up; a plain
    // member would live on until after ControlsDrawRig::TearDown.
    std::unique_ptr<ClientIconSet> m_pIcons;
};

TEST_F(ShipRowsTest, ColumnsRunFromTheRightEdgeAndLayoutOnlyDrawsNothing)
{
    ShipItemParams params = Row(0, 40, 300, 24);
    params.m_ReserveRight = 40;
    ShipItemLayout drawn;
    Frame([&] { DrawShipItem(params, &drawn); });
    Save("ship_row.tga");
    // CountLit takes left, top, right and bottom, so 64 is the row's y of 40 plus its height of
    // 24.
    EXPECT_GT(CountLit(0, 40, 300, 64), 100) << "class, name, range and icons are drawn";
    EXPECT_EQ(CountLit(0, 0, kWidth, 40) + CountLit(0, 64, kWidth, kHeight), 0) << "nothing outside the row";

    const Rect* r = drawn.m_Rects;
    // The reserved column stops 4 pixels short of the row's right edge: 300 - 4 - 40 gives x 256,
    // and the column ends at 296.
    EXPECT_EQ(Edges(r[ShipItemLayout::COLUMN_RESERVED]), Edges(Rect{256, 40, 40, 24}));
    // Each column ends where the one right of it starts.
    EXPECT_EQ(r[ShipItemLayout::COLUMN_ACTION].x + r[ShipItemLayout::COLUMN_ACTION].width, 256);
    // The width comes from the widest action icon, not the one shown, so the columns to its left
    // do not shift with the ship's action.
    EXPECT_EQ(r[ShipItemLayout::COLUMN_ACTION].width, m_pIcons->GetActionIconMaxWidth() + 2);
    EXPECT_EQ(r[ShipItemLayout::COLUMN_HEALTH].x + r[ShipItemLayout::COLUMN_HEALTH].width,
              r[ShipItemLayout::COLUMN_ACTION].x);
    EXPECT_EQ(r[ShipItemLayout::COLUMN_RANGE].x + r[ShipItemLayout::COLUMN_RANGE].width,
              r[ShipItemLayout::COLUMN_HEALTH].x);
    EXPECT_EQ(Edges(r[ShipItemLayout::COLUMN_CLASS]), Edges(Rect{0, 40, GetShipListClassWidth(), 24}));
    EXPECT_EQ(r[ShipItemLayout::COLUMN_DESIGN].x + r[ShipItemLayout::COLUMN_DESIGN].width,
              r[ShipItemLayout::COLUMN_RANGE].x);
    EXPECT_GT(r[ShipItemLayout::COLUMN_DESIGN].width, 0);

    params.m_bDraw = false;
    ShipItemLayout measured;
    // The parameters differ from the first call in m_bDraw alone, so equal rectangles mean that
    // measuring and drawing place the columns alike.
    Frame([&] { DrawShipItem(params, &measured); });
    EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 0);
    for (int i = 0; i < ShipItemLayout::COLUMN_COUNT; ++i)
        EXPECT_EQ(Edges(measured.m_Rects[i]), Edges(drawn.m_Rects[i])) << "column " << i;
}

TEST_F(ShipRowsTest, MissingShipOrDesignLeavesTheInitialRectangles)
{
    ShipItemParams params = Row(5, 7, 300, 20);
    ShipItemLayout layout;
    // The parameters hold a pointer to the ship, so taking its design away after Row still reaches
    // the call below.
    m_Ship.m_pDesign = nullptr;
    DrawShipItem(params, &layout);
    for (const Rect& rect : layout.m_Rects)
        EXPECT_EQ(Edges(rect), Edges(Rect{5, 7, 0, 20}));
    params.m_pShip = nullptr;
    // The layout is reused, so a null ship must leave or restore the same zero-width rectangles at
    // the row's corner.
    DrawShipItem(params, &layout);
    for (const Rect& rect : layout.m_Rects)
        EXPECT_EQ(Edges(rect), Edges(Rect{5, 7, 0, 20}));
}

TEST_F(ShipRowsTest, RangeTextFollowsOverrideFuelAndTheDesignRange)
{
    struct Case {
        float m_Range;
        float m_ShipRange;
        const char* m_Text;
        bool m_bOutOfFuel;
    };
    // The range passed in wins over the ship's own: 12.7 with a ship range of 14 prints 12, the
    // fraction cut off, over the design's 20. In the last case the ship's own 0 decides, and the 5
    // passed in does not show.
    const Case cases[] = {
        {12.7f, 14.0f, "12/20", false},
        {20.0f, 20.0f, "20/20", false},
        {5.0f, 0.0f, "0/0", true}, // a ship without supply shows no range at all
    };
    for (const Case& c : cases) {
        m_Ship.m_Range = c.m_ShipRange;
        char text[32];
        bool outOfFuel = false;
        FormatShipRange(&m_Ship, c.m_Range, text, sizeof(text), &outOfFuel);
        EXPECT_STREQ(text, c.m_Text);
        EXPECT_EQ(outOfFuel, c.m_bOutOfFuel);
    }
    // Without missile riders or boarding craft nothing needs attention.
    EXPECT_FALSE(ShipNeedsAttention(&m_Ship));
    EXPECT_FALSE(ShipNeedsAttention(nullptr));
}

TEST_F(ShipRowsTest, ALostMissileRiderShowsTheAttentionHealthIcon)
{
    // A shipped section whose banks fit missile riders.
    const SectionDictionary::Section* carrier = nullptr;
    // The test on carrier keeps the first match; later sections are still visited but change
    // nothing.
    for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections())
        for (const SectionBank& bank : section->m_Banks)
            if (!carrier && bank.m_TurretClass == TURRET_MISSILERIDER && bank.m_MountCount > 0)
                carrier = section.get();
    ASSERT_NE(carrier, nullptr);
    m_Design.m_pSections[0] = carrier;
    m_Design.m_Blueprint.m_Sections[0].m_GunBanks.resize(carrier->m_Banks.size());
    m_Design.m_TurretClassMask = 1u << TURRET_MISSILERIDER;
    // Mounts are numbered straight through all banks, in bank order, and rider ends as the index
    // of the last missile rider mount. With a bank of 2 other mounts followed by one of 3 riders,
    // mounts would be 5 and rider 4.
    size_t mounts = 0, rider = 0;
    for (const SectionBank& bank : carrier->m_Banks)
        for (int32_t m = 0; m < bank.m_MountCount; ++m, ++mounts)
            if (bank.m_TurretClass == TURRET_MISSILERIDER)
                rider = mounts;
    // One entry for each mount of every bank, not just the riders, because the index in rider
    // counts them all.
    m_Ship.m_MountHealth.assign(mounts, MountHealth{5.0f, 5.0f});
    EXPECT_FALSE(ShipNeedsAttention(&m_Ship)) << "every rider is aboard";

    ShipItemParams params = Row(0, 40, 300, 24);
    ShipItemLayout layout;
    // This call is for the layout; the pixels compared below come from the Frame calls.
    DrawShipItem(params, &layout);
    const Rect health = layout.m_Rects[ShipItemLayout::COLUMN_HEALTH];
    Frame([&] { DrawShipItem(params, nullptr); });
    // A copy, because the next Frame replaces m_Pixels.
    const qvtest::BackBufferPixels good = m_Pixels;

    int32_t working = 0, total = 0;
    m_Ship.CountMounts(working, total, TURRET_MISSILERIDER);
    const std::string all = std::to_string(total);
    EXPECT_EQ(ShipStatusText(&m_Ship), ", Biomissiles: " + all + " of " + all) << "the popup's status";

    // The mount stays in the total and drops out of the working count, so a total of 3 would read
    // "2 of 3".
    m_Ship.m_MountHealth[rider].m_Current = 0.0f; // launched and lost
    EXPECT_TRUE(ShipNeedsAttention(&m_Ship));
    EXPECT_EQ(ShipStatusText(&m_Ship), ", Biomissiles: " + std::to_string(total - 1) + " of " + all);
    Frame([&] { DrawShipItem(params, nullptr); });
    Save("ship_row_attention.tga");
    int differing = 0;
    for (int y = health.y; y < health.y + health.height; ++y)
        for (int x = health.x; x < health.x + health.width; ++x)
            differing += m_Pixels.Rgb(x, y) != good.Rgb(x, y);
    EXPECT_GT(differing, 10) << "the HEALTHATTN_ icon is drawn";
    int elsewhere = 0;
    // Everything left of the health column must be unchanged over the full height, so the class,
    // name and range do not react to the lost rider.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < health.x; ++x)
            elsewhere += m_Pixels.Rgb(x, y) != good.Rgb(x, y);
    EXPECT_EQ(elsewhere, 0);
    // Both icons are of the full health level; the attention one is a sprite of its own.
    EXPECT_NE(m_pIcons->GetAttentionHealthIcon(2).GetRect()[0], m_pIcons->GetHealthIcon(2).GetRect()[0]);
}

TEST_F(ShipRowsTest, ShipListRowsHoldTheirShipsAndStackByRowHeight)
{
    ShipListControl list;
    list.SetIconSet(m_pIcons.get());
    EXPECT_EQ(list.AddShipRow(nullptr), nullptr);
    StarShip second(&m_Design);
    ShipRowItem* first = list.AddShipRow(&m_Ship);
    ASSERT_NE(first, nullptr);
    list.AddShipRow(&second);
    // No sort column is chosen yet (-1), so the rows stand in the order they were added and the
    // refused null ship takes no index.
    EXPECT_TRUE(list.IsSortDirty());
    EXPECT_EQ(list.GetSortColumn(), -1);
    EXPECT_EQ(list.GetShipCount(), 2);
    EXPECT_EQ(list.GetShip(1), &second);
    EXPECT_EQ(list.GetShip(2), nullptr);
    // The content height is read after both rows are in, so the rectangle has room for them.
    list.SetRect(Rect{10, 10, 360, list.GetContentHeight()});
    EXPECT_EQ(list.GetRow(1)->GetRect().y, list.GetRow(0)->GetRect().y + list.GetRowHeight());

    first->SetHighlighted(true);
    Frame([&] { list.Render(list.GetRect()); });
    Save("ship_list_rows.tga");
    const Rect& top = list.GetRow(0)->GetRect();
    const Rect& bottom = list.GetRow(1)->GetRect();
    // The highlighted row is a white block; the other shows its texts on black.
    EXPECT_GT(CountLit(top.x, top.y, top.x + top.width, top.y + top.height), top.width * top.height / 2);
    // The lower bound proves that the texts are drawn, the upper one that the first row's
    // highlight does not cover this row too.
    const int lit = CountLit(bottom.x, bottom.y, bottom.x + bottom.width, bottom.y + bottom.height);
    EXPECT_GT(lit, 50);
    EXPECT_LT(lit, bottom.width * bottom.height / 2);
}

} // namespace
