#pragma once
// The battle's asteroid belt: a ring field around the battle's centre.
#include "game/combat/entities/Actor.h"

#include <cstdint>

class AsteroidField : public Actor {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;

    float m_InnerRadius = 0.0f;
    float m_OuterRadius = 0.0f;

    static ClassDesc s_ClassDesc;
};
