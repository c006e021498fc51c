/*
 * Files ship designs into three groups by size class and shows the list of one group at a time.
 * AddDesign wraps a design in a row and Layout shares the height between title, headers and the
 * open list. Header clicks and list events arrive in OnNotify, which passes them to the parents as
 * plain codes. The selection queries read the open group only, so a change of m_OpenGroup goes
 * together with a Layout call. Rows hold plain pointers to the designs, which must stay alive as
 * long as the rows are used.
 */
#include "game/ui/controls/GroupedDesignList.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

constexpr float kHeaderGrey[4] = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

// Falls back to the box's own font height when its font is not loaded, so rows and title can still
// be laid out.
int32_t BoxLineHeight(const TextBox& box)
{
    const Font& font = box.GetBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetFontHeight();
}

// Without GUI resources an unloaded font is passed on, so the measuring call still has a font to
// work with.
int32_t DefaultTextWidth(const std::string& text)
{
    const GUIResources* resources = GUIResources::Get();
    Font none;
    return FontTextWidth(resources ? resources->GetDefaultFont() : none, text);
}

} // namespace

// The name is read once here, so renaming a design later leaves the caption as it was, while the
// tooltip reads the current name.
DesignRow::DesignRow(const ShipDesign* design) : m_pDesign(design)
{
    m_Caption.SetParent(this);
    m_Caption.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    // The caption covers the whole row, so it has to let the mouse through for the row to be hit.
    m_Caption.SetMouseTransparent(true);
    LoadTextBoxFont(m_Caption, DefaultUIFontDesc(DefaultUIFontDesc(0).m_Height));
    m_Caption.SetText(design ? design->m_Blueprint.m_Name : std::string());
}

DesignRow::~DesignRow()
{
    // The caption is destroyed before the Panel base, so it is unhooked while both are still
    // whole.
    m_Caption.SetParent(nullptr);
}

int32_t DesignRow::GetCaptionLineHeight() const
{
    return BoxLineHeight(m_Caption);
}

void DesignRow::Draw()
{
    if (IsSelected())
        if (const GUIResources* resources = GUIResources::Get())
            resources->DrawWhiteBlock(GetRect(), nullptr);
}

// Must run on each change of selection: the stored colour comes back only through here once the
// row is deselected.
void DesignRow::OnSelectionChanged()
{
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Caption.SetTextColour(IsSelected() ? kBlack : m_Colour);
}

// On a selected row the colour is only stored, because the caption must stay black on the white
// block.
void DesignRow::SetColour(const float colour[4])
{
    std::copy(colour, colour + 4, m_Colour);
    if (!IsSelected())
        m_Caption.SetTextColour(m_Colour);
}

DesignGroupList::DesignGroupList()
{
    // Every row shares one font: a row made for measuring gives the height.
    DesignRow measure(nullptr);
    m_RowHeight = measure.GetCaptionLineHeight();
}

void DesignGroupList::Draw()
{
    // The background goes first, so that what List::Draw paints lands on top of it.
    DrawShipRowBackground(GetRect());
    List::Draw();
}

// Returns the height of the content measured from rect.y. The margin s is kept left, right and
// below, while the first row starts flush with the top. With s = 4, a width of 200 and three rows
// of 16, the rows are 192 wide at offsets 0, 16 and 32, and the result is 52. An empty list
// returns 0, without a margin.
int32_t DesignGroupList::LayoutRows(const Rect& rect)
{
    if (GetItemCount() == 0)
        return 0;
    const int32_t s = GetPanelSeparation();
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        StaticControl* row = GetItem(i);
        const auto* design = dynamic_cast<DesignRow*>(row);
        const int32_t height = design ? design->GetCaptionLineHeight() : m_RowHeight;
        row->SetRect(Rect{rect.x + s, y, rect.width - 2 * s, height});
        y += height;
    }
    return y + s - rect.y;
}

// The name is measured in the default GUI font. One exactly as wide as its row counts as fitting
// and gets no tooltip.
bool DesignGroupList::GetItemTooltip(std::string& text, const Point& point)
{
    const DesignRow* row = GetRow(ItemIndexAt(point));
    if (!row || !row->GetDesign())
        return false;
    const std::string& name = row->GetDesign()->m_Blueprint.m_Name;
    if (DefaultTextWidth(name) <= row->GetRect().width)
        return false;
    text = name;
    return true;
}

