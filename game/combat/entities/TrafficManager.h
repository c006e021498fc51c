#pragma once
// Traffic: large bodies of a battle register spheres with a priority (traffic
// agents) with one of the battle's two managers. Of any two agents at most
// one gives way to the other; the one that does asks its manager each frame
// for an avoidance acceleration and, when its straight path is blocked, for a
// detour waypoint. A grid of the battle plane limits each question to the
// agents that can matter; candidates are still taken in list order, so the
// answers are exactly those of a scan of the whole list.
#include "engine/core/Math.h"
#include "game/combat/entities/Steering.h"

#include <cstdint>
#include <list>
#include <vector>

class Actor;
class EntityBase;
class Formation;
class ShipBase;
class TrafficManager;

// The entity as a ShipBase, or null.
ShipBase* AsShipBase(EntityBase* entity);
const ShipBase* AsShipBase(const EntityBase* entity);

class TrafficAgent {
public:
    static constexpr uint8_t FLAG_ENABLED = 1;
    static constexpr uint8_t FLAG_PLANAR = 2;

    explicit TrafficAgent(EntityBase* entity = nullptr);
    ~TrafficAgent();
    TrafficAgent(const TrafficAgent&) = delete;
    TrafficAgent& operator=(const TrafficAgent&) = delete;

    // Whether a gives way to b.
    static bool Yields(const TrafficAgent& a, const TrafficAgent& b);

    // Owners move their sphere through here, so the manager's grid follows.
    void SetSphere(const Vec3& centre, float radius);
    const Vec3& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }
    float InflatedRadius() const { return 1.1f * m_Radius; }
    bool IsEnabled() const { return (m_Flags & FLAG_ENABLED) != 0; }
    bool IsPlanar() const { return (m_Flags & FLAG_PLANAR) != 0; }
    // What traffic reads of the owning entity, sampled when the agent is
    // added and at every refresh of its manager (once a frame, before the
    // bodies move): velocity, spin (length of the angular velocity), a(X)
    // (the largest per-axis thrust over the mass for a ship, else 0) and
    // network id, and the ship group of a ship. Sampling keeps a question from reaching into every
    // neighbour's body.
    void SampleEntity();
    const Vec3& EntityVelocity() const { return m_EntityVelocity; }
    float EntitySpin() const { return m_EntitySpin; }
    float EntityMaxAcceleration() const { return m_EntityAgility; }
    uint32_t EntityId() const { return m_EntityId; }

    Vec3 m_SpeedSample;
    Actor* m_pEntity = nullptr;
    int32_t m_Priority = 0;
    uint32_t m_Mask = 0;
    uint8_t m_Flags = FLAG_ENABLED;
    Vec3 m_Velocity;
    float m_MaxAcceleration = 0.0f;
    int32_t m_Kind = 0;

private:
    friend class TrafficManager;

    Vec3 m_Centre;
    float m_Radius = 0.0f;
    // The entity as a ship (its class never changes), or null.
    ShipBase* m_pShip = nullptr;
    Formation* m_pGroup = nullptr;
    // The group's serial: a rebuilt formation may reuse the freed one's address.
    uint64_t m_GroupSerial = 0;
    Vec3 m_EntityVelocity;
    float m_EntitySpin = 0.0f;
    float m_EntityAgility = 0.0f;
    uint32_t m_EntityId = 0;
    // Registration: the manager, the agent's place in its list order (valid
    // while the list has only grown since the last rebuild) and its grid cell.
    TrafficManager* m_pManager = nullptr;
    uint32_t m_Rank = 0;
    float m_GridX = 0.0f;
    float m_GridY = 0.0f;
    // Speed and inflated radius as the grid filed them; more than these moves
    // the agent to the overflow list.
    float m_GridSpeed = 0.0f;
    float m_GridRadius = 0.0f;
    bool m_bOverflow = false;
};

// The result of a detour: a vector left zero, then the waypoint to fly.
struct MovementPlan {
    Vec3 m_Lead;
    CombatWaypoint m_Waypoint;
};

