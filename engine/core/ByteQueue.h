#pragma once
// A first-in, first-out store of bytes that grows in chunks of 4096 bytes:
// appending never moves stored data and dropping from the front frees whole
// chunks. Records are read in place at any offset without being removed (the
// chat log keeps its lines and its display lines in two of these).
#include <cstdint>
#include <memory>
#include <vector>

struct ByteChunk {
    static constexpr int32_t kSize = 4096;

    uint8_t m_Data[kSize];
    int32_t m_ReadOffset = 0;  // the first unread byte
    int32_t m_WriteOffset = 0; // after the last written byte
};

class ByteQueue {
public:
    // Appends count bytes; a count of 0 does nothing.
    void Write(const void* data, uint32_t count);
    // Copies up to count bytes that start offset bytes after the first unread
    // byte, without removing them; returns the number copied.
    uint32_t Read(void* destination, uint32_t offset, uint32_t count) const;
    // Removes up to count bytes from the front; returns the number removed.
    uint32_t Discard(uint32_t count);
    // Deletes every chunk.
    void Clear();

    uint32_t GetSize() const { return m_Size; }
    size_t GetChunkCount() const { return m_Chunks.size(); }
    const ByteChunk& GetChunk(size_t index) const { return *m_Chunks[index]; }

    // Bytes written and not yet discarded; the owner reads it directly.
    uint32_t m_Size = 0;

private:
    void AddChunk();
    // The chunk index and the position (from the chunk's read offset) of the
    // byte at an offset. Every chunk after the first is full, so arithmetic
    // finds it.
    void Locate(uint32_t offset, size_t& index, uint32_t& position) const;

    std::vector<std::unique_ptr<ByteChunk>> m_Chunks; // oldest first
};
