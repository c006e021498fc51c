#pragma once
// The one screen of the strategy layer: the star map with the side panels of
// the selection, the status box, the screen bar with the end-turn button and
// the full-screen modes. The application makes it when a strategy game
// starts, hands it to the client's screen attachment (it is the client's
// IClientScreens) and shows it as the active root; it goes when the game
// ends. Every child is made in the constructor and owned until the
// destructor; modes only attach and detach them.
//
// While a screen exists the current-main-screen pointer refers to it; the
// global accessors at the end of this file answer neutral values without one.
#include "engine/core/Math.h"
#include "engine/ui/ColorPulse.h"
#include "engine/ui/ScreenRootPanel.h"
#include "game/strategy/client/ClientUI.h"
#include "game/ui/screens/MainScreenDialogs.h"
#include "game/ui/starmap/StarMapHudCommands.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IAllianceAidDialog;
class BuildQueue;
class BuildScreen;
class ChatOverlay;
class CombatSetup;
class SaveGameDialog;
struct PlayerEvent;
class CombatReportWindow;
class CombatSetupFrame;
class CommandMenu;
class CommScreen;
class MessageDialog;
struct MainScreenObjectNotification;
class DesignScreen;
class DetailDialog;
class DiplomacyScreen;
class EmpireInfoPanel;
class EmpirePanel;
class EventTicker;
class EventsPanel;
class FadedEdgePanel;
class FleetInfoPanel;
class FleetManager;
class IStrategyScreenHost;
class IntelScreen;
class LCRButton;
class NotePanel;
class ShipActionDialog;
class StarShip;
class TurnReportEventRecord;
class ObjectivesPanel;
class PagedTextPanel;
class PoliticalMapPanel;
class ProcessingPanel;
class RankingsPanel;
class RefuelPanel;
class RepairPanel;
class ScreenBar;
class ResearchScreen;
class SlaveManagerPanel;
class StarFleet;
class StarMapNode;
class StarMapView;
class StarSystem;
class StatisticsPage;
class StatusBox;
class StrategyClient;
class StrategyPlayer;
class SyncErrorOverlay;
class SysInfoButtonBar;
class SystemInfoPanel;
class TradeScreen;
class TradeSector;

// The registration base: the current-main-screen pointer follows the life of
// the object that is built on it.
class MainScreenRegistration {
public:
    MainScreenRegistration();
    virtual ~MainScreenRegistration();
    MainScreenRegistration(const MainScreenRegistration&) = delete;
    MainScreenRegistration& operator=(const MainScreenRegistration&) = delete;
};

