// links: engine_render
// Feeds arbitrary bytes to the effect text reader as the effect file
// "Fx/Fuzz.fx", with the files it may include beside it: one that includes
// itself, two that include each other, and the input itself (so "include
// Fuzz.fx" is a loop); any other name is a missing include. The reader must
// refuse a loop or a missing file with a reason, never follow it for ever.
#include "engine/render/EffectInclude.h"
#include "engine/render/EffectText.h"
#include "fuzz/FuzzInput.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool Setup()
{
    if (!EnterFuzzFolder())
        return false;
    std::filesystem::create_directories("Fx/Lib");
    WriteText("Fx/Lib/Self.fxh", "shared { float self; }\ninclude \"Self.fxh\"\n");
    WriteText("Fx/Lib/A.fxh", "include \"B.fxh\"\nsemantic WORLD World\n");
    WriteText("Fx/Lib/B.fxh", "include \"A.fxh\"\n");
    WriteText("Fx/Lib/Light.fxh", "shared LightAmbient Light1Dir\nshared { uniform vec4 LightAmbient; }\n");
    FileSystem::Initialise({"."});
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static bool ready = Setup();
    if (!ready || size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    WriteText("Fx/Fuzz.fx", text);
    EffectInclude include("Fx");
    EffectText parsed;
    std::string error;
    const bool read = ReadEffectText(text, nullptr, include, 0, parsed, error);
    if (read != error.empty())
        __builtin_trap();
    return 0;
}
