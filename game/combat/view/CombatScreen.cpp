#include "game/combat/view/CombatScreen.h"

#include "game/ui/controls/BarColours.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/fx/OrbitCamera.h"
#include "engine/ui/CommandMenu.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/munitions/RiderBase.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/BattleCameraController.h"
#include "game/combat/view/BattleResultSpeech.h"
#include "game/combat/view/BattleView.h"
#include "game/combat/view/CombatHUDBar.h"
#include "game/combat/view/FleetCommandPanel.h"
#include "game/combat/view/NoHUD.h"
#include "game/combat/view/SelectionCommandPanel.h"
#include "game/combat/view/SensorHUD.h"
#include "game/combat/view/WeaponControlPanel.h"
#include "game/defs/SharedLabels.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/StockUIStyles.h"

#include <strings.h>

#include <algorithm>

DECLARE_LOCALIZED_STRING(s_QuitText, "STRATDLG_TEXT_QUITTOMAINMENU");

namespace {

double ClockNow()
{
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    return clock ? clock->GetTotalSeconds() : 0.0;
}

MessageDialogDesc DialogDesc(const std::string& text, bool twoButtons)
{
    MessageDialogDesc desc;
    std::copy(GetStarMapBarColour(), GetStarMapBarColour() + 4, desc.m_BorderColor);
    std::copy(GetStarMapBarBackgroundColour(), GetStarMapBarBackgroundColour() + 4, desc.m_FillColor);
    desc.m_Text = text;
    desc.m_bTwoButtons = twoButtons;
    return desc;
}

} // namespace

void RegisterCombatScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

// Closing the result with Cancel (or Escape) lets a paused battle go on.
class CombatScreen::ResultDialog : public MessageDialog {
public:
    ResultDialog(const MessageDialogDesc& desc, GameCombatSim* battle)
        : MessageDialog(desc), m_pBattle(battle)
    {
    }
    bool OnCancel() override
    {
        if (m_pBattle)
            m_pBattle->SetPaused(false);
        return true;
    }

private:
    GameCombatSim* m_pBattle = nullptr;
};

// The stance rows follow the selection.
class CombatScreen::StanceRefresher : public SelectionListener {
public:
    explicit StanceRefresher(CombatScreen& screen) : m_Screen(screen) {}
    void OnSelectionChanged(int32_t flag) override { m_Screen.RefreshStanceButtons(); }
    void OnTargetOrdered(Actor* target, int32_t shipCount) override {}

private:
    CombatScreen& m_Screen;
};

// The camera follows whatever the focus tracker holds.
class CombatScreen::FocusFollower : public FocusListener {
public:
    explicit FocusFollower(CombatScreen& screen) : m_Screen(screen) {}
    void OnFocusChanged(int32_t flag) override
    {
        m_Screen.m_pCameraController->SetFollowTarget(m_Screen.m_FocusTracker.GetFocusActor(), flag != 0);
    }

private:
    CombatScreen& m_Screen;
};

CombatScreen::CombatScreen(GameCombatSim* battle, const std::string& sessionName, bool createViews)
    : m_pBattle(battle), m_Selection(battle), m_LocationName(sessionName)
{
    // The battle owns its screen: the application shows it but never deletes it.
    SetRetireOnReplace(false);
    m_Camera.SetProjection(kFov, 4.0f / 3.0f, 1.0f, 1000.0f);
    ICombatSessionLinks& links = GetCombatSessionLinks();
    const std::string profile = links.GetProfileFileName();
    if (!profile.empty()) {
        // Written back so that the profile shows the option afterwards.
        std::string overlay;
        ReadIniString(profile.c_str(), "GameOptions", "DefaultShowTacticalOverlay", overlay, "True");
        WriteIniString(profile.c_str(), "GameOptions", "DefaultShowTacticalOverlay", overlay);
        m_bShowTacticalOverlay = strcasecmp(overlay.c_str(), "True") == 0;
    }
    m_pCameraRig = std::make_unique<OrbitCameraController>(&m_Camera, nullptr);
    m_pCameraController =
        std::make_unique<BattleCameraController>(m_pCameraRig.get(), &m_Camera, battle, this);
    m_pFocusFollower = std::make_unique<FocusFollower>(*this);
    m_FocusTracker.AddListener(m_pFocusFollower.get());
    if (createViews) {
        SetViewSlot(CombatView::VIEW_CINEMATIC, std::make_unique<NoHUD>(this));
        SetViewSlot(CombatView::VIEW_TACTICAL, std::make_unique<BattleView>(this));
        SetViewSlot(CombatView::VIEW_SENSOR, std::make_unique<SensorHUD>(this));
        m_pHudBar = std::make_unique<CombatHUDBar>(this);
        m_pHudBar->SetParent(this);
        m_pHudBar->SetHidden(true);
    }
    m_pStanceRefresher = std::make_unique<StanceRefresher>(*this);
    m_Selection.AddListener(m_pStanceRefresher.get());
    RefreshStanceButtons();
    SetResizeNotify(true);
    SetView(CombatView::VIEW_CINEMATIC);
}

