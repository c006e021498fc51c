/*
 * Formats five figures of a ship design into strings once, when the design is set, and draws them
 * as rows of caption and value. The constructor chooses the font and measures the natural width
 * from it; SetDesign fills the values, and Draw reads only the stored strings and the design flag.
 * The design pointer itself is not kept, so later changes to a design show only after another
 * SetDesign.
 */
#include "game/ui/controls/CompactShipStats.h"

#include "engine/core/LocalizedString.h"
#include "engine/render/Font.h"
#include "engine/ui/GUIResources.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/ShipStatsPanel.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cstdio>

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

CompactShipStats::CompactShipStats(bool useDefaultFont)
{
    SetMouseTransparent(true);
    FontDesc desc;
    if (useDefaultFont) {
        const GUIResources* resources = GUIResources::Get();
        desc.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    } else {
        desc.m_FaceName = "Arial";
        desc.m_Height = kOwnFontHeight;
        // Sets bit 0 of the style and clears bit 1, leaving the other bits as the descriptor had
        // them.
        desc.m_Style = static_cast<uint8_t>((desc.m_Style | 0x01) & ~0x02);
    }
    // Kept so that GetLineHeight still has a row height when no font is loaded.
    m_FontHeight = desc.m_Height;
    if (IsFontSystemReady())
        m_Font.Load(desc);
    m_Captions = {GetShipStatsText(SHIPSTATS_TEXT_CONCOST), GetShipStatsText(SHIPSTATS_TEXT_SAVCOST),
                  GetShipStatsText(SHIPSTATS_TEXT_RANGE), GetShipStatsText(SHIPSTATS_TEXT_ARMOR),
                  GetShipStatsText(SHIPSTATS_TEXT_SPEED)};
    int32_t widest = 0;
    for (const char* caption :
         {GetShipStatsText(SHIPSTATS_TEXT_CONCOST), GetShipStatsText(SHIPSTATS_TEXT_SAVCOST),
          GetShipStatsText(SHIPSTATS_TEXT_RANGE), GetShipStatsText(SHIPSTATS_TEXT_ARMOR),
          GetShipStatsText(SHIPSTATS_TEXT_SPEED)})
        widest = std::max(widest, FontTextWidth(m_Font, caption));
    // Leaves room for a value as wide as seven nines beside the widest caption.
    m_NaturalWidth = widest + FontTextWidth(m_Font, "9999999") + kWidthPadding;
    SetDesign(nullptr);
}

CompactShipStats::~CompactShipStats() = default;

const char* CompactShipStats::GetUnavailableText()
{
    return GetShipStatsText(SHIPSTATS_TEXT_UNAVAILABLE);
}

int32_t CompactShipStats::GetLineHeight() const
{
    return m_Font.IsLoaded() ? m_Font.GetLineHeight() : m_FontHeight;
}

void CompactShipStats::SetDesign(const ShipDesign* design)
{
    // On null the old strings stay in place; Draw checks this flag before it reads them.
    m_bHasDesign = design != nullptr;
    if (!design)
        return;
    const ShipBlueprintSummary& summary = design->m_Summary;
    char text[64];
    std::snprintf(text, sizeof(text), "%d\n", design->GetBuildCost());
    m_Values[0] = text;
    std::snprintf(text, sizeof(text), "%d\n", design->GetSavingsCost());
    m_Values[1] = text;
    std::snprintf(text, sizeof(text), "%.1f\n", summary.m_Range);
    m_Values[2] = text;
    std::snprintf(text, sizeof(text), "%d\n", static_cast<int32_t>(design->GetMaxHealth().GetTotal()));
    m_Values[3] = text;
    // A node speed above zero changes both the value and its caption: speeds 2 and 5 give
    // "2.0(5.0)". Each branch sets the caption again, as the previous design may have had the
    // other kind.
    if (summary.m_NodeSpeed > 0.0f) {
        std::snprintf(text, sizeof(text), "%.1f(%.1f)\n", summary.m_FtlSpeed, summary.m_NodeSpeed);
        m_Captions[4] = GetShipStatsText(SHIPSTATS_TEXT_NODESPEED);
    } else {
        std::snprintf(text, sizeof(text), "%.1f\n", summary.m_FtlSpeed);
        m_Captions[4] = GetShipStatsText(SHIPSTATS_TEXT_SPEED);
    }
    m_Values[4] = text;
}

void CompactShipStats::Draw()
{
    const Rect& r = GetRect();
    if (!m_bHasDesign) {
        const TextAlign centred(1, 1, 0);
        m_Font.DrawText(GetShipStatsText(SHIPSTATS_TEXT_UNAVAILABLE), r, &centred, kWhite, false);
        return;
    }
    const int32_t line = GetLineHeight();
    const TextAlign left(0, 0, 0);
    const TextAlign right(2, 0, 0);
    for (int32_t i = 0; i < kRows; ++i) {
        const Rect row{r.x, r.y + i * line, r.width, line};
        m_Font.DrawText(m_Captions[static_cast<size_t>(i)].c_str(), row, &left, kWhite, false);
        // The value's line feed ends the row: draw the figure alone.
        const std::string& value = m_Values[static_cast<size_t>(i)];
        // Without a line feed find gives npos, and substr then returns the whole value.
        const std::string figure = value.substr(0, value.find('\n'));
        m_Font.DrawText(figure.c_str(), row, &right, kWhite, false);
    }
}
