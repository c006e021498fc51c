#pragma once
// Builds catalogues from tech file texts held in memory, and captures what the
// catalogue logs while it loads.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"

#include <cstring>
#include <memory>
#include <string>

namespace techtest {

inline std::unique_ptr<MasterTechTree> TreeFromText(const std::string& text)
{
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(text.size()));
    if (!text.empty())
        memcpy(file->GetData(), text.data(), text.size());
    auto tree = std::make_unique<MasterTechTree>("test.tech", file);
    file->Release();
    return tree;
}

// Loads the text with level-2 warnings shown and returns what went to stderr.
inline std::string LoadWarnings(const std::string& text, std::unique_ptr<MasterTechTree>* out = nullptr)
{
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    qvtest::CaptureFd capture(2);
    auto tree = TreeFromText(text);
    std::string warnings = capture.Text();
    capture.Restore();
    SetConsoleVerbosity(verbosity);
    if (out)
        *out = std::move(tree);
    return warnings;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace techtest
