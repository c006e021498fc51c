#pragma once
// A crow of a crow's nest: a small drone of the non-player side that picks an
// enemy ship, gets behind it (swinging out 200 beyond it when it is nearer
// the nest than its prey), latches on within 300 and tows it to the nest
// point over the planet on a spring of rest length 150. A ship takes at most
// 1, 4 or 12 crows by class. While it tows, the crow answers queries as the
// planet does, so whatever leaves the planet out leaves the crow out too.
//
// The beam effect and the sounds are looks only; the tow force, the target
// choice and the brake on the prey are lockstep simulation.
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/TargetRef.h"
#include "game/encounters/combat/CurvedNavigators.h"

#include <cstdint>
#include <vector>

class EntityBase;
class Frame;
class GameCombatSim;
class ParticleSystemHandle;
class Sound3D;

class Crow : public Ship {
public:
    static constexpr float kRestLength = 150.0f;
    static constexpr float kLatchRange = 300.0f;
    static constexpr float kSwingBeyond = 200.0f;
    static constexpr float kPreyBrake = 0.95f;
    static constexpr const char* kBeamEffect = "effects/CrowTractorBeam_bullet.effect";
    static constexpr const char* kMuzzleSound = "Sounds/Weapons/bem_crow_tractor_muzzle.wav";
    static constexpr const char* kImpactSound = "Sounds/Weapons/bem_crow_tractor_impact.wav";
    static constexpr const char* kBeamNode = "tractorbeam";

    Crow();
    // Gives its place on the target back and stops towing.
    ~Crow() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    // Crows take no collision damage.
    float GetCollisionDamageFactor(const EntityBase* other) const override { return 0.0f; }

    // Its live target, or a fresh pick for its owner (which takes a place on
    // that ship); null when none is free.
    Actor* AcquireTarget();
    Actor* GetTarget() const;
    bool IsTowing() const { return m_bTowing; }
    bool IsApproaching() const { return m_bApproaching; }
    // The point of its last move order.
    const Vec3& GetGoal() const { return m_Goal; }
    // The force the tow puts on the target this frame (none at or past a
    // distance of 0.0001): along the beam, pulling past the rest length,
    // pushing inside it.
    static Vec3 TowForce(const Vec3& beam, float stiffness);

    void StartTowing();
    void StopTowing();

    static ClassDesc s_ClassDesc;

private:
    void MoveTo(const Vec3& point);
    void Steer(GameCombatSim& battle, Actor& target);
    void Tow(GameCombatSim& battle, Actor& target);
    Frame& BeamNode();
    void ReleaseTarget();

    CrowNavigator m_Navigator{*this};
    TargetRef m_Target;
    bool m_bCounted = false;
    bool m_bTowing = false;
    bool m_bApproaching = false;
    uint32_t m_SavedAmalgam = 0;
    Vec3 m_Goal;
    ParticleSystemHandle* m_pBeamEffect = nullptr;
    Sound3D* m_pImpactSound = nullptr;
};

// The ships a crow of that player may take: every ship of the battle's ship
// list not allied to the player (relation below 1) with fewer crows on it
// than its class allows (1 a destroyer, 4 a cruiser, 12 a dreadnought), in
// list order.
void CollectTowTargets(GameCombatSim& battle, int32_t playerIndex, std::vector<ShipBase*>& out);
ShipBase* PickTowTarget(GameCombatSim& battle, int32_t playerIndex);
bool HasTowTargets(GameCombatSim& battle, int32_t playerIndex);
// Crows a ship of that class takes at most.
int32_t TowCapacity(int32_t shipClass);
// The tow spring's stiffness for the entity: 7000 a cruiser, 12000 a
// dreadnought, 5000 a destroyer and anything that is no ship.
float TowStiffness(const EntityBase* entity);
// Where the crows haul their prey: over the planet in the battle plane, or
// the origin without a planet.
Vec3 NestPoint(const GameCombatSim& battle);
