/*
 * Loads a table file into a CsvReader and runs a CsvRowHandler over its rows. The handler's column
 * count fixes the layout before the file is opened, and the row loop is left to ParseCsvRows.
 */
#include "engine/core/CsvReader.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

// The entry points that read through the file system; the parsing itself lives
// in CsvReader.cpp.

bool CsvReader::Open(const char* path, int columnCount)
{
    if (!path || columnCount <= 0)
        return false;
    Reset(columnCount);
    MemoryFile* file = nullptr;
    if (!LoadDataFile(path, file) || !file)
        return false;
    m_pFile = file;
    m_Size = file->GetSize();
    return true;
}

bool ParseCSVFile(const char* path, CsvRowHandler& handler)
{
    int columns = handler.GetColumnCount();
    // Replaces a null path in messages only; Open still gets the null and refuses it.
    const char* shown = path ? path : "(null)";
    LogPrint(3, "ParseCSVFile: %s\n", shown);
    CsvReader reader;
    if (!reader.Open(path, columns)) {
        LogWarning("[%s] Failed to read CSV file.\n", shown);
        return false;
    }
    return ParseCsvRows(reader, shown, handler);
}
