/*
 * Builds, lays out and draws the fleet's command panel in the battle HUD, with the stance buttons
 * borrowed from the screen, the hold-fire and rally boxes, the reserves list and, where the battle
 * has a planet, moving bars for its population. Clicks arrive in OnNotify, which hands orders to
 * the screen or the battle and then sets the two boxes from the state found there. Showing or
 * hiding the reserves ends in Layout, which also sets the panel's height. StepBars moves the bars
 * on, while Draw only paints them and fades the panel when the cursor is elsewhere.
 */
#include "game/combat/view/FleetCommandPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/CombatView.h"
#include "game/combat/view/FocusTracker.h"
#include "game/combat/view/ReservesQueuePanel.h"
#include "game/combat/view/StanceButton.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

DECLARE_LOCALIZED_STRING(s_FleetTitle, "COMBATHUD_FLEETCMD_TITLE");
DECLARE_LOCALIZED_STRING(s_HoldFireFleet, "TOOLTIP_COMBATBTN_HOLDFIRE_FLEET");
DECLARE_LOCALIZED_STRING(s_RallyFleet, "TOOLTIP_COMBATBTN_RALLY_FLEET");

namespace {

// Stance buttons by x offset: stances 0, 1, 2, 3 and 5 (a fleet never breaks off).
constexpr int32_t kStanceX[kStanceCount] = {208, 160, 112, 64, -1, 16};
// Draw writes the retreat countdown over this stance's button.
constexpr int32_t kRetreatStance = 5;

// A toggle drawn from its own look when the sprite table has it.
void UseLook(LabeledCheckbox& box, AppearanceSet* look)
{
    // Without a look the box keeps its stock appearance and style. The box is given a bare
    // pointer; the panel holds the look in a member.
    if (!look)
        return;
    box.SetAppearance(look);
    box.SetStyle(CHECKBOX_STYLE_SCALE_BOX, true);
}

// Gives the time that drives the stance buttons' blinking, or 0 when there is no application or
// clock.
double ClockNow()
{
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    return clock ? clock->GetTotalSeconds() : 0.0;
}

// One step of a linear congruential generator. Unsigned arithmetic wraps at 32 bits, which the
// sequence relies on; with a signed type the overflow would be undefined.
uint32_t Lcg(uint32_t state)
{
    return state * 1664525u + 1013904223u;
}

} // namespace

// Gives each bar its own pace. The top 24 bits of the state make a fraction from 0 up to but not
// including 1, so a bar takes between 10 and 30 steps a second. A fraction of 0.5 gives 20 steps,
// a period of 0.05 seconds.
PlanetBarDisplay::PlanetBarDisplay(uint32_t seed) : m_State(seed)
{
    for (Bar& bar : m_Bars) {
        m_State = Lcg(m_State);
        const double u = static_cast<double>(m_State >> 8) / static_cast<double>(1u << 24);
        bar.m_Period = 1.0 / (u * 20.0 + 10.0);
    }
}

// Sets the band in which the bars wander, about ten points to either side of the value's
// percentage. Half the maximum gives 40 to 60; the full maximum gives 90 to 100, since the top is
// clamped. Without an owner, a positive maximum or a positive value, both bounds stay at 5 and the
// bars settle there.
void PlanetBarDisplay::SetBounds(bool owned, float value, float maximum)
{
    m_Lower = 5;
    m_Upper = 5;
    // Written as a negated comparison so that a maximum that is not a number is turned away along
    // with zero and negative ones.
    if (!owned || !(maximum > 0.0f))
        return;
    const float r = std::clamp(value / maximum, 0.0f, 1.0f);
    if (r > 0.0f) {
        m_Lower = std::clamp(static_cast<int32_t>(100.0f * r - 10.0f), 5, 100);
        m_Upper = std::clamp(static_cast<int32_t>(100.0f * r + 10.0f), 5, 100);
    }
}

// Draws a height between the two bounds, both included. With bounds 40 to 60 the span is 21, and a
// state of -7 gives 40 + 7 = 47. The state is widened to 64 bits before abs, because the lowest
// 32-bit value has no positive counterpart. The upper bound must not be below the lower one, or
// the span could be zero.
int32_t PlanetBarDisplay::NextTarget()
{
    m_State = Lcg(m_State);
    const int32_t span = m_Upper - m_Lower + 1;
    return m_Lower +
           static_cast<int32_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(m_State))) % span);
}

