#pragma once
// Opening and closing the stream of a saved game: a text stream (a file that
// begins with "TXT") or a gzip-compressed one. The caller holds the stream and
// hands it back to Close, which finishes a written file (it replaces the old
// file only when every byte was written).
#include "engine/core/IDataStream.h"

#include <memory>

class SaveGameFile {
public:
    // A text stream, or a compressed one; false (nothing held) for a missing
    // or empty path or when the file cannot be opened. Both opens first wait
    // for an automatic save still being written (AutosaveWorker).
    static bool OpenForWrite(const char* path, std::unique_ptr<IDataStream>& out, bool compressed);
    // A text stream for a file that begins with "TXT" (read through the file
    // system), otherwise a compressed one read from disk; outCompressed says
    // which. False (nothing held) when the path is missing or no stream opens.
    static bool OpenForRead(const char* path, std::unique_ptr<IDataStream>& out, bool& outCompressed);
    // Closes and destroys the held stream and clears the holder. False when a
    // written file could not be completed (the old file is kept).
    static bool Close(std::unique_ptr<IDataStream>& holder, bool compressed);
};
