// The main screen's selection, its own dialogs and its turn-result splashes
// over a launched game of a real server and its clients: what each selection
// step keeps in agreement, removals and the idle fleet cycle, the move
// warnings, the action dialogs, the quit and abandon confirmations, and the
// order and shape of the splashes.
#include "game/ui/screens/MainScreenDialogs.h"
#include "engine/core/StringTable.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/controls/FleetActionDialogs.h"
#include "game/ui/panels/EndGameSplash.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mainscreendialogstest {

// Puts a star map screen over client 0 of a served game and checks its state after selections,
// commands and turn results. The fixture hands the screen to the client's UI and makes its own
// dialog manager the current one. Tests then call the screen directly and read back its selection,
// dialog records and splash queue, or build a dialog on the stack and look at it alone. Closing a
// shown dialog takes two steps: a result is set on it, then the manager dispatches it. The host
// here gives fixed answers and logs the leave, hand-over, win and loss calls as strings, so one
// vector comparison checks which calls came and in what order.
class Host : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return ""; }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override { m_Calls.push_back("leave"); }
    // The question is logged before the answer is given, so the log shows that the screen asked
    // even when the answer is no.
    bool StartHostMigrationOnExit() override
    {
        m_Calls.push_back("migrate?");
        return m_bMigrates;
    }
    // The species goes into the entry, so species 2 logs "won 2"; the first argument is dropped
    // and a test cannot see it.
    bool RecordGameWon(int32_t, int32_t species) override
    {
        m_Calls.push_back("won " + std::to_string(species));
        return true;
    }
    bool RecordGameLost(int32_t, int32_t species) override
    {
        m_Calls.push_back("lost " + std::to_string(species));
        return true;
    }

    std::vector<std::string> m_Calls;
    // False makes the screen leave by itself after asking; a test sets it to true to act out a
    // hand-over that has started.
    bool m_bMigrates = false;
};

// Text width becomes a plain function of length, "bold" giving 40 whatever the last argument is,
// so layouts in these tests do not depend on real font metrics.
int32_t TenPerCharacter(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 10;
}

// Each test gets a fresh game, screen and dialog manager. The host and the manager are members of
// the fixture, so they are still there when TearDown detaches the screen.
class MainScreenDialogsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        // The UI has to exist before the screen is attached further down, since GetClientUI() is
        // dereferenced there. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(Client(0).CreateUI());
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
        ASSERT_TRUE(SpriteTable::Load());
        // Set before the screen is built, so that text measured during its construction already
        // uses the fixed widths.
        SetTextWidthFunction(TenPerCharacter);
        DialogManager::SetCurrent(&m_Dialogs);
        // The client's screen attachment owns the screen, as in the game: the
        // client's events reach it.
        auto screen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        // The plain pointer is taken before the move; afterwards the local unique_ptr is empty.
        m_pScreen = screen.get();
        Client(0).GetClientUI()->AttachScreens(std::move(screen));
        // The full-screen splash test relies on this width and expects a splash 1024 wide.
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
    }
    void TearDown() override
    {
        // The screen is detached first, while the dialog manager, the text width function and both
        // tables are still in place. The remaining steps undo SetUp in reverse, because these are
        // global settings that would otherwise reach the next test.
        Client(0).GetClientUI()->AttachScreens(nullptr);
        m_pScreen = nullptr;
        DialogManager::SetCurrent(nullptr);
        SetTextWidthFunction(nullptr);
        SpriteTable::Clear();
        StringTable::ClearLoadedFlags();
        starmaptest::ServedGame::TearDown();
    }
    StrategyPlayer& Local() { return *Client(0).GetLocalPlayer(); }
    // Dereferenced without a check: the local player must have a home, and it must be a
    // StarSystem.
    StarSystem& Home() { return *dynamic_cast<StarSystem*>(Local().m_pHomeSystem); }
    // A new fleet of the local player at its home in the client's view.
    StarFleet* AddHomeFleet(bool guarding)
    {
        StarFleet* fleet =
            Client(0).CreateFleet(Client(0).NextObjectID(), &Local(), Home().m_Position, nullptr);
        // The link is made from both sides: the system lists the fleet and the fleet knows its
        // location. Setting one alone would leave the two views disagreeing.
        Home().AddFleet(fleet);
        fleet->SetLocation(&Home());
        // The guard flag decides how the tests' fleets are treated: a guarding fleet is left out
        // of the idle cycle and is second choice when a selected fleet goes.
        fleet->SetFlags(StarFleet::FLAG_GUARD, guarding);
        return fleet;
    }
    // The results of a turn in which the players of the mask were eliminated.
    static TurnReportEventRecord Results(uint32_t eliminated, bool gameOver, std::vector<int32_t> winners)
    {
        // The two player fields are keyed differently by the callers: the mask has one bit per
        // player index, so players 0 and 1 give 3, while the winners are object IDs.
        TurnReportEventRecord results;
        results.m_EliminatedMask = eliminated;
        results.m_bGameOver = gameOver;
        results.m_Winners = std::move(winners);
        return results;
    }
    // The shown dialog closes with the result, as a click on its button would.
    void CloseShown(int32_t result)
    {
        // A failed ASSERT leaves just this helper, not the test that called it; it keeps back()
        // from being used on an empty list.
        ASSERT_FALSE(m_pScreen->GetDialogRecords().empty());
        m_pScreen->GetDialogRecords().back().m_pDialog->Close(result);
        // Close() sets the result and the dispatch delivers it. The record may be gone after this,
        // so callers must not keep references to the dialog.
        m_Dialogs.DispatchResults();
    }

    Host m_Host;
    DialogManager m_Dialogs;
    // Not an owner: the client's UI holds the screen, and TearDown clears this pointer once the
    // screen is detached.
    StarMapScreen* m_pScreen = nullptr;
};

