// The window layer: SDL events become window messages, and the window queue
// hands out posted and pumped messages in order.
#include "platform/Window.h"
#include "platform/SdlSupport.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The scancode is that of A whatever the key, so the expected virtual keys can come only from the
// key symbol. SDL_Event is a union, and the type is written both to it and to its key member.
SDL_Event KeyEvent(uint32_t type, SDL_Keycode key, uint16_t mod = 0, uint8_t repeat = 0)
{
    SDL_Event event = {};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    return event;
}

SDL_Event WindowEvent(uint8_t kind, int data1 = 0, int data2 = 0, uint32_t windowId = 0)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    event.window.windowID = windowId;
    return event;
}

SDL_Event ButtonEvent(uint32_t type, uint8_t button, uint8_t clicks, int x, int y)
{
    SDL_Event event = {};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The fraction survives only in preciseY: 0.5 notches give a y of int(0.5) = 0, so a translation
// that read y alone would lose the half notch.
SDL_Event WheelEvent(float notches, int x, int y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = notches;
    event.wheel.y = int(notches);
    event.wheel.direction = direction;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

// The context is taken by value, so what a translation records in it is lost on return. A test
// that needs the state to carry from one event to the next calls AppendWindowMessages directly
// with its own context.
std::vector<WindowMessage> Translate(const SDL_Event& event, SdlMessageContext context = {})
{
    std::deque<WindowMessage> out;
    AppendWindowMessages(event, context, out);
    return std::vector<WindowMessage>(out.begin(), out.end());
}

TEST(SdlMessagesTest, KeysBecomeKeyMessagesWithRepeatAndReleaseFlags)
{
    struct Case {
        SDL_Event event;
        uint32_t message;
        uint64_t virtualKey;
        bool previousDown;
        bool released;
    };
    // A held key that repeats differs from a first press by the previous-down flag alone, and a
    // release carries both flags. The last entry is a key with no virtual key: it still yields a
    // message, with a wParam of 0.
    const Case cases[] = {
        {KeyEvent(SDL_KEYDOWN, SDLK_a), WM_KEYDOWN, 'A', false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_a, 0, 1), WM_KEYDOWN, 'A', true, false},
        {KeyEvent(SDL_KEYUP, SDLK_a), WM_KEYUP, 'A', true, true},
        {KeyEvent(SDL_KEYDOWN, SDLK_LGUI), WM_KEYDOWN, VK_LWIN, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK), WM_KEYDOWN, VK_CAPITAL, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_RSHIFT), WM_KEYDOWN, VK_SHIFT, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), WM_KEYDOWN, VK_CONTROL, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_KP_4), WM_KEYDOWN, VK_NUMPAD0 + 4, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_F15), WM_KEYDOWN, VK_F1 + 14, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_LEFTBRACKET), WM_KEYDOWN, VK_OEM_4, false, false},
        // Alt and what is pressed with it, and F10, are system keys.
        {KeyEvent(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), WM_SYSKEYDOWN, VK_MENU, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), WM_SYSKEYDOWN, VK_RETURN, false, false},
        {KeyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), WM_SYSKEYUP, VK_RETURN, true, true},
        {KeyEvent(SDL_KEYDOWN, SDLK_F10), WM_SYSKEYDOWN, VK_F10, false, false},
        {KeyEvent(SDL_KEYDOWN, SDLK_F24 + 1000), WM_KEYDOWN, 0, false, false},
    };
    for (const Case& c : cases) {
        SdlMessageContext context;
        // With text input on, an editing key such as Backspace adds a WM_CHAR after its key
        // message, so it is off here to hold each case to exactly one message.
        context.textInput = false;
        std::vector<WindowMessage> messages = Translate(c.event, context);
        ASSERT_EQ(messages.size(), 1u) << c.event.key.keysym.sym;
        EXPECT_EQ(messages[0].message, c.message) << c.event.key.keysym.sym;
        EXPECT_EQ(messages[0].wParam, c.virtualKey) << c.event.key.keysym.sym;
        // The low 16 bits are the repeat count, which stays 1 even for the event marked as a
        // repeat.
        EXPECT_EQ(messages[0].lParam & 0xFFFF, 1);
        EXPECT_EQ((messages[0].lParam & KEYFLAG_PREVIOUS_DOWN) != 0, c.previousDown)
            << c.event.key.keysym.sym;
        EXPECT_EQ((messages[0].lParam & KEYFLAG_RELEASED) != 0, c.released) << c.event.key.keysym.sym;
    }
    // Passing true asks for the sided key: left Alt gives VK_LMENU here, while the same key gave
    // the plain VK_MENU in the messages above.
    EXPECT_EQ(VirtualKeyFromSdlKey(SDLK_RCTRL, true), VK_RCONTROL);
    EXPECT_EQ(VirtualKeyFromSdlKey(SDLK_LALT, true), VK_LMENU);
}

