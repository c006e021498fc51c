#pragma once
// Input reaches the game as InputEvent records: the window procedure turns each
// window message into one with TranslateWindowMessage and hands it to the
// application's input handler. Keys are engine key codes 0 to 325, a fixed
// numbering that also covers the three mouse buttons.
#include <cstdint>

namespace platform {
class Window;
}

// Engine key codes. Printable characters use their ASCII code, letters the
// lower-case one ('a' = 97); codes not listed here are unassigned.
enum : int32_t {
    KEY_NONE = 0,
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_CLEAR = 12,
    KEY_RETURN = 13,
    KEY_PAUSE = 19,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_0 = 48,
    KEY_9 = 57,
    KEY_A = 97,
    KEY_Z = 122,
    KEY_DELETE = 127,
    KEY_KP0 = 256, // to KEY_KP0 + 9
    KEY_KP_PERIOD = 266,
    KEY_KP_DIVIDE = 267,
    KEY_KP_MULTIPLY = 268,
    KEY_KP_MINUS = 269,
    KEY_KP_PLUS = 270,
    KEY_KP_ENTER = 271,
    KEY_KP_EQUALS = 272,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    KEY_INSERT = 277,
    KEY_HOME = 278,
    KEY_END = 279,
    KEY_PAGEUP = 280,
    KEY_PAGEDOWN = 281,
    KEY_F1 = 282, // to KEY_F15
    KEY_F15 = 296,
    KEY_NUMLOCK = 300,
    KEY_SCROLLLOCK = 302,
    KEY_RSHIFT = 303,
    KEY_LSHIFT = 304,
    KEY_RCTRL = 305,
    KEY_LCTRL = 306,
    KEY_RALT = 307,
    KEY_LALT = 308,
    KEY_RMETA = 309, // the right Windows key
    KEY_LMETA = 310,
    KEY_HELP = 315,
    KEY_PRINT = 316,
    KEY_MENU = 319,
    KEY_MOUSE_LEFT = 323,
    KEY_MOUSE_RIGHT = 324,
    KEY_MOUSE_MIDDLE = 325,
};
constexpr int32_t KEY_CODE_COUNT = 326;

// Modifier masks; a key state query returns their union. Alt and Meta share 0x200.
constexpr uint32_t MODIFIER_SHIFT = 0x003;
constexpr uint32_t MODIFIER_CTRL = 0x0C0;
constexpr uint32_t MODIFIER_ALT = 0x300;
constexpr uint32_t MODIFIER_META = 0x600;

enum class InputEventType : int32_t {
    Activation = 0,
    Focus = 1,
    Key = 2,
    Character = 3,
    MouseMove = 4,
    MouseButton = 5,
    Wheel = 6,
    Drag = 7,
    ParentResized = 8,
    Resized = 9,
    TooltipRequest = 10,
};

enum KeyAction : int32_t {
    KEY_ACTION_PRESSED = 0,
    KEY_ACTION_RELEASED = 1,
    KEY_ACTION_REPEAT = 2,
};

struct ActivationEventData {
    uint8_t active; // 1 when the application became active
};
struct FocusEventData {
    uint8_t gained;
};
struct KeyEventData {
    int32_t action;    // KeyAction
    int32_t key;       // engine key code
    int32_t countBits; // low four bits of the repeat count
};
struct CharacterEventData {
    uint8_t character;
    int32_t countBits;
};
struct PointEventData {
    int32_t x;
    int32_t y;
};
struct MouseButtonEventData {
    int32_t x;
    int32_t y;
    int32_t up;     // 1 for a release
    int32_t button; // KEY_MOUSE_LEFT, KEY_MOUSE_RIGHT or KEY_MOUSE_MIDDLE
    uint8_t isDouble;
};
struct WheelEventData {
    int32_t x;
    int32_t y;
    int32_t delta; // notches, positive away from the user
};
struct DragEventData {
    int32_t x;
    int32_t y;
    int32_t pressX;
    int32_t pressY;
    int32_t button;
};
struct RectEventData {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A type word and the payload of that type.
struct InputEvent {
    InputEventType type = InputEventType::Activation;
    union {
        ActivationEventData activation;
        FocusEventData focus;
        KeyEventData key;
        CharacterEventData character;
        PointEventData mouseMove;
        MouseButtonEventData mouseButton;
        WheelEventData wheel;
        DragEventData drag;
        RectEventData rect; // parent resized and resized
        PointEventData tooltip;
    };

    InputEvent() : drag{} {}
};

// Fills the event from a window message and returns true for the messages that
// make input; false, with the event untouched, for every other message
// (system keys included).
bool TranslateWindowMessage(InputEvent& event, const platform::Window* window, uint32_t message,
                            uint64_t wParam, int64_t lParam);
// 1 for the three button-release messages, 0 for the other button messages.
int MouseButtonIsUp(uint32_t message);
// KEY_MOUSE_RIGHT for the right-button messages, KEY_MOUSE_MIDDLE for the
// middle-button ones, KEY_MOUSE_LEFT for every other message.
int MouseButtonCode(uint32_t message);
// The window's client rectangle as position (0, 0) and size; zeros without a window.
void GetClientRectXYWH(const platform::Window* window, int* x, int* y, int* width, int* height);
