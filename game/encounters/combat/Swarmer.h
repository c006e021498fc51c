#pragma once
// The swarm's attack craft. A BasicSwarmer decides once a second: it keeps
// a live target (a planet target is chosen again), aims every bank at it,
// or, without one, follows its leader (the first queen of its player, else
// the first drone, else the first swarmer) to a point 20 beyond it. Its
// collisions do no damage. Swarmers and drones differ in whom they pick
// (ChooseTarget): the nearest ship within 3000 with fewer attackers than
// their limit (5 for a swarmer, 2 for a drone), else the nearest ship; then
// a swarmer goes for an attackable planet, a drone for a defence platform
// that is not drawing away from it, then the planet.
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/Ship.h"

class BasicSwarmer : public Ship {
public:
    static constexpr float kSearchRadius = 3000.0f;
    static constexpr int32_t kMaxCandidates = 512;
    static constexpr float kDecisionPeriod = 1.0f;
    static constexpr float kFollowBeyond = 20.0f;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void Update() override;
    float GetCollisionDamageFactor(const EntityBase* other) const override { return 0.0f; }

    // The target chosen now, or null; the basic craft chooses none.
    virtual Actor* ChooseTarget() { return nullptr; }
    // Step 1 of the kinds' choice: the nearest hostile ship within the search
    // radius under the attacker limit (or already its first bank's target),
    // else the nearest regardless; null without weapon banks.
    ShipBase* ChooseShipTarget(int32_t attackerLimit) const;
    // The leader it follows: its player's first SwarmQueen, else Drone, else
    // Swarmer (itself, it may be); null for none.
    Ship* FindLeader() const;

    Actor* GetTarget() const;
    void SetTarget(Actor* target);
    float GetNextDecision() const { return m_NextDecision; }
    // One decision at once (the per-second step without waiting).
    void Decide();

    static ClassDesc s_ClassDesc;

private:
    NetworkObjectRef m_Target;
    float m_NextDecision = 0.0f;
};

class Swarmer : public BasicSwarmer {
public:
    static constexpr int32_t kAttackerLimit = 5;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    Actor* ChooseTarget() override;
    // Other ships' fallback target searches pass it over.
    bool IsValidTarget() const override { return false; }

    static ClassDesc s_ClassDesc;
};

class Drone : public BasicSwarmer {
public:
    static constexpr int32_t kAttackerLimit = 2;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    Actor* ChooseTarget() override;

    static ClassDesc s_ClassDesc;
};
