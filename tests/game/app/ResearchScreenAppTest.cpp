// The research screen in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The research key
// opens mode 1; clicks and keys go through the application's event entry.
// A click on a technology selects it; the start confirmation's OK orders it
// and flies its label into the status box, which shows again only when the
// label has arrived; starting it again does nothing; switching cancels the old
// research and orders the new one; the boost panel's top step spends the
// whole maximum; a technology behind the camera gets no summary; after two
// turns only the first technology of the newest turn is announced, once;
// Escape leaves. QV_TEST_SHOTS=<folder> keeps pictures of the screen there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextItem.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/TechTreeDisplay.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/BudgetPieChart.h"
#include "game/ui/panels/CollapsiblePanel.h"
#include "game/ui/panels/ResearchStatusPanels.h"
#include "game/ui/panels/TechSummaryPanel.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/TechTreeView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace researchscreenapp {

using qvtest::Joined;
using qvtest::RunFramesUntil;

// Plays one long session on the research screen: WithSinglePlayerGame starts a hosted game with
// this setup and runs the test's lambda inside it. The helpers send mouse and key events to
// Application::HandleEvent, and RunFramesUntil lets frames pass until a condition holds or its
// time is up. The results are read from the screen's panels and from the player's own data. Where
// play would take too long, the test changes savings, projects or technology states directly and
// then asks the panel to refresh. The steps build on one another, so their order matters.
GameSetupParams OnePlayerGame()
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = "Research";
    setup.m_Game.m_Settings.m_MaxPlayers = 1;
    setup.m_Game.m_Settings.m_SystemCount = 40;
    return setup;
}

// Moves the pointer to the point first, then sends the button there, as a real mouse would. With
// up at 0 the button goes down, with 1 it is released.
void Press(Application& application, int32_t x, int32_t y, int32_t button, int32_t up, uint8_t isDouble)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, up, button, isDouble};
    application.HandleEvent(event);
}

// A full click needs both halves; a caller that wants only a press or a release uses Press.
void ClickAt(Application& application, int32_t x, int32_t y)
{
    Press(application, x, y, KEY_MOUSE_LEFT, 0, 0);
    Press(application, x, y, KEY_MOUSE_LEFT, 1, 0);
}

// Clicks the middle of the panel: x 100 with width 50 gives 125. The rectangle is read at the
// moment of the call, so the panel must already be laid out. Nothing checks whether it is hidden
// or disabled; callers that care test that first.
void Click(Application& application, const Panel& panel)
{
    const Rect& rect = panel.GetRect();
    ClickAt(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// Sends the press and the release in one go, with no frame in between.
void PressKey(Application& application, int32_t key)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
}

// Kept outside the function because the lambda given to SetModifierStateSource captures nothing
// and can only read a variable of this kind.
uint32_t s_HeldModifiers = 0;

// Looks the key up in the registry, so the test follows whatever the command is bound to. Returns
// false, with nothing sent, if the command is unknown or has no key.
bool PressCommandKey(Application& application, int32_t id)
{
    Command* command = application.GetCommandRegistry()->Find(id);
    if (!command || command->m_Key == 0)
        return false;
    s_HeldModifiers = command->m_Modifiers;
    // The key events carry no modifiers, so the held ones are supplied through this source. It is
    // taken away right after the key, or later clicks and keys would still seem to be made with
    // the modifiers down.
    SetModifierStateSource([] { return s_HeldModifiers; });
    PressKey(application, command->m_Key);
    SetModifierStateSource(nullptr);
    return true;
}

// Does nothing unless QV_TEST_SHOTS is set and there is a draw device, so pictures never decide
// whether the test passes.
void Shot(Application& application, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// Keeps what the tree view tells it.
class ViewListener : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        // The data starts with a number telling its kind, and only kind 0 is a tree view
        // notification, so it is checked before the cast. The notification is copied, so the list
        // does not depend on the sender's data.
        if (data && *static_cast<const int32_t*>(data) == 0)
            m_Notes.push_back(*static_cast<const TechTreeViewNotification*>(data));
        return true;
    }
    std::vector<TechTreeViewNotification> m_Notes;
};

