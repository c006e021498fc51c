#pragma once
// The sensor sources of every player for one turn, which source covers a
// point, and how well a player sees a map node: the sensors update builds it
// at the start of an update and drops it at the end. The star map builds one
// player's list alone to draw the sensor circles.
//
// Lockstep: systems, fleets and players are walked in the game's order, and
// the levels depend on nothing but the game's state.
#include "engine/core/Math.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class IStrategySim;
class StarFleet;
class StarMapNode;
class StrategyPlayer;

struct SensorSource {
    float m_Range = 0.0f;
    Vec3 m_Position;
    // Deep scan: some ship of the source has the scanner capability itself.
    uint8_t m_bPriority = 0;
};

// The source that covers a place at some reach factor, and how far it is,
// once searched for.
struct SensorCover {
    const SensorSource* m_pSource = nullptr;
    float m_Distance = FLT_MAX;
    bool m_bSearched = false;
};

// What of a node's detection is the same for every player: DetectLevel works
// it out on each call, the sensors update once per node and turn.
struct SensorTarget {
    const StarMapNode* m_pNode = nullptr;
    int32_t m_Kind = 0;
    const StarFleet* m_pFleet = nullptr; // the node as a fleet
    float m_Signature = 1.0f;            // FleetStealthFactor
    bool m_bSelfJammed = false;          // the fleet itself carries a jammer
    // Jammers at the node's place: the first one's owner, and whether
    // jammers of more than one owner stand there.
    bool m_bAnyJammer = false;
    bool m_bJammersOfSeveral = false;
    const StrategyPlayer* m_pJammerOwner = nullptr;

    // Some jammer there belongs to a player other than this one.
    bool IsJammedFor(const StrategyPlayer* player) const
    {
        return m_bAnyJammer && (m_bJammersOfSeveral || m_pJammerOwner != player);
    }
};

class SensorMap {
public:
    static constexpr int32_t kMaxPlayers = 32;

    std::vector<SensorSource>& GetSources(int32_t playerIndex);
    const std::vector<SensorSource>* FindSources(int32_t playerIndex) const;

    // The first source exactly at the position, or the end.
    static std::vector<SensorSource>::const_iterator FindSourceAt(const std::vector<SensorSource>& sources,
                                                                  const Vec3& position);
    // The player's source that covers the position at reach factor x range:
    // a flagged source within half its reach wins over unflagged ones,
    // otherwise the nearest (the later on equal distances). Outputs may be null;
    // no source gives null and 3.4028235e38.
    void FindCoveringSource(const SensorSource** source, float* distance, const StrategyPlayer* player,
                            const Vec3& position, float reachFactor) const;

    // The player's sources: every system the player owns (range 4.0 even
    // without ships) or where a fleet of the player stands, then each fleet
    // of the player in flight (one source per exact position, the larger
    // range kept); every range is scaled by the player's and its species'
    // sensor factors, and a factor of 0 or below zeroes them all.
    static void BuildSensorSources(const IStrategySim& game, const StrategyPlayer* player,
                                   std::vector<SensorSource>& out);
    // Every player's list, in player order under the player's index, and the
    // fleets that jam sensors; the map keeps the game for DetectLevel.
    void Build(const IStrategySim& game);
    // How well the player sees the node, 0 to 3: 3 for a system the player is
    // present at and for the player's own fleet; else what the covering source
    // makes of the node's signature (FleetStealthFactor), lowered where a
    // sensor jammer stands.
    uint32_t DetectLevel(const StrategyPlayer* player, const StarMapNode* node) const;
    // The same in two steps, for callers that meet a node once for every
    // player: the node's own part, then each player's level. The cover keeps
    // the search's result between calls for the same player, position and
    // signature (the search fills it when needed); null searches every time.
    void DescribeTarget(const StarMapNode* node, SensorTarget& out) const;
    uint32_t DetectLevel(const StrategyPlayer* player, const SensorTarget& target, SensorCover* cover) const;

private:
    // The jammers standing at the node's place (any owner) into the target.
    void FindJammers(const StarMapNode* node, SensorTarget& out) const;
    // The fleets standing at the node that carry a sensor jammer, in the
    // node's order. A system is walked once per map: every fleet standing
    // there asks again, and the map holds the game of one moment.
    const std::vector<const StarFleet*>& JammersAt(const StarMapNode* node) const;

    std::vector<SensorSource> m_Sources[kMaxPlayers];
    const IStrategySim* m_pGame = nullptr;
    // Fleets away from any system with a ship that jams sensors, in the
    // game's order.
    std::vector<const StarFleet*> m_JammingFleets;
    // JammersAt's answers by node index, each with the node it is for.
    struct NodeJammers {
        const StarMapNode* m_pNode = nullptr;
        std::vector<const StarFleet*> m_Fleets;
    };
    mutable std::vector<NodeJammers> m_NodeJammers;
    mutable std::vector<const StarFleet*> m_Scratch;
};