CombatScreen::~CombatScreen()
{
    m_Selection.RemoveListener(m_pStanceRefresher.get());
    m_FocusTracker.RemoveListener(m_pFocusFollower.get());
    m_pOptionsMenu.reset();
    m_pHudBar.reset();
    m_pQuitDialog.reset();
    m_pResultDialog.reset();
    // The views unhook from the selection and the tracker, which go after them.
    for (std::unique_ptr<CombatView>& view : m_pViews)
        view.reset();
}

void CombatScreen::SetViewSlot(int32_t index, std::unique_ptr<CombatView> view)
{
    if (index < 0 || index >= CombatView::VIEW_COUNT)
        return;
    if (index == m_ViewIndex)
        m_ViewIndex = kNoView;
    m_pViews[index] = std::move(view);
    if (CombatView* added = m_pViews[index].get()) {
        added->SetHidden(true);
        added->SetParent(this);
        added->SetRect(Rect{0, 0, GetRect().width, GetRect().height});
    }
}

CombatView* CombatScreen::GetView(int32_t index) const
{
    return index >= 0 && index < CombatView::VIEW_COUNT ? m_pViews[index].get() : nullptr;
}

bool CombatScreen::SetView(int32_t index)
{
    if (index < 0 || index >= CombatView::VIEW_COUNT) {
        LogWarning("CombatScreen: Invalid combat view\n");
        return false;
    }
    if (index == m_ViewIndex)
        return true;
    CombatView* next = m_pViews[index].get();
    if (!next)
        return false;
    CombatView* previous = GetCurrentView();
    if (previous) {
        if (m_pHudBar)
            m_pHudBar->SetHidden(true);
        previous->OnDeactivate();
        previous->SetHidden(true);
    }
    next->OnActivate(previous);
    next->SetHidden(false);
    next->BringToFront();
    m_ViewIndex = index;
    if (m_pHudBar)
        m_pHudBar->SetMode(index);
    return true;
}

void CombatScreen::SetHudShown(bool shown)
{
    m_bHudShown = shown;
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->SetHudVisible(shown);
    }
    if (m_pHudBar)
        m_pHudBar->SetMode(m_ViewIndex);
}

bool CombatScreen::ToggleOverlay()
{
    m_bShowTacticalOverlay = !m_bShowTacticalOverlay;
    return m_bShowTacticalOverlay;
}

bool CombatScreen::ToggleStatistics()
{
    bool answer = false;
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            answer = view->ToggleStatistics();
    }
    return answer;
}

void CombatScreen::CycleZoom()
{
    const float m = m_pCameraRig->GetMinRange();
    const float big = m_pCameraRig->GetMaxRange();
    const float c = m_pCameraRig->GetRange();
    const float q = (big - m) / 4.0f;
    if (c <= m + q)
        m_pCameraRig->SetRange(m + 1.5f * q);
    else if (c >= big - q)
        m_pCameraRig->SetRange(m + 10.0f);
    else
        m_pCameraRig->SetRange(big);
}

