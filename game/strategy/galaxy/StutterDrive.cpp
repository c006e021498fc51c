/*
 * Moves a fleet along a straight line on which its speed changes inside the spheres of influence
 * around star systems, and counts the turns such a trip takes. StutterTurns first narrows the
 * systems to those near the route, then repeats StutterStep from each new position until it
 * arrives. Each step has GravityWellIntervals turn the spheres into ordered stretches, measured as
 * distances from the step's start, and spends its time budget on them one after another. Nothing
 * but the position carries over between steps.
 */
#include "game/strategy/galaxy/StutterDrive.h"

#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/model/GalaxyLinks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFloatEpsilon = 1.1920929e-7;
// Wells shorter than this along a segment are left out.
constexpr double kMinWellLength = 0.01;

// Positions arrive as floats, but the geometry runs in double precision and is narrowed again only
// in ToVec3.
struct DVec {
    double x = 0.0, y = 0.0, z = 0.0;

    DVec() = default;
    DVec(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    explicit DVec(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}

    DVec operator-(const DVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    DVec operator+(const DVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    DVec operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const DVec& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const { return std::sqrt(Dot(*this)); }
    Vec3 ToVec3() const { return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)); }
};

// The distance from p to the segment a -> b.
double DistanceToSegment(const DVec& p, const DVec& a, const DVec& b)
{
    const DVec d = b - a;
    const double lengthSquared = d.Dot(d);
    // t is where p projects onto the line, as a fraction of the segment; a segment of no length
    // uses its start point.
    double t = lengthSquared > 0.0 ? (p - a).Dot(d) / lengthSquared : 0.0;
    // Beyond either end the nearest point is the end itself: for a segment from x 0 to 10 and p at
    // (13, 4), t drops from 1.3 to 1 and the distance is 5.
    t = std::clamp(t, 0.0, 1.0);
    return (p - (a + d * t)).Length();
}

} // namespace

// Appends to out without clearing it, keeps the order of systems, and counts one exactly at the
// radius as near.
void SystemsNearSegment(std::vector<const IStarSystem*>& out, const std::vector<const IStarSystem*>& systems,
                        const Vec3& a, const Vec3& b, float radius)
{
    const DVec start(a);
    const DVec end(b);
    for (const IStarSystem* system : systems)
        if (system && DistanceToSegment(DVec(system->GetPosition()), start, end) <= radius)
            out.push_back(system);
}

void GravityWellIntervals(const std::vector<const IStarSystem*>& systems, const Vec3& a, const Vec3& b,
                          std::vector<GravityWellInterval>& out)
{
    out.clear();
    const double radius = g_StutterSystemInfluenceRadius;
    const DVec start(a);
    const DVec d = DVec(b) - start;
    const double length = d.Length();
    // Written as negations so that NaN also ends here, before the divisions by A.
    if (!(radius > 0.0) || !(length > 0.0))
        return;
    const double A = d.Dot(d);
    for (const IStarSystem* system : systems) {
        if (!system)
            continue;
        // Where the line a + t(b - a) crosses the sphere: t1 entering, t2 leaving.
        const DVec f = start - DVec(system->GetPosition());
        // Example: radius 2, a path from x 0 to 10 and a system at x 5 give A 100, B -100, C 21
        // and a root of 40, so t runs from 0.3 to 0.7 and the well from 3 to 7.
        const double B = 2.0 * f.Dot(d);
        const double C = f.Dot(f) - radius * radius;
        const double discriminant = B * B - 4.0 * A * C;
        if (discriminant < 0.0)
            continue;
        const double root = std::sqrt(discriminant);
        const double t1 = (-B - root) / (2.0 * A);
        const double t2 = (-B + root) / (2.0 * A);
        // The line meets the sphere, but only behind the start or past the end.
        if (t2 < 0.0 || t1 > 1.0)
            continue;
        GravityWellInterval interval;
        // A fleet that starts inside a sphere has a negative t1, so its well begins at 0.
        interval.m_Start = std::clamp(t1 * length, 0.0, length);
        interval.m_End = std::clamp(t2 * length, 0.0, length);
        interval.m_Centre = system->GetPosition();
        if (std::fabs(interval.m_End - interval.m_Start) > kMinWellLength)
            out.push_back(interval);
    }
    // StutterStep walks the wells in this order; the stable sort keeps equal starts in the order
    // of systems, so the result is repeatable.
    std::stable_sort(out.begin(), out.end(), [](const GravityWellInterval& x, const GravityWellInterval& y) {
        return x.m_Start < y.m_Start;
    });
    // Neighbouring wells that overlap get one shared border, set past the first well's end by half
    // the overlap: 2 to 6 and 4 to 9 become 2 to 7 and 7 to 9.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        GravityWellInterval& current = out[i];
        GravityWellInterval& next = out[i + 1];
        if (next.m_Start < current.m_End) {
            // A bound past b would carry the fleet beyond its destination.
            const double bound = std::min(current.m_End + (current.m_End - next.m_Start) * 0.5, length);
            current.m_End = bound;
            next.m_Start = bound;
        }
    }
}

