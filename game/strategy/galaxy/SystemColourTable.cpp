/*
 * Loads named colours from a script file, draws one at random and finds a name again from a
 * colour. Each value is checked as text before it is parsed, so a bad line costs only its own
 * entry. Drawing and searching both work on the list in file order, which therefore decides which
 * entry a given draw yields and which name wins among near-equal colours.
 */
#include "game/strategy/galaxy/SystemColourTable.h"

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/ScriptReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Colours this close (squared, over red, green and blue) name the same star.
constexpr double kSameColourDistance = 0.0001;

// Red, green, blue and alpha.
constexpr int kColourParts = 4;

// Whether the value is at most four blank-separated numbers from 0 to 255.
bool IsColourValue(const char* text)
{
    // Blank text passes with a count of 0, so a colour may leave out all of its numbers.
    int count = 0;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            return true;
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        // strtod stops at the first character it can't use, so "12abc" ends at the "a" and is
        // refused rather than read as 12.
        const bool tokenEnds = end && end != p && (*end == '\0' || std::strchr(" \t\r\n", *end));
        // strtod also accepts "nan" and "inf"; a NaN would slip through both range comparisons,
        // hence the isfinite test. The count rises last, so a fifth valid number makes it 5 and
        // fails.
        if (!tokenEnds || !std::isfinite(value) || value < 0.0 || value > 255.0 || ++count > kColourParts)
            return false;
        p = end;
    }
}

} // namespace

SystemColourTable::SystemColourTable(const char* path)
{
    LoadFromFile(path);
    // Tests the entries, not the load's result: a readable file without a single good colour needs
    // the default too.
    if (m_Entries.empty()) {
        LogWarning("Empty system color table, adding white as a default.\n");
        AddEntry("Default", StarColour());
    }
}

bool SystemColourTable::LoadFromFile(const char* path)
{
    // Cleared before the file is opened, so that a failed load leaves no old entries behind.
    m_Entries.clear();
    ScriptReader reader;
    if (!path || !reader.Open(path)) {
        LogWarningLevel(2, "SystemColourTable::LoadFromFile: cannot read %s; no star colours\n",
                        path ? path : "(null)");
        return false;
    }
    ScriptEntry entry;
    for (;;) {
        const int status = reader.ReadEntry(entry);
        // Any status but SCRIPT_OK ends the loop; the entries read so far stay.
        if (status != SCRIPT_OK) {
            // A key that ends the file has no value.
            if (status == SCRIPT_END && entry.m_Key[0])
                LogWarningLevel(2,
                                "SystemColourTable::LoadFromFile: %s: colour \"%s\" has no value; skipped\n",
                                path, entry.m_Key);
            break;
        }
        if (!entry.m_Key[0] || entry.m_Kind != SCRIPT_ENTRY_VALUE || !IsColourValue(entry.m_Value)) {
            LogWarningLevel(2, "SystemColourTable::LoadFromFile: %s: bad colour \"%s\" \"%s\"; skipped\n",
                            path, entry.m_Key, entry.m_Value);
            continue;
        }
        float parts[kColourParts];
        ParseColor255(entry.m_Value, parts);
        AddEntry(entry.m_Key, {parts[0], parts[1], parts[2], parts[3]});
    }
    return true;
}

void SystemColourTable::AddEntry(const std::string& name, const StarColour& colour)
{
    m_Entries.push_back({name, colour});
}

StarColour SystemColourTable::PickColor(RandomSource* random) const
{
    if (!random || m_Entries.empty())
        return StarColour();
    // The last valid index is the count less 1; the check above keeps that from becoming -1.
    const int index = random->IntInRange(0, GetEntryCount() - 1);
    return m_Entries[static_cast<size_t>(index)].m_Colour;
}

std::string SystemColourTable::FindColourName(const StarColour& colour) const
{
    for (const Entry& entry : m_Entries) {
        // Alpha is left out of the comparison. A colour off by 2/255 in one channel gives about
        // 0.00006 and matches; off by 3/255 it gives about 0.00014 and does not.
        const double red = static_cast<double>(entry.m_Colour.m_Red) - colour.m_Red;
        const double green = static_cast<double>(entry.m_Colour.m_Green) - colour.m_Green;
        const double blue = static_cast<double>(entry.m_Colour.m_Blue) - colour.m_Blue;
        if (red * red + green * green + blue * blue < kSameColourDistance)
            return entry.m_Name;
    }
    return std::string();
}
