#pragma once
// The battle's terrain bodies as the battle places them: the asteroid belt
// (a ring field), the moon and the node points. Their models, collision and
// the rules of each join these classes as they are built; here they carry
// where they lie, which is part of the battle's synchronised state.
#include "game/combat/entities/Actor.h"

#include <cstdint>
#include <string>

// A ring of asteroids around the battle's centre.
class AsteroidField : public Actor {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;

    float m_InnerRadius = 0.0f;
    float m_OuterRadius = 0.0f;

    static ClassDesc s_ClassDesc;
};

class Moon : public Actor {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }

    static ClassDesc s_ClassDesc;
};

// A node line's end in the battle: where ships of the node drives come and go.
class NodePoint : public Actor {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;

    int32_t m_NodeId = 0;
    int32_t m_LinkId = -1;
    float m_Threshold = 0.0f;
    std::string m_Name;

    static ClassDesc s_ClassDesc;
};
