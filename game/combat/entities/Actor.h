#pragma once
// The base of every body of a battle: ships, the planet, terrain. An actor
// belongs to a player of the battle (its index in the battle's player table,
// -1 for none) and carries its health. The battle's rules ask an actor for
// its owner; everything else an actor does is its own class's business.
#include "engine/core/sim/Entity.h"

#include <cstdint>

class Actor : public PhysicalEntity {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;

    int32_t GetPlayerIndex() const { return m_PlayerIndex; }
    void SetPlayerIndex(int32_t index) { m_PlayerIndex = index; }
    float GetHealth() const { return m_Health; }
    void SetHealth(float health) { m_Health = health; }
    const Vec3& GetPosition() const { return m_Position; }
    void SetPosition(const Vec3& position) { m_Position = position; }
    // The death step the battle runs for an actor it queued as killed.
    virtual void OnKilled() { m_bDead = true; }
    bool IsDead() const { return m_bDead; }

    static ClassDesc s_ClassDesc;

protected:
    int32_t m_PlayerIndex = -1;
    float m_Health = 1.0f;
    Vec3 m_Position = {0.0f, 0.0f, 0.0f};
    bool m_bDead = false;
};
