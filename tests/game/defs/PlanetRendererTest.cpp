// Planets: the texture sets read from the resource script (species and
// suitability blocks, seeds, population kinds), the shipped script naming only
// files that exist, and the renderer drawing offscreen: the surface texture, the
// haze pass changing only the limb, and the glow rim just outside the silhouette.
#include "game/defs/PlanetRenderer.h"
#include "game/defs/PlanetTextureSets.h"

#include "HiddenWindow.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/defs/SpeciesInfo.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/render/ImageFileSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The texture sets are static and outlive a test, so they are emptied both before and after each
// one; otherwise lists loaded by one test would add to the counts seen by the next. The temp
// folder is the sole root mounted here, so a script is found only if the test wrote it.
class PlanetTextureSetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlanetTextureSets::Reset();
        FileSystem::Initialise({m_Dir.Path().string()});
    }
    void TearDown() override
    {
        PlanetTextureSets::Reset();
        FileSystem::Shutdown();
    }
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(PlanetTextureSetsTest, BlocksSeedsAndPopulationKinds)
{
    // The stray value and the lone closing brace come first to show that loading carries on past
    // them. The lower-case combat_surface line joins the same list as its neighbours, so key case
    // does not matter. Good is queried below as suitability 1, and the unknown names Other and
    // Robots must add nothing to it or to the Human sets.
    qvtest::WriteFile("planets.script",
                      "stray value\n"
                      "}\n"
                      "rezid {\n"
                      "  key ignored\n"
                      "  Good {\n"
                      "    Combat_Surface a.tga\n    combat_surface b.tga\n    Combat_Surface c.tga\n"
                      "    Combat_NoPopulation none.tga\n    Combat_LowPopulation low.tga\n"
                      "    Combat_ModeratePopulation mid.tga\n    Combat_HighPopulation high.tga\n"
                      "    Combat_Atmosphere air.tga\n    Strat_Surface strat.tga\n"
                      "    HazeColour \"0.5 0.5 0.5\"\n    GlowTexture first.tga\n"
                      "    GlowTexture glow.tga\n"
                      "  }\n"
                      "  Other { Combat_Surface never.tga }\n"
                      "}\n"
                      "Robots { Good { Combat_Surface robot.tga } }\n");
    PlanetTextureSets::Load("planets.script");
    const int32_t rezid = SPECIES_REZID;
    const char* expected[] = {"a.tga", "b.tga", "c.tga", "a.tga"};
    // The seed picks an entry by remainder, so any seed is usable: with three surfaces, seed 3
    // gives 3 % 3 = 0 and wraps back to a.tga. A fourth entry leaking in from the Other block
    // would break that wrap.
    for (uint32_t seed = 0; seed < 4; ++seed)
        EXPECT_EQ(PlanetTextureSets::GetTextureName(0, rezid, 1, 0, seed), expected[seed]) << seed;
    // The first argument chooses the list family, 0 for the Combat_ keys and 1 for the Strat_
    // ones. With a single entry, seed 7 still lands on index 0.
    EXPECT_EQ(PlanetTextureSets::GetTextureName(1, rezid, 1, 0, 7), "strat.tga");
    EXPECT_EQ(PlanetTextureSets::GetTextureName(0, SPECIES_HUMAN, 1, 0, 0), "") << "Robots filled nothing";
    const PlanetTextureSet* set = PlanetTextureSets::GetSet(rezid, 1);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_HazeColours.size(), 1u);
    EXPECT_FLOAT_EQ(set->m_HazeColours[0][3], 1.0f) << "a missing component reads 1";
    // GlowTexture is a single value and not a list, so the later line replaces first.tga.
    EXPECT_EQ(set->m_GlowTexture, "glow.tga");

    struct Case {
        int32_t population;
        const char* populationTexture;
    };
    // Pairs of values on both sides of each threshold: 100000, 5000000 and 100000000 are inclusive
    // lower bounds, so 99999 still counts as no population and 100000 is already low.
    const Case cases[] = {{99999, "none.tga"},  {100000, "low.tga"},   {4999999, "low.tga"},
                          {5000000, "mid.tga"}, {99999999, "mid.tga"}, {100000000, "high.tga"}};
    for (const Case& c : cases) {
        // The five slots have a fixed order: noise, surface, population, atmosphere, glow. The
        // noise name does not come from the script, and the population slot is the one that
        // changes between these cases.
        std::string names[5];
        PlanetTextureSets::GetPlanetTexturesForPopulation(names, 0, rezid, 1, c.population, 0);
        EXPECT_EQ(names[2], c.populationTexture) << c.population;
        EXPECT_EQ(names[0], "Models/Planets/Noise.dds");
        EXPECT_EQ(names[1], "a.tga");
        EXPECT_EQ(names[3], "air.tga");
        EXPECT_EQ(names[4], "glow.tga");
    }
    std::string names[5];
    PlanetTextureSets::GetPlanetTextures(names, 0, rezid, 1, 7, 0);
    EXPECT_EQ(names[2], "none.tga") << "an unknown population kind shows no population";

    // Loading again appends; a reset empties.
    PlanetTextureSets::Load("planets.script");
    // The list is now a, b, c, a, b, c, so seed 3 reaches the second copy of a.tga. The name alone
    // would be the same with three entries, which is why the size is checked as well.
    EXPECT_EQ(PlanetTextureSets::GetTextureName(0, rezid, 1, 0, 3), "a.tga");
    EXPECT_EQ(PlanetTextureSets::GetSet(rezid, 1)->m_Names[0].size(), 6u);
    PlanetTextureSets::Reset();
    EXPECT_EQ(PlanetTextureSets::GetTextureName(0, rezid, 1, 0, 0), "");
    // A script that cannot be opened must leave the sets empty, so lookups go on returning an
    // empty name.
    PlanetTextureSets::Load("missing.script");
    EXPECT_EQ(PlanetTextureSets::GetTextureName(0, rezid, 1, 0, 0), "");
}

