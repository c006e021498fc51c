/*
 * Turns shared ModelData into a drawable instance with its own frame tree, meshes and animation
 * records. The load functions first unload, then obtain data from the Model Dictionary or from
 * memory, and CopyFromData rebuilds the instance from it. Animation runs through m_Outputs:
 * BuildAnimOutputs splits frame matrices into keys, CreateController registers pointers to those
 * keys, and ApplyAnimOutputs writes them back into the frames. Those pointers stay good only until
 * m_Outputs is rebuilt or cleared, so a controller must not be advanced after an unload. Draw
 * reads the frames' to-root matrices and draws each mesh in an opaque and a translucent pass.
 */
#include "engine/render/Model.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/AnimSet.h"
#include "engine/render/EffectParams.h"
#include "engine/render/MatrixHelpers.h"
#include "engine/render/ModelData.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderEffect.h"

#include <epoxy/gl.h>
#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The frame's matrix into the space of ancestor (local matrices multiplied
// from the frame upwards); identity for the ancestor itself.
Mat4 MatrixToAncestor(const Frame* frame, const Frame* ancestor)
{
    Mat4 out;
    // A null frame gives identity. When ancestor is not on the parent chain, the walk runs to the
    // top and the result is relative to the topmost frame's parent space.
    for (const Frame* p = frame; p && p != ancestor; p = p->GetParent()) {
        Mat4 next;
        Mat4Multiply(next, p->GetToParentMatrix(), out);
        out = next;
    }
    return out;
}

Mat4 SceneMatrix(const SceneParams& scene, int index)
{
    Mat4 m;
    // A scene without a value at this index leaves the default matrix.
    if (const uint8_t* bytes = scene.GetValueBytes(index))
        memcpy(m.m, bytes, sizeof(m.m));
    return m;
}

} // namespace

// ---- ModelMeshList ----

ModelMeshList::~ModelMeshList()
{
    m_Lods.clear();
    SafeRelease(m_pEffect);
}

Mesh* ModelMeshList::GetMesh(int slot) const
{
    // An empty or out-of-range slot falls back to slot 1, not slot 0. With slots {A, B}, slot 5
    // gives B; with {A} alone it gives null.
    if (slot >= 0 && size_t(slot) < m_Lods.size() && m_Lods[size_t(slot)])
        return m_Lods[size_t(slot)].get();
    return m_Lods.size() > 1 ? m_Lods[1].get() : nullptr;
}

int ModelMeshList::GetActiveSlot() const
{
    // Slot 0 is also the answer for an empty list, and slot 1 may hold no mesh, so GetActiveMesh
    // checks the range and can still return null.
    return GetRenderSettings().m_ObjectDetail != 0 && m_Lods.size() > 1 ? 1 : 0;
}

Mesh* ModelMeshList::GetActiveMesh() const
{
    size_t slot = size_t(GetActiveSlot());
    return slot < m_Lods.size() ? m_Lods[slot].get() : nullptr;
}

void ModelMeshList::SetLod(int slot, std::unique_ptr<Mesh> mesh)
{
    if (slot < 0)
        return;
    // A slot past the end is appended, not placed at its number: slot 5 on a list of two lands in
    // slot 2. The return value of neither this nor SetLodFromFile tells the caller where it went.
    if (size_t(slot) >= m_Lods.size())
        m_Lods.push_back(std::move(mesh));
    else
        m_Lods[size_t(slot)] = std::move(mesh);
}

bool ModelMeshList::AddLodFromFile(const char* path, bool collision)
{
    // Each call adds the next level after the ones already held.
    return SetLodFromFile(int(m_Lods.size()), path, collision);
}

bool ModelMeshList::SetLodFromFile(int slot, const char* path, bool collision)
{
    // The mesh is loaded before the list is touched, so a failed load leaves the slot's former
    // mesh in place.
    auto mesh = std::make_unique<Mesh>();
    if (!mesh->Load(path, collision))
        return false;
    SetLod(slot, std::move(mesh));
    return true;
}

