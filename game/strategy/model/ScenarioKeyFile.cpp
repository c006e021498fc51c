/*
 * Turns the text key files of the scenario folders into scenario descriptions and lists those of
 * one folder. Parse accepts a path only directly inside a known folder, then takes the entries in
 * file order, collecting player blocks as slots. Paths named in the file go through
 * ResolveDataFile, which relies on the directory Parse stored first. Settings that depend on
 * several keys, such as a custom map overriding the system count and shape, are settled after the
 * last entry, so the order of those keys does not matter.
 */
#include "game/strategy/model/ScenarioKeyFile.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/CustomMap.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/PlayerSlotList.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool KeyIs(const ScriptEntry& entry, const char* key)
{
    return strcasecmp(entry.m_Key, key) == 0;
}

bool ReadBool(const char* text)
{
    // Starts as false, so text that gives ParseBool no value to store reads as false.
    bool value = false;
    ParseBool(text, value);
    return value;
}

std::string LocalizedText(const char* text)
{
    const char* localized = Localize(text);
    return localized ? std::string(localized) : std::string();
}

// The two keys of an option: "*_optional" frees it unless a value was fixed
// before; "enable_*" fixes it unless it was freed before.
void SetOptional(ScenarioOption& option, bool value)
{
    if (!option.m_bFixed)
        option.m_bOptional = value;
}

// The first key to take effect wins. "enable_teams 1" followed by "teams_optional 1" stays fixed
// at true; in the reverse order the option stays optional and the value is ignored.
// "teams_optional 0" frees nothing, so a later "enable_teams" still fixes the value, and a second
// "enable_teams" replaces the first.
void SetFixed(ScenarioOption& option, bool value)
{
    if (option.m_bOptional)
        return;
    option.m_bFixed = true;
    option.m_bValue = value;
}

// The entries of a "player" block up to its closing brace. False when the
// file ends first: a slot without its brace is not taken.
bool ReadPlayerBlock(ScriptReader& reader, PlayerSlotSettings& slot)
{
    const int status = ForEachScriptValue(reader, [&slot](const ScriptEntry& entry) {
        if (KeyIs(entry, "species")) {
            // A species name that is not recognized leaves the slot without a fixed species
            // instead of rejecting the block.
            int32_t species = -1;
            if (SpeciesFromName(entry.m_Value, &species)) {
                slot.m_FixedSpecies = species;
                slot.m_bFixedSpecies = true;
            }
        } else if (KeyIs(entry, "required")) {
            slot.m_bRequired = ReadBool(entry.m_Value);
        } else if (KeyIs(entry, "playable")) {
            slot.m_bPlay = ReadBool(entry.m_Value);
        } else if (KeyIs(entry, "name")) {
            slot.m_FixedName = entry.m_Value;
            slot.m_bFixedName = true;
        } else if (KeyIs(entry, "team")) {
            const int32_t team = atoi(entry.m_Value);
            // Teams run from 0 to 3; 4 or -2 becomes -1.
            slot.m_Team = team >= 0 && team <= 3 ? team : -1;
        }
    });
    return status == SCRIPT_OK;
}

} // namespace

bool ScenarioKeyFile::IsScenarioPath(const std::string& path)
{
    std::string joined;
    if (!SplitDataPath(path, joined))
        return false;
    for (const char* folder : kFolders) {
        const std::string prefix(folder);
        // The folder matches without regard to case, and something must follow it: the bare folder
        // is no key file.
        if (joined.size() <= prefix.size() || strncasecmp(joined.c_str(), folder, prefix.size()) != 0)
            continue;
        // Directly inside the folder: the rest names a file, not a sub-folder
        // (Scenarios/Tutorial/ is a folder of its own).
        if (joined.find('/', prefix.size()) == std::string::npos)
            return true;
    }
    return false;
}

bool ScenarioKeyFile::FindKeyFile(const std::string& name, std::string& outPath)
{
    // Only the file name part is kept, so the result lies directly in one of the known folders
    // whatever path the name carried. The folders are tried in order and the first that has the
    // file wins; outPath is untouched on failure.
    std::string file = PathGetFileName(name);
    if (file.empty() || file == "." || file == ".." || file.find(':') != std::string::npos)
        return false;
    // "Duel" becomes "Duel.txt" and "Duel.TXT" stays. A bare ".txt" has no stem (4 characters, not
    // more), so it is treated as a name and becomes ".txt.txt".
    const bool hasTxt = file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".txt") == 0;
    if (!hasTxt)
        file += ".txt";
    FileSystem* fs = FileSystem::Get();
    if (!fs)
        return false;
    for (const char* folder : kFolders) {
        const std::string candidate = std::string(folder) + file;
        if (fs->Exists(candidate)) {
            outPath = candidate;
            return true;
        }
    }
    return false;
}

