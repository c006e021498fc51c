/*
 * Presents a model to the battle world in two ways: as a flat list of drawable parts, and as
 * geometry for bounds, ray and triangle queries in model space. Refresh builds the parts, one for
 * each material with an effect. To draw, PrepareDraw stores the transforms first; then, inside an
 * open pass of the part's effect, BindPartParams comes before DrawPart. The queries take mesh 0
 * for the collision mesh and 1 for the active mesh, and the bounds of mesh 0 are cached until the
 * model or one of the frames involved changes.
 */
#include "engine/fx/battle/SceneModelAdapter.h"

#include "engine/core/MathOps.h"
#include "engine/fx/battle/SceneEffectAdapter.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"

#include <algorithm>
#include <cstring>

SceneModelAdapter::SceneModelAdapter(Model* model) : m_pModel(model)
{
    Refresh();
}

SceneModelAdapter::~SceneModelAdapter() = default;

// Parts hold plain pointers to meshes and effect adapters, so this must run again after the
// model's meshes or material effects change. It destroys the old adapters, which ends the life of
// pointers returned by GetPartEffect.
void SceneModelAdapter::Refresh()
{
    m_Cache.m_bValid = false;
    m_Parts.clear();
    m_Effects.clear();
    if (!m_pModel)
        return;
    for (const auto& list : m_pModel->GetMeshLists()) {
        // What Model::Draw draws: slot 0, else slot 1.
        Mesh* mesh = list->m_Lods.empty() ? nullptr : list->m_Lods[0].get();
        if (!mesh && list->m_Lods.size() > 1)
            mesh = list->m_Lods[1].get();
        if (!mesh)
            continue;
        for (int i = 0; i < mesh->GetMaterialCount(); ++i) {
            MaterialBinding* binding = mesh->GetBinding(i);
            ShaderEffect* effect = binding->GetEffect();
            // Materials without an effect make no part, so a part's index is not its material
            // index; m_Material keeps the latter.
            if (!effect)
                continue;
            SceneEffectAdapter* adapter = nullptr;
            for (const auto& known : m_Effects)
                if (known->GetEffect() == effect)
                    adapter = known.get();
            // Parts with the same effect share one adapter, so opening a pass on it makes all of
            // them drawable. The adapters are heap objects, so their addresses hold while the
            // vector grows.
            if (!adapter) {
                m_Effects.push_back(std::make_unique<SceneEffectAdapter>(effect));
                adapter = m_Effects.back().get();
            }
            const EffectParams* block = binding->GetParamBlock();
            // Either of the two lowest flag bits is enough: flags 2 give 2 & 3 = 2, blended, while
            // flags 4 give 0.
            const bool blended = effect->IsTransparent() || (block && (block->GetFlags() & 0x3) != 0);
            m_Parts.push_back(Part{mesh, i, adapter, blended});
        }
    }
}

// This is also the guard for the queries that take a mesh number: it gives 0 without a model, so
// their range test fails before m_pModel is followed. One list with a second slot is enough for 2.
int SceneModelAdapter::GetMeshCount() const
{
    if (!m_pModel || m_pModel->GetMeshLists().empty())
        return 0;
    for (const auto& list : m_pModel->GetMeshLists())
        if (list->m_Lods.size() > 1)
            return 2;
    return 1;
}

// Needs a model and a valid list index. The result can be null, which callers test for.
const Mesh* SceneModelAdapter::LevelMesh(size_t list, int mesh) const
{
    const ModelMeshList& meshList = *m_pModel->GetMeshLists()[list];
    return mesh == 0 ? meshList.GetCollisionMesh() : meshList.GetActiveMesh();
}

bool SceneModelAdapter::IsCacheCurrent() const
{
    // The lists and their meshes change only with the generation (see
    // Model::GetMeshLists): every list is a heap block of its own, and a
    // read of each stalled every bounds refresh.
    if (!m_Cache.m_bValid || m_Cache.m_Generation != m_pModel->GetGeneration())
        return false;
    // A new stamp alone does not spoil the cache. If parent and matrix are still the same, the new
    // stamp is stored and the next check takes the short way again. The comparison is by bytes, so
    // 0 against -0 costs a rebuild but never leaves a stale box.
    for (FrameState& state : m_Cache.m_Frames) {
        const Frame& frame = *state.m_pFrame;
        // The same stamp: neither the local matrix nor the parent was touched.
        if (frame.GetLocalStamp() == state.m_LocalStamp)
            continue;
        if (frame.GetParent() != state.m_pParent ||
            memcmp(frame.GetToParentMatrix().m, state.m_ToParent.m, sizeof(state.m_ToParent.m)) != 0)
            return false;
        state.m_LocalStamp = frame.GetLocalStamp();
    }
    return true;
}

