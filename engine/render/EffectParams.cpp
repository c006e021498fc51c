/*
 * Stores effect parameters as byte buffers with a name, a semantic and a kind, and fills the
 * standard scene and transform blocks. A block is sized first, AddParam defines its entries, Bind
 * looks up their handles in an effect, and the setters then overwrite the bytes. The setters reach
 * an entry through GetEntry, which translates custom indexes and checks the range, so a bad index
 * makes them return false. SetTransforms and SetLights write at the fixed SceneParams indexes,
 * whatever the block's real layout is.
 */
#include "engine/render/EffectParams.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <cstring>

Vec3 LightDirection(float yaw, float pitch)
{
    Mat4 m;
    Mat4RotateEuler(m, yaw, pitch, 0.0f);
    return Vec3(m(1, 0), m(1, 1), m(1, 2));
}

int32_t EffectParams::GetSize(int32_t kind)
{
    switch (kind) {
    case EP_FLOAT:
    case EP_INT:
    case EP_TEXTURE:
        return 4;
    case EP_VECTOR3:
    case EP_BYTES12:
        return 12;
    case EP_VECTOR4:
    case EP_COLOUR:
        return 16;
    case EP_MATRIX4:
        return 64;
    case EP_MATRIX3:
        return 32;
    default:
        // AddParamSized refuses the negative size, so AddParam with an unknown kind returns false
        // and leaves the entry as it was.
        LogWarning("GetSize:  Unknown EP_SIZE param:  %d\n", kind);
        return -1;
    }
}

void EffectParams::Resize(int count)
{
    // Growing keeps the present entries, which BeginCustomParams relies on; a negative count
    // empties the block.
    m_Entries.resize(count > 0 ? size_t(count) : 0);
}

int EffectParams::Resolve(int index) const
{
    // With 18 base entries, index 1001 becomes 18 + (1001 - 1000) = 19, the second custom entry.
    // While the base count is 0, indexes are used as given.
    if (index >= 1000 && m_BaseCount > 0)
        return m_BaseCount + (index - 1000);
    return index;
}

bool EffectParams::AddParamSized(int index, const char* name, const char* semantic, int32_t size,
                                 int32_t kind, bool isValue)
{
    EffectParamEntry* entry = GetEntry(index);
    if (!entry || size < 0)
        return false;
    if (!isValue) {
        // A texture entry holds a four-byte GL name, so another size is refused before anything is
        // changed.
        if (size != 4)
            return false;
        // The index is kept as the caller gave it, custom ones as 1000 and up; GetEntry translates
        // it when it is used.
        if (m_FirstTextureIndex == -1 || m_FirstTextureIndex > index)
            m_FirstTextureIndex = index;
    }
    entry->m_bIsValue = isValue;
    if (name)
        entry->m_Name = name;
    if (semantic)
        entry->m_Semantic = semantic;
    entry->m_Value.resize(size_t(size), 0);
    entry->m_Size = size;
    entry->m_Kind = kind;
    return true;
}

bool EffectParams::AddParam(int index, const char* name, const char* semantic, int32_t kind, bool isValue)
{
    return AddParamSized(index, name, semantic, GetSize(kind), kind, isValue);
}

void EffectParams::BeginCustomParams(const ICustomParamProvider& provider)
{
    BeginCustomParams(provider.GetCustomParamCount());
}

void EffectParams::BeginCustomParams(int count)
{
    // The base is the count before growing. A transform block of 4 extended by 3 has 7 entries,
    // and indexes 1000 to 1002 reach entries 4 to 6.
    m_BaseCount = int32_t(m_Entries.size());
    Resize(GetCount() + (count > 0 ? count : 0));
    m_Flags |= FLAG_CUSTOM;
}

void EffectParams::CopyFrom(const EffectParams& other)
{
    // Copying a block onto itself would clear the source before it is read.
    if (&other == this)
        return;
    m_Entries.clear();
    m_Entries.resize(other.m_Entries.size());
    m_FirstTextureIndex = -1;
    m_BaseCount = 0; // plain indexes while the entries are defined
    for (size_t i = 0; i < other.m_Entries.size(); ++i) {
        const EffectParamEntry& from = other.m_Entries[i];
        AddParamSized(int(i), from.m_Name.c_str(), from.m_Semantic.c_str(), from.m_Size, from.m_Kind,
                      from.m_bIsValue);
        m_Entries[i].m_Value = from.m_Value;
    }
    const uint8_t kept = FLAG_TRANSLUCENT | FLAG_STANDARD_MATERIAL | FLAG_CUSTOM;
    // Other bits of this block survive: with 0x02 here and 0x09 in other, the result is 0x0B.
    m_Flags = uint8_t((m_Flags & ~kept) | (other.m_Flags & kept));
    m_BaseCount = other.m_BaseCount;
    // Put back last, because the loop recorded plain positions: a first texture at custom index
    // 1000 over a base of 4 was noted there as 4.
    m_FirstTextureIndex = other.m_FirstTextureIndex;
}

