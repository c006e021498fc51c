// The strategy main screen over a launched game of a real server and its
// clients: what it shows when made, its end-turn button through the turn's
// states, the Escape chain, player dimming, the client events it hands on,
// the processing notice, the map options of the profile and its frame update.
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "LoggedCall.h"
#include "engine/core/IniSettings.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ClientUI.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EventTicker.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/MainScreenOverlays.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/ProcessingPanel.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/TurnTimerSource.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapServedGame.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

namespace screenstest {

// Writes down the screen's requests in order as short words and answers its questions from fields
// that a test can change while the screen is alive.
class RecordingHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override { m_Calls.push_back("music"); }
    void RecordTurnPlayed(int32_t gameId, int32_t species) override
    {
        // Game and species go into the text, so a comparison of the list also checks the
        // arguments.
        m_Calls.push_back("turn " + std::to_string(gameId) + " " + std::to_string(species));
    }
    std::string GetProfileFileName() override { return m_Profile; }
    bool IsSyncErrorDetected() override { return m_bSyncError; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override { m_Calls.push_back("flash"); }
    void RenderNow() override { m_Calls.push_back("render"); }
    bool IsHostingGame() override { return m_bHosting; }
    bool IsServerProcessingTurn() override { return m_bProcessing; }
    void RequestLeaveGame() override { m_Calls.push_back("leave"); }
    // The game's own turn state, separate from the status in the client's copy of the player. The
    // combat setup goes by this one.
    int32_t GetGameTurnState(uint32_t) override { return m_GameTurnState; }

    std::vector<std::string> m_Calls;
    std::string m_Profile;
    bool m_bSyncError = false;
    bool m_bHosting = true;
    bool m_bProcessing = false;
    int32_t m_GameTurnState = 0;
};

// Notes the kind of each event in place of the research screen's own handling, so only the
// delivery is checked.
class RecordingResearch : public ResearchScreen {
public:
    explicit RecordingResearch(std::vector<int32_t>* kinds) : m_pKinds(kinds) {}
    void OnClientEvent(int32_t kind, const StrategyEvent*) override { m_pKinds->push_back(kind); }
    std::vector<int32_t>* m_pKinds;
};

// Counts refreshes and new turns beside the event kinds, since the main screen calls those two
// methods as well as passing the event on.
class RecordingDiplomacy : public DiplomacyScreen {
public:
    explicit RecordingDiplomacy(std::vector<int32_t>* kinds) : m_pKinds(kinds) {}
    void OnClientEvent(int32_t kind, const StrategyEvent*) override { m_pKinds->push_back(kind); }
    void Refresh() override { ++m_AllianceRefreshes; }
    void OnNewTurn() override { ++m_NewTurns; }
    std::vector<int32_t>* m_pKinds;
    int32_t m_AllianceRefreshes = 0;
    int32_t m_NewTurns = 0;
};

// A dialog that keeps the keys it hears.
class KeyDialog : public Panel {
public:
    bool OnKey(const KeyEventData& data) override
    {
        m_Keys.push_back(data.key);
        // Answers that each key was handled, so a test can tell whether the screen passes a
        // dialog's answer off as its own.
        return true;
    }
    std::vector<int32_t> m_Keys;
};

// A press unless told otherwise; pass another action for a release or a repeat.
KeyEventData Key(int32_t key, int32_t action = KEY_ACTION_PRESSED)
{
    return KeyEventData{action, key, 1};
}

class StarMapScreenTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        ASSERT_TRUE(Client(0).CreateUI());
    }
    // Made after a test has prepared the host, since the screen reads the profile's options when
    // it is created. It has no parent, so its rectangle is the whole 1024 by 768 area.
    std::unique_ptr<StarMapScreen> MakeScreen()
    {
        auto screen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        screen->SetRect(Rect{0, 0, 1024, 768});
        return screen;
    }
    StrategyPlayer& Local() { return *Client(0).GetLocalPlayer(); }

    RecordingHost m_Host;
};

