/*
 * Presents the current ship selection as commands and status: ships grouped by design, a cloak
 * toggle with a timer, and the stance buttons borrowed from the screen. RefreshDesigns rebuilds
 * the groups and hands the chosen one to the weapon panel; the list's notifications in OnNotify do
 * the same when the player picks another line. Update polls the ships at a limited rate in battle
 * time, while blinking runs on the application clock. Layout computes the panel's own height from
 * its contents, and Draw fades the panel while it is collapsed and the mouse is elsewhere.
 */
#include "game/combat/view/SelectionCommandPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextItem.h"
#include "engine/ui/UIMetrics.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/StanceButton.h"
#include "game/combat/view/WeaponControlPanel.h"
#include "game/defs/GameEnums.h"
#include "game/ui/controls/StockUIStyles.h"

#include <cmath>
#include <cstdio>

DECLARE_LOCALIZED_STRING(s_CloakTip, "TOOLTIP_COMBATBTN_CLOAK");

namespace {

// Without an application or a clock this is a constant 0, which keeps the cloak blink in its
// first, visible phase.
double ClockNow()
{
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    return clock ? clock->GetTotalSeconds() : 0.0;
}

// Times at or below this count as run out, so a tiny remainder is not rounded up to a displayed 1.
constexpr float kTimerEpsilon = 1.1920929e-7f;
// The cloak box blinks on and off this often while a ship changes its cloak.
constexpr double kTransitionBlink = 0.2;
// Index of the stance button that the retreat countdown is drawn over.
constexpr int32_t kRetreatStance = 5;

} // namespace

SelectionCommandPanel::SelectionCommandPanel(CombatScreen* screen) : m_pScreen(screen)
{
    SetMouseTransparent(true);
    m_pWeapons = std::make_unique<WeaponControlPanel>(screen);
    m_pWeapons->SetParent(this);
    if (screen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = screen->GetSelectionStances().GetButton(i);
            // The buttons belong to the screen; the panel only becomes their parent, so that their
            // notifications arrive in OnNotify.
            button.SetParent(this);
            button.SetTooltip(MakeStanceTooltip(i, 1));
        }
    }
    CreateSpriteFromTable("COMBATHUD_WEAPONSSURROUND_FILL", m_pFill);
    CreateSpriteFromTable("COMBATHUD_WEAPONSSURROUND_FOOTER", m_pFooter);
    m_pCloakLook = MakeToggleLook("COMBATHUD_CLOAKBUTTON", true);
    if (m_pCloakLook) {
        // The box gets a plain pointer while the panel keeps ownership. m_pCloakLook is declared
        // before m_Cloak and is therefore destroyed after it.
        m_Cloak.SetAppearance(m_pCloakLook.get());
        m_Cloak.SetStyle(CHECKBOX_STYLE_SCALE_BOX, true);
    }
    m_Cloak.SetTooltip(s_CloakTip);
    m_Cloak.SetParent(this);
    // Draw paints the box itself through DrawAlpha, because it has to fade along with the panel.
    m_Cloak.SetDrawSelf(false);
    if (const GUIResources* resources = GUIResources::Get())
        m_List.SetFont(resources->GetDefaultFont());
    m_List.SetParent(this);
    m_pExpand = std::make_unique<ImageButton>();
    m_pExpand->SetAppearance(GetDownArrowButtonStyle());
    m_pExpand->SetParent(this);
    m_pCollapse = std::make_unique<ImageButton>();
    m_pCollapse->SetAppearance(GetUpArrowButtonStyle());
    m_pCollapse->SetParent(this);
    // Comes last because it dereferences the weapon panel and both arrow buttons, and runs the
    // first Layout.
    ShowWeapons(true);
}

SelectionCommandPanel::~SelectionCommandPanel()
{
    if (m_pScreen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = m_pScreen->GetSelectionStances().GetButton(i);
            // The buttons outlive this panel and may have been given another parent meanwhile;
            // only those still pointing here are detached.
            if (button.GetParent() == this)
                button.SetParent(nullptr);
        }
    }
    m_List.Clear();
    m_pWeapons.reset();
}

// Maps the selected line back to its group through the item's value, which is the design index
// used as the map key. The pointer is good until RefreshDesigns clears the map.
const SelectionCommandPanel::DesignEntry* SelectionCommandPanel::CurrentEntry() const
{
    const auto* item = dynamic_cast<const TextItem*>(m_List.GetLastSelected());
    if (!item)
        return nullptr;
    auto it = m_Designs.find(item->GetValue());
    return it == m_Designs.end() ? nullptr : &it->second;
}

int32_t SelectionCommandPanel::GetCurrentDesign() const
{
    const DesignEntry* entry = CurrentEntry();
    return entry ? entry->m_Design : 0;
}

