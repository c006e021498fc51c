// The main screen's modes: SwitchMode with its leave and enter steps, the
// combat setup of mode 9 and the small entry points that lead into a mode.
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/PanelManager.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/ui/diplomacy/AllianceAidDialog.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/diplomacy/IntelScreen.h"
#include "game/ui/controls/ChatOverlay.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/panels/EmpireInfoPanel.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/panels/FleetInfoPanel.h"
#include "game/ui/panels/RankingsPanel.h"
#include "game/ui/panels/SlaveManagerPanel.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/panels/SupportPanel.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/CombatSetupFrame.h"
#include "game/ui/screens/DesignScreen.h"
#include "game/ui/screens/MainScreenOverlays.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StarMapScreen.h"

#include "game/ui/panels/FleetManager.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <vector>

namespace {

// The local player's turn state while the host asks which encounters to fight.
constexpr int32_t kQueryingTurnState = 1;

bool IsAttachedTo(const Panel* panel, const Panel* parent)
{
    // The null test comes first, so a panel that does not exist simply counts as not attached and
    // callers can pass the result of get() unchecked.
    return panel && panel->GetParent() == parent;
}

void DetachPanel(Panel* panel)
{
    // A null panel or one without a parent is passed over, which lets LeaveModes call this for
    // panels that may not be showing.
    if (panel && panel->GetParent())
        panel->SetParent(nullptr);
}

PanelManager* GetPanels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : nullptr;
}

} // namespace

StarMapNode* StarMapScreen::FindNode(int32_t networkId) const
{
    NetworkIDMap* ids = m_Client.GetNetworkIDMap();
    // Negative ids stop here, before the cast to unsigned. Otherwise -1, which
    // m_CombatSetupFocusId holds for "no focus", would be looked up as 4294967295.
    if (!ids || networkId < 0)
        return nullptr;
    // An id that belongs to some other kind of object also gives null, so callers have one result
    // to test.
    return dynamic_cast<StarMapNode*>(ids->Find(static_cast<uint32_t>(networkId)));
}

void StarMapScreen::ShowEventView(int32_t turn, int32_t index)
{
    StrategyPlayer* local = m_Client.GetLocalPlayer();
    const PlayerEventTurn* bucket = local && turn >= 0 ? local->m_Events.FindTurn(turn) : nullptr;
    // With three events in the turn, indexes 0 to 2 pass. The bucket is tested first because a
    // negative turn or a missing local player leaves it null.
    if (!bucket || index < 0 || index >= static_cast<int32_t>(bucket->m_Events.size())) {
        LogWarningLevel(2, "StarMapScreen: No event %d of turn %d to show.\n", index, turn);
        return;
    }
    // The combat setup mode opens only with a turn's encounters.
    const int32_t action = bucket->m_Events[size_t(index)].m_Action;
    // The event's action is used unchanged as a mode number, so this test depends on the order of
    // the mode constants. A mode added between the two bounds becomes reachable from events.
    if (action < MODE_DESIGN || action >= MODE_COMBAT_SETUP || action == MODE_STAR_MAP) {
        LogWarningLevel(2, "StarMapScreen: Event %d of turn %d has no screen to show (action %d).\n", index,
                        turn, action);
        return;
    }
    SwitchMode(action);
}

void StarMapScreen::LeaveEventView()
{
    SwitchMode(MODE_STAR_MAP);
}

