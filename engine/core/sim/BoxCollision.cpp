/*
 * Tests oriented boxes against each other and against segments, and works out the normal, depth
 * and contact point of a hit. OBBsIntersect projects both boxes onto up to fifteen axes: a gap on
 * one of them ends the test, otherwise the axis of least overlap gives the normal. OBBContactPoint
 * then takes the corner, edge or face that each box turns to the other and hands the pair to the
 * contact function for that combination, where edges and faces are clipped against side planes.
 * The contact functions share one record, g_LastContact, which the next contact overwrites.
 * Corners are numbered by bits throughout: bit k set means the positive side of axis k.
 */
#include "engine/core/sim/BoxCollision.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/MathOps.h"

#include <cmath>

using lockstep::Cross;
using lockstep::Dot;
using lockstep::F;
using lockstep::Sub;

namespace {

// Squared length below which an axis carries no usable direction (2^-46).
constexpr double kMinAxisLengthSq = 1.4210854715202004e-14;

inline Vec3 Normalized(const Vec3& v)
{
    Vec3 out;
    Vec3Normalize(out, v);
    return out;
}

inline Vec3 Negated(const Vec3& v)
{
    return Vec3(-v.x, -v.y, -v.z);
}

// p + t * d.
inline Vec3 PointAlong(const Vec3& p, const Vec3& d, double t)
{
    return Vec3(F(p.x + t * d.x), F(p.y + t * d.y), F(p.z + t * d.z));
}

// More than a log: OBBContactPoint keeps its feature points here and computes from them. Calls
// that produce a contact point must therefore not run at the same time.
ContactDebugInfo g_LastContact;

// The fifteen separating-axis candidates of two boxes: a's axes, b's axes, then
// a_i x b_j with i outer.
inline Vec3 CandidateAxis(const OrientedBox& a, const OrientedBox& b, int index)
{
    if (index < 3)
        return a.axis[index];
    if (index < 6)
        return b.axis[index - 3];
    // Index 10 gives k = 4, which is a.axis[1] x b.axis[1].
    const int k = index - 6;
    return Cross(a.axis[k / 3], b.axis[k % 3]);
}

// Corners of one side's extreme feature. sign[k] is +1 or -1 for an axis that
// decides the side, 0 for an axis perpendicular to the direction.
OBBFeature BuildFeature(const int sign[3])
{
    // Deciding axes with a positive sign set their bit in base, and free axes are then varied
    // around it. Signs {1, 0, -1} give base 1 and free axis 1, hence the edge between corners 1
    // and 3.
    OBBFeature f;
    int base = 0;
    int free[3];
    int freeCount = 0;
    for (int k = 0; k < 3; ++k) {
        if (sign[k] > 0)
            base |= 1 << k;
        else if (sign[k] == 0)
            free[freeCount++] = k;
    }
    if (freeCount == 0) {
        f.corners[0] = base;
        f.count = 1;
    } else if (freeCount == 1) {
        f.corners[0] = base;
        f.corners[1] = base | (1 << free[0]);
        f.count = 2;
    } else {
        // A face: the first two free axes span it, walked in cyclic order. With
        // all three free (a direction of no length) the face normal to axis 2.
        const int p = 1 << free[0];
        // Neighbours in this order differ in one bit and so share an edge of the box, which the
        // side planes built from consecutive corners depend on. Signs {0, 0, 1} give 4, 5, 7, 6.
        const int q = 1 << free[1];
        f.corners[0] = base;
        f.corners[1] = base | p;
        f.corners[2] = base | p | q;
        f.corners[3] = base | q;
        f.count = 4;
    }
    return f;
}

// Writes the first f.count points only; the rest of out keeps what it held, so readers must go by
// the count.
void FeaturePoints(Vec3 out[4], const OrientedBox& box, const OBBFeature& f)
{
    for (int i = 0; i < f.count; ++i)
        OBBCorner(out[i], box, f.corners[i]);
}

// The mean of a segment's points.
Vec3 SegmentMean(const ClipSegment& s)
{
    if (s.count <= 1)
        return s.v[0];
    return Vec3(F((static_cast<double>(s.v[0].x) + s.v[1].x) * 0.5),
                F((static_cast<double>(s.v[0].y) + s.v[1].y) * 0.5),
                F((static_cast<double>(s.v[0].z) + s.v[1].z) * 0.5));
}

// The side plane of a face at corner fj, facing fi: normal unit(fi - fj) through fj.
void SidePlane(Vec3& n, float& d, const Vec3& fi, const Vec3& fj)
{
    n = Normalized(Sub(fi, fj));
    d = F(Dot(n, fj));
}

} // namespace

