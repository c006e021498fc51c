/*
 * Sorts a mesh's triangles into a tree of bounding boxes and finds the nearest triangle a ray
 * hits. Build hands the full face list to BuildNode, which splits it recursively and copies the
 * faces into m_Faces in leaf order, so face indices from RayTest refer to that list and not to the
 * source order. RayTest skips boxes that SegmentIntersectsBox rejects and runs IntersectTriangle
 * on the faces of the leaves it reaches. Positions are not kept after Build, so the caller passes
 * them again for each query.
 */
#include "engine/render/CollisionTree.h"

#include "engine/core/MathOps.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

float Coord(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double Dot(const Vec3& a, const Vec3& b)
{
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

} // namespace

// Solves origin + t d = a + u e1 + v e2 with cross products, in doubles. For a (0,0,0), b (1,0,0),
// c (0,0,1), origin (0.25,-2,0.25) and direction (0,1,0), det is 1, u and v are 0.25 and t is 2.
// Edges count as hits, and distanceOut is written only on a hit.
bool IntersectTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& origin, const Vec3& direction,
                       float& distanceOut)
{
    double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    double d[3] = {direction.x, direction.y, direction.z};
    double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // Near zero when the ray runs parallel to the triangle or the triangle has almost no area.
    // Taking the absolute value lets both sides be hit.
    if (std::fabs(det) < 1e-12)
        return false;
    double inv = 1.0 / det;
    double s[3] = {double(origin.x) - a.x, double(origin.y) - a.y, double(origin.z) - a.z};
    double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (v < 0.0 || u + v > 1.0)
        return false;
    double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
    if (t < 0.0)
        return false;
    distanceOut = float(t);
    return true;
}

// Swapping b and c flips the normal.
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    Vec3 ab, ac, n;
    Vec3Subtract(ab, b, a);
    Vec3Subtract(ac, c, a);
    Vec3Cross(n, ab, ac);
    Vec3Normalize(n, n);
    return n;
}

bool SegmentIntersectsBox(const Vec3& origin, const Vec3& direction, float length, const OrientedBox& box)
{
    double half = 0.5 * length;
    Vec3 mid(float(origin.x + direction.x * half), float(origin.y + direction.y * half),
             float(origin.z + direction.z * half));
    Vec3 offset;
    Vec3Subtract(offset, mid, box.center);
    double along[3];
    for (int i = 0; i < 3; ++i) {
        along[i] = Dot(direction, box.axis[i]);
        // Box and segment half-lengths as projected on this axis: extent 1 and a segment of length
        // 4 along the axis reach 1 + 2 = 3. Mere touching is not rejected.
        double reach = box.extent[i] + half * std::fabs(along[i]);
        if (std::fabs(Dot(offset, box.axis[i])) > reach)
            return false;
    }
    // The cross axes of the segment with the box axes.
    double o[3] = {Dot(offset, box.axis[0]), Dot(offset, box.axis[1]), Dot(offset, box.axis[2])};
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        // These axes are perpendicular to the segment, so its own length adds nothing and only the
        // box has a radius here.
        double r = box.extent[j] * std::fabs(along[k]) + box.extent[k] * std::fabs(along[j]);
        if (std::fabs(o[j] * along[k] - o[k] * along[j]) > r)
            return false;
    }
    return true;
}

void CollisionTree::Clear()
{
    m_Faces.clear();
    m_Nodes.clear();
}

