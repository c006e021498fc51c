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

class ShipBase : public Actor {
public:
    static constexpr int kSectionCount = 3;
    static constexpr int kMaxBanksPerSection = 32;

    ShipBase() = default;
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

    // Weapon banks: a count per section, each with its hold-fire switch; the
    // stored bank mask selects the banks that fleet orders reach.
    void SetBankCount(int section, int count);
    int GetBankCount(int section) const;
    bool IsBankSelected(int section, int bank) const;
    void SetBankHoldFire(int section, int bank, bool on);
    bool GetBankHoldFire(int section, int bank) const;
    void SetStoredBankMask(int section, uint32_t mask);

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
    // The ship's combined dynamics: steering gains, thrust, torque and speeds.
    ShipDynamics m_ForceLimits;

    static ClassDesc s_ClassDesc;

private:
    void Report(int32_t event);

    int32_t m_Stance = STANCE_NORMAL;
    std::vector<bool> m_BankHoldFire[kSectionCount];
    uint32_t m_StoredBankMask[kSectionCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Formation* m_pFormation = nullptr;
    Formation* m_pLocalFormation = nullptr;
    GameCombatSim* m_pBattle = nullptr;
};