// Puts this node directly before pos in a circular list, taking it out of its present list first.
// The node's links must already form a ring, if only with itself.
void HullLink::LinkBefore(HullLink* pos)
{
    Unlink();
    m_pNext = pos;
    // Read after Unlink, since that changes pos->m_pPrev when this node stood right before pos.
    m_pPrev = pos->m_pPrev;
    // Has to precede the next line, which overwrites the link to the old neighbour.
    pos->m_pPrev->m_pNext = this;
    pos->m_pPrev = this;
}

void HullLink::Unlink()
{
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    // Pointing at itself leaves a ring of one, so a second Unlink changes nothing and LinkBefore
    // can be called at once.
    m_pNext = this;
    m_pPrev = this;
}

namespace boxcollision_detail {

// Inlined into the loops that call them many times a pair or a box; the
// exported functions give the same bits.
[[gnu::always_inline]] inline void Corner(Vec3& out, const OrientedBox& box, int index)
{
    // Index 5 is binary 101: plus on axis 0, minus on axis 1, plus on axis 2.
    double s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = (index & (1 << k)) ? box.extent[k] : -static_cast<double>(box.extent[k]);
    double x = box.center.x, y = box.center.y, z = box.center.z;
    // Floating-point sums depend on their order, so adding the axes from 0 upward could change the
    // last bits of a corner.
    for (int k = 2; k >= 0; --k) {
        x += s[k] * box.axis[k].x;
        y += s[k] * box.axis[k].y;
        z += s[k] * box.axis[k].z;
    }
    out = Vec3(F(x), F(y), F(z));
}

// The interval is the centre's projection plus and minus the extents' share along n. With the
// centre at 5 and n equal to a unit axis of extent 2, it runs from 3 to 7. n need not have unit
// length, but the interval grows with it, so compare only intervals taken on the same n.
[[gnu::always_inline]] inline OBBInterval Project(const Vec3& n, const OrientedBox& box)
{
    const double c = Dot(box.center, n);
    double r = 0.0;
    for (int k = 0; k < 3; ++k)
        r += box.extent[k] * std::fabs(Dot(box.axis[k], n));
    return OBBInterval{F(c - r), F(c + r)};
}

} // namespace boxcollision_detail

void OBBCorner(Vec3& out, const OrientedBox& box, int index)
{
    boxcollision_detail::Corner(out, box, index);
}

OBBInterval OBBProject(const Vec3& n, const OrientedBox& box)
{
    return boxcollision_detail::Project(n, box);
}

void OBBAabb(const OrientedBox& box, Vec3& min, Vec3& max)
{
    // Starting inside out lets the first corner replace both bounds.
    min = Vec3(kFloatMax, kFloatMax, kFloatMax);
    max = Vec3(-kFloatMax, -kFloatMax, -kFloatMax);
    for (int i = 0; i < 8; ++i) {
        Vec3 c;
        boxcollision_detail::Corner(c, box, i);
        // Comparisons rather than fmin/fmax, which are library calls here; a
        // NaN corner is passed over by both.
        const auto low = [](float m, float v) { return v < m ? v : m; };
        const auto high = [](float m, float v) { return v > m ? v : m; };
        min = Vec3(low(min.x, c.x), low(min.y, c.y), low(min.z, c.z));
        max = Vec3(high(max.x, c.x), high(max.y, c.y), high(max.z, c.z));
    }
}

