// links: engine_sound
// One UpdateSounds (the battle's per-update sound step) over 300 listed
// sounds: 100 looping weapon, engine and explosion sounds each, placed around
// a moving listener, with the shipped limits, so that every update orders the
// lists by distance and fades sounds in and out of the limits. OpenAL's
// loopback device mixes nothing unless asked, so the time is the sound
// system's own. Goal: under 0.5 ms per update.
#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string LittleEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// Half a second of a 16-bit mono tone at 22050 Hz.
std::string ToneWav()
{
    std::string samples;
    for (int i = 0; i < 11025; ++i)
        samples += LittleEndian(uint16_t(int16_t(8000.0 * std::sin(i * 0.1))), 2);
    const std::string fmt = LittleEndian(1, 2) + LittleEndian(1, 2) + LittleEndian(22050, 4) +
                            LittleEndian(44100, 4) + LittleEndian(2, 2) + LittleEndian(16, 2);
    const std::string body =
        "WAVEfmt " + LittleEndian(16, 4) + fmt + "data" + LittleEndian(uint32_t(samples.size()), 4) + samples;
    return "RIFF" + LittleEndian(uint32_t(body.size()), 4) + body;
}

double s_Clock = 0.0;
double ReadClock()
{
    return s_Clock;
}

void BM_UpdateSounds300(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_sound_bench";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tone.wav", std::ios::binary) << ToneWav();
    FileSystem::Initialise({folder.string()});
    SetSoundClock(&ReadClock);
    SoundManager::UseLoopbackDevice(true);
    AudioOptions options;
    if (!SoundManager::Init(options) || !SoundManager::Get()) {
        state.SkipWithError("no loopback sound device");
        return;
    }
    std::vector<Sound3D*> sounds;
    for (int i = 0; i < 300; ++i) {
        Sound3D* sound = CreateSound("tone.wav", 1 + i % 3, true, 0);
        if (!sound)
            continue;
        const float angle = float(i) * 0.37f;
        const float radius = 5.0f + float(i % 50) * 4.0f;
        Mat4& local = sound->GetToParentMatrix();
        local(3, 0) = radius * std::cos(angle);
        local(3, 1) = radius * std::sin(angle);
        sound->SetMinDistance(0.5f);
        sound->SetMaxDistance(150.0f);
        sound->Play(1.0f);
        sounds.push_back(sound);
    }
    Mat4 listener;
    float x = 0.0f;
    for (auto _ : state) {
        // The camera drifts, so the nearest sounds change between updates.
        x += 0.5f;
        listener(3, 0) = 60.0f * std::sin(x * 0.01f);
        SetListenerMatrix(listener);
        s_Clock += 0.05;
        UpdateSounds();
    }
    state.counters["listed"] = double(GetActiveSoundCount());
    for (Sound3D* sound : sounds)
        sound->Release();
    SoundManager::Shutdown();
    SoundManager::UseLoopbackDevice(false);
    SetSoundClock(nullptr);
    FileSystem::Shutdown();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UpdateSounds300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
