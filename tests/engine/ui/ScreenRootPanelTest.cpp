// Screen roots and the small shared panels: the root flags and the
// activation order, a destroyed root reported to its host, the icon cell's
// odd centred square, the Escape handler, the centring in the parent, the
// overlay icon's state colour and the owned-pointer reset.
#include "engine/ui/ScreenRootPanel.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SmallPanels.h"
#include "engine/ui/TextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screenroots {

struct RecordingHost : IPanelRootHost {
    // Keeps only the address. The root is being destroyed, so the pointer may be compared later
    // but not followed.
    void ForgetPanelRoot(Panel* root) override { m_Forgotten.push_back(root); }
    std::vector<Panel*> m_Forgotten;
};

struct LoggingScreen : TopLevelScreen {
    explicit LoggingScreen(std::string* log) : m_pLog(log) {}
    // Adds "(active)" if the root bit is already set during the call, so the log shows the order
    // of the flag and the callback as well as the calls.
    void OnActivated() override { *m_pLog += IsActiveRoot() ? "activated(active) " : "activated "; }
    void OnDeactivated() override { *m_pLog += IsActiveRoot() ? "deactivated(active) " : "deactivated "; }
    void SetHudVisible(bool visible) override { *m_pLog += visible ? "hud " : "nohud "; }
    std::string* m_pLog;
};

