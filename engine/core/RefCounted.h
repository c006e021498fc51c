#pragma once
// Base of shared resources: an intrusive count that starts at 1 (the creator's
// reference) and deletes the object when the last reference is released.
// Main thread only; the count is not atomic.
#include <cstdint>

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    int AddRef() { return ++m_RefCount; }
    // Returns the new count; at 0 the object has been deleted.
    int Release()
    {
        int count = --m_RefCount;
        if (count == 0)
            delete this;
        return count;
    }
    int GetRefCount() const { return m_RefCount; }

private:
    int32_t m_RefCount = 1;
};

// Releases a reference and clears the pointer.
template <typename T> void SafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}
