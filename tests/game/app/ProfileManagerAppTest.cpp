// The main menu's profile manager and game type chooser in the running
// application: the Profiles button opens the manager over the menu, a row
// click switches profiles at once, done asks when the profile differs from
// the one current at opening, create refuses an existing file and a name that
// names no file, delete needs two profiles; the details show statistics and
// earned badges. The game
// buttons open the chooser, whose tiles act as radio groups.
// QV_TEST_SHOTS=<folder> keeps pictures of the dialogs there.
#include "AppDriving.h"
#include "LoggedCall.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/ProfileStats.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/setup/GameTypeChooser.h"
#include "game/ui/setup/MainMenu.h"
#include "game/ui/setup/ProfileDetails.h"
#include "game/ui/setup/ProfileDialogs.h"
#include "game/ui/setup/ProfileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace profilemanapp {

// Drives the main menu's dialogs with simulated clicks and typed text, then checks the panels as
// well as the files left on disk. The fixture first writes the settings and Alice's profile; a
// test may change those files, and only then calls Start, which reads them and brings the menu up.
// Dialog pointers come from the menu or the manager and go stale once a click closes the dialog,
// so the tests ask for them again. Two tests need no application and check the tile spacing and
// the badge layout directly.
const char* const kPmAlice = "Profiles/Profile_Alice.ini";
// Both paths are relative to the temporary folder. The same text serves as file name, as settings
// value and as the expected result of GetCurrentProfile, so the spelling has to match exactly.
const char* const kPmBob = "Profiles/Profile_Bob.ini";

// The frame runs even when no picture is wanted, so a test advances equally with and without
// QV_TEST_SHOTS, and a saved picture shows the latest state.
void ProfileShot(Application& application, const char* name)
{
    application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// The application on its main menu in a fresh folder with the given
// profiles, Alice current.
class MenuDialogsTest : public ::testing::Test {
protected:
    // Prepares the files Start depends on. The Profiles folder has to exist before Alice's file is
    // written into it, and a test that needs other settings overwrites these before calling Start.
    void SetUp() override
    {
        // Drops mounts an earlier test may have left, since the application sets up its own from
        // the settings written below.
        FileSystem::Shutdown();
        std::filesystem::create_directory("Profiles");
        // The temporary folder and the game data are both mounted, and CurrentProfile makes Alice
        // the profile that is current when the manager opens.
        qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                          "\n[Locale]\nCurrentProfile=" + kPmAlice + "\n");
        qvtest::WriteFile("qvne.cfg", "");
        qvtest::WriteFile(kPmAlice, "[Identity]\nProfileName=Alice\nProfileID=17\n");
    }
    void TearDown() override { FileSystem::Shutdown(); }

    // False when the menu did not come up; the caller shuts down in any case.
    bool Start()
    {
        StartupInfo info;
        info.m_ShowCommand = 0;
        if (!m_Application.Startup(info))
            return false;
        qvtest::RunIntroToItsEnd(m_Application);
        // The menu is waited for only after the intro has ended; if it never appears, the wait
        // gives false and so does Start.
        if (!qvtest::RunFramesUntil(m_Application, [&] { return m_Application.IsMainMenuShown(); }))
            return false;
        m_pMenu = m_Application.GetMainMenu();
        if (!m_pMenu)
            return false;
        // The menu's opening flash ends at a click.
        qvtest::RunFramesUntil(
            m_Application, [&] { return m_pMenu->GetIntro() != nullptr; }, 2.0);
        // The result of the wait above is not used: the click is sent even if no flash was seen.
        // It lands in the corner, and five frames follow before a test looks for buttons.
        qvtest::ClickAt(m_Application, 5, 5);
        qvtest::RunFrames(m_Application, 5);
        return true;
    }
    // Two frames follow the click so that dialogs have opened or closed when the caller checks.
    // The panel is not touched after the click, because an OK or done button can vanish together
    // with its dialog.
    void Click(const Panel& panel)
    {
        qvtest::ClickPanel(m_Application, panel);
        qvtest::RunFrames(m_Application, 2);
    }
    // Clicks the middle of a row: one at y 100 with height 20 is hit at y 110. The rectangle is
    // used directly as a click position, so the row must be in view.
    void ClickRow(ProfileManager& manager, int32_t row)
    {
        const Rect rect = manager.GetList().GetItemRect(row);
        qvtest::ClickAt(m_Application, rect.x + rect.width / 2, rect.y + rect.height / 2);
        qvtest::RunFrames(m_Application, 2);
    }

    // Declared before the application, so the folder is created first and removed last, and the
    // application lives entirely within it.
    qvtest::ScopedTempDir m_Dir;
    Application m_Application;
    // Null until Start has found the menu. The fixture only borrows it and never deletes it.
    MainMenu* m_pMenu = nullptr;
};

} // namespace profilemanapp

