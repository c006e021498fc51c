/*
 * Bytes enter at the last chunk and leave from the first, and a read copies them without changing
 * the queue. Write fills the last chunk before it adds another, so every chunk but the last is
 * written to its end, and Locate relies on this to find an offset by division instead of a walk.
 * Discard advances read offsets, then frees the chunks it has passed; m_Size follows both.
 */
#include "engine/core/ByteQueue.h"

#include <algorithm>
#include <cstring>

void ByteQueue::AddChunk()
{
    m_Chunks.push_back(std::make_unique<ByteChunk>());
}

void ByteQueue::Write(const void* data, uint32_t count)
{
    if (count == 0 || !data)
        return;
    if (m_Chunks.empty())
        AddChunk();
    const uint8_t* source = static_cast<const uint8_t*>(data);
    uint32_t left = count;
    while (left > 0) {
        ByteChunk& last = *m_Chunks.back();
        // A full last chunk gives n = 0, and the loop goes round with a new one. Writing 5000
        // bytes to an empty queue puts 4096 in the first chunk and 904 in the second.
        const uint32_t n = std::min<uint32_t>(left, uint32_t(ByteChunk::kSize - last.m_WriteOffset));
        if (n == 0) {
            AddChunk();
            continue;
        }
        memcpy(last.m_Data + last.m_WriteOffset, source, n);
        last.m_WriteOffset += int32_t(n);
        source += n;
        left -= n;
    }
    m_Size += count;
}

void ByteQueue::Locate(uint32_t offset, size_t& index, uint32_t& position) const
{
    const ByteChunk& first = *m_Chunks.front();
    const uint32_t firstUnread = uint32_t(first.m_WriteOffset - first.m_ReadOffset);
    if (m_Chunks.size() == 1 || offset < firstUnread) {
        index = 0;
        position = offset;
        return;
    }
    // Only the first chunk can have lost bytes at its front, so its unread part comes off before
    // the division. With 100 bytes discarded it holds 3996, and offset 9000 leaves 5004: chunk 2,
    // position 908. An offset past the end can give an index without a chunk, which Read's loop
    // condition catches.
    const uint32_t rest = offset - firstUnread;
    index = 1 + rest / uint32_t(ByteChunk::kSize);
    position = rest % uint32_t(ByteChunk::kSize);
}

uint32_t ByteQueue::Read(void* destination, uint32_t offset, uint32_t count) const
{
    if (m_Chunks.empty() || !destination)
        return 0;
    size_t index = 0;
    uint32_t position = 0;
    Locate(offset, index, position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t copied = 0;
    while (count > 0 && index < m_Chunks.size()) {
        const ByteChunk& chunk = *m_Chunks[index];
        const uint32_t unread = uint32_t(chunk.m_WriteOffset - chunk.m_ReadOffset);
        const uint32_t available = position < unread ? unread - position : 0;
        const uint32_t n = std::min(count, available);
        if (n == 0) {
            ++index;
            position = 0;
            continue;
        }
        memcpy(out, chunk.m_Data + chunk.m_ReadOffset + position, n);
        out += n;
        copied += n;
        position += n;
        count -= n;
    }
    return copied;
}

uint32_t ByteQueue::Discard(uint32_t count)
{
    if (m_Chunks.empty())
        return 0;
    uint32_t removed = 0;
    size_t index = 0;
    while (count > 0 && index < m_Chunks.size()) {
        ByteChunk& chunk = *m_Chunks[index];
        const uint32_t n = std::min(count, uint32_t(chunk.m_WriteOffset - chunk.m_ReadOffset));
        // A discard that ends exactly at a chunk's end leaves that emptied chunk in front, so the
        // next one steps over it.
        if (n == 0) {
            ++index;
            continue;
        }
        chunk.m_ReadOffset += int32_t(n);
        removed += n;
        count -= n;
    }
    // The chunk where the walk stopped stays; past the end, the last chunk
    // stays while it still takes writes.
    size_t keepFrom = index;
    if (index >= m_Chunks.size()) {
        keepFrom = m_Chunks.size() - 1;
        if (m_Chunks.back()->m_WriteOffset >= ByteChunk::kSize)
            keepFrom = m_Chunks.size();
    }
    m_Chunks.erase(m_Chunks.begin(), m_Chunks.begin() + std::ptrdiff_t(keepFrom));
    m_Size -= removed;
    return removed;
}

void ByteQueue::Clear()
{
    m_Chunks.clear();
    m_Size = 0;
}