TEST_F(PlanetTextureSetsTest, ShippedScriptNamesExistingTexturesForEveryList)
{
    // SetUp mounted the temp folder, so that mount is replaced by the real data folder before the
    // shipped script is read. TearDown shuts down whichever one is active.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(LoadPlanetResources());
    for (int species = 0; species < PlanetTextureSets::kSpeciesCount; ++species) {
        for (int suitability = 0; suitability < PlanetTextureSets::kSuitabilityCount; ++suitability) {
            const PlanetTextureSet* set = PlanetTextureSets::GetSet(species, suitability);
            ASSERT_NE(set, nullptr);
            EXPECT_FALSE(set->m_HazeColours.empty()) << species << " " << suitability;
            EXPECT_TRUE(FileSystem::Get()->Exists(set->m_GlowTexture)) << set->m_GlowTexture;
            // An empty list would not fail at load time; it would surface later as an empty
            // texture name, so every list is required to hold at least one entry.
            for (const std::vector<std::string>& list : set->m_Names) {
                EXPECT_FALSE(list.empty()) << species << " " << suitability;
                for (const std::string& name : list)
                    EXPECT_TRUE(FileSystem::Get()->Exists(name)) << name;
            }
        }
    }
    // The noise texture is a fixed name in the code and appears in no list, so the loop above
    // cannot cover it.
    EXPECT_TRUE(FileSystem::Get()->Exists("Models/Planets/Noise.dds"));
    for (const char* mesh :
         {"Models/Planets/Planet.x", "Models/Planets/Planet_LOD1.x", "Models/Planets/Planet_LOD2.x",
          "Models/Planets/Glow.x", "models/planets/multi_planet_surface.fx", "models/planets/glow.fx"})
        EXPECT_TRUE(FileSystem::Get()->Exists(mesh)) << mesh;
}

// Draws into a 64 x 64 back buffer from the origin along +y; the planet of
// radius 6 stands 20 ahead, so its silhouette spans about 13 pixels each side.
class PlanetDrawTest : public ::testing::Test {
protected:
    // Builds the drawing stack from the bottom up: window, device, file system, then the texture,
    // effect and mesh systems that take the device. Textures and meshes are loaded last because
    // they need all of these.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("planet test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        // Two roots are mounted: the temp folder supplies the solid textures written below, and
        // the data folder supplies the shipped meshes and effects.
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        WriteSolidTga("red.tga", 200, 40, 40, 255);
        WriteSolidTga("grey.tga", 128, 128, 128, 255);
        WriteSolidTga("clear.tga", 0, 0, 0, 0);
        WriteSolidTga("white.tga", 255, 255, 255, 255);
        // Slot order is the one the texture sets use. The surface is red, and the population and
        // atmosphere slots have zero alpha, so the middle of the disc should show plain red.
        const char* names[5] = {"grey.tga", "red.tga", "clear.tga", "clear.tga", "white.tga"};
        for (int i = 0; i < 5; ++i) {
            TextureKey key;
            key.m_Name = names[i];
            m_Data.m_Textures[i] = Texture::TextureFromFile(key, false);
        }
        ASSERT_TRUE(m_Surface.AddLodFromFile("Models/Planets/Planet.x", false));
        ASSERT_TRUE(m_Glow.AddLodFromFile("Models/Planets/Glow.x", false));
        m_Data.m_pSurfaceMeshes = &m_Surface;
        m_Data.m_pGlowMeshes = &m_Glow;