void SelectionCommandPanel::RefreshDesigns()
{
    // Read before the map and list are cleared, as it depends on both.
    const int32_t remembered = GetCurrentDesign();
    m_Designs.clear();
    m_List.Clear();
    if (m_pScreen) {
        for (Actor* actor : m_pScreen->GetSelection().GetSelection()) {
            auto* ship = dynamic_cast<ShipBase*>(actor);
            if (!ship)
                continue;
            // The first ship of a design creates the entry and supplies its caption; later ones
            // only join the ship list. Actors that are not ships are skipped.
            DesignEntry& entry = m_Designs[ship->GetDesignIndex()];
            if (entry.m_Ships.empty()) {
                const char* shipClass = ShipClassName(ship->GetShipClass());
                entry.m_Caption = std::string(shipClass ? shipClass : "") + " " + ship->GetDesignName();
                entry.m_Design = ship->GetDesignIndex();
            }
            entry.m_Ships.push_back(ship);
        }
    }
    int32_t chosen = -1;
    // The map iterates by ascending design index, so the line order does not depend on the order
    // of selection.
    for (const auto& [design, entry] : m_Designs) {
        char text[256];
        std::snprintf(text, sizeof(text), "%s (%d)", entry.m_Caption.c_str(),
                      static_cast<int>(entry.m_Ships.size()));
        AddTextItem(&m_List, text, design);
        if (design == remembered)
            chosen = m_List.GetItemCount() - 1;
    }
    if (m_List.GetItemCount() > 0)
        m_List.SelectOnly(chosen >= 0 ? chosen : 0);
    const DesignEntry* current = CurrentEntry();
    m_pWeapons->SetShips(current ? current->m_Ships : std::vector<ShipBase*>());
    UpdateTimers();
    Layout();
    SetHidden(m_Designs.empty() || (m_pScreen && !m_pScreen->IsHudShown()));
}

// Recomputes everything from the selected ships, so each value is reset first. Recharge times keep
// the longest wait and the phase time the shortest: cloak recharges of 3 and 9 seconds give 9,
// while phases with 4 and 2.5 seconds left give 2.5, the ship that returns first.
void SelectionCommandPanel::UpdateTimers()
{
    m_CloakTime = 0.0f;
    m_PhaseTime = 0.0f;
    m_IntangTime = 0.0f;
    m_bAnyCloakable = false;
    const bool wasInTransition = m_bInTransition;
    m_bInTransition = false;
    if (!m_pScreen)
        return;
    for (Actor* actor : m_pScreen->GetSelection().GetSelection()) {
        const auto* ship = dynamic_cast<const Ship*>(actor);
        if (!ship)
            continue;
        if (ship->m_bCanCloak) {
            m_bAnyCloakable = true;
            // A ship in the middle of a cloak change only triggers the blink, and a cloaked one
            // adds nothing; the recharge counts for uncloaked ships.
            if (ship->IsGoingCloak() || ship->IsDecloaking())
                m_bInTransition = true;
            else if (!ship->IsCloaked())
                m_CloakTime = std::max(m_CloakTime, ship->GetCloakRechargeLeft());
        }
        if (ship->m_bCanIntang) {
            m_bAnyCloakable = true;
            m_IntangTime = std::max(m_IntangTime, ship->GetIntangRechargeLeft());
            if (ship->IsIntangible() && ship->GetIntangState() == ShipBase::INTANG_PHASED_OUT) {
                const float left = ship->GetIntangTimeLeft();
                // Zero stands for no phased ship yet, so the first positive time is accepted and
                // later ones only if they are shorter.
                if (left > 0.0f && (m_PhaseTime <= 0.0f || left < m_PhaseTime))
                    m_PhaseTime = left;
            }
        }
    }
    // The blink starts in its on phase.
    if (m_bInTransition && !wasInTransition)
        m_BlinkStart = ClockNow();
    m_Cloak.SetChecked(m_pScreen->GetSelection().AnyCloaked());
    UpdateCloakBox(ClockNow());
}

// Counts 0.2 second steps since the blink began and hides the box in odd ones: 0.1 seconds in is
// step 0, shown; 0.3 is step 1, hidden; 0.5 is step 2, shown again.
void SelectionCommandPanel::UpdateCloakBox(double now)
{
    m_bTransitionBlink = m_bInTransition;
    bool off = false;
    if (m_bInTransition) {
        const auto phase = static_cast<int64_t>(std::floor((now - m_BlinkStart) / kTransitionBlink));
        off = phase % 2 != 0;
    }
    m_Cloak.SetHidden(!m_bAnyCloakable || off);
}

