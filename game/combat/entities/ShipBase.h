#pragma once
// A ship of the battle as its owner's combat player and the battle's rules
// see it: class, species, command cost and rating, stance, the hold-fire
// state of its weapon banks, the formations it belongs to, and the ship
// events it reports to the battle (created, spawned, unspawned, removed).
// Sections, weapons, movement and damage join this class as they are built.
#include "game/combat/entities/Actor.h"
#include "game/defs/ShipDynamics.h"

#include <cstdint>
#include <vector>

class Formation;
class GameCombatSim;

// Ship events, as the battle passes them to the owning combat player.
enum ShipEvent : int32_t {
    SHIP_EVENT_CREATED = 0,
    SHIP_EVENT_SPAWNED = 1,
    SHIP_EVENT_RESERVE_FIELDED = 2,
    SHIP_EVENT_BROKE_OFF = 3,
    SHIP_EVENT_UNSPAWNED = 4,
    SHIP_EVENT_REMOVED = 5,
    SHIP_EVENT_LOST_TO_OTHER = 6,
    SHIP_EVENT_ACQUIRED_FROM_OTHER = 7,
};

// Ship stances.
enum ShipStance : int32_t {
    STANCE_PURSUE = 0,
    STANCE_AGGRESSIVE = 1,
    STANCE_STANDOFF = 2,
    STANCE_NORMAL = 3,
    STANCE_BREAKOFF = 4,
    STANCE_RETREAT = 5,
};

// Where a waypoint order sends a ship and how it faces there; bit 0 of the
// flags is the order's flag.
struct ShipWaypoint {
    Vec3 m_Position = {0.0f, 0.0f, 0.0f};
    Vec3 m_Velocity = {0.0f, 0.0f, 0.0f};
    float m_Orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 m_RotVelocity = {0.0f, 0.0f, 0.0f};
    uint8_t m_Flags = 0;
    bool m_bNew = false;
};

// The target an attack order gives the banks a mask selects: an actor by
// network id (0 for a plain point) with an offset, a value and flag bits.
struct ShipTargetOrder {
    uint32_t m_BankMask[3] = {0, 0, 0};
    uint32_t m_TargetId = 0;
    Vec3 m_Offset = {0.0f, 0.0f, 0.0f};
    float m_Value = 0.0f;
    uint32_t m_Flags = 0;
};

// The ship's options: the OR of its sections' effective options, low and
// high word.
struct ShipOptions {
    uint32_t ctf = 0;
    uint32_t ctf2 = 0;
};

class ShipBase : public Actor {
public:
    static constexpr int kSectionCount = 3;
    static constexpr int kMaxBanksPerSection = 32;

    // Ships join the battle's lazy checks (seen enemies, cloak warnings).
    ShipBase() { SetLazyChecked(true); }
    // A ship that goes while the battle runs reports itself removed.
    ~ShipBase() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    void OnSpawn() override;
    void OnUnspawn() override;
    uint32_t SyncLogState() override;

    // An ordinary ship (not a defence platform).
    bool IsShip() const { return !m_bDefencePlatform; }
    bool IsDefencePlatform() const { return m_bDefencePlatform; }
    // A monitor encounter actor keeps its own hold-fire state.
    bool IsMonitor() const { return m_bMonitor; }

    int32_t GetShipClass() const { return m_ShipClass; }
    int32_t GetSpecies() const { return m_Species; }
    // The command points the ship takes while fielded: 2, 6 and 18 for the
    // three classes.
    int32_t GetCommandCost() const;
    int32_t GetCommandRating() const { return m_CommandRating; }
    int32_t GetStance() const { return m_Stance; }
    void SetStance(int32_t stance) { m_Stance = stance; }
    // The movement order a stance gives; the same stance changes nothing.
    void SetMovementOrder(int32_t stance) { m_Stance = stance; }
    void SetGroupHoldFire(int group, bool on);
    void SetGroupOnlyMyTarget(int group, bool on);

    // Weapon banks: a count per section, each with its hold-fire switch; the
    // stored bank mask selects the banks that fleet orders reach.
    void SetBankCount(int section, int count);
    int GetBankCount(int section) const;
    bool IsBankSelected(int section, int bank) const;
    void SetBankHoldFire(int section, int bank, bool on);
    bool GetBankHoldFire(int section, int bank) const;
    void SetStoredBankMask(int section, uint32_t mask);
    // The weapon kind of a bank's weapon (-1 when unknown).
    int32_t GetBankWeaponKind(int section, int bank) const;
    void SetBankWeaponKind(int section, int bank, int32_t kind);

    Formation* GetFormation() const { return m_pFormation; }
    void SetFormation(Formation* formation) { m_pFormation = formation; }
    Formation* GetLocalFormation() const { return m_pLocalFormation; }
    void SetLocalFormation(Formation* formation) { m_pLocalFormation = formation; }

    int32_t m_ShipClass = 0;
    int32_t m_Species = 0;
    int32_t m_CommandRating = 0;
    bool m_bNeverRetreat = false;
    bool m_bStartedAsDeployedGate = false;
    bool m_bDefencePlatform = false;
    bool m_bMonitor = false;
    int32_t m_StrategyId = 0;
    bool m_bCanCloak = false;
    bool m_bCanIntang = false;
    ShipOptions m_AllCTFOptions;

    // Orders as every machine executes them.
    ShipWaypoint m_Waypoint;
    bool m_bDefaultOrders = true;
    bool m_bAllStop = false;
    ShipTargetOrder m_Target;
    uint32_t m_BankEnabled[kSectionCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t m_BankOnlyMyTarget[kSectionCount] = {0, 0, 0};
    uint32_t m_BankFireOnce[kSectionCount] = {0, 0, 0};
    int32_t m_GrappleReleases = 0;
    bool m_bCloaked = false;
    bool m_bIntangible = false;
    int32_t m_Maneuver = 0;

    // What the issuing machine shows until the executed order arrives.
    int32_t m_DisplayedStance = STANCE_NORMAL;
    ShipWaypoint m_PendingWaypoint;
    bool m_bAllStopRequested = false;
    ShipTargetOrder m_PendingTarget;
    uint32_t m_BankPendingEnabled[kSectionCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint8_t m_GroupHoldFire = 0;
    uint8_t m_GroupOnlyMyTarget = 0;
    bool m_bPendingCloak = false;
    bool m_bPendingIntang = false;

    // The ship's combined dynamics: steering gains, thrust, torque and speeds.
    ShipDynamics m_ForceLimits;

    static ClassDesc s_ClassDesc;

private:
    void Report(int32_t event);

    int32_t m_Stance = STANCE_NORMAL;
    std::vector<bool> m_BankHoldFire[kSectionCount];
    std::vector<int32_t> m_BankWeaponKind[kSectionCount];
    uint32_t m_StoredBankMask[kSectionCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Formation* m_pFormation = nullptr;
    Formation* m_pLocalFormation = nullptr;
    GameCombatSim* m_pBattle = nullptr;
};
