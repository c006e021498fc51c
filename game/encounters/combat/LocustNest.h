#pragma once
// A locust nest: a carrier of 500 locusts on its "LocustLauncher" runways.
// While fewer than 100 of the battle's locusts are out, it launches one a
// frame from the runway nearest the target it would pick. Its own locusts
// pass through it. When it dies, the planet gains
// LOCUSTNEST_DEATH_RESOURCE_BONUS resources. Its resources come from the
// strategy side and go back unchanged while it lives.
#include "game/combat/entities/Ship.h"

#include <cstdint>

class LocustNest : public Carrier {
public:
    static constexpr int32_t kLocustCount = 500;
    static constexpr float kRunwayLength = 200.0f;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    void OnDeath() override;
    void OnFighterLaunched(EntityBase* fighter) override;

    // Its runways and its 500 locusts, built from the locust record.
    void Arm();
    int32_t GetResources() const { return m_Resources; }
    void SetResources(int32_t resources) { m_Resources = resources; }

    static ClassDesc s_ClassDesc;

private:
    int32_t m_Resources = 0;
};
