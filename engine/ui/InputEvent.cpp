/*
 * Turns window messages into InputEvent records: the message picks the type word and the one union
 * member that goes with it, and the message parameters fill that member. Mouse button messages get
 * their button and direction from two small classifiers, keys pass through KeyMap, and moves and
 * size changes read the window itself. No state is kept here between calls.
 */
#include "engine/ui/InputEvent.h"

#include "engine/ui/KeyMap.h"
#include "platform/Window.h"

using namespace platform;

int MouseButtonIsUp(uint32_t message)
{
    // Double-click messages count as presses, since they arrive in place of the second
    // button-down.
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP ? 1 : 0;
}

int MouseButtonCode(uint32_t message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return KEY_MOUSE_RIGHT;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return KEY_MOUSE_MIDDLE;
    default:
        return KEY_MOUSE_LEFT;
    }
}

void GetClientRectXYWH(const Window* window, int* x, int* y, int* width, int* height)
{
    int w = 0, h = 0;
    if (window)
        window->GetClientSize(w, h);
    // Each output pointer may be null and is then skipped.
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
}

bool TranslateWindowMessage(InputEvent& event, const Window* window, uint32_t message, uint64_t wParam,
                            int64_t lParam)
{
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
        // The client rectangle as it is now, whatever the message says.
        event.type = InputEventType::Resized;
        GetClientRectXYWH(window, &event.rect.x, &event.rect.y, &event.rect.width, &event.rect.height);
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        event.type = InputEventType::Focus;
        event.focus.gained = message == WM_SETFOCUS ? 1 : 0;
        return true;
    case WM_ACTIVATEAPP:
        event.type = InputEventType::Activation;
        event.activation.active = wParam != 0 ? 1 : 0;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
        event.type = InputEventType::Key;
        // The previous-state flag in lParam is set when the key was already down, which separates
        // an auto-repeat from a first press. The release is tested first because it carries that
        // flag too.
        if (message == WM_KEYUP)
            event.key.action = KEY_ACTION_RELEASED;
        else if (lParam & KEYFLAG_PREVIOUS_DOWN)
            event.key.action = KEY_ACTION_REPEAT;
        else
            event.key.action = KEY_ACTION_PRESSED;
        // A virtual key without a mapping still makes an event, with KEY_NONE as its key.
        event.key.key = KeyMap::EngineKeyFromVirtualKey(wParam);
        // A repeat count of 17 (0x11) is stored as 1.
        event.key.countBits = int32_t(lParam & 0xF);
        return true;
    case WM_CHAR:
        event.type = InputEventType::Character;
        event.character.character = uint8_t(wParam & 0xFF);
        event.character.countBits = int32_t(lParam & 0xF);
        return true;
    case WM_MOUSEMOVE:
        event.type = InputEventType::MouseMove;
        event.mouseMove.x = GetXParam(lParam);
        event.mouseMove.y = GetYParam(lParam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        event.type = InputEventType::MouseButton;
        event.mouseButton.x = GetXParam(lParam);
        event.mouseButton.y = GetYParam(lParam);
        event.mouseButton.up = MouseButtonIsUp(message);
        event.mouseButton.button = MouseButtonCode(message);
        event.mouseButton.isDouble =
            message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ? 1 : 0;
        return true;
    case WM_MOUSEWHEEL: {
        // The position comes in screen coordinates.
        int x = GetXParam(lParam);
        int y = GetYParam(lParam);
        // Without a window the point stays in screen coordinates.
        if (window)
            window->ScreenToClient(x, y);
        event.type = InputEventType::Wheel;
        event.wheel.x = x;
        event.wheel.y = y;
        // With the Windows value of 120 for WHEEL_DELTA, a wheel delta of -240 gives -2 and one of
        // 60 gives 0.
        event.wheel.delta = GetWheelDeltaParam(wParam) / WHEEL_DELTA; // truncated toward zero
        return true;
    }
    default:
        return false;
    }
}
