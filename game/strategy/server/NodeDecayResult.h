#pragma once
// What the node-decay step found for one fleet on a node path that decayed:
// the server reports each to the fleet's owner (PostNodeDecayEvents).
#include <cstdint>

class StrategyPlayer;

struct NodeDecayResult {
    enum Kind : int32_t {
        KIND_FLEET_HALTED = 1,    // the fleet stopped before entering the path
        KIND_HALTED_ON_NODE = 2,  // the fleet stopped on the decayed path
        KIND_FLEET_DESTROYED = 3, // the fleet was lost with the path
    };

    uint32_t m_FleetID = 0; // may no longer resolve (a destroyed fleet)
    int32_t m_Kind = 0;
    StrategyPlayer* m_pOwner = nullptr;
    int32_t m_ShipCount = 0;
};
