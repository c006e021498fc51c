#pragma once
// The rows of a context menu: an ordered, reference-counted list of items that
// game screens fill and hand to PanelManager::ShowContextMenu.
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <string>
#include <vector>

// Item flags.
constexpr int32_t MENU_ITEM_MARKED = 0x1;   // drawn on a green background
constexpr int32_t MENU_ITEM_BLANK = 0x2;    // keeps its place; neither drawn nor selectable
constexpr int32_t MENU_ITEM_DISABLED = 0x4; // drawn dimmed, not selectable

struct MenuItem {
    int32_t id = 0; // given to the callback when the row is chosen
    int32_t flags = 0;
    std::string text;
};

class MenuItemList : public RefCounted {
public:
    virtual int32_t GetCount() const;
    // Null when the index is not below the count.
    virtual MenuItem* GetItem(int32_t index);
    // A copy before position min(index, count); a negative index inserts first.
    virtual void InsertItem(const MenuItem& item, int32_t index);
    // InsertItem(items[i], firstIndex + i) for each.
    virtual void AddItems(const MenuItem* items, int32_t count, int32_t firstIndex);
    virtual void Clear();
    // The three do nothing for an index out of range.
    virtual void AddFlags(int32_t index, int32_t bits);
    virtual void RemoveFlags(int32_t index, int32_t bits);
    virtual void SetFlags(int32_t index, int32_t value);

private:
    std::vector<MenuItem> m_Items;
};
