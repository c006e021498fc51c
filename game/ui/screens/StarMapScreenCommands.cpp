// The main screen's commands (ids 5-52 of the command registry): their
// enabled and ticked states, their actions, the game menu, the screen bar's
// buttons and the view toggles.
#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
#include "engine/core/StringTable.h"
#include "engine/core/app/Application.h"
#include "engine/ui/CommandMenu.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/ui/controls/BarColours.h"
#include "game/ui/controls/FleetActionDialogs.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/diplomacy/AllianceAidDialog.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/panels/SaveGameDialog.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/panels/StatisticsGraph.h"
#include "game/ui/panels/StatisticsPage.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/panels/AIPolicyDialog.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/panels/EmpireInfoPanel.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EventTicker.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/panels/RankingsPanel.h"
#include "game/ui/panels/SlaveManagerPanel.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/panels/SurrenderDialog.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/DesignScreen.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StarMapScreen.h"

#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapView.h"

#include <algorithm>
#include <memory>

namespace {

// Bits of a command's state word: GetCommandState writes them and ShowGameMenu tests kEnabled in
// what the registry returns.
constexpr uint32_t kEnabled = 1;
constexpr uint32_t kTicked = 2;

// Command ids (the key binding table's).
enum StrategyCommand : int32_t {
    // Lies below the range GetCommandState accepts and has no case in RunCommand; it is listed
    // here for the game menu.
    UIC_OPTIONS = 0,
    // First id this screen handles. GetCommandState uses this one and UIC_BEGIN_COMM as its
    // limits, so an id added outside them would get no state.
    UIC_HOME_COLONY = 5,
    UIC_PREV_COLONY = 6,
    UIC_NEXT_COLONY = 7,
    UIC_PREV_IDLE_FLEET = 8,
    UIC_NEXT_IDLE_FLEET = 9,
    UIC_PREV_TRADESECTOR = 10,
    UIC_NEXT_TRADESECTOR = 11,
    UIC_TOGGLE_BUILD = 12,
    UIC_TOGGLE_RESEARCH = 13,
    UIC_TOGGLE_DESIGN = 14,
    UIC_TOGGLE_EMPIRE = 15,
    UIC_TOGGLE_FLEETMAN = 16,
    UIC_TOGGLE_PLAYERS = 17,
    UIC_TOGGLE_STARS = 18,
    UIC_TOGGLE_FLEET_LINES = 19,
    UIC_TOGGLE_ENEMY_NODEPATHS = 20,
    UIC_TOGGLE_OBJECTIVES = 21,
    UIC_TOGGLE_TRADE = 22,
    UIC_TOGGLE_ALLY = 23,
    UIC_TOGGLE_RANKS = 24,
    UIC_TOGGLE_EVENTS = 25,
    UIC_TOGGLE_SLAVES = 26,
    UIC_TOGGLE_POLITICAL = 27,
    UIC_TOGGLE_TRADEMAP = 28,
    UIC_TOGGLE_SENSORNET = 29,
    UIC_NOTES = 30,
    UIC_MOVE_FLEET = 31,
    UIC_FOCUS = 32,
    UIC_ZOOM = 33,
    UIC_COLONIZE = 34,
    UIC_DEPLOY = 35,
    UIC_REFUEL = 36,
    UIC_REPAIR = 37,
    UIC_REFINE = 38,
    UIC_MINE = 39,
    UIC_STOP = 40,
    UIC_DUMP_ORE = 41,
    UIC_SCUTTLE = 42,
    UIC_DUMP_SLAVES = 43,
    UIC_AUTO_REFUEL = 44,
    UIC_AUTO_REPAIR = 45,
    UIC_GUARD = 46,
    UIC_AI_POLICY = 47,
    UIC_SAVE_GAME = 48,
    UIC_QUIT_GAME = 49,
    UIC_SET_TIMERS = 50,
    UIC_END_TURN = 51,
    UIC_BEGIN_COMM = 52,
};

// The screen bar's masks: chat, objectives and the popup toggle on the bar;
// stars, fleet lines, sensor net and the political map in the popup.
constexpr uint32_t kBarButtons = 0x121;
// Together with the two capability buttons below, a player who has both gets the popup mask 0x4E |
// 0x80 | 0x200 = 0x2CE, which shares no bit with kBarButtons.
constexpr uint32_t kBarPopup = 0x4E;
constexpr uint32_t kTradeMapButton = 0x80;
constexpr uint32_t kEnemyNodesButton = 0x200;
constexpr int32_t kObjectivesWidth = 400;
constexpr int32_t kObjectivesHeight = 550;
// Support kinds of the auto-support order.
constexpr int32_t kSupportRefuel = 0;
// These values go to OrderAutoSupport as they are; they are not command ids.
constexpr int32_t kSupportRepair = 1;

// A validator of the command's kind, made for one query.
std::unique_ptr<FleetAction> MakeValidator(int32_t id)
{
    // The automatic orders share the validator of their one-time command. The caller chooses how
    // strictly to ask: ValidateLocation for the one-time command, ValidateFleet for the standing
    // order.
    switch (id) {
    case UIC_COLONIZE:
        return std::make_unique<FleetActionColonize>();
    case UIC_DEPLOY:
        return std::make_unique<FleetActionDeployGate>();
    case UIC_REFUEL:
    case UIC_AUTO_REFUEL:
        return std::make_unique<FleetActionRefuel>();
    case UIC_REPAIR:
    case UIC_AUTO_REPAIR:
        return std::make_unique<FleetActionRepair>();
    case UIC_REFINE:
        return std::make_unique<FleetActionRefine>();
    case UIC_MINE:
        return std::make_unique<FleetActionMine>();
    case UIC_STOP:
        return std::make_unique<FleetActionStop>();
    case UIC_DUMP_ORE:
        return std::make_unique<FleetActionDumpOre>();
    case UIC_DUMP_SLAVES:
        return std::make_unique<FleetActionDumpSlaves>();
    default:
        return std::make_unique<FleetAction>(); // scuttling: every ship may
    }
}

// Writes the bit both ways, so a state left over from an earlier query is cleared too, while the
// other bits stay as they are.
void SetBit(uint32_t* state, uint32_t bit, bool on)
{
    if (on)
        *state |= bit;
    else
        *state &= ~bit;
}

// Used for the command's state and for the popup mask alike, so the key and the bar button become
// available together. No player means no capability.
bool HasTradeMapCapability(const StrategyPlayer* player)
{
    return player && player->CanTradeOrCommunicate();
}

bool HasEnemyNodePathCapability(const StrategyPlayer* player)
{
    return player && player->m_bCnVItl;
}

// One stopwatch for every ticker click of the program: a click finds the
// sound due when more than half a second has passed since the last click
// that found it due (always at the first), and only then restarts it.
constexpr float kTickerSoundSeconds = 0.5f;
// Set by the first click; until then the stopwatch has not been started and its reading is not
// asked for.
bool s_bTickerClicked = false;
Stopwatch s_TickerClicks;

// Null without an application or without its registry; callers test for it, and the button
// handlers then run the command directly.
CommandRegistry* GetRegistry()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetCommandRegistry() : nullptr;
}

} // namespace