// --- Selection ---

TEST_F(MainScreenDialogsTest, AFleetInATradeSectorShowsTheTradeScreenAndASystemTheInfoPanel)
{
    StarMapScreen& screen = *m_pScreen;
    // No select call has been made yet: the screen starts with the home system's fleet chosen, and
    // many tests below build on that.
    StarFleet* home = screen.GetSelectedFleet();
    ASSERT_NE(home, nullptr) << "the home system's fleet comes with it";
    EXPECT_EQ(home->GetLocation(), static_cast<StarMapNode*>(&Home()));

    TradeSector* sector = Client(0).CreateTradeSector(Client(0).NextObjectID());
    ASSERT_NE(sector, nullptr);
    StarFleet* trader =
        Client(0).CreateFleet(Client(0).NextObjectID(), &Local(), sector->m_Position, nullptr);
    sector->AddFleet(trader);
    // The sector link is what ties the fleet back to its sector; the selection below is expected
    // to find the sector from the fleet alone.
    trader->SetTradeSectorLink(sector);
    // One call has to move five things together: fleet, sector, system, info panel and the map
    // view's own selection. A stale system here would leave the info panel showing next to the
    // trade screen.
    screen.SelectFleet(trader);
    EXPECT_EQ(screen.GetSelectedFleet(), trader);
    EXPECT_EQ(screen.GetSelectedTradeSector(), sector);
    EXPECT_EQ(screen.GetSelectedSystem(), nullptr) << "the fleet is at no system";
    EXPECT_TRUE(screen.GetSystemInfoPanel()->IsHidden());
    EXPECT_EQ(screen.GetStarMapView()->GetSelectedFleet(), trader);

    // Choosing a system also chooses a fleet. The trader is not at this system, so it cannot stay
    // selected and the home fleet takes its place.
    screen.SelectObject(&Home());
    EXPECT_EQ(screen.GetSelectedSystem(), &Home());
    EXPECT_EQ(screen.GetSelectedFleet(), home) << "a fleet at the system replaces the one elsewhere";
    EXPECT_FALSE(screen.GetSystemInfoPanel()->IsHidden());

    // Null is a valid choice and clears system, fleet and trade sector alike.
    screen.SelectObject(nullptr);
    EXPECT_EQ(screen.GetSelectedSystem(), nullptr);
    EXPECT_EQ(screen.GetSelectedFleet(), nullptr);
    EXPECT_EQ(screen.GetSelectedTradeSector(), nullptr);
}