// A researchable tech of the tree that stands in the view, with its point.
const Tech* FindShownResearchable(ResearchScreen& research, const Tech* other, int32_t& x, int32_t& y)
{
    // On success x and y hold the point to click. On nullptr they may hold the point of a
    // technology that was tried and rejected, so callers must not use them.
    TechTree* tree = research.GetTechTree();
    const Rect& view = research.GetTreeView().GetRect();
    for (const auto& te : tree->GetTechList()) {
        if (!te || te->m_State != TECHSTATE_RESEARCHABLE || te->m_pTech == other)
            continue;
        bool inFront = false;
        if (!research.GetTechScreenPos(te->m_pTech, x, y, inFront) || !inFront)
            continue;
        // Keeps the point 40 pixels from the sides and 200 from the top and bottom. In a view of
        // 1024 by 768 at the origin, x may run from 40 to 983 and y from 200 to 567.
        if (x < view.x + 40 || x >= view.x + view.width - 40 || y < view.y + 200 ||
            y >= view.y + view.height - 200)
            continue;
        // Another technology may lie over this one at the same point. Only one that the view
        // itself picks there is accepted, because a click would select whatever is picked.
        if (research.GetTreeView().PickTech(x, y) == te->m_pTech)
            return te->m_pTech;
    }
    return nullptr;
}

bool Confirm(Application& application, ResearchScreen& research, bool start)
{
    // The flag chooses which of the two dialogs must be open; if that one is not, the answer is
    // false and nothing is clicked.
    MessageDialog* dialog = start ? research.GetConfirmStart() : research.GetConfirmCancel();
    if (!dialog)
        return false;
    Click(application, dialog->GetOKButton());
    // The dialog does not have to vanish with the click, so frames run until both are gone, for at
    // most five seconds.
    return RunFramesUntil(
        application, [&] { return !research.GetConfirmStart() && !research.GetConfirmCancel(); }, 5.0);
}

bool EndTurn(Application& application, StrategyClient& client)
{
    // The turn number is read before ending the turn, or there would be nothing to compare with.
    const int32_t turn = client.GetCurrentTurn();
    client.EndTurn(true);
    // A higher turn number alone is not enough: the orders must be open again too, since the
    // caller goes on to act in the new turn.
    return RunFramesUntil(
        application, [&] { return client.GetCurrentTurn() > turn && !client.AreOrdersClosed(); }, 60.0);
}

