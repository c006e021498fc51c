/*
 * Arms a ship's gun banks and runs them as groups: holding fire, recharging, range and status
 * checks, and reporting. SectionGunBank settles the weapon and model nodes of a bank. ShipWeapons
 * holds the gun slots, and a WeaponBank stores only a first slot and a count, reaching its guns
 * through its owner. One representative gun supplies the bank's weapon, so a bank without one acts
 * as unarmed. When a gun dies its slot is emptied, and OnGunDestroyed then repairs the
 * representative, live count and targets.
 */
#include "game/combat/entities/ShipWeapons.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

// Each of the three sections has one 32-bit word with a bit per bank, so bank 5 is bit value 32.
// Indices outside 0..2 and 0..31 are ignored here and read as false in Test, which also keeps the
// shift within the word's width.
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

// The mount records are rebuilt on each call, but a weapon chosen earlier is kept. Otherwise the
// choice falls through in order: the weapon named by the bank, or the given id if the bank names
// none, then the default for the turret's class and size, then one fixed weapon. The bank and
// mounts are kept by address, so they must outlive this object and the mount vector must not
// reallocate.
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
    // A bank that names a weapon never uses the id: if the named one can't be created, the next
    // try is the default for its class and size.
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
        // The pointer is cleared before the model is checked, so a missing or unloaded model
        // leaves no node from an earlier one behind. In a loaded model an unknown node name falls
        // back to the root, so the mount still has a frame.
        record.m_pNode = nullptr;
        if (!model || !model->IsLoaded())
            continue;
        Frame* node = record.m_pMount ? model->FindFrame(record.m_pMount->m_Node.c_str(), 5) : nullptr;
        record.m_pNode = node ? node : &model->GetRoot();
    }
}

// Mounts without a node add nothing, so the result depends on whether AttachToModel has run with a
// loaded model.
uint32_t SectionGunBank::SyncLogState() const
{
    SyncLog::LogText(m_pWeapon ? m_pWeapon->m_FilePath.c_str() : "");
    uint32_t sum =
        SyncLog::LogUInt(m_pWeapon ? static_cast<uint32_t>(m_pWeapon->m_Number) : 0u, "m_pWeapon->m_Label");
    for (const MountRecord& mount : m_Mounts) {
        if (mount.m_pNode)
            sum += SyncLog::LogChild([&] { return LogMatrixChecksum(mount.m_pNode->GetToRootMatrix()); },
                                     "mount");
    }
    return sum;
}

namespace shipweapons_detail {

// Points an absorbed shot of each turret size gives, and what recharging one
// gun of each size costs: tiny, small, medium, large.
constexpr int32_t kAbsorbCost[TURRET_SIZE_COUNT] = {1, 1, 3, 18};

// The payload object's own kind wins over the kind stored on the weapon, which counts only when
// there is no payload object.
int32_t PayloadKindOf(const Weapon* weapon)
{
    if (!weapon)
        return PAYLOAD_NONE;
    return weapon->m_pPayload ? weapon->m_pPayload->GetKind() : weapon->m_PayloadKind;
}

// The lowest rank is 1, even for a null weapon, so SelectPrimaryGun can start from 0 and still
// accept a bank of any family.
int32_t FamilyRank(const Weapon* weapon)
{
    switch (weapon ? weapon->m_WeaponFamily : WEAPONFAMILY_UNSPECIFIED) {
    case WEAPONFAMILY_MISSILE:
        return 2;
    case WEAPONFAMILY_CONVENTIONALBEAM:
        return 3;
    case WEAPONFAMILY_HEAVYBEAM:
        return 4;
    case WEAPONFAMILY_TORPEDO:
        return 5;
    default:
        return 1;
    }
}

float BattleClock(const GameCombatSim* battle)
{
    return battle ? battle->GetTime() : 0.0f;
}

} // namespace shipweapons_detail

