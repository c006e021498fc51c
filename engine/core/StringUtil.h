#pragma once
// Text trimming, number formatting and the string-table formatter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copy without leading and trailing blanks, tabs, line feeds and carriage returns.
std::string TrimString(const std::string& text);
// Decimal text with a comma before every group of three digits: 1,234,567 and -1,234.
std::string FormatGroupedNumber(int64_t value);
// "m:ss" for a number of seconds.
std::string FormatMinSec(int seconds);
std::string IntToString(int value);

// Fills a string-table template with up to six texts; a null text counts as "".
// Only "%s" (with optional flags, width and precision) and "%%" are conversions:
// templates come from data files, so any other "%" sequence is copied as it
// stands instead of reading arguments that are not there. At most capacity - 1
// characters are written and the buffer is always terminated. Returns buffer.
char* FormatStringArgs(char* buffer, size_t capacity, const char* format, const char* arg1 = nullptr,
                       const char* arg2 = nullptr, const char* arg3 = nullptr, const char* arg4 = nullptr,
                       const char* arg5 = nullptr, const char* arg6 = nullptr);
// The same into a string, cut at 1023 characters.
std::string FormatToString(const char* format, const char* arg1 = nullptr, const char* arg2 = nullptr,
                           const char* arg3 = nullptr, const char* arg4 = nullptr, const char* arg5 = nullptr,
                           const char* arg6 = nullptr);

// True when the last character is a line feed.
bool EndsWithNewline(const std::string& text);

// The earliest position in text where pattern occurs, letters compared without
// regard to case (ASCII only; other bytes exactly), or null. An empty or null
// pattern is found nowhere. Every start is tried, so "AAB" is found in "aaab"
// at 1. A result equal to text is a prefix match.
const char* StrFindNoCase(const char* text, const char* pattern);

// Every maximal run of characters not in delimiters, in order: empty fields are
// dropped, so "a;;b;" split at ";" gives "a" and "b" and a missing field in the
// middle moves the later ones forward.
std::vector<std::string> SplitString(const std::string& text, const char* delimiters);