TEST(ResearchScreenAppTest, ResearchIsChosenBoostedAndAnnouncedThroughTheWindow)
{
    const GameSetupParams setup = OnePlayerGame();
    qvtest::WithSinglePlayerGame(
        "Scholar",
        [&](Application& application, StarMapScreen&, StrategyClient& shownClient) {
            [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
            StrategyClient* client = &shownClient;
            StarMapScreen* screen = StarMapScreen::GetCurrent();
            StrategyPlayer* player = client ? client->GetLocalPlayer() : nullptr;
            if (screen && client && player && player->GetTechTree()) {
                application.RunFrame();
                // The player's own tree; the screen must show this very object and not a copy, as
                // is checked below.
                TechTree* tree = player->GetTechTree();
                // The research key opens mode 1.
                EXPECT_TRUE(PressCommandKey(application, 13));
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_RESEARCH);
                ResearchScreen& research = *screen->GetResearchScreen();
                EXPECT_EQ(research.GetParent(), screen);
                EXPECT_TRUE(research.IsActive());
                EXPECT_EQ(research.GetTechTree(), tree);
                EXPECT_NE(tree->GetDisplay(), nullptr);
                for (int i = 0; i < 5; ++i)
                    application.RunFrame();

                // Behind the camera: never a summary, wherever its projection falls.
                int32_t behind = 0;
                for (const auto& te : tree->GetTechList()) {
                    int32_t x = 0, y = 0;
                    bool inFront = true;
                    Rect place;
                    // A projection also yields screen coordinates for points behind the camera, so
                    // the coordinates alone can't tell. The flag starts as true, so only a call
                    // that really sets it to false counts.
                    if (te && research.GetTechScreenPos(te->m_pTech, x, y, inFront) && !inFront) {
                        ++behind;
                        EXPECT_FALSE(research.PlaceSummary(te->m_pTech, place)) << te->m_pTech->GetName();
                    }
                }
                // Without at least one technology behind the camera, the loop above would pass
                // without having checked anything.
                EXPECT_GT(behind, 0) << "the tree stands all round the camera";

                // A click on a shown technology selects it and shows its summary.
                int32_t x = 0, y = 0;
                const Tech* first = FindShownResearchable(research, nullptr, x, y);
                EXPECT_NE(first, nullptr);
                if (first) {
                    // The view itself: a press notifies, a release, a right press and
                    // empty space do not; the double click's second press notifies
                    // again, with its flag.
                    ViewListener listener;
                    // A second view outside the screen, with the listener as parent, so that its
                    // notifications can be counted without selecting anything in the research
                    // screen.
                    TechTreeView view;
                    view.SetParent(&listener);
                    view.SetTechTree(tree);
                    view.SetRect(research.GetTreeView().GetRect());
                    // The point was found with the screen's camera, so this view needs the same
                    // rectangle, camera frame and projection for x and y to hit the same
                    // technology.
                    view.GetCamera().SetFromFrame(research.GetTreeView().GetCamera());
                    view.GetCamera().SetProjection(research.GetTreeView().GetCamera().GetFov(),
                                                   research.GetTreeView().GetCamera().GetAspect(),
                                                   research.GetTreeView().GetCamera().GetNearPlane(),
                                                   research.GetTreeView().GetCamera().GetFarPlane());
                    view.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0});
                    view.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0});
                    view.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 1});
                    view.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 1});
                    view.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_RIGHT, 0});
                    view.OnMouseButton(MouseButtonEventData{2, 2, 0, KEY_MOUSE_LEFT, 0});
                    // An ASSERT, because the lines below index both notes. Six button events went
                    // in, and only the two left presses on the technology may come out.
                    ASSERT_EQ(listener.m_Notes.size(), 2u);
                    EXPECT_EQ(listener.m_Notes[0].m_pTech, first);
                    EXPECT_FALSE(listener.m_Notes[0].m_bDouble);
                    EXPECT_TRUE(listener.m_Notes[1].m_bDouble);
                    // Unhooks the view from the listener before the two local objects are
                    // destroyed.
                    view.SetParent(nullptr);

                    // Uses the very point that the left click selects with a moment later, so a
                    // missed technology can't be the reason that nothing was selected.
                    Press(application, x, y, KEY_MOUSE_RIGHT, 0, 0);
                    Press(application, x, y, KEY_MOUSE_RIGHT, 1, 0);
                    EXPECT_EQ(research.GetSelectedTech(), nullptr) << "a right click never selects";
                    ClickAt(application, x, y);
                    EXPECT_EQ(research.GetSelectedTech(), first);
                    for (int i = 0; i < 5; ++i)
                        application.RunFrame();
                    Shot(application, "research.tga");

                    // Start: the confirmation's OK orders it; its label flies in.
                    // The flight lasts half a second: frames slower than that
                    // (a sanitized build on a loaded machine) may see it land.
                    application.RunFrame();
                    auto started = std::chrono::steady_clock::now();
                    // Tells whether less than 400 ms have passed since the clock was last set.
                    // That is 100 ms less than the flight, so while it holds, the label must still
                    // be on its way. Capturing by reference lets the second start below reset the
                    // clock.
                    auto quick = [&] {
                        return std::chrono::steady_clock::now() - started < std::chrono::milliseconds(400);
                    };
                    // The action button only opens the confirmation; the order itself is given by
                    // its OK, in Confirm.
                    Click(application, *research.GetActionButton());
                    EXPECT_NE(research.GetConfirmStart(), nullptr);
                    EXPECT_TRUE(Confirm(application, research, true));
                    EXPECT_EQ(player->m_pResearchTarget, first);
                    EXPECT_EQ(research.GetResearchingTech(), first);
                    if (quick())
                        EXPECT_NE(research.GetIncomingLabel(), nullptr);
                    EXPECT_EQ(research.GetOutgoingLabel(), nullptr) << "nothing was researched before";
                    application.RunFrame();
                    // A slow frame (a sanitized build) may see the half-second flight end in one step.
                    if (research.GetIncomingLabel() != nullptr)
                        EXPECT_TRUE(research.GetStatusBox().IsHidden()) << "hidden while the label flies";
                    EXPECT_TRUE(RunFramesUntil(
                        application, [&] { return research.GetIncomingLabel() == nullptr; }, 5.0));
                    // One more frame, so that the status box can come back after the label has
                    // gone.
                    application.RunFrame();
                    EXPECT_FALSE(research.GetStatusBox().IsHidden()) << "back once the label has arrived";

                    // The same again: no order, no label.
                    research.StartResearch();
                    // StartResearch is called directly, past the confirmation. The selected
                    // technology is already the research target, so no label may appear and the
                    // target stays.
                    EXPECT_EQ(research.GetIncomingLabel(), nullptr);
                    EXPECT_EQ(research.GetOutgoingLabel(), nullptr);
                    EXPECT_EQ(player->m_pResearchTarget, first);

                    // Switching: the old label drops out, the new flies in.
                    int32_t x2 = 0, y2 = 0;
                    // The first technology is passed as the one to leave out, so a switch really
                    // changes the research.
                    const Tech* second = FindShownResearchable(research, first, x2, y2);
                    // Remembers whether the technology was in sight, because only then does its
                    // label have a distance to fly.
                    const bool seen = second != nullptr;
                    if (second) {
                        ClickAt(application, x2, y2);
                    } else {
                        // None other in sight from here: pick one as the history list does.
                        for (const auto& te : tree->GetTechList())
                            if (!second && te && te->m_State == TECHSTATE_RESEARCHABLE &&
                                te->m_pTech != first)
                                second = te->m_pTech;
                        research.SelectTech(second);
                    }
                    EXPECT_NE(second, nullptr);
                    if (second) {
                        EXPECT_EQ(research.GetSelectedTech(), second);
                        application.RunFrame();
                        started = std::chrono::steady_clock::now();
                        Click(application, *research.GetActionButton());
                        EXPECT_TRUE(Confirm(application, research, true));
                        EXPECT_EQ(player->m_pResearchTarget, second);
                        // The old technology must be open to research again, not left in the state
                        // of one under way.
                        EXPECT_TRUE(tree->IsResearchable(first)) << "the old research was cancelled";
                        // The time is read once, so the checks of both labels rest on the same
                        // answer.
                        const bool inTime = quick();
                        if (inTime)
                            EXPECT_NE(research.GetOutgoingLabel(), nullptr);
                        // A technology out of sight starts at the status box: it has arrived at once.
                        if (seen && inTime)
                            EXPECT_NE(research.GetIncomingLabel(), nullptr);
                        Shot(application, "research_switch.tga");
                        // Waits for both labels, so that the boost steps below start with no
                        // flight under way.
                        EXPECT_TRUE(RunFramesUntil(
                            application,
                            [&] { return !research.GetIncomingLabel() && !research.GetOutgoingLabel(); },
                            5.0));
                    }
                }

                // The boost: the top step spends the whole maximum and, reaching
                // half the net income, tints title and slider fully red.
                player->SetSavings(2000000);
                ResearchBoostPanel& boost = research.GetStatusBox().GetBoostPanel();
                boost.Refresh();
                application.RunFrame();
                // The panel can be clicked only while the status box is shown; the slider checks
                // below work either way.
                if (!research.GetStatusBox().IsHidden()) {
                    Click(application, boost.GetExpandArrow());
                    EXPECT_TRUE(boost.IsExpanded());
                }
                boost.GetSlider().SetStep(boost.GetSlider().GetMaxStep(), true);
                const int32_t income = player->GetNetIncome();
                // The maximum is a fraction and the amount a whole number, so the cast drops the
                // decimals before comparing.
                EXPECT_EQ(boost.GetBoostAmount(), static_cast<int32_t>(boost.GetMaximum()));
                if (income > 0) {
                    EXPECT_TRUE(boost.GetApplyButton().IsEnabled());
                    // A green part of 0 is the full red tint for the title. The slider's tint ends
                    // at a green part of about 0.153.
                    EXPECT_FLOAT_EQ(boost.GetTitleColour()[1], 0.0f);
                    EXPECT_FLOAT_EQ(boost.GetSliderColour()[1], 1.0f - 0.84705883f);
                }
                boost.GetSlider().SetStep(boost.GetSlider().GetMaxStep() - 1, true);
                // One step below the top gives 94.5 percent of the maximum, so the last step makes
                // up the rest. The tolerance covers rounding: with a maximum of 10000 the amount
                // must be within 21 of 9450.
                EXPECT_NEAR(boost.GetBoostAmount(), boost.GetMaximum() * 0.945,
                            boost.GetMaximum() * 0.002 + 1);
                for (int i = 0; i < 3; ++i)
                    application.RunFrame();
                Shot(application, "research_boost.tga");
                // The header's turns line stays clear of the boost panel's title.
                {
                    const Rect turns = research.GetStatusBox().GetHeader().GetTurnsLineRect();
                    const Rect& panel = boost.GetRect();
                    // With the turns line at y 100 and 20 high, the panel may start at 120 at the
                    // earliest.
                    EXPECT_GE(panel.y, turns.y + turns.height) << "the boost title under the turns text";
                }

                // No net income: an empty range, and Apply stays off at the top step.
                const int32_t maintenance = player->m_Maintenance;
                const int32_t boostFunds = player->m_BoostFunds;
                // Far more than any income here, yet still within a signed 32-bit number. Net
                // income stops at 0 and does not go negative.
                player->m_Maintenance = 2000000000;
                EXPECT_EQ(player->GetNetIncome(), 0);
                boost.Refresh();
                EXPECT_FLOAT_EQ(boost.GetMaximum(), 0.0f);
                boost.GetSlider().SetStep(boost.GetSlider().GetMaxStep(), true);
                EXPECT_EQ(boost.GetBoostAmount(), 0);
                EXPECT_FALSE(boost.GetApplyButton().IsEnabled());
                // The click goes to a disabled button on purpose; the check after it shows that no
                // order came of it.
                if (boost.IsExpanded() && !research.GetStatusBox().IsHidden())
                    Click(application, boost.GetApplyButton());
                EXPECT_EQ(player->m_BoostFunds, boostFunds) << "a disabled Apply orders nothing";
                // Restored before the budget is looked at, which would otherwise be computed with
                // the huge maintenance.
                player->m_Maintenance = maintenance;
                boost.Refresh();

                // The budget chart is the player's budget, research among its slices.
                research.UpdateTexts();
                PlayerBudget budget;
                player->ComputeBudget(budget, false);
                BudgetPieChart& chart = research.GetBudgetPanel().GetChart();
                // Research spending may appear in either of two slices, so their sum is checked,
                // and only if there is any spending.
                if (budget.m_ResearchSpending > 0)
                    EXPECT_GT(chart.GetSlice(BudgetPieChart::SLICE_RESEARCH).m_Value +
                                  chart.GetSlice(BudgetPieChart::SLICE_RESEARCH_AID).m_Value,
                              0.0f);
                EXPECT_GT(chart.GetTotal(), 0.0f);

                // Special projects: green while investigated or developed, red
                // while a cancellation waits, white otherwise; a project under
                // way offers Cancel, any other Start, nothing selected neither.
                if (auto* own = dynamic_cast<ClientPlayer*>(player)) {
                    SpecialProjectsPanel& projects = research.GetProjectsPanel();
                    Click(application, projects.GetExpandArrow());
                    EXPECT_TRUE(projects.IsExpanded());
                    const int32_t states[] = {0, 1, 2, 3, 5};
                    // The number of projects the player had before, needed to count the list and
                    // to remove the added ones again.
                    const size_t kept = own->m_ProjectViews.size();
                    for (int32_t state : states) {
                        auto view = std::make_unique<SpecialProjectInfo>();
                        // The id carries the state: 90003 less 90000 gives 3. The loop over the
                        // list below gets the expected state back from it.
                        view->m_ID = 90000 + state;
                        view->m_Status = state;
                        view->m_Name = "Project " + std::to_string(state);
                        own->m_ProjectViews.push_back(std::move(view));
                    }
                    // Passes the event straight to the screen, which then rebuilds the list from
                    // the changed views.
                    research.OnClientEvent(36, nullptr);
                    application.RunFrame();
                    SpecialProjectsList& list = projects.GetList();
                    EXPECT_EQ(list.GetList().GetItemCount(), static_cast<int32_t>(kept + 5));
                    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1}, white[4] = {1, 1, 1, 1};
                    for (int32_t i = 0; i < list.GetList().GetItemCount(); ++i) {
                        const auto* item = dynamic_cast<const TextItem*>(list.GetList().GetItem(i));
                        // Skips rows that are not text and the player's own projects, whose state
                        // the test does not know.
                        if (!item || item->GetValue() < 90000)
                            continue;
                        const int32_t state = item->GetValue() - 90000;
                        // States 1 and 2 are green, 3 and 5 red, and 0 white.
                        const float* want = state == 1 || state == 2 ? green : state >= 3 ? red : white;
                        for (int c = 0; c < 4; ++c)
                            EXPECT_FLOAT_EQ(item->GetColour()[c], want[c]) << "state " << state;
                        list.GetList().SelectOnly(i);
                        // Called by hand after the selection is changed in code, so that the
                        // buttons match the selected row before they are checked.
                        list.UpdateButtons();
                        EXPECT_EQ(list.GetCancelButton().IsEnabled(), state == 1 || state == 2) << state;
                        EXPECT_EQ(list.GetStartButton().IsEnabled(), !(state == 1 || state == 2)) << state;
                    }
                    list.GetList().SetAllSelected(false);
                    list.UpdateButtons();
                    EXPECT_FALSE(list.GetStartButton().IsEnabled());
                    EXPECT_FALSE(list.GetCancelButton().IsEnabled());
                    for (int i = 0; i < 3; ++i)
                        application.RunFrame();
                    Shot(application, "research_projects.tga");
                    // The added views are at the end, so shrinking to the old size removes exactly
                    // those. The event must follow, or the list would go on showing projects that
                    // no longer exist.
                    own->m_ProjectViews.resize(kept);
                    research.OnClientEvent(36, nullptr);
                    Click(application, projects.GetCollapseArrow());
                    EXPECT_FALSE(projects.IsExpanded());
                    application.RunFrame();
                }
                PressKey(application, KEY_ESCAPE);
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP) << "Escape left the screen";
                EXPECT_FALSE(research.IsActive());

                // Two turns on, two techs of the newest turn and one of the turn
                // before: only the newest turn's first is announced.
                EXPECT_TRUE(EndTurn(application, *client));
                EXPECT_TRUE(EndTurn(application, *client));
                const int32_t turn = client->GetCurrentTurn();
                std::vector<TechEx*> marked;
                // Takes the first three technologies that can still be researched; they are then
                // marked as researched by hand.
                for (const auto& te : tree->GetTechList())
                    if (te && te->m_State == TECHSTATE_RESEARCHABLE && marked.size() < 3)
                        marked.push_back(te.get());
                EXPECT_EQ(marked.size(), 3u);
                if (marked.size() == 3) {
                    // If the newest turn is 3, the first gets turn 2 and the other two turn 3,
                    // with orders 100000, 100001 and 100002. The first has the lowest order but
                    // the older turn, so it must lose to the second.
                    const int32_t turns[3] = {turn - 1, turn, turn};
                    for (int i = 0; i < 3; ++i) {
                        marked[i]->m_State = TECHSTATE_RESEARCHED;
                        marked[i]->m_AcquiredTurn = turns[i];
                        marked[i]->m_AcquisitionOrder = 100000 + i;
                    }
                    // The research under way may have ended in these turns too
                    // (which one the view showed depends on the camera's flight):
                    // the newest turn's first by acquisition is announced.
                    const TechEx* announced = nullptr;
                    // Works out the expected technology by the screen's rule: of those researched
                    // in the newest turn, the one with the lowest acquisition order.
                    for (const auto& te : tree->GetTechList())
                        if (te && te->m_State == TECHSTATE_RESEARCHED && te->m_AcquiredTurn == turn &&
                            (!announced || te->m_AcquisitionOrder < announced->m_AcquisitionOrder))
                            announced = te.get();
                    EXPECT_TRUE(announced == marked[1] ||
                                announced->m_AcquisitionOrder < marked[1]->m_AcquisitionOrder);
                    // Opening the screen is what brings up the announcement; the states were set
                    // directly and no event told the screen of them.
                    EXPECT_TRUE(PressCommandKey(application, 13));
                    EXPECT_NE(research.GetCompleteDialog(), nullptr);
                    if (ResearchCompleteDialog* done = research.GetCompleteDialog()) {
                        EXPECT_EQ(done->GetSummary().GetHeader().GetTech(),
                                  announced ? announced->m_pTech : nullptr);
                        // The other technologies of that turn must not be waiting in line to be
                        // announced after this one.
                        EXPECT_TRUE(research.GetCompletedQueue().empty());
                        for (int i = 0; i < 3; ++i)
                            application.RunFrame();
                        Shot(application, "research_done.tga");
                        Click(application, done->GetOKButton());
                        EXPECT_TRUE(RunFramesUntil(
                            application, [&] { return !research.GetCompleteDialog(); }, 5.0));
                    }
                    // Leaves the screen and opens it again within the same turn, since opening is
                    // the moment at which a second announcement would show.
                    PressKey(application, KEY_ESCAPE);
                    EXPECT_TRUE(PressCommandKey(application, 13));
                    EXPECT_EQ(research.GetCompleteDialog(), nullptr) << "the same turn announces nothing";
                    PressKey(application, KEY_ESCAPE);
                }
            }
        },
        &setup);
}

} // namespace researchscreenapp