// Refresh reads the guns through the owner, so the owner's gun list must be filled before its
// banks are constructed.
WeaponBank::WeaponBank(ShipWeapons& owner, const BankBuildRecord& record, const std::vector<Gun*>& guns)
    : m_pOwner(&owner), m_SectionIndex(record.m_Section), m_BankIndex(record.m_Bank),
      m_FirstGun(record.m_FirstTurret), m_GunCount(record.m_MountCount)
{
    Refresh();
}

Gun* WeaponBank::GetGun(int32_t slot) const
{
    return slot >= 0 && slot < m_GunCount ? m_pOwner->GetGun(m_FirstGun + slot) : nullptr;
}

// Recomputes what follows from the guns and their weapon, while the flags named in the mask below
// carry over from before. The first occupied slot becomes the representative. Without a weapon the
// method stops early, leaving the launcher, point defence and fallback flags cleared.
void WeaponBank::Refresh()
{
    m_pRepresentative = nullptr;
    m_LiveGuns = 0;
    for (int32_t i = 0; i < m_GunCount; ++i) {
        Gun* gun = GetGun(i);
        if (!gun)
            continue;
        ++m_LiveGuns;
        if (!m_pRepresentative)
            m_pRepresentative = gun;
    }
    m_Flags &= static_cast<uint8_t>(FLAG_BLINDFIRE | FLAG_PLANETS_EXCLUDED | FLAG_IN_RANGE | FLAG_HOLD_FIRE |
                                    FLAG_HOLD_FIRE_LOCKED);
    m_Flags2 &= static_cast<uint8_t>(~FLAG2_PINPOINT);
    const Weapon* weapon = GetWeapon();
    if (!weapon)
        return;
    if (weapon->IsDerivedFrom(WEAPONCLASS_MISSILE) || weapon->IsDerivedFrom(WEAPONCLASS_TORPEDO) ||
        weapon->IsDerivedFrom(WEAPONCLASS_MINE))
        m_Flags |= FLAG_LAUNCHER;
    // Although this flag survives the mask above, a bank with a weapon takes it afresh from that
    // weapon; the old value remains only when there is none.
    m_Flags =
        (weapon->m_FireControl2 & FC2_BLINDFIRE) ? (m_Flags | FLAG_BLINDFIRE) : (m_Flags & ~FLAG_BLINDFIRE);
    if (weapon->m_FireControl2 & FC2_PINPOINT)
        m_Flags2 |= FLAG2_PINPOINT;
    // GetWeapon returned a weapon, so the representative can't be null here. The turret's own
    // entry decides the sizes if it has one; otherwise they come from the weapon and the gun.
    // Point defence is tested first, so a tiny turret on a small mount doesn't also get the
    // fallback flag.
    const TurretEntry* turret = m_pRepresentative->GetTurretSpec();
    const int32_t turretSize = turret ? turret->m_WeaponSize : weapon->m_TurretSize;
    const int32_t mountSize = turret ? turret->m_MountSize : m_pRepresentative->GetMountSize();
    m_Flags &= static_cast<uint8_t>(~(FLAG_POINT_DEFENCE | FLAG_MUNITIONS_FALLBACK));
    if (turretSize == TURRET_TINY)
        m_Flags |= FLAG_POINT_DEFENCE;
    else if (mountSize == TURRET_SMALL)
        m_Flags |= FLAG_MUNITIONS_FALLBACK;
    // Manually launched weapons start held on ships that hold them by default.
    if ((weapon->m_FireControl & FC_MANUAL_LAUNCH) && m_pOwner->GetShip().AllowsManualLaunch() &&
        !IsHoldFireLocked())
        m_Flags |= FLAG_HOLD_FIRE;
}

const Weapon* WeaponBank::GetWeapon() const
{
    return m_pRepresentative ? m_pRepresentative->GetWeapon() : nullptr;
}

bool WeaponBank::IsManualToggle() const
{
    const Weapon* weapon = GetWeapon();
    return weapon && (weapon->m_FireControl & FC_MANUAL_TOGGLE);
}

bool WeaponBank::IsExplicitTarget() const
{
    const Weapon* weapon = GetWeapon();
    return weapon && (weapon->m_FireControl & FC_EXPLICIT_TARGET);
}

