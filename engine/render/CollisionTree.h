#pragma once
// A box tree over a mesh's triangles for nearest-hit ray queries. Nodes are
// numbered in pre-order, root first. A leaf's two words are its first face in
// the tree's face list and its face count; an inner node's words are the
// bitwise complements of its children's indices, so a node is inner exactly
// when its first word is negative. Built from file data in a fixed order, so
// every machine answers the same rays with the same hits.
#include "engine/core/Math.h"
#include "engine/core/OrientedBox.h"

#include <cstdint>
#include <vector>

class CollisionTree {
public:
    struct Node {
        OrientedBox m_Box;
        int32_t m_Words[2] = {0, 0};
    };
    static constexpr int kLeafSize = 40;

    void Clear();
    // Builds over count faces (three vertex indices each) of positions.
    void Build(const Vec3* positions, const int32_t* faces, int count, int leafSize);
    // Searches from node: a face hit closer than bestDistance becomes the best
    // (distance and its index in GetFaces). 1 when this subtree gave the best.
    // positions are those the tree was built over.
    int RayTest(int node, float& bestDistance, int& bestFace, const Vec3& origin, const Vec3& direction,
                const Vec3* positions) const;

    const std::vector<int32_t>& GetFaces() const { return m_Faces; }
    const std::vector<Node>& GetNodes() const { return m_Nodes; }
    bool IsEmpty() const { return m_Nodes.empty(); }

private:
    int BuildNode(const std::vector<int>& faceList);

    const Vec3* m_pPositions = nullptr;
    const int32_t* m_pSourceFaces = nullptr;
    int m_LeafSize = kLeafSize;
    std::vector<int32_t> m_Faces;
    std::vector<Node> m_Nodes;
};

// Ray against triangle (either side): the distance along the unit direction.
bool IntersectTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& origin, const Vec3& direction,
                       float& distanceOut);
// (b - a) x (c - a), normalised.
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c);
// Separating-axis test of the segment origin + t direction, t in [0, length],
// against the box.
bool SegmentIntersectsBox(const Vec3& origin, const Vec3& direction, float length, const OrientedBox& box);
