/*
 * Scans text as bytes and reports how many to take, without changing the source. FitTextLine adds
 * up words found by NextWordLength, and CopyTrimmedText reuses it without a font to find the end
 * of the first line. Null text counts as length 0.
 */
#include "engine/ui/TextLineHelpers.h"

#include "engine/render/Font.h"

#include <cstring>

namespace {

// isspace and ispunct of the classic C locale, without the locale.
bool IsSpaceByte(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsPunctByte(unsigned char c)
{
    return c >= 0x21 && c <= 0x7E &&
           !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// Plain char may be signed; the cast keeps bytes from 128 up out of the negative range before they
// are compared.
unsigned char At(const char* text, int i)
{
    return static_cast<unsigned char>(text[i]);
}

} // namespace

int SkipBlanksInLine(const char* text)
{
    int i = 0;
    while (text && At(text, i) != '\0' && At(text, i) != '\n' && IsSpaceByte(At(text, i)))
        ++i;
    return i;
}

int SkipWhiteSpace(const char* text)
{
    int i = 0;
    while (text && At(text, i) != '\0' && IsSpaceByte(At(text, i)))
        ++i;
    return i;
}

int NextWordLength(const char* text)
{
    if (!text)
        return 0;
    // In " don't" the blank and "don" bring i to 4, the apostrophe to 5, and 5 is returned; "t" is
    // the next word. Blanks before a line feed or the end count as a word of their own.
    int i = SkipBlanksInLine(text);
    if (At(text, i) == '\n')
        return i;
    while (At(text, i) != '\0') {
        const unsigned char c = At(text, i);
        if (IsPunctByte(c)) {
            while (IsPunctByte(At(text, i)))
                ++i;
            return i;
        }
        if (IsSpaceByte(c))
            return i;
        ++i;
        if (At(text, i) == '\n')
            return i;
    }
    return i;
}

int FitTextLine(const char* text, const Font* font, int width)
{
    if (!text)
        return 0;
    int taken = 0;
    int used = 0;
    int words = 0;
    for (;;) {
        // With a font, a width of 0 or less takes nothing. At width 100, three words of 40 pixels
        // each stop after two, as 80 + 40 exceeds 100.
        if (font && used >= width)
            break;
        const int n = NextWordLength(text + taken);
        if (n == 0)
            break;
        const unsigned char after = At(text, taken + n);
        const bool last = after == '\0' || after == '\n';
        const int w = font ? font->MeasureWidth(text + taken, n, false) : 0;
        if (font && words > 0 && used + w > width)
            break;
        taken += n;
        if (last)
            break;
        ++words;
        used += w;
    }
    return taken;
}

int CopyTrimmedText(const char* text, char* buffer, int capacity, bool trimEnd)
{
    if (!buffer)
        return 0;
    if (!text || capacity < 0) {
        buffer[0] = '\0';
        return 0;
    }
    const int lead = SkipWhiteSpace(text);
    int end = 0;
    if (trimEnd) {
        const int length = static_cast<int>(strlen(text));
        // Only line feeds are dropped at the end, so blanks before them are kept: "hi \n\n" gives
        // "hi ".
        for (int i = length - 1; i >= 0; --i) {
            if (At(text, i) != '\n') {
                end = i + 1;
                break;
            }
        }
    } else {
        end = lead + FitTextLine(text + lead, nullptr, 0);
    }
    int n = end - lead;
    // Text of white space alone can put the end before the lead: " \n" has lead 2 and end 1.
    // Unclamped, -1 would become a huge memcpy size.
    if (n < 0)
        n = 0;
    if (n > capacity)
        n = capacity;
    memcpy(buffer, text + lead, static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}
