/*
 * Lays out one list of menu rows, tracks which row is highlighted and reports the chosen row
 * through a callback. Open must succeed first: it takes a reference to the item list, copies the
 * style and computes the geometry that RowAt and GetContentRect read later. HandleEvent turns keys
 * and mouse positions into m_Highlighted, the state that Choose and Draw share. Closing is left to
 * the caller, which learns of it through the close flag.
 */
#include "engine/ui/ContextMenu.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/RectHelpers.h"

#include <algorithm>

namespace {

// Gives 0 without GUI resources, so the layout then shrinks to margins and borders instead of
// failing.
int32_t MeasureDefaultItem(const MenuItem& item)
{
    const GUIResources* resources = GUIResources::Get();
    return resources ? resources->GetDefaultFont().GetTextWidth(item.text.c_str(), false) : 0;
}

void DrawDefaultBackground(const Rect& rect)
{
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (const GUIResources* resources = GUIResources::Get())
        resources->DrawWhiteBlock(rect, kBlack);
}

} // namespace

MenuStyle MenuStyle::Default()
{
    MenuStyle style;
    const GUIResources* resources = GUIResources::Get();
    // The height is copied now, so a style made before the GUI resources exist keeps 0 even after
    // they appear.
    style.lineHeight = resources ? resources->GetDefaultFont().GetLineHeight() : 0;
    style.cellMargin = 2;
    style.border = 2;
    style.measureItem = MeasureDefaultItem;
    style.drawBackground = DrawDefaultBackground;
    style.drawItem = DrawDefaultItem;
    return style;
}

void MenuStyle::DrawDefaultItem(const MenuItem& item, uint8_t highlighted, const Rect& rect)
{
    if (item.flags & MENU_ITEM_BLANK)
        return;
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const float text[4] = {1.0f, 1.0f, 1.0f, (item.flags & MENU_ITEM_DISABLED) ? 0.4f : 1.0f};
    static const float kMarked[4] = {0.2f, 0.8f, 0.2f, 0.7f};
    static const float kHighlighted[4] = {0.2f, 0.6f, 0.8f, 0.7f};
    if (item.flags & MENU_ITEM_MARKED)
        resources->DrawWhiteBlock(rect, kMarked);
    // Drawn after the marked block, so a row that is both shows blue over green; the text comes
    // last to stay on top.
    if (highlighted)
        resources->DrawWhiteBlock(rect, kHighlighted);
    const TextAlign align(0, 0);
    resources->GetDefaultFont().DrawText(item.text.c_str(), rect, &align, text, false);
}

// Open takes its own reference to the list, so the request can be destroyed as soon as Open
// returns.
ContextMenuRequest::~ContextMenuRequest()
{
    SafeRelease(items);
}

ContextMenu::~ContextMenu()
{
    SafeRelease(m_pItems);
}

bool ContextMenu::Open(const ContextMenuRequest& request)
{
    // The old list goes first, so a failed Open leaves no rows. Reopening with the same list works
    // because the request still holds its own reference.
    SafeRelease(m_pItems);
    m_Highlighted = -1;
    if (!request.items || request.items->GetCount() == 0)
        return false;
    m_Style = request.style;
    m_Callback = request.callback;
    m_pUserData = request.userData;
    m_pItems = request.items;
    m_pItems->AddRef();

    const int32_t count = m_pItems->GetCount();
    int32_t widest = 0;
    if (m_Style.measureItem)
        for (int32_t i = 0; i < count; ++i)
            widest = std::max(widest, m_Style.measureItem(*m_pItems->GetItem(i)));
    // With a widest text of 100, line height 16, margin 2 and border 2, a row is 104 by 20 and a
    // menu of three rows is 108 by 64.
    m_RowWidth = widest + 2 * m_Style.cellMargin;
    m_RowHeight = m_Style.lineHeight + 2 * m_Style.cellMargin;
    const int32_t width = m_RowWidth + 2 * m_Style.border;
    const int32_t height = count * m_RowHeight + 2 * m_Style.border;

    // Where the menu would pass the right or bottom edge it opens to the left
    // of or above the point.
    const Rect& bounds = request.bounds;
    int32_t x = request.x;
    // With bounds from 0 to 800 and a width of 108, a point at 750 would reach 858, so the menu
    // starts at 642. Ending exactly at 800 still fits.
    if (x + width > bounds.x + bounds.width)
        x = request.x - width;
    int32_t y = request.y;
    if (y + height > bounds.y + bounds.height)
        y = request.y - height;
    m_Rect = ClampRectInside(Rect{x, y, width, height}, bounds);
    m_RowOriginX = m_Rect.x + m_Style.cellMargin + m_Style.border;
    m_RowOriginY = m_Rect.y + m_Style.cellMargin + m_Style.border;
    return true;
}

