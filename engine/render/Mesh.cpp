/*
 * Connects one user to shared mesh data and lets that user draw, ray test and override effects.
 * Load and LoadFromXof only build a request; LoadFromRequest swaps the dictionary reference and
 * rebuilds the per-material bindings and parameter copies. Bindings and copies run parallel to the
 * data's material list, one entry per slot, and the bindings hold plain pointers to the copies.
 * Drawing and ray tests then go through to the shared data.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/render/LoadingProgress.h"
#include "engine/render/ShaderEffect.h"

#include <cstdio>

MaterialBinding::~MaterialBinding()
{
    SafeRelease(m_pEffect);
}

void MaterialBinding::SetEffect(ShaderEffect* effect)
{
    // AddRef comes before the release, so setting the same effect again cannot drop its last
    // reference in between.
    if (effect)
        effect->AddRef();
    SafeRelease(m_pEffect);
    m_pEffect = effect;
    if (!m_pEffect)
        return;
    // A new effect needs both bound again, since they were bound to the previous one.
    m_Transforms.Bind(m_pEffect);
    if (m_pParamBlock)
        m_pParamBlock->Bind(m_pEffect);
}

void MaterialBinding::SetParamBlock(EffectParams* block)
{
    m_pParamBlock = block;
    if (m_pParamBlock && m_pEffect)
        m_pParamBlock->Bind(m_pEffect);
}

Mesh::~Mesh()
{
    ReleaseData();
    // Bindings go before the copies they point to.
    m_Bindings.clear();
    m_ParamCopies.clear();
}

void Mesh::ReleaseData()
{
    if (!m_pData)
        return;
    MeshDictionary* dictionary = GetMeshDictionary();
    // The key takes the name before the dictionary lets go, because MeshData::Release clears it.
    // m_pData is nulled first so that this handle never points to destroyed data.
    MeshKey key{m_pData->GetName()};
    m_pData = nullptr;
    dictionary->Release(key);
}

bool Mesh::Load(const char* path, bool collision)
{
    LogPrint(4, "Mesh::Load: %s, collision=%i\n", path ? path : "", collision ? 1 : 0);
    MeshLoadRequest request;
    request.m_Kind = MeshLoadRequest::LOAD_FILE;
    request.m_Name = path ? path : "";
    request.m_bCollision = collision;
    return LoadFromRequest(request);
}

bool Mesh::LoadFromXof(const char* modelName, int meshIndex, const XFileObject& object, bool collision)
{
    LogPrint(4, "Mesh::LoadFromXof: model=%s, mesh=%i, collision=%i\n", modelName ? modelName : "", meshIndex,
             collision ? 1 : 0);
    char key[512];
    // The index keeps several meshes of one model apart: mesh 2 of "ship.x" gets the key
    // "ship.x:2". A longer key is cut to 511 characters.
    snprintf(key, sizeof(key), "%s:%i", modelName ? modelName : "", meshIndex);
    MeshLoadRequest request;
    request.m_Kind = MeshLoadRequest::LOAD_XOF;
    request.m_Name = key;
    request.m_Object = object;
    request.m_bCollision = collision;
    return LoadFromRequest(request);
}

bool Mesh::LoadFromRequest(const MeshLoadRequest& request)
{
    // The old mesh is given up before the new one is requested, so a failed load leaves the handle
    // empty, not with its former mesh.
    ReleaseData();
    // The request travels as an integer holding its address, which MeshDictionary::CreateResource
    // casts back. It must stay alive for the whole call.
    m_pData =
        GetMeshDictionary()->Acquire(MeshKey{request.m_Name}, reinterpret_cast<intptr_t>(&request), nullptr);
    if (m_pData) {
        if (request.m_bCollision)
            m_pData->BuildCollisionTree();
        size_t count = m_pData->GetMaterials().size();
        m_Bindings.resize(count);
        for (auto& binding : m_Bindings)
            if (!binding)
                binding = std::make_unique<MaterialBinding>();
        // The copies must exist before BindParamBlocks takes their addresses. Effects come last,
        // so each SetEffect binds the block already in place to the new effect.
        CopyMaterialParams();
        BindParamBlocks();
        BindMaterialEffects();
    } else {
        m_Bindings.clear();
        m_ParamCopies.clear();
    }
    // Sent after a failed load as well, so the display is refreshed either way.
    if (LoadingProgress* progress = LoadingProgress::Get())
        progress->Notify();
    return m_pData != nullptr;
}

void Mesh::CopyMaterialParams()
{
    const auto& materials = m_pData->GetMaterials();
    m_ParamCopies.resize(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        // Existing copies are refilled in place.
        if (!m_ParamCopies[i])
            m_ParamCopies[i] = std::make_unique<EffectParams>();
        if (materials[i])
            m_ParamCopies[i]->CopyFrom(materials[i]->GetParams());
        else
            *m_ParamCopies[i] = EffectParams(); // an empty slot: nothing to copy
    }
}

void Mesh::BindParamBlocks()
{
    // Relies on CopyMaterialParams having made the copies as numerous as the bindings.
    for (size_t i = 0; i < m_Bindings.size(); ++i)
        m_Bindings[i]->SetParamBlock(m_ParamCopies[i].get());
}

void Mesh::BindMaterialEffects()
{
    const auto& materials = m_pData->GetMaterials();
    for (size_t i = 0; i < m_Bindings.size(); ++i)
        m_Bindings[i]->SetEffect(materials[i] ? materials[i]->GetEffect() : nullptr);
}

void Mesh::SetEffect(ShaderEffect* effect)
{
    // Replaces every material's own effect for this user, until BindMaterialEffects or another
    // load restores them.
    for (auto& binding : m_Bindings)
        binding->SetEffect(effect);
}

void Mesh::SetParamBlock(EffectParams* block)
{
    for (auto& binding : m_Bindings)
        binding->SetParamBlock(block);
}

MaterialBinding* Mesh::GetBinding(int index)
{
    return index >= 0 && size_t(index) < m_Bindings.size() ? m_Bindings[size_t(index)].get() : nullptr;
}

EffectParams* Mesh::GetParamCopy(int index)
{
    return index >= 0 && size_t(index) < m_ParamCopies.size() ? m_ParamCopies[size_t(index)].get() : nullptr;
}

const Sphere& Mesh::GetBoundingSphere() const
{
    // Static, so the returned reference stays valid when there is no data.
    static const Sphere kNone;
    return m_pData ? m_pData->GetBoundingSphere() : kNone;
}

void Mesh::DrawSubset(int32_t index)
{
    // The hook runs before the checks, so it also hears of subsets that draw nothing.
    if (m_pSubsetHook)
        m_pSubsetHook->OnSubset(index);
    if (!m_pData || index < 0 || size_t(index) >= m_pData->GetMaterials().size())
        return;
    const Material* material = m_pData->GetMaterials()[size_t(index)].get();
    // A material no face uses keeps an all-zero range and is skipped here.
    if (material && material->GetRange().m_VertexCount != 0)
        m_pData->DrawSubset(material->GetRange().m_AttribId);
}

void Mesh::Draw()
{
    if (m_pData)
        m_pData->DrawAll();
}

bool Mesh::RayTest(float* distanceOut, Vec3* normalOut, const Vec3& origin, const Vec3& direction,
                   float maxDistance) const
{
    if (!m_pData)
        return false;
    const CollisionTree& tree = m_pData->GetCollisionTree();
    float distance = 0.0f;
    Vec3 normal;
    if (!tree.IsEmpty()) {
        // The limit goes in as the best distance so far; face stays -1 when nothing nearer is
        // found.
        float best = maxDistance;
        int face = -1;
        tree.RayTest(0, best, face, origin, direction, m_pData->GetPositions().data());
        if (face < 0)
            return false;
        const std::vector<Vec3>& p = m_pData->GetPositions();
        const std::vector<int32_t>& faces = tree.GetFaces();
        // Three vertex indices per face: face 4 reads entries 12, 13 and 14.
        distance = best;
        normal = TriangleNormal(p[size_t(faces[3 * size_t(face)])], p[size_t(faces[3 * size_t(face) + 1])],
                                p[size_t(faces[3 * size_t(face) + 2])]);
    } else if (!m_pData->RayTestWhole(distance, normal, origin, direction, maxDistance)) {
        return false;
    }
    if (distanceOut)
        *distanceOut = distance;
    if (normalOut)
        *normalOut = normal;
    return true;
}
