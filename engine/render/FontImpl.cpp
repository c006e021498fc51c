/*
 * Rasterises one font into a texture atlas with a table of advance widths, then lays out and draws
 * text from these two. The constructor does the costly part once: it finds a face file, renders
 * the characters 32 to 255 with FreeType, packs them and uploads the texture, so it needs a
 * started font system and a current GL context. After that DrawText splits the text into lines,
 * places each by the width table and hands glyphs to AddGlyphQuad, which clips them and adds them
 * to the sprite batch. One byte of text is one character throughout.
 */
#include "engine/render/FontImpl.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteInterfaceProxy.h"
#include "engine/render/VertexBatch2D.h"

#include <epoxy/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string s_FileOverride;

// Glyphs larger than this are not rasterised bigger: the atlas must fit a texture.
constexpr int32_t kMaxPixelHeight = 256;

const char* const kLiberationFolders[] = {"/usr/share/fonts/truetype/liberation2/",
                                          "/usr/share/fonts/truetype/liberation/"};

// Takes the first folder that has the file. If neither has it, the path in the first folder is
// returned anyway, so that opening it fails later and the log names a real path.
std::string LiberationSansFile(bool bold, bool italic)
{
    const char* name = bold ? (italic ? "LiberationSans-BoldItalic.ttf" : "LiberationSans-Bold.ttf")
                            : (italic ? "LiberationSans-Italic.ttf" : "LiberationSans-Regular.ttf");
    for (const char* folder : kLiberationFolders) {
        std::string path = std::string(folder) + name;
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return path;
    }
    return std::string(kLiberationFolders[0]) + name;
}