std::string ScenarioKeyFile::ResolveDataFile(const char* value) const
{
    const std::string text(value);
    // An empty value stays empty, which Parse later takes as no custom map.
    if (text.empty())
        return text;
    // Beside the key file, as a path of the data tree: one that is absolute,
    // names a drive or climbs out of the tree keeps only its file name.
    std::string beside;
    // Tested before joining, because "Scenarios" + "/" + "/maps/a.txt" would no longer look
    // absolute. Such a value ends up as "Scenarios/a.txt".
    const bool rooted = text[0] == '/' || text[0] == '\\' || text.find(':') != std::string::npos;
    if (rooted || !MakePathRelativeToCurrentDirectory(beside, m_Directory + "/" + text) || beside == ".") {
        const std::string file = PathGetFileName(text);
        if (file.empty() || file == "." || file == ".." || file.find(':') != std::string::npos) {
            LogWarningLevel(2, "ScenarioKeyFile: Ignoring the path '%s' in %s\n", value,
                            m_KeyFilePath.c_str());
            return std::string();
        }
        LogWarningLevel(2, "ScenarioKeyFile: '%s' in %s leaves the data tree; looking for %s beside it\n",
                        value, m_KeyFilePath.c_str(), file.c_str());
        return m_Directory + "/" + file;
    }
    std::string found;
    if (ResolveDataPath(found, beside))
        return found;
    // Not found: the value as given, when it too stays inside the tree.
    std::string given;
    if (MakePathRelativeToCurrentDirectory(given, text) && given != ".")
        return given;
    // Neither form resolved, so the path may name no file; for a custom map, the load at the end
    // of Parse then fails and logs it.
    return beside;
}

