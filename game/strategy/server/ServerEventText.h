#pragma once
// Formatting of the texts of the server's player events: a string-table
// format filled with "%s" arguments, cut at the capacity less one.
#include "engine/core/StringUtil.h"

#include <cstddef>
#include <string>
#include <vector>

namespace servertext {

// Most event texts are cut at 255 characters.
constexpr size_t kEventText = 256;

inline std::string Format(size_t capacity, const char* format, const char* arg1 = nullptr,
                          const char* arg2 = nullptr, const char* arg3 = nullptr)
{
    std::vector<char> buffer(capacity > 0 ? capacity : 1, '\0');
    FormatStringArgs(buffer.data(), buffer.size(), format, arg1, arg2, arg3);
    return buffer.data();
}

} // namespace servertext