// Moves each bar one point per period towards its target and picks a new target on arrival. Time
// that does not fill a period is carried over: with a period of 0.05, an accumulated 0.12 gives
// two steps and leaves 0.02.
void PlanetBarDisplay::Step(double seconds)
{
    // Limits the catch-up after a long frame and keeps negative time from running the accumulator
    // backwards.
    seconds = std::clamp(seconds, 0.0, kMaxStep);
    for (Bar& bar : m_Bars) {
        bar.m_Accumulated += seconds;
        int32_t steps = static_cast<int32_t>(bar.m_Accumulated / bar.m_Period);
        bar.m_Accumulated -= steps * bar.m_Period;
        // A target outside new bounds is left for a fresh one.
        if (bar.m_Target < m_Lower || bar.m_Target > m_Upper)
            bar.m_Target = NextTarget();
        while (steps-- > 0) {
            if (bar.m_Height < bar.m_Target)
                ++bar.m_Height;
            else if (bar.m_Height > bar.m_Target)
                --bar.m_Height;
            if (bar.m_Height == bar.m_Target)
                bar.m_Target = NextTarget();
        }
    }
}

// Bars grow up from the bottom edge, their heights being percentages of the rectangle: 55 in a
// rectangle 20 high gives 11. Each bar leaves a pixel free on either side, but is never narrower
// than one pixel.
void PlanetBarDisplay::Draw(const Rect& rect, float alpha) const
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources || rect.width <= 0)
        return;
    const float colour[4] = {m_Colour[0], m_Colour[1], m_Colour[2], m_Colour[3] * alpha};
    const int32_t width = rect.width / kBarCount;
    for (int32_t i = 0; i < kBarCount; ++i) {
        const int32_t height = rect.height * m_Bars[i].m_Height / 100;
        resources->DrawWhiteBlock(
            Rect{rect.x + i * width + 1, rect.y + rect.height - height, std::max(1, width - 2), height},
            colour);
    }
}

// Works without a screen or a battle, in which case the location reads as deep space and no bars
// are made. The reserves list is not made here but by CreateReservesList.
FleetCommandPanel::FleetCommandPanel(CombatScreen* screen) : m_pScreen(screen)
{
    SetMouseTransparent(true);
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    m_Location = planet ? planet->GetName() : std::string(g_strCommonDeepSpace);
    if (planet) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        m_pBars = std::make_unique<PlanetBarDisplay>(static_cast<uint32_t>(now));
    }
    if (screen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            // A negative offset marks a stance without a button on this panel, so that button is
            // not taken from the screen's row.
            if (kStanceX[i] < 0)
                continue;
            StanceButton& button = screen->GetFleetStances().GetButton(i);
            button.SetParent(this);
            button.SetTooltip(MakeStanceTooltip(i, 0));
        }
        m_HoldFire.SetChecked(screen->IsFleetHoldFire());
    }
    CreateSpriteFromTable("COMBATHUD_RESERVESSURROUND_HEADER", m_pHeader);
    CreateSpriteFromTable("COMBATHUD_RESERVESSURROUND_FILL", m_pFill);
    CreateSpriteFromTable("COMBATHUD_RESERVESSURROUND_FOOTER", m_pFooter);
    m_pHoldFireLook = MakeToggleLook("COMBATHUD_HOLDFIRE_ALL", true);
    UseLook(m_HoldFire, m_pHoldFireLook.get());
    m_HoldFire.SetTooltip(s_HoldFireFleet);
    m_HoldFire.SetParent(this);
    // Stops the box from drawing itself, because Draw paints it with the panel's own fade. The
    // rally box is treated the same way.
    m_HoldFire.SetDrawSelf(false);
    m_pRallyLook = MakeToggleLook("COMBATHUD_RALLY_FLEET", true);
    UseLook(m_Rally, m_pRallyLook.get());
    m_Rally.SetTooltip(s_RallyFleet);
    m_Rally.SetParent(this);
    m_Rally.SetDrawSelf(false);
    RefreshRally();
    m_pExpand = std::make_unique<ImageButton>();
    m_pExpand->SetAppearance(GetDownArrowButtonStyle());
    m_pExpand->SetParent(this);
    m_pCollapse = std::make_unique<ImageButton>();
    m_pCollapse->SetAppearance(GetUpArrowButtonStyle());
    m_pCollapse->SetParent(this);
    m_pExpand->SetHidden(true);
    m_pCollapse->SetHidden(true);
    // Layout uses both arrows without a null check, so they must exist before the size is set. The
    // height equals what Layout works out with no reserves showing.
    SetRect(Rect{0, 0, kWidth, kHeaderHeight + kFooterHeight - 10});
}

