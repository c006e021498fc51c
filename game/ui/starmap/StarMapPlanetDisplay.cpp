/*
 * Draws planets from meshes and textures loaded once in the constructor and held until the
 * destructor. Advance moves one spin angle and one texture phase that every planet shares, so it
 * belongs once per frame, not once per system. DrawSystem picks textures, haze and scale for one
 * system, builds the world matrix, chooses a mesh level by camera distance and calls the renderer.
 * m_Data, m_Params and m_World are reused, so each draw overwrites the last.
 */
#include "game/ui/starmap/StarMapPlanetDisplay.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "game/defs/PlanetClientContext.h"
#include "game/defs/PlanetHelpers.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// The strategy screens' family of planet texture sets.
constexpr int32_t kStrategyContext = 1;
// The reciprocal of the largest planet size, and the half that makes the
// largest planet a unit sphere.
constexpr float kSizeNormal = 1.9607843f;
// Equals the scale of the largest planet, 0.51 * 1.9607843 * 0.5, so a blank planet does not
// reveal its real size.
constexpr float kBlankScale = 0.5f;

// value modulo period, in [0, period); a value that is not finite leaves old.
float Wrap(float value, float period, float old)
{
    // Keeping the old value stops one bad time step from leaving the spin NaN for good.
    if (!std::isfinite(value))
        return old;
    // fmod keeps the sign of its input: -0.25 with period 1 stays -0.25 and becomes 0.75 below.
    float wrapped = std::fmod(value, period);
    if (wrapped < 0.0f)
        wrapped += period;
    // Adding the period to a tiny negative remainder may round up to it.
    return wrapped >= period ? 0.0f : wrapped;
}

// Maps negative indexes into the list too: -1 with size 4 gives (-1 + 4) % 4 = 3. The size must
// not be 0, which Pick checks first.
int32_t PositiveModulo(int32_t index, size_t size)
{
    const int64_t n = static_cast<int64_t>(size);
    return static_cast<int32_t>(((static_cast<int64_t>(index) % n) + n) % n);
}

} // namespace

const float StarMapPlanetDisplay::kPlanetSizes[kSizeCount] = {0.01f, 0.24f, 0.27f, 0.30f, 0.33f, 0.36f,
                                                              0.39f, 0.42f, 0.45f, 0.48f, 0.51f};

StarMapPlanetDisplay::StarMapPlanetDisplay(const StrategyPlayer* viewer, int32_t defaultSpecies)
    : m_pViewer(viewer), m_DefaultSpecies(defaultSpecies)
{
    m_pRenderer = std::make_unique<PlanetRenderer>();
    const std::string* meshNames[kLodCount] = {&g_StarMapPlanetMeshName, &g_StarMapPlanetMeshNameLod1,
                                               &g_StarMapPlanetMeshNameLod2};
    for (int32_t level = 0; level < kLodCount; ++level) {
        // A level that fails to load leaves the list shorter; the log says which.
        if (!m_Meshes.SetLodFromFile(level, meshNames[level]->c_str(), false))
            LogWarning("StarMapPlanetDisplay: planet mesh \"%s\" did not load\n", meshNames[level]->c_str());
    }
    // The middle distance is half the difference, not the midpoint.
    m_LodDistances[0] = kNearDistance;
    // With 14 and 80 this gives 33.
    m_LodDistances[1] = (kFarDistance - kNearDistance) / 2.0f;
    m_LodDistances[2] = kFarDistance;

    for (int32_t species = 0; species < PlanetTextureSets::kSpeciesCount; ++species) {
        for (int32_t suitability = 0; suitability < PlanetTextureSets::kSuitabilityCount; ++suitability) {
            const PlanetTextureSet* set = PlanetTextureSets::GetSet(species, suitability);
            // A missing set leaves its rows empty, and Pick then answers with the null texture.
            // The name table holds one block of layers per context, so the context times the layer
            // count is the start of the block.
            for (int32_t layer = 0; set && layer < PlanetTextureSets::kLayerCount; ++layer) {
                for (const std::string& name :
                     set->m_Names[kStrategyContext * PlanetTextureSets::kLayerCount + layer])
                    Row(species, suitability, layer).push_back(LoadTexture(name));
            }
        }
    }
    m_pNoise = LoadTexture(g_StarMapPlanetNoiseTextureName);
    m_pRing = LoadTexture(g_StarMapPlanetRingTextureName);
    m_pBlank = LoadTexture(g_StarMapPlanetBlankTextureName);
    m_pNull = LoadTexture(g_StarMapPlanetNullTextureName);
    // Gives GetLastWorld a defined matrix before the first draw.
    Mat4Identity(m_World);
}

