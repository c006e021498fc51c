#pragma once
// Comma-separated tables of game data (string, speech, sound, sprite, scenario
// and AI tables), read row by row into fixed-size cells.
//
// The format: lines end with LF, CR or CR LF; leading blanks and tabs of a line
// are ignored; empty lines and lines starting with "#" are skipped but counted.
// Cells are separated by commas and lose their leading blanks and tabs. A cell
// that starts with a double quote runs to the next lone double quote, commas
// included, and the rest up to the next comma is ignored. A doubled double quote
// stands for one. Each cell holds at most kCsvMaxCellLength characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MemoryFile;

constexpr size_t kCsvCellSize = 2048;
constexpr size_t kCsvMaxCellLength = kCsvCellSize - 2;

class CsvReader {
public:
    CsvReader() = default;
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Loads the file through the file system. False for a null path, no columns,
    // or a file that does not load.
    bool Open(const char* path, int columnCount);
    // Reads from a copy of the given text instead of a file.
    bool OpenMemory(const char* data, size_t size, int columnCount);
    // Reads the next row into the cells; false at the end of the data.
    bool NextRow();
    // Copies a cell into buffer (kCsvCellSize bytes); false for a bad index.
    bool GetColumn(int index, char* buffer) const;
    // The cell's text, or null for a bad index.
    const char* GetCell(int index) const;
    // The current line as it stands in the data, for error messages.
    void GetRawLine(char* buffer, size_t capacity) const;
    // Physical lines read so far, skipped ones included.
    int GetLineNumber() const { return m_LineNumber; }
    int GetColumnCount() const { return m_ColumnCount; }

private:
    void Reset(int columnCount);
    // Moves to the next physical line; false when the data is used up.
    bool NextLine();
    void ParseLine();
    const char* Data() const;

    MemoryFile* m_pFile = nullptr;
    std::string m_Buffer;
    size_t m_Size = 0;
    size_t m_Offset = 0;
    size_t m_LineStart = 0;
    size_t m_LineEnd = 0;
    int m_LineNumber = 0;
    int m_ColumnCount = 0;
    std::vector<char> m_Cells;
};

// Receives the rows of ParseCSVFile.
class CsvRowHandler {
public:
    virtual ~CsvRowHandler() = default;
    virtual int GetColumnCount() = 0;
    // cells holds GetColumnCount() texts of kCsvCellSize bytes each; the handler
    // may change them. False stops the file.
    virtual bool ParseRow(char** cells, const char* path, int lineNumber) = 0;
};

// Runs the handler over every row of the file; false when the file does not
// read or a row is refused (both logged).
bool ParseCSVFile(const char* path, CsvRowHandler& handler);
// The same over a text in memory; path names it in messages.
bool ParseCSVText(const char* data, size_t size, const char* path, CsvRowHandler& handler);
