// The star map's planet display: the spin and its range, the level-of-detail
// choice, and which textures, haze and size a system's planet is drawn with
// for the viewing player (blank when visited but not explored), and the
// planet drawn offscreen showing its surface and turning with time.
#include "game/ui/starmap/StarMapPlanetDisplay.h"

#include "FakeStarMapView.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/ImageFileSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// A display without a device: it loads nothing but keeps its spin and levels.
TEST(StarMapPlanetDisplaySpinTest, SpinStaysInRangeForAnyAdvance)
{
    qvtest::CaptureFd quiet(2);
    StarMapPlanetDisplay display(nullptr, 0);
    display.Advance(1.0f);
    EXPECT_NEAR(display.GetSpinAngle(), kPlanetSpinAngle, 1e-6f);
    EXPECT_NEAR(display.GetSpinPhase(), 0.01f, 1e-6f);
    // Long frames, many small ones, backwards steps and a broken frame time.
    const float steps[] = {36.0f, 1e6f, -1.0f, -1e-7f, 0.016f, 1e30f, NAN, INFINITY, -37.5f};
    for (int round = 0; round < 200; ++round) {
        for (float step : steps) {
            display.Advance(step);
            ASSERT_GE(display.GetSpinAngle(), 0.0f) << step;
            ASSERT_LT(display.GetSpinAngle(), kTwoPi) << step;
            ASSERT_GE(display.GetSpinPhase(), 0.0f) << step;
            ASSERT_LT(display.GetSpinPhase(), 1.0f) << step;
        }
    }
}

TEST(StarMapPlanetDisplaySpinTest, SizeScaleAndWorldMatrix)
{
    EXPECT_FLOAT_EQ(StarMapPlanetDisplay::PlanetScale(10), 0.5f);
    EXPECT_NEAR(StarMapPlanetDisplay::PlanetScale(0), 0.01f * 1.9607843f * 0.5f, 1e-7f);
    EXPECT_FLOAT_EQ(StarMapPlanetDisplay::PlanetScale(-1), StarMapPlanetDisplay::PlanetScale(0));
    EXPECT_FLOAT_EQ(StarMapPlanetDisplay::PlanetScale(99), 0.5f);

    // A half turn about x then a quarter turn about z: x goes to y, y to x
    // (flipped twice), z to -z; then scale 2 and the position.
    Mat4 world;
    StarMapPlanetDisplay::BuildWorld(world, kTwoPi / 4.0f, 2.0f, Vec3(5.0f, 6.0f, 7.0f));
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {Vec3(1, 0, 0), Vec3(5, 8, 7)}, {Vec3(0, 1, 0), Vec3(7, 6, 7)}, {Vec3(0, 0, 1), Vec3(5, 6, 5)}};
    for (const Case& c : cases) {
        Vec3 out;
        Mat4TransformPoint(out, world, c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
        EXPECT_NEAR(out.z, c.out.z, 1e-5f);
    }
}

