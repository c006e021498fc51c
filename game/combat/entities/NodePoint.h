#pragma once
// A node line's end in the battle: where ships of the node drives come and go.
#include "game/combat/entities/Actor.h"

#include <cstdint>
#include <string>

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
