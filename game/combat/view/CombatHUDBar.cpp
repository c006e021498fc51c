/*
 * Builds the battle's control panels as children of one panel and keeps them in step with the view
 * mode, the selection and the battle clock. SetMode answers a change of view and the nested
 * watcher answers a change of selection; both go through ShowPanels, which decides what a player
 * or an observer sees. Update does the work that depends on time. These methods fetch the battle
 * from the screen on each call, and a missing screen or battle is treated like an observer's
 * battle. The screen must outlive this object, because the destructor still reaches into its
 * selection.
 */
#include "game/combat/view/CombatHUDBar.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/UIMetrics.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FleetCommandPanel.h"
#include "game/combat/view/ReservesQueuePanel.h"
#include "game/combat/view/SelectionCommandPanel.h"
#include "game/combat/view/StanceButton.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>
#include <cfloat>

DECLARE_LOCALIZED_STRING(s_MainSensors, "COMBATHUD_MAINBUTTON_SENSORS");
DECLARE_LOCALIZED_STRING(s_MainBattle, "COMBATHUD_MAINBUTTON_BATTLE");
DECLARE_LOCALIZED_STRING(s_InfoSensors, "TOOLTIP_BARBUTTON_INFO_SENSORS");

float CombatHUDBar::TimeLeft(float limit, float now)
{
    if (limit == FLT_MAX)
        return FLT_MAX;
    return std::max(0.0f, limit - now + 0.1f);
}

// The selection command panel follows the selection.
class CombatHUDBar::SelectionWatcher : public SelectionListener {
public:
    explicit SelectionWatcher(CombatHUDBar& bar) : m_Bar(bar) {}
    void OnSelectionChanged(int32_t flag) override
    {
        // The designs are brought up to date before ShowPanels can make the panel visible.
        m_Bar.m_pSelectionPanel->RefreshDesigns();
        m_Bar.ShowPanels();
    }
    void OnTargetOrdered(Actor* target, int32_t shipCount) override {}

private:
    CombatHUDBar& m_Bar;
};

CombatHUDBar::CombatHUDBar(CombatScreen* screen) : m_pScreen(screen)
{
    SetMouseTransparent(true);
    m_pFleetPanel = std::make_unique<FleetCommandPanel>(screen);
    m_pFleetPanel->SetParent(this);
    m_pSelectionPanel = std::make_unique<SelectionCommandPanel>(screen);
    m_pSelectionPanel->SetParent(this);
    m_pSelectionPanel->SetHidden(true);
    // Made after both panels, since a notification reaches them through ShowPanels.
    m_pWatcher = std::make_unique<SelectionWatcher>(*this);
    if (screen)
        screen->GetSelection().AddListener(m_pWatcher.get());
    ScreenBarDesc desc;
    desc.m_pMainButtonStyle = GetEndTurnButtonStyle();
    desc.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(GetCombatBarColour(), GetCombatBarColour() + 4, desc.m_OverlayColor);
    std::copy(GetCombatBarBackgroundColour(), GetCombatBarBackgroundColour() + 4, desc.m_BackgroundColor);
    desc.m_MainCaption = s_MainSensors;
    desc.m_AltMainCaptions = {s_MainSensors, s_MainBattle};
    // The status line shows the time compression.
    desc.m_StatusTexts = {"1x", "2x", "4x", "8x"};
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    // Only a battle with a limit gets a timer. The lambda keeps the raw battle pointer, so the
    // battle must stay alive as long as the screen bar can ask for the time.
    if (battle && battle->GetMaxTimeLimit() != FLT_MAX) {
        desc.m_TimerSource = [battle](float& secondsLeft, float& threshold) {
            (void)threshold;
            secondsLeft = TimeLeft(battle->GetMaxTimeLimit(), battle->GetTime());
        };
    }
    desc.m_ButtonMask = 1u << SCREENBAR_INFO;
    m_pScreenBar = std::make_unique<ScreenBar>(desc);
    m_pScreenBar->SetParent(this);
    m_pScreenBar->SetStatusText("1x");
    if (LayeredCheckbox* info = m_pScreenBar->GetButton(SCREENBAR_INFO))
        info->SetTooltip(s_InfoSensors);
}

CombatHUDBar::~CombatHUDBar()
{
    // The selection was given the watcher as a raw pointer. It is taken off the list before the
    // members are freed, or a later selection change would call into a destroyed object.
    if (m_pScreen)
        m_pScreen->GetSelection().RemoveListener(m_pWatcher.get());
    m_pScreenBar.reset();
    m_pSelectionPanel.reset();
    m_pFleetPanel.reset();
}

