/*
 * Wraps one OpenAL buffer and the single source that plays it. Fill copies the wave's samples in
 * once; Play and Play3D then acquire a source, set it up and start it from the stored offset.
 * Volume and play position are remembered while there is no source and applied when the next one
 * is acquired or started, but 3D parameters are not. Stop and IsPlaying are where a voice goes
 * back to the device, so an ended sound keeps its voice until one of them, or the destructor,
 * runs.
 */
#include "engine/sound/SoundBuffer.h"

#include "engine/core/Log.h"
#include "engine/sound/SoundDictionary.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/WaveFile.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <memory>

float AttenuationToGain(float attenuation)
{
    const float level = std::clamp(attenuation, -10000.0f, 0.0f);
    // 2000 units are 20 dB, a factor of ten in amplitude: 0 gives 1.0, -2000 gives 0.1 and the
    // floor of -10000 gives 0.00001.
    return std::pow(10.0f, level / 2000.0f);
}

void MakeBufferSamples(WaveFile& wave, uint32_t size, std::vector<uint8_t>& out)
{
    const uint8_t silence = wave.GetFormat().m_BitsPerSample == 8 ? 0x80 : 0x00;
    // Silence is written first and the samples are read over it, so a failed reset or a short read
    // needs no handling of its own.
    out.assign(size, silence);
    uint32_t got = 0;
    if (wave.ResetFile())
        wave.Read(out.data(), size, &got);
}

SoundBuffer::SoundBuffer(unsigned buffer, uint32_t size, WaveFile* wave, uint32_t flags)
    : m_Buffer(buffer), m_BufferSize(size), m_pWave(wave), m_CreationFlags(flags),
      m_Generation(SoundManager::GetGeneration())
{
}

SoundBuffer::~SoundBuffer()
{
    // A buffer made under generation 1 and deleted under generation 2 must not touch OpenAL: its
    // names belonged to the old context and may now denote other objects.
    SoundManager* manager = SoundManager::Get();
    // After the manager that made it has gone there is nothing left to release.
    if (!manager || m_Generation != SoundManager::GetGeneration())
        return;
    // The source goes first because OpenAL refuses to delete a buffer that is still attached to
    // one.
    ReleaseSource();
    if (m_Buffer)
        alDeleteBuffers(1, &m_Buffer);
    // The key holds its own copy of the name, so it stays valid even if this release destroys the
    // wave.
    if (m_pWave)
        manager->GetDictionary()->Release(SoundKey{m_pWave->GetName()});
}

bool SoundBuffer::AcquireSource()
{
    if (m_Source)
        return true;
    if (!m_Buffer)
        return false;
    // Clears any older error, so that the check below sees only the result of alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        LogPrint(3, "SoundBuffer: no free voice for %s\n", m_pWave ? m_pWave->GetName().c_str() : "");
        return false;
    }
    m_Source = source;
    alSourcei(m_Source, AL_BUFFER, ALint(m_Buffer));
    // A volume set while there was no voice takes effect here.
    alSourcef(m_Source, AL_GAIN, m_Gain);
    return true;
}

void SoundBuffer::ReleaseSource()
{
    if (!m_Source)
        return;
    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);
    alDeleteSources(1, &m_Source);
    m_Source = 0;
}

