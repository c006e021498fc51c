/*
 * Opens and closes the stream a saved game travels through, in text or gzip form. Reading picks
 * the form from the file itself, writing from the caller's flag. A compressed file is first
 * decompressed to its end to prove it whole, then opened again for the caller, so a cut file is
 * refused before its first object is read. Both opens empty the holder first and fill it only on
 * success; after writing, the result of Close tells whether the file was completed.
 */
#include "game/strategy/model/SaveGameFile.h"

#include "engine/core/Log.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/GZFileStream.h"
#include "game/strategy/model/AutosaveWorker.h"

#include <zlib.h>

namespace {

// Whether the gzip file decompresses to its end with its checksum intact: a
// file cut inside its trailer still gives all its data, but it is not the
// file that was saved.
bool IsWholeGzipFile(const char* path)
{
    gzFile file = gzopen(path, "rb");
    if (!file)
        return false;
    char buffer[16384];
    int read = 0;
    while ((read = gzread(file, buffer, sizeof(buffer))) > 0) {
    }
    // gzread also returns 0 where the data of a cut file runs out, so the error state decides:
    // there it is Z_BUF_ERROR, not Z_OK. It must be read before gzclose frees the handle.
    int error = Z_OK;
    gzerror(file, &error);
    const bool whole = read == 0 && error == Z_OK;
    gzclose(file);
    return whole;
}

} // namespace

bool SaveGameFile::OpenForWrite(const char* path, std::unique_ptr<IDataStream>& out, bool compressed)
{
    out.reset();
    if (!path || !*path)
        return false;
    AutosaveWorker::Get().Wait();
    if (!compressed) {
        out.reset(CreateTextFileStream(path, "wt"));
        return out != nullptr;
    }
    auto stream = std::make_unique<GZFileStream>();
    if (!stream->SetFile(path, "wb")) {
        LogWarning("SaveGameFile::OpenForWrite: cannot open %s\n", path);
        return false;
    }
    out = std::move(stream);
    return true;
}

bool SaveGameFile::OpenForRead(const char* path, std::unique_ptr<IDataStream>& out, bool& outCompressed)
{
    out.reset();
    if (!path || !*path)
        return false;
    AutosaveWorker::Get().Wait();
    if (IsTextFile(path)) {
        outCompressed = false;
        out.reset(CreateTextFileStream(path, "r"));
        return out != nullptr;
    }
    if (!IsWholeGzipFile(path)) {
        LogWarning("SaveGameFile::OpenForRead: %s is damaged or cut short\n", path);
        return false;
    }
    auto stream = std::make_unique<GZFileStream>();
    if (!stream->SetFile(path, "rb")) {
        LogWarning("SaveGameFile::OpenForRead: cannot open %s\n", path);
        return false;
    }
    outCompressed = true;
    out = std::move(stream);
    return true;
}

bool SaveGameFile::Close(std::unique_ptr<IDataStream>& holder, bool compressed)
{
    // An empty holder matches neither stream type and counts as closed.
    bool closed = true;
    if (auto* text = dynamic_cast<TextFileStream*>(holder.get()))
        closed = text->Close();
    else if (auto* gz = dynamic_cast<GZFileStream*>(holder.get()))
        closed = gz->SetFile(nullptr, nullptr);
    if (!closed)
        LogWarning("SaveGameFile::Close: the %s saved game was not completed\n",
                   compressed ? "compressed" : "text");
    holder.reset();
    return closed;
}
