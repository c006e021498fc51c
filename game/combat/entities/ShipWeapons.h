#pragma once
// A ship's weapon banks. Each bank block of a section becomes a
// SectionGunBank on the section (its mounts and chosen weapon) and a
// WeaponBank of the ship's ShipWeapons (its guns, group and hold-fire state).
#include "engine/core/Math.h"
#include "game/combat/entities/FireListener.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/entities/WeaponState.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class Frame;
class GameCombatSim;
class Gun;
class Model;
class ShipBase;
class Weapon;
class TargetGrid;
struct SectionBank;
struct SectionMount;

// One bit per bank: word s holds the banks of section s, bit b bank b of it.
struct BankMask {
    uint32_t m_Words[3] = {0, 0, 0};

    void Set(int32_t section, int32_t bank, bool on = true);
    bool Test(int32_t section, int32_t bank) const;
    bool IsEmpty() const { return (m_Words[0] | m_Words[1] | m_Words[2]) == 0; }
    bool operator==(const BankMask& other) const = default;
};

// A bank's build record: mount count, first turret index, section index and
// bank index within the section.
struct BankBuildRecord {
    int32_t m_MountCount = 0;
    int32_t m_FirstTurret = 0;
    int32_t m_Section = 0;
    int32_t m_Bank = 0;
};

// The bank records a ship hands its weapons: at most 64.
struct BankArray {
    static constexpr int32_t kMaxBanks = 64;
    BankBuildRecord m_Entries[kMaxBanks];
    int32_t m_Count = 0;
};

// One mount of a section's bank: the definition's mount, its bank, the node
// frame on the section model and the arc limits.
struct MountRecord {
    const SectionMount* m_pMount = nullptr;
    const SectionBank* m_pBank = nullptr;
    Frame* m_pNode = nullptr;
    float m_MinAzimuth = 0.0f;
    float m_MaxAzimuth = 0.0f;
    float m_MinInclination = 0.0f;
    float m_MaxInclination = 0.0f;
};

class SectionGunBank {
public:
    // The mounts from the definition, and the weapon: the one given by id
    // when known, else the bank's own, else the default of its turret class
    // and size.
    void ChooseWeapon(const SectionBank& bank, const std::vector<SectionMount>& mounts, int32_t weaponId);
    // Finds each mount's node on the section model (none when absent).
    void AttachToModel(Model* model);
    uint32_t SyncLogState() const;

    const SectionBank* m_pBank = nullptr;
    std::vector<MountRecord> m_Mounts;
    const Weapon* m_pWeapon = nullptr;
};

class ShipWeapons;
class TargetingOptions;

// A group of guns built on one bank block: all fire the same weapon and take
// the same orders. The bank never owns its guns; they stay in the ship's list.
class WeaponBank {
public:
    // Bits of m_Flags.
    static constexpr uint8_t FLAG_LAUNCHER = 0x01;
    static constexpr uint8_t FLAG_BLINDFIRE = 0x02;
    static constexpr uint8_t FLAG_POINT_DEFENCE = 0x04;
    static constexpr uint8_t FLAG_MUNITIONS_FALLBACK = 0x08;
    static constexpr uint8_t FLAG_HOLD_FIRE = 0x10;
    static constexpr uint8_t FLAG_HOLD_FIRE_LOCKED = 0x20;
    static constexpr uint8_t FLAG_PLANETS_EXCLUDED = 0x40;
    static constexpr uint8_t FLAG_IN_RANGE = 0x80;
    // Bits of m_Flags2.
    static constexpr uint8_t FLAG2_TOGGLED_ON = 0x01;
    static constexpr uint8_t FLAG2_TOGGLE_PENDING = 0x02;
    static constexpr uint8_t FLAG2_PINPOINT = 0x04;
    static constexpr uint8_t FLAG2_HAS_FIRED = 0x08;
    static constexpr uint8_t FLAG2_ONLY_MY_TARGET = 0x10;
    // Bits of m_Status.
    static constexpr int32_t STATUS_SOLUTION = 0x1;
    static constexpr int32_t STATUS_RECHARGING = 0x2;

