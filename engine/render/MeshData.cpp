/*
 * Loads a mesh, prepares it for drawing by material, and keeps it in a shared dictionary.
 * MeshDictionary::CreateResource calls Load, which reads the content, copies the geometry, groups
 * the faces by material and then builds the materials from those groups. Two versions of the
 * geometry live side by side: positions and faces in file order for bounds and the collision tree,
 * and a regrouped 16-bit version for drawing. GL buffers are made at the first draw, so the
 * drawing calls need a current GL context.
 */
#include "engine/render/MeshData.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/XFile.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Created by InitMeshSystem or by the first GetMeshDictionary call, and deleted in
// ShutdownMeshSystem.
MeshDictionary* g_pMeshDictionary = nullptr;
// Holds a counted reference from InitMeshSystem to ShutdownMeshSystem.
DrawDevice* g_pMeshDevice = nullptr;
size_t g_MaxAttributeRanges = MeshData::kMaxAttributeRanges;

bool ReadContent(const MeshLoadRequest& request, XMeshContent& content, std::string& error)
{
    if (request.m_Kind == MeshLoadRequest::LOAD_XOF)
        return ReadXMesh(request.m_Object, content, error);
    if (request.m_Kind != MeshLoadRequest::LOAD_FILE) {
        error = "unknown request kind";
        return false;
    }
    MemoryFile* file = nullptr;
    if (!LoadDataFile(request.m_Name, file)) {
        error = "cannot read the file";
        return false;
    }
    std::vector<XObject> objects;
    bool ok = ReadXFile(reinterpret_cast<const char*>(file->GetData()), file->GetSize(), objects, error);
    file->Release();
    if (!ok)
        return false;
    // The object points into the local list, so ReadXMesh must run before this function returns.
    XFileObject object{FindFirstXMesh(objects), &objects};
    if (!object.m_pObject) {
        error = "no mesh in the file";
        return false;
    }
    return ReadXMesh(object, content, error);
}

} // namespace

void MeshData::SetMaxAttributeRanges(size_t count)
{
    g_MaxAttributeRanges = count;
}

MeshData::~MeshData()
{
    FreeBuffers();
}

