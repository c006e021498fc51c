#pragma once
// The system killer: one huge ship of the non-player side that flies to a
// stand-off point before the battle's planet and, late in the battle, burns
// it with its planet-destroying beam (SystemKillerEncounter times and aims
// it). Every player sees it whatever the sensors. Traffic sees it as three
// spheres along its hull, set 250 back along its forward axis, and it steers
// straight for its order through the traffic detour.
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TrafficManager.h"

#include <cstdint>

// Flies the movement order's position and facing through the traffic
// detour with the ship's force limits.
class SystemKillerNavigator final : public SteeringCallback {
public:
    explicit SystemKillerNavigator(ShipBase& ship) : m_Ship(ship) {}
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

private:
    ShipBase& m_Ship;
};

class SystemKiller : public ShipBase {
public:
    static constexpr const char* kSectionPath = "Species/_NPC/sections/_SystemKiller.shipsection";
    // The three spheres lie 0.35 of the bounding radius apart and are shifted
    // this far back along the hull.
    static constexpr float kSphereOffset = 0.35f;
    static constexpr float kSphereShift = 250.0f;

    SystemKiller();
    ~SystemKiller() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The ship's spawn, then its three spheres join the battle's traffic.
    void OnSpawn() override;
    void Update() override;
    // The ship's bookkeeping, then it explodes as a platform does.
    void OnDeath() override;

    const TrafficAgent& GetTrafficSphere(int32_t index) const { return m_Spheres[index]; }

    static ClassDesc s_ClassDesc;

private:
    void UpdateSpheres();

    TrafficAgent m_Spheres[3]{TrafficAgent(this), TrafficAgent(this), TrafficAgent(this)};
    SystemKillerNavigator m_Navigator{*this};
};
