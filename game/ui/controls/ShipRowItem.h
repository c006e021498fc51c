#pragma once
// One ship as an entry of a ship list: the shared ship row drawn over the
// entry's rectangle, under a white block while the row is highlighted.
#include "engine/ui/StaticControl.h"

class ClientIconSet;
class StarShip;

class ShipRowItem : public StaticControl {
public:
    // icons: the local client's icon set (may be null: no icon columns).
    ShipRowItem(const StarShip* ship, const ClientIconSet* icons);
    ~ShipRowItem() override = default;

    void Draw() override;

    const StarShip* GetShip() const { return m_pShip; }
    bool IsHighlighted() const { return m_bHighlighted; }
    void SetHighlighted(bool highlighted) { m_bHighlighted = highlighted; }

private:
    const StarShip* m_pShip = nullptr;
    const ClientIconSet* m_pIcons = nullptr;
    bool m_bHighlighted = false;
};
