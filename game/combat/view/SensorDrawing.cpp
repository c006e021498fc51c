/*
 * Supplies the maths behind the sensor plot and the colours it is drawn in. The shape builders are
 * pure functions: they take world positions and return points at z = 0, except for the globes and
 * the dashed or dotted edges, which keep their heights. Headings go through one flattening step
 * first, so symbols keep their size however steeply a ship climbs. Visibility is decided in two
 * stages, first by the range of the ring records and then by the jammers hung on them. The colours
 * start at built-in defaults, are tied to named entries of the sensors data file, and are read
 * elsewhere through const references.
 */
#include "game/combat/view/SensorDrawing.h"

#include "engine/core/GlobalConsts.h"
#include "engine/render/SimplePainter.h"
#include "game/combat/entities/Actor.h"

#include <algorithm>
#include <cmath>

namespace {

const char kSensorsFile[] = "Data/Combat/sensors.txt";
// These defaults are constant-initialised, so they hold their values before the entry objects
// below are constructed with pointers to them. Each array must stay at four floats, because the
// public references are typed to exactly that size.
float s_PlayerColor[4] = {0.2f, 1.0f, 0.2f, 1.0f};
float s_AllyColor[4] = {0.3f, 0.6f, 1.0f, 1.0f};
float s_EnemyColor[4] = {1.0f, 0.25f, 0.2f, 1.0f};
float s_NeutralColor[4] = {0.7f, 0.7f, 0.7f, 1.0f};
float s_NameColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_AllyShieldColor[4] = {0.3f, 0.8f, 1.0f, 1.0f};
float s_EnemyShieldColor[4] = {1.0f, 0.6f, 0.2f, 1.0f};
float s_TargetThickness = 2.0f;
float s_AllyThickness = 2.0f;
GlobalConstEntry s_PlayerColorEntry(&s_PlayerColor, "SENSORS_PLAYER_COLOR", ParseConstColor, kSensorsFile);
GlobalConstEntry s_AllyColorEntry(&s_AllyColor, "SENSORS_ALLY_COLOR", ParseConstColor, kSensorsFile);
GlobalConstEntry s_EnemyColorEntry(&s_EnemyColor, "SENSORS_ENEMY_COLOR", ParseConstColor, kSensorsFile);
GlobalConstEntry s_NeutralColorEntry(&s_NeutralColor, "SENSORS_NEUTRAL_COLOR", ParseConstColor, kSensorsFile);
GlobalConstEntry s_NameColorEntry(&s_NameColor, "SENSORS_NAME_COLOR", ParseConstColor, kSensorsFile);
GlobalConstEntry s_AllyShieldColorEntry(&s_AllyShieldColor, "SENSORS_ALLY_SHIELD_COLOR", ParseConstColor,
                                        kSensorsFile);
GlobalConstEntry s_EnemyShieldColorEntry(&s_EnemyShieldColor, "SENSORS_ENEMY_SHIELD_COLOR", ParseConstColor,
                                         kSensorsFile);
GlobalConstEntry s_TargetThicknessEntry(&s_TargetThickness, "SENSORS_TARGET_SELECTION_THICKNESS",
                                        ParseConstFloat, kSensorsFile);
GlobalConstEntry s_AllyThicknessEntry(&s_AllyThickness, "SENSORS_ALLY_SELECTION_THICKNESS", ParseConstFloat,
                                      kSensorsFile);

constexpr float kSensorTwoPi = 6.28318530718f;

// A filled disc of 32 segments on the battle plane.
void FillPlaneDisc(SimplePainter& painter, const float* colour, const Vec3& centre, float radius)
{
    // One centre point plus 33 rim points. The last rim point, i = 32, repeats the first to close
    // the fan and fills floats 99 to 101 of 102.
    float points[34 * 3];
    points[0] = centre.x;
    points[1] = centre.y;
    points[2] = 0.0f;
    for (int i = 0; i <= 32; ++i) {
        const float t = kSensorTwoPi * static_cast<float>(i) / 32.0f;
        // Sine goes to x and cosine to y, so angle 0 points to +y and angles grow towards +x. The
        // other ring code of the plot uses the same convention.
        points[3 + i * 3] = centre.x + std::sin(t) * radius;
        points[4 + i * 3] = centre.y + std::cos(t) * radius;
        points[5 + i * 3] = 0.0f;
    }
    painter.DrawTriangleFan(colour, points, 34);
}

// The heading flattened onto the battle plane, +y when it has no length there.
void FlattenHeading(const Vec3& heading, float& fx, float& fy)
{
    fx = heading.x;
    fy = heading.y;
    // The height is dropped before measuring, so (3, 4, 12) becomes (0.6, 0.8) and not something
    // shorter. The length check keeps a vertical heading from dividing by zero.
    const float length = std::sqrt(fx * fx + fy * fy);
    if (length > 1e-6f) {
        fx /= length;
        fy /= length;
    } else {
        fx = 0.0f;
        fy = 1.0f;
    }
}

float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

int32_t SensorQueryShape::Test(const Vec3& centre, float radius) const
{
    const float reach = m_Radius + radius;
    // Comparing squares saves the root, and an exact touch counts: shape radius 5 and sphere
    // radius 3 at distance 8 give 64 >= 64. Both radii must not be negative, since squaring would
    // hide the sign.
    const bool touches = reach * reach >= DistanceSquared(centre, m_Centre);
    // A jammer answers 1 even when it misses, so a caller looking for jamming must compare with 2
    // and not merely with non-zero.
    if (m_Kind == KIND_JAMMER)
        return touches ? 2 : 1;
    return touches ? 1 : 0;
}

void SensorQueryShape::Draw(SimplePainter& painter, const float* colour) const
{
    const int repeats = m_Kind == KIND_JAMMER ? 3 : 1;
    for (int i = 0; i < repeats; ++i)
        FillPlaneDisc(painter, colour, m_Centre, m_Radius);
}

// The references bind to the arrays themselves and not to copies, so a value written later through
// an entry's pointer is seen by all readers, who cannot write through them.
const float (&SENSORS_PLAYER_COLOR)[4] = s_PlayerColor;
const float (&SENSORS_ALLY_COLOR)[4] = s_AllyColor;
const float (&SENSORS_ENEMY_COLOR)[4] = s_EnemyColor;
const float (&SENSORS_NEUTRAL_COLOR)[4] = s_NeutralColor;
const float (&SENSORS_NAME_COLOR)[4] = s_NameColor;
const float (&SENSORS_ALLY_SHIELD_COLOR)[4] = s_AllyShieldColor;
const float (&SENSORS_ENEMY_SHIELD_COLOR)[4] = s_EnemyShieldColor;
const float& SENSORS_TARGET_SELECTION_THICKNESS = s_TargetThickness;
const float& SENSORS_ALLY_SELECTION_THICKNESS = s_AllyThickness;

void RegisterSensorDrawingLabels()
{
    // __FILE__ names the source that contains this call, so the call has to stay in the same file
    // as the entries above.
    RegisterConstantsDeclaredIn(__FILE__);
}

const float* SensorColorFor(const Actor& actor)
{
    // Friendliness is asked before ownership, so the own colour needs both. The result points at
    // static storage and must not be freed.
    if (!actor.IsFriendlyToLocalPlayer())
        return SENSORS_ENEMY_COLOR;
    return actor.IsOwnedByLocalPlayer() ? SENSORS_PLAYER_COLOR : SENSORS_ALLY_COLOR;
}

bool PassesSensorCoverage(const std::vector<SensorRingRecord>& records, const Vec3& centre, float radius)
{
    bool covered = false;
    for (const SensorRingRecord& record : records) {
        const float reach = record.m_Range + radius;
        // Strict here, unlike the shapes' test: range 100 and radius 10 at distance 110 give 12100
        // > 12100, which is not covered. With no records at all the answer is false.
        if (reach * reach > DistanceSquared(centre, record.m_Centre))
            covered = true;
    }
    if (!covered)
        return false;
    // The jammers of all records count, also those of a record that does not reach the sphere
    // itself. One jammer touching the sphere therefore overrules any number of covering sensors.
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
    float fx = 0.0f, fy = 1.0f;
    FlattenHeading(heading, fx, fy);
    // The heading turned a quarter clockwise as seen from above: forward (0, 1) gives right (1,
    // 0).
    const float rx = fy, ry = -fx;
    const float px = position.x + partOffset.x, py = position.y + partOffset.y;
    const float s = sensorSize;
    // The triangle is one size long and two thirds wide, with the position a third behind the tip.
    // Size 30 heading +y at the origin gives about (0, 10), (10, -20) and (-10, -20). The part
    // offset is added along the world axes and does not turn with the ship.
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
    // A zero length would divide by zero below, and an infinite or NaN length would make the cast
    // to an integer undefined. Callers must expect an empty result.
    if (length <= 0.0f || !std::isfinite(length))
        return out;
    // Rounding up keeps a started period: length 9 gives 3 steps and the dashes 0-2, 4-6 and 8-9,
    // while length 8 gives just 0-2 and 4-6, with no empty dash at the end.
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
    // The end b is left out when the length is a multiple of 4: length 8 gives points at 0 and 4.
    // Around a closed outline the next edge starts with that corner.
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
    // The bracket falls from 0.5 to 0 in each half second, so the radius falls from the full node
    // radius to 0. Node radius 50 at time 1.3 gives 0.2 * 2 * 50 = 20. The value is written even
    // when the answer is false.
    outer = (0.5f - std::fmod(battleTime, 0.5f)) * 2.0f * nodeRadius;
    return outer > 10.0f;
}

float TargetRingRadius(float time, float radius)
{
    // A sawtooth: the ring grows steadily, then jumps back to 0.8. Halfway, at 0.75 s, the factor
    // is 0.8 + 0.15 = 0.95.
    return (0.8f + 0.3f * std::fmod(time, 1.5f) / 1.5f) * radius;
}

float PulseOuterRadius(float age, float size)
{
    // This comes to 1.05 * size * age, so a pulse of size 10 has an outer radius of 10.5 after one
    // second.
    return 1.4f * 1.5f * size * (age * 0.5f);
}

float PulseInnerRadius(float age, float size)
{
    // The inner radius trails the outer by 0.6 sizes, and the clamp holds it at the centre for
    // about the first 0.57 seconds.
    return std::max(0.0f, PulseOuterRadius(age, size) - 0.6f * size);
}

bool ContactHitByRay(const SensorContact& contact, const Vec3& origin, const Vec3& direction,
                     const Vec3* planePoint)
{
    if (contact.m_Kind == 0 || contact.m_Kind == 1) {
        // The line's distance to the centre.
        const Vec3 d(contact.m_Centre.x - origin.x, contact.m_Centre.y - origin.y,
                     contact.m_Centre.z - origin.z);
        // The projection on the direction, so the direction must have unit length. With d = (3, 0,
        // 10) along +z this is 10, and 109 - 100 leaves a squared distance of 9. The line is
        // endless both ways, so a sphere behind the origin counts as well.
        const float along = d.x * direction.x + d.y * direction.y + d.z * direction.z;
        const float dist2 = d.x * d.x + d.y * d.y + d.z * d.z - along * along;
        return dist2 <= contact.m_Radius * contact.m_Radius;
    }
    if (!planePoint)
        return false;
    const float dx = planePoint->x - contact.m_Centre.x, dy = planePoint->y - contact.m_Centre.y;
    return dx * dx + dy * dy <= contact.m_Radius * contact.m_Radius;
}

bool ShieldRingShown(int32_t shieldKind, bool steady, float battleTime)
{
    if (shieldKind == 1 || steady)
        return true;
    // Hidden in the first half of each 0.4 s and shown in the second: time 0.9 leaves 0.1 and
    // hides it, time 1.1 leaves 0.3 and shows it.
    return std::fmod(battleTime, 0.4f) >= 0.2f;
}

float TrailFactor(int32_t index)
{
    static constexpr float kFactors[kTrailLimit] = {0.45f, 0.35f, 0.25f, 0.15f};
    return index >= 0 && index < kTrailLimit ? kFactors[index] : 0.0f;
}

std::vector<Vec3> WaypointArrow(bool sprint, const Vec3& at, const Vec3& facing)
{
    // Points are (right, forward) pairs in the arrow's own frame. The last pair repeats the first,
    // because the result is drawn as an open strip.
    static constexpr float kNormal[][2] = {{-2, 0}, {2, 0},   {2, 10},  {7, 10},
                                           {0, 17}, {-7, 10}, {-2, 10}, {-2, 0}};
    // The sprint shape goes round the large outline and then round a smaller head with its tip at
    // 14, all in one strip, so the shaft lines are passed twice.
    static constexpr float kSprint[][2] = {{0, 0},   {2, 0},   {2, 10},  {7, 10}, {0, 17}, {-7, 10},
                                           {-2, 10}, {-2, 0},  {0, 0},   {2, 0},  {2, 10}, {4, 10},
                                           {0, 14},  {-4, 10}, {-2, 10}, {-2, 0}, {0, 0}};
    float fx = 0.0f, fy = 1.0f;
    FlattenHeading(facing, fx, fy);
    const float rx = fy, ry = -fx;
    std::vector<Vec3> out;
    const auto add = [&](const float* p) {
        const float x = 2.0f * p[0], y = 2.0f * p[1];
        out.push_back(Vec3(at.x + x * rx + y * fx, at.y + x * ry + y * fy, 0.0f));
    };
    if (sprint) {
        for (const auto& p : kSprint)
            add(p);
    } else {
        for (const auto& p : kNormal)
            add(p);
    }
    return out;
}

std::vector<std::vector<Vec3>> GlobeCircles(const Vec3& centre, float radius, float spin)
{
    std::vector<std::vector<Vec3>> out;
    const float step = kSensorTwoPi / 32.0f;
    // Great circles through the poles, 15 degrees apart.
    for (int k = 0; k < 12; ++k) {
        // Each circle runs through both poles and gives two meridians, so twelve planes over half
        // a turn are enough for the whole globe.
        const float a = static_cast<float>(k) * kSensorTwoPi / 24.0f + spin;
        const float ca = std::cos(a), sa = std::sin(a);
        std::vector<Vec3> circle;
        for (int i = 0; i <= 32; ++i) {
            const float t = step * static_cast<float>(i);
            const float x = radius * std::sin(t), z = radius * std::cos(t);
            circle.push_back(Vec3(centre.x + x * ca, centre.y + x * sa, centre.z + z));
        }
        out.push_back(std::move(circle));
    }
    // The equator and the parallels at a quarter, half and three quarters up and down.
    static constexpr float kHeights[] = {0.0f, 0.25f, -0.25f, 0.5f, -0.5f, 0.75f, -0.75f};
    for (float share : kHeights) {
        const float h = share * radius;
        // Pythagoras gives the parallel's radius: at half height it is about 0.87 of the globe's.
        // The max keeps a rounding error from putting a negative number under the root.
        const float r = std::sqrt(std::max(0.0f, radius * radius - h * h));
        std::vector<Vec3> circle;
        for (int i = 0; i <= 32; ++i) {
            const float t = step * static_cast<float>(i);
            circle.push_back(Vec3(centre.x + r * std::sin(t), centre.y + r * std::cos(t), centre.z + h));
        }
        out.push_back(std::move(circle));
    }
    return out;
}

void PlatformSymbol(const Vec3& position, const Vec3& heading, float size, std::vector<Vec3>& diamond,
                    std::vector<Vec3>& spikes)
{
    float fx = 0.0f, fy = 1.0f;
    FlattenHeading(heading, fx, fy);
    // This side vector points left of the heading, not right. As all four directions are used in
    // pairs, the symbol comes out the same.
    const float rx = -fy, ry = fx;
    const float px = position.x, py = position.y, s = size;
    const float dirs[4][2] = {{fx, fy}, {rx, ry}, {-fx, -fy}, {-rx, -ry}};
    diamond.clear();
    spikes.clear();
    // The fifth pass wraps to the first direction and closes the diamond. The spikes below
    // continue the same directions from one to two sizes out.
    for (int i = 0; i <= 4; ++i) {
        const float* d = dirs[i % 4];
        diamond.push_back(Vec3(px + s * d[0], py + s * d[1], 0.0f));
    }
    for (const auto& d : dirs) {
        spikes.push_back(Vec3(px + s * d[0], py + s * d[1], 0.0f));
        spikes.push_back(Vec3(px + 2.0f * s * d[0], py + 2.0f * s * d[1], 0.0f));
    }
}

int32_t SensorHealthState(float share)
{
    // Both limits are strict, so exactly 0.66 is already a warning and exactly 0.33 is danger. A
    // NaN share fails both tests and also gives 2.
    if (share > 0.66f)
        return 0;
    return share > 0.33f ? 1 : 2;
}
