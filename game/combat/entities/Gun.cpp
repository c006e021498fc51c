#include "game/combat/entities/Gun.h"

#include "engine/net/SyncLog.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Weapon.h"

#include <bit>

std::unique_ptr<Gun> Gun::Create(const Weapon* weapon, const MountRecord* mount, int32_t species,
                                 int32_t sectionIndex, int32_t bankIndex, ShipBase* ship, int32_t playerIndex,
                                 int32_t instanceId, const float* turretHealth, int32_t sectionLodType)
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
    gun->m_pTurretSpec = spec;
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

// Until the turret models and firing land, the rest answers as an idle gun.
Gun::~Gun() = default;

int32_t Gun::GetMountSize() const
{
    if (m_pMount && m_pMount->m_pBank)
        return m_pMount->m_pBank->m_TurretSize;
    return m_pWeapon ? m_pWeapon->m_TurretSize : 0;
}

float Gun::GetMuzzleSpeed() const
{
    return m_pWeapon ? m_pWeapon->m_MuzzleSpeed : 0.0f;
}

Frame* Gun::GetTurretFrame() const
{
    return m_pMount ? m_pMount->m_pNode : nullptr;
}

Vec3 Gun::GetWorldPosition() const
{
    return Vec3{0.0f, 0.0f, 0.0f};
}

void Gun::SetPlayer(int32_t playerIndex)
{
    m_PlayerIndex = playerIndex;
}

void Gun::SetTarget(const TargetRef& target)
{
    m_Target = target;
}

bool Gun::UpdateFiring(bool holdFire, bool& sound)
{
    return false;
}

bool Gun::HasSolution() const
{
    return false;
}

bool Gun::HasFiringSolution(const Vec3& point, float radius, bool rangeTest) const
{
    return false;
}

float Gun::GetChargeFraction() const
{
    return 1.0f;
}

void Gun::StartRecharge()
{
}

bool Gun::IsRecharged() const
{
    return true;
}

bool Gun::HasLiveRider() const
{
    return false;
}

bool Gun::HasLiveGrapple() const
{
    return false;
}

void Gun::ReleaseGrapple()
{
}
void Gun::PrepareRiders()
{
}
void Gun::LaunchRiders()
{
}
void Gun::UnspawnRiders()
{
}
void Gun::OnSpawn()
{
}
void Gun::UpdateAim(const Vec3& aimPoint)
{
}
void Gun::ApplyOrientation()
{
}

bool Gun::CheckLineOfSight(const Vec3& point) const
{
    return true;
}

float GetGunRechargeTime(const PayloadEdict* launcher, const Weapon* weapon)
{
    return weapon ? weapon->m_RechargeTime : 0.0f;
}
