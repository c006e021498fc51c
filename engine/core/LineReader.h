#pragma once
// Reads a file loaded whole into memory line by line (the chat translation
// table is read this way). Empty lines are skipped; each line keeps its line
// feed.
#include "engine/core/FileSystem.h"

#include <cstdint>
#include <string>

class LineReader {
public:
    // Adds a reference to the file, which must exist.
    explicit LineReader(MemoryFile* file);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line with its line feed (none at the end of the data); false
    // once the data is used up.
    bool ReadLine(std::string& line);

private:
    MemoryFile* m_pFile = nullptr;
    uint32_t m_Position = 0;
};
