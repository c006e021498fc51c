/*
 * Loads the meshes, textures and haze colour of one planet and hands them to the planet renderer
 * with a world matrix built from the spin angle. Construction and SetDesc both go through
 * LoadResources, which fills the draw data; after that Spin changes just the angle and phase, and
 * Render reads the result. The texture slots and m_TextureNames run in parallel, so an index means
 * the same layer in both.
 */
#include "game/ui/controls/PlanetSphereView.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/defs/PlanetTextureSets.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kGlowWidthFactor = 0.045f;

Texture* LoadPlanetTexture(const std::string& name)
{
    if (name.empty())
        return nullptr;
    TextureKey key;
    key.m_Name = name;
    return Texture::TextureFromFile(key, false);
}

} // namespace

PlanetSphereView::PlanetSphereView(const PlanetSphereDesc& desc) : m_Desc(desc)
{
    Mat4Identity(m_World);
    LoadResources();
}

PlanetSphereView::~PlanetSphereView()
{
    Release();
}

void PlanetSphereView::Release()
{
    for (Texture*& texture : m_Data.m_Textures)
        SafeRelease(texture);
    for (std::string& name : m_TextureNames)
        name.clear();
    m_SphereModel.m_Lods.clear();
    m_RingModel.m_Lods.clear();
}

int32_t PlanetSphereView::PopulationLayer(int32_t level)
{
    return (level >= 1 && level <= 3) ? level + 1 : 1;
}

void PlanetSphereView::SetDesc(const PlanetSphereDesc& desc)
{
    m_Desc = desc;
    LoadResources();
}

void PlanetSphereView::LoadResources()
{
    // Comes first because the loop below overwrites the texture pointers without releasing what
    // they held.
    Release();
    if (!m_SphereModel.SetLodFromFile(0, kSphereModel, false))
        LogWarning("PlanetSphereView::LoadResources: sphere \"%s\" did not load\n", kSphereModel);
    if (!m_RingModel.SetLodFromFile(0, kRingModel, false))
        LogWarning("PlanetSphereView::LoadResources: ring \"%s\" did not load\n", kRingModel);

    // Only the middle layer depends on the population: level 2 gives {0, 3, 5}, which fill slots 1
    // to 3.
    const int32_t layers[3] = {0, PopulationLayer(m_Desc.m_PopulationLevel), 5};
    m_TextureNames[0] = kNoiseTexture;
    for (int32_t i = 0; i < 3; ++i)
        m_TextureNames[1 + i] = PlanetTextureSets::GetTextureName(
            m_Desc.m_Context, m_Desc.m_PlanetType, m_Desc.m_PlanetVariant, layers[i], m_Desc.m_Seed);
    m_TextureNames[4] = kGlowTexture;
    // An empty list names nothing: that layer draws without a texture.
    for (int32_t i = 0; i < 5; ++i)
        m_Data.m_Textures[i] = LoadPlanetTexture(m_TextureNames[i]);

    // A set without haze colours gives a clear one (no haze pass).
    const std::array<float, 4> haze =
        PlanetTextureSets::GetHazeColour(m_Desc.m_PlanetType, m_Desc.m_PlanetVariant, m_Desc.m_Seed);
    for (int32_t i = 0; i < 4; ++i)
        m_Data.m_HazeColour[i] = haze[i];
    // These point at the view's own members, so the draw data is good only while this object
    // lives.
    m_Data.m_pSurfaceMeshes = &m_SphereModel;
    m_Data.m_pGlowMeshes = &m_RingModel;
}

void PlanetSphereView::Spin(float seconds)
{
    // fmod keeps the sign of its dividend, so a negative step can leave a negative angle, which is
    // moved up by one turn.
    float angle = std::fmod(m_Angle + seconds * kSpinPerSecond, kTwoPi);
    if (angle < 0.0f)
        angle += kTwoPi;
    // A tiny negative angle plus two pi can round to two pi itself, and a non-finite step would
    // otherwise stay in m_Angle for good; both restart at 0.
    if (!std::isfinite(angle) || angle >= kTwoPi)
        angle = 0.0f;
    m_Angle = angle;
    m_Phase = angle;
}

void PlanetSphereView::Render(const Camera& camera, const Vec3& position)
{
    if (m_SphereModel.m_Lods.empty())
        return;
    // Turned about the vertical (z) axis, the sphere's radius is in the model.
    const float c = std::cos(m_Angle), s = std::sin(m_Angle);
    Mat4Identity(m_World);
    m_World(0, 0) = c;
    m_World(0, 1) = s;
    m_World(1, 0) = -s;
    m_World(1, 1) = c;
    m_World(3, 0) = position.x;
    m_World(3, 1) = position.y;
    m_World(3, 2) = position.z;

    PlanetDrawParams params;
    params.m_pWorld = &m_World;
    // The phase as a fraction of a turn: an angle of pi gives 0.5.
    params.m_TextureOffset = m_Phase / kTwoPi;
    params.m_Radius = kRadius;
    params.m_Scale = m_Desc.m_RenderScale;
    params.m_bDrawGlow = true;
    params.m_GlowWidth = kGlowWidthFactor * kRadius;
    params.m_LodIndex = 0;
    params.m_pCamera = &camera;
    PlanetRenderer::Render(params, m_Data);
}
