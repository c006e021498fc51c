/*
 * Turns curves over the effect time into velocity added to particles. ParticleAttractor::Update
 * must run before Apply: it stores the power and has the shape store its vector, and Apply then
 * uses both for every particle without evaluating a curve again. The shape reads time and power
 * back through its owner, which holds it and so outlives it.
 */
#include "engine/fx/ParticleAttractor.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/MathOps.h"
#include "engine/fx/Particle.h"
#include "engine/fx/ParticleSystem.h"

AttractorShape::AttractorShape(ParticleAttractor* owner)
    : m_pOwner(owner), m_Curves{ValueCurve(0), ValueCurve(0), ValueCurve(0)}
{
}

void AttractorShape::Load(IDataStream& stream)
{
    for (int i = 0; i < 3; ++i)
        stream.ReadObject(GetCurveLabel(i), &m_Curves[i]);
}

void AttractorShape::Save(IDataStream& stream)
{
    for (int i = 0; i < 3; ++i)
        stream.WriteObject(GetCurveLabel(i), &m_Curves[i]);
}

PointAttractorShape::PointAttractorShape(ParticleAttractor* owner) : AttractorShape(owner)
{
}

// The point is used as it comes from the curves and compared directly with particle positions, so
// both must be in the same space.
void PointAttractorShape::Update()
{
    const float t = m_pOwner->GetTime();
    m_Vector = Vec3(m_Curves[0].Evaluate(t), m_Curves[1].Evaluate(t), m_Curves[2].Evaluate(t));
}

void PointAttractorShape::Apply(Particle& particle, float dt)
{
    // The pull does not fall off with distance; none on the point itself.
    Vec3 toward;
    Vec3Subtract(toward, m_Vector, particle.m_Position);
    Vec3Normalize(toward, toward);
    // A power of 5 and a dt of 0.02 add a vector of length 0.1, near or far. A negative power
    // pushes the particle away.
    Vec3ScaleInPlace(toward, m_pOwner->GetPower() * dt);
    Vec3AddInPlace(particle.m_AttractorVelocity, toward);
}

// Takes attractor parameter numbers, here 5 to 7, unlike GetCurveAt and GetCurveLabel, which take
// 0 to 2 and do not check the range.
ValueCurve* PointAttractorShape::GetCurve(int parameter)
{
    const int index = parameter - ParticleAttractor::kParamPosition1X;
    return index >= 0 && index < 3 ? &m_Curves[index] : nullptr;
}

const char* PointAttractorShape::GetCurveLabel(int index) const
{
    static const char* const kLabels[3] = {"POSITION1_X", "POSITION1_Y", "POSITION1_Z"};
    return kLabels[index];
}

DirectionAttractorShape::DirectionAttractorShape(ParticleAttractor* owner) : AttractorShape(owner)
{
    // Points down the Z axis until the first Update replaces it with the curves' direction.
    m_Vector = Vec3(0.0f, 0.0f, -1.0f);
}

void DirectionAttractorShape::Update()
{
    const float t = m_pOwner->GetTime();
    const Vec3 direction(m_Curves[0].Evaluate(t), m_Curves[1].Evaluate(t), m_Curves[2].Evaluate(t));
    // Normalising leaves the strength to the power alone: curves of (0, 0, 5) push no harder than
    // (0, 0, 1).
    Vec3Normalize(m_Vector, direction);
}

void DirectionAttractorShape::Apply(Particle& particle, float dt)
{
    Vec3 push;
    Vec3Scale(push, m_Vector, m_pOwner->GetPower() * dt);
    Vec3AddInPlace(particle.m_AttractorVelocity, push);
}

ValueCurve* DirectionAttractorShape::GetCurve(int parameter)
{
    // Parameters 11 to 13 map to curves 0 to 2, so 12 is DIRECTION_Y.
    const int index = parameter - ParticleAttractor::kParamDirectionX;
    return index >= 0 && index < 3 ? &m_Curves[index] : nullptr;
}

