/*
 * Lays out one row of caption, count and weapon icons, and keeps the icons' check marks in step
 * with the selection set from outside. SetWeapons replaces the icons and asks for a layout,
 * OnResize places as many as fit, and a click travels from the icon through OnNotify to the
 * parent. A click alone leaves the selection as it was; changing it takes ClearSelection and
 * SelectKey.
 */
#include "game/ui/controls/ShipStatsTurretRow.h"

#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"

#include <algorithm>
#include <cstdio>

namespace {

// The background's alpha must be above this for the frame to be drawn; the default alpha of 0 is
// not.
constexpr float kVisibleAlpha = 1.1920929e-7f;

} // namespace

ShipStatsTurretRow::ShipStatsTurretRow() : m_Frame(GetEditBackgroundFrame())
{
    m_CaptionBox.SetParent(this);
    m_CountBox.SetParent(this);
    for (TextBox* box : {&m_CaptionBox, &m_CountBox}) {
        box->GetTextBlock().SetAlignment(TextAlign(0, 0, 0));
        box->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    }
}

ShipStatsTurretRow::~ShipStatsTurretRow()
{
    ClearIcons();
}

void ShipStatsTurretRow::SetCaption(const std::string& text)
{
    m_CaptionBox.SetText(text);
}

void ShipStatsTurretRow::SetCount(int32_t count)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", count);
    m_CountBox.SetText(text);
}

void ShipStatsTurretRow::ClearIcons()
{
    while (!m_Icons.empty())
        m_Icons.pop_back();
}

// Check marks go with the old icons, so a caller that wants a selection kept has to call SelectKey
// again afterwards.
void ShipStatsTurretRow::SetWeapons(const WeaponDictionary* weapons,
                                    const std::vector<TurretWeaponItem>& items)
{
    ClearIcons();
    for (const TurretWeaponItem& item : items) {
        auto icon = std::make_unique<Icon>();
        icon->m_Key = item.m_Key;
        icon->m_pControl = std::make_unique<WeaponIcon>();
        icon->m_pControl->SetParent(this);
        icon->m_pControl->SetWeapon(weapons, item.m_WeaponId);
        if (const Weapon* weapon = weapons ? weapons->FindWeaponById(item.m_WeaponId) : nullptr)
            icon->m_pControl->SetTooltip(weapon->m_DisplayName);
        m_Icons.push_back(std::move(icon));
    }
    // The new icons have no place yet; applying the row's own rectangle again is what lays them
    // out.
    SetRect(GetRect());
}

void ShipStatsTurretRow::SelectKey(int32_t key)
{
    for (const auto& icon : m_Icons)
        if (icon->m_Key == key)
            icon->m_pControl->SetChecked(true);
}

void ShipStatsTurretRow::ClearSelection()
{
    for (const auto& icon : m_Icons)
        icon->m_pControl->SetChecked(false);
}

void ShipStatsTurretRow::SetBackgroundColor(const float* rgba)
{
    std::copy(rgba, rgba + 4, m_Background);
}

bool ShipStatsTurretRow::DrawsFrame() const
{
    return m_Background[3] > kVisibleAlpha;
}

void ShipStatsTurretRow::OnResize(const Rect& rect)
{
    Rect inner;
    m_Frame.GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    m_CaptionBox.SetRect(Rect{inner.x, inner.y, m_CaptionWidth, inner.height});
    const int32_t countX = inner.x + m_CaptionWidth + s;
    m_CountBox.SetRect(Rect{countX, inner.y, m_CountWidth, inner.height});
    // Icons are squares of side g: a row 22 high gives 20, and each icon then takes 21 pixels of
    // width with its gap.
    const int32_t g = rect.height - 2;
    const int32_t y = inner.y + (inner.height - g) / 2;
    const Sprite* corner = m_Frame.GetCorner();
    const Sprite* edge = m_Frame.GetVerticalEdge();
    // The space kept free at the right is the wider of the frame's corner and edge sprites, or 0
    // without them.
    const int32_t m = std::max({0, corner ? corner->GetRect()[2] : 0, edge ? edge->GetRect()[2] : 0});
    int32_t x = countX + m_CountWidth + s;
    for (const auto& icon : m_Icons) {
        // A row too low for a picture shows none.
        const bool fits = g > 0 && x + g <= inner.x + inner.width - m;
        icon->m_Rect = fits ? Rect{x, y, g, g} : Rect{0, 0, 0, 0};
        icon->m_pControl->SetRect(icon->m_Rect);
        icon->m_pControl->SetHidden(!fits);
        // x stays put once an icon does not fit. All icons have the same side, so every later one
        // fails the test too.
        if (fits)
            x += g + 1;
    }
}

void ShipStatsTurretRow::Draw()
{
    // The icons are child controls and draw themselves.
    if (DrawsFrame())
        m_Frame.Draw(GetRect(), m_Background);
}

bool ShipStatsTurretRow::OnNotify(Panel* sender, const void* data)
{
    const auto* notification = static_cast<const ControlNotification*>(data);
    if (notification && notification->m_Code != CONTROL_NOTIFY_CLICKED)
        return false;
    for (const auto& icon : m_Icons) {
        if (icon->m_pControl.get() != sender)
            continue;
        // The check box toggled itself on the click; the check shows the
        // selection, which only SelectKey and ClearSelection change.
        icon->m_pControl->SetChecked(!icon->m_pControl->IsChecked());
        // The key is copied before the parent is told and the loop ends right after, so no icon is
        // read here once the parent's handler has run.
        TurretRowNotification click{0, icon->m_Key};
        NotifyParents(&click);
        break;
    }
    return true;
}