// Asking has an effect: a due click restarts the stopwatch, a click that comes too early does not.
// With clicks at 0, 0.3 and 0.6 seconds the first is due, the second is not, and the third is,
// since 0.6 is measured from the first.
bool TickerSoundDue()
{
    if (s_bTickerClicked && s_TickerClicks.GetElapsedSeconds() <= kTickerSoundSeconds)
        return false;
    s_bTickerClicked = true;
    s_TickerClicks.Start();
    return true;
}

// Updates the caller's state word in place. An id outside 5-52 leaves it untouched, and a command
// without a tick of its own leaves kTicked as it came in.
void StarMapScreen::GetCommandState(int32_t id, uint32_t* state)
{
    if (!state || id < UIC_HOME_COLONY || id > UIC_BEGIN_COMM)
        return;
    StrategyPlayer* local = m_Client.GetLocalPlayer();
    const bool starMap = m_Mode == MODE_STAR_MAP;
    switch (id) {
    case UIC_HOME_COLONY:
        if (local)
            SetBit(state, kEnabled, local->m_pHomeSystem != nullptr);
        return;
    case UIC_PREV_COLONY:
    case UIC_NEXT_COLONY:
        // The build screen counts as well, because RunCommand can step through the colonies
        // without leaving it.
        SetBit(state, kEnabled, starMap || m_Mode == MODE_BUILD);
        return;
    case UIC_PREV_IDLE_FLEET:
    case UIC_NEXT_IDLE_FLEET:
        // In the empire screen this works only while its fleet page is up.
        SetBit(state, kEnabled, starMap || (m_Mode == MODE_EMPIRE && m_pEmpirePanel->IsFleetPageShown()));
        return;
    case UIC_PREV_TRADESECTOR:
    case UIC_NEXT_TRADESECTOR:
        SetBit(state, kEnabled, starMap && m_bTradeMap);
        return;
    // Stays enabled in build mode whatever is selected, so that the same command can always lead
    // back to the star map.
    case UIC_TOGGLE_BUILD:
        // The system button bar's build button stands for an own selected system.
        SetBit(state, kEnabled, m_Mode == MODE_BUILD || m_pSystemButtonBar->IsOwnedSystem());
        return;
    case UIC_TOGGLE_PLAYERS:
    case UIC_TOGGLE_STARS:
    case UIC_TOGGLE_FLEET_LINES:
    case UIC_TOGGLE_OBJECTIVES:
    case UIC_TOGGLE_RANKS:
    case UIC_TOGGLE_EVENTS:
    case UIC_TOGGLE_POLITICAL:
    case UIC_TOGGLE_SENSORNET:
    case UIC_ZOOM:
        SetBit(state, kEnabled, starMap);
        return;
    case UIC_TOGGLE_ENEMY_NODEPATHS:
        SetBit(state, kEnabled, starMap && HasEnemyNodePathCapability(local));
        return;
    case UIC_TOGGLE_TRADE:
        // Only while the aid dialog lists someone to aid.
        SetBit(state, kEnabled, starMap && m_pAidDialog->GetPlayerCount() > 0);
        return;
    case UIC_TOGGLE_SLAVES:
        // The slave manager panel may not exist; RunCommand and ToggleSlaves test for it as well.
        SetBit(state, kEnabled, starMap && m_pSlaveManager != nullptr);
        return;
    case UIC_TOGGLE_TRADEMAP:
        SetBit(state, kEnabled, starMap && HasTradeMapCapability(local));
        return;
    case UIC_NOTES:
        SetBit(state, kEnabled, m_pSelectedSystem != nullptr);
        return;
    case UIC_MOVE_FLEET:
        if (!m_Client.HasEndedTurn() && m_pSelectedFleet)
            SetBit(state, kEnabled, m_pSelectedFleet->CanChangeCourse());
        return;
    case UIC_COLONIZE:
    case UIC_DEPLOY:
    case UIC_REFUEL:
    case UIC_REFINE:
    case UIC_MINE:
    case UIC_STOP:
    case UIC_DUMP_ORE:
    case UIC_SCUTTLE:
    case UIC_DUMP_SLAVES: {
        // These orders depend on where the fleet is, so the location is validated, and no selected
        // fleet means disabled.
        std::unique_ptr<FleetAction> validator = MakeValidator(id);
        validator->SetVerbose(true);
        SetBit(state, kEnabled, m_pSelectedFleet && validator->ValidateLocation(local, m_pSelectedFleet));
        return;
    }
    case UIC_REPAIR: {
        FleetActionRepair validator;
        validator.SetVerbose(true);
        // Repair differs from the other orders: an own selected system is enough, even with no
        // fleet selected.
        const bool ownSystem = m_pSelectedSystem && local && m_pSelectedSystem->GetOwner() == local;
        SetBit(state, kEnabled,
               ownSystem || (m_pSelectedFleet && validator.ValidateLocation(local, m_pSelectedFleet)));
        return;
    }
    case UIC_AUTO_REFUEL:
    case UIC_AUTO_REPAIR: {
        if (!m_pSelectedFleet) {
            SetBit(state, kEnabled, false);
            return;
        }
        std::unique_ptr<FleetAction> validator = MakeValidator(id);
        // A standing order is not tied to the present place, so only the fleet is validated and
        // not its location.
        SetBit(state, kEnabled, validator->ValidateFleet(m_pSelectedFleet));
        const uint32_t flag =
            id == UIC_AUTO_REFUEL ? StarFleet::FLAG_AUTO_REFUEL : StarFleet::FLAG_AUTO_REPAIR;
        SetBit(state, kTicked, m_pSelectedFleet->HasFlags(flag));
        return;
    }
    case UIC_GUARD:
        // Both bits are written without a fleet too, so the command then reads as disabled and
        // unticked.
        SetBit(state, kEnabled, m_pSelectedFleet && m_pSelectedFleet->MayGuard());
        SetBit(state, kTicked, m_pSelectedFleet && m_pSelectedFleet->HasFlags(StarFleet::FLAG_GUARD));
        return;
    case UIC_SAVE_GAME:
        // Saving belongs to the hosting machine, and is held off while the server is processing a
        // turn.
        SetBit(state, kEnabled, m_Host.IsHostingGame() && !m_Host.IsServerProcessingTurn());
        return;
    case UIC_SET_TIMERS:
        SetBit(state, kEnabled, m_Host.IsHostingGame());
        return;
    case UIC_END_TURN:
        // The button is the one source of this state; EndTurn tests the same button again before
        // it acts.
        SetBit(state, kEnabled, m_pEndTurnButton && m_pEndTurnButton->IsEnabled());
        return;
    // Commands without a condition, such as research, design, diplomacy and quitting, are
    // available in every mode.
    default:
        *state |= kEnabled;
        return;
    }
}

