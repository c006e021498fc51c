#pragma once
// The look of the star map's trade lines: the "TradeLine" block of
// GUI/StarMap/Lines.script in the star map line styles' format (keys without
// case, nested blocks skipped). The trade display draws its bands with it.
#include "game/ui/starmap/LineStyle.h"

#include <cstdint>
#include <string>

class Texture;

class TradeLineStyle {
public:
    // Reads the block; an empty file or block name reads nothing.
    TradeLineStyle(const char* scriptFile = kStarMapLinesFile, const char* blockName = "TradeLine");
    virtual ~TradeLineStyle();
    TradeLineStyle(const TradeLineStyle&) = delete;
    TradeLineStyle& operator=(const TradeLineStyle&) = delete;

    // Every top-level block of that name; a missing file leaves the defaults.
    bool Load(const char* scriptFile, const char* blockName);
    void ApplyKey(const char* key, const char* value);
    // Keys the block reader does not know; the trade line has none.
    virtual void OnUnknownKey(const char* key, const char* value) {}

    Texture* GetTexture() const { return m_pTexture; }
    const std::string& GetTextureName() const { return m_TextureName; }

    int32_t m_LineRect[4] = {};
    float m_GapLength = 0.0f;
    float m_LineWidth = 0.0f;
    float m_LoopTime = 1.0f;

private:
    void ReleaseTexture();

    Texture* m_pTexture = nullptr;
    std::string m_TextureName;
};
