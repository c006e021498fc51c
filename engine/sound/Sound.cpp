/*
 * Drives one sound through its states: Play chooses the flat or the placed start, Update advances
 * play time, position and fade, and FadeOut or StopNow ends it. A placed looping sound fades by
 * moving the minimum distance sent to its buffer, and rests suspended when it is out of range or
 * gets no voice. A start puts the sound in its category list through RegisterActiveSound, after
 * which UpdateSounds calls back into Update, Play and FadeOut. Playing and volume changes run
 * under the recursive sound lock, so methods holding it may call each other.
 */
#include "engine/sound/Sound.h"

#include "engine/core/Log.h"
#include "engine/sound/SoundManager.h"

#include <cfloat>
#include <cmath>
#include <mutex>

namespace {
// A looping sound fades in from this minimum distance.
constexpr float kFadeInMinDistance = 0.0001f;
constexpr float kSuspendedMinDistance = 0.00001f;

// The streaming thread reaches every listed sound through RefreshSoundVolumes:
// whatever touches a sound's gain, volume or buffer holds the sound lock.
using SoundLockGuard = std::lock_guard<std::recursive_mutex>;
} // namespace

void Sound::SetGain(float gain)
{
    SoundLockGuard lock(GetSoundLock());
    m_Gain = gain;
}

float Sound::GetGain() const
{
    SoundLockGuard lock(GetSoundLock());
    return m_Gain;
}

Sound3D::Sound3D(SoundBuffer* buffer, bool looping, uint32_t priority, int category)
    : Sound(looping, priority, category), m_pBuffer(buffer)
{
    // Milliseconds become seconds, so 1500 gives 1.5. With a duration of 0 the sound never starts,
    // because both start paths need m_PlayTime to be below it.
    m_Duration = buffer ? float(buffer->GetDurationMs()) * 0.001f : 0.0f;
    m_FadeRate = m_MinDistance;
    m_Params.m_MinDistance = m_MinDistance;
    m_Params.m_MaxDistance = m_MaxDistance;
}

Sound3D::~Sound3D()
{
    if (m_pBuffer)
        m_pBuffer->Stop();
    m_State = SOUND_STOPPED;
    m_bHas3D = false;
    SetParent(nullptr);
    delete m_pBuffer;
}

Vec3 Sound3D::ListenerSpacePosition(const Mat4& listener) const
{
    // Row 3 holds the translation and rows 0 to 2 the axes, so the dot products undo the
    // listener's rotation as long as its axes are perpendicular and of unit length. With an
    // unrotated listener at (10, 0, 0), a sound at (13, 0, 4) comes out as (3, 0, 4), 5 units
    // away.
    const Mat4& world = GetToRootMatrix();
    const float dx = world(3, 0) - listener(3, 0);
    const float dy = world(3, 1) - listener(3, 1);
    const float dz = world(3, 2) - listener(3, 2);
    auto dot = [&](int row) { return dx * listener(row, 0) + dy * listener(row, 1) + dz * listener(row, 2); };
    return Vec3(dot(0), dot(1), dot(2));
}

void Sound3D::SetVolume(float volume)
{
    SoundLockGuard lock(GetSoundLock());
    // The gain scales the percentage before the conversion: volume 80 with gain 0.5 converts 40.
    // The result is kept because Play2D passes it on when it starts the buffer.
    m_Attenuation = VolumeToAttenuation(volume * m_Gain);
    if (m_pBuffer)
        m_pBuffer->SetVolume(m_Attenuation);
}

float Sound3D::GetAttenuation() const
{
    SoundLockGuard lock(GetSoundLock());
    return m_Attenuation;
}

void Sound3D::Play(float gain)
{
    SoundLockGuard lock(GetSoundLock());
    // The gain has to be set first, since SetVolume multiplies by it.
    SetGain(gain);
    SetVolume(GetCategoryVolume(m_Category));
    Rewind();
    if (Is3D())
        Play3D();
    else
        Play2D();
}

