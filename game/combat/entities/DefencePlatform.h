#pragma once
// A defence platform: a ShipBase (sections, turrets, shields, damage, EMP,
// cloak) that flies a slot on one of the planet's orbits instead of taking
// orders. It keeps itself upright and spins slowly, gives way in traffic by
// its own priority, and stays under the computer's hand until its player has
// no ordinary ships or reserves left, when the player takes control of it.
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/TrafficManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class DefencePlatform;
class ScriptReader;
class ShipLaunchParams;

// The platform's steering callback: the controller's order is replaced by the
// platform's slot on its orbit.
class DefencePlatformSteering : public SteeringCallback {
public:
    explicit DefencePlatformSteering(DefencePlatform& platform) : m_Platform(platform) {}
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

private:
    DefencePlatform& m_Platform;
};

class DefencePlatform : public ShipBase {
public:
    // A tilt below this (x^2 + y^2 of the orientation) counts as upright.
    static constexpr float kUprightTolerance = 1e-6f;

    DefencePlatform();
    // Leaves the platform list before the ship (and its orbit membership) goes.
    ~DefencePlatform() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Joins traffic with the platform priority, spreads its first think over
    // the update period and enters the platform list.
    void OnSpawn() override;
    // The traffic agent follows the body, then the ship's update and step.
    void Update() override;
    // Only keeps the think schedule: the orbit decides where the platform goes.
    void Think() override;
    // The ship's death effects, without a loss speech.
    void OnDeath() override;
    bool ReadScriptBlock(ScriptReader& reader) override { return ParseKeys(reader) == 0; }
    // The computer's until control is handed over, then the owner's rule.
    bool IsAIControlled() const override;
    bool AllowsManualLaunch() const override { return false; }

    // A platform block's creation keys (one section): the platform is built
    // but not spawned. Returns the reader's status.
    int ParseKeys(ScriptReader& reader);
    // Builds the platform from a launch record, without section joints.
    bool Load(const ShipLaunchParams& record);
    // The player takes the platform over: it becomes selectable and its
    // owner's AI rule applies from then on.
    void EnableControl();
    // The slot on the orbit (the ShipBase orbit, and the angle on it that the
    // orbit advances every frame): position at the class height, velocity along
    // the tangent at the orbit's speed; upright first, then a spin about the
    // vertical axis. Without an orbit the target is left as it is.
    void GetSteeringTarget(CombatWaypoint& target) const;
    // The height above the orbit's plane for the platform's class: classes
    // sharing an orbit keep clear of each other.
    float GetClassHeight() const;
    TrafficAgent& GetTrafficAgent() { return m_TrafficAgent; }

    // Every defence platform of the program in the order they entered it.
    static const std::vector<DefencePlatform*>& GetPlatforms() { return s_Platforms; }

    static ClassDesc s_ClassDesc;

private:
    void RefreshTrafficAgent();

    std::unique_ptr<DefencePlatformSteering> m_pSteering;
    TrafficAgent m_TrafficAgent{this};

    static std::vector<DefencePlatform*> s_Platforms;
};
