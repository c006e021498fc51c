/*
 * Polls three sources in turn: presses the program made itself, the mouse buttons, then SDL's
 * keyboard table. The first source answers even before SDL's video starts; the other two need it.
 */
#include "platform/KeyState.h"

#include "platform/SdlSupport.h"
#include "platform/SyntheticInput.h"

#include <SDL2/SDL.h>

namespace platform {

bool IsVirtualKeyDown(int virtualKey)
{
    // Presses the program pushed itself are not in SDL's own key state.
    if (IsSyntheticKeyHeld(virtualKey))
        return true;
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
        uint32_t mask = virtualKey == VK_LBUTTON   ? SDL_BUTTON_LMASK
                        : virtualKey == VK_RBUTTON ? SDL_BUTTON_RMASK
                                                   : SDL_BUTTON_MMASK;
        return (buttons & mask) != 0;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // SDL's table is indexed by scancode, so each held key is translated and compared in both
    // forms. A held left Shift matches VK_LSHIFT through the sided form and VK_SHIFT through the
    // other.
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!state[scancode])
            continue;
        SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
        if (VirtualKeyFromSdlKey(key, true) == virtualKey || VirtualKeyFromSdlKey(key, false) == virtualKey)
            return true;
    }
    return false;
}

} // namespace platform
