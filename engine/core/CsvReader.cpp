/*
 * Splits comma-separated text into fixed-size cells and hands them row by row to a handler. Open
 * or OpenMemory resets the reader and sets its source; NextRow then has NextLine find the bounds
 * of a line and ParseLine fill m_Cells from them. The getters read that shared state, so their
 * results change with the next NextRow. ParseCSVFile and ParseCSVText differ only in the source
 * they open.
 */
#include "engine/core/CsvReader.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Line ends are not blanks, so skipping blanks in NextLine cannot run past an empty line and lose
// its count.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

CsvReader::~CsvReader()
{
    SafeRelease(m_pFile);
}

void CsvReader::Reset(int columnCount)
{
    // Data() prefers a file over the buffer, so a file from an earlier open must go before
    // OpenMemory's text can be seen.
    SafeRelease(m_pFile);
    m_Buffer.clear();
    m_Size = 0;
    m_Offset = 0;
    m_LineStart = 0;
    m_LineEnd = 0;
    m_LineNumber = 0;
    m_ColumnCount = columnCount;
    // One flat block, column i starting at i * kCsvCellSize: 3 columns take 6144 bytes and column
    // 2 starts at 4096.
    m_Cells.assign(static_cast<size_t>(columnCount) * kCsvCellSize, '\0');
}

