/*
 * Stores copies of menu items in order and tolerates bad positions: inserts clamp them, while
 * lookups and the flag edits built on GetItem ignore them.
 */
#include "engine/ui/MenuItemList.h"

#include <algorithm>

int32_t MenuItemList::GetCount() const
{
    return int32_t(m_Items.size());
}

MenuItem* MenuItemList::GetItem(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The pointer goes into the vector, so inserting or clearing can leave it dangling.
    return &m_Items[size_t(index)];
}

void MenuItemList::InsertItem(const MenuItem& item, int32_t index)
{
    const int32_t at = std::clamp(index, 0, GetCount());
    m_Items.insert(m_Items.begin() + at, item);
}

void MenuItemList::AddItems(const MenuItem* items, int32_t count, int32_t firstIndex)
{
    if (!items)
        return;
    // Putting A and B at 1 into X, Y gives X, A, Y and then X, A, B, Y.
    for (int32_t i = 0; i < count; ++i)
        InsertItem(items[i], firstIndex + i);
}

void MenuItemList::Clear()
{
    m_Items.clear();
}

void MenuItemList::AddFlags(int32_t index, int32_t bits)
{
    if (MenuItem* item = GetItem(index))
        item->flags |= bits;
}

void MenuItemList::RemoveFlags(int32_t index, int32_t bits)
{
    if (MenuItem* item = GetItem(index))
        item->flags &= ~bits;
}

void MenuItemList::SetFlags(int32_t index, int32_t value)
{
    if (MenuItem* item = GetItem(index))
        item->flags = value;
}
