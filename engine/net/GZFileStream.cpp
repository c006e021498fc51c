/*
 * Reads and writes labelled binary fields through gzip, or gathers the same bytes in memory. A
 * field is zero padding up to a multiple of four, the label's length, its characters and then the
 * value; objects stand between aligned begin and end markers. Writers put bytes into a window,
 * which MakeRoom flushes to zlib or, in memory, enlarges. Readers pass MatchLabel first and then
 * take the value through ReadValue and ReadRaw. A failure sets m_bFailed, which lasts until
 * ResetState, so the result of closing also covers earlier errors.
 */
#include "engine/net/GZFileStream.h"

#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/net/ByteOrder.h"

#include <strings.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// zlib counts in unsigned ints: larger transfers go in pieces.
constexpr size_t kMaxPiece = 1u << 30;

// Reading and writing both map a null label to ".", so unlabelled fields still match each other.
// An empty label stays empty and is written with length 0.
const char* LabelOrDot(const char* label)
{
    return label ? label : ".";
}

} // namespace

GZFileStream::GZFileStream() = default;

GZFileStream::~GZFileStream()
{
    // A stream that writes to memory has no m_pFile either; its bytes simply go with the vector.
    if (!m_pFile)
        return;
    if (m_bExternalFile) {
        LogDebug("GZFileStream not explicitly shutdown.  Call SetFile(NULL).\n");
        // The caller's file still gets what was written to it.
        FlushWrites();
    } else
        CloseFile();
}

// Clears the failure flag too, so it has to run after CloseFile, whose result depends on that
// flag. The window and the file are left alone.
void GZFileStream::ResetState()
{
    m_bLabelPending = false;
    m_PendingLabel[0] = '\0';
    m_Position = 0;
    m_PushbackCount = 0;
    m_bFailed = false;
}

// Forgets the window without writing it, so unflushed bytes are lost unless FlushWrites ran
// before. The buffer behind it stays allocated, and MakeRoom sets the pointers up again at the
// next write.
void GZFileStream::ResetWindow()
{
    m_pOutStart = nullptr;
    m_pOut = nullptr;
    m_pOutEnd = nullptr;
    m_OutBase = 0;
}

// The order matters: the window is flushed while the file is still open, gzclose then writes the
// last compressed data and the gzip trailer, and only after that may the writer commit. Committing
// earlier would put an incomplete file in place. An external file is flushed but left open for its
// owner. Calling this with nothing open does no harm.
bool GZFileStream::CloseFile()
{
    if (m_bToMemory) {
        m_bToMemory = false;
        m_Memory = {};
        m_MemoryForms.clear();
        ResetWindow();
    }
    bool ok = true;
    if (m_pFile && !FlushWrites())
        ok = false;
    ResetWindow();
    if (m_pFile && !m_bExternalFile) {
        int result = gzclose(m_pFile);
        if (result != Z_OK) {
            LogWarning("GZFileStream: closing the file failed (zlib error %d).\n", result);
            ok = false;
        }
    }
    m_pFile = nullptr;
    m_bExternalFile = false;
    if (m_Writer.IsOpen()) {
        // The compressed file was written to a temporary file: it replaces the
        // old one only when every byte went out.
        if (ok && !m_bFailed) {
            ok = m_Writer.Commit();
        } else {
            LogWarning("GZFileStream: writing %s failed; the old file is kept.\n",
                       m_Writer.GetTargetPath().c_str());
            m_Writer.Abandon();
        }
    }
    return ok && !m_bFailed;
}

