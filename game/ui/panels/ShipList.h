#pragma once
// The fleet layout editor's list of ships (its first wave or its reserves):
// one row per ship drawn by the shared ship row, several rows selectable,
// dragged as a ship payload, sorted by design, class, health or supply from a
// popup menu or by double-clicking a row's column, and reordered by moving
// the selected rows to the top or the bottom. A drag over the list shows
// where the ships would go; the owner performs the move.
//
// After every sort and every move the parents hear data 3, after a click that
// changed the selection data 0.
#include "engine/ui/List.h"

#include <cstdint>
#include <string>
#include <vector>

class ClientIconSet;
class ShipRowItem;
class StarShip;

// The list is sorted and reordered by its menu and double clicks.
constexpr uint32_t SHIPLIST_SORTABLE = 32;

class ShipList : public List {
public:
    enum SortField : int32_t {
        SORT_NONE = -1,
        SORT_DESIGN = 0,
        SORT_CLASS = 1,
        SORT_HEALTH = 2,
        SORT_SUPPLY = 3,
    };
    enum SortMenuItem : int32_t { MENU_MOVE_TO_TOP = 100, MENU_MOVE_TO_BOTTOM = 101 };
    static constexpr int32_t kOrderChanged = 3;

    explicit ShipList(const ClientIconSet* icons = nullptr);
    ~ShipList() override;

    void SetStyleFlags(uint32_t flags) { m_StyleFlags = flags; }
    uint32_t GetStyleFlags() const { return m_StyleFlags; }

    // Rows; RemoveShip answers the removed row's index, -1 when the ship has none.
    void AddShip(const StarShip* ship);
    int32_t RemoveShip(const StarShip* ship);
    const StarShip* GetShip(int32_t index) const;
    std::vector<uint32_t> GetSelectedShipIds() const;
    // Selects the rows of the ships (others keep their state).
    void SelectShipIds(const std::vector<uint32_t>& shipIds);

    // Sorting and moving.
    int32_t GetSortField() const { return m_SortField; }
    bool IsAscending() const { return m_bAscending; }
    // Sets the sort column and direction without sorting.
    void SetSortOrder(int32_t field, bool ascending)
    {
        m_SortField = field;
        m_bAscending = ascending;
    }
    // Finds the field whose order (either way) the rows stand in; -1 when none.
    void DetectSortOrder();
    // As chosen from the menu or by a double click: the current field turns
    // round, another becomes current (ascending for design, else descending).
    void ChooseSortField(int32_t field);
    void MoveSelectedToEnd(bool top);
    // The popup of the sort fields and moves at the cursor; the menu's choice.
    void OpenSortMenu();
    void OnSortMenu(int32_t item);
    // The menu's items as they would be shown (id, disabled or checked in flags).
    struct MenuEntry {
        int32_t m_Id = 0;
        bool m_bChecked = false;
        bool m_bSeparator = false;
        const char* m_pText = "";
    };
    std::vector<MenuEntry> BuildSortMenu();
    // The field under the point in a row's columns; -1 outside them.
    int32_t FieldAt(const Point& point);

    const Rect& GetInsertMarker() const { return m_InsertMarker; }

    // List.
    void Draw() override;
    int32_t LayoutRows(const Rect& rect) override;
    bool CompareItems(const StaticControl* a, const StaticControl* b) const override;
    bool GetItemTooltip(std::string& text, const Point& point) override;
    bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    void DragLeave() override;
    int32_t DragOver(int32_t x, int32_t y) override;
    int32_t OnDrop(DragObject* payload, int32_t x, int32_t y) override;

private:
    // a before b in the field's ascending order.
    static bool Less(int32_t field, const StarShip* a, const StarShip* b);
    bool IsInOrder(int32_t field, bool ascending) const;
    void NotifyOrderChanged();

    const ClientIconSet* m_pIcons = nullptr;
    uint32_t m_StyleFlags = SHIPLIST_SORTABLE;
    int32_t m_RowHeight = 20;
    int32_t m_SortField = SORT_NONE;
    bool m_bAscending = true;
    bool m_bConsumeNextClick = false;
    Rect m_InsertMarker{0, 0, 0, 0};
};