// The stance buttons belong to the screen and live on, so they must not keep a parent that is
// going away. Buttons that have been given another parent are left alone.
FleetCommandPanel::~FleetCommandPanel()
{
    if (m_pScreen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = m_pScreen->GetFleetStances().GetButton(i);
            if (button.GetParent() == this)
                button.SetParent(nullptr);
        }
    }
    m_pReserves.reset();
}

// Does nothing if the list already exists or the battle has no reserves yet, so it can be called
// repeatedly. The new list takes up the open or closed state that was last asked for.
void FleetCommandPanel::CreateReservesList()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    if (m_pReserves || !battle || !battle->GetReserves())
        return;
    m_pReserves = std::make_unique<ReservesQueuePanel>(*battle->GetReserves(), battle->GetLocalPlayerIndex());
    m_pReserves->SetParent(this);
    ShowReserves(m_bReservesOpen);
}

// Leaves m_bReservesOpen as it is, so a list created later opens the same way. The arrows are
// hidden here because there is nothing left to open or close.
void FleetCommandPanel::DropReservesList()
{
    m_pReserves.reset();
    m_pExpand->SetHidden(true);
    m_pCollapse->SetHidden(true);
    Layout();
}

// Remembers the wish even when the list is empty, so the list can open once it has items. With
// items, exactly one arrow shows: collapse while open, expand while closed. With none, the list
// and both arrows are hidden.
void FleetCommandPanel::ShowReserves(bool show)
{
    m_bReservesOpen = show;
    const bool any = m_pReserves && m_pReserves->GetList().GetItemCount() > 0;
    if (m_pReserves)
        m_pReserves->SetHidden(!any || !show);
    m_pExpand->SetHidden(!any || show);
    m_pCollapse->SetHidden(!any || !show);
    Layout();
}

bool FleetCommandPanel::AreReservesShown() const
{
    return m_pReserves && !m_pReserves->IsHidden();
}

// Feeds the bars from the planet's present state before stepping them. They take the owner's
// colour, or grey when the planet has no owner known to the battle.
void FleetCommandPanel::StepBars(double seconds)
{
    if (!m_pBars)
        return;
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    float* colour = m_pBars->GetColour();
    colour[0] = colour[1] = colour[2] = 0.5f;
    colour[3] = 1.0f;
    const int32_t owner = planet ? planet->GetPlayerIndex() : -1;
    const CombatPlayer* player = battle && owner >= 0 ? battle->GetPlayer(owner) : nullptr;
    // The planet's population measured against the most it had in this battle.
    const float value = planet ? planet->GetPopulation() : 0.0f;
    if (player) {
        const PlayerColor& own = player->m_Options.m_Color;
        colour[0] = own.m_Red;
        colour[1] = own.m_Green;
        colour[2] = own.m_Blue;
    }
    // The maximum must be raised before the bounds are set, so that the ratio does not pass 1. If
    // the population falls from 100 to 50, the maximum stays at 100 and the bars sink to the band
    // of 40 to 60.
    m_PlanetMaximum = std::max(m_PlanetMaximum, value);
    m_pBars->SetBounds(player != nullptr, value, m_PlanetMaximum);
    m_pBars->Step(seconds);
}

// Handles the stance buttons and the reserves list before the click test, so these react whatever
// the notification's code is. The arrows and boxes react to clicks only. Each path returns true,
// also for a sender that is not known here.
bool FleetCommandPanel::OnNotify(Panel* sender, const void* data)
{
    const auto* notification = static_cast<const ControlNotification*>(data);
    const bool click = notification && notification->m_Code == CONTROL_NOTIFY_CLICKED;
    if (m_pScreen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            if (sender == &m_pScreen->GetFleetStances().GetButton(i)) {
                m_pScreen->SetFleetStance(i);
                return true;
            }
        }
    }
    if (m_pReserves && sender == m_pReserves.get()) {
        // Repeats the present wish so that the arrows, the list's visibility and the panel's
        // height follow the item count.
        ShowReserves(m_bReservesOpen);
        return true;
    }
    if (!click)
        return true;
    if (sender == m_pExpand.get()) {
        ShowReserves(true);
    } else if (sender == m_pCollapse.get()) {
        ShowReserves(false);
    } else if (sender == &m_HoldFire && m_pScreen) {
        // A refused order leaves the box as the fleet stands.
        m_pScreen->SetFleetHoldFire(m_HoldFire.IsChecked());
        m_HoldFire.SetChecked(m_pScreen->IsFleetHoldFire());
    } else if (sender == &m_Rally) {
        ToggleRally();
    }
    return true;
}

