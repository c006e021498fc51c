#pragma once
// A list of ship rows (ShipRowItem), one per ship, in the order they were
// added: the fleet sensor popup shows a foreign fleet's ships in it. Rows are
// one line of the default font and 4 pixels more (20 without fonts) and draw
// the shared ship row (class, design, range, health and action icons).
#include "engine/ui/List.h"

#include <cstdint>

class ClientIconSet;
class ShipRowItem;
class StarShip;

class ShipListControl : public List {
public:
    ShipListControl();
    ~ShipListControl() override = default;

    int32_t LayoutRows(const Rect& rect) override { return LayoutItemsWithHeight(rect, m_RowHeight); }

    // The icons new rows draw with (the local client's; may be null).
    void SetIconSet(const ClientIconSet* icons) { m_pIcons = icons; }
    // Appends a row for the ship (null adds nothing); the sort is then stale.
    ShipRowItem* AddShipRow(const StarShip* ship);
    void AddShip(const StarShip* ship) { AddShipRow(ship); }
    int32_t GetShipCount() const { return GetItemCount(); }
    const StarShip* GetShip(int32_t index) const;
    ShipRowItem* GetRow(int32_t index) const;
    int32_t GetRowHeight() const { return m_RowHeight; }
    // The height of all rows together.
    int32_t GetContentHeight() const { return GetShipCount() * m_RowHeight; }
    bool IsSortDirty() const { return m_bSortDirty; }
    int32_t GetSortColumn() const { return m_SortColumn; }

private:
    const ClientIconSet* m_pIcons = nullptr;
    int32_t m_RowHeight = 20;
    bool m_bSortDirty = false;
    int32_t m_SortColumn = -1;
};
