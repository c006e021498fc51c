/*
 * Provides helpers that pick, load and measure the default interface font, and two labels that
 * draw a pair of texts with it. TextLabel's setters and OnResize only mark the layout dirty; its
 * next Draw recomputes the rectangles and the value's colour, then draws both texts.
 * TwoColumnLabel keeps no layout and relies on alignment alone. The helpers that need the default
 * description take it from the GUI resources, and all but LoadDefaultUIFont have a fallback when
 * those are absent.
 */
#include "game/ui/controls/TextLabel.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/BalancePulse.h"

#include <algorithm>

namespace {

// Works on a copy, so the shared colour behind the pointer keeps its own alpha.
void Faded(const float* colour, float alpha, float out[4])
{
    std::copy(colour, colour + 4, out);
    out[3] *= alpha;
}

} // namespace

void LoadDefaultUIFont(Font& font)
{
    // Leaves the font unchanged until both the GUI resources and the font system are there.
    if (GUIResources* resources = GUIResources::Get(); resources && IsFontSystemReady())
        font.Load(resources->GetDefaultFontDesc());
}

void LoadTextBoxFont(TextBox& box, const FontDesc& desc)
{
    TextBlock& block = box.GetTextBlock();
    // Set even when the font system is not ready, so the block has the requested height although
    // no font is loaded.
    block.SetFontHeight(desc.m_Height);
    if (IsFontSystemReady())
        block.GetFont().Load(desc);
    box.UpdateLayout();
}

FontDesc DefaultUIFontDesc(int32_t height, uint8_t style)
{
    const GUIResources* resources = GUIResources::Get();
    FontDesc desc;
    desc.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    desc.m_Height = height;
    // Adds the given style bits to those of the default font; it cannot clear any.
    desc.m_Style = static_cast<uint8_t>(desc.m_Style | style);
    return desc;
}

int32_t DefaultUIFontHeight()
{
    const GUIResources* resources = GUIResources::Get();
    return resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
}

int32_t FontTextWidth(const Font& font, const std::string& text)
{
    // An unloaded font cannot measure, so the width then comes from the default font's height
    // instead.
    if (font.IsLoaded())
        return font.GetTextWidth(text.c_str(), false);
    const GUIResources* resources = GUIResources::Get();
    const int32_t height =
        resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
    return MeasureTextWidth(text, height);
}

TextLabel::TextLabel()
{
    LoadDefaultUIFont(m_Font);
    m_Format = TextAlign(0, 0, 0);
    m_pValueColor = BalancePulse::Get().GetCaptionColour();
    SetMouseTransparent(true);
}

TextLabel::~TextLabel() = default;

void TextLabel::SetCaption(const std::string& caption)
{
    m_Caption = caption;
    m_bLayoutDirty = true;
}

void TextLabel::SetValue(const std::string& value)
{
    m_Value = value;
    m_bLayoutDirty = true;
}

void TextLabel::SetFont(const Font& font)
{
    m_Font = font;
    m_bLayoutDirty = true;
}

void TextLabel::SetValueSign(float sign)
{
    // Needs a new layout because UpdateLayout is where the sign selects the colour.
    m_ValueSign = sign;
    m_bLayoutDirty = true;
}

void TextLabel::SetFormat(const TextAlign& format)
{
    m_Format = format;
    m_bLayoutDirty = true;
}

void TextLabel::OnResize(const Rect&)
{
    m_bLayoutDirty = true;
}

int32_t TextLabel::TextWidth(const std::string& text) const
{
    return FontTextWidth(m_Font, text);
}

void TextLabel::UpdateLayout()
{
    m_bLayoutDirty = false;
    const int32_t b = m_Caption.empty() ? 0 : TextWidth(m_Caption) + GetPanelSeparation();
    const int32_t d = TextWidth(m_Value);
    const Rect& r = GetRect();
    // Offset of the value from the left edge. With width 200, value 30, caption 60 and separation
    // 4, it is 170, or min(170, 64) = 64 when left-aligned. A value wider than the label gives 0
    // and leaves the caption no width.
    int32_t c = std::max(r.width - d, 0);
    // Left-aligned, the value follows the caption; otherwise it ends at the right edge.
    if (m_Format.GetHorizontal() == 0)
        c = std::min(c, b);
    m_CaptionRect = Rect{r.x, r.y, c, r.height};
    m_ValueRect = Rect{r.x + c, r.y, r.width - c, r.height};
    const BalancePulse& pulse = BalancePulse::Get();
    // Zero takes the caption's colour. The pointer is kept and read at each Draw, so the alpha is
    // applied there and not here.
    m_pValueColor = m_ValueSign < 0.0f   ? pulse.GetNegativeColour()
                    : m_ValueSign > 0.0f ? pulse.GetPositiveColour()
                                         : pulse.GetCaptionColour();
}

void TextLabel::Draw()
{
    if (m_bLayoutDirty)
        UpdateLayout();
    float colour[4];
    // A centred caption would drift away from its value: it is drawn left.
    TextAlign captionFormat = m_Format;
    if (captionFormat.GetHorizontal() == 1)
        captionFormat = TextAlign(0, m_Format.GetVertical(), m_Format.m_Flags);
    Faded(BalancePulse::Get().GetCaptionColour(), m_Alpha, colour);
    m_Font.DrawText(m_Caption.c_str(), m_CaptionRect, &captionFormat, colour, false);
    Faded(m_pValueColor, m_Alpha, colour);
    m_Font.DrawText(m_Value.c_str(), m_ValueRect, &m_Format, colour, false);
}

TwoColumnLabel::TwoColumnLabel()
{
    LoadDefaultUIFont(m_Font);
    SetMouseTransparent(true);
}

void TwoColumnLabel::Draw()
{
    // Both texts get the full rectangle; only the horizontal alignment, 0 or 2, sets them apart.
    const TextAlign left(0, 1, 0);
    const TextAlign right(2, 1, 0);
    // Nothing truncates the two texts: a narrow label lets them overlap.
    m_Font.DrawText(m_LeftText.c_str(), GetRect(), &left, m_LeftColor, false);
    m_Font.DrawText(m_RightText.c_str(), GetRect(), &right, m_RightColor, false);
}