// A second call with the same mode leaves it: MODE_BUILD on the star map opens the build screen,
// and MODE_BUILD in the build screen returns to the star map.
void StarMapScreen::ToggleMode(int32_t mode)
{
    SwitchMode(m_Mode == mode ? MODE_STAR_MAP : mode);
}

// Does not ask GetCommandState, so a direct call runs the command whatever its enabled bit says.
// An id without a case does nothing.
void StarMapScreen::RunCommand(int32_t id)
{
    StrategyPlayer* local = m_Client.GetLocalPlayer();
    switch (id) {
    case UIC_HOME_COLONY:
        // The cast gives null for a missing home as well as for one that is not a StarSystem, and
        // the command then does nothing.
        if (auto* home = local ? dynamic_cast<StarSystem*>(local->m_pHomeSystem) : nullptr) {
            // A home that is already selected is not selected again, but the view still moves to
            // it.
            if (home != m_pSelectedSystem)
                SelectSystem(home);
            CenterViewOnObject(home, true);
        }
        return;
    case UIC_PREV_COLONY:
    case UIC_NEXT_COLONY:
        // The build screen stays and follows the colony.
        CycleColony(nullptr, m_Mode != MODE_BUILD, id == UIC_NEXT_COLONY);
        return;
    case UIC_PREV_IDLE_FLEET:
    case UIC_NEXT_IDLE_FLEET:
        // The flag is false in the empire screen, just as it is for colonies in the build screen.
        CycleIdleFleet(nullptr, m_Mode != MODE_EMPIRE, id == UIC_NEXT_IDLE_FLEET);
        return;
    case UIC_PREV_TRADESECTOR:
    case UIC_NEXT_TRADESECTOR:
        CycleTradeSector(nullptr, id == UIC_NEXT_TRADESECTOR);
        return;
    case UIC_TOGGLE_BUILD:
        ToggleMode(MODE_BUILD);
        return;
    case UIC_TOGGLE_RESEARCH:
        ToggleMode(MODE_RESEARCH);
        return;
    case UIC_TOGGLE_DESIGN:
        ToggleMode(MODE_DESIGN);
        return;
    case UIC_TOGGLE_EMPIRE:
        ToggleMode(MODE_EMPIRE);
        return;
    case UIC_TOGGLE_FLEETMAN:
        ToggleMode(MODE_FLEET_MANAGER);
        return;
    case UIC_TOGGLE_PLAYERS:
        m_pStatusBox->SetExpanded(!m_pStatusBox->IsExpanded());
        return;
    // Each of these two does what its name and its bar button say.
    case UIC_TOGGLE_STARS:
        ToggleSubdueStars();
        return;
    case UIC_TOGGLE_FLEET_LINES:
        ToggleFleetLines();
        return;
    case UIC_TOGGLE_ENEMY_NODEPATHS:
        ToggleEnemyNodePaths(!m_bEnemyNodePaths);
        return;
    case UIC_TOGGLE_OBJECTIVES:
        ToggleObjectives(!IsObjectivesShown());
        return;
    case UIC_TOGGLE_TRADE:
        // Opened by command, the dialog gets no particular player to select.
        ToggleAidDialog(!IsAidDialogShown(), nullptr);
        return;
    case UIC_TOGGLE_ALLY:
        ToggleMode(MODE_DIPLOMACY);
        return;
    case UIC_TOGGLE_RANKS:
        ToggleRankings(!IsRankingsShown());
        return;
    case UIC_TOGGLE_EVENTS:
        // Closing is direct, but opening goes through ShowEvents, which shows the panel only if
        // the current turn has events.
        if (IsEventsPanelShown())
            SetEventsPanelShown(false, true);
        else
            ShowEvents(true);
        return;
    case UIC_TOGGLE_SLAVES:
        if (m_pSlaveManager)
            ToggleSlaves(!IsSlavesShown(), true);
        return;
    case UIC_TOGGLE_POLITICAL:
        TogglePolitical(!m_bPoliticalShown);
        return;
    case UIC_TOGGLE_TRADEMAP:
        ToggleTradeMap(!m_bTradeMap);
        return;
    case UIC_TOGGLE_SENSORNET:
        ToggleSensorNet();
        return;
    case UIC_NOTES:
        OpenNotes(m_pSelectedSystem);
        return;
    case UIC_MOVE_FLEET:
        ToggleFleetMoveMode();
        return;
    case UIC_FOCUS: {
        IApplication* application = IApplication::Get();
        if (!application)
            return;
        int x = 0;
        int y = 0;
        application->GetCursorClientPos(x, y);
        // Nothing under the cursor leaves the focus where it was.
        if (StarMapNode* node = m_pStarMapView->PickAll(x, y))
            m_pStarMapView->SetFocusObject(node);
        return;
    }
    case UIC_ZOOM:
        m_pStarMapView->CycleZoom();
        return;
    case UIC_COLONIZE:
        // The fleet orders from here to dumping slaves each open a dialog of their own through
        // OpenActionDialog.
        OpenActionDialog(std::make_unique<ColonizeDialog>());
        return;
    case UIC_DEPLOY:
        OpenActionDialog(std::make_unique<DeployGateDialog>());
        return;
    case UIC_REFINE:
        OpenActionDialog(std::make_unique<RefineDialog>());
        return;
    case UIC_MINE:
        OpenActionDialog(std::make_unique<MineDialog>());
        return;
    case UIC_STOP:
        OpenActionDialog(std::make_unique<StopActionDialog>());
        return;
    case UIC_DUMP_ORE:
        OpenActionDialog(std::make_unique<DumpOreDialog>());
        return;
    case UIC_SCUTTLE:
        OpenActionDialog(std::make_unique<ScuttleDialog>());
        return;
    case UIC_DUMP_SLAVES:
        OpenActionDialog(std::make_unique<DumpSlavesDialog>());
        return;
    // Refuelling and repair are screen modes and not action dialogs, so giving the command again
    // closes them.
    case UIC_REFUEL:
        ToggleMode(MODE_REFUEL);
        return;
    case UIC_REPAIR:
        ToggleMode(MODE_REPAIR);
        return;
    case UIC_AUTO_REFUEL:
    case UIC_AUTO_REPAIR:
        if (m_pSelectedFleet) {
            const bool refuel = id == UIC_AUTO_REFUEL;
            const uint32_t flag = refuel ? StarFleet::FLAG_AUTO_REFUEL : StarFleet::FLAG_AUTO_REPAIR;
            // Orders the opposite of the fleet's present flag: a fleet with the flag set is sent
            // false. The tick follows from the flag the next time GetCommandState reads it.
            m_Client.OrderAutoSupport(m_pSelectedFleet, refuel ? kSupportRefuel : kSupportRepair,
                                      !m_pSelectedFleet->HasFlags(flag));
        }
        return;
    case UIC_GUARD:
        // Switches the same way as the automatic orders, from the fleet's own flag.
        if (m_pSelectedFleet)
            m_Client.OrderGuard(m_pSelectedFleet, !m_pSelectedFleet->HasFlags(StarFleet::FLAG_GUARD));
        return;
    case UIC_SAVE_GAME:
        ShowSaveDialog();
        return;
    case UIC_AI_POLICY:
        ShowAIPolicyDialog();
        return;
    case UIC_SET_TIMERS:
        ShowTimersDialog();
        return;
    case UIC_QUIT_GAME:
        ShowExitDialog();
        return;
    case UIC_END_TURN:
        EndTurn();
        return;
    case UIC_BEGIN_COMM:
        m_pCommScreen->ShowWindow(true, CommScreen::PAGE_COMPOSER);
        return;
    default:
        return;
    }
}

