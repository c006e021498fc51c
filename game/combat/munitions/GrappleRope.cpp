/*
 * Simulates the hanging chain as points that carry their speed in the gap between their present
 * and previous positions. The grapple sets the length and mass, then calls Simulate with both end
 * positions; each spring steps the two points it joins, and GetPositions hands the result to
 * drawing.
 */
#include "game/combat/munitions/GrappleRope.h"

#include "engine/core/MathOps.h"

#include <algorithm>

void RopePoint::Step(float force, const Vec3& direction, float dt)
{
    if (m_bPinned)
        return;
    // The push is force over mass times dt squared. Without a push, a point at 5 that came from 4
    // moves on to 5.99.
    const float push = force / m_Mass * dt * dt;
    const Vec3 old = m_Position;
    m_Position = Vec3(old.x + (old.x - m_Previous.x) * 0.99f + direction.x * push,
                      old.y + (old.y - m_Previous.y) * 0.99f + direction.y * push,
                      old.z + (old.z - m_Previous.z) * 0.99f + direction.z * push);
    m_Previous = old;
}

void RopeSpring::Relax(std::vector<RopePoint>& points, float dt) const
{
    RopePoint& a = points[static_cast<size_t>(m_A)];
    RopePoint& b = points[static_cast<size_t>(m_B)];
    Vec3 apart;
    Vec3Subtract(apart, a.m_Position, b.m_Position);
    const float distance = Vec3Length(apart);
    Vec3 direction(0.0f, 1.0f, 0.0f);
    if (distance > 0.00001f)
        direction = Vec3(apart.x / distance, apart.y / distance, apart.z / distance);
    const float stretch = distance - m_RestLength;
    // A slack one-way spring gives zero force, but both points still step and so keep drifting. At
    // stiffness 10, rest length 1 and distance 3, the force is 20, drawing the ends together.
    const float force = m_Stiffness * (m_bTwoWay ? stretch : std::max(stretch, 0.0f));
    a.Step(-force, direction, dt);
    b.Step(force, direction, dt);
}

GrappleRope::GrappleRope(int32_t count, const Vec3& at, float stiffness)
{
    // At least two points guarantee one spring, which SetLength and SetMass need for their
    // divisions.
    count = std::max(count, 2);
    m_Points.resize(static_cast<size_t>(count));
    for (RopePoint& point : m_Points) {
        point.m_Previous = at;
        point.m_Position = at;
    }
    m_Points.front().m_bPinned = true;
    m_Points.back().m_bPinned = true;
    for (int32_t i = 0; i + 1 < count; ++i) {
        RopeSpring spring;
        spring.m_A = i;
        spring.m_B = i + 1;
        spring.m_Stiffness = stiffness;
        m_Springs.push_back(spring);
    }
}

void GrappleRope::SetLength(float total)
{
    const float each = total / static_cast<float>(m_Springs.size());
    for (RopeSpring& spring : m_Springs)
        spring.m_RestLength = each;
}

void GrappleRope::SetMass(float total)
{
    // Ten points have nine springs, so a mass of 100 gives each point about 11.1.
    const float each = total / static_cast<float>(m_Springs.size());
    for (RopePoint& point : m_Points)
        point.m_Mass = each;
}

void GrappleRope::Simulate(const Vec3& first, const Vec3& last, float dt)
{
    m_Points.front().m_Previous = m_Points.front().m_Position;
    m_Points.front().m_Position = first;
    m_Points.back().m_Previous = m_Points.back().m_Position;
    m_Points.back().m_Position = last;
    // An inner point belongs to two springs and so steps twice a pass, each time with the full dt.
    // Changing kRelaxPasses therefore changes how far the rope moves, not just how tight it gets.
    for (int32_t pass = 0; pass < kRelaxPasses; ++pass) {
        for (const RopeSpring& spring : m_Springs)
            spring.Relax(m_Points, dt);
    }
}

void GrappleRope::GetPositions(std::vector<Vec3>& out) const
{
    out.clear();
    for (const RopePoint& point : m_Points)
        out.push_back(point.m_Position);
}