// The selected fleet goes: another own fleet there, free ones first; with
// none left the system stays selected without a fleet.
TEST_F(MainScreenDialogsTest, RemovingTheSelectedFleetPicksAnotherOwnFleetThere)
{
    StarMapScreen& screen = *m_pScreen;
    StarFleet* first = screen.GetSelectedFleet();
    ASSERT_NE(first, nullptr);
    // The guard is created before the free fleet, so a choice by creation order alone would land
    // on the guard and fail the first check.
    StarFleet* guard = AddHomeFleet(true);
    StarFleet* free = AddHomeFleet(false);
    // Told while the fleet is still listed at the system: it is no choice.
    screen.OnFleetRemoved(first);
    EXPECT_EQ(screen.GetSelectedFleet(), free) << "not the guarding one";
    EXPECT_EQ(screen.GetSelectedSystem(), &Home());
    // From here on fleets leave the system's list before the screen is told, the opposite order to
    // the first removal. The screen has to cope with both.
    Home().RemoveFleet(first);
    Home().RemoveFleet(free);
    screen.OnFleetRemoved(free);
    EXPECT_EQ(screen.GetSelectedFleet(), guard) << "a guard when nothing else is left";
    // The last fleet goes: the fleet selection becomes null, but the system must not be dropped
    // with it.
    Home().RemoveFleet(guard);
    screen.OnFleetRemoved(guard);
    EXPECT_EQ(screen.GetSelectedFleet(), nullptr);
    EXPECT_EQ(screen.GetSelectedSystem(), &Home());
}

// Through the client: a fleet the player's own transfer empties is deleted,
// and its client event moves the selection.
TEST_F(MainScreenDialogsTest, TheClientsFleetDeletionMovesTheSelection)
{
    StarMapScreen& screen = *m_pScreen;
    StarFleet* first = screen.GetSelectedFleet();
    ASSERT_NE(first, nullptr);
    // The IDs are copied out first, because the transfer empties the fleet and its ship list
    // cannot be relied on afterwards.
    std::vector<int32_t> ships;
    for (const auto& ship : first->m_Ships)
        ships.push_back(static_cast<int32_t>(ship->GetID()));
    StarFleet* other = AddHomeFleet(false);
    // Moving every ship is what empties the first fleet. The test never calls the screen, so the
    // new selection can only have come through the client's event.
    ASSERT_EQ(Client(0).OrderTransfer(&Home(), ships, other), other);
    EXPECT_EQ(screen.GetSelectedFleet(), other);
}

// A cycle that finds a fleet selects it and brings the star map back; one that finds none leaves
// both selection and mode alone.
TEST_F(MainScreenDialogsTest, TheIdleFleetCycleWrapsAndDoesNothingWithoutIdleFleets)
{
    StarMapScreen& screen = *m_pScreen;
    StarFleet* only = screen.GetSelectedFleet();
    ASSERT_NE(only, nullptr);
    // Leaving the map first makes the return to it visible; otherwise the mode check below would
    // pass without any switch.
    screen.SwitchMode(StarMapScreen::MODE_RESEARCH);
    screen.CycleIdleFleet(nullptr, true, true);
    EXPECT_EQ(screen.GetSelectedFleet(), only) << "the one idle fleet again";
    EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_STAR_MAP);

    StarFleet* second = AddHomeFleet(false);
    // The last argument is the direction, false for backwards. With two fleets, stepping back from
    // the first reaches the second, and stepping forward from there wraps to the first.
    screen.CycleIdleFleet(nullptr, true, false);
    EXPECT_EQ(screen.GetSelectedFleet(), second) << "backwards from the first wraps to the last";
    screen.CycleIdleFleet(nullptr, true, true);
    EXPECT_EQ(screen.GetSelectedFleet(), only);

    // Guarding fleets are not idle, so with both flagged the cycle has no member left although the
    // player still owns two fleets.
    only->SetFlags(StarFleet::FLAG_GUARD, true);
    second->SetFlags(StarFleet::FLAG_GUARD, true);
    screen.SwitchMode(StarMapScreen::MODE_RESEARCH);
    screen.CycleIdleFleet(nullptr, true, true);
    EXPECT_EQ(screen.GetSelectedFleet(), only) << "nothing chosen, nothing cleared";
    EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_RESEARCH);
}