bool GZFileStream::SetFile(const char* path, const char* mode)
{
    // The result is kept before ResetState clears m_bFailed. With a null path it is the only
    // report of whether the previous file was written completely.
    bool closed = CloseFile();
    ResetState();
    if (!path)
        return closed;
    if (!mode || !*mode) {
        LogWarning("GZFileStream: no mode given to open %s.\n", path);
        return false;
    }
    if (strchr(mode, 'w')) {
        // gzip keeps the descriptor it is given; the writer keeps its own for
        // the sync and the rename.
        int fd = m_Writer.Open(path) ? dup(fileno(m_Writer.GetFile())) : -1;
        // On success gzclose will close the duplicate descriptor. When gzdopen fails, the
        // duplicate still belongs to this function, hence the close below.
        m_pFile = fd >= 0 ? gzdopen(fd, mode) : nullptr;
        if (!m_pFile) {
            if (fd >= 0)
                close(fd);
            m_Writer.Abandon();
        }
    } else {
        m_pFile = gzopen(path, mode);
    }
    if (!m_pFile) {
        LogWarningLevel(2, "GZFileStream: cannot open %s (mode %s).\n", path, mode);
        return false;
    }
    m_bExternalFile = false;
    return true;
}

// The written runs and the inserted forms together: 10 bytes with one form of 20 bytes give 30.
size_t GZFileStream::Content::GetSize() const
{
    size_t size = m_Bytes.size();
    for (const auto& [offset, form] : m_Forms)
        size += form->size();
    return size;
}

// Each form's offset says how many of m_Bytes come before it, so the offsets must not decrease.
// With 10 bytes and a 20-byte form at offset 4, the output is bytes 0 to 3, the form, then bytes 4
// to 9. Two forms at the same offset follow each other directly.
void GZFileStream::Content::Flatten(std::vector<uint8_t>& out) const
{
    out.clear();
    out.reserve(GetSize());
    size_t at = 0;
    for (const auto& [offset, form] : m_Forms) {
        out.insert(out.end(), m_Bytes.begin() + static_cast<ptrdiff_t>(at),
                   m_Bytes.begin() + static_cast<ptrdiff_t>(offset));
        out.insert(out.end(), form->begin(), form->end());
        at = offset;
    }
    out.insert(out.end(), m_Bytes.begin() + static_cast<ptrdiff_t>(at), m_Bytes.end());
}

// Only the allocations of storage are reused; its old content is overwritten or cut off, and its
// list of forms is emptied. Whatever the stream had open is closed first.
void GZFileStream::StartMemory(size_t sizeHint, Content storage)
{
    CloseFile();
    ResetState();
    m_bToMemory = true;
    m_Memory = std::move(storage.m_Bytes);
    m_MemoryForms = std::move(storage.m_Forms);
    m_MemoryForms.clear();
    // The window is all the bytes: those past the written ones are cut off
    // when the content is taken. Storage too small is let go rather than
    // copied.
    if (m_Memory.capacity() < sizeHint)
        m_Memory = Bytes();
    // Growing to the capacity the vector already has makes the whole allocation usable without
    // moving it.
    m_Memory.resize(std::max(sizeHint, m_Memory.capacity()));
    m_pOutStart = m_Memory.data();
    m_pOut = m_pOutStart;
    m_pOutEnd = m_pOutStart + m_Memory.size();
}

bool GZFileStream::TakeContent(Content& out)
{
    if (!m_bToMemory)
        return false;
    const bool ok = !m_bFailed;
    if (ok) {
        // Shrinking a vector keeps its capacity, so this content can later be handed to
        // StartMemory as storage.
        m_Memory.resize(static_cast<size_t>(m_pOut - m_pOutStart));
        out.m_Bytes = std::move(m_Memory);
        out.m_Forms = std::move(m_MemoryForms);
    }
    // Memory mode ends whether or not the writing succeeded. After a failure the bytes are dropped
    // and out stays as it was.
    m_bToMemory = false;
    m_Memory = {};
    m_MemoryForms.clear();
    ResetWindow();
    ResetState();
    return ok;
}

// Costs a full copy, as the forms are merged into one run of bytes; TakeContent avoids that by
// moving the parts.
bool GZFileStream::TakeMemory(std::vector<uint8_t>& out)
{
    Content content;
    if (!TakeContent(content))
        return false;
    content.Flatten(out);
    return true;
}

