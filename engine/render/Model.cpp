#include "engine/render/Model.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/XFile.h"

#include <epoxy/gl.h>
#include <strings.h>

#include <cmath>

namespace {

// Limits for one mesh of a file from outside.
constexpr double kMaxVertices = 1000000.0;
constexpr double kMaxFaces = 2000000.0;
constexpr double kMaxFaceCorners = 64.0;

// The row's length, and the row made unit length (left alone when zero).
double NormalizeRow(float* row)
{
    double length = std::sqrt(double(row[0]) * row[0] + double(row[1]) * row[1] + double(row[2]) * row[2]);
    if (length > 0.0)
        for (int i = 0; i < 3; ++i)
            row[i] = float(row[i] / length);
    return length;
}

void CrossRows(float* out, const float* a, const float* b)
{
    float x = float(double(a[1]) * b[2] - double(a[2]) * b[1]);
    float y = float(double(a[2]) * b[0] - double(a[0]) * b[2]);
    float z = float(double(a[0]) * b[1] - double(a[1]) * b[0]);
    out[0] = x, out[1] = y, out[2] = z;
}

// The frame matrix with its scale removed: rows 0 and 1 made unit length, row 2
// their cross product, row 1 made square to both.
void ReadFrameMatrix(const XObject& object, NamedFrame& frame, const std::string& fileName)
{
    Mat4 m;
    if (object.m_Numbers.size() < 16) {
        frame.GetToParentMatrix() = m;
        return;
    }
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(object.m_Numbers[size_t(i)]);
    double length0 = NormalizeRow(&m.m[0]);
    double length1 = NormalizeRow(&m.m[4]);
    double length2 = std::sqrt(double(m.m[8]) * m.m[8] + double(m.m[9]) * m.m[9] + double(m.m[10]) * m.m[10]);
    CrossRows(&m.m[8], &m.m[0], &m.m[4]);
    NormalizeRow(&m.m[8]);
    CrossRows(&m.m[4], &m.m[8], &m.m[0]);
    if (std::fabs(length0 - 1.0) > Model::kScaleTolerance ||
        std::fabs(length1 - 1.0) > Model::kScaleTolerance ||
        std::fabs(length2 - 1.0) > Model::kScaleTolerance)
        LogWarning("REMOVED scaling <%.1f,%.1f,%.1f> @ %s:%s\n", length0, length1, length2, fileName.c_str(),
                   frame.m_Name.c_str());
    frame.GetToParentMatrix() = m;
}

// Vertex count, the positions, face count, then per face its corner count and
// corners; polygons are cut into fans.
bool ReadMesh(const XObject& object, Mesh& mesh, std::string& error)
{
    const std::vector<double>& n = object.m_Numbers;
    size_t at = 0;
    auto next = [&](double& value) {
        if (at >= n.size())
            return false;
        value = n[at++];
        return true;
    };
    double vertexCount = 0.0;
    if (!next(vertexCount) || vertexCount < 0.0 || vertexCount > kMaxVertices ||
        vertexCount != std::floor(vertexCount)) {
        error = "bad vertex count";
        return false;
    }
    std::vector<Vec3> positions(static_cast<size_t>(vertexCount));
    for (Vec3& p : positions) {
        double x, y, z;
        if (!next(x) || !next(y) || !next(z)) {
            error = "vertex list ends early";
            return false;
        }
        p = Vec3(float(x), float(y), float(z));
    }
    double faceCount = 0.0;
    if (!next(faceCount) || faceCount < 0.0 || faceCount > kMaxFaces || faceCount != std::floor(faceCount)) {
        error = "bad face count";
        return false;
    }
    std::vector<uint32_t> indices;
    for (size_t f = 0; f < size_t(faceCount); ++f) {
        double corners = 0.0;
        if (!next(corners) || corners < 3.0 || corners > kMaxFaceCorners) {
            error = "bad face";
            return false;
        }
        uint32_t polygon[64];
        for (size_t c = 0; c < size_t(corners); ++c) {
            double index = 0.0;
            if (!next(index) || index < 0.0 || index >= vertexCount) {
                error = "face corner out of range";
                return false;
            }
            polygon[c] = uint32_t(index);
        }
        for (size_t c = 1; c + 1 < size_t(corners); ++c)
            indices.insert(indices.end(), {polygon[0], polygon[c], polygon[c + 1]});
    }
    mesh.m_Name = object.m_Name;
    return mesh.SetGeometry(std::move(positions), std::move(indices));
}

} // namespace