bool CsvReader::Open(const char* path, int columnCount)
{
    // Bad arguments return before Reset and leave the earlier table readable; a load that fails
    // after it leaves an empty reader.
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

bool CsvReader::OpenMemory(const char* data, size_t size, int columnCount)
{
    // Null data with size 0 is accepted as an empty text, which yields no rows.
    if ((!data && size > 0) || columnCount <= 0)
        return false;
    Reset(columnCount);
    m_Buffer.assign(data ? data : "", size);
    m_Size = size;
    return true;
}

const char* CsvReader::Data() const
{
    return m_pFile ? reinterpret_cast<const char*>(m_pFile->GetData()) : m_Buffer.data();
}

bool CsvReader::NextLine()
{
    const char* data = Data();
    // Blanks at the very end of the data make no line: they are used up here and the count stays
    // as it was.
    while (m_Offset < m_Size && IsBlank(data[m_Offset]))
        ++m_Offset;
    m_LineStart = m_Offset;
    if (m_Offset >= m_Size) {
        m_LineEnd = m_Offset;
        return false;
    }
    while (m_Offset < m_Size && data[m_Offset] != '\r' && data[m_Offset] != '\n')
        ++m_Offset;
    m_LineEnd = m_Offset;
    // CR LF is taken as one line end, but LF CR as two, with an empty line counted between them.
    if (m_Offset < m_Size && data[m_Offset] == '\r') {
        ++m_Offset;
        if (m_Offset < m_Size && data[m_Offset] == '\n')
            ++m_Offset;
    } else if (m_Offset < m_Size && data[m_Offset] == '\n') {
        ++m_Offset;
    }
    ++m_LineNumber;
    return true;
}

bool CsvReader::NextRow()
{
    if (m_ColumnCount <= 0)
        return false;
    const char* data = Data();
    for (;;) {
        bool read = NextLine();
        if (!read) {
            std::fill(m_Cells.begin(), m_Cells.end(), '\0');
            return false;
        }
        // The length is tested first because an empty line has no character of its own to compare.
        // Leading blanks are already gone, so an indented "#" is a comment too.
        if (m_LineEnd > m_LineStart && data[m_LineStart] != '#')
            break;
    }
    if (!IsVerbosityBelow(4)) {
        size_t length = std::min<size_t>(m_LineEnd - m_LineStart, 99);
        LogPrint(4, "   %i: %.*s\n", m_LineNumber, static_cast<int>(length), data + m_LineStart);
    }
    // Clearing first leaves the missing columns of a short row empty instead of holding the
    // previous row's text.
    std::fill(m_Cells.begin(), m_Cells.end(), '\0');
    ParseLine();
    return true;
}

// For three columns, the line a, "x,""y""" z,b gives the cells a, then x,"y" and then b. Columns
// beyond m_ColumnCount are ignored.
void CsvReader::ParseLine()
{
    const char* data = Data();
    size_t pos = m_LineStart;
    const size_t end = m_LineEnd;
    for (int column = 0; column < m_ColumnCount && pos <= end; ++column) {
        char* cell = &m_Cells[static_cast<size_t>(column) * kCsvCellSize];
        size_t length = 0;
        auto put = [&](char c) {
            // Characters past the limit are dropped while the scan goes on, so the next comma is
            // still found.
            if (length < kCsvMaxCellLength)
                cell[length++] = c;
        };
        while (pos < end && IsBlank(data[pos]))
            ++pos;
        if (pos < end && data[pos] == '"') {
            ++pos;
            while (pos < end && IsBlank(data[pos]))
                ++pos;
            while (pos < end) {
                if (data[pos] == '"') {
                    if (pos + 1 < end && data[pos + 1] == '"') {
                        put('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                put(data[pos++]);
            }
            // Whatever follows the closing quote belongs to no cell.
            while (pos < end && data[pos] != ',')
                ++pos;
        } else {
            // Outside quotes a lone double quote is kept, a doubled one becomes one, and blanks
            // before the comma stay in the cell.
            while (pos < end && data[pos] != ',') {
                if (data[pos] == '"' && pos + 1 < end && data[pos + 1] == '"')
                    ++pos;
                put(data[pos++]);
            }
        }
        cell[length] = '\0';
        if (pos >= end)
            break;
        ++pos; // the comma
    }
}

bool CsvReader::GetColumn(int index, char* buffer) const
{
    const char* cell = GetCell(index);
    if (!cell || !buffer)
        return false;
    memcpy(buffer, cell, kCsvCellSize);
    return true;
}

const char* CsvReader::GetCell(int index) const
{
    if (index < 0 || index >= m_ColumnCount)
        return nullptr;
    // Points into m_Cells: the next row overwrites the text, and a new open may free it.
    return &m_Cells[static_cast<size_t>(index) * kCsvCellSize];
}

void CsvReader::GetRawLine(char* buffer, size_t capacity) const
{
    if (!buffer || capacity == 0)
        return;
    size_t length = std::min(m_LineEnd - m_LineStart, capacity - 1);
    if (length > 0)
        memcpy(buffer, Data() + m_LineStart, length);
    buffer[length] = '\0';
}

namespace {

// Gives the handler a copy of each row, so its changes never reach the reader. A refused row ends
// the run, but rows already handled are not undone. Data without rows counts as success.
bool ParseCsvRows(CsvReader& reader, const char* path, CsvRowHandler& handler)
{
    int columns = reader.GetColumnCount();
    std::vector<char> row(static_cast<size_t>(columns) * kCsvCellSize);
    std::vector<char*> cells(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        cells[i] = &row[static_cast<size_t>(i) * kCsvCellSize];
    while (reader.NextRow()) {
        for (int i = 0; i < columns; ++i)
            reader.GetColumn(i, cells[i]);
        if (!handler.ParseRow(cells.data(), path, reader.GetLineNumber())) {
            LogWarning("[%s,%i] CSV row parsing failed.\n", path, reader.GetLineNumber());
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseCSVFile(const char* path, CsvRowHandler& handler)
{
    int columns = handler.GetColumnCount();
    const char* shown = path ? path : "(null)";
    LogPrint(3, "ParseCSVFile: %s\n", shown);
    CsvReader reader;
    if (!reader.Open(path, columns)) {
        LogWarning("[%s] Failed to read CSV file.\n", shown);
        return false;
    }
    return ParseCsvRows(reader, shown, handler);
}

bool ParseCSVText(const char* data, size_t size, const char* path, CsvRowHandler& handler)
{
    const char* shown = path ? path : "(null)";
    CsvReader reader;
    if (!reader.OpenMemory(data, size, handler.GetColumnCount())) {
        LogWarning("[%s] Failed to read CSV file.\n", shown);
        return false;
    }
    return ParseCsvRows(reader, shown, handler);
}
