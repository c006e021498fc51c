// links: game_defs
// Feeds arbitrary bytes to the avatar and badge table readers.
#include "fuzz/FuzzInput.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    // Input over 1 MiB gives null and ends the run; otherwise this function owns the file and must
    // release it.
    MemoryFile* file = NewFuzzInputFile(data, size, 1u << 20);
    if (!file)
        return 0;
    AvatarTable::Read("fuzz.txt", *file);
    BadgeTable::Read("fuzz.txt", *file);
    // An entry listed under species s must carry that same s and a non-empty name and file. A trap
    // shows up as a crash of the target.
    for (int32_t s = 0; s < SPECIES_COUNT; ++s) {
        for (const AvatarEntry& e : AvatarDictionary::Get().GetEntries(s))
            if (e.m_Species != s || e.m_Name.empty() || e.m_File.empty())
                __builtin_trap();
        for (const BadgeEntry& e : BadgeDictionary::Get().GetEntries(s))
            if (e.m_Species != s || e.m_Name.empty() || e.m_File.empty())
                __builtin_trap();
    }
    file->Release();
    return 0;
}
