/*
 * Simulates one particle from values it points to but does not own. The constructor records where
 * the often used data types sit, and Update then reads them by slot: it refreshes the multipliers
 * first, since all later steps use them, then turns, wanders, moves and ages the particle. Update
 * leaves its heading in the stored frame and the wander angles, and WorldFrame joins the render
 * frame with those angles for drawing.
 */
#include "engine/fx/Particle.h"

#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleMath.h"
#include "engine/fx/ParticleRandom.h"

namespace {

// Slots of Particle::kIndexedTypes.
constexpr int kLifetimeSlot = 0;
// A slot is a position in kIndexedTypes and not a data type: kSpeedSlot 3 finds data type 1. The
// two lists must change together.
constexpr int kWanderSlot = 2;
constexpr int kSpeedSlot = 3;
constexpr int kSpinSlot = 4;
constexpr int kRotateZSlot = 5;
constexpr int kRotateXSlot = 6;
constexpr int kRotateYSlot = 7;

Vec3 Row(const Mat3& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

Particle::Particle(const ParticleInitValues& init)
{
    // -1 marks an absent type; it must be set before the loop, which fills only slots that are
    // still negative.
    for (int8_t& index : m_TypeIndex)
        index = -1;
    int count = init.m_ppValues ? init.m_Count : 0;
    if (count > kParticleDataTypeCount)
        count = kParticleDataTypeCount;
    for (int i = 0; i < count; ++i) {
        ParticleValue* value = init.m_ppValues[i];
        // A null leaves no gap: later values move up, and positions count only the values taken.
        if (!value)
            continue;
        for (int slot = 0; slot < 8; ++slot) {
            // The first value of a type wins. Values of types 0 and 1 set slot 0 to position 0 and
            // slot 3 to position 1.
            if (kIndexedTypes[slot] == value->m_DataType && m_TypeIndex[slot] < 0)
                m_TypeIndex[slot] = int8_t(m_ValueCount);
        }
        m_pValues[m_ValueCount++] = value;
    }
}

float Particle::Value(int position) const
{
    const ParticleValue* value = GetValue(position);
    return value ? value->m_Base * value->m_Multiplier : 0.0f;
}

float Particle::ValueOfType(int dataType) const
{
    for (int i = 0; i < m_ValueCount; ++i) {
        if (m_pValues[i]->m_DataType == dataType)
            return m_pValues[i]->m_Base;
    }
    return 0.0f;
}

// The multiplier is left out, so an over-life curve cannot change when the particle dies.
float Particle::GetLifetime() const
{
    const ParticleValue* value = GetValue(m_TypeIndex[kLifetimeSlot]);
    return value ? value->m_Base : 0.0f;
}

bool Particle::Update(float dt, const ParticleOutput* outputs, int outputCount)
{
    if (m_Age == -1.0f)
        m_Age = 0.0f;
    // Outputs and values are paired by position, without comparing data types. Values beyond the
    // outputs keep their earlier multiplier.
    const int count = outputCount < m_ValueCount ? outputCount : m_ValueCount;
    for (int i = 0; i < count; ++i)
        m_pValues[i]->m_Multiplier = outputs[i].m_Value;

    // Per-update increments, not scaled by dt.
    if (m_TypeIndex[kSpinSlot] >= 0)
        m_Accumulators.x += Value(m_TypeIndex[kSpinSlot]);
    if (m_TypeIndex[kRotateZSlot] >= 0)
        m_Accumulators.x += Value(m_TypeIndex[kRotateZSlot]);
    if (m_TypeIndex[kRotateXSlot] >= 0)
        m_Accumulators.y += Value(m_TypeIndex[kRotateXSlot]);
    if (m_TypeIndex[kRotateYSlot] >= 0)
        m_Accumulators.z += Value(m_TypeIndex[kRotateYSlot]);

    Mat3 frame = m_StoredFrame;
    if (m_TypeIndex[kWanderSlot] >= 0) {
        const float limit = 0.5f * Value(m_TypeIndex[kWanderSlot]);
        if (limit > 0.0f) {
            // The move uses the angles from before this update's random step.
            frame = particlemath::Multiply(
                particlemath::Euler(m_WanderAngles.x, m_WanderAngles.y, m_WanderAngles.z), m_StoredFrame);
            // A wander of 2 gives a limit of 1 and steps of up to 0.1 either way, for random
            // numbers from 0 to 1. The three draws advance the shared state, so their number and
            // order affect whatever draws next.
            const float step = 0.1f * limit;
            uint32_t& shared = GetParticleSharedState();
            float* angles[3] = {&m_WanderAngles.x, &m_WanderAngles.y, &m_WanderAngles.z};
            for (float* angle : angles)
                *angle += -step + RandomFloat(shared) * 2.0f * step;
            for (float* angle : angles)
                *angle = *angle < -limit ? -limit : (*angle > limit ? limit : *angle);
        }
    }

    // Without a Speed value nothing moves the particle, neither attractors nor inherited velocity,
    // and the render frame stays as it is.
    if (m_TypeIndex[kSpeedSlot] >= 0) {
        const float distance = Value(m_TypeIndex[kSpeedSlot]) * dt;
        const Vec3 forward = Row(frame, 1);
        m_Position.x += forward.x * distance;
        m_Position.y += forward.y * distance;
        m_Position.z += forward.z * distance;
        // Not multiplied by dt: the attractor shapes already did that when they added their push.
        m_Position.x += m_AttractorVelocity.x;
        m_Position.y += m_AttractorVelocity.y;
        m_Position.z += m_AttractorVelocity.z;
        // The age is still 0 in the first update, so the inherited velocity starts with the
        // second.
        if (m_Age > 0.0f) {
            m_Position.x += m_InheritedVelocity.x * dt;
            m_Position.y += m_InheritedVelocity.y * dt;
            m_Position.z += m_InheritedVelocity.z * dt;
        }
        const Vec3& pushed = m_AttractorVelocity;
        // Squared lengths are compared, which saves a square root. The facing is rebuilt from the
        // stored frame each time, so turns do not add up.
        if (pushed.x * pushed.x + pushed.y * pushed.y + pushed.z * pushed.z > 0.00001f * 0.00001f) {
            // Turn the particle to face where the attractors push it.
            Vec3 direction = Row(m_StoredFrame, 1);
            Vec3AddInPlace(direction, m_AttractorVelocity);
            Mat3FromDirUp(m_RenderFrame, direction, Row(m_StoredFrame, 2));
        } else {
            m_RenderFrame = m_StoredFrame;
        }
    }

    m_Age += dt;
    // An age equal to the lifetime still lives: with lifetime 1 and dt 0.25 the fifth update
    // returns false.
    return m_Age <= GetLifetime();
}

// The first call only starts the age at 0, whereas a first Update also adds dt.
bool Particle::AgeOnly(float dt)
{
    if (m_Age == -1.0f)
        m_Age = 0.0f;
    else
        m_Age += dt;
    return m_Age <= GetLifetime();
}

void Particle::WorldFrame(Mat3& out, const Mat3& systemRotation, bool worldSpace) const
{
    Mat3 frame = m_RenderFrame;
    // Without a Wander value the position is -1, which reads as 0, so the frame is not turned.
    if (Value(m_TypeIndex[kWanderSlot]) > 0.0f) {
        frame = particlemath::Multiply(
            particlemath::Euler(m_WanderAngles.x, m_WanderAngles.y, m_WanderAngles.z), m_RenderFrame);
    }
    out = worldSpace ? frame : particlemath::Multiply(frame, systemRotation);
}
