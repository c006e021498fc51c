#pragma once
// A fleet on the star map: its owner, place, ships, abilities and per-player
// two-bit states, with the location tests the trade rules use.
#include "game/strategy/model/GalaxyLinks.h"

#include <cstdint>
#include <vector>

class StarShip;
class StrategyPlayer;

class StarFleet : public IStarFleet {
public:
    // IStarFleet.
    StrategyPlayer* GetNodeOwner() const override { return m_pOwner; }
    uint32_t GetFleetID() const override { return GetID(); }
    bool IsReserve() const override { return m_bReserve; }
    // The system the fleet stands at; null while it travels or stands elsewhere.
    IStarSystem* GetCurrentSystem() const override;
    bool IsPathEmpty() const override { return m_FirstLegDriveType < 0; }
    bool FirstLegPassesLegTest() const override { return false; }
    StarMapNode* GetPathOrigin() const override { return nullptr; }
    StarMapNode* GetPathNext() const override { return nullptr; }
    uint32_t GetAbilityFlags() const override { return m_Abilities; }
    // The trade sector the fleet stands in (a location of kind 2), or null.
    TradeSector* GetLocationOther() const override;
    void SetTradeSectorLink(TradeSector* sector) override { m_pTradeSector = sector; }

    static constexpr uint32_t kFreighterAbility = 0x80000;
    static constexpr uint32_t kScannerCapability = 0x20;
    // The plan of a fleet that watches a system for a system project.
    static constexpr int32_t kMonitorPlan = 5;

    int32_t GetShipCount() const override { return static_cast<int32_t>(m_Ships.size()); }
    StarShip* GetShip(int32_t index) const override
    {
        return index >= 0 && index < GetShipCount() ? m_Ships[static_cast<size_t>(index)] : nullptr;
    }
    // Ships per design class 0 to 3 (others are not counted).
    void CountShipsByClass(int32_t counts[4]) const;
    // Some ship has every bit of the mask in its capabilities.
    bool HasShipWithAbility(uint32_t mask) const;
    // The ship of the highest rank, the earliest on equal ranks; null when empty.
    StarShip* GetBestShip() const;
    // The two-bit state (0-3) kept for a player index.
    uint32_t GetPlayerState(int32_t playerIndex) const;

    StrategyPlayer* m_pOwner = nullptr;
    bool m_bReserve = false;
    // The fleet takes no part in picks of a participant's fleet.
    bool m_bSkip = false;
    uint32_t m_Abilities = 0;
    StarMapNode* m_pLocation = nullptr;
    TradeSector* m_pTradeSector = nullptr;
    uint32_t m_PlayerStates = 0;
    // The drive type of the path's first entry; -1 without a path.
    int32_t m_FirstLegDriveType = -1;
    // The fleet's plan value (its home record).
    int32_t m_PlanValue = 0;
    std::vector<StarShip*> m_Ships;
};

// Any of the three components differs (defined beside the trade sectors).
bool Vec3NotEqual(const Vec3& a, const Vec3& b);
// The fleet stands at a location of kind 2.
bool FleetAtOtherLocation(const IStarFleet* fleet);
// ... and not exactly at the location's position.
bool FleetAwayFromLocationPoint(const IStarFleet* fleet);
// Moves a fleet at a kind-2 location onto the location's position.
void SnapFleetToLocation(StarFleet* fleet);
// Some fleet in the sector is at a foreign location and carries a scanner.
bool LocationHasForeignScanner(const TradeSector* location);
// The player's first fleet in the sector that is a freighter (ability 0x80000).
IStarFleet* FindFreighterFleet(const TradeSector* location, const StrategyPlayer* player);

// Totals over the owner's fleets not in reserve (and, with a player, whose
// state for that player is 2 or 3): [0] ships, [1..4] ships of classes 0-3.
void SumFleetShipCounts(StarFleet* const* fleets, int32_t count, const StrategyPlayer* owner,
                        const StrategyPlayer* player, int32_t totals[9]);
// The word with index's two bits replaced by value.
uint32_t SetTwoBitState(uint32_t word, int32_t index, uint32_t value);
// Bit n for every ship action n (modulo 32) among the player's fleets.
void CollectShipActions(StarFleet* const* fleets, int32_t count, const StrategyPlayer* player,
                        uint32_t& mask);
