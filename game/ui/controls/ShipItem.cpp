/*
 * Measures and draws one ship as a row of columns in a single pass, so the layout and the picture
 * agree. DrawShipItem keeps a running right edge: the reserved area, action icon, health icon and
 * range each take their width from it and move it left. The class name then starts at the left
 * edge, and the design name gets what remains between them. The small helpers supply text sizes
 * even without a loaded font, so a layout can still be computed when no text can be drawn.
 */
#include "game/ui/controls/ShipItem.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/ui/GUIResources.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Not const, because the entry below holds its address and can replace the 90 under the given
// name; read it when it is needed instead of keeping a copy.
int32_t s_ClassWidth = 90;
GlobalConstEntry s_ClassWidthEntry(&s_ClassWidth, "SHIPLIST_CLASS_WIDTH", ParseConstInt, "Data/globals.txt");

const Font* DefaultFont()
{
    // Null when there is no loaded font: the measuring helpers then use the default face, and
    // DrawColumnText draws nothing.
    const GUIResources* resources = GUIResources::Get();
    return resources && resources->GetDefaultFont().IsLoaded() ? &resources->GetDefaultFont() : nullptr;
}

int32_t LineHeight(const Font* font)
{
    return font ? font->GetLineHeight() : DefaultUIFontDesc(0).m_Height;
}

int32_t TextWidth(const Font* font, const char* text)
{
    if (font)
        return font->GetTextWidth(text, false);
    return MeasureTextWithDefaultFace(text, std::char_traits<char>::length(text),
                                      DefaultUIFontDesc(0).m_Height);
}

// One line of text, left-aligned and vertically centred in the column.
void DrawColumnText(const Font* font, const char* text, const Rect& column, const float* colour)
{
    if (!font || !text || !*text)
        return;
    static const TextAlign kLeftCentred(0, 1);
    font->DrawText(text, column, &kLeftCentred, colour, false);
}

// The sprite's rectangle (zero for a missing one).
int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t SpriteHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

} // namespace

void RegisterShipItemLabels()
{
    // __FILE__ names the file that holds s_ClassWidthEntry, so this call has to stay in the same
    // file as the entry.
    RegisterConstantsDeclaredIn(__FILE__);
}

int32_t GetShipListClassWidth()
{
    return s_ClassWidth;
}

bool ShipNeedsAttention(const StarShip* ship)
{
    if (!ship)
        return false;
    // Both counts reuse these two variables. With 3 of 4 missile riders working the answer is true
    // at once; with 4 of 4, or none fitted, the boarding craft decide. A total of 0 never asks for
    // attention.
    int32_t working = 0, total = 0;
    ship->CountMounts(working, total, TURRET_MISSILERIDER);
    if (total > 0 && working < total)
        return true;
    ship->CountBoardingCraftMounts(working, total);
    return total > 0 && working < total;
}

void FormatShipRange(const StarShip* ship, float range, char* out, size_t size, bool* outOutOfFuel)
{
    // Cleared before the early returns, so the caller's flag is set on each path.
    if (outOutOfFuel)
        *outOutOfFuel = false;
    // A buffer of size 0 has no room even for the terminator.
    if (size == 0)
        return;
    out[0] = '\0';
    if (!ship || (ship->m_pFleet && ship->m_pFleet->IsReserve()))
        return;
    if (ship->IsOutOfRange()) {
        if (outOutOfFuel)
            *outOutOfFuel = true;
        snprintf(out, size, "0/0");
        return;
    }
    const float designRange = ship->m_pDesign ? ship->m_pDesign->m_Summary.m_Range : 0.0f;
    // The floors matter because "%.0f" rounds: 7.9 of 12.6 shows as "7/12", where the format alone
    // would print "8/13".
    snprintf(out, size, "%.0f/%.0f", std::floor(range), std::floor(designRange));
}

