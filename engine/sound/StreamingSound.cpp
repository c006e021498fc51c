/*
 * Streams Ogg Vorbis music through a rotating queue of four OpenAL buffers. LoadOggSound checks
 * the file and creates the source and buffers, and the constructor reopens the file and fills the
 * queue, so Play only has to set up and start the source. Refill then keeps the stream going: it
 * unqueues played buffers, decodes the next samples into them, queues them again, ends a finished
 * stream and advances the fade. The decoder keeps its position between calls, so quarters must be
 * queued in the order they are decoded.
 */
#include "engine/sound/StreamingSound.h"

#include "engine/core/Log.h"
#include "engine/sound/SoundManager.h"
#include "platform/system/ExecutablePath.h"

#include <AL/al.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Pulls the stream's samples from the decoder until the bytes are full or a
// read gives nothing; the count filled comes back.
uint32_t DecodeSome(OggVorbis_File& vorbis, uint8_t* out, uint32_t size)
{
    uint32_t filled = 0;
    int section = 0;
    while (filled < size) {
        // One ov_read may give far fewer bytes than asked, hence the loop. The arguments 0, 2, 1
        // request little-endian, 16-bit, signed samples. End of stream (0) and an error (negative)
        // both stop the filling.
        const long got =
            ov_read(&vorbis, reinterpret_cast<char*>(out + filled), int(size - filled), 0, 2, 1, &section);
        if (got <= 0)
            break;
        filled += uint32_t(got);
    }
    return filled;
}

} // namespace

std::string FindMusicFile(const char* fileName)
{
    if (!fileName || !fileName[0])
        return std::string();
    if (FILE* file = fopen(fileName, "rb")) {
        fclose(file);
        return fileName;
    }
    // Like the data archives, music also lives beside the executable.
    const std::string folder = platform::GetExecutableDirectory();
    // An absolute path is not retried beside the executable.
    if (fileName[0] == '/' || folder.empty())
        return std::string();
    const std::string beside = folder + "/" + fileName;
    if (FILE* file = fopen(beside.c_str(), "rb")) {
        fclose(file);
        return beside;
    }
    return std::string();
}

StreamingSound::StreamingSound(unsigned source, const unsigned* buffers, uint32_t bufferSize,
                               const std::string& fileName, bool looping, uint32_t priority, int category,
                               int channels, int rate)
    : Sound(looping, priority, category), m_BufferSize(bufferSize), m_FileName(fileName), m_Source(source),
      m_Channels(channels), m_Rate(rate)
{
    for (int i = 0; i < kQueuedBuffers; ++i)
        m_Buffers[i] = buffers[i];
    if (FILE* file = fopen(fileName.c_str(), "rb")) {
        // Once ov_open succeeds the decoder owns the file and ov_clear closes it; after a failure
        // the file must still be closed here.
        if (ov_open(file, &m_Vorbis, nullptr, 0) == 0)
            m_bDecoderOpen = true;
        else
            fclose(file);
    }
    if (m_bDecoderOpen && ov_info(&m_Vorbis, -1)) {
        const ogg_int64_t samples = ov_pcm_total(&m_Vorbis, -1);
        // Decoded size at two bytes per channel: 441000 stereo samples give 1764000 bytes. A
        // length the decoder cannot tell is stored as 0, which turns off the played-bytes test in
        // Refill.
        m_TotalSoundBytes = samples > 0 ? uint64_t(samples) * uint64_t(m_Channels) * 2u : 0;
    }
    for (unsigned buffer : m_Buffers)
        QueueQuarter(buffer);
}

StreamingSound::~StreamingSound()
{
    if (m_Source && SoundManager::Get()) {
        alSourceStop(m_Source);
        // Detaches the queue first, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
        alDeleteBuffers(kQueuedBuffers, m_Buffers);
    }
    if (m_bDecoderOpen)
        ov_clear(&m_Vorbis); // closes the file
}

void StreamingSound::Decode(uint8_t* out, uint32_t size)
{
    uint32_t filled = 0;
    if (!m_bEndOfData && m_bDecoderOpen) {
        filled = DecodeSome(m_Vorbis, out, size);
        // Loops because a file shorter than the space left has to be repeated several times within
        // one quarter.
        while (filled < size && m_bLooping) {
            // Back to the first sample; a stream that gives nothing even then ends.
            if (ov_pcm_seek(&m_Vorbis, 0) != 0)
                break;
            const uint32_t more = DecodeSome(m_Vorbis, out + filled, size - filled);
            if (more == 0)
                break;
            filled += more;
        }
    }
    if (filled < size) {
        // Zero bytes are silence in signed 16-bit sound, so the last quarter keeps its full size.
        // With the flag set, later calls skip the decoder and give silence only.
        memset(out + filled, 0, size - filled);
        m_bEndOfData = true;
    }
}

void StreamingSound::QueueQuarter(unsigned buffer)
{
    const uint32_t quarter = GetQuarterSize();
    std::vector<uint8_t> samples(quarter);
    Decode(samples.data(), quarter);
    const ALenum format = m_Channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // OpenAL copies the samples here, so the local vector may go away afterwards.
    alBufferData(buffer, format, samples.data(), ALsizei(quarter), ALsizei(m_Rate));
    alSourceQueueBuffers(m_Source, 1, &buffer);
}

