#pragma once
// Picture items in square cells, grouped by an integer key (groups in
// ascending key order), twelve cells to a row, with a thin divider between
// groups. The owner adds items (a picture and a data object it keeps), lays
// the grid out and sizes it to the framed size Layout returns. The grid tells
// its parents, as an IconGridNotification: kind 1 with the hovered item's data
// (null for none) whenever the hovered item changes, kind 2 with the item's
// data and the button when a button is released over an item, and kind 0
// (no data) when released over no item or when its popup closes.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct IconGridNotification {
    int32_t m_Kind = 0;
    const void* m_pData = nullptr;
    int32_t m_Button = 0;
};

class IconGrid : public Panel {
public:
    static constexpr int32_t kColumns = 12;
    // A cell is the icon size plus 20; cells stand one pixel apart.
    static constexpr int32_t kCellPadding = 20;
    static constexpr int32_t kIconInset = 10;
    static constexpr int32_t kDividerHeight = 2;

    struct Item {
        Sprite m_Sprite;
        Rect m_Cell;
        const void* m_pData = nullptr;
    };

    IconGrid();
    ~IconGrid() override;

    void Clear();
    // Appends an item to its group (made when new); the picture is the weapon
    // icon convention: a file and a source rectangle (an empty file: none).
    Item& AddItem(int32_t groupKey, const void* data);
    // Places the cells from the grid's top left and returns the framed size
    // (at the grid's position).
    Rect Layout();

    void Draw() override;
    void OnPopupClosed() override;
    void OnResize(const Rect& rect) override { Layout(); }
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    // The first item, in group order, whose cell holds the point; null for none.
    const Item* HitTest(const Point& point) const;
    void SetCellSize(int32_t size) { m_CellSize = size; }
    int32_t GetCellSize() const { return m_CellSize; }
    void SetSelected(const void* data) { m_pSelected = data; }
    const void* GetHovered() const { return m_pHovered ? m_pHovered->m_pData : nullptr; }
    size_t GetGroupCount() const { return m_Groups.size(); }
    size_t GetItemCount() const;
    const std::vector<Rect>& GetDividers() const { return m_Dividers; }
    const std::map<int32_t, std::vector<std::unique_ptr<Item>>>& GetGroups() const { return m_Groups; }

    static const float kFillColour[4];
    static const float kBorderColour[4];

private:
    void Notify(int32_t kind, const void* data, int32_t button);

    std::map<int32_t, std::vector<std::unique_ptr<Item>>> m_Groups;
    const Item* m_pHovered = nullptr;
    const void* m_pSelected = nullptr;
    int32_t m_CellSize = 48;
    std::vector<Rect> m_Dividers;
};
