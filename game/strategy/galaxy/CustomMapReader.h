#pragma once
// The row handler that reads a custom map file into a CustomMap. Rows are
// chosen by their first field without regard to case:
//   sys, x, y, z, name, size, resources, suitability
//   nodeline, system, system
//   colony, group name, system
//   player, player index, group name
// A system reference is a decimal index of a system defined above, or a name.
// Rows that fail their checks are dropped with a warning naming the line.
#include "engine/core/CsvReader.h"

#include <cstdint>

class CustomMap;

enum CustomMapKeyword : int32_t {
    CUSTOMMAP_SYS = 0,
    CUSTOMMAP_NODELINE = 1,
    CUSTOMMAP_COLONY = 2,
    CUSTOMMAP_PLAYER = 3,
};

// The keyword's code; -1 for an empty or unknown keyword.
int32_t CustomMapKeywordFromName(const char* keyword);

class CustomMapReader : public CsvRowHandler {
public:
    explicit CustomMapReader(CustomMap& map) : m_Map(map) {}

    // The largest field count of the row kinds.
    static int MaxFields();

    int GetColumnCount() override { return MaxFields(); }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        return HandleRow(cells, path, lineNumber);
    }

    // Reads one row of MaxFields() fields; always true (bad rows are dropped).
    bool HandleRow(char** fields, const char* fileName, int line);
    bool ParseSystem(char** fields, const char* fileName, int line);
    bool ParseNodeLine(char** fields, const char* fileName, int line);
    bool ParseColony(char** fields, const char* fileName, int line);
    bool ParsePlayer(char** fields, const char* fileName, int line);

private:
    CustomMap& m_Map;
    bool m_bWarnedSystemCap = false;
};
