#pragma once
// The system clipboard as bytes of text. Goes through SDL when a real video
// driver runs; under the offscreen driver, or before SDL's video starts, the
// text is kept inside the process so that tests and headless runs still copy
// and paste.
#include <string>

namespace platform {

// Replaces the clipboard's text; an empty text empties it. False when the
// system clipboard refused it.
bool SetClipboardText(const std::string& text);
// Whether the clipboard holds a non-empty text.
bool HasClipboardText();
// The clipboard's text; false (out emptied) when there is none.
bool GetClipboardText(std::string* out);

} // namespace platform
