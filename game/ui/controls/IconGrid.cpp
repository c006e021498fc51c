/*
 * Keeps picture items in keyed groups, draws them in cells and reports hovering and button
 * releases to the parents. Layout writes the cells that Draw and HitTest read, so it has to run
 * again after items are added. Items are held by unique_ptr, so references from AddItem and the
 * hovered pointer stay valid while groups grow, until Clear. The data pointers are only compared
 * and handed back, never followed.
 */
#include "game/ui/controls/IconGrid.h"

#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include <algorithm>

const float IconGrid::kFillColour[4] = {0.051f, 0.051f, 0.051f, 1.0f};
const float IconGrid::kBorderColour[4] = {0.035f, 1.0f, 0.941f, 1.0f};

IconGrid::IconGrid() = default;

IconGrid::~IconGrid() = default;

// The hovered pointer leads into the groups, so it must be reset with them. The selection is the
// owner's data pointer and stays: adding the same data again shows it selected.
void IconGrid::Clear()
{
    m_Groups.clear();
    m_Dividers.clear();
    m_pHovered = nullptr;
}

IconGrid::Item& IconGrid::AddItem(int32_t groupKey, const void* data)
{
    auto item = std::make_unique<Item>();
    item->m_pData = data;
    std::vector<std::unique_ptr<Item>>& group = m_Groups[groupKey];
    group.push_back(std::move(item));
    return *group.back();
}

size_t IconGrid::GetItemCount() const
{
    size_t count = 0;
    for (const auto& [key, items] : m_Groups)
        count += items.size();
    return count;
}

Rect IconGrid::Layout()
{
    const FrameStyle& frame = GetThinBorderFrame();
    const Rect& r = GetRect();
    // With the default size of 48 a cell is 68 and the pitch 69. A group of 15 items then fills 12
    // columns, 69 * 12 - 1 = 827 wide, and two rows, 69 + 68 = 137 high.
    const int32_t cell = m_CellSize + kCellPadding;
    const int32_t pitch = cell + 1;
    const int32_t gap = frame.OuterHeight(0) / 4;
    size_t widest = 0;
    for (const auto& [key, items] : m_Groups)
        widest = std::max(widest, items.size());
    const int32_t columns = static_cast<int32_t>(std::min<size_t>(widest, kColumns));
    const int32_t width = columns > 0 ? pitch * columns - 1 : 0;

    const int32_t left = r.x + frame.OuterWidth(0) / 2;
    int32_t y = r.y + frame.OuterHeight(0) / 2;
    const int32_t top = y;
    m_Dividers.clear();
    bool first = true;
    for (auto& [key, items] : m_Groups) {
        if (!first) {
            // A divider between groups: none after the last.
            y += gap;
            m_Dividers.push_back(Rect{left, y, width, kDividerHeight});
            y += kDividerHeight + gap;
        }
        first = false;
        int32_t column = 0;
        for (auto& item : items) {
            // Wrapping is tested before an item is placed, so a group of exactly 12 does not start
            // an empty second row.
            if (column == kColumns) {
                column = 0;
                y += pitch;
            }
            item->m_Cell = Rect{left + column * pitch, y, cell, cell};
            ++column;
        }
        if (!items.empty())
            y += cell;
    }
    const int32_t height = y - top;
    return Rect{r.x, r.y, frame.OuterWidth(width), frame.OuterHeight(height)};
}

const IconGrid::Item* IconGrid::HitTest(const Point& point) const
{
    for (const auto& [key, items] : m_Groups)
        for (const auto& item : items) {
            const Rect& c = item->m_Cell;
            // Right and bottom edges are exclusive, so the pixel between two cells belongs to
            // neither.
            if (point.x >= c.x && point.x < c.x + c.width && point.y >= c.y && point.y < c.y + c.height)
                return item.get();
        }
    return nullptr;
}

void IconGrid::Notify(int32_t kind, const void* data, int32_t button)
{
    IconGridNotification note;
    note.m_Kind = kind;
    note.m_pData = data;
    note.m_Button = button;
    // The note lives on the stack, so parents must copy what they need during the call.
    NotifyParents(&note);
}

void IconGrid::Draw()
{
    const Rect& r = GetRect();
    GetThinBorderFillFrame(0).Draw(r, kFillColour);
    GetThinBorderFrame().Draw(r, kBorderColour);
    GUIResources* gui = GUIResources::Get();
    for (const auto& [key, items] : m_Groups)
        for (const auto& item : items) {
            const Rect& c = item->m_Cell;
            // The selected picture fills its cell and gets an outline; the others are inset. Items
            // that share the selected data are all marked, and a null selection marks none.
            if (m_pSelected && item->m_pData == m_pSelected) {
                DrawSpritePart(item->m_Sprite, c, nullptr, 0);
                if (gui)
                    gui->DrawRectOutline(c, gui->GetSelectionColour(), 3);
                continue;
            }
            DrawSpritePart(
                item->m_Sprite,
                Rect{c.x + kIconInset, c.y + kIconInset, c.width - 2 * kIconInset, c.height - 2 * kIconInset},
                nullptr, 0);
        }
    if (gui)
        for (const Rect& divider : m_Dividers)
            gui->DrawWhiteBlock(divider, kBorderColour);
}

void IconGrid::OnPopupClosed()
{
    Notify(0, nullptr, 0);
}

bool IconGrid::OnMouseMove(const PointEventData& data, int32_t hoverCode)
{
    const Item* hovered = hoverCode == HOVER_LEFT ? nullptr : HitTest(Point{data.x, data.y});
    if (hovered != m_pHovered) {
        // Stored before notifying, so a parent that calls GetHovered in response gets the new
        // item.
        m_pHovered = hovered;
        Notify(1, hovered ? hovered->m_pData : nullptr, 0);
    }
    return true;
}

bool IconGrid::OnMouseButton(const MouseButtonEventData& data)
{
    // A press is consumed without effect; the item under the point of release counts.
    if (!data.up)
        return true;
    if (const Item* item = HitTest(Point{data.x, data.y}))
        Notify(2, item->m_pData, data.button);
    else
        Notify(0, nullptr, data.button);
    return true;
}
