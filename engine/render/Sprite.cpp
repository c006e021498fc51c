#include "engine/render/Sprite.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"

namespace {
DrawDevice* s_pSpriteDevice = nullptr;
}

bool InitSpriteInterface()
{
    IApplication* application = IApplication::Get();
    DrawDevice* device = application ? application->GetDrawDevice() : nullptr;
    if (!device) {
        LogWarning("InitSpriteInterface: no draw device\n");
        return false;
    }
    SafeRelease(s_pSpriteDevice);
    s_pSpriteDevice = device;
    s_pSpriteDevice->AddRef();
    return true;
}

bool InitSprites()
{
    return InitSpriteInterface();
}

void ShutdownSprites()
{
    SafeRelease(s_pSpriteDevice);
}

bool AreSpritesReady()
{
    return s_pSpriteDevice != nullptr;
}