void ScenarioKeyFile::Parse(const char* path)
{
    // Slots are appended and fixed options stay fixed, so each key file needs a fresh object;
    // nothing is reset here.
    m_KeyFilePath = path ? path : "";
    m_Directory = PathGetDirectory(m_KeyFilePath);
    bool randomEncountersNamed = false;
    bool numSystemsGiven = false;
    bool mapShapeGiven = false;

    ScriptReader reader;
    if (!IsScenarioPath(m_KeyFilePath)) {
        LogWarningLevel(2, "ScenarioKeyFile: %s is not a key file of the scenario folders\n",
                        m_KeyFilePath.c_str());
    } else if (!reader.Open(m_KeyFilePath)) {
        LogWarningLevel(2, "ScenarioKeyFile: Cannot read %s\n", m_KeyFilePath.c_str());
    } else {
        ScriptEntry entry;
        while (reader.ReadEntry(entry) == SCRIPT_OK) {
            if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
                if (!KeyIs(entry, "player")) {
                    // Other blocks are skipped whole, so that a "name" inside one is not taken for
                    // the scenario's own.
                    if (reader.SkipBlock(1) != SCRIPT_OK)
                        break;
                    continue;
                }
                PlayerSlotSettings slot;
                // Ends the loop: the file stopped inside the block. The unfinished slot is
                // dropped, while slots and values read before it are kept.
                if (!ReadPlayerBlock(reader, slot))
                    break;
                // Checked only after the block was read, so the reader already stands behind its
                // closing brace and the keys that follow are still taken.
                if (m_Slots.size() >= static_cast<size_t>(PlayerSlotList::kMaxSlots)) {
                    LogWarningLevel(
                        2, "ScenarioKeyFile: %s describes more than %d slots; the rest are ignored\n",
                        m_KeyFilePath.c_str(), PlayerSlotList::kMaxSlots);
                    continue;
                }
                m_Slots.push_back(slot);
                continue;
            }
            if (entry.m_Kind != SCRIPT_ENTRY_VALUE)
                continue;
            const char* value = entry.m_Value;
            if (KeyIs(entry, "name")) {
                m_Name = value;
                m_DisplayName = LocalizedText(value);
            } else if (KeyIs(entry, "script_object")) {
                int32_t id = 0;
                if (!ParseScenarioId(value, id)) {
                    LogWarningLevel(2, "ScenarioKeyFile: Unrecognized script object id: %s\n", value);
                    id = 0;
                }
                m_ScriptObjectId = id;
            } else if (KeyIs(entry, "script")) {
                m_ScriptPath = ResolveDataFile(value);
            } else if (KeyIs(entry, "numplayers")) {
                m_NumPlayers = atoi(value);
            } else if (KeyIs(entry, "numsystems")) {
                // At least one system: 0, -5 or text without a number all give 1.
                m_NumSystems = std::max(1, atoi(value));
                numSystemsGiven = true;
            } else if (KeyIs(entry, "desc")) {
                m_Description = LocalizedText(value);
            } else if (KeyIs(entry, "rules")) {
                m_Rules = LocalizedText(value);
            } else if (KeyIs(entry, "objs")) {
                m_Objectives = LocalizedText(value);
            } else if (KeyIs(entry, "image")) {
                m_Image = value;
            } else if (KeyIs(entry, "mapshape")) {
                // Only a recognized shape name counts as given, so an unknown one causes no
                // "ignored" warning below.
                if (StarMapShape::FromName(&m_MapShape, value))
                    mapShapeGiven = true;
            } else if (KeyIs(entry, "mapfile")) {
                m_CustomMapPath = ResolveDataFile(value);
            } else if (KeyIs(entry, "host_species")) {
                m_bHostSpecies = ReadBool(value);
            } else if (KeyIs(entry, "teams_optional")) {
                SetOptional(m_Teams, ReadBool(value));
            } else if (KeyIs(entry, "enable_teams")) {
                SetFixed(m_Teams, ReadBool(value));
            } else if (KeyIs(entry, "alliances_optional")) {
                SetOptional(m_Alliances, ReadBool(value));
            } else if (KeyIs(entry, "enable_alliances")) {
                SetFixed(m_Alliances, ReadBool(value));
            } else if (KeyIs(entry, "randomenc_optional")) {
                SetOptional(m_RandomEncounters, ReadBool(value));
                randomEncountersNamed = true;
            } else if (KeyIs(entry, "enable_randomenc")) {
                SetFixed(m_RandomEncounters, ReadBool(value));
                randomEncountersNamed = true;
            }
        }
    }

    // A file that names neither key leaves random encounters optional. "randomenc_optional 0"
    // counts as naming it and keeps them not optional. This also runs when the file could not be
    // opened.
    if (!randomEncountersNamed)
        m_RandomEncounters.m_bOptional = true;

    if (m_CustomMapPath.empty())
        return;
    if (numSystemsGiven)
        LogWarning("'numsystems' ignored for %s, systems are defined by custom map %s\n",
                   m_KeyFilePath.c_str(), m_CustomMapPath.c_str());
    if (mapShapeGiven)
        LogWarning("'mapshape' ignored for %s, shape is defined by custom map %s\n", m_KeyFilePath.c_str(),
                   m_CustomMapPath.c_str());
    // The map's own system count replaces "numsystems". When the map cannot be read, the earlier
    // count remains, but the shape still becomes custom.
    CustomMap map;
    if (map.Load(m_CustomMapPath))
        m_NumSystems = map.GetSystemCount();
    else
        LogWarningLevel(2, "ScenarioKeyFile: The custom map %s of %s cannot be read\n",
                        m_CustomMapPath.c_str(), m_KeyFilePath.c_str());
    m_MapShape = StarMapShape::SHAPE_CUSTOM;
}

void ScenarioList::Refresh(const std::string& folder, std::vector<ScenarioKeyFile>& list)
{
    // Cleared before the file system is asked for, so without one the list is empty rather than
    // stale.
    list.clear();
    FileSystem* fs = FileSystem::Get();
    if (!fs)
        return;
    std::vector<std::string> names;
    // The folder is joined directly to the pattern and to each name, so it must end with its
    // slash.
    fs->ListFiles(folder + "*.txt", names);
    for (const std::string& name : names) {
        // A new object for each file keeps slots and fixed options from carrying over. A file that
        // Parse could not read is still listed, with its path set.
        ScenarioKeyFile file;
        file.Parse((folder + name).c_str());
        list.push_back(file);
    }
}