TEST_F(StarMapScreenTest, AMadeScreenShowsTheStarMapWithTheHomeSystemAndIsTheCurrentOne)
{
    EXPECT_EQ(StarMapScreen::GetCurrent(), nullptr);
    const std::array<float, 4> white{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(GetPlayerDisplayColor(&Local()), white) << "no screen: neutral";
    // Without a screen there is nowhere to keep the dimming: the call returns 0 and the player
    // stays undimmed.
    EXPECT_EQ(SetPlayerDimmed(&Local(), true), 0);
    EXPECT_FALSE(IsPlayerDimmed(&Local()));
    EXPECT_EQ(GetSelectedFleet(), nullptr);
    {
        auto screen = MakeScreen();
        // The making of a screen registers it as the current one and its end clears that again;
        // the inner block is there so that the last line can see the second half.
        EXPECT_EQ(StarMapScreen::GetCurrent(), screen.get());
        EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
        ASSERT_NE(screen->GetSelectedSystem(), nullptr);
        EXPECT_EQ(screen->GetSelectedSystem(), dynamic_cast<StarSystem*>(Local().m_pHomeSystem));
        // Screen and view each keep a selected system, and the two must agree from the start.
        EXPECT_EQ(screen->GetStarMapView()->GetSelectedSystem(), screen->GetSelectedSystem());
        EXPECT_EQ(screen->GetActiveMapView(), screen->GetStarMapView());
        EXPECT_EQ(screen->GetStarMapView()->GetParent(), screen.get());
        ScreenBar& bar = *screen->GetScreenBar();
        EXPECT_EQ(bar.GetParent(), screen.get());
        EXPECT_EQ(screen->GetEndTurnButton(), bar.GetMainButton());
        EXPECT_EQ(bar.GetMiddlePanel(), screen->GetEventTicker());
        // The bar does not touch the screen's lower edge; one panel separation is left below it.
        EXPECT_EQ(bar.GetRect().y + bar.GetRect().height, 768 - GetPanelSeparation()) << "along the bottom";
        EXPECT_EQ(GetPlayerDisplayColor(nullptr), white);
        // The sync overlay lies above every other child (the newest child is first).
        EXPECT_EQ(screen->GetChildren().front(), screen->GetSyncErrorOverlay());
        // The views get the area right of the column, above the bar; the
        // faded edge runs down its left side.
        const Rect& view = screen->GetViewArea();
        // The view area starts where the left column ends, reaches the right edge and stops
        // exactly at the top of the bar, with no gap in between.
        EXPECT_EQ(view.x, screen->GetSystemInfoPanel()->GetPreferredWidth());
        EXPECT_EQ(view.x + view.width, 1024);
        EXPECT_EQ(view.y + view.height, bar.GetRect().y);
        EXPECT_EQ(screen->GetFadedEdge()->GetRect().x, view.x);
        EXPECT_EQ(screen->GetFadedEdge()->GetRect().height, view.height);
        screen->OnActivate();
        // A list of just one entry also shows that the making of the screen asked nothing of the
        // host; the music starts on activation.
        EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"music"}));
    }
    EXPECT_EQ(StarMapScreen::GetCurrent(), nullptr);
}

// The end-turn button through the turn: open, ended with the timer running
// (a countdown that takes the turn back), ended without time, eliminated and
// game over.
TEST_F(StarMapScreenTest, TheEndTurnButtonFollowsTheTurnState)
{
    // The countdown rounds up, so 2.5 shows 3 and 59.2 shows 60, while a whole 2.0 stays 2. A tiny
    // rest such as 0.005 counts as nothing left and shows 0, not 1.
    struct Countdown {
        float m_Seconds;
        int m_Shown;
    };
    for (const Countdown& c : {Countdown{2.5f, 3}, Countdown{2.0f, 2}, Countdown{0.005f, 0},
                               Countdown{0.0f, 0}, Countdown{1.0e-7f, 0}, Countdown{59.2f, 60}})
        EXPECT_EQ(ScreenBar::CountdownSeconds(c.m_Seconds), c.m_Shown) << c.m_Seconds;

    auto screen = MakeScreen();
    LCRButton& button = *screen->GetEndTurnButton();
    // The captions go by number: 0 for the normal button, 1 for an eliminated player and 2 for a
    // game that is over.
    const std::string endTurn = StarMapScreen::GetEndTurnCaption(0);
    screen->UpdateEndTurnButton();
    EXPECT_EQ(button.GetCaption(), endTurn);
    EXPECT_TRUE(button.IsEnabled());

    Local().m_Status = 4; // the turn is ended
    // A long limit keeps the caption steady: a few milliseconds later 999.99 still rounds up to
    // 1000.
    Client(0).SetTurnTimeLimit(1000.0f);
    Client(0).StartTurnTimer();
    screen->UpdateEndTurnButton();
    EXPECT_EQ(button.GetCaption(), "1000");
    EXPECT_TRUE(button.IsEnabled()) << "a click takes the turn back";

    // A limit of 0 means no timer. There is nothing to count down and no taking back, so the
    // button shows its normal caption but is off.
    Client(0).SetTurnTimeLimit(0.0f);
    screen->UpdateEndTurnButton();
    EXPECT_EQ(button.GetCaption(), endTurn);
    EXPECT_FALSE(button.IsEnabled());

    Local().m_bEliminated = true;
    screen->UpdateEndTurnButton();
    EXPECT_EQ(button.GetCaption(), StarMapScreen::GetEndTurnCaption(1));
    // The player is still marked as eliminated, so both conditions hold and the caption shows
    // which one wins.
    Client(0).m_GOTurn = 3;
    screen->UpdateEndTurnButton();
    EXPECT_EQ(button.GetCaption(), StarMapScreen::GetEndTurnCaption(2)) << "game over beats eliminated";
    EXPECT_FALSE(button.IsEnabled());
}

