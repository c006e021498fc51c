#pragma once
// The shared geometry and materials of one mesh, kept in the Mesh Dictionary
// under the mesh's name: a file name, or a model file name, a colon and the
// index of a mesh object inside it. Read from .X text: faces are grouped by
// material into attribute ranges (at most 128), vertices no face uses are
// dropped and indices are 16-bit, so a mesh needing more vertices fails to
// load. CPU copies of the positions, texture coordinates and faces, a box, a
// bounding sphere and, on request, a collision tree serve ray queries.
//
// Drawing needs the draw device's GL context; so does releasing a mesh that
// was drawn.
#include "engine/core/Geometry.h"
#include "engine/core/OrientedBox.h"
#include "engine/core/ResourceDictionary.h"
#include "engine/render/CollisionTree.h"
#include "engine/render/Material.h"
#include "engine/render/XMeshReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DrawDevice;

struct MeshLoadRequest {
    enum Kind { LOAD_FILE = 0, LOAD_XOF = 1 };
    int m_Kind = LOAD_FILE;
    std::string m_Name;   // the key; for LOAD_FILE also the file name
    XFileObject m_Object; // LOAD_XOF only
    bool m_bCollision = false;
};

// The Mesh Dictionary's key: the mesh's name, compared with case.
struct MeshKey {
    std::string m_Name;
    bool operator<(const MeshKey& other) const { return m_Name < other.m_Name; }
    std::string ToString() const { return m_Name; }
};

class MeshData {
public:
    static constexpr size_t kMaxAttributeRanges = 128;
    static constexpr size_t kMaxVertices = 65536; // 16-bit indices
    static constexpr int kCollisionLeafSize = 40;

    MeshData() = default;
    ~MeshData();
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    bool Load(const MeshLoadRequest& request);
    // Logs "Releasing mesh %s", frees the geometry, materials and copies.
    void Release();
    // Builds the tree over all faces unless it already has nodes.
    void BuildCollisionTree();

    // Draws the faces of the range with that attribute id (nothing when none).
    void DrawSubset(uint32_t attribId);
    // Draws every face with the program that is current.
    void DrawAll();
    // Nearest hit of the whole drawn mesh, counted only within maxDistance;
    // distance and the face's vertices for the normal.
    bool RayTestWhole(float& distanceOut, Vec3& normalOut, const Vec3& origin, const Vec3& direction,
                      float maxDistance) const;

    const std::string& GetName() const { return m_Name; }
    // Slots may be empty after a material failed to load.
    const std::vector<std::unique_ptr<Material>>& GetMaterials() const { return m_Materials; }
    const std::vector<AttributeRange>& GetAttributeTable() const { return m_Attributes; }
    const std::vector<Vec3>& GetPositions() const { return m_Positions; }
    const std::vector<float>& GetTexCoords() const { return m_TexCoords; }
    const std::vector<int32_t>& GetFaces() const { return m_Faces; }
    const CollisionTree& GetCollisionTree() const { return m_CollisionTree; }
    const Sphere& GetBoundingSphere() const { return m_Sphere; }
    const OrientedBox& GetBox() const { return m_Box; }
    size_t GetVertexCount() const { return m_Vertices.size() / kFloatsPerVertex; }
    size_t GetFaceCount() const { return m_Indices.size() / 3; }

    // Sets the attribute table limit; only tests lower it.
    static void SetMaxAttributeRanges(size_t count);

private:
    static constexpr size_t kFloatsPerVertex = 8; // position, normal, texture coordinate

    void CopyGeometry(const XMeshContent& content);
    bool Optimize(const XMeshContent& content);
    void BuildMaterials(const std::vector<XEffectInstance>& instances, const std::string& directory);
    void Upload();
    void FreeBuffers();

    std::string m_Name;
    // The drawn mesh, attribute sorted: interleaved vertices and 16-bit indices.
    std::vector<float> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<AttributeRange> m_Attributes;
    std::vector<std::unique_ptr<Material>> m_Materials;
    std::vector<Vec3> m_Positions;
    std::vector<float> m_TexCoords;
    std::vector<int32_t> m_Faces;
    CollisionTree m_CollisionTree;
    Sphere m_Sphere;
    OrientedBox m_Box;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
};

class MeshDictionary : public ResourceDictionary<MeshKey, MeshData> {
public:
    MeshDictionary() : ResourceDictionary("Mesh Dictionary") {}

protected:
    // param is the MeshLoadRequest.
    MeshData* CreateResource(const MeshKey& key, intptr_t param) override;
    void DestroyResource(MeshData* resource) override;
};

// The start-up step: keeps the device and creates the Mesh Dictionary; false
// for a null device.
bool InitMeshSystem(DrawDevice* device);
void ShutdownMeshSystem();
// The dictionary; a load before the start-up step (tools, tests) creates it.
MeshDictionary* GetMeshDictionary();
