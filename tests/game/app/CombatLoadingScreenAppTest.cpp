// The battle's loading screen on the application's device, made through the
// combat session's links as a battle makes it: it slides its sides in, shows
// the versus emblem between the names, and a planet battle's planet.
// QV_TEST_SHOTS=<folder> keeps a picture of it there.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "game/app/Application.h"
#include "game/app/CombatSessionAppLinks.h"
#include "game/combat/session/CombatLoadScreenInfo.h"
#include "game/combat/view/CombatLoadingScreen.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

TEST(CombatLoadingScreenAppTest, TheSlidePlaysOnTheDeviceAndShowsTheSidesTheEmblemAndThePlanet)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        CombatLoadScreenInfo record;
        record.m_Title = "Battle at Tessaly";
        record.m_OwnSide = {"Aster"};
        record.m_OwnBackground = "COMBATLOAD_PLAYERBG_Human";
        record.m_OwnColor[0] = 0.2f;
        record.m_OwnColor[1] = 0.4f;
        record.m_Enemies = {"Corvo"};
        record.m_OpponentBackground = "COMBATLOAD_PLAYERBG_Rezid";
        record.m_OpponentColor[0] = 1.0f;
        record.m_OpponentColor[1] = 0.3f;
        record.m_bHasPlanet = true;
        record.m_PlanetSpecies = 1;
        record.m_PlanetValue = 3;
        std::unique_ptr<ICombatLoadingScreen> made =
            CombatSessionAppLinks::Get().CreateCombatLoadingScreen(record);
        auto* screen = dynamic_cast<CombatLoadingScreen*>(made.get());
        EXPECT_NE(screen, nullptr) << "an application with a device makes one";
        if (screen) {
            EXPECT_TRUE(screen->HasPlanet());
            int32_t pumps = 0;
            while (!screen->StepSlide() && pumps < 2000) {
                ++pumps;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_TRUE(screen->IsSlideDone());
            EXPECT_EQ(screen->GetSteps(), 67);
            // Drawn once more, then read back.
            screen->Layout(Rect{0, 0, 1, 1});
            screen->Update();
            const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
            EXPECT_FALSE(pixels.m_Argb.empty());
            if (!pixels.m_Argb.empty()) {
                const Rect& emblem = screen->GetEmblemRect();
                int32_t bright = 0;
                for (int32_t y = emblem.y; y < emblem.y + emblem.height; ++y)
                    for (int32_t x = emblem.x; x < emblem.x + emblem.width; ++x)
                        bright += (pixels.Rgb(x, y) & 0xFF) > 200 ? 1 : 0;
                EXPECT_GT(bright, 50) << "the versus emblem is drawn in white";
                // The loading bar's track, 40 pixels above the bottom over the middle two fifths.
                const int32_t width = pixels.m_Width, height = pixels.m_Height;
                int32_t lit = 0;
                for (int32_t y = height - 40; y < height - 24 && y >= 0; ++y)
                    for (int32_t x = (width - width * 2 / 5) / 2; x < (width + width * 2 / 5) / 2; ++x)
                        lit += pixels.Rgb(x, y) != 0 ? 1 : 0;
                EXPECT_GT(lit, width / 5) << "the loading bar shows";
            }
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                application.GetDrawDevice()->SaveBackBufferToTGA(
                    0, (std::string(shots) + "/combat_loading.tga").c_str(), false);
        }
        made.reset();
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
