/*
 * Turns one effect instance of a .X file into something drawable. Init stores the face range,
 * LoadFromEffectInstance gets the effect and copies each default the effect has a parameter for,
 * and AddObjectParams appends the per-object parameters and binds the whole block. The order
 * matters: parameter lookups need the effect, and the final bind has to see both groups. The
 * material holds one reference on its effect and one on each loaded texture until it is destroyed.
 */
#include "engine/render/Material.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "engine/render/XMeshReader.h"

#include <epoxy/gl.h>

#include <cstring>

namespace {

bool IsSamplerType(unsigned glType)
{
    return glType == GL_SAMPLER_2D || glType == GL_SAMPLER_CUBE || glType == GL_SAMPLER_3D ||
           glType == GL_SAMPLER_1D;
}

int32_t FloatBits(float value)
{
    // Copies the bit pattern instead of converting: 1.0f becomes 0x3F800000, not 1.
    // AddObjectParams uses it to store float parameters through SetInt.
    int32_t bits = 0;
    memcpy(&bits, &value, 4);
    return bits;
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
    // "units" and "hull.tga" give "units/hull.tga"; an empty directory adds no leading slash.
    // Longer results are cut to 511 characters.
    std::string path = directory.empty() ? name : directory + "/" + name;
    if (path.size() > 511)
        path.resize(511);
    return path;
}

} // namespace

int32_t ParamKindOfGLType(unsigned glType)
{
    // Every sampler shape shares one kind. LoadFromEffectInstance sends samplers to LoadTexture,
    // so SetParamFromDefault asks here only for plain values.
    if (IsSamplerType(glType))
        return EP_TEXTURE;
    switch (glType) {
    case GL_BOOL:
    case GL_INT:
        return EP_INT;
    case GL_FLOAT:
        return EP_FLOAT;
    case GL_FLOAT_VEC3:
        return EP_VECTOR3;
    case GL_FLOAT_VEC4:
        return EP_VECTOR4;
    case GL_FLOAT_MAT4:
        return EP_MATRIX4;
    case GL_FLOAT_MAT3:
        return EP_MATRIX3;
    default:
        return 0;
    }
}

Material::~Material()
{
    SafeRelease(m_pEffect);
    // The list has no null entries, because LoadTexture adds only textures that were really
    // obtained.
    for (Texture* texture : m_Textures)
        texture->Release();
}

bool Material::Init(const AttributeRange& range, const XEffectInstance& instance,
                    const std::string& directory)
{
    m_Range = range;
    bool playerColour = false;
    // On failure the object parameters are not added and the block stays unbound.
    if (!LoadFromEffectInstance(instance, directory, playerColour))
        return false;
    return AddObjectParams(playerColour);
}

bool Material::LoadFromEffectInstance(const XEffectInstance& instance, const std::string& directory,
                                      bool& playerColourOut)
{
    playerColourOut = false;
    EffectLibrary* library = GetEffectLibrary();
    if (!library) {
        // Machines without a display (dedicated hosts, tests) load models for
        // their frames and collision meshes only: no news.
        LogPrint(4, "Material::LoadFromEffectInstance: no effect library\n");
        return false;
    }
    // GetEffect writes a new pointer into m_pEffect, so a reference from an earlier load must be
    // given back first.
    SafeRelease(m_pEffect);
    if (!instance.m_EffectFile.empty()) {
        std::string path = JoinPath(directory, instance.m_EffectFile);
        std::string resolved;
        if (ResolveDataPath(resolved, path))
            path = resolved;
        if (!library->GetEffect(path.c_str(), &m_pEffect))
            return false;
    } else {
        library->GetEffect(kStandardEffect, &m_pEffect);
        m_Params.SetFlags(uint8_t(m_Params.GetFlags() | EffectParams::FLAG_STANDARD_MATERIAL));
    }
    // One slot per default, and a default keeps its position in the instance as its parameter
    // index. Skipped defaults leave their slot unfilled, so indices do not shift.
    m_Params.Resize(int(instance.m_Defaults.size()));
    for (size_t i = 0; i < instance.m_Defaults.size(); ++i) {
        // A copy, because the Ambient case rewrites the value while the instance is const.
        XEffectDefault value = instance.m_Defaults[i];
        if (value.m_Name.empty() || value.m_Name == "technique")
            continue;
        // The file's ambient colour is ignored: any value, of any type, is replaced by this dark
        // grey.
        if (value.m_Name == "Ambient") {
            const float ambient[4] = {0.15f, 0.15f, 0.15f, 1.0f};
            value.m_Type = XEffectDefault::FLOATS;
            value.m_Bytes.assign(reinterpret_cast<const uint8_t*>(ambient),
                                 reinterpret_cast<const uint8_t*>(ambient) + sizeof(ambient));
        }
        // Alpha is the fourth float, bytes 12 to 15, hence the 16-byte minimum. An alpha of 0.5
        // marks the material translucent and 1.0 does not. This runs before the lookup below, so
        // it also counts when the effect has no such parameter.
        if (value.m_Name == "Diffuse" && value.m_Type == XEffectDefault::FLOATS &&
            value.m_Bytes.size() >= 16) {
            float alpha = 0.0f;
            memcpy(&alpha, value.m_Bytes.data() + 12, 4);
            if (alpha < 1.0f)
                m_Params.SetFlags(uint8_t(m_Params.GetFlags() | EffectParams::FLAG_TRANSLUCENT));
        }
        // Drops everything from the first '@': "Gloss@x" looks up "Gloss". Without an '@', find
        // gives npos and substr keeps the whole name.
        std::string name = value.m_Name.substr(0, value.m_Name.find('@'));
        if (name.size() > 127)
            name.resize(127);
        int32_t handle = m_pEffect ? m_pEffect->FindParameter(name.c_str()) : 0;
        // The effect does not use this default, or there is no effect to ask.
        if (handle == 0)
            continue;
        unsigned glType = m_pEffect->GetParameterType(handle);
        if (IsSamplerType(glType)) {
            if (value.m_Type != XEffectDefault::STRING)
                continue;
            std::string fileName = value.GetString();
            LoadTexture(name, directory, fileName, int(i));
            // rfind from position 0 is a starts-with test: "PC_hull.tga" matches, "hull_PC_.tga"
            // does not.
            if (fileName.rfind("PC_", 0) == 0)
                playerColourOut = true;
            continue;
        }
        SetParamFromDefault(name, glType, value, int(i));
    }
    return true;
}

