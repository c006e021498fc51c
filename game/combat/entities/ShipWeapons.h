#pragma once
// A ship's weapon banks. Each bank block of a section becomes a
// SectionGunBank on the section (its mounts and chosen weapon) and a
// WeaponBank of the ship's ShipWeapons (its guns, group and hold-fire state).
// Targeting and firing join with the weapons subsystem.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class Actor;
class Frame;
class Gun;
class Model;
class ShipBase;
class Weapon;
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

    const SectionBank* m_pBank = nullptr;
    std::vector<MountRecord> m_Mounts;
    const Weapon* m_pWeapon = nullptr;
};

class ShipWeapons;

class WeaponBank {
public:
    WeaponBank(ShipWeapons& owner, const BankBuildRecord& record, const std::vector<Gun*>& guns);

    const Weapon* GetWeapon() const;
    void SetGroup(int32_t group) { m_Group = group; }
    int32_t GetGroup() const { return m_Group; }
    void SetHoldFire(bool on);
    bool IsHoldFire() const { return (m_Flags & FLAG_HOLD_FIRE) != 0; }
    void SetOnlyMyTarget(bool on);
    uint32_t SyncLogState() const;

    static constexpr uint8_t FLAG_HOLD_FIRE = 0x10;
    static constexpr uint8_t FLAG2_ONLY_MY_TARGET = 0x10;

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
};

class ShipWeapons {
public:
    // Banks in build order from the ship's bank array and gun list.
    ShipWeapons(ShipBase& ship, const BankArray& banks, const std::vector<Gun*>& guns);
    ShipWeapons(const ShipWeapons&) = delete;
    ShipWeapons& operator=(const ShipWeapons&) = delete;

    ShipBase& GetShip() const { return m_Ship; }
    std::vector<WeaponBank>& GetBanks() { return m_Banks; }
    const std::vector<WeaponBank>& GetBanks() const { return m_Banks; }
    // Every bank's bit.
    BankMask GetBankSet() const;
    // The section of the bank a gun slot belongs to; -1 for none.
    int32_t GetSectionOfGun(int32_t gunIndex) const;
    void SetHoldFireAll(bool on);
    void SetPlayer(int32_t playerIndex);
    // The banks forget a departing actor (the targeting fills this in).
    void ForgetActor(Actor* actor) {}
    // A gun is going: banks stop pointing at it.
    void OnGunDestroyed(Gun* gun);
    uint32_t SyncLogState() const;

private:
    ShipBase& m_Ship;
    std::vector<Gun*> m_Guns;
    int32_t m_GunCount = 0;
    std::vector<WeaponBank> m_Banks;
};
