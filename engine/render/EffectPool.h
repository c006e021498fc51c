#pragma once
// The values of the parameters that effect files declare shared: one value per
// name for every effect of the effect library. Whatever effect sets a shared
// parameter, every effect that uses it uploads that value at BeginPass; so a
// scene writes its camera and lights once and every material reads them.
#include "engine/core/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class EffectPool : public RefCounted {
public:
    // The storage of a shared parameter: made zero-filled on first use and
    // grown to the largest size any effect asks for. The returned object stays
    // at its address while the pool lives.
    std::vector<uint8_t>* Declare(const std::string& name, size_t size);
    // Null when no effect declared the name.
    const std::vector<uint8_t>* Find(const std::string& name) const;
    size_t GetCount() const { return m_Values.size(); }

private:
    std::map<std::string, std::vector<uint8_t>> m_Values;
};
