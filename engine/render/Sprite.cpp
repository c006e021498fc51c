#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SpriteTable.h"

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
    // A table that does not load leaves every picture empty but does not stop
    // the start.
    const bool ready = InitSpriteInterface(device);
    SpriteTable::Load();
    return ready;
}

void ShutdownSprites()
{
    SpriteTable::Clear();
    SafeRelease(s_pSpriteDevice);
}

bool AreSpritesReady()
{
    return s_pSpriteDevice != nullptr;
}

bool Sprite::Load(const std::string& file, const int32_t* rect)
{
    Clear();
    if (file.empty())
        return false;
    m_TextureName = file;
    if (rect)
        for (int i = 0; i < 4; ++i)
            m_Rect[i] = rect[i];
    return true;
}

bool Sprite::LoadFromTable(const SpriteEntry& entry)
{
    const int32_t rect[4] = {entry.m_X, entry.m_Y, entry.m_Width, entry.m_Height};
    return Load(entry.m_File, rect);
}

void Sprite::Clear()
{
    m_TextureName.clear();
    for (int32_t& value : m_Rect)
        value = 0;
}
