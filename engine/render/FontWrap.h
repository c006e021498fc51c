#pragma once
// The engine's own word wrapping of font texts: lines are found with the font's
// 256-entry width table, so no glyph is measured per character, and each line
// is drawn (or measured) as one single-line text.
#include <cstddef>
#include <cstdint>
#include <vector>

class FontImpl;
struct TextRect;
struct TextTransform;

// A line of a text: [m_Start, m_End) positions.
struct TextLine {
    size_t m_Start = 0;
    size_t m_End = 0;
};

// Texts beyond this many wrapped lines are neither drawn nor measured.
constexpr size_t kMaxTextLines = 1000;

// The end of the line that starts at start: the last break candidate before
// the width overflows (a line holds at least one character), or the position
// of a "\n" or "\r" (hardBreak set), or end.
size_t FindLineBreak(const char* text, size_t start, size_t end, const int32_t* widths, int32_t maxWidth,
                     bool* hardBreak);
// Splits text into at most kMaxTextLines lines of at most maxWidth pixels.
void SplitTextLines(const char* text, size_t length, const int32_t* widths, int32_t maxWidth,
                    std::vector<TextLine>& lines);
// The font's DrawText, word wrapped by the engine when the format has
// DT_WORDBREAK without DT_SINGLELINE and there is a rectangle. The sum of the
// drawn lines' heights.
int DrawTextWrapped(FontImpl* font, const int32_t* widths, const TextTransform* transform, const char* text,
                    int length, TextRect* rect, uint32_t format, uint32_t colour);
