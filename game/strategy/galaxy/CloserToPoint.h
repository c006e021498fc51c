#pragma once
// Orders map objects by their distance from a point, nearest first unless the
// order is turned round to farthest first: for two objects it is true when
// the first one comes first (squared distances; equal distances compare false
// both ways). A missing object always comes last. Sorting with it must be
// stable where ties matter.
#include "engine/core/Math.h"
#include "game/strategy/galaxy/StarMapNode.h"

class CloserToPoint {
public:
    explicit CloserToPoint(const Vec3& point, bool nearestFirst = true)
        : m_Point(point), m_bNearestFirst(nearestFirst)
    {
    }

    bool operator()(const StarMapNode* a, const StarMapNode* b) const
    {
        if (!a)
            return false;
        if (!b)
            return true;
        const float da = DistanceSquared(a->GetPosition());
        const float db = DistanceSquared(b->GetPosition());
        return m_bNearestFirst ? da < db : da > db;
    }

    float DistanceSquared(const Vec3& position) const
    {
        const float dx = position.x - m_Point.x;
        const float dy = position.y - m_Point.y;
        const float dz = position.z - m_Point.z;
        return dx * dx + dy * dy + dz * dz;
    }

    Vec3 m_Point;
    bool m_bNearestFirst = true;
};

// The sort order of two map objects around the centre (the node cannon's
// choice of the nearest systems sorts with it).
inline bool DistanceCompare(const CloserToPoint& centre, const StarMapNode* a, const StarMapNode* b)
{
    return centre(a, b);
}
