#pragma once
// A locust: a small kamikaze craft of a nest. Launched, it picks a target
// (PickLocustTarget) and an arm time 20 to 60 seconds on, circles the target
// at its hover point while its guns fire, then rams it for 1050 damage and
// dies. A locust that goes for the planet dives into it and lands once as a
// ground unit that ravages the planet (at most 20 a battle), then hunts
// ships. Without a target it hovers about its first live nest.
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/Ship.h"
#include "game/encounters/combat/CurvedNavigators.h"

#include <cstdint>

class Locust : public Ship {
public:
    static constexpr float kRamDamage = 1050.0f;
    static constexpr float kMinArmDelay = 20.0f;
    static constexpr int32_t kArmDelaySpread = 41;
    static constexpr float kHoverMargin = 100.0f;
    static constexpr float kMinHoverDistance = 200.0f;
    static constexpr float kIdleRadius = 10000.0f;
    static constexpr float kPopulationRate = 800000.0f;
    static constexpr float kInfrastructureRate = 0.08f;
    static constexpr float kGroundTime = 62.0f;

    Locust();
    // A launched locust still counted as out stops counting.
    ~Locust() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Draws its wander direction from the battle's twister, in creation order.
    void OnCreate() override;
    void OnSpawn() override;
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    void OnDeath() override;

    // The goal at the larger of (radius + 100) and 200 from the sphere's
    // centre along the wander direction, facing back along it (up +z),
    // moving with the velocity.
    CombatWaypoint HoverPoint(const Sphere& sphere, const Vec3& velocity) const;

    void MarkLaunched();
    bool IsLaunched() const { return m_bLaunched; }
    bool IsLanded() const { return m_bLanded; }
    float GetArmTime() const { return m_ArmTime; }
    void SetArmTime(float time) { m_ArmTime = time; }
    const Vec3& GetWanderDirection() const { return m_WanderDirection; }
    Actor* GetTarget() const;
    // Takes the target: aim point from the battle's seed, every bank on it,
    // the arm time drawn from the seed.
    void TakeTarget(Actor* target);
    const LocustNavigator& GetNavigator() const { return m_Navigator; }

    static ClassDesc s_ClassDesc;

private:
    void AimAllBanks(Actor& target, const Vec3& aim);
    void DropTarget();
    void Fly(const CombatWaypoint& goal, bool detour, bool curved, uint32_t amalgam);
    void DiveAt(Actor& planet);
    void StopCounting();

    LocustNavigator m_Navigator{*this};
    NetworkObjectRef m_Target;
    Vec3 m_Aim;
    float m_ArmTime = 0.0f;
    bool m_bLaunched = false;
    bool m_bLanded = false;
    bool m_bCounted = false;
    Vec3 m_WanderDirection{0.0f, 1.0f, 0.0f};
    uint32_t m_OwnAmalgam = 0;
};