// The colony cycle comes back to the only colony; the trade sector cycle
// takes only sectors secure for the player and shows the trade screen.
TEST_F(MainScreenDialogsTest, TheColonyAndTradeSectorCyclesTakeOnlyThePlayersOwn)
{
    StarMapScreen& screen = *m_pScreen;
    // Takes a system that is not the home: system 0, or system 1 when 0 is the home. The map needs
    // at least two systems for this.
    StarSystem* other = Client(0).GetSystem(0) == &Home() ? Client(0).GetSystem(1) : Client(0).GetSystem(0);
    screen.SelectSystem(other);
    screen.CycleColony(nullptr, true, true);
    EXPECT_EQ(screen.GetSelectedSystem(), &Home());

    TradeSectorList* list = Client(0).GetTradeSectors();
    ASSERT_NE(list, nullptr);
    // The map's own sectors are secure for nobody here.
    for (int32_t i = 0; i < list->GetSectorCount(); ++i)
        list->GetSector(i)->m_SecurityMask = 0;
    TradeSector* foreign = Client(0).CreateTradeSector(Client(0).NextObjectID());
    TradeSector* secure = Client(0).CreateTradeSector(Client(0).NextObjectID());
    // The mask has one bit per player index, so index 2 would give 4. The foreign sector's mask is
    // left as created and must not count for the local player.
    secure->m_SecurityMask = 1u << Local().GetPlayerIndex();
    // The foreign sector is added ahead of the secure one, so a cycle that ignored the mask could
    // stop at the wrong sector.
    list->AddSector(foreign);
    list->AddSector(secure);
    screen.CycleTradeSector(nullptr, true);
    EXPECT_EQ(screen.GetSelectedTradeSector(), secure) << "the foreign sector is no member";
    EXPECT_TRUE(screen.GetSystemInfoPanel()->IsHidden()) << "the trade screen takes the column";
    screen.CycleTradeSector(nullptr, false);
    EXPECT_EQ(screen.GetSelectedTradeSector(), secure) << "one member: itself again";
}

// --- Dialogs ---

struct WarningCase {
    // The warning bits passed to the dialog. The two masks below are what it should show now and
    // what it should keep for later; they need not add up to this value, as the unrecognised cases
    // show.
    uint32_t m_Flags;
    // Decides the route length handed over, 1 or 0; the route pointer is the same either way.
    bool m_bWithRoute;
    uint32_t m_Shown;
    uint32_t m_Remaining;
    bool m_bTwoButtons;
};

