#pragma once
// A node missile (and the strike rider, the same craft without the node
// charge): a one-way rider that chases its target and damages what it
// touches and everything around it. A node charge is fed by its carrier's
// node drive: undocking one burns the carrier out, and one destroyed on its
// runway takes the carrier with it.
#include "game/combat/munitions/RiderBase.h"

class NodeMissile : public RiderBase {
public:
    NodeMissile();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    void OnDeath() override;
    void OnCarrierLost() override { DestroySelf(); }
    bool TryLaunch() override;
    bool MayUndock() override;
    bool PrepareFire() override { return PlayPrefire(); }
    bool CanLaunch() const override;

    Actor* GetActorHit() const { return m_pActorHit; }
    bool HasHitPlanet() const { return m_pPlanetHit != nullptr; }

    static ClassDesc s_ClassDesc;

private:
    // The contact's damage: direct to the actor, to the planet as planet damage.
    void Strike(Actor& actor);

    PursuitNavigator m_Pursuit;
    Actor* m_pActorHit = nullptr;
    Planet* m_pPlanetHit = nullptr;
};
