/*
 * Turns scripted input into SDL events for one window and remembers which keys and buttons are
 * down. Each push first checks that the system window exists; keys, buttons and text then go onto
 * SDL's queue with that window's id, while a mouse move warps the cursor instead. SDL does not
 * update its own key or button state for pushed events, so two lists shared by the whole process
 * hold it. They supply the modifier bits of key events and answer the polling function until a
 * release or a full reset.
 */
#include "platform/SyntheticInput.h"

#include "platform/SdlSupport.h"
#include "platform/Window.h"
#include "platform/system/PlatformLog.h"

#include <SDL2/SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Pushed presses not yet released: SDL key codes, and mouse buttons as their
// virtual keys.
std::vector<SDL_Keycode> s_HeldKeys;
std::vector<int> s_HeldButtons;

// Looks the window up by id on each call, so the id of a window already destroyed gives null just
// as id 0 does.
SDL_Window* SystemWindow(Window& window, const char* caller)
{
    SDL_Window* system =
        window.GetSystemWindowId() ? SDL_GetWindowFromID(window.GetSystemWindowId()) : nullptr;
    if (!system)
        LogWarning("%s: no system window to send input to\n", caller);
    return system;
}

bool Push(SDL_Event& event, const char* caller)
{
    if (SDL_PushEvent(&event) < 0) {
        LogWarning("%s: event refused: %s\n", caller, SDL_GetError());
        return false;
    }
    return true;
}

uint16_t ModifierOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LCTRL:
        return KMOD_LCTRL;
    case SDLK_RCTRL:
        return KMOD_RCTRL;
    case SDLK_LSHIFT:
        return KMOD_LSHIFT;
    case SDLK_RSHIFT:
        return KMOD_RSHIFT;
    case SDLK_LALT:
        return KMOD_LALT;
    case SDLK_RALT:
        return KMOD_RALT;
    case SDLK_LGUI:
        return KMOD_LGUI;
    case SDLK_RGUI:
        return KMOD_RGUI;
    default:
        return 0;
    }
}

// Rebuilt from the held keys each time, so with both Shift keys down, releasing the left one still
// leaves KMOD_RSHIFT set.
uint16_t HeldModifiers()
{
    uint16_t modifiers = 0;
    for (SDL_Keycode key : s_HeldKeys)
        modifiers |= ModifierOf(key);
    return modifiers;
}

// Buttons are kept as virtual keys so that polling can compare them directly; 0 marks a number
// without a mapping, which the caller must reject.
int ButtonVirtualKey(int32_t button)
{
    switch (button) {
    case SYNTHETIC_BUTTON_LEFT:
        return VK_LBUTTON;
    case SYNTHETIC_BUTTON_MIDDLE:
        return VK_MBUTTON;
    case SYNTHETIC_BUTTON_RIGHT:
        return VK_RBUTTON;
    default:
        return 0;
    }
}

template <typename T> void SetHeld(std::vector<T>& held, T value, bool down)
{
    // Any earlier entry goes first, so a key pressed twice is listed once and a single release
    // clears it.
    held.erase(std::remove(held.begin(), held.end(), value), held.end());
    if (down)
        held.push_back(value);
}

} // namespace

int32_t SyntheticKeyFromName(const std::string& name)
{
    // The short names a script writes for the modifiers.
    if (strcasecmp(name.c_str(), "Ctrl") == 0)
        return SDLK_LCTRL;
    if (strcasecmp(name.c_str(), "Shift") == 0)
        return SDLK_LSHIFT;
    if (strcasecmp(name.c_str(), "Alt") == 0)
        return SDLK_LALT;
    if (name.empty())
        return 0;
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    return key == SDLK_UNKNOWN ? 0 : int32_t(key);
}

bool PushMouseMove(Window& window, int32_t x, int32_t y)
{
    SDL_Window* system = SystemWindow(window, "PushMouseMove");
    if (!system)
        return false;
    // A warp moves SDL's own cursor too (the position the game polls); the
    // video driver reports the move as a motion event.
    SDL_WarpMouseInWindow(system, x, y);
    return true;
}

bool PushMouseButton(Window& window, int32_t x, int32_t y, int32_t button, bool down)
{
    SDL_Window* system = SystemWindow(window, "PushMouseButton");
    if (!system)
        return false;
    const int virtualKey = ButtonVirtualKey(button);
    if (virtualKey == 0) {
        LogWarning("PushMouseButton: no mouse button %d\n", button);
        return false;
    }
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = window.GetSystemWindowId();
    event.button.button = uint8_t(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    if (!Push(event, "PushMouseButton"))
        return false;
    // Recorded only once SDL has taken the event, so a refused press does not count as held.
    SetHeld(s_HeldButtons, virtualKey, down);
    return true;
}

bool PushKey(Window& window, int32_t key, bool down)
{
    if (!SystemWindow(window, "PushKey"))
        return false;
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(SDL_Keycode(key));
    if (key == 0 || scancode == SDL_SCANCODE_UNKNOWN) {
        LogWarning("PushKey: unknown key %d\n", key);
        return false;
    }
    // The list changes before the event is built, so a modifier's own press carries its bit and
    // its release does not. Left Ctrl down, then O down, gives both events KMOD_LCTRL.
    SetHeld(s_HeldKeys, SDL_Keycode(key), down);
    // The modifiers held as SDL reports them to the mouse and key messages.
    SDL_SetModState(SDL_Keymod(HeldModifiers()));
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = window.GetSystemWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_Keycode(key);
    event.key.keysym.mod = HeldModifiers();
    return Push(event, "PushKey");
}

bool PushText(Window& window, const std::string& text)
{
    if (!SystemWindow(window, "PushText"))
        return false;
    // One event carries at most 31 bytes; UTF-8 sequences are not split.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        // Backs up while the byte at the cut continues a UTF-8 sequence. With a three-byte
        // character at bytes 30 to 32, the cut moves from 31 to 30 and the character opens the
        // next event. Stopping at start + 1 keeps the loop advancing even on malformed text.
        while (end > start + 1 && end < text.size() && (uint8_t(text[end]) & 0xC0) == 0x80)
            --end;
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.timestamp = SDL_GetTicks();
        event.text.windowID = window.GetSystemWindowId();
        memcpy(event.text.text, text.data() + start, end - start);
        if (!Push(event, "PushText"))
            return false;
        start = end;
    }
    return true;
}

bool IsSyntheticKeyHeld(int virtualKey)
{
    if (std::find(s_HeldButtons.begin(), s_HeldButtons.end(), virtualKey) != s_HeldButtons.end())
        return true;
    // Both codes are compared, so a held left Shift answers to VK_LSHIFT and VK_SHIFT alike.
    for (SDL_Keycode key : s_HeldKeys)
        if (VirtualKeyFromSdlKey(key, true) == virtualKey || VirtualKeyFromSdlKey(key, false) == virtualKey)
            return true;
    return false;
}

// Clears only the records and SDL's modifier state; no release events are queued.
void ReleaseSyntheticKeys()
{
    s_HeldKeys.clear();
    s_HeldButtons.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetModState(KMOD_NONE);
}

} // namespace platform
