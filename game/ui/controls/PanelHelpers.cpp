/*
 * Gathers independent helpers for panels: picture lookup, button layout and state, small searches
 * and sums, and table sizing. The free functions keep no state and work on what the caller passes
 * in; the few classes hold only their own texts, columns or button pointers. Missing input mostly
 * yields a neutral result such as null, 0, -1 or false.
 */
#include "game/ui/controls/PanelHelpers.h"

#include "engine/core/StringUtil.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextBox.h"
#include "game/defs/AvatarTable.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"

#include <algorithm>
#include <strings.h>

bool LoadAvatarPicture(Sprite& sprite, const std::string& name)
{
    if (name.empty())
        return false;
    // A name found in the sprite table settles the matter: if that load fails, the avatar table is
    // not tried.
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        return sprite.LoadFromTable(*entry);
    const AvatarEntry* avatar = FindAvatarEntryByName(name.c_str());
    return avatar && sprite.Load(avatar->m_File, nullptr);
}

// The two margins are taken off before the free room is shared out. In a bar 300 wide with margin
// 10 and widths 60, 70 and 50, b and c become 70, the gap is 80 and the spacing 20, so the buttons
// start at 20, 100 and 190 from the bar's left edge.
void LayoutButtonBar(const Rect& rect, int32_t margin, int32_t height, Button& a, Button& b, Button& c)
{
    int32_t widths[3] = {a.GetPreferredWidth(), b.GetPreferredWidth(), c.GetPreferredWidth()};
    const int32_t free = rect.width - 2 * margin;
    if (widths[0] + widths[1] + widths[2] < free)
        widths[1] = widths[2] = std::max({widths[1], widths[2], 0});
    const int32_t gap = std::max(0, free - (widths[0] + widths[1] + widths[2]));
    int32_t spacing = gap / 4;
    // With a gap of 30 and a margin of 10, a quarter is 7, too narrow, so the spacing becomes (30
    // - 10) / 3 = 6.
    if (spacing < margin)
        spacing = (gap - margin) / 3;
    int32_t x = rect.x + spacing;
    Button* buttons[3] = {&a, &b, &c};
    for (int32_t i = 0; i < 3; ++i) {
        buttons[i]->SetRect(Rect{x, rect.y + (rect.height - height) / 2, widths[i], height});
        x += widths[i] + spacing;
    }
}

void SetButtonEnabled(Control& button, bool enabled)
{
    if (enabled == button.IsEnabled())
        return;
    if (!enabled)
        if (PanelManager* manager = PanelManager::GetCurrent())
            manager->ClearHover(&button);
    // The control's own switch picks mouse-over or idle from the cursor.
    button.SetEnabled(enabled);
}

void StopParticleEffect(ParticleSystemHandle*& held)
{
    if (held)
        ParticleSystemHandle::Stop(&held);
}

int32_t EntryIconIndex(int32_t kind, int32_t classValue)
{
    // The kind outranks the class: kind 12 with class 3 gives 3, while kind 11 with class 3 gives
    // 0.
    if ((kind >= 2 && kind <= 10) || kind == 12 || kind == 15)
        return 3;
    switch (classValue) {
    case 0:
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 0;
    default:
        return 3;
    }
}

AppearanceSet* GetStockCheckboxAppearance()
{
    GUIResources* resources = GUIResources::Get();
    return resources ? resources->GetCheckboxAppearance() : nullptr;
}

const ShipDesign* FirstDesignOfShips(const std::vector<StarShip*>& ships)
{
    // A null first entry gives null as well; later ships are not tried.
    return ships.empty() || !ships.front() ? nullptr : ships.front()->m_pDesign;
}

const ShipDesign* FirstDesignOfFleet(const StarFleet* fleet)
{
    if (!fleet || fleet->GetShipCount() == 0)
        return nullptr;
    const StarShip* ship = fleet->GetShip(0);
    return ship ? ship->m_pDesign : nullptr;
}