// Releases each handle the constructor stored once, list entries included, then drops the meshes
// and the renderer.
StarMapPlanetDisplay::~StarMapPlanetDisplay()
{
    for (auto& bySuitability : m_Textures) {
        for (auto& byLayer : bySuitability) {
            for (TextureList& list : byLayer) {
                for (Texture*& texture : list)
                    SafeRelease(texture);
            }
        }
    }
    SafeRelease(m_pNoise);
    SafeRelease(m_pRing);
    SafeRelease(m_pBlank);
    SafeRelease(m_pNull);
    m_Meshes.m_Lods.clear();
    m_pRenderer.reset();
}

Texture* StarMapPlanetDisplay::LoadTexture(const std::string& name)
{
    TextureKey key;
    key.m_Name = name;
    // A failed load keeps the placeholder handle and has logged the name.
    return Texture::TextureFromFile(key, false);
}

StarMapPlanetDisplay::TextureList& StarMapPlanetDisplay::Row(int32_t species, int32_t suitability,
                                                             int32_t layer)
{
    return m_Textures[species][suitability][layer];
}

// The same index gives the same texture every frame, so a system keeps its look: index 7 in a list
// of 3 takes entry 1.
Texture* StarMapPlanetDisplay::Pick(const TextureList& list, int32_t index) const
{
    if (list.empty())
        return m_pNull;
    return list[PositiveModulo(index, list.size())];
}

void StarMapPlanetDisplay::Advance(float seconds)
{
    // Wrapping keeps both values small, so float precision does not fade over a long session. A
    // phase of 0.995 plus one second gives 1.005, which wraps to about 0.005.
    m_SpinAngle = Wrap(m_SpinAngle + kPlanetSpinAngle * seconds, kTwoPi, m_SpinAngle);
    m_SpinPhase = Wrap(m_SpinPhase + seconds * kSpinPhasePerSecond, 1.0f, m_SpinPhase);
}

// Size 5 reads 0.36 and gives about 0.353; size 10 gives 0.5, half the drawn size.
float StarMapPlanetDisplay::PlanetScale(int32_t size)
{
    return kPlanetSizes[std::clamp(size, 0, kSizeCount - 1)] * kSizeNormal * 0.5f;
}

int32_t StarMapPlanetDisplay::ChooseLod(float distanceSquared) const
{
    // Counts the levels that loaded, so the result is below that count once two or more exist.
    const int32_t count = std::min(GetLodCount(), kLodCount);
    if (count < 2)
        return 0;
    for (int32_t level = 0; level < count; ++level) {
        // The squared limits are 196, 1089 and 6400. A camera 20 away gives 400 and takes level 1;
        // exactly 14 away also takes level 1, because the test is strict.
        if (m_LodDistances[level] * m_LodDistances[level] > distanceSquared)
            return level;
    }
    return count - 1;
}

void StarMapPlanetDisplay::BuildWorld(Mat4& out, float spinAngle, float scale, const Vec3& position)
{
    // Rows of (half turn about x) x (spin about z) x scale, for row vectors.
    const float c = std::cos(spinAngle) * scale;
    const float s = std::sin(spinAngle) * scale;
    Mat4Identity(out);
    // At angle 0 and scale 1 the diagonal is (1, -1, -1). Two axes flip together, so the mesh is
    // turned rather than mirrored and its triangle winding holds.
    out(0, 0) = c;
    out(0, 1) = s;
    out(1, 0) = s;
    out(1, 1) = -c;
    out(2, 2) = -scale;
    out(3, 0) = position.x;
    out(3, 1) = position.y;
    out(3, 2) = position.z;
}

