#include "engine/sound/SoundOnce.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/sound/SoundManager.h"

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct PlayingSound {
    ALuint m_Source = 0;
    int m_Category = 0;
};

std::vector<PlayingSound> s_Playing;
// Decoded sounds by file name, kept while the manager lives.
std::map<std::string, ALuint> s_Buffers;

struct Pcm {
    std::vector<uint8_t> m_Samples;
    int m_Channels = 0;
    int m_Rate = 0;
    int m_Bits = 16;
};

uint32_t ReadLE(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// A RIFF WAVE file of 8- or 16-bit PCM, mono or stereo.
bool DecodeWav(const uint8_t* data, size_t size, Pcm& out)
{
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t chunkSize = ReadLE(data + at + 4, 4);
        const uint8_t* body = data + at + 8;
        if (chunkSize > size - at - 8)
            return false;
        if (memcmp(data + at, "fmt ", 4) == 0 && chunkSize >= 16) {
            if (ReadLE(body, 2) != 1)
                return false; // compressed
            out.m_Channels = static_cast<int>(ReadLE(body + 2, 2));
            out.m_Rate = static_cast<int>(ReadLE(body + 4, 4));
            out.m_Bits = static_cast<int>(ReadLE(body + 14, 2));
            haveFormat = true;
        } else if (memcmp(data + at, "data", 4) == 0 && haveFormat) {
            out.m_Samples.assign(body, body + chunkSize);
            return (out.m_Channels == 1 || out.m_Channels == 2) && (out.m_Bits == 8 || out.m_Bits == 16) &&
                   out.m_Rate > 0;
        }
        at += 8 + chunkSize + (chunkSize & 1);
    }
    return false;
}

struct MemoryReader {
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At;
};

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<MemoryReader*>(source);
    const size_t wanted = size * count;
    const size_t left = reader->m_Size - reader->m_At;
    const size_t taken = wanted < left ? wanted : left;
    memcpy(buffer, reader->m_Data + reader->m_At, taken);
    reader->m_At += taken;
    return size ? taken / size : 0;
}

bool DecodeOgg(const uint8_t* data, size_t size, Pcm& out)
{
    MemoryReader reader{data, size, 0};
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    out.m_Channels = info ? info->channels : 0;
    out.m_Rate = info ? static_cast<int>(info->rate) : 0;
    out.m_Bits = 16;
    char chunk[4096];
    int section = 0;
    long got = 0;
    while ((got = ov_read(&file, chunk, sizeof(chunk), 0, 2, 1, &section)) > 0)
        out.m_Samples.insert(out.m_Samples.end(), chunk, chunk + got);
    ov_clear(&file);
    return got == 0 && (out.m_Channels == 1 || out.m_Channels == 2) && out.m_Rate > 0;
}

ALuint LoadBuffer(const std::string& file)
{
    auto cached = s_Buffers.find(file);
    if (cached != s_Buffers.end())
        return cached->second;
    FileSystem* fs = FileSystem::Get();
    MemoryFile* memory = nullptr;
    if (!fs || !fs->LoadFile(file, memory)) {
        LogWarning("PlaySoundOnce: cannot open %s\n", file.c_str());
        return 0;
    }
    Pcm pcm;
    const bool decoded = DecodeWav(memory->GetData(), memory->GetSize(), pcm) ||
                         DecodeOgg(memory->GetData(), memory->GetSize(), pcm);
    memory->Release();
    if (!decoded || pcm.m_Samples.empty()) {
        LogWarning("PlaySoundOnce: %s is not a sound this game plays\n", file.c_str());
        return 0;
    }
    const ALenum format = pcm.m_Channels == 1 ? (pcm.m_Bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                              : (pcm.m_Bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, pcm.m_Samples.data(), static_cast<ALsizei>(pcm.m_Samples.size()),
                 pcm.m_Rate);
    if (alGetError() != AL_NO_ERROR) {
        LogWarning("PlaySoundOnce: the sound device refused %s\n", file.c_str());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    s_Buffers[file] = buffer;
    return buffer;
}

void ReleaseEnded()
{
    for (size_t i = 0; i < s_Playing.size();) {
        ALint state = AL_STOPPED;
        alGetSourcei(s_Playing[i].m_Source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_INITIAL) {
            ++i;
            continue;
        }
        alDeleteSources(1, &s_Playing[i].m_Source);
        s_Playing.erase(s_Playing.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

bool PlaySoundOnce(const char* file, int category, float volume)
{
    if (!file || !SoundManager::Get() || category < 0 || category >= kSoundCategoryCount)
        return false;
    ReleaseEnded();
    const ALuint buffer = LoadBuffer(file);
    if (!buffer)
        return false;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        LogWarning("PlaySoundOnce: no free voice for %s\n", file);
        return false;
    }
    // Interface and speech sounds sit on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // Category volumes are percentages.
    alSourcef(source, AL_GAIN, volume * GetCategoryVolume(category) / 100.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(source);
    s_Playing.push_back({source, category});
    return true;
}

int CountPlayingSounds(int category)
{
    if (!SoundManager::Get())
        return 0;
    ReleaseEnded();
    int count = 0;
    for (const PlayingSound& sound : s_Playing)
        if (sound.m_Category == category)
            ++count;
    return count;
}

// Called by StopAllSounds (the manager's shutdown among others).
void StopOneShotSounds()
{
    for (PlayingSound& sound : s_Playing) {
        alSourceStop(sound.m_Source);
        alDeleteSources(1, &sound.m_Source);
    }
    s_Playing.clear();
    for (auto& [name, buffer] : s_Buffers)
        alDeleteBuffers(1, &buffer);
    s_Buffers.clear();
}
