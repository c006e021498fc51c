/*
 * Builds the main strategy screen, owns nearly all its panels, and routes layout, frame updates,
 * keys and map options between them. The constructor makes the panels and then enters star map
 * mode; later calls use most of them without a null check, so they must exist from then on. Each
 * Update first frees closed panels, then refreshes those that read the game, then advances
 * animations and shows waiting splashes and dialogs. The free functions at the end serve callers
 * that hold no screen: they reach the current one through its registration and fall back to a
 * neutral answer when there is none.
 */
#include "game/ui/screens/StarMapScreen.h"
#include "game/defs/SpeciesInfo.h"
#include "game/ui/diplomacy/AllianceAidDialog.h"
#include "game/ui/diplomacy/IntelScreen.h"
#include "game/ui/panels/PagedTextPanel.h"
#include "game/ui/panels/SlaveManagerPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/LocalizedString.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandMenu.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/BalancePulse.h"
#include "game/ui/controls/BarColours.h"
#include "game/ui/controls/ChatOverlay.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/panels/CombatReportWindow.h"
#include "game/ui/panels/EmpireInfoPanel.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EventTicker.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/panels/FleetManager.h"
#include "game/ui/panels/NotePanel.h"
#include "game/ui/panels/RankingsPanel.h"
#include "game/ui/panels/StatisticsPage.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/panels/TradeScreen.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/DesignScreen.h"
#include "game/ui/screens/MainScreenOverlays.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/ProcessingPanel.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/TurnTimerSource.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <algorithm>

DECLARE_LOCALIZED_STRING(s_EndTurn, "STRATEGY_END_TURN");
DECLARE_LOCALIZED_STRING(s_EndTurnEliminated, "STRATEGY_END_TURN_ELIMINATED");
DECLARE_LOCALIZED_STRING(s_EndTurnGameOver, "STRATEGY_END_TURN_GAMEOVER");

