/*
 * Builds the shared ModelData of a model from parsed .X objects and hands it out through a
 * dictionary. Load picks a primary file and walks it with ProcessObject, which creates the frames,
 * the mesh lists and the animation sets; further level files go through ProcessLodObject, which
 * only adds meshes to those lists. A Walk carries the slot, the counters and the success flag
 * through one file's recursion. The second walk matches frames and meshes by position, so it
 * depends on the order in which the first one stored them.
 */
#include "engine/render/ModelData.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/AnimSet.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/XFile.h"

#include <cmath>
#include <cstdio>

namespace {

std::unique_ptr<ModelDictionary> g_pModelDictionary;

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
    // Worked out in locals first, so out may be the same row as a or b.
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
    // Too few numbers is no error: the frame gets a default-constructed matrix and the load goes
    // on.
    if (object.m_Numbers.size() < 16) {
        frame.GetToParentMatrix() = m;
        return;
    }
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(object.m_Numbers[size_t(i)]);
    double length0 = NormalizeRow(&m.m[0]);
    double length1 = NormalizeRow(&m.m[4]);
    // Measured here because the next call overwrites row 2; the length serves only the check and
    // the warning below. The fourth row passes through unchanged.
    double length2 = std::sqrt(double(m.m[8]) * m.m[8] + double(m.m[9]) * m.m[9] + double(m.m[10]) * m.m[10]);
    CrossRows(&m.m[8], &m.m[0], &m.m[4]);
    // Rows 0 and 1 need not be at right angles, so their cross product can be shorter than 1. Row
    // 1 is then the product of two perpendicular unit rows and needs no normalizing of its own.
    NormalizeRow(&m.m[8]);
    CrossRows(&m.m[4], &m.m[8], &m.m[0]);
    // Rows (2,0,0), (0,2,0), (0,0,2) give lengths 2, 2, 2: the frame keeps unit rows and the
    // warning shows <2.0,2.0,2.0>.
    if (std::fabs(length0 - 1.0) > Model::kScaleTolerance ||
        std::fabs(length1 - 1.0) > Model::kScaleTolerance ||
        std::fabs(length2 - 1.0) > Model::kScaleTolerance)
        LogWarning("REMOVED scaling <%.1f,%.1f,%.1f> @ %s:%s\n", length0, length1, length2, fileName.c_str(),
                   frame.m_Name.c_str());
    frame.GetToParentMatrix() = m;
}

// Reads a model file through the file system; quiet, the caller decides what to say.
bool OpenXFile(const std::string& path, std::vector<XObject>& objects)
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(path, file))
        return false;
    std::string error;
    bool ok = ReadXFile(reinterpret_cast<const char*>(file->GetData()), file->GetSize(), objects, error);
    file->Release();
    if (!ok)
        LogWarning("ModelData::Load: %s: %s\n", path.c_str(), error.c_str());
    return ok;
}

} // namespace

std::string ModelLoadParams::MakeKey(const std::string& fileName, bool collision, bool loadLODs)
{
    // "units/tank.x" with collision only becomes "units/tank.x_t_f". Both suffixes are two
    // characters long whatever the flags, and GetFileName relies on that when it cuts four.
    return fileName + (collision ? "_t" : "_f") + (loadLODs ? "_t" : "_f");
}

std::string ModelLoadParams::GetFileName() const
{
    return m_Key.size() >= 4 ? m_Key.substr(0, m_Key.size() - 4) : std::string();
}

std::string ModelData::LevelFileName(const std::string& fileName, int n)
{
    std::string name = PathGetFileName(fileName);
    std::string directory = name.size() == fileName.size() ? std::string() : PathGetDirectory(fileName) + "/";
    char suffix[16];
    snprintf(suffix, sizeof(suffix), "%s%d", "_LOD", n);
    // Only the name part is searched, so a dot in a directory is not taken for an extension. Level
    // 1 of "units/tank.x" is "units/tank_LOD1.x", of "units/tank" it is "units/tank_LOD1".
    if (name.find('.') == std::string::npos)
        return directory + name + suffix;
    return directory + PathGetBaseName(fileName) + suffix + "." + PathGetExtension(fileName);
}

ModelData::~ModelData()
{
    Clear();
}

void ModelData::Clear()
{
    // The lists go first because they and their meshes point at the frames. Every frame then
    // leaves its parent before any frame is destroyed, as a parent may come earlier in the vector
    // than its children.
    m_MeshLists.clear();
    for (auto& frame : m_Frames)
        frame->SetParent(nullptr);
    m_Frames.clear();
    m_AnimSets.clear();
}

