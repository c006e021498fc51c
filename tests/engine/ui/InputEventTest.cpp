// Window messages into input events.
#include "engine/ui/InputEvent.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window at a known place on the screen, with no system behind it.
class PlacedWindow : public Window {
public:
    PlacedWindow()
    {
        // The origin is away from (0, 0) so that a screen position and a client position can't be
        // mistaken for each other: screen (250, 90) is client (50, -10) here.
        SetClientOrigin(200, 100);
        SetClientSize(640, 480);
    }
};

// Returns the event whether or not the message was translated, so a caller that needs to know
// passes made. Window may be null for messages that need no window, as the mouse button and move
// tests do.
InputEvent Translate(const Window* window, uint32_t message, uint64_t wParam, int64_t lParam,
                     bool* made = nullptr)
{
    InputEvent event;
    bool result = TranslateWindowMessage(event, window, message, wParam, lParam);
    if (made)
        *made = result;
    return event;
}

TEST(InputEventTest, KeyMessagesGiveActionsCodesAndCountBits)
{
    PlacedWindow window;
    struct Case {
        uint32_t message;
        uint64_t virtualKey;
        int64_t lParam;
        int32_t action;
        int32_t key;
        int32_t countBits;
    };
    // countBits is the number of one bits in the repeat count, not the count itself: 18 is binary
    // 10010 and gives 2. The flags combined into lParam don't add to it, since 1 with
    // KEYFLAG_PREVIOUS_DOWN still gives 1. A letter arrives as its upper-case virtual key and
    // leaves as the lower-case code, 'S' to 115. Keys without a code, such as VK_CAPITAL or
    // 0x1234, still make an event, with key 0.
    const Case cases[] = {
        {WM_KEYDOWN, 'S', 1, KEY_ACTION_PRESSED, 115, 1},
        {WM_KEYDOWN, 'S', 1 | KEYFLAG_PREVIOUS_DOWN, KEY_ACTION_REPEAT, 115, 1},
        {WM_KEYDOWN, 'S', 18 | KEYFLAG_PREVIOUS_DOWN, KEY_ACTION_REPEAT, 115, 2},
        {WM_KEYUP, 'S', 1 | KEYFLAG_PREVIOUS_DOWN | KEYFLAG_RELEASED, KEY_ACTION_RELEASED, 115, 1},
        {WM_KEYDOWN, VK_LWIN, 1, KEY_ACTION_PRESSED, 310, 1},
        {WM_KEYDOWN, VK_CAPITAL, 1, KEY_ACTION_PRESSED, 0, 1},
        {WM_KEYDOWN, VK_CONTROL, 1, KEY_ACTION_PRESSED, 306, 1},
        {WM_KEYDOWN, 0x1234, 1, KEY_ACTION_PRESSED, 0, 1},
    };
    for (const Case& c : cases) {
        bool made = false;
        InputEvent event = Translate(&window, c.message, c.virtualKey, c.lParam, &made);
        ASSERT_TRUE(made);
        EXPECT_EQ(event.type, InputEventType::Key);
        EXPECT_EQ(event.key.action, c.action) << c.virtualKey;
        EXPECT_EQ(event.key.key, c.key) << c.virtualKey;
        EXPECT_EQ(event.key.countBits, c.countBits) << c.virtualKey;
    }

    // The character keeps only the low byte, so 0x1E9 becomes 0xE9. The count 0x23 is binary
    // 100011, which has three one bits.
    InputEvent typed = Translate(&window, WM_CHAR, 0x1E9, 0x23);
    EXPECT_EQ(typed.type, InputEventType::Character);
    EXPECT_EQ(typed.character.character, 0xE9);
    EXPECT_EQ(typed.character.countBits, 3);
}

TEST(InputEventTest, MessagesWithoutInputLeaveTheEventAlone)
{
    PlacedWindow window;
    for (uint32_t message : {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_CLOSE, WM_QUIT, WM_SETCURSOR, WM_NULL,
                             WM_EXITSIZEMOVE}) {
        InputEvent event;
        // The type and button set here act as markers. A translator that wrote to the event before
        // finding that it had nothing to report would change one of them, and a caller reusing the
        // event would see a half-made one.
        event.type = InputEventType::Drag;
        event.drag.button = 99;
        EXPECT_FALSE(TranslateWindowMessage(event, &window, message, VK_RETURN, 1)) << message;
        EXPECT_EQ(event.type, InputEventType::Drag);
        EXPECT_EQ(event.drag.button, 99);
    }
}

