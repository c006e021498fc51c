#pragma once
// A swarm hive: a carrier that sits where it arrived (its motion locked),
// fights aggressively and launches SWARM_LAUNCH_COUNT of its swarmers every
// SWARM_LAUNCH_PERIOD seconds from the runways nearest it. Its arrival clears
// the rocks it would sit in. When it is destroyed, its mother larva escapes
// with a chance of 0.5 on the battle's seed.
#include "game/combat/entities/Ship.h"

class SwarmHive : public Carrier {
public:
    // The chance that a dying hive leaves a larva behind.
    static constexpr float kLarvaEscapeChance = 0.5f;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void Update() override;
    void OnDeath() override;

    float GetNextLaunch() const { return m_NextLaunch; }
    void SetNextLaunch(float time) { m_NextLaunch = time; }

    static ClassDesc s_ClassDesc;

private:
    float m_NextLaunch = 0.0f;
};