TEST(SdlMessagesTest, TextBecomesCharacterMessagesOnlyWhileTextInputIsOn)
{
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    // "a", e acute (U+00E9), the euro sign (beyond 8 bits), a broken sequence, "z".
    strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC\xC3z");
    std::vector<WindowMessage> messages = Translate(text);
    std::vector<uint64_t> characters;
    for (const WindowMessage& m : messages) {
        EXPECT_EQ(m.message, WM_CHAR);
        characters.push_back(m.wParam);
    }
    // C3 A9 decodes to 3 * 64 + 0x29 = 0xE9 and fits in 8 bits, while the euro sign is dropped.
    // The lone C3 costs just itself: the z behind it is not a continuation byte and must still
    // come through.
    EXPECT_EQ(characters, (std::vector<uint64_t>{'a', 0xE9, 'z'}));

    SdlMessageContext off;
    off.textInput = false;
    EXPECT_TRUE(Translate(text, off).empty());

    // Editing keys type their control character after the key message.
    std::vector<WindowMessage> backspace = Translate(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    ASSERT_EQ(backspace.size(), 2u);
    EXPECT_EQ(backspace[0].message, WM_KEYDOWN);
    EXPECT_EQ(backspace[1].message, WM_CHAR);
    // 8 is the backspace control character. It follows WM_KEYDOWN, so a reader of the queue sees
    // the key before the character.
    EXPECT_EQ(backspace[1].wParam, 8u);
    EXPECT_EQ(Translate(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), off).size(), 1u);
}

TEST(SdlMessagesTest, MouseButtonsMovesAndWheel)
{
    struct Case {
        SDL_Event event;
        uint32_t message;
    };
    // The click count picks the message on a press: 1 is a plain press, 2 a double click, and 3 a
    // plain press again. It has no effect on a release, so a double click ends with an ordinary
    // WM_LBUTTONUP.
    const Case cases[] = {
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 6), WM_LBUTTONDOWN},
        {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 6), WM_LBUTTONUP},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6), WM_LBUTTONDBLCLK},
        {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 5, 6), WM_LBUTTONUP},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 5, 6), WM_LBUTTONDOWN},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 5, 6), WM_RBUTTONDOWN},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 5, 6), WM_RBUTTONDBLCLK},
        {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 5, 6), WM_MBUTTONUP},
    };
    for (const Case& c : cases) {
        std::vector<WindowMessage> messages = Translate(c.event);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, c.message);
        EXPECT_EQ(GetXParam(messages[0].lParam), 5);
        EXPECT_EQ(GetYParam(messages[0].lParam), 6);
    }
    // The extra side buttons have no message here, so the event yields an empty list rather than a
    // press of some other button.
    EXPECT_TRUE(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0)).empty());

    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = -3; // outside the client area while captured
    move.motion.y = 700;
    std::vector<WindowMessage> moved = Translate(move);
    // One motion gives two messages, the cursor request first, so a handler can set the cursor
    // before it sees the move. The hit test reports the client area even for this position outside
    // it.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].message, WM_SETCURSOR);
    EXPECT_EQ(LowWord(uint64_t(moved[0].lParam)), HTCLIENT);
    EXPECT_EQ(moved[1].message, WM_MOUSEMOVE);
    // The coordinate has to come back signed: -3 must not turn into a large positive number on its
    // way through lParam.
    EXPECT_EQ(GetXParam(moved[1].lParam), -3);
    EXPECT_EQ(GetYParam(moved[1].lParam), 700);

    // Wheel positions are on the screen; deltas are in 120ths of a notch.
    SdlMessageContext context;
    // The wheel event carries client coordinates, and the window's origin is added to them: 100 +
    // 10 = 110 and 50 + 20 = 70.
    context.clientX = 100;
    context.clientY = 50;
    struct WheelCase {
        SDL_Event event;
        int delta;
    };
    // The delta is the precise notch count times 120, so 0.5 gives 60. A flipped direction negates
    // it, turning 1.0 into -120.
    const WheelCase wheels[] = {
        {WheelEvent(1.0f, 10, 20), 120},
        {WheelEvent(-1.0f, 10, 20), -120},
        {WheelEvent(0.5f, 10, 20), 60},
        {WheelEvent(1.0f, 10, 20, SDL_MOUSEWHEEL_FLIPPED), -120},
    };
    for (const WheelCase& w : wheels) {
        std::vector<WindowMessage> messages = Translate(w.event, context);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, WM_MOUSEWHEEL);
        EXPECT_EQ(GetWheelDeltaParam(messages[0].wParam), w.delta);
        EXPECT_EQ(GetXParam(messages[0].lParam), 110);
        EXPECT_EQ(GetYParam(messages[0].lParam), 70);
    }
}