    WeaponBank(ShipWeapons& owner, const BankBuildRecord& record, const std::vector<Gun*>& guns);

    // Representative gun, live guns and the weapon-derived flags from the
    // guns that are left.
    void Refresh();
    const Weapon* GetWeapon() const;
    // The gun in slot i of the bank (null for an empty or destroyed slot).
    Gun* GetGun(int32_t slot) const;
    bool IsManualToggle() const;
    bool IsExplicitTarget() const;
    bool IsPointDefence() const { return (m_Flags & FLAG_POINT_DEFENCE) != 0; }
    void SetGroup(int32_t group);
    int32_t GetGroup() const { return m_Group; }
    void SetHoldFire(bool on);
    bool IsHoldFire() const { return (m_Flags & FLAG_HOLD_FIRE) != 0; }
    void LockHoldFire(bool on);
    bool IsHoldFireLocked() const { return (m_Flags & FLAG_HOLD_FIRE_LOCKED) != 0; }
    void FireOnce(bool testTarget);
    void SetOnlyMyTarget(bool on);
    bool IsOnlyMyTarget() const { return (m_Flags2 & FLAG2_ONLY_MY_TARGET) != 0; }
    void SetPlanetsExcluded(bool on);
    float GetChargeFraction() const;
    void RestartRecharge();
    void UpdateInRange();
    void UpdateStatus();
    // Completes the recharge of guns of that turret size while points last.
    void AbsorbEnergy(int32_t turretSize, int32_t& points);
    void ReleaseGrapples();
    // The record the battle view reads through IsWeaponUsable.
    WeaponState GetWeaponState() const;
    uint32_t SyncLogState() const;

    // Targets and firing.
    bool OrderTarget(const TargetRef& target);
    bool OrderPendingTarget(const TargetRef& target);
    void Think();
    void UpdateFiring();
    // Hold fire as the firing step applies it: the bank's own, a mine layer
    // moving too slowly to lay, a toggled weapon switched off.
    bool GetEffectiveHoldFire() const;
    bool IsValidTarget(Actor* actor, bool forced) const;
    bool IsRefValid(const TargetRef& target) const;
    // IsRefValid for a new order: an asteroid it names may be a defence
    // platform's target (it becomes the front).
    bool IsOrderValid(const TargetRef& target);
    bool CanHit(const TargetRef& target, bool rangeTest) const;
    void RemoveTarget(const TargetRef& target);
    void ForgetActor(Actor* actor);
    void NormalizeTargetRef(TargetRef& target) const;
    void ValidateTarget(TargetRef& target, std::vector<TargetRef>* list);
    void PushTargetToGuns();
    TargetRef SelectFallbackTarget();
    // The actor of the queue's first entry; null for none.
    Actor* GetFrontActor() const;
    const TargetRef* GetFrontTarget() const
    {
        return m_TargetQueue.empty() ? nullptr : &m_TargetQueue.front();
    }
    // Empties the pending list and the queue (with the bookkeeping) and m_Target.
    void ClearTargets();

    ShipWeapons* m_pOwner = nullptr;
    int32_t m_SectionIndex = 0;
    int32_t m_BankIndex = 0;
    int32_t m_Group = 0;
    int32_t m_FirstGun = 0;
    int32_t m_GunCount = 0;
    int32_t m_LiveGuns = 0;
    Gun* m_pRepresentative = nullptr;
    uint8_t m_Flags = 0;
    uint8_t m_Flags2 = 0;
    int32_t m_Status = 0;
    TargetRef m_Target;
    std::vector<TargetRef> m_TargetQueue;
    std::vector<TargetRef> m_PendingTargets;

private:
    int32_t GetQueueLimit() const;
    // Runs after every change of the queue: moves the ship's targeting-banks
    // count and the actors' targeted-by counts to the present front.
    void TrackFront();
    bool SelectFromCandidates(Actor** candidates, int32_t count, bool pointDefence, TargetRef& best,
                              float& bestDistance);
    // The same choice from the battle's target grid, while it is valid.
    bool SelectFromGrid(TargetGrid& grid, bool pointDefence, TargetRef& best, float& bestDistance);
    uint8_t GetFallbackClassBits(bool pointDefence) const;
    // The validity and firing tests of a fallback candidate; candidate
    // receives the reference on success.
    bool PassesFallbackTests(Actor* actor, TargetRef& candidate) const;