using namespace profilemanapp;

// Follows a switch from Alice to Bob: the row click already changes the current profile, and the
// question after done only confirms it before the manager closes.
TEST_F(MenuDialogsTest, ARowClickSwitchesAtOnceAndDoneThenAsks)
{
    // Written before the manager opens so that its list holds two files. The ID differs from
    // Alice's 17, which keeps the two profiles distinct.
    qvtest::WriteFile(kPmBob, "[Identity]\nProfileName=Bob\nProfileID=18\n");
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_PROFILES));
    ProfileManager* manager = m_pMenu->GetProfileManager();
    // An expectation followed by a plain if, rather than an assertion, lets a missing manager fail
    // the test and still reach Shutdown at the end.
    EXPECT_NE(manager, nullptr);
    if (manager) {
        EXPECT_EQ(manager->GetRect().width, ProfileManager::kWidth);
        EXPECT_EQ(manager->GetRect().height, ProfileManager::kHeight);
        EXPECT_EQ(manager->GetChildDialog(), nullptr) << "a valid profile: no forced prompt";
        // An assertion here, because the row lookup below reads the first element.
        ASSERT_EQ(manager->GetFiles().size(), 2u);
        EXPECT_EQ(manager->GetSelectedFile(), kPmAlice);
        EXPECT_TRUE(manager->GetDeleteButton().IsEnabled());
        ProfileShot(m_Application, "profile_manager.tga");

        // The order of the files is not assumed. With two entries, Bob is in row 1 whenever he is
        // not in row 0.
        const int32_t bobRow = manager->GetFiles()[0] == kPmBob ? 0 : 1;
        ClickRow(*manager, bobRow);
        EXPECT_EQ(GetCurrentProfile(), kPmBob) << "switched at once";
        Click(manager->GetDoneButton());
        EXPECT_EQ(m_pMenu->GetProfileManager(), manager) << "done asks first";
        EXPECT_EQ(manager->GetChildKind(), ProfileManager::CHILD_SWITCH);
        // The cast gives null both for no child and for a child of another kind, so the
        // expectation below checks the dialog's type too.
        auto* question = dynamic_cast<ProfileSwitchDialog*>(manager->GetChildDialog());
        EXPECT_NE(question, nullptr);
        if (question) {
            // The question concerns the newly chosen profile, not the one being left.
            EXPECT_EQ(question->GetPath(), kPmBob);
            EXPECT_NE(question->GetTitle().GetText().find("Bob"), std::string::npos) << "asked in the title";
            EXPECT_TRUE(question->GetText().GetText().empty());
            ProfileShot(m_Application, "profile_switch_question.tga");
            Click(question->GetOKButton());
        }
        qvtest::RunFrames(m_Application, 2);
        // From here the manager pointer is stale and must not be followed; only the menu is asked.
        EXPECT_EQ(m_pMenu->GetProfileManager(), nullptr) << "the question's OK closes the manager";
        EXPECT_EQ(GetCurrentProfile(), kPmBob);
        EXPECT_EQ(m_pMenu->GetProfileName(), "Bob") << "the menu's profile line follows";
    }
    m_Application.Shutdown();
}