// A false result leaves the message to the screen. That needs a message word of 0 from the screen
// bar or one of its two buttons; null data, another word or another sender gives true.
bool CombatHUDBar::OnNotify(Panel* sender, const void* data)
{
    const auto* word = static_cast<const int32_t*>(data);
    // The screen bar's clicks are the screen's.
    if (m_pScreenBar &&
        (sender == m_pScreenBar.get() || sender == m_pScreenBar->GetMainButton() ||
         sender == m_pScreenBar->GetExitButton()) &&
        word && *word == 0)
        return false;
    return true;
}

void CombatHUDBar::OnResize(const Rect& rect)
{
    Rect bar{0, 0, 0, 0};
    ComputeTitleAndBodyRects(nullptr, &bar, nullptr, m_pScreenBar->GetBarHeight(), rect);
    m_pScreenBar->SetRect(bar);
    m_pFleetPanel->SetRect(
        Rect{rect.x + 1, rect.y + 1, FleetCommandPanel::kWidth, m_pFleetPanel->GetRect().height});
    // The panel starts 1 pixel below the top, so this limit leaves 80 pixels free above the screen
    // bar: with rect.y 0 and the bar at 700, the height may reach 619 and the panel ends at 620.
    m_pFleetPanel->SetMaxHeight(bar.y - rect.y - 81);
    const int32_t width = SelectionCommandPanel::kWidth;
    m_pSelectionPanel->SetRect(
        Rect{rect.x + rect.width - width - 1, rect.y + 1, width, m_pSelectionPanel->GetRect().height});
}

void CombatHUDBar::SetMode(int32_t mode)
{
    m_Mode = mode;
    // Any other mode hides the whole bar and leaves the panels as they were; the next call with 1
    // or 2 sets them up again.
    if (mode != 1 && mode != 2) {
        SetHidden(true);
        return;
    }
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    const bool observer = !battle || battle->IsLocalPlayerObserver();
    // The reserves list is created at most once, and only for a local player who takes part and
    // has ships in reserve or on the field. A player without either is tested again on the next
    // mode change.
    if (battle && !m_pFleetPanel->GetReservesList() && battle->GetReserves()) {
        const int32_t local = battle->GetLocalPlayerIndex();
        bool forces = battle->GetReserves()->CountReserveShips(local) > 0;
        for (ShipBase* ship : battle->GetFieldShips())
            forces = forces || (ship && ship->GetPlayerIndex() == local);
        if (forces && !observer)
            m_pFleetPanel->CreateReservesList();
    }
    if (m_pScreen)
        m_pScreen->RefreshStanceButtons();
    m_pSelectionPanel->SetMode(mode);
    m_pSelectionPanel->RefreshDesigns();
    ShowPanels();
    if (LayeredCheckbox* info = m_pScreenBar->GetButton(SCREENBAR_INFO))
        info->SetHidden(mode != 2);
    // The caption names the view the button leads to, not the one being shown: mode 1 shows the
    // sensors caption, mode 2 the battle caption.
    if (m_pScreenBar->GetMainButton())
        m_pScreenBar->GetMainButton()->SetCaption(mode == 1 ? s_MainSensors : s_MainBattle);
    SetHidden(m_pScreen && !m_pScreen->IsHudShown());
    BringToFront();
}

void CombatHUDBar::ShowPanels()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    const bool observer = !battle || battle->IsLocalPlayerObserver();
    m_pFleetPanel->SetHidden(observer);
    m_pSelectionPanel->SetHidden(observer || !m_pScreen || m_pScreen->GetSelection().IsEmpty());
}

void CombatHUDBar::Update(double frameSeconds)
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    // A retreat countdown that ran out: the retreat buttons may have changed.
    const float retreatEnd = m_pFleetPanel->GetRetreatEndTime();
    // An end time of 0 or less means that no countdown is running.
    if (battle && m_pScreen && retreatEnd > 0.0f && battle->GetTime() >= retreatEnd)
        m_pScreen->RefreshStanceButtons();
    m_pFleetPanel->StepBars(frameSeconds);
    m_pFleetPanel->RefreshRally();
    m_pSelectionPanel->Update();
    // The pace follows battle time, not frame time, so nothing is refreshed while the battle clock
    // stands still. A refresh at 12.3 sets the next one for 13.3.
    if (!battle || battle->GetTime() < m_NextRefresh)
        return;
    m_NextRefresh = battle->GetTime() + 1.0f;
    if (ReservesQueuePanel* reserves = m_pFleetPanel->GetReservesList())
        reserves->RefreshColours();
}

void RegisterCombatHUDBarLabels()
{
    // __FILE__ names this source file, so the call has to stay in the file that declares the
    // strings.
    RegisterLabelsDeclaredIn(__FILE__);
}
