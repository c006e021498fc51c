// links: game_defs
// Feeds arbitrary bytes to the tech file reader as a whole tech file.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"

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
    {
        MasterTechTree tree("fuzz.tech", file);
        for (int i = 0; i < tree.GetTechCount(); ++i)
            if (tree.GetTech(i)->m_Index != i)
                __builtin_trap();
    }
    file->Release();
    return 0;
}
