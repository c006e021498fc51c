// links: engine_net engine_core
// Packet parsers of the network layer: connection admission, connect replies,
// framed messages of every registered class and fragment reassembly.
#include "engine/net/WireFuzz.h"
#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (!FuzzPacketInput(data, size))
        __builtin_trap();
    return 0;
}