// The rally point is sought first under the middle of the screen, then at the focused actor. If
// neither gives one, no order is sent, and the final refresh takes back the tick that the click
// had set.
void FleetCommandPanel::ToggleRally()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    if (!battle) {
        RefreshRally();
        return;
    }
    // The box toggled with the click: checked calls the fleet to the point
    // under the middle of the screen, unchecked takes the rally back. The box
    // follows the player's state once the order has run.
    if (!m_Rally.IsChecked()) {
        battle->RallyLocalFleet(nullptr, false);
    } else {
        Vec3 point{0.0f, 0.0f, 0.0f};
        CombatView* view = m_pScreen->GetCurrentView();
        const Rect& screen = m_pScreen->GetRect();
        const Actor* focus = m_pScreen->GetFocusTracker().GetFocusActor();
        bool found = view && view->ScreenToBattlePlane(screen.x + screen.width / 2,
                                                       screen.y + screen.height / 2, point);
        // A camera looking above the plane: the entity it follows, on the plane.
        if (!found && focus) {
            point = focus->GetRigidBody().m_ActiveConfig.m_Centroid;
            point.z = 0.0f;
            found = true;
        }
        if (found)
            battle->RallyLocalFleet(&point, false);
        else
            LogPrint(2, "FleetCommandPanel::ToggleRally: no point to rally at\n");
    }
    RefreshRally();
}

// Sets the box from the local player's attack point and not from the last click. Without a battle
// or a player it is cleared.
void FleetCommandPanel::RefreshRally()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    const CombatPlayer* player = battle ? battle->GetPlayer(battle->GetLocalPlayerIndex()) : nullptr;
    m_Rally.SetChecked(player && player->m_bHasAttackPoint);
}

// Measures against the battle's own time, not the frame clock used for blinking. Without a battle
// the text is empty, and Draw then leaves it out.
std::string FleetCommandPanel::GetRetreatCountdown() const
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    return battle ? FormatRetreatCountdown(m_RetreatEndTime, battle->GetTime()) : std::string();
}

void FleetCommandPanel::OnResize(const Rect& rect)
{
    (void)rect;
    Layout();
}

// Places the parts relative to the panel's corner and then fits the height to the reserves list.
// It may be entered again through OnResize when it sets a new size.
void FleetCommandPanel::Layout()
{
    const Rect& r = GetRect();
    const int32_t x = r.x;
    const int32_t y = r.y;
    const GUIResources* resources = GUIResources::Get();
    const int32_t lh = resources ? resources->GetDefaultFont().GetLineHeight() : 16;
    m_TitleRect = Rect{x + 20, y + 29, 261, 13};
    if (m_pBars) {
        // The name begins half a line height after the bars and gives up that much width, so it
        // ends at x + 370 with or without them.
        m_BarsRect = Rect{x + 23, y + 2, 100, 20};
        m_LocationRect = Rect{x + 123 + lh / 2, y + 2 + (20 - lh) / 2, 247 - lh / 2, lh};
    } else {
        m_BarsRect = Rect{0, 0, 0, 0};
        m_LocationRect = Rect{x + 23, y + 2 + (20 - lh) / 2, 347, lh};
    }
    if (m_pScreen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            if (kStanceX[i] >= 0)
                m_pScreen->GetFleetStances().GetButton(i).SetRect(Rect{x + kStanceX[i], y + 45, 39, 24});
        }
    }
    m_HoldFire.SetRect(Rect{x + 263, y + 45, 24, 24});
    m_Rally.SetRect(Rect{x + 311, y + 45, 24, 24});
    int32_t listHeight = 0;
    if (m_pReserves && !m_pReserves->IsHidden()) {
        // The list gets its preferred height up to the room left under m_MaxHeight, and that limit
        // does not drop below 50. A list that wants only 30 still gets 30.
        listHeight = std::min(m_pReserves->GetPreferredHeight(0),
                              std::max(50, m_MaxHeight - kFooterHeight - kHeaderHeight));
        m_pReserves->SetRect(Rect{x + 6, y + kHeaderHeight, m_pReserves->GetPreferredWidth(), listHeight});
    } else if (m_pReserves) {
        m_pReserves->SetRect(Rect{x + 6, y + kHeaderHeight, 0, 0});
    }
    const int32_t height = kHeaderHeight + listHeight + kFooterHeight - 10;
    // Both arrows share one place, which works because ShowReserves never shows the two together.
    m_pExpand->SetRect(Rect{x + kWidth - 20, y + height - 10, 16, 8});
    m_pCollapse->SetRect(Rect{x + kWidth - 20, y + height - 10, 16, 8});
    // The size is set only when it differs. Once it fits, a nested call stops here, so resizing
    // cannot go on calling itself.
    if (r.width != kWidth || r.height != height)
        SetRect(Rect{x, y, kWidth, height});
}

