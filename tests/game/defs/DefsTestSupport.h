#pragma once
// Helpers for the definition tests: a script reader over text in memory.
#include "engine/core/FileSystem.h"
#include "engine/core/ScriptReader.h"

#include <cstring>
#include <string>

namespace defstest {

inline void OpenText(ScriptReader& reader, const std::string& text, const char* name = "test.txt")
{
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(text.size()));
    if (!text.empty())
        std::memcpy(file->GetData(), text.data(), text.size());
    reader.OpenMemory(name, file);
    file->Release();
}

} // namespace defstest
