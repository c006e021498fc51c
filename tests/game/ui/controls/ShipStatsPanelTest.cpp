// The ship statistics panel and its turret rows, measured at ten pixels a
// character: the value column's width, the band colour of the small and large
// rows, the turret row height, the unavailable state, the icons' layout with
// empty rectangles for those that do not fit, the frame only on a visible
// background, and a click on a row's weapon icon control that marks that
// weapon in its row alone and tells the parent the row and key.
#include "game/ui/controls/ShipStatsPanel.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/ShipStatsTurretRow.h"
#include "game/ui/controls/WeaponIcon.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ship_stats_panel_test {

// Builds the ship statistics panel and its turret rows without drawing them and checks their
// rectangles, colours and notifications. Text width depends on the character count alone, so
// expected widths can be worked out from string lengths. The layout tests set a rectangle and
// compare the children with sums of the frame's inner rectangle, the panel separation and font
// heights. The click tests send events to a weapon icon and follow them upwards: the icon tells
// its row, the row tells the panel with a key, and the panel tells its parent with row and key.
// Weapons and visibility are set before SetRect, and clicks come after it because they aim at the
// icon's rectangle.
int32_t TenPerCharacter(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 10;
}

// Keeps what the panel (or a row) tells its parent.
template <typename Notification> class Listener : public Panel {
public:
    // The data arrives untyped, so Notification must be the type the sender uses:
    // ShipStatsNotification under a panel, TurretRowNotification under a single row. It is stored
    // by value, so the record does not depend on the sender's object afterwards. Returning true
    // marks it as handled.
    bool OnNotify(Panel*, const void* data) override
    {
        m_Seen.push_back(*static_cast<const Notification*>(data));
        return true;
    }
    std::vector<Notification> m_Seen;
};

// A left press and release at the middle of the panel.
void Click(Panel& panel)
{
    // The panel must have its rectangle by now, or the click lands at the middle of an empty one.
    const Rect& r = panel.GetRect();
    const int32_t x = r.x + r.width / 2;
    const int32_t y = r.y + r.height / 2;
    // The third field is 0 for the press and 1 for the release. Both go straight to this panel,
    // without a search for what lies under the mouse.
    panel.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0});
    panel.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0});
}

class ShipStatsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any panel exists, so that widths taken in a constructor already use it.
        SetTextWidthFunction(TenPerCharacter);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        GlobalConsts::LoadAll();
        StringTable::Load("Locale/English/Strings.csv");
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(SpriteTable::Load());
        LoadStockFrames();
    }
    void TearDown() override
    {
        // The reverse of the set-up: the frames go before the sprite table they were loaded after.
        ReleaseStockFrames();
        SpriteTable::Clear();
        FileSystem::Shutdown();
        // The width function is global; without this, later tests in the same process would go on
        // measuring ten pixels a character.
        SetTextWidthFunction(nullptr);
    }
    static std::string Text(const char* label)
    {
        // Expected captions are looked up by label, so the tests follow the string table instead
        // of repeating its wording.
        std::string text;
        StringTable::Find(text, label);
        return text;
    }
    const float m_Border[4] = {1, 1, 1, 1};
    const float m_Fill[4] = {0, 0, 0, 1};
    // The third component, 0.4, is the one the row colours are recognised by.
    const float m_Band[4] = {0.2f, 0.3f, 0.4f, 0.5f};
};

std::vector<TurretWeaponItem> Items(std::initializer_list<int32_t> keys)
{
    std::vector<TurretWeaponItem> items;
    for (int32_t key : keys)
        items.push_back(TurretWeaponItem{key, 100 + key});
    return items;
}

TEST_F(ShipStatsPanelTest, ANewPanelShowsTheTitleAndTheUnavailableTextOnly)
{
    ShipStatsPanel panel(m_Border, m_Fill, m_Band);
    EXPECT_EQ(panel.GetTitle().GetText(), Text("SHIPSTATS_TITLE"));
    EXPECT_FALSE(panel.GetUnavailable().IsHidden());
    EXPECT_EQ(panel.GetUnavailable().GetText(), Text("SHIPSTATS_UNAVAILABLE"));
    for (int32_t i = 0; i < ShipStatsPanel::kValueRows; ++i)
        EXPECT_TRUE(panel.GetValueRow(i).IsHidden());
    for (int32_t i = 0; i < ShipStatsPanel::kTurretRows; ++i)
        EXPECT_TRUE(panel.GetTurretRow(i).IsHidden());
    EXPECT_TRUE(panel.GetTurretsTitle().IsHidden());

    // The unavailable text shows exactly while the contents do not.
    for (bool shown : {true, false, true}) {
        panel.SetShown(shown);
        EXPECT_EQ(panel.GetUnavailable().IsHidden(), shown);
        EXPECT_EQ(panel.GetValueRow(3).IsHidden(), !shown);
        EXPECT_EQ(panel.GetTurretRow(2).IsHidden(), !shown);
    }
    panel.Clear(true);
    EXPECT_FALSE(panel.GetUnavailable().IsHidden());
    panel.SetNumber(-42);
    EXPECT_EQ(panel.GetNumber().GetText(), "-42");
}

