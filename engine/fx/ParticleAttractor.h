#pragma once
// The force fields of a particle system. A tracker lists, by position, the
// attractors of its system that act on its particles and applies each of them
// to each particle every update. A point pulls particles towards it and a
// direction pushes them along it, with a strength that follows a curve over
// the effect time. Main thread only.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"
#include "engine/fx/ValueCurve.h"

#include <cstdint>
#include <memory>
#include <string>

class Particle;
class ParticleAttractor;
class ParticleSystem;

// The shape of an attractor: three curves over the effect time and the vector
// they give (the point, or the unit direction).
class AttractorShape : public ISerializable {
public:
    explicit AttractorShape(ParticleAttractor* owner);
    ~AttractorShape() override = default;

    // The three curves, each as an object under its label.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // Evaluates the curves at the system's time.
    virtual void Update() = 0;
    // Adds this update's velocity change to the particle's attractor velocity.
    virtual void Apply(Particle& particle, float dt) = 0;
    // The curve of an attractor parameter number (POWER is 0), null when the
    // shape has none.
    virtual ValueCurve* GetCurve(int parameter) = 0;
    // The file label of curve 0 to 2.
    virtual const char* GetCurveLabel(int index) const = 0;

    ValueCurve& GetCurveAt(int index) { return m_Curves[index]; }
    const Vec3& GetVector() const { return m_Vector; }

protected:
    ParticleAttractor* m_pOwner;
    ValueCurve m_Curves[3];
    Vec3 m_Vector;
};

// Type 0: pulls towards the point POSITION1 with the same strength at any distance.
class PointAttractorShape : public AttractorShape {
public:
    explicit PointAttractorShape(ParticleAttractor* owner);
    void Update() override;
    void Apply(Particle& particle, float dt) override;
    ValueCurve* GetCurve(int parameter) override;
    const char* GetCurveLabel(int index) const override;
};

// Type 2: pushes along the normalised DIRECTION.
class DirectionAttractorShape : public AttractorShape {
public:
    explicit DirectionAttractorShape(ParticleAttractor* owner);
    void Update() override;
    void Apply(Particle& particle, float dt) override;
    ValueCurve* GetCurve(int parameter) override;
    const char* GetCurveLabel(int index) const override;
};

class ParticleAttractor : public ISerializable {
public:
    static constexpr int32_t TYPE_NONE = -1;
    static constexpr int32_t TYPE_POINT = 0;
    static constexpr int32_t TYPE_DIRECTION = 2;
    // The attractor parameter numbers that have curves.
    static constexpr int kParamPosition1X = 5;
    static constexpr int kParamDirectionX = 11;

    // No shape until the type is known.
    explicit ParticleAttractor(ParticleSystem* system);
    ParticleAttractor(ParticleSystem* system, int32_t type);
    // Deep copy of the source's name, type and curves, belonging to system.
    ParticleAttractor(ParticleSystem* system, const ParticleAttractor& source);
    ~ParticleAttractor() override;

    // A point shape for 0, a direction shape for 2, null otherwise.
    static AttractorShape* CreateShape(ParticleAttractor* attractor, int32_t type);

    // TYPE, NAME, POWER, SPIN, then the shape's three curves. A type other
    // than 0 and 2 fails the stream: no shape could read or use its curves.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Power and spin at the system's time, and the shape's vector (dt unused).
    void Update(float dt);
    // The shape's push on one particle; nothing without a shape.
    void Apply(Particle& particle, float dt);

    std::string GetName() const { return m_Name; }
    ParticleSystem* GetSystem() const { return m_pSystem; }
    AttractorShape* GetShape() const { return m_pShape.get(); }
    int32_t GetType() const { return m_Type; }
    float GetPower() const { return m_Power; }
    float GetSpin() const { return m_Spin; }
    ValueCurve& GetPowerCurve() { return m_PowerCurve; }
    ValueCurve& GetSpinCurve() { return m_SpinCurve; }
    // The system's current time (0 without a system).
    float GetTime() const;

private:
    std::string m_Name = "new attractor";
    ParticleSystem* m_pSystem;
    std::unique_ptr<AttractorShape> m_pShape;
    ValueCurve m_PowerCurve{0};
    ValueCurve m_SpinCurve{0};
    int32_t m_Type = TYPE_NONE;
    float m_Power = 0.0f;
    float m_Spin = 0.0f;
};
