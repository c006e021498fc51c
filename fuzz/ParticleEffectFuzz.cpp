// links: engine_fx
// Feeds arbitrary bytes to the particle effect reader twice: read straight
// from memory into a system, and as the file "Effects/Fuzz.effect" through the
// particle effect manager's load (with the fallback effect beside it), whose
// instance then runs for a few steps and is removed.
#include "engine/core/TextFileStream.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "fuzz/FuzzInput.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

bool Setup()
{
    if (!EnterFuzzFolder())
        return false;
    std::filesystem::create_directories("effects");
    FileSystem::Initialise({"."});
    // The fallback: an effect of one emitter as the writer lays it out.
    ParticleSystem fallback(nullptr);
    fallback.AddEmitter();
    std::unique_ptr<TextFileStream> out(CreateTextFileStream(ParticleSystemManager::kFallbackEffect, "wt"));
    if (!out)
        return false;
    fallback.Save(*out);
    return out->Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static bool ready = Setup();
    if (!ready || size > (1u << 20))
        return 0;
    {
        TextFileStream in;
        if (in.OpenReadBuffer(reinterpret_cast<const char*>(data), size)) {
            ParticleSystem system(nullptr);
            system.Load(in);
        }
    }
    std::ofstream("effects/Fuzz.effect", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // A new manager each time, so the file is read again.
    ParticleSystemManager* manager = ParticleSystemManager::Create();
    if (ParticleSystem* system = manager->Load("effects/Fuzz.effect")) {
        for (int step = 0; step < 4; ++step)
            system->Update(0.25f);
        ParticleSystem* second = manager->Load("effects/Fuzz.effect");
        manager->Update(0.1f);
        manager->Update(5.0f);
        (void)second;
    }
    ParticleSystemManager::Destroy(&manager);
    return 0;
}
