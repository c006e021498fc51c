#pragma once
// The element renderers: each turns the particles of one tracker into
// triangles in the shared quad buffer. Billboards face the camera, free
// particles keep their own orientation, mesh particles copy a mesh, beams span
// two offsets along the particle's forward axis, trails and ropes join their
// particles into one strip (ropes with spring physics between them) and
// lightning draws up to ten jagged bolts. Every kind's factory fills its slot
// in the kind table (ParticleKinds.h). The buffer must be locked; renderers
// check the room left before every write and flush when the next element
// would not fit. Main thread only.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class ParticleQuadBuffer;
class ParticleSystemManager;
class ParticleTracker;

class ParticleRenderer {
public:
    virtual ~ParticleRenderer() = default;
    // Batches of this kind draw with the shared quad indices.
    virtual bool UsesQuadIndices() const;
    // The kind's data types in track order.
    virtual void GetDataTypes(std::vector<int32_t>& out) const;
    virtual void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
                      const ParticleSystemManager& manager) = 0;
    int GetKind() const { return m_Kind; }

protected:
    explicit ParticleRenderer(int kind) : m_Kind(kind) {}

private:
    int m_Kind;
};

class BillboardRenderer final : public ParticleRenderer {
public:
    BillboardRenderer() : ParticleRenderer(0) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
};

class TrailRenderer final : public ParticleRenderer {
public:
    TrailRenderer() : ParticleRenderer(1) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
};

class BeamRenderer final : public ParticleRenderer {
public:
    BeamRenderer() : ParticleRenderer(2) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
};

class FreeParticleRenderer final : public ParticleRenderer {
public:
    FreeParticleRenderer() : ParticleRenderer(3) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
};

class LightningRenderer final : public ParticleRenderer {
public:
    static constexpr int kBoltCount = 10;
    static constexpr int kBoltPoints = 21;
    // Per draw, the time a bolt ages.
    static constexpr float kDrawStep = 1.0f / 60.0f;

    // The shape of one bolt: its two control offsets, their drift velocities,
    // the texture scroll and when it is renewed.
    struct BoltState {
        Vec3 m_A;
        Vec3 m_B;
        Vec3 m_C;
        Vec3 m_D;
        float m_Scroll = 0.0f;
        float m_Elapsed = 0.0f;
        float m_Interval = 0.0f;
    };

    LightningRenderer() : ParticleRenderer(4) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
    const BoltState& GetBolt(int index) const { return m_Bolts[index]; }
    int GetBoltCount() const { return m_BoltCount; }

private:
    BoltState m_Bolts[kBoltCount];
    int m_BoltCount = kBoltCount;
};

class MeshParticleRenderer final : public ParticleRenderer {
public:
    MeshParticleRenderer() : ParticleRenderer(5) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
};

class RopeRenderer final : public ParticleRenderer {
public:
    // The fixed length of the physics step run at each draw.
    static constexpr float kStep = 1.0f / 30.0f;

    RopeRenderer() : ParticleRenderer(6) {}
    void Draw(ParticleQuadBuffer& buffer, ParticleTracker& tracker,
              const ParticleSystemManager& manager) override;
    // Places the two ends and runs one spring step; what Draw does before drawing.
    static void StepChain(ParticleTracker& tracker);
};

// The factories of the kind table's slots.
ParticleRenderer* CreateBillboardRenderer();
ParticleRenderer* CreateTrailRenderer();
ParticleRenderer* CreateBeamRenderer();
ParticleRenderer* CreateFreeParticleRenderer();
ParticleRenderer* CreateLightningRenderer();
ParticleRenderer* CreateMeshParticleRenderer();
ParticleRenderer* CreateRopeRenderer();
