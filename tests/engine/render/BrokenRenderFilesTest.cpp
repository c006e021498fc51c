// The model and effect readers over the broken files of broken_models/ and
// broken_effects/: each file is refused with its log line, an effect's
// include loops and missing includes among them.
#include "engine/core/FileSystem.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"

#include "BrokenInputs.h"
#include "LoggedCall.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(BrokenRenderFiles, ModelsAreRefusedWithALogLine)
{
    for (const auto& [name, bytes] : qvtest::ReadCorpus("engine/render/broken_models")) {
        SCOPED_TRACE(name);
        Model model;
        bool loaded = true;
        const std::string log =
            qvtest::Logged([&] { loaded = model.LoadFromMemory(name.c_str(), bytes.data(), bytes.size()); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find("[" + name + "] Model load failed."), std::string::npos) << log;
        EXPECT_FALSE(model.IsLoaded());
        EXPECT_TRUE(model.GetMeshLists().empty());
    }
}

// The effects are read as files of a folder of their own, where they find
// the files they include; no GL object is made for a text that is refused.
TEST(BrokenRenderFiles, EffectsAreRefusedWithTheReason)
{
    qvtest::ScopedTempDir dir;
    const auto corpus = qvtest::ReadCorpus("engine/render/broken_effects");
    std::filesystem::create_directories("Fx");
    for (const auto& [name, bytes] : corpus)
        qvtest::WriteFile("Fx/" + name, bytes);
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    for (const auto& [name, bytes] : corpus) {
        if (!EndsWith(name, ".fx"))
            continue;
        SCOPED_TRACE(name);
        const std::string path = "Fx/" + name;
        ShaderEffect* effect = nullptr;
        const std::string log = qvtest::Logged([&] { effect = ShaderEffect::Create(bytes, path.c_str()); });
        EXPECT_EQ(effect, nullptr);
        if (effect)
            effect->Release();
        EXPECT_NE(log.find("[" + path + "] Failed to create effect: "), std::string::npos) << log;
    }
    FileSystem::Shutdown();
}

// What the reader says for each kind of include that cannot be followed.
TEST(BrokenRenderFiles, IncludeLoopsAndMissingIncludesNameTheFile)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directories("Fx");
    for (const auto& [name, bytes] : qvtest::ReadCorpus("engine/render/broken_effects"))
        qvtest::WriteFile("Fx/" + name, bytes);
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"include_loop.fx", "includes nested deeper than 16 at loop_"},
        {"include_self.fx", "includes nested deeper than 16 at include_self.fx"},
        {"include_missing.fx", "cannot read the include no_such_file.fxh"},
        {"include_outside.fx", "cannot read the include ../../outside.fxh"},
        {"include_no_name.fx", "include without a file name"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("Fx/") + c.file;
        const std::string text = qvtest::ReadFile(path);
        ShaderEffect* effect = nullptr;
        const std::string log = qvtest::Logged([&] { effect = ShaderEffect::Create(text, path.c_str()); });
        EXPECT_EQ(effect, nullptr) << c.file;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.file << "\n" << log;
    }
    FileSystem::Shutdown();
}

} // namespace
