// links: game_defs
// Feeds arbitrary bytes to the avatar and badge table readers.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsoleVerbosity(0), true);
    (void)quiet;
    if (size > (1u << 20))
        return 0;
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(size));
    if (size)
        memcpy(file->GetData(), data, size);
    AvatarTable::Read("fuzz.txt", *file);
    BadgeTable::Read("fuzz.txt", *file);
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