bool SoundBuffer::Fill()
{
    if (!m_Buffer || !m_pWave)
        return false;
    const WaveFormat& format = m_pWave->GetFormat();
    std::vector<uint8_t> samples;
    MakeBufferSamples(*m_pWave, m_BufferSize, samples);
    const ALenum alFormat = format.m_Channels == 1
                                ? (format.m_BitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                : (format.m_BitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    // OpenAL rejects new data for a buffer attached to a source, so a refill ends any playback.
    ReleaseSource();
    alGetError();
    alBufferData(m_Buffer, alFormat, samples.data(), ALsizei(samples.size()),
                 ALsizei(format.m_SamplesPerSec));
    return alGetError() == AL_NO_ERROR;
}

bool SoundBuffer::Stop()
{
    ReleaseSource();
    return true;
}

bool SoundBuffer::IsPlaying()
{
    if (!m_Source)
        return false;
    // Starting from AL_STOPPED means a failed query counts as ended and frees the voice.
    ALint state = AL_STOPPED;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // A sound that has ended gives its voice back.
    if (state == AL_STOPPED)
        ReleaseSource();
    return state == AL_PLAYING;
}

void SoundBuffer::SetVolume(float attenuation)
{
    m_Gain = AttenuationToGain(attenuation);
    if (m_Source)
        alSourcef(m_Source, AL_GAIN, m_Gain);
}

void SoundBuffer::StartSource(uint32_t playFlags)
{
    alSourcei(m_Source, AL_LOOPING, (playFlags & kSoundPlayLooping) ? AL_TRUE : AL_FALSE);
    alSourcePlay(m_Source);
    // alSourcePlay begins at the first sample, so only another offset needs the jump. The offset
    // is kept and used again by later starts until SetPlayTime changes it.
    if (m_PlayOffset)
        alSourcei(m_Source, AL_BYTE_OFFSET, ALint(m_PlayOffset));
}

bool SoundBuffer::Play(uint32_t priority, uint32_t playFlags, float attenuation, int frequency, int pan)
{
    if (!m_pWave || !AcquireSource())
        return false;
    if (m_CreationFlags & kSoundCtrlVolume)
        SetVolume(attenuation);
    const float rate = float(m_pWave->GetFormat().m_SamplesPerSec);
    // Pitch is a ratio to the wave's own rate: 44100 asked of a 22050 Hz wave gives 2.0.
    if (frequency != -1 && (m_CreationFlags & kSoundCtrlFrequency) && rate > 0.0f && frequency > 0)
        alSourcef(m_Source, AL_PITCH, float(frequency) / rate);
    // A flat sound sits on the listener; the pan is centred, the only pan the game asks for.
    alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // Turns distance attenuation off; Set3DParams turns it back on.
    alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0.0f);
    StartSource(playFlags);
    return true;
}

void SoundBuffer::Set3DParams(const Sound3DParams& params)
{
    // Without a voice the parameters are dropped, so a caller has to keep its own copy; Play3D
    // sends them once it has a source.
    if (!m_Source)
        return;
    alSourcei(m_Source, AL_SOURCE_RELATIVE, params.m_HeadRelative ? AL_TRUE : AL_FALSE);
    // Listener space has z forward; OpenAL looks down -z.
    alSource3f(m_Source, AL_POSITION, params.m_Position.x, params.m_Position.y, -params.m_Position.z);
    alSource3f(m_Source, AL_VELOCITY, params.m_Velocity.x, params.m_Velocity.y, -params.m_Velocity.z);
    // Under the clamped inverse distance model with rolloff 1 the gain is reference / distance: a
    // reference of 2 at distance 8 gives 0.25. Sound3D fades by changing this value.
    alSourcef(m_Source, AL_REFERENCE_DISTANCE, params.m_MinDistance);
    alSourcef(m_Source, AL_MAX_DISTANCE, params.m_MaxDistance);
    alSourcef(m_Source, AL_ROLLOFF_FACTOR, 1.0f);
}

bool SoundBuffer::Play3D(const Sound3DParams& params, uint32_t priority, uint32_t playFlags, int detune)
{
    if (!m_pWave || !AcquireSource())
        return false;
    const float rate = float(m_pWave->GetFormat().m_SamplesPerSec);
    if ((m_CreationFlags & kSoundCtrlFrequency) && rate > 0.0f) {
        const float pitch = (rate + float(detune)) / rate;
        // OpenAL needs a positive pitch. At 22050 Hz a detune of 1500 gives 1.068; at 1000 Hz a
        // detune of -1500 would give -0.5, so 1.0 is used.
        alSourcef(m_Source, AL_PITCH, pitch > 0.0f ? pitch : 1.0f);
    }
    // The source is placed before it starts, so its first samples are already heard at the right
    // level and direction.
    Set3DParams(params);
    StartSource(playFlags);
    return true;
}

uint32_t SoundBuffer::GetDurationMs() const
{
    const uint32_t perSecond = m_pWave ? m_pWave->GetFormat().m_AvgBytesPerSec : 0;
    // The product needs 64 bits, since from about 4.3 million bytes it no longer fits in 32. 88200
    // bytes at 44100 per second give 2000.
    return perSecond ? uint32_t(uint64_t(m_BufferSize) * 1000u / perSecond) : 0;
}

uint32_t SoundBuffer::PlayTimeToOffset(float seconds) const
{
    if (!m_pWave || !(seconds > 0.0f)) // also a time that is not a number
        return 0;
    const WaveFormat& format = m_pWave->GetFormat();
    const double bytes = double(seconds) * double(format.m_AvgBytesPerSec);
    // The limit is applied before the cast, because converting a double too large for the integer
    // type is undefined.
    uint64_t offset = bytes >= double(m_BufferSize) ? m_BufferSize : uint64_t(bytes);
    const uint32_t frame = format.m_BlockAlign ? format.m_BlockAlign : 1;
    // For 16-bit stereo at 44100 Hz, 0.1001 s is byte 17657, which drops to 17656; an offset
    // inside a frame would split a sample or swap the channels.
    offset -= offset % frame;
    return uint32_t(offset);
}

void SoundBuffer::SetPlayTime(float seconds)
{
    m_PlayOffset = PlayTimeToOffset(seconds);
    // IsPlaying may release an ended source, so it has to be asked before m_Source is used.
    if (m_Source && IsPlaying())
        alSourcei(m_Source, AL_BYTE_OFFSET, ALint(m_PlayOffset));
}

SoundBuffer* LoadSound(const char* name, uint32_t creationFlags)
{
    SoundManager* manager = SoundManager::Get();
    if (!manager)
        return nullptr;
    SoundBuffer* buffer = nullptr;
    if (!manager->Create(&buffer, name, creationFlags, 1)) {
        LogWarning("Failed to Load sound \"%s\"!\n", name ? name : "");
        // Create can fail after making the buffer, when Fill fails, so the object is deleted here;
        // after the earlier failures the pointer is null.
        delete buffer;
        return nullptr;
    }
    return buffer;
}
