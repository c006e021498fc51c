#pragma once
// OpenGL contexts apart from the window's own: whether one can be made on this
// display at all, and whether one is current on the calling thread.
#include <string>

namespace platform {

// Whether an OpenGL core context of the given version can be made on this
// display: a hidden window and context are made and dropped again. On failure
// outError holds the system's reason.
bool CanCreateGLContext(int majorVersion, int minorVersion, std::string& outError);

// Whether a GL context is current on the calling thread.
bool HasCurrentGLContext();

} // namespace platform