// Walks one manager through a refused create, a successful create and a delete. The manager stays
// open throughout, so each step also checks that its list and buttons were brought up to date
// without reopening.
TEST_F(MenuDialogsTest, CreateRefusesAnExistingFileAndDeleteNeedsTwoProfiles)
{
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_PROFILES));
    ProfileManager* manager = m_pMenu->GetProfileManager();
    EXPECT_NE(manager, nullptr);
    if (manager) {
        EXPECT_FALSE(manager->GetDeleteButton().IsEnabled()) << "one profile";
        EXPECT_TRUE(manager->GetCreateButton().IsEnabled());

        // A name whose file exists: the field is emptied and the optional
        // prompt closes, nothing made.
        Click(manager->GetCreateButton());
        auto* prompt = dynamic_cast<ProfileCreateDialog*>(manager->GetChildDialog());
        EXPECT_NE(prompt, nullptr);
        if (prompt) {
            EXPECT_FALSE(prompt->IsMandatory());
            EXPECT_TRUE(prompt->GetCancelButton().IsEnabled());
            // The text is typed without clicking the field first, so this relies on the prompt
            // taking the focus when it opens.
            qvtest::TypeText(m_Application, "Alice");
            EXPECT_EQ(prompt->GetText(), "Alice");
            // The click happens inside the capture, along with the two frames Click runs, so the
            // refusal line is caught even if it comes during one of them.
            const std::string refused = qvtest::Logged([&] { Click(prompt->GetOKButton()); });
            EXPECT_NE(refused.find("could not create the profile"), std::string::npos) << refused;
        }
        EXPECT_EQ(manager->GetChildDialog(), nullptr);
        EXPECT_EQ(GetCurrentProfile(), kPmAlice);
        EXPECT_EQ(manager->GetFiles().size(), 1u);
        // A new name: made current, with the default key bindings.
        Click(manager->GetCreateButton());
        // The first prompt has closed, so the pointer is fetched anew before it is used again.
        prompt = dynamic_cast<ProfileCreateDialog*>(manager->GetChildDialog());
        EXPECT_NE(prompt, nullptr);
        if (prompt) {
            qvtest::TypeText(m_Application, "Bob");
            Click(prompt->GetOKButton());
            qvtest::RunFrames(m_Application, 2);
        }
        EXPECT_EQ(manager->GetChildDialog(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(kPmBob));
        EXPECT_EQ(GetCurrentProfile(), kPmBob);
        std::string binding;
        // Read from the file itself, with an empty fallback, so a binding that was never written
        // fails the comparison below.
        ReadIniString(kPmBob, "KeyBindings", "UIC_END_TURN", binding, "");
        EXPECT_EQ(binding, "T+CTRL") << "the default bindings";
        EXPECT_EQ(manager->GetFiles().size(), 2u);
        EXPECT_EQ(manager->GetSelectedFile(), kPmBob);
        EXPECT_TRUE(manager->GetDeleteButton().IsEnabled()) << "re-applied when the list changed";

        // Deleting Bob leaves Alice, current again; one file disables delete.
        Click(manager->GetDeleteButton());
        auto* question = dynamic_cast<ProfileDeleteDialog*>(manager->GetChildDialog());
        EXPECT_NE(question, nullptr);
        if (question) {
            EXPECT_EQ(manager->GetChildKind(), ProfileManager::CHILD_DELETE);
            EXPECT_NE(question->GetTitle().GetText().find("Bob"), std::string::npos);
            Click(question->GetOKButton());
        }
        qvtest::RunFrames(m_Application, 2);
        EXPECT_FALSE(std::filesystem::exists(kPmBob));
        // Deleting the current profile moves to the remaining one, which brings back the profile
        // that was current at opening.
        EXPECT_EQ(GetCurrentProfile(), kPmAlice);
        EXPECT_EQ(manager->GetFiles().size(), 1u);
        EXPECT_FALSE(manager->GetDeleteButton().IsEnabled());
        // Alice was current at opening: done closes without a question.
        Click(manager->GetDoneButton());
        EXPECT_EQ(m_pMenu->GetProfileManager(), nullptr);
    }
    m_Application.Shutdown();
}

