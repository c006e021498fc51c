// Edit boxes driven through the panel manager of a hidden window: the
// character filter, typing with its sound, the editing keys, the clipboard
// and the change and submit notifications.
#include "engine/ui/EditBox.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "platform/Clipboard.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "TestSupport.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEditBoxWidth = 200;
constexpr int kEditBoxHeight = 100;

// Collects the notification codes of the box under test: 0 reports a changed text and 1 a submit.
// The payload is read as an int32_t.
class EditListener : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// Counts the calls of OnSubmit. The override does not call the base method, yet the submit test
// still expects code 1 at the listener, so that notification must not depend on the base version
// of OnSubmit.
class SubmitBox : public EditBox {
public:
    using EditBox::EditBox;
    void OnSubmit() override { ++m_Submits; }
    int m_Submits = 0;
};

// The manager's input path reads modifiers through a plain function, which cannot capture the
// fixture, so the simulated state is a global. SetUp puts it back to 0 for each test.
uint32_t g_Modifiers = 0;
uint32_t TestModifiers()
{
    return g_Modifiers;
}

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("edit box test", kEditBoxWidth, kEditBoxHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kEditBoxWidth, kEditBoxHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // The typing cue is the one interface sound loaded here, so any sound counted in these
        // tests comes from typing. Sprites and fonts are not started, as the tests do not draw.
        qvtest::WriteFile("ping.wav", qvtest::TinyWav());
        qvtest::WriteFile("ui.csv", "UI_CHAT_CHARACTER,ping.wav,10\n");
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
        SoundManager::UseLoopbackDevice(true);
        AudioOptions options;
        ASSERT_TRUE(SoundManager::Init(options));
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        m_Listener.SetRect(Rect{0, 0, kEditBoxWidth, kEditBoxHeight});
        m_Listener.SetParent(m_Manager->GetRootPanel());
        g_Modifiers = 0;
        SetModifierStateSource(TestModifiers);
        // The clipboard is shared beyond this test, so it starts out empty instead of holding text
        // from elsewhere.
        platform::SetClipboardText("");
    }
    void TearDown() override
    {
        // The box goes before its parent, and the listener leaves the root panel before the
        // manager is destroyed, since it is a fixture member that lives longer.
        m_Box.reset();
        m_Listener.SetParent(nullptr);
        DestroyPanelManager(m_Manager);
        SetModifierStateSource(nullptr);
        SoundManager::Shutdown();
        SoundManager::UseLoopbackDevice(false);
        ClearUIEventSounds();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    SubmitBox* Make(uint32_t style, const std::string& text = "")
    {
        m_Box = std::make_unique<SubmitBox>(style);
        m_Box->SetRect(Rect{10, 10, 150, 30});
        m_Box->SetParent(&m_Listener);
        // Setting the text leaves the caret at its end, which the caret positions in the tests
        // build on. No notification is asked for.
        m_Box->SetTextAndValue(text, false);
        // Characters and keys go to the focused panel, so the box needs the focus before Type and
        // Key can reach it.
        m_Manager->SetFocus(m_Box.get());
        m_Listener.m_Codes.clear();
        return m_Box.get();
    }
    // Sends one character event whose count stands for repeats, so a count of 3 inserts the
    // character three times. The cast to uint8_t keeps characters above 127 from turning negative.
    // The result tells whether the event was handled.
    bool Type(char c, int count = 1)
    {
        InputEvent event;
        event.type = InputEventType::Character;
        event.character = CharacterEventData{uint8_t(c), count};
        return m_Manager->HandleInput(event);
    }
    bool Key(int key, int action = KEY_ACTION_PRESSED, int count = 1)
    {
        InputEvent event;
        event.type = InputEventType::Key;
        event.key = KeyEventData{action, key, count};
        return m_Manager->HandleInput(event);
    }
    static int SoundsPlayed() { return int(GetActiveSounds(SOUND_CATEGORY_GUI).size()); }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    EditListener m_Listener;
    std::unique_ptr<SubmitBox> m_Box;
};

TEST_F(EditBoxTest, TheFilterFollowsTheStyleBitsAndTheExclusionList)
{
    struct Case {
        uint32_t style;
        char c;
        bool allowed;
    } cases[] = {
        {0, 'a', true},
        {0, '~', true},
        {0, '\t', false},
        {0, char(0xE9), false}, // above 127: not printable
        {0, '\r', false},
        {EDIT_MULTILINE, '\r', true},
        {EDIT_MULTILINE | EDIT_SUBMIT, '\r', false},
        {EDIT_DIGITS, 'a', false},
        {EDIT_DIGITS, '7', true},
        {EDIT_LETTERS, '_', false},
        {EDIT_LETTERS_UNDERSCORE, '_', true},
        {EDIT_LETTERS_UNDERSCORE, '1', false},
        {EDIT_LETTERS_DIGITS, '1', true},
        {EDIT_LETTERS_DIGITS, '_', false},
        {EDIT_LETTERS_DIGITS_UNDERSCORE, '_', true},
        {EDIT_LETTERS_DIGITS_UNDERSCORE, ' ', false},
        {EDIT_FILE_NAME, ':', false},
        {EDIT_FILE_NAME, '|', false},
        {EDIT_FILE_NAME, '.', true},
    };
    for (const Case& c : cases) {
        // The box has no parent and no manager here: the filter depends on its style and exclusion
        // list alone.
        EditBox box(c.style);
        char out = 0;
        EXPECT_EQ(box.IsCharAllowed(c.c, &out), c.allowed) << std::hex << c.style << " " << int(uint8_t(c.c));
        // A carriage return is accepted only in a multi-line box that does not submit, and it is
        // then handed back as a line feed.
        if (c.allowed && c.c == '\r')
            EXPECT_EQ(out, '\n');
    }
    EditBox box(0);
    box.SetExcludedChars("xy");
    EXPECT_FALSE(box.IsCharAllowed('y', nullptr));
    // A null list removes the exclusions again. The calls around it also pass null for the output
    // character, which is allowed when just the verdict matters.
    box.SetExcludedChars(nullptr);
    EXPECT_TRUE(box.IsCharAllowed('y', nullptr));
}