GroupedDesignList::GroupedDesignList(const std::string& title)
{
    m_Title.SetParent(this);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetText(title);

    // The loop uses the state as index, so the colours must stand in the order of the control
    // state values. A state added to the enum without a colour here would leave a null pointer for
    // std::copy.
    const float* contentColours[CONTROL_STATE_COUNT] = {g_BrimContentColorIdle, g_BrimContentColorDisabled,
                                                        g_BrimContentColorPressed,
                                                        g_BrimContentColorMouseOver};
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state) {
        // Button parts: 0 the stretched centre, 1 the left end, 2 the right end.
        m_HeaderAppearance.SetElement(state, 0, "LIST_GROUPHEADER_FILL");
        m_HeaderAppearance.SetElement(state, 1, "LIST_GROUPHEADER_CAPL");
        m_HeaderAppearance.SetElement(state, 2, "LIST_GROUPHEADER_CAPR");
        AppearanceState* entry = m_HeaderAppearance.GetOrCreateState(state);
        std::copy(kHeaderGrey, kHeaderGrey + 4, entry->m_ImageColour);
        std::copy(contentColours[state], contentColours[state] + 4, entry->m_TextColour);
    }
    // "SHIPCLASS_DESTROYER", "SHIPCLASS_CRUISER", "SHIPCLASS_DREADNOUGHT".
    for (int32_t i = 0; i < kGroupCount; ++i) {
        m_Headers[static_cast<size_t>(i)].SetCaption(ShipClassLocalizedName(i));
        // All headers point at this one appearance. It is declared before m_Headers, so it
        // outlives them during destruction.
        m_Headers[static_cast<size_t>(i)].SetAppearance(&m_HeaderAppearance);
        m_Headers[static_cast<size_t>(i)].SetParent(this);
        m_Groups[static_cast<size_t>(i)].SetParent(this);
    }
    Layout();
}

GroupedDesignList::~GroupedDesignList()
{
    // A copy is walked, so detaching a child cannot disturb the loop.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// The open list gets what the title and the enabled headers leave, with 2 pixels after each header
// and list. With a height of 400, a title of 30, headers of 20 and all three enabled, the list
// gets 400 - 30 - 66 = 304. If group 1 is open, the headers start at 30, 52 and 380 and the list
// at 74. When the open group's header is disabled, no list is shown.
void GroupedDesignList::Layout()
{
    const Rect& r = GetRect();
    const int32_t titleHeight = m_Title.GetText().empty() ? 0 : BoxLineHeight(m_Title);
    m_Title.SetRect(Rect{r.x, r.y, r.width, titleHeight});
    const int32_t headerHeight = m_Headers[0].GetPreferredHeight();
    int32_t open = 0;
    for (const LCRButton& header : m_Headers)
        open += header.IsEnabled() ? 1 : 0;
    const int32_t listHeight = std::max(0, r.height - titleHeight - (headerHeight + 2) * open);
    int32_t y = r.y + titleHeight;
    for (int32_t i = 0; i < kGroupCount; ++i) {
        LCRButton& header = m_Headers[static_cast<size_t>(i)];
        const bool enabled = header.IsEnabled();
        header.SetHidden(!enabled);
        header.SetRect(Rect{r.x, y, r.width, enabled ? headerHeight : 0});
        y += enabled ? headerHeight + 2 : 0;
        DesignGroupList& list = m_Groups[static_cast<size_t>(i)];
        const bool shown = enabled && i == m_OpenGroup;
        list.SetHidden(!shown);
        list.SetRect(Rect{r.x, y, r.width, shown ? listHeight : 0});
        y += shown ? listHeight + 2 : 0;
    }
}

void GroupedDesignList::NotifyCode(int32_t code)
{
    NotifyParents(&code);
}

bool GroupedDesignList::OnNotify(Panel* sender, const void* data)
{
    // The data is read as an int32_t, so children must notify with one or with null, which becomes
    // -1.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    for (int32_t i = 0; i < kGroupCount; ++i) {
        if (sender != &m_Headers[static_cast<size_t>(i)])
            continue;
        // Clicking the header of the group that is already open changes nothing, so a group closes
        // only when another opens.
        if (code == 0 && i != m_OpenGroup) {
            m_OpenGroup = i;
            Layout();
            // Cleared before the parents hear of the change, so a parent that asks for the
            // selection in response sees the cleared group.
            m_Groups[static_cast<size_t>(i)].SetAllSelected(false);
            NotifyCode(0);
            NotifyCode(1);
        }
        return true;
    }
    // The sender is not checked from here on: whatever is not a header is treated as one of the
    // lists.
    if (code == LIST_NOTIFY_SELECTION)
        NotifyCode(1);
    else if (code == LIST_NOTIFY_DOUBLE_CLICK)
        NotifyCode(2);
    return true;
}

