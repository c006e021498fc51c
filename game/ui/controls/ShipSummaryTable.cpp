/*
 * Groups ships into counted records and turns these into table cells only when they are needed.
 * AddShip reduces a ship to plain values for AddEntry, which merges equal entries and marks the
 * table dirty; Draw and GetContentHeight then call Rebuild, so adding many ships in a row costs
 * one rebuild. OnResize fits the name column to the width the table is given. TitledShipSummary
 * stacks a title of fixed height on such a table and passes heights and rectangles through.
 */
#include "game/ui/controls/ShipSummaryTable.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GUIResources.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_Deployed, "MISC_DEPLOYED");

// The condition icon of a row: one sprite of the client's icon set, drawn
// as a square as high as the row.
class ConditionIconCell : public Panel {
public:
    // The sprite is borrowed from the icon set, so the set must outlive the cells built from it.
    explicit ConditionIconCell(const Sprite* icon) : m_pIcon(icon) { SetMouseTransparent(true); }
    void Draw() override
    {
        if (!m_pIcon || m_pIcon->IsEmpty())
            return;
        const Rect& r = GetRect();
        // The smaller dimension is the side, so the icon stays square and inside a cell that is
        // narrower than the row is high.
        const int32_t side = std::min(r.width, r.height);
        m_pIcon->Draw(Rect{r.x, r.y, side, side}, nullptr, 0);
    }
    const Sprite* m_pIcon = nullptr;
};

// The name cell keeps its column's text margin on the left, off the count.
class NameCellText : public TextBox {
public:
    using TextBox::TextBox;
    void OnResize(const Rect& rect) override
    {
        // The margin is capped at the cell's width so that the text's width cannot drop below 0:
        // with a margin of 5, a cell 3 wide gives margin 3 and width 0.
        const int32_t margin = std::min(g_BrimTextMargin, rect.width);
        TextBox::OnResize(Rect{rect.x + margin, rect.y, rect.width - margin, rect.height});
    }
};

// Returns a new box that the caller has to place; Rebuild hands it to SetCell and keeps no pointer
// to it.
TextBox* MakeCellText(const std::string& text, bool name = false)
{
    TextBox* box = name ? new NameCellText(text, ShipSummaryTable::kFontHeight)
                        : new TextBox(text, ShipSummaryTable::kFontHeight);
    LoadTextBoxFont(*box, DefaultUIFontDesc(ShipSummaryTable::kFontHeight));
    TextAlign align(0, 1, 0);
    box->GetTextBlock().SetAlignment(align);
    // One clipped line: a cell never scrolls.
    box->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box->SetMouseTransparent(true);
    return box;
}

} // namespace

// --- ShipSummaryTable ---

ShipSummaryTable::ShipSummaryTable()
{
    // The columns are added in the order of the Column enum. Their widths here are provisional, as
    // Rebuild sets all three.
    AddColumn(nullptr, 10);
    AddColumn(nullptr, 10);
    AddColumn(nullptr, 10);
    SetFlags(SCROLLVIEW_NO_HEADER | SCROLLVIEW_NO_HSCROLL | SCROLLVIEW_NO_SELECT, true);
    SetFlags(SCROLLVIEW_VSCROLL_LEFT, false);
    // A throwaway box loads the same font as the cells, so the row height matches their text;
    // without a loaded font the nominal height of 12 serves.
    TextBox probe("", kFontHeight);
    LoadTextBoxFont(probe, DefaultUIFontDesc(kFontHeight));
    const Font& font = probe.GetTextBlock().GetFont();
    m_LineHeight = font.IsLoaded() ? font.GetLineHeight() : kFontHeight;
    SetRowHeight(m_LineHeight);
}

ShipSummaryTable::~ShipSummaryTable() = default;

void ShipSummaryTable::SetIcons(const ClientIconSet* icons)
{
    m_pIcons = icons;
    // Existing cells still point at sprites of the previous set, so they have to be rebuilt.
    m_bDirty = true;
}

// The text is part of a row's identity in AddEntry: deployed and undeployed ships of one design
// differ in it and get separate rows. Text beyond kMaxRowText characters is cut off.
std::string ShipSummaryTable::MakeRowText(const StarShip& ship)
{
    const ShipDesign* design = ship.m_pDesign;
    const char* className = ShipClassLocalizedName(design ? design->GetShipClass() : -1);
    const char* designName = design ? design->m_Blueprint.m_Name.c_str() : "";
    char text[kMaxRowText + 1];
    if (ship.m_bDeployed)
        std::snprintf(text, sizeof(text), "%s %s (%s)", className, designName, s_Deployed);
    else
        std::snprintf(text, sizeof(text), "%s %s", className, designName);
    return text;
}

void ShipSummaryTable::AddShip(const StarShip* ship)
{
    if (!ship)
        return;
    const ShipDesign* design = ship->m_pDesign;
    // Only values are passed on, so the table keeps no pointer to the ship or its design. Ships
    // without a design share key 0.
    AddEntry(design ? static_cast<int32_t>(design->GetID()) : 0, MakeRowText(*ship),
             design ? design->GetShipClass() : 0, design && (design->m_AbilityFlags & kExcludedAbility),
             ship->GetHealthBand());
}

// Entries merge when both key and name match; the row then keeps the size class and excluded flag
// of its first entry. Grades are summed, not averaged, so that GetRowGrade can divide once: grades
// 2 and 3 give count 2 and sum 5.
void ShipSummaryTable::AddEntry(int32_t key, const std::string& name, int32_t sizeClass, bool excluded,
                                int32_t grade)
{
    m_bDirty = true;
    for (Row& row : m_Rows)
        if (row.m_Key == key && row.m_Name == name) {
            ++row.m_Count;
            row.m_ConditionSum += grade;
            return;
        }
    m_Rows.push_back(Row{key, name, 1, sizeClass, excluded, grade});
}

