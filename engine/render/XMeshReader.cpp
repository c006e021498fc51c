/*
 * Rebuilds one Mesh object of the parsed tree as an indexed triangle list with materials.
 * ReadXMesh walks the object's flat number list with a NumberCursor, first positions and then
 * faces, and takes normals, texture coordinates and materials from child objects found by template
 * name. Counts and indices are checked as they are read, so the last stage can index the arrays
 * directly. That stage makes the output vertices, fans the polygons and computes normals if the
 * file gave none. Material references are looked up in the whole file's objects, and each material
 * ends as an effect file name with a list of byte defaults.
 */
#include "engine/render/XMeshReader.h"

#include "engine/core/MathOps.h"
#include "engine/render/XFile.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Limits for one mesh of a file from outside.
constexpr double kMaxVertices = 1000000.0;
constexpr double kMaxFaces = 2000000.0;
// Also the size of the stack array in ReadXMesh that holds one face's output indices, so ReadFaces
// has to reject larger faces.
constexpr size_t kMaxFaceCorners = 64;
constexpr double kMaxMaterials = 4096.0;

// Reads the numbers of an object in order.
class NumberCursor {
public:
    explicit NumberCursor(const std::vector<double>& numbers) : m_Numbers(numbers) {}
    bool Next(double& value)
    {
        if (m_At >= m_Numbers.size())
            return false;
        value = m_Numbers[m_At++];
        return true;
    }
    // A whole number in [0, limit].
    bool Count(size_t& out, double limit)
    {
        double value = 0.0;
        // Written as !(value >= 0.0) so that NaN fails too. The range is checked before the cast,
        // since converting a double that does not fit the integer type is undefined. 2.5 fails the
        // floor test, and a rejected number has still been consumed.
        if (!Next(value) || !(value >= 0.0) || value > limit || value != std::floor(value))
            return false;
        out = size_t(value);
        return true;
    }
    bool Vector(Vec3& out)
    {
        double x, y, z;
        if (!Next(x) || !Next(y) || !Next(z))
            return false;
        out = Vec3(float(x), float(y), float(z));
        return true;
    }

private:
    const std::vector<double>& m_Numbers;
    size_t m_At = 0;
};

// Polygons as corner lists of indices below limit.
bool ReadFaces(NumberCursor& cursor, size_t limit, std::vector<std::vector<uint32_t>>& faces,
               std::string& error)
{
    // The layout is a face count, then for each face its corner count and indices. With limit 5,
    // the numbers 2, 4,0,1,2,3, 3,0,2,4 give the faces {0,1,2,3} and {0,2,4}; an index of 5 would
    // fail.
    size_t count = 0;
    if (!cursor.Count(count, kMaxFaces)) {
        error = "bad face count";
        return false;
    }
    faces.resize(count);
    for (auto& face : faces) {
        size_t corners = 0;
        if (!cursor.Count(corners, double(kMaxFaceCorners)) || corners < 3) {
            error = "bad face";
            return false;
        }
        face.resize(corners);
        for (uint32_t& corner : face) {
            size_t index = 0;
            if (!cursor.Count(index, kMaxVertices) || index >= limit) {
                error = "face corner out of range";
                return false;
            }
            corner = uint32_t(index);
        }
    }
    return true;
}

// Looks at direct children only and returns the first match, so a second child of the same
// template is ignored. The pointer aims into the tree.
const XObject* FindChild(const XObject& object, const char* templateName)
{
    for (const XObject& child : object.m_Children)
        if (child.m_Template == templateName)
            return &child;
    return nullptr;
}

void AddFloats(XEffectInstance& instance, const char* name, const float* values, size_t count)
{
    XEffectDefault value;
    value.m_Name = name;
    value.m_Type = XEffectDefault::FLOATS;
    value.m_Bytes.resize(count * sizeof(float));
    memcpy(value.m_Bytes.data(), values, value.m_Bytes.size());
    instance.m_Defaults.push_back(std::move(value));
}

void AddString(XEffectInstance& instance, const std::string& name, const std::string& text)
{
    XEffectDefault value;
    value.m_Name = name;
    value.m_Type = XEffectDefault::STRING;
    value.m_Bytes.assign(text.begin(), text.end());
    // GetString reads up to this zero, so the bytes need it even for an empty text.
    value.m_Bytes.push_back(0);
    instance.m_Defaults.push_back(std::move(value));
}