// A class outside 0 to 2 is dropped silently. Duplicates are not checked: adding a design twice
// makes two rows, and the searches by design stop at the first.
void GroupedDesignList::AddDesign(const ShipDesign* design)
{
    if (!design)
        return;
    const int32_t group = design->GetShipClass();
    if (group < 0 || group >= kGroupCount)
        return;
    m_Groups[static_cast<size_t>(group)].AddItem(new DesignRow(design));
    m_Groups[static_cast<size_t>(group)].Layout();
}

// Rows are matched by the design's address, not by its name. A change of group made here sends no
// code 0, and the group has already changed even when no row is found and the result is false.
bool GroupedDesignList::SelectDesign(const ShipDesign* design)
{
    m_Groups[static_cast<size_t>(m_OpenGroup)].SetAllSelected(false);
    if (!design)
        return true;
    const int32_t group = design->GetShipClass();
    if (group < 0 || group >= kGroupCount)
        return false;
    if (group != m_OpenGroup) {
        m_OpenGroup = group;
        Layout();
    }
    DesignGroupList& list = m_Groups[static_cast<size_t>(group)];
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        if (const DesignRow* row = list.GetRow(i); row && row->GetDesign() == design) {
            list.SetSelectedAt(i, true);
            return true;
        }
    return false;
}

const ShipDesign* GroupedDesignList::GetSelectedDesign() const
{
    const auto* row =
        dynamic_cast<const DesignRow*>(m_Groups[static_cast<size_t>(m_OpenGroup)].GetLastSelected());
    return row ? row->GetDesign() : nullptr;
}

void GroupedDesignList::SetOpenGroup(int32_t index)
{
    // Out-of-range values are clamped: -1 opens group 0 and 7 opens group 2.
    m_OpenGroup = std::clamp(index, 0, kGroupCount - 1);
    Layout();
}

void GroupedDesignList::Clear()
{
    for (DesignGroupList& list : m_Groups)
        list.Clear();
}

int32_t GroupedDesignList::GetSelectedId() const
{
    const StaticControl* row = m_Groups[static_cast<size_t>(m_OpenGroup)].GetLastSelected();
    return row ? row->GetIndex() : -1;
}

int32_t GroupedDesignList::GetRowCount() const
{
    return m_Groups[static_cast<size_t>(m_OpenGroup)].GetItemCount();
}

// The index counts rows of the open group, so the same number can give another design once a
// different group opens.
const ShipDesign* GroupedDesignList::GetDesignAt(int32_t index) const
{
    const DesignGroupList& list = m_Groups[static_cast<size_t>(m_OpenGroup)];
    if (index < 0 || index >= list.GetItemCount())
        return nullptr;
    const DesignRow* row = list.GetRow(index);
    return row ? row->GetDesign() : nullptr;
}

// Looks in the group of the design's own class and not in the open one, so rows of closed groups
// can be tinted too.
DesignRow* GroupedDesignList::FindRow(const ShipDesign* design) const
{
    if (!design || design->GetShipClass() < 0 || design->GetShipClass() >= kGroupCount)
        return nullptr;
    const DesignGroupList& list = m_Groups[static_cast<size_t>(design->GetShipClass())];
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        if (DesignRow* row = list.GetRow(i); row && row->GetDesign() == design)
            return row;
    return nullptr;
}

void GroupedDesignList::SetDesignColour(const ShipDesign* design, const float colour[4])
{
    if (DesignRow* row = FindRow(design); row && colour)
        row->SetColour(colour);
}
