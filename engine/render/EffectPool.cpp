/*
 * Keeps one byte vector per shared parameter name; Declare makes or enlarges it, and Find looks
 * without creating one.
 */
#include "engine/render/EffectPool.h"

std::vector<uint8_t>* EffectPool::Declare(const std::string& name, size_t size)
{
    std::vector<uint8_t>& value = m_Values[name];
    if (value.size() < size)
        value.resize(size, 0);
    return &value;
}

const std::vector<uint8_t>* EffectPool::Find(const std::string& name) const
{
    auto found = m_Values.find(name);
    return found == m_Values.end() ? nullptr : &found->second;
}