// Switching to the current mode is not a no-op: dialogs stay open, but the leave and enter steps
// run again. The numbered steps depend on their order, since everything old is taken down before
// the new mode's panels are attached.
void StarMapScreen::SwitchMode(int32_t mode)
{
    if (mode < MODE_DESIGN || mode > MODE_COMBAT_SETUP)
        return;
    // 1. The host waits for the player's choice of encounters.
    if (m_pCombatSetupFrame && !m_pCombatSetupFrame->IsDone()) {
        // Nothing has been changed yet, so a refused switch keeps the mode, the dialogs and the
        // attached panels as they were.
        LogWarningLevel(2, "SwitchMode:  Trying to change modes while combat setup dialog is open.\n");
        return;
    }
    // 2. Dialogs close with 0 only when the mode changes; their close functions run later.
    if (mode != m_Mode) {
        // The loop runs over a copy, so its iterators stay valid even if closing a dialog alters
        // m_OpenDialogs.
        const std::vector<Panel*> open = m_OpenDialogs;
        for (Panel* panel : open)
            if (auto* dialog = dynamic_cast<Dialog*>(panel))
                dialog->Close(0);
    }
    // 3.
    const int32_t previous = m_Mode;
    // From here on m_Mode names the new mode although the old panels are still attached. The old
    // value survives only in previous, which EnterMode needs to tell whether the build screen was
    // reached from the design screen.
    m_Mode = mode;
    if (PanelManager* panels = GetPanels(); panels && panels->GetPopup())
        panels->SetPopup(nullptr, nullptr);
    // 4-5.
    LeaveModes();
    ShowOverlaysForMode(mode);
    // 6. The fleet manager hands its first picked fleet back to the map.
    if (IsAttachedTo(m_pFleetManager.get(), this)) {
        m_pFleetManager->OnLeave();
        // The picks come as ids and are resolved through FindNode, so a fleet that is gone gives
        // null and leaves the selection alone. With picks 12 and 7, fleet 12 is selected.
        const std::vector<int32_t> picked = m_pFleetManager->GetSelectedFleetIds();
        if (!picked.empty())
            if (auto* fleet = dynamic_cast<StarFleet*>(FindNode(picked.front())))
                SelectFleet(fleet);
        // The location is cleared only after SelectFleet, because SelectFleet passes the fleet on
        // to a fleet manager that is still attached.
        m_pFleetManager->SetLocation(nullptr);
        DetachPanel(m_pFleetManager.get());
        RefreshSelection();
    }
    // 7. The combat setup goes; the map views get their area and focus back.
    if (m_pCombatSetupFrame) {
        // Only a finished frame gets this far, as the check at the top turns back the rest. It is
        // detached before it is destroyed, so the screen keeps no dead child.
        DetachPanel(m_pCombatSetupFrame.get());
        m_pCombatSetupFrame.reset();
        m_pStarMapView->SetRect(m_ViewArea);
        m_pPoliticalMapView->SetRect(m_ViewArea);
        // The focus was kept as an id, not a pointer, because the object may have left the game
        // during the setup. In that case the view's focus is not touched.
        if (StarMapNode* node = FindNode(m_CombatSetupFocusId))
            m_pStarMapView->SetFocusObject(node);
        m_CombatSetupFocusId = -1;
    }
    // 8-9.
    EnterMode(mode, previous);
    // Set a second time after the enter step, so the overlays end up as the mode demands whatever
    // that step did to them.
    ShowOverlaysForMode(mode);
    // 10.
    if (mode == MODE_FLEET_MANAGER && !IsAttachedTo(m_pFleetManager.get(), this)) {
        m_pFleetManager->SetParent(this);
        m_pFleetManager->SetRect(GetRect());
        // Read after the picked fleet was selected above, so re-entering this mode opens the
        // manager at that fleet's place.
        m_pFleetManager->SetLocation(GetSelectedLocation());
        m_pFleetManager->OnEnter();
        if (PanelManager* panels = GetPanels())
            panels->SetFocus(m_pFleetManager.get());
    }
    if (mode == MODE_COMBAT_SETUP && !m_pCombatSetupFrame) {
        const StarMapNode* focus = m_pStarMapView->GetFocusObject();
        m_CombatSetupFocusId = focus ? static_cast<int32_t>(focus->GetID()) : -1;
        // Without a factory the frame receives a null setup.
        std::unique_ptr<CombatSetup> setup = m_CombatSetupFactory ? m_CombatSetupFactory(*this) : nullptr;
        m_pCombatSetupFrame = std::make_unique<CombatSetupFrame>(*this, std::move(setup));
        m_pCombatSetupFrame->SetParent(this);
        m_pCombatSetupFrame->SetRect(GetRect());
        m_Host.FlashWindow();
    }
    // The first group covers both map views. In the other modes exactly one of the two is visible,
    // chosen by m_bPoliticalShown, so refuel, repair, diplomacy and combat setup keep a map behind
    // them.
    switch (mode) {
    case MODE_DESIGN:
    case MODE_RESEARCH:
    case MODE_FLEET_MANAGER:
    case MODE_BUILD:
    case MODE_EMPIRE:
        m_pStarMapView->SetHidden(true);
        m_pPoliticalMapView->SetHidden(true);
        break;
    default:
        m_pStarMapView->SetHidden(m_bPoliticalShown);
        m_pPoliticalMapView->SetHidden(!m_bPoliticalShown);
        break;
    }
}