bool MeshData::Load(const MeshLoadRequest& request)
{
    XMeshContent content;
    std::string error;
    bool ok = ReadContent(request, content, error);
    if (ok) {
        // The order is fixed: the copies are taken from the content as read, and BuildMaterials
        // below needs the ranges that Optimize makes.
        CopyGeometry(content);
        ok = Optimize(content);
        if (!ok)
            error = "more vertices than 16-bit indices reach";
    }
    if (!ok) {
        LogWarning("MeshData::Load: %s: %s\n", request.m_Name.c_str(), error.c_str());
        LogWarning("[%s] failed to load\n", request.m_Name.c_str());
        return false;
    }
    // No result is checked: a mesh whose materials fail still loads, with empty slots that its
    // users must expect.
    BuildMaterials(content.m_Materials, PathGetDirectory(request.m_Name));
    m_Name = request.m_Name;
    // The box from all positions: min and max per axis, identity axes.
    Vec3 lo(kFloatMax, kFloatMax, kFloatMax), hi(-kFloatMax, -kFloatMax, -kFloatMax);
    for (const Vec3& p : m_Positions) {
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    m_Box = OrientedBox();
    m_Box.axis[0] = Vec3(1, 0, 0);
    m_Box.axis[1] = Vec3(0, 1, 0);
    m_Box.axis[2] = Vec3(0, 0, 1);
    // Without positions lo and hi still hold their extreme start values, so the box keeps its
    // defaults. Otherwise x from -2 to 6 gives centre 2 and extent 4, half the width.
    if (!m_Positions.empty()) {
        m_Box.center = Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
        m_Box.extent[0] = (hi.x - lo.x) * 0.5f;
        m_Box.extent[1] = (hi.y - lo.y) * 0.5f;
        m_Box.extent[2] = (hi.z - lo.z) * 0.5f;
    }
    BoundingSphereFromPoints(m_Sphere, m_Positions.data(), int(m_Positions.size()));
    return true;
}

void MeshData::CopyGeometry(const XMeshContent& content)
{
    // Before the optimise step, as read: the copies keep the file's order.
    m_Positions = content.m_Positions;
    m_TexCoords = content.m_TexCoords;
    m_Faces.assign(content.m_Indices.begin(), content.m_Indices.end());
}

// Sorts the faces by material so that each material becomes one contiguous range, then renumbers
// the vertices and fills the interleaved vertex array. Fails when the used vertices exceed
// kMaxVertices.
bool MeshData::Optimize(const XMeshContent& content)
{
    size_t faceCount = content.m_Indices.size() / 3;
    std::vector<uint32_t> order(faceCount);
    for (size_t f = 0; f < faceCount; ++f)
        order[f] = uint32_t(f);
    // Stable, so faces of one material keep their file order. Face materials 1, 0, 1 give the
    // order 1, 0, 2: material 0 starts at face 0 with one face, material 1 at face 1 with two.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return content.m_FaceMaterials[a] < content.m_FaceMaterials[b];
    });
    // Vertices renumbered in order of first use; unused ones are dropped.
    std::vector<int64_t> newIndex(content.m_Positions.size(), -1);
    std::vector<uint32_t> oldOf;
    std::vector<uint32_t> indices;
    indices.reserve(content.m_Indices.size());
    m_Attributes.clear();
    for (size_t i = 0; i < faceCount; ++i) {
        uint32_t face = order[i];
        uint32_t attrib = content.m_FaceMaterials[face];
        // The faces are sorted, so a changed id starts a new range and no id gets two.
        if (m_Attributes.empty() || m_Attributes.back().m_AttribId != attrib) {
            AttributeRange range;
            range.m_AttribId = attrib;
            range.m_FaceStart = uint32_t(i);
            // Marks a range that has no vertex yet; the first index replaces it through min.
            range.m_VertexStart = UINT32_MAX;
            m_Attributes.push_back(range);
        }
        AttributeRange& range = m_Attributes.back();
        ++range.m_FaceCount;
        for (int k = 0; k < 3; ++k) {
            uint32_t old = content.m_Indices[3 * face + size_t(k)];
            if (newIndex[old] < 0) {
                newIndex[old] = int64_t(oldOf.size());
                oldOf.push_back(old);
            }
            uint32_t index = uint32_t(newIndex[old]);
            indices.push_back(index);
            // The end is taken before the start moves, or the count would be measured from the
            // wrong place. Indices 5, 3, 7 give start 5 count 1, then start 3 count 3, then start
            // 3 count 5.
            uint32_t end = range.m_VertexStart == UINT32_MAX ? 0 : range.m_VertexStart + range.m_VertexCount;
            range.m_VertexStart = std::min(range.m_VertexStart, index);
            end = std::max(end, index + 1);
            range.m_VertexCount = end - range.m_VertexStart;
        }
    }
    // Checked before the narrowing below, which would otherwise cut large indices. Only vertices
    // that a face uses count towards the limit.
    if (oldOf.size() > kMaxVertices)
        return false;
    m_Indices.assign(indices.begin(), indices.end());
    m_Vertices.assign(oldOf.size() * kFloatsPerVertex, 0.0f);
    for (size_t v = 0; v < oldOf.size(); ++v) {
        float* out = &m_Vertices[v * kFloatsPerVertex];
        uint32_t old = oldOf[v];
        const Vec3& p = content.m_Positions[old];
        const Vec3& n = content.m_Normals[old];
        // Position, normal, then texture coordinates, the layout Upload describes to GL. Without
        // texture coordinates the last two floats stay 0.
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        out[3] = n.x, out[4] = n.y, out[5] = n.z;
        if (!content.m_TexCoords.empty())
            out[6] = content.m_TexCoords[2 * old], out[7] = content.m_TexCoords[2 * old + 1];
    }
    return true;
}

// Fills one slot per effect instance, indexed by attribute id. The first pass makes the materials
// that faces use, the second those that none uses. The first failure ends the work; the failed
// material keeps its slot.
void MeshData::BuildMaterials(const std::vector<XEffectInstance>& instances, const std::string& directory)
{
    m_Materials.clear();
    // Too many ranges leave the material list empty, so a Mesh on this data gets no bindings and
    // its DrawSubset draws nothing.
    if (m_Attributes.size() > g_MaxAttributeRanges) {
        LogWarning("MAX_MESH_ATTRIBUTE_RANGES\n");
        return;
    }
    m_Materials.resize(instances.size());
    for (const AttributeRange& range : m_Attributes) {
        // Faces may name a material the file does not define; that range gets no material.
        if (range.m_AttribId >= instances.size())
            continue;
        auto material = std::make_unique<Material>();
        bool ok = material->Init(range, instances[range.m_AttribId], directory);
        m_Materials[range.m_AttribId] = std::move(material);
        if (!ok)
            return; // later slots stay empty
    }
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        if (m_Materials[i])
            continue;
        auto material = std::make_unique<Material>();
        bool playerColour = false;
        // Init is bypassed, so the range stays all zero and Mesh::DrawSubset skips the material.
        bool ok = material->LoadFromEffectInstance(instances[i], directory, playerColour) &&
                  material->AddObjectParams(playerColour);
        m_Materials[i] = std::move(material);
        if (!ok)
            return;
    }
}

void MeshData::Release()
{
    LogDebug("Releasing mesh %s\n", m_Name.c_str());
    m_Name.clear();
    // Also zeroes the buffer names, so the destructor's second call finds nothing to delete.
    FreeBuffers();
    m_Vertices.clear();
    m_Indices.clear();
    m_Attributes.clear();
    m_Materials.clear();
    m_Positions.clear();
    m_TexCoords.clear();
    m_Faces.clear();
    m_CollisionTree.Clear();
}

