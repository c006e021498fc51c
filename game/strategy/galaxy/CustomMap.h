#pragma once
// A custom map file (Maps/<name>.map) as loaded: hand-placed systems with the
// values they fix, node lines between them and colony groups that become the
// players' start colonies. Map files are untrusted: the reader drops bad rows
// with a warning and keeps at most kMaxSystems systems.
#include "game/strategy/galaxy/MapNodeLine.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MapGenParams;
class RandomSource;

// A system of the file; a field left at its default was not given, and the game
// chooses it as for a generated system.
struct CustomMapSystem {
    static constexpr int32_t kUnsetInt = INT_MAX;
    static constexpr float kUnsetFloat = 3.4028235e38f;

    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Z = 0.0f;
    std::string m_Name;
    int32_t m_Size = kUnsetInt;
    int32_t m_Resources = kUnsetInt;
    float m_Suitability = kUnsetFloat;
};

struct CustomMapColonyGroup {
    std::string m_Name;
    // The player a player row gave the group; -1 when none.
    int32_t m_Owner = -1;
    std::vector<int32_t> m_Systems;
};

class CustomMap {
public:
    // Node lines index systems in 16 bits.
    static constexpr int32_t kMaxSystems = MapNodeLine::kMaxSystems;

    // Stores the path and reads the file through the file system; false when it
    // cannot be read or defines no valid system (bad rows are dropped, not
    // failures).
    bool Load(const std::string& path);
    // The same over a text in memory; fileName names it in messages.
    bool LoadText(const std::string& text, const std::string& fileName);

    const std::string& GetFileName() const { return m_FileName; }
    const std::vector<CustomMapSystem>& GetSystems() const { return m_Systems; }
    const std::vector<CustomMapColonyGroup>& GetColonyGroups() const { return m_ColonyGroups; }
    const std::vector<MapNodeLine>& GetNodeLines() const { return m_NodeLines; }
    int32_t GetSystemCount() const { return static_cast<int32_t>(m_Systems.size()); }
    int32_t GetColonyGroupCount() const { return static_cast<int32_t>(m_ColonyGroups.size()); }
    // The most systems in one colony group (0 without groups).
    int32_t LargestGroupSize() const;

    // A decimal index below the number of systems, else the first system named
    // so without regard to case; -1 otherwise (a number is never a name).
    int32_t FindSystem(const char* text) const;
    // The first colony group named so without regard to case; -1 otherwise.
    int32_t FindColonyGroup(const char* name) const;
    // The first colony group holding the system; -1 otherwise.
    int32_t FindGroupOfSystem(int32_t system) const;

private:
    friend class CustomMapReader;
    void Empty(const std::string& fileName);
    // The result of a load: read, and at least one system (logged when none).
    bool HasSystemsAfterRead(bool read) const;

    std::string m_FileName;
    std::vector<CustomMapSystem> m_Systems;
    std::vector<CustomMapColonyGroup> m_ColonyGroups;
    std::vector<MapNodeLine> m_NodeLines;
};

// What the fixed values of a custom map are written onto: the game's systems.
class ICustomMapSystems {
public:
    virtual ~ICustomMapSystems() = default;
    virtual int32_t GetSystemCount() const = 0;
    virtual void SetSystemSize(int32_t index, int32_t size) = 0;
    virtual void SetSystemResources(int32_t index, int32_t resources) = 0;
    virtual void SetSystemName(int32_t index, const std::string& name) = 0;
    virtual void SetSystemSuitability(int32_t index, float suitability) = 0;
};

// For each index below both counts, the values the map gives. Always true.
bool ApplyCustomMapSystems(ICustomMapSystems& systems, const CustomMap& map);

// The path of a map named by a game setup or another machine: its base name
// inside Maps/. False for a name without a usable base name.
bool MakeCustomMapPath(const std::string& name, std::string& outPath);

// Loads the named map and converts it into params; false for a missing
// argument, an unusable name, a file that does not load or a failed conversion.
bool LoadCustomMapParams(MapGenParams* params, RandomSource* random, const std::vector<int32_t>* startCounts,
                         const std::string& mapName);
