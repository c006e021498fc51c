// The collision tree over a mesh's faces and the two ray searches of a mesh
// handle: with the tree and over the whole mesh.
#include "engine/render/CollisionTree.h"
#include "engine/core/FileSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A grid of n x n quads in the plane z = 0, two triangles each, from (0, 0)
// to (n, n), as .X text.
std::string GridText(int n)
{
    std::string text = "xof 0303txt 0032\nMesh { " + std::to_string((n + 1) * (n + 1)) + ";";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            text += std::to_string(x) + ";" + std::to_string(y) + ";0;" + (x == n && y == n ? ";" : ",");
    text += std::to_string(n * n) + ";";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int a = y * (n + 1) + x;
            text += "4;" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + n + 2) +
                    "," + std::to_string(a + n + 1) + (x == n - 1 && y == n - 1 ? ";;" : ";,");
        }
    return text + " }\n";
}

class CollisionTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
    }
    void TearDown() override
    {
        ShutdownMeshSystem();
        FileSystem::Shutdown();
    }
    qvtest::ScopedTempDir m_Dir;
};

TEST(CollisionTreeBuildTest, SmallMeshIsOneLeafAndLargerOnesSplitInPreOrder)
{
    std::vector<Vec3> positions;
    std::vector<int32_t> faces;
    for (int i = 0; i < 100; ++i) {
        float x = float(i);
        positions.insert(positions.end(), {Vec3(x, 0, 0), Vec3(x + 0.5f, 1, 0), Vec3(x, 0, 1)});
        faces.insert(faces.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    CollisionTree tree;
    tree.Build(positions.data(), faces.data(), 40, CollisionTree::kLeafSize);
    ASSERT_EQ(tree.GetNodes().size(), 1u);
    EXPECT_EQ(tree.GetNodes()[0].m_Words[0], 0);
    EXPECT_EQ(tree.GetNodes()[0].m_Words[1], 40);

    tree.Build(positions.data(), faces.data(), 100, CollisionTree::kLeafSize);
    const auto& nodes = tree.GetNodes();
    ASSERT_GT(nodes.size(), 1u);
    // Root: split along x (the longest extent); the first child holds the
    // faces right of the mean and is numbered right after the root.
    EXPECT_LT(nodes[0].m_Words[0], 0);
    EXPECT_EQ(~nodes[0].m_Words[0], 1);
    EXPECT_FLOAT_EQ(nodes[0].m_Box.center.x, 49.75f);
    EXPECT_FLOAT_EQ(nodes[0].m_Box.extent[0], 49.75f);
    int faceTotal = 0;
    for (const auto& node : nodes)
        if (node.m_Words[0] >= 0) {
            EXPECT_LE(node.m_Words[1], CollisionTree::kLeafSize);
            faceTotal += node.m_Words[1];
        }
    EXPECT_EQ(faceTotal, 100);
    EXPECT_EQ(tree.GetFaces().size(), 300u);
    EXPECT_GT(tree.GetFaces()[0], 3 * 40) << "the first leaf holds faces of the right half";
}

TEST_F(CollisionTreeTest, BothSearchesAgreeAndRefuseHitsBeyondMaxDistance)
{
    qvtest::WriteFile("grid.x", GridText(20));
    Mesh withTree, whole;
    ASSERT_TRUE(withTree.Load("grid.x", true));
    EXPECT_FALSE(withTree.GetData()->GetCollisionTree().IsEmpty());
    // The tree is shared: a handle without the flag on the same data uses it too.
    qvtest::WriteFile("grid2.x", GridText(20));
    ASSERT_TRUE(whole.Load("grid2.x", false));
    EXPECT_TRUE(whole.GetData()->GetCollisionTree().IsEmpty()) << "the whole-mesh search";

    struct Case {
        Vec3 origin, direction;
        float maxDistance;
        bool hit;
        float distance;
    };
    const float s = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {Vec3(3.3f, 7.6f, 5), Vec3(0, 0, -1), 100.0f, true, 5.0f},
        {Vec3(3.3f, 7.6f, 5), Vec3(0, 0, -1), 4.9f, false, 0.0f},   // beyond max distance
        {Vec3(19.9f, 0.1f, -2), Vec3(0, 0, 1), 100.0f, true, 2.0f}, // from below
        {Vec3(25, 5, 5), Vec3(0, 0, -1), 100.0f, false, 0.0f},      // beside
        {Vec3(5, 5, 5), Vec3(0, 0, 1), 100.0f, false, 0.0f},        // away
        {Vec3(0, 10, 10), Vec3(s, 0, -s), 100.0f, true, 10.0f / s},
    };
    for (const Case& c : cases) {
        for (Mesh* mesh : {&withTree, &whole}) {
            float distance = 0.0f;
            Vec3 normal;
            bool hit = mesh->RayTest(&distance, &normal, c.origin, c.direction, c.maxDistance);
            EXPECT_EQ(hit, c.hit) << c.origin.x << "," << c.origin.y << (mesh == &whole ? " whole" : " tree");
            if (hit && c.hit) {
                EXPECT_NEAR(distance, c.distance, 1e-4f);
                EXPECT_FLOAT_EQ(normal.z, 1.0f) << "(b - a) x (c - a) of the face";
            }
        }
    }
    EXPECT_TRUE(withTree.RayTest(nullptr, nullptr, Vec3(1.5f, 1.5f, 1), Vec3(0, 0, -1), 2.0f));
}

} // namespace