// Covers the first start of a player: the manager opens with a mandatory prompt, survives a
// refused name and closes normally once a profile exists.
TEST_F(MenuDialogsTest, WithoutAValidProfileTheManagerAsksForANewOneAtOnce)
{
    // Replaces the fixture's settings with ones that name no current profile. Alice's file goes as
    // well, so there is nothing to fall back on, and both must happen before Start.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    std::filesystem::remove(kPmAlice);
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_PROFILES));
    ProfileManager* manager = m_pMenu->GetProfileManager();
    EXPECT_NE(manager, nullptr);
    if (manager) {
        // With no valid profile at opening the remembered ID is -1.
        EXPECT_EQ(manager->GetOpeningProfileID(), -1);
        EXPECT_EQ(manager->GetChildKind(), ProfileManager::CHILD_CREATE);
        auto* prompt = dynamic_cast<ProfileCreateDialog*>(manager->GetChildDialog());
        EXPECT_NE(prompt, nullptr);
        if (prompt) {
            EXPECT_TRUE(prompt->IsMandatory());
            EXPECT_FALSE(prompt->GetCancelButton().IsEnabled()) << "no way out without a profile";
            ProfileShot(m_Application, "profile_create_prompt.tga");
            // ".." names no file: refused with a line, the prompt stays,
            // emptied, with the keys in its field.
            qvtest::TypeText(m_Application, "..");
            // The button is enabled for this text although the name is unusable: whether it can
            // name a file is decided only when the prompt is accepted.
            EXPECT_TRUE(prompt->GetOKButton().IsEnabled());
            const std::string refused = qvtest::Logged([&] { Click(prompt->GetOKButton()); });
            EXPECT_NE(refused.find("cannot name a profile file"), std::string::npos) << refused;
            EXPECT_EQ(manager->GetChildDialog(), prompt) << "mandatory: still open";
            EXPECT_EQ(prompt->GetText(), "");
            EXPECT_FALSE(prompt->GetOKButton().IsEnabled());
            // The focus has to be back in the field, since the next name is typed without a click.
            EXPECT_EQ(PanelManager::GetCurrent()->GetFocus(), &prompt->GetEditBox());
            std::vector<std::string> files;
            ListProfileFiles(ProfileManager::kProfilePattern, files);
            EXPECT_TRUE(files.empty());
        }
        // Goes into the same prompt that refused the first name, this time accepted with the
        // return key instead of the OK button.
        qvtest::TypeText(m_Application, "Cleo");
        qvtest::PressKey(m_Application, KEY_RETURN);
        qvtest::RunFrames(m_Application, 2);
        EXPECT_EQ(GetCurrentProfile(), "Profiles/Profile_Cleo.ini");
        // The profile now differs from the one at opening, which was none, and done still closes
        // without a question.
        Click(manager->GetDoneButton());
        EXPECT_EQ(m_pMenu->GetProfileManager(), nullptr);
        EXPECT_EQ(m_pMenu->GetProfileName(), "Cleo");
    }
    m_Application.Shutdown();
}

