// Diagnostic dumps of the simulation: how the planets suit each player, and
// each player's suitability range on a scale of 0 to 20 in half steps.
#include "game/strategy/server/StrategySim.h"

#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Columns of the range scale: 0 to 20 in half steps.
constexpr int32_t kScaleColumns = 41;

// Doubles the value to count half steps, cuts off the fraction and holds the result to columns 0
// to 40. So 7.3 becomes 14.6 and column 14, 25 becomes column 40, and a negative value lands in
// column 0.
int32_t ScaleColumn(float value)
{
    return std::clamp(static_cast<int32_t>(value * 2.0f), 0, kScaleColumns - 1);
}

const char* SpeciesText(int32_t species)
{
    // The empty text keeps strlen and %s in the range dump from getting a null pointer.
    const char* name = SpeciesName(species);
    return name ? name : "";
}

} // namespace

void StrategySim::DumpSuitabilityDistribution() const
{
    LogDebug("\n");
    LogDebug("Planet Suitability Distributions:\n");
    const int32_t systems = GetSystemCount();
    for (const auto& player : m_Players) {
        int32_t counts[4] = {0, 0, 0, 0};
        for (const auto& system : m_Systems) {
            const int32_t suitClass = system->GetSuitabilityFor(player.get());
            // Classes outside 0 to 3 have no counter and are skipped, so the four shares may add
            // up to less than 100.
            if (suitClass >= 0 && suitClass < 4)
                ++counts[suitClass];
        }
        double shares[4];
        // 10 of 40 systems give 25%. The cast comes before the division, which in integers would
        // yield 0.
        for (int32_t c = 0; c < 4; ++c)
            shares[c] = systems > 0 ? static_cast<double>(counts[c]) / systems * 100.0 : 0.0;
        LogDebug("Player %d: Ideal: %d(%.0f%%), Good: %d(%.0f%%), Poor: %d(%.0f%%), Dead: %d(%.0f%%)\n",
                 player->GetPlayerIndex(), counts[0], shares[0], counts[1], shares[1], counts[2], shares[2],
                 counts[3], shares[3]);
    }
}

void StrategySim::DumpSuitabilityRanges() const
{
    LogDebug("\n");
    LogDebug("Player Suitability Ranges:\n");
    int32_t nameWidth = 0;
    int32_t speciesWidth = 0;
    for (const auto& player : m_Players) {
        nameWidth = std::max(nameWidth, static_cast<int32_t>(player->m_Name.size()));
        speciesWidth =
            std::max(speciesWidth, static_cast<int32_t>(std::strlen(SpeciesText(player->m_Species))));
    }
    std::string scale;
    // Even columns show the last digit of the whole number: column 14 shows 7, column 24 shows 2
    // for 12.
    for (int32_t i = 0; i < kScaleColumns; ++i)
        scale += (i % 2 == 0) ? static_cast<char>('0' + (i / 2) % 10) : ' ';
    LogDebug("   %*s %*s %s\n", nameWidth, "", speciesWidth, "", scale.c_str());
    for (const auto& player : m_Players) {
        const float ideal = player->m_IdealSuitability;
        const float tolerance = player->m_SuitabilityTolerance;
        const int32_t first = ScaleColumn(ideal - tolerance);
        // With ideal 10 and tolerance 2.5 the bar runs from column 15 to 25: 15 blanks, 11 stars,
        // 15 blanks. The max keeps the star count at 1 or more, since a negative one would turn
        // into a huge size_t.
        const int32_t last = std::max(first, ScaleColumn(ideal + tolerance));
        std::string bar(static_cast<size_t>(first), ' ');
        bar.append(static_cast<size_t>(last - first + 1), '*');
        bar.append(static_cast<size_t>(kScaleColumns - 1 - last), ' ');
        LogDebug("%02d) %-*s %-*s %s\n", player->GetPlayerIndex(), nameWidth, player->m_Name.c_str(),
                 speciesWidth, SpeciesText(player->m_Species), bar.c_str());
    }
    LogDebug("\n");
}