// Rounds up, so 7.2 seconds reads "8" and the last fraction of a second still reads "1". A running
// phase takes precedence over even a longer recharge, and outPhase tells Draw to use the other
// colour.
std::string SelectionCommandPanel::GetTimerText(bool& outPhase) const
{
    outPhase = m_PhaseTime > kTimerEpsilon;
    const float seconds = outPhase ? m_PhaseTime : std::max(m_CloakTime, m_IntangTime);
    if (!(seconds > kTimerEpsilon))
        return std::string();
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(std::ceil(seconds)));
    return text;
}

std::string SelectionCommandPanel::GetRetreatCountdown() const
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    return battle ? FormatRetreatCountdown(m_RetreatEndTime, battle->GetTime()) : std::string();
}

void SelectionCommandPanel::Update()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    if (!battle)
        return;
    if (battle->GetTime() >= m_NextUpdate) {
        m_NextUpdate = battle->GetTime() + 0.25f;
        const DesignEntry* current = CurrentEntry();
        if (current)
            m_pWeapons->RefreshGroups(current->m_Ships);
        UpdateTimers();
    } else {
        UpdateCloakBox(ClockNow());
    }
}

// Only one of the two arrows is visible at a time, which lets Layout give both the same rectangle.
void SelectionCommandPanel::ShowWeapons(bool show)
{
    m_bExpanded = show;
    m_pExpand->SetHidden(show);
    m_pCollapse->SetHidden(!show);
    m_pWeapons->SetHidden(!show);
    m_List.SetHidden(!show);
    Layout();
}

bool SelectionCommandPanel::OnNotify(Panel* sender, const void* data)
{
    if (!m_pScreen)
        return true;
    for (int32_t i = 0; i < kStanceCount; ++i) {
        if (sender == &m_pScreen->GetSelectionStances().GetButton(i)) {
            m_pScreen->SetSelectionStance(i);
            return true;
        }
    }
    if (sender == &m_List) {
        // The list sends a bare int32_t code, the other controls a ControlNotification, so the
        // sender has to be settled before data is cast.
        const auto* code = static_cast<const int32_t*>(data);
        const DesignEntry* current = CurrentEntry();
        if (code && *code == LIST_NOTIFY_SELECTION) {
            m_pWeapons->SetShips(current ? current->m_Ships : std::vector<ShipBase*>());
        } else if (code && *code == LIST_NOTIFY_DOUBLE_CLICK && current) {
            // A copy: the selection's listener rebuilds the entries.
            std::vector<Actor*> ships(current->m_Ships.begin(), current->m_Ships.end());
            m_pScreen->GetSelection().Clear();
            m_pScreen->GetSelection().Add(ships.data(), static_cast<int32_t>(ships.size()));
        }
        return true;
    }
    const auto* notification = static_cast<const ControlNotification*>(data);
    if (!notification || notification->m_Code != CONTROL_NOTIFY_CLICKED)
        return true;
    if (sender == &m_Cloak) {
        // With a mixed selection any cloaked ship makes the click an order to decloak. The box is
        // then set from the ships again, so it shows their state and not the click.
        m_pScreen->GetSelection().SetCloak(!m_pScreen->GetSelection().AnyCloaked());
        m_Cloak.SetChecked(m_pScreen->GetSelection().AnyCloaked());
    } else if (sender == m_pExpand.get()) {
        ShowWeapons(true);
    } else if (sender == m_pCollapse.get()) {
        ShowWeapons(false);
    }
    return true;
}

void SelectionCommandPanel::OnResize(const Rect& rect)
{
    (void)rect;
    Layout();
}

// Stacks weapons, stance row and design list downwards from the top left corner. With a separation
// of 4 and a list 60 high, the expanded height is 342 + 4 + 25 + 4 + 60 + 8 = 443; collapsed it is
// 4 + 25 + 8 = 37.
void SelectionCommandPanel::Layout()
{
    const Rect& r = GetRect();
    const int32_t x = r.x;
    const int32_t y = r.y;
    const int32_t s = GetPanelSeparation();
    const int32_t weaponsHeight = m_bExpanded ? kWeaponsHeight : 0;
    m_pWeapons->SetRect(Rect{x, y, kWeaponsWidth, weaponsHeight});
    const int32_t d = y + weaponsHeight + s;
    m_StanceRow = Rect{x + 18, d, 217, 25};
    if (m_pScreen) {
        for (int32_t i = 0; i < kStanceCount; ++i)
            m_pScreen->GetSelectionStances().GetButton(i).SetRect(Rect{x + 25 + 35 * i, d + 4, 30, 18});
    }
    m_Cloak.SetRect(Rect{x + 18 - s - 20, d + 2, 20, 20});
    int32_t bottom = d + 25;
    if (m_bExpanded) {
        const int32_t width = std::max(m_List.GetPreferredWidth(), 120);
        const int32_t height = m_List.GetContentHeight();
        // Right-aligned to the weapon panel's edge, so a caption wider than the panel grows to the
        // left.
        m_List.SetRect(Rect{x + kWeaponsWidth - width, d + 25 + s, width, height});
        bottom = d + 25 + s + height;
    } else {
        m_List.SetRect(Rect{x, d + 25, 0, 0});
    }
    const int32_t height = bottom + 8 - y;
    m_pExpand->SetRect(Rect{x + kWidth - 20, y + height - 10, 16, 8});
    m_pCollapse->SetRect(Rect{x + kWidth - 20, y + height - 10, 16, 8});
    // OnResize calls Layout again; setting the rectangle only when the size differs lets the
    // second pass end there.
    if (r.width != kWidth || r.height != height)
        SetRect(Rect{x, y, kWidth, height});
}

