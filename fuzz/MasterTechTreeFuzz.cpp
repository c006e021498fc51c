// links: game_defs
// Feeds arbitrary bytes to the tech file reader as a whole tech file.
#include "fuzz/FuzzInput.h"
#include "game/defs/MasterTechTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    MemoryFile* file = NewFuzzInputFile(data, size, 1u << 20);
    if (!file)
        return 0;
    {
        MasterTechTree tree("fuzz.tech", file);
        for (int i = 0; i < tree.GetTechCount(); ++i)
            if (tree.GetTech(i)->m_Index != i)
                __builtin_trap();
    }
    file->Release();
    return 0;
}
