/*
 * Fills the format through FormatStringArgs in a zeroed temporary buffer of at least one byte and
 * returns a string copy.
 */
#include "game/strategy/model/EventText.h"

#include "engine/core/StringUtil.h"

#include <vector>

std::string FormatEventText(size_t capacity, const char* format, const char* arg1, const char* arg2,
                            const char* arg3)
{
    std::vector<char> buffer(capacity > 0 ? capacity : 1, '\0');
    FormatStringArgs(buffer.data(), buffer.size(), format, arg1, arg2, arg3);
    return buffer.data();
}