void FleetCommandPanel::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const Rect& r = GetRect();
    int32_t mx = 0, my = 0;
    if (const PanelManager* manager = PanelManager::GetCurrent())
        manager->GetMousePosition(mx, my);
    // The right and bottom edges are outside, so neighbouring panels that touch do not both count
    // as being under the cursor.
    const bool inside = mx >= r.x && my >= r.y && mx < r.x + r.width && my < r.y + r.height;
    const float alpha = inside ? 1.0f : 0.2f;
    const float* bar = GetCombatBarColour();
    const float edge[4] = {bar[0], bar[1], bar[2], bar[3] * alpha};
    if (m_pHeader && m_pFill && m_pFooter) {
        // The surround: header on top, footer at the bottom, the fill between.
        const int32_t header = m_pHeader->GetRect()[3];
        const int32_t footer = m_pFooter->GetRect()[3];
        m_pHeader->Draw(Rect{r.x, r.y, r.width, header}, edge, 0);
        if (r.height > header + footer)
            m_pFill->Draw(Rect{r.x, r.y + header, r.width, r.height - header - footer}, edge, 0);
        // The footer starts no higher than the end of the header, so on a very low panel it hangs
        // below the edge instead of covering the header.
        m_pFooter->Draw(Rect{r.x, r.y + std::max(r.height - footer, header), r.width, footer}, edge, 0);
    } else {
        const float* background = GetCombatBarBackgroundColour();
        const float fill[4] = {background[0], background[1], background[2], background[3] * alpha};
        resources->DrawWhiteBlock(r, fill);
        resources->DrawRectOutline(r, edge, 1);
    }
    if (m_pBars)
        m_pBars->Draw(m_BarsRect, alpha);
    Rect retreatRect{0, 0, 0, 0};
    if (m_pScreen) {
        StanceButtonRow& row = m_pScreen->GetFleetStances();
        bool phaseOn = true;
        // The blink state is advanced once for the whole row, before the loop, so the buttons
        // share one phase in a frame.
        const bool blinking = row.GetBlink().Update(ClockNow(), phaseOn);
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = row.GetButton(i);
            // A checked button stays fully opaque while the rest of the panel fades, so the
            // current stance can still be read. The two boxes below follow the same rule.
            if (button.GetParent() == this)
                DrawStanceButton(button, button.IsChecked() ? 1.0f : alpha, blinking, phaseOn);
        }
        retreatRect = row.GetButton(kRetreatStance).GetRect();
    }
    m_HoldFire.DrawAlpha(m_HoldFire.IsChecked() ? 1.0f : alpha);
    m_Rally.DrawAlpha(m_Rally.IsChecked() ? 1.0f : alpha);
    const Font& font = resources->GetDefaultFont();
    const float white[4] = {1.0f, 1.0f, 1.0f, alpha};
    font.DrawText(m_Location.c_str(), m_LocationRect, nullptr, white, true);
    font.DrawText(s_FleetTitle, m_TitleRect, nullptr, edge, true);
    const std::string countdown = GetRetreatCountdown();
    if (!countdown.empty()) {
        const float faded[4] = {1.0f, 1.0f, 1.0f, 0.8f * alpha};
        const TextAlign centred(1, 1);
        font.DrawText(countdown.c_str(), retreatRect, &centred, faded, true);
    }
}

// Has to stay in this source file: __FILE__ must name the file in which the labels above are
// declared.
void RegisterFleetCommandPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
