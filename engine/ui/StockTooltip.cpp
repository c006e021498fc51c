/*
 * Measures and draws a tooltip with the same font and border, so a caller can ask for the size
 * first and then pass a rectangle of that size with draw set. Without GUI resources the text
 * measures 0 by 0, and a draw shows only the border and fill.
 */
#include "engine/ui/StockTooltip.h"

#include "engine/render/Font.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"

void DrawStockTooltip(const char* text, const Rect* rect, int32_t* size, int32_t draw)
{
    if (!text)
        text = "";
    const GUIResources* resources = GUIResources::Get();
    const FrameStyle& border = GetThinBorderFrame();
    if (size) {
        const int32_t textWidth = resources ? resources->GetDefaultFont().GetTextWidth(text, false) : 0;
        const int32_t lineHeight = resources ? resources->GetDefaultFont().GetLineHeight() : 0;
        size[0] = border.OuterWidth(textWidth);
        size[1] = border.OuterHeight(lineHeight);
    }
    if (!draw || !rect)
        return;
    static const float kBorderColour[4] = {0.5f, 0.6f, 0.7f, 0.9f};
    static const float kFillColour[4] = {0.0f, 0.0f, 0.0f, 0.8f};
    static const float kTextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    border.Draw(*rect, kBorderColour);
    GetThinBorderFillFrame(0).Draw(*rect, kFillColour);
    // Skipped for an empty text, which still gets its frame.
    if (resources && *text) {
        Rect inner;
        border.GetInnerRect(&inner, *rect);
        resources->GetDefaultFont().DrawText(text, inner, nullptr, kTextColour, false);
    }
}
