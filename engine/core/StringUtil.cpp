/*
 * Works on the caller's strings without shared state. Results are new values, except that the
 * formatter writes into the caller's buffer and the search returns a pointer into the caller's
 * text. FormatToString only supplies a local buffer to FormatStringArgs, so both follow the same
 * template rules.
 */
#include "engine/core/StringUtil.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

std::string TrimString(const std::string& text)
{
    const char* blanks = " \t\n\r";
    size_t first = text.find_first_not_of(blanks);
    // Empty or all-blank text has no character to keep, and the length computed below needs both
    // positions to exist.
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string FormatGroupedNumber(int64_t value)
{
    char digits[32];
    snprintf(digits, sizeof(digits), "%" PRId64, value);
    std::string text(digits);
    size_t start = text[0] == '-' ? 1 : 0;
    // Works from the right so that an insertion does not shift the positions still to come:
    // -1234567 becomes -1234,567 and then -1,234,567. start keeps a comma from following the sign,
    // so -123 stays as it is.
    for (size_t insertAt = text.size(); insertAt > start + 3;) {
        insertAt -= 3;
        text.insert(insertAt, 1, ',');
    }
    return text;
}

std::string FormatMinSec(int seconds)
{
    char text[32];
    // Minutes are not carried into hours: 3725 gives 62:05.
    snprintf(text, sizeof(text), "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string IntToString(int value)
{
    return std::to_string(value);
}

char* FormatStringArgs(char* buffer, size_t capacity, const char* format, const char* arg1, const char* arg2,
                       const char* arg3, const char* arg4, const char* arg5, const char* arg6)
{
    if (!buffer || capacity == 0)
        return buffer;
    const char* args[] = {arg1, arg2, arg3, arg4, arg5, arg6};
    size_t nextArg = 0;
    size_t out = 0;
    auto append = [&](const char* text, size_t length) {
        // out never passes capacity - 1, so the subtraction cannot wrap and one byte is left for
        // the terminator.
        size_t room = capacity - 1 - out;
        if (length > room)
            length = room;
        memcpy(buffer + out, text, length);
        out += length;
    };
    const char* p = format ? format : "";
    while (*p && out + 1 < capacity) {
        if (*p != '%') {
            append(p++, 1);
            continue;
        }
        if (p[1] == '%') {
            append("%", 1);
            p += 2;
            continue;
        }
        // A conversion: flags, width and precision, then the type letter.
        size_t conversionLength = 1 + strspn(p + 1, "-+ #0123456789.");
        // For %-10s the length before the type letter is 4. The limit keeps the rebuilt conversion
        // within its 20 bytes, and as * is not in the accepted set, no width is taken from the
        // arguments.
        if (p[conversionLength] == 's' && conversionLength < 16) {
            char conversion[20];
            memcpy(conversion, p, conversionLength);
            conversion[conversionLength] = 's';
            conversion[conversionLength + 1] = '\0';
            const char* arg = nextArg < 6 && args[nextArg] ? args[nextArg] : "";
            ++nextArg;
            int needed = snprintf(buffer + out, capacity - out, conversion, arg);
            // snprintf returns the full length it wanted even when it cut the text, so the advance
            // is clamped to what fits.
            if (needed > 0)
                out += std::min(static_cast<size_t>(needed), capacity - 1 - out);
            p += conversionLength + 1;
        } else {
            // Only the % is copied here; the characters after it follow as ordinary text.
            append(p++, 1);
        }
    }
    buffer[out] = '\0';
    return buffer;
}

std::string FormatToString(const char* format, const char* arg1, const char* arg2, const char* arg3,
                           const char* arg4, const char* arg5, const char* arg6)
{
    char buffer[1024];
    FormatStringArgs(buffer, sizeof(buffer), format, arg1, arg2, arg3, arg4, arg5, arg6);
    return buffer;
}

bool EndsWithNewline(const std::string& text)
{
    return !text.empty() && text.back() == '\n';
}

namespace {

// tolower of the classic C locale: only A to Z change.
unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

const char* StrFindNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern || pattern[0] == '\0')
        return nullptr;
    for (const char* start = text; *start != '\0'; ++start) {
        size_t i = 0;
        while (pattern[i] != '\0' && start[i] != '\0' &&
               LowerAscii(static_cast<unsigned char>(start[i])) ==
                   LowerAscii(static_cast<unsigned char>(pattern[i])))
            ++i;
        if (pattern[i] == '\0')
            return start;
        if (start[i] == '\0')
            return nullptr; // the rest of the text is shorter than the pattern
    }
    return nullptr;
}

std::vector<std::string> SplitString(const std::string& text, const char* delimiters)
{
    std::vector<std::string> fields;
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        size_t end = text.find_first_of(delimiters, start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Skipping the whole run of delimiters keeps fields from being empty; at the end of the
        // text npos stops the loop.
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return fields;
}
