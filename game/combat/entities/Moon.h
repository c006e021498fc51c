#pragma once
// The battle's moon.
#include "game/combat/entities/Actor.h"

class Moon : public Actor {
public:
    // Out of line so that the moon's type lives with its factory.
    const ClassDesc& GetClassDesc() const override;

    static ClassDesc s_ClassDesc;
};