        // The aspect ratio of 1 matches the square back buffer; without it the silhouette would
        // not be equally wide in x and y and the pixel positions tested below would be off.
        m_Camera.SetProjection(m_Camera.GetFov(), 1.0f, 1.0f, 1000.0f);
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
        Mat4Identity(m_World);
        // Row 3 holds the translation, so element (3, 1) is the distance along y. The scale must
        // agree with m_Radius further down, because the mesh takes its size from the matrix while
        // the radius is passed separately.
        m_World(0, 0) = m_World(1, 1) = m_World(2, 2) = 6.0f;
        m_World(3, 1) = 20.0f;
        // The parameters keep a pointer and not a copy, so a test can move the planet by editing
        // m_World before it calls Draw.
        m_Params.m_pWorld = &m_World;
        m_Params.m_Radius = 6.0f;
        m_Params.m_GlowWidth = 3.0f;
        m_Params.m_pCamera = &m_Camera;
    }
    // Releases in reverse order of creation: meshes and textures go before the systems that loaded
    // them, those systems before the device, and the device before the window it draws into.
    void TearDown() override
    {
        m_Surface.m_Lods.clear();
        m_Glow.m_Lods.clear();
        for (Texture*& texture : m_Data.m_Textures)
            SafeRelease(texture);
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }
    static void WriteSolidTga(const std::string& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        // Packs the colour as 0xAARRGGBB, so red 200, 40, 40 at full alpha becomes 0xFFC82828.
        qvtest::WriteBinary(
            name, qvtest::SolidTga(4, 4, (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b));
    }
    // Draws under flat light (ambient 1, no lights) and keeps the image.
    void Draw(PlanetRenderer& renderer)
    {
        SceneParams scene;
        ShaderEffect* effect = nullptr;
        // Render receives the camera and planet data but no lights, so the scene values are put on
        // the surface effect beforehand. GetEffect hands out a reference, which is given back by
        // Release once the values are set.
        ASSERT_TRUE(GetEffectLibrary()->GetEffect("models/planets/multi_planet_surface.fx", &effect));
        scene.Bind(effect);
        scene.SetCamera(m_Camera);
        LightSet lights;
        // Full ambient with no lights leaves the texture colour unshaded, which lets the tests
        // compare pixels with the numbers given to WriteSolidTga.
        lights.m_Ambient[0] = lights.m_Ambient[1] = lights.m_Ambient[2] = 1.0f;
        lights.m_NumLights = 0;
        scene.SetLights(lights);
        effect->SetParams(&scene);
        effect->Release();

        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
        renderer.Render(m_Params, m_Data);
        m_Device->EndScene();
        // The frame is read back through a file in the temp folder, and m_Image is replaced by
        // each call, so pixels to be compared across frames must be saved before drawing again.
        ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "planet.tga", false));
        m_Image = qvtest::ReadFile("planet.tga");
    }
    // 0xRRGGBB of the pixel at x, y from the top-left corner.
    uint32_t Pixel(int x, int y) const
    {
        // Skips the 18-byte TGA header. Rows are stored bottom first, hence 63 - y, with four
        // bytes per pixel in blue, green, red, alpha order. Pixel(44, 32) reads row 31, at byte 18
        // + (31 * 64 + 44) * 4 = 8130. Both coordinates must lie in 0..63, as nothing checks them.
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(m_Image.data()) + 18 + (size_t(63 - y) * 64 + x) * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    ModelMeshList m_Surface;
    ModelMeshList m_Glow;
    PlanetDrawData m_Data;
    PlanetDrawParams m_Params;
    Camera m_Camera;
    Mat4 m_World;
    std::string m_Image;
};

