/*
 * Moves values between the caller and one contiguous buffer through a single cursor. The typed
 * calls convert to bytes and go through ReadMem or WriteMem, which check the bounds or grow the
 * buffer. The first operation fixes the mode, which decides what GetSize reports. The failure mark
 * is never cleared here, so it can be tested once after a whole message. Child objects receive
 * this same stream and continue at its cursor.
 */
#include "engine/net/BitStream.h"

#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/net/ByteOrder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A stream never grows past this; anything larger is not a message.
constexpr int32_t kMaxCapacity = 1 << 30;
constexpr size_t kMaxStringLength = 0xFFFF;

} // namespace

BitStream::BitStream() = default;

// The buffer stays the caller's: m_pOwned remains null, so the destructor does not free it. A null
// buffer or a length of zero or less gives size 0, where reads of any bytes fail and a write
// allocates.
BitStream::BitStream(void* buffer, int32_t length)
    : m_pStart(static_cast<uint8_t*>(buffer)), m_pCursor(static_cast<uint8_t*>(buffer)),
      m_Size(buffer && length > 0 ? length : 0)
{
}

// The const_cast only lets both constructors share fields; m_bReadOnly makes MakeRoom refuse
// before a byte is changed.
BitStream::BitStream(const void* data, int32_t length) : BitStream(const_cast<void*>(data), length)
{
    m_bReadOnly = true;
}

BitStream::~BitStream()
{
    std::free(m_pOwned);
}

int32_t BitStream::GetSize() const
{
    // While writing, m_Size is capacity: after a first write of 4 bytes it is 8, but only 4 belong
    // to the message.
    if (m_Mode == MODE_WRITE)
        return static_cast<int32_t>(m_pCursor - m_pStart);
    return m_Size;
}

int32_t BitStream::GetRemaining() const
{
    return m_Size - GetPosition();
}

void BitStream::MarkRead()
{
    if (m_Mode == MODE_UNSET)
        m_Mode = MODE_READ;
}

// With size 10 and the cursor at 8, a request for 4 fails and the cursor stays at 8, so a 1-byte
// read after it still succeeds. Hence the lasting mark: the last result alone does not vouch for a
// message.
bool BitStream::ReadMem(void* destination, int32_t n)
{
    MarkRead();
    int32_t position = GetPosition();
    // Added in 64 bits, since a large n could overflow a 32-bit sum and pass the test.
    if (n < 0 || static_cast<int64_t>(position) + n > m_Size) {
        LogWarningLevel(2, "BitStream::ReadMem(): Cursor(%d) + Req(%d) > Size(%d)\n", position, n, m_Size);
        if (destination && n > 0)
            std::memset(destination, 0, static_cast<size_t>(n));
        m_bFailed = true;
        return false;
    }
    if (destination && n > 0)
        std::memcpy(destination, m_pCursor, static_cast<size_t>(n));
    m_pCursor += n;
    return true;
}

// Text too long for the buffer is cut, yet the cursor passes all of it so the next field lines up:
// length 10 into capacity 8 keeps 7 characters, skips 3 and returns true.
bool BitStream::ReadString(const char* label, char* buffer, size_t capacity)
{
    uint8_t lengthBytes[2];
    bool ok = ReadMem(lengthBytes, 2);
    // Well defined even after a failed read, because ReadMem has zeroed both bytes.
    int32_t length = lengthBytes[0] | (lengthBytes[1] << 8);
    // Without room for the terminator the whole string is skipped.
    int32_t take = 0;
    if (buffer && capacity > 0)
        take = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(length), capacity - 1));
    if (take > 0 && ok && !ReadMem(buffer, take))
        ok = false;
    // Terminated on every path, and an empty string if the length or the characters could not be
    // read.
    if (buffer && capacity > 0)
        buffer[ok ? take : 0] = '\0';
    if (!ok)
        return false;
    int32_t rest = length - take;
    if (rest > 0) {
        int32_t position = GetPosition();
        if (static_cast<int64_t>(position) + rest > m_Size) {
            LogWarningLevel(2, "BitStream::ReadMem(): Cursor(%d) + Req(%d) > Size(%d)\n", position, rest,
                            m_Size);
            m_bFailed = true;
            ok = false;
        } else {
            m_pCursor += rest;
        }
    }
    return ok;
}

bool BitStream::ReadBool(const char* label, bool& value)
{
    uint8_t byte = 0;
    bool ok = ReadMem(&byte, 1);
    value = byte != 0;
    return ok;
}

bool BitStream::ReadFloat(const char* label, float& value)
{
    uint8_t bytes[4];
    bool ok = ReadMem(bytes, 4);
    uint32_t bits = LoadLE32(bytes);
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&value, &bits, 4);
    return ok;
}

// bitCount is ignored here and in WriteInt, so both sides use four bytes whatever the caller
// passes.
bool BitStream::ReadInt(const char* label, int32_t& value, int bitCount)
{
    uint8_t bytes[4];
    bool ok = ReadMem(bytes, 4);
    value = static_cast<int32_t>(LoadLE32(bytes));
    return ok;
}

