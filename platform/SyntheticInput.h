#pragma once
// Input made by the program itself (the test-driving input script) as real
// system events: they travel through SDL's event queue and the window's
// translation exactly as a person's would. Keys and mouse buttons pressed so
// stay held, for the key-state polling, until their release is pushed.
#include <cstdint>
#include <string>

namespace platform {

class Window;

// SDL's mouse button numbers.
constexpr int SYNTHETIC_BUTTON_LEFT = 1;
constexpr int SYNTHETIC_BUTTON_MIDDLE = 2;
constexpr int SYNTHETIC_BUTTON_RIGHT = 3;

// The key code of a key name as SDL spells it ("Return", "Escape", "F6", "O",
// "Left Ctrl"; "Ctrl", "Shift" and "Alt" name the left keys); 0 when the name
// is unknown.
int32_t SyntheticKeyFromName(const std::string& name);

// Each returns false (logged) when the window has no system window behind it
// or SDL refuses the event.
bool PushMouseMove(Window& window, int32_t x, int32_t y);
bool PushMouseButton(Window& window, int32_t x, int32_t y, int32_t button, bool down);
bool PushKey(Window& window, int32_t key, bool down);
bool PushText(Window& window, const std::string& text);

// Whether a pushed press of the virtual key (platform/WindowMessages.h) has
// not been released yet.
bool IsSyntheticKeyHeld(int virtualKey);
// Forgets every held key and button (the end of a script).
void ReleaseSyntheticKeys();

} // namespace platform