void StarMapScreen::ShowAIPolicyDialog()
{
    auto dialog = std::make_unique<AIPolicyDialog>(&m_Client);
    MainScreenDialogRecord record;
    record.m_Width = dialog->GetPreferredWidth();
    // The height depends on the width, so the width must be set first.
    record.m_Height = dialog->GetPreferredHeight(record.m_Width);
    // The move comes after the measuring, since the local pointer is empty from here on; the other
    // Show functions keep the same order.
    record.m_pDialog = std::move(dialog);
    ShowDialog(std::move(record));
}

void StarMapScreen::ShowSurrenderDialog()
{
    auto dialog = std::make_unique<SurrenderDialog>(m_Client);
    MainScreenDialogRecord record;
    record.m_Width = dialog->GetPreferredWidth();
    record.m_Height = dialog->GetPreferredHeight();
    record.m_pDialog = std::move(dialog);
    ShowDialog(std::move(record));
}

void StarMapScreen::ShowTimersDialog()
{
    // The timers panel belongs to the game set-up above this library: the
    // application makes the dialog.
    std::unique_ptr<Dialog> dialog = m_Host.CreateTimersDialog();
    // The host may have no such dialog to offer; then only a warning is logged.
    if (!dialog) {
        LogWarningLevel(2, "StarMapScreen::ShowTimersDialog: no timers dialog on this machine.\n");
        return;
    }
    MainScreenDialogRecord record;
    // Only the Dialog base is known here, so the size comes from the rectangle the application
    // gave it.
    record.m_Width = dialog->GetRect().width;
    record.m_Height = dialog->GetRect().height;
    record.m_pDialog = std::move(dialog);
    ShowDialog(std::move(record));
}

void StarMapScreen::ShowExitDialog()
{
    // One exit dialog at a time. The pointer does not own the dialog; the dialog record does.
    if (m_pExitDialog)
        return;
    auto dialog = std::make_unique<ExitGameDialog>(m_Host);
    m_pExitDialog = dialog.get();
    MainScreenDialogRecord record;
    record.m_Width = dialog->ComputeWidth();
    record.m_Height = dialog->ComputeHeight();
    record.m_pDialog = std::move(dialog);
    // Needed to reset m_pExitDialog; with the plain close the test at the top would refuse every
    // later exit dialog.
    record.m_Close = CloseExitDialog;
    ShowDialog(std::move(record));
}

void StarMapScreen::CloseExitDialog(Dialog* dialog, int32_t result, void* data)
{
    auto* screen = static_cast<StarMapScreen*>(data);
    // Compared first, so that closing a different dialog does not forget the open one.
    if (screen->m_pExitDialog == dialog)
        screen->m_pExitDialog = nullptr;
    CloseDialogRecord(dialog, result, data);
}