bool GZFileStream::WriteContentFile(const char* path, const Content& content, int level)
{
    if (!path || !*path) {
        LogWarning("GZFileStream::WriteContentFile: no file name given.\n");
        return false;
    }
    char mode[8];
    // Levels outside zlib's range are pulled in: 0 becomes 1 and 12 becomes 9.
    snprintf(mode, sizeof(mode), "wb%d", std::clamp(level, 1, 9));
    GZFileStream stream;
    if (!stream.SetFile(path, mode)) {
        LogWarning("GZFileStream::WriteContentFile: cannot open %s.\n", path);
        return false;
    }
    // Larger writes to the disk than zlib's default; a failure only keeps the default.
    gzbuffer(stream.m_pFile, 1u << 17);
    // The written runs and the kept forms go to zlib as they stand: the
    // compressed data does not depend on how its input was cut.
    uint64_t position = 0;
    // This path bypasses the window, so it keeps the offset itself; WriteToFile uses it only for
    // its warning.
    auto write = [&](const uint8_t* bytes, size_t count) {
        if (count > 0 && !stream.WriteToFile(bytes, count, position))
            return false;
        position += count;
        return true;
    };
    size_t at = 0;
    bool ok = true;
    for (const auto& [offset, form] : content.m_Forms) {
        ok = ok && write(content.m_Bytes.data() + at, offset - at) && write(form->data(), form->size());
        at = offset;
    }
    ok = ok && write(content.m_Bytes.data() + at, content.m_Bytes.size() - at);
    if (!ok) {
        // The failed write has set m_bFailed, so closing abandons the temporary file and the old
        // one remains.
        stream.SetFile(nullptr, nullptr);
        return false;
    }
    // The last compressed bytes and the commit happen during this call, so its result decides
    // whether the file was written.
    return stream.SetFile(nullptr, nullptr);
}

// The caller keeps ownership of file, and null detaches it after flushing. Positions start from 0
// here, so padding is counted from the point of attachment, not from the start of the file.
void GZFileStream::SetExternalFile(gzFile_s* file)
{
    CloseFile();
    ResetState();
    m_pFile = file;
    m_bExternalFile = file != nullptr;
}

// ---------------------------------------------------------------- raw access

size_t GZFileStream::ReadRaw(void* destination, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    // Bytes handed back by Unread come before anything new from gzip, in their original order.
    while (done < count && m_PushbackCount > 0) {
        out[done++] = m_Pushback[0];
        std::memmove(m_Pushback, m_Pushback + 1, --m_PushbackCount);
    }
    while (done < count && m_pFile) {
        // A piece of at most 1 << 30 also fits the int in which gzread returns its count.
        unsigned piece = static_cast<unsigned>(std::min(count - done, kMaxPiece));
        int got = gzread(m_pFile, out + done, piece);
        if (got <= 0) {
            // A clean end leaves no error; a cut or damaged file does.
            int error = Z_OK;
            gzerror(m_pFile, &error);
            if ((got < 0 || error != Z_OK) && !m_bFailed) {
                LogWarningLevel(2, "GZFileStream: the compressed data is cut or damaged (zlib error %d).\n",
                                error);
                m_bFailed = true;
            }
            break;
        }
        done += static_cast<size_t>(got);
    }
    // Pushed-back bytes count again, because Unread took them off the position.
    m_Position += done;
    return done;
}

// Puts the bytes in front of those already waiting, so the latest ones handed back are read first.
// Moving the position back keeps the alignment right: a word read at 12 leaves 16, and unreading
// it returns to 12, where AlignRead skips nothing. Bytes that do not fit in m_Pushback are
// dropped.
void GZFileStream::Unread(const uint8_t* bytes, size_t count)
{
    count = std::min(count, sizeof(m_Pushback) - m_PushbackCount);
    std::memmove(m_Pushback + count, m_Pushback, m_PushbackCount);
    std::memcpy(m_Pushback, bytes, count);
    m_PushbackCount += count;
    m_Position -= count;
}

