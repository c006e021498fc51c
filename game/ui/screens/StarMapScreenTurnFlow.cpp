// The main screen through the turns: the client's events, the new-turn
// refresh, the selection refresh, the end-turn button and the processing
// notice.
#include "engine/ui/LCRButton.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/BalancePulse.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/diplomacy/AllianceAidDialog.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/diplomacy/IntelScreen.h"
#include "game/ui/panels/EventTicker.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/ProcessingPanel.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <string>

namespace {

const char* EndTurnLabel(const char* label)
{
    return label ? label : "";
}

} // namespace

void StarMapScreen::OnClientEvent(int32_t kind, const StrategyEvent* data)
{
    // The case for a kind runs first, then the research and diplomacy screens get the event too,
    // including kinds that fall to the default. Both therefore see the state this screen has
    // already updated.
    switch (kind) {
    case SEFleetDeleted:
        // dynamic_cast gives null for null data or for another record type, so the removal step is
        // skipped then, while the fleet panel still hears of the event.
        if (const auto* record = dynamic_cast<const ObjectEventRecord*>(data))
            OnFleetRemoved(dynamic_cast<StarFleet*>(record->m_pObject));
        m_pFleetInfoPanel->OnClientEvent(kind, data);
        break;
    case SEShipRemoved:
        if (const auto* record = dynamic_cast<const ObjectEventRecord*>(data))
            OnShipRemoved(dynamic_cast<StarShip*>(record->m_pObject));
        m_pFleetInfoPanel->OnClientEvent(kind, data);
        break;
    case SEAllianceNotify:
        if (const auto* notice = dynamic_cast<const AllianceNoticeEventRecord*>(data))
            if (const auto* message = dynamic_cast<const SNMAllianceNotify*>(notice->m_pMessage))
                QueueAllianceNotice(message->m_Kind, message->m_OtherId);
        break;
    case SEAllianceInviteProgress:
        // Each cast is tested before the next, so a wrong record, message or invitation type ends
        // the case quietly. The message keeps ownership of the invitation; only a reference is
        // passed on.
        if (const auto* notice = dynamic_cast<const AllianceNoticeEventRecord*>(data))
            if (const auto* progress = dynamic_cast<const SNMAllianceInviteProgress*>(notice->m_pMessage))
                if (const auto* invitation =
                        dynamic_cast<const AllianceInvitation*>(progress->m_pInvitation.get()))
                    UpdateAllianceInvitation(*invitation);
        break;
    case SEAllianceUpdate:
        m_pDiplomacyScreen->Refresh();
        break;
    case SEForceEndTurn:
        UpdateEndTurnButton();
        break;
    case SETurnReport:
        if (const auto* results = dynamic_cast<const TurnReportEventRecord*>(data))
            OnTurnResults(*results);
        break;
    case SETurnStart:
        OnNewTurn();
        break;
    default:
        break;
    }
    m_pResearchScreen->OnClientEvent(kind, data);
    m_pDiplomacyScreen->OnClientEvent(kind, data);
}

// Without a local player the turn is not recorded, but the refresh still runs. A battle report
// held back earlier comes last, because RefreshForNewTurn switches to the star map mode.
void StarMapScreen::OnNewTurn()
{
    if (const StrategyPlayer* local = m_Client.GetLocalPlayer())
        m_Host.RecordTurnPlayed(m_Client.m_GameID, local->GetSpeciesIndex());
    RefreshForNewTurn();
    // A combat id of 0 means no report is waiting. Both ids are cleared after showing, so the next
    // turn does not show the same report again.
    if (m_PendingReportCombat != 0) {
        ShowBattleReport(m_PendingReportSystem, m_PendingReportCombat);
        m_PendingReportSystem = m_PendingReportCombat = 0;
    }
}