    // The front this bank counts in the ship's targeting banks, held weakly
    // so that a front that died still leaves the count right.
    TargetRef m_TrackedFront;
    // The actor of the order being checked; null otherwise.
    const Actor* m_pOrderedActor = nullptr;
    bool m_bTracksFront = false;
};

// Plays the sections' deploy events when a gun of the ship starts a burst.
class ShipFireListener : public FireListener {
public:
    explicit ShipFireListener(ShipBase& ship) : m_Ship(ship) {}
    void OnGunFired(Gun& gun) override;

private:
    ShipBase& m_Ship;
};

class ShipWeapons {
public:
    // Banks in build order from the ship's bank array and gun list.
    ShipWeapons(ShipBase& ship, const BankArray& banks, const std::vector<Gun*>& guns);
    // Lets the guns go of the listener and the actors of their targeted-by counts.
    ~ShipWeapons();
    ShipWeapons(const ShipWeapons&) = delete;
    ShipWeapons& operator=(const ShipWeapons&) = delete;

    ShipBase& GetShip() const { return m_Ship; }
    // The battle the ship lives in; null outside one.
    GameCombatSim* GetBattle() const;
    std::vector<WeaponBank>& GetBanks() { return m_Banks; }
    const std::vector<WeaponBank>& GetBanks() const { return m_Banks; }
    // The bank of that section and bank index; null for none.
    WeaponBank* FindBank(int32_t section, int32_t bank);
    Gun* GetGun(int32_t index) const;
    int32_t GetGunCount() const { return m_GunCount; }
    // Every bank's bit.
    BankMask GetBankSet() const;
    // The section of the bank a gun slot belongs to; -1 for none.
    int32_t GetSectionOfGun(int32_t gunIndex) const;
    void SelectPrimaryGun(const Gun* skip);
    Gun* GetPrimaryGun() const { return m_pPrimaryGun; }
    void SetAnyStandoffGun(bool on);
    void SetHoldFireAll(bool on);
    void SetPlanetsExcludedAll(bool on);
    void RestartRechargeAll();
    void RestartRechargeForSection(int32_t section);
    void AddEnergyAbsorption(int32_t section, int32_t level);
    void ReleaseGrapples();
    void SetPlayer(int32_t playerIndex);
    // The banks forget a departing actor.
    void ForgetActor(Actor* actor);
    // A gun is going: banks stop pointing at it.
    void OnGunDestroyed(Gun* gun);
    BankMask GetOrderableBankMask() const;
    int32_t FindFreeRiderGun(const Weapon* weapon) const;
    bool IsRiderSlotFree(int32_t gunIndex) const;
    // Orders for every bank the mask selects; true when any bank took it.
    bool OrderTarget(const BankMask& mask, const TargetRef& target);
    bool OrderPendingTarget(const BankMask& mask, const TargetRef& target);
    // Firing every step, standard and point-defence thinks on their periods.
    void Think();
    // The think periods of the ship's class.
    float GetTimeout() const;
    float GetPDTimeout() const;
    uint32_t SyncLogState() const;

    int32_t m_TargetingBanks = 0;
    float m_NextThink = 0.0f;
    float m_NextPDThink = 0.0f;
    // Reused by the banks' fallback searches (no state between thinks).
    std::vector<Actor*> m_ActorScratch;
    std::vector<std::pair<float, int32_t>> m_CandidateScratch;
    bool m_bAnyStandoffGun = false;
    bool m_bIgnoreFiringSolutionConstraints = false;
    int32_t m_AbsorbedEnergy = 0;

private:
    ShipBase& m_Ship;
    std::unique_ptr<ShipFireListener> m_pFireListener;
    std::vector<Gun*> m_Guns;
    int32_t m_GunCount = 0;
    std::vector<WeaponBank> m_Banks;
    const TargetingOptions* m_pOptions = nullptr;
    Gun* m_pPrimaryGun = nullptr;
};