TEST_F(EditBoxTest, TypingInsertsAtTheCaretWithASoundAndAFullBoxStillSounds)
{
    SubmitBox* box = Make(EDIT_DIGITS);
    // A refused character still counts as handled, so it does not travel on to other panels. It
    // changes no text and sends no code.
    EXPECT_TRUE(Type('a'));
    EXPECT_EQ(box->GetText(), "");
    EXPECT_EQ(SoundsPlayed(), 0) << "a refused character is silent";
    EXPECT_TRUE(Type('7'));
    EXPECT_EQ(box->GetText(), "7");
    EXPECT_EQ(SoundsPlayed(), 1);
    EXPECT_EQ(m_Listener.m_Codes, (std::vector<int32_t>{0}));

    box = Make(0, "abc");
    box->SetMaxLength(3);
    Type('d');
    EXPECT_EQ(box->GetText(), "abc");
    EXPECT_EQ(SoundsPlayed(), 2) << "a full box still plays the typing sound";

    box = Make(0, "ac");
    // The caret moves from 2 to 1, between the letters. Three insertions there give "abbbc" and
    // leave the caret at 1 + 3 = 4.
    Key(KEY_LEFT);
    Type('b', 3);
    EXPECT_EQ(box->GetText(), "abbbc");
    EXPECT_EQ(box->GetCaret(), 4);
}

TEST_F(EditBoxTest, EditingKeysMoveTheCaretAndDelete)
{
    SubmitBox* box = Make(0, "abcdef");
    Key(KEY_HOME);
    Key(KEY_RIGHT, KEY_ACTION_REPEAT, 2);
    EXPECT_EQ(box->GetCaret(), 2);
    Key(KEY_BACKSPACE, KEY_ACTION_PRESSED, 3);
    EXPECT_EQ(box->GetText(), "cdef") << "backspace 3 at caret 2 deletes the first two";
    EXPECT_EQ(box->GetCaret(), 0);
    // Four characters are left behind the caret, so a count of 9 deletes those and stops at the
    // end of the text.
    Key(KEY_DELETE, KEY_ACTION_PRESSED, 9);
    EXPECT_EQ(box->GetText(), "");
    Key(KEY_LEFT);
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_TRUE(Key(KEY_END, KEY_ACTION_RELEASED)) << "editing keys are handled for every action";
    EXPECT_FALSE(Key(KEY_F1)) << "other keys reach the screen";

    Make(0, "x");
    EXPECT_TRUE(Key(KEY_ESCAPE, KEY_ACTION_RELEASED));
    EXPECT_EQ(m_Manager->GetFocus(), nullptr) << "escape on release still clears the focus";
}

TEST_F(EditBoxTest, EnterSubmitsOnlyWithTheSubmitStyle)
{
    SubmitBox* box = Make(EDIT_SUBMIT, "go");
    // Enter arrives as a key event and as a carriage return character. The key submits and the
    // filter refuses the character, so there is one submit and the text stays "go".
    EXPECT_TRUE(Key(KEY_RETURN));
    Type('\r');
    EXPECT_EQ(box->m_Submits, 1);
    EXPECT_EQ(m_Listener.m_Codes, (std::vector<int32_t>{1}));
    EXPECT_EQ(box->GetText(), "go");

    box = Make(0, "go");
    EXPECT_TRUE(Key(KEY_KP_ENTER));
    Type('\r');
    EXPECT_EQ(box->m_Submits, 0);
    // Without the submit style the Enter key is still handled but has no effect, and a single-line
    // box refuses the carriage return as well.
    EXPECT_TRUE(m_Listener.m_Codes.empty());
    EXPECT_EQ(box->GetText(), "go");
}

