#pragma once
// A decal: a textured patch laid onto a mesh's surface (a damage mark, a
// ship's badge). Build projects a box onto the mesh's triangles that face the
// projector, clips them to the box and gives the polygons texture coordinates
// across it. The decal then rides on the mesh's frame (its parent) and fades in
// and out on the decal clock, the battle's simulation time that the decal
// system reads and never writes (InitDecals).
//
// The decal manager (DecalManager) makes decals by kind and draws them; ship
// code raises a decal's use count while it holds it.
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

class DecalManager;
class DynamicMeshBuilder;
class EffectParams;
class Mesh;
class ShaderEffect;

// The decal clock: the battle's simulation time, read through the pointer
// (null reads 0). InitDecals sets it.
void SetDecalClock(const float* clock);
float GetDecalTime();

// The decals' vertex is the shared draw buffer's.
using DecalVertex = DynamicMeshVertex;

// A plane keeping the points X with n . X + offset >= 0.
struct DecalPlane {
    Vec3 m_Normal;
    float m_Offset = 0.0f;
};

class Decal : public Frame {
public:
    explicit Decal(DecalManager* manager);
    ~Decal() override;

    // A new decal of the same manager and name; effect, texture, parameter
    // block and scale stay with the original (the manager draws a kind with
    // its template's).
    Decal* Clone() const;

    // Replaces the geometry with the projection of the box at point (in the
    // mesh's own coordinates), direction pointing out of the surface towards
    // the projector, up across it; width along the rise axis, height along
    // the side axis, depth on both sides of the point. A direction parallel
    // to up takes the up (1, 0, 0), or (0, 0, 1) when that is parallel too.
    void Build(const Mesh* mesh, const Vec3& point, const Vec3& direction, const Vec3& up, float width,
               float height, float depth);
    // The same over bare geometry: positions and triangles of three indices.
    void Build(const std::vector<Vec3>& positions, const std::vector<int32_t>& faces, const Vec3& point,
               const Vec3& direction, const Vec3& up, float width, float height, float depth);

    // The effect of that file from the effect library; "WORLDVIEW" and
    // "PROJECTION" found by semantic, "Texture0" by name (0 when absent).
    bool LoadShader(const char* fileName);
    bool LoadTexture(const char* fileName);
    // Stores the colour; each vertex keeps its alpha and takes red, green and
    // blue as the channel x 0.5 x 255, truncated (the decal effect doubles
    // them back).
    void SetColor(float red, float green, float blue, float alpha);
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    // Past the fade end with the target invisible.
    bool IsExpired() const;
    // The world matrix, then the fade; true.
    bool Update();
    // Copies the decal into the builder's batch in world space: true when
    // done with it (drawn, hidden, faded out or too big), false when the batch
    // must be drawn first.
    bool FillBuffers(DynamicMeshBuilder& builder) const;

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    int32_t GetUseCount() const { return m_UseCount; }
    void AddUse() { ++m_UseCount; }
    void ReleaseUse()
    {
        if (m_UseCount > 0)
            --m_UseCount;
    }
    DecalManager* GetManager() const { return m_pManager; }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    ShaderEffect* GetEffect() const { return m_pEffect; }
    EffectParams* GetParamBlock() const { return m_pParamBlock; }
    void SetParamBlock(EffectParams* block) { m_pParamBlock = block; }
    int32_t GetWorldViewHandle() const { return m_WorldViewHandle; }
    int32_t GetProjectionHandle() const { return m_ProjectionHandle; }
    int32_t GetTextureHandle() const { return m_TextureHandle; }
    Texture& GetTexture() { return m_Texture; }
    const float* GetColor() const { return m_Color; }
    float GetAlpha() const { return m_Alpha; }
    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }
    const std::vector<DecalVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    const DecalPlane* GetClipPlanes() const { return m_ClipPlanes; }

private:
    void ReleaseEffect();
    void AddPolygon(const DecalVertex* corners, int count);

    std::string m_Name;
    int32_t m_UseCount = 0;
    DecalManager* m_pManager = nullptr;
    bool m_bVisible = true;
    ShaderEffect* m_pEffect = nullptr;
    EffectParams* m_pParamBlock = nullptr; // the owner's
    int32_t m_WorldViewHandle = 0;
    int32_t m_ProjectionHandle = 0;
    int32_t m_TextureHandle = 0;
    Texture m_Texture;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Alpha = 0.0f;
    float m_FadeDuration = 1.0f;
    float m_FadeEnd = 0.0f;
    bool m_bFadeTargetVisible = true;
    bool m_bFadingIn = false;
    bool m_bFadingOut = false;
    std::vector<DecalVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    DecalPlane m_ClipPlanes[6];
    float m_Scale = 1.0f;
};
