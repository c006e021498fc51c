// The credits of the main menu: the reader of the pages file (only Page blocks,
// text blocks with their defaults, the last picture of a page and its
// alignment, what a broken file keeps), the page layout and fades, and in the
// running application the Credits button showing the pages under the title,
// a press ending the shown page once and Escape bringing the menu back.
// QV_TEST_SHOTS=<folder> keeps a picture of the credits there.
#include "AppDriving.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/LCRButton.h"
#include "game/app/Application.h"
#include "game/ui/setup/CreditsScreen.h"
#include "game/ui/setup/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace creditsapp {

// Reads a pages file written into a fresh folder.
class CreditsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
    }
    void TearDown() override { FileSystem::Shutdown(); }
    std::unique_ptr<CreditsScreen> Read(const std::string& text)
    {
        qvtest::WriteFile("credits.txt", text);
        return std::make_unique<CreditsScreen>("credits.txt");
    }

    qvtest::ScopedTempDir m_Dir;
};

} // namespace creditsapp

using namespace creditsapp;

TEST_F(CreditsFileTest, OnlyPageBlocksArePagesAndTheirBlocksTakeTheirDefaults)
{
    auto screen = Read("Notes { Page { Text { Heading Hidden } } }\n"
                       "loose value\n"
                       "Page {\n"
                       "  Text { Name Ada Name Brin }\n"
                       "  Text { Heading \"Made by\" Gap 7 }\n"
                       "  Text { }\n"
                       "  Image { Image first.tga align left }\n"
                       "  Image { Image second.tga align RIGHT }\n"
                       "}\n"
                       "Page { Image { align middle } Text { Title Plain Name One } }\n");
    ASSERT_EQ(screen->GetPageCount(), 2) << "the Notes block and its page are skipped whole";
    const CreditsPage& first = screen->GetPage(0);
    ASSERT_EQ(first.m_Entries.size(), 3u) << "an empty text block still counts";
    EXPECT_EQ(first.m_Entries[0].m_Heading, "");
    EXPECT_EQ(first.m_Entries[0].m_Title, "");
    EXPECT_EQ(first.m_Entries[0].m_Names, (std::vector<std::string>{"Ada", "Brin"}));
    EXPECT_EQ(first.m_Entries[0].m_Gap, 20);
    EXPECT_EQ(first.m_Entries[1].m_Gap, 7);
    EXPECT_EQ(first.m_Align, CreditsPage::ALIGN_RIGHT) << "the second picture block wins, its case ignored";
    EXPECT_EQ(first.m_Image.GetTextureName().find("second"), 0u);
    EXPECT_EQ(screen->GetPage(1).m_Align, CreditsPage::ALIGN_CENTRE);

    // Text boxes: names alone; a heading with no gap; an empty block adds
    // nothing; a title with its line break, then its names.
    ASSERT_EQ(first.m_Texts.size(), 2u);
    EXPECT_EQ(first.m_Texts[0].m_Text, "Ada\nBrin");
    EXPECT_EQ(first.m_Texts[0].m_Gap, 20);
    EXPECT_EQ(first.m_Texts[1].m_Text, "Made by");
    EXPECT_EQ(first.m_Texts[1].m_Gap, 0);
    const CreditsPage& second = screen->GetPage(1);
    ASSERT_EQ(second.m_Texts.size(), 2u);
    EXPECT_EQ(second.m_Texts[0].m_Text, "Plain\n");
    EXPECT_EQ(second.m_Texts[0].m_Font, CreditsScreen::FONT_TITLE);
    EXPECT_EQ(second.m_Texts[1].m_Gap, 20);
}

TEST_F(CreditsFileTest, ABrokenFileKeepsThePagesReadAndAMissingOneHasNone)
{
    EXPECT_EQ(Read("Page { Text { Name A } }\nPage { Text { Name B }\n")->GetPageCount(), 1);
    FileSystem::Shutdown();
    FileSystem::Initialise({m_Dir.Path().string()});
    EXPECT_EQ(CreditsScreen("nowhere.txt").GetPageCount(), 0);
}

