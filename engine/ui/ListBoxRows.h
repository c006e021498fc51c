#pragma once
// The rows of a list box: plain coloured text records, one font line each,
// with a view rectangle, scroll offsets and a single selection. The list box
// embeds one and replaces its two change hooks; its owner works on the rows
// directly.
#include "engine/render/Font.h"
#include "engine/ui/RectHelpers.h"

#include <cstdint>
#include <string>
#include <vector>

struct ListBoxRow {
    std::string m_Text;
    float m_Colour[4] = {1, 1, 1, 1};
    // Two integers for the owner's use.
    int32_t m_Data1 = 0;
    int32_t m_Data2 = 0;
};

class ListBoxRows {
public:
    // Loads the GUI resources' default font when they and the font system exist.
    ListBoxRows();
    virtual ~ListBoxRows() = default;
    ListBoxRows(const ListBoxRows&) = delete;
    ListBoxRows& operator=(const ListBoxRows&) = delete;

    virtual void OnRowsChanged() {}
    virtual void OnSelectionChanged(bool notify) {}

    // Appends a copy; the new row's index.
    int32_t AddRow(const ListBoxRow& row);
    void SetRows(const std::vector<ListBoxRow>& rows);
    // No selection and no rows.
    void Clear();
    int32_t GetRowCount() const { return int32_t(m_Rows.size()); }
    const std::vector<ListBoxRow>& GetRows() const { return m_Rows; }
    int32_t GetSelectedIndex() const { return m_SelectedIndex; }
    // The selected row, or null when none is.
    const ListBoxRow* GetSelectedRow() const;

    // Stores the view and takes its width as the row width when it changed.
    void SetViewRect(const Rect& rect);
    const Rect& GetViewRect() const { return m_ViewRect; }
    void SetScrollOffset(int32_t pixels) { m_VerticalOffset = pixels; }
    int32_t GetScrollOffset() const { return m_VerticalOffset; }
    // Selects the row under the point; false for no row or the selected one.
    bool SelectAt(const Point& point);
    // Row i's rectangle with the scroll offsets applied.
    Rect GetRowRect(int32_t index) const;

    const Font& GetFont() const { return m_Font; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    // Headless programs set the row height directly (no font to measure).
    void SetRowHeight(int32_t height) { m_RowHeight = height; }
    int32_t GetContentHeight() const { return GetRowCount() * m_RowHeight; }

private:
    Font m_Font;
    int32_t m_RowWidth = 0;
    int32_t m_RowHeight = 0;
    int32_t m_HorizontalOffset = 0;
    int32_t m_VerticalOffset = 0;
    Rect m_ViewRect;
    std::vector<ListBoxRow> m_Rows;
    int32_t m_SelectedIndex = -1;
};
