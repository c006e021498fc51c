#pragma once
// The line objects the star map view draws from the galaxy model: node lines
// the local player knows or has seen enemies travel, the local player's fleets'
// next legs, and the local player's trade routes. Rebuilt whenever the client's
// galaxy changes; every rebuild deletes the old objects.
#include <cstdint>
#include <memory>
#include <vector>

class StarMapNode;
class StrategyClient;

// One drawn line: the two map nodes it joins, its kind (a node path's life
// class, a trade route's status) and three flag bits.
struct StarMapLineObject {
    enum Flag : uint32_t {
        FLAG_FLEET_PATH = 0x1, // the next leg of a fleet
        FLAG_ENEMY_PATH = 0x2, // the local player has seen another player's fleet travel it
        FLAG_KNOWN = 0x4,      // the local player may use it
    };
    StarMapNode* m_pFrom = nullptr;
    StarMapNode* m_pTo = nullptr;
    int32_t m_Kind = 0;
    uint32_t m_Flags = 0;
    // Set by the view's frame update.
    bool m_bVisible = false;
    float m_Distance = 0.0f;

    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
};

class StarMapLineLists {
public:
    using LineList = std::vector<std::unique_ptr<StarMapLineObject>>;

    // Node paths seen by or known to the local player, then one line from each
    // of the local player's fleets to the node of its next waypoint.
    void RebuildNodeLines(const StrategyClient& client);
    // One line per trade route of the local player while the player may trade.
    void RebuildTradeRoutes(const StrategyClient& client);
    void Clear();

    const LineList& GetNodeLines() const { return m_NodeLines; }
    const LineList& GetTradeRoutes() const { return m_TradeRoutes; }

private:
    LineList m_NodeLines;
    LineList m_TradeRoutes;
};