TEST_F(CreditsFileTest, APageIsCentredItsPictureFitsAndItFadesInAndOut)
{
    auto screen = Read("Page { Text { Name A } Text { Name B } }\n");
    CreditsPage page;
    page.m_Texts = {CreditsTextBox{"a", CreditsScreen::FONT_NAMES, 100},
                    CreditsTextBox{"b", CreditsScreen::FONT_NAMES, 50}};
    page.m_ImageSize[0] = 400;
    page.m_ImageSize[1] = 800;
    page.m_Align = CreditsPage::ALIGN_RIGHT;
    screen->LayoutPage(page, Rect{0, 0, 900, 600});
    // Headless: one 16-pixel line each, 16 + 100 + 16 = 132 in 600 starts at 234.
    EXPECT_EQ(page.m_Texts[0].m_Rect.y, (600 - 132) / 2);
    EXPECT_EQ(page.m_Texts[1].m_Rect.y, (600 - 132) / 2 + 116);
    // 800 high in 600: scaled by 560 / 800.
    EXPECT_EQ(page.m_ImageRect.height, 560);
    EXPECT_EQ(page.m_ImageRect.width, 280);
    EXPECT_EQ(page.m_ImageRect.x, 900 - 280 - 20);

    EXPECT_FLOAT_EQ(CreditsScreen::PageAlpha(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CreditsScreen::PageAlpha(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(CreditsScreen::PageAlpha(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(CreditsScreen::PageAlpha(4.5f), 0.5f);
    EXPECT_FLOAT_EQ(CreditsScreen::PageAlpha(5.0f), 0.0f);
}

TEST(CreditsAppTest, TheMenusCreditsShowThePagesOneAtATimeUntilEscapeBringsTheMenuBack)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        EXPECT_TRUE(qvtest::RunFramesUntil(application, [&] { return application.IsMainMenuShown(); }));
        MainMenu* menu = application.GetMainMenu();
        EXPECT_NE(menu, nullptr);
        if (menu) {
            // The menu's opening flash ends at a click.
            qvtest::RunFramesUntil(
                application, [&] { return menu->GetIntro() != nullptr; }, 2.0);
            qvtest::ClickAt(application, 5, 5);
            qvtest::RunFrames(application, 5);
            LCRButton* credits = menu->GetButton(MainMenu::BUTTON_CREDITS);
            EXPECT_TRUE(credits->IsEnabled());
            qvtest::ClickPanel(application, *credits);
            CreditsScreen* screen = menu->GetCredits();
            EXPECT_NE(screen, nullptr);
            if (screen) {
                EXPECT_TRUE(credits->IsHidden());
                EXPECT_FALSE(menu->GetButton(MainMenu::BUTTON_EXIT)->IsEnabled());
                EXPECT_GE(screen->GetPageCount(), 3) << "the shipped pages";
                const Rect& r = screen->GetRect();
                EXPECT_EQ(r.width, CreditsScreen::kWidth);
                EXPECT_EQ(r.height, CreditsScreen::kHeight);
                EXPECT_GE(r.y, menu->GetTitleRect().y + menu->GetTitleRect().height) << "under the title";
                qvtest::RunFrames(application, 3);
                EXPECT_EQ(screen->GetShownPage(), 0);
                // In full view after its fade; keep a picture.
                screen->Advance(1.5f);
                application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/credits.tga").c_str(), false);

                // A press ends the page at once; the next one follows.
                qvtest::ClickAt(application, r.x + r.width / 2, r.y + r.height / 2);
                EXPECT_FLOAT_EQ(screen->GetPageTime(), CreditsScreen::kPageSeconds);
                application.RunFrame();
                EXPECT_EQ(screen->GetShownPage(), 1);
                // Once per page: two presses before the next frame end one page only.
                qvtest::ClickAt(application, r.x + r.width / 2, r.y + r.height / 2);
                qvtest::ClickAt(application, r.x + r.width / 2, r.y + r.height / 2);
                application.RunFrame();
                EXPECT_EQ(screen->GetShownPage(), 2);
                EXPECT_LT(screen->GetPageTime(), 1.0f);

                qvtest::PressKey(application, KEY_ESCAPE);
                application.RunFrame();
                EXPECT_EQ(menu->GetCredits(), nullptr);
                EXPECT_FALSE(credits->IsHidden());
                EXPECT_TRUE(credits->IsEnabled());
                EXPECT_TRUE(menu->GetButton(MainMenu::BUTTON_EXIT)->IsEnabled());
                EXPECT_TRUE(menu->GetButton(MainMenu::BUTTON_TUTORIAL)->IsEnabled());
            }
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}