// Needs a model. The reference is to the one shared cache, whose contents the next rebuild
// overwrites.
const SceneModelAdapter::CollisionCache& SceneModelAdapter::GetCollisionCache() const
{
    if (IsCacheCurrent())
        return m_Cache;
    CollisionCache& cache = m_Cache;
    cache.m_Generation = m_pModel->GetGeneration();
    cache.m_Frames.clear();
    const Frame* root = &m_pModel->GetRoot();
    for (const auto& list : m_pModel->GetMeshLists()) {
        const Mesh* mesh = list->GetCollisionMesh();
        // The chain GetFrameToModel multiplies, each frame once.
        for (const Frame* p = mesh && mesh->GetFrame() ? mesh->GetFrame() : root; p && p != root;
             p = p->GetParent()) {
            bool known = false;
            for (const FrameState& state : cache.m_Frames)
                known = known || state.m_pFrame == p;
            // A known frame had its ancestors recorded by the earlier walk, so this one can stop.
            // With A and C both under B, the first walk stores A and B, the second only C.
            if (known)
                break;
            cache.m_Frames.push_back(
                FrameState{p, p->GetParent(), p->GetToParentMatrix(), p->GetLocalStamp()});
        }
    }
    cache.m_Sphere = Sphere();
    m_pModel->ComputeCollisionSphere(cache.m_Sphere);
    cache.m_bHasBox = ComputeMeshBox(0, cache.m_Box);
    cache.m_bValid = true;
    return cache;
}

// On false the box is left as it was. Mesh 1 is worked out anew on each call, as the cache holds
// only mesh 0.
bool SceneModelAdapter::GetMeshBox(int mesh, OrientedBox& box) const
{
    if (mesh < 0 || mesh >= GetMeshCount())
        return false;
    if (mesh != 0)
        return ComputeMeshBox(mesh, box);
    const CollisionCache& cache = GetCollisionCache();
    if (cache.m_bHasBox)
        box = cache.m_Box;
    return cache.m_bHasBox;
}

// Turns the eight corners of each mesh's box into model space and wraps them all in one box along
// the model's axes. It encloses boxes rather than vertices, so it can be larger than the geometry.
bool SceneModelAdapter::ComputeMeshBox(int mesh, OrientedBox& box) const
{
    // The limits start inside out, so the first corner replaces both.
    Vec3 lo(kFloatMax, kFloatMax, kFloatMax), hi(-kFloatMax, -kFloatMax, -kFloatMax);
    bool any = false;
    for (size_t i = 0; i < m_pModel->GetMeshLists().size(); ++i) {
        const Mesh* level = LevelMesh(i, mesh);
        if (!level || !level->GetData())
            continue;
        const OrientedBox& local = level->GetData()->GetBox();
        const Mat4 toModel = m_pModel->GetFrameToModel(level->GetFrame());
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 p = local.center;
            for (int axis = 0; axis < 3; ++axis) {
                // Bit k of corner picks the side along axis k: corner 5, binary 101, lies on the
                // plus side of axes 0 and 2 and the minus side of axis 1.
                float s = (corner >> axis) & 1 ? local.extent[axis] : -local.extent[axis];
                p = Vec3(p.x + local.axis[axis].x * s, p.y + local.axis[axis].y * s,
                         p.z + local.axis[axis].z * s);
            }
            Vec3 q;
            Mat4TransformPoint(q, toModel, p);
            lo = Vec3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
            hi = Vec3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
        }
        any = true;
    }
    if (!any)
        return false;
    box = OrientedBox();
    // Extents are half lengths: x from -2 to 6 gives centre 2 and extent 4.
    box.center = Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    box.axis[0] = Vec3(1, 0, 0);
    box.axis[1] = Vec3(0, 1, 0);
    box.axis[2] = Vec3(0, 0, 1);
    box.extent[0] = (hi.x - lo.x) * 0.5f;
    box.extent[1] = (hi.y - lo.y) * 0.5f;
    box.extent[2] = (hi.z - lo.z) * 0.5f;
    return true;
}

Sphere SceneModelAdapter::GetLocalSphere() const
{
    if (!m_pModel)
        return Sphere();
    return GetCollisionCache().m_Sphere;
}

// Fetches sphere and box with a single check of the cache. The result speaks only for the box; the
// sphere is set either way.
bool SceneModelAdapter::GetCollisionBounds(Sphere& sphere, OrientedBox& box) const
{
    if (!m_pModel) {
        sphere = Sphere();
        return false;
    }
    const CollisionCache& cache = GetCollisionCache();
    sphere = cache.m_Sphere;
    if (cache.m_bHasBox)
        box = cache.m_Box;
    return cache.m_bHasBox;
}

// Finds the nearest hit over all lists; t and normal are written only on a hit. Each hit shortens
// the search: with a limit of 100 and a first hit at 40, the next mesh is tested only up to 40 and
// must be nearer to replace it. A hit at exactly maxDistance does not count.
bool SceneModelAdapter::RayIntersect(int mesh, float& t, Vec3& normal, const Vec3& origin, const Vec3& dir,
                                     float maxDistance) const
{
    if (mesh < 0 || mesh >= GetMeshCount())
        return false;
    float best = maxDistance;
    bool hit = false;
    for (size_t i = 0; i < m_pModel->GetMeshLists().size(); ++i) {
        const Mesh* level = LevelMesh(i, mesh);
        if (!level)
            continue;
        // Frames are rigid (their scale is removed on loading).
        const Mat4 toModel = m_pModel->GetFrameToModel(level->GetFrame());
        Vec3 localOrigin, localDir;
        // The ray goes into the mesh's space instead of the triangles into the model's. Rigid
        // frames keep lengths, so distances from different meshes can be compared directly.
        Mat4InvTransformPoint(localOrigin, toModel, origin);
        Mat4InvTransformNormal(localDir, toModel, dir);
        float distance = 0.0f;
        Vec3 localNormal;
        if (level->RayTest(&distance, &localNormal, localOrigin, localDir, best) && distance < best) {
            best = distance;
            Mat4TransformNormal(normal, toModel, localNormal);
            hit = true;
        }
    }
    if (hit)
        t = best;
    return hit;
}