// The dialog splits its warning bits into those shown now and those left. OnAccept() returns true
// when the dialog is done and false when another warning has taken its place.
TEST_F(MainScreenDialogsTest, MoveWarningsShowOneAtATimeAndBlockingOnesOrderNothing)
{
    StarFleet* fleet = m_pScreen->GetSelectedFleet();
    ASSERT_NE(fleet, nullptr);
    StarMapNode* target = Client(0).GetSystem(0) == &Home() ? Client(0).GetSystem(1) : Client(0).GetSystem(0);
    StarMapNode* route[] = {target};
    // The warnings have an order of their own that is not the order of the bits: with 0x04 | 0x200
    // the higher bit comes first and 0x04 waits. 0x02 | 0x20 is a pair told together, so nothing
    // remains. A bit the dialog does not know, or an empty route, falls back to the unrecognised
    // form with one button.
    const WarningCase cases[] = {
        {0x02 | 0x20, true, 0x02 | 0x20, 0, true}, // the missing line is told with the range
        {0x01 | 0x10, true, 0x10, 0x01, false},    // blocking: OK only
        {0x04 | 0x200, true, 0x200, 0x04, true},   // in the order's sequence
        {0x8000, true, ConfirmMoveFleetDialog::kUnrecognised, 0, false},
        {0x02, false, ConfirmMoveFleetDialog::kUnrecognised, 0, false}, // no route: nothing to order
    };
    for (const WarningCase& c : cases) {
        ConfirmMoveFleetDialog dialog(Client(0), fleet, route, c.m_bWithRoute ? 1 : 0, c.m_Flags);
        EXPECT_EQ(dialog.GetShownWarning(), c.m_Shown) << c.m_Flags;
        EXPECT_EQ(dialog.GetRemainingWarnings(), c.m_Remaining) << c.m_Flags;
        EXPECT_EQ(dialog.HasTwoButtons(), c.m_bTwoButtons) << c.m_Flags;
        EXPECT_FALSE(dialog.GetText().GetText().empty()) << c.m_Flags;
    }
    // With 0x02 alone and a system as target, the text must carry the system's display name.
    ConfirmMoveFleetDialog range(Client(0), fleet, route, 1, 0x02);
    EXPECT_NE(range.GetText().GetText().find(target->GetDisplayName()), std::string::npos)
        << "the system form names the destination";

    // A blocking warning: OK closes and nothing is ordered, however many remain.
    const size_t moves = Client(0).GetOrders().m_FleetMoves.size();
    // 0x10 is shown and 0x01 still remains, yet OK ends the dialog instead of going on to 0x01.
    // The count of fleet moves, taken before, must be unchanged after this dialog and the one
    // without a route.
    ConfirmMoveFleetDialog blocked(Client(0), fleet, route, 1, 0x01 | 0x10);
    EXPECT_TRUE(blocked.OnAccept());
    ConfirmMoveFleetDialog empty(Client(0), fleet, route, 0, 0x02);
    EXPECT_TRUE(empty.OnAccept());
    EXPECT_EQ(Client(0).GetOrders().m_FleetMoves.size(), moves);
    // Out of range told with the missing line: one OK goes on to the move.
    ConfirmMoveFleetDialog both(Client(0), fleet, route, 1, 0x02 | 0x20);
    EXPECT_TRUE(both.OnAccept());
    // A warning that is not the last: OK shows the next and keeps the dialog.
    ConfirmMoveFleetDialog two(Client(0), fleet, route, 1, 0x04 | 0x200);
    // Traced: the dialog opens on 0x200 with 0x04 remaining. OK moves 0x04 into view, leaves 0
    // remaining and returns false, so the player still has to answer the second warning.
    EXPECT_FALSE(two.OnAccept());
    EXPECT_EQ(two.GetShownWarning(), 0x04u);
    EXPECT_EQ(two.GetRemainingWarnings(), 0u);
}

// Goes through the screen rather than building the dialog, so it covers the check that decides
// whether to ask, and the record's removal on closing.
TEST_F(MainScreenDialogsTest, MoveFleetAsksOnlyWhenTheRouteHasWarnings)
{
    StarMapScreen& screen = *m_pScreen;
    StarFleet* fleet = screen.GetSelectedFleet();
    ASSERT_NE(fleet, nullptr);
    // The farthest system is out of a new fleet's range.
    StarMapNode* far = nullptr;
    // Starts below zero so that the first system is taken even at distance 0; with at least one
    // system the target is never null.
    float farthest = -1.0f;
    for (int32_t i = 0; i < Client(0).GetSystemCount(); ++i) {
        StarSystem* system = Client(0).GetSystem(i);
        const Vec3 a = system->m_Position;
        const Vec3 b = Home().m_Position;
        // The squared distance is enough to compare with, so no root is taken.
        const float d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
        if (d > farthest) {
            farthest = d;
            far = system;
        }
    }
    StarMapNode* route[] = {far};
    // A precondition of the test: if this route raised no warning, MoveFleet would have nothing to
    // ask and the dialog check would mean nothing.
    ASSERT_NE(CheckFleetTravel(fleet, route, 1), 0u);
    screen.MoveFleet(fleet, route, 1);
    ASSERT_EQ(screen.GetDialogRecords().size(), 1u);
    EXPECT_NE(dynamic_cast<ConfirmMoveFleetDialog*>(screen.GetDialogRecords().back().m_pDialog.get()),
              nullptr);
    CloseShown(0);
    EXPECT_TRUE(screen.GetDialogRecords().empty()) << "the close function deleted it";
}