void CombatScreen::RequestQuit(int32_t command)
{
    if (command != UIC_QUIT_GAME)
        return;
    m_pQuitDialog.reset();
    m_pQuitDialog = std::make_unique<MessageDialog>(DialogDesc(s_QuitText, true));
    const Rect size{0, 0, m_pQuitDialog->ComputeWidth(), m_pQuitDialog->ComputeHeight()};
    m_pQuitDialog->SetResultCallback(OnQuitClosed, this);
    m_pQuitDialog->Show(CenterRectIn(size, GetRect()), true, this);
}

void CombatScreen::OnQuitClosed(Dialog* dialog, int32_t result, void* userData)
{
    auto* screen = static_cast<CombatScreen*>(userData);
    if (!screen || dialog != screen->m_pQuitDialog.get())
        return;
    screen->m_pQuitDialog.reset();
    if (result != 1)
        return;
    screen->m_pResultDialog.reset();
    ICombatSessionLinks& links = GetCombatSessionLinks();
    if (links.IsStrategyGameRunning())
        links.RequestLeaveGame();
    else
        links.RequestLeaveCombat();
}

void CombatScreen::OpenResultDialog()
{
    const EndCondition* end = m_pBattle ? m_pBattle->GetEndCondition() : nullptr;
    ICombatSessionLinks& links = GetCombatSessionLinks();
    const bool strategy = links.IsStrategyGameRunning();
    m_pResultDialog = std::make_unique<ResultDialog>(
        DialogDesc(end ? end->GetResultText() : std::string(), !strategy), m_pBattle);
    if (strategy) {
        // Inside a strategy game the battle waits for the result, which closes itself.
        if (m_pBattle)
            m_pBattle->SetPaused(true);
        m_bAutoCloseResult = true;
        m_AutoCloseTime = ClockNow() + kAutoCloseDelay;
    }
    const Rect size{0, 0, m_pResultDialog->ComputeWidth(), m_pResultDialog->ComputeHeight()};
    m_pResultDialog->SetResultCallback(OnResultClosed, this);
    m_pResultDialog->Show(CenterRectIn(size, GetRect()), true, this);
}

void CombatScreen::OnResultClosed(Dialog* dialog, int32_t result, void* userData)
{
    auto* screen = static_cast<CombatScreen*>(userData);
    if (!screen || dialog != screen->m_pResultDialog.get())
        return;
    screen->m_pResultDialog.reset();
    screen->m_ResultCountdown = FLT_MAX;
    screen->m_bResultShown = true;
    if (result == 1) {
        screen->m_pQuitDialog.reset();
        GetCombatSessionLinks().RequestLeaveCombat();
    }
}

void CombatScreen::UpdateResult(float seconds)
{
    const EndCondition* end = m_pBattle ? m_pBattle->GetEndCondition() : nullptr;
    if (m_bResultShown || !end)
        return;
    if (m_ResultCountdown == FLT_MAX) {
        if (end->IsDecided())
            m_ResultCountdown =
                m_pBattle ? PlayBattleResultSpeech(*m_pBattle, *end, kResultDelay) : kResultDelay;
        return;
    }
    if (m_pResultDialog)
        return;
    if (m_ResultCountdown <= 0.0f && !m_pQuitDialog)
        OpenResultDialog();
    else if (m_ViewIndex != CombatView::VIEW_CINEMATIC)
        m_ResultCountdown -= seconds;
}

void CombatScreen::OnActivated()
{
    SetView(CombatView::VIEW_CINEMATIC);
    m_Banner.Show(m_LocationName, ClockNow());
    // The briefing lines join here with the chat window (diplomacy and communications).
}