// Called for space the window lacks. In memory it grows the vector and sets the pointers again,
// since resizing may move the bytes; doubling keeps the number of copies low. For a file it sets
// up or empties the fixed buffer, and returns false for a count that can never fit, by then with
// nothing left in the window.
bool GZFileStream::MakeRoom(size_t count)
{
    if (m_bToMemory) {
        // The content grows in place; the bytes past the written ones are
        // cut off when it is taken.
        const size_t used = static_cast<size_t>(m_pOut - m_pOutStart);
        m_Memory.resize(std::max({m_Memory.size() * 2, used + count, kWriteBufferSize}));
        m_pOutStart = m_Memory.data();
        m_pOut = m_pOutStart + used;
        m_pOutEnd = m_pOutStart + m_Memory.size();
        return true;
    }
    if (!m_pFile) {
        m_bFailed = true;
        return false;
    }
    if (!m_pOutStart) {
        if (!m_pWriteBuffer)
            m_pWriteBuffer = std::make_unique<uint8_t[]>(kWriteBufferSize);
        m_pOutStart = m_pWriteBuffer.get();
        m_pOut = m_pOutStart;
        m_pOutEnd = m_pOutStart + kWriteBufferSize;
    } else if (!FlushWrites()) {
        return false;
    }
    // Larger writes go to gzip directly (WriteRaw).
    return count <= kWriteBufferSize;
}

// A count of 0 with a null source is allowed. A failed Reserve means either an error or, for a
// file, a block larger than the buffer.
bool GZFileStream::WriteRaw(const void* source, size_t count)
{
    if (Reserve(count)) {
        if (count > 0)
            std::memcpy(m_pOut, source, count);
        m_pOut += count;
        return true;
    }
    if (m_bToMemory || !m_pFile || m_bFailed)
        return false;
    // More than the buffer holds: the buffer went out first, in order.
    const uint64_t position = WritePosition();
    if (!WriteToFile(static_cast<const uint8_t*>(source), count, position))
        return false;
    // The block never entered the window, so the window's starting offset has to move past it;
    // otherwise later padding would be wrong.
    m_OutBase += count;
    return true;
}

bool GZFileStream::FlushWrites()
{
    if (m_bToMemory || m_pOut == m_pOutStart)
        return true;
    const size_t count = static_cast<size_t>(m_pOut - m_pOutStart);
    const uint64_t position = m_OutBase;
    // The window counts as empty before the write is tried, so a failed block is not sent a second
    // time by a later flush.
    m_OutBase += count;
    m_pOut = m_pOutStart;
    if (!m_pFile) {
        m_bFailed = true;
        return false;
    }
    return WriteToFile(m_pOutStart, count, position);
}