// At most one action dialog is open: a new one replaces it and a change of mode closes it.
TEST_F(MainScreenDialogsTest, OpeningAnActionDialogClosesTheOpenOne)
{
    StarMapScreen& screen = *m_pScreen;
    screen.RunCommand(39); // mine
    auto* mine = dynamic_cast<MineDialog*>(screen.GetActionDialog());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetActionKind(), 4);
    EXPECT_TRUE(mine->IsModal());
    // The first dialog is not closed by the test and no results are dispatched in between; the
    // screen itself must remove it from both the records and the open dialogs.
    screen.RunCommand(34); // colonize
    EXPECT_NE(dynamic_cast<ColonizeDialog*>(screen.GetActionDialog()), nullptr);
    EXPECT_EQ(screen.GetDialogRecords().size(), 1u) << "the mine dialog is gone";
    EXPECT_EQ(screen.GetOpenDialogs().size(), 1u);
    const Rect& rect = screen.GetActionDialog()->GetRect();
    EXPECT_EQ(rect.width, 400);
    EXPECT_EQ(rect.height, 450);
    screen.SwitchMode(StarMapScreen::MODE_RESEARCH);
    // The results are dispatched before looking, so that the closing begun by the mode change is
    // finished and the record is gone.
    m_Dialogs.DispatchResults();
    EXPECT_EQ(screen.GetActionDialog(), nullptr) << "a mode change closes it";
    EXPECT_TRUE(screen.GetDialogRecords().empty());
}

// Quitting as host of a game with one connection leaves at once; with
// another player in the game the hand-over starts instead.
TEST_F(MainScreenDialogsTest, QuittingLeavesOrHandsTheGameOver)
{
    StarMapScreen& screen = *m_pScreen;
    screen.RunCommand(49);
    ASSERT_NE(screen.GetExitDialog(), nullptr);
    EXPECT_TRUE(screen.GetExitDialog()->Accept());
    m_Dialogs.DispatchResults();
    // The order matters: the hand-over is asked for first, and leaving follows because the host
    // answered false.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"migrate?", "leave"}));
    EXPECT_EQ(screen.GetExitDialog(), nullptr);

    // The log is emptied so that the comparison below covers the second attempt alone.
    m_Host.m_Calls.clear();
    m_Host.m_bMigrates = true;
    screen.ShowExitDialog();
    EXPECT_TRUE(screen.GetExitDialog()->Accept());
    // Once the hand-over has started, accepting must not also request leaving.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"migrate?"})) << "no leaving of its own";
}

TEST_F(MainScreenDialogsTest, ConfirmingTheAbandonOrdersIt)
{
    // Built directly on the stack, with no record in the screen; accepting it must still reach the
    // client's orders.
    AbandonSystemDialog dialog(Client(0), &Home());
    EXPECT_NE(dialog.GetText().GetText().find(Home().GetDisplayName()), std::string::npos);
    EXPECT_TRUE(dialog.HasTwoButtons());
    EXPECT_TRUE(dialog.OnAccept());
    EXPECT_EQ(Client(0).GetOrders().m_Abandons.size(), 1u);
}

// --- Splashes ---

