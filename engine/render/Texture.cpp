#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"

namespace {
DrawDevice* s_pTextureDevice = nullptr;
}

bool InitTextureSystem(DrawDevice* drawDevice)
{
    if (!drawDevice) {
        LogWarning("InitTextureSystem: no draw device\n");
        return false;
    }
    ShutdownTextureSystem();
    s_pTextureDevice = drawDevice;
    s_pTextureDevice->AddRef();
    return true;
}

void ShutdownTextureSystem()
{
    SafeRelease(s_pTextureDevice);
}

DrawDevice* GetTextureDevice()
{
    return s_pTextureDevice;
}