TEST(InputEventTest, MouseButtonsMovesAndDoubleClicks)
{
    // A double-click: press, release, press with double set, release.
    const uint32_t sequence[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    // The third message is the second press of the double-click. It takes the place of a
    // WM_LBUTTONDOWN, so it must count as a press (up 0) with isDouble set, and the last release
    // has isDouble 0 again.
    const int32_t ups[] = {0, 1, 0, 1};
    const uint8_t doubles[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        // Button messages already carry client coordinates, so a null window is enough. The x of
        // -4 travels as the 16-bit value 0xFFFC and must come back negative, not as 65532.
        InputEvent event = Translate(nullptr, sequence[i], 0, MakeLParam(-4, 300));
        EXPECT_EQ(event.type, InputEventType::MouseButton);
        EXPECT_EQ(event.mouseButton.x, -4);
        EXPECT_EQ(event.mouseButton.y, 300);
        EXPECT_EQ(event.mouseButton.up, ups[i]);
        EXPECT_EQ(event.mouseButton.isDouble, doubles[i]);
        EXPECT_EQ(event.mouseButton.button, KEY_MOUSE_LEFT);
    }
    struct Case {
        uint32_t message;
        int up;
        int button;
        uint8_t isDouble;
    };
    const Case cases[] = {
        {WM_RBUTTONDOWN, 0, 324, 0}, {WM_RBUTTONUP, 1, 324, 0}, {WM_RBUTTONDBLCLK, 0, 324, 1},
        {WM_MBUTTONDOWN, 0, 325, 0}, {WM_MBUTTONUP, 1, 325, 0}, {WM_MBUTTONDBLCLK, 0, 325, 1},
    };
    for (const Case& c : cases) {
        InputEvent event = Translate(nullptr, c.message, 0, MakeLParam(1, 2));
        EXPECT_EQ(event.mouseButton.up, c.up) << c.message;
        EXPECT_EQ(event.mouseButton.button, c.button) << c.message;
        EXPECT_EQ(event.mouseButton.isDouble, c.isDouble) << c.message;
    }
    // A message that names no button gets the left button's code, so callers must check the
    // message kind before relying on it.
    EXPECT_EQ(MouseButtonCode(WM_MOUSEMOVE), KEY_MOUSE_LEFT);
    EXPECT_EQ(MouseButtonIsUp(WM_LBUTTONDBLCLK), 0);

    // Both coordinates use nearly the full signed 16-bit range, and 32767 is its upper end. The
    // held button in wParam must not turn the move into a button event.
    InputEvent move = Translate(nullptr, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(-30000, 32767));
    EXPECT_EQ(move.type, InputEventType::MouseMove);
    EXPECT_EQ(move.mouseMove.x, -30000);
    EXPECT_EQ(move.mouseMove.y, 32767);
}

TEST(InputEventTest, WheelNotchesTruncateAndPositionsBecomeClientCoordinates)
{
    PlacedWindow window;
    struct Case {
        int rawDelta;
        int notches;
    };
    // One notch is 120 units and the division truncates toward zero. So -359 gives -2, where
    // rounding down would give -3, and half a notch in either direction gives 0. 32767 / 120 is
    // 273.06, hence 273.
    const Case cases[] = {{120, 1}, {-120, -1}, {60, 0}, {-60, 0}, {240, 2}, {-359, -2}, {32767, 273}};
    for (const Case& c : cases) {
        // The delta sits in the high word. The cast through uint16_t stops a negative value from
        // spreading its sign into the upper bits: -120 becomes 0xFF88, then 0xFF880000. MK_CONTROL
        // fills the low word to show that it doesn't disturb the delta.
        uint64_t wParam = (uint64_t(uint16_t(int16_t(c.rawDelta))) << 16) | MK_CONTROL;
        // Wheel messages carry screen coordinates, so the client origin is subtracted: 250 - 200 =
        // 50 and 90 - 100 = -10. A position above the client area stays negative.
        InputEvent event = Translate(&window, WM_MOUSEWHEEL, wParam, MakeLParam(250, 90));
        EXPECT_EQ(event.type, InputEventType::Wheel);
        EXPECT_EQ(event.wheel.delta, c.notches) << c.rawDelta;
        EXPECT_EQ(event.wheel.x, 50);
        EXPECT_EQ(event.wheel.y, -10);
    }
}

TEST(InputEventTest, WindowStateMessages)
{
    PlacedWindow window;
    // Sizes come from the window, not from the message, even when minimised.
    for (uint32_t message : {WM_SIZE, WM_MOVE}) {
        InputEvent event = Translate(&window, message, SIZE_MINIMIZED, MakeLParam(0, 0));
        EXPECT_EQ(event.type, InputEventType::Resized);
        EXPECT_EQ(event.rect.x, 0);
        EXPECT_EQ(event.rect.y, 0);
        EXPECT_EQ(event.rect.width, 640);
        EXPECT_EQ(event.rect.height, 480);
    }
    // Without a window the size is 0. The 5 in the message must not be used as a fallback.
    EXPECT_EQ(Translate(nullptr, WM_SIZE, 0, MakeLParam(5, 5)).rect.width, 0);

    EXPECT_EQ(Translate(&window, WM_SETFOCUS, 0, 0).type, InputEventType::Focus);
    EXPECT_EQ(Translate(&window, WM_SETFOCUS, 0, 0).focus.gained, 1);
    EXPECT_EQ(Translate(&window, WM_KILLFOCUS, 0, 0).focus.gained, 0);
    EXPECT_EQ(Translate(&window, WM_ACTIVATEAPP, 1, 0).type, InputEventType::Activation);
    EXPECT_EQ(Translate(&window, WM_ACTIVATEAPP, 1, 0).activation.active, 1);
    // A nonzero wParam is reduced to 1, so code that compares active with 1 works for 7 as well.
    EXPECT_EQ(Translate(&window, WM_ACTIVATEAPP, 7, 0).activation.active, 1);
    EXPECT_EQ(Translate(&window, WM_ACTIVATEAPP, 0, 0).activation.active, 0);

    // Starting from -1 makes an output that was not written differ from a real 0.
    int x = -1, y = -1, width = -1, height = -1;
    GetClientRectXYWH(&window, &x, &y, &width, &height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

} // namespace