bool EffectParams::Bind(const ShaderEffect* effect)
{
    if (!effect)
        return false;
    for (EffectParamEntry& entry : m_Entries) {
        // Cleared first so that binding to another effect cannot leave a handle of the previous
        // one. A parameter found neither way stays 0 and is not an error.
        entry.m_Handle = 0;
        if (!entry.m_Name.empty())
            entry.m_Handle = effect->FindParameter(entry.m_Name.c_str());
        if (entry.m_Handle == 0 && !entry.m_Semantic.empty())
            entry.m_Handle = effect->FindParameterBySemantic(entry.m_Semantic.c_str());
    }
    return true;
}

EffectParamEntry* EffectParams::GetEntry(int index)
{
    int resolved = Resolve(index);
    return resolved >= 0 && size_t(resolved) < m_Entries.size() ? &m_Entries[size_t(resolved)] : nullptr;
}

const EffectParamEntry* EffectParams::GetEntry(int index) const
{
    int resolved = Resolve(index);
    return resolved >= 0 && size_t(resolved) < m_Entries.size() ? &m_Entries[size_t(resolved)] : nullptr;
}

const uint8_t* EffectParams::GetValueBytes(int index) const
{
    const EffectParamEntry* entry = GetEntry(index);
    return entry && !entry->m_Value.empty() ? entry->m_Value.data() : nullptr;
}

bool EffectParams::SetValue(int index, const void* bytes)
{
    EffectParamEntry* entry = GetEntry(index);
    if (!entry || !bytes)
        return false;
    // The entry decides the length, so bytes must hold at least that much: 64 for a 4x4 matrix, 16
    // for a four-float vector. An entry without storage accepts the call and copies nothing.
    if (!entry->m_Value.empty())
        memcpy(entry->m_Value.data(), bytes, entry->m_Value.size());
    return true;
}

bool EffectParams::SetRaw(int index, const void* bytes)
{
    return SetValue(index, bytes);
}

bool EffectParams::SetTexture(int index, const Texture* texture)
{
    return SetTextureName(index, texture ? texture->GetGLTexture() : 0);
}

bool EffectParams::SetTextureName(int index, uint32_t glTexture)
{
    return SetInt(index, int32_t(glTexture));
}

uint32_t EffectParams::GetFirstTexture() const
{
    const uint8_t* bytes = m_FirstTextureIndex >= 0 ? GetValueBytes(m_FirstTextureIndex) : nullptr;
    const EffectParamEntry* entry = m_FirstTextureIndex >= 0 ? GetEntry(m_FirstTextureIndex) : nullptr;
    uint32_t name = 0;
    // Non-null bytes imply that the entry exists, so it needs no check of its own.
    if (bytes && entry->m_Value.size() >= sizeof(name))
        memcpy(&name, bytes, sizeof(name));
    return name;
}

// A block with no texture reads as name 0 and sorts before those with a real name. Equal names
// give false both ways, as a strict ordering for sorting requires.
bool EffectParams::LessByFirstTexture(const EffectParams& a, const EffectParams& b)
{
    if (b.m_FirstTextureIndex < 0)
        return false;
    return a.GetFirstTexture() < b.GetFirstTexture();
}

bool EffectParams::SetInt(int index, int32_t value)
{
    EffectParamEntry* entry = GetEntry(index);
    if (!entry)
        return false;
    // Never writes past a smaller entry, nor beyond the first four bytes of a larger one.
    if (!entry->m_Value.empty())
        memcpy(entry->m_Value.data(), &value, entry->m_Value.size() < 4 ? entry->m_Value.size() : 4);
    return true;
}

bool EffectParams::SetVector(int index, const float* xyz)
{
    EffectParamEntry* entry = GetEntry(index);
    if (!entry || !xyz)
        return false;
    if (entry->m_Kind == EP_VECTOR4) {
        const float value[4] = {xyz[0], xyz[1], xyz[2], 1.0f};
        if (!entry->m_Value.empty())
            memcpy(entry->m_Value.data(), value, entry->m_Value.size() < 16 ? entry->m_Value.size() : 16);
        return true;
    }
    // Other kinds read their full size from xyz, which for EP_VECTOR3 is exactly the three floats.
    return SetValue(index, xyz);
}

bool EffectParams::SetTransforms(const Mat4& view, const Mat4& viewInverse, const Mat4& projection)
{
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, projection, view); // view first, then projection
    bool all = SetMatrix(SceneParams::VIEW, view);
    // The call stands before "&& all" so that an earlier failure does not keep the later entries
    // from being written.
    all = SetMatrix(SceneParams::PROJECTION, projection) && all;
    all = SetMatrix(SceneParams::VIEWINVERSE, viewInverse) && all;
    all = SetMatrix(SceneParams::VIEWPROJECTION, viewProjection) && all;
    return all;
}