// Each panel's own state is tested instead of the previous mode, so the leave calls go only to
// screens that were really up. The fleet manager and the combat setup are not handled here;
// SwitchMode takes them down itself.
void StarMapScreen::LeaveModes()
{
    if (IsAttachedTo(m_pEmpirePanel.get(), this)) {
        // The empire panel is told while still attached, whereas the design, research, diplomacy
        // and build screens are detached first and told afterwards.
        m_pEmpirePanel->OnPageHidden();
        DetachPanel(m_pEmpirePanel.get());
    }
    if (IsAttachedTo(m_pDesignScreen.get(), this)) {
        DetachPanel(m_pDesignScreen.get());
        m_pDesignScreen->OnLeave();
    }
    if (IsAttachedTo(m_pResearchScreen.get(), this)) {
        DetachPanel(m_pResearchScreen.get());
        m_pResearchScreen->OnDeactivate();
        // Inside the attachment test, so that switches between other modes do not start the
        // strategy music again.
        m_Host.PlayStrategyMusic();
    }
    for (SupportPanel* panel :
         {static_cast<SupportPanel*>(m_pRefuelPanel.get()), static_cast<SupportPanel*>(m_pRepairPanel.get())})
        if (!panel->IsHidden()) {
            // Support panels are hidden, not detached, which is why EnterMode looks at IsHidden as
            // well as the parent. Once deactivated, they no longer receive selection changes from
            // SelectFleet, and the fleet pointer is dropped.
            panel->SetHidden(true);
            panel->Deactivate();
            panel->SetFleet(nullptr);
        }
    if (IsAttachedTo(m_pDiplomacyScreen.get(), this)) {
        DetachPanel(m_pDiplomacyScreen.get());
        m_pDiplomacyScreen->OnDeactivate();
    }
    DetachPanel(m_pIntelScreen.get());
    if (IsAttachedTo(m_pBuildScreen.get(), this)) {
        DetachPanel(m_pBuildScreen.get());
        m_pBuildScreen->Close();
    }
    m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
    // Their left-open memory stays for the return to the star map.
    DetachPanel(m_pAidDialog.get());
    DetachPanel(m_pRankingsPanel.get());
    DetachPanel(m_pObjectivesPanel.get());
    DetachPanel(m_pEventsPanel.get());
    m_pFleetInfoPanel->SetHidden(true);
    DetachPanel(m_pSlaveManager.get());
}

void StarMapScreen::ShowOverlaysForMode(int32_t mode)
{
    const bool shown = mode == MODE_STAR_MAP;
    m_pSyncErrorOverlay->SetHidden(!shown);
    m_pStatusBox->SetHidden(!shown);
    m_pChatOverlay->SetHidden(!shown);
}

// Expects LeaveModes to have run already. The fleet manager and combat setup fall to the default
// case because SwitchMode attaches them afterwards.
void StarMapScreen::EnterMode(int32_t mode, int32_t previous)
{
    switch (mode) {
    case MODE_DESIGN:
        m_pDesignScreen->SetParent(this);
        m_pDesignScreen->OnEnter();
        break;
    case MODE_RESEARCH:
        m_pResearchScreen->SetParent(this);
        // The research screen's own music follows; the strategy cue stops with the research screens.
        m_pResearchScreen->OnActivate();
        break;
    case MODE_STAR_MAP:
        if (PanelManager* panels = GetPanels())
            panels->SetFocus(this);
        // LeaveModes hid this panel, so it has to be brought back here, but only if there is a
        // fleet to show.
        m_pFleetInfoPanel->SetHidden(m_pSelectedFleet == nullptr);
        if (m_bEventsLeftOpen)
            m_pEventsPanel->SetParent(this);
        if (m_bSlavesLeftOpen && m_pSlaveManager && !IsAttachedTo(m_pSlaveManager.get(), this)) {
            m_pSlaveManager->SetSystem(m_pSelectedSystem);
            m_pSlaveManager->SetParent(this);
            const Rect& rect = GetRect();
            const int32_t width = m_pSlaveManager->GetPreferredWidth();
            const int32_t height = m_pSlaveManager->GetPreferredHeight();
            // Centres the panel at its preferred size: in a screen 1024 wide starting at 0, a
            // panel 400 wide gets x = (1024 - 400) / 2 = 312. A panel larger than the screen would
            // stick out equally on both sides.
            m_pSlaveManager->SetRect(
                Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height});
        }
        break;
    case MODE_BUILD:
        m_pBuildScreen->SetParent(this);
        // The system is set before Open, the same order SelectSystem uses when it reopens the
        // screen for another system.
        m_pBuildScreen->SetSystem(m_pSelectedSystem);
        m_pBuildScreen->Open();
        // The design screen is already detached by now but still exists, so its page can be read
        // and carried over.
        if (previous == MODE_DESIGN)
            m_pBuildScreen->SelectDesignPage(m_pDesignScreen->GetDesignPage());
        break;
    case MODE_REFUEL:
    case MODE_REPAIR: {
        // The casts give both branches one common type, which the conditional operator needs for
        // two different panel classes.
        SupportPanel* panel = mode == MODE_REFUEL ? static_cast<SupportPanel*>(m_pRefuelPanel.get())
                                                  : static_cast<SupportPanel*>(m_pRepairPanel.get());
        if (panel->IsHidden() || panel->GetParent() != this) {
            panel->SetParent(this);
            panel->SetHidden(false);
            // An own system chosen alone: the panel works on the system.
            if (m_pSelectedFleet)
                panel->SetFleet(m_pSelectedFleet);
            else
                panel->SetLocation(m_pSelectedSystem);
            // Activated last, once it has its fleet or system. From then on SelectFleet keeps it
            // in step with the selection.
            panel->Activate();
        }
        break;
    }
    case MODE_EMPIRE:
        m_pEmpirePanel->SetParent(this);
        m_pEmpirePanel->OnPageShown();
        break;
    case MODE_DIPLOMACY:
        m_pDiplomacyScreen->SetParent(this);
        m_pDiplomacyScreen->OnActivate();
        break;
    default:
        break;
    }
}