TEST_F(ShipStatsPanelTest, ColumnsRowsAndBandsFollowTheCaptions)
{
    ShipStatsPanel panel(m_Border, m_Fill, m_Band);
    const char* captions[] = {
        "SHIPSTATS_STAT_SAVCOST",  "SHIPSTATS_STAT_CONCOST", "SHIPSTATS_STAT_ARMOR",
        "SHIPSTATS_STAT_MASS",     "SHIPSTATS_STAT_RANGE",   "SHIPSTATS_STAT_SPEED",
        "SHIPSTATS_STAT_TACSPEED", "SHIPSTATS_STAT_TACTURN", "SHIPSTATS_STAT_NODESPEED"};
    size_t widest = 0;
    for (int i = 0; i < 9; ++i) {
        widest = std::max(widest, Text(captions[i]).size());
        // Eight captions belong to value rows. The ninth has no row in this check but still counts
        // towards the widest one.
        if (i < 8)
            EXPECT_EQ(panel.GetValueRow(i).GetCaption(), Text(captions[i]));
    }
    // If the longest caption had 14 characters, the column would be 140 + 100 + 60 = 300 pixels
    // wide.
    EXPECT_EQ(panel.GetValueColumnWidth(), int32_t(widest) * 10 + 100 + 60);
    EXPECT_GE(panel.GetTurretRowHeight(), 22);
    for (int32_t i = 0; i < 4; ++i) {
        const float* colour = panel.GetTurretRow(i).GetBackgroundColor();
        // The small row 0 and the large row 2 carry the band colour and, being visible, a frame;
        // rows 1 and 3 have neither.
        const bool band = i == 0 || i == 2;
        EXPECT_EQ(panel.GetTurretRow(i).DrawsFrame(), band) << i;
        EXPECT_FLOAT_EQ(colour[2], band ? 0.4f : 0.0f) << i;
        EXPECT_EQ(panel.GetTurretRow(i).GetCountWidth(), 50);
    }

    panel.SetRect(Rect{0, 0, 900, 400});
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, Rect{0, 0, 900, 400});
    const int32_t s = GetPanelSeparation();
    const Rect& first = panel.GetValueRow(0).GetRect();
    EXPECT_EQ(first.x, inner.x + 24);
    EXPECT_EQ(first.width, panel.GetValueColumnWidth());
    EXPECT_EQ(first.y, inner.y + panel.GetTitle().GetFontHeight() + s);
    // The turret block starts 24 pixels right of the value column, and its rows are indented by
    // another 15. With an inner x of 2 and a column of 300, the title is at 350 and the rows at
    // 365.
    const int32_t t = inner.x + 24 + panel.GetValueColumnWidth() + 24;
    EXPECT_EQ(panel.GetTurretsTitle().GetRect().x, t);
    EXPECT_EQ(panel.GetTurretRow(0).GetRect().x, t + 15);
    // The turret rows start one title height below the top of the first value row, so the two
    // columns run side by side.
    EXPECT_EQ(panel.GetTurretRow(0).GetRect().y, first.y + panel.GetTurretsTitle().GetRect().height);
    EXPECT_EQ(panel.GetTurretRow(1).GetRect().y - panel.GetTurretRow(0).GetRect().y,
              panel.GetTurretRowHeight());
    EXPECT_EQ(panel.GetUnavailable().GetRect().x, inner.x);
    // The taller column decides. With a font height of 16, turret rows of 24 and value rows of 16,
    // the right side needs 16 + 4 * 24 = 112 and the left 8 * 16 = 128, so 128 counts, plus the
    // title, the separation and the border.
    EXPECT_EQ(panel.GetPreferredHeight(900),
              GetThinBorderFrame().OuterHeight(
                  panel.GetTitle().GetFontHeight() + s +
                  std::max(panel.GetUnavailable().GetFontHeight() + 4 * panel.GetTurretRowHeight(),
                           8 * panel.GetRowHeight())));
}

