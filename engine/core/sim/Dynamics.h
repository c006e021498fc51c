#pragma once
// The rigid-body world of a battle. Each step files every body into a
// multi-level uniform grid by the box it sweeps during the step, keeps a count of
// the cells each pair of bodies shares, and schedules every pair that shares a
// cell for a collision check at the earliest time the two could touch (a
// conservative estimate from separation, speeds and forces). It integrates all
// bodies, then runs the checks that fall due: box-against-box tests over the two
// bodies' hulls and an impulse with restitution 0.05 at each approaching contact,
// reported through a callback. Overlaps get no positional correction.
//
// Everything is walked in an order all machines share: bodies in the order they
// were added, cell entries by slot, heap ties by pair index.
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"
#include "engine/core/sim/RigidBody.h"

#include <cstdint>
#include <vector>

struct DynamicsParams {
    int32_t maxBodies = 0;
    Vec3 boundsMin;
    Vec3 boundsMax;
    float cellSize = 0.0f;
    int32_t levelCount = 0;
    float levelFitLow = 0.0f;
    float levelFitHigh = 0.0f;
};

struct DynamicsStats {
    int32_t bodies = 0;
    int32_t heapPairs = 0;
    int32_t sharedCells = 0;
    int32_t contacts = 0;
    // From the end of the last step to the next scheduled check; -1 when none.
    float timeToNextCheck = -1.0f;
};

// Receives (a, b, impact speed, contact point, normal from b towards a) for
// every approaching contact, with the context given to Step.
using DynamicsContactCallback = void (*)(void* context, RigidBody* a, RigidBody* b, float speed,
                                         const Vec3& point, const Vec3& normal);

// Line drawing for Dynamics::DebugDraw; the renderer implements it.
class IDynamicsPainter {
public:
    virtual ~IDynamicsPainter() = default;
    virtual void Begin() = 0;
    // Twelve edges between corners indexed as OBBCorner numbers them.
    virtual void DrawLineBox(const Vec3 corners[8], const float color[4]) = 0;
    virtual void End() = 0;
};

class Dynamics : public RefCounted {
public:
    static constexpr float kRestitution = 0.05f;
    // Slots are 16-bit in the pair records; the pair table grows with the square.
    static constexpr int32_t kMaxBodiesLimit = 4096;

    // A new world (one reference for the caller), or null for invalid parameters.
    static Dynamics* Create(const DynamicsParams& params);

    bool Init(const DynamicsParams& params);

    virtual bool AddBody(RigidBody* body);
    virtual bool RemoveBody(RigidBody* body);
    virtual void Step(float dt, DynamicsContactCallback callback, void* context);
    virtual void DebugDraw(IDynamicsPainter& painter);
    virtual bool GetStats(DynamicsStats& out) const;
    virtual bool IsStepping() const { return m_bStepping; }

    float GetTime() const { return m_Now; }
    const std::vector<RigidBody*>& GetBodies() const { return m_Bodies; }

    // Conservative earliest time from now at which two bodies' hulls could touch.
    float TimeToContact(const RigidBody& a, const RigidBody& b) const;
    // Contacts found between two bodies; applies their impulses.
    int CollideBodies(RigidBody& a, RigidBody& b, DynamicsContactCallback callback, void* context);
    // The shared-cell count of two slots, for inspection.
    int32_t GetSharedCells(int32_t slotA, int32_t slotB) const;
    bool IsPairScheduled(int32_t slotA, int32_t slotB) const;

protected:
    Dynamics() = default;
    ~Dynamics() override;

private:
    struct CellEntry {
        int32_t slot;
        int32_t count;
    };
    struct GridLevel {
        std::vector<std::vector<CellEntry>> cells; // entries kept ordered by slot
        Vec3 origin;
        int32_t last[3] = {0, 0, 0};
        float invCellSize = 0.0f;
        int32_t strideY = 0;
        int32_t strideZ = 0;
    };
    struct PairEntry {
        float time = 0.0f;
        uint16_t slotA = 0;
        uint16_t slotB = 0;
        uint32_t sharedCells = 0;
        uint32_t flags = 0; // kInHeap, kTimeIsBound
    };
    static constexpr uint32_t kInHeap = 1;
    // The time is a lower bound that lies beyond the current step.
    static constexpr uint32_t kTimeIsBound = 2;
    // Bounds are capped well inside the float range.
    static constexpr double kNoContactBound = 1e30;

    int32_t FindFreeSlot() const;
    PairEntry& Pair(int32_t slotA, int32_t slotB);
    const PairEntry* FindPair(int32_t slotA, int32_t slotB) const;
    void StepTo(float target, DynamicsContactCallback callback, void* context);
    void SweptBox(const RigidBody& body, float h, Vec3& lo, Vec3& hi) const;
    int32_t ChooseLevel(const RigidBody& body) const;
    void InsertIntoGrid(RigidBody& body, int32_t level, const Vec3& lo, const Vec3& hi);
    void RemoveFromGrid(RigidBody& body, int32_t level, const Vec3& lo, const Vec3& hi);
    // Whether a box filed at a level covers the same cells as the old box did at
    // its level.
    bool SameCells(int32_t level, const Vec3& lo, const Vec3& hi, int32_t oldLevel, const Vec3& oldLo,
                   const Vec3& oldHi) const;
    void CellRange(const GridLevel& g, const Vec3& lo, const Vec3& hi, int32_t from[3], int32_t to[3]) const;
    template <typename OnPair, typename OnCell> void
    VisitGridCells(int32_t self, int32_t level, const Vec3& lo, const Vec3& hi, OnPair onPair, OnCell onCell);
    void Advance(float h, DynamicsContactCallback callback, void* context);
    // The same, with the two bodies' angular speed bounds given.
    float TimeToContact(const RigidBody& a, double spinA, const RigidBody& b, double spinB) const;
    float HullTimeToContact(const RigidBody& a, double spinA, const OrientedBox& hullA, const RigidBody& b,
                            double spinB, const OrientedBox& hullB) const;
    void MotionBound(const RigidBody& body, double spin, const Vec3& n, double& accel, double& speed) const;
    double AngularSpeedBound(const RigidBody& body) const;
    // Whether a time before which no contact of the two bodies can be
    // estimated (never later than TimeToContact, and far cheaper: the least
    // of the hull pairs' bounds) lies beyond end; early then receives it, from
    // now. Stops at the first hull pair whose bound lies within the step.
    bool ContactBoundClearsStep(const RigidBody& a, const RigidBody& b, float end, float& early) const;
    // Never below AngularSpeedBound; -1 when none can be given.
    double SpinUpperBound(const RigidBody& body) const;
    // A time before which the two bodies' spheres (centroid and radius) cannot
    // meet, from their whole speeds and forces; 0 when they overlap already.
    double SphereContactTimeBound(const RigidBody& a, const RigidBody& b) const;
    double HullContactTimeBound(const RigidBody& a, double spinA, const OrientedBox& hullA,
                                const RigidBody& b, double spinB, const OrientedBox& hullB) const;
    // A slot's angular speed bound, worked out once per pass over the queue.
    double SpinBound(int32_t slot);
    float ImpulseMagnitude(const RigidBody& a, const RigidBody& b, float vrel, const Vec3& rA, const Vec3& rB,
                           const Vec3& n) const;
    void PushHeap(PairEntry* entry);
    PairEntry* PopHeap();
    bool HeapLater(const PairEntry* x, const PairEntry* y) const;

    float m_Now = 0.0f;
    float m_LevelFitLow = 0.0f;
    float m_LevelFitHigh = 0.0f;
    std::vector<RigidBody*> m_Slots;
    std::vector<int32_t> m_SlotLevels; // each occupied slot's grid level
    // Angular speed bounds by slot, valid while their stamp equals the pass.
    std::vector<double> m_SpinBounds;
    std::vector<uint32_t> m_SpinStamps;
    uint32_t m_SpinPass = 0;
    // Each occupied slot's speed and acceleration (lengths), taken as the step
    // files the bodies.
    std::vector<double> m_SlotSpeeds;
    std::vector<double> m_SlotAccels;
    std::vector<RigidBody*> m_Bodies;
    std::vector<GridLevel> m_Levels;
    std::vector<PairEntry*> m_Heap;
    std::vector<PairEntry*> m_Due; // entries set aside while the queue is settled
    std::vector<PairEntry> m_Pairs;
    DynamicsStats m_Stats;
    bool m_bStepping = false;
};
