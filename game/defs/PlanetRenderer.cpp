/*
 * Draws a planet in two stages, the surface and then an optional glow, each through a shader
 * effect of its own. The constructor loads both effects, gives every parameter set its slots and
 * binds the sets; Render then writes the values of one draw into the same sets by slot number. The
 * numbers used there must therefore match the ones given to AddParam. An effect that did not load
 * stays null, and Render leaves out the stage that needs it.
 */
#include "game/defs/PlanetRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"
#include "game/defs/PlanetHelpers.h"

#include <cmath>
#include <cstdio>

namespace {

// The pointer starts out null, so callers get null when there is no library. Render and the
// destructor both test for that.
ShaderEffect* LoadEffect(const char* path)
{
    ShaderEffect* effect = nullptr;
    EffectLibrary* library = GetEffectLibrary();
    if (library)
        library->GetEffect(path, &effect);
    return effect;
}

// Leaves the fourth column alone, so a matrix that began as identity keeps 0, 0, 0, 1 there and
// stays a plain placement matrix.
void SetRow(Mat4& m, int row, const Vec3& v)
{
    m(row, 0) = v.x;
    m(row, 1) = v.y;
    m(row, 2) = v.z;
}

Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

GlowShaderParams::GlowShaderParams()
{
    Resize(5);
    AddParam(0, "HazeColour", nullptr, EP_VECTOR4, true);
    AddParam(1, "HazeIntensity", nullptr, EP_FLOAT, true);
    AddParam(2, "Radius", nullptr, EP_FLOAT, true);
    AddParam(3, nullptr, "Texture0Param", EP_TEXTURE, false);
    AddParam(4, "GlowWidth", nullptr, EP_FLOAT, true);
}

GlowWorldParams::GlowWorldParams()
{
    Resize(2);
    AddParam(0, "Origin", nullptr, EP_VECTOR3, true);
    AddParam(1, "NewWorld", nullptr, EP_MATRIX4, true);
}

// Row 3 of cameraWorld is read as the eye and rows 0 to 2 as its axes. With an identity camera and
// position (0, 0, 10), w is (0, 0, 1), side becomes (1, 0, 0) and third (0, 1, 0).
void GlowWorldParams::SetBillboard(const Vec3& position, const Mat4& cameraWorld)
{
    Vec3 toCentre;
    Vec3Subtract(toCentre, position, Row(cameraWorld, 3));
    Vec3 w;
    Vec3Normalize(w, toCentre);
    Vec3 up = Row(cameraWorld, 2);
    float along = w.x * up.x + w.y * up.y + w.z * up.z;
    Vec3 side;
    // A cross product of parallel vectors is zero and would collapse the matrix. When w lies along
    // row 2, in either direction, row 1 takes its place.
    if (std::fabs(std::fabs(along) - 1.0f) <= 1.1920929e-7f)
        Vec3Cross(side, Row(cameraWorld, 1), w);
    else
        Vec3Cross(side, up, w);
    Vec3 third;
    Vec3Cross(third, w, Row(cameraWorld, 0));
    Mat4 world;
    Mat4Identity(world);
    SetRow(world, 0, side);
    SetRow(world, 1, w);
    SetRow(world, 2, third);
    SetRow(world, 3, position);
    SetValue(0, &position);
    SetMatrix(1, world);
}

// The slot numbers given here are the ones Render writes to; moving a parameter means changing
// both places.
PlanetRenderer::PlanetRenderer()
{
    m_pSurfaceEffect = LoadEffect("models/planets/multi_planet_surface.fx");
    m_pGlowEffect = LoadEffect("models/planets/glow.fx");
    // Without the effect m_HazePass keeps its -1, which equals no pass number.
    if (m_pSurfaceEffect)
        m_HazePass = m_pSurfaceEffect->FindPass("Haze");

    m_WorldParams.Resize(4);
    m_WorldParams.AddParam(0, nullptr, "WORLD", EP_MATRIX4, true);
    m_WorldParams.AddParam(1, nullptr, "WORLDTRANSPOSE", EP_MATRIX4, true);
    m_WorldParams.AddParam(2, nullptr, "WORLDINVERSE", EP_MATRIX4, true);
    m_WorldParams.AddParam(3, nullptr, "WORLDINVERSETRANSPOSE", EP_MATRIX4, true);

    m_SurfaceParams.Resize(11);
    m_SurfaceParams.AddParam(0, "HazeColour", nullptr, EP_VECTOR4, true);
    m_SurfaceParams.AddParam(1, "HazeIntensity", nullptr, EP_FLOAT, true);
    // The five textures take slots 2 to 6 as Texture0Param to Texture4Param, in the order of
    // PlanetDrawData::m_Textures, so the next parameter starts at 7.
    for (int i = 0; i < 5; ++i) {
        char semantic[32];
        snprintf(semantic, sizeof(semantic), "Texture%dParam", i);
        m_SurfaceParams.AddParam(2 + i, nullptr, semantic, EP_TEXTURE, false);
    }
    m_SurfaceParams.AddParam(7, nullptr, "TEXTURETRANSFORM0PARAM", EP_MATRIX4, true);
    m_SurfaceParams.AddParam(8, nullptr, "TEXTURETRANSFORM1PARAM", EP_MATRIX4, true);
    m_SurfaceParams.AddParam(9, nullptr, "PLANETRADIUS", EP_FLOAT, true);
    m_SurfaceParams.AddParam(10, nullptr, "PLANETSCALE", EP_FLOAT, true);

    m_WorldParams.Bind(m_pSurfaceEffect);
    m_SurfaceParams.Bind(m_pSurfaceEffect);
    m_GlowWorldParams.Bind(m_pGlowEffect);
    m_GlowParams.Bind(m_pGlowEffect);
}

// Gives back the references the constructor obtained. Copying is deleted, so no second renderer
// can release the same pointers.
PlanetRenderer::~PlanetRenderer()
{
    if (m_pSurfaceEffect)
        m_pSurfaceEffect->Release();
    if (m_pGlowEffect)
        m_pGlowEffect->Release();
}

// The glow meshes are not required: without them the surface is still drawn and the glow passes
// draw nothing.
void PlanetRenderer::Render(const PlanetDrawParams& p, const PlanetDrawData& d)
{
    if (!p.m_pWorld || !p.m_pCamera || !d.m_pSurfaceMeshes) {
        LogWarning("PlanetRenderer::Render: no world matrix, camera or surface mesh\n");
        return;
    }
    SetPlanetMatrices(m_WorldParams, *p.m_pWorld);

    m_SurfaceParams.SetValue(0, d.m_HazeColour);
    // The intensity is the colour's fourth float, so {0.4, 0.6, 1.0, 0.25} gives an intensity of
    // 0.25.
    m_SurfaceParams.SetValue(1, &d.m_HazeColour[3]);
    for (int i = 0; i < 5; ++i)
        m_SurfaceParams.SetTexture(2 + i, d.m_Textures[i]);
    Mat4 transform0;
    Mat4Identity(transform0);
    // Row 3 is the translation row, so the offset moves the first coordinate and leaves the others
    // alone.
    transform0(3, 0) = p.m_TextureOffset;
    m_SurfaceParams.SetMatrix(7, transform0);
    Mat4 transform1;
    Mat4Identity(transform1);
    transform1(0, 0) = transform1(1, 1) = transform1(2, 2) = 11.0f;
    m_SurfaceParams.SetMatrix(8, transform1);
    m_SurfaceParams.SetValue(9, &p.m_Radius);
    m_SurfaceParams.SetValue(10, &p.m_Scale);

    if (m_pSurfaceEffect) {
        m_pSurfaceEffect->SetParams(&m_WorldParams);
        m_pSurfaceEffect->SetParams(&m_SurfaceParams);
        bool haze = d.m_HazeColour[3] > 0.0f;
        Mesh* surface = d.m_pSurfaceMeshes->GetMesh(p.m_LodIndex);
        unsigned passes = m_pSurfaceEffect->Begin(0);
        for (unsigned i = 0; i < passes; ++i) {
            // The skip comes before BeginPass, so a skipped pass is neither begun nor ended. With
            // the haze pass at 3 of 5 and an alpha of 0, passes 0, 1, 2 and 4 run.
            if (!haze && int(i) == m_HazePass)
                continue;
            if (m_pSurfaceEffect->BeginPass(i) && surface)
                surface->DrawSubset(0);
            m_pSurfaceEffect->EndPass();
        }
        m_pSurfaceEffect->End();
    }

    if (!p.m_bDrawGlow || !m_pGlowEffect)
        return;
    Vec3 centre;
    // The glow sits on the visible circle, not at the planet's centre. For a radius of 6 seen from
    // 10 away, the circle lies 3.6 from the centre towards the eye and has a radius of 4.8.
    float circleRadius =
        SphereVisibleCircle(p.m_pCamera->GetPosition(), Row(*p.m_pWorld, 3), p.m_Radius, centre);
    m_GlowWorldParams.SetBillboard(centre, p.m_pCamera->GetViewInverse());
    m_GlowParams.SetValue(0, d.m_HazeColour);
    m_GlowParams.SetValue(1, &d.m_HazeColour[3]);
    m_GlowParams.SetValue(2, &circleRadius);
    m_GlowParams.SetTexture(3, d.m_Textures[4]);
    m_GlowParams.SetValue(4, &p.m_GlowWidth);
    m_pGlowEffect->SetParams(&m_GlowWorldParams);
    m_pGlowEffect->SetParams(&m_GlowParams);
    unsigned passes = m_pGlowEffect->Begin(0);
    for (unsigned i = 0; i < passes; ++i) {
        bool active = m_pGlowEffect->BeginPass(i);
        Mesh* glow = nullptr;
        if (d.m_pGlowMeshes) {
            // The first mesh of the list is preferred and the second is the fallback. The choice
            // is made inside the loop, so a missing first mesh logs its warning once per pass.
            glow = d.m_pGlowMeshes->m_Lods.empty() ? nullptr : d.m_pGlowMeshes->m_Lods[0].get();
            if (!glow) {
                LogWarning("NULL lodmesh.  Was \"loadLODs\" specified?\n");
                glow = d.m_pGlowMeshes->m_Lods.size() > 1 ? d.m_pGlowMeshes->m_Lods[1].get() : nullptr;
            }
        }
        if (active && glow)
            glow->DrawSubset(0);
        m_pGlowEffect->EndPass();
    }
    m_pGlowEffect->End();
}
