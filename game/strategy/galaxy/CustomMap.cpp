/*
 * Holds a custom map in memory, answers lookups on it and turns it into input for galaxy
 * generation. Loading empties the map, lets a CustomMapReader fill it row by row, then refuses a
 * result without systems. The lookups serve that reader while it resolves references between rows.
 * FromCustomMap carries positions, start colonies and node lines into MapGenParams, while names,
 * sizes, resources and suitability reach the game's systems through ApplyCustomMapSystems. A
 * system's index in the file's order ties all of these together.
 */
#include "game/strategy/galaxy/CustomMap.h"

#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/CustomMapReader.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarMapShape.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// Runs before each read, because the reader appends and resolves indices against the systems
// already stored; leftovers of an earlier load would shift them.
void CustomMap::Empty(const std::string& fileName)
{
    m_FileName = fileName;
    m_Systems.clear();
    m_ColonyGroups.clear();
    m_NodeLines.clear();
}

bool CustomMap::Load(const std::string& path)
{
    Empty(path);
    CustomMapReader reader(*this);
    return HasSystemsAfterRead(ParseCSVFile(path.c_str(), reader));
}

bool CustomMap::LoadText(const std::string& text, const std::string& fileName)
{
    Empty(fileName);
    CustomMapReader reader(*this);
    return HasSystemsAfterRead(ParseCSVText(text.data(), text.size(), fileName.c_str(), reader));
}

bool CustomMap::HasSystemsAfterRead(bool read) const
{
    if (!read)
        return false;
    // Bad rows are dropped one by one, so junk or a file damaged throughout
    // reads as a map without systems: no galaxy can be made from that.
    if (m_Systems.empty()) {
        LogWarning("CustomMap::Load: no system could be read from %s\n", m_FileName.c_str());
        return false;
    }
    return true;
}

int32_t CustomMap::LargestGroupSize() const
{
    size_t largest = 0;
    for (const CustomMapColonyGroup& group : m_ColonyGroups)
        largest = std::max(largest, group.m_Systems.size());
    return static_cast<int32_t>(largest);
}

