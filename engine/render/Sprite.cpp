#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"

namespace {
DrawDevice* s_pSpriteDevice = nullptr;
}

bool InitSpriteInterface(DrawDevice* device)
{
    if (!device) {
        LogWarning("InitSpriteInterface: no draw device\n");
        return false;
    }
    SafeRelease(s_pSpriteDevice);
    s_pSpriteDevice = device;
    s_pSpriteDevice->AddRef();
    return true;
}

bool InitSprites(DrawDevice* device)
{
    return InitSpriteInterface(device);
}

void ShutdownSprites()
{
    SafeRelease(s_pSpriteDevice);
}

bool AreSpritesReady()
{
    return s_pSpriteDevice != nullptr;
}