void WeaponBank::SetGroup(int32_t group)
{
    if (group < 0 || group > 2) {
        LogPrint(2, "Ignoring attempt to assign gun bank to invalid group.\n");
        return;
    }
    m_Group = group;
}

// A locked bank ignores the request, which is why SetHoldFireAll can't override a lock.
void WeaponBank::SetHoldFire(bool on)
{
    if (IsHoldFireLocked())
        return;
    m_Flags = on ? (m_Flags | FLAG_HOLD_FIRE) : (m_Flags & ~FLAG_HOLD_FIRE);
}

// Sets or clears hold and lock together. Unlocking therefore also ends the hold, even if the bank
// was already holding fire before it was locked.
void WeaponBank::LockHoldFire(bool on)
{
    const uint8_t bits = FLAG_HOLD_FIRE | FLAG_HOLD_FIRE_LOCKED;
    m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits);
}

// The target test stops only weapons with manual targeting that have no front target. Others get
// the request whether or not a target exists.
void WeaponBank::FireOnce(bool testTarget)
{
    const Weapon* weapon = GetWeapon();
    if (testTarget && weapon && (weapon->m_FireControl & FC_MANUAL_TARGET) && !GetFrontTarget())
        return;
    for (int32_t i = 0; i < m_GunCount; ++i) {
        if (Gun* gun = GetGun(i))
            gun->RequestFireOnce();
    }
}

// Weapons that aren't controllable and calls that change nothing are turned away first, so Think
// runs only after a real change.
void WeaponBank::SetOnlyMyTarget(bool on)
{
    const Weapon* weapon = GetWeapon();
    if (!weapon || !(weapon->m_FireControl2 & FC2_CONTROLLABLE) || IsOnlyMyTarget() == on)
        return;
    m_Flags2 = on ? (m_Flags2 | FLAG2_ONLY_MY_TARGET) : (m_Flags2 & ~FLAG2_ONLY_MY_TARGET);
    Think();
}

void WeaponBank::SetPlanetsExcluded(bool on)
{
    if (on && !(m_Flags & FLAG_PLANETS_EXCLUDED)) {
        // Drop what is no longer valid, judged before the flag changes.
        for (std::vector<TargetRef>* list : {&m_TargetQueue, &m_PendingTargets}) {
            std::erase_if(*list, [&](const TargetRef& entry) { return !IsRefValid(entry); });
        }
        TrackFront();
    }
    m_Flags = on ? (m_Flags | FLAG_PLANETS_EXCLUDED) : (m_Flags & ~FLAG_PLANETS_EXCLUDED);
}

// The bank reports its best charged gun, not an average: guns at 0.2 and 0.9 give 0.9. A bank with
// no guns left gives 0.
float WeaponBank::GetChargeFraction() const
{
    float best = 0.0f;
    for (int32_t i = 0; i < m_GunCount; ++i) {
        if (const Gun* gun = GetGun(i))
            best = std::max(best, gun->GetChargeFraction());
    }
    return best;
}

void WeaponBank::RestartRecharge()
{
    for (int32_t i = 0; i < m_GunCount; ++i) {
        if (Gun* gun = GetGun(i))
            gun->StartRecharge();
    }
}

// The flag is cleared first, so losing the weapon or the target also ends "in range". Distance is
// measured from the representative gun and compared squared, which avoids a root. Planets may
// extend the reach but not shorten it: with range 100 and planet range 300, a planet at 250 is in
// range and a ship at 250 is not.
void WeaponBank::UpdateInRange()
{
    m_Flags &= static_cast<uint8_t>(~FLAG_IN_RANGE);
    const Weapon* weapon = GetWeapon();
    if (!weapon || !m_Target.HasTarget())
        return;
    float range = weapon->m_Range;
    if (dynamic_cast<Planet*>(m_Target.GetActor()))
        range = std::max(range, weapon->m_RangePlanet);
    Vec3 offset;
    Vec3Subtract(offset, m_Target.GetWorldPosition(), m_pRepresentative->GetWorldPosition());
    if (Vec3LengthSquared(offset) <= range * range)
        m_Flags |= FLAG_IN_RANGE;
}

