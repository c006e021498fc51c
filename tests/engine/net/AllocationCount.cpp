#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int t_Counting = 0;
thread_local size_t t_Bytes = 0;
thread_local size_t t_Largest = 0;

void* AllocateOrNull(size_t size) noexcept
{
    if (t_Counting > 0) {
        t_Bytes += size;
        if (size > t_Largest)
            t_Largest = size;
    }
    return std::malloc(size ? size : 1);
}

void* Allocate(size_t size)
{
    void* block = AllocateOrNull(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

// Every form that pairs with the plain deletes below is replaced, so blocks of
// each kind go back to the allocator they came from (the aligned forms keep the
// library's own pair).
void* operator new(size_t size)
{
    return Allocate(size);
}

void* operator new[](size_t size)
{
    return Allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

namespace nettest {

AllocationCount::AllocationCount()
{
    if (t_Counting++ == 0) {
        t_Bytes = 0;
        t_Largest = 0;
    }
}

AllocationCount::~AllocationCount()
{
    --t_Counting;
}

size_t AllocationCount::Bytes() const
{
    return t_Bytes;
}

size_t AllocationCount::Largest() const
{
    return t_Largest;
}

} // namespace nettest