void ModelData::ProcessObject(bool createLists, const XObject& object, NamedFrame* parent, Walk& walk)
{
    if (object.m_Template == "Frame") {
        // A frame with so long a name is left out and its children hang on its parent instead.
        if (object.m_Name.size() > 511) {
            for (const XObject& child : object.m_Children)
                ProcessObject(createLists, child, parent, walk);
            return;
        }
        auto frame = std::make_unique<NamedFrame>();
        frame->m_Name = object.m_Name;
        frame->SetParent(parent);
        NamedFrame* current = frame.get();
        // Stored before its children are visited, so m_Frames is in depth-first file order, the
        // order ProcessLodObject counts in.
        m_Frames.push_back(std::move(frame));
        for (const XObject& child : object.m_Children)
            ProcessObject(createLists, child, current, walk);
    } else if (object.m_Template == "FrameTransformMatrix") {
        // A matrix outside any frame lands on the root, since the walk starts with m_Root as
        // parent.
        ReadFrameMatrix(object, *parent, walk.m_FileName);
    } else if (object.m_Template == "Mesh") {
        auto mesh = std::make_unique<Mesh>();
        if (!mesh->LoadFromXof(walk.m_FileName.c_str(), walk.m_MeshCounter,
                               XFileObject{&object, walk.m_pFile}, walk.m_bCollision)) {
            // A failure does not stop the walk; the flag makes the whole load fail at the end. The
            // counter moves on every path, so a mesh's number is its place among the meshes
            // visited.
            ++walk.m_MeshCounter;
            walk.m_bOk = false;
            return;
        }
        if (createLists) {
            auto list = std::make_unique<ModelMeshList>();
            // SetLod appends when the slot is past the end, so without this empty slot 0 a mesh
            // meant for slot 1 would land in slot 0.
            if (walk.m_Slot == 1)
                list->SetLod(0, nullptr);
            m_MeshLists.push_back(std::move(list));
        }
        if (walk.m_ListIndex >= m_MeshLists.size()) {
            walk.m_bOk = false; // a level file with more meshes than lists
            ++walk.m_MeshCounter;
            return;
        }
        ModelMeshList& list = *m_MeshLists[walk.m_ListIndex];
        mesh->SetFrame(parent);
        // Must be worked out before SetLod changes the size: a slot past the end means the mesh is
        // appended, at the index equal to the present size.
        list.m_CollisionSlot =
            int32_t(list.m_Lods.size() > size_t(walk.m_Slot) ? walk.m_Slot : list.m_Lods.size());
        list.m_pFrame = parent;
        list.SetLod(walk.m_Slot, std::move(mesh));
        ++walk.m_ListIndex;
        ++walk.m_MeshCounter;
    } else if (object.m_Template == "AnimationSet") {
        auto record = std::make_unique<AnimSetRecord>();
        // Sets are numbered from 1. One that cannot be created is dropped without failing the
        // model, and the next set takes its number.
        if (record->CreateFromX(object, walk.m_FileName, int(m_AnimSets.size()) + 1))
            m_AnimSets.push_back(std::move(record));
    }
}

void ModelData::ProcessLodObject(const XObject& object, Walk& walk)
{
    // Once the frames have run out the rest of the file is ignored, so the warning appears once
    // per file.
    if (walk.m_bOutOfFrames)
        return;
    const std::vector<NamedFrame*>& frames = *walk.m_pCursorFrames;
    if (object.m_Template == "Frame") {
        // The cursor starts at 0, the root, and moves on one for each frame met, so the file's
        // second frame is matched with index 2. Names are not compared, and matrices and animation
        // sets in level files are not read.
        ++walk.m_Cursor;
        if (walk.m_Cursor >= frames.size()) {
            LogWarning("Model: Out of frame space. (LOD hierarchies probably do not match up.)\n");
            walk.m_bOutOfFrames = true;
            walk.m_bOk = false;
            return;
        }
        for (const XObject& child : object.m_Children)
            ProcessLodObject(child, walk);
    } else if (object.m_Template == "Mesh") {
        auto mesh = std::make_unique<Mesh>();
        if (!mesh->LoadFromXof(walk.m_FileName.c_str(), walk.m_MeshCounter,
                               XFileObject{&object, walk.m_pFile}, false)) {
            ++walk.m_MeshCounter;
            walk.m_bOk = false;
            return;
        }
        if (walk.m_ListIndex >= m_MeshLists.size()) {
            ++walk.m_MeshCounter;
            walk.m_bOk = false;
            return;
        }
        mesh->SetFrame(frames[walk.m_Cursor]);
        // The nth mesh of a level file joins the nth list, so level files must keep the primary
        // file's mesh order.
        m_MeshLists[walk.m_ListIndex]->SetLod(walk.m_Slot, std::move(mesh));
        ++walk.m_ListIndex;
        ++walk.m_MeshCounter;
    }
}