// Finds the open save dialog by its type among the dialog records, so there is no separate pointer
// to reset when it closes. Null when none is open.
SaveGameDialog* StarMapScreen::GetSaveDialog() const
{
    for (const MainScreenDialogRecord& record : m_DialogRecords)
        if (auto* dialog = dynamic_cast<SaveGameDialog*>(record.m_pDialog.get()))
            return dialog;
    return nullptr;
}

void StarMapScreen::ShowSaveDialog()
{
    // A second request while the save dialog is open changes nothing.
    if (GetSaveDialog())
        return;
    MainScreenDialogRecord record;
    record.m_Width = SaveGameDialog::kWidth;
    record.m_Height = SaveGameDialog::kHeight;
    record.m_pDialog = std::make_unique<SaveGameDialog>(m_Host.GetProfileName(), m_Client.m_GameName);
    ShowDialog(std::move(record));
}

// Works as a switch: it ends the turn, or takes the ending back.
void StarMapScreen::EndTurn()
{
    if (!m_pEndTurnButton || !m_pEndTurnButton->IsEnabled())
        return;
    // Any other screen is left, and a pending move order dropped, before the turn's state changes.
    SwitchMode(MODE_STAR_MAP);
    m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
    // Three cases: a turn not yet ended is ended; one already ended with, say, 12 seconds left is
    // taken back; one already ended with no time left stays ended, and only the button is
    // refreshed.
    if (!m_Client.HasEndedTurn())
        m_Client.EndTurn(false);
    else if (m_Client.GetTurnTimeLeft() > 0.0f)
        m_Client.CancelEndTurn(); // taken back while the timer still runs
    UpdateEndTurnButton();
}

void StarMapScreen::ShowGameMenu()
{
    IApplication* application = IApplication::Get();
    CommandRegistry* registry = GetRegistry();
    if (!application || !registry) {
        LogWarningLevel(2, "StarMapScreen::ShowGameMenu: no command registry.\n");
        return;
    }
    // A new list each time: the panel manager holds the shown one.
    m_pGameMenu = std::make_unique<CommandMenu>(registry, application->GetPanelManager());
    // The states must be polled before the loop below, which picks the menu's entries by them.
    registry->PollStates();
    // The list gives the order in the menu. A disabled command is left out altogether, so a player
    // who is not hosting sees neither the timers nor saving.
    for (int32_t id : {UIC_AI_POLICY, UIC_SET_TIMERS, UIC_OPTIONS, UIC_SAVE_GAME, UIC_QUIT_GAME})
        if (registry->QueryState(id) & kEnabled)
            m_pGameMenu->AddCommand(id);
    m_pGameMenu->Show(GetPopupMenuStyle(), nullptr, nullptr);
}

void StarMapScreen::UpdateScreenBarButtons()
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // The capabilities are read on each call, so a button the player has gained since the last one
    // appears with the next.
    uint32_t popup = kBarPopup;
    if (HasTradeMapCapability(local))
        popup |= kTradeMapButton;
    if (HasEnemyNodePathCapability(local))
        popup |= kEnemyNodesButton;
    m_pScreenBar->ScreenBarButton(kBarButtons, popup);
    // After the masks, the ticks are set again from this screen's own state, which is what counts
    // and not the buttons' former look.
    MarkBarButton(SCREENBAR_STARS, m_bStarsSubdued);
    MarkBarButton(SCREENBAR_FLEETLINES, m_bFleetLinesHidden);
    MarkBarButton(SCREENBAR_SENSORNET, m_bSensorNet);
    MarkBarButton(SCREENBAR_POLMAP, m_bPoliticalShown);
    MarkBarButton(SCREENBAR_TRADE, m_bTradeMap);
    MarkBarButton(SCREENBAR_ENEMYNODES, m_bEnemyNodePaths);
    MarkBarButton(SCREENBAR_OBJECTIVES, IsObjectivesShown());
}

void StarMapScreen::MarkBarButton(int32_t index, bool ticked)
{
    if (!m_pScreenBar)
        return;
    // A bar may lack a button, such as the trade map's without the capability; the flag still
    // holds the state until UpdateScreenBarButtons marks it.
    if (LayeredCheckbox* button = m_pScreenBar->GetButton(index))
        button->SetChecked(ticked);
}

// --- Toggles ---

void StarMapScreen::ToggleFleetLines()
{
    // The flag is negative: a ticked button means the lines are hidden.
    m_bFleetLinesHidden = !m_bFleetLinesHidden;
    MarkBarButton(SCREENBAR_FLEETLINES, m_bFleetLinesHidden);
}

void StarMapScreen::ToggleSubdueStars()
{
    // Negative as well: ticked means the stars are subdued.
    m_bStarsSubdued = !m_bStarsSubdued;
    MarkBarButton(SCREENBAR_STARS, m_bStarsSubdued);
}

void StarMapScreen::ToggleSensorNet()
{
    m_bSensorNet = !m_bSensorNet;
    MarkBarButton(SCREENBAR_SENSORNET, m_bSensorNet);
}

void StarMapScreen::TogglePolitical(bool on)
{
    if (on) {
        // The political map opens where the star map looks, with the players known now.
        m_pPoliticalMapView->GetOrbit().CopyFrom(m_pStarMapView->GetOrbit());
        m_pPoliticalMapView->UpdatePlayerButtons();
        // The map is built in full at its first opening only; later openings reuse it and refresh
        // just the player buttons.
        if (!m_pPoliticalMapView->IsBuilt())
            m_pPoliticalMapView->RebuildAll();
    }
    // Both views are switched together, so exactly one of them is visible. Closing copies no orbit
    // back, and the star map keeps the view it had.
    m_pStarMapView->SetHidden(on);
    m_pPoliticalMapView->SetHidden(!on);
    m_bPoliticalShown = on;
    MarkBarButton(SCREENBAR_POLMAP, on);
}

