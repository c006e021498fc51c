/*
 * Runs the combat stance buttons: their shared look, icon tint, blink, tooltips and the state of a
 * whole row. All buttons use one appearance set and one icon array, which exist as long as at
 * least one button does. A row takes its enabled and checked states from a selection, or from the
 * fleet's retreat flag and a given stance, and starts its blink when the checks change. The
 * blink's phase and the button's state then decide the icon colour in DrawStanceButton.
 */
#include "game/combat/view/StanceButton.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Control.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/view/CombatSelection.h"
#include "game/ui/controls/ScreenBar.h"

#include <cmath>
#include <cstdio>

DECLARE_LOCALIZED_STRING(s_ScopeFleet, "TOOLTIP_STANCE_FLEET");
DECLARE_LOCALIZED_STRING(s_ScopeSelection, "TOOLTIP_STANCE_SELECTION");
DECLARE_LOCALIZED_STRING(s_StancePursue, "TOOLTIP_STANCE_PURSUE");
DECLARE_LOCALIZED_STRING(s_StanceAggressive, "TOOLTIP_STANCE_AGGRESSIVE");
DECLARE_LOCALIZED_STRING(s_StanceStandoff, "TOOLTIP_STANCE_STANDOFF");
DECLARE_LOCALIZED_STRING(s_StanceNormal, "TOOLTIP_STANCE_NORMAL");
DECLARE_LOCALIZED_STRING(s_StanceBreakoff, "TOOLTIP_STANCE_BREAKOFF");
DECLARE_LOCALIZED_STRING(s_StanceRetreat, "TOOLTIP_STANCE_RETREAT");

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
float s_BarColorCombat[4] = {1.0f, 1.0f, 1.0f, 1.0f};
GlobalConstEntry s_BarColorCombatEntry(s_BarColorCombat, "BARCOLOR_COMBAT", ParseConstColor, kGlobalsFile);

float s_BarColorCombatBg[4] = {0.0f, 0.0f, 0.0f, 0.8f};
GlobalConstEntry s_BarColorCombatBgEntry(s_BarColorCombatBg, "BARCOLOR_COMBATBG", ParseConstColor,
                                         kGlobalsFile);

// These are positions in the icon and label tables as well, so the order of the stances must stay
// the same in all of them.
constexpr int32_t kStanceBreakoff = 4;
constexpr int32_t kStanceRetreat = 5;

// The appearance every stance button shares.
int32_t s_SharedUsers = 0;
std::unique_ptr<AppearanceSet> s_pSharedAppearance;
// An entry is null when its icon could not be created, so each use tests it first.
std::unique_ptr<Sprite> s_pIcons[kStanceCount];
const char* const kIconNames[kStanceCount] = {
    "COMBATHUD_STANCEICON_PURSUE", "COMBATHUD_STANCEICON_AGGRESSIVE", "COMBATHUD_STANCEICON_STANDOFF",
    "COMBATHUD_STANCEICON_NORMAL", "COMBATHUD_STANCEICON_BREAKOFF",   "COMBATHUD_STANCEICON_RETREAT"};
// The background's natural size, the scale the icon is drawn at.
constexpr int32_t kNaturalSize = 32;

const char* StanceLabel(int32_t stance)
{
    // The table is rebuilt on each call and so reads the labels as they are now; a static one
    // would keep those of the first call.
    const char* const labels[kStanceCount] = {s_StancePursue, s_StanceAggressive, s_StanceStandoff,
                                              s_StanceNormal, s_StanceBreakoff,   s_StanceRetreat};
    return stance >= 0 && stance < kStanceCount ? labels[stance] : "";
}

} // namespace

void RegisterStanceButtonLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

StanceButton::StanceButton(int32_t stance) : m_Stance(stance)
{
    // Only the button that finds the count at zero loads the shared look. The count is a plain
    // integer, so buttons must be made and destroyed on one thread.
    if (s_SharedUsers++ == 0) {
        s_pSharedAppearance = std::make_unique<AppearanceSet>();
        s_pSharedAppearance->SetElement(CONTROL_STATE_IDLE, 0, "COMBATHUD_STANCEBUTTON_IDLE");
        s_pSharedAppearance->SetElement(CONTROL_STATE_MOUSEOVER, 0, "COMBATHUD_STANCEBUTTON_MOUSEOVER");
        s_pSharedAppearance->SetElement(CONTROL_STATE_PRESSED, 0, "COMBATHUD_STANCEBUTTON_PRESSED");
        s_pSharedAppearance->SetElement(CONTROL_STATE_DISABLED, 0, "COMBATHUD_STANCEBUTTON_DISABLED");
        for (int32_t i = 0; i < kStanceCount; ++i)
            if (!CreateSpriteFromTable(kIconNames[i], s_pIcons[i]))
                s_pIcons[i].reset();
    }
    SetAppearance(s_pSharedAppearance.get());
    SetStyle(BUTTON_STYLE_STRETCH, true);
}

