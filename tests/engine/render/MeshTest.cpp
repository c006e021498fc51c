// Meshes from .X text: the reader, the shared mesh data in the Mesh
// Dictionary, the handles over it, and the loading failures.
#include "engine/render/Mesh.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/XFile.h"
#include "engine/render/XMeshReader.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A match at the very start is position 0, so the result must be compared with npos and not tested
// for being non-zero.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A flat quad (a four-cornered face) and a fifth position no face uses.
const char* const kMeshQuad = "xof 0303txt 0032\n"
                          "Mesh Quad { 5; 0;0;0;, 2;0;0;, 2;2;0;, 0;2;0;, 9;9;9;;\n"
                          "  1; 4;0,1,2,3;;\n"
                          "  MeshTextureCoords { 5; 0;1;, 1;1;, 1;0;, 0;0;, 0.5;0.5;; } }\n";

// Runs the two reading stages without a file system: ReadXFile turns the text into objects, then
// ReadXMesh reads the first mesh among them. Either failure gives false and the error text is
// dropped. The objects die on return, so out must hold its own copies.
bool ReadMeshText(const std::string& text, XMeshContent& out)
{
    std::vector<XObject> objects;
    std::string error;
    if (!ReadXFile(text.data(), text.size(), objects, error))
        return false;
    return ReadXMesh(XFileObject{FindFirstXMesh(objects), &objects}, out, error);
}

// Fixture for loading only: it makes no window or device and does not call InitMeshSystem. The
// temporary directory is the single root, so files written under bare names are the ones Load
// finds.
class MeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
    }
    void TearDown() override
    {
        // The handles are locals of the test body and are gone by now, so no mesh is still held
        // when the dictionary is shut down.
        ShutdownMeshSystem();
        FileSystem::Shutdown();
    }
    qvtest::ScopedTempDir m_Dir;
};

// Needs no fixture, since the text is read straight from memory.
TEST(XMeshReaderTest, FansSplitsNormalsAndDropsUnusedVertices)
{
    XMeshContent quad;
    ASSERT_TRUE(ReadMeshText(kMeshQuad, quad));
    EXPECT_EQ(quad.m_Indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3})) << "the quad is a fan of two";
    EXPECT_EQ(quad.m_Positions.size(), 4u) << "the unused position is dropped";
    // Texture coordinates are flat pairs, so four kept vertices give 8 floats. Element 3 is the v
    // of vertex 1, whose pair in the file is 1;1.
    ASSERT_EQ(quad.m_TexCoords.size(), 8u);
    EXPECT_FLOAT_EQ(quad.m_TexCoords[3], 1.0f);
    ASSERT_EQ(quad.m_Normals.size(), 4u);
    EXPECT_FLOAT_EQ(quad.m_Normals[2].z, 1.0f) << "smooth normals when the file has none";

    // Two triangles meeting at an edge with a normal each: the shared
    // positions split into two vertices each.
    const char* folded = "xof 0303txt 0032\n"
                         "Mesh { 4; 0;0;0;, 1;0;0;, 0;1;0;, 0;0;1;;\n"
                         "  2; 3;0,1,2;, 3;0,3,1;;\n"
                         "  MeshNormals { 2; 0;0;1;, 0;-1;0;; 2; 3;0,0,0;, 3;1,1,1;; } }\n";
    XMeshContent fold;
    ASSERT_TRUE(ReadMeshText(folded, fold));
    // Positions 0 and 1 are used by both faces with different normals, so each becomes two
    // vertices: 4 + 2 = 6.
    EXPECT_EQ(fold.m_Positions.size(), 6u);
    EXPECT_EQ(fold.m_Indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(fold.m_Normals[0].z, 1.0f);
    // Vertex 3 is position 0 as the second face sees it. The winding of that face would give a
    // normal of +y, so -1 shows that the file's normal is used and none is computed.
    EXPECT_FLOAT_EQ(fold.m_Normals[3].y, -1.0f);
}

