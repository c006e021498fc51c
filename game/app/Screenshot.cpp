/*
 * Takes a screenshot when the Print key is released: the scene is drawn once more, with or without
 * the interface, and the back buffer is saved as a TGA file under the next free numbered name. The
 * name counter is shared by all calls and moves on with each name tried.
 */
#include "game/app/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
int32_t s_ScreenshotCounter = 0;
} // namespace

bool ScreenshotKey::OnScreenshotKey(const InputEvent& event)
{
    // The type is tested first, because the key fields are meant only for key events.
    if (event.type != InputEventType::Key || event.key.action != KEY_ACTION_RELEASED ||
        event.key.key != KEY_PRINT)
        return false;
    bool keepInterface = (GetModifierState() & MODIFIER_SHIFT) != 0;
    TakeScreenshot(m_Application, m_bDirectCopy != 0, keepInterface);
    return true;
}

void TakeScreenshot(Application& application, bool directCopy, bool keepInterface)
{
    DrawDevice* device = application.GetDrawDevice();
    if (!device)
        return;
    // The interface's state is remembered and put back at the end, so one that was already hidden
    // stays hidden.
    bool visible = application.IsUIVisible();
    if (!keepInterface)
        application.SetUIVisible(false);
    device->BeginScene();
    application.OnRender();
    device->EndScene();
    SaveScreenshot(device, directCopy);
    application.SetUIVisible(visible);
}

bool SaveScreenshot(DrawDevice* device, bool directCopy)
{
    char name[1024];
    NextScreenshotName(name, "tga", sizeof(name));
    std::error_code error;
    // An existing directory is no error here; if it cannot be created, the save below decides the
    // result.
    std::filesystem::create_directory("Screenshots", error);
    LogDebug("Generating screenshot \"%s\"...\n", name);
    if (!device || !device->SaveBackBufferToTGA(0, name, directCopy)) {
        LogPrint(2, "Failed to generate screenshot!\n");
        return false;
    }
    return true;
}

void NextScreenshotName(char* buffer, const char* extension, size_t size)
{
    if (!buffer || size == 0)
        return;
    std::error_code error;
    for (;;) {
        // The number is padded to four digits: counter 7 gives "Screenshots/screen0007.tga". If
        // that file exists, the loop goes on with 8.
        int length = snprintf(buffer, size, "Screenshots/screen%04i.%s", s_ScreenshotCounter,
                              extension ? extension : "");
        ++s_ScreenshotCounter;
        // A name cut short names no screenshot: trying on would not change it.
        if (length < 0 || size_t(length) >= size || !std::filesystem::exists(buffer, error))
            return;
    }
}

void ResetScreenshotCounter()
{
    s_ScreenshotCounter = 0;
}
