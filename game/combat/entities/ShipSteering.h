#pragma once
// A ship's steering callback: turns the movement controller's plain order
// into the targets of the steering step. It keeps formation speed, detours
// around traffic, faces what the fixed forward weapons aim at, banks
// destroyers into turns, keeps large ships near the battle plane and flies
// the roll manoeuvres the manoeuvre command asks for.
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/Steering.h"

#include <cstdint>
#include <memory>

class Ship;
class ShipDynamics;

// One full turn about the ship's forward axis.
struct RollManoeuvre {
    float m_Direction = 1.0f;
    float m_Rate = 0.0f;
    float m_EndTime = 0.0f;
    bool m_bDone = false;
};

class ShipSteering : public SteeringCallback {
public:
    // Bank angle per (forward speed x yaw rate) of a destroyer, and its limit.
    static constexpr float kBankFactor = 0.003f;
    static constexpr float kMaxBank = 1.2566371f; // 72 degrees
    // Within this (squared) distance of its order, the ship faces its targets.
    static constexpr float kFaceTargetsDistanceSq = 19600.0f;
    static constexpr float kTravelBias = 0.001f;
    // A follower this far ahead of its slot slows to kFollowerSlowFactor.
    static constexpr float kFollowerAheadLimit = 100.0f;
    static constexpr float kFollowerSlowFactor = 0.4f;
    static constexpr float kRollRateFactor = 0.6f;

    explicit ShipSteering(Ship& ship) : m_Ship(ship) {}
    ~ShipSteering() override = default;
    ShipSteering(const ShipSteering&) = delete;
    ShipSteering& operator=(const ShipSteering&) = delete;

    // The targets of this step: target starts as the controller's order and
    // limits as the ship's force limits; the detoured order is kept in the
    // controller's steering waypoint.
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

    // The formation's speed for this ship, lowered for a follower running
    // ahead of its slot (or a leader whose followers lag); false when the
    // ship flies on its own.
    bool ComputeFormationSpeed(const ShipMovement& nav, float& speed) const;
    // Points target at what the ship should face; returns the travel bias
    // (kTravelBias or 0).
    float ComputeFacing(const ShipMovement& nav, CombatWaypoint& target, const ShipDynamics& limits,
                        const Vec3& up, bool destroyer) const;
    const RollManoeuvre* GetRollManoeuvre() const { return m_pRoll.get(); }

    // Class distances of the facing rule and pitch limits (0: none).
    static float FacingDistance(int32_t shipClass);
    static float PitchLimit(int32_t shipClass);

private:
    // Starts, drops or ends the roll manoeuvre as the ship's manoeuvre kind
    // says; true when one runs this step.
    bool UpdateRoll(float now);
    void ApplyRoll(CombatWaypoint& target, float dt) const;
    // Steps 5 and 6 of the callback: the cruise or brake choice of both laws.
    void ChooseLinearTarget(CombatWaypoint& target, const ShipDynamics& limits, float bias, float dt) const;
    void ChooseAngularTarget(CombatWaypoint& target, const ShipDynamics& limits, float dt) const;

    Ship& m_Ship;
    int32_t m_ManeuverKind = 0;
    std::unique_ptr<RollManoeuvre> m_pRoll;
};
