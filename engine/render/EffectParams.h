#pragma once
// Parameter blocks: ordered lists of named effect parameters with their values,
// bound once to an effect's parameters (by name, else by semantic) and written
// into it in one sweep (ShaderEffect::SetParams) before drawing. Two layouts
// are standard: the scene block (camera, lights, time, filters), filled once
// per frame, and the object transform block, filled per drawn object.
//
// Matrices are stored as the engine keeps them: row-major, for row vectors.
#include "engine/core/LightSet.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class Texture;
class ShaderEffect;

// Parameter kinds.
enum EffectParamKind : int32_t {
    EP_FLOAT = 1,
    EP_VECTOR3 = 2,
    EP_VECTOR4 = 3,
    EP_BYTES12 = 4,
    EP_COLOUR = 5,
    EP_MATRIX4 = 6,
    EP_MATRIX3 = 7,
    EP_INT = 8,
    EP_TEXTURE = 9,
};

struct EffectParamEntry {
    std::string m_Name;
    std::string m_Semantic;
    int32_t m_Handle = 0; // the effect's parameter, 0 when unbound
    std::vector<uint8_t> m_Value;
    int32_t m_Size = 0;
    int32_t m_Kind = 0;
    bool m_bIsValue = true; // false for a texture reference
};

// The direction a light of that yaw and pitch shines along: the forward axis
// turned by the angles.
Vec3 LightDirection(float yaw, float pitch);

// What appends custom entries to a block: the per-object material
// parameters, for one. It only says how many.
class ICustomParamProvider {
public:
    virtual ~ICustomParamProvider() = default;
    virtual int GetCustomParamCount() const = 0;
};

class EffectParams {
public:
    // Flag bits.
    static constexpr uint8_t FLAG_TRANSLUCENT = 0x1;
    static constexpr uint8_t FLAG_STANDARD_MATERIAL = 0x4;
    static constexpr uint8_t FLAG_CUSTOM = 0x8;

    EffectParams() = default;
    virtual ~EffectParams() = default;

    // Byte size of a kind; -1 (logged) for an unknown kind.
    static int32_t GetSize(int32_t kind);

    void Resize(int count);
    int GetCount() const { return int(m_Entries.size()); }
    // Defines an existing entry; a null name or semantic keeps the old one.
    bool AddParamSized(int index, const char* name, const char* semantic, int32_t size, int32_t kind,
                       bool isValue);
    bool AddParam(int index, const char* name, const char* semantic, int32_t kind, bool isValue);
    // Appends the provider's count of default entries after the present ones,
    // which become the base: index 1000 addresses the first custom entry.
    void BeginCustomParams(const ICustomParamProvider& provider);
    void BeginCustomParams(int count);
    // This block becomes a copy of other's entries with their values, flag
    // bits 0, 2 and 3 and base count; handles are not copied, so the copy
    // draws nothing until it is bound again.
    void CopyFrom(const EffectParams& other);
    // Finds every entry's parameter in the effect; false for a null effect.
    bool Bind(const ShaderEffect* effect);

    EffectParamEntry* GetEntry(int index);
    const EffectParamEntry* GetEntry(int index) const;
    const uint8_t* GetValueBytes(int index) const;
    bool SetValue(int index, const void* bytes);
    bool SetInt(int index, int32_t value);
    // Copies the entry's size of bytes; for entries the caller knows exist.
    // An index outside the block writes nothing and gives false.
    bool SetRaw(int index, const void* bytes);
    // A texture entry's four bytes hold the GL texture name (0 for none); the
    // handle gains no reference.
    bool SetTexture(int index, const Texture* texture);
    // The same with a GL texture name.
    bool SetTextureName(int index, uint32_t glTexture);
    // A four-float entry takes x, y, z and 1.
    bool SetVector(int index, const float* xyz);
    bool SetMatrix(int index, const Mat4& m) { return SetValue(index, m.m); }
    // Entries 0 to 3 of the scene layout: view, projection, view inverse (the
    // camera's world matrix), view x projection. True when all four exist.
    bool SetTransforms(const Mat4& view, const Mat4& viewInverse, const Mat4& projection);
    bool SetCamera(const Camera& camera);
    // Entries 4 to 10, 16 and 17 of the scene layout. True when all exist.
    bool SetLights(const LightSet& lights);

    uint8_t GetFlags() const { return m_Flags; }
    void SetFlags(uint8_t flags) { m_Flags = flags; }
    int32_t GetBaseCount() const { return m_BaseCount; }
    // The smallest index defined as a texture, -1 when none is.
    int32_t GetFirstTextureIndex() const { return m_FirstTextureIndex; }
    // The texture in the entry at the first texture index (0 when none).
    uint32_t GetFirstTexture() const;

    // Orders draw batches so that those sharing a texture follow each other:
    // by the first texture's name, unsigned; false when b has no texture.
    static bool LessByFirstTexture(const EffectParams& a, const EffectParams& b);

private:
    // Indexes of 1000 and more address the custom entries after the base ones.
    int Resolve(int index) const;

    std::vector<EffectParamEntry> m_Entries;
    uint8_t m_Flags = 0;
    int32_t m_BaseCount = 0;
    int32_t m_FirstTextureIndex = -1;
};

// The per-frame scene block: VIEW, PROJECTION, VIEWINVERSE, VIEWPROJECTION by
// semantic; LightAmbient, Light1Dir, Light1Diffuse, Light1Specular, Light2Dir,
// Light2Diffuse, Light2Specular by name; TIME by semantic; minFilter,
// magFilter, mipFilter, maxAnisotropy, numLights, useSpecular by name.
class SceneParams : public EffectParams {
public:
    enum {
        VIEW = 0,
        PROJECTION,
        VIEWINVERSE,
        VIEWPROJECTION,
        LIGHT_AMBIENT,
        LIGHT1_DIR,
        LIGHT1_DIFFUSE,
        LIGHT1_SPECULAR,
        LIGHT2_DIR,
        LIGHT2_DIFFUSE,
        LIGHT2_SPECULAR,
        TIME,
        MIN_FILTER,
        MAG_FILTER,
        MIP_FILTER,
        MAX_ANISOTROPY,
        NUM_LIGHTS,
        USE_SPECULAR,
        COUNT
    };
    SceneParams();
};

// The per-object block: WORLD, WORLDVIEW, WORLDVIEWPROJECTION, WORLDINVERSE by
// semantic.
class TransformParams : public EffectParams {
public:
    enum { WORLD = 0, WORLDVIEW, WORLDVIEWPROJECTION, WORLDINVERSE, COUNT };
    TransformParams();
    // Fills the four matrices from a world matrix and the scene's view and
    // projection.
    void SetWorld(const Mat4& world, const Mat4& view, const Mat4& projection);
};