const Sphere& ModelMeshList::GetBoundingSphere() const
{
    // The result is a reference, so a list without an active mesh needs a sphere that outlives the
    // call.
    static const Sphere kNone;
    const Mesh* mesh = GetActiveMesh();
    return mesh ? mesh->GetBoundingSphere() : kNone;
}

const Sphere& ModelMeshList::GetCollisionSphere() const
{
    static const Sphere kNone;
    const Mesh* mesh = GetCollisionMesh();
    return mesh ? mesh->GetBoundingSphere() : kNone;
}

void ModelMeshList::SetEffect(ShaderEffect* effect)
{
    // The new reference is taken before the old one is dropped, so setting the effect already held
    // cannot destroy it in between. Meshes put into the list later do not receive the effect from
    // here.
    if (effect)
        effect->AddRef();
    SafeRelease(m_pEffect);
    m_pEffect = effect;
    for (auto& mesh : m_Lods)
        if (mesh)
            mesh->SetEffect(effect);
}

void ModelMeshList::SetParamBlock(EffectParams* block)
{
    // The list keeps no copy of the pointer; only meshes present now are given the block.
    for (auto& mesh : m_Lods)
        if (mesh)
            mesh->SetParamBlock(block);
}

bool ModelMeshList::CopyFrom(const ModelMeshList& source, bool collision)
{
    m_Lods.clear();
    m_LodValues = source.m_LodValues;
    m_LodIndex = source.m_LodIndex;
    m_CollisionSlot = source.m_CollisionSlot;
    bool ok = true;
    for (const auto& dataMesh : source.m_Lods) {
        // Empty slots are copied as empty, because m_LodIndex and m_CollisionSlot are slot numbers
        // and would point at other meshes if the list closed up.
        if (!dataMesh || !dataMesh->GetData()) {
            m_Lods.push_back(nullptr);
            continue;
        }
        // The key finds the shared data that the source holds.
        auto mesh = std::make_unique<Mesh>();
        // A failed mesh also leaves an empty slot and the loop goes on, so the list always ends
        // with as many slots as its source. Frames are not set here; CopyFromData does that.
        if (!mesh->Load(dataMesh->GetData()->GetName().c_str(), collision)) {
            ok = false;
            mesh.reset();
        }
        m_Lods.push_back(std::move(mesh));
    }
    return ok;
}

void ModelMeshList::SetTransformParams(const SceneParams& scene)
{
    if (m_LodIndex < 0 || size_t(m_LodIndex) >= m_Lods.size() || !m_Lods[size_t(m_LodIndex)])
        return;
    Mesh& mesh = *m_Lods[size_t(m_LodIndex)];
    // The world matrix comes from the active mesh's frame, while the bindings written belong to
    // the mesh at m_LodIndex; the two can be different slots. Without an active mesh or a frame,
    // the world matrix is the default one.
    const Mesh* active = GetActiveMesh();
    const Frame* frame = active ? active->GetFrame() : nullptr;
    Mat4 world = frame ? frame->GetToRootMatrix() : Mat4();
    Mat4 view = SceneMatrix(scene, SceneParams::VIEW);
    Mat4 projection = SceneMatrix(scene, SceneParams::PROJECTION);
    for (int i = 0; i < mesh.GetMaterialCount(); ++i)
        mesh.GetBinding(i)->GetTransforms().SetWorld(world, view, projection);
}

void CollectFramesByPrefix(const std::vector<std::unique_ptr<NamedFrame>>& frames, const char* prefix,
                           std::vector<NamedFrame*>& out)
{
    if (!prefix)
        return;
    // Case is ignored, and an empty prefix matches every frame. Matches are appended to what out
    // already holds, and the pointers remain owned by the frames vector.
    size_t length = strlen(prefix);
    for (const auto& frame : frames)
        if (strncasecmp(frame->m_Name.c_str(), prefix, length) == 0)
            out.push_back(frame.get());
}

// ---- Model ----

Model::Model() = default;

Model::~Model()
{
    Unload();
}

