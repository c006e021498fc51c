#pragma once
// Random bytes from the operating system, for what only one machine draws and
// then sends to the others (game seeds, session keys). Never for simulation
// code: every machine must draw those from the game's own generators.
#include <cstddef>

namespace platform {

// Fills the buffer; false when the system's random source fails.
bool ReadSystemRandom(void* buffer, size_t size);

} // namespace platform