TEST_F(StarMapScreenTest, TheTurnTimerSourceCountsOnlyARunningTimer)
{
    // Both start at 0, so FLT_MAX afterwards shows that the function really wrote its no-timer
    // answer.
    float left = 0.0f;
    float threshold = 0.0f;
    TurnTimerSource(&left, &threshold);
    EXPECT_EQ(left, FLT_MAX) << "no screen";
    EXPECT_EQ(threshold, FLT_MAX);

    auto screen = MakeScreen();
    TurnTimerSource(&left, &threshold);
    EXPECT_EQ(left, FLT_MAX) << "no time limit";
    EXPECT_EQ(threshold, FLT_MAX);

    Client(0).SetTurnTimeLimit(90.0f);
    Client(0).StartTurnTimer();
    TurnTimerSource(&left, &threshold);
    // A range and not an equal value, because the timer runs in real time between the start and
    // the reading.
    EXPECT_GT(left, 89.0f);
    EXPECT_LE(left, 90.0f);
    // The time left is far above this threshold, so no warning is due yet.
    EXPECT_EQ(threshold, 20.0f);
    Local().m_Status = 4;
    TurnTimerSource(&left, &threshold);
    // Only the threshold goes to FLT_MAX. This is the same value as without a timer, though the
    // timer itself is still running.
    EXPECT_EQ(threshold, FLT_MAX) << "no warning once the turn is ended";
}

// Escape cancels the move mode, then closes the intel screen, then leaves the
// diplomacy mode; an open dialog hears every key first.
TEST_F(StarMapScreenTest, EscapeWalksItsChainAndTheNewestDialogHearsKeysFirst)
{
    auto screen = MakeScreen();
    StarMapView& view = *screen->GetStarMapView();
    const std::vector<StarFleet*> fleets = OwnFleets(Client(0));
    ASSERT_FALSE(fleets.empty());
    // The move mode is an order for a fleet, so a fleet is selected before the mode is set.
    screen->SelectFleet(fleets[0]);
    view.SetOrderMode(StarMapView::ORDER_MOVE);
    ASSERT_EQ(view.GetOrderMode(), StarMapView::ORDER_MOVE);
    // Move mode and intel screen are on together, so that one Escape can be seen to undo just the
    // first of them.
    screen->ShowIntelScreen(nullptr);
    ASSERT_TRUE(screen->IsIntelShown());

    EXPECT_TRUE(screen->OnKey(Key(KEY_ESCAPE)));
    EXPECT_EQ(view.GetOrderMode(), StarMapView::ORDER_NONE);
    EXPECT_TRUE(screen->IsIntelShown());
    EXPECT_TRUE(screen->OnKey(Key(KEY_ESCAPE, KEY_ACTION_RELEASED))) << "key-up: handled, no action";
    EXPECT_TRUE(screen->IsIntelShown());
    // A held key counts like a press: this repeat takes the next step of the chain, while the
    // release before it took none.
    EXPECT_TRUE(screen->OnKey(Key(KEY_ESCAPE, KEY_ACTION_REPEAT)));
    EXPECT_FALSE(screen->IsIntelShown());
    EXPECT_TRUE(screen->OnKey(Key(KEY_ESCAPE))) << "nothing left to cancel: handled anyway";
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);

    screen->SwitchMode(StarMapScreen::MODE_DIPLOMACY);
    EXPECT_TRUE(screen->IsDiplomacyMode());
    KeyDialog older;
    KeyDialog newest;
    screen->AddOpenDialog(&older);
    screen->AddOpenDialog(&newest);
    // The newest dialog answers true to every key, yet the screen returns false for a letter it
    // has no use for.
    EXPECT_FALSE(screen->OnKey(Key('a'))) << "the dialog's answer is not the screen's";
    // The dialog hears Escape as well, but that does not use the key up: the screen still leaves
    // the diplomacy mode.
    EXPECT_TRUE(screen->OnKey(Key(KEY_ESCAPE)));
    EXPECT_EQ(newest.m_Keys, (std::vector<int32_t>{'a', KEY_ESCAPE}));
    // Only the newest of the open dialogs is told; the older one hears nothing while another lies
    // above it.
    EXPECT_TRUE(older.m_Keys.empty());
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
    // The dialogs are locals of this test, so they are taken off the screen's list before they go.
    screen->RemoveOpenDialog(&newest);
    screen->RemoveOpenDialog(&older);

    // Other modes hand their keys to their own screen.
    // The research screen takes Escape and asks to be left, as its exit button does.
    screen->SwitchMode(StarMapScreen::MODE_RESEARCH);
    EXPECT_TRUE(screen->OnKey(Key(KEY_ESCAPE)));
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
}

