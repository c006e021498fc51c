#pragma once
// What a gun, a bank or a ship's order aims at: an entity link with a hit
// position and radius, and flag bits (bit 0 the position is in fixed world
// space, bit 1 there is a target, bit 2 force fire).
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"

#include <cstdint>

class Actor;

struct TargetRef {
    static constexpr uint8_t FLAG_FIXED_SPACE = 0x01;
    static constexpr uint8_t FLAG_HAS_TARGET = 0x02;
    static constexpr uint8_t FLAG_FORCE_FIRE = 0x04;

    NetworkObjectRef m_Link;
    Vec3 m_HitPosition;
    float m_HitRadius = 0.0f;
    uint8_t m_Flags = 0;

    // The actor the link resolves to; null when empty or gone.
    Actor* GetActor() const;
    void Clear() { *this = TargetRef(); }
    // Same entity (two empty links count as equal), same hit position and
    // radius, same fixed-space and has-target bits; force fire is not compared.
    bool operator==(const TargetRef& other) const;
};