void StarMapPlanetDisplay::DrawSystem(const StarSystem& system, const Vec3& position, const Camera& camera)
{
    PlanetClientContext description;
    system.FillPlanetContext(m_pViewer, description);
    // Needs a viewer; with none, the system is drawn by its description.
    const bool blank = m_pViewer && system.HasVisited(m_pViewer) && !system.HasExplored(m_pViewer);

    float scale = kBlankScale;
    if (blank) {
        // Both branches must fill all five slots and the haze, because m_Data still holds the
        // previous system's values.
        m_Data.m_Textures[0] = m_pNull;
        m_Data.m_Textures[1] = m_pBlank;
        m_Data.m_Textures[2] = m_pNull;
        m_Data.m_Textures[3] = m_pNull;
        m_Data.m_Textures[4] = m_pRing;
        std::fill(std::begin(m_Data.m_HazeColour), std::end(m_Data.m_HazeColour), 0.0f);
    } else {
        // Clamped because it indexes the texture table, which does no range check.
        const int32_t suitability =
            std::clamp(description.m_SuitType, 0, PlanetTextureSets::kSuitabilityCount - 1);
        // The haze follows the viewer's species, while the surface textures below follow the
        // species in the description.
        const int32_t viewerSpecies = m_pViewer ? m_pViewer->m_Species : m_DefaultSpecies;
        const std::array<float, 4> haze = PlanetTextureSets::GetHazeColour(
            viewerSpecies, suitability, static_cast<uint32_t>(system.m_Index));
        std::copy(haze.begin(), haze.end(), m_Data.m_HazeColour);
        // An unowned system seen by no player describes no species: the default one shows.
        int32_t species = description.m_Species;
        if (species < 0 || species >= PlanetTextureSets::kSpeciesCount)
            species = m_DefaultSpecies;
        // The default species comes from the caller and may itself be out of range, so it is
        // tested again before it indexes the table.
        if (species < 0 || species >= PlanetTextureSets::kSpeciesCount)
            species = 0;
        // Population layers start after layer 0: a level of 2 reads layer 3. Layer 5 is taken
        // separately for slot 3.
        const int32_t populationLayer = 1 + PopulationLevel(static_cast<double>(system.GetPopulation()));
        m_Data.m_Textures[0] = m_pNoise;
        m_Data.m_Textures[1] = Pick(Row(species, suitability, 0), system.m_Index);
        m_Data.m_Textures[2] = Pick(Row(species, suitability, populationLayer), system.m_Index);
        m_Data.m_Textures[3] = Pick(Row(species, suitability, 5), system.m_Index);
        m_Data.m_Textures[4] = m_pRing;
        scale = PlanetScale(system.m_Size);
    }
    m_Data.m_pSurfaceMeshes = &m_Meshes;
    m_Data.m_pGlowMeshes = nullptr;

    // Our surface effect places vertices by the world matrix alone, so the
    // matrix carries the planet's size at every shader level.
    const float drawnSize = 2.0f * scale;
    // The largest planet has scale 0.5 and so a drawn size of 1.
    BuildWorld(m_World, m_SpinAngle, drawnSize, position);

    const Vec3 eye = camera.GetPosition();
    const float dx = eye.x - position.x, dy = eye.y - position.y, dz = eye.z - position.z;
    // The parameters hold addresses, not copies: the camera's is good only while the caller's
    // camera lives, and the matrix changes with the next draw.
    m_Params.m_pWorld = &m_World;
    m_Params.m_TextureOffset = m_SpinPhase;
    // Radius and glow width grow with the drawn size, while m_Scale below receives the half value.
    m_Params.m_Radius = kRadiusFactor * drawnSize;
    m_Params.m_Scale = scale;
    m_Params.m_bDrawGlow = m_bGlow;
    m_Params.m_GlowWidth = kGlowWidthFactor * drawnSize;
    // The sum stays squared, as ChooseLod expects, which saves a square root for each planet.
    m_Params.m_LodIndex = ChooseLod(dx * dx + dy * dy + dz * dz);
    m_Params.m_pCamera = &camera;
    m_pRenderer->Render(m_Params, m_Data);
}