// The second material is only a reference, { Shared }, to an object outside the mesh. That is why
// the reader is given the whole object list and not just the mesh.
TEST(XMeshReaderTest, MaterialsWithAndWithoutEffectInstances)
{
    const char* text =
        "xof 0303txt 0032\n"
        "Material Shared { 1;0;0;0.5;; 8; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { \"hull.tga\"; } }\n"
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,1;;\n"
        "  MeshMaterialList { 2; 2; 1, 0;;\n"
        "    Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;\n"
        "      EffectInstance { \"Glow.fx\";\n"
        "        EffectParamFloats { \"Diffuse\"; 4; 0.1, 0.2, 0.3, 1.0; }\n"
        "        EffectParamDWord { \"Mode\"; 3; }\n"
        "        EffectParamString { \"Texture0\"; \"PC_hull.dds\"; } } }\n"
        "    { Shared } } }\n";
    XMeshContent mesh;
    ASSERT_TRUE(ReadMeshText(text, mesh));
    // One entry per face in file order: face 0 uses the shared material and face 1 the one with
    // the effect instance.
    EXPECT_EQ(mesh.m_FaceMaterials, (std::vector<uint32_t>{1, 0}));
    ASSERT_EQ(mesh.m_Materials.size(), 2u);
    const XEffectInstance& glow = mesh.m_Materials[0];
    EXPECT_EQ(glow.m_EffectFile, "Glow.fx");
    ASSERT_EQ(glow.m_Defaults.size(), 3u);
    EXPECT_EQ(glow.m_Defaults[0].m_Bytes.size(), 16u);
    EXPECT_EQ(glow.m_Defaults[1].m_Type, XEffectDefault::DWORD);
    // The DWORD is stored low byte first, so the value 3 shows in byte 0.
    EXPECT_EQ(glow.m_Defaults[1].m_Bytes[0], 3u);
    EXPECT_EQ(glow.m_Defaults[2].GetString(), "PC_hull.dds");

    const XEffectInstance& standard = mesh.m_Materials[1];
    EXPECT_TRUE(standard.m_EffectFile.empty()) << "the standard material";
    std::vector<std::string> names;
    for (const XEffectDefault& value : standard.m_Defaults)
        names.push_back(value.m_Name);
    // A plain material is turned into named defaults like those of an effect instance, so later
    // code handles one form. The order matters here: Texture0 is read below as element 4.
    EXPECT_EQ(names, (std::vector<std::string>{"Diffuse", "Specular", "Power", "Emissive", "Texture0"}));
    float alpha = 0.0f;
    // Diffuse is four floats of 4 bytes each, so the alpha starts at byte 12.
    memcpy(&alpha, standard.m_Defaults[0].m_Bytes.data() + 12, 4);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_EQ(standard.m_Defaults[4].GetString(), "hull.tga");
}