Mesh::~Mesh()
{
    if (m_IndexBuffer)
        glDeleteBuffers(1, &m_IndexBuffer);
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
}

bool Mesh::SetGeometry(std::vector<Vec3> positions, std::vector<uint32_t> indices)
{
    if (indices.size() % 3 != 0)
        return false;
    for (uint32_t index : indices)
        if (index >= positions.size())
            return false;
    m_Positions = std::move(positions);
    m_Indices = std::move(indices);
    // Each position's normal: the area-weighted sum of its triangles' normals.
    m_Normals.assign(m_Positions.size(), Vec3());
    for (size_t i = 0; i + 2 < m_Indices.size(); i += 3) {
        const Vec3& a = m_Positions[m_Indices[i]];
        Vec3 ab, ac, normal;
        Vec3Subtract(ab, m_Positions[m_Indices[i + 1]], a);
        Vec3Subtract(ac, m_Positions[m_Indices[i + 2]], a);
        Vec3Cross(normal, ab, ac);
        for (int k = 0; k < 3; ++k)
            Vec3AddInPlace(m_Normals[m_Indices[i + k]], normal);
    }
    for (Vec3& normal : m_Normals)
        Vec3Normalize(normal, normal);
    BoundingSphereFromPoints(m_Bounds, m_Positions.data(), int(m_Positions.size()));
    return true;
}

bool Mesh::RayIntersect(float& distanceOut, Vec3& normalOut, const Vec3& origin, const Vec3& direction,
                        float maxDistance) const
{
    bool hit = false;
    double best = maxDistance;
    for (size_t i = 0; i + 2 < m_Indices.size(); i += 3) {
        const Vec3& a = m_Positions[m_Indices[i]];
        const Vec3& b = m_Positions[m_Indices[i + 1]];
        const Vec3& c = m_Positions[m_Indices[i + 2]];
        double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        double d[3] = {direction.x, direction.y, direction.z};
        double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        if (std::fabs(det) < 1e-12)
            continue;
        double inv = 1.0 / det;
        double s[3] = {double(origin.x) - a.x, double(origin.y) - a.y, double(origin.z) - a.z};
        double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
        if (u < 0.0 || u > 1.0)
            continue;
        double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
        if (v < 0.0 || u + v > 1.0)
            continue;
        double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
        if (t < 0.0 || t >= best)
            continue;
        best = t;
        hit = true;
        Vec3 n(float(e1[1] * e2[2] - e1[2] * e2[1]), float(e1[2] * e2[0] - e1[0] * e2[2]),
               float(e1[0] * e2[1] - e1[1] * e2[0]));
        Vec3Normalize(normalOut, n);
    }
    if (hit)
        distanceOut = float(best);
    return hit;
}