StanceButton::~StanceButton()
{
    // Detached before the count drops: the last button frees the set, and the base class
    // destructor still runs after this body.
    SetAppearance(nullptr);
    if (--s_SharedUsers == 0) {
        s_pSharedAppearance.reset();
        for (std::unique_ptr<Sprite>& icon : s_pIcons)
            icon.reset();
    }
}

int32_t StanceButton::GetSharedUsers()
{
    return s_SharedUsers;
}

void StanceButton::OnResize(const Rect& rect)
{
    // A stance outside the table gets an empty icon rectangle and never indexes the icons.
    if (m_Stance < 0 || m_Stance >= kStanceCount) {
        m_IconRect = Rect{0, 0, 0, 0};
        return;
    }
    // The icon at the scale the button is drawn to its natural size.
    const Sprite* icon = s_pIcons[m_Stance].get();
    const int32_t iconW = icon ? icon->GetRect()[2] : kNaturalSize / 2;
    const int32_t iconH = icon ? icon->GetRect()[3] : kNaturalSize / 2;
    // Multiplying before dividing keeps the integer result useful: an icon 20 wide on a button 48
    // wide gives 20 * 48 / 32 = 30, while 20 / 32 first would give 0. Without an icon, half the
    // natural size stands in.
    const Rect size{0, 0, iconW * rect.width / kNaturalSize, iconH * rect.height / kNaturalSize};
    m_IconRect = CenterRectIn(size, rect);
}

