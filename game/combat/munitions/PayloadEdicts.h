#pragma once
// The launchers of the eleven payload kinds, as the munitions make them for
// every gun, for the planet's launchers and for each player's burster
// shrapnel. Bolts, siege masses, missiles, torpedoes, mines, beams, chain
// lightning, node cannons, grapples and the wraith's arming act here; the other kinds keep the least
// form of PayloadEdict until their products fly (riders, whose launcher
// stays RiderEdict, with the rider craft).
#include "game/combat/entities/PayloadEdict.h"

#include <cstdint>
#include <memory>
#include <string>

class BoltPayload;
class ClassDesc;
class CombatPlayer;
class GameCombatSim;
class SiegePayload;

// The factory the munitions install in PayloadEdict: the class of the
// weapon's payload kind; false, with a log line, without a weapon or for a
// kind outside 0 to 10.
bool CreatePayloadEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex,
                        std::shared_ptr<PayloadEdict>& out);

// The battle a launcher fires into: its owner's, else the running one.
GameCombatSim* GetEdictBattle(const PayloadEdict& edict);

// One beam from the muzzle for the weapon's volley duration.
class BeamEdict : public PayloadEdict {
public:
    BeamEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    void Fire(const FireRecord& record) override;
};

// Lightning needs a live target that is neither the launcher nor its own
// player's.
class ChainLightningEdict : public PayloadEdict {
public:
    ChainLightningEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    void Fire(const FireRecord& record) override;
};

// Bolts lead their target; the owner's technologies raise their damage
// (warheads for scaled rounds, neutronium for plain bullets) and their mass.
class BoltEdict : public PayloadEdict {
public:
    BoltEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    // One bolt into the battle's list, at the muzzle plus the offset, turned
    // by the record's aim within the muzzle's orientation.
    void Fire(const FireRecord& record) override;
    // Burster and thumper rounds stop at their aim point; a shot at the
    // planet reaches "range_planet"; any other "range".
    float GetRangeFor(const Vec3& launchPoint, const TargetRef& target) const;
    const BoltPayload* GetBoltPayload() const;

    float m_DamageBonus = 0.0f;
    float m_MassBonus = 0.0f;
};

// Mines and missiles keep the launcher's species' model of their payload,
// which the munition loads when it is made.
class MineEdict : public PayloadEdict {
public:
    MineEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    // A mine laid at the muzzle itself (the offset is not used), with no
    // target: it finds its own.
    void Fire(const FireRecord& record) override;

    std::string m_ModelPath;
};

class MissileEdict : public PayloadEdict {
public:
    MissileEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    // A missile at the muzzle plus the offset, after the record's target
    // (a plain point when there is no actor).
    void Fire(const FireRecord& record) override;

    std::string m_ModelPath;
};

class TorpedoEdict : public PayloadEdict {
public:
    TorpedoEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    void Fire(const FireRecord& record) override;
};

// Throws a tumbling siege mass from the muzzle.
class SiegeEdict : public PayloadEdict {
public:
    SiegeEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    void Fire(const FireRecord& record) override;
    const SiegePayload* GetSiegePayload() const;
};

// One grapple out at a time: the bank waits while it lives.
class GrappleEdict : public PayloadEdict {
public:
    GrappleEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    // One grapple from the muzzle; nothing while the live grapple exists.
    void Fire(const FireRecord& record) override;
    bool IsReady() const override { return !m_LiveGrapple.Get(); }
    bool HasLiveGrapple() const override { return m_LiveGrapple.Get() != nullptr; }
    void ReleaseGrapple() override;

    // The grapple this bank has out (the grapple entities set it).
    NetworkObjectRef m_LiveGrapple;
};

// Creates nothing: a firing Wraith is engaged against a hostile living planet.
class WraithEdict : public PayloadEdict {
public:
    WraithEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    void Fire(const FireRecord& record) override;
};

// A rider gun's runway: one rider docked at the gun's first muzzle, spawned
// with the ship, launched when the gun fires, and docked again when a rider
// comes back to this runway.
class RiderEdict : public PayloadEdict {
public:
    RiderEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    // Makes the payload's "entity_type" rider and docks it at the muzzle,
    // unless the runway holds a rider already.
    void PrepareRider(Frame* muzzle) override;
    // At the ship's spawn: the docked rider spawns with it.
    void Fire(const FireRecord& record) override;
    // The volley: the docked rider launches itself and the runway lets it go.
    void LaunchRider() override;
    bool IsReady() const override;
    bool PrepareFire() override;
    void SetRiderTarget(const TargetRef& target) override;
    bool HasLiveRider() const override { return m_Rider.Get() != nullptr; }
    // The ship leaves the world: so does its docked rider.
    void UnspawnRider() override;

    class RiderBase* GetRider() const;
};

// One strike at the bank's target point.
class NodeCannonEdict : public PayloadEdict {
public:
    NodeCannonEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex);

    void Fire(const FireRecord& record) override;
};

// Creates, initialises, aims and launches a guided munition of the class;
// null, with a log line, without a battle, a muzzle or a guided payload.
class MissileBase;
MissileBase* FireGuidedMunition(PayloadEdict& edict, const ClassDesc& munitionClass, const FireRecord& record,
                                bool aimed, bool withOffset);

// The launch kinematics of thrown munitions: mass x (muzzle speed x the
// muzzle's forward axis + the launcher's velocity).
Vec3 LaunchMomentum(const PayloadEdict& edict, const Frame& muzzle, float mass);