TEST(SdlMessagesTest, WindowEventsBecomeSizeMoveVisibilityCloseAndActivation)
{
    SdlMessageContext context;
    // One context serves the whole sequence, because later messages depend on what earlier events
    // stored in it. Its window id of 7 is what events are matched against.
    context.windowId = 7;
    std::deque<WindowMessage> out;
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480, 7), context, out);
    // SDL follows a size change with a second event of the same size when the user or the system
    // resized the window. It becomes WM_EXITSIZEMOVE, so the new size is not announced twice.
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_RESIZED, 640, 480, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_MOVED, -20, 30, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_MINIMIZED, 0, 0, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_RESTORED, 0, 0, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_HIDDEN, 0, 0, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_SHOWN, 0, 0, 7), context, out);
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 8), context, out); // another window
    AppendWindowMessages(WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 7), context, out);

    struct Expected {
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
    };
    // Eleven events give twelve messages: each focus event makes two, and the close for window 8
    // makes none. The restore event carries 0, 0, yet its WM_SIZE says 640 by 480, which comes
    // from the context, so minimizing must not overwrite the stored size.
    const Expected expected[] = {
        {WM_SIZE, SIZE_RESTORED, MakeLParam(640, 480)},
        {WM_EXITSIZEMOVE, 0, 0},
        {WM_MOVE, 0, MakeLParam(-20, 30)},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, MakeLParam(640, 480)},
        {WM_ACTIVATEAPP, 1, 0},
        {WM_SETFOCUS, 0, 0},
        {WM_ACTIVATEAPP, 0, 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_SHOWWINDOW, 0, 0},
        {WM_SHOWWINDOW, 1, 0},
        {WM_CLOSE, 0, 0},
    };
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(out.size(), std::size(expected));
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].message, expected[i].message) << i;
        EXPECT_EQ(out[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(out[i].lParam, expected[i].lParam) << i;
    }
    // The context ends with the last position and size reported, and wheel translation relies on
    // that origin to reach screen coordinates.
    EXPECT_EQ(context.clientX, -20);
    EXPECT_EQ(context.clientWidth, 640);
}

TEST(WindowTest, QueueHandsOutPostedThenPumpedMessages)
{
    WindowDesc desc;
    desc.clientWidth = 80;
    desc.clientHeight = 60;
    desc.hidden = true;
    std::unique_ptr<Window> window = Window::Create(desc);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->HasGLContext());
    EXPECT_TRUE(window->IsHeadless());
    int width, height;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    EXPECT_TRUE(window->SetClientSize(100, 70));
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 100);
    // A width of zero is refused, and the result tells the caller so.
    EXPECT_FALSE(window->SetClientSize(0, 70));

    WindowMessage message;
    // Creating and resizing the window may have queued messages; they are read away so that the
    // order checked below starts from an empty queue.
    while (window->PeekMessage(message)) {
    }
    window->PostMessage(WM_QUIT, 3);
    // The close event goes into SDL's own queue, while the posted message is already in the
    // window's, so the two reach PeekMessage by different routes.
    SDL_Event close = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    ASSERT_TRUE(window->PeekMessage(message));
    // The posted message comes out first with its wParam of 3, and reading WM_QUIT does not shut
    // the queue: the close behind it is still delivered.
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(window->PeekMessage(message));
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_FALSE(window->PeekMessage(message));
}

