#pragma once
// Models read from .X text files: a hierarchy of named frames, the meshes hung
// on them (each in up to four level-of-detail slots), and the file's animation
// sets. The first load of a file builds a shared ModelData, kept in the Model
// Dictionary (ModelData.h); every Model of that file gets its own copy of the
// frames and its own mesh objects with their own parameter blocks, while the
// geometry, materials and keys stay shared. A model may return an
// AnimController bound to its animated frames; the owner advances it and calls
// ApplyAnimOutputs before Frame::UpdateWorld on the root.
//
// Levels of detail: the display setting objectDetail chooses what is drawn.
// Everything the battle simulation asks of a model (bounds, picking, rays)
// uses each mesh list's collision slot, which holds the meshes of the file
// <base>_LOD1 when it was loaded and of the file itself otherwise, the same on
// every machine.
//
// Needs the draw device's GL context to be current for drawing and while a
// drawn model is destroyed.
#include "engine/core/Frame.h"
#include "engine/core/Geometry.h"
#include "engine/render/AnimController.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimSetRecord;
class EffectParams;
class ModelData;
class SceneParams;
class ScriptReader;
class ShaderEffect;
struct ModelLoadParams;

class NamedFrame : public Frame {
public:
    void OnParentChanged(Frame* previousParent) override {}

    std::string m_Name;
    int32_t m_OutputIndex = -1; // the frame's AnimOutput, -1 when not animated
};

class ModelMeshList {
public:
    static constexpr int kMaxLods = 4;

    ModelMeshList() = default;
    ~ModelMeshList();
    ModelMeshList(const ModelMeshList&) = delete;
    ModelMeshList& operator=(const ModelMeshList&) = delete;

    // Levels of detail by slot; a slot may be empty.
    std::vector<std::unique_ptr<Mesh>> m_Lods;
    std::vector<uint32_t> m_LodValues;
    int32_t m_LodIndex = 0; // the slot a sorted renderer draws
    // The slot the simulation uses (see the header comment).
    int32_t m_CollisionSlot = 0;
    // The frame of the collision mesh.
    NamedFrame* m_pFrame = nullptr;

    // The mesh of that slot, else of slot 1; null when neither holds one.
    Mesh* GetMesh(int slot = 0) const;
    // 1 when objectDetail is nonzero and there is more than one slot, else 0.
    int GetActiveSlot() const;
    Mesh* GetActiveMesh() const;
    // Inline: every bounds refresh asks each list for it.
    Mesh* GetCollisionMesh() const
    {
        return m_CollisionSlot >= 0 && size_t(m_CollisionSlot) < m_Lods.size()
                   ? m_Lods[size_t(m_CollisionSlot)].get()
                   : nullptr;
    }

    // A slot at or past the end appends; otherwise the slot's mesh is replaced.
    void SetLod(int slot, std::unique_ptr<Mesh> mesh);
    // Loads the file's mesh into the slot after the last; false, with the list
    // unchanged, when it does not load.
    bool AddLodFromFile(const char* path, bool collision);
    bool SetLodFromFile(int slot, const char* path, bool collision);
    // The active slot's mesh data's sphere (zeros without one).
    const Sphere& GetBoundingSphere() const;
    const Sphere& GetCollisionSphere() const;
    // Counted here and set on every mesh.
    void SetEffect(ShaderEffect* effect);
    ShaderEffect* GetEffect() const { return m_pEffect; }
    void SetParamBlock(EffectParams* block);
    // New meshes on the source's shared data, with their own parameter copies.
    bool CopyFrom(const ModelMeshList& source, bool collision);
    // The four transforms of every binding of the mesh in slot m_LodIndex.
    void SetTransformParams(const SceneParams& scene);

private:
    ShaderEffect* m_pEffect = nullptr;
};

// One animated frame's key and the frame whose local matrix it drives.
struct AnimOutput {
    Frame* m_pFrame = nullptr;
    SRTKey m_Key;
};

class Model {
public:
    // Frame matrices whose rows differ from unit length by more than this have
    // their scale removed.
    static constexpr float kScaleTolerance = 0.00001f;
    static constexpr int kMaxMeshes = 64;
    static constexpr int kMaxCallbackKeys = 32;