void StarMapScreen::ToggleTradeMap(bool on)
{
    // The flag also enables the commands for the previous and next trade sector.
    m_bTradeMap = on;
    MarkBarButton(SCREENBAR_TRADE, m_bTradeMap);
    // The star map draws the trade sectors and routes while it is on.
    m_pStarMapView->GetScene().SetTradeOverlay(on);
}

void StarMapScreen::ToggleEnemyNodePaths(bool on)
{
    m_bEnemyNodePaths = on;
    MarkBarButton(SCREENBAR_ENEMYNODES, m_bEnemyNodePaths);
}

bool StarMapScreen::IsObjectivesShown() const
{
    // Being shown means having this screen as parent; there is no separate flag to keep in step.
    // The rankings, aid, events and slave panels are tested the same way.
    return m_pObjectivesPanel && m_pObjectivesPanel->GetParent() == this;
}

void StarMapScreen::ToggleObjectives(bool on)
{
    // Marked before the early return, because a click has already changed the button and a command
    // has not; either way it ends up matching the panel.
    MarkBarButton(SCREENBAR_OBJECTIVES, on);
    if (IsObjectivesShown() == on)
        return;
    if (!on) {
        m_pObjectivesPanel->SetParent(nullptr);
        return;
    }
    m_pObjectivesPanel->SetParent(this);
    // Opening the panel counts as having seen the new objectives.
    m_pObjectivesPanel->SetNewObjectives(false);
    const Rect& rect = GetRect();
    // Centres the panel in absolute coordinates, hence the added rect.x and rect.y: in a 1280 by
    // 800 screen at 0, 0 it lands at (1280 - 400) / 2 = 440 and (800 - 550) / 2 = 125.
    m_pObjectivesPanel->SetRect(Rect{rect.x + (rect.width - kObjectivesWidth) / 2,
                                     rect.y + (rect.height - kObjectivesHeight) / 2, kObjectivesWidth,
                                     kObjectivesHeight});
}

bool StarMapScreen::IsRankingsShown() const
{
    return m_pRankingsPanel && m_pRankingsPanel->GetParent() == this;
}

void StarMapScreen::ToggleRankings(bool on)
{
    // Past this test a false argument means the panel is shown, so it exists and can be detached.
    if (IsRankingsShown() == on)
        return;
    if (!on) {
        m_pRankingsPanel->SetParent(nullptr);
        return;
    }
    m_pRankingsPanel->SetParent(this);
    // The content is refreshed before the panel is measured and centred.
    m_pRankingsPanel->Refresh();
    const Rect& rect = GetRect();
    const int32_t width = m_pRankingsPanel->GetPreferredWidth();
    const int32_t height = m_pRankingsPanel->GetPreferredHeight();
    m_pRankingsPanel->SetRect(
        Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height});
}

bool StarMapScreen::IsAidDialogShown() const
{
    return m_pAidDialog && m_pAidDialog->GetParent() == this;
}

void StarMapScreen::ToggleAidDialog(bool on, const StrategyPlayer* player)
{
    if (!on) {
        // OnClosed runs only for a dialog that was really shown, so OnOpened and OnClosed stay
        // paired.
        if (IsAidDialogShown()) {
            m_pAidDialog->SetParent(nullptr);
            m_pAidDialog->OnClosed();
        }
        return;
    }
    // An open dialog is neither opened nor placed again; the call then only selects the given
    // player.
    if (!IsAidDialogShown()) {
        m_pAidDialog->SetParent(this);
        m_pAidDialog->OnOpened();
        const Rect& rect = GetRect();
        const int32_t width = m_pAidDialog->GetPreferredWidth();
        const int32_t height = m_pAidDialog->GetPreferredHeight();
        m_pAidDialog->SetRect(
            Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height});
    }
    m_pAidDialog->SelectPlayer(player);
}

bool StarMapScreen::IsEventsPanelShown() const
{
    return m_pEventsPanel && m_pEventsPanel->GetParent() == this;
}

void StarMapScreen::ShowEvents(bool withSound)
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // FindTurn needs a player that is not const. The result is null without a local player or
    // without a record of this turn.
    const PlayerEventTurn* turn =
        local ? const_cast<StrategyPlayer*>(local)->m_Events.FindTurn(m_Client.GetCurrentTurn()) : nullptr;
    // A turn without events closes the panel instead of opening an empty one.
    SetEventsPanelShown(turn && !turn->m_Events.empty(), withSound);
    // Index 0 is the first event of the turn.
    if (turn && !turn->m_Events.empty())
        m_pEventsPanel->ShowEvent(m_Client.GetCurrentTurn(), 0, false);
}

void StarMapScreen::SetEventsPanelShown(bool shown, bool withSound)
{
    // The sound follows the request and not the change: it plays even if the panel is already in
    // the wanted state.
    if (withSound)
        PlayUIEvent(shown ? "UI_NEWS_OPEN" : "UI_NEWS_CLOSE");
    if (shown)
        m_pEventsPanel->SetParent(this);
    else if (m_pEventsPanel->GetParent())
        m_pEventsPanel->SetParent(nullptr);
    // Remembers the last state asked for, whoever asked.
    m_bEventsLeftOpen = shown;
}

bool StarMapScreen::IsSlavesShown() const
{
    return m_pSlaveManager && m_pSlaveManager->GetParent() == this;
}

void StarMapScreen::ToggleSlaves(bool on, bool remember)
{
    if (!m_pSlaveManager || IsSlavesShown() == on)
        return;
    // With remember false the panel can be shown or hidden without changing the noted choice of
    // the player.
    if (remember)
        m_bSlavesLeftOpen = on;
    if (!on) {
        m_pSlaveManager->SetParent(nullptr);
        return;
    }
    // The panel gets the selected system before it is attached and measured.
    m_pSlaveManager->SetSystem(m_pSelectedSystem);
    m_pSlaveManager->SetParent(this);
    const Rect& rect = GetRect();
    const int32_t width = m_pSlaveManager->GetPreferredWidth();
    const int32_t height = m_pSlaveManager->GetPreferredHeight();
    m_pSlaveManager->SetRect(
        Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height});
}

// --- Notifications: tested top-down, the first match decides ---

