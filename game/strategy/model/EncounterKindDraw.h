#pragma once
// The weighted draw of a random encounter's kind. Von Neumann probes and
// meteor swarms turn up twice as often as gas clouds; the other kinds of a
// candidate list weigh nothing and are chosen only as the list's last resort.
#include "engine/core/MersenneTwister.h"

#include <cstdint>
#include <span>

// 2 for VonNeumann and Meteor, 1 for GasCloud, 0 for any other kind.
int32_t EncounterKindWeight(int32_t kind);

// One draw: x = output x W x 2^-32 (W the total weight, x held as a float);
// the first candidate of weight above 0 whose running weight reaches x, else
// the last candidate. An empty list draws nothing and gives 0 (no kind).
int32_t ChooseWeightedEncounterKind(MersenneTwister& random, std::span<const int32_t> kinds);
