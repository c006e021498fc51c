/*
 * Lays out and draws a framed list of rows beside a vertical scroll bar and reports clicks on it.
 * Row edits come back through the hooks of m_Rows: OnRowsChanged refreshes the bar's page, step
 * and range, then SetRect leads to OnResize, which splits the rectangle between rows and bar.
 * Scroll positions travel the other way, from OnNotify into the row offset that Draw and hit
 * testing read.
 */
#include "engine/ui/ListBox.h"

#include "engine/ui/Button.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include <algorithm>

namespace {
// An entry with fewer parts gives null for the rest; the index must not be negative, as only the
// upper end is checked.
const Sprite* PartOrNull(const AppearanceState& entry, int32_t index)
{
    return index < entry.GetPartCount() ? entry.m_Parts[size_t(index)].get() : nullptr;
}
} // namespace

ListBox::ListBox()
{
    SetStyle(LISTBOX_SCROLLBAR_LEFT | LISTBOX_ALWAYS_SHOW_SCROLLBAR, true);
    m_ScrollBar.SetParent(this);
    if (GUIResources* resources = GUIResources::Get())
        if (const ListAppearance* list = resources->GetListAppearance()) {
            SetAppearance(list->m_pBackground);
            m_ScrollBar.SetAppearances(list->m_pScrollBar);
        }
}

void ListBox::SetFrameColor(const float colour[4])
{
    std::copy(colour, colour + 4, m_FrameColour);
}

void ListBox::NotifyCode(int32_t code)
{
    // The record lives on the stack, so a receiver must copy the code out before its OnNotify
    // returns.
    const ControlNotification note{code};
    NotifyParents(&note);
}

void ListBox::OnRowsChanged()
{
    m_ScrollBar.SetPageSize(GetRect().height);
    GUIResources* resources = GUIResources::Get();
    m_ScrollBar.SetLineStep(resources && resources->GetDefaultFont().IsLoaded()
                                ? resources->GetDefaultFont().GetLineHeight()
                                : m_Rows.GetRowHeight());
    // Ten rows of 20 pixels give 0 to 199; with no rows the maximum is 0 instead of -1.
    m_ScrollBar.SetRange(0, std::max(m_Rows.GetContentHeight() - 1, 0));
    if (m_bGuard)
        return;
    // Laying out again shows or hides the bar; the guard stops the recursion.
    m_bGuard = true;
    SetRect(GetRect());
    m_bGuard = false;
}

void ListBox::OnSelectionChanged(bool notify)
{
    if (notify)
        NotifyCode(0);
}

void ListBox::OnClick(int32_t x, int32_t y, bool isDouble)
{
    // A double click on a new row can send 0, then 2, then 1; codes 2 and 1 go out even when no
    // row was hit.
    m_Rows.SelectAt(Point{x, y});
    if (HasStyle(LISTBOX_NOTIFY_CLICK))
        NotifyCode(2);
    if (isDouble)
        NotifyCode(1);
}

void ListBox::OnResize(const Rect& rect)
{
    m_Rows.SetViewRect(rect);
    if (!HasStyle(LISTBOX_ALWAYS_SHOW_SCROLLBAR) && rect.height >= m_Rows.GetContentHeight()) {
        m_ScrollBar.SetHidden(true);
        return;
    }
    m_ScrollBar.SetHidden(false);
    // With a width of 200 and a 16-pixel bar on the left, the rows get 184 pixels starting at x +
    // 16.
    const int32_t w = Checkbox::GetBoxWidth(m_ScrollBar);
    Rect view{rect.x, rect.y, std::max(rect.width - w, 0), rect.height};
    Rect bar{rect.x + rect.width - w, rect.y, w, rect.height};
    if (HasStyle(LISTBOX_SCROLLBAR_LEFT)) {
        view.x = rect.x + w;
        bar.x = rect.x;
    }
    m_Rows.SetViewRect(view);
    m_ScrollBar.SetRect(bar);
}

bool ListBox::OnNotify(Panel* /*sender*/, const void* data)
{
    if (data)
        m_Rows.SetScrollOffset(static_cast<const ScrollBarNotification*>(data)->m_Position);
    // True ends the climb in NotifyParents, so a scroll position stops here and does not reach the
    // list box's own ancestors.
    return true;
}

void ListBox::Draw()
{
    // The appearance entry's parts are the frame: corner, centre, vertical edge, horizontal edge.
    const AppearanceState& entry = GetAppearance(GetState());
    FrameStyle frame;
    frame.SetPieces(PartOrNull(entry, 0), PartOrNull(entry, 1), PartOrNull(entry, 3), PartOrNull(entry, 2));
    frame.Draw(GetRect(), m_FrameColour);

    GUIResources* resources = GUIResources::Get();
    const Rect& view = m_Rows.GetViewRect();
    const TextAlign align(0, 0);
    for (int32_t i = 0; i < m_Rows.GetRowCount(); ++i) {
        const Rect r = m_Rows.GetRowRect(i);
        // Touching edges count as outside: with the view's top at 100, a row at 80 with height 20
        // ends at 100 and is skipped.
        if (r.y + r.height <= view.y || r.y >= view.y + view.height || r.x + r.width <= view.x ||
            r.x >= view.x + view.width)
            continue;
        if (i == m_Rows.GetSelectedIndex() && resources)
            resources->DrawWhiteBlock(r, resources->GetSelectionColour());
        // Whole rows: only the panel's own clip cuts one at the list box's edge.
        const ListBoxRow& row = m_Rows.GetRows()[size_t(i)];
        m_Rows.GetFont().DrawText(row.m_Text.c_str(), r, &align, row.m_Colour, true);
    }
}
