/*
 * Fills a list with ship rows and gives the ships back by index, with a row height taken from the
 * default font at construction.
 */
#include "game/ui/controls/ShipListControl.h"

#include "engine/render/Font.h"
#include "engine/ui/GUIResources.h"
#include "game/ui/controls/ShipRowItem.h"

ShipListControl::ShipListControl()
{
    const GUIResources* resources = GUIResources::Get();
    if (resources && resources->GetDefaultFont().IsLoaded())
        m_RowHeight = resources->GetDefaultFont().GetLineHeight() + 4;
}

ShipRowItem* ShipListControl::AddShipRow(const StarShip* ship)
{
    if (!ship)
        return nullptr;
    // The row gets the icon set current now, so SetIconSet has to come first.
    auto* row = new ShipRowItem(ship, m_pIcons);
    AddItem(row);
    m_bSortDirty = true;
    m_SortColumn = -1;
    return row;
}

ShipRowItem* ShipListControl::GetRow(int32_t index) const
{
    // An item of another type gives null, which GetShip passes on.
    return dynamic_cast<ShipRowItem*>(GetItem(index));
}

const StarShip* ShipListControl::GetShip(int32_t index) const
{
    const ShipRowItem* row = GetRow(index);
    return row ? row->GetShip() : nullptr;
}
