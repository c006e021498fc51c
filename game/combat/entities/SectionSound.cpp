/*
 * Makes, places and plays the sounds of a section. SectionSound waits for a due time and then
 * plays its sound, while EngineSound holds two loops and lets the thrust state pick the audible
 * one. Both create their sounds on the first Update and own them through raw pointers, which the
 * moves hand over and Stop releases. An engine loop is moved along with its frame as it is
 * updated; an ambient sound is placed when it is played.
 */
#include "game/combat/entities/SectionSound.h"

#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipLight.h"

#include <chrono>
#include <limits>
#include <utility>

namespace section_sound {

constexpr float kMaxDistance = 1000000000.0f;

Sound3D* Make(const std::string& name, bool looping, float minDistance)
{
    Sound3D* sound = CreateSound(name.c_str(), SOUND_CATEGORY_ENGINE, looping, 0);
    if (!sound)
        return nullptr;
    sound->SetMinDistance(minDistance);
    sound->SetMaxDistance(kMaxDistance);
    return sound;
}

void Follow(Sound3D* sound, const Mat4& world, Frame* frame)
{
    sound->SetParent(frame);
    sound->GetToParentMatrix() = world;
    sound->UpdateWorld();
}

// Nulls the caller's pointer, so a second Stop, or the destructor after a Stop, finds nothing to
// release.
void Drop(Sound3D*& sound)
{
    if (!sound)
        return;
    sound->Stop(true);
    sound->Release();
    sound = nullptr;
}

} // namespace section_sound

double SectionSoundClock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The source is left with a null sound, so its destructor does not release what this object now
// owns.
SectionSound::SectionSound(SectionSound&& other) noexcept
    : m_Name(std::move(other.m_Name)), m_pSound(std::exchange(other.m_pSound, nullptr)),
      m_Repeat(other.m_Repeat), m_NextPlayTime(other.m_NextPlayTime), m_bStarted(other.m_bStarted)
{
}

SectionSound& SectionSound::operator=(SectionSound&& other) noexcept
{
    if (this != &other) {
        // The sound held so far is released first; overwriting the pointer would leak it.
        Stop();
        m_Name = std::move(other.m_Name);
        m_pSound = std::exchange(other.m_pSound, nullptr);
        m_Repeat = other.m_Repeat;
        m_NextPlayTime = other.m_NextPlayTime;
        m_bStarted = other.m_bStarted;
    }
    return *this;
}

void SectionSound::Update(float minDistance, const Mat4& world, Frame* frame, double now)
{
    // 1.
    if (!m_bStarted && !m_Name.empty()) {
        // Set before the attempt, so a sound that cannot be made is not tried again on the next
        // update.
        m_bStarted = true;
        m_pSound = section_sound::Make(m_Name, m_Repeat < 0.0f, minDistance);
        // The spread keeps sections with the same sound from starting in step. With a repeat of 8
        // the first play falls due at now + SOUND_START_DELAY + 8 times the random draw; a loop
        // has no spread.
        const float spread = m_Repeat > 0.0f ? m_Repeat : 0.0f;
        m_NextPlayTime = now + SOUND_START_DELAY + ClockRandomFloat() * spread;
    }
    // 2.
    if (m_pSound && m_NextPlayTime < now) {
        section_sound::Follow(m_pSound, world, frame);
        m_pSound->Play(1.0f);
        // A loop plays on once started: playing it again would restart it.
        m_NextPlayTime = m_Repeat < 0.0f ? std::numeric_limits<double>::infinity() : now + m_Repeat;
    }
}

// m_bStarted stays set, so a later Update does not make the sound again.
void SectionSound::Stop()
{
    section_sound::Drop(m_pSound);
}

EngineSound::EngineSound(EngineSound&& other) noexcept
    : m_ThrustName(std::move(other.m_ThrustName)), m_pThrust(std::exchange(other.m_pThrust, nullptr)),
      m_IdleName(std::move(other.m_IdleName)), m_pIdle(std::exchange(other.m_pIdle, nullptr)),
      m_bThrusting(other.m_bThrusting), m_bCreated(other.m_bCreated), m_bStarted(other.m_bStarted)
{
}

EngineSound& EngineSound::operator=(EngineSound&& other) noexcept
{
    if (this != &other) {
        Stop();
        m_ThrustName = std::move(other.m_ThrustName);
        m_pThrust = std::exchange(other.m_pThrust, nullptr);
        m_IdleName = std::move(other.m_IdleName);
        m_pIdle = std::exchange(other.m_pIdle, nullptr);
        m_bThrusting = other.m_bThrusting;
        m_bCreated = other.m_bCreated;
        m_bStarted = other.m_bStarted;
    }
    return *this;
}

void EngineSound::Update(bool thrusting, float minDistance, const Mat4& world, Frame* frame)
{
    // 1.
    if (!m_bCreated) {
        m_bCreated = true;
        if (!m_ThrustName.empty())
            m_pThrust = section_sound::Make(m_ThrustName, true, minDistance);
        if (!m_IdleName.empty())
            m_pIdle = section_sound::Make(m_IdleName, true, minDistance);
    }
    // 2. The first update starts the loop of the state it finds.
    const bool changed = thrusting != m_bThrusting || !m_bStarted;
    m_bStarted = true;
    Sound3D* active = thrusting ? m_pThrust : m_pIdle;
    Sound3D* other = thrusting ? m_pIdle : m_pThrust;
    if (changed && other)
        other->Stop(false);
    // 3.
    if (active) {
        section_sound::Follow(active, world, frame);
        if (changed) {
            active->Rewind();
            active->Play(1.0f);
        }
    }
    // 4.
    m_bThrusting = thrusting;
}

// Clearing both flags lets a later Update create the loops again and start the one it needs.
void EngineSound::Stop()
{
    section_sound::Drop(m_pThrust);
    section_sound::Drop(m_pIdle);
    m_bCreated = false;
    m_bStarted = false;
}