void Sound3D::Play2D()
{
    m_State = SOUND_STOPPED;
    if (!m_pBuffer || m_pBuffer->IsPlaying() || !(m_PlayTime < m_Duration))
        return;
    m_pBuffer->SetPlayTime(m_PlayTime);
    m_pBuffer->Play(m_Priority, m_bLooping ? kSoundPlayLooping : 0, m_Attenuation, -1, 0);
    m_State = SOUND_PLAYING;
    m_StartTime = GetSoundTime();
    RegisterActiveSound(this);
}

void Sound3D::Play3D()
{
    // A suspended sound is still in its category list. The old state is noted before it is
    // overwritten, or the sound would be registered again with a second entry and a second
    // reference.
    const bool wasSuspended = m_State == SOUND_SUSPENDED;
    // The FadeOut calls below depend on this: from stopped, a looping sound goes straight to
    // suspended and a one-shot to finished, without a gradual fade.
    m_State = SOUND_STOPPED;
    UpdateWorld();
    const Vec3 p = ListenerSpacePosition(GetListenerMatrix());
    m_LastPosition = p;
    m_Distance = p.Length();
    if (m_bLooping)
        m_FadeRate = m_MinDistance;
    if (!m_pBuffer)
        return;
    if (!m_pBuffer->IsPlaying() && m_PlayTime < m_Duration) {
        if (IsAudible()) {
            m_pBuffer->SetPlayTime(m_PlayTime);
            m_bHas3D = true;
            m_Params.m_HeadRelative = true;
            m_Params.m_MinDistance = m_bLooping ? kFadeInMinDistance : m_MinDistance;
            m_Params.m_MaxDistance = m_MaxDistance;
            m_Params.m_Position = p;
            int detune = 0;
            if (HasRandomPitch(m_Category))
                detune = NextSoundDetune();
            if (m_pBuffer->Play3D(m_Params, m_Priority, m_bLooping ? kSoundPlayLooping : 0, detune)) {
                if (m_MinDistance <= 0.0f)
                    LogWarning("Sound: Play3D failed: min dist is 0\n");
                m_State = SOUND_PLAYING;
                m_StartTime = GetSoundTime();
            } else {
                // No free voice: a looping sound waits suspended, a one-shot is dropped.
                m_bReleaseOnFade = false;
                FadeOut();
            }
        } else {
            m_bReleaseOnFade = false;
            FadeOut();
        }
        // This also lists a one-shot that was just dropped; PruneSounds releases it again because
        // it is neither playing nor suspended.
        if (!wasSuspended)
            RegisterActiveSound(this);
    } else if (m_pBuffer->IsPlaying()) {
        if (IsAudible()) {
            // A resume: the source plays on where its fade has brought it.
            m_State = SOUND_PLAYING;
            m_bHas3D = true;
            m_Params.m_MaxDistance = m_MaxDistance;
            m_Params.m_Position = p;
            m_pBuffer->Set3DParams(m_Params);
        } else {
            m_bReleaseOnFade = false;
            FadeOut();
        }
    }
}

void Sound3D::Stop(bool release)
{
    // The voice plays on after this. A placed looping sound fades over the next updates, while a
    // one-shot runs to the end of its samples.
    m_bReleaseOnFade = release;
    m_State = SOUND_STOPPING;
}

void Sound3D::StopNow()
{
    SoundLockGuard lock(GetSoundLock());
    if (m_pBuffer)
        m_pBuffer->Stop();
    m_State = SOUND_STOPPED;
    m_bHas3D = false;
}

void Sound3D::Rewind()
{
    SoundLockGuard lock(GetSoundLock());
    m_PlayTime = 0.0f;
    // A suspended voice is not moved, so a resume carries on from where it is; a fresh start sets
    // the cursor in Play2D or Play3D.
    if (m_State == SOUND_PLAYING && m_pBuffer)
        m_pBuffer->SetPlayTime(0.0f);
}

bool Sound3D::IsPlaying()
{
    // Asking the buffer gives an ended sound's voice back.
    SoundLockGuard lock(GetSoundLock());
    return m_pBuffer && m_pBuffer->IsPlaying();
}

bool Sound3D::Is3D()
{
    return Is3DCategory(m_Category);
}

bool Sound3D::IsAudible()
{
    return !Is3D() || m_Distance <= m_MaxDistance;
}

