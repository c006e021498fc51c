#pragma once
// The screen of a battle: the root panel the battle makes through the combat
// session's screen factory and keeps for its whole life (the application
// shows it but never deletes it). It owns the local player's selection, the
// focus tracker, the camera the views draw with and its orbit rig, and the
// three view slots (the cinematic, tactical and sensor views), of which one
// at a time is current. It takes the battle's keys (control group digits,
// the quit confirmation, the view switch), runs once per frame after the
// battle's update, and shows the battle's result when it is over. Actors
// leaving the battle are taken out of the selection first and then reported
// to every view.
#include "engine/render/Camera.h"
#include "engine/ui/ScreenRootPanel.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/view/ActorObserver.h"
#include "game/combat/view/CombatScreenOverlays.h"
#include "game/combat/view/CombatSelection.h"
#include "game/combat/view/CombatView.h"
#include "game/combat/view/FocusTracker.h"
#include "game/combat/view/SpaceDust.h"
#include "game/combat/view/StanceButton.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

class GameCombatSim;
class MessageDialog;
class OrbitCameraController;
class BattleCameraController;
class Dialog;
class CommandMenu;
class CombatHUDBar;

class CombatScreen : public TopLevelScreen, public ActorObserver, public ICombatScreen {
public:
    // The view slots that exist before the first SetView.
    static constexpr int32_t kNoView = 3;
    static constexpr float kResultDelay = 7.0f;
    static constexpr double kAutoCloseDelay = 4.0;
    static constexpr float kFarPlane = 20000.0f;
    static constexpr float kFov = 1.2793264f; // 73.3 degrees

    // With createViews the screen makes its own three views (the battle's
    // screen); tests without a battle fill the slots themselves.
    explicit CombatScreen(GameCombatSim* battle, const std::string& sessionName = std::string(),
                          bool createViews = false);
    ~CombatScreen() override;

    GameCombatSim* GetBattle() const { return m_pBattle; }
    SpaceDust& GetSpaceDust() { return m_SpaceDust; }
    CombatSelection& GetSelection() { return m_Selection; }
    FocusTracker& GetFocusTracker() { return m_FocusTracker; }
    Camera* GetCamera() override { return &m_Camera; }
    const Camera* GetCamera() const { return &m_Camera; }
    OrbitCameraController* GetCameraRig() const { return m_pCameraRig.get(); }
    // Follows the focus tracker's actor with the rig, or flies free.
    BattleCameraController* GetCameraController() const { return m_pCameraController.get(); }
    // The dust around the camera, moved with it every frame.
    const SpaceDust& GetSpaceDust() const { return m_SpaceDust; }
    const std::string& GetLocationName() const { return m_LocationName; }

    // Puts a view into its slot (replacing what was there) as a child of the screen, hidden.
    void SetViewSlot(int32_t index, std::unique_ptr<CombatView> view);
    CombatView* GetView(int32_t index) const;
    CombatView* GetCurrentView() const { return GetView(m_ViewIndex); }
    int32_t GetViewIndex() const { return m_ViewIndex; }
    // Leaves the current view for the one in the slot; false for an index
    // outside 0-2 or an empty slot (the current one stays).
    bool SetView(int32_t index) override;
    int32_t GetView() const override { return m_ViewIndex; }

    bool IsHudShown() const { return m_bHudShown; }
    // For every view.
    void SetHudShown(bool shown);
    bool IsTacticalOverlayShown() const { return m_bShowTacticalOverlay; }
    bool ToggleOverlay();
    bool ToggleStatistics();

    // The camera rig's distance steps: near, middle, far.
    void CycleZoom();
    // The camera steps through the entities of the hostile players the local
    // player detects (riders still carried left out); previous clears the
    // focus when none qualifies, next keeps it.
    void NextEnemy();
    void PreviousEnemy();
    int32_t GetFocusPlayer() const { return m_FocusPlayer; }
    // A combat player drops the entity from its list: a focus on it goes.
    void OnPlayerEntityRemoved(const Actor* entity);