// Saves statistics into Alice's file before the application starts and then reads them back as the
// text columns and badges of the details panel.
TEST_F(MenuDialogsTest, TheDetailsShowTheStatisticsAndTheEarnedBadges)
{
    ProfileStats stats;
    stats.m_GamesPerSpecies[0] = 30;
    stats.m_WinsPerSpecies[0] = 26; // more than 24 Human wins: the valour badge
    // Species 5 is chosen because the columns leave out species 4: its 4 losses must appear in the
    // fifth line, not in a sixth.
    stats.m_LossesPerSpecies[5] = 4;
    ASSERT_TRUE(SaveProfileStats(kPmAlice, stats));
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_PROFILES));
    ProfileManager* manager = m_pMenu->GetProfileManager();
    EXPECT_NE(manager, nullptr);
    if (manager) {
        ProfileDetails& details = manager->GetDetails();
        EXPECT_TRUE(details.HasProfile());
        // Column 1 holds the games, column 2 the wins and column 3 the losses, one species a line
        // with a line break after the last. Entries not set above read 0.
        EXPECT_EQ(details.GetValues(1).GetText(), "30\n0\n0\n0\n0\n") << "species 0, 1, 2, 3, 5";
        EXPECT_EQ(details.GetValues(2).GetText(), "26\n0\n0\n0\n0\n");
        EXPECT_EQ(details.GetValues(3).GetText(), "0\n0\n0\n0\n4\n");
        EXPECT_EQ(details.GetBadgeCount(), 1);
        EXPECT_TRUE(details.GetEmptyText().IsHidden());
        // Guards the rectangle lookup, which needs a badge at index 0, without leaving the test
        // before Shutdown.
        if (details.GetBadgeCount() == 1) {
            const Rect& badge = details.GetBadgeRect(0);
            EXPECT_GT(badge.width, 0);
            EXPECT_EQ(badge.width, badge.height);
        }
        ProfileShot(m_Application, "profile_details.tga");
        Click(manager->GetDoneButton());
    }
    m_Application.Shutdown();
}

// Opens the chooser twice, for hosting and for loading, and checks which tiles exclude each other
// and when OK becomes available.
TEST_F(MenuDialogsTest, TheGameButtonsAskTheirQuestionsWithRadioTiles)
{
    ASSERT_TRUE(Start());
    // Host: custom alone keeps OK disabled; a connection enables it.
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_HOSTMULTIPLAYER));
    GameTypeChooser* chooser = m_pMenu->GetGameTypeChooser();
    EXPECT_NE(chooser, nullptr);
    if (chooser) {
        EXPECT_EQ(chooser->GetMode(), GameTypeChooser::MODE_HOSTMULTI);
        EXPECT_EQ(chooser->GetRect().width, chooser->GetPreferredWidth());
        EXPECT_EQ(chooser->GetRect().height, chooser->GetPreferredHeight());
        EXPECT_FALSE(chooser->GetOKButton().IsEnabled());
        EXPECT_TRUE(chooser->GetTile(GameTypeChooser::TILE_SINGLEPLAYER)->IsHidden());
        Click(*chooser->GetTile(GameTypeChooser::TILE_CUSTOM));
        EXPECT_TRUE(chooser->IsChosen(GameTypeChooser::TILE_CUSTOM));
        EXPECT_FALSE(chooser->GetOKButton().IsEnabled()) << "custom alone";
        // A second click must not clear the tile, as it would with a toggle; only choosing another
        // tile does.
        Click(*chooser->GetTile(GameTypeChooser::TILE_CUSTOM));
        EXPECT_TRUE(chooser->IsChosen(GameTypeChooser::TILE_CUSTOM)) << "a chosen tile stays chosen";
        // Scenario and custom belong to the same group, so choosing one clears the other.
        Click(*chooser->GetTile(GameTypeChooser::TILE_SCENARIO));
        EXPECT_FALSE(chooser->IsChosen(GameTypeChooser::TILE_CUSTOM));
        // The connection is a separate choice: together with the scenario tile it completes the
        // two answers hosting needs.
        Click(*chooser->GetTile(GameTypeChooser::TILE_LAN));
        EXPECT_TRUE(chooser->GetOKButton().IsEnabled());
        ProfileShot(m_Application, "game_type_chooser.tga");
        // Cancel changes no screen.
        Click(chooser->GetCancelButton());
        qvtest::RunFrames(m_Application, 2);
        EXPECT_EQ(m_pMenu->GetGameTypeChooser(), nullptr);
        EXPECT_TRUE(m_Application.IsMainMenuShown());
        EXPECT_TRUE(m_pMenu->IsMenuVisible());
    }
    // Load: single player sits alone in the first box but LAN clears it.
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_LOADGAME));
    // The first chooser was closed by cancel, so the pointer is replaced before any further use.
    chooser = m_pMenu->GetGameTypeChooser();
    EXPECT_NE(chooser, nullptr);
    if (chooser) {
        const Rect& single = chooser->GetTile(GameTypeChooser::TILE_SINGLEPLAYER)->GetRect();
        const Rect& box = chooser->GetGroupBox(0);
        // A lone tile has the same gap on both sides and so sits centred: in a box 520 wide a tile
        // of 100 starts 210 from the left edge.
        EXPECT_EQ(single.x - box.x, GameTypeChooser::TileGap(box.width, 1, chooser->GetTileWidth()));
        Click(*chooser->GetTile(GameTypeChooser::TILE_SINGLEPLAYER));
        EXPECT_TRUE(chooser->GetOKButton().IsEnabled());
        Click(*chooser->GetTile(GameTypeChooser::TILE_LAN));
        EXPECT_FALSE(chooser->IsChosen(GameTypeChooser::TILE_SINGLEPLAYER));
        EXPECT_TRUE(chooser->IsChosen(GameTypeChooser::TILE_LAN));
        Click(chooser->GetCancelButton());
    }
    m_Application.Shutdown();
}

