#pragma once
// A plain list of ship rows, one per ship, in the order they were added: the
// fleet sensor popup shows a foreign fleet's ships in it. Each row shows the
// ship's name; the full row layout (icons, health, range) is the shared ship
// row drawing of the fleet screens.
#include "engine/ui/Panel.h"

#include <cstdint>
#include <vector>

class Font;
class StarShip;

class ShipListControl : public Panel {
public:
    // Rows are one line of the default font and 4 pixels more (20 without fonts).
    ShipListControl();
    ~ShipListControl() override;

    void Draw() override;

    void AddShip(const StarShip* ship);
    void Clear();
    int32_t GetShipCount() const { return static_cast<int32_t>(m_Ships.size()); }
    const StarShip* GetShip(int32_t index) const;
    int32_t GetRowHeight() const { return m_RowHeight; }
    // The height of all rows together.
    int32_t GetContentHeight() const { return GetShipCount() * m_RowHeight; }

private:
    std::vector<const StarShip*> m_Ships;
    Font* m_pFont = nullptr;
    int32_t m_RowHeight = 20;
};