    Model();
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Loads name (relative to the data root) through the Model Dictionary.
    // collision builds the meshes' collision trees; loadLODs reads the level
    // files; controllerOut, when given, receives a new controller (the
    // caller's, never outliving the model). False, with a log line, when the
    // file is missing or damaged; the model is then empty.
    bool Load(const char* name, bool collision = false, AnimController** controllerOut = nullptr,
              bool loadLODs = false);
    // The same; the distances are kept for the caller and change nothing here.
    bool LoadWithDistances(const char* name, const std::vector<float>& lodDistances, bool collision,
                           AnimController** controllerOut, bool loadLODs);
    bool LoadFromParams(const ModelLoadParams& params, AnimController** controllerOut);
    // A model from text in memory (not shared through the dictionary); name
    // appears in messages and keys its meshes.
    bool LoadFromMemory(const char* name, const char* data, size_t size);
    void Unload();
    bool IsLoaded() const { return m_pData != nullptr; }
    // Changes on every load and unload, so that caches of the model's
    // geometry can tell a reloaded model from the one they saw.
    uint32_t GetGeneration() const { return m_Generation; }

    // Index of the first frame of that name (ignoring case), or -1 after
    // "[%s] Requested frame does not exist (%s).\n" at logLevel.
    int FindFrameIndex(const char* name, unsigned logLevel) const;
    NamedFrame* FindFrame(const char* name, unsigned logLevel) const;
    int IndexOfFrame(const Frame* frame) const;

    // Every mesh list's slot 0 (slot 1 when 0 is empty), opaque materials
    // then translucent ones. Effects named EngineGlow or RededoEngineGlow
    // are drawn only with drawGlows.
    void Draw(const SceneParams& sceneParams, bool drawGlows);
    void ApplyAnimOutputs();
    // Around every mesh list's active slot, in the root frame's space.
    void ComputeBoundingSphere(Sphere& out) const;
    // The same around the collision slots: what the simulation uses.
    void ComputeCollisionSphere(Sphere& out) const;
    // A frame's matrix into the root frame's space (the model's own space).
    Mat4 GetFrameToModel(const Frame* frame) const;
    void RebindMaterials();
    // Every mesh of the model draws with effect and block (the block not
    // owned); null gives each binding its material's effect and parameter
    // copy back. Whoever draws the model's parts takes them again after.
    void SetOverrideEffect(ShaderEffect* effect, EffectParams* block);
    void DetachForeignChildren();
    AnimController* CreateController();
    void BuildAnimOutputs();

    // Reads a .cbkeys file and gives its keys to the named animation set.
    void ParseKeyframeFile(const char* path);
    int ParseCallbackKeys(ScriptReader& reader);

    NamedFrame& GetRoot() { return m_Root; }
    const NamedFrame& GetRoot() const { return m_Root; }
    const std::string& GetFileName() const;
    ModelData* GetData() const { return m_pData; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::vector<std::unique_ptr<NamedFrame>>& GetFrames() const { return m_Frames; }
    // The lists and the meshes in their slots change only by a load or an
    // unload, which change the generation: caches of the collision meshes
    // rely on it, so callers only read them.
    const std::vector<std::unique_ptr<ModelMeshList>>& GetMeshLists() const { return m_MeshLists; }
    const std::vector<std::unique_ptr<AnimSetRecord>>& GetAnimSets() const { return m_AnimSets; }
    const std::vector<AnimOutput>& GetOutputs() const { return m_Outputs; }
    const std::vector<float>& GetLodDistances() const { return m_LodDistances; }

private:
    bool CopyFromData(const ModelData& data, bool collision, AnimController** controllerOut);
    void ApplyOriginFrame();
    void FinalizeAnimSets();
    void ComputeSphere(Sphere& out, bool collision) const;
    void DrawMesh(Mesh& mesh, const Mat4& view, const Mat4& projection, bool translucentPass, bool drawGlows);

    ModelData* m_pData = nullptr;
    uint32_t m_Generation = 0;
    bool m_bFromDictionary = false;
    std::unique_ptr<ModelData> m_pOwnData; // LoadFromMemory's
    std::string m_Name;
    NamedFrame m_Root;
    std::vector<std::unique_ptr<NamedFrame>> m_Frames;
    std::vector<std::unique_ptr<ModelMeshList>> m_MeshLists;
    std::vector<std::unique_ptr<AnimSetRecord>> m_AnimSets;
    std::vector<AnimOutput> m_Outputs;
    std::vector<float> m_LodDistances;
};

// Appends the frames whose names begin with prefix (ignoring case), in order.
void CollectFramesByPrefix(const std::vector<std::unique_ptr<NamedFrame>>& frames, const char* prefix,
                           std::vector<NamedFrame*>& out);
