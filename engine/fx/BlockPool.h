#pragma once
// A fixed pool of equal blocks with a free list threaded through the free
// blocks themselves: allocation and freeing are a few pointer moves and never
// touch the heap. A pool never grows; an empty pool gives null. One class per
// block size, so that the size is known at compile time.
//
// Blocks are handed out raw: callers construct their objects in them with
// placement new and destroy them before freeing. Main thread only.
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <size_t BlockSize> class BlockPool {
public:
    // Every block starts on this boundary, whatever is stored in it.
    static constexpr size_t kAlignment = alignof(std::max_align_t);
    static constexpr size_t kStride = (BlockSize + kAlignment - 1) / kAlignment * kAlignment;
    static_assert(BlockSize >= sizeof(void*), "a free block holds the link to the next one");

    // Allocates capacity blocks.
    explicit BlockPool(int capacity) : m_bOwnsMemory(true)
    {
        if (capacity > 0) {
            m_pBlocks = static_cast<uint8_t*>(
                ::operator new(kStride* size_t(capacity), std::align_val_t(kAlignment), std::nothrow));
            if (m_pBlocks)
                m_Capacity = capacity;
            else
                LogWarning("BlockPool: no memory for %d blocks of %zu bytes\n", capacity, kStride);
        }
        LinkAll();
    }
    // Uses the caller's memory (capacity * kStride bytes, aligned to kAlignment),
    // which must outlive the pool and is not freed by it.
    BlockPool(void* memory, int capacity) : m_bOwnsMemory(false)
    {
        if (memory && capacity > 0) {
            m_pBlocks = static_cast<uint8_t*>(memory);
            m_Capacity = capacity;
        }
        LinkAll();
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    virtual ~BlockPool()
    {
        if (m_bOwnsMemory && m_pBlocks)
            ::operator delete(m_pBlocks, std::align_val_t(kAlignment));
    }

    // The first free block, or null when every block is in use.
    void* Alloc()
    {
        void* block = m_pFreeList;
        if (block) {
            m_pFreeList = *static_cast<void**>(block);
        } else if (m_Untouched < m_Capacity) {
            // The free list ends where the blocks never handed out begin:
            // they are taken in address order, as if threaded from the start.
            block = m_pBlocks + kStride * size_t(m_Untouched++);
        } else {
            return nullptr;
        }
        ++m_Used;
        return block;
    }
    // Puts a block of this pool back at the head of the free list. Null and
    // addresses that are not a block of this pool are refused with a log line,
    // so a stray pointer cannot corrupt the list.
    void Free(void* block)
    {
        if (!block)
            return;
        if (!Owns(block)) {
            LogWarning("BlockPool::Free: %p is not a block of this pool\n", block);
            return;
        }
        *static_cast<void**>(block) = m_pFreeList;
        m_pFreeList = block;
        --m_Used;
    }
    // True when the address is the start of one of the pool's blocks.
    bool Owns(const void* block) const
    {
        const uint8_t* p = static_cast<const uint8_t*>(block);
        if (!m_pBlocks || p < m_pBlocks || p >= m_pBlocks + kStride * size_t(m_Capacity))
            return false;
        return size_t(p - m_pBlocks) % kStride == 0;
    }

    int GetUsed() const { return m_Used; }
    int GetCapacity() const { return m_Capacity; }
    bool OwnsMemory() const { return m_bOwnsMemory; }

private:
    // Every block is free. The blocks never handed out are not threaded
    // through: linking them all would touch every page of a large pool (the
    // particle pools are built before main in every process).
    void LinkAll()
    {
        m_pFreeList = nullptr;
        m_Untouched = 0;
    }

    bool m_bOwnsMemory = false;
    int m_Used = 0;
    int m_Capacity = 0;
    uint8_t* m_pBlocks = nullptr;
    void* m_pFreeList = nullptr;
    // Blocks from this index on have never been handed out.
    int m_Untouched = 0;
};
