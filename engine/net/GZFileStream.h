#pragma once
// The compressed binary form of a labelled stream, used for compressed saved
// games: a gzip file whose uncompressed content is a sequence of labelled fields.
//
// Layout (integers little-endian, positions in the uncompressed content):
// - before each label and each object marker the writer pads with zero bytes to
//   the next multiple of 4; the reader skips to the same place;
// - a label is its length (u32, 0 to 128) and its characters; a null label is ".";
// - values follow their label directly: integers and floats 4 bytes, booleans 1,
//   strings a u32 length and the characters, raw bytes as they are;
// - a child object is its label, the begin marker 0xBEEFBEEF, the child's fields
//   and the end marker 0x41104110.
//
// Reading keeps one label of look-ahead: a read whose label differs (ignoring
// case) returns false and leaves the label for the next read, so a loader can
// ask for a field that older files lack. A file that ends early, is cut or is
// damaged makes the reads fail (HasFailed) instead of handing out zeros;
// ReadObject returns false once the stream has failed. A labelled read that
// finds the data ended between two fields finds its label absent without
// failing, as the text stream does (optional fields may end a file); a cut
// inside an object still fails there, as its end marker is missing.
//
// A file opened for writing is written beside the target under a temporary
// name and renamed over it when it closes with every byte written; otherwise
// the old file stays.
//
// The stream can also write its uncompressed content to memory (StartMemory),
// to be compressed into a file later, away from the thread that wrote it
// (WriteContentFile): the file is the same as one written directly. In
// memory, the kept forms of child objects (WrittenForm) are not copied but
// referred to (Content).
#include "engine/core/IDataStream.h"
#include "engine/core/WrittenForm.h"
#include "platform/system/AtomicFileWriter.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct gzFile_s;

class GZFileStream : public IDataStream {
public:
    static constexpr uint32_t kBeginMarker = 0xBEEFBEEF;
    static constexpr uint32_t kEndMarker = 0x41104110;
    static constexpr int32_t kMaxLabelLength = 128;
    // Strings longer than this are taken for damage, not data.
    static constexpr uint32_t kMaxStringLength = 1u << 24;

    GZFileStream();
    GZFileStream(const GZFileStream&) = delete;
    GZFileStream& operator=(const GZFileStream&) = delete;
    ~GZFileStream() override;

    // Opens the path as a gzip file ("wb" to write, "rb" to read) that the stream
    // owns. A null path only closes the current file. Returns whether a file
    // opened (for a null path: whether the previous file closed cleanly, which
    // for a written file means every byte reached the disk and the file took
    // the old one's place).
    bool SetFile(const char* path, const char* mode);
    // Uses a gzip file that the caller opened and will close; SetFile(NULL)
    // detaches it again.
    void SetExternalFile(gzFile_s* file);
    bool HasFile() const { return m_pFile != nullptr; }

