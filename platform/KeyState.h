#pragma once
// The keyboard and mouse buttons as they are now, by virtual-key code
// (platform/WindowMessages.h), for modifier and hot-key polling.

namespace platform {

// Whether the key or mouse button of a virtual key is held now. The generic
// VK_SHIFT, VK_CONTROL and VK_MENU are down when either side is. False while the
// video system is not started.
bool IsVirtualKeyDown(int virtualKey);

} // namespace platform
