/*
 * Welds loose triangles into a connected mesh and shrinks it by collapsing edges in the order a
 * heap gives them. AddTriangle builds links in both directions between vertices, edges and
 * triangles, and Collapse takes a neighbourhood apart and rebuilds it through the same
 * AddTriangle, so the links are made in one place. Heap entries are not updated when the mesh
 * changes; PopCheapest checks each one against the mesh when it comes up. The weld table also
 * keeps entries of removed vertices, which the lookup skips by their flag. The heap must be filled
 * after the last input triangle and before Reduce, and Export comes last because it also flags
 * triangles as removed.
 */
#include "engine/fx/MeshSimplifier.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector without length has no direction: zero rather than a division by zero.
Vec3 UnitOrZero(const Vec3& v)
{
    const float length = Length(v);
    // Written as a negated test so that a NaN length also ends here.
    if (!(length > 0.0f) || !std::isfinite(length))
        return Vec3();
    return Vec3(v.x / length, v.y / length, v.z / length);
}

bool Welds(const Vec3& a, const Vec3& b)
{
    // The test is made for each axis, so welding positions lie in a small box round each other,
    // not a sphere; a NaN coordinate never welds.
    return std::fabs(a.x - b.x) <= VertexWeldTable::kWeldDistance &&
           std::fabs(a.y - b.y) <= VertexWeldTable::kWeldDistance &&
           std::fabs(a.z - b.z) <= VertexWeldTable::kWeldDistance;
}

