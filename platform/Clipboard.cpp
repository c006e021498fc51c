/*
 * Chooses on every call between SDL's clipboard and one process-wide string, so the choice follows
 * the video state of that moment. Text copied before video starts stays in the string and is not
 * carried over to the system clipboard later.
 */
#include "platform/Clipboard.h"

#include "platform/system/PlatformLog.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace platform {

namespace {

// The clipboard of runs without a window system.
std::string g_ProcessClipboard;

// The null test covers SDL reporting no current driver, which counts as having no window system
// and must not reach strcmp.
bool UsesSystemClipboard()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

} // namespace

bool SetClipboardText(const std::string& text)
{
    if (!UsesSystemClipboard()) {
        g_ProcessClipboard = text;
        return true;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        LogWarning("SetClipboardText: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool HasClipboardText()
{
    if (!UsesSystemClipboard())
        return !g_ProcessClipboard.empty();
    return SDL_HasClipboardText() == SDL_TRUE;
}

bool GetClipboardText(std::string* out)
{
    out->clear();
    if (!UsesSystemClipboard()) {
        *out = g_ProcessClipboard;
        return !out->empty();
    }
    // SDL hands over an allocated string, so it is copied into out before SDL_free.
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    *out = text;
    SDL_free(text);
    return !out->empty();
}

} // namespace platform