// The point of a box farthest from any p is a corner, so eight distances are enough. The result is
// squared; its root is the radius of a sphere around p that holds the box.
float OBBMaxCornerDistSq(const OrientedBox& box, const Vec3& p)
{
    float best = 0.0f;
    for (int i = 0; i < 8; ++i) {
        Vec3 c;
        OBBCorner(c, box, i);
        const Vec3 d = Sub(c, p);
        const float dsq = F(Dot(d, d));
        if (dsq > best)
            best = dsq;
    }
    return best;
}

// Builds a box along the world axes, not one turned to fit the points tightly. With no points it
// returns false, and the box must not be used.
bool OBBFromPoints(OrientedBox& box, const Vec3* points, int count)
{
    box = OrientedBox{};
    if (count <= 0 || !points) {
        box.axis[0] = box.axis[1] = box.axis[2] = Vec3();
        return false;
    }
    Vec3 lo(kFloatMax, kFloatMax, kFloatMax), hi(-kFloatMax, -kFloatMax, -kFloatMax);
    for (int i = 0; i < count; ++i) {
        const Vec3& p = points[i];
        lo = Vec3(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = Vec3(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    box.axis[0] = Vec3(1, 0, 0);
    box.axis[1] = Vec3(0, 1, 0);
    box.axis[2] = Vec3(0, 0, 1);
    // Adding in double keeps two large coordinates from overflowing a float. For x from 2 to 6 the
    // centre is 4 and the extent 2; a single point gives extents of 0.
    box.center =
        Vec3(F((static_cast<double>(lo.x) + hi.x) * 0.5), F((static_cast<double>(lo.y) + hi.y) * 0.5),
             F((static_cast<double>(lo.z) + hi.z) * 0.5));
    box.extent[0] = F((static_cast<double>(hi.x) - lo.x) * 0.5);
    box.extent[1] = F((static_cast<double>(hi.y) - lo.y) * 0.5);
    box.extent[2] = F((static_cast<double>(hi.z) - lo.z) * 0.5);
    return true;
}

// Separating-axis test with the segment held as midpoint and half length. The three box axes come
// first, then their cross products with dir. Touching counts as a hit, and so does a segment
// wholly inside the box.
bool SegmentIntersectsOBB(const OrientedBox& box, const Vec3& start, const Vec3& dir, float length)
{
    const double h = static_cast<double>(length) / 2.0;
    const Vec3 m = PointAlong(start, dir, h);
    const Vec3 w = Sub(box.center, m);
    double d[3], wk[3];
    const double e[3] = {box.extent[0], box.extent[1], box.extent[2]};
    for (int k = 0; k < 3; ++k) {
        d[k] = Dot(dir, box.axis[k]);
        wk[k] = Dot(w, box.axis[k]);
        // A segment along x from 0 to 10 has midpoint 5 and h = 5. A box centred at x = 12 with
        // extent 1 is 7 away, more than 5 + 1, so it is missed.
        if (std::fabs(wk[k]) > h * std::fabs(d[k]) + e[k])
            return false;
    }
    // The axis tested is box.axis[0] x dir. The segment has no width across its own direction, so
    // only the box's extents stand on the right.
    if (std::fabs(wk[1] * d[2] - wk[2] * d[1]) > e[1] * std::fabs(d[2]) + e[2] * std::fabs(d[1]))
        return false;
    if (std::fabs(wk[2] * d[0] - wk[0] * d[2]) > e[0] * std::fabs(d[2]) + e[2] * std::fabs(d[0]))
        return false;
    if (std::fabs(wk[0] * d[1] - wk[1] * d[0]) > e[0] * std::fabs(d[1]) + e[1] * std::fabs(d[0]))
        return false;
    return true;
}

// Reports the widest gap found on the candidate axes and the axis it lies on, pointing from a to
// b. For unit box axes the gap is at most the true distance, as the nearest points may lie along
// another direction. Overlapping boxes leave the distance at 0.
void OBBSeparation(const OrientedBox& a, const OrientedBox& b, Vec3& axisOut, float& distanceOut)
{
    float best = 0.0f;
    Vec3 bestAxis;
    for (int i = 0; i < 15; ++i) {
        Vec3 axis = CandidateAxis(a, b, i);
        if (i >= 6) {
            const Vec3 raw = axis;
            // Cross products are brought to unit length so that their gaps can be compared with
            // those on the box axes. Nearly parallel edges give no direction and are skipped.
            if (Vec3Normalize(axis, raw) < kFloatEpsilon)
                continue;
        }
        const OBBInterval pa = boxcollision_detail::Project(axis, a);
        const OBBInterval pb = boxcollision_detail::Project(axis, b);
        // Intervals 0..2 and 5..7 give 3 in either order. Overlapping ones give a negative number,
        // which never beats the starting 0.
        const float sep = pa.max < pb.min ? F(static_cast<double>(pb.min) - pa.max)
                                          : F(static_cast<double>(pa.min) - pb.max);
        if (sep >= best) {
            best = sep;
            bestAxis = axis;
        }
    }
    if (Dot(Sub(b.center, a.center), bestAxis) < 0.0)
        bestAxis = Negated(bestAxis);
    axisOut = bestAxis;
    distanceOut = best;
}

// Touching boxes count as intersecting. When the result is false, none of the outputs has been
// written.
bool OBBsIntersect(const OrientedBox& a, const OrientedBox& b, Vec3* normalOut, float* depthOut,
                   Vec3* pointOut)
{
    Vec3 axes[15];
    double overlaps[15];
    int tested = 0;
    for (int i = 0; i < 15; ++i) {
        const Vec3 axis = CandidateAxis(a, b, i);
        // Parallel edges make a vanishing cross product; the face axes already
        // decided, so the rest are not needed.
        if (i >= 6 && Dot(axis, axis) < kFloatEpsilon)
            break;
        const OBBInterval pa = OBBProject(axis, a);
        const OBBInterval pb = OBBProject(axis, b);
        if (pa.min > pb.max || pa.max < pb.min)
            return false;
        axes[tested] = axis;
        // The cross products are not unit vectors, so this overlap is still scaled by the axis
        // length; the search below divides it out.
        overlaps[tested] = static_cast<double>(std::fmin(pa.max, pb.max)) - std::fmax(pa.min, pb.min);
        ++tested;
    }
    if (!normalOut && !depthOut && !pointOut)
        return true;

    // Finds the smallest overlap in real units. A raw 0.6 on an axis of length 0.5 is 1.2 deep and
    // loses to 1.0 on a unit axis. On a tie the earlier axis stays, which puts box axes ahead of
    // cross products.
    int best = -1;
    double bestOverlap = 0.0;
    double bestLength = 1.0;
    for (int i = 0; i < tested; ++i) {
        const double lengthSq = Dot(axes[i], axes[i]);
        if (lengthSq < kMinAxisLengthSq)
            continue;
        const double length = std::sqrt(lengthSq);
        const double overlap = overlaps[i] / length;
        if (best < 0 || overlap < bestOverlap) {
            best = i;
            bestOverlap = overlap;
            bestLength = length;
        }
    }
    if (best < 0) {
        // Only axes of no length: nothing to report beyond the overlap itself.
        if (normalOut)
            *normalOut = Vec3();
        if (depthOut)
            *depthOut = 0.0f;
        if (pointOut)
            *pointOut = a.center;
        return true;
    }
    const Vec3& axis = axes[best];
    Vec3 normal(F(axis.x / bestLength), F(axis.y / bestLength), F(axis.z / bestLength));
    // The normal points from b towards a, the opposite of the axis from OBBSeparation.
    if (Dot(normal, Sub(b.center, a.center)) > 0.0)
        normal = Negated(normal);
    if (normalOut)
        *normalOut = normal;
    if (depthOut)
        *depthOut = F(bestOverlap);
    // Takes the raw axis rather than the flipped normal, because OBBContactPoint decides from the
    // centres which sides face each other.
    if (pointOut)
        OBBContactPoint(a, b, axis, *pointOut);
    return true;
}

// Finds the corners farthest along n and farthest against it. A box axis perpendicular to n cannot
// decide a side and is left free, so one such axis gives an edge and two give a face. For n along
// axis 2 the sides are the faces 4, 5, 7, 6 and 0, 1, 3, 2.
OBBSupport OBBSupportFeature(const OrientedBox& box, const Vec3& n)
{
    int maxSign[3], minSign[3];
    for (int k = 0; k < 3; ++k) {
        const double d = Dot(n, box.axis[k]);
        if (std::fabs(d) < kFloatEpsilon) {
            maxSign[k] = minSign[k] = 0;
        } else {
            maxSign[k] = d > 0.0 ? 1 : -1;
            minSign[k] = -maxSign[k];
        }
    }
    OBBSupport s;
    s.maxSide = BuildFeature(maxSign);
    s.minSide = BuildFeature(minSign);
    return s;
}

void OBBContactPoint(const OrientedBox& a, const OrientedBox& b, const Vec3& axis, Vec3& pointOut)
{
    // If b lies further along the axis, a's far side meets b's near side; otherwise the roles
    // swap.
    const bool bAbove = Dot(Sub(b.center, a.center), axis) >= 0.0;
    const OBBSupport sa = OBBSupportFeature(a, axis);
    const OBBSupport sb = OBBSupportFeature(b, axis);
    const OBBFeature& fa = bAbove ? sa.maxSide : sa.minSide;
    const OBBFeature& fb = bAbove ? sb.minSide : sb.maxSide;

    ContactDebugInfo& dbg = g_LastContact;
    FeaturePoints(dbg.featureA, a, fa);
    FeaturePoints(dbg.featureB, b, fb);
    dbg.countA = fa.count;
    dbg.countB = fb.count;
    // Cleared because only a face against a face fills it; otherwise an older polygon would
    // remain.
    dbg.clipped.count = 0;
    const Vec3* pa = dbg.featureA;
    const Vec3* pb = dbg.featureB;

    // A corner on either box is the contact itself, with a's preferred. The remaining counts are 2
    // or 4, and a mixed pair always passes its edge first.
    if (fa.count == 1)
        pointOut = pa[0];
    else if (fb.count == 1)
        pointOut = pb[0];
    else if (fa.count == 2 && fb.count == 2)
        EdgeEdgeContact(pointOut, pa[0], pa[1], pb[0], pb[1]);
    else if (fa.count == 2)
        EdgeFaceContact(pointOut, pa[0], pa[1], pb);
    else if (fb.count == 2)
        EdgeFaceContact(pointOut, pb[0], pb[1], pa);
    else
        FaceFaceContact(pointOut, pa, pb);
    dbg.point = pointOut;
}

// Keeps the part of a convex polygon on the side n points to. The result is built in a second
// polygon because each step still reads the next original vertex.
void ClipPolygonByPlane(ClipPolygon& polygon, const Vec3& n, float d)
{
    const int count = polygon.count;
    if (count > 6 || count < 1)
        return;
    double s[6];
    bool anyFront = false, anyBack = false;
    for (int i = 0; i < count; ++i) {
        s[i] = Dot(n, polygon.v[i]) - d;
        anyFront |= s[i] > 0.0;
        anyBack |= s[i] < 0.0;
    }
    // A polygon wholly behind the plane is left as it is, not emptied, so the caller always has
    // points to take a centre from.
    if (!anyFront || !anyBack)
        return;
    ClipPolygon out;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        if (s[i] >= 0.0)
            out.v[out.count++] = polygon.v[i];
        // Distances 3 and -1 give t = 0.75. A vertex exactly on the plane is kept by the test
        // above and adds no crossing, so it does not appear twice.
        if ((s[i] > 0.0 && s[j] < 0.0) || (s[i] < 0.0 && s[j] > 0.0)) {
            const double t = s[i] / (s[i] - s[j]);
            out.v[out.count++] = PointAlong(polygon.v[i], Sub(polygon.v[j], polygon.v[i]), t);
        }
    }
    polygon = out;
}

void ClipSegmentByPlane(ClipSegment& segment, const Vec3& n, float d)
{
    if (segment.count != 2)
        return;
    const double s0 = Dot(n, segment.v[0]) - d;
    const double s1 = Dot(n, segment.v[1]) - d;
    // As with polygons, a segment entirely behind the plane stays whole, which leaves SegmentMean
    // two valid points.
    if ((s0 >= 0.0 && s1 >= 0.0) || (s0 <= 0.0 && s1 <= 0.0))
        return;
    const double t = s0 / (s0 - s1);
    const Vec3 cross = PointAlong(segment.v[0], Sub(segment.v[1], segment.v[0]), t);
    if (s0 < 0.0)
        segment.v[0] = cross;
    else
        segment.v[1] = cross;
}

void EdgeEdgeContact(Vec3& out, const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1)
{
    const Vec3 u = Sub(p1, p0);
    const Vec3 v = Sub(q1, q0);
    const Vec3 c = Cross(u, v);
    if (Dot(c, c) < kFloatEpsilon) {
        // Parallel: the part of p's edge that lies alongside q's.
        ClipSegment seg;
        seg.v[0] = p0;
        seg.v[1] = p1;
        seg.count = 2;
        // The two planes stand at q's ends and face each other. With p from 0 to 10 and q from 4
        // to 20 on one line, the first cuts p to 4..10, the second changes nothing, and the mean
        // is 7.
        const Vec3 n0 = Normalized(v);
        ClipSegmentByPlane(seg, n0, F(Dot(n0, q0)));
        const Vec3 n1 = Normalized(Negated(v));
        ClipSegmentByPlane(seg, n1, F(Dot(n1, q1)));
        out = SegmentMean(seg);
        return;
    }
    // The plane through p's edge that contains the common normal; q's line meets
    // it at the point of q's line nearest p's line.
    const Vec3 n = Normalized(Cross(c, u));
    const double denom = Dot(n, v);
    // With no slope towards the plane there is no single crossing to divide for, so the middle of
    // q is used.
    if (denom == 0.0) {
        out = PointAlong(q0, v, 0.5);
        return;
    }
    const double t = Dot(n, Sub(p0, q0)) / denom;
    out = PointAlong(q0, v, t);
}

// The four side planes enclose the space above and below the face. The mean of what is left of the
// edge is the contact, so the point lies on the edge and not necessarily in the face's plane.
void EdgeFaceContact(Vec3& out, const Vec3& e0, const Vec3& e1, const Vec3 face[4])
{
    ClipSegment seg;
    seg.v[0] = e0;
    seg.v[1] = e1;
    seg.count = 2;
    for (int i = 0; i < 4; ++i) {
        Vec3 n;
        float d;
        SidePlane(n, d, face[i], face[(i + 1) % 4]);
        ClipSegmentByPlane(seg, n, d);
    }
    out = SegmentMean(seg);
}

// Clips a's face by the side planes of b's and takes the centre of the bounds of what remains. The
// point comes from a's face, so swapping the arguments can move it.
void FaceFaceContact(Vec3& out, const Vec3 faceA[4], const Vec3 faceB[4])
{
    ClipPolygon poly;
    for (int i = 0; i < 4; ++i)
        poly.v[i] = faceA[i];
    poly.count = 4;
    for (int i = 0; i < 4; ++i) {
        Vec3 n;
        float d;
        SidePlane(n, d, faceB[i], faceB[(i + 1) % 4]);
        ClipPolygonByPlane(poly, n, d);
    }
    g_LastContact.clipped = poly;
    Vec3 lo(1e10f, 1e10f, 1e10f), hi(-1e10f, -1e10f, -1e10f);
    for (int i = 0; i < poly.count; ++i) {
        const Vec3& p = poly.v[i];
        lo = Vec3(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = Vec3(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    // The middle of the bounds is not the mean of the vertices: x values 0, 0, 0 and 4 give 2, not
    // 1, so several corners close together do not pull the point their way.
    out = Vec3(F((static_cast<double>(lo.x) + hi.x) * 0.5), F((static_cast<double>(lo.y) + hi.y) * 0.5),
               F((static_cast<double>(lo.z) + hi.z) * 0.5));
}

// Refers to the live record, which the next contact point overwrites; copy it to keep it. countA
// and countB say how many of the feature points belong to the latest contact.
const ContactDebugInfo& GetLastContactDebug()
{
    return g_LastContact;
}