TEST_F(StarMapScreenTest, DimmingGreysAPlayerAndOneRebelDimsEveryRebel)
{
    auto screen = MakeScreen();
    StrategyPlayer& human = *m_Server.GetPlayerAt(0);
    StrategyPlayer& varu = *m_Server.GetPlayerAt(1);
    // The screen works with the client's copies of the players, so each is looked up there by the
    // server's id.
    StrategyPlayer* first = Client(0).FindPlayer(human.GetID());
    StrategyPlayer* second = Client(0).FindPlayer(varu.GetID());
    ASSERT_TRUE(first && second);
    const std::array<float, 4> own{first->m_Color.m_Red, first->m_Color.m_Green, first->m_Color.m_Blue,
                                   first->m_Color.m_Alpha};
    EXPECT_EQ(GetPlayerDisplayColor(first), own);
    // Returns 1 with a screen present, where the same call without one returned 0.
    EXPECT_EQ(SetPlayerDimmed(first, true), 1);
    const float grey = StarMapScreen::kDimmedGrey;
    // Grey replaces the three colour channels and the alpha is a full 1. The player's own colour
    // is not overwritten, as it comes back once the dimming is off.
    EXPECT_EQ(GetPlayerDisplayColor(first), (std::array<float, 4>{grey, grey, grey, 1.0f}));
    EXPECT_FALSE(IsPlayerDimmed(second));
    SetPlayerDimmed(first, false);
    EXPECT_EQ(GetPlayerDisplayColor(first), own);

    first->m_bRebelAI = true;
    second->m_bRebelAI = true;
    // Only the second rebel is dimmed and the first one is checked, so the two are seen to share
    // their state.
    SetPlayerDimmed(second, true);
    EXPECT_TRUE(IsPlayerDimmed(first)) << "rebels dim together";
    EXPECT_EQ(GetPlayerDisplayColor(first), (std::array<float, 4>{grey, grey, grey, 1.0f}))
        << "dim beats rebel";
    // Sets the dimming of all players at once; 0 leaves nobody dimmed, the rebels included.
    SetDimmedPlayers(0);
    EXPECT_FALSE(IsPlayerDimmed(second));
}

TEST_F(StarMapScreenTest, EveryClientEventReachesTheResearchAndDiplomacyScreens)
{
    auto screen = MakeScreen();
    std::vector<int32_t> research;
    std::vector<int32_t> diplomacy;
    // The recorders take the place of the screen's own research and diplomacy screens, so each
    // kind can be followed to where it arrives.
    screen->SetResearchScreen(std::make_unique<RecordingResearch>(&research));
    auto recorder = std::make_unique<RecordingDiplomacy>(&diplomacy);
    // The main screen takes over the recorder, so a plain pointer is kept for reading its
    // counters.
    RecordingDiplomacy* diplomacyScreen = recorder.get();
    screen->SetDiplomacyScreen(std::move(recorder));

    std::vector<int32_t> sent;
    const ValueEventRecord record;
    // Cleared so that the list below holds only what the events themselves caused.
    m_Host.m_Calls.clear();
    // Every kind is sent once, in rising order. Comparing whole lists then shows a kind that is
    // lost, doubled or out of order.
    for (int32_t kind = 0; kind < SEEventCount; ++kind) {
        screen->OnClientEvent(kind, &record);
        sent.push_back(kind);
    }
    EXPECT_EQ(research, sent);
    EXPECT_EQ(diplomacy, sent);
    // Each counter is 1 after all kinds have been sent, so just one of them leads to the refresh.
    EXPECT_EQ(diplomacyScreen->m_AllianceRefreshes, 1) << "event 28";
    EXPECT_EQ(diplomacyScreen->m_NewTurns, 1) << "the turn's start";
    // Event 36 is the new turn: one turn played of this game in the profile,
    // the refresh, and back in the star map.
    const std::string turn =
        "turn " + std::to_string(Client(0).m_GameID) + " " + std::to_string(Local().GetSpeciesIndex());
    // The only two requests of the whole run, in this order: the turn is recorded first and the
    // window flashes after it.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{turn, "flash"}));
    // The turn number is taken over by the screen and by the ticker alike; if only one followed,
    // they would show different turns.
    EXPECT_EQ(screen->GetLastTurn(), Client(0).GetCurrentTurn());
    EXPECT_EQ(screen->GetEventTicker()->GetTurn(), Client(0).GetCurrentTurn());
}

TEST_F(StarMapScreenTest, TheProcessingNoticeNamesOnlyAPlayerStillInTheGame)
{
    auto screen = MakeScreen();
    screen->ShowProcessingPanel("Processing");
    ProcessingPanel* panel = screen->GetProcessingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), screen.get());
    EXPECT_TRUE(panel->IsPopup());
    EXPECT_EQ(panel->GetText(), "Processing");

    StrategyPlayer* varu = Client(0).GetPlayer(1);
    ASSERT_NE(varu, nullptr);
    // The name is put after the notice's own text with one space between them.
    screen->SetProcessingPlayer(varu);
    EXPECT_EQ(panel->GetText(), "Processing " + varu->m_Name);
    varu->m_bEliminated = true;
    // The text goes back to the bare notice; the name shown a moment ago must not stay.
    screen->SetProcessingPlayer(varu);
    EXPECT_EQ(panel->GetText(), "Processing") << "a player who left";
    // A player object that is not part of this client's game. It has a name and is not eliminated,
    // so only its absence from the game can keep it out of the notice.
    StrategyPlayer stranger;
    stranger.m_Name = "Nobody";
    screen->SetProcessingPlayer(&stranger);
    EXPECT_EQ(panel->GetText(), "Processing");
    // One drawing for showing the notice and three for the players set, including the two times
    // when no name was shown.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"render", "render", "render", "render"}))
        << "drawn at once each time";

    // Shown again, the old notice is replaced.
    screen->ShowProcessingPanel("Processing");
    EXPECT_NE(screen->GetProcessingPanel(), nullptr);
    screen->HideProcessingPanel();
    EXPECT_EQ(screen->GetProcessingPanel(), nullptr);
}

