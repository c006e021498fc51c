/*
 * Breaks text into lines that fit a width, measures and draws it, and puts a scroll bar beside
 * text too tall for its box. TextBlock holds the text, font and lines; TextBox combines a block
 * with a bar and turns the bar's position into the block's scroll offset. Heights come from the
 * loaded font or, once SetFontHeight was called or when no font is loaded, from the wrapped lines.
 */
#include "engine/ui/TextBox.h"

#include "engine/render/Font.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include <algorithm>

namespace {
TextWidthFunction s_TextWidth = nullptr;
}

void SetTextWidthFunction(TextWidthFunction function)
{
    // Shared by all blocks. Lines already wrapped keep their breaks until their block is laid out
    // again; null goes back to the default face.
    s_TextWidth = function;
}

int32_t MeasureTextWidth(const std::string& text, int32_t fontHeight)
{
    // Without a hook of its own the text is measured with the default face.
    return s_TextWidth ? s_TextWidth(text.c_str(), text.size(), fontHeight)
                       : MeasureTextWithDefaultFace(text.c_str(), text.size(), fontHeight);
}

TextBlock::TextBlock()
{
    // Headless programs have neither; the block then measures through the
    // text width function only.
    if (GUIResources::Get() && IsFontSystemReady())
        m_Font.Load(GUIResources::Get()->GetDefaultFontDesc());
}

void TextBlock::SetFontHeight(int32_t height)
{
    m_FontHeight = height;
    // From here on heights come from the wrapped lines even with a font loaded. Nothing is wrapped
    // again here, so existing lines keep their breaks until the next layout.
    m_bMeasureByLines = true;
    if (IsFontSystemReady()) {
        FontDesc desc = GetDefaultFontDesc();
        desc.m_Height = height;
        m_Font.Load(desc);
    }
}

void TextBlock::SetRect(const Rect& rect)
{
    // An equal rectangle skips both the wrapping and the callback, so changed text needs
    // UpdateLayout rather than the same rectangle again.
    if (rect.x == m_Rect.x && rect.y == m_Rect.y && rect.width == m_Rect.width &&
        rect.height == m_Rect.height)
        return;
    m_Rect = rect;
    UpdateLayout();
}

int32_t TextBlock::GetHeight(int32_t maxWidth) const
{
    const bool singleLine = (m_Alignment.m_Flags & TextAlign::FLAG_MULTILINE) == 0;
    if (!m_Font.IsLoaded() || m_bMeasureByLines) {
        if (singleLine)
            return m_FontHeight;
        // Wrapping a copy lets a query for another width leave this block's own lines alone.
        TextBlock copy = *this;
        copy.UpdateLayout(maxWidth);
        return copy.GetHeight();
    }
    if (singleLine)
        return m_Font.GetLineHeight();
    return m_Font.GetTextHeight(m_Text.c_str(), maxWidth,
                                (m_Alignment.m_Flags & TextAlign::FLAG_WORDWRAP) != 0);
}

void TextBlock::UpdateLayout()
{
    // The lines are built even when the font does the measuring, because GetWidth reads them.
    UpdateLayout(m_Rect.width);
    m_TextHeight = 0;
    if (m_Rect.width > 0) {
        if (m_Font.IsLoaded() && !m_bMeasureByLines) {
            Rect measured;
            m_Font.MeasureString(&measured, m_Text.c_str(), &m_Alignment, m_Rect.width);
            m_TextHeight = measured.height;
        } else {
            m_TextHeight = GetHeight();
        }
    }
    // Called last, so the callback finds the new lines and height.
    OnLayoutChanged();
}

void TextBlock::Draw(const float* colour) const
{
    // The top moves up by the offset and the height grows by the same amount, so the bottom edge
    // stays: y 100, height 50 and offset 20 give y 80 and height 70, still ending at 150.
    const Rect r{m_Rect.x, m_Rect.y - m_ScrollOffset, m_Rect.width, m_Rect.height + m_ScrollOffset};
    m_Font.DrawText(m_Text.c_str(), r, &m_Alignment, colour, m_NoClip != 0);
}

int32_t TextBlock::GetWidth() const
{
    int32_t widest = 0;
    for (const std::string& line : m_Lines)
        widest = std::max(widest, MeasureTextWidth(line, m_FontHeight));
    return widest;
}

void TextBlock::UpdateLayout(int32_t width)
{
    m_Lines.clear();
    size_t start = 0;
    // The <= lets a text that ends in a line break produce a final empty line.
    while (start <= m_Text.size()) {
        size_t end = m_Text.find('\n', start);
        if (end == std::string::npos)
            end = m_Text.size();
        std::string paragraph = m_Text.substr(start, end - start);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', pos);
            if (wordEnd == std::string::npos)
                wordEnd = paragraph.size();
            std::string word = paragraph.substr(pos, wordEnd - pos);
            std::string joined = line.empty() ? word : line + " " + word;
            // An empty line accepts any word, so a word wider than the width stays whole on its
            // own line. If each character measured 1, "aa bb cc" at width 5 would become "aa bb"
            // and "cc".
            if (!line.empty() && MeasureTextWidth(joined, m_FontHeight) > width) {
                m_Lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            pos = wordEnd + 1;
        }
        m_Lines.push_back(line);
        start = end + 1;
    }
    // An empty text takes no room.
    if (m_Text.empty())
        m_Lines.clear();
}

