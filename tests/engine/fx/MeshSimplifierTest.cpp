// The mesh simplifier: welding, the edge heap, reduction to a percentage,
// export, and an iso-surface sphere that stays closed when simplified.
#include "engine/fx/MeshSimplifier.h"
#include "engine/fx/IsoSurfaceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr float kSimplifierPi = 3.1415927f;

// Every undirected edge with the number of triangles that use it.
std::map<std::pair<uint32_t, uint32_t>, int> EdgeUses(const IndexedSurface& surface)
{
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t at = 0; at + 2 < surface.m_Indices.size(); at += 3)
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t a = surface.m_Indices[at + corner];
            const uint32_t b = surface.m_Indices[at + (corner + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

int OpenEdges(const IndexedSurface& surface)
{
    int open = 0;
    for (const auto& [edge, count] : EdgeUses(surface))
        open += count == 1 ? 1 : 0;
    return open;
}

// A closed double pyramid over a ring of n points: 2n triangles.
TriangleSoup Bipyramid(int n)
{
    TriangleSoup soup;
    const Vec3 top(0, 0, 1.5f), bottom(0, 0, -1.5f);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kSimplifierPi * i / n, b = 2 * kSimplifierPi * (i + 1) / n;
        const Vec3 p(std::cos(a), std::sin(a), 0), q(std::cos(b), std::sin(b), 0);
        soup.push_back(SoupTriangle{{p, q, top}});
        soup.push_back(SoupTriangle{{q, p, bottom}});
    }
    return soup;
}

bool StopAtOnce(void*)
{
    return false;
}

TEST(MeshSimplifier, CornersWeldWithinAHundredthOfAThousandthOnEveryAxis)
{
    struct Case {
        const char* m_Name;
        Vec3 m_Base;
        float m_Offset;
        size_t m_Vertices;
    };
    // Two triangles sharing one corner, the second's copy moved by the offset.
    const Case cases[] = {
        {"0.00005 apart weld", Vec3(1.0f, 2.0f, 3.0f), 0.00005f, 5},
        {"0.0002 apart stay two", Vec3(1.0f, 2.0f, 3.0f), 0.0002f, 6},
        {"across the key's sign change", Vec3(-0.001f, -0.001f, -0.00095f), -0.00005f, 5},
        {"far out", Vec3(-40.0f, 70.0f, -12.5f), 0.00005f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        MeshSimplifier mesh;
        VertexWeldTable weld;
        const Vec3 moved(c.m_Base.x + c.m_Offset, c.m_Base.y + c.m_Offset, c.m_Base.z + c.m_Offset);
        ASSERT_TRUE(mesh.AddTriangle(weld, c.m_Base, Vec3(5, 0, 0), Vec3(0, 5, 0)));
        ASSERT_TRUE(mesh.AddTriangle(weld, moved, Vec3(0, 0, 9), Vec3(0, 9, 9)));
        EXPECT_EQ(mesh.GetVertexListSize(), c.m_Vertices);
    }
    // The key named in the third case really changes sign between the two.
    EXPECT_EQ(VertexWeldTable::KeyOf(Vec3(-0.001f, -0.001f, -0.00095f)), 0);
    EXPECT_EQ(VertexWeldTable::KeyOf(Vec3(-0.00105f, -0.00105f, -0.001f)), -1);
    EXPECT_NE(VertexWeldTable::BucketOfKey(-1), 999) << "the unsigned wrap puts -1 away from 0";

    // Two identical corners: ignored, nothing created. Corners that weld: dropped.
    MeshSimplifier mesh;
    VertexWeldTable weld;
    EXPECT_FALSE(mesh.AddTriangle(weld, Vec3(1, 1, 1), Vec3(1, 1, 1), Vec3(2, 2, 2)));
    EXPECT_EQ(mesh.GetVertexListSize(), 0u);
    EXPECT_FALSE(mesh.AddTriangle(weld, Vec3(1, 1, 1), Vec3(2, 2, 2), Vec3(1, 1, 1.00005f)));
    EXPECT_EQ(mesh.GetLiveTriangleCount(), 0);
    EXPECT_EQ(mesh.GetEdgeListSize(), 0u);
    // Non-finite corners get key 0 instead of an undefined conversion.
    EXPECT_EQ(VertexWeldTable::KeyOf(Vec3(NAN, 0, 0)), 0);
    EXPECT_EQ(VertexWeldTable::KeyOf(Vec3(3e38f, 3e38f, 0)), 0);
}

TEST(MeshSimplifier, TheHeapHandsOutOnlyLiveEdgesAtTheirCurrentCost)
{
    MeshSimplifier mesh;
    VertexWeldTable weld;
    ASSERT_TRUE(mesh.AddTriangle(weld, Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 3, 0)));
    EdgeHeap heap;
    int32_t edge = 7;
    EXPECT_FALSE(heap.PopCheapest(mesh, edge)) << "an empty heap gives none";
    EXPECT_EQ(edge, 7);

    // One face: L x L / twice the area (12). Edge 1 (length 5) is stored at 0:
    // it goes back in at 25 / 12 and still comes out before the stale others.
    EXPECT_FLOAT_EQ(mesh.TriangleArea2(0), 12.0f);
    EXPECT_FLOAT_EQ(mesh.EdgeCost(0), 16.0f / 12.0f);
    EXPECT_FLOAT_EQ(mesh.EdgeCost(1), 25.0f / 12.0f);
    heap.Push(0, 1000.0f);
    heap.Push(1, 0.0f);
    heap.Push(2, 500.0f);
    ASSERT_TRUE(heap.PopCheapest(mesh, edge));
    EXPECT_EQ(edge, 1);
    EXPECT_EQ(heap.GetSize(), 2u);
    ASSERT_TRUE(heap.PopCheapest(mesh, edge)) << "edge 2, stored at 500, is re-costed to 9 / 12";
    EXPECT_EQ(edge, 2);

    // Removed edges are skipped, and a heap holding only those gives none.
    heap.Clear();
    for (int32_t e = 0; e < 3; ++e) {
        heap.Push(e, mesh.EdgeCost(e));
        mesh.MarkEdgeRemoved(e);
    }
    EXPECT_FALSE(heap.PopCheapest(mesh, edge));
    EXPECT_TRUE(heap.IsEmpty());
}

TEST(MeshSimplifier, ReductionStopsAtTwentyTrianglesAndKeepsTheSurfaceClosed)
{
    IndexedSurface out;
    EXPECT_TRUE(SimplifyMesh(Bipyramid(15), out, 10.0f, nullptr, nullptr));
    EXPECT_LE(out.m_Indices.size() / 3, 20u);
    EXPECT_GE(out.m_Indices.size() / 3, 4u);
    EXPECT_EQ(OpenEdges(out), 0);

    // A cancelled run is exported welded but unreduced.
    EXPECT_FALSE(SimplifyMesh(Bipyramid(15), out, 10.0f, StopAtOnce, nullptr));
    EXPECT_EQ(out.m_Indices.size(), 90u);
    EXPECT_EQ(out.m_Vertices.size(), 17u);
    EXPECT_EQ(OpenEdges(out), 0);

    // 20 triangles or fewer to start with: nothing to do.
    EXPECT_TRUE(SimplifyMesh(Bipyramid(10), out, 1.0f, nullptr, nullptr));
    EXPECT_EQ(out.m_Indices.size(), 60u);

    // A bad percentage means the smallest target, not an undefined conversion.
    EXPECT_TRUE(SimplifyMesh(Bipyramid(15), out, -50.0f, nullptr, nullptr));
    EXPECT_LE(out.m_Indices.size() / 3, 20u);
}

TEST(MeshSimplifier, ExportDropsLoneCornersAndWritesZeroForNormalsWithoutDirection)
{
    // A closed tetrahedron with one extra triangle hanging from an edge.
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1), e(1, 1, -1);
    TriangleSoup soup = {{{a, c, b}}, {{a, b, d}}, {{b, c, d}}, {{c, a, d}}, {{a, b, e}}};
    IndexedSurface out;
    ASSERT_TRUE(SimplifyMesh(soup, out, 100.0f, nullptr, nullptr));
    ASSERT_EQ(out.m_Vertices.size(), 4u) << "the hanging corner goes";
    EXPECT_EQ(out.m_Indices.size(), 12u) << "and its triangle with it";
    EXPECT_EQ(OpenEdges(out), 0);
    for (const SurfaceVertex& vertex : out.m_Vertices) {
        const Vec3& n = vertex.m_Normal;
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
        // Outward: away from the tetrahedron's centre.
        const Vec3& p = vertex.m_Position;
        EXPECT_GT((p.x - 0.25f) * n.x + (p.y - 0.25f) * n.y + (p.z - 0.25f) * n.z, 0.0f);
    }

    // A triangle and its mirror: the normals cancel. A flat sliver has none.
    TriangleSoup flat = {{{a, b, c}}, {{a, c, b}}, {{a, b, Vec3(2, 0, 0)}}, {{Vec3(2, 0, 0), b, a}}};
    ASSERT_TRUE(SimplifyMesh(flat, out, 100.0f, nullptr, nullptr));
    ASSERT_FALSE(out.m_Vertices.empty());
    for (const SurfaceVertex& vertex : out.m_Vertices) {
        EXPECT_EQ(vertex.m_Normal.x, 0.0f);
        EXPECT_EQ(vertex.m_Normal.y, 0.0f);
        EXPECT_EQ(vertex.m_Normal.z, 0.0f);
    }
    MeshSimplifier mesh;
    VertexWeldTable weld;
    ASSERT_TRUE(mesh.AddTriangle(weld, a, b, Vec3(2, 0, 0)));
    EXPECT_EQ(mesh.TriangleArea2(0), 0.0f);
    const Vec3 none = mesh.TriangleNormal(0);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

float Sphere(const Vec3& p, void*)
{
    // 1 on a sphere of radius 3 around a point off the grid.
    const float dx = p.x - 0.13f, dy = p.y + 0.21f, dz = p.z - 0.07f;
    return 4.0f - std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(MeshSimplifier, ASampledSphereStaysClosedWhenSimplified)
{
    TriangleSoup soup;
    ASSERT_TRUE(GenerateIsoSurface(soup, 1.0f, 0.5f, Sphere, nullptr, {Vec3(0.13f, -0.21f, 0.07f)}, nullptr,
                                   nullptr));
    ASSERT_GT(soup.size(), 500u);

    IndexedSurface welded;
    EXPECT_FALSE(SimplifyMesh(soup, welded, 25.0f, StopAtOnce, nullptr));
    EXPECT_EQ(welded.m_Indices.size(), soup.size() * 3) << "no triangle lost in the weld";
    EXPECT_EQ(OpenEdges(welded), 0) << "the soup welds into a closed surface";

    IndexedSurface simplified;
    EXPECT_TRUE(SimplifyMesh(soup, simplified, 25.0f, nullptr, nullptr));
    const size_t triangles = simplified.m_Indices.size() / 3;
    EXPECT_LE(triangles, soup.size() / 4);
    EXPECT_GT(triangles, 20u);
    EXPECT_EQ(OpenEdges(simplified), 0);
    for (uint32_t index : simplified.m_Indices)
        ASSERT_LT(index, simplified.m_Vertices.size());
    for (const SurfaceVertex& vertex : simplified.m_Vertices) {
        const Vec3& p = vertex.m_Position;
        const float r = std::sqrt((p.x - 0.13f) * (p.x - 0.13f) + (p.y + 0.21f) * (p.y + 0.21f) +
                                  (p.z - 0.07f) * (p.z - 0.07f));
        EXPECT_NEAR(r, 3.0f, 0.6f);
    }
}

} // namespace