bool EffectParams::SetCamera(const Camera& camera)
{
    return SetTransforms(camera.GetView(), camera.GetViewInverse(), camera.GetProjection());
}

bool EffectParams::SetLights(const LightSet& lights)
{
    Vec3 dir1 = LightDirection(lights.m_Light1Yaw, lights.m_Light1Pitch);
    Vec3 dir2 = LightDirection(lights.m_Light2Yaw, lights.m_Light2Pitch);
    const float d1[3] = {dir1.x, dir1.y, dir1.z};
    const float d2[3] = {dir2.x, dir2.y, dir2.z};
    // Ambient, diffuse and specular entries of the scene block are 16 bytes, so SetValue reads
    // four floats from each of those light members.
    bool all = SetValue(SceneParams::LIGHT_AMBIENT, lights.m_Ambient);
    all = SetVector(SceneParams::LIGHT1_DIR, d1) && all;
    all = SetValue(SceneParams::LIGHT1_DIFFUSE, lights.m_Light1Diffuse) && all;
    all = SetValue(SceneParams::LIGHT1_SPECULAR, lights.m_Light1Specular) && all;
    all = SetVector(SceneParams::LIGHT2_DIR, d2) && all;
    all = SetValue(SceneParams::LIGHT2_DIFFUSE, lights.m_Light2Diffuse) && all;
    all = SetValue(SceneParams::LIGHT2_SPECULAR, lights.m_Light2Specular) && all;
    all = SetInt(SceneParams::NUM_LIGHTS, lights.m_NumLights) && all;
    all = SetInt(SceneParams::USE_SPECULAR, lights.m_UseSpecular) && all;
    return all;
}

SceneParams::SceneParams()
{
    // AddParam defines only entries that exist, so the block gets its size first. Bind finds the
    // entries with a null name by their semantic.
    Resize(COUNT);
    AddParam(VIEW, nullptr, "VIEW", EP_MATRIX4, true);
    AddParam(PROJECTION, nullptr, "PROJECTION", EP_MATRIX4, true);
    AddParam(VIEWINVERSE, nullptr, "VIEWINVERSE", EP_MATRIX4, true);
    AddParam(VIEWPROJECTION, nullptr, "VIEWPROJECTION", EP_MATRIX4, true);
    AddParam(LIGHT_AMBIENT, "LightAmbient", nullptr, EP_VECTOR4, true);
    AddParam(LIGHT1_DIR, "Light1Dir", nullptr, EP_VECTOR3, true);
    AddParam(LIGHT1_DIFFUSE, "Light1Diffuse", nullptr, EP_VECTOR4, true);
    AddParam(LIGHT1_SPECULAR, "Light1Specular", nullptr, EP_VECTOR4, true);
    AddParam(LIGHT2_DIR, "Light2Dir", nullptr, EP_VECTOR3, true);
    AddParam(LIGHT2_DIFFUSE, "Light2Diffuse", nullptr, EP_VECTOR4, true);
    AddParam(LIGHT2_SPECULAR, "Light2Specular", nullptr, EP_VECTOR4, true);
    AddParam(TIME, nullptr, "TIME", EP_FLOAT, true);
    AddParam(MIN_FILTER, "minFilter", nullptr, EP_INT, true);
    AddParam(MAG_FILTER, "magFilter", nullptr, EP_INT, true);
    AddParam(MIP_FILTER, "mipFilter", nullptr, EP_INT, true);
    AddParam(MAX_ANISOTROPY, "maxAnisotropy", nullptr, EP_INT, true);
    AddParam(NUM_LIGHTS, "numLights", nullptr, EP_INT, true);
    AddParam(USE_SPECULAR, "useSpecular", nullptr, EP_INT, true);
}

TransformParams::TransformParams()
{
    Resize(COUNT);
    AddParam(WORLD, nullptr, "WORLD", EP_MATRIX4, true);
    AddParam(WORLDVIEW, nullptr, "WORLDVIEW", EP_MATRIX4, true);
    AddParam(WORLDVIEWPROJECTION, nullptr, "WORLDVIEWPROJECTION", EP_MATRIX4, true);
    AddParam(WORLDINVERSE, nullptr, "WORLDINVERSE", EP_MATRIX4, true);
}

void TransformParams::SetWorld(const Mat4& world, const Mat4& view, const Mat4& projection)
{
    Mat4 worldView, worldViewProjection, worldInverse;
    // The last operand applies first: world, then view, and projection in the next step, which
    // reuses this product.
    Mat4Multiply(worldView, view, world);
    Mat4Multiply(worldViewProjection, projection, worldView);
    Mat4InverseOrthonormal(worldInverse, world);
    SetMatrix(WORLD, world);
    SetMatrix(WORLDVIEW, worldView);
    SetMatrix(WORLDVIEWPROJECTION, worldViewProjection);
    SetMatrix(WORLDINVERSE, worldInverse);
}