void StarMapScreen::RefreshForNewTurn()
{
    // 1. A capability gained this turn adds its bar button.
    UpdateScreenBarButtons();
    // Stored before the panels refresh; the event ticker is given this same value near the end.
    m_LastTurn = m_Client.GetCurrentTurn();
    // 2. The political layer and map (rebuilt now while shown, else when next
    // shown); 3. the diplomacy screen takes in the newly discovered players.
    m_pStarMapView->Refresh();
    m_pDiplomacyScreen->OnNewTurn();
    if (m_bPoliticalShown)
        m_pPoliticalMapView->RebuildAll();
    else
        m_pPoliticalMapView->MarkStale();
    m_pIntelScreen->Refresh();
    m_pAidDialog->RefreshPlayers();
    // 4. The objectives come with the scenario panels.
    // 5.
    BalancePulse::Get().Reset();
    m_Host.FlashWindow();
    // 6. The selection reconciles with the panels that show it.
    SwitchMode(MODE_STAR_MAP);
    // Has to come before the lines below, which read m_pSelectedSystem for the button bar. With no
    // system selected the bar is told that it is not an owned one.
    ReconcileSelection();
    // 7.
    m_pSystemInfoPanel->Refresh();
    m_pSystemButtonBar->SetOwnedSystem(m_pSelectedSystem &&
                                       m_pSelectedSystem->GetOwner() == m_Client.GetLocalPlayer());
    m_pEventTicker->SetTurn(m_LastTurn);
    // 8-9. The events panel and the status box refill with their own code.
}

void StarMapScreen::RefreshSelection()
{
    // The rebel flashing of the political layer comes with the political map.
    m_pStarMapView->Refresh();
    // Only one selection is made again, in the order fleet, trade sector, system. A selected fleet
    // therefore wins even when a system is selected too.
    if (m_pSelectedFleet)
        SelectFleet(m_pSelectedFleet);
    else if (m_pSelectedTradeSector)
        SelectTradeSector(m_pSelectedTradeSector, false);
    else if (m_pSelectedSystem)
        SelectSystem(m_pSelectedSystem);
}

// The first matching state decides: turn not ended gives caption 0, enabled; a game result gives
// caption 2, disabled; an eliminated player gives caption 1, disabled; time left gives the
// seconds, enabled; otherwise caption 0, disabled.
void StarMapScreen::UpdateEndTurnButton()
{
    LCRButton& button = *m_pEndTurnButton;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!m_Client.HasEndedTurn()) {
        button.SetCaption(GetEndTurnCaption(0));
        SetButtonEnabled(button, true);
        return;
    }
    if (m_Client.HasGameResult()) {
        button.SetCaption(GetEndTurnCaption(2));
        SetButtonEnabled(button, false);
        return;
    }
    if (local && local->IsEliminated()) {
        button.SetCaption(GetEndTurnCaption(1));
        SetButtonEnabled(button, false);
        return;
    }
    const float left = m_Client.GetTurnTimeLeft();
    // kNoTimeLimit is ruled out by name so that the marker is not shown as a countdown.
    if (left > 0.0f && left != StrategyClient::kNoTimeLimit) {
        button.SetCaption(std::to_string(ScreenBar::CountdownSeconds(left)));
        SetButtonEnabled(button, true);
        return;
    }
    button.SetCaption(GetEndTurnCaption(0));
    SetButtonEnabled(button, false);
}

void StarMapScreen::ShowProcessingPanel(const char* title)
{
    // Assigning to the smart pointer destroys a panel still there from an earlier call.
    m_pProcessingPanel = std::make_unique<ProcessingPanel>(m_Client, EndTurnLabel(title));
    m_pProcessingPanel->SetParent(this);
    m_pProcessingPanel->SetPopup(true);
    const Rect& rect = GetRect();
    const int32_t width = m_pProcessingPanel->GetPreferredWidth();
    const int32_t height = m_pProcessingPanel->GetPreferredHeight(0);
    // Centres the panel: in a screen 800 wide at x 0, a panel 300 wide lands at x 250. An odd
    // remainder loses its half to integer division.
    m_pProcessingPanel->SetRect(
        Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height});
    m_Host.RenderNow();
}

void StarMapScreen::SetProcessingPlayer(const StrategyPlayer* player)
{
    // Progress that arrives while no panel is up is dropped without drawing.
    if (!m_pProcessingPanel)
        return;
    m_pProcessingPanel->SetPlayer(player);
    m_Host.RenderNow();
}

void StarMapScreen::HideProcessingPanel()
{
    // The panel leaves its parent before it is destroyed, so the screen is not left holding a dead
    // child. Calling this with no panel does nothing.
    if (m_pProcessingPanel)
        m_pProcessingPanel->SetParent(nullptr);
    m_pProcessingPanel.reset();
}
