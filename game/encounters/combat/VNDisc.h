#pragma once
// The Berserker's discs: ten kinds of small Von Neumann combat drones of the
// non-player side, carried by the Berserker and launched when it is
// threatened. Each kind does one thing: the fighting kinds hunt the nearest
// ship that is not friendly (then a populated planet that is not), the
// support kinds (Cloaker, Screamer, Shield) rally where the discs and the
// Berserker crowd most, and four kinds act on a pulse of their own: the
// EMPulsar shuts down what is near it, the Possessor turns all its banks on
// the largest boardable enemy near it, the Cloaker cloaks and the Shield
// shields the discs near them. A disc with no kind (10) only keeps its place
// in traffic.
//
// Every disc registers its own traffic record (1.2 x its bounding radius)
// and reports each new target to the battle's BerserkerEncounter.
//
// Lockstep: every choice walks the battle's ship list or a radius query in
// their order; the Possessor's sort by class is stable.
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/TargetRef.h"
#include "game/encounters/combat/VonNeumannNavigator.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <memory>

class ClassDesc;
class CombatPlayer;
class GameCombatSim;
class TrafficAgent;

class VNDisc : public Ship {
public:
    enum Kind : int32_t {
        KIND_ABSORBER = 0,
        KIND_POSSESSOR = 1,
        KIND_CLOAKER = 2,
        KIND_DISINTEGRATOR = 3,
        KIND_EMITTER = 4,
        KIND_EMPULSAR = 5,
        KIND_OPPRESSOR = 6,
        KIND_SCREAMER = 7,
        KIND_SHIELD = 8,
        KIND_TANK = 9,
        KIND_NONE = 10,
    };
    static constexpr int32_t kKindCount = 10;
    static constexpr float kTrafficScale = 1.2f;
    static constexpr float kRallyRadius = 50.0f;
    static constexpr float kCrowdRadius = 900.0f;
    static constexpr int32_t kMaxCounted = 200;
    static constexpr float kOppressorGap = 200.0f;

    // Registers its own traffic record on spawn, not the ship's.
    VNDisc();
    ~VNDisc() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    // The ship's update, its traffic record, the Normal stance; then a new
    // target when the old one has no live entity, and the approach.
    void Update() override;

    // The kind's target: a rally point for support discs, the nearest
    // unfriendly ship (else a populated unfriendly planet) for the others,
    // none for a disc without a kind.
    virtual TargetRef ChooseTarget();
    // A move order to the target, arriving at rest.
    virtual void Approach();
    // Takes the kind and builds the ship; false when it does not build.
    virtual bool Spawn(const ShipLaunchParams& record, int32_t kind);
    using ShipBase::Spawn;

    int32_t GetDiscKind() const { return m_DiscKind; }
    const TargetRef& GetTarget() const { return m_Target; }
    float GetNextPulse() const { return m_NextPulse; }
    TrafficAgent* GetTrafficRecord() const { return m_pTraffic.get(); }
    // Support discs rally: Cloaker, Screamer and Shield.
    static bool IsSupportKind(int32_t kind);

    static ClassDesc s_ClassDesc;

protected:
    // The battle time has reached the next pulse (always false outside a battle).
    bool IsPulseDue() const;
    void SetNextPulse(float delay);
    // A move order to the point, arriving at rest, as pending and executed order.
    void MoveTo(const Vec3& point);

private:
    void RefreshTraffic();
    TargetRef RallyPoint() const;
    TargetRef NearestUnfriendly() const;

    int32_t m_DiscKind = KIND_NONE;
    TargetRef m_Target;
    std::unique_ptr<TrafficAgent> m_pTraffic;
    VNCraftNavigator m_Navigator{*this, false};
    float m_NextPulse = 0.0f;
};

// Spawned with the energy absorber ("SLD_ErgAb") on every section.
class VNAbsorber : public VNDisc {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    bool Spawn(const ShipLaunchParams& record, int32_t kind) override;
    using ShipBase::Spawn;
    static ClassDesc s_ClassDesc;
};

// Every 4 s all its banks take the largest boardable unfriendly ship within
// 1000 and fire at once; with none its banks keep their targets.
class VNPossessor : public VNDisc {
public:
    static constexpr float kPeriod = 4.0f;
    static constexpr float kRange = 1000.0f;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    static ClassDesc s_ClassDesc;
};

// Every 0.5 s the discs of its player within 500 are told to cloak and the
// others to uncloak; on unspawn all of them uncloak.
class VNCloaker : public VNDisc {
public:
    static constexpr float kPeriod = 0.5f;
    static constexpr float kRange = 500.0f;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void OnUnspawn() override;
    static ClassDesc s_ClassDesc;
};

class VNDisintegrator : public VNDisc {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};

class VNEmitter : public VNDisc {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};

// Every 14 s an EMP of 15 seconds on every other side's ship within 250.
class VNEMPulsar : public VNDisc {
public:
    static constexpr float kPeriod = 14.0f;
    static constexpr float kRadius = 250.0f;
    static constexpr float kSeconds = 15.0f;
    static constexpr const char* kSound = "Sounds/SFX/von_empulsar.wav";
    static constexpr const char* kEffect = "Effects/VonEMPulsar.effect";
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    static ClassDesc s_ClassDesc;
};

// Holds station on its target's planet side, 200 clear of the target.
class VNOppressor : public VNDisc {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Approach() override;
    static ClassDesc s_ClassDesc;
};

// Spawned with quantum chaff ("CCC_QntChaf") on every section.
class VNScreamer : public VNDisc {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    bool Spawn(const ShipLaunchParams& record, int32_t kind) override;
    using ShipBase::Spawn;
    static ClassDesc s_ClassDesc;
};

// Every 0.5 s the discs of its player within 500 have their shields
// projected and the others not; on unspawn none of them.
class VNShield : public VNDisc {
public:
    static constexpr float kPeriod = 0.5f;
    static constexpr float kRange = 500.0f;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void OnUnspawn() override;
    static ClassDesc s_ClassDesc;
};

class VNTank : public VNDisc {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};

// The class of a kind (0-9); any other kind gives the plain VNDisc.
const ClassDesc& DiscClassForKind(int32_t kind);
// The section name of a kind ("_VNeumannDisc_Absorber" ...); the Tank's for
// any kind above 9 (and below 0).
const char* DiscSectionName(int32_t kind);
// "Species/_NPC/sections/" + DiscSectionName(kind) + ".shipsection".
std::string DiscSectionPath(int32_t kind);
// One section of the kind for the player and its species, every section's
// combat technologies holding the Mk IV shield, the improved cloak and the
// magnetic lattice armour.
ShipLaunchParams BuildDiscSpawnRecord(const CombatPlayer* player, int32_t kind);
