#pragma once
// What is present at one place of the map: the systems and fleets there, the
// players that own them and, per player, the mark bits of its own objects and
// of everybody else's. The turn rules, the screens and the AI gather it
// before asking who can see what at a place.
//
// Mark bits: a fleet's are the OR of its ships' own flag words (bit 0x100: a
// ship that shows everything around it); a system has none of its own.
#include <cstdint>
#include <vector>

class StarMapNode;
class StrategyPlayer;

class LocationPresence {
public:
    static constexpr int32_t kMaxPlayers = 14;
    // The mark bit of a ship that reveals what is present where it stands.
    static constexpr uint32_t kRevealingMark = 0x100;

    // Every field back to empty; done before each gathering.
    void Reset();
    // Appends the node and files its owner and its mark bits.
    void AddObject(const StarMapNode* node);
    // Reset, then the node's place: a system (or other location) with the
    // fleets there, a fleet's location likewise, and for a fleet in flight
    // every fleet of the game in flight at the same place.
    void Gather(const StarMapNode* node);
    // Whether another player's ship reveals what the player has at the node's
    // place: a fleet with a revealing ship always is. Gathers the place.
    bool IsRevealedByOthers(const StarMapNode* node, const StrategyPlayer* player);

    std::vector<const StarMapNode*> m_Objects;
    uint32_t m_Owners = 0;
    uint32_t m_OwnMarks[kMaxPlayers] = {};
    uint32_t m_SeenMarks[kMaxPlayers] = {};
};

// The mark bits of a map node (see above); 0 for none.
uint32_t GetNodeMarks(const StarMapNode* node);
// The owner of a system or a fleet; null for anything else.
StrategyPlayer* GetPresenceOwner(const StarMapNode* node);