// Draws into a 64 x 64 back buffer; textures and meshes come from a temp
// folder first, then the shipped data.
class StarMapPlanetDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("star map planets", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        PlanetTextureSets::Reset();
        m_SavedNames[0] = g_StarMapPlanetMeshName;
        m_SavedNames[1] = g_StarMapPlanetMeshNameLod1;
        m_SavedNames[2] = g_StarMapPlanetMeshNameLod2;
        m_SavedNames[3] = g_StarMapPlanetNoiseTextureName;
        m_SavedNames[4] = g_StarMapPlanetRingTextureName;
        m_SavedNames[5] = g_StarMapPlanetBlankTextureName;
        m_SavedNames[6] = g_StarMapPlanetNullTextureName;

        m_Camera.SetProjection(m_Camera.GetFov(), 1.0f, 0.1f, 1000.0f);
        m_Camera.UpdateWorld();
        m_Camera.UpdateView();
        m_System.m_Index = 3;
        m_System.m_Size = 10;
        m_Viewer.m_PlayerIndex = 1;
        m_Viewer.m_Species = 0;
        m_Owner.m_PlayerIndex = 2;
        m_Owner.m_Species = 1;
    }
    void TearDown() override
    {
        g_StarMapPlanetMeshName = m_SavedNames[0];
        g_StarMapPlanetMeshNameLod1 = m_SavedNames[1];
        g_StarMapPlanetMeshNameLod2 = m_SavedNames[2];
        g_StarMapPlanetNoiseTextureName = m_SavedNames[3];
        g_StarMapPlanetRingTextureName = m_SavedNames[4];
        g_StarMapPlanetBlankTextureName = m_SavedNames[5];
        g_StarMapPlanetNullTextureName = m_SavedNames[6];
        PlanetTextureSets::Reset();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
    }
    static void WriteSolidTga(const std::string& name, uint32_t argb)
    {
        qvtest::WriteBinary(name, qvtest::SolidTga(4, 4, argb));
    }
    // A small planet script for species 0 and 1 and the display's own textures,
    // each a file named after its role.
    void UseFixtureArt()
    {
        std::string script;
        for (const char* species : {"Human", "Rezid"}) {
            script += std::string(species) + " {\n";
            for (const char* suitability : {"Ideal", "Good", "Poor", "Dead"}) {
                const std::string prefix = std::string(species) + "_" + suitability + "_";
                script += std::string("  ") + suitability + " {\n";
                for (const char* layer : {"Surface", "NoPopulation", "LowPopulation", "ModeratePopulation",
                                          "HighPopulation", "Atmosphere"}) {
                    // Two surfaces so the system's index picks one.
                    const int count = std::string(layer) == "Surface" ? 2 : 1;
                    for (int n = 0; n < count; ++n) {
                        const std::string name = prefix + layer + std::to_string(n) + ".tga";
                        WriteSolidTga(name, 0xFF808080u);
                        script += std::string("    Strat_") + layer + " " + name + "\n";
                    }
                }
                script += std::string("    HazeColour \"0.") + (species[0] == 'H' ? "1" : "2") + " 0.5 0.5 " +
                          (suitability[0] == 'I' ? "0.75" : "0.25") + "\"\n  }\n";
            }
            script += "}\n";
        }
        qvtest::WriteFile("planets.script", script);
        PlanetTextureSets::Load("planets.script");
        for (const char* role : {"noise", "ring", "blank", "null"})
            WriteSolidTga(std::string(role) + ".tga", 0xFFFFFFFFu);
        g_StarMapPlanetNoiseTextureName = "noise.tga";
        g_StarMapPlanetRingTextureName = "ring.tga";
        g_StarMapPlanetBlankTextureName = "blank.tga";
        g_StarMapPlanetNullTextureName = "null.tga";
        g_StarMapPlanetMeshName = "Models/Planets/Planet.x";
        g_StarMapPlanetMeshNameLod1 = "Models/Planets/Planet_LOD1.x";
        g_StarMapPlanetMeshNameLod2 = "Models/Planets/Planet_LOD2.x";
    }
    // The names of the five textures of the last draw.
    static std::vector<std::string> Names(const StarMapPlanetDisplay& display)
    {
        std::vector<std::string> names;
        for (Texture* texture : display.GetLastDrawData().m_Textures)
            names.push_back(texture ? texture->GetKey().m_Name : "");
        return names;
    }
    void Draw(StarMapPlanetDisplay& display, const Vec3& position)
    {
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(nullptr, CLEAR_TARGET | CLEAR_ZBUFFER);
        display.DrawSystem(m_System, position, m_Camera);
        m_Device->EndScene();
    }

    // 0xRRGGBB of the pixel at x, y from the top-left corner of the saved image.
    uint32_t Pixel(int x, int y) const
    {
        const uint8_t* p =
            reinterpret_cast<const uint8_t*>(m_Image.data()) + 18 + (size_t(63 - y) * 64 + x) * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    std::string m_SavedNames[7];
    std::string m_Image;
    Camera m_Camera;
    StarSystem m_System;
    StrategyPlayer m_Viewer;
    StrategyPlayer m_Owner;
};