class TrafficManager {
public:
    TrafficManager() = default;
    ~TrafficManager();
    TrafficManager(const TrafficManager&) = delete;
    TrafficManager& operator=(const TrafficManager&) = delete;

    void Add(TrafficAgent* agent);
    void Remove(TrafficAgent* agent);
    // Samples every agent's velocity every 2 s of battle time; also takes the
    // frame's bound on body speeds for the grid's reach.
    void Refresh(float battleTime);

    Vec3 ComputeAvoidance(const TrafficAgent& agent, const Vec3& targetPosition);
    void PlanDetour(const TrafficAgent& agent, const CombatWaypoint& target, MovementPlan& out);

    // The frame's time step, the shortest time to contact of braking.
    void SetFrameTime(float dt) { m_FrameTime = dt; }
    // With the grid off every question scans the whole list (the reference
    // the grid must match).
    void SetUseGrid(bool on) { m_bUseGrid = on; }
    const std::list<TrafficAgent*>& GetAgents() const { return m_Agents; }
    float GetNextRefreshTime() const { return m_NextRefresh; }
    // Questions the grid answered without a scan, for diagnostics.
    int GetGridQuestionCount() const { return m_GridQuestions; }

private:
    friend class TrafficAgent;
    struct Threat {
        const TrafficAgent* agent;
        float gap;
    };

    void MoveInGrid(TrafficAgent* agent);
    void RebuildGrid();
    void UpdateSpeedBound();
    // The agents in list order whose centre lies within reach (in the plane)
    // of the box [lo, hi]; false when the grid cannot bound the question.
    // With a reach given, grid agents (and whole cells) farther from the box
    // than that reach needs for their own speed and size are left out: the
    // asker's radius plus theirs, plus the braking distance at the closing
    // speed of the two when the asker's agility is given.
    // With path set, lo and hi are the ends of a path rather than a box's
    // corners, and only what lies within reach of that path is looked at.
    struct EntryReach {
        float ownRadius;
        float ownSpeed;
        float invTwoAgility; // 0: no braking distance
        bool path = false;
    };
    bool Gather(float loX, float loY, float hiX, float hiY, float reach,
                std::vector<const TrafficAgent*>& out, const EntryReach* limit = nullptr);
    void CollectThreats(const TrafficAgent& s, std::vector<Threat>& out);
    void AllAgents(std::vector<const TrafficAgent*>& out) const;

    float m_NextRefresh = 0.0f;
    int m_GridQuestions = 0;
    float m_FrameTime = 1.0f / 30.0f;
    bool m_bUseGrid = true;
    bool m_bGridExact = true;
    std::list<TrafficAgent*> m_Agents;
    // The list as a vector, indexed by rank.
    std::vector<TrafficAgent*> m_ByRank;
    // A cell's agents with their place in the plane, so a question's first
    // filter reads no agent.
    struct GridEntry {
        float x;
        float y;
        uint32_t rank;
        float speed;
        float radius;
    };
    // The largest speed and inflated radius of each cell's agents.
    struct CellLimit {
        float speed;
        float radius;
    };
    std::vector<CellLimit> m_CellLimits;
    // The grid, packed when the manager refreshes: each cell's agents in
    // list order with the place they had then. Agents added or moved beyond
    // the slack since are on the overflow list.
    std::vector<GridEntry> m_Entries;
    std::vector<int32_t> m_CellStart;
    std::vector<int32_t> m_CellScratch;
    std::vector<TrafficAgent*> m_Overflow;
    float m_CellSize = 256.0f;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    int32_t m_CellsX = 0;
    int32_t m_CellsY = 0;
    bool m_bGridStale = false;
    float m_LargestInflatedRadius = 0.0f;
    float m_SpeedBound = 0.0f;
    std::vector<const TrafficAgent*> m_Candidates;
    // A question's finds as one bit per rank: reading the words in order
    // gives them in list order without a sort. All clear between questions.
    std::vector<uint64_t> m_FoundBits;
    std::vector<Threat> m_Threats;
};