int32_t FindMatchingItem(const std::vector<MatchItem>& items, const MatchItem& item)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const MatchItem& candidate = items[i];
        if (std::equal(candidate.m_Keys, candidate.m_Keys + 4, item.m_Keys) &&
            strcasecmp(candidate.m_Name.c_str(), item.m_Name.c_str()) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

std::pair<float, float> BudgetTotals(const std::vector<BudgetItem>& items)
{
    float income = 0.0f;
    float sources = 0.0f;
    for (const BudgetItem& item : items) {
        // An exact float comparison, so an item even slightly off its target adds no income,
        // though its source value still counts. Incomes 5 and 3, with only the first on target,
        // and source values 2 and 4 give {5, 6}.
        if (item.m_Current == item.m_Target)
            income += item.m_Income;
        sources += item.m_SourceValue;
    }
    return {income, sources};
}

uint32_t EncounterPlayerLookup(const EncounterLinks& links, int32_t panelKey)
{
    if (links.m_DirectLink != 0)
        return links.m_DirectLink;
    for (const EncounterLinks::Linked& linked : links.m_EntryLinks)
        if (linked.m_Key == panelKey)
            return linked.m_ObjectId;
    return 0;
}

std::string LabelText(const TextBox& label)
{
    return TrimString(label.GetText());
}

void EditLabel::SetGivenText(const std::string& text)
{
    SetTextAndValue(text, false);
    // Remembering the raw argument instead would make HasChanged true at once for a text the field
    // had shortened.
    m_Given = GetText(); // as the field keeps it, cut to its length
}

// Widths are not refreshed by themselves, so call this after changing labels or cells. A label of
// 40 with cells of 55 and 30 gives 60.
void ColumnWidths::Compute()
{
    for (Column& column : m_Columns) {
        int32_t width = std::max(0, MeasureTextWidth(column.m_Label, m_FontHeight));
        for (const std::string& cell : column.m_Cells)
            width = std::max(width, MeasureTextWidth(cell, m_FontHeight));
        column.m_Width = width + kPadding;
    }
}

void SelectionButtons::Update(const std::vector<int32_t>& selected)
{
    // Everything is reset first so that buttons of an earlier selection do not linger; repeated
    // indexes are harmless. The buttons are not owned and are used without a null check, so each
    // must be valid and outlive its use here.
    for (Control* button : m_Buttons) {
        button->SetHidden(true);
        button->SetEnabled(false);
    }
    for (int32_t index : selected) {
        if (index < 0 || index >= static_cast<int32_t>(m_Buttons.size()))
            continue;
        m_Buttons[static_cast<size_t>(index)]->SetHidden(false);
        m_Buttons[static_cast<size_t>(index)]->SetEnabled(true);
    }
}

int32_t ScrollGridMiddleColumnWidth(int32_t rowCount, int32_t entryCount, int32_t gridWidth,
                                    const int32_t otherColumns[3], int32_t currentWidth)
{
    if (rowCount != entryCount)
        return currentWidth;
    return std::max(0, gridWidth - otherColumns[0] - otherColumns[1] - otherColumns[2]);
}

// Rows equal in all compared keys give false both ways, the strict ordering that std::sort
// requires. With the flag bit set, a first-flagged "Zeta" precedes an unflagged "alpha"; without
// it "alpha" comes first.
bool FleetListRowLess(uint32_t options, const FleetListRowKey& a, const FleetListRowKey& b)
{
    if ((options & kFleetListSortByFlags) != 0) {
        if (a.m_bFirstFlag != b.m_bFirstFlag)
            return a.m_bFirstFlag;
        if (a.m_bSecondFlag != b.m_bSecondFlag)
            return a.m_bSecondFlag;
    }
    return strcasecmp(a.m_Name.c_str(), b.m_Name.c_str()) < 0;
}