bool StanceButton::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest)
        return false;
    // The request counts as handled even when there is no panel manager to show it.
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(m_Tooltip.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

void StanceBlink::Start(double now)
{
    // Starting again during a blink restarts its full length from the new time.
    m_bBlinking = true;
    m_Start = now;
}

bool StanceBlink::Update(double now, bool& outPhaseOn)
{
    // The phase is on whenever nothing blinks, so a caller can pass it on to the drawing without a
    // test.
    outPhaseOn = true;
    if (!m_bBlinking)
        return false;
    const double t = now - m_Start;
    // The blink runs out only here, so Update has to be called with the same clock that Start was
    // given.
    if (t >= kLength) {
        m_bBlinking = false;
        return false;
    }
    // Each cycle lasts 0.1 and begins with its on half: t = 0.12 leaves 0.02 and is on, t = 0.17
    // leaves 0.07 and is off.
    outPhaseOn = std::fmod(t, 0.1) < 0.05;
    return true;
}

void GetStanceIconColor(int32_t state, bool checked, bool blinking, bool phaseOn, float alpha, float out[4])
{
    static const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float* colour = g_BrimDefaultColor;
    // The order of the tests ranks the cases: state 1 is grey whatever else holds, an unchecked
    // button keeps the bar colour, and only a checked one can flash black.
    if (state == 1)
        colour = kGrey;
    else if (!checked)
        colour = s_BarColorCombat;
    else if (blinking && !phaseOn)
        colour = kBlack;
    for (int i = 0; i < 3; ++i)
        out[i] = colour[i];
    out[3] = colour[3] * alpha;
}

void DrawStanceButton(StanceButton& button, float alpha, bool blinking, bool phaseOn)
{
    // The background goes first so that the icon lies on top, and both take the same alpha so that
    // they fade together.
    button.DrawAlpha(alpha);
    float colour[4];
    GetStanceIconColor(button.GetState(), button.IsChecked(), blinking, phaseOn, alpha, colour);
    const int32_t stance = button.GetStance();
    if (stance >= 0 && stance < kStanceCount && s_pIcons[stance])
        s_pIcons[stance]->Draw(button.GetIconRect(), colour, 0);
}

std::string MakeStanceTooltip(int32_t stance, int32_t scope)
{
    const char* scopeLabel = scope == 0 ? s_ScopeFleet : scope == 1 ? s_ScopeSelection : "";
    char text[512];
    // Text beyond 511 characters is cut off and still terminated. An unknown scope or stance
    // contributes an empty part.
    std::snprintf(text, sizeof(text), "%s %s", scopeLabel, StanceLabel(stance));
    return text;
}

std::unique_ptr<AppearanceSet> MakeToggleLook(const std::string& prefix, bool withDisabled)
{
    struct StateName {
        int32_t m_State;
        const char* m_Name;
    };
    static const StateName kStates[] = {{CONTROL_STATE_IDLE, "IDLE"},
                                        {CONTROL_STATE_PRESSED, "PRESSED"},
                                        {CONTROL_STATE_MOUSEOVER, "MOUSEOVER"},
                                        {CONTROL_STATE_DISABLED, "DISABLED"}};
    auto look = std::make_unique<AppearanceSet>();
    for (const StateName& state : kStates) {
        if (state.m_State == CONTROL_STATE_DISABLED && !withDisabled)
            continue;
        const bool on = look->SetElement(state.m_State, 0, (prefix + "_ON_" + state.m_Name).c_str());
        const bool off = look->SetElement(state.m_State, 1, (prefix + "_OFF_" + state.m_Name).c_str());
        // Idle is the one state that must have both its on and off elements; the others may be
        // missing. It stands first in the table, so an unusable prefix returns null before the
        // other names are tried. For the prefix "X" the names are "X_ON_IDLE" and "X_OFF_IDLE".
        if (state.m_State == CONTROL_STATE_IDLE && !(on && off))
            return nullptr;
    }
    return look;
}

float GetRetreatReadyTime(const Ship& ship)
{
    if (!ship.CanRetreat())
        return 0.0f;
    float ready = 0.0f;
    // Only the time written through the pointer is used, not the returned answer; it stays 0 if
    // nothing is written.
    ship.IsDriveReady(&ready);
    return ready;
}

std::string FormatRetreatCountdown(float endTime, float now)
{
    // An end time of 0, which GetRetreatReadyTime gives for a ship that cannot retreat, yields an
    // empty text, as does a time already reached. End 90 at time 75 formats the remaining 15.
    if (!(endTime > 0.0f) || endTime <= now)
        return std::string();
    return ScreenBar::FormatCountdown(endTime - now);
}

StanceButtonRow::StanceButtonRow(int32_t scope) : m_Scope(scope)
{
    for (int32_t stance = 0; stance < kStanceCount; ++stance) {
        m_pButtons[stance] = std::make_unique<StanceButton>(stance);
        // The text is built once, from the labels as they stand now, so they should be loaded
        // before the row is made.
        m_pButtons[stance]->SetTooltip(MakeStanceTooltip(stance, scope));
    }
}

void StanceButtonRow::Enable(int32_t stance, bool enabled)
{
    StanceButton& button = *m_pButtons[stance];
    // The row has a single blink, so disabling any enabled button stops it for all. The old state
    // must be read before SetEnabled overwrites it, and the stance must be a valid index.
    if (button.IsEnabled() && !enabled)
        m_Blink.Stop();
    button.SetEnabled(enabled);
}

void StanceButtonRow::RefreshFromSelection(const CombatSelection& selection, double now)
{
    // Ships in different stances check several buttons at once: two ships in stances 0 and 3 check
    // buttons 0 and 3.
    bool held[kStanceCount] = {};
    bool anyShip = false;
    bool allBreakOff = true;
    bool allRetreat = true;
    for (Actor* actor : selection.GetSelection()) {
        auto* ship = dynamic_cast<Ship*>(actor);
        if (!ship)
            continue;
        anyShip = true;
        const int32_t stance = ship->GetStance();
        if (stance >= 0 && stance < kStanceCount)
            held[stance] = true;
        allBreakOff = allBreakOff && ship->CanBreakOff();
        allRetreat = allRetreat && ship->CanRetreat();
    }
    bool changed = false;
    for (int32_t stance = 0; stance < kStanceCount; ++stance) {
        // The two "all" flags start out true and stay so without ships, so anyShip is what keeps
        // every button disabled for an empty selection.
        bool enabled = anyShip;
        if (stance == kStanceBreakoff)
            enabled = enabled && allBreakOff;
        if (stance == kStanceRetreat)
            enabled = enabled && allRetreat;
        Enable(stance, enabled);
        StanceButton& button = *m_pButtons[stance];
        // Compared before SetChecked, which would erase the difference.
        changed = changed || button.IsChecked() != held[stance];
        button.SetChecked(held[stance]);
    }
    // Started after the loop, because Enable inside it may stop the blink.
    if (changed)
        m_Blink.Start(now);
}

// Changes only which buttons are enabled; the checked one is set through SetCheckedStance.
void StanceButtonRow::RefreshFleet(bool fleetMayRetreat)
{
    for (int32_t stance = 0; stance < kStanceCount; ++stance) {
        // The fleet is never broken off as a whole.
        bool enabled = stance != kStanceBreakoff;
        if (stance == kStanceRetreat)
            enabled = fleetMayRetreat;
        Enable(stance, enabled);
    }
}

void StanceButtonRow::SetCheckedStance(int32_t stance, double now)
{
    bool changed = false;
    bool newlyChecked = false;
    for (int32_t i = 0; i < kStanceCount; ++i) {
        StanceButton& button = *m_pButtons[i];
        const bool checked = i == stance;
        changed = changed || button.IsChecked() != checked;
        newlyChecked = newlyChecked || (checked && !button.IsChecked());
        button.SetChecked(checked);
    }
    // Scope 0 blinks only when a button becomes checked, any other scope also when one is merely
    // cleared. Going from stance 3 to -1 unchecks everything: scope 0 stays still and scope 1
    // blinks. Going from 3 to 0 blinks in both.
    if (m_Scope == 0 ? newlyChecked : changed)
        m_Blink.Start(now);
}

// Returns the live array of four floats, not a copy, so a caller that keeps the pointer sees later
// changes to the constant.
const float* GetCombatBarColour()
{
    return s_BarColorCombat;
}

const float* GetCombatBarBackgroundColour()
{
    return s_BarColorCombatBg;
}
