#pragma once
// The scenarios' own tables are CSV files read as untrusted: at most
// kScenarioTableMaxRows rows a table (the rest are left out with one log
// line) and names cut at kScenarioTableMaxNameLength bytes with a log line.
// `who` names the reader in the log lines.
#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kScenarioTableMaxRows = 10000;
constexpr size_t kScenarioTableMaxNameLength = 127;

// A cell as a name of at most kScenarioTableMaxNameLength bytes.
inline std::string ScenarioTableName(const char* who, const char* cell, const char* path, int line)
{
    std::string name(cell ? cell : "");
    if (name.size() > kScenarioTableMaxNameLength) {
        LogWarning("%s: %s line %d: a name of %zu bytes is cut to %zu\n", who, path, line, name.size(),
                   kScenarioTableMaxNameLength);
        name.resize(kScenarioTableMaxNameLength);
    }
    return name;
}

// Takes every row up to the limit through `fill` (cells, path, line).
template <class Row, int Columns, class Fill> class ScenarioTableHandler : public CsvRowHandler {
public:
    ScenarioTableHandler(const char* who, std::vector<Row>& rows, Fill fill)
        : m_Who(who), m_Rows(rows), m_Fill(fill)
    {
    }
    int GetColumnCount() override { return Columns; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        if (m_Rows.size() >= kScenarioTableMaxRows) {
            if (!m_bWarned)
                LogWarning("%s: %s has more than %zu rows; the rest are left out\n", m_Who, path,
                           kScenarioTableMaxRows);
            m_bWarned = true;
            return true;
        }
        m_Rows.push_back(m_Fill(cells, path, lineNumber));
        return true;
    }

private:
    const char* m_Who;
    std::vector<Row>& m_Rows;
    Fill m_Fill;
    bool m_bWarned = false;
};

// Empties `rows` and reads the table into it: from `text` when given (size
// bytes, named `path` in the log), else from the file at `path`.
template <class Row, int Columns, class Fill> void ReadScenarioTable(const char* who, const char* path,
                                                                     const char* text, size_t size,
                                                                     std::vector<Row>& rows, Fill fill)
{
    rows.clear();
    ScenarioTableHandler<Row, Columns, Fill> handler(who, rows, fill);
    const bool read = text ? ParseCSVText(text, size, path, handler) : ParseCSVFile(path, handler);
    if (!read)
        LogWarning("%s: %s gives no rows\n", who, path);
}
