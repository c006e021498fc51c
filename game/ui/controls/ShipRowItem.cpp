/*
 * Draws one ship list entry by handing its rectangle, ship and icon set to the shared
 * DrawShipItem, after the white highlight block so that the row's content lands on top of it.
 */
#include "game/ui/controls/ShipRowItem.h"

#include "engine/ui/GUIResources.h"
#include "game/ui/controls/ShipItem.h"

ShipRowItem::ShipRowItem(const StarShip* ship, const ClientIconSet* icons) : m_pShip(ship), m_pIcons(icons)
{
}

void ShipRowItem::Draw()
{
    const Rect& r = GetRect();
    if (m_bHighlighted)
        if (const GUIResources* resources = GUIResources::Get())
            resources->DrawWhiteBlock(r, nullptr);
    ShipItemParams params;
    params.m_pShip = m_pShip;
    params.m_pIcons = m_pIcons;
    params.m_X = r.x;
    params.m_Y = r.y;
    params.m_Width = r.width;
    params.m_Height = r.height;
    DrawShipItem(params, nullptr);
}