TEST_F(MeshTest, HandlesOfOneFileShareTheirDataAndReleaseItOnce)
{
    qvtest::WriteFile("quad.x", kMeshQuad);
    qvtest::WriteFile("other.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
    unsigned verbosity = GetConsoleVerbosity();
    // The release messages are looked for on standard output at this verbosity. The old level is
    // put back once the log is taken.
    SetConsoleVerbosity(2);
    qvtest::CaptureFd capture(1);
    {
        // The handles live in an inner block so that their destructors, and the release lines
        // these write, run before the log is read.
        Mesh first, second;
        ASSERT_TRUE(first.Load("quad.x", false));
        ASSERT_TRUE(second.Load("quad.x", false));
        EXPECT_EQ(first.GetData(), second.GetData());
        EXPECT_EQ(GetMeshDictionary()->GetRefCount(MeshKey{"quad.x"}), 2);
        EXPECT_EQ(first.GetTriangleCount(), 2u);
        // The quad spans 0 to 2, so its centre is at 1. The unused position at 9;9;9 would have
        // pulled the sphere away had it been kept.
        EXPECT_FLOAT_EQ(first.GetBoundingSphere().center.x, 1.0f);
        const OrientedBox& box = first.GetData()->GetBox();
        // The extents are half sizes: a width of 2 gives 1, and the flat direction gives 0.
        EXPECT_FLOAT_EQ(box.extent[0], 1.0f);
        EXPECT_FLOAT_EQ(box.extent[2], 0.0f);

        // Loading the second handle again with another file lets go of the first file.
        ASSERT_TRUE(second.Load("other.x", false));
        EXPECT_EQ(GetMeshDictionary()->GetRefCount(MeshKey{"quad.x"}), 1);
        EXPECT_FALSE(Contains(capture.Text(), "Releasing mesh quad.x"));
        // The first handle was the last holder of quad.x, so this load releases it. other.x is
        // then held twice and goes only when both handles are destroyed.
        ASSERT_TRUE(first.Load("other.x", false));
        EXPECT_EQ(first.GetData(), second.GetData());
    }
    std::string log = capture.Text();
    capture.Restore();
    SetConsoleVerbosity(verbosity);
    // Exactly one line per file: none would mean a leaked entry, two a double release.
    EXPECT_EQ(Count(log, "Releasing mesh quad.x"), 1) << log;
    EXPECT_EQ(Count(log, "Releasing mesh other.x"), 1) << log;
    EXPECT_EQ(GetMeshDictionary()->GetEntryCount(), 0u);
}

// One file holds several meshes here, so the path alone cannot be the key. The mesh's index from 0
// is appended, and the third mesh becomes "Ships/a.x:2".
TEST_F(MeshTest, ModelMeshesUseTheFileNameAndIndexAsKey)
{
    std::string text = "xof 0303txt 0032\n";
    for (int i = 0; i < 3; ++i)
        text += "Frame F" + std::to_string(i) + " { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }\n";
    Model a, b;
    // The path only serves as a name: no such file is written, and the text comes from memory.
    ASSERT_TRUE(a.LoadFromMemory("Ships/a.x", text.data(), text.size()));
    ASSERT_TRUE(b.LoadFromMemory("Ships/a.x", text.data(), text.size()));
    const Mesh* third = a.GetMeshLists()[2]->GetMesh(0);
    ASSERT_NE(third->GetData(), nullptr);
    EXPECT_EQ(third->GetData()->GetName(), "Ships/a.x:2");
    EXPECT_EQ(third->GetData(), b.GetMeshLists()[2]->GetMesh(0)->GetData());
    // The mesh data is shared between models, but the frame belongs to the handle, so a's mesh
    // must point into a's own hierarchy.
    EXPECT_EQ(third->GetFrame(), a.GetMeshLists()[2]->m_pFrame);

    // A held entry is reused without reading the object: an empty one will do.
    Mesh again;
    EXPECT_TRUE(again.LoadFromXof("Ships/a.x", 2, XFileObject{}, false));
    // This handle is the fifth holder of the entry, after two for each of the two models.
    EXPECT_EQ(again.GetData(), third->GetData());
    // Each model's own data holds the mesh, and so does each model's copy.
    EXPECT_EQ(GetMeshDictionary()->GetRefCount(MeshKey{"Ships/a.x:2"}), 5);
}

TEST_F(MeshTest, BadFilesFailWithALogLineAndHoldNothing)
{
    // 66,000 separate vertices need more than 16-bit indices.
    std::string big = "xof 0303txt 0032\nMesh { 66000;";
    for (int i = 0; i < 66000; ++i)
        big += std::to_string(i) + ";0;0;" + (i + 1 < 66000 ? "," : ";");
    // 22,000 triangles with three corners each use every one of the 66,000 positions exactly once,
    // so dropping unused vertices cannot bring the count under the limit.
    big += " 22000;";
    for (int i = 0; i < 22000; ++i)
        big += "3;" + std::to_string(3 * i) + "," + std::to_string(3 * i + 1) + "," +
               std::to_string(3 * i + 2) + (i + 1 < 22000 ? ";," : ";;");
    big += " }\n";
    qvtest::WriteFile("big.x", big);
    // Only the header differs from a text file: "bin" where the others have "txt". The next file
    // is valid text without any mesh, and missing.x is never written.
    qvtest::WriteFile("binary.x", "xof 0303bin 0032\nMesh { }");
    qvtest::WriteFile("empty.x", "xof 0303txt 0032\nFrame A { }");
    for (const char* name : {"big.x", "binary.x", "empty.x", "missing.x"}) {
        Mesh mesh;
        qvtest::CaptureFd capture(2);
        EXPECT_FALSE(mesh.Load(name, true)) << name;
        std::string log = capture.Text();
        // Standard error is put back before the checks on the log, and each file gets a capture of
        // its own.
        capture.Restore();
        EXPECT_TRUE(Contains(log, std::string("[") + name + "] failed to load")) << log;
        EXPECT_EQ(mesh.GetData(), nullptr);
        // A handle whose load failed must stay usable: the ray test reports no hit although there
        // is no data behind it.
        EXPECT_FALSE(mesh.RayTest(nullptr, nullptr, Vec3(0, 0, 1), Vec3(0, 0, -1), 10.0f));
        mesh.DrawSubset(0); // nothing to draw, nothing happens
    }
    // A failed load must not leave an empty entry behind, or a later load of the same name would
    // find it.
    EXPECT_EQ(GetMeshDictionary()->GetEntryCount(), 0u);
}

// Each of the 129 faces has a material of its own, which makes 129 ranges, one more than 128. The
// load still succeeds; only the materials are given up.
TEST_F(MeshTest, MoreThan128AttributeRangesLoadWithoutMaterials)
{
    std::string text = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 129;";
    for (int i = 0; i < 129; ++i)
        text += std::string("3;0,1,2;") + (i < 128 ? "," : ";");
    text += " MeshMaterialList { 129; 129;";
    for (int i = 0; i < 129; ++i)
        text += std::to_string(i) + (i < 128 ? "," : ";;");
    for (int i = 0; i < 129; ++i)
        text += " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }";
    text += " } }\n";
    qvtest::WriteFile("many.x", text);
    Mesh mesh;
    qvtest::CaptureFd capture(2);
    ASSERT_TRUE(mesh.Load("many.x", false));
    std::string log = capture.Text();
    capture.Restore();
    // Dropping the materials must not happen silently: the log has to name the limit.
    EXPECT_TRUE(Contains(log, "MAX_MESH_ATTRIBUTE_RANGES")) << log;
    EXPECT_TRUE(mesh.GetData()->GetMaterials().empty());
    EXPECT_EQ(mesh.GetMaterialCount(), 0);
    // The attribute table stays complete, with one range per face.
    EXPECT_EQ(mesh.GetData()->GetAttributeTable().size(), 129u);
}

} // namespace