bool StarMapScreen::OpenCombatSetup()
{
    // A finished frame also counts: it stays until the next mode switch removes it, and until then
    // this returns false.
    if (m_pCombatSetupFrame) {
        LogWarning("CombatSetup dialog is already being displayed.\n");
        return false;
    }
    // The host asks only players whose turn state is querying: as this
    // machine's game state holds it, set by the turn that found the
    // encounters (the client's copy of the player is not told of it then).
    if (m_Host.GetGameTurnState(m_Client.GetPlayerId()) != kQueryingTurnState)
        return false;
    // No frame exists at this point, so SwitchMode cannot refuse, and true means that the setup
    // frame was created.
    SwitchMode(MODE_COMBAT_SETUP);
    return true;
}

void StarMapScreen::ToggleFleetMoveMode()
{
    m_pStarMapView->ToggleMoveMode();
}

void StarMapScreen::ShowRefuel()
{
    // LeaveModes ends the order mode too, but SwitchMode may return before reaching it while a
    // combat setup is open. Here the order ends in either case.
    m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
    SwitchMode(MODE_REFUEL);
}

void StarMapScreen::ShowRepair()
{
    m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
    SwitchMode(MODE_REPAIR);
}

void StarMapScreen::ShowResearch()
{
    m_pStarMapView->SetOrderMode(StarMapView::ORDER_NONE);
    SwitchMode(MODE_RESEARCH);
}

void StarMapScreen::CenterViewOn(const Vec3& position, bool switchMode)
{
    // The political map's camera comes with the political map; the star map
    // view is the one that turns.
    m_pStarMapView->SetFocusObject(nullptr);
    m_pStarMapView->SetTargetPoint(position);
    if (switchMode)
        SwitchMode(MODE_STAR_MAP);
}

void StarMapScreen::CenterViewOnObject(StarMapNode* object, bool switchMode)
{
    // A null object leaves the focus as it is, yet the mode switch below still takes place.
    if (object)
        m_pStarMapView->SetFocusObject(object);
    if (switchMode)
        SwitchMode(MODE_STAR_MAP);
}

void StarMapScreen::CenterViewOnId(int32_t networkId, bool switchMode)
{
    // Unlike a null object in CenterViewOnObject, an unknown id does nothing at all, not even the
    // mode switch.
    if (StarMapNode* node = FindNode(networkId))
        CenterViewOnObject(node, switchMode);
}

// --- The fleet manager's place and its layouts ---

StarMapNode* StarMapScreen::GetSelectedLocation() const
{
    // The fleet's place wins over the selected system, and the system over the trade sector. A
    // fleet in transit has no location, so the choice falls through to the system; with nothing
    // selected the result is null.
    if (m_pSelectedFleet && m_pSelectedFleet->GetLocation())
        return m_pSelectedFleet->GetLocation();
    if (m_pSelectedSystem)
        return m_pSelectedSystem;
    return m_pSelectedTradeSector;
}

void StarMapScreen::CommitFleetLayout()
{
    // Layouts are committed only while the fleet manager is on screen; at other times the call
    // does nothing.
    if (IsAttachedTo(m_pFleetManager.get(), this))
        m_pFleetManager->CommitLayouts();
}
