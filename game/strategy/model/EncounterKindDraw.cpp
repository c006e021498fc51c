/*
 * Walks the candidates' running weight up to a scaled generator output, so list order decides
 * which stretch of the range each kind gets.
 */
#include "game/strategy/model/EncounterKindDraw.h"

#include "game/strategy/model/EncounterKinds.h"

int32_t EncounterKindWeight(int32_t kind)
{
    switch (kind) {
    case ENCOUNTER_VONNEUMANN:
    case ENCOUNTER_METEOR:
        return 2;
    case ENCOUNTER_GASCLOUD:
        return 1;
    default:
        return 0;
    }
}

int32_t ChooseWeightedEncounterKind(MersenneTwister& random, std::span<const int32_t> kinds)
{
    if (kinds.empty())
        return 0;
    int32_t total = 0;
    for (int32_t kind : kinds)
        total += EncounterKindWeight(kind);
    // Gas cloud then meteor total 3; an output of 2^31 gives x = 1.5, past 1 but within 3, so
    // meteor is chosen.
    const double scaled = static_cast<double>(random.NextUInt32()) * total * 2.3283064370807974e-10;
    const float x = static_cast<float>(scaled);
    int32_t running = 0;
    for (int32_t kind : kinds) {
        const int32_t weight = EncounterKindWeight(kind);
        // Without this skip an output of 0, giving x = 0, would let a leading weightless kind win.
        if (weight == 0)
            continue;
        running += weight;
        if (static_cast<float>(running) >= x)
            return kind;
    }
    return kinds.back();
}