void WeaponBank::UpdateStatus()
{
    m_Status = 0;
    const Weapon* weapon = GetWeapon();
    if (!weapon)
        return;
    const float now = shipweapons_detail::BattleClock(m_pOwner->GetBattle());
    // Each rider gun is checked by itself, so one bank can show recharging and a solution at once
    // from different guns. Other payloads are judged by the representative alone.
    if (shipweapons_detail::PayloadKindOf(weapon) == PAYLOAD_RIDER) {
        for (int32_t i = 0; i < m_GunCount; ++i) {
            const Gun* gun = GetGun(i);
            if (!gun)
                continue;
            if (now < gun->GetRechargedTime())
                m_Status |= STATUS_RECHARGING;
            if (gun->HasSolution())
                m_Status |= STATUS_SOLUTION;
        }
    } else {
        if (now < m_pRepresentative->GetRechargedTime())
            m_Status |= STATUS_RECHARGING;
        if (m_pRepresentative->HasSolution())
            m_Status |= STATUS_SOLUTION;
    }
    const bool needsTarget =
        (weapon->m_FireControl & (FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET)) != 0;
    // For weapons that need a target, a solution counts only while the current target equals the
    // front of the queue, or while both are absent. A solution on some other target is withdrawn,
    // though the recharging bit stays.
    if (needsTarget && (m_Status & STATUS_SOLUTION)) {
        const TargetRef* front = GetFrontTarget();
        const bool onFront = front ? m_Target.Equals(*front) : !m_Target.HasTarget();
        if (!onFront)
            m_Status &= ~STATUS_SOLUTION;
    }
}

// Spends points on recharging guns of exactly this turret size and lowers the caller's total. With
// 7 points at cost 3, two guns are completed and 1 point is left. Guns already charged are passed
// over and cost nothing.
void WeaponBank::AbsorbEnergy(int32_t turretSize, int32_t& points)
{
    if (turretSize < 0 || turretSize >= TURRET_SIZE_COUNT || m_GunCount <= 0)
        return;
    const int32_t cost = shipweapons_detail::kAbsorbCost[turretSize];
    if (points < cost)
        return;
    GameCombatSim* battle = m_pOwner->GetBattle();
    const int32_t value = battle ? static_cast<int32_t>(battle->StepSeed()) : 0;
    // The value is widened to 64 bits before the absolute value, because the lowest 32-bit integer
    // has no positive counterpart in 32 bits. A seed of -7 with three guns starts at slot 1 and
    // goes on to 2 and 0, so slot 0 isn't favoured in every step.
    const int64_t start = std::llabs(static_cast<int64_t>(value)) % m_GunCount;
    const float now = shipweapons_detail::BattleClock(m_pOwner->GetBattle());
    for (int32_t n = 0; n < m_GunCount && points >= cost; ++n) {
        Gun* gun = GetGun(static_cast<int32_t>((start + n) % m_GunCount));
        const Weapon* weapon = gun ? gun->GetWeapon() : nullptr;
        if (!weapon || weapon->m_TurretSize != turretSize || now >= gun->GetRechargedTime())
            continue;
        gun->CompleteRecharge();
        points -= cost;
    }
}

void WeaponBank::ReleaseGrapples()
{
    if (shipweapons_detail::PayloadKindOf(GetWeapon()) != PAYLOAD_GRAPPLE)
        return;
    for (int32_t i = 0; i < m_GunCount; ++i) {
        Gun* gun = GetGun(i);
        if (gun && gun->HasLiveGrapple())
            gun->ReleaseGrapple();
    }
}

// The state bits are those left by the last UpdateStatus; nothing is recalculated here. A bank
// without live guns or a weapon reports destroyed before any other field is filled.
WeaponState WeaponBank::GetWeaponState() const
{
    WeaponState state;
    const Weapon* weapon = GetWeapon();
    if (m_LiveGuns <= 0 || !weapon) {
        state.m_State = kWeaponStateDestroyed;
        return state;
    }
    state.m_Flags = kWeaponFlagOperational;
    state.m_State = m_Status;
    state.m_Range = weapon->m_Range;
    return state;
}

