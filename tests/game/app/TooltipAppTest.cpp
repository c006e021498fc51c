// Tooltips in the running game: the Application started under SDL's offscreen
// driver installs the stock tooltip at start-up, so a button the mouse rests
// on (over the main menu, once the intro has run) shows its tooltip, drawn over
// the interface, once the delay has passed.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"

#include <gtest/gtest.h>

#include "BackBuffer.h"
#include "TestSupport.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

InputEvent MouseMove(int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    return event;
}

TEST(TooltipAppTest, AButtonTheMouseRestsOnShowsItsTooltipInTheRunningApplication)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                      "\n[GameOptions]\nTooltipDelay=20\n");
    const std::string tip = "Send the fleet";
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        PanelManager* panels = application.GetPanelManager();
        DrawDevice* device = application.GetDrawDevice();
        GUIResources* resources = GUIResources::Get();
        // No ASSERT from here on: the application must shut down.
        EXPECT_NE(panels, nullptr);
        EXPECT_NE(device, nullptr);
        EXPECT_NE(resources, nullptr);
        if (panels && device && resources) {
            // The intro takes every event while it runs: a click skips its
            // splash and the fades run out; the main menu then lies under the button.
            InputEvent click;
            click.type = InputEventType::MouseButton;
            click.mouseButton = MouseButtonEventData{5, 5, 0, KEY_MOUSE_LEFT, 0};
            application.RunFrame();
            application.HandleEvent(click);
            for (int i = 0; i < 400 && application.HasTitleSequence(); ++i) {
                application.RunFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_FALSE(application.HasTitleSequence());
            auto button = std::make_unique<LCRButton>();
            button->SetTooltip(tip);
            button->SetRect(Rect{100, 100, 160, 40});
            button->SetParent(panels->GetRootPanel());

            // The mouse comes to rest on the button; frames run until the
            // delay has passed.
            application.HandleEvent(MouseMove(20, 20));
            application.HandleEvent(MouseMove(150, 120));
            for (int i = 0; i < 200 && !panels->GetTooltip(); ++i) {
                application.RunFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const TooltipRecord* shown = panels->GetTooltip();
            EXPECT_NE(shown, nullptr);
            if (shown) {
                EXPECT_EQ(shown->text, tip);
                // Beside the cursor, as large as the text in the thin border.
                const Font& font = resources->GetDefaultFont();
                const FrameStyle& border = GetThinBorderFrame();
                const int32_t height = border.OuterHeight(font.GetLineHeight());
                EXPECT_EQ(shown->rect.x, 153);
                EXPECT_EQ(shown->rect.y, 120 - height / 2);
                EXPECT_EQ(shown->rect.width, border.OuterWidth(font.GetTextWidth(tip.c_str(), false)));
                EXPECT_EQ(shown->rect.height, height);

                // The frame drawn with it: white text on the dark fill, which
                // darkens the light button under it.
                application.RunFrame();
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device);
                EXPECT_FALSE(pixels.IsEmpty());
                Rect inner;
                border.GetInnerRect(&inner, shown->rect);
                int white = 0, dark = 0, overButton = 0;
                for (int y = inner.y; !pixels.IsEmpty() && y < inner.y + inner.height; ++y)
                    for (int x = inner.x; x < inner.x + inner.width; ++x) {
                        const uint32_t rgb = pixels.Rgb(x, y);
                        const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
                        white += r > 200 && g > 200 && b > 200;
                        if (x < 260 && y >= 100 && y < 140) {
                            dark += r < 64 && g < 64 && b < 64;
                            ++overButton;
                        }
                    }
                EXPECT_GT(white, 20) << "the tooltip's text";
                EXPECT_GT(dark, overButton / 2) << "the tooltip's fill";
            }
            button->SetParent(nullptr);
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace
