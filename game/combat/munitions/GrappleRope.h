#pragma once
// The rope that hangs between a grapple's launcher and its hook: a chain of
// verlet points joined by springs, with both ends pinned and moved by the
// grapple. It is for display only and never pulls on a body.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

struct RopePoint {
    Vec3 m_Previous;
    Vec3 m_Position;
    float m_Mass = 1.0f;
    bool m_bPinned = false;

    // A verlet step with 1 % damping under the force along the direction;
    // pinned points stay put.
    void Step(float force, const Vec3& direction, float dt);
};

struct RopeSpring {
    int32_t m_A = 0;
    int32_t m_B = 0;
    float m_Stiffness = 0.0f;
    float m_RestLength = 0.0f;
    // A one-way spring only pulls, when stretched.
    bool m_bTwoWay = false;

    void Relax(std::vector<RopePoint>& points, float dt) const;
};

class GrappleRope {
public:
    static constexpr int32_t kPoints = 10;
    static constexpr int32_t kRelaxPasses = 10;
    static constexpr float kStiffness = 10.0f;

    // Points 0 to count - 1 at the place, the first and last pinned, each
    // joined to the next by a one-way spring of the stiffness.
    GrappleRope(int32_t count, const Vec3& at, float stiffness);

    // Shares the length among the springs and the mass among the segments.
    void SetLength(float total);
    void SetMass(float total);
    // Moves the two ends (each keeping its old place as its previous one),
    // then relaxes every spring in order, kRelaxPasses times.
    void Simulate(const Vec3& first, const Vec3& last, float dt);

    const std::vector<RopePoint>& GetPoints() const { return m_Points; }
    const std::vector<RopeSpring>& GetSprings() const { return m_Springs; }
    void GetPositions(std::vector<Vec3>& out) const;

private:
    std::vector<RopePoint> m_Points;
    std::vector<RopeSpring> m_Springs;
};
