/*
 * Shows one fleet's details as a stack of text lines with a strip of action icons. Refresh takes a
 * snapshot of the fleet: it sets the texts, hides the lines that do not apply, gathers the ships'
 * actions in a bit mask and works out the height. It then calls OnResize, which stacks the visible
 * lines and derives the icon strip from the class line. Draw uses only that snapshot, so a change
 * in the fleet shows after the next Refresh.
 */
#include "game/ui/controls/FleetDetailBlock.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* s_GateTrafficText = "";
LocalizedString s_GateTrafficEntry(&s_GateTrafficText, "MISC_GATE_TRAFFIC");

// The default UI font as the block writes: neither bold nor italic.
FontDesc BlockFontDesc()
{
    const GUIResources* resources = GUIResources::Get();
    FontDesc desc;
    // Without GUI resources the engine's own default font description is used, so the block can be
    // built before they exist.
    desc.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    desc.m_Style = static_cast<uint8_t>(desc.m_Style & ~(FONT_STYLE_BOLD | FONT_STYLE_ITALIC));
    return desc;
}

// All four lines go through here and so share one font, which is why LineHeight may measure the
// class line for the others.
void SetUpLine(TextBox& box, Panel* parent, uint8_t flags)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(0, 0, flags));
    LoadTextBoxFont(box, BlockFontDesc());
}

float FloorTenth(float value)
{
    // Cuts instead of rounding, so the line never promises more range than there is: 4.27 becomes
    // 42.7, then 42, then 4.2, where a plain %.1f would print 4.3.
    return std::floor(value * 10.0f) / 10.0f;
}

} // namespace

FleetDetailBlock::FleetDetailBlock(StrategyClient* client) : m_pClient(client)
{
    SetMouseTransparent(true);
    m_pFrame = &GetEditBackgroundFrame();
    // The description may run over several lines of its own; the others are one line each.
    SetUpLine(m_Description, this, TextAlign::FLAG_MULTILINE);
    SetUpLine(m_Classes, this, 0);
    SetUpLine(m_GateTraffic, this, 0);
    SetUpLine(m_Range, this, 0);
    m_Icon.SetParent(this);
    m_Icon.SetMouseTransparent(true);
    // The fleet's symbol sprite is set by the fleet symbols game option (options and game setup).
    Refresh(nullptr);
}

FleetDetailBlock::~FleetDetailBlock()
{
    // The children are members of this block, so they are detached before they are destroyed. The
    // loop walks a copy of the child list so that detaching a child cannot disturb it.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t FleetDetailBlock::LineHeight() const
{
    const Font& font = m_Classes.GetBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : m_Classes.GetFontHeight();
}

bool FleetDetailBlock::ShowsGateTraffic(const StarFleet* fleet, int32_t viewerSpecies, const void* viewer)
{
    // The viewer is compared by address only and never read. A missing viewer comes in from
    // Refresh with species -1 and fails the species test.
    return fleet && viewerSpecies == SPECIES_REZID && fleet->m_pOwner != viewer && fleet->IsPathEmpty() &&
           fleet->m_GateTraffic > 0;
}

std::string FleetDetailBlock::FormatClassLine(const StarFleet* fleet)
{
    if (!fleet)
        return std::string();
    // One counter per size class 0 to 2. A null slot, a ship without a design or a class outside
    // that range is left out of the line.
    int32_t counts[3] = {0, 0, 0};
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
        const StarShip* ship = fleet->GetShip(i);
        const int32_t shipClass = ship && ship->m_pDesign ? ship->m_pDesign->GetShipClass() : -1;
        if (shipClass >= 0 && shipClass < 3)
            ++counts[shipClass];
    }
    std::string line;
    char text[160];
    for (int32_t c = 0; c < 3; ++c) {
        if (counts[c] == 0)
            continue;
        // The gap goes in front of an entry when something already stands in the line, so there is
        // none at either end. Counts of {2, 0, 1} give two entries with one gap between them. Text
        // beyond the buffer is cut off by snprintf.
        std::snprintf(text, sizeof(text), "%s%s: %d", line.empty() ? "" : "   ", ShipClassLocalizedName(c),
                      counts[c]);
        line += text;
    }
    return line;
}

std::string FleetDetailBlock::FormatRangeLine(float range, float fullRange)
{
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %.1f (%.1f)", g_strCommonRange, FloorTenth(range),
                  FloorTenth(fullRange));
    return text;
}