void StreamingSound::Play(float gain)
{
    m_State = SOUND_STOPPED;
    SetGain(gain);
    SetVolume(GetCategoryVolume(m_Category));
    // Position zero relative to the listener, with no rolloff, keeps the music equally loud
    // wherever the listener moves.
    alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcePlay(m_Source);
    m_State = SOUND_PLAYING;
    m_StartTime = GetSoundTime();
    RegisterActiveSound(this);
}

void StreamingSound::Stop(bool)
{
    if (m_State == SOUND_PLAYING) {
        alSourceStop(m_Source);
        m_State = SOUND_STOPPED;
    }
}

void StreamingSound::Rewind()
{
    // The queue plays from its first buffer; the decoder is not rewound.
    if (m_State == SOUND_PLAYING)
        alSourcei(m_Source, AL_BYTE_OFFSET, 0);
}

void StreamingSound::SetVolume(float volume)
{
    // The main thread sets category volumes while the streaming thread fades.
    std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
    // The factors multiply before the conversion: volume 80, gain 1 and fade gain 0.5 give 40,
    // which is -1833 hundredths of a decibel.
    alSourcef(m_Source, AL_GAIN, AttenuationToGain(VolumeToAttenuation(volume * m_Gain * m_FadeGain)));
}

void StreamingSound::StartFade(float seconds)
{
    m_FadeDuration = seconds < 0.0f ? 1.0f : seconds;
    m_bFading = true;
    // Overwrites the time set by Play; Refill measures the fade from here.
    m_StartTime = GetSoundTime();
}

void StreamingSound::Refill()
{
    if (m_State == SOUND_PLAYING) {
        // Played bytes grow by whole quarters, so the end is noticed at the first quarter boundary
        // at or past the total. With 132300-byte quarters, a total of 1764000 is passed after 14
        // quarters (1852200 bytes), the rest of the last one being silence.
        if (!m_bLooping && m_TotalSoundBytes > 0 && m_PlayedBytes >= m_TotalSoundBytes) {
            // The whole file has played: the stream ends and the player lets it go.
            alSourceStop(m_Source);
            m_State = SOUND_STOPPED;
            std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
            m_FadeGain = 0.0f;
        } else {
            ALint processed = 0;
            alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) {
                ALuint buffer = 0;
                // Buffers come back oldest first, and each is refilled and queued at the tail, so
                // the sound stays in order.
                alSourceUnqueueBuffers(m_Source, 1, &buffer);
                m_PlayedBytes += GetQuarterSize();
                QueueQuarter(buffer);
            }
            // A source that ran dry stops; it plays on from the refilled queue.
            ALint state = AL_PLAYING;
            alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
            if (processed > 0 && state != AL_PLAYING)
                alSourcePlay(m_Source);
        }
    }
    if (m_bFading) {
        // SetVolume reads the fade gain under the sound lock alone.
        std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
        const double elapsed = GetSoundTime() - m_StartTime;
        // A duration of 0 means silence at once.
        float gain = m_FadeDuration > 0.0f ? float(1.0 - elapsed / m_FadeDuration) : 0.0f;
        m_FadeGain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
        SetVolume(GetCategoryVolume(m_Category));
    }
}

StreamingSound* LoadOggSound(const char* fileName, int category, bool looping, uint32_t priority)
{
    std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
    // Drops the music list's ended streams, as PruneSounds does.
    PruneSoundCategory(SOUND_CATEGORY_MUSIC);
    const std::string path = FindMusicFile(fileName);
    if (path.empty())
        return nullptr;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    OggVorbis_File vorbis;
    // This decoder serves only to check the file and read its channels and rate; the stream opens
    // its own.
    if (ov_open(file, &vorbis, nullptr, 0) != 0) {
        fclose(file);
        LogWarning("Bad Ogg file:  %s\n", fileName);
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    const int channels = info ? info->channels : 0;
    const int rate = info ? int(info->rate) : 0;
    ov_clear(&vorbis);
    // QueueQuarter has an OpenAL format for mono and stereo only.
    if ((channels != 1 && channels != 2) || rate <= 0) {
        LogWarning("Bad Ogg file:  %s\n", fileName);
        return nullptr;
    }
    // Three seconds of 16-bit sound in four quarters.
    const uint32_t blockAlign = uint32_t(channels) * 2u;
    // Stereo at 44100 Hz gives 529200 bytes, so a quarter is 132300 bytes or 0.75 seconds. Mono at
    // 22050 Hz gives 132300, whose quarter of 33075 is cut to 33074 to keep samples whole.
    const uint32_t bufferSize = 3u * uint32_t(rate) * blockAlign;
    if (!SoundManager::Get()) {
        LogWarning("Cannot create buffer:  %ld\n", -1L);
        return nullptr;
    }
    ALuint source = 0;
    ALuint buffers[StreamingSound::kQueuedBuffers] = {};
    // Clears an error left by earlier calls, which would otherwise be taken for a failure of the
    // next one.
    alGetError();
    alGenSources(1, &source);
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        alGenBuffers(StreamingSound::kQueuedBuffers, buffers);
        error = alGetError();
        if (error != AL_NO_ERROR)
            alDeleteSources(1, &source);
    }
    if (error != AL_NO_ERROR) {
        LogWarning("Cannot create buffer:  %ld\n", long(error));
        return nullptr;
    }
    return new StreamingSound(source, buffers, bufferSize, path, looping, priority, category, channels, rate);
}
