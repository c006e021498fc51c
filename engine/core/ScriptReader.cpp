/*
 * Splits loaded file data into tokens, pairs tokens into entries, and converts value texts to
 * numbers, vectors and rotations. ReadEntry and SkipBlock are built on ReadToken, and they all
 * advance the one position held by the reader. LoadScript finds blocks by name and lends its
 * reader to a handler, which should leave the position just after the block's closing brace.
 * ForEachScriptLine gives each line a reader and a copy of its own. The Parse functions need no
 * reader, only a text.
 */
#include "engine/core/ScriptReader.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The mark that opens a token must also close it, so an apostrophe may stand inside double quotes.
// There is no escape character.
bool IsQuote(char c)
{
    return c == '"' || c == '\'' || c == '`';
}

const char* SafeText(const char* text)
{
    return text ? text : "";
}

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

} // namespace

ScriptReader::~ScriptReader()
{
    SafeRelease(m_pFileData);
}

bool ScriptReader::Open(const std::string& path)
{
    m_FileName = path;
    SafeRelease(m_pFileData);
    return LoadDataFile(path, m_pFileData);
}

// The caller keeps its own reference and still has to release it. The position is not reset, so a
// reader used before needs Close first to start at 0.
void ScriptReader::OpenMemory(const std::string& name, MemoryFile* data)
{
    m_FileName = name;
    SafeRelease(m_pFileData);
    if (data) {
        data->AddRef();
        m_pFileData = data;
    }
}

void ScriptReader::Close()
{
    SafeRelease(m_pFileData);
    m_FileName.clear();
    m_Position = 0;
}

// A token that ends exactly at the end of the data still returns SCRIPT_OK; the next call returns
// SCRIPT_END. An unquoted token ends only at a blank, so "key{" is one token and opens no block.
int ScriptReader::ReadToken(char* buffer, size_t capacity)
{
    // Cleared before any return, so that SkipBlock can compare its token even after a failed read.
    if (buffer && capacity > 0)
        buffer[0] = '\0';
    if (!m_pFileData)
        return SCRIPT_ERROR;
    const uint32_t size = m_pFileData->GetSize();
    if (m_Position == size)
        return SCRIPT_END;
    if (m_Position > size)
        return SCRIPT_ERROR;
    const char* data = reinterpret_cast<const char*>(m_pFileData->GetData());
    // One byte is kept for the terminator. Characters beyond the room are still consumed: with a
    // capacity of 4, abcdef gives "abc" and the next read starts after the f.
    const size_t room = buffer && capacity > 0 ? capacity - 1 : 0;
    uint32_t p = m_Position;
    bool found = false;
    for (;;) {
        while (p < size && IsBlank(data[p]))
            ++p;
        size_t length = 0;
        if (p < size) {
            if (IsQuote(data[p])) {
                const char quote = data[p++];
                // Set at the opening quote, so that an empty pair of quotes counts as a token.
                found = true;
                while (p < size && data[p] != quote) {
                    if (length < room)
                        buffer[length++] = data[p];
                    ++p;
                }
                if (p < size)
                    ++p; // the closing quote
            } else {
                while (p < size && !IsBlank(data[p])) {
                    if (length < room)
                        buffer[length++] = data[p];
                    ++p;
                    found = true;
                }
            }
        }
        if (buffer && capacity > 0)
            buffer[length] = '\0';
        if (length >= 2 && buffer[0] == '/' && buffer[1] == '/') {
            // A comment is no token: one that ends the data must not come back
            // as an empty token reported as found.
            found = false;
            // The word before stopped ahead of any line break, so a bare // ends here at once and
            // the next line is kept.
            while (p < size && data[p] != '\r' && data[p] != '\n')
                ++p;
            while (p < size && (data[p] == '\r' || data[p] == '\n'))
                ++p;
            continue;
        }
        break;
    }
    m_Position = p;
    if (p > size)
        return SCRIPT_ERROR;
    if (p == size && !found)
        return SCRIPT_END;
    return SCRIPT_OK;
}

// A last key without a value returns SCRIPT_END with the kind already set to SCRIPT_ENTRY_VALUE,
// so check the status before the kind.
int ScriptReader::ReadEntry(ScriptEntry& entry)
{
    entry.m_Kind = SCRIPT_ENTRY_NONE;
    entry.m_Key[0] = '\0';
    entry.m_Value[0] = '\0';
    int status = ReadToken(entry.m_Key, sizeof(entry.m_Key));
    if (status != SCRIPT_OK)
        return status;
    if (strcmp(entry.m_Key, "}") == 0) {
        entry.m_Kind = SCRIPT_ENTRY_BLOCK_CLOSE;
        return SCRIPT_OK;
    }
    status = ReadToken(entry.m_Value, sizeof(entry.m_Value));
    entry.m_Kind = strcmp(entry.m_Value, "{") == 0 ? SCRIPT_ENTRY_BLOCK_OPEN : SCRIPT_ENTRY_VALUE;
    return status;
}

// From a depth of 1, the tokens a { b } c } pass through depths 2, 1 and 0, and reading stops
// after the last brace.
int ScriptReader::SkipBlock(int depth)
{
    int status = SCRIPT_OK;
    char token[kScriptTextSize];
    while (depth > 0 && status == SCRIPT_OK) {
        status = ReadToken(token, sizeof(token));
        if (strcmp(token, "{") == 0)
            ++depth;
        else if (strcmp(token, "}") == 0)
            --depth;
    }
    return status;
}