void CombatScreen::Update(float seconds)
{
    m_LastFrameSeconds = seconds;
    UpdateResult(seconds);
    if (CombatView* view = GetCurrentView())
        view->Update();
    UpdateCameraRig(seconds);
    const double now = ClockNow();
    if (m_pHudBar)
        m_pHudBar->Update(m_LastUpdate < 0.0 ? 0.0 : now - m_LastUpdate);
    m_LastUpdate = now;
    m_Banner.Update(ClockNow());
    if (m_bAutoCloseResult && ClockNow() >= m_AutoCloseTime) {
        m_pResultDialog.reset();
        m_pQuitDialog.reset();
        m_bAutoCloseResult = false;
        m_bResultShown = true;
        GetCombatSessionLinks().RequestLeaveCombat();
    }
}

void CombatScreen::UpdateCameraRig(float seconds)
{
    // With nothing focused the rig looks at the local player's ships' middle;
    // a focus the controller dropped (lost, unseen) leaves the camera where it is.
    if (!m_FocusTracker.GetFocusActor() && !m_pCameraController->GetFollowTarget() && m_pBattle) {
        FocusEllipsoid focus;
        focus.m_Orientation = Quat();
        Vec3 sum(0.0f, 0.0f, 0.0f);
        int32_t count = 0;
        for (ShipBase* ship : m_pBattle->GetFieldShips()) {
            if (ship && ship->GetPlayerIndex() == m_pBattle->GetLocalPlayerIndex()) {
                const Vec3& at = ship->GetPosition();
                sum = Vec3(sum.x + at.x, sum.y + at.y, sum.z + at.z);
                ++count;
            }
        }
        if (count > 0)
            focus.m_Centre = Vec3(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count),
                                  sum.z / static_cast<float>(count));
        m_pCameraRig->SetFocus(focus, Vec3(0.0f, 0.0f, 0.0f));
    }
    // The cinematic view's camera path places the camera while it plays.
    const CombatView* view = GetCurrentView();
    if (!view || !view->IsDrivingCamera())
        m_pCameraController->Update(seconds);
    // The camera's rows: right, forward, up. The tactical view draws the
    // dust after its markers once it draws them.
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();
    const Mat4& world = m_Camera.GetViewInverse();
    m_SpaceDust.Update(m_Camera.GetPosition(), Vec3(world(0, 0), world(0, 1), world(0, 2)),
                       Vec3(world(2, 0), world(2, 1), world(2, 2)));
}

void CombatScreen::OnResize(const Rect& rect)
{
    if (rect.width > 0 && rect.height > 0)
        m_Camera.SetProjection(kFov, static_cast<float>(rect.width) / static_cast<float>(rect.height), 1.0f,
                               kFarPlane);
    // The views keep above the bar.
    if (m_pHudBar)
        m_pHudBar->SetRect(rect);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->SetRect(Rect{0, 0, rect.width, rect.height});
    }
    m_Tint.SetRect(rect);
    m_Banner.SetRect(Rect{rect.x, rect.y + rect.height / 4, rect.width, rect.height / 4});
    if (m_pQuitDialog)
        m_pQuitDialog->SetRect(
            CenterRectIn(Rect{0, 0, m_pQuitDialog->GetRect().width, m_pQuitDialog->GetRect().height}, rect));
}

bool CombatScreen::OnGroupKey(int32_t group)
{
    if ((GetModifierState() & MODIFIER_CTRL) != 0)
        return m_Selection.AssignGroup(group);
    // The same digit again selects the group once more and brings the camera to it.
    const bool again = m_Selection.GetLastGroup() == group;
    return m_Selection.SelectGroup(group, again);
}

bool CombatScreen::OnEvent(const InputEvent& event)
{
    if (event.type == InputEventType::Key && event.key.action == KEY_ACTION_PRESSED) {
        const int32_t key = event.key.key;
        if (key >= '0' && key <= '9') {
            OnGroupKey(key == '0' ? CombatSelection::kGroupCount : key - '0');
            return true;
        }
        if (key == KEY_ESCAPE && m_bWeaponTargeting) {
            m_bWeaponTargeting = false;
            return true;
        }
    }
    if (event.type == InputEventType::ParentResized) {
        const Rect rect{event.rect.x, event.rect.y, event.rect.width, event.rect.height};
        SetRect(rect);
        return true;
    }
    CombatView* view = GetCurrentView();
    return view && view->OnInput(event);
}

