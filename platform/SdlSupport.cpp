/*
 * Turns SDL events into Windows-style messages and SDL keycodes into virtual-key codes.
 * AppendWindowMessages picks a translator by event type, and the translator appends zero or more
 * messages to the end of the caller's queue. The context carries state from one event to the next:
 * window events store the client position, size and maximized flag, which later wheel, maximize
 * and restore messages read back. Events therefore have to be passed in the order SDL delivered
 * them.
 */
#include "platform/SdlSupport.h"

namespace platform {

// Returns 0 for a key without a virtual-key code here. With sided set, Shift, Ctrl and Alt give
// their left or right code, otherwise the generic one; the two Windows keys keep separate codes
// either way.
int VirtualKeyFromSdlKey(SDL_Keycode key, bool sided)
{
    // Consecutive keycodes map by their distance from the first, so SDLK_c, 2 past SDLK_a, gives
    // VK_A + 2. This needs both numberings to run without gaps inside each range.
    if (key >= SDLK_a && key <= SDLK_z)
        return VK_A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return VK_0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL's F13 does not follow its F12 directly, so the upper function keys need a range of their
    // own.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F1 + 12 + (key - SDLK_F13);
    // SDL numbers keypad 0 after keypad 9, so 0 is left to the switch below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_CLEAR:
        return VK_CLEAR;
    case SDLK_RETURN:
        return VK_RETURN;
    // Both Enter keys give the same code, so the virtual key alone cannot tell them apart.
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HELP:
        return VK_HELP;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_LSHIFT:
        return sided ? VK_LSHIFT : VK_SHIFT;
    case SDLK_RSHIFT:
        return sided ? VK_RSHIFT : VK_SHIFT;
    case SDLK_LCTRL:
        return sided ? VK_LCONTROL : VK_CONTROL;
    case SDLK_RCTRL:
        return sided ? VK_RCONTROL : VK_CONTROL;
    case SDLK_LALT:
        return sided ? VK_LMENU : VK_MENU;
    case SDLK_RALT:
        return sided ? VK_RMENU : VK_MENU;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

namespace {

// Builds the MK_ bits that mouse messages carry in wParam. Either Shift or either Ctrl is enough,
// since the KMOD masks cover both sides.
uint64_t MouseKeyState(uint32_t buttons, uint16_t modifiers)
{
    uint64_t state = 0;
    if (buttons & SDL_BUTTON_LMASK)
        state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        state |= MK_MBUTTON;
    if (modifiers & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (modifiers & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

// Appends one key message, plus a WM_CHAR for an editing key pressed while text input is on. A key
// without a virtual-key code is still queued, with code 0.
void AppendKey(const SDL_KeyboardEvent& key, const SdlMessageContext& context, std::deque<WindowMessage>& out)
{
    int virtualKey = VirtualKeyFromSdlKey(key.keysym.sym, false);
    bool down = key.type == SDL_KEYDOWN;
    // Alt is also recognised by its own keycode, so its press and release are system keys whatever
    // the modifier state in the event says.
    bool altKey = key.keysym.sym == SDLK_LALT || key.keysym.sym == SDLK_RALT;
    bool altHeld = (key.keysym.mod & KMOD_ALT) != 0 || altKey;
    // Keys pressed with Alt, Alt itself and F10 arrive as system keys, which the
    // window procedure handles (Alt+Enter) and input translation leaves alone.
    bool system = altHeld || key.keysym.sym == SDLK_F10;

    // The low word is a repeat count of 1 and bits 16 to 23 hold the low byte of SDL's scancode.
    // Scancode 0x43 gives 0x430001.
    int64_t flags = 1 | (int64_t(key.keysym.scancode & 0xFF) << 16);
    if (altHeld)
        flags |= KEYFLAG_ALT_DOWN;
    // A release and an auto-repeat both follow a key that was already down; only a first press
    // leaves this bit clear.
    if (!down || key.repeat)
        flags |= KEYFLAG_PREVIOUS_DOWN;
    if (!down)
        flags |= KEYFLAG_RELEASED;

    uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back(WindowMessage{message, uint64_t(virtualKey), flags});

    // The editing keys also type their control characters, as text input expects.
    if (down && !system && context.textInput) {
        int character = 0;
        // AppendText drops control characters, so these four codes are queued from here alone.
        switch (key.keysym.sym) {
        case SDLK_BACKSPACE:
            character = 8;
            break;
        case SDLK_TAB:
            character = 9;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            character = 13;
            break;
        case SDLK_ESCAPE:
            character = 27;
            break;
        default:
            break;
        }
        if (character != 0)
            out.push_back(WindowMessage{WM_CHAR, uint64_t(character), flags & ~KEYFLAG_PREVIOUS_DOWN});
    }
}

// Typed text arrives as UTF-8; the game's text is 8-bit, so characters up to
// U+00FF become their byte and the rest are dropped.
void AppendText(const char* text, std::deque<WindowMessage>& out)
{
    // The lead byte gives the top bits and the number of bytes to follow. For C3 A9, C3 leaves 3
    // with one byte to come, and (3 << 6) | 0x29 is 0xE9, which is queued as one character.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t codePoint = 0;
        int extra = 0;
        if (*p < 0x80) {
            codePoint = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            codePoint = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            codePoint = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            codePoint = *p & 0x07;
            extra = 3;
        } else {
            ++p; // stray continuation byte
            continue;
        }
        ++p;
        bool complete = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The terminating zero is no continuation byte either, so a cut-off sequence ends here
            // without reading past the text. The byte that broke the sequence is not skipped; the
            // outer loop reads it as a new start.
            if ((*p & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (*p & 0x3F);
        }
        if (complete && codePoint >= 0x20 && codePoint <= 0xFF && codePoint != 0x7F)
            out.push_back(WindowMessage{WM_CHAR, uint64_t(codePoint), 1});
    }
}

// Keeps the context in step with the window while queueing the matching messages.
void AppendWindowEvent(const SDL_WindowEvent& window, SdlMessageContext& context,
                       std::deque<WindowMessage>& out)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_MOVED:
        // Kept because wheel messages need the window's origin to reach screen coordinates.
        context.clientX = window.data1;
        context.clientY = window.data2;
        out.push_back(WindowMessage{WM_MOVE, 0, MakeLParam(window.data1, window.data2)});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        context.clientWidth = window.data1;
        context.clientHeight = window.data2;
        out.push_back(WindowMessage{WM_SIZE, context.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                                    MakeLParam(window.data1, window.data2)});
        break;
    case SDL_WINDOWEVENT_RESIZED:
        // A size change the user made is complete.
        out.push_back(WindowMessage{WM_EXITSIZEMOVE, 0, 0});
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The stored size and maximized flag stay as they were, so a later restore or maximize
        // message does not report a size of 0.
        out.push_back(WindowMessage{WM_SIZE, SIZE_MINIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The flag is set before the message so that size changes still to come are reported as
        // maximized too. If the new size arrives only after this event, this message carries the
        // old one and the next WM_SIZE corrects it.
        context.maximized = true;
        out.push_back(
            WindowMessage{WM_SIZE, SIZE_MAXIMIZED, MakeLParam(context.clientWidth, context.clientHeight)});
        break;
    case SDL_WINDOWEVENT_RESTORED:
        context.maximized = false;
        out.push_back(
            WindowMessage{WM_SIZE, SIZE_RESTORED, MakeLParam(context.clientWidth, context.clientHeight)});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(WindowMessage{WM_CLOSE, 0, 0});
        break;
    case SDL_WINDOWEVENT_SHOWN:
        out.push_back(WindowMessage{WM_SHOWWINDOW, 1, 0});
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        out.push_back(WindowMessage{WM_SHOWWINDOW, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back(WindowMessage{WM_ACTIVATEAPP, 1, 0});
        out.push_back(WindowMessage{WM_SETFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back(WindowMessage{WM_ACTIVATEAPP, 0, 0});
        out.push_back(WindowMessage{WM_KILLFOCUS, 0, 0});
        break;
    default:
        break;
    }
}

// An id of 0 on either side matches, so a context without a window id takes events of every
// window, and events without a window reach every context.
bool ForOtherWindow(uint32_t eventWindow, const SdlMessageContext& context)
{
    return context.windowId != 0 && eventWindow != 0 && eventWindow != context.windowId;
}

} // namespace

// Appends to out and never clears it. Event types not listed add nothing.
void AppendWindowMessages(const SDL_Event& event, SdlMessageContext& context, std::deque<WindowMessage>& out)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (!ForOtherWindow(event.window.windowID, context))
            AppendWindowEvent(event.window, context, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!ForOtherWindow(event.key.windowID, context))
            AppendKey(event.key, context, out);
        break;
    case SDL_TEXTINPUT:
        // With text input off, typed text is dropped here, just as AppendKey then queues no
        // control characters.
        if (context.textInput && !ForOtherWindow(event.text.windowID, context))
            AppendText(event.text.text, out);
        break;
    case SDL_MOUSEMOTION:
        if (!ForOtherWindow(event.motion.windowID, context)) {
            // The cursor is set for every move over the client area.
            out.push_back(WindowMessage{WM_SETCURSOR, 0, MakeLParam(int(HTCLIENT), int(WM_MOUSEMOVE))});
            out.push_back(WindowMessage{WM_MOUSEMOVE, MouseKeyState(event.motion.state, SDL_GetModState()),
                                        MakeLParam(event.motion.x, event.motion.y)});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ForOtherWindow(event.button.windowID, context))
            break;
        uint32_t base;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            base = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            base = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            base = WM_MBUTTONDOWN;
            break;
        default:
            // Other mouse buttons produce no message.
            return;
        }
        // Each button's press, release and double-click messages are numbered in a row, so base +
        // 1 and base + 2 hold for all three buttons. Clicks counted 1, 2, 3, 4 give press,
        // double-click, press, double-click.
        uint32_t message = base; // press
        if (event.type == SDL_MOUSEBUTTONUP)
            message = base + 1; // release
        else if (event.button.clicks >= 2 && event.button.clicks % 2 == 0)
            message = base + 2; // the second press of a double-click
        // The button event holds no mask of held buttons, so SDL's current state is asked; motion
        // events bring their own.
        out.push_back(WindowMessage{message,
                                    MouseKeyState(SDL_GetMouseState(nullptr, nullptr), SDL_GetModState()),
                                    MakeLParam(event.button.x, event.button.y)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (ForOtherWindow(event.wheel.windowID, context))
            break;
        // The precise value keeps fractions of a notch from smooth wheels and touchpads.
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // Adding half a unit away from zero makes the truncating cast round to nearest in both
        // directions. With 120 units a notch, half a notch is 60.5 and becomes 60, and one notch
        // back is -120.5 and becomes -120.
        int delta = int(notches * WHEEL_DELTA + (notches < 0 ? -0.5f : 0.5f));
        // The delta has to fit a signed 16-bit half of wParam; without the clamp a huge scroll
        // would wrap and could change direction.
        delta = delta < -32768 ? -32768 : (delta > 32767 ? 32767 : delta);
        // The casts through 16 bits keep a negative delta's sign bits out of the upper part of
        // wParam: -120 becomes 0xFF88 in the high word, above the MK_ bits.
        uint64_t wParam = (uint64_t(uint16_t(int16_t(delta))) << 16) |
                          MouseKeyState(SDL_GetMouseState(nullptr, nullptr), SDL_GetModState());
        // Wheel positions travel in screen coordinates.
        out.push_back(WindowMessage{
            WM_MOUSEWHEEL, wParam,
            MakeLParam(event.wheel.mouseX + context.clientX, event.wheel.mouseY + context.clientY)});
        break;
    }
    default:
        break;
    }
}

} // namespace platform
