/*
 * Draws the count label of a ship drag beside the cursor, taking the number from the payload's id
 * list and the font from the shared GUI resources.
 */
#include "game/ui/controls/ShipDragPayload.h"

#include "engine/core/StringUtil.h"
#include "engine/ui/GUIResources.h"
#include "game/defs/SharedLabels.h"

#include <string>

void ShipDragSource::Draw(DragObject* payload, int32_t x, int32_t y)
{
    // The kind check is what makes the static_cast below valid.
    if (!payload || payload->GetKind() != ShipDragPayload::kKind)
        return;
    const GUIResources* resources = GUIResources::Get();
    if (!resources || !resources->GetDefaultFont().IsLoaded())
        return;
    const auto* ships = static_cast<const ShipDragPayload*>(payload);
    const size_t count = ships->GetShipIds().size();
    // One id gives the fixed singular label; three ids put "3" into the plural format, and an
    // empty list would show "0" there.
    const std::string text = count == 1 ? std::string(g_strCommon1Ship)
                                        : FormatToString(g_strCommonNShips, std::to_string(count).c_str());
    const Font& font = resources->GetDefaultFont();
    // Beside the cursor, clear of the pointer's tip, one line high.
    const Rect rect{x + 20, y, font.GetTextWidth(text.c_str(), false) + 2, font.GetLineHeight()};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const TextAlign kLeft(0, 0);
    font.DrawText(text.c_str(), rect, &kLeft, kWhite, true);
}
