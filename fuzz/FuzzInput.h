#pragma once
// Set-up shared by the fuzz targets.
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