TEST(WindowTest, BareWindowConvertsCoordinatesAndMessageBoxesGoToTheLog)
{
    // A default-constructed window has no GL context, yet it keeps an origin and converts with it:
    // 130 - 100 = 30 and 5 - (-10) = 15. Converting back must restore the starting point exactly.
    Window window;
    window.SetClientOrigin(100, -10);
    window.SetClientSize(320, 200);
    int x = 130, y = 5;
    window.ScreenToClient(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 15);
    window.ClientToScreen(x, y);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 5);
    EXPECT_FALSE(window.HasGLContext());

    qvtest::ScopedTempDir dir;
    qvtest::CaptureFd err(2);
    // With no box shown, the call answers by itself: yes to a yes/no question and OK to a plain
    // notice. Null text and a null caption are accepted too.
    EXPECT_EQ(ShowMessageBox(&window, "Really quit?", "Quorvane", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(ShowMessageBox(nullptr, "No device", "Quorvane", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
    std::string text = err.Text();
    EXPECT_NE(text.find("Warning: MessageBox: Quorvane: Really quit?\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Warning: MessageBox: Quorvane: No device\n"), std::string::npos) << text;
}

// Sets or clears environment variables for one scope.
class ScopedEnvironment {
public:
    // Restores in reverse order, so a name that was set twice ends with the value it had before
    // the first Set.
    ~ScopedEnvironment()
    {
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it) {
            if (it->hadValue)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    // A null value removes the variable. The old value is copied into a string before the change,
    // because the pointer from getenv may not survive a later setenv.
    void Set(const char* name, const char* value)
    {
        const char* old = getenv(name);
        m_Saved.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved {
        std::string name;
        std::string value;
        // Tells an unset variable from one set to an empty string, since both are saved with an
        // empty value.
        bool hadValue;
    };
    std::vector<Saved> m_Saved;
};

// FakePresenter is a plain function with no object to write to, so it leaves its calls here. The
// test empties the list before each case.
std::vector<std::string> s_PresentedBoxes;

int FakePresenter(const char* text, const char* caption, unsigned flags)
{
    s_PresentedBoxes.push_back(std::string(caption) + ": " + text);
    // The low four bits of the flags select the buttons, so the icon bits are masked off before
    // the comparison. A yes/no box is answered no, the opposite of the answer given when nothing
    // is shown, so the answer alone tells which way a call went.
    return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
}

TEST(WindowTest, OwnerlessMessageBoxIsShownOnADesktopWhileVideoIsDown)
{
    // Start-up probes for OpenGL and shuts video down again before it reports
    // that there is none: the box must still reach the person at the desktop.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL counts its subsystem users, so quitting once is not proof that video is down; another
    // user would keep it up and void the test.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));

    struct Case {
        const char* videoDriver;
        const char* display;
        const char* waylandDisplay;
        bool shown;
    };
    // A box is shown when either display variable has text and the driver is not offscreen or
    // dummy. Null means the variable is unset, and the last case has both displays set but empty,
    // which counts as having none.
    const Case cases[] = {
        {"x11", ":0", nullptr, true},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"offscreen", ":0", nullptr, false},
        {"dummy", nullptr, "wayland-0", false},
        {nullptr, nullptr, nullptr, false},
        {"x11", "", "", false},
    };
    qvtest::ScopedTempDir dir;
    qvtest::CaptureFd err(2);
    // Stands in for the real box, so a case that is shown does not wait for someone to press a
    // button.
    SetMessageBoxPresenter(FakePresenter);
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the original environment and
        // not from the one before it.
        ScopedEnvironment environment;
        environment.Set("SDL_VIDEODRIVER", c.videoDriver);
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.waylandDisplay);
        s_PresentedBoxes.clear();
        int answer = ShowMessageBox(nullptr, "No OpenGL", "Quorvane", MB_YESNO | MB_ICONWARNING);
        EXPECT_EQ(answer, c.shown ? IDNO : IDYES) << (c.videoDriver ? c.videoDriver : "(no driver)");
        EXPECT_EQ(s_PresentedBoxes,
                  c.shown ? std::vector<std::string>{"Quorvane: No OpenGL"} : std::vector<std::string>{});
    }
    // Takes the fake out again, so that message boxes in later tests do not end up in this list.
    SetMessageBoxPresenter(nullptr);
    // Shown or not, the text is in the log.
    EXPECT_NE(err.Text().find("Warning: MessageBox: Quorvane: No OpenGL\n"), std::string::npos);
}

} // namespace
