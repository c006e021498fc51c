#pragma once
// The video system beyond one window: the display's full-screen modes, the name
// desktops group the game's windows by, the system cursor, and the text of the
// last failure.
#include <vector>

namespace platform {

struct ScreenMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0; // hertz
};

// The full-screen modes of the first display with at least 24 bits per pixel,
// in the system's order; empty while the video system is not started.
std::vector<ScreenMode> GetScreenModes();

// The class name desktops group windows by; takes effect for windows made after.
void SetWindowClassName(const char* name);

// Shows a cursor the platform layer made; null leaves the current one.
void SetSystemCursor(void* cursor);

// The system's standard pointers.
enum class StandardCursor {
    Arrow,
    NotAllowed,
};
// Makes one of the system's standard pointers for SetSystemCursor; null while
// the video system is not started or has no pointers (the offscreen driver).
void* CreateStandardCursor(StandardCursor which);
// Frees a pointer CreateStandardCursor made; null is ignored. Once the video
// system has stopped, it has freed its pointers itself and this does nothing.
void FreeStandardCursor(void* cursor);

// The text of the video system's last failure; "" when there is none.
const char* GetLastErrorText();

} // namespace platform
