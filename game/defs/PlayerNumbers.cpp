/*
 * Converts between the one-based numbers people read and the zero-based indices used in code, for
 * players and for teams.
 */
#include "game/defs/PlayerNumbers.h"

#include "engine/core/Log.h"

#include <cctype>

namespace {

constexpr int32_t kMaxPlayerNumber = 14;

} // namespace

bool ParsePlayerNumber(int32_t& outIndex, const char* text)
{
    // Digits are taken while the number stays within reach; anything longer
    // is out of range anyway.
    int64_t number = 0;
    const char* p = text ? text : "";
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The bound keeps the number below 10000000, so it fits the 32-bit index. "14" gives 13, "15"
    // is refused and "3abc" gives 2.
    while (std::isdigit(static_cast<unsigned char>(*p)) && number < 1000000) {
        number = number * 10 + (*p - '0');
        ++p;
    }
    outIndex = static_cast<int32_t>(number) - 1;
    if (outIndex >= 0 && outIndex < kMaxPlayerNumber)
        return true;
    LogWarning("  [%s] invalid player number (must be in range [1..%i])\n", text ? text : "",
               kMaxPlayerNumber);
    return false;
}

std::string TeamNumberText(int32_t team)
{
    if (team < 0 || team > 3)
        return "";
    return std::to_string(team + 1);
}
