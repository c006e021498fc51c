// The stock message and text-input dialogs without a display: their sizes
// from the shipped frames and buttons with texts measured at a fixed width
// per character, their layouts, the keys and clicks that close them and the
// hooks that keep them open, the edit field's limit and the trimmed text.
#include "engine/core/FileSystem.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextInputDialog.h"
#include "engine/ui/UIMetrics.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stock_dialogs_test {

// Runs the stock dialogs against the real sprite table and GUI resources, but with a text width of
// 8 pixels per character, so that expected sizes can be worked out by hand. Tests either lay a
// dialog out directly or show it through DialogManager, then send keys and button notifications
// straight to the panels. A closing dialog reports through Record into the fixture's Results,
// which Delivered dispatches, returns and empties; 1 stands for accept and 0 for cancel.
constexpr int32_t kCharWidth = 8;

// Ignores the characters and the last argument, so 40 characters measure 320 whatever the font.
int32_t FixedWidth(const char*, size_t length, int32_t)
{
    return int32_t(length) * kCharWidth;
}

struct Results {
    std::vector<int32_t> m_Values;
};

// The user data is the Results given to SetCallback, which must stay alive until the results are
// dispatched.
void Record(Dialog*, int32_t result, void* data)
{
    static_cast<Results*>(data)->m_Values.push_back(result);
}

class StockDialogsTest : public ::testing::Test {
protected:
    // The file system comes first because the sprite table and GUI resources are loaded from the
    // data directory. TearDown undoes the steps in reverse order and also resets the global text
    // width function, which would otherwise stay in place for later tests.
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(SpriteTable::Load());
        ASSERT_TRUE(CreateGUIResources());
        SetTextWidthFunction(&FixedWidth);
        m_Parent.SetRect(Rect{0, 0, 1024, 768});
    }
    void TearDown() override
    {
        SetTextWidthFunction(nullptr);
        DestroyGUIResources();
        SpriteTable::Clear();
        FileSystem::Shutdown();
    }
    // Can be called again on a dialog that has closed; the tests reuse one dialog this way.
    void Show(Dialog& dialog, int32_t width, int32_t height)
    {
        dialog.SetCallback(&Record, &m_Results);
        dialog.Show(Rect{0, 0, width, height}, true, &m_Parent, &m_Manager);
    }
    static bool Key(Panel& panel, int32_t key, int32_t action = KEY_ACTION_PRESSED)
    {
        return panel.OnKey(KeyEventData{action, key, 1});
    }
    // Sends the dialog the notification a clicked button would send, with the button as sender. No
    // pointer position is involved, so the button's rectangle doesn't matter.
    static void Click(Panel& dialog, Panel& button)
    {
        const int32_t clicked = CONTROL_NOTIFY_CLICKED;
        dialog.OnNotify(&button, &clicked);
    }
    // Empties the record after copying it, so each check sees only the results since the previous
    // call.
    std::vector<int32_t> Delivered()
    {
        m_Manager.DispatchResults();
        std::vector<int32_t> values = m_Results.m_Values;
        m_Results.m_Values.clear();
        return values;
    }
    // Shared edges count as inside, which lets a button sit flush with the inner border.
    static bool Inside(const Rect& inner, const Rect& r)
    {
        return r.x >= inner.x && r.y >= inner.y && r.x + r.width <= inner.x + inner.width &&
               r.y + r.height <= inner.y + inner.height;
    }

    Panel m_Parent;
    DialogManager m_Manager;
    Results m_Results;
};

// A dialog whose hooks answer as told.
class GatedMessage : public MessageDialog {
public:
    using MessageDialog::MessageDialog;
    // Returning false refuses the close, so the dialog stays open and no result is recorded.
    bool OnAccept() override { return m_bAccept; }
    bool OnCancel() override { return m_bCancel; }
    bool m_bAccept = true;
    bool m_bCancel = true;
};

TEST_F(StockDialogsTest, AMessageIsAtLeast250WideInsideAndGrowsToItsWidestLine)
{
    const FrameStyle& border = GetThinBorderFrame();
    MessageDialogDesc desc;
    desc.m_Text = "Short note";
    desc.m_bTwoButtons = false;
    MessageDialog narrow(desc);
    // Ten characters measure only 80, so the minimum of 250 applies.
    EXPECT_EQ(narrow.ComputeWidth(), border.OuterWidth(250));

    desc.m_Text = "first line\n" + std::string(40, 'w') + "\nlast";
    MessageDialog wide(desc);
    // The middle line measures 40 * 8 = 320 and beats the minimum. Measured as one run, all 56
    // characters would give 448, so this also shows that lines are split at the breaks.
    EXPECT_EQ(wide.ComputeWidth(), border.OuterWidth(40 * kCharWidth)) << "the widest line, not wrapped";

    // An empty title adds nothing; a title adds its line and a separation.
    const int32_t separation = GetPanelSeparation();
    const int32_t button = narrow.GetOKButton().GetPreferredHeight();
    // One text line, a separation and the button row, with no allowance for the missing title.
    EXPECT_EQ(narrow.ComputeHeight(),
              border.OuterHeight(MessageDialog::kTextFontHeight + separation + button));
    desc.m_Title = "Notice";
    desc.m_Text = "Short note";
    MessageDialog titled(desc);
    EXPECT_EQ(titled.ComputeHeight(),
              border.OuterHeight(MessageDialog::kTitleFontHeight + separation +
                                 MessageDialog::kTextFontHeight + separation + button));
    // Without a title the text starts at the inner top.
    Rect inner;
    // The test has neither shown this dialog nor given it a rectangle, so this checks the layout
    // it already has.
    border.GetInnerRect(&inner, narrow.GetRect());
    EXPECT_EQ(narrow.GetText().GetRect().y, inner.y);
    EXPECT_EQ(narrow.GetTitle().GetRect().height, 0);
}