const std::string& Model::GetFileName() const
{
    static const std::string kNone;
    return m_pData ? m_pData->m_FileName : kNone;
}

void Model::Unload()
{
    // A generation number noted before an unload or a copy no longer matches afterwards. A
    // successful load raises it twice, once here and once in CopyFromData.
    ++m_Generation;
    // Outputs and meshes point at frames, so they go before the frames do.
    m_Outputs.clear();
    m_AnimSets.clear();
    m_MeshLists.clear();
    // Every frame is unlinked before the first one is destroyed, so no destructor runs while the
    // model's frames still refer to each other.
    for (auto& frame : m_Frames)
        frame->SetParent(nullptr);
    m_Frames.clear();
    // Data from LoadFromMemory never came from the dictionary and must not be released there. The
    // key is read from the data itself, so this has to come before m_pData is cleared.
    if (m_pData && m_bFromDictionary) {
        if (ModelDictionary* dictionary = FindModelDictionary())
            dictionary->Release(ModelKey{m_pData->m_Key});
    }
    m_pData = nullptr;
    m_bFromDictionary = false;
    m_pOwnData.reset();
}

bool Model::Load(const char* name, bool collision, AnimController** controllerOut, bool loadLODs)
{
    return LoadWithDistances(name, {kFloatMax}, collision, controllerOut, loadLODs);
}

bool Model::LoadWithDistances(const char* name, const std::vector<float>& lodDistances, bool collision,
                              AnimController** controllerOut, bool loadLODs)
{
    // An empty name still unloads, so after any failed load the model is empty instead of keeping
    // its former content.
    if (!name || !*name) {
        Unload();
        LogWarning("Model::Load: no file name\n");
        return false;
    }
    ModelLoadParams params;
    // The distances are not part of the key; LoadFromParams keeps them on this instance.
    params.m_Key = ModelLoadParams::MakeKey(name, collision, loadLODs);
    params.m_bCollision = collision;
    params.m_bLoadLODs = loadLODs;
    params.m_LodDistances = lodDistances;
    return LoadFromParams(params, controllerOut);
}

bool Model::LoadFromParams(const ModelLoadParams& params, AnimController** controllerOut)
{
    Unload();
    if (controllerOut)
        *controllerOut = nullptr;
    // The parameters travel as a pointer in an integer and live on the caller's stack, so they are
    // valid only during this call.
    ModelData* data =
        GetModelDictionary()->Acquire(ModelKey{params.m_Key}, reinterpret_cast<intptr_t>(&params), nullptr);
    if (!data)
        return false;
    // Both members are set before the copy, so that when CopyFromData fails, its Unload gives the
    // dictionary reference back.
    m_pData = data;
    m_bFromDictionary = true;
    m_LodDistances = params.m_LodDistances;
    return CopyFromData(*data, params.m_bCollision, controllerOut);
}

bool Model::LoadFromMemory(const char* name, const char* data, size_t size)
{
    Unload();
    auto own = std::make_unique<ModelData>();
    // The data is handed to the model only after it was read successfully; on failure own frees it
    // and the model stays unloaded.
    if (!own->LoadFromMemory(name ? name : "", data, size))
        return false;
    m_pOwnData = std::move(own);
    m_pData = m_pOwnData.get();
    return CopyFromData(*m_pData, false, nullptr);
}

