#pragma once
// The record of one live particle and of its values. Both live in the blocks of
// ParticlePools, never on the heap: an effect may keep tens of thousands alive
// and make and drop thousands every frame. The particle keeps pointers to its
// values in the order of its tracker's data types, plus the position of the few
// types the simulation looks up every update.
#include "engine/core/Math.h"

#include <cstdint>

// The particle data types (Lifetime 0 to Stiffness 15).
constexpr int kParticleDataTypeCount = 16;

// One value of a particle: the value given at creation and the multiplier its
// tracker refreshes from the over-life curves before each use.
struct ParticleValue {
    float m_Base = 0.0f;
    float m_Multiplier = 1.0f;
    int32_t m_DataType = 0;
};

// What a particle is made from: its values, in the order of the tracker's data
// types (at most one per data type).
struct ParticleInitValues {
    ParticleValue* const* m_ppValues = nullptr;
    int m_Count = 0;
};

// One output of a tracker: a creation value or an over-life multiplier of a
// data type, in the order of the tracker's data types.
struct ParticleOutput {
    float m_Value = 0.0f;
    int32_t m_DataType = 0;
};

class Particle {
public:
    // The data types whose position in the value list is kept, in this order.
    static constexpr int kIndexedTypes[8] = {0, 2, 3, 1, 5, 8, 9, 10};

    // Takes the value pointers (not the values: they stay the caller's to free);
    // values beyond kParticleDataTypeCount are ignored.
    explicit Particle(const ParticleInitValues& init);
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    int GetValueCount() const { return m_ValueCount; }
    ParticleValue* GetValue(int position) const
    {
        return position >= 0 && position < m_ValueCount ? m_pValues[position] : nullptr;
    }
    // Base times multiplier of the value at a position; 0 outside the list.
    float Value(int position) const;
    // The base of the first value of a data type; 0 when the particle has none.
    float ValueOfType(int dataType) const;
    // The position of an indexed data type's value (slot into kIndexedTypes), -1
    // when absent.
    int8_t GetIndexOfSlot(int slot) const { return slot >= 0 && slot < 8 ? m_TypeIndex[slot] : int8_t(-1); }
    // The base of the Lifetime value; 0 without one (such a particle dies at
    // its first update rather than living for ever).
    float GetLifetime() const;
    float GetAge() const { return m_Age; }

    // One simulation step: the multipliers from the over-life outputs (in the
    // order of the values), the accumulators, the wander (drawn from the shared
    // particle state), the move and the age. False once the particle is dead.
    bool Update(float dt, const ParticleOutput* outputs, int outputCount);
    // Ages the particle without moving it; false once it is dead.
    bool AgeOnly(float dt);
    // The frame the element kinds draw with: the render frame turned by the
    // wander angles and, outside world space, carried by the system rotation.
    void WorldFrame(Mat3& out, const Mat3& systemRotation, bool worldSpace) const;
    void SetRenderFrame(const Mat3& frame) { m_RenderFrame = frame; }

    Vec3 m_Position;
    Mat3 m_StoredFrame;
    Mat3 m_RenderFrame;
    Vec3 m_WanderAngles;
    Vec3 m_Accumulators;
    float m_Age = -1.0f; // not yet updated
    Vec3 m_InheritedVelocity;
    Vec3 m_AttractorVelocity;

private:
    int8_t m_TypeIndex[8];
    int32_t m_ValueCount = 0;
    ParticleValue* m_pValues[kParticleDataTypeCount] = {};
};