void Material::LoadTexture(const std::string& name, const std::string& directory, const std::string& fileName,
                           int index)
{
    std::string file = fileName;
    std::string resolved;
    bool found = ResolveDataPath(resolved, JoinPath(directory, file));
    if (!found) {
        // A file that names "hull.tga" may be shipped as "hull.dds", so that name is tried second.
        size_t tga = file.find(".tga");
        if (tga != std::string::npos) {
            file.replace(tga, 4, ".dds");
            found = ResolveDataPath(resolved, JoinPath(directory, file));
        }
        if (!found) {
            LogWarning("[%s] Texture not found.\n", file.c_str());
            resolved = JoinPath(directory, file);
        }
    }
    TextureKey key;
    key.m_Name = resolved;
    key.m_MipLevels = -1;
    key.m_Format = TEXTURE_FORMAT_A8R8G8B8;
    Texture* texture = Texture::TextureFromFile(key, false);
    if (texture)
        m_Textures.push_back(texture);
    // The parameter is added even when the texture is null, so the slot still exists under its
    // name. m_Textures holds the reference that the destructor releases.
    m_Params.AddParam(index, name.c_str(), nullptr, EP_TEXTURE, false);
    m_Params.SetTexture(index, texture);
}

void Material::SetParamFromDefault(const std::string& name, unsigned glType, const XEffectDefault& value,
                                   int index)
{
    // The kind comes from the effect's uniform, while the size comes from the bytes in the file.
    int32_t kind = ParamKindOfGLType(glType);
    if (!m_Params.AddParamSized(index, name.c_str(), nullptr, int32_t(value.m_Bytes.size()), kind, true))
        return;
    m_Params.SetRaw(index, value.m_Bytes.data());
}

bool Material::AddObjectParams(bool usesPlayerColourTexture)
{
    struct Row {
        const char* m_Name;
        int32_t m_Kind;
        bool m_bVector;
        float m_Values[4];
        int32_t m_Int;
    };
    // Rows must follow the order of ObjectParam, since row i becomes index 1000 + i: row 3,
    // ghostColor_f, is GHOST_COLOUR, 1003. A new enum value needs a row here, or the last row is
    // zero-filled with a null name.
    const Row rows[kObjectParamCount] = {
        {"usePlayerColour", EP_INT, false, {}, usesPlayerColourTexture ? 1 : 0},
        {"playerColour_f", EP_VECTOR4, true, {1.0f, 1.0f, 1.0f, 1.0f}, 0},
        {"cloakInterp", EP_FLOAT, false, {}, FloatBits(0.0f)},
        {"ghostColor_f", EP_VECTOR4, true, {0.1f, 1.0f, 0.62f, 0.0f}, 0},
        {"intangInterp", EP_FLOAT, false, {}, FloatBits(1.0f)},
        {"manualFadeAmount", EP_FLOAT, false, {}, FloatBits(1.0f)},
        {"enabledClipPlanes", EP_INT, false, {}, 0},
        {"clipPlane0", EP_VECTOR4, true, {0.0f, 0.0f, 0.0f, 0.0f}, 0},
    };
    m_Params.BeginCustomParams(kObjectParamCount);
    for (int i = 0; i < kObjectParamCount; ++i) {
        const Row& row = rows[i];
        int index = USE_PLAYER_COLOUR + i;
        m_Params.AddParam(index, row.m_Name, nullptr, row.m_Kind, true);
        if (row.m_bVector)
            m_Params.SetValue(index, row.m_Values);
        else
            m_Params.SetInt(index, row.m_Int);
    }
    // Binding comes last so that it covers the instance's defaults and the object parameters
    // together.
    return m_Params.Bind(m_pEffect);
}
