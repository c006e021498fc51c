#pragma once
// The launcher a gun holds for its weapon: it turns the gun's shots into
// what the payload does. Until the munitions land every kind is in its least
// form: a shot takes the payload's damage to the aimed point of its target
// after the flight time distance / muzzle_speed (at once for beams, chain
// lightning, node cannons and a speed of 0), through the battle's ShotQueue.
// Riders are counted, not flown: a prepared rider becomes ready when the ship
// spawns (Fire) and its launch is a hit on the rider's target.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/TargetRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class Frame;
class Weapon;

// One muzzle's shot as the gun hands it over.
struct FireRecord {
    Frame* m_pMuzzle = nullptr;
    // The launch point's offset from the muzzle, in world orientation.
    Vec3 m_Offset;
    // The burst and volley deviation.
    Mat3 m_Aim;
    TargetRef m_Target;
};

class PayloadEdict {
public:
    // The launcher for the weapon's payload kind; false, with a log line and
    // out left empty, without a weapon or for an unknown kind.
    static bool Create(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex,
                       std::shared_ptr<PayloadEdict>& out);

    PayloadEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);
    virtual ~PayloadEdict() = default;
    PayloadEdict(const PayloadEdict&) = delete;
    PayloadEdict& operator=(const PayloadEdict&) = delete;

    // Places a new rider at the muzzle; nothing but for riders.
    virtual void PrepareRider(Frame* muzzle) {}
    virtual void Fire(const FireRecord& record);
    virtual void LaunchRider() {}
    virtual bool IsReady() const { return true; }
    // The target a carried rider will go for.
    virtual void SetRiderTarget(const TargetRef& target) {}
    virtual bool HasLiveRider() const { return false; }
    virtual void UnspawnRider() {}

    // The payload's damage at that distance: the range table of bolts and
    // torpedoes (the rule the automatic resolution shares), else the flat
    // damage of the payload (0 for kinds without one).
    float GetDamageAt(float distance) const;
    // Seconds from the shot to the hit.
    float GetFlightTime(float distance) const;
    int32_t GetKind() const;
    Actor* GetOwner() const;
    void ResetOwner() { m_Owner.Reset(); }
    const Weapon* GetWeapon() const { return m_pWeapon; }
    int32_t GetPlayerIndex() const { return m_PlayerIndex; }
    void SetPlayerIndex(int32_t index) { m_PlayerIndex = index; }
    // Bolts, missiles and torpedoes fly long enough to need a lead; beams,
    // chain lightning and node cannons strike at once, and the rest go
    // after their target themselves.
    bool IsAimedWithLead() const { return m_bAimedWithLead; }

    NetworkObjectRef m_Owner;
    const Weapon* m_pWeapon = nullptr;
    int32_t m_Species = 0;
    int32_t m_PlayerIndex = -1;
    bool m_bAimedWithLead = false;
    NetworkObjectRef m_Rider;

protected:
    // Queues the hit of a shot from the point toward the target.
    bool QueueHit(const Vec3& from, const TargetRef& target);
};

// Carried riders: one prepared per muzzle, ready once the ship spawns,
// launched at the target the gun gave last.
class RiderEdict : public PayloadEdict {
public:
    using PayloadEdict::PayloadEdict;

    void PrepareRider(Frame* muzzle) override;
    void Fire(const FireRecord& record) override;
    void LaunchRider() override;
    bool IsReady() const override { return m_ReadyRiders > 0; }
    void SetRiderTarget(const TargetRef& target) override { m_RiderTarget = target; }
    bool HasLiveRider() const override { return m_ReadyRiders > 0; }
    void UnspawnRider() override;

    int32_t GetPreparedRiders() const { return static_cast<int32_t>(m_Prepared.size()); }
    int32_t GetReadyRiders() const { return m_ReadyRiders; }

private:
    std::vector<Frame*> m_Prepared;
    int32_t m_ReadyRiders = 0;
    TargetRef m_RiderTarget;
};
