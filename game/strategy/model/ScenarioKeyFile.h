#pragma once
// A scenario's key file: a key-and-value script in Scenarios/ (or
// Scenarios/Tutorial/) that names the scenario, its script and map, describes
// its player slots and fixes or frees the game options.
//
// Key files are untrusted: only files inside the scenario folders are read,
// and the script and map they name stay inside the data tree.
#include "game/strategy/model/PlayerSlotInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// One game option a scenario may free for the lobby (optional) or fix to a value.
struct ScenarioOption {
    bool m_bOptional = false;
    bool m_bFixed = false;
    bool m_bValue = false;
};

class ScenarioKeyFile {
public:
    // The folders key files are looked up in, in search order.
    static constexpr const char* kFolders[] = {"Scenarios/", "Scenarios/Tutorial/"};

    ScenarioKeyFile() = default;

    // Fills the record from the file. A file that cannot be read, or that lies
    // outside the scenario folders, leaves the defaults (the path stored and
    // random encounters optional) with a log line.
    void Parse(const char* path);

    // The key file of a scenario named by the game's settings or another
    // machine: its base name (".txt" added when missing) in the first scenario
    // folder that holds it. False when none does or the name has no usable
    // base name.
    static bool FindKeyFile(const std::string& name, std::string& outPath);
    // True for a path inside one of the scenario folders (either separator,
    // any letter case), with nothing that climbs out of it.
    static bool IsScenarioPath(const std::string& path);

    std::string m_KeyFilePath;
    std::string m_Name;        // "name" as written
    std::string m_DisplayName; // "name" localized
    int32_t m_ScriptObjectId = 0;
    std::string m_ScriptPath;
    std::string m_Image;
    int32_t m_NumPlayers = 0;
    int32_t m_NumSystems = 1;
    int32_t m_MapShape = 0;
    std::string m_CustomMapPath;
    std::vector<PlayerSlotSettings> m_Slots;
    bool m_bHostSpecies = false;
    ScenarioOption m_Teams;
    ScenarioOption m_Alliances;
    ScenarioOption m_RandomEncounters;
    std::string m_Description;
    std::string m_Rules;
    std::string m_Objectives;

private:
    // A "script" or "mapfile" value as a path inside the data tree.
    std::string ResolveDataFile(const char* value) const;

    std::string m_Directory;
};

// The scenarios the set-up screen offers: every key file of a folder.
class ScenarioList {
public:
    // Empties the list, then parses every "*.txt" of the folder ("Scenarios/"
    // or "Scenarios/Tutorial/") in the order the file system lists them.
    static void Refresh(const std::string& folder, std::vector<ScenarioKeyFile>& list);
};