void DrawShipItem(const ShipItemParams& params, ShipItemLayout* layout)
{
    const int32_t x = params.m_X, y = params.m_Y, height = params.m_Height;
    // The rectangles start with zero width at the row's left edge, so a column that is left out
    // below, or an early return, leaves no stale values.
    if (layout)
        for (Rect& rect : layout->m_Rects)
            rect = Rect{x, y, 0, height};
    const StarShip* ship = params.m_pShip;
    if (!ship) {
        LogWarningLevel(2, "DrawShipItem: Bad ship pointer.\n");
        return;
    }
    const ShipDesign* design = ship->m_pDesign;
    if (!design) {
        LogWarningLevel(2, "DrawShipItem: Bad design pointer.\n");
        return;
    }

    // The row's alpha scales the text's own alpha; the warning colour and the icon tint take the
    // row's alpha directly.
    const float textColour[4] = {params.m_TextColour[0], params.m_TextColour[1], params.m_TextColour[2],
                                 params.m_TextColour[3] * params.m_Alpha};
    const float warnColour[4] = {1.0f, 0.0f, 0.0f, params.m_Alpha};
    const float iconTint[4] = {1.0f, 1.0f, 1.0f, params.m_Alpha};
    const bool draw = params.m_bDraw;
    const Font* font = DefaultFont();
    const int32_t lineHeight = LineHeight(font);
    // Centres one line in the row: a height of 24 with a line of 16 starts the text 4 pixels down.
    const int32_t textY = y + (height - lineHeight) / 2;
    int32_t right = x + params.m_Width - 2;

    // With x 0, width 300 and 20 pixels reserved, the edge goes from 298 to 276, and the reserved
    // column spans 276 to 296.
    if (params.m_ReserveRight > 0) {
        right -= params.m_ReserveRight + 2;
        if (layout)
            layout->m_Rects[ShipItemLayout::COLUMN_RESERVED] = Rect{right, y, params.m_ReserveRight, height};
    }

    const ClientIconSet* icons = params.m_pIcons;
    const Sprite* action = icons ? icons->GetActionIcon(ship->m_Action) : nullptr;
    // A ship without an action icon gives up the whole column, and the columns to its left move
    // right. Otherwise the widest icon's width is used, so that rows with different actions line
    // up.
    if (action && !action->IsEmpty()) {
        const int32_t iconWidth = icons->GetActionIconMaxWidth();
        const int32_t iconHeight = std::min(icons->GetActionIconMaxHeight(), height - 2);
        const int32_t iconX = right - iconWidth - 2;
        if (draw)
            action->Draw(Rect{iconX, y + (height - iconHeight) / 2, iconWidth, iconHeight}, iconTint, 0);
        if (layout)
            layout->m_Rects[ShipItemLayout::COLUMN_ACTION] = Rect{iconX, y, right - iconX, height};
        right = iconX;
    }

    // The health values: total first, then the three sections.
    TripleSum health = ship->m_Health;
    // The total is kept apart from the section values: the sections choose the health icon, while
    // the total only decides the warning colour. An override supplies both, and its total is taken
    // as given.
    float firstHealth = ship->m_Health.GetTotal();
    if (params.m_HealthOverride[0] != 0.0f) {
        health =
            TripleSum(params.m_HealthOverride[1], params.m_HealthOverride[2], params.m_HealthOverride[3]);
        firstHealth = params.m_HealthOverride[0];
    }
    if (icons) {
        const int32_t level = HealthBand(health, design->GetMaxHealth(), design->GetShipClass());
        const Sprite& icon =
            ShipNeedsAttention(ship) ? icons->GetAttentionHealthIcon(level) : icons->GetHealthIcon(level);
        // The icon is drawn square, at the smallest of the three limits, and is not scaled up. A
        // missing sprite gives side 0: nothing is drawn, but the column still takes its 2 pixels.
        const int32_t side = std::min({height - 2, SpriteWidth(icon), SpriteHeight(icon)});
        const int32_t iconX = right - side - 2;
        if (draw && side > 0)
            icon.Draw(Rect{iconX, y + (height - side) / 2, side, side}, iconTint, 0);
        if (layout)
            layout->m_Rects[ShipItemLayout::COLUMN_HEALTH] = Rect{iconX, y, right - iconX, height};
        right = iconX;
    }

    // FLT_MAX only marks "no override", so the exact comparison is right here; an override of 0 is
    // a real range of 0.
    const float range = params.m_RangeOverride == FLT_MAX ? ship->m_Range : params.m_RangeOverride;
    char rangeText[64];
    bool outOfFuel = false;
    FormatShipRange(ship, range, rangeText, sizeof(rangeText), &outOfFuel);
    // Measured from a sample text instead of the ship's own, so the column has the same width in
    // each row.
    const int32_t rangeWidth = TextWidth(font, "99/99");
    const int32_t rangeX = right - rangeWidth - 2;
    if (draw)
        DrawColumnText(font, rangeText, Rect{rangeX, textY, rangeWidth, lineHeight},
                       outOfFuel ? warnColour : textColour);
    if (layout)
        layout->m_Rects[ShipItemLayout::COLUMN_RANGE] = Rect{rangeX, y, right - rangeX, height};

    const float designRange = design->m_Summary.m_Range;
    // Compares the exact values, not the printed floors: 12.2 of 12.6 reads "12/12" and still
    // warns when m_bWarnRange is set. Either reason colours both the class and the design name.
    const bool warn = (params.m_bWarnHealth && firstHealth < design->GetMaxHealth().GetTotal()) ||
                      (params.m_bWarnRange && range < designRange);
    const float* nameColour = warn ? warnColour : textColour;

    const int32_t classWidth = s_ClassWidth;
    if (draw)
        DrawColumnText(font, ShipClassLocalizedName(design->GetShipClass()),
                       Rect{x, textY, classWidth, lineHeight}, nameColour);
    if (layout)
        layout->m_Rects[ShipItemLayout::COLUMN_CLASS] = Rect{x, y, classWidth, height};

    const int32_t nameX = x + classWidth + g_BrimTextMargin;
    // The name stops 2 pixels before the range column; in a narrow row the width becomes 0 instead
    // of negative.
    const int32_t nameWidth = std::max(0, rangeX - 2 - nameX);
    if (draw)
        DrawColumnText(font, design->m_Blueprint.m_Name.c_str(), Rect{nameX, textY, nameWidth, lineHeight},
                       nameColour);
    if (layout)
        layout->m_Rects[ShipItemLayout::COLUMN_DESIGN] = Rect{nameX, y, rangeX - nameX, height};
}
