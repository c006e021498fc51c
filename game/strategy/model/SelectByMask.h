#pragma once
// The elements of a list picked by a 32-bit mask: element i is taken when bit
// i is set. Orders name ships of a fleet this way; elements from index 32 on
// cannot be named and are never taken.
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T> void SelectByMask(std::vector<T>& out, const std::vector<T>& list, uint32_t mask)
{
    const size_t count = list.size() < 32 ? list.size() : 32;
    for (size_t i = 0; i < count; ++i) {
        if ((mask & (1u << i)) != 0)
            out.push_back(list[i]);
    }
}