TEST_F(StarMapScreenTest, TheDetailDialogTogglesByItsKey)
{
    auto screen = MakeScreen();
    // Key 0 stands for no open dialog, so a real dialog needs another key.
    EXPECT_EQ(screen->GetDetailDialogKey(), 0);
    screen->ToggleDetailDialog(7, 1);
    ASSERT_NE(screen->GetDetailDialog(), nullptr);
    EXPECT_EQ(screen->GetDetailDialogKey(), 7);
    EXPECT_EQ(screen->GetDetailDialog()->GetParent(), screen.get());
    // This reference points into the open dialog and is used only before the next toggle replaces
    // it.
    const Rect& rect = screen->GetDetailDialog()->GetRect();
    EXPECT_EQ(rect.x + rect.width / 2, 512) << "centred";
    screen->ToggleDetailDialog(9, 2);
    EXPECT_EQ(screen->GetDetailDialogKey(), 9) << "another key shows that one";
    EXPECT_EQ(screen->GetDetailDialog()->GetArgument(), 2);
    // Same key as the dialog now open, which closes it. With key 9 after key 7 the dialog was
    // replaced instead.
    screen->ToggleDetailDialog(9, 2);
    EXPECT_EQ(screen->GetDetailDialog(), nullptr) << "the same key closes it";
    screen->ToggleDetailDialog(3, 0);
    screen->CloseDetailDialog();
    // Closing it directly also clears the key; otherwise the next toggle with 3 would take the
    // dialog for open.
    EXPECT_EQ(screen->GetDetailDialogKey(), 0);
}

TEST_F(StarMapScreenTest, TheProfilesMapOptionsAreAppliedAndWrittenBack)
{
    qvtest::ScopedTempDir dir;
    // Set before any screen is made, because a new screen reads its map options from this file.
    m_Host.m_Profile = "Profile_Map.ini";
    {
        auto screen = MakeScreen();
        EXPECT_FALSE(screen->AreFleetLinesHidden()) << "missing keys are false";
        EXPECT_FALSE(screen->AreStarsSubdued());
    }
    std::string hide;
    // The first screen is gone by now, and the file holds a value for a key that was missing
    // before.
    ReadIniString("Profile_Map.ini", "GameOptions", "DefaultHideFleetLines", hide, "");
    EXPECT_EQ(hide, "False");

    // Changed between two screens, so the next one can know of it only from the file.
    WriteIniString("Profile_Map.ini", "GameOptions", "DefaultHideFleetLines", "True");
    {
        auto screen = MakeScreen();
        EXPECT_TRUE(screen->AreFleetLinesHidden());
        EXPECT_FALSE(screen->AreStarsSubdued());
        // Toggles from false to true; the file is read after the block, when this screen is gone
        // too.
        screen->ToggleSubdueStars();
    }
    std::string subdue;
    ReadIniString("Profile_Map.ini", "GameOptions", "DefaultSubdueStars", subdue, "");
    EXPECT_EQ(subdue, "True");
}

// The side panels re-read the game only after an event; the client's
// animations advance by the frame's own seconds; the sync notice shows in
// the star map mode only.
TEST_F(StarMapScreenTest, TheFrameUpdateFollowsTheEventCounterAndTheFrameTime)
{
    auto screen = MakeScreen();
    // The first frame already brings the counter up to date and turns the animation by half a
    // second's worth.
    screen->Update(0.5f);
    EXPECT_EQ(screen->GetLastEventCount(), Client(0).GetEventCount());
    EXPECT_FLOAT_EQ(Client(0).GetClientUI()->GetAnimationAngle(), 0.5f * ClientUI::kAngleRate);
    const int32_t before = Client(0).GetEventCount();
    PlayTurn();
    // The turn must have raised an event, or the equality after the next update would hold without
    // the screen doing anything.
    ASSERT_NE(Client(0).GetEventCount(), before);
    screen->Update(0.25f);
    EXPECT_EQ(screen->GetLastEventCount(), Client(0).GetEventCount());
    // The two frames add up to 0.75 seconds. The turn played in between adds nothing, since the
    // angle follows only the seconds given to Update.
    EXPECT_FLOAT_EQ(Client(0).GetClientUI()->GetAnimationAngle(), 0.75f * ClientUI::kAngleRate);

    SyncErrorOverlay& overlay = *screen->GetSyncErrorOverlay();
    EXPECT_STREQ(SyncErrorOverlay::kText, "Sync Error Detected.");
    EXPECT_FALSE(overlay.IsShowingError());
    // No frame runs between this and the check, so the overlay asks the host each time and keeps
    // no copy.
    m_Host.m_bSyncError = true;
    EXPECT_TRUE(overlay.IsShowingError());
    // The error is still set in the host; the change of mode alone hides the notice.
    screen->SwitchMode(StarMapScreen::MODE_BUILD);
    EXPECT_FALSE(overlay.IsShowingError());
}

// A dialog that counts its closes.
class CountedDialog : public Dialog {
public:
    void OnClose() override { ++m_Closes; }
    int32_t m_Closes = 0;
};