// The expected gaps are the free width shared among one more gap than there are tiles, rounded
// down: four tiles of 100 in 520 leave 120 for five gaps, 24 each, and two leave 320 for three,
// 106. Tiles wider than the box give 0 instead of a negative gap, and no tiles at all also give 0.
TEST(GameTypeChooserTest, TilesSpreadWithEqualGapsAndHostAndLoadShowTwoBoxes)
{
    struct Case {
        int32_t m_Width, m_Count, m_Tile, m_Gap;
    };
    for (const Case& c : {Case{520, 4, 100, 24}, Case{520, 2, 100, 106}, Case{520, 1, 100, 210},
                          Case{150, 2, 100, 0}, Case{0, 0, 100, 0}})
        EXPECT_EQ(GameTypeChooser::TileGap(c.m_Width, c.m_Count, c.m_Tile), c.m_Gap)
            << c.m_Width << " " << c.m_Count;
    // Single player and join show one box; host and load two.
    EXPECT_FALSE(GameTypeChooser::HasTwoGroups(GameTypeChooser::MODE_SINGLEPLAYER));
    EXPECT_TRUE(GameTypeChooser::HasTwoGroups(GameTypeChooser::MODE_HOSTMULTI));
    EXPECT_FALSE(GameTypeChooser::HasTwoGroups(GameTypeChooser::MODE_JOINMULTI));
    EXPECT_TRUE(GameTypeChooser::HasTwoGroups(GameTypeChooser::MODE_LOADGAME));
}