bool Model::CopyFromData(const ModelData& data, bool collision, AnimController** controllerOut)
{
    ++m_Generation;
    m_Root.GetToParentMatrix() = data.m_Root.GetToParentMatrix();
    m_Root.SetUserData(data.m_Root.GetUserData());
    m_Root.m_Name = data.m_Root.m_Name;
    m_Root.m_OutputIndex = data.m_Root.m_OutputIndex;
    // Copies are pushed in source order, so m_Frames[j] stands for data.m_Frames[j]. copyOf relies
    // on this, which needs m_Frames empty at the start and no added frame until the lists are
    // done.
    for (const auto& source : data.m_Frames) {
        auto frame = std::make_unique<NamedFrame>();
        frame->GetToParentMatrix() = source->GetToParentMatrix();
        frame->SetUserData(source->GetUserData());
        frame->m_Name = source->m_Name;
        frame->m_OutputIndex = source->m_OutputIndex;
        m_Frames.push_back(std::move(frame));
    }
    // The model frame standing for a data frame (the root for the data root).
    auto copyOf = [&](const Frame* dataFrame) -> NamedFrame* {
        if (dataFrame == &data.m_Root)
            return &m_Root;
        for (size_t j = 0; j < data.m_Frames.size(); ++j)
            if (data.m_Frames[j].get() == dataFrame)
                return m_Frames[j].get();
        return nullptr;
    };
    // Parents are linked in a second pass because a child may come before its parent in the list.
    // A data frame without a parent stays without one.
    for (size_t i = 0; i < data.m_Frames.size(); ++i)
        m_Frames[i]->SetParent(copyOf(data.m_Frames[i]->GetParent()));

    bool ok = true;
    for (const auto& source : data.m_MeshLists) {
        auto list = std::make_unique<ModelMeshList>();
        // CopyFrom stands left of && so that it still runs after an earlier list has failed.
        ok = list->CopyFrom(*source, collision) && ok;
        // Each mesh hangs on the copy of its own data mesh's frame, so the
        // collision slot sits where its file put it whatever is drawn.
        for (size_t slot = 0; slot < list->m_Lods.size(); ++slot) {
            if (!list->m_Lods[slot])
                continue;
            const Mesh* dataMesh = source->m_Lods[slot].get();
            NamedFrame* frame = copyOf(dataMesh ? dataMesh->GetFrame() : nullptr);
            list->m_Lods[slot]->SetFrame(frame ? frame : &m_Root);
        }
        list->m_pFrame = copyOf(source->m_pFrame);
        if (!list->m_pFrame)
            list->m_pFrame = &m_Root;
        m_MeshLists.push_back(std::move(list));
    }
    for (const auto& source : data.m_AnimSets) {
        auto record = std::make_unique<AnimSetRecord>();
        // A set that cannot be acquired is left out without failing the load.
        if (record->AcquireByName(source->GetKey()))
            m_AnimSets.push_back(std::move(record));
    }
    ApplyOriginFrame();
    // Only the first set's flag is tested, but FinalizeAnimSets marks every set, including those
    // the file does not name or when there is no file. That keeps the file from being read again
    // for a set already marked.
    if (!m_AnimSets.empty() && m_AnimSets[0]->GetUnique() && !m_AnimSets[0]->GetUnique()->m_bFinalised) {
        const std::string& file = data.m_FileName;
        std::string name = PathGetFileName(file);
        // Equal lengths mean the path has no directory part. For "a.x" both are 3, so the
        // directory stays empty and the path gets no leading slash; "ships/a.x" has 9 against 3
        // and keeps its directory.
        std::string directory = name.size() == file.size() ? std::string() : PathGetDirectory(file) + "/";
        ParseKeyframeFile((directory + PathGetBaseName(file) + ".cbkeys").c_str());
        FinalizeAnimSets();
    }
    BuildAnimOutputs();
    m_Root.UpdateWorld();
    // The failure is acted on only here, so one Unload takes back everything built above. It may
    // also free data, which must not be used after it.
    if (!ok) {
        Unload();
        return false;
    }
    // The caller owns the controller. It can be null although the load returns true, when its Init
    // fails.
    if (controllerOut)
        *controllerOut = CreateController();
    return true;
}