// Continues after partial writes until all bytes are taken. Neither the window nor m_OutBase is
// touched: callers account for the bytes. Only the first failure of a stream is logged.
bool GZFileStream::WriteToFile(const uint8_t* in, size_t count, uint64_t position)
{
    size_t done = 0;
    while (done < count) {
        unsigned piece = static_cast<unsigned>(std::min(count - done, kMaxPiece));
        int written = gzwrite(m_pFile, in + done, piece);
        if (written <= 0) {
            if (!m_bFailed)
                LogWarning("GZFileStream: writing failed at offset %llu.\n",
                           static_cast<unsigned long long>(position + done));
            m_bFailed = true;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

void GZFileStream::AlignRead()
{
    // The outer remainder turns a full step into none: position 10 skips 2 bytes, position 12
    // skips 0 instead of 4. A short read is not reported here; the read that follows comes up
    // short as well.
    size_t pad = static_cast<size_t>((4 - m_Position % 4) % 4);
    uint8_t skipped[4];
    ReadRaw(skipped, pad);
}

bool GZFileStream::AlignWrite()
{
    size_t pad = static_cast<size_t>((4 - WritePosition() % 4) % 4);
    static const uint8_t kZeros[4] = {};
    return WriteRaw(kZeros, pad);
}

// At the end of the data it returns false and leaves word unchanged. Callers decide whether that
// end is an error.
bool GZFileStream::ReadAligned(uint32_t& word)
{
    AlignRead();
    uint8_t bytes[4];
    if (ReadRaw(bytes, 4) != 4)
        return false;
    word = LoadLE32(bytes);
    return true;
}

bool GZFileStream::WriteWord(uint32_t word)
{
    uint8_t bytes[4];
    StoreLE32(bytes, word);
    return WriteRaw(bytes, 4);
}

// A null destination skips the value through the scratch buffer: 600 bytes go as 256, 256 and 88.
// An incomplete value marks the whole stream as failed.
bool GZFileStream::ReadValue(void* destination, size_t count, const char* label)
{
    uint8_t scratch[256];
    size_t done = 0;
    while (done < count) {
        size_t want = count - done;
        size_t got;
        if (destination) {
            got = ReadRaw(static_cast<uint8_t*>(destination) + done, want);
        } else {
            want = std::min(want, sizeof(scratch));
            got = ReadRaw(scratch, want);
        }
        done += got;
        if (got < want)
            break;
    }
    if (done == count)
        return true;
    LogWarningLevel(2, "GZFileStream: file ends inside \"%s\" (%zu of %zu bytes).\n", LabelOrDot(label), done,
                    count);
    m_bFailed = true;
    return false;
}

// ---------------------------------------------------------------- labels

bool GZFileStream::WriteLabel(const char* label)
{
    const char* text = LabelOrDot(label);
    size_t length = strlen(text);
    if (length > static_cast<size_t>(kMaxLabelLength)) {
        LogWarning("GZFileStream: label \"%.32s...\" is longer than %d characters; cut.\n", text,
                   kMaxLabelLength);
        length = kMaxLabelLength;
    }
    // At position 10 the label "Name" takes 2 zero bytes, 4 for the length and 4 characters, and
    // the value starts at 20 without padding. No terminating zero is stored. A label that was cut
    // here no longer matches its full name on reading.
    bool ok = AlignWrite();
    ok = WriteWord(static_cast<uint32_t>(length)) && ok;
    return WriteRaw(text, length) && ok;
}

// Returns false for a different label without consuming it: the label stays pending, and the next
// call compares against it instead of reading. That is how a loader passes over optional fields
// missing from the file, as long as it asks in the order of writing. Case is ignored. Once a label
// has matched, the caller must read its value, because the stream now stands there.
bool GZFileStream::MatchLabel(const char* label)
{
    const char* wanted = LabelOrDot(label);
    m_bWarnMissingLabel = true;
    if (!m_pFile)
        return false;
    if (!m_bLabelPending) {
        AlignRead();
        uint8_t bytes[4];
        size_t got = ReadRaw(bytes, 4);
        uint32_t word = got == 4 ? LoadLE32(bytes) : 0;
        int32_t length = static_cast<int32_t>(word);
        if (got < 4 || length < 0 || length > kMaxLabelLength) {
            // The end of an object is expected here when a loader asks for more
            // than the object holds, and the end of the data when it asks for
            // an optional field after the last one (a saved game's custom data
            // table): the label is absent. A cut inside an object fails where
            // its end marker is missing. Anything else, an unlabelled value at
            // the end included, is damage.
            const bool endOfObject = got == 4 && word == kEndMarker;
            const bool endOfData = got == 0 && label && *label;
            if (!endOfObject && !endOfData) {
                LogWarningLevel(2, "GZFileStream: Error reading lable \"%s\".\n", wanted);
                m_bFailed = true;
            }
            // The end marker goes back so that the enclosing ReadObject can consume it, and
            // further optional fields find it again.
            Unread(bytes, got);
            return false;
        }
        if (ReadRaw(m_PendingLabel, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
            LogWarningLevel(2, "GZFileStream: file ends inside the label before \"%s\".\n", wanted);
            m_bFailed = true;
            return false;
        }
        m_PendingLabel[length] = '\0';
        m_bLabelPending = true;
    }
    if (strcasecmp(m_PendingLabel, wanted) != 0)
        return false;
    m_bLabelPending = false;
    m_PendingLabel[0] = '\0';
    return true;
}

// ---------------------------------------------------------------- reading

bool GZFileStream::ReadString(const char* label, char* buffer, size_t capacity)
{
    if (!MatchLabel(label))
        return false;
    uint8_t lengthBytes[4];
    if (!ReadValue(lengthBytes, 4, label))
        return false;
    uint32_t length = LoadLE32(lengthBytes);
    if (length > kMaxStringLength) {
        LogWarning("GZFileStream: string \"%s\" claims %u characters; the file is damaged.\n",
                   LabelOrDot(label), length);
        m_bFailed = true;
        return false;
    }
    // The length check above runs first, so a damaged length cannot cause a huge allocation. The
    // buffer is replaced only by a larger one and serves the following strings too.
    if (length + 1 > m_StringCapacity) {
        std::unique_ptr<char[]> grown(new (std::nothrow) char[length + 1]);
        if (!grown) {
            LogWarning("GZFileStream: no memory for a string of %u characters.\n", length);
            m_bFailed = true;
            return false;
        }
        m_pHeapString = std::move(grown);
        m_pStringBuffer = m_pHeapString.get();
        m_StringCapacity = length + 1;
    }
    if (!ReadValue(m_pStringBuffer, length, label)) {
        // A partly read text is not left behind as if it were complete.
        m_pStringBuffer[0] = '\0';
        return false;
    }
    m_pStringBuffer[length] = '\0';
    if (buffer && capacity > 0) {
        size_t take = std::min<size_t>(length, capacity - 1);
        std::memcpy(buffer, m_pStringBuffer, take);
        buffer[take] = '\0';
    }
    return true;
}

bool GZFileStream::ReadBool(const char* label, bool& value)
{
    if (!MatchLabel(label))
        return false;
    uint8_t byte = 0;
    if (!ReadValue(&byte, 1, label))
        return false;
    // Any byte other than 0 counts as true. The caller's value stays unchanged when the label is
    // absent or the data ends.
    value = byte != 0;
    return true;
}

bool GZFileStream::ReadFloat(const char* label, float& value)
{
    if (!MatchLabel(label))
        return false;
    uint8_t bytes[4];
    if (!ReadValue(bytes, 4, label))
        return false;
    uint32_t bits = LoadLE32(bytes);
    std::memcpy(&value, &bits, 4);
    return true;
}

bool GZFileStream::ReadInt(const char* label, int32_t& value, int bitCount)
{
    if (!MatchLabel(label))
        return false;
    uint8_t bytes[4];
    if (!ReadValue(bytes, 4, label))
        return false;
    value = static_cast<int32_t>(LoadLE32(bytes));
    return true;
}

// The data carries no length of its own, so count must equal the count used for writing; otherwise
// the following labels are read from the wrong place.
bool GZFileStream::ReadBytes(const char* label, void* buffer, size_t count)
{
    if (!MatchLabel(label))
        return false;
    return ReadValue(buffer, count, label);
}

// Starts at depth 1 because ReadObject has already consumed the begin marker, and stops just after
// the matching end marker. Markers are written at multiples of four, so reading aligned words
// meets them whatever the fields between them hold.
void GZFileStream::SkipObject()
{
    // Nesting is counted rather than recursed, so a damaged file full of begin
    // markers cannot exhaust the stack.
    uint64_t depth = 1;
    while (depth > 0) {
        uint32_t word = 0xDEADBEEF;
        if (!ReadAligned(word)) {
            LogWarningLevel(2, "GZFileStream: file ends inside a skipped object.\n");
            m_bFailed = true;
            return;
        }
        if (word == 0xDEADBEEF)
            return;
        if (word == kEndMarker)
            --depth;
        else if (word == kBeginMarker)
            ++depth;
    }
}

// Without an object the content is skipped, so a loader can pass over data it has no use for. Load
// reports nothing itself: the result comes from m_bFailed, so an earlier failure of the stream
// makes it false too.
bool GZFileStream::ReadObject(const char* label, ISerializable* object)
{
    if (!MatchLabel(label))
        return false;
    uint32_t marker = 0;
    if (!ReadAligned(marker)) {
        LogWarningLevel(2, "GZFileStream: file ends before object \"%s\".\n", LabelOrDot(label));
        m_bFailed = true;
        return false;
    }
    if (object) {
        object->Load(*this);
        if (!ReadAligned(marker) && !m_bFailed) {
            LogWarningLevel(2, "GZFileStream: file ends inside object \"%s\".\n", LabelOrDot(label));
            m_bFailed = true;
        }
    } else {
        SkipObject();
    }
    return !m_bFailed;
}

// ---------------------------------------------------------------- writing

// Inlined into each writer, where the value's size is known.
[[gnu::always_inline]] inline bool GZFileStream::WriteField(const char* label, const void* value,
                                                            size_t valueSize)
{
    // Saved games are millions of small fields: a field whose label is not
    // too long goes into the window in one step, the label's characters
    // copied as they are counted.
    constexpr size_t kQuickValue = 8;
    const char* text = LabelOrDot(label);
    // The reserved room is the worst case: 3 bytes of padding, 4 for the length, the longest label
    // and the value.
    if (valueSize <= kQuickValue && Reserve(3 + 4 + kMaxLabelLength + kQuickValue)) {
        const size_t pad = static_cast<size_t>((4 - WritePosition() % 4) % 4);
        uint8_t* out = m_pOut;
        // One store clears up to 3 padding bytes; the length or the label overwrites the rest.
        StoreLE32(out, 0);
        out += pad;
        uint8_t* chars = out + 4;
        // Four characters a round, the length bound asked once a round (the
        // room for the longest label is reserved): labels are short, and
        // the bound and the end asked for every character cost more than
        // the copy.
        static_assert(kMaxLabelLength % 4 == 0);
        size_t length = 0;
        while (length < static_cast<size_t>(kMaxLabelLength)) {
            if (text[length] == '\0')
                break;
            chars[length] = static_cast<uint8_t>(text[length]);
            if (text[length + 1] == '\0') {
                length += 1;
                break;
            }
            chars[length + 1] = static_cast<uint8_t>(text[length + 1]);
            if (text[length + 2] == '\0') {
                length += 2;
                break;
            }
            chars[length + 2] = static_cast<uint8_t>(text[length + 2]);
            if (text[length + 3] == '\0') {
                length += 3;
                break;
            }
            chars[length + 3] = static_cast<uint8_t>(text[length + 3]);
            length += 4;
        }
        // False only for a label above the limit. As m_pOut has not moved yet, nothing counts as
        // written, and WriteLabel below starts over, warns and cuts it.
        if (text[length] == '\0') {
            StoreLE32(out, static_cast<uint32_t>(length));
            out = chars + length;
            if (valueSize > 0)
                std::memcpy(out, value, valueSize);
            m_pOut = out + valueSize;
            return true;
        }
    }
    // Both parts are attempted even if the first fails; the combined result still reports it.
    bool ok = WriteLabel(label);
    return WriteRaw(value, valueSize) && ok;
}

// The padding is cleared with one store as in WriteField. At position 13 it takes 3 bytes and the
// marker lands on 16.
bool GZFileStream::WriteMarker(uint32_t marker)
{
    if (!Reserve(3 + 4)) {
        bool ok = AlignWrite();
        return WriteWord(marker) && ok;
    }
    uint8_t* out = m_pOut;
    StoreLE32(out, 0);
    out += (4 - WritePosition() % 4) % 4;
    StoreLE32(out, marker);
    m_pOut = out + 4;
    return true;
}

bool GZFileStream::WriteString(const char* label, const char* text)
{
    const char* value = text ? text : "";
    const size_t length = strlen(value);
    uint8_t lengthBytes[4];
    StoreLE32(lengthBytes, static_cast<uint32_t>(length));
    // With room for the whole field the text follows the field's length at once.
    if (Reserve(3 + 4 + kMaxLabelLength + 4 + length)) {
        // This asks for 8 value bytes, while the reservation above covers 4 plus the text. A text
        // of 4 or more is therefore already covered, and for a shorter one at least 4 bytes stay
        // free behind the length, so the copy below fits.
        if (!WriteField(label, lengthBytes, 4))
            return false;
        std::memcpy(m_pOut, value, length);
        m_pOut += length;
        return true;
    }
    bool ok = WriteField(label, lengthBytes, 4);
    return WriteRaw(value, length) && ok;
}

bool GZFileStream::WriteBool(const char* label, bool value)
{
    uint8_t byte = value ? 1 : 0;
    return WriteField(label, &byte, 1);
}

bool GZFileStream::WriteFloat(const char* label, float value)
{
    uint8_t bytes[4];
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    StoreLE32(bytes, bits);
    return WriteField(label, bytes, 4);
}

bool GZFileStream::WriteInt(const char* label, int32_t value, int bitCount)
{
    uint8_t bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    return WriteField(label, bytes, 4);
}

// A null object is written as a begin marker directly followed by an end marker. Errors inside
// Save show only through m_bFailed, which is why the result includes it.
bool GZFileStream::WriteObject(const char* label, ISerializable* object)
{
    bool ok = WriteField(label, nullptr, 0);
    ok = WriteMarker(kBeginMarker) && ok;
    if (object)
        object->Save(*this);
    ok = WriteMarker(kEndMarker) && ok;
    return ok && !m_bFailed;
}

// Writes the same layout as WriteObject, but takes the body from form when it holds one and
// otherwise tries to fill form from what Save wrote. The body can be reused at another place
// because it starts right after an aligned marker: its inner padding depends only on the position
// modulo 4.
bool GZFileStream::WriteObjectForm(const char* label, ISerializable* object, WrittenForm& form)
{
    bool ok = WriteField(label, nullptr, 0);
    ok = WriteMarker(kBeginMarker) && ok;
    if (const WrittenForm::Bytes& bytes = form.GetBytes()) {
        // In memory the form is referred to, not copied.
        if (m_bToMemory && ok) {
            if (!bytes->empty()) {
                m_MemoryForms.emplace_back(static_cast<size_t>(m_pOut - m_pOutStart), bytes);
                // The form's bytes are not in m_Memory but count in the position. After a form of
                // 10 bytes the end marker still gets its 2 bytes of padding.
                m_OutBase += bytes->size();
            }
        } else {
            ok = WriteRaw(bytes->data(), bytes->size()) && ok;
        }
    } else if (object) {
        // Only memory keeps the bytes to take the form from.
        const bool take = m_bToMemory && ok && !m_bFailed;
        // Kept as an offset and an index, not as pointers, because Save may enlarge the memory and
        // move it.
        const size_t fromOffset = static_cast<size_t>(m_pOut - m_pOutStart);
        const size_t fromForms = m_MemoryForms.size();
        object->Save(*this);
        if (take && !m_bFailed)
            form.Keep(kWrittenFormKind, CopyWritten(fromOffset, fromForms));
    }
    ok = WriteMarker(kEndMarker) && ok;
    return ok && !m_bFailed;
}

// Joins everything written since the two marks into one block, with forms nested inside the object
// copied in at their places. From offset 100 to 160 with a 30-byte form at 120, it allocates 90
// bytes and copies 20, 30 and 40.
WrittenForm::Bytes GZFileStream::CopyWritten(size_t fromOffset, size_t fromForms) const
{
    const uint8_t* start = m_pOutStart;
    const size_t end = static_cast<size_t>(m_pOut - m_pOutStart);
    size_t size = end - fromOffset;
    for (size_t i = fromForms; i < m_MemoryForms.size(); ++i)
        size += m_MemoryForms[i].second->size();
    auto bytes = std::make_shared<std::vector<uint8_t>>(size);
    uint8_t* out = bytes->data();
    auto copy = [&out](const uint8_t* from, size_t count) {
        if (count > 0)
            std::memcpy(out, from, count);
        out += count;
    };
    size_t at = fromOffset;
    for (size_t i = fromForms; i < m_MemoryForms.size(); ++i) {
        const auto& [offset, form] = m_MemoryForms[i];
        copy(start + at, offset - at);
        copy(form->data(), form->size());
        at = offset;
    }
    copy(start + at, end - at);
    return bytes;
}

bool GZFileStream::WriteBytes(const char* label, const void* buffer, size_t count)
{
    // Refused before the label goes out, so no label is left without its value.
    if (!buffer && count > 0)
        return false;
    bool ok = WriteField(label, nullptr, 0);
    return WriteRaw(buffer, count) && ok;
}
