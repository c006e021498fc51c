#include "game/combat/entities/ShipWeapons.h"

#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/ShipBase.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <algorithm>

void BankMask::Set(int32_t section, int32_t bank, bool on)
{
    if (section < 0 || section > 2 || bank < 0 || bank > 31)
        return;
    const uint32_t bit = 1u << bank;
    m_Words[section] = on ? (m_Words[section] | bit) : (m_Words[section] & ~bit);
}

bool BankMask::Test(int32_t section, int32_t bank) const
{
    return section >= 0 && section <= 2 && bank >= 0 && bank <= 31 && (m_Words[section] & (1u << bank)) != 0;
}

void SectionGunBank::ChooseWeapon(const SectionBank& bank, const std::vector<SectionMount>& mounts,
                                  int32_t weaponId)
{
    m_pBank = &bank;
    m_Mounts.clear();
    for (int32_t i = 0; i < bank.m_MountCount; ++i) {
        const size_t index = static_cast<size_t>(bank.m_FirstMount + i);
        if (index >= mounts.size())
            break;
        MountRecord record;
        record.m_pMount = &mounts[index];
        record.m_pBank = &bank;
        record.m_MinAzimuth = mounts[index].m_MinAzimuth;
        record.m_MaxAzimuth = mounts[index].m_MaxAzimuth;
        record.m_MinInclination = mounts[index].m_MinInclination;
        record.m_MaxInclination = mounts[index].m_MaxInclination;
        m_Mounts.push_back(record);
    }
    if (m_pWeapon)
        return;
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    if (!weapons)
        return;
    if (!bank.m_Weapon.empty()) {
        m_pWeapon = weapons->CreateRequestedWeapon(bank.m_Weapon);
    } else if (weaponId >= 0) {
        m_pWeapon = weapons->FindWeaponById(weaponId);
        if (!m_pWeapon)
            LogPrint(2, " [%i] Could not find weapon definition for ths supplied weapon ID.\n", weaponId);
    }
    if (!m_pWeapon) {
        const std::string fallback = GetDefaultWeapon(bank.m_TurretClass, bank.m_TurretSize);
        if (!fallback.empty())
            m_pWeapon = weapons->CreateRequestedWeapon(fallback);
        if (!m_pWeapon) {
            LogPrint(2, " [%s] No weapon matches for gun bank. Picking this insensitive default.\n",
                     "Weapons/las_red.weapon");
            m_pWeapon = weapons->CreateRequestedWeapon("Weapons/las_red.weapon");
        }
    }
}

void SectionGunBank::AttachToModel(Model* model)
{
    for (MountRecord& record : m_Mounts) {
        record.m_pNode = nullptr;
        if (!model || !model->IsLoaded())
            continue;
        Frame* node = record.m_pMount ? model->FindFrame(record.m_pMount->m_Node.c_str(), 5) : nullptr;
        record.m_pNode = node ? node : &model->GetRoot();
    }
}

WeaponBank::WeaponBank(ShipWeapons& owner, const BankBuildRecord& record, const std::vector<Gun*>& guns)
    : m_pOwner(&owner), m_SectionIndex(record.m_Section), m_BankIndex(record.m_Bank),
      m_FirstGun(record.m_FirstTurret), m_GunCount(record.m_MountCount)
{
    for (int32_t i = 0; i < m_GunCount; ++i) {
        const size_t slot = static_cast<size_t>(m_FirstGun + i);
        Gun* gun = slot < guns.size() ? guns[slot] : nullptr;
        if (!gun)
            continue;
        ++m_LiveGuns;
        if (!m_pRepresentative)
            m_pRepresentative = gun;
    }
    const Weapon* weapon = GetWeapon();
    // Manually launched weapons start held on ships that hold them by default.
    if (weapon && (weapon->m_FireControl & FC_MANUAL_LAUNCH) && owner.GetShip().AllowsManualLaunch())
        m_Flags |= FLAG_HOLD_FIRE;
}

const Weapon* WeaponBank::GetWeapon() const
{
    return m_pRepresentative ? m_pRepresentative->GetWeapon() : nullptr;
}

void WeaponBank::SetHoldFire(bool on)
{
    constexpr uint8_t kLocked = 0x20;
    if (m_Flags & kLocked)
        return;
    m_Flags = on ? (m_Flags | FLAG_HOLD_FIRE) : (m_Flags & ~FLAG_HOLD_FIRE);
}

void WeaponBank::SetOnlyMyTarget(bool on)
{
    const Weapon* weapon = GetWeapon();
    if (!weapon || !(weapon->m_FireControl2 & FC2_CONTROLLABLE))
        return;
    m_Flags2 = on ? (m_Flags2 | FLAG2_ONLY_MY_TARGET) : (m_Flags2 & ~FLAG2_ONLY_MY_TARGET);
}

uint32_t WeaponBank::SyncLogState() const
{
    uint32_t sum = 0;
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_SectionIndex, "m_SectionIndex"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_BankIndex, "m_BankIndex"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Group, "m_Group"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_LiveGuns, "m_LiveGuns"));
    sum += SyncLog::LogUInt(m_Flags | (static_cast<uint32_t>(m_Flags2) << 8), "m_Flags");
    return sum;
}

ShipWeapons::ShipWeapons(ShipBase& ship, const BankArray& banks, const std::vector<Gun*>& guns)
    : m_Ship(ship), m_Guns(guns)
{
    const int32_t count = std::clamp(banks.m_Count, 0, BankArray::kMaxBanks);
    m_Banks.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const BankBuildRecord& record = banks.m_Entries[i];
        m_Banks.emplace_back(*this, record, m_Guns);
        m_GunCount = std::max(m_GunCount, record.m_FirstTurret + record.m_MountCount);
    }
}

BankMask ShipWeapons::GetBankSet() const
{
    BankMask mask;
    for (const WeaponBank& bank : m_Banks)
        mask.Set(bank.m_SectionIndex, bank.m_BankIndex);
    return mask;
}

int32_t ShipWeapons::GetSectionOfGun(int32_t gunIndex) const
{
    for (const WeaponBank& bank : m_Banks) {
        if (gunIndex >= bank.m_FirstGun && gunIndex < bank.m_FirstGun + bank.m_GunCount)
            return bank.m_SectionIndex;
    }
    return -1;
}

void ShipWeapons::SetHoldFireAll(bool on)
{
    for (WeaponBank& bank : m_Banks)
        bank.SetHoldFire(on);
}

void ShipWeapons::SetPlayer(int32_t playerIndex)
{
    for (Gun* gun : m_Guns) {
        if (gun)
            gun->SetPlayer(playerIndex);
    }
}

void ShipWeapons::OnGunDestroyed(Gun* gun)
{
    for (Gun*& slot : m_Guns) {
        if (slot == gun)
            slot = nullptr;
    }
    for (WeaponBank& bank : m_Banks) {
        bank.m_LiveGuns = 0;
        bank.m_pRepresentative = nullptr;
        for (int32_t i = 0; i < bank.m_GunCount; ++i) {
            const size_t slot = static_cast<size_t>(bank.m_FirstGun + i);
            Gun* live = slot < m_Guns.size() ? m_Guns[slot] : nullptr;
            if (!live)
                continue;
            ++bank.m_LiveGuns;
            if (!bank.m_pRepresentative)
                bank.m_pRepresentative = live;
        }
    }
}

uint32_t ShipWeapons::SyncLogState() const
{
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_GunCount, "m_GunCount"));
    for (const WeaponBank& bank : m_Banks)
        sum += SyncLog::LogChild([&] { return bank.SyncLogState(); }, "bank");
    return sum;
}
