#pragma once
// Models read from .X files (text form): a hierarchy of named frames and the
// meshes hung on them. Each mesh object of the file becomes a mesh list (one
// mesh per level of detail; the loader fills level 0) whose frame is the frame
// the mesh object sits in. Each mesh object is a Mesh loaded through
// Mesh::LoadFromXof under the key "<file name>:<mesh index>", so models of one
// file share their geometry; drawing goes through the effect the owner gives
// each mesh list, whose current pass must be active.
//
// Needs the draw device's GL context to be current for drawing and while a
// drawn model is destroyed.
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"
#include "engine/render/Mesh.h"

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
    bool ReadObject(const XObject& object, const std::vector<XObject>& file, NamedFrame* parent,
                    std::string& error);

    NamedFrame m_Root;
    std::string m_FileName;
    bool m_bLoaded = false;
    std::vector<std::unique_ptr<NamedFrame>> m_Frames;
    std::vector<std::unique_ptr<ModelMeshList>> m_MeshLists;
};