// The combat setup's stand-in: it reports its encounter and tells its parents
// the codes a test gives.
class TestCombatSetup : public CombatSetup {
public:
    explicit TestCombatSetup(int32_t systemId) : m_SystemId(systemId) {}
    // A fixed size of 600 by 200, so the frame's layout does not depend on what a real setup
    // dialog contains.
    int32_t GetPreferredWidth() const override { return 600; }
    int32_t GetPreferredHeight(int32_t) const override { return 200; }
    int32_t GetEncounterSystemId() const override { return m_SystemId; }
    // The address of the parameter is sent, so the code can be read only during the call. By the
    // time it returns, this object may already be gone with its frame.
    void Tell(int32_t code) { NotifyParents(&code); }
    int32_t m_SystemId;
};

// Two flags that differ mean one view hidden and the other shown; both shown and both hidden fail
// alike.
bool ExactlyOneMapViewShown(StarMapScreen& screen)
{
    return screen.GetStarMapView()->IsHidden() != screen.GetPoliticalMapView()->IsHidden();
}

bool NoMapViewShown(StarMapScreen& screen)
{
    return screen.GetStarMapView()->IsHidden() && screen.GetPoliticalMapView()->IsHidden();
}

// Modes 0, 1, 3, 4 and 6 cover the map; the others show the star map view
// or, while the political map is on, only that one.
TEST_F(StarMapScreenTest, EachModeShowsItsMapViewsAndOnlyARealChangeClosesDialogs)
{
    auto screen = MakeScreen();
    // All ten modes are walked through with either map chosen, since a mode that shows a map has
    // to respect that choice.
    for (bool political : {false, true}) {
        screen->TogglePolitical(political);
        for (int32_t mode = 0; mode <= 9; ++mode) {
            screen->SwitchMode(mode);
            EXPECT_EQ(screen->GetMode(), mode);
            const bool covered = mode == 0 || mode == 1 || mode == 3 || mode == 4 || mode == 6;
            if (covered) {
                EXPECT_TRUE(NoMapViewShown(*screen)) << mode;
            } else {
                EXPECT_TRUE(ExactlyOneMapViewShown(*screen)) << mode;
                // Only one view is shown at this point, so the star map's own flag settles which:
                // it is hidden exactly when the political map is on.
                EXPECT_EQ(screen->GetStarMapView()->IsHidden(), political) << mode;
            }
            EXPECT_EQ(screen->GetStatusBox()->IsHidden(), mode != StarMapScreen::MODE_STAR_MAP) << mode;
        }
        // Back to the star map after each round, so both rounds and the dialog part below start
        // from the same mode.
        screen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
    }
    // A frame with nothing to choose never holds the player in mode 9.
    EXPECT_EQ(screen->GetCombatSetupFrame(), nullptr);

    CountedDialog dialog;
    // The dialog is made a child as well as an open dialog, because closing has two parts to
    // check: its OnClose is called once, and it is detached from the screen.
    dialog.SetParent(screen.get());
    screen->AddOpenDialog(&dialog);
    screen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
    EXPECT_EQ(dialog.m_Closes, 0) << "the same mode again keeps it open";
    EXPECT_EQ(dialog.GetParent(), screen.get());
    screen->SwitchMode(StarMapScreen::MODE_BUILD);
    EXPECT_EQ(dialog.m_Closes, 1);
    EXPECT_EQ(dialog.GetParent(), nullptr);
    // A local object, so it must not stay on the screen's list beyond this test.
    screen->RemoveOpenDialog(&dialog);

    // The build screen opens on the design page only when entered from the design screen.
    EXPECT_EQ(screen->GetBuildScreen()->GetParent(), screen.get());
    // On entering the mode the build screen takes over the system selected on the map.
    EXPECT_EQ(screen->GetBuildScreen()->GetSystem(), screen->GetSelectedSystem());
}

