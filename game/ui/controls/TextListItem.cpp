/*
 * Creates a text item, sets its optional colour, then hands it to the list.
 */
#include "game/ui/controls/TextListItem.h"

#include "engine/ui/List.h"

TextListItem* AddTextListItem(List& list, const std::string& text, int32_t value, const float* colour)
{
    auto* item = new TextListItem(text, value);
    if (colour)
        item->SetColour(colour);
    list.AddItem(item);
    return item;
}
