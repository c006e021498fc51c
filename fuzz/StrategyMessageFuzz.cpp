// links: game_strategy_model
// The body of every registered message class, the strategy family's included,
// and framed messages of every class, over arbitrary bytes.
#include "engine/net/WireFuzz.h"
#include "fuzz/FuzzInput.h"
#include "game/strategy/model/StrategyMessages.h"

#include <cstddef>
#include <cstdint>

// The game's start-up order: the strategy family offers its classes before the
// wire order registers (on the first input).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    OfferStrategyMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (!FuzzBitStreamInput(data, size) || !FuzzPacketInput(data, size))
        __builtin_trap();
    return 0;
}