void CombatScreen::OnUICommand(int32_t id)
{
    CombatView* view = GetCurrentView();
    switch (id) {
    case UIC_QUIT_GAME:
        RequestQuit(id);
        return;
    case UIC_TAC_FOCUS:
        if (view)
            view->OnFocusAt(nullptr);
        return;
    case UIC_TAC_FOCUS_REINFORCEMENTS:
        if (view)
            view->SelectReinforcements();
        return;
    case UIC_TAC_ZOOM:
        CycleZoom();
        return;
    case UIC_TAC_CLEAR_SELECTION:
        m_Selection.Clear();
        return;
    case UIC_TAC_NEXT_SHIP:
    case UIC_TAC_PREV_SHIP:
        m_Selection.SelectNext(id == UIC_TAC_PREV_SHIP);
        return;
    case UIC_TAC_TOGGLE_OVERLAY:
        ToggleOverlay();
        return;
    case UIC_TAC_TOGGLE_FRAMERATE:
        ToggleStatistics();
        return;
    case UIC_TAC_ALL_STOP:
        m_Selection.AllStop();
        return;
    case UIC_TAC_MANEUVER_ROLL_RIGHT:
    case UIC_TAC_MANEUVER_ROLL_LEFT:
        m_Selection.Maneuver(id == UIC_TAC_MANEUVER_ROLL_RIGHT ? 1 : 2);
        return;
    case UIC_TAC_CLEAR_TARGETS:
        m_Selection.ClearTargets();
        return;
    case UIC_TAC_RELEASE_GRAPPLE:
        m_Selection.ReleaseGrapple();
        return;
    case UIC_TAC_TOGGLE_CLOAK:
        m_Selection.SetCloak(!m_Selection.AnyCloaked());
        return;
    case UIC_TAC_RETREAT:
    case UIC_TAC_BREAK_OFF:
    case UIC_TAC_NORMAL:
    case UIC_TAC_STANDOFF:
    case UIC_TAC_CLOSE_TO_ATTACK:
    case UIC_TAC_PURSUE:
        // F1-F6 run from retreat (5) down to pursue (0).
        SetSelectionStance(5 - (id - UIC_TAC_RETREAT));
        return;
    case UIC_TAC_FLEET_RETREAT:
    case UIC_TAC_FLEET_NORMAL:
    case UIC_TAC_FLEET_STANDOFF:
    case UIC_TAC_FLEET_CLOSE_TO_ATTACK:
    case UIC_TAC_FLEET_PURSUE: {
        static const int32_t kFleetStances[] = {5, 3, 2, 1, 0};
        SetFleetStance(kFleetStances[id - UIC_TAC_FLEET_RETREAT]);
        return;
    }
    case UIC_TAC_TOGGLE_FLEET_HOLD_FIRE:
        ToggleFleetHoldFire();
        return;
    case UIC_TAC_NEXT_ENEMY:
        NextEnemy();
        return;
    case UIC_TAC_PREV_ENEMY:
        PreviousEnemy();
        return;
    case UIC_TAC_TOGGLE_RESERVES:
        ShowReserves(!AreReservesShown());
        return;
    case UIC_TAC_TOGGLE_WEAPONS:
        ShowWeapons(!AreWeaponsShown());
        return;
    default:
        return;
    }
}

void CombatScreen::TickView()
{
    if (CombatView* view = GetCurrentView())
        view->OnSimulationTick();
}

void CombatScreen::UpdateView(float dt)
{
    if (CombatView* view = GetCurrentView())
        view->UpdateCamera(dt);
}

