// The chunked byte queue: chunk layout, reads across chunk borders after a
// discard, discards past the end, and reads beyond the stored bytes.
#include "engine/core/ByteQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bytes 0, 1, 2, ... (mod 251, so chunk borders do not repeat the pattern).
std::vector<uint8_t> Pattern(uint32_t count)
{
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i % 251);
    return bytes;
}

TEST(ByteQueueTest, WritesFillWholeChunksAndReadAcrossBordersAfterADiscard)
{
    ByteQueue queue;
    const std::vector<uint8_t> bytes = Pattern(5000);
    queue.Write(bytes.data(), 0); // nothing
    EXPECT_EQ(queue.GetChunkCount(), 0u);
    queue.Write(bytes.data(), 5000);
    ASSERT_EQ(queue.GetChunkCount(), 2u);
    EXPECT_EQ(queue.GetChunk(0).m_WriteOffset, 4096);
    EXPECT_EQ(queue.GetChunk(1).m_WriteOffset, 904);
    EXPECT_EQ(queue.m_Size, 5000u);

    EXPECT_EQ(queue.Discard(100), 100u);
    EXPECT_EQ(queue.m_Size, 4900u);
    ASSERT_EQ(queue.GetChunkCount(), 2u);

    // 3,995 is the last unread byte of the first chunk (byte 4,095 written).
    uint8_t out[10] = {};
    ASSERT_EQ(queue.Read(out, 3995, 10), 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], bytes[4095 + i]) << i;
    // 3,996 starts at the second chunk's first byte.
    ASSERT_EQ(queue.Read(out, 3996, 3), 3u);
    EXPECT_EQ(out[0], bytes[4096]);
    EXPECT_EQ(out[2], bytes[4098]);
    // Reads do not remove, and stop at the stored bytes.
    EXPECT_EQ(queue.Read(out, 4895, 10), 5u);
    EXPECT_EQ(out[4], bytes[4999]);
    EXPECT_EQ(queue.Read(out, 4900, 10), 0u);
    EXPECT_EQ(queue.Read(out, 100000, 10), 0u);
    EXPECT_EQ(queue.m_Size, 4900u);
}

TEST(ByteQueueTest, DiscardKeepsTheChunkWhereItStopped)
{
    const std::vector<uint8_t> bytes = Pattern(5000);
    {
        // Past the end: the full first chunk goes, the last one still takes writes.
        ByteQueue queue;
        queue.Write(bytes.data(), 5000);
        EXPECT_EQ(queue.Discard(10000), 5000u);
        EXPECT_EQ(queue.m_Size, 0u);
        ASSERT_EQ(queue.GetChunkCount(), 1u);
        EXPECT_EQ(queue.GetChunk(0).m_ReadOffset, 904);
        EXPECT_EQ(queue.GetChunk(0).m_WriteOffset, 904);
        queue.Write(bytes.data(), 10);
        ASSERT_EQ(queue.GetChunkCount(), 1u);
        EXPECT_EQ(queue.GetChunk(0).m_WriteOffset, 914);
        uint8_t out[10] = {};
        ASSERT_EQ(queue.Read(out, 0, 10), 10u);
        EXPECT_EQ(out[9], bytes[9]);
    }
    {
        // Exactly a full first chunk: it stays, read to its end, until the next discard.
        ByteQueue queue;
        queue.Write(bytes.data(), 5000);
        EXPECT_EQ(queue.Discard(4096), 4096u);
        ASSERT_EQ(queue.GetChunkCount(), 2u);
        EXPECT_EQ(queue.GetChunk(0).m_ReadOffset, 4096);
        uint8_t out[2] = {};
        ASSERT_EQ(queue.Read(out, 0, 2), 2u);
        EXPECT_EQ(out[0], bytes[4096]);
        EXPECT_EQ(queue.Discard(1), 1u);
        ASSERT_EQ(queue.GetChunkCount(), 1u);
        EXPECT_EQ(queue.m_Size, 903u);
    }
    {
        // A queue of exactly one full chunk discarded past its end is emptied.
        ByteQueue queue;
        queue.Write(bytes.data(), 4096);
        EXPECT_EQ(queue.Discard(5000), 4096u);
        EXPECT_EQ(queue.GetChunkCount(), 0u);
        queue.Write(bytes.data(), 3);
        EXPECT_EQ(queue.m_Size, 3u);
    }
}

TEST(ByteQueueTest, EmptyQueueAndClear)
{
    ByteQueue queue;
    uint8_t out[4] = {};
    EXPECT_EQ(queue.Read(out, 0, 4), 0u);
    EXPECT_EQ(queue.Discard(4), 0u);
    queue.Clear();
    EXPECT_EQ(queue.m_Size, 0u);
    EXPECT_EQ(queue.GetChunkCount(), 0u);

    const std::vector<uint8_t> bytes = Pattern(9000);
    queue.Write(bytes.data(), 9000);
    EXPECT_EQ(queue.GetChunkCount(), 3u);
    queue.Clear();
    EXPECT_EQ(queue.m_Size, 0u);
    EXPECT_EQ(queue.GetChunkCount(), 0u);
    EXPECT_EQ(queue.Read(out, 0, 4), 0u);
}

} // namespace
