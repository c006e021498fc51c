#pragma once
// Orders map objects by their distance from a point, nearest first: for two
// objects it is true when the first one stands nearer to the point than the
// second (squared distances; equal distances are not nearer). A missing
// object is never nearer. Sorting with it must be stable where ties matter.
#include "engine/core/Math.h"
#include "game/strategy/galaxy/StarMapNode.h"

class CloserToPoint {
public:
    explicit CloserToPoint(const Vec3& point) : m_Point(point) {}

    bool operator()(const StarMapNode* a, const StarMapNode* b) const
    {
        if (!a)
            return false;
        if (!b)
            return true;
        return DistanceSquared(a->GetPosition()) < DistanceSquared(b->GetPosition());
    }

    float DistanceSquared(const Vec3& position) const
    {
        const float dx = position.x - m_Point.x;
        const float dy = position.y - m_Point.y;
        const float dz = position.z - m_Point.z;
        return dx * dx + dy * dy + dz * dz;
    }

    Vec3 m_Point;
};
