#pragma once
// What the star map shows of one location (a star system, or the selected
// fleet's place away from systems): the fleets there grouped by owner in
// player order, each player's range of them, the per-class ship counts of each
// fleet and of each other player's fleets, the viewing player's own forces at
// a system it owns, the fleet actions open to it there, the roles of its
// ships, the gates and their owners, and the location's name and position.
// The view's system or fleet panel and every system HUD keep one; Fill (or
// Build) makes it anew after each turn.
#include "engine/core/Math.h"
#include "game/strategy/galaxy/StarFleet.h"

#include <cstdint>
#include <string>
#include <vector>

class StarMapNode;
class StarSystem;
class StrategyClient;
class StrategyPlayer;

// A player's fleets at the location: indexes first to last; (0, -1) for none.
struct StarMapLocationRange {
    int32_t m_First = 0;
    int32_t m_Last = -1;

    bool IsEmpty() const { return m_Last < m_First; }
};

class StarMapLocationList {
public:
    // Fleet actions of the viewer at the location.
    static constexpr int32_t kActionRefuel = 1 << 1;
    static constexpr int32_t kActionRepair = 1 << 2;

    // The client and viewer Fill reads; both may be null (Fill then empties the record).
    void SetClient(const StrategyClient* client, const StrategyPlayer* viewer)
    {
        m_pClient = client;
        m_pViewer = viewer;
    }
    // Rebuilds the record for the node at the world position (map position doubled).
    void Fill(const StarMapNode* location, const Vec3& worldPosition);
    // Fill at the node's map position, as the view's panels keep it; a null node empties it.
    void Build(const StrategyClient& client, const StarMapNode* location, const StrategyPlayer* viewer);
    void Clear();

    const StarMapNode* GetNode() const { return m_pNode; }
    // The location's system; null for another place.
    StarSystem* GetSystem() const { return m_pSystem; }
    const StrategyClient* GetClient() const { return m_pClient; }
    const StrategyPlayer* GetViewer() const { return m_pViewer; }

    const std::vector<StarFleet*>& GetFleets() const { return m_Fleets; }
    // Per player index; outside the players an empty range.
    StarMapLocationRange GetRange(int32_t playerIndex) const;
    const FleetShipCounts& GetFleetCounts(int32_t fleetIndex) const { return m_FleetCounts.at(fleetIndex); }
    // The summed counts of another player's fleets; the viewer's own and
    // players without fleets there stay zero.
    const FleetShipCounts& GetPlayerCounts(int32_t playerIndex) const
    {
        return m_PlayerCounts.at(playerIndex);
    }
    // The players other than the viewer with fleets here, in player order.
    const std::vector<int32_t>& GetOtherPlayers() const { return m_OtherPlayers; }
    // The viewer's fleets here, in the order of the occupants.
    const std::vector<StarFleet*>& GetOwnFleets() const { return m_OwnFleets; }
    // The viewer's forces at a system it owns.
    bool HasOwnForces() const { return m_bOwnForces; }
    const FleetShipCounts& GetOwnForces() const { return m_OwnForces; }
    // The ships of the system's fleets by class 0, 1 and 2 (own systems only, else zero).
    const int32_t* GetSystemClassCounts() const { return m_SystemClassCounts; }
    const std::string& GetName() const { return m_Name; }
    // The position Fill was given (world units for the HUDs, map units from Build).
    const Vec3& GetPosition() const { return m_Position; }

    int32_t GetActionMask() const { return m_ActionMask; }
    // Bit r: a ship of the viewer's fleets here has a design of role r.
    int32_t GetRoleMask() const { return m_RoleMask; }
    bool HasGate() const { return m_bGate; }
    // The player index of the gate's owner; -1 without a gate.
    int32_t GetGateOwner() const { return m_GateOwner; }
    const std::vector<int32_t>& GetAlliedGateOwners() const { return m_AlliedGateOwners; }
    const std::vector<int32_t>& GetOtherGateOwners() const { return m_OtherGateOwners; }

    // Adds b's counts to a: ship counts summed, the sensor range the larger, flags joined.
    static void AddCounts(FleetShipCounts& a, const FleetShipCounts& b);
    // The role of a ship's design on the map (the icon the HUD shows for it):
    // the ship action it serves: 1 colonizer, 2 gate ship, 3 refinery, 4 miner,
    // 5 freighter (dumps ore), 7 prisoner transport; 0 for none of these.
    static int32_t DesignRole(uint32_t designAbilities);
    // The gate owner among the marked players (player order): the viewer when
    // marked, else the first related to it (relation above 0), else the first.
    // The others go to the allied or the other list; false with none marked.
    static bool RankGateOwners(const StrategyClient& client, const StrategyPlayer* viewer,
                               const std::vector<int32_t>& marked, int32_t& outOwner,
                               std::vector<int32_t>& outAllied, std::vector<int32_t>& outOthers);

private:
    const StrategyClient* m_pClient = nullptr;
    const StrategyPlayer* m_pViewer = nullptr;
    const StarMapNode* m_pNode = nullptr;
    StarSystem* m_pSystem = nullptr;
    std::vector<StarFleet*> m_Fleets;
    std::vector<StarMapLocationRange> m_Ranges;
    std::vector<FleetShipCounts> m_FleetCounts;
    std::vector<FleetShipCounts> m_PlayerCounts;
    std::vector<int32_t> m_OtherPlayers;
    std::vector<StarFleet*> m_OwnFleets;
    FleetShipCounts m_OwnForces;
    bool m_bOwnForces = false;
    int32_t m_SystemClassCounts[3] = {0, 0, 0};
    std::string m_Name;
    Vec3 m_Position;
    int32_t m_ActionMask = 0;
    int32_t m_RoleMask = 0;
    bool m_bGate = false;
    int32_t m_GateOwner = -1;
    std::vector<int32_t> m_AlliedGateOwners;
    std::vector<int32_t> m_OtherGateOwners;
};
