#pragma once
// A hidden window of the given client size for the tests that draw offscreen;
// null when the video driver gives none.
#include "platform/Window.h"

#include <memory>

namespace qvtest {

inline std::unique_ptr<platform::Window> CreateHiddenWindow(const char* title, int width, int height)
{
    platform::WindowDesc desc;
    desc.title = title;
    desc.clientWidth = width;
    desc.clientHeight = height;
    desc.hidden = true;
    return platform::Window::Create(desc);
}

} // namespace qvtest
