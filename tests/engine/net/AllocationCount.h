#pragma once
// Counts the bytes that operator new hands out on the current thread while an
// AllocationCount is alive (AllocationCount.cpp replaces the global operator new
// of the network test program). For tests that bound what untrusted input costs.
#include <cstddef>

namespace nettest {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Bytes allocated since construction, frees not subtracted.
    size_t Bytes() const;
    // The largest single allocation since construction.
    size_t Largest() const;
};

} // namespace nettest