TEST_F(StockDialogsTest, MessageKeysAndClicksCloseOnlyWhenTheHookAgrees)
{
    MessageDialogDesc desc;
    desc.m_Text = "Leave?";
    desc.m_bTwoButtons = false;
    GatedMessage dialog(desc);
    // With one button, Cancel still exists as a panel but takes no space.
    EXPECT_TRUE(dialog.GetCancelButton().GetRect().width == 0 &&
                dialog.GetCancelButton().GetRect().height == 0);
    Show(dialog, dialog.ComputeWidth(), dialog.ComputeHeight());

    // Escape cancels also when only OK is shown; a release does nothing.
    EXPECT_FALSE(Key(dialog, KEY_ESCAPE, KEY_ACTION_RELEASED));
    EXPECT_TRUE(Key(dialog, KEY_ESCAPE));
    EXPECT_EQ(Delivered(), std::vector<int32_t>{0});

    // Repeats count like presses, and the keypad Enter like Return. Each row needs a fresh Show
    // because the key before it closed the dialog.
    const struct {
        int32_t m_Key;
        int32_t m_Action;
        int32_t m_Result;
    } keys[] = {{KEY_RETURN, KEY_ACTION_PRESSED, 1},
                {KEY_KP_ENTER, KEY_ACTION_REPEAT, 1},
                {KEY_ESCAPE, KEY_ACTION_REPEAT, 0}};
    for (const auto& k : keys) {
        Show(dialog, dialog.ComputeWidth(), dialog.ComputeHeight());
        EXPECT_TRUE(Key(dialog, k.m_Key, k.m_Action)) << k.m_Key;
        EXPECT_EQ(Delivered(), std::vector<int32_t>{k.m_Result}) << k.m_Key;
    }

    // A refusing hook keeps the dialog open and leaves the key unhandled.
    Show(dialog, dialog.ComputeWidth(), dialog.ComputeHeight());
    dialog.m_bAccept = dialog.m_bCancel = false;
    EXPECT_FALSE(Key(dialog, KEY_RETURN));
    EXPECT_FALSE(Key(dialog, KEY_ESCAPE));
    // A key the dialog has no use for is reported the same way as a refused one.
    EXPECT_FALSE(Key(dialog, 'a'));
    Click(dialog, dialog.GetOKButton());
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(m_Manager.IsOpen(&dialog));
    // Only accepting is allowed again; the same click that was refused above now closes the
    // dialog, which proves the refusal left it usable.
    dialog.m_bAccept = true;
    Click(dialog, dialog.GetOKButton());
    EXPECT_EQ(Delivered(), std::vector<int32_t>{1});
}

class GatedInput : public TextInputDialog {
public:
    using TextInputDialog::TextInputDialog;
    bool OnAccept() override { return m_bAccept; }
    // Counts calls, so a test can tell that each typed character is reported once.
    void OnTextChanged() override { ++m_Changes; }
    bool m_bAccept = true;
    int m_Changes = 0;
};