void Model::ApplyOriginFrame()
{
    // A frame named "origin" only switches this step on; the offset itself comes from the root's
    // last child.
    if (FindFrameIndex("origin", 4) < 0 || !m_Root.GetFirstChild())
        return;
    auto frame = std::make_unique<NamedFrame>();
    NamedFrame* centre = frame.get();
    m_Frames.push_back(std::move(frame));
    // The to-root matrix inverted below must reflect the links just made.
    m_Root.UpdateWorld();
    // SetParent changes the sibling links, so the children are gathered before any of them is
    // moved.
    std::vector<Frame*> children;
    for (Frame* child = m_Root.GetFirstChild(); child; child = child->GetNextSibling())
        children.push_back(child);
    // With an identity root and the last child at (5, 0, 0), the new frame shifts by (-5, 0, 0):
    // that child lands on the origin and a sibling at (7, 0, 0) lands at (2, 0, 0).
    Mat4Inverse(centre->GetToParentMatrix(), children.back()->GetToRootMatrix());
    for (Frame* child : children)
        child->SetParent(centre);
    // Linked last, so the new frame was never among the children gathered above.
    centre->SetParent(&m_Root);
}

void Model::FinalizeAnimSets()
{
    for (const auto& record : m_AnimSets)
        if (AnimSetRecord::UniqueAnimationSet* unique = record->GetUnique())
            unique->m_bFinalised = true;
}

int Model::FindFrameIndex(const char* name, unsigned logLevel) const
{
    // The first match wins when names repeat, ignoring case. The root is not in m_Frames and is
    // never found; a null name finds nothing but is still logged.
    for (size_t i = 0; name && i < m_Frames.size(); ++i)
        if (strcasecmp(m_Frames[i]->m_Name.c_str(), name) == 0)
            return int(i);
    LogWarningLevel(logLevel, "[%s] Requested frame does not exist (%s).\n", GetFileName().c_str(),
                    name ? name : "");
    return -1;
}

NamedFrame* Model::FindFrame(const char* name, unsigned logLevel) const
{
    int index = FindFrameIndex(name, logLevel);
    return index < 0 ? nullptr : m_Frames[size_t(index)].get();
}

int Model::IndexOfFrame(const Frame* frame) const
{
    for (size_t i = 0; i < m_Frames.size(); ++i)
        if (m_Frames[i].get() == frame)
            return int(i);
    return -1;
}

void Model::BuildAnimOutputs()
{
    m_Outputs.clear();
    for (auto& frame : m_Frames)
        frame->m_OutputIndex = -1;
    for (const auto& record : m_AnimSets) {
        const AnimSet* set = record->GetSet();
        if (!set)
            continue;
        for (const AnimTrack& track : set->GetTracks()) {
            int index = FindFrameIndex(track.m_Name.c_str(), 4);
            if (index < 0)
                continue;
            NamedFrame& frame = *m_Frames[size_t(index)];
            // When two sets animate the same frame, each adds an output and the frame keeps the
            // later index. If both name "wing" first, outputs 0 and 1 exist, the index is 1,
            // CreateController registers output 1 for both sets, and ApplyAnimOutputs writes it
            // after output 0.
            frame.m_OutputIndex = int32_t(m_Outputs.size());
            AnimOutput output;
            output.m_pFrame = &frame;
            const Mat4& m = frame.GetToParentMatrix();
            for (int i = 0; i < 3; ++i)
                output.m_Key.m_Translation[i] = m(3, i);
            Mat3 rotation;
            float sum = 0.0f;
            for (int row = 0; row < 3; ++row) {
                // The length of a matrix row is that axis's scale, and dividing by it leaves the
                // rotation: row (0, 2, 0) gives scale 2 and (0, 1, 0). A zero row stays zero
                // instead of dividing by zero.
                float length =
                    std::sqrt(m(row, 0) * m(row, 0) + m(row, 1) * m(row, 1) + m(row, 2) * m(row, 2));
                output.m_Key.m_Scale[row] = length;
                sum += length;
                for (int col = 0; col < 3; ++col)
                    rotation(row, col) = length > 0.0f ? m(row, col) / length : 0.0f;
            }
            Quat q;
            // With all three scales near zero no rotation can be recovered, so q keeps its default
            // value.
            if (sum > 3.5762787e-7f)
                QuatFromMat3(q, rotation);
            output.m_Key.m_Rotation[0] = q.x;
            output.m_Key.m_Rotation[1] = q.y;
            output.m_Key.m_Rotation[2] = q.z;
            output.m_Key.m_Rotation[3] = q.w;
            m_Outputs.push_back(output);
        }
    }
}

