#pragma once
// The playable form of one loaded sound: an OpenAL buffer holding a copy of
// the wave's samples, and a source (a voice) taken when it plays and given
// back when it stops or ends, since a device has only a few hundred. The wave
// is borrowed from the sound dictionary (one reference, returned by the
// destructor). The creation flags decide which controls a play uses.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class WaveFile;

// Creation flags (the values of the sound buffer description).
constexpr uint32_t kSoundCtrl3D = 0x10;
constexpr uint32_t kSoundCtrlFrequency = 0x20;
constexpr uint32_t kSoundCtrlPan = 0x40;
constexpr uint32_t kSoundCtrlVolume = 0x80;
constexpr uint32_t kSoundGlobalFocus = 0x8000;
// Play flags.
constexpr uint32_t kSoundPlayLooping = 1;

// The 3D parameters as last sent to a source: the position in listener space
// (x right, y up, z forward), the distances and the head-relative mode.
struct Sound3DParams {
    Vec3 m_Position;
    Vec3 m_Velocity;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 1000000000.0f;
    bool m_HeadRelative = true;
};

// The level a volume in hundredths of a decibel gives; the applied level is
// held to -10000..0 so a value out of range never keeps an older, louder one.
float AttenuationToGain(float attenuation);

class SoundBuffer {
public:
    SoundBuffer(unsigned buffer, uint32_t size, WaveFile* wave, uint32_t flags);
    virtual ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Copies the wave's samples into the buffer; bytes the wave lacks are
    // silence (0x80 for 8-bit data, else 0).
    bool Fill();
    bool Stop();
    bool IsPlaying();
    // Every source gets the attenuation (hundredths of a decibel).
    void SetVolume(float attenuation);
    // Plays flat with the volume; a frequency of -1 leaves the pitch alone.
    bool Play(uint32_t priority, uint32_t playFlags, float attenuation, int frequency, int pan);
    // Plays at the 3D parameters; the detune (Hz) is taken from the buffer's
    // own rate at every play, never added to the last one.
    bool Play3D(const Sound3DParams& params, uint32_t priority, uint32_t playFlags, int detune);
    // Sends 3D parameters to a playing or prepared source.
    void Set3DParams(const Sound3DParams& params);
    uint32_t GetDurationMs() const;
    // Moves the play cursor t seconds into the samples, aligned down to a
    // whole sample frame.
    void SetPlayTime(float seconds);
    // The byte offset SetPlayTime would give.
    uint32_t PlayTimeToOffset(float seconds) const;

    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint32_t GetCreationFlags() const { return m_CreationFlags; }
    const WaveFile* GetWave() const { return m_pWave; }
    // The voice while the sound has one, else 0.
    unsigned GetSource() const { return m_Source; }
    unsigned GetCount() const { return 1; }

private:
    bool AcquireSource();
    void ReleaseSource();
    // Plays the source from the stored play position.
    void StartSource(uint32_t playFlags);

    unsigned m_Source = 0;
    float m_Gain = 1.0f;
    uint32_t m_PlayOffset = 0;
    unsigned m_Buffer = 0;
    uint32_t m_BufferSize = 0;
    WaveFile* m_pWave = nullptr;
    uint32_t m_CreationFlags = 0;
    unsigned m_Generation = 0; // the sound manager's, to skip the release after a shutdown
};

// The bytes Fill gives a buffer of the size: the wave's samples from the
// start, then silence.
void MakeBufferSamples(WaveFile& wave, uint32_t size, std::vector<uint8_t>& out);

// The sound buffer of a file for the creation flags; null without a sound
// manager, or with "Failed to Load sound \"<name>\"!" when it cannot be made.
SoundBuffer* LoadSound(const char* name, uint32_t creationFlags);
