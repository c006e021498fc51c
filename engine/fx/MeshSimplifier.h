#pragma once
// Turns a triangle soup into a smaller indexed mesh with vertex normals: welds
// coincident corners into shared vertices, builds the edge and face adjacency,
// collapses the cheapest edge to its midpoint until the triangle count has
// fallen to a percentage of the start (never below 20), then writes the mesh.
// The star map's surface worker runs it on its own thread; the progress
// callback is the only way to stop a run early.
//
// The working lists only grow during a run: removal sets a flag. Vertices,
// edges and triangles refer to each other by index into those lists.
#include "engine/core/Math.h"
#include "engine/fx/TriangleSoup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MeshSimplifier;

// Vertices by the sum of their coordinates, so that a position finds the
// vertices it may weld with in its own bucket and the two beside it.
class VertexWeldTable {
public:
    static constexpr int kBucketCount = 1000;
    // Two positions weld when each coordinate differs by at most this.
    static constexpr float kWeldDistance = 0.0001f;

    // ((x + y + z) x 333.33334, truncated to a signed 64-bit integer) - the
    // bucket key; a non-finite or out-of-range sum gives key 0.
    static int64_t KeyOf(const Vec3& position);
    // The key taken as an unsigned 32-bit value, modulo the bucket count.
    static int BucketOfKey(int64_t key);

    void Add(const Vec3& position, int32_t vertex);
    const std::vector<int32_t>& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    void Clear();

private:
    std::vector<int32_t> m_Buckets[kBucketCount];
};

// A min-heap of (edge, cost) kept in an array.
class EdgeHeap {
public:
    void Push(int32_t edge, float cost);
    // The cheapest live edge whose stored cost is still its cost; edges whose
    // cost has changed go back in with the new one. False when the heap runs
    // empty before such an edge turns up: no removed edge is ever handed out.
    bool PopCheapest(MeshSimplifier& mesh, int32_t& outEdge);
    bool IsEmpty() const { return m_Entries.empty(); }
    size_t GetSize() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    struct Entry {
        int32_t m_Edge = -1;
        float m_Cost = 0.0f;
    };
    std::vector<Entry> m_Entries;
};

class MeshSimplifier {
public:
    explicit MeshSimplifier(SurfaceProgressFunc progress = nullptr, void* progressContext = nullptr);

    // Welds the three corners into vertices and links the triangle to its
    // edges. False when two corners are equal or weld together (nothing is
    // linked then).
    bool AddTriangle(VertexWeldTable& weld, const Vec3& p0, const Vec3& p1, const Vec3& p2);
    // Collapses the edge to its midpoint and fans the surrounding ring of
    // triangles round it again.
    void Collapse(int32_t edge, VertexWeldTable& weld, EdgeHeap& heap);
    // Collapses edges until the live triangles are at most the percentage of
    // the count at the start (and at most 20); false when the progress
    // callback stopped it first.
    bool Reduce(VertexWeldTable& weld, EdgeHeap& heap, float percentage);
    // Writes the live vertices with their normals and the live triangles; a
    // vertex left with a single triangle is dropped together with it.
    void Export(IndexedSurface& out);

    // Every live edge into the heap with its cost.
    void FillHeap(EdgeHeap& heap) const;

    float EdgeCost(int32_t edge) const;
    // Twice the triangle's area.
    float TriangleArea2(int32_t triangle) const;
    // The unit normal of the winding; zero for a degenerate triangle.
    Vec3 TriangleNormal(int32_t triangle) const;
    // The unit sum of the live triangles' normals; zero when they cancel.
    Vec3 VertexNormal(int32_t vertex) const;

    bool IsEdgeRemoved(int32_t edge) const { return m_Edges[edge].m_bRemoved; }
    bool EdgeHasFace(int32_t edge) const { return m_Edges[edge].m_Faces[0] >= 0; }
    void MarkEdgeRemoved(int32_t edge) { m_Edges[edge].m_bRemoved = true; }
    int32_t GetLiveTriangleCount() const { return m_LiveTriangles; }
    size_t GetVertexListSize() const { return m_Vertices.size(); }
    size_t GetEdgeListSize() const { return m_Edges.size(); }

private:
    struct Vertex {
        Vec3 m_Position;
        std::vector<int32_t> m_Edges;
        std::vector<int32_t> m_Triangles;
        bool m_bRemoved = false;
    };
    struct Edge {
        int32_t m_Vertices[2] = {-1, -1};
        // A boundary edge has only the first; the second moves up when the first goes.
        int32_t m_Faces[2] = {-1, -1};
        bool m_bRemoved = false;
    };
    struct Triangle {
        int32_t m_Vertices[3] = {-1, -1, -1};
        // Edge i joins vertex i and vertex i + 1.
        int32_t m_Edges[3] = {-1, -1, -1};
        bool m_bRemoved = false;
    };

    // The first live vertex that welds with the position, or a new one.
    int32_t FindOrAddVertex(VertexWeldTable& weld, const Vec3& position);
    int32_t FindEdge(int32_t a, int32_t b) const;
    void RemoveTriangle(int32_t triangle);
    void RemoveEdge(int32_t edge);

    SurfaceProgressFunc m_Progress = nullptr;
    void* m_pProgressContext = nullptr;
    std::vector<Vertex> m_Vertices;
    std::vector<Edge> m_Edges;
    std::vector<Triangle> m_Triangles;
    int32_t m_LiveTriangles = 0;
};

// The whole run: weld, reduce to the percentage, export. False when the
// progress callback stopped the reduction; the mesh is written either way.
bool SimplifyMesh(const TriangleSoup& in, IndexedSurface& out, float percentage, SurfaceProgressFunc progress,
                  void* progressContext);