AnimController* Model::CreateController()
{
    auto controller = std::make_unique<AnimController>();
    if (!controller->Init(kSRTKeyDecl, int(m_Outputs.size()), 3))
        return nullptr;
    for (const auto& record : m_AnimSets) {
        AnimSet* set = record->GetSet();
        if (!set)
            continue;
        controller->RegisterAnimSet(set);
        for (const AnimTrack& track : set->GetTracks()) {
            int index = FindFrameIndex(track.m_Name.c_str(), 4);
            if (index < 0)
                continue;
            const NamedFrame& frame = *m_Frames[size_t(index)];
            // BuildAnimOutputs must have run on the same sets and frames: it makes the same name
            // lookups, so every frame found here has a valid output index. The controller gets the
            // address of a key inside m_Outputs, which therefore must not grow afterwards.
            controller->RegisterAnimOutput(
                frame.m_Name.c_str(), &m_Outputs[size_t(frame.m_OutputIndex)].m_Key, int(sizeof(SRTKey)));
        }
    }
    return controller.release();
}

void Model::ApplyAnimOutputs()
{
    for (AnimOutput& output : m_Outputs) {
        const SRTKey& key = output.m_Key;
        Mat4 m;
        // The reverse of the split in BuildAnimOutputs: rotation first, then each row times its
        // scale, then the translation in row 3. Scaling the rows keeps the translation out of the
        // scale.
        Mat4FromQuat(m, Quat(key.m_Rotation[0], key.m_Rotation[1], key.m_Rotation[2], key.m_Rotation[3]));
        Mat4ScaleRows(m, Vec3(key.m_Scale[0], key.m_Scale[1], key.m_Scale[2]));
        for (int i = 0; i < 3; ++i)
            m(3, i) = key.m_Translation[i];
        // Through the accessor: the frame's pending world matrix is settled first.
        output.m_pFrame->GetToParentMatrix() = m;
    }
}

void Model::ComputeBoundingSphere(Sphere& out) const
{
    ComputeSphere(out, false);
}

void Model::ComputeCollisionSphere(Sphere& out) const
{
    ComputeSphere(out, true);
}

Mat4 Model::GetFrameToModel(const Frame* frame) const
{
    return MatrixToAncestor(frame ? frame : &m_Root, &m_Root);
}

void Model::ComputeSphere(Sphere& out, bool collision) const
{
    size_t count = m_MeshLists.size();
    // The array below has a fixed size, so mesh lists beyond the limit do not count towards the
    // sphere.
    if (count > size_t(kMaxMeshes)) {
        LogWarning("Number of model meshes exceeds MAX_MESHES (%i)\n", kMaxMeshes);
        count = size_t(kMaxMeshes);
    }
    Sphere spheres[kMaxMeshes];
    for (size_t i = 0; i < count; ++i) {
        const ModelMeshList& list = *m_MeshLists[i];
        const Mesh* mesh = collision ? list.GetCollisionMesh() : list.GetActiveMesh();
        const Sphere& local = collision ? list.GetCollisionSphere() : list.GetBoundingSphere();
        // The walk stops below the root, so the root's own matrix is left out and the sphere is in
        // model space, wherever the model has been placed.
        Mat4 toRoot = MatrixToAncestor(mesh && mesh->GetFrame() ? mesh->GetFrame() : &m_Root, &m_Root);
        Mat4TransformPoint(spheres[i].center, toRoot, local.center);
        spheres[i].radius = local.radius;
    }
    BoundingSphereOfSpheres(out, spheres, int(count));
}

void Model::RebindMaterials()
{
    for (const auto& list : m_MeshLists)
        for (const auto& mesh : list->m_Lods) {
            if (!mesh || !mesh->GetData())
                continue;
            mesh->BindParamBlocks();
            mesh->BindMaterialEffects();
            mesh->BindParamBlocks();
        }
}