bool ReadEffectInstance(const XObject& object, XEffectInstance& out, std::string& error)
{
    out.m_EffectFile = object.m_Strings.empty() ? std::string() : object.m_Strings[0];
    for (const XObject& child : object.m_Children) {
        if (child.m_Strings.empty())
            continue; // no parameter name
        const std::string& name = child.m_Strings[0];
        if (child.m_Template == "EffectParamFloats") {
            NumberCursor cursor(child.m_Numbers);
            size_t count = 0;
            // The first number is the count, so a count of 3 needs at least 4 numbers; extra ones
            // are ignored.
            if (!cursor.Count(count, 4096.0) || child.m_Numbers.size() < count + 1) {
                error = "bad EffectParamFloats " + name;
                return false;
            }
            std::vector<float> values(count);
            for (size_t i = 0; i < count; ++i)
                values[i] = float(child.m_Numbers[i + 1]);
            AddFloats(out, name.c_str(), values.data(), count);
        } else if (child.m_Template == "EffectParamDWord") {
            if (child.m_Numbers.empty()) {
                error = "bad EffectParamDWord " + name;
                return false;
            }
            XEffectDefault value;
            value.m_Name = name;
            value.m_Type = XEffectDefault::DWORD;
            // Going through the signed 64-bit type turns -1 into 0xFFFFFFFF, the same word that
            // 4294967295 gives; casting a negative double straight to an unsigned type would be
            // undefined.
            uint32_t word = uint32_t(int64_t(child.m_Numbers[0]));
            value.m_Bytes.resize(4);
            memcpy(value.m_Bytes.data(), &word, 4);
            out.m_Defaults.push_back(std::move(value));
        } else if (child.m_Template == "EffectParamString") {
            AddString(out, name, child.m_Strings.size() > 1 ? child.m_Strings[1] : std::string());
        }
    }
    return true;
}

// Face colour (4), power, specular (3), emissive (3), then an optional
// TextureFilename and EffectInstance.
bool ReadMaterial(const XObject& object, XEffectInstance& out, std::string& error)
{
    // An EffectInstance replaces the whole standard material: the colours and TextureFilename
    // beside it are not read, and a short number list is then no error.
    if (const XObject* effect = FindChild(object, "EffectInstance"))
        return ReadEffectInstance(*effect, out, error);
    const std::vector<double>& n = object.m_Numbers;
    if (n.size() < 11) {
        error = "material " + object.m_Name + " is short";
        return false;
    }
    float diffuse[4] = {float(n[0]), float(n[1]), float(n[2]), float(n[3])};
    float power = float(n[4]);
    float specular[3] = {float(n[5]), float(n[6]), float(n[7])};
    float emissive[3] = {float(n[8]), float(n[9]), float(n[10])};
    out.m_EffectFile.clear();
    AddFloats(out, "Diffuse", diffuse, 4);
    AddFloats(out, "Specular", specular, 3);
    AddFloats(out, "Power", &power, 1);
    AddFloats(out, "Emissive", emissive, 3);
    const XObject* texture = FindChild(object, "TextureFilename");
    if (!texture)
        texture = FindChild(object, "TextureFileName");
    if (texture && !texture->m_Strings.empty())
        AddString(out, "Texture0", texture->m_Strings[0]);
    return true;
}

// Tests an object before its children, so the first match in file order wins. Only a Material
// counts; another kind of object with the same name is passed over, though its children are still
// searched.
const XObject* FindNamed(const std::vector<XObject>& objects, const std::string& name)
{
    for (const XObject& object : objects) {
        if (object.m_Template == "Material" && object.m_Name == name)
            return &object;
        if (const XObject* found = FindNamed(object.m_Children, name))
            return found;
    }
    return nullptr;
}

// Eleven numbers in the order ReadMaterial expects: diffuse 1,1,1,1, then zero power, specular and
// emissive. It has static lifetime, so ReadMaterialList can keep its address.
const XObject kWhiteMaterial = {"Material", "", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {}, {}, {}};

