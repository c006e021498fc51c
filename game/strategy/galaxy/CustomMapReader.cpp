/*
 * Checks the rows of a map file one at a time and appends the good ones to the CustomMap.
 * HandleRow picks a parser by the first field, and each parser validates its whole row before it
 * changes the map, so a dropped row leaves nothing behind. References are looked up among the rows
 * read so far, so systems must come before the node lines and colonies that use them, and colonies
 * before the player rows that claim their groups.
 */
#include "game/strategy/galaxy/CustomMapReader.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/CustomMap.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

struct KeywordEntry {
    const char* m_Keyword;
    int32_t m_Code;
    // Counts the keyword itself: a sys row is the keyword plus seven values, hence 8.
    int m_Fields;
};

constexpr KeywordEntry kKeywords[] = {
    {"sys", CUSTOMMAP_SYS, 8},
    {"nodeline", CUSTOMMAP_NODELINE, 3},
    {"colony", CUSTOMMAP_COLONY, 3},
    {"player", CUSTOMMAP_PLAYER, 3},
};

// A finite float at the start of the text, as "%f" reads it.
bool ReadFloatField(const char* text, float& out)
{
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow, so the finite test is
    // needed besides the test for missing digits. Trailing text is ignored: "1.5x" reads as 1.5.
    if (end == text || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// A decimal int at the start of the text, as "%d" reads it; false when none is
// there or it does not fit.
bool ReadIntField(const char* text, int32_t& out)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Where long has 64 bits, the comparisons catch values too big for an int32_t; where it has 32
    // bits, only ERANGE does. On failure out keeps its old value.
    if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

void WarnRow(const char* message, const char* fileName, int line)
{
    LogWarning("%s %s, line %d.\n", message, fileName, line);
}

} // namespace

int32_t CustomMapKeywordFromName(const char* keyword)
{
    if (!keyword || !keyword[0])
        return -1;
    for (const KeywordEntry& entry : kKeywords)
        if (strcasecmp(keyword, entry.m_Keyword) == 0)
            return entry.m_Code;
    return -1;
}

// Reaches the CSV parser as the column count. ParseSystem reads up to fields[7], so the result
// must not fall below 8.
int CustomMapReader::MaxFields()
{
    int most = 0;
    for (const KeywordEntry& entry : kKeywords)
        most = entry.m_Fields > most ? entry.m_Fields : most;
    return most;
}

bool CustomMapReader::HandleRow(char** fields, const char* fileName, int line)
{
    // A row with an empty first field is skipped without a warning.
    if (!fields[0][0])
        return true;
    switch (CustomMapKeywordFromName(fields[0])) {
    case CUSTOMMAP_SYS:
        ParseSystem(fields, fileName, line);
        break;
    case CUSTOMMAP_NODELINE:
        ParseNodeLine(fields, fileName, line);
        break;
    case CUSTOMMAP_COLONY:
        ParseColony(fields, fileName, line);
        break;
    case CUSTOMMAP_PLAYER:
        ParsePlayer(fields, fileName, line);
        break;
    default:
        LogWarning("'%s' is not recognized in %s, line %d.\n", fields[0], fileName, line);
        break;
    }
    // The parsers' own results are ignored, so one bad row does not stop the read.
    return true;
}

bool CustomMapReader::ParseSystem(char** fields, const char* fileName, int line)
{
    CustomMapSystem system;
    const char* error = nullptr;
    // The first failing check chooses the message. Empty size, resources and suitability fields
    // skip their checks and keep the unset markers, but a position is required.
    if (!ReadFloatField(fields[1], system.m_X) || !ReadFloatField(fields[2], system.m_Y) ||
        !ReadFloatField(fields[3], system.m_Z)) {
        error = "Invalid system position.";
    } else if (fields[4][0] >= '0' && fields[4][0] <= '9') {
        // FindSystem() takes leading digits as an index, so such a name could never be found. An
        // empty name is allowed.
        error = "System name cannot begin with 0-9.";
    } else if (fields[5][0] &&
               (!ReadIntField(fields[5], system.m_Size) || system.m_Size < 1 || system.m_Size > 10)) {
        error = "Invalid system size.";
    } else if (fields[6][0] && (!ReadIntField(fields[6], system.m_Resources) || system.m_Resources <= 0)) {
        error = "Invalid system resources.";
    } else if (fields[7][0] && (!ReadFloatField(fields[7], system.m_Suitability) ||
                                !(system.m_Suitability >= 0.0f && system.m_Suitability <= 20.0f))) {
        error = "Invalid system suitability.";
    }
    if (error) {
        LogWarning("%s %s, line %d\n", error, fileName, line);
        return false;
    }
    // Names need not be unique; a later reference by name finds the first system that has it.
    system.m_Name = fields[4];
    // Tested after validation, so only good rows count towards the cap. The flag limits the
    // warning to one per reader, and a load creates its own reader.
    if (m_Map.GetSystemCount() >= CustomMap::kMaxSystems) {
        if (!m_bWarnedSystemCap)
            LogWarning(
                "CustomMapReader: %s holds more than %d systems; line %d and later systems are dropped.\n",
                fileName, CustomMap::kMaxSystems, line);
        m_bWarnedSystemCap = true;
        return false;
    }
    m_Map.m_Systems.push_back(system);
    return true;
}

bool CustomMapReader::ParseNodeLine(char** fields, const char* fileName, int line)
{
    // Each end may be an index or a name, and both must belong to systems already read.
    const int32_t first = m_Map.FindSystem(fields[1]);
    const int32_t second = m_Map.FindSystem(fields[2]);
    if (first < 0 || second < 0) {
        LogWarning("Invalid systems specified for nodeline: %s, line %d\n", fileName, line);
        return false;
    }
    m_Map.m_NodeLines.emplace_back(first, second);
    return true;
}

bool CustomMapReader::ParseColony(char** fields, const char* fileName, int line)
{
    const int32_t system = m_Map.FindSystem(fields[2]);
    const char* error = nullptr;
    if (system < 0)
        error = "Colony not found.";
    else if (m_Map.FindGroupOfSystem(system) >= 0)
        error = "Colony already assigned.";
    else if (!fields[1][0])
        error = "No colony group name specified.";
    if (error) {
        WarnRow(error, fileName, line);
        return false;
    }
    // The group is created only once the row has passed, so no group is ever empty. "colony, Reds,
    // 3" creates Reds, and a later "colony, reds, 4" joins it because case is ignored.
    int32_t group = m_Map.FindColonyGroup(fields[1]);
    if (group < 0) {
        CustomMapColonyGroup added;
        added.m_Name = fields[1];
        m_Map.m_ColonyGroups.push_back(added);
        group = m_Map.GetColonyGroupCount() - 1;
    }
    m_Map.m_ColonyGroups[static_cast<size_t>(group)].m_Systems.push_back(system);
    return true;
}

bool CustomMapReader::ParsePlayer(char** fields, const char* fileName, int line)
{
    int32_t player = -1;
    // Player indices start at 0. There is no upper limit here because the number of players is not
    // known until the map is converted.
    const bool validIndex = ReadIntField(fields[1], player) && player >= 0;
    const int32_t group = m_Map.FindColonyGroup(fields[2]);
    // The first claim on a group stands; a second row for it is dropped even if it names the same
    // player.
    if (validIndex && group >= 0 && m_Map.m_ColonyGroups[static_cast<size_t>(group)].m_Owner == -1) {
        m_Map.m_ColonyGroups[static_cast<size_t>(group)].m_Owner = player;
        return true;
    }
    // With a valid index and an existing group, the only cause left is that the group already has
    // an owner.
    if (!validIndex)
        WarnRow("Invalid player index.", fileName, line);
    else if (group >= 0)
        WarnRow("Colony group assigned to another player.", fileName, line);
    else
        WarnRow("Colony group not found for player.", fileName, line);
    return false;
}
