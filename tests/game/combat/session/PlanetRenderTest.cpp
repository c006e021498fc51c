// The battle's planet as a drawn battle shows it: through the battle's
// render pass, with its sphere model, its texture set and its glow ring, on
// an offscreen Mesa context; a battle nobody draws loads no textures.
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/PlanetTextureSets.h"

#include "BackBuffer.h"
#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace planetrendertest {

// Draws a battle into a 64 by 64 back buffer and compares the centre pixel with and without the
// planet's resources. Display owns the window, the device and the render systems; the test opens
// it before making the battle and ends the battle first. The services factory is set for the
// battle's whole life and cleared after it.
constexpr int kSize = 64;

struct Display {
    bool Open()
    {
        m_pWindow = qvtest::CreateHiddenWindow("planet", kSize, kSize);
        if (!m_pWindow)
            return false;
        m_pDevice = DrawDevice::Create(m_pWindow.get(), kSize, kSize, 0, 0, true, true);
        // The chain stops at the first system that fails, so m_bOpen is true only when all four
        // are running; the destructor ends them in reverse order.
        m_bOpen = m_pDevice && InitTextureSystem(m_pDevice) && InitEffectLibrary(m_pDevice) &&
                  InitMeshSystem(m_pDevice) && ParticleSystemManager::StartUp(m_pDevice);
        return m_bOpen;
    }
    ~Display()
    {
        if (m_bOpen) {
            ParticleSystemManager::ShutDown();
            ShutdownMeshSystem();
            ShutdownEffectLibrary();
            ShutdownTextureSystem();
        }
        SafeRelease(m_pDevice);
    }
    qvtest::BackBufferPixels Draw(GameCombatSim& battle, const Camera& camera)
    {
        EXPECT_TRUE(m_pDevice->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        // Cleared to black, so that any brightness read back comes from the battle's own drawing.
        m_pDevice->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        SceneRenderContext context;
        FillSceneRenderContext(context, camera, m_pDevice);
        battle.Render(context);
        m_pDevice->EndScene();
        return qvtest::ReadBackBuffer(m_pDevice, "planet.tga");
    }

    // Members are destroyed after the destructor's body, so the window outlives the device
    // released there.
    std::unique_ptr<platform::Window> m_pWindow;
    DrawDevice* m_pDevice = nullptr;
    bool m_bOpen = false;
};

// Adds the three channels, giving 0 for black up to 765 for white; 0x102030 gives 16 + 32 + 48 =
// 96.
uint32_t Brightness(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

TEST(PlanetRender, ADrawnBattleShowsItsPlanetAndOnlyWhereItStands)
{
    qvtest::ScopedTempDir scratch;
    std::unique_ptr<GameDefinitions> definitions = battletest::LoadShippedDefinitions(true);
    ASSERT_TRUE(definitions);
    PlanetTextureSets::Reset();
    LoadPlanetResources();
    Display display;
    ASSERT_TRUE(display.Open());
    // Set before the battle is created, so that it is made with the services for drawing.
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    CombatLaunchParams launch =
        battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat");
    // Leaves out terrain and node points, so that nothing of theirs can light the pixel that is
    // measured.
    launch.m_TerrainFlags = 0;
    launch.m_NodePoints.clear();
    CombatPlanetFigures figures;
    figures.m_Population = 200000000.0f;
    figures.m_Infrastructure = 5.0f;
    launch.SetPlanet(0, "Tessaly Prime", figures, 0);
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, 0);
    }
    ASSERT_TRUE(battle);
    Planet* planet = battle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    EXPECT_NE(planet->GetTexture(1), nullptr) << "a drawn battle loads the surface";

    // The camera stands off the planet's side, its view filled by the disc's middle.
    Camera camera;
    camera.SetProjection(0.8f, 1.0f, 10.0f, 50000.0f);
    // Looks from 6000 along negative y straight at the centre, which puts the planet's middle at
    // pixel (32, 32).
    const Vec3 from(0.0f, -6000.0f, 0.0f);
    Mat4LookAt(camera.GetToParentMatrix(), from, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    camera.UpdateWorld();
    camera.UpdateView();
    qvtest::BackBufferPixels shown;
    {
        battletest::LogCapture quiet(0);
        for (int i = 0; i < 3; ++i)
            battle->Update(1.0f / 30.0f, true);
        shown = display.Draw(*battle, camera);
    }
    ASSERT_FALSE(shown.IsEmpty());
    const uint32_t centre = shown.Rgb(kSize / 2, kSize / 2);
    EXPECT_GT(Brightness(centre), 30u) << std::hex << centre;

    // Without its surface the planet draws nothing there.
    qvtest::BackBufferPixels gone;
    {
        battletest::LogCapture quiet(0);
        // No update runs between the two pictures and the camera is the same, so the release alone
        // accounts for the difference.
        planet->Release();
        gone = display.Draw(*battle, camera);
    }
    ASSERT_FALSE(gone.IsEmpty());
    // Asks for darker and not for black, as other things the battle draws may still light the
    // pixel.
    EXPECT_LT(Brightness(gone.Rgb(kSize / 2, kSize / 2)), Brightness(centre));
    {
        battletest::LogCapture quiet(0);
        // The battle goes while the render systems still run; they end with display, at the close
        // of the test.
        battle.reset();
    }
    SetCombatSimServicesFactory(nullptr);
    FileSystem::Shutdown();
}

} // namespace planetrendertest