TEST_F(PlanetDrawTest, SurfaceHazeOnTheLimbAndGlowOutsideTheSilhouette)
{
    PlanetRenderer renderer;
    m_Data.m_HazeColour[0] = 0.0f;
    m_Data.m_HazeColour[1] = 0.4f;
    m_Data.m_HazeColour[2] = 1.0f;
    // The fourth component is the strength of the haze; at zero the blue tint must have no effect.
    m_Data.m_HazeColour[3] = 0.0f;
    Draw(renderer);
    const uint32_t centre = Pixel(32, 32);
    // Pixel 44 is 12 pixels from the centre, just inside the silhouette, which is where haze shows
    // up most.
    const uint32_t limb = Pixel(44, 32);
    EXPECT_NEAR(int(centre >> 16), 200, 3) << std::hex << centre;
    EXPECT_NEAR(int((centre >> 8) & 0xFF), 40, 3) << std::hex << centre;
    EXPECT_EQ(limb, centre) << "without haze the limb shows the plain surface";
    EXPECT_EQ(Pixel(58, 32), 0u) << "no glow asked for";
    // Starts at -1 so that the zero expected below can only have come from the parameter block.
    float intensity = -1.0f;
    memcpy(&intensity, renderer.GetSurfaceParams().GetValueBytes(1), 4);
    EXPECT_EQ(intensity, 0.0f);

    m_Data.m_HazeColour[3] = 0.8f;
    m_Params.m_bDrawGlow = true;
    Draw(renderer);
    EXPECT_EQ(Pixel(32, 32), centre) << "the haze leaves the middle of the disc";
    EXPECT_GT(Pixel(44, 32) & 0xFF, limb & 0xFF) << "and brightens the limb";
    // The glow ring starts at the silhouette (about 13.5 pixels out) and reaches
    // 3 units further: blue just outside, nothing in the corner.
    EXPECT_GT(Pixel(48, 32) & 0xFF, 20u) << std::hex << Pixel(48, 32);
    // The surface has red 200 while the haze colour has no red, so a zero here proves that the
    // pixel lies outside the disc.
    EXPECT_EQ(Pixel(48, 32) >> 16, 0u) << "glow, not surface";
    EXPECT_EQ(Pixel(2, 2), 0u);
}

TEST_F(PlanetDrawTest, GlowCircleAndMissingGlowMesh)
{
    PlanetRenderer renderer;
    // At distance 10 the sphere of radius 6 gives round numbers. The visible outline is a circle
    // of radius 6 * sqrt(100 - 36) / 10 = 4.8, and its centre lies 36 / 10 = 3.6 nearer to the
    // camera than the planet's, at y = 6.4.
    m_World(3, 1) = 10.0f;
    m_Params.m_bDrawGlow = true;
    m_Data.m_HazeColour[3] = 1.0f;
    Draw(renderer);
    float radius = 0.0f;
    memcpy(&radius, renderer.GetGlowParams().GetValueBytes(2), 4);
    EXPECT_NEAR(radius, 4.8f, 1e-5f);
    Vec3 origin;
    memcpy(&origin, renderer.GetGlowWorldParams().GetValueBytes(0), sizeof(origin));
    EXPECT_NEAR(origin.y, 6.4f, 1e-5f);
    Mat4 billboard;
    memcpy(billboard.m, renderer.GetGlowWorldParams().GetValueBytes(1), sizeof(billboard.m));
    EXPECT_NEAR(billboard(1, 1), 1.0f, 1e-6f) << "second row: the view direction";
    // The last row places the billboard at the centre of the outline circle, not at the planet's
    // own centre.
    EXPECT_NEAR(billboard(3, 1), 6.4f, 1e-5f);

    // Slot 0 empty: a warning and slot 1 instead.
    std::unique_ptr<Mesh> glow = std::move(m_Glow.m_Lods[0]);
    // Moving the mesh out left a null pointer in slot 0, so the list now has two slots and only
    // the second holds a mesh.
    m_Glow.m_Lods.push_back(std::move(glow));
    qvtest::CaptureFd capture(2);
    Draw(renderer);
    EXPECT_NE(capture.Text().find("NULL lodmesh.  Was \"loadLODs\" specified?"), std::string::npos);
}

} // namespace