TEST_F(EditBoxTest, ClipboardCopyCutAndPasteAppendFilteredText)
{
    SubmitBox* box = Make(0, "ab");
    g_Modifiers = MODIFIER_CTRL;
    Key('c');
    std::string clip;
    ASSERT_TRUE(platform::GetClipboardText(&clip));
    EXPECT_EQ(clip, "ab");
    Key('x');
    EXPECT_EQ(box->GetText(), "");
    ASSERT_TRUE(platform::GetClipboardText(&clip));
    EXPECT_EQ(clip, "ab");

    platform::SetClipboardText("c:d");
    // The file name style refuses the colon in "c:d". A paste is taken whole or not at all, so "c"
    // and "d" are not inserted either.
    box = Make(EDIT_FILE_NAME, "xy");
    g_Modifiers = MODIFIER_CTRL;
    Key('v');
    EXPECT_EQ(box->GetText(), "xy") << "one refused character cancels the paste";

    box = Make(0, "xy");
    g_Modifiers = MODIFIER_CTRL;
    // Moves the caret to 0, so that appending can be told from inserting at the caret. The paste
    // then puts the caret at the new end, 5.
    Key(KEY_HOME);
    Key('v');
    EXPECT_EQ(box->GetText(), "xyc:d") << "appended at the end, not at the caret";
    EXPECT_EQ(box->GetCaret(), 5);
    // The three pasted characters send one notification together, not one each.
    EXPECT_EQ(m_Listener.m_Codes, (std::vector<int32_t>{0}));

    box = Make(0, "xy");
    // With 2 of 4 characters used there is room for 2 more, so "c:d" is cut to "c:". Unlike a
    // refused character, too much text does not cancel the paste.
    box->SetMaxLength(4);
    g_Modifiers = MODIFIER_CTRL;
    Key('v');
    EXPECT_EQ(box->GetText(), "xyc:") << "cut to the room left";

    platform::SetClipboardText(std::string("caf") + char(0xE9));
    box = Make(0, "");
    g_Modifiers = MODIFIER_CTRL;
    Key('v');
    EXPECT_EQ(box->GetText(), "") << "bytes above 127 are refused";
    Key(KEY_DELETE);
    g_Modifiers = 0;
}

TEST_F(EditBoxTest, SetTextKeepsTheMaximumAndNotifiesOnRequest)
{
    SubmitBox* box = Make(0);
    // A new box holds at most 256 characters, so the 300 are cut to that and the caret stands at
    // the cut end.
    box->SetTextAndValue(std::string(300, 'q'), true);
    EXPECT_EQ(box->GetText(), std::string(256, 'q'));
    EXPECT_EQ(box->GetCaret(), 256);
    EXPECT_EQ(m_Listener.m_Codes, (std::vector<int32_t>{0}));
    box->SetTextAndValue("quiet", false);
    EXPECT_EQ(m_Listener.m_Codes.size(), 1u);
    // A lower maximum also applies to the text already there: "quiet" becomes "qu" and the caret
    // moves back from 5 to 2.
    box->SetMaxLength(2);
    EXPECT_EQ(box->GetText(), "qu");
    EXPECT_EQ(box->GetCaret(), 2);
    // 0 or less sets no limit: the text stays and grows past the old one.
    box->SetMaxLength(-5);
    EXPECT_EQ(box->GetMaxLength(), 0);
    EXPECT_EQ(box->GetText(), "qu");
    box->SetTextAndValue(std::string(300, 'q'), false);
    EXPECT_EQ(box->GetText().size(), 300u);
}

TEST_F(EditBoxTest, DisabledInputSwallowsKeysAndAReleaseGivesTheFocus)
{
    SubmitBox* box = Make(0, "ab");
    box->SetInputEnabled(false);
    Type('c');
    EXPECT_EQ(box->GetText(), "ab");
    box->SetInputEnabled(true);
    m_Manager->SetFocus(nullptr);
    // The press goes straight to the box, past the manager, and is left unhandled. The focus is
    // taken on the release below, whose up flag is 1.
    EXPECT_FALSE(Panel::DispatchEvent(box, [] {
        InputEvent e;
        e.type = InputEventType::MouseButton;
        e.mouseButton = MouseButtonEventData{20, 20, 0, KEY_MOUSE_LEFT, 0};
        return e;
    }()));
    InputEvent release;
    release.type = InputEventType::MouseButton;
    release.mouseButton = MouseButtonEventData{20, 20, 1, KEY_MOUSE_LEFT, 0};
    EXPECT_TRUE(Panel::DispatchEvent(box, release));
    EXPECT_EQ(m_Manager->GetFocus(), box);
}

// At 1000 ticks per second the caret shows while the time modulo 500 is below 250. It is still on
// at 249, off from 250 to 499, and on again at 500. The method is static, so no window or fixture
// is needed.
TEST(EditBoxBlinkTest, TheCaretShowsTheFirstQuarterSecondOfEachHalfSecond)
{
    const int64_t frequency = 1000;
    EXPECT_TRUE(EditBox::IsCaretBlinkOn(0, frequency));
    EXPECT_TRUE(EditBox::IsCaretBlinkOn(249, frequency));
    EXPECT_FALSE(EditBox::IsCaretBlinkOn(250, frequency));
    EXPECT_FALSE(EditBox::IsCaretBlinkOn(499, frequency));
    EXPECT_TRUE(EditBox::IsCaretBlinkOn(500, frequency));
}

} // namespace