void Mesh::Draw()
{
    if (m_Indices.empty())
        return;
    if (!m_VertexArray) {
        std::vector<float> vertices;
        vertices.reserve(m_Positions.size() * 6);
        for (size_t i = 0; i < m_Positions.size(); ++i)
            vertices.insert(vertices.end(), {m_Positions[i].x, m_Positions[i].y, m_Positions[i].z,
                                             m_Normals[i].x, m_Normals[i].y, m_Normals[i].z});
        GLint previous = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
        glGenVertexArrays(1, &m_VertexArray);
        glGenBuffers(1, &m_VertexBuffer);
        glGenBuffers(1, &m_IndexBuffer);
        glBindVertexArray(m_VertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_Indices.size() * sizeof(uint32_t)),
                     m_Indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glBindVertexArray(GLuint(previous));
    }
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(m_VertexArray);
    glDrawElements(GL_TRIANGLES, GLsizei(m_Indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(GLuint(previous));
}

ModelMeshList::~ModelMeshList()
{
    SetEffect(nullptr);
}

Mesh* ModelMeshList::GetMesh(int slot) const
{
    if (slot >= 0 && size_t(slot) < m_Lods.size() && m_Lods[size_t(slot)])
        return m_Lods[size_t(slot)].get();
    return m_Lods.size() > 1 ? m_Lods[1].get() : nullptr;
}

void ModelMeshList::SetEffect(ShaderEffect* effect)
{
    if (effect)
        effect->AddRef();
    SafeRelease(m_pEffect);
    m_pEffect = effect;
}

Model::Model() = default;

Model::~Model()
{
    Unload();
}

void Model::Unload()
{
    m_MeshLists.clear();
    m_Frames.clear();
    m_Root.GetToParentMatrix() = Mat4();
    m_FileName.clear();
    m_bLoaded = false;
}

bool Model::Load(const char* fileName, bool loadLODs)
{
    Unload();
    if (!fileName) {
        LogWarning("Model::Load: no file name\n");
        return false;
    }
    MemoryFile* file = nullptr;
    if (!LoadDataFile(fileName, file)) {
        LogWarning("[%s] Model load failed.\n", fileName);
        return false;
    }
    bool ok = LoadFromMemory(fileName, reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    file->Release();
    return ok;
}

bool Model::LoadFromMemory(const char* name, const char* data, size_t size)
{
    Unload();
    m_FileName = name ? name : "";
    std::vector<XObject> objects;
    std::string error;
    bool ok = ReadXFile(data, size, objects, error);
    for (size_t i = 0; ok && i < objects.size(); ++i)
        ok = ReadObject(objects[i], &m_Root, error);
    if (!ok) {
        LogWarning("Model: %s: %s\n", m_FileName.c_str(), error.c_str());
        LogWarning("[%s] Model load failed.\n", m_FileName.c_str());
        Unload();
        return false;
    }
    m_Root.UpdateWorld();
    m_bLoaded = true;
    return true;
}

bool Model::ReadObject(const XObject& object, NamedFrame* parent, std::string& error)
{
    if (object.m_Template == "Frame") {
        auto frame = std::make_unique<NamedFrame>();
        frame->m_Name = object.m_Name;
        frame->SetParent(parent);
        NamedFrame* current = frame.get();
        m_Frames.push_back(std::move(frame));
        for (const XObject& child : object.m_Children)
            if (!ReadObject(child, current, error))
                return false;
        return true;
    }
    if (object.m_Template == "FrameTransformMatrix") {
        ReadFrameMatrix(object, *parent, m_FileName);
        return true;
    }
    if (object.m_Template == "Mesh") {
        auto mesh = std::make_unique<Mesh>();
        if (!ReadMesh(object, *mesh, error)) {
            error = "mesh " + object.m_Name + ": " + error;
            return false;
        }
        auto list = std::make_unique<ModelMeshList>();
        list->m_Lods.push_back(std::move(mesh));
        list->m_pFrame = parent;
        m_MeshLists.push_back(std::move(list));
        return true;
    }
    return true; // other templates carry nothing a model uses yet
}

NamedFrame* Model::FindFrame(const char* name, unsigned logLevel)
{
    if (name) {
        for (const auto& frame : m_Frames)
            if (strcasecmp(frame->m_Name.c_str(), name) == 0)
                return frame.get();
    }
    LogWarningLevel(logLevel, "[%s] Requested frame does not exist (%s).\n", m_FileName.c_str(),
                    name ? name : "");
    return nullptr;
}
