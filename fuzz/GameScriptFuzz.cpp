// links: game_script
// Runs arbitrary Lua source in a game script state with the script API and a
// small game's client pushed (game/script/ScriptFuzz.h).
#include "fuzz/FuzzInput.h"
#include "game/script/ScriptFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (size > 8192)
        return 0;
    if (!FuzzGameScript(data, size))
        __builtin_trap();
    return 0;
}