int SceneModelAdapter::GetTriangleCount(int mesh) const
{
    if (mesh < 0 || mesh >= GetMeshCount())
        return 0;
    size_t count = 0;
    for (size_t i = 0; i < m_pModel->GetMeshLists().size(); ++i) {
        const Mesh* level = LevelMesh(i, mesh);
        if (level && level->GetData())
            count += level->GetData()->GetFaces().size() / 3;
    }
    return int(count);
}

// Triangles are numbered through all lists in order, as GetTriangleCount counts them. With lists
// of 10 and 5 triangles, index 12 leaves rest 2 in the second list and reads its faces 6 to 8.
bool SceneModelAdapter::GetTriangle(int mesh, int index, Vec3& a, Vec3& b, Vec3& c) const
{
    if (mesh < 0 || mesh >= GetMeshCount() || index < 0)
        return false;
    size_t rest = size_t(index);
    for (size_t i = 0; i < m_pModel->GetMeshLists().size(); ++i) {
        const Mesh* level = LevelMesh(i, mesh);
        if (!level || !level->GetData())
            continue;
        const std::vector<int32_t>& faces = level->GetData()->GetFaces();
        const std::vector<Vec3>& positions = level->GetData()->GetPositions();
        if (rest >= faces.size() / 3) {
            rest -= faces.size() / 3;
            continue;
        }
        // Corners are gathered first, so a vertex index out of range returns false with a, b and c
        // untouched.
        Vec3 corners[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t vertex = faces[rest * 3 + size_t(k)];
            if (vertex < 0 || size_t(vertex) >= positions.size())
                return false;
            corners[k] = positions[size_t(vertex)];
        }
        const Mat4 toModel = m_pModel->GetFrameToModel(level->GetFrame());
        Mat4TransformPoint(a, toModel, corners[0]);
        Mat4TransformPoint(b, toModel, corners[1]);
        Mat4TransformPoint(c, toModel, corners[2]);
        return true;
    }
    return false;
}

bool SceneModelAdapter::IsPartBlended(int part) const
{
    return part >= 0 && size_t(part) < m_Parts.size() && m_Parts[size_t(part)].m_bBlended;
}

// The adapter still belongs to this object; an index out of range gives null.
ISceneEffect* SceneModelAdapter::GetPartEffect(int part) const
{
    return part >= 0 && size_t(part) < m_Parts.size() ? m_Parts[size_t(part)].m_pEffect : nullptr;
}

// Must come before BindPartParams, which hands these stored transforms to the effect. They live in
// the mesh's bindings, so preparing the same model again overwrites them. Without a block, or
// without a value in it, the matrix stays as constructed.
void SceneModelAdapter::PrepareDraw(EffectParams* params)
{
    Mat4 view, projection;
    if (params) {
        if (const uint8_t* bytes = params->GetValueBytes(SceneParams::VIEW))
            memcpy(view.m, bytes, sizeof(view.m));
        if (const uint8_t* bytes = params->GetValueBytes(SceneParams::PROJECTION))
            memcpy(projection.m, bytes, sizeof(projection.m));
    }
    for (const Part& part : m_Parts) {
        const Frame* frame = part.m_pMesh->GetFrame() ? part.m_pMesh->GetFrame() : &m_pModel->GetRoot();
        part.m_pMesh->GetBinding(part.m_Material)
            ->GetTransforms()
            .SetWorld(frame->GetToRootMatrix(), view, projection);
    }
}

// Does nothing unless the part's effect has an open pass. The transforms go first, then the
// material's own block if it has one.
void SceneModelAdapter::BindPartParams(int part)
{
    if (part < 0 || size_t(part) >= m_Parts.size())
        return;
    const Part& p = m_Parts[size_t(part)];
    MaterialBinding* binding = p.m_pMesh->GetBinding(p.m_Material);
    ShaderEffect* effect = p.m_pEffect->GetEffect();
    if (!p.m_pEffect->IsPassActive())
        return;
    effect->SetParams(&binding->GetTransforms());
    if (binding->GetParamBlock())
        effect->SetParams(binding->GetParamBlock());
}

void SceneModelAdapter::DrawPart(int part)
{
    if (part < 0 || size_t(part) >= m_Parts.size())
        return;
    const Part& p = m_Parts[size_t(part)];
    // The material index serves as the mesh's subset number, the same index that found the
    // binding.
    if (p.m_pEffect->IsPassActive())
        p.m_pMesh->DrawSubset(p.m_Material);
}
