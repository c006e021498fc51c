// The statistics page in the running game: a one-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The empire key opens
// the empire panel; its statistics tab brings the page beside it, which
// offers 5, 10, 20, 50, 100, 200 and all turns with 20 chosen, reports 20,
// reports all turns (2147483647) once the last entry is chosen and tells its
// parent 0 then; its legend's swatches are 1, 2 and 3 pixels high; another
// tab takes the page away. QV_TEST_SHOTS=<folder> keeps a picture there.
#include "AppDriving.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/LCRButton.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/StatisticsPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace statisticspageapp {

constexpr int32_t kToggleEmpire = 15;

// Keeps what the page tells its parent.
class PageListener : public Panel {
public:
    bool OnNotify(Panel* /*sender*/, const void* data) override
    {
        if (data)
            m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

TEST(StatisticsPageAppTest, TheStatisticsTabShowsTheRangeAndTheLegend)
{
    qvtest::WithSinglePlayerGame(
        "Statist", [](Application& application, StarMapScreen& screen, StrategyClient&) {
            EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleEmpire));
            ASSERT_EQ(screen.GetMode(), StarMapScreen::MODE_EMPIRE);
            EmpirePanel* empire = screen.GetEmpirePanel();
            StatisticsPage* page = screen.GetStatisticsPage();
            ASSERT_TRUE(empire && page);
            qvtest::RunFrames(application, 2);
            LCRButton* tab = empire->GetPageRow().GetTabButton(EmpirePanel::TAB_STATS);
            ASSERT_NE(tab, nullptr);
            qvtest::ClickPanel(application, *tab);
            qvtest::RunFrames(application, 3);
            EXPECT_EQ(page->GetParent(), &screen) << "the tab brings the page";
            EXPECT_GT(page->GetRect().width, 0);
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                application.GetDrawDevice()->SaveBackBufferToTGA(
                    0, (std::string(shots) + "/statistics.tga").c_str(), false);

            DropList& list = page->GetRangeList();
            ASSERT_EQ(list.GetEntryCount(), 7);
            const int32_t values[] = {5, 10, 20, 50, 100, 200, StatisticsPage::kAllTurns};
            for (int32_t i = 0; i < 7; ++i)
                EXPECT_EQ(list.GetEntryValue(i), values[i]) << i;
            EXPECT_EQ(page->GetRange(), 20);
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(page->GetLegendRow(c).m_Swatch.height, c + 1) << c;

            // The last entry: all turns, and the page tells its parent 0.
            PageListener listener;
            page->SetParent(&listener);
            list.Select(6, true);
            EXPECT_EQ(page->GetRange(), StatisticsPage::kAllTurns);
            EXPECT_EQ(listener.m_Codes, std::vector<int32_t>{0});
            page->SetParent(&screen);

            // Another tab takes the page away.
            LCRButton* colonies = empire->GetPageRow().GetTabButton(EmpirePanel::TAB_COLONIES);
            ASSERT_NE(colonies, nullptr);
            qvtest::ClickPanel(application, *colonies);
            qvtest::RunFrames(application, 2);
            EXPECT_EQ(page->GetParent(), nullptr);
        });
}

} // namespace statisticspageapp