// Mode 9 flashes the window and holds every mode change until the combat
// setup reports done; then the map gets its area and its focus back.
TEST_F(StarMapScreenTest, TheCombatSetupFrameHoldsTheModeUntilItIsDone)
{
    auto screen = MakeScreen();
    StarSystem* home = screen->GetSelectedSystem();
    ASSERT_NE(home, nullptr);
    const std::vector<StarFleet*> fleets = OwnFleets(Client(0));
    ASSERT_FALSE(fleets.empty());
    // The focus is put on a fleet and not on the home system, so that moving to the encounter and
    // coming back can both be seen.
    screen->GetStarMapView()->SetFocusObject(fleets[0]);
    TestCombatSetup* setup = nullptr;
    // The frame takes over the setup and the test keeps a plain pointer. It may be used up to the
    // done code, after which the frame is gone.
    screen->SetCombatSetupFactory([&](StarMapScreen&) {
        auto made = std::make_unique<TestCombatSetup>(static_cast<int32_t>(home->GetID()));
        setup = made.get();
        return made;
    });
    EXPECT_FALSE(screen->OpenCombatSetup()) << "the turn state is not querying";
    Local().m_Status = 1;
    EXPECT_FALSE(screen->OpenCombatSetup()) << "the client's copy of the player is not the game state";
    // The host's turn state decides and now allows the setup; the same value in the player's
    // status did not.
    m_Host.m_GameTurnState = 1;
    m_Host.m_Calls.clear();
    EXPECT_TRUE(screen->OpenCombatSetup());
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_COMBAT_SETUP);
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"flash"}));
    CombatSetupFrame* frame = screen->GetCombatSetupFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(frame->GetParent(), screen.get());
    EXPECT_EQ(screen->GetStarMapView()->GetFocusObject(), home) << "focused on the encounter";
    EXPECT_FLOAT_EQ(frame->GetColumnDim()->GetAlpha(), 0.7f);
    EXPECT_FLOAT_EQ(frame->GetViewDim()->GetAlpha(), 1.0f);
    // Copied, because the height is compared again after the frame has gone, while the rectangle
    // below is a reference into the setup and lasts only as long as it does.
    const Rect view = screen->GetViewArea();
    const Rect& dialog = setup->GetRect();
    EXPECT_EQ(dialog.y + dialog.height, view.y + view.height - GetPanelSeparation());
    // The map shrinks to what lies above the dialog. For a dialog 200 high that is the view's
    // height less 200 and one panel separation.
    EXPECT_EQ(screen->GetStarMapView()->GetRect().height, dialog.y - view.y) << "the map keeps the strip";
    EXPECT_EQ(frame->GetViewDim()->GetRect().y, dialog.y);
    EXPECT_EQ(frame->GetStripRect().y + frame->GetStripRect().height, dialog.y);

    // The refusal has no return value, so the log line and the unchanged mode are the signs of it.
    const std::string refused = qvtest::Logged([&] { screen->SwitchMode(StarMapScreen::MODE_STAR_MAP); });
    EXPECT_NE(refused.find("SwitchMode:  Trying to change modes while combat setup dialog is open.\n"),
              std::string::npos)
        << refused;
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_COMBAT_SETUP);
    // The game's state would still allow a setup; it is the frame already open that stops a second
    // one.
    const std::string second = qvtest::Logged([&] { EXPECT_FALSE(screen->OpenCombatSetup()); });
    EXPECT_NE(second.find("CombatSetup dialog is already being displayed.\n"), std::string::npos) << second;

    // The player chooses: the frame is done and the screen goes back to the map.
    setup->Tell(CombatSetupFrame::SETUP_DONE);
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
    EXPECT_EQ(screen->GetCombatSetupFrame(), nullptr);
    EXPECT_EQ(screen->GetStarMapView()->GetRect().height, view.height) << "the view area is back";
    // The focus from before the setup was remembered by the screen and is put back when it closes.
    EXPECT_EQ(screen->GetStarMapView()->GetFocusObject(), fleets[0]) << "the remembered node again";
}

TEST_F(StarMapScreenTest, RepairIsOfferedForAnyFleetAtAnOwnSystem)
{
    auto screen = MakeScreen();
    const std::vector<StarFleet*> fleets = OwnFleets(Client(0));
    ASSERT_FALSE(fleets.empty());
    StarSystem* home = screen->GetSelectedSystem();
    screen->SelectFleet(fleets[0]);
    // Starts at 0, so the lowest bit, which says that the command is available, can come only from
    // the call.
    uint32_t state = 0;
    screen->GetCommandState(37, &state);
    EXPECT_EQ(state & 1u, 1u) << "own system";
    // Away from an own system the repair validator decides; an undamaged fleet
    // is refused. A fleet on its way stands at no system.
    StarMapNode* location = fleets[0]->GetLocation();
    // Without a location the fleet counts as on its way. The old one is kept above and put back,
    // since the rest of the test needs the fleet at home again.
    fleets[0]->SetLocation(nullptr);
    screen->SelectFleet(fleets[0]);
    // A selected fleet brings its own place along: with none, the selected system becomes null as
    // well.
    EXPECT_EQ(screen->GetSelectedSystem(), nullptr);
    // Starts at 1 this time, so the call has to clear the bit and not merely leave it alone.
    state = 1;
    screen->GetCommandState(37, &state);
    EXPECT_EQ(state & 1u, 0u);
    fleets[0]->SetLocation(location);
    // Guard follows the fleet's flag; commands outside 5-52 are left alone.
    screen->SelectSystem(home);
    screen->SelectFleet(fleets[0]);
    fleets[0]->SetFlags(StarFleet::FLAG_GUARD, true);
    state = 0;
    screen->GetCommandState(46, &state);
    // The second bit marks a command as ticked, here because the fleet carries the guard flag.
    EXPECT_EQ(state & 2u, 2u);
    // A start value with two bits set, so any change at all would show.
    state = 5;
    screen->GetCommandState(60, &state);
    EXPECT_EQ(state, 5u);
}