void Sound3D::FadeOut()
{
    SoundLockGuard lock(GetSoundLock());
    // A playing or suspended sound is only marked here, and Update completes the fade. The block
    // below is for a sound that was already stopped on entry.
    if (m_State != SOUND_STOPPING && m_State != SOUND_STOPPED)
        m_State = SOUND_STOPPING;
    if (m_State == SOUND_STOPPED) {
        if (m_bLooping) {
            if (m_bReleaseOnFade)
                StopNow();
            else
                m_State = SOUND_SUSPENDED;
        } else {
            StopNow();
            m_State = SOUND_FINISHED;
        }
    }
}

void Sound3D::SetMinDistance(float d)
{
    // With the rate equal to the distance, a full fade takes about one second whatever d is: 2.5
    // gives a distance of 25 and a rate of 25 per second. A looping sound that is playing grows
    // towards a larger value through FadeStep.
    m_MinDistance = 10.0f * d;
    m_FadeRate = m_MinDistance;
}

void Sound3D::StartSuspended()
{
    SoundLockGuard lock(GetSoundLock());
    UpdateWorld();
    const Vec3 p = ListenerSpacePosition(GetListenerMatrix());
    m_LastPosition = p;
    m_Distance = p.Length();
    if (m_pBuffer)
        m_pBuffer->SetPlayTime(m_PlayTime);
    m_bHas3D = true;
    m_Params.m_MaxDistance = m_MaxDistance;
    m_Params.m_Position = p;
    m_Params.m_HeadRelative = true;
    // No voice is taken here. The tiny distance and the suspended state hold until UpdateSounds
    // admits the sound and calls Play.
    m_Params.m_MinDistance = kSuspendedMinDistance;
    if (m_pBuffer)
        m_pBuffer->Set3DParams(m_Params);
    m_State = SOUND_SUSPENDED;
    m_StartTime = GetSoundTime();
    SetVolume(0.0f);
    RegisterActiveSound(this);
}

void Sound3D::FadeStep(float dt)
{
    if (!m_bLooping)
        return;
    // This is the distance the source really uses, and shrinking it lowers the level. The floor is
    // FLT_EPSILON, the exact value Update tests for to see that a fade is over.
    float& current = m_Params.m_MinDistance;
    if (m_State == SOUND_STOPPING) {
        if (current > FLT_EPSILON)
            current = std::fmax(current - dt * m_FadeRate, FLT_EPSILON);
    } else if (m_State == SOUND_PLAYING && current < m_MinDistance) {
        // Only a playing sound fades in: a suspended one stays silent.
        current = std::fmin(current + dt * m_FadeRate, m_MinDistance);
    }
}

void Sound3D::Update(Mat4 listener)
{
    SoundLockGuard lock(GetSoundLock());
    // The test comes before FadeStep, so the lowest level is sent to the source in one update and
    // the state changes in the next.
    if (m_State == SOUND_STOPPING && m_bLooping && m_Params.m_MinDistance <= FLT_EPSILON) {
        if (m_bReleaseOnFade) {
            StopNow();
            m_State = SOUND_STOPPED;
        } else {
            m_State = SOUND_SUSPENDED;
        }
    }
    const double now = GetSoundTime();
    // Time since the last update or start; it drives both the play time and the fade.
    const float dt = float(now - m_StartTime);
    m_StartTime = now;
    if (IsActive()) {
        m_PlayTime += dt;
        if (m_PlayTime > m_Duration) {
            if (m_bLooping)
                m_PlayTime = 0.0f;
            else
                Stop(true);
        }
    }
    if (m_bHas3D) {
        const Vec3 p = ListenerSpacePosition(listener);
        m_Params.m_Position = p;
        m_Params.m_Velocity = Vec3();
        m_Distance = p.Length();
        FadeStep(dt);
        // A fading-out sound is sent too, or its fade would not be heard.
        if (m_State == SOUND_PLAYING || m_State == SOUND_SUSPENDED || m_State == SOUND_STOPPING)
            m_pBuffer->Set3DParams(m_Params);
        m_LastPosition = p;
    }
}
