// links: engine_net engine_core
// The bit stream reader, and the body of every registered message class, over
// arbitrary bytes.
#include "engine/net/WireFuzz.h"
#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (!FuzzBitStreamInput(data, size))
        __builtin_trap();
    return 0;
}