uint32_t WeaponBank::SyncLogState() const
{
    uint32_t sum = SyncLog::LogChild([&] { return m_Target.SyncLogState(); }, "m_Target");
    for (const TargetRef& target : m_TargetQueue)
        sum += SyncLog::LogChild([&] { return target.SyncLogState(); }, "*i");
    return sum;
}

// The deploy sequence is played on all of the ship's sections, not only the one carrying the gun.
// Payloads other than mines and riders play nothing.
void ShipFireListener::OnGunFired(Gun& gun)
{
    const int32_t kind = shipweapons_detail::PayloadKindOf(gun.GetWeapon());
    const int32_t event = kind == PAYLOAD_MINE    ? ANIMEVENT_DEPLOYMINE
                          : kind == PAYLOAD_RIDER ? ANIMEVENT_DEPLOYRIDER
                                                  : ANIMEVENT_NONE;
    if (event == ANIMEVENT_NONE)
        return;
    for (int32_t i = 0; i < m_Ship.GetSectionCount(); ++i)
        m_Ship.GetSection(i)->PlaySequence(event);
}

ShipWeapons::ShipWeapons(ShipBase& ship, const BankArray& banks, const std::vector<Gun*>& guns)
    : m_Ship(ship), m_pFireListener(std::make_unique<ShipFireListener>(ship)), m_Guns(guns)
{
    const int32_t count = std::clamp(banks.m_Count, 0, BankArray::kMaxBanks);
    for (int32_t i = 0; i < count; ++i) {
        const BankBuildRecord& record = banks.m_Entries[i];
        // The slot count is the furthest end of any bank, not a sum. Banks starting at 0 with 4
        // mounts and at 4 with 2 mounts give 6.
        m_GunCount = std::max(m_GunCount, record.m_FirstTurret + record.m_MountCount);
    }
    // Banks point back at this object: no reallocation after the first.
    m_Banks.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        m_Banks.emplace_back(*this, banks.m_Entries[i], m_Guns);
    if (const GameCombatSim* battle = GetBattle())
        m_pOptions = battle->GetTargetingOptions();
    for (Gun* gun : m_Guns) {
        if (gun)
            gun->SetFireListener(m_pFireListener.get());
    }
    // This must follow the construction of the banks, because it chooses among their
    // representatives.
    SelectPrimaryGun(nullptr);
}

// The guns can outlive this object, while the listener dies with it, so each remaining gun has to
// let go of the listener first.
ShipWeapons::~ShipWeapons()
{
    for (Gun* gun : m_Guns) {
        if (gun)
            gun->SetFireListener(nullptr);
    }
    for (WeaponBank& bank : m_Banks)
        bank.ClearTargets();
}

GameCombatSim* ShipWeapons::GetBattle() const
{
    return m_Ship.GetBattle();
}

WeaponBank* ShipWeapons::FindBank(int32_t section, int32_t bank)
{
    for (WeaponBank& entry : m_Banks) {
        if (entry.m_SectionIndex == section && entry.m_BankIndex == bank)
            return &entry;
    }
    return nullptr;
}

Gun* ShipWeapons::GetGun(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Guns.size() ? m_Guns[static_cast<size_t>(index)]
                                                                    : nullptr;
}

BankMask ShipWeapons::GetBankSet() const
{
    BankMask mask;
    for (const WeaponBank& bank : m_Banks)
        mask.Set(bank.m_SectionIndex, bank.m_BankIndex);
    return mask;
}

// A bank covers its first slot up to, but not including, first plus count: first 4 and count 2
// covers 4 and 5. An index in no bank gives -1.
int32_t ShipWeapons::GetSectionOfGun(int32_t gunIndex) const
{
    for (const WeaponBank& bank : m_Banks) {
        if (gunIndex >= bank.m_FirstGun && gunIndex < bank.m_FirstGun + bank.m_GunCount)
            return bank.m_SectionIndex;
    }
    return -1;
}

