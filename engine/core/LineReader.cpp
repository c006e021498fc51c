/*
 * Moves a byte offset through a file held in memory, with a reference keeping that file alive as
 * long as the reader.
 */
#include "engine/core/LineReader.h"

LineReader::LineReader(MemoryFile* file) : m_pFile(file)
{
    if (m_pFile)
        m_pFile->AddRef();
}

LineReader::~LineReader()
{
    SafeRelease(m_pFile);
}

bool LineReader::ReadLine(std::string& line)
{
    line.clear();
    if (!m_pFile || m_Position >= m_pFile->GetSize())
        return false;
    const uint8_t* data = m_pFile->GetData();
    const uint32_t size = m_pFile->GetSize();
    uint32_t start = m_Position;
    // Skipping leading line feeds drops the empty lines: "a\n\nb" gives "a\n", then "b".
    while (start < size && data[start] == '\n')
        ++start;
    uint32_t end = start;
    while (end < size && data[end] != '\n')
        ++end;
    if (end < size)
        ++end; // the line keeps its line feed
    line.assign(reinterpret_cast<const char*>(data + start), end - start);
    m_Position = end;
    return true;
}