namespace {

// The registration of the screen that exists; a StarMapScreen once its
// construction has run (the base registers before the screen is complete).
MainScreenRegistration* s_pCurrent = nullptr;

// Until something writes to these variables, the flash colour is opaque white and the period 0.
// The entries bind them to their key names in the rebellion file, and the constructor hands both
// to the rebel colour, so loaded values have to be in place before a screen is made.
const char kRebellionFile[] = "Data/Strategy/AI/AIRebellion.txt";
float s_RebelFlashColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_RebelFlashPeriod = 0.0f;
GlobalConstEntry s_RebelFlashColourEntry(s_RebelFlashColour, "REBELAI_COLOR_FLASH", ParseConstColor,
                                         kRebellionFile);
GlobalConstEntry s_RebelFlashPeriodEntry(&s_RebelFlashPeriod, "REBELAI_COLOR_FLASH_PERIOD", ParseConstFloat,
                                         kRebellionFile);

// LoadMapOptions and SaveMapOptions share this section and these keys. A changed name makes
// choices saved under the old one go unread.
const char kOptionsSection[] = "GameOptions";
const char kHideFleetLinesKey[] = "DefaultHideFleetLines";
const char kSubdueStarsKey[] = "DefaultSubdueStars";
// Render target, depth buffer and stencil.
constexpr uint32_t kClearAll = 7;
constexpr int32_t kSyncOverlaySize = 200;

// Integer centring: a 400 wide box in an area at x 0 and 1024 wide lands at x 312. A box larger
// than the area gets a negative offset, so 1000 in 800 lands at -100; a caller that needs the
// corner visible has to clamp the result.
Rect CentredIn(int32_t width, int32_t height, const Rect& area)
{
    return Rect{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

// Both null and a child that already has this parent are ignored, so callers may attach a panel
// again without checking whether it is shown.
void AttachChild(Panel* child, Panel* parent)
{
    if (child && child->GetParent() != parent)
        child->SetParent(parent);
}

void DetachChild(Panel* child)
{
    if (child && child->GetParent())
        child->SetParent(nullptr);
}

} // namespace

MainScreenRegistration::MainScreenRegistration()
{
    s_pCurrent = this;
}

// The pointer is cleared only if it still names this object. If a second screen registers before
// the first is destroyed, the first one's destructor leaves the newer registration alone.
MainScreenRegistration::~MainScreenRegistration()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

// The downcast holds only because the registration is a base of the screen. During construction
// this already returns the screen while its panels may still be null, so it must not be used to
// reach them that early.
StarMapScreen* StarMapScreen::GetCurrent()
{
    return static_cast<StarMapScreen*>(s_pCurrent);
}

StarMapScreen::StarMapScreen(StrategyClient& client, IStrategyScreenHost& host)
    : m_Host(host), m_Client(client)
{
    // 2. The screen itself takes no clicks; its children do.
    Panel::SetEnabled(false);
    // 3. Rebels swing between their colour and its flash colour.
    float rebel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Without a configured rebel colour the base stays opaque white.
    if (const std::optional<PlayerColor> colour = StrategyServer::RebelAIColourSetting()) {
        rebel[0] = colour->m_Red;
        rebel[1] = colour->m_Green;
        rebel[2] = colour->m_Blue;
        rebel[3] = colour->m_Alpha;
    }
    m_RebelColour.Set(rebel, s_RebelFlashColour, s_RebelFlashPeriod);
    // 4. Made now, attached by their modes.
    m_pRefuelPanel = std::make_unique<RefuelPanel>(&client);
    m_pRepairPanel = std::make_unique<RepairPanel>(&client);
    m_pEmpirePanel = std::make_unique<EmpirePanel>(client);
    m_pBuildQueue = std::make_unique<BuildQueue>(&client);
    m_pStatisticsPage = std::make_unique<StatisticsPage>();
    // The screen passes itself on while its own constructor is still running. The receiver may
    // keep the pointer, but must not call back yet into panels that are made further down.
    m_pBuildScreen = std::make_unique<BuildScreen>(&client, this);
    m_pDiplomacyScreen = std::make_unique<DiplomacyScreen>(&client);
    m_pCommScreen = std::make_unique<CommScreen>(client);
    // 5. The two map views; the political one stays hidden.
    m_pStarMapView = std::make_unique<StarMapView>(&client, host.GetDrawDevice());
    AttachChild(m_pStarMapView.get(), this);
    m_pStarMapView->SetHudCommands(this);
    m_pPoliticalMapView = std::make_unique<PoliticalMapPanel>(&client, host.GetDrawDevice());
    AttachChild(m_pPoliticalMapView.get(), this);
    m_pPoliticalMapView->SetHidden(true);
    // 6.
    m_pFadedEdge = std::make_unique<FadedEdgePanel>();
    AttachChild(m_pFadedEdge.get(), this);
    SetResizeNotify(true);
    // 7-9.
    m_pSystemButtonBar = std::make_unique<SysInfoButtonBar>();
    m_pSystemInfoPanel = std::make_unique<SystemInfoPanel>(client);
    m_pFleetInfoPanel = std::make_unique<FleetInfoPanel>(&client);
    m_pEmpireInfoPanel = std::make_unique<EmpireInfoPanel>(client);
    AttachChild(m_pEmpireInfoPanel.get(), this);
    m_pRankingsPanel = std::make_unique<RankingsPanel>(client);
    m_pObjectivesPanel = std::make_unique<ObjectivesPanel>();
    // The overlay asks the host through this screen each time the function is called. The lambda
    // holds a bare pointer to the screen, so the overlay must not outlive it.
    m_pSyncErrorOverlay = std::make_unique<SyncErrorOverlay>([this] { return m_Host.IsSyncErrorDetected(); });
    m_pStatusBox = std::make_unique<StatusBox>(client);
    m_pFleetManager = std::make_unique<FleetManager>(&client);
    m_pIntelScreen = std::make_unique<IntelScreen>(client);
    m_pTradeScreen = std::make_unique<TradeScreen>(client);
    // There may be no local player. The slave manager is then not made, the research screen gets a
    // null tree and no home system is selected, which is why each later use of this pointer is
    // tested.
    const StrategyPlayer* local = client.GetLocalPlayer();
    // Only a species that may keep slaves has the slave manager.
    if (local && SpeciesInfo::Get(local->GetSpeciesIndex()).HasTraits2())
        m_pSlaveManager = std::make_unique<SlaveManagerPanel>(client);
    m_pAidDialog = AllianceAidDialog::Create(client);
    // 10.
    AttachChild(m_pSystemButtonBar.get(), this);
    AttachChild(m_pSystemInfoPanel.get(), this);
    AttachChild(m_pTradeScreen.get(), this);
    m_pTradeScreen->SetHidden(true);
    AttachChild(m_pFleetInfoPanel.get(), this);
    m_pFleetInfoPanel->SetHidden(true);
    AttachChild(m_pStatusBox.get(), this);
    m_pEventTicker = std::make_unique<EventTicker>(client);
    AttachChild(m_pEventTicker.get(), this);
    m_pEventsPanel = std::make_unique<EventsPanel>(client);
    // 11. The screen bar: its main button is the end-turn button, made wide
    // enough for each of its captions; the ticker fills its middle.
    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(GetStarMapBarColour(), GetStarMapBarColour() + 4, bar.m_OverlayColor);
    std::copy(GetStarMapBarBackgroundColour(), GetStarMapBarBackgroundColour() + 4, bar.m_BackgroundColor);
    bar.m_MainCaption = s_EndTurn;
    bar.m_AltMainCaptions = {s_EndTurn, s_EndTurnEliminated, s_EndTurnGameOver};
    bar.m_TimerSource = [](float& secondsLeft, float& threshold) {
        TurnTimerSource(&secondsLeft, &threshold);
    };
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    AttachChild(m_pScreenBar.get(), this);
    // The ticker's own drawing comes with the ticker; until then it draws nothing.
    m_pScreenBar->SetMiddlePanel(m_pEventTicker.get(), nullptr, false);
    m_pEndTurnButton = m_pScreenBar->GetMainButton();
    UpdateScreenBarButtons();
    // 13.
    m_pDesignScreen = std::make_unique<DesignScreen>(&client, -1);
    AttachChild(m_pDesignScreen.get(), this);
    m_pResearchScreen = std::make_unique<ResearchScreen>(&client);
    // The tree belongs to the player, not to the screen. This is the one place here that hands it
    // over, so a screen put in later through SetResearchScreen has to bring its own.
    m_pResearchScreen->SetTechTree(local ? local->GetTechTree() : nullptr);
    m_pChatOverlay = std::make_unique<ChatOverlay>();
    if (ClientUI* ui = m_Client.GetClientUI())
        m_pChatOverlay->SetChatLog(&ui->GetChatLog());
    AttachChild(m_pChatOverlay.get(), this);
    m_pEventTicker->SetTurn(client.GetCurrentTurn());
    // 14-15.
    SwitchMode(MODE_STAR_MAP);
    BalancePulse::Get().Reset();
    // 16-17. The panels read the selection; the home system is selected.
    RefreshSelection();
    if (local)
        if (auto* home = dynamic_cast<StarSystem*>(local->m_pHomeSystem)) {
            // Reached only when the home object really is a StarSystem; the cast gives null for a
            // missing home or another kind of object, and the map then starts with no selection
            // from here. Selecting comes after RefreshSelection, so the panels have been through
            // the empty state first.
            SelectSystem(home);
            m_pStarMapView->SetFocusObject(home);
        }
    // 18. Above the earlier children.
    AttachChild(m_pSyncErrorOverlay.get(), this);
    // 19. The tutorial's pages.
    if (host.IsTutorialOn()) {
        m_pPagedTextPanel = std::make_unique<PagedTextPanel>();
        AttachChild(m_pPagedTextPanel.get(), this);
    }
    // 20.
    LoadMapOptions();
}

StarMapScreen::~StarMapScreen()
{
    // Saving comes first, while the host and both option flags are still usable.
    SaveMapOptions();
    // Panels closed since the last Update are still waiting here. No further Update will run for
    // this screen, so they are deleted now.
    for (Panel* panel : m_Graveyard)
        delete panel;
    m_Graveyard.clear();
    // This list holds plain pointers that it does not own, so it is cleared without deleting
    // anything.
    m_OpenDialogs.clear();
    m_pExitDialog = nullptr;
    m_pActionDialog = nullptr;
    m_QueuedInvitations.clear();
    m_QueuedResponses.clear();
    m_QueuedNotices.clear();
    m_DialogRecords.clear();
    m_PendingSplashes.clear();
    for (NotePanel* panel : m_NotePanels)
        delete panel;
    m_NotePanels.clear();
    // Children go first in the order they were made to depend on the view
    // last; detaching keeps the panel tree from reaching a freed child.
    Panel* owned[] = {m_pProcessingPanel.get(), m_pCombatSetupFrame.get(), m_pResearchScreen.get(),
                      m_pChatOverlay.get(),     m_pScreenBar.get(),        m_pEventTicker.get(),
                      m_pEventsPanel.get(),     m_pSystemInfoPanel.get(),  m_pFleetInfoPanel.get(),
                      m_pEmpireInfoPanel.get(), m_pSystemButtonBar.get(),  m_pEmpirePanel.get(),
                      m_pBuildQueue.get(),      m_pStatisticsPage.get(),   m_pTradeScreen.get(),
                      m_pIntelScreen.get(),     m_pFleetManager.get(),     m_pSyncErrorOverlay.get(),
                      m_pStatusBox.get(),       m_pBuildScreen.get(),      m_pDiplomacyScreen.get(),
                      m_pDesignScreen.get(),    m_pPoliticalMapView.get(), m_pStarMapView.get(),
                      m_pFadedEdge.get(),       m_pRankingsPanel.get(),    m_pObjectivesPanel.get(),
                      m_pAidDialog.get(),       m_pSlaveManager.get(),     m_pDetailDialog.get(),
                      m_pRefuelPanel.get(),     m_pRepairPanel.get(),      m_pPagedTextPanel.get()};
    // Several entries can be null, such as the processing panel, the combat setup frame, the slave
    // manager, the detail dialog and the tutorial pages. DetachChild skips those. A new panel that
    // is attached to the screen needs an entry here as well as a reset below.
    for (Panel* panel : owned)
        DetachChild(panel);
    m_pProcessingPanel.reset();
    m_pCombatSetupFrame.reset();
    m_pResearchScreen.reset();
    m_pChatOverlay.reset();
    // The button is a plain pointer obtained from the screen bar, so it is cleared before the bar
    // goes and would otherwise dangle.
    m_pEndTurnButton = nullptr;
    // The bar was given the event ticker as its middle panel by plain pointer, so the bar is freed
    // before the ticker it refers to.
    m_pScreenBar.reset();
    m_pEventTicker.reset();
    m_pEventsPanel.reset();
    m_pSystemInfoPanel.reset();
    m_pFleetInfoPanel.reset();
    m_pEmpireInfoPanel.reset();
    m_pSystemButtonBar.reset();
    m_pEmpirePanel.reset();
    m_pBuildQueue.reset();
    m_pStatisticsPage.reset();
    m_pTradeScreen.reset();
    m_pIntelScreen.reset();
    m_pFleetManager.reset();
    m_pSyncErrorOverlay.reset();
    m_pStatusBox.reset();
    m_pBuildScreen.reset();
    m_pDiplomacyScreen.reset();
    m_pCommScreen.reset();
    m_pDesignScreen.reset();
    m_pPoliticalMapView.reset();
    m_pStarMapView.reset();
    m_pFadedEdge.reset();
    m_pRankingsPanel.reset();
    m_pObjectivesPanel.reset();
    m_pAidDialog.reset();
    m_pSlaveManager.reset();
    m_pDetailDialog.reset();
    m_pCombatReport.reset();
    m_pRefuelPanel.reset();
    m_pRepairPanel.reset();
    m_pPagedTextPanel.reset();
}

// Maps 1 to the eliminated caption and 2 to the game over caption. Any other number, 0 and
// negatives included, gives the normal end-turn text, so the result is never null because of an
// unknown index.
const char* StarMapScreen::GetEndTurnCaption(int32_t which)
{
    switch (which) {
    case 1:
        return s_EndTurnEliminated;
    case 2:
        return s_EndTurnGameOver;
    default:
        return s_EndTurn;
    }
}

Panel* StarMapScreen::GetActiveMapView() const
{
    if (m_bPoliticalShown)
        return m_pPoliticalMapView.get();
    return m_pStarMapView.get();
}

// A null screen is ignored because OnResize and Update use the member without testing it. A real
// one replaces and destroys the previous screen, so pointers to the old one become invalid here.
void StarMapScreen::SetResearchScreen(std::unique_ptr<ResearchScreen> screen)
{
    if (screen)
        m_pResearchScreen = std::move(screen);
}

void StarMapScreen::OnCommMessageAdded(const CommMessage& message)
{
    m_pCommScreen->AddMessage(message);
}

void StarMapScreen::OnCommMessageRemoved(int32_t commId)
{
    m_pCommScreen->RemoveMessage(commId);
}

void StarMapScreen::RefreshFleet(StarFleet* fleet)
{
    m_pStarMapView->OnFleetChanged(fleet);
}

void StarMapScreen::RefreshCommMarkers()
{
    m_pStarMapView->RefreshCommRequests();
}

void StarMapScreen::SetDiplomacyScreen(std::unique_ptr<DiplomacyScreen> screen)
{
    if (screen)
        m_pDiplomacyScreen = std::move(screen);
}

// --- Layout ---

void StarMapScreen::OnResize(const Rect& rect)
{
    const int32_t m = GetPanelSeparation();
    // 1. The bar along the bottom, inset by the separation.
    const int32_t barHeight = m_pScreenBar->GetBarHeight();
    // With a screen at 0,0 of 1024 by 768, a separation of 4 and a bar 40 high, the top is 768 - 4
    // - 40 = 724 and the bar is 1024 - 8 = 1016 wide. The map views, the empire panel and the
    // fleet panel's bottom height are all measured from this top.
    const int32_t barTop = rect.y + rect.height - m - barHeight;
    m_pScreenBar->SetRect(Rect{rect.x + m, barTop, rect.width - 2 * m, barHeight});
    // 2-3. The left column.
    const int32_t columnWidth = m_pSystemInfoPanel->GetPreferredWidth();
    const int32_t empireHeight = m_pEmpireInfoPanel->GetPreferredHeight();
    m_pEmpireInfoPanel->SetRect(Rect{rect.x, rect.y, columnWidth, empireHeight});
    const int32_t buttonsHeight = m_pSystemButtonBar->GetPreferredHeight();
    m_pSystemButtonBar->SetRect(Rect{rect.x, rect.y + empireHeight, columnWidth, buttonsHeight});
    // The column stacks downwards: an empire panel 100 high, buttons 30 high and a separation of 4
    // put the info panel 134 below the screen's top.
    const int32_t infoTop = rect.y + empireHeight + buttonsHeight + m;
    const int32_t infoHeight = m_pSystemInfoPanel->GetPreferredHeight();
    m_pSystemInfoPanel->SetRect(Rect{rect.x, infoTop, columnWidth, infoHeight});
    // The trade screen takes the same place as the system info panel but is 120 taller.
    // LayoutLeftColumn therefore has to ask which of the two is shown before it places what lies
    // below.
    m_pTradeScreen->SetRect(Rect{rect.x, infoTop, columnWidth, infoHeight + 120});
    // 4.
    m_pFleetInfoPanel->SetBottomHeight(rect.x + rect.height + m - barTop);
    // This must follow the lines above, since it reads back the rectangles of the info panel and
    // the trade screen and the fleet panel's bottom height.
    LayoutLeftColumn();
    // 5. The map views take the rest above the bar.
    m_ViewArea =
        Rect{rect.x + columnWidth, rect.y, rect.x + rect.width - (rect.x + columnWidth), barTop - rect.y};
    m_pStarMapView->SetRect(m_ViewArea);
    m_pPoliticalMapView->SetRect(m_ViewArea);
    // 6.
    if (m_pCombatSetupFrame)
        m_pCombatSetupFrame->SetRect(rect);
    // 7.
    m_pFadedEdge->SetRect(Rect{m_ViewArea.x, m_ViewArea.y, m_pFadedEdge->GetEdgeWidth(), m_ViewArea.height});
    // 8.
    const int32_t eventsWidth = m_pEventsPanel->GetPreferredWidth();
    m_pEventsPanel->SetRect(Rect{rect.x + rect.width - eventsWidth - m, rect.y + m, eventsWidth,
                                 m_pEventsPanel->GetPreferredHeight()});
    // 9.
    m_pRefuelPanel->SetRect(
        CentredIn(m_pRefuelPanel->GetRect().width, m_pRefuelPanel->GetRect().height, m_ViewArea));
    // Unlike the dialogs further down, the refuel and repair panels are centred at the size they
    // already have, so a resize moves them without changing their size.
    m_pRepairPanel->SetRect(
        CentredIn(m_pRepairPanel->GetRect().width, m_pRepairPanel->GetRect().height, m_ViewArea));
    // 10.
    m_pEmpirePanel->SetRect(
        Rect{rect.x + columnWidth, rect.y, rect.width - columnWidth, barTop - rect.y - m});
    // 11. The full-screen modes.
    for (Panel* screen :
         {static_cast<Panel*>(m_pFleetManager.get()), static_cast<Panel*>(m_pDesignScreen.get()),
          static_cast<Panel*>(m_pResearchScreen.get()), static_cast<Panel*>(m_pBuildScreen.get()),
          static_cast<Panel*>(m_pDiplomacyScreen.get()), static_cast<Panel*>(m_pIntelScreen.get())})
        screen->SetRect(rect);
    // 12.
    m_pStatusBox->SetRect(Rect{m_ViewArea.x, m_ViewArea.y + m, m_pStatusBox->GetPreferredWidth(),
                               m_pStatusBox->GetPreferredHeight()});
    // 13. Four chat lines just above the view's bottom.
    const int32_t chatHeight = m_pChatOverlay->GetPreferredHeight(m_ViewArea.width);
    // Continuing the example with a 250 wide column, the view is 774 by 724 at x 250. A chat 60
    // high starts at 724 - 4 - 60 = 660 and is 770 wide. The sync overlay is stacked on its top
    // edge, from 660 - 200 = 460, and flush with the view's right side at x 824.
    const Rect chat{m_ViewArea.x, m_ViewArea.y + m_ViewArea.height - m - chatHeight, m_ViewArea.width - m,
                    chatHeight};
    m_pChatOverlay->SetRect(chat);
    // 14.
    m_pSyncErrorOverlay->SetRect(Rect{m_ViewArea.x + m_ViewArea.width - kSyncOverlaySize,
                                      chat.y - kSyncOverlaySize, kSyncOverlaySize, kSyncOverlaySize});
    // 15.
    if (m_pSlaveManager)
        m_pSlaveManager->SetRect(
            CentredIn(m_pSlaveManager->GetPreferredWidth(), m_pSlaveManager->GetPreferredHeight(), rect));
    m_pAidDialog->SetRect(
        CentredIn(m_pAidDialog->GetPreferredWidth(), m_pAidDialog->GetPreferredHeight(), rect));
    if (m_pProcessingPanel)
        m_pProcessingPanel->SetRect(CentredIn(m_pProcessingPanel->GetPreferredWidth(),
                                              m_pProcessingPanel->GetPreferredHeight(0), rect));
    // The screen's own dialogs keep their places.
    for (MainScreenDialogRecord& record : m_DialogRecords)
        PlaceDialog(record);
    // 16. The tutorial's pages at the right, above the ticker's height.
    if (m_pPagedTextPanel) {
        // A quarter of the width and 65 percent of the height, both truncated: 1024 by 768 gives
        // 256 by 499. With a ticker 30 high the bottom is at 738, so the top is 239, and the left
        // edge is 1024 - 256 + 10 = 778.
        const int32_t width = static_cast<int32_t>(rect.width * 0.25);
        const int32_t height = static_cast<int32_t>(rect.height * 0.65);
        const int32_t bottom = rect.y + rect.height - m_pEventTicker->GetRect().height;
        m_pPagedTextPanel->SetRect(Rect{rect.x + rect.width - width + 10, bottom - height, width, height});
    }
}

// Places whatever sits under the upper left panel. It works from the screen's own stored rectangle
// and the panels' current ones, not from arguments, so it can run again when panels are shown or
// hidden, but only after these rectangles have been set.
void StarMapScreen::LayoutLeftColumn()
{
    const int32_t m = GetPanelSeparation();
    const Rect& screen = GetRect();
    Panel* upper = nullptr;
    if (!m_pSystemInfoPanel->IsHidden())
        upper = m_pSystemInfoPanel.get();
    else if (!m_pTradeScreen->IsHidden())
        upper = m_pTradeScreen.get();
    const Rect column = m_pSystemInfoPanel->GetRect();
    // With neither upper panel shown, the fleet panel moves up to where the info panel would
    // begin. The height below is held at 0 or more, because a tall upper panel on a low screen can
    // push the top past the bottom.
    const int32_t top = upper ? upper->GetRect().y + upper->GetRect().height + m : column.y;
    const int32_t bottom = screen.y + screen.height - m_pFleetInfoPanel->GetBottomHeight();
    m_pFleetInfoPanel->SetRect(Rect{column.x, top, column.width, std::max(0, bottom - top)});
    const Rect fleet = m_pFleetInfoPanel->GetRect();
    m_pBuildQueue->SetRect(Rect{fleet.x, fleet.y, fleet.width, std::max(0, fleet.height - m)});
    const int32_t statsWidth = std::min(m_pStatisticsPage->GetPreferredWidth(), fleet.width);
    const int32_t statsHeight = std::min(m_pStatisticsPage->GetPreferredHeight(), fleet.height);
    // The page sits 20 above the bottom unless that would lift it over the fleet panel's top. For
    // a fleet panel from 400 to 700, a page 200 high starts at 480; one that wants 350 is cut to
    // 300, and its top is held at 400 instead of 380.
    const int32_t statsTop = std::max(fleet.y, bottom - 20 - statsHeight);
    m_pStatisticsPage->SetRect(
        Rect{column.x + (column.width - statsWidth) / 2, statsTop, statsWidth, statsHeight});
}

// --- Frame update, drawing and input ---

void StarMapScreen::Update(float frameSeconds)
{
    // 1.
    BalancePulse::Get().Update(frameSeconds);
    m_RebelColour.Update(frameSeconds);
    m_pCommScreen->Update();
    // 2.
    for (Panel* panel : m_Graveyard)
        delete panel;
    // A closed panel stays alive until an Update gets here, so code still running inside the panel
    // when it is queued does not lose its object. Emptying the list is what prevents a second
    // delete on the next frame.
    m_Graveyard.clear();
    // 3. The side panels read the game again only after an event.
    if (m_Client.GetEventCount() != m_LastEventCount) {
        // The counter is compared for difference only, so a count that drops also causes a
        // refresh. It is stored before the refreshes; an event that arrives during them is then
        // noticed on the next frame.
        m_LastEventCount = m_Client.GetEventCount();
        m_pSystemInfoPanel->Refresh();
        m_pFleetInfoPanel->Refresh();
        m_pStatusBox->Refresh();
    }
    // 4. A fleet that left the selected system is no longer selected.
    if (m_pSelectedSystem && m_pSelectedFleet &&
        m_pSelectedFleet->GetLocation() != static_cast<StarMapNode*>(m_pSelectedSystem))
        SelectFleet(nullptr);
    // 5. The client's animations advance by the frame's own time.
    if (ClientUI* ui = m_Client.GetClientUI())
        ui->AdvanceAnimation(frameSeconds);
    // 6.
    m_pStarMapView->SetBattleExists(m_bBattleExists);
    m_pStarMapView->Update(frameSeconds);
    FleetShipList::UpdateShownLists(frameSeconds); // every shown fleet list slides open or shut
    m_pPoliticalMapView->Update(frameSeconds, m_bBattleExists);
    for (MainScreenSidePanel* panel : {static_cast<MainScreenSidePanel*>(m_pSystemInfoPanel.get()),
                                       static_cast<MainScreenSidePanel*>(m_pDesignScreen.get()),
                                       static_cast<MainScreenSidePanel*>(m_pFleetInfoPanel.get()),
                                       static_cast<MainScreenSidePanel*>(m_pEmpireInfoPanel.get()),
                                       static_cast<MainScreenSidePanel*>(m_pResearchScreen.get()),
                                       static_cast<MainScreenSidePanel*>(m_pRefuelPanel.get()),
                                       static_cast<MainScreenSidePanel*>(m_pRepairPanel.get()),
                                       static_cast<MainScreenSidePanel*>(m_pBuildScreen.get()),
                                       static_cast<MainScreenSidePanel*>(m_pEventTicker.get()),
                                       static_cast<MainScreenSidePanel*>(m_pStatusBox.get()),
                                       static_cast<MainScreenSidePanel*>(m_pFleetManager.get())})
        panel->Update();
    // The empire panel is left out of the list above because it is updated only while its mode is
    // on. The panels in that list are updated in every mode and must not be null.
    if (m_Mode == MODE_EMPIRE)
        m_pEmpirePanel->Update();
    // The combat setup answers on its own when its time is up (it may close itself: last).
    if (m_pCombatSetupFrame && m_pCombatSetupFrame->GetCombatSetup())
        m_pCombatSetupFrame->GetCombatSetup()->Update();
    // 7. One waiting splash at a time, then the alliance dialog queue.
    ShowNextSplash();
    ShowNextAllianceDialog();
    UpdateEndTurnButton();
}

void StarMapScreen::Draw()
{
    // The host may have no draw device, in which case nothing is cleared.
    if (DrawDevice* device = m_Host.GetDrawDevice())
        device->Clear(nullptr, kClearAll);
}

// Map input goes to one view only, chosen by the same flag as in GetActiveMapView, so the hidden
// view does not react.
bool StarMapScreen::OnEvent(const InputEvent& event)
{
    if (m_bPoliticalShown)
        return m_pPoliticalMapView->OnEvent(event);
    return m_pStarMapView->OnEvent(event);
}

// Returns null for the star map mode and for unknown modes, since neither has a panel of its own
// here. The combat setup frame can be null as well, so callers have to test the result.
Panel* StarMapScreen::GetModePanel(int32_t mode) const
{
    switch (mode) {
    case MODE_DESIGN:
        return m_pDesignScreen.get();
    case MODE_RESEARCH:
        return m_pResearchScreen.get();
    case MODE_FLEET_MANAGER:
        return m_pFleetManager.get();
    case MODE_BUILD:
        return m_pBuildScreen.get();
    case MODE_REFUEL:
        return m_pRefuelPanel.get();
    case MODE_EMPIRE:
        return m_pEmpirePanel.get();
    case MODE_REPAIR:
        return m_pRepairPanel.get();
    case MODE_COMBAT_SETUP:
        return m_pCombatSetupFrame.get();
    case MODE_DIPLOMACY:
        return m_pDiplomacyScreen.get();
    default:
        return nullptr;
    }
}

// In the other modes the key goes to the mode's panel alone, and a mode without a panel reports it
// as not handled. The star map and diplomacy modes are handled here instead, so the diplomacy
// panel is not sent keys by this method.
bool StarMapScreen::OnKey(const KeyEventData& data)
{
    if (m_Mode != MODE_STAR_MAP && m_Mode != MODE_DIPLOMACY) {
        Panel* panel = GetModePanel(m_Mode);
        return panel && panel->OnKey(data);
    }
    // The newest dialog hears the key first; the screen then looks for Escape.
    if (!m_OpenDialogs.empty())
        m_OpenDialogs.back()->OnKey(data);
    // What the dialog answered is not looked at: Escape still goes on to the steps below after the
    // dialog has had it, and any other key is reported as not handled even if the dialog used it.
    if (data.key != KEY_ESCAPE)
        return false;
    if (data.action == KEY_ACTION_PRESSED || data.action == KEY_ACTION_REPEAT) {
        // One press undoes one thing, in this order: a pending move order, the intel screen, then
        // the diplomacy mode. With a move order pending over the intel screen, the first Escape
        // drops the order and the second hides the screen. The release does nothing but still
        // counts as handled.
        if (m_pStarMapView->GetOrderMode() == StarMapView::ORDER_MOVE)
            m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
        else if (IsIntelShown())
            HideIntelScreen();
        else if (m_Mode == MODE_DIPLOMACY)
            SwitchMode(MODE_STAR_MAP);
    }
    return true;
}

void StarMapScreen::OnActivate()
{
    m_Host.PlayStrategyMusic();
}

// Whether the intel screen is shown is recorded only by its parent: attaching shows it, detaching
// hides it, and IsIntelShown compares the parent. A null player opens it with its current
// selection unchanged.
void StarMapScreen::ShowIntelScreen(const StrategyPlayer* player)
{
    AttachChild(m_pIntelScreen.get(), this);
    if (player)
        m_pIntelScreen->SelectPlayer(player);
}

void StarMapScreen::HideIntelScreen()
{
    DetachChild(m_pIntelScreen.get());
}

bool StarMapScreen::IsIntelShown() const
{
    return m_pIntelScreen->GetParent() == this;
}

// The same key twice opens and then closes the dialog. A different key while it is open reuses the
// existing dialog for the new content and places it again, since the preferred size is read after
// Show.
void StarMapScreen::ToggleDetailDialog(int32_t key, int32_t argument)
{
    if (m_pDetailDialog && m_pDetailDialog->GetKey() == key) {
        CloseDetailDialog();
        return;
    }
    if (!m_pDetailDialog)
        m_pDetailDialog = std::make_unique<DetailDialog>();
    m_pDetailDialog->Show(key, argument);
    AttachChild(m_pDetailDialog.get(), this);
    const Rect& screen = GetRect();
    Rect rect =
        CentredIn(m_pDetailDialog->GetPreferredWidth(), m_pDetailDialog->GetPreferredHeight(), screen);
    // The right edge is limited first and the left edge last, so the left wins for a dialog that
    // is too wide. With 1000 in a screen 800 wide, the centred -100 becomes -200 and then 0. The
    // vertical line does the same for the top.
    rect.x = std::max(screen.x, std::min(rect.x, screen.x + screen.width - rect.width));
    rect.y = std::max(screen.y, std::min(rect.y, screen.y + screen.height - rect.height));
    m_pDetailDialog->SetRect(rect);
}

int32_t StarMapScreen::GetDetailDialogKey() const
{
    return m_pDetailDialog ? m_pDetailDialog->GetKey() : 0;
}

void StarMapScreen::CloseDetailDialog()
{
    // Does nothing when no dialog is open. Otherwise the dialog is destroyed at once and not
    // queued in the graveyard, so this must not be called from code that goes on using the dialog.
    if (!m_pDetailDialog)
        return;
    DetachChild(m_pDetailDialog.get());
    m_pDetailDialog.reset();
}

// The newest dialog is at the back, where OnKey looks for it. Ownership stays with the caller, who
// has to call RemoveOpenDialog before the dialog is freed, or the next key would reach a dead
// pointer.
void StarMapScreen::AddOpenDialog(Panel* dialog)
{
    if (dialog)
        m_OpenDialogs.push_back(dialog);
}

void StarMapScreen::RemoveOpenDialog(Panel* dialog)
{
    // Removes every entry for this dialog, so one that was added twice is gone after a single
    // call. A dialog that is not in the list changes nothing.
    m_OpenDialogs.erase(std::remove(m_OpenDialogs.begin(), m_OpenDialogs.end(), dialog), m_OpenDialogs.end());
}

// --- Map options ---

void StarMapScreen::LoadMapOptions()
{
    const std::string file = m_Host.GetProfileFileName();
    std::string hide;
    std::string subdue;
    if (!file.empty()) {
        ReadIniString(file.c_str(), kOptionsSection, kHideFleetLinesKey, hide, "False");
        ReadIniString(file.c_str(), kOptionsSection, kSubdueStarsKey, subdue, "False");
    }
    // The options are changed through their toggles, so each is compared with the stored value
    // first. An unconditional toggle would switch off an option that is already as wanted.
    if (m_bFleetLinesHidden != IniToBool(hide))
        ToggleFleetLines();
    if (m_bStarsSubdued != IniToBool(subdue))
        ToggleSubdueStars();
}

void StarMapScreen::SaveMapOptions()
{
    // Without a profile file there is nowhere to write, and the choices last only as long as the
    // screen.
    const std::string file = m_Host.GetProfileFileName();
    if (file.empty())
        return;
    WriteIniString(file.c_str(), kOptionsSection, kHideFleetLinesKey, BoolToIniString(m_bFleetLinesHidden));
    WriteIniString(file.c_str(), kOptionsSection, kSubdueStarsKey, BoolToIniString(m_bStarsSubdued));
}

// --- Player colours ---

std::array<float, 4> StarMapScreen::GetPlayerDisplayColor(const StrategyPlayer* player) const
{
    if (!player)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    // Dimming is tested before the rebel colour, so a dimmed rebel is a steady grey and does not
    // flash. The rebel colour is the animated one that Update advances, so callers must ask again
    // each frame to see it move.
    if (IsPlayerDimmed(player))
        return {kDimmedGrey, kDimmedGrey, kDimmedGrey, 1.0f};
    if (player->IsRebelAI()) {
        const float* rebel = m_RebelColour.GetColour();
        return {rebel[0], rebel[1], rebel[2], rebel[3]};
    }
    const PlayerColor& own = player->m_Color;
    return {own.m_Red, own.m_Green, own.m_Blue, own.m_Alpha};
}

bool StarMapScreen::IsPlayerDimmed(const StrategyPlayer* player) const
{
    // One bit per player index: player 3 is tested against 8. The mask with 31 keeps the shift
    // within the 32 bits, which means that index 35 would share the bit of index 3.
    return player && (m_DimmedPlayers & (1u << (player->GetPlayerIndex() & 31))) != 0;
}

// Returns 0 only for a null player. It returns 1 even when the player was already in the wanted
// state, so the result does not tell whether anything changed.
int32_t StarMapScreen::SetPlayerDimmed(const StrategyPlayer* player, bool dimmed)
{
    if (!player)
        return 0;
    uint32_t bits = 1u << (player->GetPlayerIndex() & 31);
    // Rebels dim and light up together.
    if (player->IsRebelAI())
        for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i)
            if (const StrategyPlayer* other = m_Client.GetPlayer(i); other && other->IsRebelAI())
                bits |= 1u << (other->GetPlayerIndex() & 31);
    // With rebels at indices 5 and 7, choosing either gives the bits 0x20 and 0x80, together 0xA0.
    // Dimming turns a mask of 0x02 into 0xA2, and lighting up clears just those two bits and
    // returns it to 0x02.
    if (dimmed)
        m_DimmedPlayers |= bits;
    else
        m_DimmedPlayers &= ~bits;
    // The political layer's colour refresh comes with the political map.
    return 1;
}

// Without a screen each player is white, the same answer the screen gives for a null player.
std::array<float, 4> GetPlayerDisplayColor(const StrategyPlayer* player)
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen ? screen->GetPlayerDisplayColor(player) : std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f};
}

bool IsPlayerDimmed(const StrategyPlayer* player)
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen && screen->IsPlayerDimmed(player);
}

int32_t SetPlayerDimmed(const StrategyPlayer* player, bool dimmed)
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen ? screen->SetPlayerDimmed(player, dimmed) : 0;
}

// With no screen the mask is dropped, not kept for the next one, so a caller that restores dimming
// has to do it after the screen exists.
void SetDimmedPlayers(uint32_t mask)
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->SetDimmedPlayers(mask);
}

StarFleet* GetSelectedFleet()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen ? screen->GetSelectedFleet() : nullptr;
}

TradeSector* GetSelectedTradeSector()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen ? screen->GetSelectedTradeSector() : nullptr;
}

// __FILE__ names the file in which this function is written, so the function has to stay beside
// the strings and constants it registers. Moved elsewhere, it would name another file.
void RegisterStarMapScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
