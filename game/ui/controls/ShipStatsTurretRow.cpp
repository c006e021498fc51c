#include "game/ui/controls/ShipStatsTurretRow.h"

#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <cstdio>

namespace {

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

void ShipStatsTurretRow::SetWeapons(const std::vector<TurretWeaponItem>& items)
{
    ClearIcons();
    for (const TurretWeaponItem& item : items) {
        auto icon = std::make_unique<Icon>();
        icon->m_Key = item.m_Key;
        icon->m_pWeapon = item.m_pWeapon;
        // The weapon icon control (with its unknown-weapon art) takes the
        // drawing over when the lead wires it; until then the definition's
        // own icon rectangle is drawn.
        if (const Weapon* weapon = item.m_pWeapon) {
            icon->m_Caption = weapon->m_DisplayName;
            if (!weapon->m_IconFile.empty())
                icon->m_Sprite.Load(weapon->m_IconFile, weapon->m_IconRect);
        }
        m_Icons.push_back(std::move(icon));
    }
    SetRect(GetRect());
}

void ShipStatsTurretRow::SelectKey(int32_t key)
{
    for (const auto& icon : m_Icons)
        if (icon->m_Key == key)
            icon->m_bSelected = true;
}

void ShipStatsTurretRow::ClearSelection()
{
    for (const auto& icon : m_Icons)
        icon->m_bSelected = false;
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
    const int32_t g = rect.height - 2;
    const int32_t y = inner.y + (inner.height - g) / 2;
    const Sprite* corner = m_Frame.GetCorner();
    const Sprite* edge = m_Frame.GetVerticalEdge();
    const int32_t m = std::max({0, corner ? corner->GetRect()[2] : 0, edge ? edge->GetRect()[2] : 0});
    int32_t x = countX + m_CountWidth + s;
    for (const auto& icon : m_Icons) {
        if (inner.x + inner.width - m < x + g) {
            icon->m_Rect = Rect{0, 0, 0, 0};
            continue;
        }
        icon->m_Rect = Rect{x, y, g, g};
        if (icon->m_pPanel)
            icon->m_pPanel->SetRect(icon->m_Rect);
        x += g + 1;
    }
}

void ShipStatsTurretRow::Draw()
{
    if (DrawsFrame())
        m_Frame.Draw(GetRect(), m_Background);
    const GUIResources* resources = GUIResources::Get();
    for (const auto& icon : m_Icons) {
        if (icon->m_pPanel || icon->m_Rect.width <= 0)
            continue; // a control of its own draws itself
        DrawSpritePart(icon->m_Sprite, icon->m_Rect, nullptr, 0);
        if (icon->m_bSelected && resources)
            resources->DrawSelection(icon->m_Rect, 0.5f);
    }
}

bool ShipStatsTurretRow::OnNotify(Panel* sender, const void* data)
{
    const auto* notification = static_cast<const TurretRowNotification*>(data);
    if (notification && notification->m_Kind != 0)
        return false;
    for (const auto& icon : m_Icons)
        if (icon->m_pPanel && icon->m_pPanel == sender) {
            TurretRowNotification click{0, icon->m_Key};
            NotifyParents(&click);
            break;
        }
    return true;
}

bool ShipStatsTurretRow::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.up || data.button != KEY_MOUSE_LEFT)
        return false;
    for (const auto& icon : m_Icons) {
        const Rect& r = icon->m_Rect;
        if (r.width > 0 && data.x >= r.x && data.x < r.x + r.width && data.y >= r.y &&
            data.y < r.y + r.height) {
            TurretRowNotification click{0, icon->m_Key};
            NotifyParents(&click);
            return true;
        }
    }
    return false;
}
