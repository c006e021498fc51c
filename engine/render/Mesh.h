#pragma once
// A user's handle on a shared mesh: a counted reference to its MeshData in
// the Mesh Dictionary plus, per material, a binding (effect, parameter block,
// transforms) and a copy of the material's parameters, so one user may draw
// with another effect or block without touching the shared data.
#include "engine/core/Geometry.h"
#include "engine/render/EffectParams.h"
#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Frame;
class ShaderEffect;

// Called before each subset is drawn.
class ISubsetHook {
public:
    virtual ~ISubsetHook() = default;
    virtual void OnSubset(int32_t subset) = 0;
};

class MaterialBinding {
public:
    MaterialBinding() = default;
    ~MaterialBinding();
    MaterialBinding(const MaterialBinding&) = delete;
    MaterialBinding& operator=(const MaterialBinding&) = delete;

    // Counted; binds the transforms and the parameter block to it.
    void SetEffect(ShaderEffect* effect);
    // Not owned; bound when the binding has an effect.
    void SetParamBlock(EffectParams* block);

    ShaderEffect* GetEffect() const { return m_pEffect; }
    EffectParams* GetParamBlock() const { return m_pParamBlock; }
    TransformParams& GetTransforms() { return m_Transforms; }

private:
    ShaderEffect* m_pEffect = nullptr;
    EffectParams* m_pParamBlock = nullptr;
    TransformParams m_Transforms;
};

class Mesh {
public:
    Mesh() = default;
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A whole .X file under its path.
    bool Load(const char* path, bool collision);
    // Mesh object index of a model file, under the key "model:index".
    bool LoadFromXof(const char* modelName, int meshIndex, const XFileObject& object, bool collision);
    bool LoadFromRequest(const MeshLoadRequest& request);

    void SetEffect(ShaderEffect* effect);
    void SetParamBlock(EffectParams* block);
    void SetFrame(Frame* frame) { m_pFrame = frame; }
    Frame* GetFrame() const { return m_pFrame; }
    void SetSubsetHook(ISubsetHook* hook) { m_pSubsetHook = hook; }
    MeshData* GetData() const { return m_pData; }

    // Calls the hook, then draws the subset of that material when it has
    // vertices. Effect and passes are the caller's.
    void DrawSubset(int32_t index);
    // Every face with the program that is current.
    void Draw();
    // Nearest hit within maxDistance in the mesh's own space; either output
    // may be null. Uses the collision tree when it is built.
    bool RayTest(float* distanceOut, Vec3* normalOut, const Vec3& origin, const Vec3& direction,
                 float maxDistance) const;

    int GetMaterialCount() const { return int(m_Bindings.size()); }
    MaterialBinding* GetBinding(int index);
    EffectParams* GetParamCopy(int index);
    // Zeros while no data is held.
    const Sphere& GetBoundingSphere() const;
    size_t GetTriangleCount() const { return m_pData ? m_pData->GetFaceCount() : 0; }

    // The material parameters copied anew from the shared data; the copies
    // bound to the bindings; each binding given its material's effect.
    void CopyMaterialParams();
    void BindParamBlocks();
    void BindMaterialEffects();

private:
    void ReleaseData();

    MeshData* m_pData = nullptr;
    Frame* m_pFrame = nullptr;
    std::vector<std::unique_ptr<MaterialBinding>> m_Bindings;
    std::vector<std::unique_ptr<EffectParams>> m_ParamCopies;
    ISubsetHook* m_pSubsetHook = nullptr;
};
