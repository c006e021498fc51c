#pragma once
// The sounds a section makes while in battle: an engine loop that switches
// between thrust and idle, and an ambient sound repeated at an interval.
// Presentation only: the first delay comes from a clock-seeded generator.
#include "engine/core/Math.h"

#include <string>

class Frame;
class Sound3D;

// The application's clock in seconds (steady, not the battle's).
double SectionSoundClock();

class SectionSound {
public:
    SectionSound() = default;
    SectionSound(const std::string& name, float repeat) : m_Name(name), m_Repeat(repeat) {}
    ~SectionSound() { Stop(); }
    SectionSound(const SectionSound&) = delete;
    SectionSound& operator=(const SectionSound&) = delete;
    SectionSound(SectionSound&& other) noexcept;
    SectionSound& operator=(SectionSound&& other) noexcept;

    // Plays when due; the first call makes the sound and picks its first time.
    void Update(float minDistance, const Mat4& world, Frame* frame, double now);
    void Stop();

    const std::string& GetName() const { return m_Name; }
    float GetRepeat() const { return m_Repeat; }
    double GetNextPlayTime() const { return m_NextPlayTime; }
    Sound3D* GetSound() const { return m_pSound; }

private:
    std::string m_Name;
    Sound3D* m_pSound = nullptr;
    float m_Repeat = -1.0f; // negative: a loop
    double m_NextPlayTime = 0.0;
    bool m_bStarted = false;
};

class EngineSound {
public:
    EngineSound() = default;
    EngineSound(const std::string& thrust, const std::string& idle) : m_ThrustName(thrust), m_IdleName(idle)
    {
    }
    ~EngineSound() { Stop(); }
    EngineSound(const EngineSound&) = delete;
    EngineSound& operator=(const EngineSound&) = delete;
    EngineSound(EngineSound&& other) noexcept;
    EngineSound& operator=(EngineSound&& other) noexcept;

    void Update(bool thrusting, float minDistance, const Mat4& world, Frame* frame);
    void Stop();

    bool IsThrusting() const { return m_bThrusting; }
    Sound3D* GetThrustSound() const { return m_pThrust; }
    Sound3D* GetIdleSound() const { return m_pIdle; }

private:
    std::string m_ThrustName;
    Sound3D* m_pThrust = nullptr;
    std::string m_IdleName;
    Sound3D* m_pIdle = nullptr;
    bool m_bThrusting = false;
    bool m_bCreated = false;
    bool m_bStarted = false;
};
