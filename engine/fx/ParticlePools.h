#pragma once
// The process-wide pools from which every particle effect takes its particles
// and their values, built before main and kept until exit. Capacities are hard
// limits: a full pool hands out null and the caller makes no particle.
// Main thread only.
#include "engine/fx/BlockPool.h"
#include "engine/fx/Particle.h"

class ParticlePools {
public:
    static constexpr int kParticleCapacity = 50000;
    static constexpr int kNodeCapacity = 300000;
    static constexpr int kSmallRecordCapacity = 3000;
    // Block size of the small records the effects keep.
    static constexpr size_t kSmallRecordSize = 64;

    ParticlePools();
    ParticlePools(const ParticlePools&) = delete;
    ParticlePools& operator=(const ParticlePools&) = delete;

    static ParticlePools& Get();

    // A particle made from the values in a free block; null when none is free.
    Particle* AllocParticle(const ParticleInitValues& init);
    // Destroys the particle and frees its block (its values stay allocated).
    void FreeParticle(Particle* particle);
    // A copy of the value in a free block; null when none is free.
    ParticleValue* AllocNode(const ParticleValue& value);
    void FreeNode(ParticleValue* node);
    // A raw block of kSmallRecordSize bytes; null when none is free.
    void* AllocSmallRecord() { return m_SmallRecords.Alloc(); }
    void FreeSmallRecord(void* record) { m_SmallRecords.Free(record); }

    int GetParticlesUsed() const { return m_Particles.GetUsed(); }
    int GetNodesUsed() const { return m_Nodes.GetUsed(); }
    int GetSmallRecordsUsed() const { return m_SmallRecords.GetUsed(); }

private:
    BlockPool<sizeof(Particle)> m_Particles;
    BlockPool<sizeof(ParticleValue) < sizeof(void*) ? sizeof(void*) : sizeof(ParticleValue)> m_Nodes;
    BlockPool<kSmallRecordSize> m_SmallRecords;
};
