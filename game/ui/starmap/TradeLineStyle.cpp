#include "game/ui/starmap/TradeLineStyle.h"

#include "engine/core/ScriptReader.h"
#include "engine/render/Texture.h"

#include <strings.h>

#include <cstdlib>

TradeLineStyle::TradeLineStyle(const char* scriptFile, const char* blockName)
{
    Load(scriptFile, blockName);
}

TradeLineStyle::~TradeLineStyle()
{
    ReleaseTexture();
}

void TradeLineStyle::ReleaseTexture()
{
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

bool TradeLineStyle::Load(const char* scriptFile, const char* blockName)
{
    if (!scriptFile || !*scriptFile || !blockName || !*blockName)
        return false;
    return ReadLineStyleBlock(scriptFile, blockName,
                              [this](const ScriptEntry& entry) { ApplyKey(entry.m_Key, entry.m_Value); });
}

void TradeLineStyle::ApplyKey(const char* key, const char* value)
{
    if (strcasecmp(key, "LineTexture") == 0) {
        ReleaseTexture();
        m_TextureName = value;
        m_pTexture = LoadLineTexture(value);
    } else if (strcasecmp(key, "LineRect") == 0) {
        ParseIntRect(value, m_LineRect);
    } else if (strcasecmp(key, "GapLength") == 0) {
        m_GapLength = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "LineWidth") == 0) {
        m_LineWidth = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "LoopTime") == 0) {
        m_LoopTime = static_cast<float>(atof(value));
    } else {
        OnUnknownKey(key, value);
    }
}