bool SamePosition(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void AddOnce(std::vector<int32_t>& list, int32_t value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

void Erase(std::vector<int32_t>& list, int32_t value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool CostAbove(float a, float b)
{
    return a > b;
}

} // namespace

int64_t VertexWeldTable::KeyOf(const Vec3& position)
{
    // One key spans 0.003 of the coordinate sum. Welding positions differ by at most 0.0003 in
    // that sum, about 0.1 of a key, so rounding aside their keys are equal or adjacent. Raising
    // kWeldDistance much would break that.
    const float scaled = (position.x + position.y + position.z) * 333.33334f;
    // Converting a value outside the 64-bit range (or NaN) is undefined.
    if (!(std::fabs(scaled) < 9.0e18f))
        return 0;
    // Truncation goes towards zero, so sums of -0.002 and 0.002 both get key 0.
    return static_cast<int64_t>(scaled);
}

int VertexWeldTable::BucketOfKey(int64_t key)
{
    // Key -1 becomes 4294967295 and lands in bucket 295, while key 0 lands in bucket 0. Neighbours
    // must therefore be found by key and not by bucket number.
    return static_cast<int>(static_cast<uint32_t>(key) % kBucketCount);
}

void VertexWeldTable::Add(const Vec3& position, int32_t vertex)
{
    m_Buckets[BucketOfKey(KeyOf(position))].push_back(vertex);
}

void VertexWeldTable::Clear()
{
    for (std::vector<int32_t>& bucket : m_Buckets)
        bucket.clear();
}

void EdgeHeap::Push(int32_t edge, float cost)
{
    // The standard heap functions put the largest entry in front; comparing with "above" turns
    // that round, so the cheapest is in front. PopCheapest must use the same order.
    m_Entries.push_back(Entry{edge, cost});
    std::push_heap(m_Entries.begin(), m_Entries.end(),
                   [](const Entry& a, const Entry& b) { return CostAbove(a.m_Cost, b.m_Cost); });
}

bool EdgeHeap::PopCheapest(MeshSimplifier& mesh, int32_t& outEdge)
{
    const auto above = [](const Entry& a, const Entry& b) { return CostAbove(a.m_Cost, b.m_Cost); };
    while (!m_Entries.empty()) {
        std::pop_heap(m_Entries.begin(), m_Entries.end(), above);
        const Entry top = m_Entries.back();
        m_Entries.pop_back();
        // Removing an edge leaves its entries in the heap, and an edge may have several; they are
        // discarded here.
        if (mesh.IsEdgeRemoved(top.m_Edge))
            continue;
        // The last triangle of this edge has gone, so there is nothing to collapse. Flagging it
        // makes its other entries drop out too.
        if (!mesh.EdgeHasFace(top.m_Edge)) {
            mesh.MarkEdgeRemoved(top.m_Edge);
            continue;
        }
        const float cost = mesh.EdgeCost(top.m_Edge);
        // An exact comparison works because EdgeCost gives the same result as long as the edge's
        // ends and faces are unchanged.
        if (cost == top.m_Cost) {
            outEdge = top.m_Edge;
            return true;
        }
        // This cannot loop for ever: nothing moves or changes faces in here, so the new entry
        // matches when it next comes up.
        Push(top.m_Edge, cost);
    }
    // An empty heap has no edge to give, not the last (removed) one taken out.
    return false;
}

MeshSimplifier::MeshSimplifier(SurfaceProgressFunc progress, void* progressContext)
    : m_Progress(progress), m_pProgressContext(progressContext)
{
}

int32_t MeshSimplifier::FindOrAddVertex(VertexWeldTable& weld, const Vec3& position)
{
    // The buckets of the keys one below, equal and one above: neighbouring
    // keys, also where the unsigned wrap puts -1 far from 0.
    const int64_t key = VertexWeldTable::KeyOf(position);
    // KeyOf stays below 9.0e18 in size, so one less or one more cannot overflow. Unrelated keys
    // share buckets, hence the full Welds test on each candidate.
    for (int64_t near : {key - 1, key, key + 1})
        for (int32_t vertex : weld.GetBucket(VertexWeldTable::BucketOfKey(near)))
            if (!m_Vertices[vertex].m_bRemoved && Welds(m_Vertices[vertex].m_Position, position))
                return vertex;
    Vertex created;
    created.m_Position = position;
    m_Vertices.push_back(std::move(created));
    const int32_t index = static_cast<int32_t>(m_Vertices.size()) - 1;
    weld.Add(position, index);
    return index;
}

int32_t MeshSimplifier::FindEdge(int32_t a, int32_t b) const
{
    // An edge has no direction of its own: the two triangles beside it normally run along it in
    // opposite directions, so both orders must match.
    for (int32_t edge : m_Vertices[a].m_Edges) {
        const Edge& e = m_Edges[edge];
        if (e.m_bRemoved)
            continue;
        if ((e.m_Vertices[0] == a && e.m_Vertices[1] == b) || (e.m_Vertices[0] == b && e.m_Vertices[1] == a))
            return edge;
    }
    return -1;
}

bool MeshSimplifier::AddTriangle(VertexWeldTable& weld, const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    // Exact duplicates are turned away before any vertex is created for them.
    if (SamePosition(p0, p1) || SamePosition(p1, p2) || SamePosition(p0, p2))
        return false;
    const Vec3* corners[3] = {&p0, &p1, &p2};
    Triangle triangle;
    for (int corner = 0; corner < 3; ++corner) {
        triangle.m_Vertices[corner] = FindOrAddVertex(weld, *corners[corner]);
        // Corners that differ can still weld into one vertex. The check must come before the
        // linking below, which relies on three different vertices.
        for (int earlier = 0; earlier < corner; ++earlier)
            if (triangle.m_Vertices[earlier] == triangle.m_Vertices[corner])
                return false;
    }
    // The index the triangle will have once it is pushed at the end; the links below already use
    // it.
    const int32_t index = static_cast<int32_t>(m_Triangles.size());
    for (int32_t vertex : triangle.m_Vertices)
        AddOnce(m_Vertices[vertex].m_Triangles, index);
    for (int i = 0; i < 3; ++i) {
        const int32_t a = triangle.m_Vertices[i];
        const int32_t b = triangle.m_Vertices[(i + 1) % 3];
        int32_t edge = FindEdge(a, b);
        if (edge < 0) {
            Edge created;
            created.m_Vertices[0] = a;
            created.m_Vertices[1] = b;
            m_Edges.push_back(created);
            edge = static_cast<int32_t>(m_Edges.size()) - 1;
        }
        // Taken only after the push_back above, which may move the edge list.
        Edge& e = m_Edges[edge];
        triangle.m_Edges[i] = edge;
        // The three edges are distinct, so a filled slot never holds the index of the triangle
        // still being built, and the lookup stays in range. A third triangle on an edge finds both
        // slots taken and is linked from its own side only.
        const auto freeSlot = [this](int32_t face) { return face < 0 || m_Triangles[face].m_bRemoved; };
        if (freeSlot(e.m_Faces[0]))
            e.m_Faces[0] = index;
        else if (freeSlot(e.m_Faces[1]))
            e.m_Faces[1] = index;
        AddOnce(m_Vertices[a].m_Edges, edge);
        AddOnce(m_Vertices[b].m_Edges, edge);
    }
    m_Triangles.push_back(triangle);
    ++m_LiveTriangles;
    return true;
}

float MeshSimplifier::TriangleArea2(int32_t triangle) const
{
    const Triangle& t = m_Triangles[triangle];
    const Vec3& c0 = m_Vertices[t.m_Vertices[0]].m_Position;
    // The length of the cross product is the area of the parallelogram on two sides: for legs of 3
    // and 4 it is 12, twice the area of 6.
    return Length(Cross(Sub(m_Vertices[t.m_Vertices[1]].m_Position, c0),
                        Sub(m_Vertices[t.m_Vertices[2]].m_Position, c0)));
}

Vec3 MeshSimplifier::TriangleNormal(int32_t triangle) const
{
    const Triangle& t = m_Triangles[triangle];
    const Vec3& c0 = m_Vertices[t.m_Vertices[0]].m_Position;
    return UnitOrZero(Cross(Sub(m_Vertices[t.m_Vertices[1]].m_Position, c0),
                            Sub(m_Vertices[t.m_Vertices[2]].m_Position, c0)));
}

Vec3 MeshSimplifier::VertexNormal(int32_t vertex) const
{
    Vec3 sum;
    for (int32_t triangle : m_Vertices[vertex].m_Triangles) {
        if (m_Triangles[triangle].m_bRemoved)
            continue;
        const Vec3 normal = TriangleNormal(triangle);
        // Unit normals are added, so a small triangle counts as much as a large one.
        sum = Vec3(sum.x + normal.x, sum.y + normal.y, sum.z + normal.z);
    }
    return UnitOrZero(sum);
}

float MeshSimplifier::EdgeCost(int32_t edge) const
{
    const Edge& e = m_Edges[edge];
    const float length =
        Length(Sub(m_Vertices[e.m_Vertices[0]].m_Position, m_Vertices[e.m_Vertices[1]].m_Position));
    // Between two faces the cost is the length plus the smaller doubled area: length 3 with 12 and
    // 2 gives 5. On a boundary it is length over height, since the doubled area is length times
    // height: length 5 with 12 gives 25 / 12, about 2.08.
    float cost = length;
    if (e.m_Faces[0] >= 0 && e.m_Faces[1] >= 0)
        cost = std::fmin(length + TriangleArea2(e.m_Faces[0]), length + TriangleArea2(e.m_Faces[1]));
    else if (e.m_Faces[0] >= 0)
        cost = length * length / TriangleArea2(e.m_Faces[0]);
    // A NaN would break the heap's order and never match its stored cost.
    return std::isnan(cost) ? FLT_MAX : cost;
}

void MeshSimplifier::FillHeap(EdgeHeap& heap) const
{
    for (size_t edge = 0; edge < m_Edges.size(); ++edge) {
        if (m_Edges[edge].m_bRemoved) {
            LogPrint(2, "Found a disabled edge while initializing\n");
            continue;
        }
        heap.Push(static_cast<int32_t>(edge), EdgeCost(static_cast<int32_t>(edge)));
    }
}

void MeshSimplifier::RemoveTriangle(int32_t triangle)
{
    Triangle& t = m_Triangles[triangle];
    if (t.m_bRemoved)
        return;
    for (int32_t edge : t.m_Edges) {
        if (edge < 0)
            continue;
        Edge& e = m_Edges[edge];
        // Moving the second face up keeps slot 0 filled while any face is left; EdgeHasFace and
        // EdgeCost depend on that.
        if (e.m_Faces[0] == triangle) {
            e.m_Faces[0] = e.m_Faces[1];
            e.m_Faces[1] = -1;
        } else if (e.m_Faces[1] == triangle)
            e.m_Faces[1] = -1;
    }
    for (int32_t vertex : t.m_Vertices)
        Erase(m_Vertices[vertex].m_Triangles, triangle);
    // The entry stays in the list, so the indices of other triangles remain valid.
    t.m_bRemoved = true;
    --m_LiveTriangles;
}

void MeshSimplifier::RemoveEdge(int32_t edge)
{
    Edge& e = m_Edges[edge];
    Erase(m_Vertices[e.m_Vertices[0]].m_Edges, edge);
    Erase(m_Vertices[e.m_Vertices[1]].m_Edges, edge);
    e.m_bRemoved = true;
}

void MeshSimplifier::Collapse(int32_t edge, VertexWeldTable& weld, EdgeHeap& heap)
{
    const int32_t p = m_Edges[edge].m_Vertices[0];
    const int32_t q = m_Edges[edge].m_Vertices[1];
    const Vec3& pp = m_Vertices[p].m_Position;
    const Vec3& qp = m_Vertices[q].m_Position;
    // Held by value, because the vertices may move in memory when the middle vertex is added.
    const Vec3 midpoint((pp.x + qp.x) * 0.5f, (pp.y + qp.y) * 0.5f, (pp.z + qp.z) * 0.5f);

    // The neighbourhood: the triangles of P and Q, the edges that touch P or
    // Q, and the opposite edges with the corner that starts them.
    std::vector<int32_t> triangles;
    // Collected first, since RemoveTriangle erases from the very lists read here. The triangles on
    // the edge PQ are in both lists and must count once.
    for (int32_t vertex : {p, q})
        for (int32_t triangle : m_Vertices[vertex].m_Triangles)
            AddOnce(triangles, triangle);
    std::vector<int32_t> edgesToRemove;
    std::vector<int32_t> opposite;
    std::vector<int32_t> oppositeCorner;
    for (int32_t triangle : triangles) {
        const Triangle& t = m_Triangles[triangle];
        for (int i = 0; i < 3; ++i) {
            const int32_t e = t.m_Edges[i];
            if (e < 0)
                continue;
            const int32_t a = m_Edges[e].m_Vertices[0];
            const int32_t b = m_Edges[e].m_Vertices[1];
            // A triangle holding both P and Q has no opposite edge and so vanishes. In a closed
            // mesh with six triangles at each end, 10 are removed and 8 are fanned again.
            if (a == p || a == q || b == p || b == q)
                AddOnce(edgesToRemove, e);
            else if (std::find(opposite.begin(), opposite.end(), e) == opposite.end()) {
                opposite.push_back(e);
                // Edge i starts at corner i in this triangle's winding, whereas the edge's own
                // vertex order may come from its neighbour. The corner is kept so that the new
                // triangle faces the same way.
                oppositeCorner.push_back(t.m_Vertices[i]);
            }
        }
    }

    // Only closed rings are fanned again: an opposite edge with an end that
    // no other opposite edge shares is dropped, until none is left.
    for (bool dropped = true; dropped;) {
        // An open chain A-B, B-C loses A-B first because A occurs once; then B occurs once and B-C
        // goes too. The scan restarts after each drop, as the positions have shifted.
        dropped = false;
        for (size_t at = 0; at < opposite.size() && !dropped; ++at)
            for (int end = 0; end < 2 && !dropped; ++end) {
                const int32_t vertex = m_Edges[opposite[at]].m_Vertices[end];
                int count = 0;
                for (int32_t other : opposite)
                    if (m_Edges[other].m_Vertices[0] == vertex || m_Edges[other].m_Vertices[1] == vertex)
                        ++count;
                if (count == 1) {
                    AddOnce(edgesToRemove, opposite[at]);
                    opposite.erase(opposite.begin() + static_cast<std::ptrdiff_t>(at));
                    oppositeCorner.erase(oppositeCorner.begin() + static_cast<std::ptrdiff_t>(at));
                    dropped = true;
                }
            }
    }

    // Everything old goes before anything is added: this frees the face slots of the opposite
    // edges for the new triangles.
    for (int32_t triangle : triangles)
        RemoveTriangle(triangle);
    for (int32_t e : edgesToRemove)
        RemoveEdge(e);
    // Without these flags the midpoint of a very short edge would weld back onto P or Q.
    m_Vertices[p].m_bRemoved = true;
    m_Vertices[q].m_bRemoved = true;

    // This may be an existing vertex if the midpoint welds with one.
    const int32_t middle = FindOrAddVertex(weld, midpoint);
    for (size_t at = 0; at < opposite.size(); ++at) {
        const int32_t corner = oppositeCorner[at];
        const Edge& e = m_Edges[opposite[at]];
        const int32_t other = e.m_Vertices[0] == corner ? e.m_Vertices[1] : e.m_Vertices[0];
        // Copies: adding may grow the vertex list.
        const Vec3 s = m_Vertices[corner].m_Position;
        const Vec3 t = m_Vertices[other].m_Position;
        const Vec3 m = m_Vertices[middle].m_Position;
        // The middle takes the place of P or Q: (P, A, B) becomes (A, B, M), the same winding. A
        // triangle whose corners now weld together is refused and simply disappears.
        AddTriangle(weld, s, t, m);
    }
    // Only edges at the middle vertex are pushed. The opposite edges keep their old entries and
    // are costed again when those come up.
    for (int32_t e : m_Vertices[middle].m_Edges)
        if (!m_Edges[e].m_bRemoved)
            heap.Push(e, EdgeCost(e));
}

bool MeshSimplifier::Reduce(VertexWeldTable& weld, EdgeHeap& heap, float percentage)
{
    // The percentage is of the live count at this call, so a second call reduces further from
    // there.
    const double wanted = static_cast<double>(m_LiveTriangles) * percentage * 0.01;
    // A negative or NaN percentage would make the conversion undefined.
    int32_t target = wanted > 0.0 ? static_cast<int32_t>(std::fmin(wanted, 2147483647.0)) : 0;
    // 10000 triangles at 25 percent give a target of 2500; 50 at 10 percent give 5, raised to 20.
    // A mesh at or below its target is left as it is.
    target = std::max(target, 20);
    while (m_LiveTriangles > target) {
        if (m_Progress && !m_Progress(m_pProgressContext))
            return false;
        int32_t edge = -1;
        // Running out of edges is a normal end: the result is still true, with more triangles than
        // the target.
        if (!heap.PopCheapest(*this, edge))
            break;
        Collapse(edge, weld, heap);
    }
    return true;
}

void MeshSimplifier::Export(IndexedSurface& out)
{
    out.m_Vertices.clear();
    out.m_Indices.clear();
    size_t liveVertices = 0;
    for (const Vertex& vertex : m_Vertices)
        liveVertices += vertex.m_bRemoved ? 0 : 1;
    out.m_Vertices.reserve(liveVertices);
    out.m_Indices.reserve(static_cast<size_t>(std::max(m_LiveTriangles, 0)) * 3);

    // -1 marks a vertex that is not written; the others get their place in the output, which has
    // no gaps.
    std::vector<int64_t> outputIndex(m_Vertices.size(), -1);
    for (size_t vertex = 0; vertex < m_Vertices.size(); ++vertex) {
        Vertex& v = m_Vertices[vertex];
        if (v.m_bRemoved)
            continue;
        // Only the flag and the count change, not the vertex lists, so dropping one triangle does
        // not make its neighbours lone in turn. The flag test keeps a triangle with several lone
        // corners from being counted twice.
        if (v.m_Triangles.size() == 1) {
            Triangle& lone = m_Triangles[v.m_Triangles[0]];
            if (!lone.m_bRemoved) {
                lone.m_bRemoved = true;
                --m_LiveTriangles;
            }
            continue;
        }
        outputIndex[vertex] = static_cast<int64_t>(out.m_Vertices.size());
        out.m_Vertices.push_back(SurfaceVertex{v.m_Position, VertexNormal(static_cast<int32_t>(vertex))});
    }
    for (const Triangle& triangle : m_Triangles) {
        if (triangle.m_bRemoved)
            continue;
        bool written = true;
        for (int32_t vertex : triangle.m_Vertices)
            written = written && outputIndex[vertex] >= 0;
        if (!written)
            continue; // cannot happen: a live triangle's vertices are live and kept
        for (int32_t vertex : triangle.m_Vertices)
            out.m_Indices.push_back(static_cast<uint32_t>(outputIndex[vertex]));
    }
}

bool SimplifyMesh(const TriangleSoup& in, IndexedSurface& out, float percentage, SurfaceProgressFunc progress,
                  void* progressContext)
{
    MeshSimplifier mesh(progress, progressContext);
    VertexWeldTable weld;
    EdgeHeap heap;
    for (const SoupTriangle& triangle : in)
        mesh.AddTriangle(weld, triangle.m_Corners[0], triangle.m_Corners[1], triangle.m_Corners[2]);
    // Costs depend on both faces of an edge, so the heap is filled once all triangles are linked.
    mesh.FillHeap(heap);
    const bool finished = mesh.Reduce(weld, heap, percentage);
    mesh.Export(out);
    return finished;
}
