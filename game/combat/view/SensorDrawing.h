#pragma once
// The geometry of the sensor plot: the query shapes that sensor shadows and
// jammers cast inside a ring record's range, the coverage test that decides
// whether a contact is shown, and the shapes of the symbols (the ship
// triangle, dashed and dotted edges, the node point's shrinking ring, the
// breathing target ring, the pulse of a destroyed actor).
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;

// A disc on the battle plane that a sensor query tests spheres against.
class SensorQueryShape {
public:
    enum Kind : int32_t { KIND_SHADOW = 0, KIND_JAMMER = 1 };

    SensorQueryShape(Kind kind, const Vec3& centre, float radius)
        : m_Kind(kind), m_Centre(centre), m_Radius(radius)
    {
    }
    virtual ~SensorQueryShape() = default;

    // A shadow answers 1 when the sphere touches it, else 0; a jammer 2
    // when it touches, else 1.
    virtual int32_t Test(const Vec3& centre, float radius) const;

    Kind GetKind() const { return m_Kind; }
    const Vec3& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }

private:
    Kind m_Kind;
    Vec3 m_Centre;
    float m_Radius;
};

// One contact whose sensors cover an area, and the shapes built for it this frame.
struct SensorRingRecord {
    Vec3 m_Centre;
    float m_Range = 0.0f;
    std::vector<std::unique_ptr<SensorQueryShape>> m_Shapes;
};

// True when some record's range strictly reaches the sphere and no shape of
// any record jams it (shadows never hide a contact here).
bool PassesSensorCoverage(const std::vector<SensorRingRecord>& records, const Vec3& centre, float radius);

// The ship symbol's three corners: front, then the two back corners.
struct BlipTriangle {
    Vec3 m_Corners[3];
};
BlipTriangle MakeBlipTriangle(const Vec3& position, const Vec3& heading, float sensorSize,
                              const Vec3& partOffset = Vec3(0.0f, 0.0f, 0.0f));

// A cloaked ship's edge: dashes of 2 units every 4 from a towards b (the last
// one cut at b), as start and end pairs.
std::vector<Vec3> DashedEdge(const Vec3& a, const Vec3& b);
// An intangible ship's edge: points every 4 units from a.
std::vector<Vec3> DottedEdge(const Vec3& a, const Vec3& b);

// The node point's shrinking ring: its outer radius at the battle time, and
// false while the ring is not shown (outer radius 10 or less).
bool NodeRingRadius(float battleTime, float nodeRadius, float& outer);
// The target ring breathing from 0.8 to 1.1 times the radius every 1.5 s.
float TargetRingRadius(float time, float radius);
// A destroyed actor's pulse: its outer radius at the age.
float PulseOuterRadius(float age, float size);
