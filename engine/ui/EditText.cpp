/*
 * Holds an edit box's text and breaks it into lines, greedily by character width, for the box's
 * rectangle. SetText, a changed rectangle and SetFont each run Layout, which rebuilds the lines,
 * their boxes and the total height before it calls OnLayoutChanged. Drawing doesn't use those
 * lines: DrawCopy hands the string it is given to the font with wrap flags.
 */
#include "engine/ui/EditText.h"

#include "engine/ui/GUIResources.h"

EditText::EditText(uint32_t style) : m_Style(style)
{
    // No layout runs here, so the line lists stay empty until the first SetText, SetFont or
    // changed rectangle.
    if (GUIResources* resources = GUIResources::Get())
        m_Font = resources->GetDefaultFont();
}

void EditText::SetText(const std::string& text)
{
    m_Text = text;
    Layout();
}

void EditText::SetRect(const Rect& rect)
{
    // An OnLayoutChanged override that sets the same rectangle again stops here instead of
    // starting another layout.
    if (rect.x == m_Rect.x && rect.y == m_Rect.y && rect.width == m_Rect.width &&
        rect.height == m_Rect.height)
        return;
    m_Rect = rect;
    Layout();
}

// Layout doesn't read the style bits, so a change here needs no new layout.
void EditText::SetStyle(uint32_t bits, bool on)
{
    if (on)
        m_Style |= bits;
    else
        m_Style &= ~bits;
}

void EditText::SetFont(const Font& font)
{
    FontDesc desc = font.GetDesc();
    desc.m_Style &= uint8_t(~FONT_STYLE_ITALIC);
    m_Font.Load(desc);
    Layout();
}

void EditText::SetColour(const float colour[4])
{
    for (int i = 0; i < 4; ++i)
        m_Colour[i] = colour[i];
}

void EditText::Layout()
{
    m_Lines.clear();
    m_LineBoxes.clear();
    const int32_t maxWidth = m_Rect.width;
    const int32_t count = int32_t(m_Text.size());
    // Example with 10-pixel characters and a width of 50: in "abc defg" the 'e' overflows, so the
    // lines are [0, 4) and [4, 8), each 40 wide, and the space stays on the first.
    Line line;
    // The line so far ends before the word being measured when that word overflows.
    int32_t wordStart = 0;
    int32_t widthAtWordStart = 0;
    auto finish = [&](int32_t end, int32_t width, int32_t next) {
        line.m_End = end;
        line.m_Width = width;
        m_Lines.push_back(line);
        line = Line{};
        line.m_First = next;
        wordStart = next;
        widthAtWordStart = 0;
    };
    int32_t width = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char c = m_Text[size_t(i)];
        if (c == '\n') {
            // The newline belongs to neither line: this one ends before it and the next starts
            // after it.
            finish(i, width, i + 1);
            width = 0;
            continue;
        }
        if (c == ' ') {
            wordStart = i + 1;
            widthAtWordStart = width + m_Font.GetCharWidth(c);
        }
        const int32_t charWidth = m_Font.GetCharWidth(c);
        // A space never starts a break, so trailing spaces may take a line past the width. The
        // test on i keeps at least one character on each line, even when the width is 0.
        if (width + charWidth > maxWidth && i > line.m_First && c != ' ') {
            if (wordStart > line.m_First) {
                // Break before the word that overflows.
                const int32_t carried = width - widthAtWordStart;
                const int32_t start = wordStart;
                finish(start, widthAtWordStart, start);
                width = carried;
                if (width + charWidth > maxWidth && i > line.m_First) {
                    // The word alone is still too wide: break it here.
                    finish(i, width, i);
                    width = 0;
                }
            } else {
                // A single word wider than the line breaks at this character.
                finish(i, width, i);
                width = 0;
            }
        }
        width += charWidth;
    }
    // Empty text still gets one line, and a final newline opens an empty last one. The test for
    // count 0 must come before back(), which needs a character.
    if (count > line.m_First || count == 0 || m_Text.back() == '\n')
        finish(count, width, count);
    const int32_t lineHeight = m_Font.GetLineHeight();
    m_TotalHeight = 0;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        m_LineBoxes.push_back(LineBox{m_TotalHeight, lineHeight});
        m_TotalHeight += lineHeight;
    }
    OnLayoutChanged();
}

void EditText::DrawCopy(const std::string& text) const
{
    const bool multi = HasStyle(EDIT_MULTILINE);
    const TextAlign align(0, 0,
                          multi ? uint8_t(TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP) : uint8_t(0));
    // A multi-line text moves up by the scroll offset; the edit box's own clip
    // cuts what leaves the top.
    const Rect rect =
        multi ? Rect{m_Rect.x, m_Rect.y - m_ScrollOffset, m_Rect.width, m_Rect.height + m_ScrollOffset}
              : m_Rect;
    // A multi-line rectangle starts higher by the scroll offset and grows by it, so its bottom
    // edge stays put: y 100, height 60 and offset 20 give y 80 and height 80, both ending at 160.
    m_Font.DrawText(text.c_str(), rect, &align, m_Colour, false);
}
