#pragma once
// Sounds: the abstract Sound that the category lists hold, and Sound3D, the
// sound of one loaded file that plays flat or placed relative to the listener.
// Sounds are reference counted: the creator holds one reference, a category
// list holds another while the sound plays. The streaming thread re-applies
// the category volumes to every listed sound, so a sound's gain, volume and
// buffer change only under the sound lock (GetSoundLock).
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"
#include "engine/sound/SoundBuffer.h"

#include <cstdint>

enum SoundState : int {
    SOUND_PLAYING = 0,
    SOUND_FINISHED = 1,
    SOUND_STOPPING = 3,
    SOUND_STOPPED = 4,
    SOUND_SUSPENDED = 5,
};

class Sound : public RefCounted {
public:
    ~Sound() override = default;

    // Starts or resumes the sound with this gain.
    virtual void Play(float gain) = 0;
    // Begins stopping; release decides what the end of a fade-out does.
    virtual void Stop(bool release) = 0;
    virtual void StopNow() { Stop(true); }
    virtual void Rewind() = 0;
    virtual bool IsStopped() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsSuspended() = 0;
    virtual bool IsStopping() = 0;
    // The per-update step with the listener matrix.
    virtual void Update(Mat4 listener) = 0;
    virtual bool Is3D() = 0;
    virtual bool IsAudible() = 0;
    virtual void SetGain(float gain);
    // Applies a category-scaled volume (percent) times the gain.
    virtual void SetVolume(float volume) = 0;
    virtual void FadeOut() = 0;

    float GetGain() const;
    uint32_t GetPriority() const { return m_Priority; }
    bool IsLooping() const { return m_bLooping; }
    int GetCategory() const { return m_Category; }
    float GetDistance() const { return m_Distance; }
    bool GetReleaseOnFade() const { return m_bReleaseOnFade; }
    void SetReleaseOnFade(bool release) { m_bReleaseOnFade = release; }

protected:
    Sound(bool looping, uint32_t priority, int category)
        : m_Priority(priority), m_bLooping(looping), m_Category(category)
    {
    }

    float m_Gain = 1.0f;
    uint32_t m_Priority = 0;
    bool m_bLooping = false;
    int m_Category = 0;
    float m_Distance = 0.0f;
    bool m_bReleaseOnFade = true;
};

class Sound3D : public Sound, public Frame {
public:
    // Owns the buffer.
    Sound3D(SoundBuffer* buffer, bool looping, uint32_t priority, int category);
    ~Sound3D() override;

    void Play(float gain) override;
    void Stop(bool release) override;
    void StopNow() override;
    void Rewind() override;
    bool IsStopped() override { return !IsPlaying(); }
    bool IsPlaying() override;
    bool IsActive() override { return m_State == SOUND_PLAYING || m_State == SOUND_FINISHED; }
    bool IsSuspended() override { return m_State == SOUND_SUSPENDED; }
    bool IsStopping() override { return m_State == SOUND_STOPPING || m_State == SOUND_STOPPED; }
    void Update(Mat4 listener) override;
    bool Is3D() override;
    bool IsAudible() override;
    void SetVolume(float volume) override;
    void FadeOut() override;
    void OnParentChanged(Frame*) override {}

    // Minimum distance and fade rate both become 10 x d.
    void SetMinDistance(float d);
    void SetMaxDistance(float d) { m_MaxDistance = d; }
    // Prepares a looping sound silent and suspended; UpdateSounds starts it
    // once it is within its category's limit and audible.
    void StartSuspended();

    int GetState() const { return m_State; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetPlayTime() const { return m_PlayTime; }
    float GetDuration() const { return m_Duration; }
    float GetAttenuation() const;
    const Sound3DParams& Get3DParams() const { return m_Params; }
    const Vec3& GetLastPosition() const { return m_LastPosition; }
    SoundBuffer* GetBuffer() const { return m_pBuffer; }

private:
    // The frame's world translation in listener space.
    Vec3 ListenerSpacePosition(const Mat4& listener) const;
    void FadeStep(float dt);
    void Play2D();
    void Play3D();

    SoundBuffer* m_pBuffer = nullptr;
    double m_StartTime = 0.0;
    float m_PlayTime = 0.0f;
    float m_Duration = 0.0f;
    int m_State = SOUND_STOPPED;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 1000000000.0f;
    float m_FadeRate = 1.0f;
    Sound3DParams m_Params;
    bool m_bHas3D = false; // the 3D parameters are in use (taken at the first 3D play)
    Vec3 m_LastPosition;
    float m_Attenuation = 0.0f;
};
