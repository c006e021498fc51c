#pragma once
// The part of a particle system that decides where and in which orientation
// new particles appear, follows the system's motion, culls itself by distance
// and view, and drives its trackers, which create, keep and draw the particles.
// Main thread only.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"
#include "engine/fx/ValueCurve.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParticleSystem;
class ParticleTracker;

class ParticleEmitter : public ISerializable {
public:
    // Emission shapes (file key SIZE).
    static constexpr int32_t SHAPE_POINT = 0;
    static constexpr int32_t SHAPE_BALL = 1;
    static constexpr int32_t SHAPE_LINE = 2;
    static constexpr int32_t SHAPE_CROSS = 3;

    static constexpr uint8_t FLAG_DIE_WHEN_NOT_VISIBLE = 0x01;
    static constexpr uint8_t FLAG_UPDATE_WHEN_NOT_VISIBLE = 0x02;
    static constexpr uint8_t FLAG_DEAD = 0x04;
    static constexpr uint8_t FLAG_VISIBLE = 0x08;
    // Owners clear it to hide the emitter without stopping it.
    static constexpr uint8_t FLAG_SHOWN = 0x20;
    static constexpr uint8_t FLAG_FIRST_UPDATE = 0x40;

    // Counts read from a file beyond this are refused.
    static constexpr int32_t kMaxTrackers = 64;

    explicit ParticleEmitter(ParticleSystem* system);
    // A copy for system; its curves share the source's keys (the source must
    // outlive it) and each tracker is copied with the register flag.
    ParticleEmitter(ParticleSystem* system, const ParticleEmitter& source, bool registerTrackers);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    // The emitter keys inline in the system's stream. A tracker kind outside
    // 0 to 6, a first tracker without a kind, a missing tracker count or more
    // than kMaxTrackers fail the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // Follows the system (its velocity; an update with dt 0 keeps the last
    // one) and updates every tracker.
    void Update(float dt);
    // Places and orients one new particle at effect time t, drawing the spread
    // and the shape from random. In world space the result is in the world,
    // else in the system's space (or the override matrix's).
    void Emit(Vec3& position, Mat3& frame, float time, bool worldSpace, uint32_t& random);
    // The frustum and distance test against the manager's last Render.
    void UpdateVisibility();

    // A new tracker of element kind 0 to 6 at the end; null for other kinds.
    ParticleTracker* AddTracker(int kind);
    int GetTrackerCount() const { return int(m_Trackers.size()); }
    ParticleTracker* GetTracker(int index) const;

    ParticleSystem* GetSystem() const { return m_pSystem; }
    bool IsDead() const { return (m_Flags & FLAG_DEAD) != 0; }
    void MarkDead() { m_Flags |= FLAG_DEAD; }
    bool IsVisible() const { return (m_Flags & FLAG_VISIBLE) != 0; }
    uint8_t GetFlags() const { return m_Flags; }
    void SetFlag(uint8_t flag, bool on) { m_Flags = on ? uint8_t(m_Flags | flag) : uint8_t(m_Flags & ~flag); }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    int32_t GetShape() const { return m_Shape; }
    void SetShape(int32_t shape) { m_Shape = shape; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    float GetSphereSize() const { return m_SphereSize; }
    void SetSphereSize(float size) { m_SphereSize = size; }
    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; }
    const Vec3& GetVelocity() const { return m_Velocity; }
    ValueCurve& GetCrossRange() { return m_CrossRange; }
    ValueCurve& GetUpRange() { return m_UpRange; }
    ValueCurve& GetYaw() { return m_Yaw; }
    ValueCurve& GetPitch() { return m_Pitch; }
    ValueCurve& GetRoll() { return m_Roll; }

private:
    std::string m_Name = "New ParticleEmitter";
    ParticleSystem* m_pSystem;
    int32_t m_Shape = SHAPE_POINT;
    float m_Size = 0.0f;
    ValueCurve m_CrossRange{1};
    ValueCurve m_UpRange{1};
    ValueCurve m_Yaw{1};
    ValueCurve m_Pitch{1};
    ValueCurve m_Roll{1};
    std::vector<std::unique_ptr<ParticleTracker>> m_Trackers;
    float m_SphereSize = -1.0f;
    float m_Distance = -1.0f;
    uint8_t m_Flags = FLAG_UPDATE_WHEN_NOT_VISIBLE | FLAG_VISIBLE | FLAG_SHOWN | FLAG_FIRST_UPDATE;
    Vec3 m_PreviousPosition;
    Vec3 m_Velocity;
};
