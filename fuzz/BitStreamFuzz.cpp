// links: engine_net engine_core
// The bit stream reader over arbitrary bytes.
#include "engine/core/Log.h"
#include "engine/net/WireFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsoleVerbosity(0), true);
    (void)quiet;
    if (!FuzzBitStreamInput(data, size))
        __builtin_trap();
    return 0;
}
