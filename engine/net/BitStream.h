#pragma once
// The byte-buffer stream through which every network message is written and read.
// Positional: labels are ignored, integers and floats take 4 little-endian bytes,
// booleans 1, strings a 16-bit length and their characters, child objects are
// written inline. A message reads back only when Load asks for exactly what Save
// wrote, in the same order.
//
// A read past the end yields zeros, leaves the cursor where it was, returns false
// and marks the stream failed (HasFailed), so a receiver can drop a truncated
// message instead of acting on zeros.
#include "engine/core/IDataStream.h"

#include <cstdint>

class BitStream : public IDataStream {
public:
    // Starts empty; the first write allocates.
    BitStream();
    // Over a caller's buffer: read it, or write into it until it must grow (then
    // the stream moves to a heap block of its own and leaves the buffer alone).
    BitStream(void* buffer, int32_t length);
    // Reads a received packet in place; writes to such a stream fail.
    BitStream(const void* data, int32_t length);
    ~BitStream() override;
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    bool ReadString(const char* label, char* buffer, size_t capacity) override;
    bool ReadBool(const char* label, bool& value) override;
    bool ReadFloat(const char* label, float& value) override;
    bool ReadInt(const char* label, int32_t& value, int bitCount = -1) override;
    bool ReadObject(const char* label, ISerializable* object) override;
    // A text longer than 65535 characters is cut to its first 65535 (the length
    // field holds 16 bits); the call then returns false.
    bool WriteString(const char* label, const char* text) override;
    bool WriteBool(const char* label, bool value) override;
    bool WriteFloat(const char* label, float value) override;
    bool WriteInt(const char* label, int32_t value, int bitCount = -1) override;
    bool WriteObject(const char* label, ISerializable* object) override;
    bool ReadBytes(const char* label, void* buffer, size_t count) override;
    bool WriteBytes(const char* label, const void* buffer, size_t count) override;
    bool UsesLabels() const override { return false; }

    // Bytes written while writing; otherwise the readable size.
    int32_t GetSize() const;
    const uint8_t* GetData() const { return m_pStart; }
    int32_t GetPosition() const { return static_cast<int32_t>(m_pCursor - m_pStart); }
    int32_t GetRemaining() const;
    // The primitive under every read: n bytes into destination (null skips them).
    bool ReadMem(void* destination, int32_t n);

private:
    enum Mode : int32_t { MODE_UNSET = -1, MODE_READ = 0, MODE_WRITE = 1 };

    void MarkRead();
    bool MakeRoom(int32_t n);
    bool WriteMem(const void* source, int32_t n);

    int32_t m_Mode = MODE_UNSET;
    uint8_t* m_pStart = nullptr;
    uint8_t* m_pCursor = nullptr;
    int32_t m_Size = 0;
    uint8_t* m_pOwned = nullptr;
    bool m_bReadOnly = false;
};