TEST_F(ShipStatsPanelTest, IconsThatDoNotFitGetEmptyRectangles)
{
    ShipStatsTurretRow row;
    // These are a row's own defaults; inside the panel the count column is 50 wide.
    EXPECT_EQ(row.GetCaptionWidth(), 100);
    EXPECT_EQ(row.GetCountWidth(), 20);
    EXPECT_FALSE(row.DrawsFrame()) << "a transparent background draws no frame";
    row.SetCount(7);
    EXPECT_EQ(row.GetCount().GetText(), "7");
    row.SetWeapons(nullptr, Items({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    row.SetRect(Rect{0, 0, 300, 24});
    Rect inner;
    row.GetFrame().GetInnerRect(&inner, Rect{0, 0, 300, 24});
    const int32_t s = GetPanelSeparation();
    EXPECT_EQ(row.GetCaption().GetRect().width, 100);
    EXPECT_EQ(row.GetCount().GetRect().x, inner.x + 100 + s);
    const int32_t g = 22;
    // The first icon follows the caption of 100, the count of 20 and a separation after each.
    int32_t x = inner.x + 100 + s + 20 + s;
    bool overflowed = false;
    for (const auto& icon : row.GetIcons()) {
        const Rect& r = icon->m_Rect;
        const WeaponIcon& control = *icon->m_pControl;
        EXPECT_EQ(control.GetParent(), &row);
        EXPECT_EQ(control.GetWeaponId(), 100 + icon->m_Key);
        EXPECT_EQ(control.GetRect().x, r.x);
        EXPECT_EQ(control.GetRect().width, r.width);
        // The first zero width switches the loop over; from there on each icon must have an
        // all-zero rectangle and a hidden control.
        if (overflowed || r.width == 0) {
            overflowed = true;
            EXPECT_EQ(r.x + r.y + r.width + r.height, 0) << "once one does not fit, none after it does";
            EXPECT_TRUE(control.IsHidden()) << icon->m_Key;
            continue;
        }
        EXPECT_FALSE(control.IsHidden()) << icon->m_Key;
        EXPECT_EQ(r.x, x);
        EXPECT_EQ(r.width, g);
        EXPECT_EQ(r.height, g);
        EXPECT_LE(r.x + r.width, inner.x + inner.width);
        // Icons stand 23 pixels apart. At most 300 - 120 = 180 pixels remain for them, and eight
        // need 8 * 22 + 7 = 183, so no more than seven of the ten fit.
        x += g + 1;
    }
    EXPECT_TRUE(overflowed) << "ten icons do not fit in 300 pixels";
    // Wide enough again, the hidden icons come back.
    row.SetRect(Rect{0, 0, 600, 24});
    for (const auto& icon : row.GetIcons())
        EXPECT_FALSE(icon->m_pControl->IsHidden()) << icon->m_Key;
    // Too low for a picture: none shows.
    row.SetRect(Rect{0, 0, 600, 2});
    for (const auto& icon : row.GetIcons())
        EXPECT_TRUE(icon->m_pControl->IsHidden()) << icon->m_Key;
    // The comparison is strict: an alpha equal to the limit draws no frame, and 2e-7 is just above
    // it.
    const float seen[4] = {0, 0, 0, 1.1920929e-7f};
    row.SetBackgroundColor(seen);
    EXPECT_FALSE(row.DrawsFrame()) << "only above the smallest alpha";
    const float visible[4] = {0, 0, 0, 2e-7f};
    row.SetBackgroundColor(visible);
    EXPECT_TRUE(row.DrawsFrame());
}

TEST_F(ShipStatsPanelTest, AClickMarksThatWeaponInItsRowAloneAndTellsTheParent)
{
    Listener<ShipStatsNotification> parent;
    ShipStatsPanel panel(m_Border, m_Fill, m_Band);
    panel.SetParent(&parent);
    panel.SetShown(true);
    for (int32_t i = 0; i < 4; ++i)
        panel.GetTurretRow(i).SetWeapons(nullptr, Items({5, 6, 5}));
    panel.SetRect(Rect{0, 0, 900, 400});
    // This mark in row 0 has to vanish when row 2 is clicked, which the loop below checks.
    panel.MarkWeapon(0, 6);
    panel.MarkWeapon(9, 6); // no such row: nothing

    // A click on the first icon of row 2 (turret-size button 2).
    ShipStatsTurretRow& large = panel.GetTurretRow(2);
    // An icon that did not fit would have an empty rectangle, and the click would have no place to
    // aim at.
    ASSERT_GT(large.GetIcons()[0]->m_Rect.width, 0);
    Click(*large.GetIcons()[0]->m_pControl);
    ASSERT_EQ(parent.m_Seen.size(), 1u);
    EXPECT_EQ(parent.m_Seen[0].m_Kind, 0);
    EXPECT_EQ(parent.m_Seen[0].m_Row, 2);
    EXPECT_EQ(parent.m_Seen[0].m_Key, 5);
    for (int32_t i = 0; i < 4; ++i)
        for (const auto& icon : panel.GetTurretRow(i).GetIcons())
            EXPECT_EQ(icon->m_pControl->IsChecked(), i == 2 && icon->m_Key == 5)
                << "row " << i << " key " << icon->m_Key;

    // A click from another child stops at the row; other codes pass on.
    Panel stranger;
    // The fields are the kind and the key, and kind 0 is a weapon click. True means consumed, yet
    // the panel's parent hears nothing: its count is still 1 below.
    TurretRowNotification click{0, 6};
    EXPECT_TRUE(large.OnNotify(&stranger, &click)) << "a click from elsewhere is consumed";
    TurretRowNotification other{3, 6};
    EXPECT_FALSE(large.OnNotify(&stranger, &other));
    EXPECT_EQ(parent.m_Seen.size(), 1u);
    panel.ClearMarks();
    for (int32_t i = 0; i < 4; ++i)
        for (const auto& icon : panel.GetTurretRow(i).GetIcons())
            EXPECT_FALSE(icon->m_pControl->IsChecked());
    panel.SetParent(nullptr);
}

TEST_F(ShipStatsPanelTest, AClickOnARowsWeaponIconReachesThePanelAsItsKeyAndChecksTheIcon)
{
    Listener<ShipStatsNotification> parent;
    ShipStatsPanel panel(m_Border, m_Fill, m_Band);
    panel.SetParent(&parent);
    panel.SetShown(true);
    ShipStatsTurretRow& medium = panel.GetTurretRow(1);
    medium.SetWeapons(nullptr, Items({7, 8}));
    panel.SetRect(Rect{0, 0, 900, 400});

    // The mouse finds the icon control, not the row, at the icon's place.
    WeaponIcon& icon = *medium.GetIcons()[1]->m_pControl;
    const Rect& r = icon.GetRect();
    ASSERT_GT(r.width, 0);
    // Click skips this search, so it is checked on its own: an icon covered by its row would never
    // get the real mouse.
    EXPECT_EQ(panel.FindPanelAt(r.x + r.width / 2, r.y + r.height / 2), &icon);

    // A second click on the checked icon keeps it checked: the check box's
    // own toggle must not undo the panel's mark.
    for (size_t clicks = 1; clicks <= 2; ++clicks) {
        Click(icon);
        ASSERT_EQ(parent.m_Seen.size(), clicks);
        EXPECT_EQ(parent.m_Seen.back().m_Kind, 0);
        EXPECT_EQ(parent.m_Seen.back().m_Row, 1);
        EXPECT_EQ(parent.m_Seen.back().m_Key, 8);
        EXPECT_TRUE(icon.IsChecked()) << clicks;
        EXPECT_FALSE(medium.GetIcons()[0]->m_pControl->IsChecked()) << clicks;
    }
    panel.SetParent(nullptr);

    // Without a panel to mark it, a row reports the click and leaves the
    // check to its selection.
    Listener<TurretRowNotification> owner;
    ShipStatsTurretRow row;
    row.SetParent(&owner);
    row.SetWeapons(nullptr, Items({3}));
    row.SetRect(Rect{0, 0, 300, 24});
    WeaponIcon& lone = *row.GetIcons()[0]->m_pControl;
    // The row reports key 3 but has no selection, so the icon's own toggle must not leave it
    // checked.
    Click(lone);
    ASSERT_EQ(owner.m_Seen.size(), 1u);
    EXPECT_EQ(owner.m_Seen[0].m_Kind, 0);
    EXPECT_EQ(owner.m_Seen[0].m_Key, 3);
    EXPECT_FALSE(lone.IsChecked());
    row.SelectKey(3);
    // With key 3 selected, the same click leaves the icon checked, so the state follows the
    // selection and not the number of clicks.
    Click(lone);
    EXPECT_TRUE(lone.IsChecked());
    row.SetParent(nullptr);
}

} // namespace ship_stats_panel_test