TextBox::TextBox()
{
    SetMouseTransparent(true);
    m_Block.SetAlignment(TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_ScrollBar.SetParent(this);
    m_ScrollBar.SetHidden(true);
}

TextBox::TextBox(const std::string& text, int32_t fontHeight) : TextBox()
{
    m_Block.SetText(text);
    m_Block.SetFontHeight(fontHeight);
}

void TextBox::SetStyleFlags(uint32_t bits, bool on)
{
    // The scroll bar flags are read in OnResize, so a change shows only at the next resize or
    // layout that reaches it.
    m_StyleFlags = on ? (m_StyleFlags | bits) : (m_StyleFlags & ~bits);
}

void TextBox::SetBackgroundColour(const float* colour)
{
    std::copy(colour, colour + 4, m_Background);
}

void TextBox::SetTextColour(const float* colour)
{
    std::copy(colour, colour + 4, m_TextColour);
}

bool TextBox::OnNotify(Panel* /*sender*/, const void* data)
{
    if (data)
        m_Block.SetScrollOffset(static_cast<const ScrollBarNotification*>(data)->m_Position);
    return true;
}

bool TextBox::OnMouseWheel(const WheelEventData& data)
{
    return m_ScrollBar.OnMouseWheel(data);
}

void TextBox::OnResize(const Rect& rect)
{
    // The text is first wrapped at full width to learn whether it fits; a height equal to the box
    // still counts as fitting. Only when it does not fit, and the style allows a bar, is it
    // wrapped again in the narrower rectangle.
    m_Block.SetRect(rect);
    if (m_Block.GetTextHeight() <= rect.height || !(m_StyleFlags & TEXTBOX_SHOW_SCROLLBAR)) {
        m_ScrollBar.SetHidden(true);
        return;
    }
    m_ScrollBar.SetHidden(false);
    const int32_t a = Checkbox::GetBoxWidth(m_ScrollBar) + 3;
    // For a box 200 wide at x 10 and a bar of 19, the text gets 181 pixels from x 10 and the bar
    // starts at 191. With the bar on the left, the bar starts at 10 and the text at 29.
    Rect text{rect.x, rect.y, rect.width - a, rect.height};
    Rect bar{rect.x + rect.width - a, rect.y, a, rect.height};
    if (m_StyleFlags & TEXTBOX_SCROLLBAR_LEFT) {
        text.x = rect.x + a;
        bar.x = rect.x;
    }
    m_Block.SetRect(text);
    m_ScrollBar.SetRect(bar);
}

void TextBox::OnTextLayoutChanged()
{
    // The range ends at the last pixel row: a text 300 high gives 0 to 299, and an empty one 0 to
    // 0.
    m_ScrollBar.SetRange(0, std::max(m_Block.GetTextHeight() - 1, 0));
    m_ScrollBar.SetPageSize(GetRect().height);
    GUIResources* resources = GUIResources::Get();
    m_ScrollBar.SetLineStep(resources ? resources->GetDefaultFont().GetLineHeight()
                                      : m_Block.GetFontHeight());
    // Re-applying the own rectangle shows or hides the bar; the guard stops
    // the recursion after one level.
    if (m_bLayoutGuard)
        return;
    m_bLayoutGuard = true;
    SetRect(GetRect());
    m_bLayoutGuard = false;
}

void TextBox::DrawAlpha(float alpha)
{
    GUIResources* resources = GUIResources::Get();
    // The factor scales only the alpha component, so the box fades without changing its hues.
    const float background[4] = {m_Background[0], m_Background[1], m_Background[2], m_Background[3] * alpha};
    if (resources && background[3] > 0.0f)
        resources->DrawWhiteBlock(GetRect(), background);
    const float text[4] = {m_TextColour[0], m_TextColour[1], m_TextColour[2], m_TextColour[3] * alpha};
    m_Block.Draw(text);
}

void TextBox::SetText(const std::string& text)
{
    m_Block.SetText(text);
    UpdateLayout();
}

int32_t TextBox::GetPreferredHeight(int32_t width) const
{
    // Works on a copy through the width overload, which does not call OnLayoutChanged, so asking
    // for a height never disturbs the visible text or the bar.
    TextBlock block = m_Block;
    block.UpdateLayout(width);
    return std::max(0, block.GetHeight());
}

void TextBox::UpdateLayout()
{
    m_Block.UpdateLayout();
}