void FleetDetailBlock::Refresh(const StarFleet* fleet)
{
    // The mask is built up with OR further down, so the previous fleet's bits have to go first.
    m_ActionMask = 0;
    const StrategyPlayer* viewer = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    const std::string description = fleet ? ClientUI::GetMovementDescription(fleet) : std::string();
    m_Description.SetText(description);
    m_Description.SetHidden(description.empty());
    const std::string classes = FormatClassLine(fleet);
    m_Classes.SetText(classes);
    // Hidden by the missing fleet and not by an empty text: the line stays for any fleet, since
    // OnResize takes the icon strip from it.
    m_Classes.SetHidden(!fleet);
    // Only a Rezid viewer senses another player's gate traffic; the number is
    // that fleet's while it stands still.
    const bool traffic = ShowsGateTraffic(fleet, viewer ? viewer->m_Species : -1, viewer);
    // The fleet may be read here because ShowsGateTraffic is false for a null one.
    m_GateTraffic.SetText(traffic
                              ? std::string(s_GateTrafficText) + ": " + std::to_string(fleet->m_GateTraffic)
                              : std::string());
    m_GateTraffic.SetHidden(!traffic);
    // A null fleet counts as in transit, which hides the range line and keeps the range calls
    // below from reaching a null pointer.
    const bool inTransit = !fleet || !fleet->IsPathEmpty();
    m_Range.SetText(inTransit ? std::string() : FormatRangeLine(fleet->GetRange(), fleet->GetFullRange()));
    m_Range.SetHidden(inTransit);
    if (fleet)
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (const StarShip* ship = fleet->GetShip(i); ship && ship->m_Action >= 0 && ship->m_Action < 32)
                m_ActionMask |= 1u << ship->m_Action;
    const int32_t lineHeight = LineHeight();
    int32_t height = 0;
    for (const TextBox* box : {&m_Classes, &m_GateTraffic, &m_Range})
        height += box->IsHidden() ? 0 : lineHeight;
    if (!m_Description.IsHidden())
        height += std::max(lineHeight, m_Description.GetPreferredHeight(std::max(1, GetRect().width)));
    // Two visible lines of 16 with a margin of 2 give 2 * 16 + 2 * 2 = 36. With no line visible
    // the height is 0 without margins, which the ship list takes as a sign to hide the block.
    m_Height = height > 0 ? height + 2 * g_BrimTextMargin : 0;
    OnResize(GetRect());
}

void FleetDetailBlock::SetColours(const float* textColour, bool selected)
{
    // A null colour keeps the last one; the selection is updated either way.
    if (textColour)
        std::copy(textColour, textColour + 4, m_TextColour);
    m_bSelected = selected;
    for (TextBox* box : {&m_Description, &m_Classes, &m_GateTraffic, &m_Range})
        box->SetTextColour(m_TextColour);
}

void FleetDetailBlock::OnResize(const Rect& rect)
{
    const int32_t margin = g_BrimTextMargin;
    const int32_t x = rect.x + m_TextInset;
    const int32_t width = std::max(0, rect.width - m_TextInset - margin);
    const int32_t lineHeight = LineHeight();
    int32_t y = rect.y + margin;
    // Starts as an empty rectangle at the top, so the symbol still has a position when the three
    // single lines are hidden.
    Rect last{x, y, width, 0};
    if (!m_Description.IsHidden()) {
        // A wrapped description takes the height it needs at this width, but at least one line.
        const int32_t height = std::max(lineHeight, m_Description.GetPreferredHeight(std::max(1, width)));
        m_Description.SetRect(Rect{x, y, width, height});
        y += height;
    }
    for (TextBox* box : {&m_Classes, &m_GateTraffic, &m_Range}) {
        if (box->IsHidden())
            continue;
        last = Rect{x, y, width, lineHeight};
        box->SetRect(last);
        y += lineHeight;
    }
    // The symbol square at the right end of the last line, the action icons
    // left of it along the class line.
    const int32_t side = std::min(m_IconSize, lineHeight);
    // For x 10, width 200 and side 16 the square starts at 194 and ends flush with the text area
    // at 210.
    m_Icon.SetRect(Rect{x + width - side, last.y, side, side});
    const Rect& classes = m_Classes.GetRect();
    // A hidden class line gives a strip of height 0, on which Draw stops before the icons.
    // Otherwise the strip ends where the symbol square begins.
    m_ActionRect = m_Classes.IsHidden() ? Rect{x, y, 0, 0}
                                        : Rect{classes.x, classes.y, std::max(0, width - side), lineHeight};
}

void FleetDetailBlock::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    // A folded block has height 0 and paints nothing, not even its selection.
    if (!resources || GetRect().height <= 0)
        return;
    if (m_bSelected)
        resources->DrawSelection(GetRect(), 1.0f);
    if (m_bHighlight)
        resources->DrawWhiteBlock(GetRect(), nullptr);
    const ClientUI* ui = m_pClient ? m_pClient->GetClientUI() : nullptr;
    if (!ui || m_ActionRect.height <= 0)
        return;
    // From the strip's right edge leftwards; an action without an icon leaves no gap.
    int32_t x = m_ActionRect.x + m_ActionRect.width;
    const int32_t side = m_ActionRect.height;
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Lower action numbers stand further right. With a strip from 10 to 194 and a height of 16,
    // the first icon found is drawn at 178 and the next at 162.
    for (int32_t action = 0; action < 8; ++action) {
        if (!(m_ActionMask & (1u << action)) || action == SHIP_ACTION_IDLE)
            continue;
        const Sprite* icon = ui->GetIcons().GetActionIcon(action);
        if (!icon)
            continue;
        x -= side;
        DrawSpritePart(*icon, Rect{x, m_ActionRect.y, side, side}, kWhite, 0);
    }
}

void RegisterFleetDetailBlockLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