void CombatScreen::RefreshStanceButtons()
{
    // The fleet may retreat when each of the local player's ships may; which
    // ships the fleet-wide check skips joins here with the fleet command panel.
    // The retreat countdowns run to the latest time a ship's drive is ready.
    bool fleetMayRetreat = true;
    float fleetRetreat = 0.0f;
    float selectionRetreat = 0.0f;
    const float now = m_pBattle ? m_pBattle->GetTime() : 0.0f;
    if (m_pBattle) {
        for (ShipBase* fielded : m_pBattle->GetFieldShips()) {
            auto* ship = dynamic_cast<Ship*>(fielded);
            if (ship && ship->GetPlayerIndex() == m_pBattle->GetLocalPlayerIndex()) {
                fleetMayRetreat = fleetMayRetreat && ship->CanRetreat();
                fleetRetreat = std::max(fleetRetreat, GetRetreatReadyTime(*ship));
            }
        }
        for (Actor* actor : m_Selection.GetSelection()) {
            if (const auto* ship = dynamic_cast<const Ship*>(actor))
                selectionRetreat = std::max(selectionRetreat, GetRetreatReadyTime(*ship));
        }
    }
    if (m_pHudBar) {
        m_pHudBar->GetFleetPanel().SetRetreatEndTime(fleetRetreat < now ? 0.0f : fleetRetreat);
        m_pHudBar->GetSelectionPanel().SetRetreatEndTime(selectionRetreat < now ? 0.0f : selectionRetreat);
    }
    m_FleetStances.RefreshFleet(fleetMayRetreat);
    m_SelectionStances.RefreshFromSelection(m_Selection, ClockNow());
}

void CombatScreen::ShowShipStance(int32_t stance)
{
    m_SelectionStances.SetCheckedStance(stance, ClockNow());
}

void CombatScreen::ShowFleetStance(int32_t stance)
{
    m_FleetStances.SetCheckedStance(stance, ClockNow());
    m_SelectionStances.SetCheckedStance(stance, ClockNow());
}

void CombatScreen::OnShipLeaving(int32_t playerIndex, ShipBase* ship)
{
    OnPlayerEntityRemoved(ship);
    if (ship && m_FocusTracker.GetFocusActor() == ship)
        m_FocusTracker.SetFocus(nullptr, 0);
}

void CombatScreen::OnPlayerEntityRemoved(const Actor* entity)
{
    if (m_FocusPlayer == -1 || !entity || !m_pBattle)
        return;
    const CombatPlayer* player = m_pBattle->GetPlayer(m_FocusPlayer);
    if (!player || m_FocusPosition < 0 || m_FocusPosition >= static_cast<int32_t>(player->m_Ships.size()) ||
        player->m_Ships[static_cast<size_t>(m_FocusPosition)] != entity)
        return;
    m_FocusPlayer = -1;
    m_FocusPosition = 0;
    m_FocusTracker.SetFocus(nullptr, 0);
}

void CombatScreen::ReleaseCameraTarget(const Actor* actor)
{
    if (!actor)
        return;
    if (m_FocusTracker.GetFocusActor() == actor)
        m_FocusTracker.SetFocus(nullptr, 0);
    if (m_pCameraController->GetFollowTarget() == actor)
        m_pCameraController->SetFollowTarget(nullptr, false);
}

void CombatScreen::SetConstantShake(float amplitude)
{
    if (m_pCameraRig)
        m_pCameraRig->SetBaseShake(amplitude);
}

void CombatScreen::NextEnemy()
{
    StepEnemy(true);
}

void CombatScreen::PreviousEnemy()
{
    StepEnemy(false);
}

