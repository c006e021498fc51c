#include "game/combat/entities/Gun.h"

#include "engine/net/SyncLog.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Weapon.h"

#include <bit>

std::unique_ptr<Gun> Gun::Create(const Weapon* weapon, const MountRecord* mount, int32_t species,
                                 int32_t sectionIndex, int32_t bankIndex, ShipBase* ship, int32_t playerIndex,
                                 int32_t instanceId, const float* turretHealth)
{
    if (!weapon)
        return nullptr;
    const bool rider = weapon->m_PayloadKind == PAYLOAD_RIDER;
    if (turretHealth && *turretHealth <= 0.0f && !rider)
        return nullptr;
    auto gun = std::make_unique<Gun>();
    gun->m_BankIndex = bankIndex;
    gun->m_ShipSectionIndex = sectionIndex;
    gun->m_Species = species;
    gun->m_pWeapon = weapon;
    gun->m_pMount = mount;
    gun->m_PlayerIndex = playerIndex;
    gun->m_InstanceId = instanceId;
    gun->m_pShip = ship;
    // The turret row gives the health and scales the arcs about their middles.
    const TurretEntry* spec = nullptr;
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const DefaultWeaponTable* table = definitions ? definitions->GetDefaultWeaponTable() : nullptr;
    const int32_t mountSize = mount && mount->m_pBank ? mount->m_pBank->m_TurretSize : weapon->m_TurretSize;
    for (int32_t grow = 0; table && !spec && grow <= 3; ++grow)
        spec = table->FindTurret(weapon->m_TurretClass, mountSize + grow, weapon->m_TurretSize);
    if (mount) {
        float minYaw = mount->m_MinAzimuth, maxYaw = mount->m_MaxAzimuth;
        float minPitch = mount->m_MinInclination, maxPitch = mount->m_MaxInclination;
        const float l = (minYaw + maxYaw) * 0.5f;
        const float h = (minPitch + maxPitch) * 0.5f;
        if (spec) {
            minYaw = l + spec->m_Value2 * (minYaw - l);
            maxYaw = l + spec->m_Value2 * (maxYaw - l);
            minPitch = h + spec->m_Value3 * (minPitch - h);
            maxPitch = h + spec->m_Value3 * (maxPitch - h);
        }
        gun->m_MinYaw = minYaw;
        gun->m_MaxYaw = maxYaw;
        gun->m_MinPitch = minPitch;
        gun->m_MaxPitch = maxPitch;
        gun->m_Yaw = l;
        gun->m_Pitch = h;
    }
    if (spec)
        gun->m_TurretHealth = spec->m_Value1;
    if (turretHealth && !rider)
        gun->m_TurretHealth = *turretHealth;
    return gun;
}

uint32_t Gun::SyncLogState() const
{
    uint32_t sum = 0;
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_BankIndex, "m_BankIndex"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ShipSectionIndex, "m_ShipSectionIndex"));
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_TurretHealth), "m_TurretHealth");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_PlayerIndex, "m_PlayerIndex"));
    return sum;
}
