#pragma once
// What a collapsing node path did to one fleet whose plan used it (the kind is
// the fleet's use of the path): the server reports each to the fleet's owner
// (PostNodeDecayEvents).
#include <cstdint>

class StrategyPlayer;

struct NodeDecayResult {
    enum Kind : int32_t {
        KIND_FLEET_HALTED = 1,    // off node space, the fleet stopped before entering the path
        KIND_HALTED_ON_NODE = 2,  // on another node leg, the fleet keeps only that leg
        KIND_FLEET_DESTROYED = 3, // the fleet was on the path and was lost with it
    };

    uint32_t m_FleetID = 0; // may no longer resolve (a destroyed fleet)
    int32_t m_Kind = 0;
    StrategyPlayer* m_pOwner = nullptr;
    int32_t m_ShipCount = 0;
};