TEST_F(StockDialogsTest, TextInputLimitsLayoutAndTrimmedText)
{
    // Each pair is the limit given and the limit the edit box ends up with; a negative one becomes
    // 0 and the others pass unchanged.
    for (const auto& [given, passed] :
         std::vector<std::pair<int32_t, int32_t>>{{128, 128}, {0, 0}, {-5, 0}, {12, 12}}) {
        TextInputDialogDesc desc;
        desc.m_MaxLength = given;
        TextInputDialog dialog(desc);
        EXPECT_EQ(dialog.GetEditBox().GetMaxLength(), passed) << given;
    }
    TextInputDialogDesc desc;
    EXPECT_FLOAT_EQ(desc.m_FillColor[0], 0.5f);
    EXPECT_EQ(desc.m_EditStyle, 10u);
    desc.m_Prompt = "Name the fleet";
    desc.m_DefaultText = "  \t Home Guard \r\n";
    TextInputDialog dialog(desc);
    // Only the ends are trimmed: the space between the two words stays.
    EXPECT_EQ(dialog.GetText(), "Home Guard");
    dialog.SetText(" \t\r\n ");
    EXPECT_EQ(dialog.GetText(), "");
    dialog.SetText(nullptr);
    // Reads the edit box itself, as the dialog's GetText would trim leftover blanks and hide a
    // text that wasn't cleared.
    EXPECT_EQ(dialog.GetEditBox().GetText(), "");

    const FrameStyle& border = GetThinBorderFrame();
    const FrameStyle& edit = GetEditBackgroundFrame();
    const int32_t separation = GetPanelSeparation();
    const int32_t height = dialog.ComputeHeight();
    // From top to bottom: prompt line, separation, edit line with its own frame, separation,
    // button row, all inside the border.
    EXPECT_EQ(height, border.OuterHeight(TextInputDialog::kFontHeight + separation +
                                         edit.OuterHeight(TextInputDialog::kFontHeight) + separation +
                                         dialog.GetOKButton().GetPreferredHeight()));
    dialog.SetRect(Rect{0, 0, TextInputDialog::kWidth, height});
    Rect inner;
    border.GetInnerRect(&inner, dialog.GetRect());
    const Rect field = dialog.GetEditBox().GetRect();
    // OuterWidth(0) is the frame around an empty interior, left and right sides together, so half
    // of it is one side. The field's rectangle is therefore the text area inside the edit frame,
    // not the frame itself.
    EXPECT_EQ(field.x, inner.x + edit.OuterWidth(0) / 2);
    EXPECT_EQ(field.y, inner.y + TextInputDialog::kFontHeight + separation + edit.OuterHeight(0) / 2);
    EXPECT_EQ(field.height, TextInputDialog::kFontHeight);
    EXPECT_TRUE(Inside(inner, dialog.GetOKButton().GetRect()));
    EXPECT_EQ(dialog.GetOKButton().GetRect().width, dialog.GetCancelButton().GetRect().width);
}

TEST_F(StockDialogsTest, EnterInTheFieldAcceptsAndEscapeDoesNothing)
{
    GatedInput dialog;
    Show(dialog, TextInputDialog::kWidth, dialog.ComputeHeight());
    EditBox& field = dialog.GetEditBox();
    EXPECT_TRUE(field.OnChar(CharacterEventData{'A', 1}));
    EXPECT_TRUE(field.OnChar(CharacterEventData{'b', 1}));
    // One change for each character typed.
    EXPECT_EQ(dialog.m_Changes, 2);
    EXPECT_EQ(dialog.GetText(), "Ab");

    // Escape reaches no handler of the dialog's.
    Key(field, KEY_ESCAPE);
    EXPECT_FALSE(Key(dialog, KEY_ESCAPE));
    EXPECT_TRUE(Delivered().empty());

    dialog.m_bAccept = false;
    // The key goes to the field, not the dialog, so closing depends on the field passing Return on
    // to its dialog, where OnAccept still decides.
    Key(field, KEY_RETURN);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(m_Manager.IsOpen(&dialog));
    dialog.m_bAccept = true;
    Key(field, KEY_RETURN);
    EXPECT_EQ(Delivered(), std::vector<int32_t>{1});

    Show(dialog, TextInputDialog::kWidth, dialog.ComputeHeight());
    // Cancel is the way to a 0 result here, since Escape gives none.
    Click(dialog, dialog.GetCancelButton());
    EXPECT_EQ(Delivered(), std::vector<int32_t>{0});
}

} // namespace stock_dialogs_test

namespace stock_dialogs_test {

// The message box lays itself out with the shared panel layout.
TEST_F(StockDialogsTest, AMessageUsesTheStandardLayout)
{
    MessageDialogDesc desc;
    desc.m_Title = "Title";
    desc.m_Text = "A line of text";
    MessageDialog dialog(desc);
    // The 40 extra pixels leave slack to hand out. The title keeps its line height at the top and
    // the buttons stay at the bottom, so the text between them has to take up the rest.
    Show(dialog, dialog.ComputeWidth(), dialog.ComputeHeight() + 40);
    Rect inner;
    dialog.GetBorderFrame().GetInnerRect(&inner, dialog.GetRect());
    const int32_t s = GetPanelSeparation();
    const Rect& ok = dialog.GetOKButton().GetRect();
    const Rect& cancel = dialog.GetCancelButton().GetRect();
    EXPECT_EQ(cancel.x + cancel.width, inner.x + inner.width);
    EXPECT_EQ(cancel.y + cancel.height, inner.y + inner.height);
    // OK stands left of Cancel with one separation between them, and both have the same width.
    EXPECT_EQ(ok.x + ok.width + s, cancel.x);
    EXPECT_EQ(ok.width, cancel.width);
    const Rect& title = dialog.GetTitle().GetRect();
    EXPECT_EQ(title.y, inner.y);
    EXPECT_EQ(title.height, dialog.GetTitle().GetLineHeight());
    const Rect& text = dialog.GetText().GetRect();
    EXPECT_EQ(text.y, title.y + title.height + s);
    // Checked from the text's lower edge to the buttons, this fails if the text keeps its natural
    // height instead of filling the gap.
    EXPECT_EQ(text.y + text.height + s, ok.y);
}

} // namespace stock_dialogs_test