class StarMapScreen : public MainScreenRegistration,
                      public ScreenRootPanel,
                      public IClientScreens,
                      public IStarMapHudCommands {
public:
    enum Mode : int32_t {
        MODE_DESIGN = 0,
        MODE_RESEARCH = 1,
        MODE_STAR_MAP = 2,
        MODE_FLEET_MANAGER = 3,
        MODE_BUILD = 4,
        MODE_REFUEL = 5,
        MODE_EMPIRE = 6,
        MODE_REPAIR = 7,
        MODE_DIPLOMACY = 8,
        MODE_COMBAT_SETUP = 9,
    };
    // Grey of dimmed players (60 of 255).
    static constexpr float kDimmedGrey = 0.23529412f;
    // The warning threshold of the turn countdown while the turn is open.
    static constexpr float kTurnWarningSeconds = 20.0f;

    // The client must hold its local player and game; the host outlives the screen.
    StarMapScreen(StrategyClient& client, IStrategyScreenHost& host);
    ~StarMapScreen() override;

    // The current main screen; null without a game.
    static StarMapScreen* GetCurrent();

    // Once per frame, with the frame's seconds.
    void Update(float frameSeconds);
    void Draw() override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override { SetRect(parentRect); }
    bool OnEvent(const InputEvent& event) override;
    bool OnKey(const KeyEventData& data) override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnActivate();
    void OnDeactivate() {}

    // Modes: shows mode 0-9, leaving the current one first. Refused while an
    // undone combat setup frame exists; open dialogs close on a real change.
    void SwitchMode(int32_t mode);
    int32_t GetMode() const { return m_Mode; }
    // An event's information button: the event's action is the mode that
    // shows it (research events open the research screen); leaving goes back
    // to the star map. An event without a showing mode logs and changes nothing.
    void ShowEventView(int32_t turn, int32_t index);
    void LeaveEventView();
    // Mode 9 when this machine's local player has ended the turn; false while
    // a frame exists or the turn is open.
    bool OpenCombatSetup();
    CombatSetupFrame* GetCombatSetupFrame() const { return m_pCombatSetupFrame.get(); }
    // Makes the dialog of each combat setup frame (none: a frame with nothing
    // to choose, done at once).
    using CombatSetupFactory = std::function<std::unique_ptr<CombatSetup>(StarMapScreen&)>;
    void SetCombatSetupFactory(CombatSetupFactory factory) { m_CombatSetupFactory = std::move(factory); }
    void ToggleFleetMoveMode();
    void ShowRefuel();
    void ShowRepair();
    void ShowResearch();
    // Centre the active map view on a position, an object or the object of a
    // network id (nothing for an id that resolves to none), then the star map
    // mode when asked.
    void CenterViewOn(const Vec3& position, bool switchMode);
    void CenterViewOnObject(StarMapNode* object, bool switchMode);
    void CenterViewOnId(int32_t networkId, bool switchMode);
    // Selects the system and shows it on the star map.
    void ShowSystem(StarSystem* system);
    // The communication window, made with the screen and kept for the game.
    CommScreen* GetCommScreen() const { return m_pCommScreen.get(); }
    StarMapNode* FindNode(int32_t networkId) const;
    bool IsDiplomacyMode() const { return m_Mode == MODE_DIPLOMACY; }
    void ToggleDiplomacy(bool show) { SwitchMode(show ? MODE_DIPLOMACY : MODE_STAR_MAP); }

    // Selection: a system, a fleet at it (or travelling) and the trade sector
    // of either; each change keeps the three agreeing (StarMapScreenSelection.cpp).
    void SelectSystem(StarSystem* system);
    void SelectFleet(StarFleet* fleet);
    // Show-its-panel puts the trade screen in place of the system info panel.
    void SelectTradeSector(TradeSector* sector, bool showPanel);
    // The local player's fleet there that is neither travelling nor guarding,
    // else its first fleet there; a fleet place is that fleet.
    void SelectFleetAt(StarMapNode* place);
    StarFleet* FindOwnFleetAt(StarSystem* system, const StrategyPlayer* player) const;
    // Makes the selected system and fleet agree after a turn.
    void ReconcileSelection();
    // Client events 11 and 17: the object goes after the call.
    void OnFleetRemoved(StarFleet* fleet);
    void OnShipRemoved(StarShip* ship);
    void OnSystemRatesChanged(StarSystem* system);
    // Commands 6-11: the next or previous colony, idle fleet or trade sector
    // after from (null: the selected one), wrapping round.
    void CycleColony(StarSystem* from, bool switchToMap, bool forwards);
    void CycleIdleFleet(StarFleet* from, bool switchToMap, bool forwards);
    void CycleTradeSector(TradeSector* from, bool forwards);
    // The fleets CycleIdleFleet walks.
    bool IsIdleFleet(const StarFleet* fleet) const;
    // A pad asks to close: its edited text is ordered, and it goes next frame.
    void CloseNotePanel(NotePanel* panel);
    NotePanel* FindNotePanel(const StarSystem* system) const;
    const std::vector<NotePanel*>& GetNotePanels() const { return m_NotePanels; }
    // IStarMapHudCommands: the system HUDs' rows and buttons.
    void SelectObject(StarMapNode* object) override;
    void RunRefuelCommand() override { ShowRefuel(); }
    void RunRepairCommand() override { ShowRepair(); }
    void RunMoveCommand() override { ToggleFleetMoveMode(); }
    void OpenNotes(StarSystem* system) override;
    StarSystem* GetSelectedSystem() const { return m_pSelectedSystem; }
    StarFleet* GetSelectedFleet() const { return m_pSelectedFleet; }
    TradeSector* GetSelectedTradeSector() const { return m_pSelectedTradeSector; }

    // Intel screen, attached on request.
    void ShowIntelScreen(const StrategyPlayer* player);
    void HideIntelScreen();
    bool IsIntelShown() const;

    // The shared detail dialog: a toggle of the key it shows closes it, any
    // other key shows that one (made on first use, centred and kept inside
    // the screen).
    void ToggleDetailDialog(int32_t key, int32_t argument);
    // 0 while no detail dialog is open.
    int32_t GetDetailDialogKey() const;
    void CloseDetailDialog();
    DetailDialog* GetDetailDialog() const { return m_pDetailDialog.get(); }

    // The combat report window (made on first use, kept until closed): the
    // local player's report index of the system, at its preferred size,
    // centred and kept inside the screen.
    void OpenCombatReport(int32_t systemId, int32_t index);
    void CloseCombatReport();
    // A report button: closes the window when it shows that report's
    // battle, otherwise opens that report.
    void ToggleCombatReport(int32_t systemId, int32_t index);
    // Opens the local player's newest report of the battle at the system;
    // false while the player's log has none.
    bool ShowBattleReport(int32_t systemId, int32_t combatId);
    CombatReportWindow* GetCombatReportWindow() const { return m_pCombatReport.get(); }

    // Dialogs the screen shows (its key handler hears keys first in modes 2 and 8).
    void AddOpenDialog(Panel* dialog);
    void RemoveOpenDialog(Panel* dialog);
    const std::vector<Panel*>& GetOpenDialogs() const { return m_OpenDialogs; }
    // The screen's own dialogs (StarMapScreenDialogs.cpp): placed, shown and
    // kept until their close function runs.
    void ShowDialog(MainScreenDialogRecord record);
    void PlaceDialog(MainScreenDialogRecord& record);
    // The standard close function (data: the screen): the record goes and its dialog with it.
    static void CloseDialogRecord(Dialog* dialog, int32_t result, void* screen);
    // Splashes wait, first in first out, and show one at a time while no dialog is up.
    void QueueSplash(MainScreenDialogRecord record);
    void ShowNextSplash();
    const std::deque<MainScreenDialogRecord>& GetPendingSplashes() const { return m_PendingSplashes; }
    const std::vector<MainScreenDialogRecord>& GetDialogRecords() const { return m_DialogRecords; }
    // At most one action dialog: a new one closes the open one first.
    void OpenActionDialog(std::unique_ptr<ShipActionDialog> dialog);
    ShipActionDialog* GetActionDialog() const { return m_pActionDialog; }
    // A move order from the map: at once, or after the route's warnings.
    void MoveFleet(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count);
    void ShowAbandonDialog(StarSystem* system);
    // Client event 35: the rebellion, elimination and game-over splashes.
    void OnTurnResults(const TurnReportEventRecord& results);
    // Orders whose confirmation speech waits, by key; ClearPendingEvents says
    // it (UI event 20) and forgets them.
    void AddPendingEvent(int32_t key, int32_t value);
    void ClearPendingEvents();
    bool HasPendingEvents() const { return m_bEventsPending; }

    // The alliance dialog queue (StarMapScreenAlliances.cpp): client events
    // 26 and 27 and the invitation chat fill it; one dialog opens at a time,
    // invitations first, in modes 2 and 8 while no other dialog is up.
    void QueueAllianceNotice(int32_t kind, int32_t playerId);
    void UpdateAllianceInvitation(const AllianceInvitation& invitation);
    void AddInvitationChat(int32_t invitationId, int32_t playerId, const std::string& text);
    void OnInvitationChat(int32_t invitationId, int32_t playerId, const std::string& text) override
    {
        AddInvitationChat(invitationId, playerId, text);
    }
    void ShowNextAllianceDialog();
    // The notice kind's speech in the other player's voice; the speech event
    // played, -1 for none (one's own action, an unknown player, kind 6).
    int32_t PlayAllianceSpeech(const QueuedAllianceNotice& notice);
    static void InvitationClosed(Dialog* dialog, int32_t result, void* screen);
    static void NoticeClosed(Dialog* dialog, int32_t result, void* screen);
    const std::vector<std::unique_ptr<QueuedAllianceInvitation>>& GetQueuedInvitations() const
    {
        return m_QueuedInvitations;
    }
    const std::deque<QueuedAllianceNotice>& GetQueuedResponses() const { return m_QueuedResponses; }
    const std::deque<QueuedAllianceNotice>& GetQueuedNotices() const { return m_QueuedNotices; }

    // Turn flow.
    void OnClientEvent(int32_t kind, const StrategyEvent* data) override;
    void OnNewTurn();
    void RefreshForNewTurn();
    void RefreshSelection();
    void UpdateEndTurnButton();
    // The end-turn button's click: ends the turn, or takes it back while it can.
    void EndTurn();
    void ShowProcessingPanel(const char* title);
    void SetProcessingPlayer(const StrategyPlayer* player);
    void HideProcessingPanel();
    ProcessingPanel* GetProcessingPanel() const { return m_pProcessingPanel.get(); }

    // IClientScreens.
    void RefreshTurnStart() override { RefreshSelection(); }
    void OnCommMessageAdded(const CommMessage& message) override;
    void OnCommMessageRemoved(int32_t commId) override;
    // A fleet's orders or ships changed: the map draws it anew.
    void RefreshFleet(StarFleet* fleet) override;
    // The rally, defend and attack requests mark their systems on the map.
    void RefreshCommMarkers() override;
    // Told by the application each frame: the map's surface builds pause while a battle exists.
    void SetBattleExists(bool exists) { m_bBattleExists = exists; }
    // The client's system-rates order queued new rates for the system.
    void RefreshSystem(StarSystem* system) override { OnSystemRatesChanged(system); }
    // The open fleet manager's edited layouts become orders.
    void CommitFleetLayout() override;
    // The place the star map has chosen: the selected fleet's, else the
    // selected system or trade sector; null for none.
    StarMapNode* GetSelectedLocation() const;

    // Map options of the current profile (GameOptions DefaultHideFleetLines,
    // DefaultSubdueStars).
    void LoadMapOptions();
    void SaveMapOptions();
    void ToggleFleetLines();
    void ToggleSubdueStars();
    bool AreFleetLinesHidden() const { return m_bFleetLinesHidden; }
    bool AreStarsSubdued() const { return m_bStarsSubdued; }

    // Player colours and dimming (the global functions below answer through these).
    std::array<float, 4> GetPlayerDisplayColor(const StrategyPlayer* player) const;
    bool IsPlayerDimmed(const StrategyPlayer* player) const;
    int32_t SetPlayerDimmed(const StrategyPlayer* player, bool dimmed);
    void SetDimmedPlayers(uint32_t mask) { m_DimmedPlayers = mask; }
    uint32_t GetDimmedPlayers() const { return m_DimmedPlayers; }

    // The hot-key commands of the main screen (ids 5-52): bit 1 enabled, bit 2
    // ticked; other ids are left alone.
    void GetCommandState(int32_t id, uint32_t* state);
    void ExecuteCommand(int32_t id) { RunCommand(id); }
    void RunCommand(int32_t id);
    // The screen bar's buttons for the local player (when made and at every new turn).
    void UpdateScreenBarButtons();
    // The popup of the enabled commands of 47, 50, 0, 48 and 49, in that order.
    void ShowGameMenu();
    CommandMenu* GetGameMenu() const { return m_pGameMenu.get(); }
    // Asks whether to leave the game for the main menu.
    void ShowExitDialog();
    // The save game dialog, 600 x 400 and modal; one at a time.
    void ShowSaveDialog();
    SaveGameDialog* GetSaveDialog() const;
    MessageDialog* GetExitDialog() const { return m_pExitDialog; }

    // Toggles; each sets the matching screen bar button's tick mark.
    void ToggleSensorNet();
    void TogglePolitical(bool on);
    void ToggleTradeMap(bool on);
    void ToggleEnemyNodePaths(bool on);
    void ToggleObjectives(bool on);
    void ToggleRankings(bool on);
    void ToggleAidDialog(bool on, const StrategyPlayer* player);
    void ShowEvents(bool withSound);
    void SetEventsPanelShown(bool shown, bool withSound);
    // The game menu's policy and timers dialogs.
    void ShowAIPolicyDialog();
    void ShowTimersDialog();
    // The surrender dialog over the screen (the diplomacy screen's surrender button).
    void ShowSurrenderDialog();
    void ToggleSlaves(bool on, bool remember);
    bool IsSensorNetShown() const { return m_bSensorNet; }
    bool IsPoliticalShown() const { return m_bPoliticalShown; }
    bool IsTradeMapShown() const { return m_bTradeMap; }
    bool IsEnemyNodePathsShown() const { return m_bEnemyNodePaths; }
    bool IsObjectivesShown() const;
    bool IsRankingsShown() const;
    bool IsAidDialogShown() const;
    IAllianceAidDialog* GetAidDialog() const { return m_pAidDialog.get(); }
    bool IsEventsPanelShown() const;
    bool IsSlavesShown() const;

    // Children.
    StrategyClient& GetClient() const { return m_Client; }
    StarMapView* GetStarMapView() const { return m_pStarMapView.get(); }
    PoliticalMapPanel* GetPoliticalMapView() const { return m_pPoliticalMapView.get(); }
    DesignScreen* GetDesignScreen() const { return m_pDesignScreen.get(); }
    ResearchScreen* GetResearchScreen() const { return m_pResearchScreen.get(); }
    DiplomacyScreen* GetDiplomacyScreen() const { return m_pDiplomacyScreen.get(); }
    BuildScreen* GetBuildScreen() const { return m_pBuildScreen.get(); }
    EmpirePanel* GetEmpirePanel() const { return m_pEmpirePanel.get(); }
    StatisticsPage* GetStatisticsPage() const { return m_pStatisticsPage.get(); }
    StatusBox* GetStatusBox() const { return m_pStatusBox.get(); }
    // Null for a species that keeps no slaves.
    SlaveManagerPanel* GetSlaveManager() const { return m_pSlaveManager.get(); }
    IntelScreen* GetIntelScreen() const { return m_pIntelScreen.get(); }
    // Null without the tutorial option.
    PagedTextPanel* GetPagedTextPanel() const { return m_pPagedTextPanel.get(); }
    EventsPanel* GetEventsPanel() const { return m_pEventsPanel.get(); }
    ObjectivesPanel* GetObjectivesPanel() const { return m_pObjectivesPanel.get(); }
    Panel* GetActiveMapView() const;
    ScreenBar* GetScreenBar() const { return m_pScreenBar.get(); }
    ChatOverlay* GetChatOverlay() const { return m_pChatOverlay.get(); }
    // The screen bar's main button.
    LCRButton* GetEndTurnButton() const { return m_pEndTurnButton; }
    SyncErrorOverlay* GetSyncErrorOverlay() const { return m_pSyncErrorOverlay.get(); }
    FadedEdgePanel* GetFadedEdge() const { return m_pFadedEdge.get(); }
    SystemInfoPanel* GetSystemInfoPanel() const { return m_pSystemInfoPanel.get(); }
    FleetInfoPanel* GetFleetInfoPanel() const { return m_pFleetInfoPanel.get(); }
    RefuelPanel* GetRefuelPanel() const { return m_pRefuelPanel.get(); }
    FleetManager* GetFleetManager() const { return m_pFleetManager.get(); }
    RepairPanel* GetRepairPanel() const { return m_pRepairPanel.get(); }
    TradeScreen* GetTradeScreen() const { return m_pTradeScreen.get(); }
    EventTicker* GetEventTicker() const { return m_pEventTicker.get(); }
    const Rect& GetViewArea() const { return m_ViewArea; }
    int32_t GetLastEventCount() const { return m_LastEventCount; }
    int32_t GetLastTurn() const { return m_LastTurn; }
    // The research and diplomacy screens hear every client event; a later
    // mode's screen (or a recorder) takes the place of the empty one.
    void SetResearchScreen(std::unique_ptr<ResearchScreen> screen);
    void SetDiplomacyScreen(std::unique_ptr<DiplomacyScreen> screen);

    // The end-turn button's captions, read at each use: 0 STRATEGY_END_TURN,
    // 1 STRATEGY_END_TURN_ELIMINATED, 2 STRATEGY_END_TURN_GAMEOVER.
    static const char* GetEndTurnCaption(int32_t which);

private:
    // The report of the battle the event names, toggled.
    void ToggleReportOfEvent(const PlayerEvent& event);
    void LayoutLeftColumn();
    void LeaveModes();
    void EnterMode(int32_t mode, int32_t previous);
    void ShowOverlaysForMode(int32_t mode);
    void ToggleMode(int32_t mode);
    // The screen bar button's tick mark.
    void MarkBarButton(int32_t index, bool ticked);
    bool OnBarButton(int32_t index, bool ticked);
    bool OnEmpirePanelNotify(const MainScreenObjectNotification& note);
    Panel* GetModePanel(int32_t mode) const;
    // Whether the rebel colour swings and a rebel player holds something.
    bool AreRebelsPresent() const;

    IStrategyScreenHost& m_Host;
    uint32_t m_DimmedPlayers = 0;
    ColorPulse m_RebelColour;
    int32_t m_Mode = MODE_STAR_MAP;
    std::unique_ptr<StarMapView> m_pStarMapView;
    std::unique_ptr<PoliticalMapPanel> m_pPoliticalMapView;
    bool m_bPoliticalShown = false;
    bool m_bBattleExists = false;
    Rect m_ViewArea{0, 0, 0, 0};
    std::unique_ptr<SystemInfoPanel> m_pSystemInfoPanel;
    std::unique_ptr<SysInfoButtonBar> m_pSystemButtonBar;
    std::unique_ptr<FleetInfoPanel> m_pFleetInfoPanel;
    std::unique_ptr<EmpireInfoPanel> m_pEmpireInfoPanel;
    std::unique_ptr<DiplomacyScreen> m_pDiplomacyScreen;
    std::unique_ptr<BuildScreen> m_pBuildScreen;
    std::unique_ptr<DesignScreen> m_pDesignScreen;
    std::unique_ptr<ResearchScreen> m_pResearchScreen;
    std::unique_ptr<RefuelPanel> m_pRefuelPanel;
    std::unique_ptr<RepairPanel> m_pRepairPanel;
    std::unique_ptr<StatusBox> m_pStatusBox;
    std::unique_ptr<FleetManager> m_pFleetManager;
    std::unique_ptr<EventTicker> m_pEventTicker;
    std::unique_ptr<EventsPanel> m_pEventsPanel;
    std::unique_ptr<EmpirePanel> m_pEmpirePanel;
    std::unique_ptr<BuildQueue> m_pBuildQueue;
    std::unique_ptr<StatisticsPage> m_pStatisticsPage;
    std::unique_ptr<RankingsPanel> m_pRankingsPanel;
    std::unique_ptr<ObjectivesPanel> m_pObjectivesPanel;
    std::unique_ptr<IAllianceAidDialog> m_pAidDialog;
    std::unique_ptr<FadedEdgePanel> m_pFadedEdge;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    std::unique_ptr<ChatOverlay> m_pChatOverlay;
    std::unique_ptr<CommScreen> m_pCommScreen;
    std::unique_ptr<PagedTextPanel> m_pPagedTextPanel; // only with the tutorial option
    std::unique_ptr<ProcessingPanel> m_pProcessingPanel;
    std::unique_ptr<SlaveManagerPanel> m_pSlaveManager; // only for a slave-keeping species
    std::unique_ptr<IntelScreen> m_pIntelScreen;
    std::unique_ptr<TradeScreen> m_pTradeScreen;
    std::unique_ptr<SyncErrorOverlay> m_pSyncErrorOverlay;
    std::unique_ptr<CombatSetupFrame> m_pCombatSetupFrame; // only while mode 9 shows
    std::unique_ptr<DetailDialog> m_pDetailDialog;         // made on first request
    std::unique_ptr<CombatReportWindow> m_pCombatReport;   // while a report shows
    // The battle of the last turn report whose report waits for the event log.
    int32_t m_PendingReportSystem = 0;
    int32_t m_PendingReportCombat = 0;
    LCRButton* m_pEndTurnButton = nullptr; // the screen bar's main button
    std::vector<Panel*> m_OpenDialogs;
    StrategyClient& m_Client;
    int32_t m_LastEventCount = -1;
    int32_t m_LastTurn = -1;
    StarSystem* m_pSelectedSystem = nullptr;
    StarFleet* m_pSelectedFleet = nullptr;
    TradeSector* m_pSelectedTradeSector = nullptr;
    std::vector<Panel*> m_Graveyard;
    bool m_bFleetLinesHidden = false;
    bool m_bStarsSubdued = false;
    bool m_bSensorNet = false;
    bool m_bTradeMap = false;
    bool m_bEnemyNodePaths = false;
    bool m_bEventsLeftOpen = false;
    bool m_bSlavesLeftOpen = false;
    // Mode 9: what the star map view looked at before, and its area.
    int32_t m_CombatSetupFocusId = -1;
    CombatSetupFactory m_CombatSetupFactory;
    std::unique_ptr<CommandMenu> m_pGameMenu; // made on first use
    ExitGameDialog* m_pExitDialog = nullptr;  // while asking; its record owns it
    // The screen's dialogs and the splashes that wait for their turn.
    std::vector<MainScreenDialogRecord> m_DialogRecords;
    std::deque<MainScreenDialogRecord> m_PendingSplashes;
    ShipActionDialog* m_pActionDialog = nullptr;
    static void CloseActionDialog(Dialog* dialog, int32_t result, void* screen);
    static void CloseExitDialog(Dialog* dialog, int32_t result, void* screen);
    // The open note pads, one per system at most.
    std::vector<NotePanel*> m_NotePanels;
    // The fleet a removal is about, left out of every new choice meanwhile.
    StarFleet* m_pRemovingFleet = nullptr;
    std::map<int32_t, int32_t> m_PendingEvents;
    bool m_bEventsPending = false;
    // The alliance dialog queue.
    std::vector<std::unique_ptr<QueuedAllianceInvitation>> m_QueuedInvitations;
    std::deque<QueuedAllianceNotice> m_QueuedResponses;
    std::deque<QueuedAllianceNotice> m_QueuedNotices;
};

// Whether a click on the event ticker plays its event's sound: more than half
// a second since the last click that did (always the program's first click).
bool TickerSoundDue();

// The player colour the star map draws the player's possessions in; opaque
// white without a screen or a player.
std::array<float, 4> GetPlayerDisplayColor(const StrategyPlayer* player);
bool IsPlayerDimmed(const StrategyPlayer* player);
// For a rebel player every rebel player's bit together; 0 without a screen.
int32_t SetPlayerDimmed(const StrategyPlayer* player, bool dimmed);
void SetDimmedPlayers(uint32_t mask);
StarFleet* GetSelectedFleet();
TradeSector* GetSelectedTradeSector();
