#pragma once
// The framework's scrolling list of entry panels (StaticControls it owns),
// stacked in rows by the derived class, scrolled by a bar at its left edge,
// selected with the mouse (single, toggling or range selection by its flags),
// sorted by the derived class's comparison, reordered by moving entries and
// offered as a drop target. TextList is the list of one-line text entries.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/StaticControl.h"

#include <cstdint>
#include <string>
#include <vector>

class DragObject;

// List flags.
constexpr uint32_t LIST_CTRL_MULTISELECT = 0x01;
constexpr uint32_t LIST_MULTISELECT = 0x02;
constexpr uint32_t LIST_SELECT_ON_RELEASE = 0x04;
constexpr uint32_t LIST_NOTIFY_RELEASE = 0x08;
constexpr uint32_t LIST_KEEP_BAR_SPACE = 0x10;

// Codes the list offers its parents (the data points at one int).
constexpr int32_t LIST_NOTIFY_SELECTION = 0;
constexpr int32_t LIST_NOTIFY_DOUBLE_CLICK = 1;
constexpr int32_t LIST_NOTIFY_BUTTON_UP = 2;

// The selection decision of a click. False, with every output cleared except
// newSelected (the entry's current state), for a button other than left or
// right or an up value other than 0 and 1.
bool ComputeClickSelection(const MouseButtonEventData& event, bool hasEntry, bool entrySelected,
                           int32_t selectionSize, bool toggle, bool selectOnRelease, bool range,
                           bool* newSelected, bool* deselectOthers, bool* notify, bool* rangeSelection);
bool IsShiftDown(bool flag);
bool IsToggleSelect(bool forced, bool flag);

class List : public Panel {
public:
    List();
    ~List() override;

    void Draw() override { DrawScrollBar(1.0f); }
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override { Layout(); }
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnMouseWheel(const WheelEventData& data) override;

    // Gives every entry its rectangle; the content height, or −1 to take it
    // from the last entry.
    virtual int32_t LayoutRows(const Rect& rect) = 0;
    // True when a sorts before b. The base keeps the order.
    virtual bool CompareItems(const StaticControl* a, const StaticControl* b) const { return false; }
    virtual void OnSorted() {}
    virtual bool GetItemTooltip(std::string& text, const Point& point) { return false; }
    virtual int32_t DragEnter(DragObject* payload, int32_t x, int32_t y) { return 1; }
    virtual void DragLeave() {}
    virtual int32_t DragOver(int32_t x, int32_t y) { return 1; }
    virtual int32_t OnDrop(DragObject* payload, int32_t x, int32_t y) { return 1; }

    void SetFlags(uint32_t bits, bool on);
    bool HasFlags(uint32_t bits) const { return (m_ListFlags & bits) == bits; }

    // The list owns the entry from now on.
    void AddItem(StaticControl* entry);
    void RemoveItem(int32_t index);
    void Clear();
    void RenumberItems();
    int32_t GetItemCount() const { return int32_t(m_Entries.size()); }
    StaticControl* GetItem(int32_t index) const;
    Rect GetItemRect(int32_t index) const;
    int32_t ItemIndexAt(const Point& point);

    void SetItemSelected(StaticControl* entry, bool selected);
    void SetSelectedAt(int32_t index, bool selected);
    void SetAllSelected(bool selected);
    void SelectOnly(int32_t index);
    StaticControl* GetLastSelected() const { return m_Selection.empty() ? nullptr : m_Selection.back(); }
    int32_t GetLastSelectedIndex() const;
    const std::vector<StaticControl*>& GetSelection() const { return m_Selection; }
    StaticControl* GetAnchor() const { return m_pAnchor; }

    void Sort();
    void MoveItems(const std::vector<int32_t>& indices, int32_t target);
    void MoveSelectedItems(int32_t target);

    int32_t GetScrollBarSpace() const;
    void SetScrollStep(int32_t pixels) { m_ScrollBar.SetLineStep(pixels); }
    int32_t GetScrollPosition() const;
    int32_t GetScrollExtent() const;
    void SetScrollPosition(int32_t position) { m_ScrollBar.SetPosition(position); }
    void ScrollToItem(StaticControl* entry);
    void EnsureItemVisible(StaticControl* entry);
    void EnsureIndexVisible(int32_t index) { EnsureItemVisible(GetItem(index)); }
    void ScrollToEnd();

    void Layout();
    void DrawScrollBar(float alpha);
    void HandleClick(const MouseButtonEventData& data);
    int32_t Drop(DragObject* payload, int32_t x, int32_t y);
    int32_t ForwardDragEnter(DragObject* payload, int32_t x, int32_t y) { return DragEnter(payload, x, y); }
    void ForwardDragLeave() { DragLeave(); }
    int32_t ForwardDragOver(int32_t x, int32_t y) { return DragOver(x, y); }
    // Entry i at (x, y + i × height, width, height); 0 without entries, else −1.
    int32_t LayoutItemsWithHeight(const Rect& rect, int32_t rowHeight);

    ScrollBar& GetScrollBar() { return m_ScrollBar; }
    const Panel& GetItemArea() const { return m_ItemArea; }
    bool IsDirty() const { return m_bDirty; }

protected:
    // Marks the rows for the next layout.
    void SetDirty() { m_bDirty = true; }

private:
    // Lays the rows out in the rectangle; the content height.
    int32_t RunRows(const Rect& rect);
    void NotifyCode(int32_t code);

    uint32_t m_ListFlags = 0;
    ScrollBar m_ScrollBar;
    Panel m_ItemArea;
    bool m_bDirty = true;
    bool m_bIgnoreNextClick = false;
    std::vector<StaticControl*> m_Entries;
    std::vector<StaticControl*> m_Selection;
    StaticControl* m_pAnchor = nullptr;
};

// Labels in one line each of the list's font, the selection image behind the
// selected ones.
class TextList : public List {
public:
    TextList();
    ~TextList() override = default;

    void Draw() override { DrawAlpha(1.0f); }
    int32_t LayoutRows(const Rect& rect) override { return LayoutItemsWithHeight(rect, m_RowHeight); }
    void SetFont(const Font& font);
    // Headless programs set the row height directly (no font to measure).
    void SetRowHeight(int32_t height);
    int32_t GetRowHeight() const { return m_RowHeight; }
    int32_t GetContentHeight() const { return m_RowHeight * GetItemCount(); }
    int32_t GetPreferredWidth() const;
    std::string GetItemText(int32_t index) const;
    std::string GetSelectedText() const;
    void DrawAlpha(float alpha);

private:
    Font m_Font;
    int32_t m_RowHeight = 0;
};
