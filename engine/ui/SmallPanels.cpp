/*
 * Draws icons over buttons and in table cells, fills table rows, and gives panels shared Escape
 * and centring behaviour. An IconCell computes its square when resized and only reads it when
 * drawn. A ButtonOverlayIcon instead asks its button for the colour at each draw, so it follows
 * the button's state without being told.
 */
#include "engine/ui/SmallPanels.h"

#include "engine/core/Log.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Control.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBox.h"

#include <algorithm>

ButtonOverlayIcon::ButtonOverlayIcon(Control* control, const Sprite& sprite) : m_pControl(control)
{
    m_Sprite.Assign(sprite);
}

void ButtonOverlayIcon::GetTint(float out[4]) const
{
    const float white[4] = {1, 1, 1, 1};
    const float* colour = white;
    // The control is read on every call, so it must outlive the icon.
    if (m_pControl && m_pControl->GetAppearanceSet())
        colour = m_pControl->GetAppearance(m_pControl->GetState()).m_TextColour;
    std::copy(colour, colour + 4, out);
}

void ButtonOverlayIcon::Draw()
{
    if (m_Sprite.IsEmpty())
        return;
    float tint[4];
    GetTint(tint);
    const Rect& rect = GetRect();
    const int32_t width = m_Sprite.GetRect()[2];
    const int32_t height = m_Sprite.GetRect()[3];
    // The sprite is not scaled: 16 pixels wide in a panel 40 wide at x 100, it starts at 112. A
    // sprite larger than the panel overhangs it on both sides.
    m_Sprite.Draw(Rect{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height},
                  tint, 0);
}

Rect IconCellSquare(const Rect& rect)
{
    int32_t side = std::min(rect.width - 4, rect.height - 4);
    // An even side grows by one: a 40 by 20 cell gives 16, raised to 17, at offsets 11 and 1.
    if (side % 2 == 0)
        ++side;
    return Rect{rect.x + (rect.width - side) / 2, rect.y + (rect.height - side) / 2, side, side};
}

int32_t AddIconTableRow(ScrollView& table, int32_t fontHeight)
{
    // Checked before AddRow, so a refused table gains no row.
    if (table.GetColumnCount() < 3) {
        LogWarning("AddIconTableRow: the table has %d columns, not three\n", table.GetColumnCount());
        return -1;
    }
    const int32_t row = table.AddRow(nullptr);
    table.SetCell(row, 0, new TextBox(std::string(), fontHeight));
    table.SetCell(row, 1, new TextBox(std::string(), fontHeight));
    table.SetCell(row, 2, new IconCell());
    return row;
}

void IconCell::OnResize(const Rect& rect)
{
    m_IconRect = IconCellSquare(rect);
}

void IconCell::Draw()
{
    if (!m_pSprite)
        return;
    const float white[4] = {1, 1, 1, 1};
    m_pSprite->Draw(m_IconRect, white, 0);
}

bool EscapeClosesPanel(Panel& panel, const KeyEventData& data, int32_t code)
{
    if (data.key != KEY_ESCAPE)
        return false;
    // The panel itself is not closed here; that is up to whoever receives the code. The pointer
    // refers to a parameter and is valid only during the call.
    if (data.action == KEY_ACTION_PRESSED)
        panel.NotifyParents(&code);
    return true;
}

void CenterInParent(Panel& panel, const Rect& parentRect)
{
    const Rect& rect = panel.GetRect();
    panel.SetRect(Rect{parentRect.x + (parentRect.width - rect.width) / 2,
                       parentRect.y + (parentRect.height - rect.height) / 2, rect.width, rect.height});
}