// Lays out a details panel by hand with one badge more than fits, then with a width too small for
// its columns.
TEST(ProfileDetailsTest, NineBadgesLogOnceAndShowEightAndNarrowColumnsKeepTheirGap)
{
    ProfileDetails details;
    details.ShowProfile(nullptr);
    EXPECT_FALSE(details.HasProfile());
    EXPECT_FALSE(details.GetEmptyText().IsHidden()) << "no badges";
    for (int i = 0; i < 9; ++i)
        details.AddBadgeForTest();
    // The layout runs when the rectangle is set, so only this call is captured; adding the badges
    // is not part of it.
    const std::string logged = qvtest::Logged([&] { details.SetRect(Rect{0, 0, 400, 400}); });
    const std::string warning = "Not enough space to display 9 badges in profile manager.";
    EXPECT_NE(logged.find(warning), std::string::npos) << logged;
    // Searches again from one character past the first hit. If the line is missing altogether, the
    // start wraps round to 0 and this check passes, so it is the expectation above that reports a
    // missing line.
    EXPECT_EQ(logged.find(warning, logged.find(warning) + 1), std::string::npos) << "once per layout";
    int shown = 0;
    // The ninth badge is still counted but gets a rectangle of width 0, so the badges on show are
    // those with a positive width.
    for (int32_t i = 0; i < details.GetBadgeCount(); ++i)
        shown += details.GetBadgeRect(i).width > 0 ? 1 : 0;
    EXPECT_EQ(shown, 8);
    EXPECT_EQ(details.GetBadgeRect(8).width, 0);
    // Four across, 2 apart, centred in the badge area.
    const Rect& area = details.GetBadgeArea();
    const int32_t s = details.GetBadgeRect(0).width;
    // Badges are square, so the tighter direction decides. An area of 210 by 90 allows 200 / 4 =
    // 50 across but 84 / 2 = 42 down, giving 42.
    EXPECT_EQ(s, std::min((area.width - 10) / 4, (area.height - 6) / 2));
    EXPECT_EQ(details.GetBadgeRect(1).x - details.GetBadgeRect(0).x, s + 2);
    // The row is four badges plus three gaps of 2, and the rest is split evenly: with 42 in a
    // width of 210 that leaves (210 - 6 - 168) / 2 = 18 on the left.
    EXPECT_EQ(details.GetBadgeRect(0).x - area.x, (area.width - 6 - 4 * s) / 2);
    // Index 4 is the first badge of the second row, directly below index 0.
    EXPECT_EQ(details.GetBadgeRect(4).y - details.GetBadgeRect(0).y, s + 2);

    // Too narrow for the columns: the gaps stay at the panel separation.
    details.SetRect(Rect{0, 0, 50, 400});
    // The distance between two neighbouring headings less the width of the first column is the gap
    // itself, which must not shrink or turn negative in a panel only 50 wide.
    const int32_t gap =
        details.GetHeading(1).GetRect().x - details.GetHeading(0).GetRect().x - details.GetColumnWidth(0);
    EXPECT_EQ(gap, GetPanelSeparation());
}

TEST_F(MenuDialogsTest, JoinOnTheLocalNetworkOpensThatGameList)
{
    // Replaces the fixture's settings before Start. Alice stays current, and the loopback address
    // keeps the scan for local games on this machine.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                      "\n[Locale]\nCurrentProfile=" + kPmAlice +
                                      "\n[Network]\nHostPort=-1\nLanScanAddress=127.0.0.1\n");
    ASSERT_TRUE(Start());
    Click(*m_pMenu->GetButton(MainMenu::BUTTON_JOINMULTIPLAYER));
    GameTypeChooser* chooser = m_pMenu->GetGameTypeChooser();
    EXPECT_NE(chooser, nullptr);
    if (chooser) {
        EXPECT_EQ(chooser->GetMode(), GameTypeChooser::MODE_JOINMULTI);
        EXPECT_FALSE(chooser->GetOKButton().IsEnabled());
        // Joining shows a single group, so this one choice is enough for OK to go on to the game
        // list.
        Click(*chooser->GetTile(GameTypeChooser::TILE_LAN));
        Click(chooser->GetOKButton());
        qvtest::RunFrames(m_Application, 2);
        EXPECT_EQ(m_pMenu->GetGameTypeChooser(), nullptr);
        GameBrowserPanel* browser = m_Application.GetGameBrowser();
        EXPECT_NE(browser, nullptr);
        if (browser) {
            EXPECT_EQ(browser->GetSelectedTab(), GameBrowserPanel::TAB_LAN);
            // The browser may stay for some frames after Exit, so frames run until the application
            // no longer reports it, for a limited time, before the shutdown below.
            browser->Exit();
            qvtest::RunFramesUntil(
                m_Application, [&] { return m_Application.GetGameBrowser() == nullptr; }, 5.0);
        }
    }
    m_Application.Shutdown();
}