TEST_F(StarMapPlanetDisplayTest, LevelsOfDetailByCameraDistance)
{
    UseFixtureArt();
    StarMapPlanetDisplay display(&m_Viewer, 0);
    ASSERT_EQ(display.GetLodCount(), 3);
    EXPECT_FLOAT_EQ(display.GetLodDistance(1), 33.0f) << "half the difference, not the midpoint";
    struct Case {
        float distance;
        int32_t level;
    };
    const Case cases[] = {{0.0f, 0},  {13.9f, 0}, {14.0f, 1}, {32.9f, 1},
                          {33.0f, 2}, {79.9f, 2}, {80.0f, 2}, {500.0f, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(display.ChooseLod(c.distance * c.distance), c.level) << c.distance;
    // The draw uses the camera's distance (the camera stands at the origin).
    Draw(display, Vec3(0.0f, 20.0f, 0.0f));
    EXPECT_EQ(display.GetLastDrawParams().m_LodIndex, 1);

    // Only one mesh loads: always level 0.
    g_StarMapPlanetMeshNameLod1 = "missing_lod1.x";
    g_StarMapPlanetMeshNameLod2 = "missing_lod2.x";
    qvtest::CaptureFd capture(2);
    StarMapPlanetDisplay single(&m_Viewer, 0);
    EXPECT_NE(capture.Text().find("StarMapPlanetDisplay: planet mesh \"missing_lod1.x\" did not load"),
              std::string::npos);
    EXPECT_EQ(single.GetLodCount(), 1);
    EXPECT_EQ(single.ChooseLod(1e6f), 0);
}

TEST_F(StarMapPlanetDisplayTest, TexturesHazeAndScaleFollowTheViewerAndTheOwner)
{
    UseFixtureArt();
    StarMapPlanetDisplay display(&m_Viewer, 1);
    display.Advance(2.0f);

    // Unowned, seen by the viewer (species 0): the viewer's row, no population.
    m_System.m_Suitability = 100.0f; // far from any ideal: dead
    Draw(display, Vec3(0.0f, 50.0f, 0.0f));
    const int32_t dead = m_System.GetSuitabilityFor(&m_Viewer);
    const std::string row = std::string("Human_") + (dead == 3 ? "Dead" : "Poor") + "_";
    EXPECT_EQ(Names(display),
              (std::vector<std::string>{"noise.tga", row + "Surface1.tga", row + "NoPopulation0.tga",
                                        row + "Atmosphere0.tga", "ring.tga"}))
        << "index 3 picks the second of two surfaces";
    EXPECT_FLOAT_EQ(display.GetLastDrawData().m_HazeColour[0], 0.1f);
    EXPECT_FLOAT_EQ(display.GetLastDrawParams().m_Scale, 0.5f);
    EXPECT_FLOAT_EQ(display.GetLastDrawParams().m_TextureOffset, 0.02f) << "the spin phase";
    EXPECT_FLOAT_EQ(display.GetLastDrawParams().m_Radius, 1.05f);
    EXPECT_FLOAT_EQ(display.GetLastDrawParams().m_GlowWidth, 0.045f);
    EXPECT_FALSE(display.GetLastDrawParams().m_bDrawGlow);
    EXPECT_FLOAT_EQ(display.GetLastWorld()(3, 1), 50.0f);

    // Owned by a species-1 player: the owner's row and class, the population
    // layer by the total population; the haze stays the viewer's species'.
    m_System.SetOwner(&m_Owner);
    m_Owner.m_bRebelAI = true; // class 0 whatever the suitability
    m_System.m_Size = 4;
    struct Case {
        int32_t population;
        const char* layer;
    };
    const Case cases[] = {{99999, "NoPopulation0"},
                          {100000, "LowPopulation0"},
                          {4999999, "LowPopulation0"},
                          {5000000, "ModeratePopulation0"},
                          {100000000, "HighPopulation0"}};
    for (const Case& c : cases) {
        m_System.m_Population = c.population;
        Draw(display, Vec3(0.0f, 50.0f, 0.0f));
        EXPECT_EQ(Names(display)[2], std::string("Rezid_Ideal_") + c.layer + ".tga") << c.population;
    }
    EXPECT_EQ(Names(display)[1], "Rezid_Ideal_Surface1.tga");
    EXPECT_FLOAT_EQ(display.GetLastDrawData().m_HazeColour[0], 0.1f);
    EXPECT_FLOAT_EQ(display.GetLastDrawData().m_HazeColour[3], 0.75f);
    EXPECT_NEAR(display.GetLastDrawParams().m_Scale, 0.33f * 1.9607843f * 0.5f, 1e-6f);

    // Visited but not explored: blank, whoever owns it.
    m_System.SetVisited(&m_Viewer, true);
    Draw(display, Vec3(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(Names(display),
              (std::vector<std::string>{"null.tga", "blank.tga", "null.tga", "null.tga", "ring.tga"}));
    for (float component : display.GetLastDrawData().m_HazeColour)
        EXPECT_EQ(component, 0.0f);
    EXPECT_FLOAT_EQ(display.GetLastDrawParams().m_Scale, 0.5f);
    m_System.SetExplored(&m_Viewer, true);
    Draw(display, Vec3(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(Names(display)[1], "Rezid_Ideal_Surface1.tga");

    // No viewer: the default species' haze; a system index below zero still picks.
    m_System.SetOwner(nullptr);
    m_System.m_Index = -1;
    StarMapPlanetDisplay nobody(nullptr, 1);
    Draw(nobody, Vec3(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(Names(nobody)[1], "Rezid_Dead_Surface1.tga");
    EXPECT_FLOAT_EQ(nobody.GetLastDrawData().m_HazeColour[0], 0.2f);
}

TEST_F(StarMapPlanetDisplayTest, ShippedArtLoadsForEveryPlanet)
{
    GlobalConsts::LoadAll();
    ASSERT_TRUE(LoadPlanetResources());
    qvtest::CaptureFd capture(2);
    StarMapPlanetDisplay display(&m_Viewer, 0);
    EXPECT_EQ(display.GetLodCount(), 3);
    EXPECT_TRUE(FileSystem::Get()->Exists(g_StarMapPlanetRingMeshName)) << g_StarMapPlanetRingMeshName;
    m_System.SetVisited(&m_Viewer, true);
    for (bool explored : {false, true}) {
        m_System.SetExplored(&m_Viewer, explored);
        Draw(display, Vec3(0.0f, 30.0f, 0.0f));
        for (Texture* texture : display.GetLastDrawData().m_Textures) {
            ASSERT_NE(texture, nullptr);
            EXPECT_FALSE(texture->IsPlaceholder()) << explored;
        }
    }
    EXPECT_EQ(capture.Text().find("load"), std::string::npos) << capture.Text();
}

// Offscreen: a system of a generated galaxy, at the place the view shows it,
// seen from 2.5 units in front. Its surface is red on the first half of the
// texture's width and blue on the second; lit flatly, without clouds, lights
// or haze, the disc's middle shows the red half, the red-blue border crosses
// the disc as the planet turns, and half a turn later the middle is blue.
TEST_F(StarMapPlanetDisplayTest, PlanetShowsItsSurfaceAndTurnsWithTime)
{
    GlobalConsts::LoadAll();
    MapGenSettings settings;
    settings.m_Shape = 0;
    settings.m_NumSystems = 30;
    settings.m_NumPlayers = 2;
    settings.m_StartCount[0] = settings.m_StartCount[1] = 1;
    settings.m_Seed = 77;
    MapGenParams map;
    ASSERT_TRUE(StarMapGen(map, settings));
    ASSERT_GT(map.GetPositionCount(), 7);
    m_System.m_Position = map.GetPosition(7);
    m_System.m_Index = 7;
    FakeStarMapView view;
    const Vec3 position = view.GetNodeDisplayPosition(&m_System);

    UseFixtureArt();
    const std::string row =
        std::string("Human_") + (m_System.GetSuitabilityFor(&m_Viewer) == 3 ? "Dead" : "Ideal") + "_";
    for (const char* surface : {"Surface0.tga", "Surface1.tga"}) {
        qvtest::WriteBinary(row + surface, qvtest::MakeTga(64, 4, [](int x, int) {
                                return x < 32 ? 0xFFC82828u : 0xFF2828C8u;
                            }));
    }
    for (const char* layer : {"NoPopulation0.tga", "Atmosphere0.tga"})
        WriteSolidTga(row + layer, 0x00000000u);
    WriteSolidTga("noise.tga", 0xFF808080u);

    StarMapPlanetDisplay display(&m_Viewer, 0);
    Mat4& place = m_Camera.GetToParentMatrix();
    place(3, 0) = position.x;
    place(3, 1) = position.y - 2.5f;
    place(3, 2) = position.z;
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();

    auto draw = [&]() {
        SceneParams scene;
        ShaderEffect* effect = nullptr;
        ASSERT_TRUE(GetEffectLibrary()->GetEffect("models/planets/multi_planet_surface.fx", &effect));
        scene.Bind(effect);
        scene.SetCamera(m_Camera);
        LightSet lights;
        lights.m_Ambient[0] = lights.m_Ambient[1] = lights.m_Ambient[2] = 1.0f;
        lights.m_NumLights = 0;
        scene.SetLights(lights);
        effect->SetParams(&scene);
        effect->Release();
        Draw(display, position);
        ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "planet.tga", false));
        m_Image = qvtest::ReadFile("planet.tga");
    };
    // The first column of the middle row, from the left, that shows the red half.
    auto redFrom = [&]() {
        for (int x = 0; x < 64; ++x) {
            uint32_t p = Pixel(x, 32);
            if ((p >> 16) > 150 && (p & 0xFF) < 100)
                return x;
        }
        return 64;
    };

    draw();
    EXPECT_EQ(display.GetLastDrawParams().m_LodIndex, 0);
    const uint32_t middle = Pixel(32, 32);
    EXPECT_NEAR(int(middle >> 16), 200, 6) << std::hex << middle;
    EXPECT_LT(int(middle & 0xFF), 60) << std::hex << middle;
    EXPECT_EQ(Pixel(2, 2), 0u) << "nothing beside the planet";
    EXPECT_EQ(Pixel(32, 2), 0u);
    // The near side spans less than half the texture: red from limb to limb.
    const int limb = redFrom();
    EXPECT_GT(limb, 8);
    EXPECT_LT(limb, 18);
    const uint32_t right = Pixel(62 - limb, 32);
    EXPECT_GT(right >> 16, 150u) << "red up to the right limb: " << std::hex << right;
    EXPECT_LT(right & 0xFF, 100u) << std::hex << right;

    // The blue half comes in over the left limb and its border moves right.
    int previous = limb;
    for (float seconds : {4.5f, 4.5f}) {
        display.Advance(seconds);
        draw();
        const int border = redFrom();
        EXPECT_GT(border, previous + 3) << display.GetSpinAngle();
        EXPECT_LT(border, 64 - limb) << display.GetSpinAngle();
        EXPECT_GT(Pixel(limb + 1, 32) & 0xFF, 150u) << "blue at the left limb";
        previous = border;
    }

    display.Advance(9.0f); // half a turn in all
    draw();
    const uint32_t later = Pixel(32, 32);
    EXPECT_NEAR(int(later & 0xFF), 200, 6) << std::hex << later;
    EXPECT_LT(int(later >> 16), 60) << std::hex << later;
}

} // namespace
