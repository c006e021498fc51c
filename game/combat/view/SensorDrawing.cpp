#include "game/combat/view/SensorDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

int32_t SensorQueryShape::Test(const Vec3& centre, float radius) const
{
    const float reach = m_Radius + radius;
    const bool touches = reach * reach >= DistanceSquared(centre, m_Centre);
    if (m_Kind == KIND_JAMMER)
        return touches ? 2 : 1;
    return touches ? 1 : 0;
}

bool PassesSensorCoverage(const std::vector<SensorRingRecord>& records, const Vec3& centre, float radius)
{
    bool covered = false;
    for (const SensorRingRecord& record : records) {
        const float reach = record.m_Range + radius;
        if (reach * reach > DistanceSquared(centre, record.m_Centre))
            covered = true;
    }
    if (!covered)
        return false;
    for (const SensorRingRecord& record : records) {
        for (const std::unique_ptr<SensorQueryShape>& shape : record.m_Shapes) {
            if (shape && shape->Test(centre, radius) == 2)
                return false;
        }
    }
    return true;
}

BlipTriangle MakeBlipTriangle(const Vec3& position, const Vec3& heading, float sensorSize,
                              const Vec3& partOffset)
{
    float fx = heading.x, fy = heading.y;
    const float length = std::sqrt(fx * fx + fy * fy);
    if (length > 1e-6f) {
        fx /= length;
        fy /= length;
    } else {
        fx = 0.0f;
        fy = 1.0f;
    }
    const float rx = fy, ry = -fx;
    const float px = position.x + partOffset.x, py = position.y + partOffset.y;
    const float s = sensorSize;
    const float front = 0.3333f * s, back = (1.0f - 0.3333f) * s, side = s / 3.0f;
    BlipTriangle out;
    out.m_Corners[0] = Vec3(px + front * fx, py + front * fy, 0.0f);
    out.m_Corners[1] = Vec3(px - back * fx + side * rx, py - back * fy + side * ry, 0.0f);
    out.m_Corners[2] = Vec3(px - back * fx - side * rx, py - back * fy - side * ry, 0.0f);
    return out;
}

std::vector<Vec3> DashedEdge(const Vec3& a, const Vec3& b)
{
    std::vector<Vec3> out;
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= 0.0f || !std::isfinite(length))
        return out;
    const int32_t steps = static_cast<int32_t>(std::ceil(length / 4.0f));
    const float ux = dx / length, uy = dy / length, uz = dz / length;
    for (int32_t k = 0; k < steps; ++k) {
        const float start = 4.0f * static_cast<float>(k);
        const float end = std::min(start + 2.0f, length);
        out.push_back(Vec3(a.x + ux * start, a.y + uy * start, a.z + uz * start));
        out.push_back(Vec3(a.x + ux * end, a.y + uy * end, a.z + uz * end));
    }
    return out;
}

std::vector<Vec3> DottedEdge(const Vec3& a, const Vec3& b)
{
    std::vector<Vec3> out;
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= 0.0f || !std::isfinite(length))
        return out;
    const int32_t steps = static_cast<int32_t>(std::ceil(length / 4.0f));
    const float ux = dx / length, uy = dy / length, uz = dz / length;
    for (int32_t k = 0; k < steps; ++k) {
        const float at = 4.0f * static_cast<float>(k);
        out.push_back(Vec3(a.x + ux * at, a.y + uy * at, a.z + uz * at));
    }
    return out;
}

bool NodeRingRadius(float battleTime, float nodeRadius, float& outer)
{
    outer = (0.5f - std::fmod(battleTime, 0.5f)) * 2.0f * nodeRadius;
    return outer > 10.0f;
}

float TargetRingRadius(float time, float radius)
{
    return (0.8f + 0.3f * std::fmod(time, 1.5f) / 1.5f) * radius;
}

float PulseOuterRadius(float age, float size)
{
    return 1.4f * 1.5f * size * (age * 0.5f);
}