const char* DirectionAttractorShape::GetCurveLabel(int index) const
{
    static const char* const kLabels[3] = {"DIRECTION_X", "DIRECTION_Y", "DIRECTION_Z"};
    return kLabels[index];
}

ParticleAttractor::ParticleAttractor(ParticleSystem* system) : m_pSystem(system)
{
}

ParticleAttractor::ParticleAttractor(ParticleSystem* system, int32_t type) : m_pSystem(system), m_Type(type)
{
    m_pShape.reset(CreateShape(this, type));
}

ParticleAttractor::ParticleAttractor(ParticleSystem* system, const ParticleAttractor& source)
    : m_Name(source.m_Name), m_pSystem(system), m_PowerCurve(source.m_PowerCurve),
      m_SpinCurve(source.m_SpinCurve), m_Type(source.m_Type)
{
    // The copy needs a shape of its own, because a shape points back to one owner for its time and
    // power. Power and spin are not copied; they stay 0 until the first Update.
    m_pShape.reset(CreateShape(this, m_Type));
    if (m_pShape && source.m_pShape) {
        // GetCurve wants parameter numbers, and the first one depends on the type; GetCurveAt
        // takes the plain index.
        const int first = m_Type == TYPE_POINT ? kParamPosition1X : kParamDirectionX;
        for (int i = 0; i < 3; ++i) {
            const ValueCurve* from = source.m_pShape->GetCurve(first + i);
            if (from)
                m_pShape->GetCurveAt(i) = *from;
        }
    }
}

ParticleAttractor::~ParticleAttractor() = default;

// The caller owns the result. The shape keeps the attractor's address, so the attractor must stay
// in place while the shape lives.
AttractorShape* ParticleAttractor::CreateShape(ParticleAttractor* attractor, int32_t type)
{
    if (type == TYPE_POINT)
        return new PointAttractorShape(attractor);
    if (type == TYPE_DIRECTION)
        return new DirectionAttractorShape(attractor);
    return nullptr;
}

float ParticleAttractor::GetTime() const
{
    return m_pSystem ? m_pSystem->GetTime() : 0.0f;
}

// One list of fields serves both loading and saving, which keeps labels and order the same. TYPE
// has to come before the shape is made, and the shape before its curves, since it supplies their
// labels.
template <class F> void ParticleAttractor::Fields(F& f)
{
    f.Int("TYPE", m_Type);
    f.String("NAME", m_Name);
    f.Object("POWER", m_PowerCurve);
    f.Object("SPIN", m_SpinCurve);
    f.LoadOnly([&](IDataStream& stream) {
        // Loading replaces the shape, so pointers taken earlier from GetShape or GetCurve no
        // longer hold.
        m_pShape.reset(CreateShape(this, m_Type));
        // A stream that has already failed gets no warning, as the type may not have been read at
        // all.
        if (!m_pShape && !stream.HasFailed()) {
            LogWarning("ParticleAttractor::Load: unknown attractor type %d\n", m_Type);
            stream.MarkFailed();
        }
    });
    // Without a shape there are no labels or curves to go through, so saving ends after SPIN.
    if (!m_pShape)
        return;
    for (int i = 0; i < 3; ++i)
        f.Object(m_pShape->GetCurveLabel(i), m_pShape->GetCurveAt(i));
}

DEFINE_FIELD_SAVE_LOAD(ParticleAttractor)

void ParticleAttractor::Update(float dt)
{
    const float t = GetTime();
    // The curve value is scaled by 0.1: a curve at 50 gives a power of 5. The spin is taken
    // unscaled.
    m_Power = 0.1f * m_PowerCurve.Evaluate(t);
    m_Spin = m_SpinCurve.Evaluate(t);
    if (m_pShape)
        m_pShape->Update();
}

void ParticleAttractor::Apply(Particle& particle, float dt)
{
    if (m_pShape)
        m_pShape->Apply(particle, dt);
}