void MeshData::BuildCollisionTree()
{
    // The data is shared, so several users may ask for the tree; only the first request builds it.
    if (!m_CollisionTree.IsEmpty())
        return;
    m_CollisionTree.Build(m_Positions.data(), m_Faces.data(), int(m_Faces.size() / 3), kCollisionLeafSize);
}

bool MeshData::RayTestWhole(float& distanceOut, Vec3& normalOut, const Vec3& origin, const Vec3& direction,
                            float maxDistance) const
{
    // Reads from the drawing vertices, since m_Indices refers to the renumbered order and not to
    // m_Positions.
    auto position = [&](uint16_t index) {
        const float* v = &m_Vertices[size_t(index) * kFloatsPerVertex];
        return Vec3(v[0], v[1], v[2]);
    };
    bool hit = false;
    float best = kFloatMax;
    size_t bestFace = 0;
    for (size_t f = 0; f + 2 < m_Indices.size(); f += 3) {
        float distance = 0.0f;
        if (IntersectTriangle(position(m_Indices[f]), position(m_Indices[f + 1]), position(m_Indices[f + 2]),
                              origin, direction, distance) &&
            distance < best) {
            best = distance;
            bestFace = f;
            hit = true;
        }
    }
    // The limit is applied once, to the nearest hit: if that is too far, every other hit is too.
    if (!hit || best > maxDistance)
        return false;
    distanceOut = best;
    normalOut = TriangleNormal(position(m_Indices[bestFace]), position(m_Indices[bestFace + 1]),
                               position(m_Indices[bestFace + 2]));
    return true;
}

void MeshData::Upload()
{
    GLint previous = 0;
    // The caller's vertex array binding is saved here and restored at the end.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(float)), m_Vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so it must be bound while m_VertexArray
    // is current. The draw calls then bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_Indices.size() * sizeof(uint16_t)), m_Indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = GLsizei(kFloatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment. Attributes 0, 1 and
    // 2 are position, normal and texture coordinates, at floats 0, 3 and 6 of each vertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(GLuint(previous));
}

void MeshData::FreeBuffers()
{
    if (m_IndexBuffer)
        glDeleteBuffers(1, &m_IndexBuffer);
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    // Zero means not uploaded, so a later draw would call Upload again.
    m_IndexBuffer = m_VertexBuffer = m_VertexArray = 0;
}

void MeshData::DrawSubset(uint32_t attribId)
{
    for (const AttributeRange& range : m_Attributes) {
        if (range.m_AttribId != attribId || range.m_FaceCount == 0)
            continue;
        if (!m_VertexArray)
            Upload();
        GLint previous = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
        glBindVertexArray(m_VertexArray);
        // The last argument is a byte offset into the index buffer: face 10 starts at 10 * 3 * 2 =
        // 60.
        glDrawElements(GL_TRIANGLES, GLsizei(range.m_FaceCount * 3), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(size_t(range.m_FaceStart) * 3 * sizeof(uint16_t)));
        glBindVertexArray(GLuint(previous));
        // An id has at most one range, so the search can stop.
        return;
    }
}

void MeshData::DrawAll()
{
    if (m_Indices.empty())
        return;
    if (!m_VertexArray)
        Upload();
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(m_VertexArray);
    glDrawElements(GL_TRIANGLES, GLsizei(m_Indices.size()), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(GLuint(previous));
}

MeshData* MeshDictionary::CreateResource(const MeshKey&, intptr_t param)
{
    const MeshLoadRequest* request = reinterpret_cast<const MeshLoadRequest*>(param);
    if (!request)
        return nullptr;
    auto data = std::make_unique<MeshData>();
    // When loading fails, the unique_ptr deletes the partly filled data; release hands a finished
    // one to the dictionary.
    if (!data->Load(*request))
        return nullptr;
    return data.release();
}

void MeshDictionary::DestroyResource(MeshData* resource)
{
    resource->Release();
    delete resource;
}

bool InitMeshSystem(DrawDevice* device)
{
    if (!device) {
        LogWarning("InitMeshSystem: no draw device\n");
        return false;
    }
    // The new reference is taken before the old one is dropped, so passing the device already held
    // is harmless.
    device->AddRef();
    SafeRelease(g_pMeshDevice);
    g_pMeshDevice = device;
    if (!g_pMeshDictionary)
        g_pMeshDictionary = new MeshDictionary();
    return g_pMeshDictionary != nullptr;
}

void ShutdownMeshSystem()
{
    // The dictionary goes before the device reference is dropped. A later GetMeshDictionary call
    // would create a new, empty one.
    delete g_pMeshDictionary;
    g_pMeshDictionary = nullptr;
    SafeRelease(g_pMeshDevice);
}

MeshDictionary* GetMeshDictionary()
{
    // Made on demand, so meshes can be loaded without InitMeshSystem, for instance where there is
    // no draw device.
    if (!g_pMeshDictionary)
        g_pMeshDictionary = new MeshDictionary();
    return g_pMeshDictionary;
}
