#pragma once
// What weapons need of a body to pick it as a target: how many weapons hold
// it now (filters refuse a body whose count reached their limit) and the
// target classes the filters test.
#include "engine/core/sim/Entity.h"

#include <cstdint>

class TargetableEntity : public PhysicalEntity {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }

    int32_t GetTargetedByCount() const { return m_TargetedByCount; }
    uint8_t GetTargetClassBits() const { return m_TargetClassBits; }

    static ClassDesc s_ClassDesc;

protected:
    int32_t m_TargetedByCount = 0;
    // Bits 0 to 2; plain targetable bodies are class 0.
    uint8_t m_TargetClassBits = 1;
};
