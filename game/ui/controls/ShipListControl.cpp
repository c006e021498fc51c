#include "game/ui/controls/ShipListControl.h"

#include "engine/render/Font.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

ShipListControl::ShipListControl()
{
    if (IsFontSystemReady()) {
        m_pFont = new Font();
        if (m_pFont->Load(GetDefaultFontDesc())) {
            m_RowHeight = m_pFont->GetLineHeight() + 4;
        } else {
            delete m_pFont;
            m_pFont = nullptr;
        }
    }
}

ShipListControl::~ShipListControl()
{
    delete m_pFont;
}

void ShipListControl::AddShip(const StarShip* ship)
{
    if (ship)
        m_Ships.push_back(ship);
}

void ShipListControl::Clear()
{
    m_Ships.clear();
}

const StarShip* ShipListControl::GetShip(int32_t index) const
{
    return index >= 0 && index < GetShipCount() ? m_Ships[static_cast<size_t>(index)] : nullptr;
}

void ShipListControl::Draw()
{
    if (!m_pFont)
        return;
    const Rect& r = GetRect();
    static constexpr float kRowColour[4] = {0.85f, 0.9f, 0.95f, 1.0f};
    int32_t y = r.y;
    for (const StarShip* ship : m_Ships) {
        if (y >= r.y + r.height)
            break; // the rest lie below the list's rectangle
        // Rows name the ship's design until the shared ship rows draw here.
        const char* name = ship->m_pDesign ? ship->m_pDesign->m_Blueprint.m_Name.c_str() : "";
        m_pFont->DrawText(name, Rect{r.x + 2, y + 2, r.width - 4, m_RowHeight - 2}, nullptr, kRowColour,
                          false);
        y += m_RowHeight;
    }
}
