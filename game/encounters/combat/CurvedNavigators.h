#pragma once
// Navigators that turn a monster nose first toward its goal on a curve
// instead of sliding to it: the crow of a crow's nest (CrowNavigator) and
// the locust (LocustNavigator). Both rest on one rule, CurvedHeading.
//
// Each step the ship's movement controller hands the navigator its order;
// the navigator leaves the steering targets: the ship's own place with its
// nose's velocity at top speed, and the orientation to turn to. A ship with
// no velocity, or whose heading lies along the up vector, keeps its present
// orientation.
#include "engine/core/Math.h"
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/TrafficManager.h"

class ShipBase;

// normalise(w d + (1 - w) (d x (d x v))) with d the unit direction to the
// goal, v the unit velocity and w = |d . v|: d when flying straight at or
// away from the goal, -v when flying square across the line to it. Zero
// when the rule gives no direction (no velocity, or the goal reached).
Vec3 CurvedHeading(const Vec3& position, const Vec3& velocity, const Vec3& goal);

// The steering targets of the curved approach toward the goal with the up
// vector: ship's place, velocity along its nose at top speed, orientation
// facing the curved heading (kept when no basis can be formed).
void CurvedPose(const ShipBase& ship, const CombatWaypoint& goal, const Vec3& up, float topSpeed,
                CombatWaypoint& out);

class CrowNavigator final : public SteeringCallback {
public:
    explicit CrowNavigator(ShipBase& crow) : m_pCrow(&crow) {}

    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;
    // A hunting crow rolls: its up is the reverse of its present up.
    void SetApproaching(bool on) { m_bApproaching = on; }
    const MovementPlan& GetDetour() const { return m_Detour; }

private:
    ShipBase* m_pCrow = nullptr;
    bool m_bApproaching = false;
    MovementPlan m_Detour;
};

class LocustNavigator final : public SteeringCallback {
public:
    // Within this of its order's own point, a locust without the curved
    // approach takes the order's orientation.
    static constexpr float kFacePointDistance = 100.0f;

    explicit LocustNavigator(ShipBase& locust) : m_pLocust(&locust) {}

    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

    // Steer around the battle's traffic; fly the curved approach.
    bool m_bDetour = true;
    bool m_bCurvedApproach = true;
    // What the last detour gave (all zero without one).
    const MovementPlan& GetDetour() const { return m_Detour; }

private:
    ShipBase* m_pLocust = nullptr;
    MovementPlan m_Detour;
};

// The order passed through the battle's traffic when the controller has a
// traffic entry and detour is asked for; else unchanged, with the plan all zero.
CombatWaypoint DetourGoal(ShipMovement& nav, bool detour, MovementPlan& outPlan);