bool ModelData::Load(const ModelLoadParams& params)
{
    const std::string name = params.GetFileName();
    m_FileName = name;
    m_Key = params.m_Key;
    // The dictionary key does not include this setting, so data already loaded keeps the slot
    // layout of the setting it was loaded under.
    const int detail = GetRenderSettings().m_ObjectDetail;
    bool loadLODs = params.m_bLoadLODs;
    const std::string level1 = LevelFileName(name, 1);
    std::string primary = name;
    int primarySlot = 0;
    FileSystem* fs = FileSystem::Get();
    if ((params.m_bCollision || loadLODs) && fs && fs->Exists(level1)) {
        primary = level1;
        primarySlot = detail != 0 ? 1 : 0;
    }
    std::vector<XObject> objects;
    if (!OpenXFile(primary, objects)) {
        // The level-1 file did not open: the file itself, without levels.
        bool fallback = primary != name;
        // primarySlot stays as it was, so after this fallback the file's own meshes may sit in
        // slot 1 with slot 0 empty.
        loadLODs = false;
        primary = name;
        if (!fallback || !OpenXFile(name, objects)) {
            LogWarning("[%s] Model load failed.\n", name.c_str());
            return false;
        }
    }
    m_CollisionSlot = primarySlot;
    Walk walk;
    walk.m_FileName = primary;
    walk.m_pFile = &objects;
    walk.m_Slot = primarySlot;
    walk.m_bCollision = params.m_bCollision;
    for (const XObject& object : objects)
        ProcessObject(true, object, &m_Root, walk);
    objects.clear();
    bool ok = walk.m_bOk;

    if (ok && loadLODs) {
        // With _LOD1 as primary, detail 2 has it in slot 1 and adds the file itself in slot 0,
        // _LOD2 in slot 2 and _LOD3 in slot 3; detail 1 stops after _LOD2. Detail 0 has _LOD1 in
        // slot 0 and adds _LOD2 and _LOD3 in slots 1 and 2.
        const int levels = detail == 2 ? 3 : 2;
        int slot = 1;
        int n = detail == 0 ? 2 : 1;
        std::vector<NamedFrame*> cursorFrames{&m_Root};
        for (const auto& frame : m_Frames)
            cursorFrames.push_back(frame.get());
        for (int k = 0; k < levels && ok; ++k) {
            Walk level;
            level.m_Slot = slot;
            if (k == 0 && detail != 0) {
                level.m_FileName = name;
                level.m_Slot = 0;
            } else {
                level.m_FileName = LevelFileName(name, n);
            }
            if (!fs || !fs->Exists(level.m_FileName) || !OpenXFile(level.m_FileName, objects))
                break; // the levels end at the first missing file
            level.m_pFile = &objects;
            level.m_pCursorFrames = &cursorFrames;
            for (const XObject& object : objects)
                ProcessLodObject(object, level);
            objects.clear();
            // A level file that is missing or cannot be parsed merely ends the levels, but one
            // that opens and holds a bad mesh or too many frames fails the whole model.
            ok = level.m_bOk;
            if (detail != 0 && level.m_Slot == 0)
                slot = 1;
            ++slot;
            ++n;
        }
    }
    if (!ok) {
        LogWarning("[%s] Model load failed.\n", name.c_str());
        Clear();
    }
    return ok;
}

bool ModelData::LoadFromMemory(const std::string& name, const char* data, size_t size)
{
    m_FileName = name;
    m_Key = name;
    std::vector<XObject> objects;
    std::string error;
    if (!ReadXFile(data, size, objects, error)) {
        LogWarning("Model: %s: %s\n", name.c_str(), error.c_str());
        LogWarning("[%s] Model load failed.\n", name.c_str());
        return false;
    }
    Walk walk;
    walk.m_FileName = name;
    walk.m_pFile = &objects;
    for (const XObject& object : objects)
        ProcessObject(true, object, &m_Root, walk);
    if (!walk.m_bOk) {
        LogWarning("[%s] Model load failed.\n", name.c_str());
        Clear();
    }
    return walk.m_bOk;
}

ModelData* ModelDictionary::CreateResource(const ModelKey& key, intptr_t param)
{
    // The file comes from the params, not from the key, and they must stay alive for the duration
    // of the call.
    const auto* params = reinterpret_cast<const ModelLoadParams*>(param);
    if (!params)
        return nullptr;
    auto data = std::make_unique<ModelData>();
    if (!data->Load(*params))
        return nullptr;
    // Ownership passes to the dictionary, which gives the data back to DestroyResource.
    return data.release();
}

void ModelDictionary::DestroyResource(ModelData* resource)
{
    delete resource;
}

bool InitModelSystem()
{
    if (!InitAnimSetDictionary()) {
        LogWarning("InitModelSystem: no animation set dictionary\n");
        return false;
    }
    // An existing dictionary is kept, so calling this again does no harm to loaded models.
    if (!g_pModelDictionary)
        g_pModelDictionary = std::make_unique<ModelDictionary>();
    return true;
}

void ShutdownModelSystem()
{
    g_pModelDictionary.reset();
    ShutdownAnimSetDictionary();
}

ModelDictionary* GetModelDictionary()
{
    // The result is still null when the animation set dictionary cannot be made.
    if (!g_pModelDictionary)
        InitModelSystem();
    return g_pModelDictionary.get();
}

ModelDictionary* FindModelDictionary()
{
    return g_pModelDictionary.get();
}
