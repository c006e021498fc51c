#include "game/ui/controls/WeaponIconPlacements.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/SpeciesInfo.h"
#include "platform/system/AtomicFileWriter.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Decimal text; anything that is not a number reads as 0.
int32_t ParsePlacementNumber(const char* text)
{
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

} // namespace

bool WeaponIconPlacements::Load(const char* path)
{
    ScriptReader reader;
    if (!reader.Open(path)) {
        LogWarningLevel(2, "Couldn't open %s.\n", path);
        return false;
    }
    char token[kScriptTextSize];
    for (;;) {
        // A token that cannot be read leaves its column's default.
        int32_t species = kUnknownSpecies;
        std::string section;
        int32_t numbers[3] = {0, 0, 0};
        token[0] = '\0';
        if (reader.ReadToken(token, sizeof(token)) == SCRIPT_OK)
            SpeciesFromName(token, &species);
        token[0] = '\0';
        if (reader.ReadToken(token, sizeof(token)) == SCRIPT_OK)
            section = token;
        reader.ReadToken(token, sizeof(token)); // Bank#: the row's place in its entry counts
        for (int32_t& number : numbers) {
            token[0] = '\0';
            if (reader.ReadToken(token, sizeof(token)) == SCRIPT_OK)
                number = ParsePlacementNumber(token);
        }
        // The row is kept only when its last column was read whole.
        token[0] = '\0';
        const int status = reader.ReadToken(token, sizeof(token));
        if (status == SCRIPT_END)
            break;
        if (status != SCRIPT_OK) {
            LogWarningLevel(2, "Bad weapon icon placement in: %s\n", section.c_str());
            break;
        }
        WeaponIconPlacement placement{numbers[0], numbers[1], numbers[2], ParsePlacementNumber(token)};
        FindOrAddEntry(species, section).m_Placements.push_back(placement);
    }
    return true;
}

bool WeaponIconPlacements::Save(const char* path) const
{
    // The game's folder has no GUI folder until the first save makes one.
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    AtomicFileWriter writer;
    if (!writer.Open(path)) {
        LogWarning("WeaponIconPlacements::Save: cannot write %s\n", path);
        return false;
    }
    FILE* file = writer.GetFile();
    std::fputs("// Species ShipSection Bank# Left Top Width Height\n", file);
    for (const Entry& entry : m_Entries) {
        // A species without a name would be written as blanks and shift every
        // later column of the file; no section has such a species.
        if (!IsValidSpecies(entry.m_Species))
            continue;
        for (size_t j = 0; j < entry.m_Placements.size(); ++j) {
            const WeaponIconPlacement& p = entry.m_Placements[j];
            std::fprintf(file, "%7s %40s %5d %8d %4d %4d %4d\n", SpeciesName(entry.m_Species),
                         entry.m_Section.c_str(), static_cast<int>(j), p.m_Left, p.m_Top, p.m_Width,
                         p.m_Height);
        }
        std::fputs("\n", file);
    }
    if (!writer.Commit()) {
        LogWarning("WeaponIconPlacements::Save: %s kept as it was\n", path);
        return false;
    }
    return true;
}

WeaponIconPlacements::Entry& WeaponIconPlacements::FindOrAddEntry(int32_t species, const std::string& section)
{
    for (Entry& entry : m_Entries) {
        if (entry.m_Species == species && strcasecmp(entry.m_Section.c_str(), section.c_str()) == 0)
            return entry;
    }
    Entry& added = m_Entries.emplace_back();
    added.m_Species = species;
    added.m_Section = section;
    return added;
}

WeaponIconPlacement& WeaponIconPlacements::GetPlacement(int32_t species, const std::string& section,
                                                        int32_t bank)
{
    Entry& entry = FindOrAddEntry(species, section);
    const size_t index = bank < 0 ? 0 : static_cast<size_t>(bank);
    if (entry.m_Placements.size() <= index)
        entry.m_Placements.resize(index + 1, WeaponIconPlacement::Unset());
    return entry.m_Placements[index];
}
