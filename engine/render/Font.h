#pragma once
// The font system: every text of the game is drawn and measured through Font
// handles. A FontDesc names a face, a pixel height and style bits; the Font
// Dictionary keeps one FontImpl (a rasterised glyph atlas and a width table)
// per distinct description, so every label asking for the same font shares
// one. Drawing and measuring go through the same layout (DrawTextWrapped), so
// layout and drawing always agree. Started by the engine start-up after the key
// map and before the simple painter; every Font must be released before
// ShutdownFontSystem.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

class DrawDevice;
class FontImpl;

// Style bits of a FontDesc. U and S change nothing in the drawn font; they only
// make a distinct dictionary entry (a caller can keep two sets of the same font).
constexpr uint8_t FONT_STYLE_BOLD = 0x01;
constexpr uint8_t FONT_STYLE_ITALIC = 0x02;
constexpr uint8_t FONT_STYLE_U = 0x04;
constexpr uint8_t FONT_STYLE_S = 0x08;
constexpr uint8_t FONT_STYLE_SHADOW = 0x10;

struct FontDesc {
    std::string m_FaceName = "Arial";
    int32_t m_Height = 16; // pixels; the font is made with the absolute value
    uint8_t m_Style = 0;   // five bits, FONT_STYLE_*

    // Copies the whole face, the height and the five style bits; screens copy a
    // font's description this way before changing its height or a flag.
    FontDesc& Assign(const FontDesc& other);
    // "%s %d" of face and height, then " B", " I", " U", " S", " D" for each set
    // style bit 0 to 4 (at most 255 characters).
    std::string ToString() const;
    bool operator<(const FontDesc& other) const { return ToString() < other.ToString(); }
};

// Orders two descriptions by their key texts.
struct FontDescLess {
    bool operator()(const FontDesc& a, const FontDesc& b) const { return a.ToString() < b.ToString(); }
};

// The description of a handle without a font: "Arial", 16, no style bits.
const FontDesc& GetDefaultFontDesc();

// Text format bits of the layout.
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

// Alignment of a text in its rectangle: the low byte of m_Align holds two
// signed 4-bit fields, horizontal in bits 0-3 (0 left, 1 centre, 2 right) and
// vertical in bits 4-7 (0 top, 1 centre, 2 bottom).
struct TextAlign {
    static constexpr uint8_t FLAG_MULTILINE = 0x1;
    static constexpr uint8_t FLAG_WORDWRAP = 0x2;

    uint32_t m_Align = 0;
    uint8_t m_Flags = 0;

    TextAlign() = default;
    TextAlign(int horizontal, int vertical, uint8_t flags = 0)
        : m_Align(uint32_t(horizontal & 0xF) | (uint32_t(vertical & 0xF) << 4)), m_Flags(flags)
    {
    }
    int GetHorizontal() const { return int(int8_t(uint8_t(m_Align << 4))) >> 4; }
    int GetVertical() const { return int(int8_t(uint8_t(m_Align & 0xF0))) >> 4; }
};

// The format bits of an alignment (null: left, top, single line). A field
// outside 0 to 2 stops the conversion there, keeping the bits gathered so far,
// and gives false.
bool TextAlignToFormat(const TextAlign* align, uint32_t* format);

// A handle on a shared font; copies share the font too.
class Font {
public:
    Font() = default;
    explicit Font(const FontDesc& desc);
    Font(const Font& other);
    Font& operator=(const Font& other);
    virtual ~Font();

    // Gives back any held font, then takes the dictionary's font for desc;
    // false (logged with the face) when there is none.
    bool Load(const FontDesc& desc);
    void Release();
    bool IsLoaded() const { return m_pImpl != nullptr; }
    FontImpl* GetImpl() const { return m_pImpl; }

    // The held font's description, else the default one.
    FontDesc GetDesc() const;
    // The font's line height, 2 more with the shadow bit; 0 without a font.
    int GetLineHeight() const;

    // Draws text into rect (x, y, width, height) with the alignment (null: left,
    // top, single line) and colour (four floats; null is white), clipped to the
    // rectangle unless noClip. The height of the drawn text; 0 without a font or
    // for a null or empty text.
    int DrawText(const char* text, const Rect& rect, const TextAlign* align, const float* colour,
                 bool noClip) const;
    // The rectangle DrawText would fill (x, y, width, height) when laid out in a
    // width of maxWidth; all zero without a font. length -1: up to the zero.
    void MeasureText(Rect* out, const char* text, int length, const TextAlign* align, int maxWidth) const;
    void MeasureString(Rect* out, const char* text, const TextAlign* align, int maxWidth) const;
    // Width laid out left and top, without word wrap; 0 for a null or empty text.
    int MeasureWidth(const char* text, int length, bool multiLine) const;
    int GetTextWidth(const char* text, bool multiLine) const;
    int GetCharWidth(char c) const;
    // Height laid out left and top, multi-line, wrapped to maxWidth when asked.
    int GetTextHeight(const char* text, int maxWidth, bool wordWrap) const;

    // The text centred on a point, not clipped.
    void DrawTextCentred(const char* text, float x, float y, const float rgba[4]) const;

private:
    FontImpl* m_pImpl = nullptr;
};

// False for a null device; keeps the device (counted) and makes the Font
// Dictionary.
bool InitFontSystem(DrawDevice* drawDevice);
// Deletes the dictionary (reporting fonts still held) and releases the device.
void ShutdownFontSystem();
bool IsFontSystemReady();
// The device the fonts draw on; null while the system is not started.
DrawDevice* GetFontDevice();
// The width of a text in the default face at a height, measured with a font the
// system keeps for measuring; 0 while the system is not started.
int32_t MeasureTextWithDefaultFace(const char* text, size_t length, int32_t height);