void CollisionTree::Build(const Vec3* positions, const int32_t* faces, int count, int leafSize)
{
    Clear();
    // Unusable input leaves the tree empty.
    if (!positions || !faces || count <= 0 || leafSize <= 0)
        return;
    m_pPositions = positions;
    m_pSourceFaces = faces;
    m_LeafSize = leafSize;
    // Levels of an evenly split tree, used only to reserve memory: 100 faces with leaves of 40
    // give 3 levels and room for 8 nodes. The cap limits the reservation, not the tree.
    int depth = count <= leafSize ? 1 : int(std::ceil(std::log2(double(count) / leafSize))) + 1;
    m_Nodes.reserve(size_t(1) << std::min(depth, 20));
    std::vector<int> all(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;
    BuildNode(all);
    m_pPositions = nullptr;
    m_pSourceFaces = nullptr;
}

int CollisionTree::BuildNode(const std::vector<int>& faceList)
{
    int index = int(m_Nodes.size());
    m_Nodes.emplace_back(); // filled at the end: pre-order numbering
    // A set counts a shared vertex once in the mean below and visits vertices in index order,
    // which keeps the floating-point sum repeatable.
    std::set<int32_t> vertexSet;
    for (int face : faceList)
        for (int k = 0; k < 3; ++k)
            vertexSet.insert(m_pSourceFaces[3 * face + k]);
    Vec3 lo(kFloatMax, kFloatMax, kFloatMax), hi(-kFloatMax, -kFloatMax, -kFloatMax);
    for (int32_t v : vertexSet) {
        const Vec3& p = m_pPositions[v];
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // Filled in a local because the recursive calls can reallocate m_Nodes and would invalidate a
    // reference into it.
    Node node;
    node.m_Box.center = Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    node.m_Box.axis[0] = Vec3(1, 0, 0);
    node.m_Box.axis[1] = Vec3(0, 1, 0);
    node.m_Box.axis[2] = Vec3(0, 0, 1);
    node.m_Box.extent[0] = (hi.x - lo.x) * 0.5f;
    node.m_Box.extent[1] = (hi.y - lo.y) * 0.5f;
    node.m_Box.extent[2] = (hi.z - lo.z) * 0.5f;

    std::vector<int> first, second;
    bool leaf = int(faceList.size()) <= m_LeafSize;
    if (!leaf) {
        float size[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        // Splits along the longest side; on a tie the later axis wins, so a cube splits along z.
        int axis = size[1] >= size[0] ? 1 : 0;
        if (size[2] >= size[axis])
            axis = 2;
        double sum = 0.0;
        for (int32_t v : vertexSet)
            sum += Coord(m_pPositions[v], axis);
        float split = float(sum / double(vertexSet.size()));
        for (int face : faceList) {
            float centroid = (Coord(m_pPositions[m_pSourceFaces[3 * face]], axis) +
                              Coord(m_pPositions[m_pSourceFaces[3 * face + 1]], axis) +
                              Coord(m_pPositions[m_pSourceFaces[3 * face + 2]], axis)) *
                             0.33333334f;
            (centroid - split > 0.0f ? first : second).push_back(face);
        }
        // When every centroid falls on one side, splitting again would never end, so the node
        // becomes a leaf even with more than m_LeafSize faces.
        leaf = first.empty() || second.empty();
    }
    if (leaf) {
        node.m_Words[0] = int32_t(m_Faces.size() / 3);
        node.m_Words[1] = int32_t(faceList.size());
        for (int face : faceList)
            for (int k = 0; k < 3; ++k)
                m_Faces.push_back(m_pSourceFaces[3 * face + k]);
    } else {
        // The complement is negative even for small indices: child 1 is stored as -2. Calling in
        // this order puts the first child right after its parent.
        node.m_Words[0] = ~BuildNode(first);
        node.m_Words[1] = ~BuildNode(second);
    }
    m_Nodes[size_t(index)] = node;
    return index;
}

// On entry bestDistance is the search length, and node must be a valid index, so check IsEmpty
// before starting at 0. Inner nodes add up their children's results; zero means nothing nearer was
// found and both outputs are unchanged.
int CollisionTree::RayTest(int node, float& bestDistance, int& bestFace, const Vec3& origin,
                           const Vec3& direction, const Vec3* positions) const
{
    const Node& n = m_Nodes[size_t(node)];
    // The best distance so far is the segment length, so after a hit at 4, boxes lying wholly
    // beyond 4 are skipped.
    if (!SegmentIntersectsBox(origin, direction, bestDistance, n.m_Box))
        return 0;
    if (n.m_Words[0] < 0)
        return RayTest(~n.m_Words[0], bestDistance, bestFace, origin, direction, positions) +
               RayTest(~n.m_Words[1], bestDistance, bestFace, origin, direction, positions);
    int found = 0;
    for (int32_t f = n.m_Words[0]; f < n.m_Words[0] + n.m_Words[1]; ++f) {
        float distance = 0.0f;
        if (IntersectTriangle(positions[m_Faces[3 * size_t(f)]], positions[m_Faces[3 * size_t(f) + 1]],
                              positions[m_Faces[3 * size_t(f) + 2]], origin, direction, distance) &&
            distance < bestDistance) {
            bestDistance = distance;
            bestFace = f;
            found = 1;
        }
    }
    return found;
}
