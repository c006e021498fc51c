#pragma once
// The battle's moon.
#include "game/combat/entities/Actor.h"

class Moon : public Actor {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }

    static ClassDesc s_ClassDesc;
};
