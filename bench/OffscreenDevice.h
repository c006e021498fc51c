// links: engine_render
#pragma once
// A hidden window on the offscreen video driver and its GL draw device: what
// every benchmark that draws starts from.
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "platform/Window.h"

#include <cstdlib>
#include <memory>

struct OffscreenDevice {
    std::unique_ptr<platform::Window> window;
    DrawDevice* device = nullptr;

    bool Open(const char* title, int width, int height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SetConsoleVerbosity(0);
        platform::WindowDesc desc;
        desc.title = title;
        desc.clientWidth = width;
        desc.clientHeight = height;
        desc.hidden = true;
        window = platform::Window::Create(desc);
        if (!window)
            return false;
        device = DrawDevice::Create(window.get(), width, height, 0, 0, true, true);
        return device != nullptr;
    }
    void Close()
    {
        SafeRelease(device);
        window.reset();
    }
};
