/*
 * Keeps three separate 32-bit states: two are handed out by reference for callers to step in
 * place, the third is stepped here, first to 3,067,928,073.
 */
#include "engine/fx/ParticleRandom.h"

namespace {
uint32_t s_SharedState = 0;
uint32_t s_SeedSequence = 1234;
uint32_t s_LightningState = 0;
} // namespace

uint32_t& GetParticleSharedState()
{
    return s_SharedState;
}

uint32_t& GetLightningRandomState()
{
    return s_LightningState;
}

uint32_t NextParticleSeed()
{
    s_SeedSequence = s_SeedSequence * 1664525u + 1013904223u;
    return s_SeedSequence;
}

void ResetParticleRandom()
{
    s_SharedState = 0;
    s_SeedSequence = 1234;
    s_LightningState = 0;
}