void Model::SetOverrideEffect(ShaderEffect* effect, EffectParams* block)
{
    for (const auto& list : m_MeshLists) {
        if (!list)
            continue;
        // A null effect ends the override: it is first taken off every list, then RebindMaterials
        // lets the meshes bind from their own materials again. The block is ignored in that case.
        list->SetEffect(effect);
        if (effect)
            list->SetParamBlock(block);
    }
    if (!effect)
        RebindMaterials();
}

void Model::DetachForeignChildren()
{
    // Frames that hang on this model but are not in m_Frames are gathered first, since detaching
    // one during the walk would break the sibling chain. They are only unlinked, not destroyed,
    // and keep their own children.
    std::vector<Frame*> foreign;
    auto collect = [&](const Frame& frame) {
        for (Frame* child = frame.GetFirstChild(); child; child = child->GetNextSibling())
            if (IndexOfFrame(child) < 0)
                foreign.push_back(child);
    };
    collect(m_Root);
    for (const auto& frame : m_Frames)
        collect(*frame);
    for (Frame* frame : foreign)
        frame->SetParent(nullptr);
}

void Model::Draw(const SceneParams& sceneParams, bool drawGlows)
{
    Mat4 view = SceneMatrix(sceneParams, SceneParams::VIEW);
    Mat4 projection = SceneMatrix(sceneParams, SceneParams::PROJECTION);
    for (const auto& list : m_MeshLists) {
        // Drawing takes slot 0 whatever the detail setting or m_LodIndex says; slot 1 is used only
        // when slot 0 is empty.
        Mesh* mesh = list->m_Lods.empty() ? nullptr : list->m_Lods[0].get();
        if (!mesh) {
            LogWarning("NULL lodmesh.  Was \"loadLODs\" specified?\n");
            mesh = list->m_Lods.size() > 1 ? list->m_Lods[1].get() : nullptr;
            if (!mesh)
                continue;
        }
        // The two passes are made per mesh, so translucent parts of one list are drawn before the
        // opaque parts of the next.
        DrawMesh(*mesh, view, projection, false, drawGlows);
        DrawMesh(*mesh, view, projection, true, drawGlows);
    }
}

void Model::DrawMesh(Mesh& mesh, const Mat4& view, const Mat4& projection, bool translucentPass,
                     bool drawGlows)
{
    const Frame* frame = mesh.GetFrame() ? mesh.GetFrame() : &m_Root;
    // Unlike GetFrameToModel, this matrix includes the root's own, which places the model in the
    // world.
    const Mat4& world = frame->GetToRootMatrix();
    for (int i = 0; i < mesh.GetMaterialCount(); ++i) {
        MaterialBinding* binding = mesh.GetBinding(i);
        ShaderEffect* effect = binding->GetEffect();
        if (!effect)
            continue;
        if (!drawGlows && (effect->FindParameter("EngineGlow") || effect->FindParameter("RededoEngineGlow")))
            continue;
        EffectParams* block = binding->GetParamBlock();
        const uint8_t flags = block ? block->GetFlags() : 0;
        // Either the effect or the low two flag bits can make a material translucent. Flags 0x2 on
        // a non-transparent effect give opaque = false, so it is skipped when translucentPass is
        // false and drawn when it is true. Each material thus belongs to exactly one of the two
        // passes.
        const bool opaque = !effect->IsTransparent() && (flags & 0x3) == 0;
        if (opaque == translucentPass)
            continue;
        TransformParams& transforms = binding->GetTransforms();
        transforms.SetWorld(world, view, projection);
        unsigned passes = effect->Begin();
        for (unsigned pass = 0; pass < passes; ++pass) {
            // A pass that did not begin is skipped without EndPass, while End still closes the
            // Begin above.
            if (!effect->BeginPass(pass))
                continue;
            // Both parameter sets are given inside the pass and have to be in place before
            // CommitChanges and the draw.
            effect->SetParams(&transforms);
            if (block)
                effect->SetParams(block);
            effect->CommitChanges();
            if (translucentPass && GetRenderSettings().m_ShaderLevel != 0 &&
                (flags & EffectParams::FLAG_STANDARD_MATERIAL)) {
                // Coming after BeginPass, this takes effect over blend state the pass may have
                // set. A source alpha of 0.25 mixes a quarter of the new colour with three
                // quarters of what is already there.
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            // The material index doubles as the attribute id of the faces that use it.
            mesh.DrawSubset(i);
            effect->EndPass();
        }
        effect->End();
    }
}

// ---- Callback keys ----

void Model::ParseKeyframeFile(const char* path)
{
    ScriptReader reader;
    // A model need not have this file, so failing to open it is not logged.
    if (!path || !reader.Open(path))
        return;
    int status = SCRIPT_OK;
    ScriptEntry entry;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            break;
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        // Only the first such block at the top level is read. Other blocks are skipped whole, so
        // one nested inside them is not found.
        if (strcasecmp(entry.m_Key, "cbkeys") == 0) {
            status = ParseCallbackKeys(reader);
            break;
        }
        status = reader.SkipBlock(1);
        if (status != SCRIPT_OK)
            break;
    }
    if (status != SCRIPT_OK && status != SCRIPT_END)
        LogWarning("Model::ParseKeyframeFile: error parsing %s\n", path);
}

