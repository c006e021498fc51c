#pragma once
// Entry points that feed arbitrary bytes to the parsers of untrusted network
// input. The libFuzzer targets in fuzz/ call them, and so does a regular test
// with a fixed corpus. Each returns false when it finds an inconsistency (for
// example a message that does not read back as it was written); crashes and
// memory errors show up under the sanitizers.
#include <cstddef>
#include <cstdint>

// Connect requests (against host states the input picks) and replies, framed
// messages of every registered class, and fragments through a NetConnection (the
// input cut into packets), plus a send/receive round trip.
bool FuzzPacketInput(const uint8_t* data, size_t size);
// Reads the bytes through a BitStream as a sequence of fields that the input
// itself chooses, then writes them again and checks that they read back equal.
// Then every registered message class reads the bytes as its body; one that
// reads without running out must save to bytes that read back the same.
bool FuzzBitStreamInput(const uint8_t* data, size_t size);