// The enemy and the local player fall in one turn that ends the game: the
// enemy's fitted splash, the local full-screen one, then the game-over one,
// each shown only once the one before has closed.
TEST_F(MainScreenDialogsTest, TurnResultSplashesShowOneAfterAnother)
{
    StarMapScreen& screen = *m_pScreen;
    const StrategyPlayer& enemy = *Client(0).GetPlayer(1);
    // One bit per player index: with indices 0 and 1 the mask is 1 | 2 = 3.
    const uint32_t mask = (1u << Local().GetPlayerIndex()) | (1u << enemy.GetPlayerIndex());
    // The winner is passed by ID and is the same enemy who is in the mask, so one turn yields both
    // a defeat and a win splash for that player.
    screen.OnTurnResults(Results(mask, true, {static_cast<int32_t>(Client(0).GetPlayer(1)->GetID())}));
    ASSERT_EQ(screen.GetPendingSplashes().size(), 3u);
    // The host hears of the local player's loss alone; the enemy's fall and victory add no entry.
    EXPECT_EQ(m_Host.m_Calls,
              (std::vector<std::string>{"lost " + std::to_string(Local().GetSpeciesIndex())}));

    struct Expected {
        bool m_bFitted;
        bool m_bFullScreen;
        bool m_bLarge;
        int32_t m_Form;
        std::string m_Name;
    };
    // The enemy's name is expected in the first and the last entry, so the form, not the name,
    // tells defeat from win.
    const Expected order[] = {{true, false, false, EndGameSplash::kFormDefeat, enemy.m_Name},
                              {false, true, true, EndGameSplash::kFormDefeat, Local().m_Name},
                              {false, true, true, EndGameSplash::kFormWin, enemy.m_Name}};
    for (const Expected& e : order) {
        // Two frames are run on purpose: the second must not bring up the next splash while the
        // first is still open.
        screen.Update(0.0f);
        screen.Update(0.0f);
        ASSERT_EQ(screen.GetDialogRecords().size(), 1u) << "one at a time";
        const MainScreenDialogRecord& shown = screen.GetDialogRecords().back();
        auto* splash = dynamic_cast<EndGameSplash*>(shown.m_pDialog.get());
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(shown.m_bFitToMapView, e.m_bFitted);
        EXPECT_EQ(shown.m_bFullScreen, e.m_bFullScreen);
        EXPECT_EQ(splash->IsLarge(), e.m_bLarge);
        EXPECT_EQ(splash->GetDesc().m_Form, e.m_Form);
        // The name may stand in the plain or the bold text, so both are searched as one string.
        const std::string texts = splash->GetText().GetText() + splash->GetBoldText().GetText();
        EXPECT_NE(texts.find(e.m_Name), std::string::npos) << texts;
        if (e.m_bFullScreen)
            EXPECT_EQ(splash->GetRect().width, 1024);
        if (e.m_bFitted) {
            // A fitted splash must keep the inset on its left and right sides within the map view,
            // not within the whole screen.
            const Rect& view = screen.GetStarMapView()->GetRect();
            const Rect& rect = splash->GetRect();
            EXPECT_GE(rect.x, view.x + MainScreenDialogRecord::kFitInset);
            EXPECT_LE(rect.x + rect.width, view.x + view.width - MainScreenDialogRecord::kFitInset);
        }
        // Closing makes room for the next queued splash, which the updates at the top of the loop
        // then show.
        CloseShown(1);
    }
    EXPECT_TRUE(screen.GetDialogRecords().empty());
    EXPECT_TRUE(screen.GetPendingSplashes().empty());
}

TEST_F(MainScreenDialogsTest, AWinIsRecordedOnceAndARebellionQueuesItsSplash)
{
    StarMapScreen& screen = *m_pScreen;
    TurnReportEventRecord results = Results(0, true, {static_cast<int32_t>(Local().GetID())});
    // These flags and the text stand for the rebellion in the results; the text comes back as the
    // splash's title.
    results.m_bFlagA = true;
    results.m_bFlagB = true;
    results.m_TextA = "The machines rise";
    screen.OnTurnResults(results);
    ASSERT_EQ(screen.GetPendingSplashes().size(), 2u);
    auto* rebellion = dynamic_cast<AIRebellionSplash*>(screen.GetPendingSplashes().front().m_pDialog.get());
    ASSERT_NE(rebellion, nullptr) << "the rebellion comes first";
    EXPECT_STREQ(rebellion->GetPictureEntry(), "AIREBELLION_SPLASH_TERMBYVIRUS");
    EXPECT_EQ(rebellion->GetTitle().GetText(), "The machines rise");
    auto* win = dynamic_cast<EndGameSplash*>(screen.GetPendingSplashes().back().m_pDialog.get());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetDesc().m_Form, EndGameSplash::kFormWin);
    EXPECT_TRUE(win->GetDesc().m_bWithStatistics);
    // The whole log is compared, so a second "won" entry or a stray "lost" one would fail here.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"won " + std::to_string(Local().GetSpeciesIndex())}));
}

