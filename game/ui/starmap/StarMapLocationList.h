#pragma once
// What the view's system or fleet panel lists at one location: the fleets
// there grouped by owner in player order, each player's range of them, the
// per-class ship counts of each fleet and of each other player's fleets, the
// viewing player's own forces at a system it owns, and the location's name and
// position.
#include "engine/core/Math.h"
#include "game/strategy/galaxy/StarFleet.h"

#include <cstdint>
#include <string>
#include <vector>

class StarMapNode;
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
    // Rebuilds the list for the node as the viewing player sees it; a null node empties it.
    void Build(const StrategyClient& client, const StarMapNode* location, const StrategyPlayer* viewer);
    void Clear();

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
    // The viewer's forces at a system it owns.
    bool HasOwnForces() const { return m_bOwnForces; }
    const FleetShipCounts& GetOwnForces() const { return m_OwnForces; }
    const std::string& GetName() const { return m_Name; }
    const Vec3& GetPosition() const { return m_Position; }

    // Adds b's counts to a: ship counts summed, the sensor range the larger, flags joined.
    static void AddCounts(FleetShipCounts& a, const FleetShipCounts& b);

private:
    std::vector<StarFleet*> m_Fleets;
    std::vector<StarMapLocationRange> m_Ranges;
    std::vector<FleetShipCounts> m_FleetCounts;
    std::vector<FleetShipCounts> m_PlayerCounts;
    FleetShipCounts m_OwnForces;
    bool m_bOwnForces = false;
    std::string m_Name;
    Vec3 m_Position;
};
