/*
 * Answers whether a point or a sphere touches at least one of a set of spheres. Add collects the
 * spheres and Build sorts them into a uniform grid, which Intersects uses to test just the nearby
 * ones. Without a current grid, Intersects gives the same answer by testing the spheres in turn,
 * so Build affects speed and not results. Contains does not use the grid at all.
 */
#include "game/combat/session/ObserverUnion.h"

#include <algorithm>
#include <cmath>

namespace observer_union {

// Below this many spheres a scan is as quick as the grid.
constexpr size_t kMinIndexed = 12;
// The grid never has more cells than this many per sphere (and at least 64).
constexpr size_t kCellsPerSphere = 8;
// Bounds are widened by this share of their size (and at least 1) so that
// float rounding never drops a sphere the double test would accept.
constexpr double kPadShare = 1e-4;

// NaN or infinite values cannot be turned into cell numbers, and a negative radius would reverse
// the bounds, so such spheres are kept out of the grid arithmetic.
bool IsFiniteSphere(const Sphere& s)
{
    return std::isfinite(s.center.x) && std::isfinite(s.center.y) && std::isfinite(s.center.z) &&
           std::isfinite(s.radius) && s.radius >= 0.0f;
}

// A size of 50000 is padded by 5; sizes up to 10000 get the minimum of 1.
double Pad(double size)
{
    return std::max(1.0, std::fabs(size) * kPadShare);
}

} // namespace observer_union

void ObserverUnion::Clear()
{
    m_Observers.clear();
    m_CellStart.clear();
    m_CellEntries.clear();
    m_Loose.clear();
    m_bIndexed = false;
}

void ObserverUnion::Add(const Sphere& sphere)
{
    m_Observers.push_back(sphere);
    // The grid arrays no longer cover the new sphere. They are left as they are, but Intersects
    // ignores them until Build runs again.
    m_bIndexed = false;
}

bool ObserverUnion::Contains(const Vec3& point) const
{
    for (const Sphere& sphere : m_Observers) {
        const float dx = point.x - sphere.center.x;
        const float dy = point.y - sphere.center.y;
        const float dz = point.z - sphere.center.z;
        // Comparing squares avoids a root, and a point exactly on the surface counts as inside.
        if (dx * dx + dy * dy + dz * dz <= sphere.radius * sphere.radius)
            return true;
    }
    return false;
}

// Finds the inclusive block of cells that the padded sphere covers, cut to the grid; false means
// it lies wholly outside, and lo and hi are then not to be used. On one axis with origin -10 and
// cell size 20, a centre of 29 with radius 4 and pad 1 spans 1.7 to 2.2, giving cells 1 to 2.
bool ObserverUnion::CellRange(const Sphere& s, int32_t lo[3], int32_t hi[3]) const
{
    const float c[3] = {s.center.x, s.center.y, s.center.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double r = static_cast<double>(s.radius);
        const double pad = observer_union::Pad(std::fabs(static_cast<double>(c[axis])) + r);
        const double minCell = (c[axis] - r - pad - m_Origin[axis]) / m_CellSize;
        const double maxCell = (c[axis] + r + pad - m_Origin[axis]) / m_CellSize;
        if (maxCell < 0.0 || minCell >= static_cast<double>(m_Dims[axis]))
            return false;
        // The range test above and the clamping here keep both values within the grid before they
        // are cast to integers.
        lo[axis] = static_cast<int32_t>(std::max(0.0, std::floor(minCell)));
        hi[axis] = static_cast<int32_t>(std::min(static_cast<double>(m_Dims[axis] - 1), std::floor(maxCell)));
    }
    return true;
}

