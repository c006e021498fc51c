#pragma once
// Translation of SDL2 events and keys into the engine's window messages and
// virtual-key codes. Kept apart from the window so that tests can feed events
// without a display.
#include "platform/WindowMessages.h"

#include <SDL2/SDL.h>

#include <deque>

namespace platform {

// What the translation needs to know about the window receiving the events.
struct SdlMessageContext {
    uint32_t windowId = 0; // 0 accepts events of every window
    bool textInput = true; // make WM_CHAR messages
    int clientX = 0;       // client origin on the screen, for wheel positions
    int clientY = 0;
    int clientWidth = 0; // current client size, for WM_SIZE on minimise and restore
    int clientHeight = 0;
    bool maximized = false;
};

// The virtual key of an SDL key. With sided set, Shift, Ctrl and Alt give their
// left and right codes (VK_LSHIFT ...); otherwise the generic ones (VK_SHIFT ...),
// as keyboard messages carry them. 0 for keys without a virtual key.
int VirtualKeyFromSdlKey(SDL_Keycode key, bool sided);

// Appends the window messages that one SDL event makes (none for events that
// do not concern the window). Updates the context's size and position fields
// from window events.
void AppendWindowMessages(const SDL_Event& event, SdlMessageContext& context, std::deque<WindowMessage>& out);

} // namespace platform
