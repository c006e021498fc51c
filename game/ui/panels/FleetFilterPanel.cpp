/*
 * Tests fleets against a filter kind, builds the filter choices for a species, and lays out the
 * panel that shows them above a read-only formation grid. The constructor loads the fonts and sets
 * the label text before any layout, because OnResize measures the texts to place the controls.
 * OnResize also stores the two block rectangles that Draw later frames.
 */
#include "game/ui/panels/FleetFilterPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/ui/controls/EmpireSummaryPanel.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

DECLARE_LOCALIZED_STRING(s_Select, "FLEETFILTER_LABEL_SELECT");
DECLARE_LOCALIZED_STRING(s_None, "FLEETFILTER_NONE");
DECLARE_LOCALIZED_STRING(s_InTransit, "FLEETFILTER_INTRANSIT");
DECLARE_LOCALIZED_STRING(s_Colonize, "FLEETFILTER_COLONIZE");
DECLARE_LOCALIZED_STRING(s_Refine, "FLEETFILTER_REFINE");
DECLARE_LOCALIZED_STRING(s_Mine, "FLEETFILTER_MINE");
DECLARE_LOCALIZED_STRING(s_Repair, "FLEETFILTER_REPAIR");
DECLARE_LOCALIZED_STRING(s_Refuel, "FLEETFILTER_REFUEL");
DECLARE_LOCALIZED_STRING(s_Command, "FLEETFILTER_COMMAND");
DECLARE_LOCALIZED_STRING(s_Gate, "FLEETFILTER_GATE");
DECLARE_LOCALIZED_STRING(s_NodeBore, "FLEETFILTER_NODEBORE");
DECLARE_LOCALIZED_STRING(s_Prison, "FLEETFILTER_PRISON");
DECLARE_LOCALIZED_STRING(s_Freighters, "FLEETFILTER_FREIGHTERS");

// The species whose players build gates, and the one whose players bore
// node paths and keep prison ships (and build no freighters).
constexpr int32_t kGateSpecies = 1;
constexpr int32_t kNodeBoreSpecies = 5;

// The ability each filter kind asks of a fleet's ships.
uint32_t KindAbility(int32_t kind)
{
    // Each kind listed here maps to a single bit, and 0 means that the kind asks for no ability,
    // which FleetFilterAccepts takes as a match.
    switch (kind) {
    case FLEETFILTER_KIND_COLONIZE:
        return 0x1;
    case FLEETFILTER_KIND_REFINE:
        return 0x8;
    case FLEETFILTER_KIND_MINE:
        return 0x10;
    case FLEETFILTER_KIND_REPAIR:
        return 0x4;
    case FLEETFILTER_KIND_REFUEL:
        return 0x2;
    case FLEETFILTER_KIND_GATE:
        return 0x40;
    case FLEETFILTER_KIND_COMMAND:
        return 0x10000;
    case FLEETFILTER_KIND_NODEBORE:
        return 0x20000;
    case FLEETFILTER_KIND_FREIGHTERS:
        return 0x80000;
    case FLEETFILTER_KIND_PRISON:
        return 0x40000;
    default:
        return 0;
    }
}

} // namespace

bool FleetFilterAccepts(const StarFleet* fleet, int32_t kind)
{
    if (!fleet)
        return false;
    // Being in transit is no ship ability; having waypoints decides it.
    if (kind == FLEETFILTER_KIND_INTRANSIT)
        return fleet->GetWaypoints() != nullptr;
    // Has to be answered before the ability lookup, which has no case for this kind and would
    // return 0, letting every fleet through.
    if (kind == FLEETFILTER_KIND_INCOMBAT)
        return false;
    const uint32_t ability = KindAbility(kind);
    // With ability 0, as for FLEETFILTER_KIND_NONE, any fleet that is not null passes.
    return ability == 0 || fleet->HasAllFlags(ability);
}

std::vector<FleetFilterEntry> FleetFilterEntries(int32_t species)
{
    // These eight are offered to every species, in this order, and the extras follow them. Species
    // 1 ends up with ten entries (gate and freighters added), species 5 also with ten (node bore
    // and prison), and any other with nine.
    std::vector<FleetFilterEntry> entries = {
        {s_None, FLEETFILTER_KIND_NONE},         {s_InTransit, FLEETFILTER_KIND_INTRANSIT},
        {s_Colonize, FLEETFILTER_KIND_COLONIZE}, {s_Refine, FLEETFILTER_KIND_REFINE},
        {s_Mine, FLEETFILTER_KIND_MINE},         {s_Repair, FLEETFILTER_KIND_REPAIR},
        {s_Refuel, FLEETFILTER_KIND_REFUEL},     {s_Command, FLEETFILTER_KIND_COMMAND}};
    if (species == kGateSpecies)
        entries.push_back({s_Gate, FLEETFILTER_KIND_GATE});
    if (species == kNodeBoreSpecies) {
        entries.push_back({s_NodeBore, FLEETFILTER_KIND_NODEBORE});
        entries.push_back({s_Prison, FLEETFILTER_KIND_PRISON});
    } else {
        entries.push_back({s_Freighters, FLEETFILTER_KIND_FREIGHTERS});
    }
    return entries;
}