bool ReadMaterialList(const XFileObject& mesh, const XObject& list, size_t faceCount,
                      std::vector<uint32_t>& polygonMaterials, std::vector<XEffectInstance>& out,
                      std::string& error)
{
    NumberCursor cursor(list.m_Numbers);
    size_t materialCount = 0, indexCount = 0;
    if (!cursor.Count(materialCount, kMaxMaterials) || !cursor.Count(indexCount, kMaxFaces)) {
        error = "bad material list";
        return false;
    }
    // Zero covers a list without indices. With 5 faces and the indices 0,1,1 the loops give
    // 0,1,1,1,1; entries past faceCount are checked but not stored.
    polygonMaterials.assign(faceCount, 0);
    for (size_t i = 0; i < indexCount; ++i) {
        size_t id = 0;
        if (!cursor.Count(id, kMaxMaterials) || id >= materialCount) {
            error = "material index out of range";
            return false;
        }
        if (i < faceCount)
            polygonMaterials[i] = uint32_t(id);
    }
    // A shorter list repeats its last index for the remaining faces.
    for (size_t i = indexCount; indexCount > 0 && i < faceCount; ++i)
        polygonMaterials[i] = polygonMaterials[indexCount - 1];
    // Material ids index this array: inline Material children first, then references. It holds
    // pointers, so no object is copied.
    std::vector<const XObject*> materials;
    for (const XObject& child : list.m_Children)
        if (child.m_Template == "Material")
            materials.push_back(&child);
    for (const std::string& reference : list.m_References) {
        const XObject* found = mesh.m_pFile ? FindNamed(*mesh.m_pFile, reference) : nullptr;
        // A missing material draws in the standard material's plain white.
        materials.push_back(found ? found : &kWhiteMaterial);
    }
    // Keeps materials[i] in range below; materials beyond the count are accepted and dropped.
    if (materials.size() < materialCount) {
        error = "material list names fewer materials than it counts";
        return false;
    }
    out.resize(materialCount);
    for (size_t i = 0; i < materialCount; ++i)
        if (!ReadMaterial(*materials[i], out[i], error))
            return false;
    return true;
}

} // namespace

std::string XEffectDefault::GetString() const
{
    // The type test matters because the other kinds of default carry no closing zero, and the
    // string constructor would run on past their bytes.
    if (m_Type != STRING || m_Bytes.empty())
        return std::string();
    return std::string(reinterpret_cast<const char*>(m_Bytes.data()));
}

const XObject* FindFirstXMesh(const std::vector<XObject>& objects)
{
    for (const XObject& object : objects) {
        if (object.m_Template == "Mesh")
            return &object;
        if (const XObject* found = FindFirstXMesh(object.m_Children))
            return found;
    }
    return nullptr;
}

