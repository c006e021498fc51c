#pragma once
// The common base of everything with a place on the galaxy map: star systems
// (kind 0), fleets (kind 1) and other locations such as trade sectors (kind 2).
// A node has a network id and reference anchor (NetworkObject), a position, the
// game that owns it, two words of per-player sensor levels and the records the
// star map view builds for it. Derived records stream the base part first.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class IStarFleet;
class IStarSystem;
class IStrategySim;
class NetworkIDMap;
class StarFleet;
class StarSystem;
class StrategyPlayer;

// A record the star map view keeps on a node; the node owns and frees it.
class StarMapDisplayRecord {
public:
    virtual ~StarMapDisplayRecord() = default;
};

class StarMapNode : public NetworkObject, public ISerializable {
public:
    enum Kind : int32_t { KIND_STARSYSTEM = 0, KIND_FLEET = 1, KIND_LOCATION = 2 };
    // Sixteen two-bit levels per sensor word.
    static constexpr int32_t kSensorSlots = 16;

    explicit StarMapNode(int32_t kind) : m_Kind(kind) {}
    ~StarMapNode() override = default;

    // The child object "Pos" (x, y, z unlabelled); a stream without it keeps
    // the position.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t GetNodeKind() const { return m_Kind; }
    // The node's index in the game's system table; -1 for other kinds.
    virtual int32_t GetNodeIndex() const { return -1; }
    // The owner of a fleet; null for other kinds.
    virtual StrategyPlayer* GetNodeOwner() const { return nullptr; }
    virtual Vec3 GetPosition() const { return m_Position; }
    // The name the map and the battle set-up show: the system's, the fleet's or
    // the location's; "" for a node without one.
    virtual const char* GetDisplayName() const { return ""; }
    virtual IStarSystem* AsStarSystem() { return nullptr; }
    virtual IStarFleet* AsFleet() { return nullptr; }
    const IStarSystem* AsStarSystem() const { return const_cast<StarMapNode*>(this)->AsStarSystem(); }
    const IStarFleet* AsFleet() const { return const_cast<StarMapNode*>(this)->AsFleet(); }
    // The galaxy's own classes behind the node, as a dynamic_cast finds them
    // but without its type search: the AI tests nodes by the thousand a turn.
    virtual StarSystem* AsGalaxySystem() { return nullptr; }
    virtual StarFleet* AsGalaxyFleet() { return nullptr; }
    const StarSystem* AsGalaxySystem() const { return const_cast<StarMapNode*>(this)->AsGalaxySystem(); }
    const StarFleet* AsGalaxyFleet() const { return const_cast<StarMapNode*>(this)->AsGalaxyFleet(); }

    // The fleets standing at the node, in the node's order; a fleet answers 0.
    virtual int32_t GetFleetCount() const { return 0; }
    virtual IStarFleet* GetFleetAt(int32_t index) const { return nullptr; }

    // The two-bit level of a player index (taken modulo 16) in sensor word A or B.
    uint32_t GetSensorLevelA(int32_t playerIndex) const { return ReadLevel(m_SensorWordA, playerIndex); }
    uint32_t GetSensorLevelB(int32_t playerIndex) const { return ReadLevel(m_SensorWordB, playerIndex); }
    void SetSensorLevelA(int32_t playerIndex, uint32_t level)
    {
        m_SensorWordA = WriteLevel(m_SensorWordA, playerIndex, level);
    }
    void SetSensorLevelB(int32_t playerIndex, uint32_t level)
    {
        m_SensorWordB = WriteLevel(m_SensorWordB, playerIndex, level);
    }

    // The node's own part of a lockstep checksum, written to the current sync
    // log in this order: its network identity (scope "NetworkObject"), its kind
    // ("m_Type") and its position ("m_Position"); the sum of the three hashes.
    uint32_t NodeSyncLogState() const;

    // The position alone as the value "Pos" of a keyed stream; a stream without
    // it keeps the position. Derived records stream it with the rest of the node.
    void ReadPosition(IDataStream& stream);
    void WritePosition(IDataStream& stream);

    // Node queries asked by the star map, the screens and the AI; each takes a
    // node that may be null. The node itself when it has that kind, else null.
    static StarMapNode* AsSystem(StarMapNode* node);
    static const StarMapNode* AsSystem(const StarMapNode* node);
    static StarMapNode* AsFleet(StarMapNode* node);
    static const StarMapNode* AsFleet(const StarMapNode* node);
    // Where the node stands: a system or trade sector is its own place, a
    // fleet stands at its location (null in flight); null for other kinds.
    static StarMapNode* GetLocationNode(StarMapNode* node);
    // "at" before a star system, "in" before anything else (null included).
    static const char* GetLocationPreposition(const StarMapNode* node);
    // The straight distance of the two positions, in map units; 0 when either is missing.
    static float Distance(const StarMapNode* a, const StarMapNode* b);

    // Inline: the sensor updates and the synchronisation read and write
    // these for every object and player each turn.
    static uint32_t ReadLevel(uint32_t word, int32_t playerIndex)
    {
        return (word >> (2u * (static_cast<uint32_t>(playerIndex) % kSensorSlots))) & 3u;
    }
    static uint32_t WriteLevel(uint32_t word, int32_t playerIndex, uint32_t level)
    {
        const uint32_t shift = 2u * (static_cast<uint32_t>(playerIndex) % kSensorSlots);
        return (word & ~(3u << shift)) | ((level & 3u) << shift);
    }

    IStrategySim* m_pGame = nullptr;
    int32_t m_Kind = KIND_STARSYSTEM;
    Vec3 m_Position;
    uint32_t m_SensorWordA = 0;
    uint32_t m_SensorWordB = 0;
    std::vector<std::unique_ptr<StarMapDisplayRecord>> m_DisplayRecords;
    std::vector<int32_t> m_DisplayValues;
};

// Registers the node queries' labels (the prepositions); the galaxy's
// registration calls it.
void RegisterMapNodeLabels();

// The 3D star map draws the galaxy at twice its map scale.
constexpr float kMapToWorldScale = 2.0f;
constexpr float kWorldToMapScale = 0.5f;
inline Vec3 MapToWorld(float x, float y, float z)
{
    return Vec3(x * kMapToWorldScale, y * kMapToWorldScale, z * kMapToWorldScale);
}
inline Vec3 MapToWorld(const Vec3& p)
{
    return MapToWorld(p.x, p.y, p.z);
}
inline float MapToWorldLength(float length)
{
    return length * kMapToWorldScale;
}
inline float WorldToMapLength(float length)
{
    return length * kWorldToMapScale;
}

// The node of an id, when it exists and has the expected kind; null otherwise
// (a node of another kind counts as unresolved, never cast). Every loader that
// resolves a saved node reference goes through here.
StarMapNode* ResolveMapNode(const NetworkIDMap& ids, uint32_t id, int32_t expectedKind);

// The casts above for a node that may be null.
inline StarSystem* GalaxySystemOf(StarMapNode* node)
{
    return node ? node->AsGalaxySystem() : nullptr;
}
inline const StarSystem* GalaxySystemOf(const StarMapNode* node)
{
    return node ? node->AsGalaxySystem() : nullptr;
}
inline StarFleet* GalaxyFleetOf(StarMapNode* node)
{
    return node ? node->AsGalaxyFleet() : nullptr;
}
inline const StarFleet* GalaxyFleetOf(const StarMapNode* node)
{
    return node ? node->AsGalaxyFleet() : nullptr;
}
