#include "game/ui/controls/ShipDragPayload.h"

#include "engine/ui/GUIResources.h"

#include <string>

void ShipDragSource::Draw(DragObject* payload, int32_t x, int32_t y)
{
    if (!payload || payload->GetKind() != ShipDragPayload::kKind)
        return;
    const GUIResources* resources = GUIResources::Get();
    if (!resources || !resources->GetDefaultFont().IsLoaded())
        return;
    const auto* ships = static_cast<const ShipDragPayload*>(payload);
    const std::string text = std::to_string(ships->GetShipIds().size());
    const Font& font = resources->GetDefaultFont();
    // Right of and below the cursor, clear of the pointer's tip.
    const Rect rect{x + 16, y + 16, font.GetTextWidth(text.c_str(), false) + 2, font.GetLineHeight()};
    font.DrawText(text.c_str(), rect, nullptr, nullptr, true);
}
