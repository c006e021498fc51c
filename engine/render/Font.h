#pragma once
// The font system: fonts shared through the Font Dictionary. Started by the
// engine start-up after the key map and before the simple painter.
//
// A Font names a face, a height and a style. Glyph drawing arrives with the
// font renderer; until then a font draws nothing, and its users place their
// texts as they will be drawn.
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <string>

class DrawDevice;

// Font style flags.
constexpr uint32_t FONT_STYLE_BOLD = 0x1;
constexpr uint32_t FONT_STYLE_ITALIC = 0x2;

struct FontDesc {
    std::string m_FaceName = "Arial";
    int32_t m_Height = 14;
    uint32_t m_Style = 0;
};

// The application's default font.
const FontDesc& GetDefaultFontDesc();

class Font : public RefCounted {
public:
    explicit Font(const FontDesc& desc) : m_Desc(desc) {}
    const FontDesc& GetDesc() const { return m_Desc; }
    int32_t GetLineHeight() const { return m_Desc.m_Height; }
    // Draws a text centred on a point of the render target, in red, green,
    // blue and alpha (0 to 1).
    void DrawTextCentred(const char* text, float x, float y, const float rgba[4]);

private:
    FontDesc m_Desc;
};

// False for a null device; keeps the device (counted).
bool InitFontSystem(DrawDevice* drawDevice);
void ShutdownFontSystem();
bool IsFontSystemReady();
