/*
 * Shows rows of panels in columns, with a header strip and two scroll bars. Each column owns its
 * cells, while m_Rows holds each row's data pointer and selected flag under the same index. Most
 * changes only set m_bLayoutNeeded, and the next Draw runs Layout, which sizes the parts and the
 * vertical bar and then calls Place to put columns and header cells at the scrolled offset. A
 * moved bar comes back through OnNotify and needs only Place. Clicks are turned into row numbers
 * from the first column's rectangle, so they follow the scrolling.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"

#include <algorithm>
#include <climits>

void ScrollViewColumn::OnResize(const Rect& rect)
{
    int32_t y = rect.y;
    for (const std::unique_ptr<Panel>& cell : m_Cells) {
        if (!cell)
            continue;
        cell->SetRect(Rect{rect.x + m_LeftMargin, y, m_Width, m_RowHeight});
        y += m_RowHeight;
    }
}

ScrollView::ScrollView()
{
    // Strip and body let the mouse through, so that clicks on them reach the view's own
    // OnMouseButton.
    m_HeaderStrip.SetMouseTransparent(true);
    m_Body.SetMouseTransparent(true);
    m_HeaderStrip.SetParent(this);
    m_Body.SetParent(this);
    m_HorizontalBar.SetParent(this);
    m_VerticalBar.SetParent(this);
    if (GUIResources* resources = GUIResources::Get())
        m_RowHeight = resources->GetDefaultFont().GetLineHeight();
    // Only the starting value: a later SetRowHeight leaves the header height alone.
    m_HeaderHeight = m_RowHeight;
}

// Owned panels go before the strip and body they hang under.
ScrollView::~ScrollView()
{
    m_Columns.clear();
    m_HeaderCells.clear();
}

void ScrollView::SetFlags(uint32_t bits, bool on)
{
    m_ViewFlags = on ? (m_ViewFlags | bits) : (m_ViewFlags & ~bits);
    m_bLayoutNeeded = true;
}

ScrollViewColumn* ScrollView::GetColumn(int32_t column) const
{
    return column >= 0 && column < GetColumnCount() ? m_Columns[column].get() : nullptr;
}

// Takes ownership of header, which may be null. Add columns before rows: a new column gets no
// cells for rows that already exist, so SetCell would refuse them.
int32_t ScrollView::AddColumn(Panel* header, int32_t width)
{
    auto column = std::make_unique<ScrollViewColumn>();
    column->SetMouseTransparent(true);
    column->m_Width = width;
    column->m_RowHeight = m_RowHeight;
    column->SetParent(&m_Body);
    m_Columns.push_back(std::move(column));
    if (header)
        header->SetParent(&m_HeaderStrip);
    // Stored even when null, so that header cells and columns share one index.
    m_HeaderCells.emplace_back(header);
    m_bLayoutNeeded = true;
    return GetColumnCount() - 1;
}

void ScrollView::SetColumnWidth(int32_t column, int32_t width, int32_t leftMargin, int32_t rightMargin)
{
    ScrollViewColumn* c = GetColumn(column);
    if (!c)
        return;
    c->m_Width = width;
    c->m_LeftMargin = leftMargin;
    c->m_RightMargin = rightMargin;
    m_bLayoutNeeded = true;
}

int32_t ScrollView::GetColumnWidth(int32_t column, int32_t* width, int32_t* leftMargin,
                                   int32_t* rightMargin) const
{
    const ScrollViewColumn* c = GetColumn(column);
    if (!c)
        return 0;
    if (width)
        *width = c->m_Width;
    if (leftMargin)
        *leftMargin = c->m_LeftMargin;
    if (rightMargin)
        *rightMargin = c->m_RightMargin;
    return c->GetTotalWidth();
}

int32_t ScrollView::AddRow(void* data)
{
    m_Rows.push_back(Row{data, false});
    // Every column gets an empty cell, which keeps cell indexes equal to row numbers.
    for (const std::unique_ptr<ScrollViewColumn>& column : m_Columns)
        column->m_Cells.emplace_back();
    m_bLayoutNeeded = true;
    const int32_t row = GetRowCount() - 1;
    // Called once the row and its cells exist, so the handler can already fill it with SetCell.
    OnRowAdded(row);
    return row;
}

// Takes ownership of panel in every case: a bad row or column deletes it, and a cell already there
// is destroyed. A null panel empties the cell.
void ScrollView::SetCell(int32_t row, int32_t column, Panel* panel)
{
    ScrollViewColumn* c = GetColumn(column);
    if (!c || row < 0 || row >= int32_t(c->m_Cells.size())) {
        delete panel;
        return;
    }
    c->m_Cells[row].reset(panel);
    if (panel)
        panel->SetParent(c);
    m_bLayoutNeeded = true;
}

Panel* ScrollView::GetCell(int32_t row, int32_t column) const
{
    const ScrollViewColumn* c = GetColumn(column);
    if (!c || row < 0 || row >= int32_t(c->m_Cells.size()))
        return nullptr;
    return c->m_Cells[row].get();
}

void ScrollView::RemoveRow(int32_t row)
{
    if (!ValidRow(row))
        return;
    // The handler runs first, while the row's data and cells can still be read.
    OnRowRemoved(row);
    // Unselecting before the erase keeps m_SelectedCount right and moves m_SelectedRow to the
    // first row still selected. With rows 2 and 5 selected, removing row 2 makes it 5, and the
    // shift below turns that into 4.
    SetRowSelected(row, false);
    for (const std::unique_ptr<ScrollViewColumn>& column : m_Columns)
        if (row < int32_t(column->m_Cells.size()))
            column->m_Cells.erase(column->m_Cells.begin() + row);
    m_Rows.erase(m_Rows.begin() + row);
    // Rows after the removed one moved up by one.
    if (m_SelectedRow > row)
        --m_SelectedRow;
    Layout();
}

void ScrollView::RemoveAllRows()
{
    OnRowsCleared();
    for (const std::unique_ptr<ScrollViewColumn>& column : m_Columns)
        column->m_Cells.clear();
    m_Rows.clear();
    m_SelectedRow = -1;
    m_SelectedCount = 0;
    m_bLayoutNeeded = true;
}

void ScrollView::SetRowHeight(int32_t height)
{
    m_RowHeight = height;
    for (const std::unique_ptr<ScrollViewColumn>& column : m_Columns)
        column->m_RowHeight = height;
    m_bLayoutNeeded = true;
}

void ScrollView::SetHeaderHeight(int32_t height)
{
    m_HeaderHeight = height;
    m_bLayoutNeeded = true;
}

int32_t ScrollView::HeaderHeight() const
{
    return (m_ViewFlags & SCROLLVIEW_NO_HEADER) ? 0 : m_HeaderHeight;
}

int32_t ScrollView::ContentHeight() const
{
    if (m_Columns.empty())
        return 0;
    // The first column stands for all of them, as AddRow gives each column a cell: 50 rows of 16
    // make 800.
    const ScrollViewColumn& first = *m_Columns[0];
    return int32_t(first.m_Cells.size()) * first.m_RowHeight;
}

int32_t ScrollView::TotalWidth() const
{
    int32_t total = 0;
    for (const std::unique_ptr<ScrollViewColumn>& column : m_Columns)
        total += column->GetTotalWidth();
    return total;
}

void ScrollView::OnResize(const Rect& rect)
{
    Layout();
}

void ScrollView::Layout()
{
    // m_bLayoutNeeded stays set here, so Draw tries again once there is a column.
    if (m_Columns.empty())
        return;
    const Rect& r = GetRect();
    const int32_t header = HeaderHeight();
    const int32_t contentHeight = ContentHeight();
    // A width of 0 means the bar is switched off by its flag or the rows fit below the header.
    const int32_t vw = !(m_ViewFlags & SCROLLVIEW_NO_VSCROLL) && contentHeight > r.height - header
                           ? Checkbox::GetBoxWidth(m_VerticalBar)
                           : 0;
    const int32_t hh = !(m_ViewFlags & SCROLLVIEW_NO_HSCROLL) && TotalWidth() > r.width
                           ? Checkbox::GetBoxWidth(m_HorizontalBar)
                           : 0;
    const bool left = (m_ViewFlags & SCROLLVIEW_VSCROLL_LEFT) != 0;
    const int32_t barX = left ? r.x : r.x + r.width - vw;
    const int32_t contentLeft = left ? r.x + vw : r.x;
    const int32_t cw = r.width - vw;
    m_HeaderStrip.SetRect(Rect{contentLeft, r.y, cw, header});
    m_VerticalBar.SetRect(Rect{barX, r.y + header, vw, r.height - hh - header});
    m_HorizontalBar.SetRect(Rect{r.x, r.y + r.height - hh, cw, hh});
    m_Body.SetRect(Rect{contentLeft, r.y + header, cw, r.height - hh - header});
    // The vertical bar counts pixels, not rows. With content 800 and body 200 the range is 0 to
    // 799 and the last position 799 - 199 = 600, which puts the end of the last row on the body's
    // bottom edge.
    m_VerticalBar.SetRange(0, std::max(contentHeight - 1, 0));
    m_VerticalBar.SetPageSize(m_Body.GetRect().height);
    m_VerticalBar.SetLineStep(m_RowHeight);
    // Looks redundant but is needed: SetPageSize only stores its value, and setting the same
    // position again clamps it and moves the thumb for the new page.
    m_VerticalBar.SetPosition(m_VerticalBar.GetPosition());
    // The bars notify only when their position changes, so Place has to be called here as well.
    Place();
    m_bLayoutNeeded = false;
}

void ScrollView::Place()
{
    const Rect& body = m_Body.GetRect();
    int32_t x = body.x - m_HorizontalBar.GetPosition();
    // Scrolling moves the columns themselves: with body y 100 and position 40 they start at 60,
    // above the body.
    const int32_t y = body.y - m_VerticalBar.GetPosition();
    for (const std::unique_ptr<ScrollViewColumn>& column : m_Columns) {
        const int32_t width = column->GetTotalWidth();
        column->SetRect(Rect{x, y, width, int32_t(column->m_Cells.size()) * column->m_RowHeight});
        x += width;
    }
    const Rect& strip = m_HeaderStrip.GetRect();
    // Header cells follow the horizontal position only, so they stay put while the rows scroll
    // vertically.
    int32_t hx = strip.x - m_HorizontalBar.GetPosition();
    for (size_t i = 0; i < m_Columns.size(); ++i) {
        const ScrollViewColumn& column = *m_Columns[i];
        hx += column.m_LeftMargin;
        const int32_t width = column.m_Width;
        if (m_HeaderCells[i])
            m_HeaderCells[i]->SetRect(Rect{hx, strip.y, width, HeaderHeight()});
        hx += width + column.m_RightMargin;
    }
}

bool ScrollView::OnNotify(Panel* sender, const void* data)
{
    // The sender is checked before the cast because data has this type only when it comes from a
    // scroll bar.
    if ((sender == &m_VerticalBar || sender == &m_HorizontalBar) && data &&
        static_cast<const ScrollBarNotification*>(data)->m_Code == 0) {
        Place();
        return true;
    }
    return false;
}

bool ScrollView::OnMouseWheel(const WheelEventData& data)
{
    return m_VerticalBar.OnMouseWheel(data);
}

void ScrollView::Select(int32_t row)
{
    // With at most one row selected, m_SelectedRow is that row, so clearing its flag is enough. An
    // invalid row clears the selection. Listeners are not notified; OnMouseButton does that.
    if (m_SelectedCount > 1) {
        for (Row& r : m_Rows)
            r.m_bSelected = false;
    } else if (ValidRow(m_SelectedRow)) {
        m_Rows[m_SelectedRow].m_bSelected = false;
    }
    if (ValidRow(row)) {
        m_Rows[row].m_bSelected = true;
        m_SelectedRow = row;
        m_SelectedCount = 1;
    } else {
        m_SelectedRow = -1;
        m_SelectedCount = 0;
    }
}

void ScrollView::SetRowSelected(int32_t row, bool selected)
{
    if (!ValidRow(row))
        return;
    Row& r = m_Rows[row];
    // Counted only on a real change, so selecting a row twice does not count it twice.
    if (r.m_bSelected != selected)
        m_SelectedCount += selected ? 1 : -1;
    r.m_bSelected = selected;
    if (selected) {
        // m_SelectedRow is the row selected last; after an unselect it becomes the first one still
        // selected, or -1.
        m_SelectedRow = row;
        return;
    }
    m_SelectedRow = -1;
    for (int32_t i = 0; i < GetRowCount(); ++i)
        if (m_Rows[i].m_bSelected) {
            m_SelectedRow = i;
            break;
        }
}

bool ScrollView::IsRowSelected(int32_t row) const
{
    return ValidRow(row) && m_Rows[row].m_bSelected;
}

void* ScrollView::GetSelectedData() const
{
    return ValidRow(m_SelectedRow) ? m_Rows[m_SelectedRow].m_pData : nullptr;
}

bool ScrollView::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.up || data.button != KEY_MOUSE_LEFT || (m_ViewFlags & SCROLLVIEW_NO_SELECT) || m_Rows.empty() ||
        m_Columns.empty() || m_RowHeight <= 0)
        return true;
    const Rect& body = m_Body.GetRect();
    if (data.x < body.x || data.x >= body.x + body.width || data.y < body.y || data.y >= body.y + body.height)
        return true;
    const ScrollViewColumn& first = *m_Columns[0];
    if (first.m_RowHeight <= 0)
        return true;
    // The column's y already includes the scrolling: with column y 60 and row height 16 a click at
    // 130 gives 70 / 16 = row 4. A click below the last row counts as the last row.
    const int32_t row = std::min((data.y - first.GetRect().y) / first.m_RowHeight, GetRowCount() - 1);
    if (row < 0)
        return true;
    // Read before the selection changes, since the notification at the end depends on the old
    // state.
    const bool wasSelected = m_Rows[row].m_bSelected;
    const bool multiple = (m_ViewFlags & SCROLLVIEW_CLICK_TOGGLES) ||
                          ((m_ViewFlags & SCROLLVIEW_CTRL_TOGGLES) && (GetModifierState() & MODIFIER_CTRL));
    if (multiple) {
        SetRowSelected(row, !wasSelected);
    } else {
        Select(row);
        if (data.isDouble) {
            const ControlNotification note{1};
            NotifyParents(&note);
        }
    }
    // Code 0 is sent only when the click selected a row that was not selected, so toggling a row
    // off sends nothing. On a double click, code 1 goes out first.
    if (!wasSelected) {
        const ControlNotification note{0};
        NotifyParents(&note);
    }
    return true;
}

void ScrollView::Draw()
{
    if (m_bLayoutNeeded)
        Layout();
    GUIResources* resources = GUIResources::Get();
    if ((m_ViewFlags & SCROLLVIEW_NO_HIGHLIGHT) || !resources || m_Columns.empty())
        return;
    const Rect& first = m_Columns[0]->GetRect();
    for (int32_t row = 0; row < GetRowCount(); ++row) {
        // With fewer than two rows selected the index decides, and -1 matches no row.
        const bool lit = m_SelectedCount < 2 ? row == m_SelectedRow : m_Rows[row].m_bSelected;
        if (!lit)
            continue;
        // Meant to run past the body's right edge, where IntersectRect cuts it off. Half of
        // INT32_MAX leaves room to add x without overflow. Rows scrolled out of the body fail the
        // test and are not drawn.
        Rect highlight{first.x, first.y + row * m_RowHeight, INT32_MAX / 2, m_RowHeight};
        if (IntersectRect(highlight, m_Body.GetRect()))
            resources->DrawWhiteBlock(highlight, g_BrimDefaultColor);
    }
}

// Negative fields are treated as not given: header and content sizes are filled in from the view,
// and a negative outer size means that side may grow to fit the content.
void ScrollView::ComputeSize(ScrollViewSize& request) const
{
    if (request.m_HeaderHeight < 0)
        request.m_HeaderHeight = HeaderHeight();
    if (request.m_ContentHeight < 0)
        request.m_ContentHeight = ContentHeight();
    if (request.m_ContentWidth < 0)
        request.m_ContentWidth = TotalWidth();
    const bool maxWidth = request.m_OuterWidth >= 0;
    const bool maxHeight = request.m_OuterHeight >= 0;
    const int32_t a =
        (m_ViewFlags & SCROLLVIEW_NO_HSCROLL) || !maxWidth ? 0 : Checkbox::GetBoxWidth(m_HorizontalBar);
    const int32_t b =
        (m_ViewFlags & SCROLLVIEW_NO_VSCROLL) || !maxHeight ? 0 : Checkbox::GetBoxWidth(m_VerticalBar);
    const int32_t h0 = maxHeight ? request.m_OuterHeight - request.m_HeaderHeight : request.m_ContentHeight;
    const int32_t w0 = maxWidth ? request.m_OuterWidth : request.m_ContentWidth;
    int32_t w = w0, h = h0;
    // The second pass accounts for a bar the other bar made necessary.
    for (int pass = 0; pass < 2; ++pass) {
        if (h < request.m_ContentHeight)
            w = maxWidth ? w0 - b : w0;
        if (w < request.m_ContentWidth)
            h = maxHeight ? h0 - a : h0;
    }
    request.m_BodyWidth = w;
    request.m_BodyHeight = h;
    // Adding the bars back returns a given outer size unchanged: 278 + 12 is 290 again.
    request.m_OuterHeight = h + request.m_HeaderHeight + (w < request.m_ContentWidth ? a : 0);
    request.m_OuterWidth = w + (h < request.m_ContentHeight ? b : 0);
}