void SelectionCommandPanel::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const Rect& r = GetRect();
    int32_t mx = 0, my = 0;
    if (const PanelManager* manager = PanelManager::GetCurrent())
        manager->GetMousePosition(mx, my);
    const bool inside = mx >= r.x && my >= r.y && mx < r.x + r.width && my < r.y + r.height;
    // Expanded or under the mouse the panel is opaque, otherwise it drops to a fifth. The same
    // factor scales the frame, cloak box and texts below.
    const float alpha = m_bExpanded || inside ? 1.0f : 0.2f;
    const float* bar = GetCombatBarColour();
    const float edge[4] = {bar[0], bar[1], bar[2], bar[3] * alpha};
    if (m_pFill && m_pFooter) {
        // Right-aligned: the footer at the bottom right, the fill above it.
        const int32_t footerW = m_pFooter->GetRect()[2];
        const int32_t footerH = m_pFooter->GetRect()[3];
        const int32_t fillW = m_pFill->GetRect()[2];
        // The fill takes whatever height the footer leaves, and nothing when the panel is shorter
        // than the footer.
        const int32_t fillH = std::max(r.height - footerH, 0);
        m_pFill->Draw(Rect{r.x + r.width - fillW, r.y, fillW, fillH}, edge, 0);
        m_pFooter->Draw(Rect{r.x + r.width - footerW, r.y + fillH, footerW, footerH}, edge, 0);
    } else {
        const float* background = GetCombatBarBackgroundColour();
        const float fill[4] = {background[0], background[1], background[2], background[3] * alpha};
        resources->DrawWhiteBlock(r, fill);
        resources->DrawRectOutline(r, edge, 1);
    }
    if (const FrameStyle* frame = GetSelectionStancesFrame())
        frame->Draw(m_StanceRow, edge);
    else
        resources->DrawRectOutline(m_StanceRow, edge, 1);
    Rect retreatRect{0, 0, 0, 0};
    if (m_pScreen) {
        StanceButtonRow& row = m_pScreen->GetSelectionStances();
        bool phaseOn = true;
        // Advanced once before the loop so that all buttons share one blink phase in this frame.
        const bool blinking = row.GetBlink().Update(ClockNow(), phaseOn);
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = row.GetButton(i);
            if (button.GetParent() == this)
                DrawStanceButton(button, button.IsChecked() ? 1.0f : alpha, blinking, phaseOn);
        }
        retreatRect = row.GetButton(kRetreatStance).GetRect();
    }
    if (!m_Cloak.IsHidden())
        m_Cloak.DrawAlpha(alpha);
    const Font& font = resources->GetDefaultFont();
    const TextAlign centred(1, 1);
    const std::string countdown = GetRetreatCountdown();
    if (!countdown.empty()) {
        const float faded[4] = {1.0f, 1.0f, 1.0f, 0.8f * alpha};
        font.DrawText(countdown.c_str(), retreatRect, &centred, faded, true);
    }
    // The timer goes in a box of the cloak box's size right below it.
    bool phase = false;
    const std::string timer = GetTimerText(phase);
    // Tests m_bAnyCloakable and not the box's hidden flag, so the number stays steady while the
    // box blinks.
    if (!timer.empty() && m_bAnyCloakable) {
        const Rect& box = m_Cloak.GetRect();
        // Four pixels wider on each side than the box, leaving the centred number more room.
        const Rect below{box.x - 4, box.y + box.height, box.width + 8, box.height};
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (phase) {
            for (int i = 0; i < 4; ++i)
                colour[i] = g_BrimDefaultColor[i];
        }
        colour[3] *= 0.8f * alpha;
        font.DrawText(timer.c_str(), below, &centred, colour, true);
    }
}

void RegisterSelectionCommandPanelLabels()
{
    // Passes this source file's own path, so the call has to stay in the file that declares
    // s_CloakTip.
    RegisterLabelsDeclaredIn(__FILE__);
}
