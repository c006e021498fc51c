/*
 * Generates fleet names by pairing a base name from a fixed table with a shared word and a suffix
 * for each repeat of the table. The player's counter is the only state, and taking a name advances
 * it by one.
 */
#include "game/strategy/model/FleetNames.h"

#include "engine/core/CommonLabels.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdio>

namespace {

const char* const kFleetBaseNames[kFleetBaseNameCount] = {
    "Alpha", "Beta",  "Gamma",  "Delta",   "Epsilon", "Zeta", "Eta",     "Theta",
    "Iota",  "Kappa", "Lambda", "Mu",      "Nu",      "Xi",   "Omikron", "Pi",
    "Rho",   "Sigma", "Tau",    "Upsilon", "Phi",     "Chi",  "Psi",     "Omega",
};

// Entry 0 belongs to cycle 2, hence the index cycle - 2; cycle 1 has no suffix.
const char* const kCycleSuffixes[9] = {"II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};

} // namespace

const char* GetFleetBaseName(int32_t index)
{
    return index >= 0 && index < kFleetBaseNameCount ? kFleetBaseNames[index] : "";
}

std::string AppendCycleSuffix(const std::string& text, const std::string& separator, int32_t cycle)
{
    if (cycle <= 1)
        return text;
    if (cycle <= 10)
        return text + " " + separator + kCycleSuffixes[cycle - 2];
    return text + " " + separator + std::to_string(cycle);
}

std::string NextFleetNameFromCounter(int32_t& counter)
{
    // A counter from a saved game may be anything; keep the table index valid.
    const uint32_t n = static_cast<uint32_t>(counter);
    const char* base = kFleetBaseNames[n % kFleetBaseNameCount];
    // Counter 23 gives Omega in cycle 1; counter 24 gives Alpha again in cycle 2, so suffix II.
    const int32_t cycle = static_cast<int32_t>(n / kFleetBaseNameCount) + 1;
    // Adding in unsigned arithmetic lets the largest counter wrap instead of overflowing a signed
    // value.
    counter = static_cast<int32_t>(n + 1);
    char text[64];
    snprintf(text, sizeof(text), "%s %s", base, g_strCommonFleet);
    return AppendCycleSuffix(text, "", cycle);
}

std::string StrategyPlayer::NextFleetName()
{
    return NextFleetNameFromCounter(m_NameCounter);
}