// Gives the file of the nearest installed font, which may belong to another family than the one
// asked for; an empty result means no match.
std::string MatchWithFontconfig(const std::string& family, bool bold, bool italic)
{
    if (!FcInit())
        return std::string();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return std::string();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions before FcFontMatch: they add the configured aliases
    // and fill in the properties left open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied into a string before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

FontCreateDesc FontDescToD3DX(const FontDesc& desc, bool mipLevelsZero)
{
    FontCreateDesc out;
    // A height of -16 gives the same font size as 16.
    out.Height = desc.m_Height < 0 ? -desc.m_Height : desc.m_Height;
    out.Width = 0;
    out.Weight = (desc.m_Style & FONT_STYLE_BOLD) ? 700 : 400;
    out.MipLevels = mipLevelsZero ? 0 : 1;
    out.Italic = (desc.m_Style & FONT_STYLE_ITALIC) != 0;
    out.CharSet = 1;
    // FindFaceFile cuts the name at the same length; keep the two in step.
    out.FaceName = desc.m_FaceName.substr(0, 31);
    return out;
}

// Read when a font is rasterised, so it has no effect on fonts that already exist.
void FontImpl::SetFileOverride(const std::string& path)
{
    s_FileOverride = path;
}

// Tries the override, then Fontconfig, then the Liberation Sans files. The override ignores face
// and style, so bold and italic then come from the same file.
std::string FontImpl::FindFaceFile(const FontDesc& desc)
{
    if (!s_FileOverride.empty())
        return s_FileOverride;
    const bool bold = (desc.m_Style & FONT_STYLE_BOLD) != 0;
    const bool italic = (desc.m_Style & FONT_STYLE_ITALIC) != 0;
    // The game's default face is Arial; Liberation Sans has its metrics.
    std::string family = desc.m_FaceName.substr(0, 31);
    if (strcasecmp(family.c_str(), "Arial") == 0)
        family = "Liberation Sans";
    std::string file = MatchWithFontconfig(family, bold, italic);
    std::error_code error;
    // Fontconfig may still list a file that has since been removed, hence the check on disk.
    if (!file.empty() && std::filesystem::exists(file, error))
        return file;
    return LiberationSansFile(bold, italic);
}

FontImpl::FontImpl(const FontDesc& desc) : m_Desc(desc)
{
    m_CreateDesc = FontDescToD3DX(desc, false);
    DrawDevice* device = GetFontDevice();
    if (!device || !device->RegisterClient(this))
        LogFatal("FontImpl register client failed\n");
    m_bRegistered = true;
    std::string error;
    if (!Rasterise(error)) {
        LogWarning("FontImpl: %s: %s\n", m_File.c_str(), error.c_str());
        LogFatal("FontImpl D3DXCreateFont failed\n");
    }
}

FontImpl::~FontImpl()
{
    // The device is null once the font system has released it, and there is then nothing to
    // unregister from.
    if (m_bRegistered)
        if (DrawDevice* device = GetFontDevice())
            device->UnregisterClient(this);
    if (m_Atlas)
        glDeleteTextures(1, &m_Atlas);
}

// Both device callbacks leave the atlas as it is: the texture made in the constructor is kept
// through a reset.
void FontImpl::OnLostDevice()
{
}

bool FontImpl::OnResetDevice()
{
    return true;
}

// Works in stages: open the face, scale it to the line height, render the glyphs into memory,
// choose an atlas size, pack, upload. Each early return closes the FreeType objects opened so far
// and puts the reason in error.
bool FontImpl::Rasterise(std::string& error)
{
    m_File = FindFaceFile(m_Desc);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType did not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, m_File.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        error = "the face file cannot be read";
        return false;
    }

    int32_t height = m_CreateDesc.Height;
    if (height == 0)
        height = GetDefaultFontDesc().m_Height;
    if (height > kMaxPixelHeight) {
        LogWarning("FontImpl: height %d of %s drawn at %d\n", height, m_Desc.ToString().c_str(),
                   kMaxPixelHeight);
        height = kMaxPixelHeight;
    }
    // The height really used, after the default for 0 and the upper limit; m_Desc keeps the height
    // that was asked for, as it is the dictionary key.
    m_LineHeight = height;

    // The em size that makes the cell (ascent + descent) exactly the height.
    int32_t cellUnits = 0, ascentUnits = 0;
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        cellUnits = os2->usWinAscent + os2->usWinDescent;
    } else {
        ascentUnits = face->ascender;
        // FreeType gives the descender as a negative number below the baseline, so subtracting it
        // adds its depth.
        cellUnits = face->ascender - face->descender;
    }
    if (cellUnits <= 0 || face->units_per_EM == 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = "the face has no line metrics";
        return false;
    }
    // With 1000 units per em, an ascent of 900 and a descent of 300, a height of 24 gives an em of
    // 24 * 1000 / 1200 = 20 pixels. FreeType takes sizes in 1/64 point, and at 72 dpi a point is a
    // pixel, so 1280 is passed.
    const double emPixels = double(height) * face->units_per_EM / cellUnits;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(emPixels * 64.0)), 72, 72) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = "the face cannot be sized";
        return false;
    }
    // Same scale as the em size: 900 units of a 1200 unit cell at height 24 put the baseline 18
    // pixels below the line top.
    m_Ascent = int32_t(std::lround(double(ascentUnits) * height / cellUnits));

    // Render every glyph, then pack them in rows.
    struct Bitmap {
        std::vector<uint8_t> m_Pixels;
        int32_t m_Width = 0, m_Height = 0;
    };
    std::vector<Bitmap> bitmaps(256);
    for (int c = 0; c < 256; ++c) {
        m_Widths[c] = 0;
        m_Glyphs[c] = Glyph();
        // Control characters keep width 0 and no glyph, so a line break inside a single-line text
        // takes no room.
        if (c < 32)
            continue;
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        // The advance is in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5 pixels)
        // becomes 8. It is stored before the bitmap check because a space has an advance but no
        // pixels.
        m_Widths[c] = int32_t((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
            continue;
        Bitmap& out = bitmaps[c];
        out.m_Width = int32_t(bitmap.width);
        out.m_Height = int32_t(bitmap.rows);
        out.m_Pixels.resize(size_t(out.m_Width) * out.m_Height);
        // Copied row by row because the pitch can be larger than the width, and copied now because
        // the next FT_Load_Glyph reuses the slot.
        for (int32_t row = 0; row < out.m_Height; ++row)
            memcpy(&out.m_Pixels[size_t(row) * out.m_Width], bitmap.buffer + ptrdiff_t(row) * bitmap.pitch,
                   size_t(out.m_Width));
        m_Glyphs[c].m_Width = int16_t(out.m_Width);
        m_Glyphs[c].m_Height = int16_t(out.m_Height);
        m_Glyphs[c].m_Left = int16_t(slot->bitmap_left);
        m_Glyphs[c].m_Top = int16_t(slot->bitmap_top);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    int64_t area = 0;
    for (const Bitmap& b : bitmaps)
        area += int64_t(b.m_Width + 1) * (b.m_Height + 1);
    int32_t atlasWidth = 256;
    // Aims at a square of twice the glyph area, to allow for space lost in packing: an area of
    // 50000 needs 100000 texels, so 256 is too narrow and 512 is taken.
    while (int64_t(atlasWidth) * atlasWidth < area * 2 && atlasWidth < 4096)
        atlasWidth *= 2;
    // Starting at 1 and stepping by the size plus 1 leaves an empty texel around each glyph, so
    // neighbours do not bleed into each other.
    int32_t penX = 1, penY = 1, rowHeight = 0;
    for (int c = 0; c < 256; ++c) {
        const Bitmap& b = bitmaps[c];
        if (b.m_Width == 0)
            continue;
        // In a width of 256, a glyph 16 wide at pen 240 would need 257 with its gap, so it starts
        // a new row below the tallest glyph of this one.
        if (penX + b.m_Width + 1 > atlasWidth) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        m_Glyphs[c].m_X = int16_t(penX);
        m_Glyphs[c].m_Y = int16_t(penY);
        penX += b.m_Width + 1;
        rowHeight = std::max(rowHeight, b.m_Height);
    }
    int32_t atlasHeight = 1;
    // The next power of two that holds the last row and its gap: 75 rows needed give 128.
    while (atlasHeight < penY + rowHeight + 1)
        atlasHeight *= 2;
    std::vector<uint8_t> pixels(size_t(atlasWidth) * atlasHeight, 0);
    for (int c = 0; c < 256; ++c) {
        const Bitmap& b = bitmaps[c];
        for (int32_t row = 0; row < b.m_Height; ++row)
            memcpy(&pixels[size_t(m_Glyphs[c].m_Y + row) * atlasWidth + m_Glyphs[c].m_X],
                   &b.m_Pixels[size_t(row) * b.m_Width], size_t(b.m_Width));
    }

    // One channel of coverage, read as white with that alpha.
    GLint savedTexture = 0, savedAlignment = 4;
    // The caller's texture binding and unpack alignment are saved here and put back after the
    // upload, so a font can be loaded between other GL work.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glGenTextures(1, &m_Atlas);
    glBindTexture(GL_TEXTURE_2D, m_Atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasWidth, atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Unscaled quads at whole pixels map one texel to one pixel, so nearest sampling keeps the
    // glyph edges as rendered.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One level only, so samplers that ask for mipmaps still find it complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(savedTexture));
    if (!m_Atlas) {
        error = "no atlas texture";
        return false;
    }
    m_AtlasWidth = atlasWidth;
    m_AtlasHeight = atlasHeight;
    return true;
}

// Before the transform one texel is one pixel, so clipping can cut the same amount from the quad
// and from its texture rectangle. A glyph 10 wide at x 95 with a clip edge at 100 loses 5 from
// both right and u1.
void FontImpl::AddGlyphQuad(const TextTransform* transform, const Glyph& glyph, float x, float y,
                            const TextRect* clip, uint32_t colour)
{
    float left = x, top = y, right = x + glyph.m_Width, bottom = y + glyph.m_Height;
    float u0 = float(glyph.m_X), v0 = float(glyph.m_Y);
    float u1 = u0 + glyph.m_Width, v1 = v0 + glyph.m_Height;
    if (clip) {
        // Clipped on the quad itself, so clipped texts still share one batch.
        if (left < clip->left) {
            u0 += clip->left - left;
            left = float(clip->left);
        }
        if (top < clip->top) {
            v0 += clip->top - top;
            top = float(clip->top);
        }
        if (right > clip->right) {
            u1 -= right - clip->right;
            right = float(clip->right);
        }
        if (bottom > clip->bottom) {
            v1 -= bottom - clip->bottom;
            bottom = float(clip->bottom);
        }
        if (left >= right || top >= bottom)
            return;
    }
    // Applied after clipping, so the clip rectangle is in the untransformed coordinates of the
    // layout.
    if (transform) {
        left = left * transform->m_ScaleX + transform->m_OffsetX;
        right = right * transform->m_ScaleX + transform->m_OffsetX;
        top = top * transform->m_ScaleY + transform->m_OffsetY;
        bottom = bottom * transform->m_ScaleY + transform->m_OffsetY;
    }
    SpriteInterfaceProxy* proxy = SpriteInterfaceProxy::Get();
    VertexBatch2D* batch = proxy ? proxy->GetBatch() : nullptr;
    if (!batch)
        return;
    // Corners go top left, top right, bottom right, bottom left; the texture rectangle is scaled
    // from texels to the range 0 to 1.
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    const float texRect[4] = {u0 / m_AtlasWidth, v0 / m_AtlasHeight, u1 / m_AtlasWidth, v1 / m_AtlasHeight};
    batch->AddQuad(corners, m_Atlas, texRect, colour);
}

// Splits the text into lines, finds the top of the block, then places each line. With DT_CALCRECT
// nothing is drawn and rect receives the extent instead. DT_WORDBREAK is not looked at here: lines
// end only at the breaks in the text.
int FontImpl::DrawText(const TextTransform* transform, const char* text, int length, TextRect* rect,
                       uint32_t format, uint32_t colour)
{
    if (!text || !rect)
        return 0;
    const size_t size = length < 0 ? strlen(text) : size_t(length);
    // Lines as (start, end); CR LF is one break, and a final break adds no line.
    struct Line {
        size_t m_Start, m_End;
        int32_t m_Width;
    };
    std::vector<Line> lines;
    size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the last line.
    for (size_t pos = 0; pos <= size; ++pos) {
        const bool atEnd = pos == size;
        const char c = atEnd ? '\0' : text[pos];
        const bool isBreak = !(format & DT_SINGLELINE) && (c == '\n' || c == '\r');
        if (!atEnd && !isBreak)
            continue;
        // "a\n" gives one line and "a\n\n" two, the second empty; an empty text gives none, so its
        // height is 0.
        if (!(atEnd && start == size && !lines.empty()) && !(atEnd && size == 0)) {
            int32_t width = 0;
            for (size_t i = start; i < pos; ++i)
                width += m_Widths[uint8_t(text[i])];
            lines.push_back(Line{start, pos, width});
        }
        if (atEnd)
            break;
        if (c == '\r' && pos + 1 < size && text[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    const int32_t total = int32_t(lines.size()) * m_LineHeight;
    const bool calc = (format & DT_CALCRECT) != 0;
    int32_t lineTop = rect->top;
    if (!calc) {
        // Two lines of 16 in a rectangle from 0 to 100 start at (100 - 32) / 2 = 34. A block
        // taller than the rectangle starts above it.
        if (format & DT_VCENTER)
            lineTop = (rect->top + rect->bottom - total) / 2;
        else if (format & DT_BOTTOM)
            lineTop = rect->bottom - total;
    }
    const TextRect clip = *rect;
    const bool clipped = !(format & DT_NOCLIP);
    // These values remain when there are no lines, which makes the measured width 0.
    int32_t minX = rect->left, maxX = rect->left;
    bool anyLine = false;
    bool ownBatch = false;
    // Joins a batch the caller has open, and otherwise opens one for the whole text and closes it
    // after the last line.
    if (!calc && !Sprite::IsBatchOpen()) {
        Sprite::BeginBatch();
        ownBatch = true;
    }
    for (const Line& line : lines) {
        int32_t x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - line.m_Width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.m_Width;
        // The first line replaces the starting values, so the extent of centred or right-aligned
        // lines does not stretch to the left edge of the rectangle.
        if (!anyLine || x < minX)
            minX = x;
        if (!anyLine || x + line.m_Width > maxX)
            maxX = x + line.m_Width;
        anyLine = true;
        if (!calc) {
            int32_t pen = x;
            for (size_t i = line.m_Start; i < line.m_End; ++i) {
                const uint8_t c = uint8_t(text[i]);
                const Glyph& glyph = m_Glyphs[c];
                // Characters without pixels add no quad but still move the pen. m_Top counts up
                // from the baseline: with an ascent of 18 and a m_Top of 14 the glyph starts 4
                // pixels below the line top.
                if (glyph.m_Width > 0)
                    AddGlyphQuad(transform, glyph, float(pen + glyph.m_Left),
                                 float(lineTop + m_Ascent - glyph.m_Top), clipped ? &clip : nullptr, colour);
                pen += m_Widths[c];
            }
        }
        lineTop += m_LineHeight;
    }
    if (ownBatch)
        Sprite::EndBatch();
    // The top stays as given, since vertical alignment is left out when measuring.
    if (calc) {
        rect->left = minX;
        rect->right = maxX;
        rect->bottom = rect->top + total;
    }
    return total;
}
