#pragma once
// The launcher a gun holds for its weapon: it turns the gun's shots into
// what the payload does, and is the shared context (owner, weapon, player,
// flags word) of everything it puts into the battle. The munitions library
// installs the factory that makes each kind's own class at start-up; a kind
// whose product has not landed yet keeps the least form here: a shot takes
// the payload's damage to the aimed point of its target after the flight
// time distance / muzzle_speed (at once for a speed of 0), through the
// battle's ShotQueue. Riders exist only with the munitions (their
// RiderEdict): without them a rider gun prepares and launches nothing.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/TargetRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class Frame;
class Payload;
class PayloadEdict;
class Weapon;

// Makes the launcher of a weapon whose payload kind is known (0 to 10).
using PayloadEdictFactory = bool (*)(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex,
                                     std::shared_ptr<PayloadEdict>& out);

// One muzzle's shot as the gun hands it over.
struct FireRecord {
    Frame* m_pMuzzle = nullptr;
    // The launch point's offset from the muzzle, in world orientation.
    Vec3 m_Offset;
    // The burst and volley deviation.
    Mat3 m_Aim;
    TargetRef m_Target;
};

// Always made shared (Create): its products hold it through EdictRef.
class PayloadEdict : public std::enable_shared_from_this<PayloadEdict> {
public:
    // The launcher for the weapon's payload kind; false, with a log line and
    // out left empty, without a weapon or for an unknown kind.
    static bool Create(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex,
                       std::shared_ptr<PayloadEdict>& out);
    // Installed once at start-up by the munitions; null falls back to the
    // least forms.
    static void SetFactory(PayloadEdictFactory factory);
    // The flags word every damage of the weapon's products carries: the
    // turret size + 1 in bits 28-31 for energy and torpedo weapons, 0x80
    // tractor beam, 0x8 beam, 0x20 shield breaker, 0x40 leech round,
    // 0x1000000 corrosive and 0x2000000 nanite missiles, 0x10 for any turret
    // larger than tiny.
    static uint32_t ComputeFlags(const Weapon& weapon);

    PayloadEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);
    virtual ~PayloadEdict() = default;
    PayloadEdict(const PayloadEdict&) = delete;
    PayloadEdict& operator=(const PayloadEdict&) = delete;

    // Places a new rider at the muzzle; nothing but for riders.
    virtual void PrepareRider(Frame* muzzle) {}
    virtual void Fire(const FireRecord& record);
    virtual void LaunchRider() {}
    virtual bool IsReady() const { return true; }
    // Asked right before a volley, after IsReady: a rider gets ready to go
    // (a shuttle turns to the planet, a pod picks its spot); false holds fire.
    virtual bool PrepareFire() { return true; }
    // The target a carried rider will go for.
    virtual void SetRiderTarget(const TargetRef& target) {}
    virtual bool HasLiveRider() const { return m_Rider.Get() != nullptr; }
    virtual void UnspawnRider() {}
    // The grapple the launcher has out, and its release (deferred destruction).
    virtual bool HasLiveGrapple() const { return false; }
    virtual void ReleaseGrapple() {}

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
    const Payload* GetPayload() const { return m_pPayload; }
    uint32_t GetFlags() const { return m_Flags; }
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
    uint32_t m_Flags = 0;
    // The weapon's payload definition; every kind but the wraith keeps it.
    const Payload* m_pPayload = nullptr;
    // A rider gun's prepared rider: the one docked at its runway.
    NetworkObjectRef m_Rider;

protected:
    // Queues the hit of a shot from the point toward the target.
    bool QueueHit(const Vec3& from, const TargetRef& target);
};

// A counted hold on an edict: munitions and bolts keep the edict that made
// them alive after its gun is gone.
class EdictRef {
public:
    // Lets go of the old edict and holds the new one.
    void Assign(const std::shared_ptr<PayloadEdict>& edict) { m_pEdict = edict; }
    void Reset() { m_pEdict.reset(); }
    PayloadEdict* Get() const { return m_pEdict.get(); }
    const std::shared_ptr<PayloadEdict>& GetShared() const { return m_pEdict; }

private:
    std::shared_ptr<PayloadEdict> m_pEdict;
};
