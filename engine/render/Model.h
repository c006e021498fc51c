#pragma once
// Models read from .X files (text form): a hierarchy of named frames and the
// meshes hung on them. Each mesh object of the file becomes a mesh list (one
// mesh per level of detail; the loader fills level 0) whose frame is the frame
// the mesh object sits in. Meshes keep their triangles for picking and upload
// them for drawing on first use; drawing goes through the effect the owner
// gives each mesh list, whose current pass must be active.
//
// Needs the draw device's GL context to be current for drawing and while a
// drawn model is destroyed.
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ShaderEffect;
struct XObject;

class NamedFrame : public Frame {
public:
    std::string m_Name;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Positions, one normal per position, and three indices per triangle.
    bool SetGeometry(std::vector<Vec3> positions, std::vector<uint32_t> indices);
    const std::vector<Vec3>& GetPositions() const { return m_Positions; }
    const std::vector<Vec3>& GetNormals() const { return m_Normals; }
    size_t GetTriangleCount() const { return m_Indices.size() / 3; }
    // Centre at the mean of the positions, radius to the farthest.
    const Sphere& GetBoundingSphere() const { return m_Bounds; }

    // The nearest triangle (either side) that the ray from origin along the
    // unit direction meets closer than maxDistance: its distance and normal.
    bool RayIntersect(float& distanceOut, Vec3& normalOut, const Vec3& origin, const Vec3& direction,
                      float maxDistance) const;
    // Draws every triangle with the program that is current.
    void Draw();

    std::string m_Name;

private:
    std::vector<Vec3> m_Positions;
    std::vector<Vec3> m_Normals;
    std::vector<uint32_t> m_Indices;
    Sphere m_Bounds;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
};

class ModelMeshList {
public:
    ModelMeshList() = default;
    ~ModelMeshList();
    ModelMeshList(const ModelMeshList&) = delete;
    ModelMeshList& operator=(const ModelMeshList&) = delete;

    // Levels of detail 0 to 3; a slot may be empty.
    std::vector<std::unique_ptr<Mesh>> m_Lods;
    NamedFrame* m_pFrame = nullptr;

    // The mesh of slot 0, else of slot 1; null when neither holds one.
    Mesh* GetMesh(int slot = 0) const;
    // Counted; null clears.
    void SetEffect(ShaderEffect* effect);
    ShaderEffect* GetEffect() const { return m_pEffect; }

private:
    ShaderEffect* m_pEffect = nullptr;
};

class Model {
public:
    // Frame matrices whose rows differ from unit length by more than this have
    // their scale removed.
    static constexpr float kScaleTolerance = 0.00001f;

    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Reads the file through the file system. Levels of detail beyond the
    // file itself are not read yet; loadLODs is accepted for the callers that
    // ask for them. False, with "[%s] Model load failed.\n", when the file is
    // missing or damaged; the model is then empty.
    bool Load(const char* fileName, bool loadLODs = false);
    // As Load, from text in memory; name appears in messages.
    bool LoadFromMemory(const char* name, const char* data, size_t size);
    void Unload();
    bool IsLoaded() const { return m_bLoaded; }

    // The first frame of that name (ignoring case), or null after
    // "[%s] Requested frame does not exist (%s).\n" at logLevel.
    NamedFrame* FindFrame(const char* name, unsigned logLevel);
    NamedFrame& GetRoot() { return m_Root; }
    const std::string& GetFileName() const { return m_FileName; }
    // Frames in file order (depth first).
    const std::vector<std::unique_ptr<NamedFrame>>& GetFrames() const { return m_Frames; }
    const std::vector<std::unique_ptr<ModelMeshList>>& GetMeshLists() const { return m_MeshLists; }

private:
    bool ReadObject(const XObject& object, NamedFrame* parent, std::string& error);

    NamedFrame m_Root;
    std::string m_FileName;
    bool m_bLoaded = false;
    std::vector<std::unique_ptr<NamedFrame>> m_Frames;
    std::vector<std::unique_ptr<ModelMeshList>> m_MeshLists;
};
