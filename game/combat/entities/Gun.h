#pragma once
// One weapon mount of a ship in battle: the weapon it fires, the mount it
// stands on, its bank and section, its owner and its turret's health. The
// turret and barrel models, aiming and firing join with the weapons
// subsystem; a ship builds its guns through Gun::Create.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

class ShipBase;
class Weapon;
struct MountRecord;

class Gun {
public:
    // The gun for a mount; null without a weapon, or when a turret health is
    // given and is not above 0 (a destroyed turret) unless the weapon carries
    // riders, whose gun is made with that health.
    static std::unique_ptr<Gun> Create(const Weapon* weapon, const MountRecord* mount, int32_t species,
                                       int32_t sectionIndex, int32_t bankIndex, ShipBase* ship,
                                       int32_t playerIndex, int32_t instanceId, const float* turretHealth);

    Gun() = default;
    Gun(const Gun&) = delete;
    Gun& operator=(const Gun&) = delete;

    const Weapon* GetWeapon() const { return m_pWeapon; }
    int32_t GetBankIndex() const { return m_BankIndex; }
    int32_t GetSectionIndex() const { return m_ShipSectionIndex; }
    int32_t GetPartIndex() const { return m_InstanceId; }
    float GetTurretHealth() const { return m_TurretHealth; }
    void SetPlayer(int32_t playerIndex) { m_PlayerIndex = playerIndex; }
    int32_t GetPlayer() const { return m_PlayerIndex; }
    // Fills in its place in the world when the ship spawns.
    void OnSpawn() {}
    uint32_t SyncLogState() const;

    int32_t m_BankIndex = 0;
    int32_t m_ShipSectionIndex = 0;
    int32_t m_Species = 0;
    const Weapon* m_pWeapon = nullptr;
    const MountRecord* m_pMount = nullptr;
    float m_TurretHealth = 0.0f;
    int32_t m_PlayerIndex = -1;
    int32_t m_InstanceId = 0;
    ShipBase* m_pShip = nullptr;
    float m_MinYaw = 0.0f;
    float m_MaxYaw = 0.0f;
    float m_MinPitch = 0.0f;
    float m_MaxPitch = 0.0f;
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
};