    // Bytes that are not set to zero when the vector grows: the stream
    // writes every one of them, and a late game's save is megabytes.
    template <class T> struct UnsetAllocator : std::allocator<T> {
        template <class U> struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
        template <class U, class... Args> void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Bytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

    // The uncompressed content written to memory: the bytes the stream wrote
    // and, between them, the kept forms it wrote by reference, each before
    // the written byte at its offset.
    struct Content {
        Bytes m_Bytes;
        std::vector<std::pair<size_t, WrittenForm::Bytes>> m_Forms;

        size_t GetSize() const;
        // The content as one run of bytes.
        void Flatten(std::vector<uint8_t>& out) const;
    };

    // Closes any file and writes the uncompressed content to memory from now
    // on; sizeHint reserves room for the written bytes (their size in the
    // last such content). storage lends its room (an earlier content, whose
    // bytes and forms are dropped) so that it need not be found again.
    void StartMemory(size_t sizeHint = 0, Content storage = {});
    // Ends writing to memory and hands over the content; false (and nothing
    // handed over) when a write failed.
    bool TakeContent(Content& out);
    // As TakeContent, with the content as one run of bytes.
    bool TakeMemory(std::vector<uint8_t>& out);
    // Compresses uncompressed content, as the stream writes it, into a gzip
    // file at the zlib level given (1 fastest .. 9 smallest), through the
    // same replace-whole-or-not-at-all write as SetFile. False with a log
    // line when any step failed; the old file then stays.
    static bool WriteContentFile(const char* path, const Content& content, int level);

    bool ReadString(const char* label, char* buffer, size_t capacity) override;
    bool ReadBool(const char* label, bool& value) override;
    bool ReadFloat(const char* label, float& value) override;
    bool ReadInt(const char* label, int32_t& value, int bitCount = -1) override;
    bool ReadObject(const char* label, ISerializable* object) override;
    bool WriteString(const char* label, const char* text) override;
    bool WriteBool(const char* label, bool value) override;
    bool WriteFloat(const char* label, float value) override;
    bool WriteInt(const char* label, int32_t value, int bitCount = -1) override;
    bool WriteObject(const char* label, ISerializable* object) override;
    bool ReadBytes(const char* label, void* buffer, size_t count) override;
    bool WriteBytes(const char* label, const void* buffer, size_t count) override;
    bool UsesLabels() const override { return true; }
    // A child's fields start at a multiple of 4 (after its begin marker), and
    // their padding counts from there: their bytes are the same wherever the
    // child stands.
    static constexpr uint32_t kWrittenFormKind = 0x31465A47; // "GZF1"
    uint32_t GetWrittenFormKind() const override { return kWrittenFormKind; }
    bool WriteObjectForm(const char* label, ISerializable* object, WrittenForm& form) override;

    // Capacity of the buffer that holds the last string read (128 until a longer
    // string arrives).
    size_t GetStringBufferCapacity() const { return m_StringCapacity; }

private:
    static constexpr size_t kInnerStringCapacity = 128;

    bool CloseFile();
    void ResetState();

    // Raw access to the uncompressed content, with a small push-back so that a
    // label length read ahead can be given back without seeking.
    size_t ReadRaw(void* destination, size_t count);
    void Unread(const uint8_t* bytes, size_t count);
    bool WriteRaw(const void* source, size_t count);
    // Hands the buffered bytes to gzip; false (and the stream failed) when it refuses them.
    bool FlushWrites();
    // position: where the bytes start in the content, for the log line of a failure.
    bool WriteToFile(const uint8_t* source, size_t count, uint64_t position);
    bool ReadAligned(uint32_t& word);
    void AlignRead();
    bool AlignWrite();
    bool WriteWord(uint32_t word);

    // Writing goes straight into a window: the gzip buffer, or the memory
    // content's bytes. The position of a written byte counts the kept forms
    // written by reference before it.
    uint64_t WritePosition() const { return m_OutBase + static_cast<uint64_t>(m_pOut - m_pOutStart); }
    // Room for count more bytes in the window; false when there is none to
    // be had: the stream failed, or a file's buffer holds less (WriteRaw
    // then writes to gzip directly).
    bool Reserve(size_t count) { return count <= static_cast<size_t>(m_pOutEnd - m_pOut) || MakeRoom(count); }
    bool MakeRoom(size_t count);
    void ResetWindow();
    // The padding, the label's length and characters of a field, and the
    // value's bytes, in one step; the value's room is reserved with them.
    bool WriteField(const char* label, const void* value, size_t valueSize);
    // An object's begin or end marker at the next multiple of 4.
    bool WriteMarker(uint32_t marker);
    // The bytes written to memory from the position given by the written
    // bytes' offset and the count of forms then, as one run.
    WrittenForm::Bytes CopyWritten(size_t fromOffset, size_t fromForms) const;
    // Reads exactly count bytes (null destination: skips them); logs and marks the
    // stream failed when the data ends first.
    bool ReadValue(void* destination, size_t count, const char* label);

    bool WriteLabel(const char* label);
    bool MatchLabel(const char* label);
    void SkipObject();

    gzFile_s* m_pFile = nullptr;
    bool m_bExternalFile = false;
    bool m_bToMemory = false;
    Bytes m_Memory;
    AtomicFileWriter m_Writer;
    char m_PendingLabel[kMaxLabelLength + 1] = {};
    bool m_bLabelPending = false;
    char m_InnerString[kInnerStringCapacity] = {};
    std::unique_ptr<char[]> m_pHeapString;
    char* m_pStringBuffer = m_InnerString;
    size_t m_StringCapacity = kInnerStringCapacity;

    std::vector<std::pair<size_t, WrittenForm::Bytes>> m_MemoryForms;
    // Small writes gather here: a saved game is millions of four-byte fields,
    // and each gzwrite call costs more than the copy.
    static constexpr size_t kWriteBufferSize = 64 * 1024;
    std::unique_ptr<uint8_t[]> m_pWriteBuffer;
    uint8_t* m_pOutStart = nullptr;
    uint8_t* m_pOut = nullptr;
    uint8_t* m_pOutEnd = nullptr;
    uint64_t m_OutBase = 0;

    uint64_t m_Position = 0;
    uint8_t m_Pushback[4] = {};
    size_t m_PushbackCount = 0;
};
