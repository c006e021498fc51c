/*
 * Wraps a few SDL video calls, guarding them against null pointers or a stopped video system where
 * needed.
 */
#include "platform/Video.h"

#include <SDL2/SDL.h>

namespace platform {

std::vector<ScreenMode> GetScreenModes()
{
    std::vector<ScreenMode> modes;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return modes;
    int count = SDL_GetNumDisplayModes(0);
    // A failed count is negative, so the loop body does not run and the list stays empty.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // Drops 16-bit formats such as RGB565; one size may appear several times with different
        // refresh rates.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) >= 24)
            modes.push_back(ScreenMode{mode.w, mode.h, mode.refresh_rate});
    }
    return modes;
}

void SetWindowClassName(const char* name)
{
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", name ? name : "");
}

void SetSystemCursor(void* cursor)
{
    if (cursor)
        SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void* CreateStandardCursor(StandardCursor which)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    SDL_SystemCursor id =
        which == StandardCursor::NotAllowed ? SDL_SYSTEM_CURSOR_NO : SDL_SYSTEM_CURSOR_ARROW;
    return SDL_CreateSystemCursor(id);
}

void FreeStandardCursor(void* cursor)
{
    if (cursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

const char* GetLastErrorText()
{
    // The text lives in SDL's own buffer, so copy it before another SDL call can overwrite it.
    const char* text = SDL_GetError();
    return text ? text : "";
}

} // namespace platform
