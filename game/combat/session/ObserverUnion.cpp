#include "game/combat/session/ObserverUnion.h"

bool ObserverUnion::Contains(const Vec3& point) const
{
    for (const Sphere& sphere : m_Observers) {
        const float dx = point.x - sphere.center.x;
        const float dy = point.y - sphere.center.y;
        const float dz = point.z - sphere.center.z;
        if (dx * dx + dy * dy + dz * dz <= sphere.radius * sphere.radius)
            return true;
    }
    return false;
}