int Model::ParseCallbackKeys(ScriptReader& reader)
{
    std::string animName;
    std::vector<CallbackKeyRecord> keys;
    bool overflowLogged = false;
    ScriptEntry entry;
    int status = SCRIPT_OK;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK || entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_VALUE) {
            if (strcasecmp(entry.m_Key, "anim") == 0)
                animName = entry.m_Value;
            continue;
        }
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        const bool isKey = strcasecmp(entry.m_Key, "cbkey") == 0;
        // Keys beyond the limit are skipped like unknown blocks, so parsing stays in step with the
        // file; the warning comes once however many are dropped.
        if (!isKey || keys.size() >= size_t(kMaxCallbackKeys)) {
            if (isKey && !overflowLogged) {
                LogWarning("Model::ParseCallbackKeys: max keys\n");
                overflowLogged = true;
            }
            status = reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                break;
            continue;
        }
        // A missing name or time leaves the record's default, a repeated one overwrites the
        // earlier, and text that is not a number gives time 0.
        CallbackKeyRecord key;
        for (;;) {
            status = reader.ReadEntry(entry);
            if (status != SCRIPT_OK || entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
                break;
            if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
                status = reader.SkipBlock(1);
                if (status != SCRIPT_OK)
                    break;
            } else if (entry.m_Kind == SCRIPT_ENTRY_VALUE) {
                if (strcasecmp(entry.m_Key, "name") == 0)
                    key.m_Name = entry.m_Value;
                else if (strcasecmp(entry.m_Key, "time") == 0)
                    key.m_Time = float(atof(entry.m_Value));
            }
        }
        // A read error leaves only the inner loop, so the key begun is still kept before the check
        // below ends the outer one.
        keys.push_back(key);
        if (status != SCRIPT_OK)
            break;
    }
    // This runs after a read error too, so the keys gathered up to then are still applied while
    // the status goes back to the caller.
    if (animName.empty()) {
        LogWarning("Model::ParseCallbackKeys: no anim\n");
    } else if (keys.empty()) {
        LogWarning("Model::ParseCallbackKeys: no keys\n");
    } else {
        AnimSetRecord::UniqueAnimationSet* found = nullptr;
        for (const auto& record : m_AnimSets) {
            AnimSetRecord::UniqueAnimationSet* unique = record->GetUnique();
            // Only this model's sets are searched, ignoring case, and the first match takes the
            // keys. They are passed from a local vector that ends with this function.
            if (unique && unique->m_pSet &&
                strcasecmp(unique->m_pSet->GetName().c_str(), animName.c_str()) == 0) {
                found = unique;
                break;
            }
        }
        if (!found)
            LogWarning("Model::ParseCallbackKeys: anim not found: %s\n", animName.c_str());
        else
            found->Load_Finalize(keys.data(), keys.size());
    }
    return status;
}