// A defeat splash of another player is framed with OK centred; the local
// player's is large with OK two button widths in from the right; statistics
// above a thousand are grouped and negative counts show 0.
TEST_F(MainScreenDialogsTest, TheEndGameSplashLaysOutByItsSize)
{
    EndGameSplashDesc other;
    other.m_Text = "text";
    other.m_BoldText = "bold";
    other.m_Avatar = 0;
    other.m_Form = EndGameSplash::kFormDefeat;
    EndGameSplash framed(other);
    EXPECT_EQ(framed.GetText().GetFontHeight(), 30);
    EXPECT_EQ(framed.GetBoldText().GetFontHeight(), 50);
    EXPECT_GT(framed.GetPreferredWidth(), 320) << "the picture and the frame";
    // The splash gets exactly the size it asks for, so the centre of the OK button can be compared
    // with half that width. The tolerance of 1 absorbs the integer halving.
    framed.SetRect(Rect{0, 0, framed.GetPreferredWidth(), framed.GetPreferredHeight()});
    const Rect& ok = framed.GetOkButton().GetRect();
    EXPECT_NEAR(ok.x + ok.width / 2, framed.GetPreferredWidth() / 2, 1);
    EXPECT_GT(framed.GetPictureRect().width, 0);
    EXPECT_LE(framed.GetPictureRect().y + framed.GetPictureRect().height, ok.y);

    EndGameSplashDesc own = other;
    own.m_bLarge = true;
    own.m_bWithStatistics = true;
    // The numbers are chosen for their formatting: 1200 needs one separator, 1234567 needs two,
    // and -5 is negative.
    own.m_Statistics.m_Values = {1200, 3, 45, 1234567, -5, 12};
    own.m_Statistics.m_Ranks = {1, 2, 1, 1, 2, 1};
    own.m_Statistics.m_ClassCounts[1] = {1500, -2, 3, 0};
    EndGameSplash large(own);
    EXPECT_EQ(large.GetText().GetFontHeight(), 50);
    EXPECT_EQ(large.GetBoldText().GetFontHeight(), 80);
    large.SetRect(Rect{0, 0, 1024, 768});
    const Rect& bigOk = large.GetOkButton().GetRect();
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, large.GetRect());
    // The button's left edge lies two button widths from the inner right edge, which leaves a gap
    // of one width. With an inner frame at 10, 1000 wide, and a button of 120, x is 10 + 1000 -
    // 240 = 770.
    EXPECT_EQ(bigOk.x, inner.x + inner.width - 2 * bigOk.width);
    // Each value ends with a line break, the last one too. A negative value stays as it is here;
    // only the class counts below turn negatives into 0.
    EXPECT_EQ(large.GetValues().GetText(), "1,200\n3\n45\n1,234,567\n-5\n12\n");
    EXPECT_EQ(large.GetRanks().GetText(), "1\n2\n1\n1\n2\n1\n");
    EXPECT_EQ(large.GetClassBody(1).GetText(), "1,500\n0\n3\n0\n") << "negative counts show 0";
    // The division comes before the multiplication and drops the remainder: an inner height of 758
    // gives 151 * 4 = 604, not 606. The layout must round the same way.
    EXPECT_EQ(large.GetLabels().GetRect().y, inner.y + (inner.height / 5) * 4 + 20);
    EXPECT_EQ(large.GetValues().GetRect().x,
              large.GetLabels().GetRect().x + large.GetLabels().GetRect().width + 24);
    // The class titles stand side by side with no gap.
    EXPECT_EQ(large.GetClassTitle(1).GetRect().x,
              large.GetClassTitle(0).GetRect().x + large.GetClassTitle(0).GetRect().width);
}

} // namespace mainscreendialogstest
