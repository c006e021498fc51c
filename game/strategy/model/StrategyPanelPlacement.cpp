/*
 * Computes the host migration dialog's rectangle and lays out objective rows from top to bottom,
 * skipping null rows without leaving a gap.
 */
#include "game/strategy/model/StrategyPanelPlacement.h"

#include "engine/ui/Panel.h"

#include <algorithm>

Rect PlaceHostMigrationDialog(const Rect& parent, const Rect& current, int32_t preferredHeight, bool placed)
{
    const Rect size{0, 0, kHostMigrationDialogWidth, preferredHeight};
    if (!placed)
        return CenterRectIn(size, parent);
    Rect out = size;
    // The far edge wins when the parent is too small: a parent at x 0 with width 400 gives
    // min(-100, ...), so x is at most -100.
    out.x = std::min(parent.x + parent.width - size.width, std::max(parent.x, current.x));
    out.y = std::min(parent.y + parent.height - size.height, std::max(parent.y, current.y));
    return out;
}

int32_t StackObjectiveRows(const std::vector<Panel*>& rows, const Rect& rect)
{
    int32_t used = 0;
    for (Panel* row : rows) {
        if (!row)
            continue;
        int32_t height = row->GetPreferredHeight(rect.width);
        row->SetRect(Rect{rect.x, rect.y + used, rect.width, height});
        used += height;
    }
    return used;
}