bool ReadXMesh(const XFileObject& mesh, XMeshContent& out, std::string& error)
{
    // A failure further down can leave materials already filled in, so the content is usable only
    // after a return of true.
    out = XMeshContent();
    if (!mesh.m_pObject) {
        error = "no mesh object";
        return false;
    }
    const XObject& object = *mesh.m_pObject;
    // One cursor serves positions and faces: the face list starts at the number after the last
    // position, so the order of these reads is fixed.
    NumberCursor cursor(object.m_Numbers);
    size_t vertexCount = 0;
    if (!cursor.Count(vertexCount, kMaxVertices)) {
        error = "bad vertex count";
        return false;
    }
    std::vector<Vec3> positions(vertexCount);
    for (Vec3& p : positions)
        if (!cursor.Vector(p)) {
            error = "vertex list ends early";
            return false;
        }
    std::vector<std::vector<uint32_t>> faces;
    if (!ReadFaces(cursor, vertexCount, faces, error))
        return false;

    // Normals with their own face list, which must match the mesh's faces.
    std::vector<Vec3> normals;
    std::vector<std::vector<uint32_t>> normalFaces;
    if (const XObject* normalObject = FindChild(object, "MeshNormals")) {
        NumberCursor normalCursor(normalObject->m_Numbers);
        size_t normalCount = 0;
        if (!normalCursor.Count(normalCount, kMaxVertices)) {
            error = "bad normal count";
            return false;
        }
        normals.resize(normalCount);
        for (Vec3& n : normals)
            if (!normalCursor.Vector(n)) {
                error = "normal list ends early";
                return false;
            }
        if (!ReadFaces(normalCursor, normalCount, normalFaces, error))
            return false;
        // The corner lookup below reads normalFaces[f][c] for each mesh corner, so both lists need
        // equal face counts and equal corner counts per face.
        bool match = normalFaces.size() == faces.size();
        for (size_t f = 0; match && f < faces.size(); ++f)
            match = normalFaces[f].size() == faces[f].size();
        if (!match) {
            error = "normal faces do not match the mesh faces";
            return false;
        }
    }
    std::vector<float> texcoords;
    if (const XObject* coordObject = FindChild(object, "MeshTextureCoords")) {
        NumberCursor coordCursor(coordObject->m_Numbers);
        size_t coordCount = 0;
        // Coordinates belong to positions, not corners: 4 vertices need the count 4 and 8 more
        // numbers, 9 in all.
        if (!coordCursor.Count(coordCount, kMaxVertices) || coordCount != vertexCount ||
            coordObject->m_Numbers.size() < 1 + 2 * coordCount) {
            error = "texture coordinates do not match the vertices";
            return false;
        }
        texcoords.resize(2 * coordCount);
        for (size_t i = 0; i < texcoords.size(); ++i)
            texcoords[i] = float(coordObject->m_Numbers[i + 1]);
    }
    // One entry per polygon. Without a material list the faces keep index 0 while m_Materials
    // stays empty, so a user of the result has to allow for that.
    std::vector<uint32_t> polygonMaterials(faces.size(), 0);
    if (const XObject* list = FindChild(object, "MeshMaterialList"))
        if (!ReadMaterialList(mesh, *list, faces.size(), polygonMaterials, out.m_Materials, error))
            return false;

    // Vertices: one per (position, normal) pair in order of first use.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> vertexOf;
    std::vector<uint32_t> sourceOf;
    // Returns the output index for a pair and creates the vertex on first use. Position 2 with
    // normals 0 and 5 gives two vertices with the same position and texture coordinates. Positions
    // that no face uses do not reach the output.
    auto vertex = [&](uint32_t position, uint32_t normal) {
        auto [it, added] = vertexOf.emplace(std::make_pair(position, normal), uint32_t(sourceOf.size()));
        if (added) {
            sourceOf.push_back(position);
            out.m_Positions.push_back(positions[position]);
            if (!normals.empty())
                out.m_Normals.push_back(normals[normal]);
            if (!texcoords.empty())
                out.m_TexCoords.insert(out.m_TexCoords.end(),
                                       {texcoords[2 * position], texcoords[2 * position + 1]});
        }
        return it->second;
    };
    for (size_t f = 0; f < faces.size(); ++f) {
        const std::vector<uint32_t>& face = faces[f];
        uint32_t corners[kMaxFaceCorners];
        // Without MeshNormals the normal index is 0 throughout, so corners at one position share a
        // vertex, which the smoothing below relies on.
        for (size_t c = 0; c < face.size(); ++c)
            corners[c] = vertex(face[c], normalFaces.empty() ? 0 : normalFaces[f][c]);
        // Fans from corner 0: a quad gives (0,1,2) and (0,2,3), and n corners give n - 2
        // triangles. The polygon's material is repeated for each, which keeps m_FaceMaterials at
        // one entry per triangle.
        for (size_t c = 1; c + 1 < face.size(); ++c) {
            out.m_Indices.insert(out.m_Indices.end(), {corners[0], corners[c], corners[c + 1]});
            out.m_FaceMaterials.push_back(polygonMaterials[f]);
        }
    }
    if (normals.empty()) {
        // Smooth normals: the area-weighted sum of each vertex's triangles.
        out.m_Normals.assign(out.m_Positions.size(), Vec3());
        for (size_t i = 0; i + 2 < out.m_Indices.size(); i += 3) {
            const Vec3& a = out.m_Positions[out.m_Indices[i]];
            Vec3 ab, ac, normal;
            Vec3Subtract(ab, out.m_Positions[out.m_Indices[i + 1]], a);
            Vec3Subtract(ac, out.m_Positions[out.m_Indices[i + 2]], a);
            // The cross product is as long as twice the triangle's area, so adding it without
            // normalizing gives the weighting.
            Vec3Cross(normal, ab, ac);
            for (int k = 0; k < 3; ++k)
                Vec3AddInPlace(out.m_Normals[out.m_Indices[i + k]], normal);
        }
        for (Vec3& normal : out.m_Normals)
            Vec3Normalize(normal, normal);
    }
    return true;
}
