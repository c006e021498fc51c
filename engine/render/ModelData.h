#pragma once
// The shared result of loading one model file, kept in the Model Dictionary
// under the file name plus "_t"/"_f" for collision and "_t"/"_f" for levels of
// detail. Loading chooses the level files by the display setting objectDetail:
// with collision or loadLODs set and <base>_LOD1 present, that file is the
// primary one (its meshes go into the collision slot); loadLODs reads the
// other levels into the remaining slots. Main thread only.
#include "engine/core/ResourceDictionary.h"
#include "engine/render/Model.h"

#include <memory>
#include <string>
#include <vector>

struct XObject;

struct ModelLoadParams {
    std::string m_Key;
    bool m_bCollision = false;
    bool m_bLoadLODs = false;
    std::vector<float> m_LodDistances;

    static std::string MakeKey(const std::string& fileName, bool collision, bool loadLODs);
    // The file to load: the key without its last four characters.
    std::string GetFileName() const;
};

class ModelData {
public:
    ModelData() = default;
    ~ModelData();
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    bool Load(const ModelLoadParams& params);
    // One file from memory, without level files; meshes are keyed by name.
    bool LoadFromMemory(const std::string& name, const char* data, size_t size);

    // The level-of-detail file "<dir>/<base>_LOD<n>.<ext>" of a file name.
    static std::string LevelFileName(const std::string& fileName, int n);

    std::string m_FileName;
    std::string m_Key;
    NamedFrame m_Root;
    std::vector<std::unique_ptr<NamedFrame>> m_Frames;
    std::vector<std::unique_ptr<ModelMeshList>> m_MeshLists;
    std::vector<std::unique_ptr<AnimSetRecord>> m_AnimSets;
    // The slot of every list that holds the primary file's meshes.
    int m_CollisionSlot = 0;

private:
    struct Walk {
        std::string m_FileName;
        const std::vector<XObject>* m_pFile = nullptr;
        int m_Slot = 0;
        bool m_bCollision = false;
        size_t m_ListIndex = 0;
        int m_MeshCounter = 0;
        bool m_bOk = true;
        // Level files: the frames matched by position.
        const std::vector<NamedFrame*>* m_pCursorFrames = nullptr;
        size_t m_Cursor = 0;
        bool m_bOutOfFrames = false;
    };

    void ProcessObject(bool createLists, const XObject& object, NamedFrame* parent, Walk& walk);
    void ProcessLodObject(const XObject& object, Walk& walk);
    void Clear();
};

struct ModelKey {
    std::string m_Name;
    bool operator<(const ModelKey& other) const { return m_Name < other.m_Name; }
    std::string ToString() const { return m_Name; }
};

class ModelDictionary : public ResourceDictionary<ModelKey, ModelData> {
public:
    ModelDictionary() : ResourceDictionary("Model Dictionary") {}

protected:
    // param is the ModelLoadParams.
    ModelData* CreateResource(const ModelKey& key, intptr_t param) override;
    void DestroyResource(ModelData* resource) override;
};

// The start-up step: the Animation Set Dictionary (when missing) and the
// Model Dictionary. Our .X reader needs no template registration.
bool InitModelSystem();
// After every model was unloaded: the dictionaries report what is left.
void ShutdownModelSystem();
// The dictionary; a load before the start-up step (tools, tests) creates it.
ModelDictionary* GetModelDictionary();
// The dictionary when it exists, without making one (releases after shutdown).
ModelDictionary* FindModelDictionary();