// Returns true on arrival. The start is copied before outPosition is written, so a caller may pass
// the same variable for both, as StutterTurns does.
bool StutterStep(float speed, float budget, const std::vector<const IStarSystem*>& systems, const Vec3& from,
                 const Vec3& to, Vec3& outPosition)
{
    const DVec start(from);
    const DVec delta = DVec(to) - start;
    const double length = delta.Length();
    // Tested before the speed, so a fleet already there arrives even when it cannot move.
    if (!(length > 0.0)) {
        outPosition = to;
        return true;
    }
    // A fleet without speed never gets anywhere.
    if (!(speed > 0.0f)) {
        outPosition = from;
        return false;
    }
    std::vector<GravityWellInterval> wells;
    GravityWellIntervals(systems, from, to, wells);
    const DVec direction = delta * (1.0 / length);
    const double radius = g_StutterSystemInfluenceRadius;
    const double minSpeed = g_StutterMinSpeed;
    const double maxSpeed = g_StutterMaxSpeed;
    const double openSpeed = speed;
    const double limit = budget;
    // t is the time used and x the distance covered, and both only go forward.
    double t = 0.0;
    double x = 0.0;
    bool outOfTime = false;

    // Advances to the distance target at the speed, or as far as the budget goes.
    auto advance = [&](double target, double rate) {
        // A rate of zero would divide by zero; the fleet stands still for the rest of the budget.
        if (!(rate > 0.0)) {
            t = limit;
            outOfTime = true;
            return;
        }
        // At time 0.2 and distance 1, a target of 5 at rate 4 would be reached at 1.2; a budget of
        // 1 stops the fleet at 4.2.
        const double arrival = t + (target - x) / rate;
        if (arrival > limit) {
            x += (limit - t) * rate;
            t = limit;
            outOfTime = true;
        } else {
            t = arrival;
            x = target;
        }
    };

    if (limit > 0.0) {
        for (const GravityWellInterval& well : wells) {
            if (well.m_Start >= x && t < limit) {
                advance(well.m_Start, openSpeed);
                if (outOfTime)
                    break;
            }
            const DVec chordStart = start + direction * well.m_Start;
            const DVec chordEnd = start + direction * well.m_End;
            const double closest = DistanceToSegment(DVec(well.m_Centre), chordStart, chordEnd);
            // One speed holds for the whole well, set by how near its chord passes to the centre.
            // With tunables 0.2 and 1 and a chord at half the radius, the fleet moves at 0.6 of
            // its speed.
            const double wellSpeed = (minSpeed + closest / radius * (maxSpeed - minSpeed)) * openSpeed;
            // Skips a well whose end is already behind, as when the border shift has moved its
            // start past its end.
            if (x <= well.m_End && t < limit) {
                advance(well.m_End, wellSpeed);
                if (outOfTime)
                    break;
            }
            if (!(t < limit))
                break;
        }
        if (!outOfTime && t < limit && x <= length)
            advance(length, openSpeed);
    }

    // Time left over means the whole length was covered. Arriving just as the budget runs out
    // leaves none, so the distance decides: length 5 at speed 5 with budget 1 still arrives.
    if (t < limit || std::fabs(x - length) < kFloatEpsilon) {
        outPosition = to;
        return true;
    }
    outPosition = (start + direction * x).ToVec3();
    return false;
}

int32_t StutterTurns(float speed, const Vec3& from, const Vec3& to,
                     const std::vector<const IStarSystem*>& systems)
{
    if (!(speed > 0.0f))
        return kStutterNeverArrives;
    std::vector<const IStarSystem*> near;
    // Filtering once is enough, as each later step stays on the same segment.
    SystemsNearSegment(near, systems, from, to, g_StutterSystemInfluenceRadius);
    Vec3 position = from;
    // One unit of budget is one turn, so even a trip of no length counts as 1. The upper bound
    // ends the loop for a fleet stuck in a well.
    for (int32_t turns = 1; turns <= kMaxStutterTurns; ++turns)
        if (StutterStep(speed, 1.0f, near, position, to, position))
            return turns;
    return kStutterNeverArrives;
}
