// links: engine_sound
// Feeds arbitrary bytes to the sound readers on OpenAL's null device: as a
// .wav and as an .ogg through the wave reader (chunk lists, format sizes, the
// data read), as a sound buffer the manager makes from the file, and as a
// music stream opened looping and not (its sizes and the first queued
// quarters decoded).
#include "engine/core/AudioOptions.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/StreamingSound.h"
#include "engine/sound/WaveFile.h"
#include "fuzz/FuzzInput.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

bool Setup()
{
    if (!EnterFuzzFolder())
        return false;
    setenv("ALSOFT_DRIVERS", "null", 0);
    FileSystem::Initialise({"."});
    AudioOptions options;
    SoundManager::UseLoopbackDevice(true);
    SoundManager::Init(options);
    return true;
}

void ReadWave(const char* name)
{
    WaveFile wave;
    if (!wave.Open(name))
        return;
    std::vector<uint8_t> chunk(4096);
    uint32_t got = 0;
    int guard = 0;
    while (wave.Read(chunk.data(), uint32_t(chunk.size()), &got) && got > 0 && ++guard < 1024) {
    }
    if (!wave.ResetFile())
        return;
    wave.Read(chunk.data(), 3, &got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static bool ready = Setup();
    if (!ready || size > (1u << 20))
        return 0;
    for (const char* name : {"Fuzz.wav", "Fuzz.ogg"})
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ReadWave("Fuzz.wav");
    ReadWave("Fuzz.ogg");
    if (SoundManager* manager = SoundManager::Get()) {
        for (const char* name : {"Fuzz.wav", "Fuzz.ogg"}) {
            SoundBuffer* buffer = nullptr;
            manager->Create(&buffer, name, 0, 1);
            delete buffer;
        }
    }
    for (bool looping : {false, true}) {
        if (StreamingSound* stream = LoadOggSound("Fuzz.ogg", SOUND_CATEGORY_MUSIC, looping, 0)) {
            stream->Refill();
            stream->Rewind();
            stream->Release();
        }
    }
    return 0;
}
