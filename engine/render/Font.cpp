#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"

namespace {
DrawDevice* s_pFontDevice = nullptr;
}

bool InitFontSystem(DrawDevice* drawDevice)
{
    if (!drawDevice) {
        LogWarning("InitFontSystem: no draw device\n");
        return false;
    }
    ShutdownFontSystem();
    s_pFontDevice = drawDevice;
    s_pFontDevice->AddRef();
    return true;
}

void ShutdownFontSystem()
{
    SafeRelease(s_pFontDevice);
}

const FontDesc& GetDefaultFontDesc()
{
    static const FontDesc desc;
    return desc;
}

void Font::DrawTextCentred(const char* text, float x, float y, const float rgba[4])
{
    // Glyphs are drawn by the font renderer, which is not part of the engine yet.
}

bool IsFontSystemReady()
{
    return s_pFontDevice != nullptr;
}
