// The main menu's load panel over saved games written here: the list skips
// unreadable files, a selection copies the game's time limits and whether any
// player has a password, the name check keeps Load disabled for a name that
// is no file name, the game is named by its file, and the query times and
// the options' room follow the network flag.
#include "game/ui/setup/LoadGamePanel.h"
#include "SetupPanelsRig.h"
#include "engine/core/IDataStream.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/SaveGameFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using LoadGamePanelTest = setuptest::SetupPanelsRig;

// A saved game holding only its summary, which is all the panel reads.
void WriteSummaryOnly(const std::string& path, GameInfo summary)
{
    std::filesystem::create_directories("SavedGames");
    std::unique_ptr<IDataStream> stream;
    ASSERT_TRUE(SaveGameFile::OpenForWrite(path.c_str(), stream, true));
    stream->WriteObject("Summary", &summary);
    ASSERT_TRUE(SaveGameFile::Close(stream, true));
}

GameInfo Summary(const std::string& name, float turnLimit, bool password)
{
    GameInfo info;
    info.m_GameName = name;
    info.m_Session.m_Timers.m_StrategyTurnLimit = turnLimit;
    info.m_Session.m_Timers.m_CombatLimit = 300.0f;
    info.m_Players.resize(2);
    if (password)
        info.m_Players[1].m_Slot.MarkPasswordSet();
    return info;
}

// The row of the saved game whose file has the base name.
int32_t RowOf(LoadGamePanel& panel, const std::string& file)
{
    for (int32_t i = 0; i < panel.GetList().GetItemCount(); ++i)
        if (panel.GetList().GetRow(i)->GetInfo().m_FileName.find(file) != std::string::npos)
            return i;
    return -1;
}

class LoadPanel {
public:
    LoadPanel(Panel& parent, int32_t network, const std::string& profileName = "Tessaly",
              const std::string& settings = "Profile_Tessaly.ini")
        : m_Panel(network, 0, profileName, settings)
    {
        m_Panel.SetParent(&parent);
        m_Panel.SetRect(Rect{0, 0, LoadGamePanel::kWidth, LoadGamePanel::kHeight});
    }
    ~LoadPanel() { m_Panel.SetParent(nullptr); }
    LoadGamePanel* operator->() { return &m_Panel; }
    void Select(const std::string& file)
    {
        const int32_t row = RowOf(m_Panel, file);
        ASSERT_GE(row, 0) << file;
        m_Panel.GetList().SelectOnly(row);
        // What the list tells its parents after a click on the row.
        const int32_t code = LIST_NOTIFY_SELECTION;
        m_Panel.OnNotify(&m_Panel.GetList(), &code);
    }

private:
    LoadGamePanel m_Panel;
};

TEST_F(LoadGamePanelTest, ASelectionCopiesTheLimitsAndThePasswordsAndTheFileNamesTheGame)
{
    WriteSummaryOnly("SavedGames/Mine.sav", Summary("Theirs", GameTimers::kNoLimit, true));
    WriteSummaryOnly("SavedGames/Quick.sav", Summary("Quick", 120.0f, false));
    std::ofstream("SavedGames/Broken.sav") << "not a saved game";
    std::ofstream("Profile_Tessaly.ini") << "[GameOptions]\nQueryTimeBase=40\nQueryTimeExtra=12\n";

    LoadPanel panel(m_Recorder, 1);
    EXPECT_EQ(panel->GetList().GetItemCount(), 2) << "the unreadable file is left out";
    EXPECT_FALSE(panel->GetLoadButton().IsEnabled());
    EXPECT_TRUE(panel->GetGameName().empty());
    EXPECT_TRUE(panel->IsNameHidden());
    EXPECT_TRUE(panel->GetNameField().IsHidden());
    EXPECT_GT(panel->GetOptions().GetRect().height, 0) << "a network game offers the passwords";

    panel.Select("Mine");
    EXPECT_TRUE(panel->GetLoadButton().IsEnabled());
    EXPECT_EQ(panel->GetGameName(), "Mine") << "the file, not the summary's game name";
    SliderRow& strategy = panel->GetTimers().GetStrategyRow();
    EXPECT_EQ(strategy.GetValue(), strategy.GetNumberSlider().GetMaximum());
    EXPECT_EQ(strategy.GetNumberSlider().GetEditBox().GetText(),
              strategy.GetNumberSlider().GetDesc().m_MaxText);
    EXPECT_EQ(panel->GetStrategyTime(), TimersPanel::kNoLimit);
    EXPECT_EQ(panel->GetCombatTime(), 300.0f);
    EXPECT_TRUE(panel->IsPlayerPasswordOn()) << "one player has a password";

    panel.Select("Quick");
    EXPECT_EQ(panel->GetStrategyTime(), 120.0f);
    EXPECT_FALSE(panel->IsPlayerPasswordOn());
    EXPECT_EQ(panel->GetQueryBaseTime(), 40.0f);
    EXPECT_EQ(panel->GetQueryExtraTime(), 12.0f);
    EXPECT_EQ(panel->GetNetworkGameFlag(), 1);

    // Load and Cancel go on to the menu.
    const int32_t click = 0;
    EXPECT_FALSE(panel->OnNotify(&panel->GetLoadButton(), &click));
    EXPECT_FALSE(panel->OnNotify(&panel->GetCancelButton(), &click));
}

TEST_F(LoadGamePanelTest, ASinglePlayerPanelHasNoOptionsAndABadNameKeepsLoadOff)
{
    WriteSummaryOnly("SavedGames/Mine.sav", Summary("Mine", 90.0f, true));
    {
        LoadPanel panel(m_Recorder, 0);
        EXPECT_EQ(panel->GetOptions().GetRect().height, 0);
        EXPECT_EQ(panel->GetOptions().GetShownItems(), 0);
        EXPECT_EQ(panel->GetQueryBaseTime(), TimersPanel::kNoLimit);
        EXPECT_EQ(panel->GetQueryExtraTime(), 0.0f);
        panel.Select("Mine");
        EXPECT_TRUE(panel->GetLoadButton().IsEnabled());
    }
    for (const char* name : {"Ann/Bee", "Why?", ""}) {
        LoadPanel panel(m_Recorder, 0, name);
        panel.Select("Mine");
        EXPECT_FALSE(panel->GetLoadButton().IsEnabled()) << '"' << name << '"';
    }
}

} // namespace