// With standoff guns the first bank that has a usable representative wins. Otherwise the highest
// family rank does, and the strict comparison keeps the earlier bank on a tie. The skipped gun is
// one being destroyed, which its bank may still name as representative at that moment. If nothing
// qualifies the primary gun stays null.
void ShipWeapons::SelectPrimaryGun(const Gun* skip)
{
    m_pPrimaryGun = nullptr;
    if (m_bAnyStandoffGun) {
        for (const WeaponBank& bank : m_Banks) {
            if (bank.m_pRepresentative && bank.m_pRepresentative != skip) {
                m_pPrimaryGun = bank.m_pRepresentative;
                return;
            }
        }
        return;
    }
    int32_t bestRank = 0;
    for (const WeaponBank& bank : m_Banks) {
        if (!bank.m_pRepresentative || bank.m_pRepresentative == skip)
            continue;
        const int32_t rank = shipweapons_detail::FamilyRank(bank.GetWeapon());
        if (rank > bestRank) {
            bestRank = rank;
            m_pPrimaryGun = bank.m_pRepresentative;
        }
    }
}

void ShipWeapons::SetAnyStandoffGun(bool on)
{
    if (m_bAnyStandoffGun == on)
        return;
    m_bAnyStandoffGun = on;
    SelectPrimaryGun(nullptr);
}

void ShipWeapons::SetHoldFireAll(bool on)
{
    for (WeaponBank& bank : m_Banks)
        bank.SetHoldFire(on);
}

void ShipWeapons::SetPlanetsExcludedAll(bool on)
{
    for (WeaponBank& bank : m_Banks)
        bank.SetPlanetsExcluded(on);
}

void ShipWeapons::RestartRechargeAll()
{
    for (WeaponBank& bank : m_Banks)
        bank.RestartRecharge();
}

void ShipWeapons::RestartRechargeForSection(int32_t section)
{
    for (WeaponBank& bank : m_Banks) {
        if (bank.m_SectionIndex == section)
            bank.RestartRecharge();
    }
}

// Points a hit brings are added to what earlier hits left over, and the remainder is kept: 2
// points left plus a hit worth 1 can recharge a medium gun at cost 3. Only banks with energy
// weapons take part.
void ShipWeapons::AddEnergyAbsorption(int32_t section, int32_t level)
{
    const int32_t points = level == TURRET_LARGE ? 18 : level == TURRET_MEDIUM ? 3 : 1;
    LogPrint(4, "[%s] Add %i points of energy absorption.\n", SectionTypeName(section), points);
    m_AbsorbedEnergy += points;
    if (m_AbsorbedEnergy <= 0)
        return;
    static constexpr int32_t kOrders[4][3] = {{0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {0, 1, 2}};
    // The section that was hit is served first, then the other two; an invalid section uses the
    // plain order 0, 1, 2.
    const int32_t(&order)[3] = kOrders[section >= 0 && section <= 2 ? section : 3];
    int32_t before = 0;
    do {
        before = m_AbsorbedEnergy;
        // Larger guns are offered the points first, since spending on small ones could leave too
        // few for a large one at 18. Passes repeat until one spends nothing, which also ends the
        // loop when no gun needs charge.
        for (int32_t size = TURRET_LARGE; size >= TURRET_TINY && m_AbsorbedEnergy >= 1; --size) {
            if (m_AbsorbedEnergy < shipweapons_detail::kAbsorbCost[size])
                continue;
            for (int32_t s : order) {
                for (WeaponBank& bank : m_Banks) {
                    const Weapon* weapon = bank.GetWeapon();
                    if (bank.m_SectionIndex == s && weapon && weapon->IsDerivedFrom(WEAPONCLASS_ENERGY))
                        bank.AbsorbEnergy(size, m_AbsorbedEnergy);
                }
            }
        }
    } while (m_AbsorbedEnergy != before && m_AbsorbedEnergy > 0);
}

void ShipWeapons::ReleaseGrapples()
{
    for (WeaponBank& bank : m_Banks)
        bank.ReleaseGrapples();
}

void ShipWeapons::SetPlayer(int32_t playerIndex)
{
    for (Gun* gun : m_Guns) {
        if (gun)
            gun->SetPlayer(playerIndex);
    }
}

void ShipWeapons::ForgetActor(Actor* actor)
{
    for (WeaponBank& bank : m_Banks)
        bank.ForgetActor(actor);
}

// The primary gun is chosen again while the slot is still filled, so the dying gun has to be
// passed as the one to skip. The gun itself is not deleted here.
void ShipWeapons::OnGunDestroyed(Gun* gun)
{
    if (!gun)
        return;
    if (gun == m_pPrimaryGun)
        SelectPrimaryGun(gun);
    for (size_t i = 0; i < m_Guns.size(); ++i) {
        if (m_Guns[i] != gun)
            continue;
        // The slot must be empty before the banks are repaired, because GetGun would otherwise
        // offer the same gun as the new representative. The bank's slot range stays as it was, so
        // the other guns keep their indices.
        m_Guns[i] = nullptr;
        for (WeaponBank& bank : m_Banks) {
            const int32_t index = static_cast<int32_t>(i);
            if (index < bank.m_FirstGun || index >= bank.m_FirstGun + bank.m_GunCount)
                continue;
            if (bank.m_pRepresentative == gun) {
                bank.m_pRepresentative = nullptr;
                for (int32_t slot = 0; slot < bank.m_GunCount && !bank.m_pRepresentative; ++slot)
                    bank.m_pRepresentative = bank.GetGun(slot);
            }
            // The check for a positive count keeps it from going below zero. When the last gun is
            // gone the bank drops its targets.
            if (bank.m_LiveGuns > 0 && --bank.m_LiveGuns == 0)
                bank.ClearTargets();
        }
    }
}

// A bank is included if its weapon needs line of sight, range or a manual target, any one of them
// being enough, unless it also demands an explicit target.
BankMask ShipWeapons::GetOrderableBankMask() const
{
    BankMask mask;
    for (const WeaponBank& bank : m_Banks) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && (weapon->m_FireControl & (FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET)) &&
            !(weapon->m_FireControl & FC_EXPLICIT_TARGET))
            mask.Set(bank.m_SectionIndex, bank.m_BankIndex);
    }
    return mask;
}