bool StarMapScreen::OnBarButton(int32_t index, bool ticked)
{
    // Returns false for an index it does not know, so that OnNotify goes on to its later tests.
    switch (index) {
    case SCREENBAR_FLEETLINES:
        // Fleet lines, stars and sensor net flip the flag kept here and ignore the button's state;
        // the other buttons hand over their tick.
        ToggleFleetLines();
        return true;
    case SCREENBAR_STARS:
        ToggleSubdueStars();
        return true;
    case SCREENBAR_SENSORNET:
        ToggleSensorNet();
        return true;
    case SCREENBAR_OBJECTIVES:
        ToggleObjectives(ticked);
        return true;
    case SCREENBAR_POLMAP:
        TogglePolitical(ticked);
        return true;
    case SCREENBAR_TRADE:
        ToggleTradeMap(ticked);
        return true;
    case SCREENBAR_ENEMYNODES:
        ToggleEnemyNodePaths(ticked);
        return true;
    default:
        return false;
    }
}

bool StarMapScreen::OnEmpirePanelNotify(const MainScreenObjectNotification& note)
{
    switch (note.m_Code) {
    case EmpirePanel::EMPIRE_SELECT:
        // The panel lists systems and fleets through one object pointer, so the type decides; null
        // or another type selects nothing.
        if (auto* system = dynamic_cast<StarSystem*>(note.m_pObject))
            SelectSystem(system);
        else if (auto* fleet = dynamic_cast<StarFleet*>(note.m_pObject))
            SelectFleet(fleet);
        return true;
    case EmpirePanel::EMPIRE_CENTRE:
        if (note.m_pObject)
            CenterViewOnObject(note.m_pObject, true);
        return true;
    case EmpirePanel::EMPIRE_SHOW_BUILD_QUEUE:
    case EmpirePanel::EMPIRE_HIDE_BUILD_QUEUE: {
        const bool show = note.m_Code == EmpirePanel::EMPIRE_SHOW_BUILD_QUEUE;
        if (show)
            m_pBuildQueue->SetParent(this);
        else if (m_pBuildQueue->GetParent())
            m_pBuildQueue->SetParent(nullptr);
        // A hidden queue is given no system, so it does not hold on to the selected one.
        m_pBuildQueue->SetSystem(show ? m_pSelectedSystem : nullptr);
        m_pBuildQueue->Refresh();
        return true;
    }
    case EmpirePanel::EMPIRE_SHOW_FLEET_INFO:
    case EmpirePanel::EMPIRE_HIDE_FLEET_INFO:
        // The fleet info panel is only hidden and keeps its parent, unlike the build queue and the
        // statistics page, which are detached.
        m_pFleetInfoPanel->SetHidden(note.m_Code == EmpirePanel::EMPIRE_HIDE_FLEET_INFO);
        return true;
    case EmpirePanel::EMPIRE_SHOW_STATISTICS:
        m_pStatisticsPage->SetParent(this);
        return true;
    case EmpirePanel::EMPIRE_HIDE_STATISTICS:
        if (m_pStatisticsPage->GetParent())
            m_pStatisticsPage->SetParent(nullptr);
        return true;
    case EmpirePanel::EMPIRE_EXIT:
        PlayUIEvent("UI_EXIT_SCREEN");
        SwitchMode(MODE_STAR_MAP);
        return true;
    default:
        // Unknown codes count as handled too: no later test in OnNotify concerns the empire panel.
        return true;
    }
}