void ShipSummaryTable::Clear()
{
    m_Rows.clear();
    m_bDirty = true;
}

// Counts ships, not rows. Excluded ships are left out of the total, while a size class outside 0
// to 2 counts in the total but in no class, so the three classes can add up to less than it.
ShipSummaryTable::ClassCounts ShipSummaryTable::CountByClass() const
{
    ClassCounts counts;
    for (const Row& row : m_Rows) {
        if (row.m_bExcluded) {
            counts.m_Excluded += row.m_Count;
            continue;
        }
        if (row.m_SizeClass >= 0 && row.m_SizeClass < 3)
            counts.m_ByClass[row.m_SizeClass] += row.m_Count;
        counts.m_Total += row.m_Count;
    }
    return counts;
}

int32_t ShipSummaryTable::GetRowGrade(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Rows.size()))
        return 0;
    const Row& row = m_Rows[static_cast<size_t>(index)];
    // Integer division drops the fraction: a sum of 5 over 2 ships shows grade 2.
    return row.m_Count > 0 ? row.m_ConditionSum / row.m_Count : 0;
}

void ShipSummaryTable::Rebuild()
{
    m_bDirty = false;
    const int32_t records = static_cast<int32_t>(m_Rows.size());
    // The table's row count is matched to the records first, so that each SetCell below addresses
    // an existing row.
    while (GetRowCount() > records)
        RemoveRow(GetRowCount() - 1);
    while (GetRowCount() < records)
        AddRow(nullptr);
    int32_t countWidth = 0;
    int32_t nameWidth = 0;
    char text[16];
    for (int32_t i = 0; i < records; ++i) {
        const Row& row = m_Rows[static_cast<size_t>(i)];
        std::snprintf(text, sizeof(text), "%d", row.m_Count);
        TextBox* count = MakeCellText(text);
        TextBox* name = MakeCellText(row.m_Name, true);
        countWidth = std::max(countWidth, FontTextWidth(count->GetTextBlock().GetFont(), text));
        nameWidth = std::max(nameWidth, FontTextWidth(name->GetTextBlock().GetFont(), row.m_Name));
        const Sprite* icon = m_pIcons ? &m_pIcons->GetHealthIcon(GetRowGrade(i)) : nullptr;
        SetCell(i, COLUMN_ICON, new ConditionIconCell(icon));
        SetCell(i, COLUMN_COUNT, count);
        SetCell(i, COLUMN_NAME, name);
    }
    // The icon is a square as high as the line, and the margin separates it from the count.
    SetColumnWidth(COLUMN_ICON, m_LineHeight + g_BrimTextMargin, 0, 0);
    SetColumnWidth(COLUMN_COUNT, countWidth, 0, 0);
    SetColumnWidth(COLUMN_NAME, nameWidth + g_BrimTextMargin, 0, 0);
    // The layout has to run again because the column widths and cells have changed.
    OnResize(GetRect());
}

int32_t ShipSummaryTable::GetContentHeight()
{
    if (m_bDirty)
        Rebuild();
    return m_LineHeight * GetRowCount();
}

void ShipSummaryTable::Draw()
{
    if (m_bDirty)
        Rebuild();
    ScrollView::Draw();
}

void ShipSummaryTable::OnResize(const Rect& rect)
{
    // The name column takes what the other two leave.
    int32_t icon = 0, count = 0, left = 0, right = 0;
    // OnResize needs only the widths; left and right just receive the call's other outputs. A
    // table 200 wide with columns of 16 and 10 leaves 174 for the name.
    GetColumnWidth(COLUMN_ICON, &icon, &left, &right);
    GetColumnWidth(COLUMN_COUNT, &count, &left, &right);
    SetColumnWidth(COLUMN_NAME, std::max(0, rect.width - icon - count), 0, 0);
    ScrollView::OnResize(rect);
}

// --- TitledShipSummary ---

TitledShipSummary::TitledShipSummary()
{
    const GUIResources* resources = GUIResources::Get();
    FontDesc desc;
    desc.Assign(resources ? resources->GetDefaultFontDesc() : GetDefaultFontDesc());
    LoadTextBoxFont(m_Title, desc);
    // The height is read once, after the font is loaded; GetHeight and OnResize both rely on it.
    m_TitleHeight = m_Title.GetLineHeight();
    m_Title.SetMouseTransparent(true);
    m_Title.SetParent(this);
    m_Table.SetParent(this);
}

TitledShipSummary::~TitledShipSummary()
{
    // The children are detached here, while the panel and both members still exist.
    m_Table.SetParent(nullptr);
    m_Title.SetParent(nullptr);
}

void TitledShipSummary::Clear()
{
    m_Title.SetText("");
    m_Table.Clear();
}

// May rebuild the table. A title of 16 over three rows of 14 gives 16 + 2 + 42 = 60.
int32_t TitledShipSummary::GetHeight()
{
    return m_TitleHeight + kTitleGap + m_Table.GetContentHeight();
}

void TitledShipSummary::OnResize(const Rect& rect)
{
    m_Title.SetRect(Rect{rect.x, rect.y, rect.width, m_TitleHeight});
    const int32_t top = rect.y + m_TitleHeight + kTitleGap;
    // The table gets what is left below the title and gap, or height 0 when the rectangle ends
    // above that point.
    m_Table.SetRect(Rect{rect.x, top, rect.width, std::max(0, rect.y + rect.height - top)});
}

void RegisterShipSummaryTableLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
