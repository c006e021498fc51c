#include "game/combat/view/StanceButton.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/view/CombatSelection.h"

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

constexpr int32_t kStanceBreakoff = 4;
constexpr int32_t kStanceRetreat = 5;

// The appearance every stance button shares.
int32_t s_SharedUsers = 0;
std::unique_ptr<AppearanceSet> s_pSharedAppearance;

const char* StanceLabel(int32_t stance)
{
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
    if (s_SharedUsers++ == 0) {
        // The button and icon sprites join this set with the combat HUD's sprites.
        s_pSharedAppearance = std::make_unique<AppearanceSet>();
    }
    SetAppearance(s_pSharedAppearance.get());
    SetStyle(BUTTON_STYLE_STRETCH, true);
}

StanceButton::~StanceButton()
{
    SetAppearance(nullptr);
    if (--s_SharedUsers == 0)
        s_pSharedAppearance.reset();
}

int32_t StanceButton::GetSharedUsers()
{
    return s_SharedUsers;
}

void StanceButton::OnResize(const Rect& rect)
{
    if (m_Stance < 0 || m_Stance >= kStanceCount) {
        m_IconRect = Rect{0, 0, 0, 0};
        return;
    }
    // Until the icon sprites come, the icon fills the middle half of the button.
    m_IconRect = Rect{rect.x + rect.width / 4, rect.y + rect.height / 4, rect.width / 2, rect.height / 2};
}

bool StanceButton::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest)
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(m_Tooltip.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

void StanceBlink::Start(double now)
{
    m_bBlinking = true;
    m_Start = now;
}

bool StanceBlink::Update(double now, bool& outPhaseOn)
{
    outPhaseOn = true;
    if (!m_bBlinking)
        return false;
    const double t = now - m_Start;
    if (t >= kLength) {
        m_bBlinking = false;
        return false;
    }
    outPhaseOn = std::fmod(t, 0.1) < 0.05;
    return true;
}

void GetStanceIconColor(int32_t state, bool checked, bool blinking, bool phaseOn, float alpha, float out[4])
{
    static const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float* colour = g_BrimDefaultColor;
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
    button.DrawAlpha(alpha);
    // The icon sprite is drawn into the icon rectangle in this colour once
    // the combat HUD's sprites exist.
    float colour[4];
    GetStanceIconColor(button.GetState(), button.IsChecked(), blinking, phaseOn, alpha, colour);
}

std::string MakeStanceTooltip(int32_t stance, int32_t scope)
{
    const char* scopeLabel = scope == 0 ? s_ScopeFleet : scope == 1 ? s_ScopeSelection : "";
    char text[512];
    std::snprintf(text, sizeof(text), "%s %s", scopeLabel, StanceLabel(stance));
    return text;
}

StanceButtonRow::StanceButtonRow(int32_t scope) : m_Scope(scope)
{
    for (int32_t stance = 0; stance < kStanceCount; ++stance) {
        m_pButtons[stance] = std::make_unique<StanceButton>(stance);
        m_pButtons[stance]->SetTooltip(MakeStanceTooltip(stance, scope));
    }
}

void StanceButtonRow::Enable(int32_t stance, bool enabled)
{
    StanceButton& button = *m_pButtons[stance];
    if (button.IsEnabled() && !enabled)
        m_Blink.Stop();
    button.SetEnabled(enabled);
}

void StanceButtonRow::RefreshFromSelection(const CombatSelection& selection, double now)
{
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
        bool enabled = anyShip;
        if (stance == kStanceBreakoff)
            enabled = enabled && allBreakOff;
        if (stance == kStanceRetreat)
            enabled = enabled && allRetreat;
        Enable(stance, enabled);
        StanceButton& button = *m_pButtons[stance];
        changed = changed || button.IsChecked() != held[stance];
        button.SetChecked(held[stance]);
    }
    if (changed)
        m_Blink.Start(now);
}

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
    if (m_Scope == 0 ? newlyChecked : changed)
        m_Blink.Start(now);
}