int32_t CustomMap::FindSystem(const char* text) const
{
    if (!text || !text[0])
        return -1;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good index.
    errno = 0;
    char* end = nullptr;
    const long index = std::strtol(text, &end, 10);
    // Text that starts with a number is settled here and never tried as a name. With 10 systems,
    // "3" gives 3 and "10" gives -1. Text after the digits is ignored, so "3rd" also gives 3.
    if (end != text)
        return errno == 0 && index >= 0 && index < GetSystemCount() ? static_cast<int32_t>(index) : -1;
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (strcasecmp(m_Systems[i].m_Name.c_str(), text) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CustomMap::FindColonyGroup(const char* name) const
{
    if (!name || !name[0])
        return -1;
    for (size_t i = 0; i < m_ColonyGroups.size(); ++i)
        if (strcasecmp(m_ColonyGroups[i].m_Name.c_str(), name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// The reader asks this before adding a colony, which keeps a system in at most one group.
int32_t CustomMap::FindGroupOfSystem(int32_t system) const
{
    for (size_t i = 0; i < m_ColonyGroups.size(); ++i) {
        const std::vector<int32_t>& systems = m_ColonyGroups[i].m_Systems;
        if (std::find(systems.begin(), systems.end(), system) != systems.end())
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool ApplyCustomMapSystems(ICustomMapSystems& systems, const CustomMap& map)
{
    // The two counts may differ. With 5 systems in the map and 8 in the game, the first 5 are
    // written and the other 3 stay as they are.
    const int32_t count = std::min(systems.GetSystemCount(), map.GetSystemCount());
    for (int32_t i = 0; i < count; ++i) {
        const CustomMapSystem& system = map.GetSystems()[static_cast<size_t>(i)];
        // A field still at its unset marker is skipped, so the value the game's system already has
        // stands.
        if (system.m_Size != CustomMapSystem::kUnsetInt)
            systems.SetSystemSize(i, system.m_Size);
        if (system.m_Resources != CustomMapSystem::kUnsetInt)
            systems.SetSystemResources(i, system.m_Resources);
        if (!system.m_Name.empty())
            systems.SetSystemName(i, system.m_Name);
        if (system.m_Suitability != CustomMapSystem::kUnsetFloat)
            systems.SetSystemSuitability(i, system.m_Suitability);
    }
    return true;
}

bool MakeCustomMapPath(const std::string& name, std::string& outPath)
{
    // Both kinds of slash count as separators on every platform: "a/b\\Foo.map" becomes
    // "Maps/Foo.map", and a name ending in a slash leaves an empty base, which is refused.
    const size_t cut = name.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    // "." and ".." name directories, and a colon can mark a drive on Windows. outPath is left
    // untouched on refusal.
    if (base.empty() || base == "." || base == ".." || base.find(':') != std::string::npos)
        return false;
    outPath = "Maps/" + base;
    return true;
}

bool LoadCustomMapParams(MapGenParams* params, RandomSource* random, const std::vector<int32_t>* startCounts,
                         const std::string& mapName)
{
    if (!params || !random || !startCounts || mapName.empty())
        return false;
    std::string path;
    if (!MakeCustomMapPath(mapName, path)) {
        LogWarning("LoadCustomMapParams: no usable map name in \"%s\"\n", mapName.c_str());
        return false;
    }
    CustomMap map;
    if (!map.Load(path))
        return false;
    // The map dies with this function, so the conversion has to copy what it needs. It fails only
    // on a null random source or map, and neither can occur here.
    return params->FromCustomMap(random, *startCounts, &map);
}

bool MapGenParams::FromCustomMap(RandomSource* random, const std::vector<int32_t>& startCounts,
                                 const CustomMap* map)
{
    if (!random || !map)
        return false;
    // Comes after the null checks, so a refused call leaves the parameters as they were.
    Reset();
    // The seed and the group picks below draw from the same generator. Adding, removing or
    // reordering draws changes the outcome for a given generator state.
    const uint32_t seed = random->GetGenerator().NextUInt32();
    m_RandomState = seed;
    m_Seed = static_cast<int32_t>(seed);
    m_Shape = StarMapShape::SHAPE_CUSTOM;
    // Positions are added in file order, because the colony groups and node lines below refer to
    // systems by that index.
    for (const CustomMapSystem& system : map->GetSystems())
        m_Positions.emplace_back(system.m_X, system.m_Y, system.m_Z);

    const int32_t players = static_cast<int32_t>(startCounts.size());
    SetPlayerCount(players);
    std::vector<int32_t> remaining;
    for (int32_t g = 0; g < map->GetColonyGroupCount(); ++g)
        remaining.push_back(g);
    if (map->GetColonyGroupCount() < players)
        LogWarning("Custom map %s only defines colonies for %d of %d players\n", map->GetFileName().c_str(),
                   map->GetColonyGroupCount(), players);

    // Players take the groups the file gives them, then the rest draw from
    // the groups left.
    std::vector<int32_t> served(static_cast<size_t>(players), -1);
    // A player takes only the first group that names them. A second one, or one whose owner is not
    // below the player count, stays in the list and can be drawn by someone else.
    for (int32_t p = 0; p < players; ++p)
        for (size_t i = 0; i < remaining.size(); ++i)
            if (map->GetColonyGroups()[static_cast<size_t>(remaining[i])].m_Owner == p) {
                served[static_cast<size_t>(p)] = remaining[i];
                // The erase moves the later entries down, so the loop has to end here before i is
                // used again.
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    // The test for an empty list also keeps size() - 1 below from wrapping round. Players left
    // over when the groups run out keep -1 and get no start colonies here.
    for (int32_t p = 0; p < players && !remaining.empty(); ++p) {
        if (served[static_cast<size_t>(p)] >= 0)
            continue;
        const uint32_t pick = random->GetGenerator().NextBelow(static_cast<uint32_t>(remaining.size() - 1));
        served[static_cast<size_t>(p)] = remaining[pick];
        remaining.erase(remaining.begin() + pick);
    }

    for (int32_t p = 0; p < players; ++p) {
        const int32_t g = served[static_cast<size_t>(p)];
        if (g < 0)
            continue;
        const std::vector<int32_t>& systems = map->GetColonyGroups()[static_cast<size_t>(g)].m_Systems;
        const int32_t wanted = startCounts[static_cast<size_t>(p)];
        // With 4 systems in the group, a wanted count of 2 takes the first two, and 6 takes all
        // four and warns. kUnsetInt means no fixed count: it takes all four without a warning.
        const int32_t take = std::min(static_cast<int32_t>(systems.size()), wanted);
        if (wanted != CustomMapSystem::kUnsetInt && take < wanted)
            LogWarning("Custom map %s does not define enough colonies for player %d.\n",
                       map->GetFileName().c_str(), p);
        for (int32_t i = 0; i < take; ++i) {
            const int32_t system = systems[static_cast<size_t>(i)];
            // A system that is out of range or already assigned is passed over without a
            // substitute, so a player may end up with fewer than take systems.
            if (system >= 0 && system < GetPositionCount() && !IsSystemAssigned(system))
                AddToGroup(p, system);
        }
    }
    for (const MapNodeLine& line : map->GetNodeLines())
        AddNodeLine(line.GetFirst(), line.GetSecond());
    return true;
}
