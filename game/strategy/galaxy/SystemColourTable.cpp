#include "game/strategy/galaxy/SystemColourTable.h"

#include "engine/core/RandomSource.h"

namespace {

// Colours this close (squared, over red, green and blue) name the same star.
constexpr double kSameColourDistance = 0.0001;

} // namespace

void SystemColourTable::AddEntry(const std::string& name, const StarColour& colour)
{
    m_Entries.push_back({name, colour});
}

StarColour SystemColourTable::PickColor(RandomSource* random) const
{
    if (!random || m_Entries.empty())
        return StarColour();
    const int index = random->IntInRange(0, GetEntryCount() - 1);
    return m_Entries[static_cast<size_t>(index)].m_Colour;
}

std::string SystemColourTable::FindColourName(const StarColour& colour) const
{
    for (const Entry& entry : m_Entries) {
        const double red = static_cast<double>(entry.m_Colour.m_Red) - colour.m_Red;
        const double green = static_cast<double>(entry.m_Colour.m_Green) - colour.m_Green;
        const double blue = static_cast<double>(entry.m_Colour.m_Blue) - colour.m_Blue;
        if (red * red + green * green + blue * blue < kSameColourDistance)
            return entry.m_Name;
    }
    return std::string();
}
