/*
 * Breaks a text into lines that fit a rectangle's width and hands each to the font as a
 * single-line text. DrawTextWrapped gets the lines from SplitTextLines, which calls FindLineBreak
 * once per line, starting where the last one ended. Lines are positions in the caller's text, so
 * no characters are copied.
 */
#include "engine/render/FontWrap.h"

#include "engine/render/FontImpl.h"

#include <cctype>
#include <cstring>

namespace {

// Characters a line never breaks right after.
bool IsOpening(uint8_t c)
{
    // Straight quotes look the same at both ends, so they count as opening, and a word such as
    // don't stays whole.
    return c == '\'' || c == '`' || c == '"' || c == '{' || c == '(' || c == '[';
}

} // namespace

// Remembers the latest break place while adding widths: at a space, or after other punctuation.
// With widths of 10 and maxWidth 35, "ab cd" overflows at c (30 + 10) and returns 2, the space.
size_t FindLineBreak(const char* text, size_t start, size_t end, const int32_t* widths, int32_t maxWidth,
                     bool* hardBreak)
{
    size_t candidate = start;
    bool breakAfter = false;
    int32_t sum = 0;
    for (size_t pos = start; pos < end; ++pos) {
        const uint8_t c = uint8_t(text[pos]);
        const int32_t w = widths[c];
        if (breakAfter) {
            breakAfter = false;
            candidate = pos;
        }
        if (IsOpening(c) || !ispunct(c)) {
            if (isspace(c)) {
                breakAfter = false;
                candidate = pos;
            }
        } else {
            breakAfter = true;
        }
        if (sum + w > maxWidth)
            return candidate != start ? candidate : pos + 1;
        if (c == '\n' || c == '\r') {
            if (hardBreak)
                *hardBreak = true;
            return pos;
        }
        sum += w;
    }
    return end;
}

void SplitTextLines(const char* text, size_t length, const int32_t* widths, int32_t maxWidth,
                    std::vector<TextLine>& lines)
{
    lines.clear();
    if (!text || length == 0)
        return;
    size_t pos = 0;
    bool afterBreak = false;
    for (;;) {
        // Spaces left by a width break are dropped; after a "\n" or "\r" they stay as indentation,
        // and another "\n" makes an empty line.
        if (!afterBreak)
            while (pos < length && isspace(uint8_t(text[pos])))
                ++pos;
        bool hard = false;
        const size_t end = FindLineBreak(text, pos, length, widths, maxWidth, &hard);
        size_t next = end;
        // Tests the character, not the flag: a "\n" whose own width overflows is returned by the
        // width check, which leaves the flag unset.
        if (end < length && (text[end] == '\n' || text[end] == '\r'))
            next = end + 1;
        lines.push_back(TextLine{pos, end});
        if (lines.size() >= kMaxTextLines || next >= length)
            return;
        afterBreak = end < length && (text[end] == '\n' || text[end] == '\r');
        pos = next;
    }
}

int DrawTextWrapped(FontImpl* font, const int32_t* widths, const TextTransform* transform, const char* text,
                    int length, TextRect* rect, uint32_t format, uint32_t colour)
{
    if (!font || !text)
        return 0;
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || !rect)
        return font->DrawText(transform, text, length, rect, format, colour);
    format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
    const int32_t lineHeight = font->GetMetricHeight();
    const int32_t maxWidth = rect->right - rect->left;
    const size_t size = length < 0 ? strlen(text) : size_t(length);
    std::vector<TextLine> lines;
    SplitTextLines(text, size, widths ? widths : font->GetWidths(), maxWidth, lines);
    const int32_t total = int32_t(lines.size()) * lineHeight;
    const bool calc = (format & DT_CALCRECT) != 0;
    if (calc)
        rect->bottom = rect->top + total;
    int32_t lineTop = rect->top;
    // A rect from 100 to 200 with three lines of 20 starts at (300 - 60) / 2 = 120.
    if (format & DT_VCENTER)
        lineTop = (rect->bottom + rect->top - total) / 2;
    else if (format & DT_BOTTOM)
        lineTop = rect->bottom - total;
    // lineTop already holds the vertical alignment; kept here, it would shift each line again
    // inside lineRect, which is total high.
    const uint32_t lineFormat = format & ~(DT_VCENTER | DT_BOTTOM);
    int sum = 0;
    for (const TextLine& line : lines) {
        if (line.m_End > line.m_Start) {
            TextRect lineRect{rect->left, lineTop, rect->right, lineTop + total};
            sum += font->DrawText(transform, text + line.m_Start, int(line.m_End - line.m_Start), &lineRect,
                                  lineFormat, colour);
        }
        lineTop += lineHeight;
        if (!calc && lineTop > rect->bottom)
            break;
    }
    return sum;
}
