#pragma once
// Turns a "Mesh" object of a .X text file (XFile.h) into triangles ready for a
// mesh: polygons fanned into triangles, vertices split where one position
// meets two normals of MeshNormals (smooth normals computed when the mesh has
// none), texture coordinates from MeshTextureCoords, and the materials of
// MeshMaterialList with their effect instances. A Material without an
// EffectInstance becomes the standard material's defaults: Diffuse, Specular,
// Power, Emissive and, with a TextureFilename, the string "Texture0".
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

struct XObject;

// One effect default: its name and value bytes (floats, one 32-bit word, or a
// zero-terminated text).
struct XEffectDefault {
    enum Type { FLOATS = 0, DWORD = 1, STRING = 2 };
    std::string m_Name;
    Type m_Type = FLOATS;
    std::vector<uint8_t> m_Bytes;
    // The text of a STRING default, else empty.
    std::string GetString() const;
};

struct XEffectInstance {
    std::string m_EffectFile; // empty: the standard material
    std::vector<XEffectDefault> m_Defaults;
};

struct XMeshContent {
    std::vector<Vec3> m_Positions;
    std::vector<Vec3> m_Normals;
    std::vector<float> m_TexCoords;        // two per vertex; empty without MeshTextureCoords
    std::vector<uint32_t> m_Indices;       // three per triangle
    std::vector<uint32_t> m_FaceMaterials; // one per triangle
    std::vector<XEffectInstance> m_Materials;
};

// The object a mesh is read from, and the objects of its file, where material
// references are looked up (may be null).
struct XFileObject {
    const XObject* m_pObject = nullptr;
    const std::vector<XObject>* m_pFile = nullptr;
};

// False, with the reason in error, for a mesh whose counts or indices do not fit.
bool ReadXMesh(const XFileObject& mesh, XMeshContent& out, std::string& error);
// The first "Mesh" object of the file, depth first; null when there is none.
const XObject* FindFirstXMesh(const std::vector<XObject>& objects);