void CombatScreen::StepEnemy(bool forward)
{
    if (!m_pBattle)
        return;
    const int32_t players = m_pBattle->GetPlayerCount();
    if (players <= 1)
        return;
    const int32_t local = m_pBattle->GetLocalPlayerIndex();
    auto qualifies = [&](ShipBase* ship) {
        if (!ship || !ship->GetSeen(local))
            return false;
        // A rider still carried by its ship is not on the field yet.
        const RiderBase* rider = dynamic_cast<const RiderBase*>(ship);
        return !rider || rider->IsLaunched();
    };
    const int32_t step = forward ? 1 : -1;
    int32_t player = m_FocusPlayer;
    int32_t start = m_FocusPosition + step;
    if (player == -1) {
        player = forward ? 0 : players - 1;
        start = -1; // the whole list
    } else if (forward) {
        const CombatPlayer* focused = m_pBattle->GetPlayer(player);
        if (focused && start >= static_cast<int32_t>(focused->m_Ships.size()))
            LogPrint(1, "Iterator at end\n");
    }
    // Every player once from where the focus is, then the focused one again
    // from its first (last) entity, so that a single candidate is found again.
    for (int32_t visit = 0; visit <= players; ++visit) {
        const int32_t index = ((player + step * visit) % players + players) % players;
        const CombatPlayer* record = m_pBattle->GetPlayer(index);
        if (!record || index == local || !m_pBattle->IsHostile(local, index, 0))
            continue;
        const int32_t count = static_cast<int32_t>(record->m_Ships.size());
        int32_t from = forward ? 0 : count - 1;
        if (visit == 0 && start != -1)
            from = start;
        for (int32_t i = from; i >= 0 && i < count; i += step) {
            ShipBase* ship = record->m_Ships[static_cast<size_t>(i)];
            if (!qualifies(ship))
                continue;
            m_FocusPlayer = index;
            m_FocusPosition = i;
            m_FocusTracker.SetFocus(ship, 1);
            return;
        }
    }
    m_FocusPlayer = -1;
    m_FocusPosition = 0;
    if (!forward)
        m_FocusTracker.SetFocus(nullptr, 0);
}

bool CombatScreen::SetSelectionStance(int32_t stance)
{
    if (stance < 0 || stance >= kStanceCount || !m_SelectionStances.GetButton(stance).IsEnabled())
        return false;
    return m_Selection.SetStance(stance);
}

bool CombatScreen::SetFleetStance(int32_t stance)
{
    if (!m_pBattle || stance < 0 || stance >= kStanceCount || !m_FleetStances.GetButton(stance).IsEnabled())
        return false;
    CombatCommandFleetSetStance command(m_pBattle->GetLocalPlayerIndex(), stance);
    return GetCombatSessionLinks().SubmitCombatCommand(command, false);
}

bool CombatScreen::SetFleetHoldFire(bool hold)
{
    if (!m_pBattle)
        return false;
    CombatCommandFleetSetHoldFire command(m_pBattle->GetLocalPlayerIndex(), hold);
    if (!GetCombatSessionLinks().SubmitCombatCommand(command, false))
        return false;
    m_bFleetHoldFire = hold;
    return true;
}

void CombatScreen::SetArcBank(const std::string& design, int32_t group, int32_t bank)
{
    m_ArcDesign = design;
    m_ArcGroup = group;
    m_ArcBank = bank;
}

bool CombatScreen::GetArcBank(std::string& outDesign, int32_t& outGroup, int32_t& outBank) const
{
    if (m_ArcGroup < 0 || m_ArcBank < 0)
        return false;
    outDesign = m_ArcDesign;
    outGroup = m_ArcGroup;
    outBank = m_ArcBank;
    return true;
}

bool CombatScreen::GetAttackBanks(WeaponBankMask& outMask, int32_t& outDesign) const
{
    outDesign = 0;
    if (!m_pHudBar)
        return false;
    const WeaponControlPanel& weapons = m_pHudBar->GetSelectionPanel().GetWeaponPanel();
    if (!weapons.GetHighlightMask(outMask))
        return false;
    outDesign = weapons.GetDesign();
    return true;
}

bool CombatScreen::AreWeaponsShown() const
{
    return m_pHudBar && m_pHudBar->GetSelectionPanel().AreWeaponsShown();
}

void CombatScreen::ShowWeapons(bool show)
{
    if (m_pHudBar)
        m_pHudBar->GetSelectionPanel().ShowWeapons(show);
}

