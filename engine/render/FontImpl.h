#pragma once
// One shared font: the face file found through fontconfig and rasterised with
// FreeType into a glyph atlas of the bytes 32 to 255 (read as Latin-1 code
// points), its line metrics and the 256-entry width table the layout wraps
// with. Glyphs are drawn as quads through the shared sprite batch. Made by the
// Font Dictionary (or by a SpriteTextFont for itself) on the font system's
// device; a face that cannot be read ends the program, as a font that cannot be
// made does.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"
#include "engine/render/Font.h"

#include <cstdint>
#include <string>

// A rectangle by its edges, as the layout works on it.
struct TextRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A scale and a translation applied to laid-out glyphs (x' = x * scale + offset).
struct TextTransform {
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
};

// The creation record of a font.
struct FontCreateDesc {
    int32_t Height = 0;
    uint32_t Width = 0;
    uint32_t Weight = 400;
    uint32_t MipLevels = 1;
    bool Italic = false;
    uint8_t CharSet = 1;
    uint8_t OutputPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    std::string FaceName; // at most 31 characters
};

// Height |height|, weight 700 for bold else 400, mip levels 1 (0 with
// mipLevelsZero), italic from bit 1, the first 31 characters of the face.
FontCreateDesc FontDescToD3DX(const FontDesc& desc, bool mipLevelsZero);

class FontImpl : public RefCounted, public IDeviceClient {
public:
    explicit FontImpl(const FontDesc& desc);
    ~FontImpl() override;

    // The atlas is a managed texture: nothing is lost with the device.
    void OnLostDevice() override;
    bool OnResetDevice() override;

    // Lays out and draws (or with DT_CALCRECT measures) text in rect: single
    // line with DT_SINGLELINE, else broken at line feeds and carriage returns
    // (CR LF is one break); horizontal and vertical alignment; clipped to rect
    // unless DT_NOCLIP. DT_CALCRECT sets rect to the laid-out text's box. The
    // height of the text; length -1 means up to the terminating zero.
    int DrawText(const TextTransform* transform, const char* text, int length, TextRect* rect,
                 uint32_t format, uint32_t colour);

    const FontDesc& GetDesc() const { return m_Desc; }
    const FontCreateDesc& GetCreateDesc() const { return m_CreateDesc; }
    // The text-metric height: the line height, |height| of the description.
    int32_t GetMetricHeight() const { return m_LineHeight; }
    int32_t GetAscent() const { return m_Ascent; }
    const int32_t* GetWidths() const { return m_Widths; }
    const std::string& GetFile() const { return m_File; }
    unsigned GetAtlasTexture() const { return m_Atlas; }

    // Points every face at one file (empty: the normal search); for tools and tests.
    static void SetFileOverride(const std::string& path);
    // The face file for a description: the override, else fontconfig's match
    // ("Arial" asks for Liberation Sans), else Liberation Sans in the system's
    // font folder.
    static std::string FindFaceFile(const FontDesc& desc);

private:
    struct Glyph {
        int16_t m_X = 0, m_Y = 0; // atlas position
        int16_t m_Width = 0, m_Height = 0;
        int16_t m_Left = 0, m_Top = 0; // bearing from the pen and the baseline
    };

    bool Rasterise(std::string& error);
    void AddGlyphQuad(const TextTransform* transform, const Glyph& glyph, float x, float y,
                      const TextRect* clip, uint32_t colour);

    FontDesc m_Desc;
    FontCreateDesc m_CreateDesc;
    std::string m_File;
    int32_t m_LineHeight = 0;
    int32_t m_Ascent = 0;
    int32_t m_Widths[256] = {};
    Glyph m_Glyphs[256];
    unsigned m_Atlas = 0;
    int32_t m_AtlasWidth = 0;
    int32_t m_AtlasHeight = 0;
    bool m_bRegistered = false;
};
