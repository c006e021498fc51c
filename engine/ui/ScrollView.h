#pragma once
// A table: a header strip of column headers, a body of columns whose cells are
// panels the owner supplies, one row height for all rows, row selection by
// clicking and a vertical scroll bar over the body. The horizontal bar is
// reserved along the bottom edge but never given a range.
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"

#include <cstdint>
#include <memory>
#include <vector>

// ScrollView flags.
constexpr uint32_t SCROLLVIEW_NO_HSCROLL = 0x001;
constexpr uint32_t SCROLLVIEW_NO_VSCROLL = 0x002;
constexpr uint32_t SCROLLVIEW_NO_HEADER = 0x004;
constexpr uint32_t SCROLLVIEW_NO_SELECT = 0x008;
constexpr uint32_t SCROLLVIEW_CTRL_TOGGLES = 0x010;
constexpr uint32_t SCROLLVIEW_VSCROLL_LEFT = 0x020;
constexpr uint32_t SCROLLVIEW_NO_HIGHLIGHT = 0x040;
constexpr uint32_t SCROLLVIEW_CLICK_TOGGLES = 0x100;

// ComputeSize's request: −1 for a value not given.
struct ScrollViewSize {
    int32_t m_ContentWidth = -1;
    int32_t m_ContentHeight = -1;
    int32_t m_BodyWidth = -1;   // out
    int32_t m_BodyHeight = -1;  // out
    int32_t m_OuterWidth = -1;  // maximum in, result out
    int32_t m_OuterHeight = -1; // maximum in, result out
    int32_t m_HeaderHeight = -1;
};

// One column: margins, width, row height and a cell panel (or none) per row.
class ScrollViewColumn : public Panel {
public:
    // Stacks the non-empty cells from the top; an empty cell takes no space.
    void OnResize(const Rect& rect) override;
    int32_t GetTotalWidth() const { return m_LeftMargin + m_Width + m_RightMargin; }

    int32_t m_LeftMargin = 0;
    int32_t m_RightMargin = 0;
    int32_t m_Width = 0;
    int32_t m_RowHeight = 0;
    std::vector<std::unique_ptr<Panel>> m_Cells;
};

class ScrollView : public Panel {
public:
    ScrollView();
    ~ScrollView() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnMouseWheel(const WheelEventData& data) override;
    virtual void OnRowAdded(int32_t row) {}
    virtual void OnRowRemoved(int32_t row) {}
    virtual void OnRowsCleared() {}
    // Never called by the framework.
    virtual void OnReserved() {}

    void SetFlags(uint32_t bits, bool on);
    uint32_t GetFlags() const { return m_ViewFlags; }
    // header: owned from now on (may be null). Returns the column index.
    int32_t AddColumn(Panel* header, int32_t width);
    void SetColumnWidth(int32_t column, int32_t width, int32_t leftMargin, int32_t rightMargin);
    // left margin + width + right margin; outputs may be null.
    int32_t GetColumnWidth(int32_t column, int32_t* width, int32_t* leftMargin, int32_t* rightMargin) const;
    int32_t AddRow(void* data);
    // panel: owned from now on; the cell's old panel is deleted.
    void SetCell(int32_t row, int32_t column, Panel* panel);
    Panel* GetCell(int32_t row, int32_t column) const;
    void RemoveRow(int32_t row);
    void RemoveAllRows();
    void SetRowHeight(int32_t height);
    int32_t GetRowHeight() const { return m_RowHeight; }
    void SetHeaderHeight(int32_t height);
    int32_t GetColumnCount() const { return int32_t(m_Columns.size()); }
    int32_t GetRowCount() const { return int32_t(m_Rows.size()); }

    void Select(int32_t row);
    void SetRowSelected(int32_t row, bool selected);
    bool IsRowSelected(int32_t row) const;
    int32_t GetSelectedRow() const { return m_SelectedRow; }
    int32_t GetSelectedCount() const { return m_SelectedCount; }
    void* GetSelectedData() const;
    void ComputeSize(ScrollViewSize& request) const;

    void Layout();
    ScrollBar& GetVerticalBar() { return m_VerticalBar; }
    ScrollBar& GetHorizontalBar() { return m_HorizontalBar; }
    const Panel& GetBody() const { return m_Body; }
    const Panel& GetHeaderStrip() const { return m_HeaderStrip; }
    ScrollViewColumn* GetColumn(int32_t column) const;

private:
    struct Row {
        void* m_pData = nullptr;
        bool m_bSelected = false;
    };
    int32_t HeaderHeight() const;
    int32_t ContentHeight() const;
    int32_t TotalWidth() const;
    void Place();
    bool ValidRow(int32_t row) const { return row >= 0 && row < GetRowCount(); }

    Panel m_HeaderStrip;
    Panel m_Body;
    ScrollBar m_HorizontalBar;
    ScrollBar m_VerticalBar;
    std::vector<std::unique_ptr<Panel>> m_HeaderCells;
    std::vector<std::unique_ptr<ScrollViewColumn>> m_Columns;
    std::vector<Row> m_Rows;
    bool m_bLayoutNeeded = true;
    uint32_t m_ViewFlags = 0;
    int32_t m_RowHeight = 0;
    int32_t m_HeaderHeight = 0;
    int32_t m_SelectedRow = -1;
    int32_t m_SelectedCount = 0;
};