    // The stance orders of the two rows: the selection's, and the fleet's
    // (only a stance whose fleet button is enabled).
    bool SetSelectionStance(int32_t stance);
    bool SetFleetStance(int32_t stance);
    // The fleet's hold fire; the value is kept once the command was accepted.
    bool SetFleetHoldFire(bool hold);
    bool ToggleFleetHoldFire() { return SetFleetHoldFire(!m_bFleetHoldFire); }
    bool IsFleetHoldFire() const { return m_bFleetHoldFire; }

    // The bank the player points at in the weapon panel (its design, group
    // and bank): the tactical view draws its firing arcs for the selection.
    void SetArcBank(const std::string& design, int32_t group, int32_t bank);
    void ClearArcBank() { m_ArcGroup = -1; }
    bool GetArcBank(std::string& outDesign, int32_t& outGroup, int32_t& outBank) const;
    // The banks an attack order of the mouse uses and the design they
    // belong to: the weapon control panel's highlighted banks; false (all
    // banks) while no design is shown there.
    bool GetAttackBanks(struct WeaponBankMask& outMask, int32_t& outDesign) const;
    // The options menu (the options and quit commands) at the point.
    void OpenOptionsMenu(int32_t x, int32_t y);
    // A weapon armed for manual fire waits for its target; Escape cancels it.
    void SetWeaponTargetingPending(bool pending) { m_bWeaponTargeting = pending; }
    bool IsWeaponTargetingPending() const { return m_bWeaponTargeting; }

    // The top edge of the HUD the views' overlays keep above (the screen's
    // bottom while the HUD bar is not there).
    int32_t GetHudTop() const;
    // Drawn last by the views: the banner, the tint, and the pause text.
    void DrawOverlays();
    // A tint fade from the current colour to this one over the seconds.
    void FlashTint(const float colour[4], float seconds);
    void FadeTo(const float colour[4], float seconds) override { FlashTint(colour, seconds); }
    void SetConstantShake(float amplitude) override;
    const ScreenTint& GetTint() const { return m_Tint; }
    const LocationBanner& GetBanner() const { return m_Banner; }
    // Whether the last DrawOverlays showed the pause text.
    bool IsPauseTextShown() const { return m_bPauseTextShown; }
    void ReleaseCameraTarget(const Actor* actor) override;
    // UIC_QUIT_GAME opens the quit confirmation; other commands do nothing.
    void RequestQuit(int32_t command);
    MessageDialog* GetQuitDialog() const { return m_pQuitDialog.get(); }
    MessageDialog* GetResultDialog() const { return m_pResultDialog.get(); }
    float GetResultCountdown() const { return m_ResultCountdown; }
    bool IsResultShown() const { return m_bResultShown; }

    // Every view's client area is the screen's; the camera takes its aspect.
    void OnResize(const Rect& rect) override;
    bool OnEvent(const InputEvent& event) override;
    // The HUD bar's screen bar: the main button switches between the
    // tactical and sensor views, the menu button opens the options menu.
    bool OnNotify(Panel* sender, const void* data) override;
    // Null for a screen made without its views.
    CombatHUDBar* GetHudBar() const { return m_pHudBar.get(); }
    // The fleet command panel's reserves queue, opened or closed.
    bool AreReservesShown() const;
    void ShowReserves(bool show);
    bool IsReservesPanelShown() const override { return AreReservesShown(); }
    // The selection command panel's weapon control panel, opened or closed.
    bool AreWeaponsShown() const;
    void ShowWeapons(bool show);
    bool IsWeaponsPanelShown() const override { return AreWeaponsShown(); }
    void ShowTimeCompression(const char* name) override;

    // TopLevelScreen.
    void OnActivated() override;
    void Update(float seconds) override;
    void SetHudVisible(bool visible) override { SetHudShown(visible); }
    // The seconds of the last frame's Update (the cinematic view's fade).
    float GetLastFrameSeconds() const { return m_LastFrameSeconds; }