void CombatScreen::OpenOptionsMenu(int32_t x, int32_t y)
{
    IApplication* application = IApplication::Get();
    CommandRegistry* registry = application ? application->GetCommandRegistry() : nullptr;
    PanelManager* manager = PanelManager::GetCurrent();
    if (!registry || !manager)
        return;
    m_pOptionsMenu = std::make_unique<CommandMenu>(registry, manager);
    // The options command (0) and quitting, each while enabled.
    for (int32_t id : {0, static_cast<int32_t>(UIC_QUIT_GAME)}) {
        if (registry->Find(id) && (registry->QueryState(id) & 1) != 0)
            m_pOptionsMenu->AddCommand(id);
    }
    const Point at{x, y};
    m_pOptionsMenu->Show(GetPopupMenuStyle(), &at, &GetRect());
}

int32_t CombatScreen::GetHudTop() const
{
    if (m_pHudBar)
        return m_pHudBar->GetScreenBar().GetRect().y;
    return GetRect().y + GetRect().height;
}

bool CombatScreen::OnNotify(Panel* sender, const void* data)
{
    const auto* word = static_cast<const int32_t*>(data);
    if (!m_pHudBar || !word || *word != 0)
        return true;
    ScreenBar& bar = m_pHudBar->GetScreenBar();
    if (sender == bar.GetMainButton()) {
        if (m_ViewIndex == CombatView::VIEW_TACTICAL)
            SetView(CombatView::VIEW_SENSOR);
        else if (m_ViewIndex == CombatView::VIEW_SENSOR)
            SetView(CombatView::VIEW_TACTICAL);
    } else if (sender == bar.GetExitButton()) {
        const Rect& at = bar.GetExitButton()->GetRect();
        OpenOptionsMenu(at.x, at.y);
    } else if (sender == &bar && word[1] == SCREENBAR_INFO) {
        // The info button flips the sensor view's tactical information.
        if (auto* sensors = dynamic_cast<SensorHUD*>(GetView(CombatView::VIEW_SENSOR)))
            sensors->ToggleTacticalInfo();
    }
    return true;
}

bool CombatScreen::AreReservesShown() const
{
    return m_pHudBar && m_pHudBar->GetFleetPanel().AreReservesShown();
}

void CombatScreen::ShowReserves(bool show)
{
    if (m_pHudBar)
        m_pHudBar->GetFleetPanel().ShowReserves(show);
}

void CombatScreen::ShowTimeCompression(const char* name)
{
    if (m_pHudBar && name)
        m_pHudBar->GetScreenBar().SetStatusText(name);
}

void CombatScreen::FlashTint(const float colour[4], float seconds)
{
    m_Tint.FlashTint(colour, seconds, ClockNow());
}

void CombatScreen::DrawOverlays()
{
    const double now = ClockNow();
    m_Banner.Draw();
    m_Tint.Draw(now);
    m_bPauseTextShown = false;
    if (!m_pBattle || !m_pBattle->IsPaused() || !m_bHudShown || m_pResultDialog)
        return;
    m_bPauseTextShown = true;
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const Font& font = resources->GetDefaultFont();
    const int32_t line = font.GetLineHeight();
    // A line high, one line plus the panel gap above the bar's top.
    const Rect& rect = GetRect();
    const Rect at{rect.x, GetHudTop() - line - GetPanelSeparation() - line, rect.width, line};
    const float red[4] = {1.0f, 0.0f, 0.0f, 0.8f};
    const TextAlign centre(1, 1);
    font.DrawText(g_strCommonGamePaused, at, &centre, red, true);
}

void CombatScreen::OnActorRemoved(Actor* actor)
{
    m_Selection.RemoveFromAllLists(actor);
    if (m_FocusTracker.GetFocusActor() == actor)
        m_FocusTracker.SetFocus(nullptr, 0);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->OnActorRemoved(actor);
    }
}

void CombatScreen::OnActorDestroyed(Actor* actor)
{
    m_Selection.RemoveFromAllLists(actor);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->OnActorDestroyed(actor);
    }
}

void CombatScreen::OnActorLost(Actor* actor)
{
    m_Selection.RemoveFromAllLists(actor);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->OnActorLost(actor);
    }
}

void CombatScreen::OnFocusHandOver(const Actor* from, Actor* to, int32_t flag)
{
    if (from && m_FocusTracker.GetFocusActor() == from)
        m_FocusTracker.SetFocus(to, flag);
}
