#pragma once
// Streamed music: an Ogg Vorbis file decoded while it plays into four queued
// OpenAL buffers, each a quarter of three seconds of sound. The streaming
// thread refills every buffer the source has played and queues it again.
// Music files are plain files, never read through the game's file system.
#include "engine/sound/Sound.h"

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

class StreamingSound : public Sound {
public:
    static constexpr int kQueuedBuffers = 4;

    // Takes the source and the four buffers; opens the file again and fills
    // the queue from the start of the stream.
    StreamingSound(unsigned source, const unsigned* buffers, uint32_t bufferSize, const std::string& fileName,
                   bool looping, uint32_t priority, int category, int channels, int rate);
    ~StreamingSound() override;

    void Play(float gain) override;
    void Stop(bool release) override;
    void Rewind() override;
    bool IsStopped() override { return !IsPlaying(); }
    bool IsPlaying() override { return m_State == SOUND_PLAYING; }
    bool IsActive() override { return m_State == SOUND_PLAYING || m_State == SOUND_FINISHED; }
    bool IsSuspended() override { return m_State == SOUND_SUSPENDED; }
    bool IsStopping() override { return m_State == SOUND_STOPPING || m_State == SOUND_STOPPED; }
    void Update(Mat4) override {}
    bool Is3D() override { return false; }
    bool IsAudible() override { return true; }
    // The volume x gain x fade gain.
    void SetVolume(float volume) override;
    void FadeOut() override {}

    // The streaming thread's step: refills the played buffers and advances the fade.
    void Refill();
    // Starts fading out over the seconds (negative: 1 second).
    void StartFade(float seconds);

    float GetFadeGain() const { return m_FadeGain; }
    bool IsFading() const { return m_bFading; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    // A quarter of the buffer, whole sample frames.
    uint32_t GetQuarterSize() const
    {
        const uint32_t quarter = m_BufferSize / kQueuedBuffers;
        return quarter - quarter % uint32_t(m_Channels > 0 ? m_Channels * 2 : 1);
    }
    uint64_t GetTotalSoundBytes() const { return m_TotalSoundBytes; }
    uint64_t GetPlayedBytes() const { return m_PlayedBytes; }
    bool IsEndOfData() const { return m_bEndOfData; }
    const std::string& GetFileName() const { return m_FileName; }
    int GetState() const { return m_State; }

private:
    // Decodes into the bytes; a looping stream starts again from its first
    // sample when the file ends, and one that yields nothing even then ends
    // with silence.
    void Decode(uint8_t* out, uint32_t size);
    void QueueQuarter(unsigned buffer);

    double m_StartTime = 0.0;
    std::atomic<int> m_State{SOUND_STOPPED};
    uint32_t m_BufferSize = 0;
    std::string m_FileName;
    unsigned m_Source = 0;
    unsigned m_Buffers[kQueuedBuffers] = {};
    OggVorbis_File m_Vorbis = {};
    bool m_bDecoderOpen = false;
    int m_Channels = 0;
    int m_Rate = 0;
    bool m_bEndOfData = false;
    uint64_t m_TotalSoundBytes = 0;
    uint64_t m_PlayedBytes = 0;
    bool m_bFading = false;
    float m_FadeDuration = 1.0f;
    float m_FadeGain = 1.0f;
};

// Opens a plain Ogg Vorbis file (the current directory first, then beside the
// executable) and makes its stream; null when it is missing ("Bad Ogg file"
// when it is not Ogg Vorbis) or there is no device.
StreamingSound* LoadOggSound(const char* fileName, int category, bool looping, uint32_t priority);
// Where a music file opens: the name itself, else beside the executable; empty
// when neither has it.
std::string FindMusicFile(const char* fileName);
