#pragma once
// One node path: a straight line between two star systems along which ships
// with the node drive travel. Paths laid out with the galaxy (type 0) never
// decay; paths opened by fleets (type 1) lose a turn of life for every turn of
// age and for every "decay traffic" units of traffic. Two per-player words say
// who may use the path and who has seen another player's fleet travel it.
//
// Paths are lockstep state: the graph keeps them in insertion order and every
// machine must hold the same values, which SyncLogState checks.
#include "engine/core/ISerializable.h"

#include <climits>
#include <cstdint>

class StrategyPlayer;

class NodePath : public ISerializable {
public:
    enum Type : int32_t {
        TYPE_LAID_OUT = 0, // made with the galaxy
        TYPE_OPENED = 1,   // opened by a fleet
    };
    // Decay turns (and turns left) of a path that never decays; as decay
    // traffic: traffic does not count.
    static constexpr int32_t kNoDecay = INT_MAX;

    NodePath() = default;
    ~NodePath() override = default;
    NodePath(const NodePath&) = default;
    NodePath& operator=(const NodePath&) = default;

    int32_t GetID() const { return m_ID; }
    void SetID(int32_t id) { m_ID = id; }

    // INT_MAX for a path that never decays; otherwise the turns of life left
    // after age and traffic, never below 0.
    int32_t GetTurnsLeft(int32_t turn) const;
    // 0 (2 turns or fewer left), 1 (3 to 5), 2 (6 to 10) or 3 (more).
    int32_t GetHealthClass(int32_t turn) const;
    // The two ends are a and b, in either order.
    bool ConnectsPair(int32_t a, int32_t b) const;
    // True for no player, or when the player may use the path.
    bool IsKnownTo(const StrategyPlayer* player) const;
    // The player has seen another player's fleet travel the path. A null
    // player changes nothing and reads false.
    void SetEnemyPath(const StrategyPlayer* player, bool on);
    bool IsEnemyPathFor(const StrategyPlayer* player) const;
    // Gives or takes the player's use of the path; when the path belongs to the
    // path store of the player's game, the store's pair table follows.
    void SetCanUse(const StrategyPlayer* player, bool on);

    // "npt", "npid", "npfr", "npto", "npctm", "npcby", "npdtn", "npdtf",
    // "npenp", "npuse", "nptf"; a missing label keeps the member.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);
    // The lockstep checksum (every member but the id).
    uint32_t SyncLogState() const;

    int32_t m_Type = TYPE_LAID_OUT;  // "npt"
    int32_t m_ID = -1;               // "npid": given by the graph
    int32_t m_From = -1;             // "npfr": the smaller system index once in a graph
    int32_t m_To = -1;               // "npto"
    int32_t m_CreatedTurn = -1;      // "npctm": creation or last renewal
    int32_t m_CreatedBy = -1;        // "npcby": player index, -1 for none
    int32_t m_DecayTurns = kNoDecay; // "npdtn": lifetime in turns
    // "npdtf": traffic that costs one turn of life; INT_MAX or below 1: traffic
    // does not count.
    int32_t m_DecayTraffic = kNoDecay;
    int32_t m_Traffic = 0;          // "nptf"
    uint32_t m_PlayerEnemyPath = 0; // "npenp": per-player bits
    uint32_t m_PlayerCanUse = 0;    // "npuse": per-player bits
};