bool StarMapScreen::OnNotify(Panel* sender, const void* data)
{
    if (!sender || !data)
        return false;
    // Every notification passed here must begin with its int32_t code, because it is read before
    // the sender, and with it the real type, is known.
    const int32_t code = *static_cast<const int32_t*>(data);
    // One button with two meanings: it leaves the empire screen, and opens the game menu in any
    // other mode.
    if (m_pScreenBar && sender == m_pScreenBar->GetExitButton() && code == 0) {
        if (m_Mode == MODE_EMPIRE)
            SwitchMode(MODE_STAR_MAP);
        else
            ShowGameMenu();
        return true;
    }
    if (sender == m_pStatisticsPage.get() && code == 0) {
        // The statistics page holds the range and the empire panel holds the graph, so the choice
        // is passed on here.
        if (StatisticsGraph* graph = m_pEmpirePanel ? m_pEmpirePanel->GetStatisticsGraph() : nullptr)
            graph->SetRange(m_pStatisticsPage->GetRange());
        return true;
    }
    if (sender == m_pEndTurnButton && code == 0) {
        // Through the registry, which asks the command's state first.
        if (CommandRegistry* registry = GetRegistry())
            registry->Execute(UIC_END_TURN, true);
        else
            EndTurn();
        return true;
    }
    if (sender == m_pStarMapView.get() || sender == m_pPoliticalMapView.get()) {
        const auto* note = static_cast<const StarMapViewNotification*>(data);
        // Valid only for clicks and double clicks. A move order carries a vector of nodes in the
        // same field, so node must not be used in that branch.
        auto* node = static_cast<StarMapNode*>(const_cast<void*>(note->m_pData));
        if (code == StarMapViewNotification::CODE_CLICK) {
            // A click on empty space carries no node; each cast then gives null and the selection
            // stays.
            if (auto* system = dynamic_cast<StarSystem*>(node)) {
                SelectSystem(system);
            } else if (auto* fleet = dynamic_cast<StarFleet*>(node)) {
                // Only the local player's fleets are picked by a click.
                if (fleet->GetNodeOwner() == m_Client.GetLocalPlayer())
                    SelectFleet(fleet);
            } else if (auto* sector = dynamic_cast<TradeSector*>(node)) {
                SelectTradeSector(sector, true);
            }
            // Choosing in the combat set-up must not leave it; in any other mode a click on the
            // map returns to the star map.
            if (m_Mode != MODE_COMBAT_SETUP)
                SwitchMode(MODE_STAR_MAP);
            return true;
        }
        if (code == StarMapViewNotification::CODE_DOUBLE_CLICK) {
            // The focus goes to the star map's view even when the double click came from the
            // political map.
            if (node)
                m_pStarMapView->SetFocusObject(node);
            return true;
        }
        if (code == StarMapViewNotification::CODE_MOVE_ORDER && sender == m_pStarMapView.get()) {
            const auto* targets = static_cast<const std::vector<StarMapNode*>*>(note->m_pData);
            // An empty or missing target list is passed on as a null pointer with count 0.
            if (m_pSelectedFleet)
                MoveFleet(m_pSelectedFleet, targets && !targets->empty() ? targets->data() : nullptr,
                          targets ? static_cast<int32_t>(targets->size()) : 0);
            // Order mode ends after one order, and also when no fleet was selected to receive it.
            m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
            return true;
        }
    }
    if (sender == m_pSystemInfoPanel.get() && code == 0) {
        if (m_pSelectedSystem)
            CenterViewOnObject(m_pSelectedSystem, true);
        return true;
    }
    if (code == 0 && m_pSystemButtonBar->IndexOf(sender) >= 0) {
        // The bar's buttons run the commands the hot keys and the screen bar run.
        static constexpr int32_t kBarCommands[SysInfoButtonBar::BUTTON_COUNT] = {
            UIC_TOGGLE_RESEARCH, UIC_TOGGLE_DESIGN, UIC_TOGGLE_BUILD};
        // The table's order must match the bar's button indexes: index 0 runs research, 1 design
        // and 2 build.
        const int32_t command = kBarCommands[m_pSystemButtonBar->IndexOf(sender)];
        if (CommandRegistry* registry = GetRegistry())
            registry->Execute(command, true);
        else
            RunCommand(command);
        return true;
    }
    // These three buttons act only for an own selected system; otherwise the notice falls through
    // to the tests below.
    if (code == 0 && m_pSelectedSystem && m_pSelectedSystem->GetOwner() == m_Client.GetLocalPlayer()) {
        SystemInfoPanel& info = *m_pSystemInfoPanel;
        if (sender == &info.GetCancelAbandonButton()) {
            // The order is sent only while the system is being abandoned, and the panel is
            // refreshed only if the client took the order.
            if (m_pSelectedSystem->IsAbandoned() && m_Client.OrderAbandon(m_pSelectedSystem, false))
                info.Refresh();
            return true;
        }
        if (sender == &info.GetSlaveToggle()) {
            ToggleSlaves(!IsSlavesShown(), true);
            return true;
        }
        if (sender == &info.GetAbandonButton()) {
            ShowAbandonDialog(m_pSelectedSystem);
            return true;
        }
    }
    if (sender == m_pEventTicker.get() && code == 0) {
        const auto* note = static_cast<const EventTickerNotification*>(data);
        // Noted before the panel opens: opening plays its own sound, so the event's sound is for a
        // panel that was already up.
        const bool wasShown = IsEventsPanelShown();
        if (!wasShown)
            SetEventsPanelShown(true, true);
        // Asked on every click, outside the condition below, so that a click that opens the panel
        // counts too. After one at 0 seconds, a second at 0.3 makes no further sound.
        const bool soundDue = TickerSoundDue();
        m_pEventsPanel->ShowEvent(note->m_pEvent, wasShown && soundDue);
        // A battle's event is its report button.
        if (note->m_pEvent && note->m_pEvent->m_CombatId != 0)
            ToggleReportOfEvent(*note->m_pEvent);
        return true;
    }
    if (sender == m_pScreenBar.get() && code == 0) {
        const auto* note = static_cast<const ScreenBarNotification*>(data);
        // A notice without a button counts as unticked.
        const bool ticked = note->m_pButton && note->m_pButton->IsChecked();
        if (OnBarButton(note->m_Index, ticked))
            return true;
    }
    if (sender == m_pEmpirePanel.get())
        return OnEmpirePanelNotify(*static_cast<const MainScreenObjectNotification*>(data));
    // The side queue's title opens the build screen; its other notices are its own.
    if (sender == m_pBuildQueue.get()) {
        if (code == 1)
            ToggleMode(MODE_BUILD);
        return true;
    }
    // These four screens report their exit with code 0 and share one way back, sound included.
    if (code == 0 && (sender == m_pBuildScreen.get() || sender == m_pDiplomacyScreen.get() ||
                      sender == m_pDesignScreen.get() || sender == m_pResearchScreen.get())) {
        PlayUIEvent("UI_EXIT_SCREEN");
        SwitchMode(MODE_STAR_MAP);
        return true;
    }
    if (sender == &m_pEmpireInfoPanel->GetOpenButton() && code == 0) {
        ToggleMode(MODE_EMPIRE);
        return true;
    }
    if ((sender == m_pRankingsPanel.get() || sender == &m_pRankingsPanel->GetCloseButton()) && code == 0) {
        ToggleRankings(false);
        return true;
    }
    if (sender == m_pObjectivesPanel.get() && code == 0) {
        ToggleObjectives(false);
        return true;
    }
    if ((sender == m_pEventsPanel.get() || sender == &m_pEventsPanel->GetCloseButton()) && code == 0) {
        SetEventsPanelShown(false, true);
        return true;
    }
    if (sender == m_pAidDialog.get() && code == 0) {
        ToggleAidDialog(false, nullptr);
        return true;
    }
    // The fleet panels and the combat set-up return to the star map as well, but no exit sound is
    // played here. The combat frame may not exist, hence its own test.
    if (code == 0 &&
        (sender == m_pFleetManager.get() || sender == m_pRefuelPanel.get() ||
         sender == m_pRepairPanel.get() || (m_pCombatSetupFrame && sender == m_pCombatSetupFrame.get()))) {
        SwitchMode(MODE_STAR_MAP);
        return true;
    }
    if (m_pSlaveManager && sender == m_pSlaveManager.get()) {
        // Code 1 closes the panel and forgets that it was open. Code 0 is taken without any
        // action, and other codes are reported as unhandled.
        if (code == 1 && IsSlavesShown()) {
            m_bSlavesLeftOpen = false;
            m_pSlaveManager->SetParent(nullptr);
        }
        return code == 0 || code == 1;
    }
    return false;
}