// RowAt sets no upper limit of its own, so for a point below the last row it relies on GetItem
// giving null here.
bool ContextMenu::IsSelectable(int32_t row) const
{
    const MenuItem* item = m_pItems ? m_pItems->GetItem(row) : nullptr;
    return item && !(item->flags & (MENU_ITEM_BLANK | MENU_ITEM_DISABLED));
}

int32_t ContextMenu::RowAt(int32_t x, int32_t y) const
{
    // The height test keeps the division below from dividing by zero before a menu has been laid
    // out.
    if (x < m_RowOriginX || x >= m_RowOriginX + m_RowWidth || m_RowHeight <= 0)
        return -1;
    // Truncation towards zero: a point up to a row height above the first row
    // still counts as row 0.
    const int32_t row = (y - m_RowOriginY) / m_RowHeight;
    if (row < 0 || !IsSelectable(row))
        return -1;
    return row;
}

Rect ContextMenu::GetContentRect(int32_t row) const
{
    const int32_t margin = m_Style.cellMargin;
    return Rect{m_RowOriginX + margin, m_RowOriginY + row * m_RowHeight + margin, m_RowWidth - 2 * margin,
                m_RowHeight - 2 * margin};
}

void ContextMenu::MoveHighlight(int32_t step)
{
    const int32_t count = m_pItems ? m_pItems->GetCount() : 0;
    if (count == 0)
        return;
    const int32_t start = m_Highlighted >= 0 ? m_Highlighted : (step < 0 ? count - 1 : 0);
    m_Highlighted = -1;
    for (int32_t i = 1; i < count; ++i) {
        // The second modulo is needed because % keeps the sign in C++: with 4 rows, going up from
        // row 0 gives -1 % 4 = -1, then 3.
        const int32_t row = ((start + step * i) % count + count) % count;
        if (IsSelectable(row)) {
            m_Highlighted = row;
            return;
        }
    }
}

bool ContextMenu::HandleEvent(const InputEvent& event, bool& close)
{
    close = false;
    switch (event.type) {
    case InputEventType::Key:
        if (event.key.action == KEY_ACTION_PRESSED || event.key.action == KEY_ACTION_REPEAT) {
            switch (event.key.key) {
            case KEY_RETURN:
                if (m_Highlighted >= 0) {
                    Choose();
                    close = true;
                }
                break;
            case KEY_ESCAPE:
                // No callback runs here. With the highlight cleared, a later Choose would report
                // -1.
                m_Highlighted = -1;
                close = true;
                break;
            case KEY_UP:
                MoveHighlight(-1);
                break;
            case KEY_DOWN:
                MoveHighlight(1);
                break;
            default:
                break;
            }
        }
        // Panels never see keys while a menu is open.
        return true;
    case InputEventType::MouseMove:
        m_Highlighted = RowAt(event.mouseMove.x, event.mouseMove.y);
        return false;
    case InputEventType::MouseButton: {
        const MouseButtonEventData& data = event.mouseButton;
        m_Highlighted = RowAt(data.x, data.y);
        if (m_Highlighted >= 0) {
            // A press only highlights; the choice is made on release, so the button can go down on
            // one row and up on another.
            if (data.up && (data.button == KEY_MOUSE_LEFT || data.button == KEY_MOUSE_RIGHT)) {
                Choose();
                close = true;
            }
            return true;
        }
        const Rect& r = m_Rect;
        if (data.x < r.x || data.x > r.x + r.width - 1 || data.y < r.y || data.y > r.y + r.height - 1)
            close = true;
        // The click reaches the panels; on the border area, the panel underneath.
        return false;
    }
    default:
        return false;
    }
}

void ContextMenu::Choose()
{
    if (!m_Callback)
        return;
    const MenuItem* item = m_pItems && m_Highlighted >= 0 ? m_pItems->GetItem(m_Highlighted) : nullptr;
    m_Callback(item ? item->id : -1, m_pUserData);
}

void ContextMenu::Draw() const
{
    if (m_Style.drawBackground)
        m_Style.drawBackground(m_Rect);
    if (!m_pItems || !m_Style.drawItem)
        return;
    for (int32_t i = 0; i < m_pItems->GetCount(); ++i)
        m_Style.drawItem(*m_pItems->GetItem(i), uint8_t(i == m_Highlighted), GetContentRect(i));
}
