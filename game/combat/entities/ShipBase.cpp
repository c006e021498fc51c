#include "game/combat/entities/ShipBase.h"

#include "engine/net/SyncLog.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/GameCombatSim.h"

#include <bit>

namespace {

const EntityFactoryOf<ShipBase> s_ShipBaseFactory;

bool ValidBank(int section, int bank)
{
    return section >= 0 && section < ShipBase::kSectionCount && bank >= 0 &&
           bank < ShipBase::kMaxBanksPerSection;
}

} // namespace

ClassDesc ShipBase::s_ClassDesc("ShipBase", "Actor", &s_ShipBaseFactory);

ShipBase::~ShipBase()
{
    Report(SHIP_EVENT_REMOVED);
    // The formations outlive their ships at the battle's end: they must not
    // keep this one.
    for (Formation* formation : {m_pFormation, m_pLocalFormation}) {
        if (!formation)
            continue;
        for (FormationMember& member : formation->m_Members) {
            if (member.m_pShip == this)
                member.m_pShip = nullptr;
        }
    }
}

void ShipBase::Report(int32_t event)
{
    // The battle the ship was made in, while it runs; the world has already
    // let go of the ship when its destructor reports the removal.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (battle && battle == m_pBattle && !battle->IsShuttingDown())
        battle->OnShipEvent(this, event);
}

void ShipBase::OnCreate()
{
    m_pBattle = dynamic_cast<GameCombatSim*>(GetWorld());
    Report(SHIP_EVENT_CREATED);
}

void ShipBase::OnSpawn()
{
    Actor::OnSpawn();
    Report(SHIP_EVENT_SPAWNED);
}

void ShipBase::OnUnspawn()
{
    Actor::OnUnspawn();
    Report(SHIP_EVENT_UNSPAWNED);
}

int32_t ShipBase::GetCommandCost() const
{
    static const int32_t kCost[kSectionCount] = {2, 6, 18};
    return m_ShipClass >= 0 && m_ShipClass < kSectionCount ? kCost[m_ShipClass] : 0;
}

void ShipBase::SetBankCount(int section, int count)
{
    if (section < 0 || section >= kSectionCount || count < 0 || count > kMaxBanksPerSection)
        return;
    m_BankHoldFire[section].assign(static_cast<size_t>(count), false);
    m_BankWeaponKind[section].assign(static_cast<size_t>(count), -1);
}

int32_t ShipBase::GetBankWeaponKind(int section, int bank) const
{
    return ValidBank(section, bank) && bank < GetBankCount(section)
               ? m_BankWeaponKind[section][static_cast<size_t>(bank)]
               : -1;
}

void ShipBase::SetBankWeaponKind(int section, int bank, int32_t kind)
{
    if (ValidBank(section, bank) && bank < GetBankCount(section))
        m_BankWeaponKind[section][static_cast<size_t>(bank)] = kind;
}

int ShipBase::GetBankCount(int section) const
{
    return section >= 0 && section < kSectionCount ? static_cast<int>(m_BankHoldFire[section].size()) : 0;
}

bool ShipBase::IsBankSelected(int section, int bank) const
{
    return ValidBank(section, bank) && (m_StoredBankMask[section] & (1u << bank)) != 0;
}

void ShipBase::SetBankHoldFire(int section, int bank, bool on)
{
    if (ValidBank(section, bank) && bank < GetBankCount(section))
        m_BankHoldFire[section][static_cast<size_t>(bank)] = on;
}

bool ShipBase::GetBankHoldFire(int section, int bank) const
{
    return ValidBank(section, bank) && bank < GetBankCount(section) &&
           m_BankHoldFire[section][static_cast<size_t>(bank)];
}

void ShipBase::SetStoredBankMask(int section, uint32_t mask)
{
    if (section >= 0 && section < kSectionCount)
        m_StoredBankMask[section] = mask;
}

void ShipBase::SetGroupHoldFire(int group, bool on)
{
    if (group < 0 || group >= kSectionCount)
        return;
    m_GroupHoldFire =
        static_cast<uint8_t>(on ? m_GroupHoldFire | (1u << group) : m_GroupHoldFire & ~(1u << group));
}

void ShipBase::SetGroupOnlyMyTarget(int group, bool on)
{
    if (group < 0 || group >= kSectionCount)
        return;
    m_GroupOnlyMyTarget =
        static_cast<uint8_t>(on ? m_GroupOnlyMyTarget | (1u << group) : m_GroupOnlyMyTarget & ~(1u << group));
}

uint32_t ShipBase::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ShipClass, "m_ShipClass"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Stance, "m_Stance"));
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Waypoint.m_Position.x), "m_Waypoint.Position");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Waypoint.m_Position.y), "m_Waypoint.Position");
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(m_Target.m_TargetId), "m_Target"));
    for (int i = 0; i < kSectionCount; ++i) {
        sum += SyncLog::LogPointer(m_BankEnabled[i], "m_BankEnabled");
        sum += SyncLog::LogPointer(m_BankOnlyMyTarget[i], "m_BankOnlyMyTarget");
        sum += SyncLog::LogPointer(m_BankFireOnce[i], "m_BankFireOnce");
    }
    sum += static_cast<uint32_t>(SyncLog::LogInt((m_bCloaked ? 1 : 0) | (m_bIntangible ? 2 : 0) |
                                                     (m_bAllStop ? 4 : 0) | (HasDied() ? 8 : 0),
                                                 "m_Flags"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Maneuver, "m_Maneuver"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_GrappleReleases, "m_GrappleReleases"));
    return sum;
}
