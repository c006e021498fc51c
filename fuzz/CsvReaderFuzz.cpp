// links: engine_core
// Feeds arbitrary bytes to the CSV reader with a few column counts and touches
// every cell and the raw line of each row.
#include "engine/core/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int columnCounts[] = {1, 4, 9};
    for (int columns : columnCounts) {
        CsvReader reader;
        if (!reader.OpenMemory(reinterpret_cast<const char*>(data), size, columns))
            return 0;
        char cell[kCsvCellSize];
        char raw[128];
        while (reader.NextRow()) {
            for (int i = 0; i < columns; ++i) {
                reader.GetColumn(i, cell);
                if (strlen(cell) > kCsvMaxCellLength)
                    __builtin_trap();
            }
            reader.GetRawLine(raw, sizeof(raw));
        }
    }
    return 0;
}
