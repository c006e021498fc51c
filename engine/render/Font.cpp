/*
 * Connects Font handles to shared FontImpl objects and turns rectangles, alignments and colours
 * into calls of DrawTextWrapped. InitFontSystem sets the device and the dictionary that the rest
 * depends on; Load takes a font from that dictionary and Release gives it back by its description.
 * DrawText and MeasureText prepare the same format bits and shadow margins, and the other
 * measuring methods are narrower calls of MeasureText.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceDictionary.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/FontImpl.h"
#include "engine/render/FontWrap.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Font handles keep plain pointers to the impls made here and give them back by description; no
// handle deletes one itself.
class FontDictionary : public ResourceDictionary<FontDesc, FontImpl> {
public:
    FontDictionary() : ResourceDictionary("Font Dictionary") {}

protected:
    FontImpl* CreateResource(const FontDesc& key, intptr_t) override { return new FontImpl(key); }
    void DestroyResource(FontImpl* resource) override { delete resource; }
};

DrawDevice* s_pFontDevice = nullptr;
// A non-null dictionary is what marks the system as started.
std::unique_ptr<FontDictionary> s_pDictionary;
// Fonts of the default face kept for MeasureTextWithDefaultFace, by height.
std::map<int32_t, Font>* s_pMeasureFonts = nullptr;

} // namespace

FontDesc& FontDesc::Assign(const FontDesc& other)
{
    if (this == &other)
        return *this;
    m_FaceName.assign(other.m_FaceName);
    m_Height = other.m_Height;
    // Keeps the five defined style bits and drops bits 5 to 7.
    m_Style = uint8_t(other.m_Style & 0x1F);
    return *this;
}

// This text is also the sort key of a description, so a change of format changes which fonts count
// as equal. "Arial", 16 with bold and shadow gives "Arial 16 B D".
std::string FontDesc::ToString() const
{
    static const char* const kLetters[5] = {" B", " I", " U", " S", " D"};
    const char* parts[5];
    for (int bit = 0; bit < 5; ++bit)
        parts[bit] = (m_Style & (1u << bit)) ? kLetters[bit] : "";
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%s %d%s%s%s%s%s", m_FaceName.c_str(), m_Height, parts[0], parts[1],
             parts[2], parts[3], parts[4]);
    return buffer;
}

const FontDesc& GetDefaultFontDesc()
{
    static const FontDesc desc;
    return desc;
}

// Builds the bits in the order horizontal, vertical, flags. TextAlign(1, 2) without flags gives
// DT_CENTER, DT_BOTTOM and DT_SINGLELINE, which is 0x29.
bool TextAlignToFormat(const TextAlign* align, uint32_t* format)
{
    uint32_t bits = 0;
    bool ok = true;
    TextAlign plain;
    if (!align)
        align = &plain;
    const int horizontal = align->GetHorizontal();
    const int vertical = align->GetVertical();
    // The fields are signed, so a stored 15 reads back as -1 and is refused here. The flags are
    // then not converted either, which leaves DT_SINGLELINE unset.
    if (horizontal < 0 || horizontal > 2) {
        ok = false;
    } else {
        bits |= horizontal == 1 ? DT_CENTER : horizontal == 2 ? DT_RIGHT : DT_LEFT;
        if (vertical < 0 || vertical > 2) {
            ok = false;
        } else {
            bits |= vertical == 1 ? DT_VCENTER : vertical == 2 ? DT_BOTTOM : DT_TOP;
            if (!(align->m_Flags & TextAlign::FLAG_MULTILINE))
                bits |= DT_SINGLELINE;
            if (align->m_Flags & TextAlign::FLAG_WORDWRAP)
                bits |= DT_WORDBREAK;
        }
    }
    if (format)
        *format = bits;
    return ok;
}

bool InitFontSystem(DrawDevice* drawDevice)
{
    if (!drawDevice) {
        LogWarning("InitFontSystem: no draw device\n");
        return false;
    }
    // Ends an earlier start first, so a second call does not leak its dictionary or its device
    // reference.
    ShutdownFontSystem();
    s_pFontDevice = drawDevice;
    s_pFontDevice->AddRef();
    s_pDictionary = std::make_unique<FontDictionary>();
    return true;
}

void ShutdownFontSystem()
{
    // The measuring fonts are the system's own: they go before the leak report.
    delete s_pMeasureFonts;
    s_pMeasureFonts = nullptr;
    s_pDictionary.reset();
    // Must come after the dictionary is gone: the FontImpl destructor unregisters through
    // GetFontDevice.
    SafeRelease(s_pFontDevice);
}

bool IsFontSystemReady()
{
    return s_pDictionary != nullptr;
}

DrawDevice* GetFontDevice()
{
    return s_pFontDevice;
}

int32_t MeasureTextWithDefaultFace(const char* text, size_t length, int32_t height)
{
    if (!s_pDictionary || !text || length == 0)
        return 0;
    if (!s_pMeasureFonts)
        s_pMeasureFonts = new std::map<int32_t, Font>();
    auto it = s_pMeasureFonts->find(height);
    if (it == s_pMeasureFonts->end()) {
        FontDesc desc = GetDefaultFontDesc();
        desc.m_Height = height;
        // Font has no move constructor, so the map gets a copy with its own hold on the
        // dictionary's font before the temporary gives its hold back.
        it = s_pMeasureFonts->emplace(height, Font(desc)).first;
    }
    return it->second.MeasureWidth(text, int(length), true);
}

Font::Font(const FontDesc& desc)
{
    Load(desc);
}

Font::Font(const Font& other)
{
    // Copying an empty handle skips Load and so logs no failure.
    if (other.m_pImpl)
        Load(other.m_pImpl->GetDesc());
}

Font& Font::operator=(const Font& other)
{
    if (this != &other) {
        // The other handle keeps its own hold on the font while Load releases ours, so its
        // description is still there to read.
        if (other.m_pImpl)
            Load(other.m_pImpl->GetDesc());
        else
            Release();
    }
    return *this;
}

Font::~Font()
{
    Release();
}

bool Font::Load(const FontDesc& desc)
{
    Release();
    if (s_pDictionary)
        m_pImpl = s_pDictionary->Acquire(desc, 0, nullptr);
    if (!m_pImpl) {
        LogWarning("Failed to load font %s\n", desc.m_FaceName.c_str());
        return false;
    }
    return true;
}

void Font::Release()
{
    // Once the dictionary is gone the impl is not touched, since it may have been deleted with it;
    // the handle just forgets the pointer.
    if (m_pImpl && s_pDictionary)
        s_pDictionary->Release(m_pImpl->GetDesc());
    m_pImpl = nullptr;
}

FontDesc Font::GetDesc() const
{
    return m_pImpl ? m_pImpl->GetDesc() : GetDefaultFontDesc();
}

int Font::GetLineHeight() const
{
    if (!m_pImpl)
        return 0;
    return m_pImpl->GetMetricHeight() + ((m_pImpl->GetDesc().m_Style & FONT_STYLE_SHADOW) ? 2 : 0);
}

int Font::DrawText(const char* text, const Rect& rect, const TextAlign* align, const float* colour,
                   bool noClip) const
{
    if (!m_pImpl || !text || !*text)
        return 0;
    const bool shadow = (m_pImpl->GetDesc().m_Style & FONT_STYLE_SHADOW) != 0;
    TextRect target{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    // The text gives up 2 pixels at the right and bottom so that its shadow still fits the
    // rectangle: in a width of 0 to 100 the text gets 0 to 98 and the shadow 2 to 100.
    if (shadow) {
        target.right -= 2;
        target.bottom -= 2;
    }
    uint32_t format = 0;
    // The result is ignored: a bad alignment is drawn with the bits gathered before the bad field.
    TextAlignToFormat(align, &format);
    if (noClip)
        format |= DT_NOCLIP;
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const uint32_t argb = PackColour(colour ? colour : kWhite);
    if (shadow) {
        TextRect moved{target.left + 2, target.top + 2, target.right + 2, target.bottom + 2};
        // Drawn first so the text covers it. The mask keeps the top byte, the alpha, and makes the
        // colour black, so the shadow fades with the text.
        DrawTextWrapped(m_pImpl, m_pImpl->GetWidths(), nullptr, text, -1, &moved, format, argb & 0xFF000000u);
    }
    return DrawTextWrapped(m_pImpl, m_pImpl->GetWidths(), nullptr, text, -1, &target, format, argb);
}

void Font::MeasureText(Rect* out, const char* text, int length, const TextAlign* align, int maxWidth) const
{
    if (!out)
        return;
    *out = Rect{};
    if (!m_pImpl || !text)
        return;
    const bool shadow = (m_pImpl->GetDesc().m_Style & FONT_STYLE_SHADOW) != 0;
    // Lays out in the same reduced width as DrawText, so both break lines at the same places.
    TextRect calc{0, 0, shadow ? maxWidth - 2 : maxWidth, 0};
    uint32_t format = 0;
    TextAlignToFormat(align, &format);
    DrawTextWrapped(m_pImpl, m_pImpl->GetWidths(), nullptr, text, length, &calc, format | DT_CALCRECT, 0);
    *out = Rect{calc.left, calc.top, calc.right - calc.left, calc.bottom - calc.top};
    if (shadow)
        out->height += 2;
}

void Font::MeasureString(Rect* out, const char* text, const TextAlign* align, int maxWidth) const
{
    MeasureText(out, text, -1, align, maxWidth);
}

int Font::MeasureWidth(const char* text, int length, bool multiLine) const
{
    if (!text || !*text || length == 0)
        return 0;
    const TextAlign align(0, 0, multiLine ? TextAlign::FLAG_MULTILINE : 0);
    Rect rect;
    // A maxWidth of 0 is enough here because the alignment is left and word wrap is not asked for.
    MeasureText(&rect, text, length, &align, 0);
    return rect.width;
}

int Font::GetTextWidth(const char* text, bool multiLine) const
{
    return MeasureWidth(text, -1, multiLine);
}

int Font::GetCharWidth(char c) const
{
    // A zero character makes an empty text, which measures 0.
    const char text[2] = {c, '\0'};
    return MeasureWidth(text, -1, false);
}

int Font::GetTextHeight(const char* text, int maxWidth, bool wordWrap) const
{
    const TextAlign align(0, 0,
                          uint8_t(TextAlign::FLAG_MULTILINE | (wordWrap ? TextAlign::FLAG_WORDWRAP : 0)));
    Rect rect;
    MeasureText(&rect, text, -1, &align, maxWidth);
    return rect.height;
}

void Font::DrawTextCentred(const char* text, float x, float y, const float rgba[4]) const
{
    const TextAlign centred(1, 1);
    // The box is centred on the point: for x = 100 it runs from -1948 to 2148. Coordinates lose
    // their fraction first, and noClip lets longer texts run past the box.
    DrawText(text, Rect{int32_t(x) - 2048, int32_t(y) - 2048, 4096, 4096}, &centred, rgba, true);
}