void ObserverUnion::Build()
{
    m_CellStart.clear();
    m_CellEntries.clear();
    m_Loose.clear();
    m_bIndexed = false;
    if (m_Observers.size() < observer_union::kMinIndexed)
        return;
    double lo[3] = {0.0, 0.0, 0.0};
    double hi[3] = {0.0, 0.0, 0.0};
    double maxRadius = 0.0;
    bool any = false;
    for (uint32_t i = 0; i < m_Observers.size(); ++i) {
        const Sphere& s = m_Observers[i];
        if (!observer_union::IsFiniteSphere(s)) {
            // Indices are stored in ascending order, which lets the two passes below skip these
            // spheres with a single cursor.
            m_Loose.push_back(i);
            continue;
        }
        const double c[3] = {s.center.x, s.center.y, s.center.z};
        const double r = s.radius;
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = any ? std::min(lo[axis], c[axis] - r) : c[axis] - r;
            hi[axis] = any ? std::max(hi[axis], c[axis] + r) : c[axis] + r;
        }
        maxRadius = std::max(maxRadius, r);
        any = true;
    }
    if (!any) {
        // With nothing but loose spheres the index still counts as built; the zero dimensions tell
        // Intersects to stop after the loose list.
        m_bIndexed = true;
        m_CellStart.assign(1, 0);
        m_Dims[0] = m_Dims[1] = m_Dims[2] = 0;
        return;
    }
    // Cells at least a diameter wide put each sphere in at most eight; the
    // count is capped so a wide field of small spheres stays cheap.
    const size_t maxCells = std::max<size_t>(64, m_Observers.size() * observer_union::kCellsPerSphere);
    double extent[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double pad = observer_union::Pad(std::max(std::fabs(lo[axis]), std::fabs(hi[axis])));
        lo[axis] -= pad;
        hi[axis] += pad;
        extent[axis] = hi[axis] - lo[axis];
    }
    // Widening the cells by half each round ends at the latest when one cell covers the whole
    // field. For 100 spheres of radius 10 in a cube of side 1000 the limit is 800 cells: size 20
    // would need 51 per axis, and the loop stops at 151.875 with 7 per axis, or 343.
    double cell = std::max(2.0 * maxRadius, 1.0);
    for (;;) {
        double cells = 1.0;
        for (int axis = 0; axis < 3; ++axis)
            cells *= std::floor(extent[axis] / cell) + 1.0;
        if (cells <= static_cast<double>(maxCells))
            break;
        cell *= 1.5;
    }
    m_CellSize = static_cast<float>(cell);
    size_t total = 1;
    for (int axis = 0; axis < 3; ++axis) {
        m_Origin[axis] = static_cast<float>(lo[axis]);
        // Divides by the stored float size, not the double it came from, so that the dimensions
        // match the divisions made in CellRange.
        m_Dims[axis] = static_cast<int32_t>(std::floor(extent[axis] / m_CellSize)) + 1;
        total *= static_cast<size_t>(m_Dims[axis]);
    }
    // Counting sort of (cell, sphere) pairs: count, prefix sum, fill.
    m_CellStart.assign(total + 1, 0);
    // Both passes go through this one helper because they must visit the same cells: the fill has
    // room for exactly the entries that were counted.
    const auto forEachCell = [&](const Sphere& s, auto&& visit) {
        int32_t a[3], b[3];
        if (!CellRange(s, a, b))
            return;
        for (int32_t z = a[2]; z <= b[2]; ++z)
            for (int32_t y = a[1]; y <= b[1]; ++y)
                for (int32_t x = a[0]; x <= b[0]; ++x)
                    visit((static_cast<size_t>(z) * m_Dims[1] + y) * m_Dims[0] + x);
    };
    size_t loose = 0;
    for (uint32_t i = 0; i < m_Observers.size(); ++i) {
        if (loose < m_Loose.size() && m_Loose[loose] == i) {
            ++loose;
            continue;
        }
        // Counting one slot ahead makes the prefix sum yield starts: counts of 2, 0 and 1 are
        // stored as 0, 2, 0, 1 and become 0, 2, 2, 3, so cell i owns the entries from start i up
        // to start i + 1.
        forEachCell(m_Observers[i], [&](size_t cellIndex) { ++m_CellStart[cellIndex + 1]; });
    }
    for (size_t i = 1; i <= total; ++i)
        m_CellStart[i] += m_CellStart[i - 1];
    m_CellEntries.resize(m_CellStart[total]);
    std::vector<uint32_t>& cursor = m_CellStart; // filled from the back below
    loose = 0;
    for (uint32_t i = 0; i < m_Observers.size(); ++i) {
        if (loose < m_Loose.size() && m_Loose[loose] == i) {
            ++loose;
            continue;
        }
        forEachCell(m_Observers[i], [&](size_t cellIndex) { m_CellEntries[cursor[cellIndex]++] = i; });
    }
    // Each start moved to the next cell's: shift back.
    for (size_t i = total; i > 0; --i)
        m_CellStart[i] = m_CellStart[i - 1];
    // In that example the fill leaves 2, 2, 3, 3, and the shift with this zero restores 0, 2, 2,
    // 3.
    m_CellStart[0] = 0;
    m_bIndexed = true;
}

// Sets the answer the grid has to reproduce; both paths decide with the same overlap test.
bool ObserverUnion::IntersectsScan(const Sphere& sphere) const
{
    for (const Sphere& observer : m_Observers) {
        if (SphereSphereOverlap(observer, sphere, nullptr, nullptr))
            return true;
    }
    return false;
}

bool ObserverUnion::Intersects(const Sphere& sphere) const
{
    if (!m_bIndexed || !observer_union::IsFiniteSphere(sphere))
        return IntersectsScan(sphere);
    // These spheres are in no cell, so they have to be tested whatever the query's position.
    for (uint32_t i : m_Loose) {
        if (SphereSphereOverlap(m_Observers[i], sphere, nullptr, nullptr))
            return true;
    }
    int32_t a[3], b[3];
    if (m_Dims[0] == 0 || !CellRange(sphere, a, b))
        return false;
    for (int32_t z = a[2]; z <= b[2]; ++z) {
        for (int32_t y = a[1]; y <= b[1]; ++y) {
            for (int32_t x = a[0]; x <= b[0]; ++x) {
                // Must stay the same numbering as in Build, with x running fastest, then y, then
                // z.
                const size_t cellIndex = (static_cast<size_t>(z) * m_Dims[1] + y) * m_Dims[0] + x;
                // An observer that spans several cells may be tested more than once, which costs
                // time but cannot change the result.
                for (uint32_t e = m_CellStart[cellIndex]; e < m_CellStart[cellIndex + 1]; ++e) {
                    if (SphereSphereOverlap(m_Observers[m_CellEntries[e]], sphere, nullptr, nullptr))
                        return true;
                }
            }
        }
    }
    return false;
}
