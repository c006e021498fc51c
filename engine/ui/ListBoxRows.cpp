/*
 * Keeps the rows, one selection and the geometry that turns a row index into a rectangle. Edits
 * call OnRowsChanged after the data has changed, so an overriding owner reads the new count.
 * SelectAt tests points against GetRowRect, so view, row height and scroll offset must be current
 * before a click is looked up.
 */
#include "engine/ui/ListBoxRows.h"

#include "engine/ui/GUIResources.h"

ListBoxRows::ListBoxRows()
{
    if (GUIResources::Get() && IsFontSystemReady())
        m_Font.Load(GUIResources::Get()->GetDefaultFontDesc());
    m_RowHeight = m_Font.GetLineHeight();
}

int32_t ListBoxRows::AddRow(const ListBoxRow& row)
{
    m_Rows.push_back(row);
    OnRowsChanged();
    return GetRowCount() - 1;
}

void ListBoxRows::SetRows(const std::vector<ListBoxRow>& rows)
{
    // Three rows run the hook four times, once for Clear and once per row; the argument must not
    // be this object's own list, which Clear empties first.
    Clear();
    for (const ListBoxRow& row : rows)
        AddRow(row);
}

void ListBoxRows::Clear()
{
    m_SelectedIndex = -1;
    m_Rows.clear();
    // The owner's scroll range must shrink with the rows.
    OnRowsChanged();
}

const ListBoxRow* ListBoxRows::GetSelectedRow() const
{
    // The pointer goes into the vector, so it is good only until rows are added or cleared.
    return m_SelectedIndex >= 0 && m_SelectedIndex < GetRowCount() ? &m_Rows[m_SelectedIndex] : nullptr;
}

void ListBoxRows::SetViewRect(const Rect& rect)
{
    if (rect.x == m_ViewRect.x && rect.y == m_ViewRect.y && rect.width == m_ViewRect.width &&
        rect.height == m_ViewRect.height)
        return;
    m_ViewRect = rect;
    m_RowWidth = rect.width;
}

Rect ListBoxRows::GetRowRect(int32_t index) const
{
    // With the view at y 100, rows 20 high and an offset of 30, row 3 starts at 100 + 60 - 30 =
    // 130.
    return Rect{m_ViewRect.x - m_HorizontalOffset, m_ViewRect.y + index * m_RowHeight - m_VerticalOffset,
                m_RowWidth, m_RowHeight};
}

bool ListBoxRows::SelectAt(const Point& point)
{
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        const Rect r = GetRowRect(i);
        if (point.x < r.x || point.x > r.x + r.width - 1 || point.y < r.y || point.y > r.y + r.height - 1)
            continue;
        if (i == m_SelectedIndex)
            return false;
        m_SelectedIndex = i;
        OnSelectionChanged(true);
        return true;
    }
    return false;
}