FleetFilterPanel::FleetFilterPanel(StrategyClient& client)
    : m_Client(client), m_Title("", kTitleHeight), m_Subtitle("", kSubtitleHeight), m_FleetList(client)
{
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleHeight));
    LoadTextBoxFont(m_Subtitle, DefaultUIFontDesc(kSubtitleHeight));
    m_Subtitle.GetTextBlock().SetAlignment(TextAlign(0, 2, 0));
    const GUIResources* resources = GUIResources::Get();
    FontDesc labelFont;
    // Without loaded GUI resources the label falls back to the global default font.
    labelFont.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    LoadTextBoxFont(m_Label, labelFont);
    // The colon is added here, so the localized text should not carry one.
    m_Label.SetText(std::string(s_Select) + ":");
    m_Label.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    for (TextBox* box : {&m_Title, &m_Subtitle, &m_Label})
        box->SetMouseTransparent(true);
    m_Filter.SetStyle(GetStockListBoxStyle());
    m_Grid.SetGridFlags(0); // read-only: no dragging
    // The children are members of this panel; the parent link does not own them.
    for (Panel* child :
         std::initializer_list<Panel*>{&m_Title, &m_Subtitle, &m_Label, &m_Filter, &m_FleetList, &m_Grid})
        child->SetParent(this);
}

// Members are destroyed before the base class, so the children are unlinked here, in reverse
// order, while both sides still exist.
FleetFilterPanel::~FleetFilterPanel()
{
    for (Panel* child :
         std::initializer_list<Panel*>{&m_Grid, &m_FleetList, &m_Filter, &m_Label, &m_Subtitle, &m_Title})
        child->SetParent(nullptr);
}

void FleetFilterPanel::Draw()
{
    // Only the two borders are painted here, at the places the last OnResize worked out.
    const FrameStyle& frame = GetThinBorderFrame();
    frame.Draw(m_FilterBlock, GetEmpireSummaryBorderColour());
    frame.Draw(m_EditorBlock, GetEmpireSummaryBorderColour());
}

void FleetFilterPanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    // Sizes are clamped at 0 here and below, so a panel smaller than its margins does not produce
    // negative rectangles.
    const Rect content{rect.x + s, rect.y + s, std::max(0, rect.width - 2 * s),
                       std::max(0, rect.height - 2 * s)};
    // The header: the title as wide as its text, the subtitle from 10 pixels right of it.
    const int32_t header = std::max({0, m_Title.GetLineHeight(), m_Subtitle.GetLineHeight()});
    // The width follows the title's current text and font, so a new title needs another layout
    // pass to move the subtitle.
    const int32_t titleWidth = FontTextWidth(m_Title.GetTextBlock().GetFont(), m_Title.GetText());
    m_Title.SetRect(Rect{content.x, content.y, titleWidth, header});
    const int32_t subtitleX = content.x + titleWidth + kHeaderGap;
    m_Subtitle.SetRect(
        Rect{subtitleX, content.y, std::max(0, content.x + content.width - subtitleX), header});

    // The block is inset once more from the content, so it lies two separations from the panel's
    // sides. With a separation of 5 and a panel 300 wide at x = 0, the content is 290 wide at 5
    // and the block 280 wide at 10.
    m_FilterBlock =
        Rect{content.x + s, content.y + header + s, std::max(0, content.width - 2 * s), kFilterBlockHeight};
    const FrameStyle& frame = GetThinBorderFrame();
    Rect inner;
    frame.GetInnerRect(&inner, m_FilterBlock);
    // The taller of label and drop list sets the row, and each is centred in it. A label 16 high
    // beside a list 24 high starts 4 pixels lower.
    const int32_t rowHeight = std::max(std::max(0, m_Label.GetLineHeight()), m_Filter.GetPreferredHeight());
    const int32_t labelWidth = FontTextWidth(m_Label.GetTextBlock().GetFont(), m_Label.GetText());
    m_Label.SetRect(Rect{inner.x, inner.y + (rowHeight - m_Label.GetLineHeight()) / 2, labelWidth,
                         m_Label.GetLineHeight()});
    const int32_t dropHeight = m_Filter.GetPreferredHeight();
    m_Filter.SetRect(Rect{inner.x + labelWidth + kDropListGap, inner.y + (rowHeight - dropHeight) / 2,
                          kDropListWidth, dropHeight});
    // The fleet list gets what the row leaves of the fixed block height, down to nothing.
    const int32_t listTop = inner.y + rowHeight + s;
    m_FleetList.SetRect(Rect{inner.x, listTop, inner.width, std::max(0, inner.y + inner.height - listTop)});

    const int32_t editorTop = m_FilterBlock.y + m_FilterBlock.height + s;
    // The editor block takes all the height that remains below the filter block, so a taller panel
    // enlarges the grid area and not the fleet list.
    m_EditorBlock = Rect{m_FilterBlock.x, editorTop, m_FilterBlock.width,
                         std::max(0, content.y + content.height - editorTop)};
    frame.GetInnerRect(&inner, m_EditorBlock);
    // The grid size comes from globals; a side below 1 counts as one cell, so the fit never works
    // with an empty grid.
    m_Grid.SetRect(FitGridRect(std::max(1, g_FleetmanGridSizex), std::max(1, g_FleetmanGridSizey), inner));
}

void RegisterFleetFilterPanelLabels()
{
    // Goes by this file's own name, so the call has to stay in the same file as the label
    // declarations.
    RegisterLabelsDeclaredIn(__FILE__);
}
