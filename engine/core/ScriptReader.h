#pragma once
// The key-and-value text format shared by most data files: white-space separated
// tokens, quoted tokens ("...", '...', `...`), "//" comments to the end of the
// line, and blocks opened by a "{" value and closed by a "}" key. The reader only
// tokenizes; what the keys mean is always the caller's business.
#include "engine/core/FileSystem.h"
#include "engine/core/Math.h"

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>

// Status of the reader's operations.
enum ScriptStatus {
    SCRIPT_OK = 0,
    SCRIPT_ERROR = 1,      // no data, or the position lies beyond it
    SCRIPT_END = 2,        // end of data
    SCRIPT_NOT_OPENED = 3, // LoadScript: the file did not open
};

enum ScriptEntryKind {
    SCRIPT_ENTRY_NONE = 0,
    SCRIPT_ENTRY_VALUE = 1,       // key and value
    SCRIPT_ENTRY_BLOCK_OPEN = 2,  // key and "{"
    SCRIPT_ENTRY_BLOCK_CLOSE = 3, // "}"
};

constexpr size_t kScriptTextSize = 1024;

struct ScriptEntry {
    int m_Kind = SCRIPT_ENTRY_NONE;
    char m_Key[kScriptTextSize] = {};
    char m_Value[kScriptTextSize] = {};
};

class ScriptReader {
public:
    ScriptReader() = default;
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;
    virtual ~ScriptReader();

    // Loads the whole file through the file system; false when it is not found.
    // The position is left as it is (a new reader starts at 0).
    bool Open(const std::string& path);
    // Reads data already in memory under the given name; takes a reference.
    void OpenMemory(const std::string& name, MemoryFile* data);
    void Close();

    // The next token into buffer (cut to capacity - 1 characters), comments skipped.
    int ReadToken(char* buffer, size_t capacity);
    int ReadEntry(ScriptEntry& entry);
    // Skips tokens until depth falls to 0; 1 right after a block opening skips
    // the block up to and including its "}".
    int SkipBlock(int depth);
    // Skips line feeds at the position: SCRIPT_OK when data remains.
    int SkipBlankLines();

    uint32_t GetPosition() const { return m_Position; }
    int Seek(uint32_t position);
    const std::string& GetFileName() const { return m_FileName; }

private:
    std::string m_FileName;
    MemoryFile* m_pFileData = nullptr;
    uint32_t m_Position = 0;
};

// Reads the text line by line, each line through a reader of its own, so that
// a short line never takes tokens from the next one. each gets the line's
// reader and its number, counted from 1.
void ForEachScriptLine(const std::string& name, const uint8_t* data, size_t size,
                       const std::function<void(ScriptReader& line, int lineNumber)>& each);

class ScriptHandler {
public:
    virtual ~ScriptHandler() = default;
    // Reads entries from the reader; returns a ScriptStatus.
    virtual int Handle(ScriptReader& reader) = 0;
};

// Runs the handler over the whole file (no block name) or over every top-level
// block of that name (compared without regard to case). Returns SCRIPT_OK, or
// SCRIPT_NOT_OPENED with a warning when the file cannot be read.
int LoadScript(ScriptHandler& handler, const char* path, const char* blockName, bool* found);

// Calls onValue(entry) for each key-and-value entry up to the "}" that closes
// the current block or the end of data; nested blocks are skipped whole.
// Returns SCRIPT_OK at the "}", otherwise the status of the read or skip that
// failed (SCRIPT_END at the end of data).
template <typename OnValue> int ForEachScriptValue(ScriptReader& reader, OnValue&& onValue)
{
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            status = reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        onValue(static_cast<const ScriptEntry&>(entry));
    }
}

// A key naming a member of Owner, for settings files read with the tables below.
template <typename Owner, typename Field> struct ScriptKey {
    const char* m_Key;
    Field Owner::*m_Field;
};

// Sets every member of the table whose key matches the entry's (compared
// without regard to case): int fields with atoi, float fields with atof.
template <typename Owner, typename Field, size_t N>
void ApplyScriptKeys(const ScriptEntry& entry, Owner& owner, const ScriptKey<Owner, Field> (&keys)[N])
{
    static_assert(std::is_same_v<Field, int> || std::is_same_v<Field, float>);
    for (const ScriptKey<Owner, Field>& k : keys) {
        if (strcasecmp(entry.m_Key, k.m_Key) != 0)
            continue;
        if constexpr (std::is_same_v<Field, int>)
            owner.*k.m_Field = atoi(entry.m_Value);
        else
            owner.*k.m_Field = static_cast<float>(atof(entry.m_Value));
    }
}

// Value parsers. A text with fewer numbers than asked for leaves the defaults
// described at each parser; none of them fails.
// Two floats; with fewer than two read the second equals the first.
void ParseVec2(const char* text, float out[2]);
// Three floats; components not read keep their earlier values.
void ParseVec3(const char* text, Vec3& out);
// Three floats; one number fills all three, two numbers repeat the second.
void ParseVec3Fill(const char* text, Vec3& out);
// Four floats, each 1.0 when not given.
void ParseVec4(const char* text, float out[4]);
// Red, green, blue, alpha in 0..255 (each 255 when not given), scaled to 0..1.
void ParseColor255(const char* text, float out[4]);
// Three angles in degrees (0 when not given), stored in radians.
void ParseAnglesDegrees(const char* text, Vec3& out);
// Four integers, each 0 when not given.
void ParseIntRect(const char* text, int32_t out[4]);
// "true"/"false" in any case, otherwise a non-zero number.
void ParseBool(const char* text, bool& out);
// Three Euler angles in degrees, as a rotation.
void ParseOrientation(const char* text, Quat& out);
// Two Euler angles in degrees, as the unit forward direction they turn to.
void ParseDirection(const char* text, Vec3& out);
