/*
 * Builds particles and their values with placement new in blocks from fixed pools, and hands null
 * back when a pool is full.
 */
#include "engine/fx/ParticlePools.h"

#include <new>

namespace {
// Built before main, so that no effect ever finds the pools missing.
ParticlePools s_ParticlePools;
} // namespace

ParticlePools::ParticlePools()
    : m_Particles(kParticleCapacity), m_Nodes(kNodeCapacity), m_SmallRecords(kSmallRecordCapacity)
{
}

ParticlePools& ParticlePools::Get()
{
    return s_ParticlePools;
}

Particle* ParticlePools::AllocParticle(const ParticleInitValues& init)
{
    void* block = m_Particles.Alloc();
    return block ? new (block) Particle(init) : nullptr;
}

void ParticlePools::FreeParticle(Particle* particle)
{
    if (!particle)
        return;
    // A foreign pointer is logged and left untouched. For a pooled one the destructor must run
    // before the block can be handed out again.
    if (!m_Particles.Owns(particle)) {
        LogWarning("ParticlePools::FreeParticle: %p is not a pooled particle\n",
                   static_cast<void*>(particle));
        return;
    }
    particle->~Particle();
    m_Particles.Free(particle);
}

ParticleValue* ParticlePools::AllocNode(const ParticleValue& value)
{
    void* block = m_Nodes.Alloc();
    return block ? new (block) ParticleValue(value) : nullptr;
}

void ParticlePools::FreeNode(ParticleValue* node)
{
    // No destructor runs here, so a ParticleValue must not own anything.
    m_Nodes.Free(node);
}
