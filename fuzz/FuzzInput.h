#pragma once
// Set-up shared by the fuzz targets.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

// Turns the console off once: the targets feed broken data on purpose, and
// every warning about it would only slow them down.
inline void QuietFuzzConsole()
{
    static bool quiet = (SetConsoleVerbosity(0), true);
    (void)quiet;
}

// A new memory file holding a copy of the input (the caller releases it), or
// null when the input is longer than maxSize.
inline MemoryFile* NewFuzzInputFile(const uint8_t* data, size_t size, size_t maxSize)
{
    if (size > maxSize)
        return nullptr;
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(size));
    if (size > 0)
        memcpy(file->GetData(), data, size);
    return file;
}

// A folder of the target's own inside the temporary folder the environment
// names (TMPDIR, else /tmp), made on the first call and removed at exit; empty
// when it cannot be made.
inline const std::string& FuzzTempFolder()
{
    static std::string folder;
    static bool made = [] {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "qv-fuzz-XXXXXX").string();
        if (error || !mkdtemp(pattern.data()))
            return false;
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)made;
    return folder;
}

// Makes the target's own folder (FuzzTempFolder) the current directory, where
// it writes the files it reads back; false when there is none.
inline bool EnterFuzzFolder()
{
    const std::string& folder = FuzzTempFolder();
    return !folder.empty() && chdir(folder.c_str()) == 0;
}
