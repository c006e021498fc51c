#pragma once
// What a player's node drive technology allows: how long the paths its fleets
// open last (in turns and in traffic) and how many paths a system may hold for
// it, and the checks that decide whether a fleet may open a new path between
// two systems. The player caches the values (its drive record); the checks
// count paths through the path store of the player's game.
#include "game/strategy/model/StrategySimLink.h"

#include <climits>
#include <cstdint>

class IStarSystem;
class StarFleet;
class StrategyPlayer;

// The drive record's three values with the defaults of a player without a node
// drive: paths that never decay and no room for new ones.
struct NodeDriveParams : public SpecialDriveRecord {
    NodeDriveParams()
    {
        m_DecayTurns = INT_MAX;
        m_DecayTraffic = INT_MAX;
        m_PathsPerSystem = 0;
    }

    // The first of "DRV_Rad", "DRV_Rend" and "DRV_Rip" that the player has
    // researched sets the values; none (or no player) gives false and the defaults.
    bool FromTechs(const StrategyPlayer* player);
};

// Why CanOpenNodePath refuses.
enum NodeOpenReason : uint32_t {
    NODEOPEN_MISSING_ARGUMENT = 0x1,
    NODEOPEN_NO_NODE_DRIVE = 0x2,
    NODEOPEN_ORIGIN_FULL = 0x4,
    NODEOPEN_DESTINATION_FULL = 0x8,
};

// The paths at the system that the player knows (may use), and the player's
// fleets other than the excluded one whose first leg opens a new path from or
// to the system. Either output may be null; no player or system gives 0 and 0.
void CountNodeUsage(const StrategyPlayer* player, const IStarSystem* system, int32_t* outPaths,
                    int32_t* outFleets, const StarFleet* excluded);
// Paths and opening fleets at the system fill the player's paths per system.
bool IsAtNodeLimit(const StrategyPlayer* player, const IStarSystem* system, const NodeDriveParams& params,
                   const StarFleet* excluded);
// The player may open a new path between the systems (the fleet, which may be
// null, does not count against the limits). With outReasons both ends are
// checked and every reason is reported; without, the first failure ends it.
bool CanOpenNodePath(const StrategyPlayer* player, const IStarSystem* from, const IStarSystem* to,
                     uint32_t* outReasons, const StarFleet* fleet);