// The stars command and bar button subdue the stars; the fleet-lines ones hide the fleet lines.
TEST_F(StarMapScreenTest, TheStarsAndFleetLinesTogglesDoWhatTheyName)
{
    auto screen = MakeScreen();
    ScreenBar& bar = *screen->GetScreenBar();
    ASSERT_NE(bar.GetButton(SCREENBAR_STARS), nullptr);
    ASSERT_NE(bar.GetButton(SCREENBAR_FLEETLINES), nullptr);
    // Comparing with the mask itself asks for all its bits; a plain test for not zero would pass
    // with one of them.
    EXPECT_EQ(bar.GetPopupMask() & 0x4Eu, 0x4Eu);
    screen->RunCommand(18);
    EXPECT_TRUE(screen->AreStarsSubdued());
    // Each command is checked against the other's setting too, so swapped commands would be
    // caught.
    EXPECT_FALSE(screen->AreFleetLinesHidden());
    // The button's tick follows the command, although the button itself was not clicked.
    EXPECT_TRUE(bar.GetButton(SCREENBAR_STARS)->IsChecked());
    screen->RunCommand(19);
    EXPECT_TRUE(screen->AreFleetLinesHidden());
    EXPECT_TRUE(bar.GetButton(SCREENBAR_FLEETLINES)->IsChecked());

    // The bar's message is made by hand: the code 0, the button's id and the button. The command
    // has already subdued the stars, so this click turns them back.
    ScreenBarNotification click{0, SCREENBAR_STARS, bar.GetButton(SCREENBAR_STARS)};
    EXPECT_TRUE(screen->OnNotify(&bar, &click));
    EXPECT_FALSE(screen->AreStarsSubdued());
    EXPECT_FALSE(bar.GetButton(SCREENBAR_STARS)->IsChecked());
    click = ScreenBarNotification{0, SCREENBAR_FLEETLINES, bar.GetButton(SCREENBAR_FLEETLINES)};
    // The same message with the other id; the fleet lines go back from hidden to shown.
    EXPECT_TRUE(screen->OnNotify(&bar, &click));
    EXPECT_FALSE(screen->AreFleetLinesHidden());
}

// The program's first ticker click finds the stopwatch due and, with the
// news open, shows the event with its sound; a click soon after is quiet. A
// click while the news is closed opens it without the event's sound.
TEST_F(StarMapScreenTest, TheTickerPlaysAnEventsSoundOnlyAfterAQuietHalfSecond)
{
    auto screen = MakeScreen();
    PlayerEvent event;
    EventTickerNotification click{0, &event};
    // The news panel is opened first, because a click that has to open it is a case of its own and
    // stays quiet.
    screen->SetEventsPanelShown(true, false);
    EXPECT_TRUE(screen->OnNotify(screen->GetEventTicker(), &click));
    EXPECT_EQ(screen->GetEventsPanel()->GetShownEvent(), &event);
    EXPECT_TRUE(screen->GetEventsPanel()->WasShownWithSound()) << "the first click";
    // Follows the first click at once, well within half a second, so the event is shown again
    // without its sound.
    screen->OnNotify(screen->GetEventTicker(), &click);
    EXPECT_FALSE(screen->GetEventsPanel()->WasShownWithSound()) << "too soon";

    // Closing the panel sets up the other quiet case, in which the click itself has to open the
    // news.
    screen->SetEventsPanelShown(false, false);
    screen->OnNotify(screen->GetEventTicker(), &click);
    EXPECT_TRUE(screen->IsEventsPanelShown());
    EXPECT_FALSE(screen->GetEventsPanel()->WasShownWithSound()) << "just opened";
}

// The empire panel's codes each reach their own step; code 0 selects, it
// does not leave the mode, and 8 does.
TEST_F(StarMapScreenTest, TheEmpirePanelsNotificationsSelectShowAndLeave)
{
    auto screen = MakeScreen();
    const std::vector<StarFleet*> fleets = OwnFleets(Client(0));
    ASSERT_FALSE(fleets.empty());
    // Remembered so that the selected system can be compared after the null selection.
    StarSystem* home = screen->GetSelectedSystem();
    screen->SwitchMode(StarMapScreen::MODE_EMPIRE);
    Panel* empire = screen->GetEmpirePanel();
    ASSERT_EQ(screen->GetMode(), StarMapScreen::MODE_EMPIRE);
    // The message carries a code and an object. The same variable is filled again for each step,
    // so only the latest code is in force.
    MainScreenObjectNotification note{EmpirePanel::EMPIRE_SELECT, fleets[0]};
    EXPECT_TRUE(screen->OnNotify(empire, &note));
    EXPECT_EQ(screen->GetSelectedFleet(), fleets[0]);
    // Selecting a fleet from the panel leaves the player in the empire mode.
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_EMPIRE);
    note = MainScreenObjectNotification{EmpirePanel::EMPIRE_SHOW_BUILD_QUEUE, nullptr};
    screen->OnNotify(empire, &note);
    note = MainScreenObjectNotification{EmpirePanel::EMPIRE_SELECT, nullptr};
    EXPECT_TRUE(screen->OnNotify(empire, &note)) << "null is ignored";
    // Neither the fleet's selection nor the null one has moved the selected system away from home.
    EXPECT_EQ(screen->GetSelectedSystem(), home);
    note = MainScreenObjectNotification{EmpirePanel::EMPIRE_EXIT, nullptr};
    // Only this code ends the empire mode, and it needs no object.
    screen->OnNotify(empire, &note);
    EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
}

} // namespace screenstest