// Guns are matched by weapon number rather than by address, so another instance of the same weapon
// also fits. The result is the first matching slot without a live rider, or -1, which is also the
// answer for weapons that aren't boarding craft.
int32_t ShipWeapons::FindFreeRiderGun(const Weapon* weapon) const
{
    if (!weapon || shipweapons_detail::PayloadKindOf(weapon) != PAYLOAD_RIDER ||
        !WeaponClassIsBoardingCraft(weapon->m_TurretClass))
        return -1;
    for (size_t i = 0; i < m_Guns.size(); ++i) {
        const Gun* gun = m_Guns[i];
        if (gun && gun->GetWeapon() && gun->GetWeapon()->m_Number == weapon->m_Number && !gun->HasLiveRider())
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Unlike FindFreeRiderGun, this accepts any rider payload. A bad index or an emptied slot yields a
// null gun and so false.
bool ShipWeapons::IsRiderSlotFree(int32_t gunIndex) const
{
    const Gun* gun = GetGun(gunIndex);
    return gun && shipweapons_detail::PayloadKindOf(gun->GetWeapon()) == PAYLOAD_RIDER &&
           !gun->HasLiveRider();
}

uint32_t ShipWeapons::SyncLogState() const
{
    uint32_t sum = 0;
    for (const WeaponBank& bank : m_Banks)
        sum += SyncLog::LogChild([&] { return bank.SyncLogState(); }, "*i");
    // The times are logged by their bit pattern, so 1.0 is written as 0x3F800000 and even a
    // difference in the last bit shows up, which rounding to text could hide.
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_NextThink), "m_NextThink");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_NextPDThink), "m_NextPDThink");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bAnyStandoffGun ? 1 : 0, "m_bAnyStandoffGun"));
    sum += static_cast<uint32_t>(
        SyncLog::LogInt(m_bIgnoreFiringSolutionConstraints ? 1 : 0, "m_bIgnoreFiringSolutionConstraints"));
    return sum;
}
