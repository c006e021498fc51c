/*
 * Turns the lines of a colour file into entries of the shared player colour table. Load opens the
 * file and hands it to Read, which empties the table and then runs ReadLine and AddColor line by
 * line, so entries keep the file's order and the first use of an id wins.
 */
#include "game/app/PlayerColors.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/PlayerColor.h"

#include <cstdlib>
#include <cstring>

namespace {

// The leading decimal number of the token, its low 8 bits kept.
uint8_t TokenByte(const char* token)
{
    // 300 gives 44, -1 gives 255, and a token without a leading number gives 0.
    return static_cast<uint8_t>(strtol(token, nullptr, 10) & 0xFF);
}

// The four numbers of one line; false when the line holds fewer.
bool ReadLine(ScriptReader& reader, uint8_t (&values)[4])
{
    char token[kScriptTextSize];
    // An empty token counts as a missing number; whatever follows the fourth number is not read.
    for (uint8_t& value : values) {
        if (reader.ReadToken(token, sizeof(token)) != SCRIPT_OK || token[0] == '\0')
            return false;
        value = TokenByte(token);
    }
    return true;
}

void AddColor(const uint8_t (&values)[4])
{
    const uint8_t id = values[0];
    if (id == 0 || id == PlayerColor::kCustomCode) {
        // The id is printed as a signed byte, so 255 appears as -1. An id of 256 in the file has
        // already become 0 and is refused too.
        LogWarning("PlayerColors: Color ID %d is reserved.\n", static_cast<int>(static_cast<int8_t>(id)));
        return;
    }
    PlayerColorEntry entry;
    entry.m_Color = PlayerColor();
    entry.m_Color.m_Code[0] = id;
    // Bytes are scaled to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
    entry.m_Color.m_Red = static_cast<float>(values[1]) / 255.0f;
    entry.m_Color.m_Green = static_cast<float>(values[2]) / 255.0f;
    entry.m_Color.m_Blue = static_cast<float>(values[3]) / 255.0f;
    entry.m_Color.m_Alpha = 1.0f;
    entry.m_Values[0] = entry.m_Color.m_Red;
    entry.m_Values[1] = entry.m_Color.m_Green;
    entry.m_Values[2] = entry.m_Color.m_Blue;
    entry.m_Values[3] = 1.0f;
    entry.m_bExcluded = false;
    // Table colours keep bytes 1 to 3 at 0: an id already used has the same key.
    if (!FindPlayerColor(entry.m_Color))
        GetPlayerColorTable().push_back(entry);
}

} // namespace

void PlayerColors::Read(const std::string& fileName, const MemoryFile& file)
{
    Clear();
    const uint8_t* data = file.GetData();
    // Missing data is passed with length 0, which leaves the table empty.
    ForEachScriptLine(fileName, data, data ? file.GetSize() : 0, [](ScriptReader& reader, int) {
        uint8_t values[4] = {0, 0, 0, 0};
        if (ReadLine(reader, values))
            AddColor(values);
    });
}

bool PlayerColors::Load()
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(kFileName, file)) {
        LogWarning("PlayerColors: cannot open %s\n", kFileName);
        return false;
    }
    Read(kFileName, *file);
    file->Release();
    return true;
}

void PlayerColors::Clear()
{
    GetPlayerColorTable().clear();
}
