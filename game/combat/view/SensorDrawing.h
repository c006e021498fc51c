#pragma once
// The geometry of the sensor plot: the query shapes that sensor shadows and
// jammers cast inside a ring record's range, the coverage test that decides
// whether a contact is shown, and the shapes of the symbols (the ship
// triangle, dashed and dotted edges, the node point's shrinking ring, the
// breathing target ring, the pulse of a destroyed actor, the waypoint
// arrows, the globes), and the colours the plot reads from its data file.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class SensorMarker;
class SimplePainter;

// Colours and ring widths of Data/Combat/sensors.txt.
extern const float (&SENSORS_PLAYER_COLOR)[4];
extern const float (&SENSORS_ALLY_COLOR)[4];
extern const float (&SENSORS_ENEMY_COLOR)[4];
extern const float (&SENSORS_NEUTRAL_COLOR)[4];
extern const float (&SENSORS_NAME_COLOR)[4];
extern const float (&SENSORS_ALLY_SHIELD_COLOR)[4];
extern const float (&SENSORS_ENEMY_SHIELD_COLOR)[4];
extern const float& SENSORS_TARGET_SELECTION_THICKNESS;
extern const float& SENSORS_ALLY_SELECTION_THICKNESS;
void RegisterSensorDrawingLabels();

// The side colour: own, allied (friendly and another's), else enemy.
const float* SensorColorFor(const Actor& actor);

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
    // A filled disc of the shape on the battle plane (a jammer three times
    // over), with the painter's camera.
    virtual void Draw(SimplePainter& painter, const float* colour) const;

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
    Actor* m_pSource = nullptr;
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

// One sensor contact of the frame: its actor, its marker's sphere (on the
// battle plane for every kind but planets and moons) and its kind 0 to 7.
struct SensorContact {
    Actor* m_pActor = nullptr;
    SensorMarker* m_pMarker = nullptr;
    Vec3 m_Centre;
    float m_Radius = 0.0f;
    int32_t m_Kind = -1;
};

// Whether a ray (origin and unit direction, with its battle plane point when
// it has one) hits the contact: planets and moons by the line's distance to
// their centre, the others by the plane point's distance.
bool ContactHitByRay(const SensorContact& contact, const Vec3& origin, const Vec3& direction,
                     const Vec3* planePoint);

// The pulse's inner radius (never below 0).
float PulseInnerRadius(float age, float size);
// A blinking shield ring shows 0.2 s of every 0.4 s; a deflector (kind 1) or
// a steady shield always.
bool ShieldRingShown(int32_t shieldKind, bool steady, float battleTime);
// The length factor of trail entry i (newest first): 0.45, 0.35, 0.25, 0.15,
// 0 past the fourth.
float TrailFactor(int32_t index);
constexpr int32_t kTrailLimit = 4;
// The waypoint arrow's line strip (normal or sprint shape), scaled by 2,
// turned to the facing and placed at the point on the battle plane.
std::vector<Vec3> WaypointArrow(bool sprint, const Vec3& at, const Vec3& facing);
// The globe's circles as line strips of 33 points each: 12 great circles
// through the poles, the equator and six parallels.
std::vector<std::vector<Vec3>> GlobeCircles(const Vec3& centre, float radius, float spin);
// The platform symbol's diamond (a closed strip of 5) and its four spikes
// (line list of 8).
void PlatformSymbol(const Vec3& position, const Vec3& heading, float size, std::vector<Vec3>& diamond,
                    std::vector<Vec3>& spikes);
// A health state from the share of health left: 0 good, 1 warning, 2 danger.
int32_t SensorHealthState(float share);