bool BitStream::ReadObject(const char* label, ISerializable* object)
{
    MarkRead();
    if (!object) {
        // Objects carry no framing here, so there is nothing to skip by.
        LogWarningLevel(2, "BitStream::ReadObject(): no object to read into.\n");
        m_bFailed = true;
        return false;
    }
    object->Load(*this);
    // Also false if the stream had failed before this object was reached.
    return !m_bFailed;
}

bool BitStream::ReadBytes(const char* label, void* buffer, size_t count)
{
    // Tested before the cast, which could otherwise turn a huge count negative.
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        LogWarningLevel(2, "BitStream::ReadBytes(): %zu bytes requested.\n", count);
        m_bFailed = true;
        return false;
    }
    return ReadMem(buffer, static_cast<int32_t>(count));
}

// Ensures n bytes fit at the cursor. Growth moves the data, so a pointer taken from GetData does
// not survive a write that grows.
bool BitStream::MakeRoom(int32_t n)
{
    if (m_Mode == MODE_UNSET)
        m_Mode = MODE_WRITE;
    if (m_bReadOnly) {
        LogWarningLevel(2, "BitStream: cannot write to a received packet.\n");
        return false;
    }
    int64_t needed = static_cast<int64_t>(GetPosition()) + n;
    if (m_Size >= needed)
        return true;
    // The limit applies to the doubled size, so growth stops once more than 2^29 bytes are needed.
    // Below that, 100 bytes written plus 28 more give a capacity of 256.
    if (needed * 2 > kMaxCapacity) {
        LogWarningLevel(2, "BitStream: cannot grow to %lld bytes.\n", static_cast<long long>(needed * 2));
        return false;
    }
    int32_t capacity = static_cast<int32_t>(needed * 2);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
    if (!block) {
        LogWarningLevel(2, "BitStream: out of memory growing to %d bytes.\n", capacity);
        return false;
    }
    // Must be taken before m_pStart changes, as it is a difference of the two pointers.
    int32_t position = GetPosition();
    if (m_pStart && m_Size > 0)
        std::memcpy(block, m_pStart, static_cast<size_t>(m_Size));
    // Freed only after the copy, because m_pStart may point into this block. It is null while the
    // caller's buffer is in use.
    std::free(m_pOwned);
    LogPrint(3, "Resizing bitstream from %d to %d.\n", m_Size, capacity);
    m_pOwned = block;
    m_pStart = block;
    m_pCursor = block + position;
    m_Size = capacity;
    return true;
}

bool BitStream::WriteMem(const void* source, int32_t n)
{
    if (!MakeRoom(n)) {
        m_bFailed = true;
        return false;
    }
    // WriteBytes lets a null source through with a count of 0, which must not reach memcpy.
    if (n > 0)
        std::memcpy(m_pCursor, source, static_cast<size_t>(n));
    m_pCursor += n;
    return true;
}

bool BitStream::WriteString(const char* label, const char* text)
{
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    bool fits = length <= kMaxStringLength;
    if (!fits) {
        // The 16-bit length could not describe the rest: cut the text rather than
        // let its tail be read as the following fields.
        LogWarningLevel(2, "BitStream::WriteString(): %zu characters cut to %zu.\n", length,
                        kMaxStringLength);
        length = kMaxStringLength;
    }
    // Low byte first: length 300 is stored as 44, 1. A null text is stored like an empty one, as
    // two zero bytes.
    uint8_t lengthBytes[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    if (!WriteMem(lengthBytes, 2))
        return false;
    // A cut text is still written whole to its stored length; the result is false, but the stream
    // is not marked failed.
    return WriteMem(text, static_cast<int32_t>(length)) && fits;
}

bool BitStream::WriteBool(const char* label, bool value)
{
    uint8_t byte = value ? 1 : 0;
    return WriteMem(&byte, 1);
}

bool BitStream::WriteFloat(const char* label, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    uint8_t bytes[4];
    StoreLE32(bytes, bits);
    return WriteMem(bytes, 4);
}

bool BitStream::WriteInt(const char* label, int32_t value, int bitCount)
{
    uint8_t bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    return WriteMem(bytes, 4);
}

bool BitStream::WriteObject(const char* label, ISerializable* object)
{
    // Set before Save runs, so that GetSize counts written bytes even if the object writes
    // nothing.
    if (m_Mode == MODE_UNSET)
        m_Mode = MODE_WRITE;
    if (!object) {
        LogWarningLevel(2, "BitStream::WriteObject(): no object to write.\n");
        return false;
    }
    object->Save(*this);
    return !m_bFailed;
}

bool BitStream::WriteBytes(const char* label, const void* buffer, size_t count)
{
    if (count > static_cast<size_t>(kMaxCapacity) || (!buffer && count > 0)) {
        LogWarningLevel(2, "BitStream::WriteBytes(): cannot write %zu bytes.\n", count);
        m_bFailed = true;
        return false;
    }
    return WriteMem(buffer, static_cast<int32_t>(count));
}
