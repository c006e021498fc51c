#pragma once
// Formatting of the texts of the server's player events: a string-table
// format filled with "%s" arguments, cut at the capacity less one.
#include "game/strategy/model/EventText.h"

#include <cstddef>
#include <string>

namespace servertext {

// Most event texts are cut at 255 characters.
constexpr size_t kEventText = kEventTextCapacity;

inline std::string Format(size_t capacity, const char* format, const char* arg1 = nullptr,
                          const char* arg2 = nullptr, const char* arg3 = nullptr)
{
    return FormatEventText(capacity, format, arg1, arg2, arg3);
}

} // namespace servertext