int ScriptReader::SkipBlankLines()
{
    if (!m_pFileData)
        return SCRIPT_END;
    const uint32_t size = m_pFileData->GetSize();
    const uint8_t* data = m_pFileData->GetData();
    while (m_Position < size && data[m_Position] == '\n')
        ++m_Position;
    return m_Position < size ? SCRIPT_OK : SCRIPT_END;
}

int ScriptReader::Seek(uint32_t position)
{
    if (!m_pFileData || position >= m_pFileData->GetSize())
        return SCRIPT_ERROR;
    m_Position = position;
    return SCRIPT_OK;
}

// SCRIPT_OK says only that the file opened: a missing block shows in found alone, and the
// handler's status is not passed on. Without a block name found stays false.
int LoadScript(ScriptHandler& handler, const char* path, const char* blockName, bool* found)
{
    if (found)
        *found = false;
    ScriptReader reader;
    if (!reader.Open(SafeText(path))) {
        LogWarning("Failed to open script %s!\n", SafeText(path));
        return SCRIPT_NOT_OPENED;
    }
    if (!blockName || !blockName[0]) {
        handler.Handle(reader);
        return SCRIPT_OK;
    }
    ScriptEntry entry;
    int status = SCRIPT_OK;
    while (status == SCRIPT_OK) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            if (strcasecmp(entry.m_Key, blockName) == 0) {
                if (found)
                    *found = true;
                // The search goes on from where the handler stopped. Any status but SCRIPT_OK ends
                // it, leaving later blocks of that name unread.
                status = handler.Handle(reader);
            } else {
                status = reader.SkipBlock(1);
            }
        } else if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE) {
            break;
        }
    }
    return SCRIPT_OK;
}

// ---------------------------------------------------------------------------

void ParseVec2(const char* text, float out[2])
{
    int n = sscanf(SafeText(text), "%f %f", &out[0], &out[1]);
    if (n < 2)
        out[1] = out[0];
}

void ParseVec3(const char* text, Vec3& out)
{
    sscanf(SafeText(text), "%f %f %f", &out.x, &out.y, &out.z);
}

void ParseVec3Fill(const char* text, Vec3& out)
{
    int n = sscanf(SafeText(text), "%f %f %f", &out.x, &out.y, &out.z);
    // An empty text makes sscanf return -1, so y and z then take the earlier x.
    if (n < 2) {
        out.y = out.x;
        out.z = out.x;
    } else if (n == 2) {
        out.z = out.y;
    }
}

void ParseVec4(const char* text, float out[4])
{
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    sscanf(SafeText(text), "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    memcpy(out, v, sizeof(v));
}

void ParseColor255(const char* text, float out[4])
{
    float v[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    sscanf(SafeText(text), "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    const float scale = 1.0f / 255.0f;
    for (int i = 0; i < 4; ++i)
        out[i] = v[i] * scale;
}

void ParseAnglesDegrees(const char* text, Vec3& out)
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    sscanf(SafeText(text), "%f %f %f", &v[0], &v[1], &v[2]);
    out.x = static_cast<float>(v[0] * kDegreesToRadians);
    out.y = static_cast<float>(v[1] * kDegreesToRadians);
    out.z = static_cast<float>(v[2] * kDegreesToRadians);
}

void ParseIntRect(const char* text, int32_t out[4])
{
    int v[4] = {0, 0, 0, 0};
    sscanf(SafeText(text), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    for (int i = 0; i < 4; ++i)
        out[i] = v[i];
}

// atoi gives 0 for a text that does not start with a number, so an empty text and "yes" are false;
// "0.5" is false too.
void ParseBool(const char* text, bool& out)
{
    text = SafeText(text);
    if (strcasecmp(text, "false") == 0)
        out = false;
    else if (strcasecmp(text, "true") == 0)
        out = true;
    else
        out = atoi(text) != 0;
}

void ParseOrientation(const char* text, Quat& out)
{
    Vec3 angles;
    ParseAnglesDegrees(text, angles);
    Mat3 rotation;
    Mat3FromEuler(rotation, angles.x, angles.y, angles.z);
    QuatFromMat3(out, rotation);
}

void ParseDirection(const char* text, Vec3& out)
{
    float v[2] = {0.0f, 0.0f};
    sscanf(SafeText(text), "%f %f", &v[0], &v[1]);
    Mat3 rotation;
    Mat3FromEuler(rotation, static_cast<float>(v[0] * kDegreesToRadians),
                  static_cast<float>(v[1] * kDegreesToRadians), 0.0f);
    // Row 1 of the rotation serves as the forward axis; the third angle is fixed at 0.
    out = Vec3(rotation(1, 0), rotation(1, 1), rotation(1, 2));
}

// An empty line is counted and passed on too, but a line feed at the very end adds no further
// line. A carriage return stays in the line, where ReadToken skips it as a blank.
void ForEachScriptLine(const std::string& name, const uint8_t* data, size_t size,
                       const std::function<void(ScriptReader& line, int lineNumber)>& each)
{
    if (!data)
        size = 0;
    size_t start = 0;
    int lineNumber = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', size - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - data) : size;
        ++lineNumber;
        const size_t length = end - start;
        MemoryFile* line = new MemoryFile(static_cast<uint32_t>(length));
        if (length)
            std::memcpy(line->GetData(), data + start, length);
        ScriptReader reader;
        reader.OpenMemory(name, line);
        // The reader now holds its own reference. It is destroyed at the end of this pass, so the
        // callback must not keep it.
        line->Release();
        start = end + 1;
        each(reader, lineNumber);
    }
}