struct NotifiedParent : Panel {
    bool OnNotify(Panel* sender, const void* data) override
    {
        // The data must point to an int32_t. The value is copied, so nothing depends on how long
        // the sender keeps it.
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

} // namespace screenroots

using namespace screenroots;

TEST(ScreenRootPanelTest, RootFlagsAndTheActivationOrder)
{
    ScreenRootPanel plain;
    EXPECT_EQ(plain.GetRootFlags(), 0) << "both root bits clear";
    std::string log;
    LoggingScreen screen(&log);
    EXPECT_TRUE(screen.RetiresOnReplace());
    EXPECT_FALSE(screen.IsActiveRoot());
    // The HUD flag first, then the screen's own activation, then the bit.
    screen.Activate(false);
    EXPECT_EQ(log, "nohud activated ");
    EXPECT_TRUE(screen.IsActiveRoot());
    // The bit is cleared before the screen hears of it.
    screen.Deactivate();
    // There is no second "nohud": deactivating leaves the HUD as it is.
    EXPECT_EQ(log, "nohud activated deactivated ");
    EXPECT_FALSE(screen.IsActiveRoot());
}

TEST(ScreenRootPanelTest, ADestroyedRootIsReportedToItsHost)
{
    RecordingHost host;
    SetPanelRootHost(&host);
    Panel* address = nullptr;
    {
        TopLevelScreen screen;
        address = &screen;
    }
    // The host is a local variable reached through a global setting, so it is taken out before it
    // goes out of scope.
    SetPanelRootHost(nullptr);
    ASSERT_EQ(host.m_Forgotten.size(), 1u);
    EXPECT_EQ(host.m_Forgotten[0], address);
}

TEST(ScreenRootPanelTest, AnIconCellKeepsAnOddSquareCentredTwoPixelsIn)
{
    struct Case {
        Rect cell;
        Rect square;
    };
    // The side is the shorter cell side less 4, raised to the next odd number if even. For 40x30
    // that is 26, so 27; the corner is 10 + 13 / 2 = 16 and 20 + 3 / 2 = 21, with halves cut off.
    const Case cases[] = {
        {{0, 0, 41, 41}, {2, 2, 37, 37}},
        {{10, 20, 40, 30}, {16, 21, 27, 27}},
        {{0, 0, 5, 5}, {2, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        IconCell cell;
        cell.SetRect(c.cell);
        const Rect& square = cell.GetIconRect();
        EXPECT_EQ(square.x, c.square.x) << c.cell.width << "x" << c.cell.height;
        EXPECT_EQ(square.y, c.square.y) << c.cell.width << "x" << c.cell.height;
        EXPECT_EQ(square.width, c.square.width) << c.cell.width << "x" << c.cell.height;
        EXPECT_EQ(square.height, c.square.height) << c.cell.width << "x" << c.cell.height;
    }
}

TEST(ScreenRootPanelTest, EscapeNotifiesOnlyWhenPressedAndIsAlwaysHandled)
{
    NotifiedParent parent;
    Panel child;
    child.SetParent(&parent);
    const KeyEventData pressed{KEY_ACTION_PRESSED, KEY_ESCAPE, 1};
    const KeyEventData repeat{KEY_ACTION_REPEAT, KEY_ESCAPE, 2};
    const KeyEventData released{KEY_ACTION_RELEASED, KEY_ESCAPE, 1};
    const KeyEventData other{KEY_ACTION_PRESSED, KEY_SPACE, 1};
    // A press without an explicit code sends 0 to the parent. Repeats and releases return true as
    // well but send nothing, so holding the key notifies once.
    EXPECT_TRUE(EscapeClosesPanel(child, pressed));
    EXPECT_TRUE(EscapeClosesPanel(child, repeat));
    EXPECT_TRUE(EscapeClosesPanel(child, released));
    // Other keys are left for someone else to handle.
    EXPECT_FALSE(EscapeClosesPanel(child, other));
    EXPECT_TRUE(EscapeClosesPanel(child, pressed, 8)) << "the empire panel's variant";
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{0, 8}));
    child.SetParent(nullptr);
}

TEST(ScreenRootPanelTest, CentringKeepsTheSizeAndTheOverlayFollowsTheButtonState)
{
    Panel dialog;
    dialog.SetRect(Rect{0, 0, 200, 100});
    // The spare space is halved and added to the parent's corner: 100 + (1000 - 200) / 2 = 500 and
    // 50 + (700 - 100) / 2 = 350.
    CenterInParent(dialog, Rect{100, 50, 1000, 700});
    EXPECT_EQ(dialog.GetRect().x, 500);
    EXPECT_EQ(dialog.GetRect().y, 350);
    EXPECT_EQ(dialog.GetRect().width, 200);
    EXPECT_EQ(dialog.GetRect().height, 100);

    AppearanceSet set;
    // The two states get different reds, so the tint tells which state was read.
    set.GetOrCreateState(CONTROL_STATE_IDLE)->m_TextColour[0] = 0.25f;
    set.GetOrCreateState(CONTROL_STATE_DISABLED)->m_TextColour[0] = 0.5f;
    LCRButton button;
    button.SetAppearance(&set);
    ButtonOverlayIcon icon(&button, Sprite());
    float tint[4];
    icon.GetTint(tint);
    EXPECT_FLOAT_EQ(tint[0], 0.25f);
    button.SetEnabled(false);
    // The same icon gives a new colour, so the button's state is looked up on each call and not
    // stored at construction.
    icon.GetTint(tint);
    EXPECT_FLOAT_EQ(tint[0], 0.5f) << "the icon dims with the caption";
}

TEST(ScreenRootPanelTest, ResetOwnedDeletesAndEmptiesTheSlot)
{
    struct Counted {
        explicit Counted(int* deleted) : m_pDeleted(deleted) {}
        ~Counted() { ++*m_pDeleted; }
        int* m_pDeleted;
    };
    int deleted = 0;
    Counted* slot = new Counted(&deleted);
    // The slot is passed by reference: the object is deleted and the caller's pointer becomes
    // null, which makes the second call below harmless.
    ResetOwned(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(deleted, 1);
    ResetOwned(slot);
    EXPECT_EQ(deleted, 1) << "an empty slot stays empty";
}

TEST(ScreenRootPanelTest, AnIconTableRowHoldsTwoTextBoxesAndAnIconCell)
{
    ScrollView table;
    table.AddColumn(nullptr, 100);
    table.AddColumn(nullptr, 100);
    // On refusal no row is added, so the row count stays 0 and the next successful call returns
    // index 0.
    EXPECT_EQ(AddIconTableRow(table, 14), -1) << "two columns are too few";
    EXPECT_EQ(table.GetRowCount(), 0);
    table.AddColumn(nullptr, 24);
    EXPECT_EQ(AddIconTableRow(table, 14), 0);
    EXPECT_EQ(AddIconTableRow(table, 14), 1);
    // GetCell takes the row first and then the column, so this is the first cell of the second
    // row.
    auto* text = dynamic_cast<TextBox*>(table.GetCell(1, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontHeight(), 14);
    EXPECT_NE(dynamic_cast<TextBox*>(table.GetCell(1, 1)), nullptr);
    EXPECT_NE(dynamic_cast<IconCell*>(table.GetCell(1, 2)), nullptr);
}
