/*
 * Makes a list entry, colours it before adding it, and returns a pointer that is only borrowed,
 * since the list owns the item.
 */
#include "engine/ui/TextItem.h"

#include "engine/core/Log.h"
#include "engine/ui/List.h"

TextItem* AddTextItem(List* list, const std::string& text, int32_t value, const float* colour)
{
    if (!list) {
        LogWarning("AddTextItem: no list for \"%s\".\n", text.c_str());
        return nullptr;
    }
    auto* item = new TextItem(text, value);
    if (colour)
        item->SetColour(colour);
    list->AddItem(item);
    return item;
}
