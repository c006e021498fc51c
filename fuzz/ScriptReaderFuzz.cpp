// links: engine_core
// Feeds arbitrary bytes to the script reader and the value parsers.
#include "engine/core/ScriptReader.h"
#include "fuzz/FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is wrapped with UINT32_MAX as the last argument, so this target sets no smaller
    // limit of its own on the size.
    MemoryFile* file = NewFuzzInputFile(data, size, UINT32_MAX);
    if (!file)
        return 0;
    ScriptReader reader;
    reader.OpenMemory("fuzz", file);
    // The local reference goes before the first read, so the code depends on the reader holding
    // one of its own from OpenMemory on.
    file->Release();

    ScriptEntry entry;
    int guard = 0;
    // The counter caps the loop at 99,999 entries, so an input that keeps giving entries still
    // ends.
    while (reader.ReadEntry(entry) == SCRIPT_OK && ++guard < 100000) {
        // Blocks that open on an odd count are skipped whole and those on an even count are
        // entered by reading on. A block in the very first entry has guard 1 and is skipped.
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN && (guard & 1)) {
            if (reader.SkipBlock(1) != SCRIPT_OK)
                break;
            continue;
        }
        float f4[4];
        Vec3 v;
        int32_t r[4];
        bool b;
        Quat q;
        ParseVec2(entry.m_Value, f4);
        ParseVec3(entry.m_Value, v);
        ParseVec3Fill(entry.m_Value, v);
        ParseVec4(entry.m_Value, f4);
        ParseColor255(entry.m_Value, f4);
        ParseAnglesDegrees(entry.m_Value, v);
        ParseIntRect(entry.m_Value, r);
        ParseBool(entry.m_Value, b);
        ParseOrientation(entry.m_Value, q);
        ParseDirection(entry.m_Value, v);
    }
    // Small buffers and repositioning over the same data.
    reader.Seek(static_cast<uint32_t>(size / 2));
    char tiny[3];
    // The counter carries on from the first loop, which leaves at least 99,999 tokens for this
    // one.
    while (reader.ReadToken(tiny, sizeof(tiny)) == SCRIPT_OK && ++guard < 200000)
        reader.SkipBlankLines();
    return 0;
}
