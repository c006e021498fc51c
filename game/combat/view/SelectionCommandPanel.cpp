#include "game/combat/view/SelectionCommandPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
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

#include <cstdio>

DECLARE_LOCALIZED_STRING(s_CloakTip, "TOOLTIP_COMBATBTN_CLOAK");

namespace {

double ClockNow()
{
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    return clock ? clock->GetTotalSeconds() : 0.0;
}

} // namespace

SelectionCommandPanel::SelectionCommandPanel(CombatScreen* screen) : m_pScreen(screen)
{
    SetMouseTransparent(true);
    m_pWeapons = std::make_unique<WeaponControlPanel>(screen);
    m_pWeapons->SetParent(this);
    if (screen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = screen->GetSelectionStances().GetButton(i);
            button.SetParent(this);
            button.SetTooltip(MakeStanceTooltip(i, 1));
        }
    }
    m_Cloak.SetTooltip(s_CloakTip);
    m_Cloak.SetParent(this);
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
    ShowWeapons(true);
}

SelectionCommandPanel::~SelectionCommandPanel()
{
    if (m_pScreen) {
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = m_pScreen->GetSelectionStances().GetButton(i);
            if (button.GetParent() == this)
                button.SetParent(nullptr);
        }
    }
    m_List.Clear();
    m_pWeapons.reset();
}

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
    const int32_t remembered = GetCurrentDesign();
    m_Designs.clear();
    m_List.Clear();
    if (m_pScreen) {
        for (Actor* actor : m_pScreen->GetSelection().GetSelection()) {
            auto* ship = dynamic_cast<ShipBase*>(actor);
            if (!ship)
                continue;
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
    UpdateCloak();
    Layout();
    SetHidden(m_Designs.empty() || (m_pScreen && !m_pScreen->IsHudShown()));
}

void SelectionCommandPanel::UpdateCloak()
{
    if (!m_pScreen)
        return;
    bool any = false;
    for (Actor* actor : m_pScreen->GetSelection().GetSelection()) {
        const auto* ship = dynamic_cast<const ShipBase*>(actor);
        any = any || (ship && (ship->m_bCanCloak || ship->m_bCanIntang));
    }
    m_Cloak.SetHidden(!any);
    m_Cloak.SetChecked(m_pScreen->GetSelection().AnyCloaked());
}

void SelectionCommandPanel::Update()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    if (!battle || battle->GetTime() < m_NextUpdate)
        return;
    m_NextUpdate = battle->GetTime() + 0.25f;
    const DesignEntry* current = CurrentEntry();
    if (current)
        m_pWeapons->RefreshGroups(current->m_Ships);
    UpdateCloak();
}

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
        m_List.SetRect(Rect{x + kWeaponsWidth - width, d + 25 + s, width, height});
        bottom = d + 25 + s + height;
    } else {
        m_List.SetRect(Rect{x, d + 25, 0, 0});
    }
    const int32_t height = bottom + 8 - y;
    m_pExpand->SetRect(Rect{x + kWidth - 20, y + height - 10, 16, 8});
    m_pCollapse->SetRect(Rect{x + kWidth - 20, y + height - 10, 16, 8});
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
    const float alpha = m_bExpanded || inside ? 1.0f : 0.2f;
    const float* bar = GetCombatBarColour();
    const float* background = GetCombatBarBackgroundColour();
    const float fill[4] = {background[0], background[1], background[2], background[3] * alpha};
    const float edge[4] = {bar[0], bar[1], bar[2], bar[3] * alpha};
    resources->DrawWhiteBlock(r, fill);
    resources->DrawRectOutline(r, edge, 1);
    resources->DrawRectOutline(m_StanceRow, edge, 1);
    if (m_pScreen) {
        StanceButtonRow& row = m_pScreen->GetSelectionStances();
        bool phaseOn = true;
        const bool blinking = row.GetBlink().Update(ClockNow(), phaseOn);
        for (int32_t i = 0; i < kStanceCount; ++i) {
            StanceButton& button = row.GetButton(i);
            if (button.GetParent() == this)
                DrawStanceButton(button, button.IsChecked() ? 1.0f : alpha, blinking, phaseOn);
        }
    }
    if (!m_Cloak.IsHidden())
        m_Cloak.DrawAlpha(alpha);
}

void RegisterSelectionCommandPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