    // Out of the selection's lists first, then every view hears of it.
    void OnActorRemoved(Actor* actor) override;
    void OnActorDestroyed(Actor* actor) override;
    // The actor changed owner.
    void OnActorLost(Actor* actor);
    // The focused craft handed over to another actor (a shuttle docking, a
    // rider launched from the focused carrier): the focus follows. The
    // munitions' hand-over calls it once they report one.
    void OnFocusHandOver(const Actor* from, Actor* to, int32_t flag);

    // ICombatScreen: what the battle asks of its screen.
    void OnShipLeaving(int32_t playerIndex, ShipBase* ship) override;
    void OnActorGone(Actor* actor) override { OnActorRemoved(actor); }
    void OnActorDying(Actor* actor) override { OnActorDestroyed(actor); }
    void OnUICommand(int32_t id) override;
    void TickView() override;
    void UpdateView(float dt) override;
    bool DispatchEvent(const InputEvent& event) override { return OnEvent(event); }
    // A stance command was issued: the selection row, or both rows for the fleet.
    void ShowShipStance(int32_t stance) override;
    void ShowFleetStance(int32_t stance) override;

    // The two stance rows the HUD bar's fleet and selection panels show.
    StanceButtonRow& GetFleetStances() { return m_FleetStances; }
    StanceButtonRow& GetSelectionStances() { return m_SelectionStances; }
    // Both rows' enabled and checked states, after every change.
    void RefreshStanceButtons();

private:
    class ResultDialog;
    class StanceRefresher;
    class FocusFollower;

    static void OnQuitClosed(Dialog* dialog, int32_t result, void* userData);
    static void OnResultClosed(Dialog* dialog, int32_t result, void* userData);
    void OpenResultDialog();
    void UpdateResult(float seconds);
    // A control group digit: Ctrl stores, else select, and again focuses.
    bool OnGroupKey(int32_t group);
    // The rig follows the focus (else the local player's ships) into the camera.
    void UpdateCameraRig(float seconds);
    // The enemy stepping of NextEnemy (forward) and PreviousEnemy.
    void StepEnemy(bool forward);

    GameCombatSim* m_pBattle = nullptr;
    std::unique_ptr<MessageDialog> m_pQuitDialog;
    std::unique_ptr<MessageDialog> m_pResultDialog;
    float m_ResultCountdown = FLT_MAX;
    bool m_bResultShown = false;
    int32_t m_ViewIndex = kNoView;
    CombatSelection m_Selection;
    FocusTracker m_FocusTracker;
    std::string m_LocationName;
    bool m_bAutoCloseResult = false;
    double m_AutoCloseTime = 0.0;
    Camera m_Camera;
    std::unique_ptr<OrbitCameraController> m_pCameraRig;
    std::unique_ptr<BattleCameraController> m_pCameraController;
    std::unique_ptr<FocusFollower> m_pFocusFollower;
    SpaceDust m_SpaceDust;
    bool m_bShowTacticalOverlay = true;
    std::unique_ptr<CombatView> m_pViews[CombatView::VIEW_COUNT];
    bool m_bHudShown = true;
    StanceButtonRow m_FleetStances{0};
    StanceButtonRow m_SelectionStances{1};
    std::unique_ptr<StanceRefresher> m_pStanceRefresher;
    ScreenTint m_Tint;
    LocationBanner m_Banner;
    bool m_bPauseTextShown = false;
    int32_t m_FocusPlayer = -1;
    int32_t m_FocusPosition = 0;
    bool m_bFleetHoldFire = false;
    std::string m_ArcDesign;
    int32_t m_ArcGroup = -1;
    int32_t m_ArcBank = -1;
    bool m_bWeaponTargeting = false;
    std::unique_ptr<CommandMenu> m_pOptionsMenu;
    std::unique_ptr<CombatHUDBar> m_pHudBar;
    double m_LastUpdate = -1.0;
    float m_LastFrameSeconds = 0.0f;
};
