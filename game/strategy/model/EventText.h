#pragma once
// The texts of the players' events: a string-table format filled with up to
// three "%s" arguments and cut to fit the capacity (terminator included).
#include <cstddef>
#include <string>

// Most event texts hold at most 255 characters.
constexpr size_t kEventTextCapacity = 256;

std::string FormatEventText(size_t capacity, const char* format, const char* arg1 = nullptr,
                            const char* arg2 = nullptr, const char* arg3 = nullptr);

inline std::string FormatEventText(const char* format, const char* arg1 = nullptr, const char* arg2 = nullptr,
                                   const char* arg3 = nullptr)
{
    return FormatEventText(kEventTextCapacity, format, arg1, arg2, arg3);
}
