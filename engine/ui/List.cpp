#include "engine/ui/List.h"

#include "engine/core/Log.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"

#include <algorithm>

namespace {
bool Contains(const Rect& r, int32_t x, int32_t y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
} // namespace

bool ComputeClickSelection(const MouseButtonEventData& event, bool hasEntry, bool entrySelected,
                           int32_t selectionSize, bool toggle, bool selectOnRelease, bool range,
                           bool* newSelected, bool* deselectOthers, bool* notify, bool* rangeSelection)
{
    *newSelected = entrySelected;
    *deselectOthers = false;
    *notify = false;
    *rangeSelection = false;
    const bool left = event.button == KEY_MOUSE_LEFT;
    if ((!left && event.button != KEY_MOUSE_RIGHT) || (event.up != 0 && event.up != 1))
        return false;
    const bool t = toggle && left;
    const bool r = range && left;
    const bool d = selectOnRelease || t;
    if (event.up == 0) {
        if (hasEntry && r) {
            *rangeSelection = true;
            *notify = true;
        } else if (!d && hasEntry && !entrySelected) {
            *newSelected = true;
            *deselectOthers = true;
            *notify = true;
        }
        return true;
    }
    if (r)
        return true;
    if (d && hasEntry) {
        *deselectOthers = !t;
        *newSelected = !entrySelected;
        *notify = true;
    } else if (!t && selectionSize > 0) {
        *deselectOthers = true;
        *newSelected = true;
        // A click on the one and only selected entry changes nothing.
        *notify = !(hasEntry && entrySelected && selectionSize == 1);
    }
    return true;
}

bool IsShiftDown(bool flag)
{
    return flag && (GetModifierState() & MODIFIER_SHIFT) != 0;
}

bool IsToggleSelect(bool forced, bool flag)
{
    return forced || (flag && (GetModifierState() & MODIFIER_CTRL) != 0);
}

List::List()
{
    m_ScrollBar.SetParent(this);
    // The list draws its bar itself.
    m_ScrollBar.SetDrawSelf(false);
    m_ItemArea.SetMouseTransparent(true);
    m_ItemArea.SetParent(this);
}

List::~List()
{
    Clear();
}

void List::SetFlags(uint32_t bits, bool on)
{
    m_ListFlags = on ? (m_ListFlags | bits) : (m_ListFlags & ~bits);
}

void List::AddItem(StaticControl* entry)
{
    if (!entry)
        return;
    m_bDirty = true;
    entry->SetParent(&m_ItemArea);
    entry->SetIndex(GetItemCount());
    m_Entries.push_back(entry);
}

void List::RemoveItem(int32_t index)
{
    m_bDirty = true;
    if (index < 0 || index >= GetItemCount()) {
        LogWarning("List: Cannot remove item %d.  Index out of range.\n", index);
        return;
    }
    StaticControl* entry = m_Entries[index];
    SetItemSelected(entry, false);
    if (m_pAnchor == entry)
        m_pAnchor = nullptr;
    m_Entries.erase(m_Entries.begin() + index);
    delete entry;
    RenumberItems();
}

void List::Clear()
{
    m_bDirty = true;
    m_Selection.clear();
    m_ScrollBar.SetPosition(0);
    m_pAnchor = nullptr;
    while (!m_Entries.empty()) {
        delete m_Entries.back();
        m_Entries.pop_back();
    }
}

void List::RenumberItems()
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        m_Entries[i]->SetIndex(i);
}

StaticControl* List::GetItem(int32_t index) const
{
    return index >= 0 && index < GetItemCount() ? m_Entries[index] : nullptr;
}

Rect List::GetItemRect(int32_t index) const
{
    const StaticControl* entry = GetItem(index);
    return entry ? entry->GetRect() : Rect{};
}

int32_t List::ItemIndexAt(const Point& point)
{
    if (m_bDirty)
        Layout();
    if (!Contains(m_ItemArea.GetRect(), point.x, point.y))
        return -1;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (Contains(m_Entries[i]->GetRect(), point.x, point.y))
            return i;
    return -1;
}

void List::SetItemSelected(StaticControl* entry, bool selected)
{
    if (!entry || entry->IsSelected() == selected)
        return;
    entry->SetSelected(selected);
    entry->OnSelectionChanged();
    if (selected)
        m_Selection.push_back(entry);
    else
        m_Selection.erase(std::find(m_Selection.begin(), m_Selection.end(), entry));
}

void List::SetSelectedAt(int32_t index, bool selected)
{
    SetItemSelected(GetItem(index), selected);
}

void List::SetAllSelected(bool selected)
{
    for (StaticControl* entry : m_Entries)
        if (entry->IsSelected() != selected) {
            entry->SetSelected(selected);
            entry->OnSelectionChanged();
        }
    m_Selection.clear();
    if (selected)
        m_Selection = m_Entries;
}

void List::SelectOnly(int32_t index)
{
    SetAllSelected(false);
    if (index != -1)
        SetSelectedAt(index, true);
}

int32_t List::GetLastSelectedIndex() const
{
    const StaticControl* entry = GetLastSelected();
    return entry ? entry->GetIndex() : -1;
}

void List::Sort()
{
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [this](const StaticControl* a, const StaticControl* b) { return CompareItems(a, b); });
    RenumberItems();
    m_ScrollBar.SetPosition(0);
    Layout();
    OnSorted();
}

void List::MoveItems(const std::vector<int32_t>& indices, int32_t target)
{
    if (indices.empty())
        return;
    std::vector<StaticControl*> moved;
    for (int32_t index : indices) {
        StaticControl* entry = GetItem(index);
        if (entry && std::find(moved.begin(), moved.end(), entry) == moved.end())
            moved.push_back(entry);
    }
    std::vector<StaticControl*> rest;
    for (StaticControl* entry : m_Entries)
        if (std::find(moved.begin(), moved.end(), entry) == moved.end())
            rest.push_back(entry);
    // The indices are still the positions before the move.
    size_t insert = rest.size();
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i]->GetIndex() >= target) {
            insert = i;
            break;
        }
    const bool atEnd = insert == rest.size();
    rest.insert(rest.begin() + insert, moved.begin(), moved.end());
    m_Entries = rest;
    RenumberItems();
    if (atEnd)
        ScrollToEnd();
    else
        ScrollToItem(m_Entries[insert]);
    m_bDirty = true;
    Layout();
}

void List::MoveSelectedItems(int32_t target)
{
    std::vector<int32_t> indices;
    for (const StaticControl* entry : m_Selection)
        indices.push_back(entry->GetIndex());
    MoveItems(indices, target);
}

int32_t List::GetScrollBarSpace() const
{
    return Checkbox::GetBoxWidth(m_ScrollBar) + 3;
}

int32_t List::GetScrollPosition() const
{
    return m_ScrollBar.IsHidden() ? 0 : m_ScrollBar.GetPosition();
}

int32_t List::GetScrollExtent() const
{
    return m_ScrollBar.IsHidden() ? 0 : m_ScrollBar.GetRange().second;
}

void List::ScrollToItem(StaticControl* entry)
{
    if (!entry)
        return;
    if (m_bDirty)
        Layout();
    m_ScrollBar.SetPosition(m_ScrollBar.GetPosition() + entry->GetRect().y - m_ItemArea.GetRect().y);
    m_bDirty = true;
}

void List::EnsureItemVisible(StaticControl* entry)
{
    if (!entry)
        return;
    if (m_bDirty)
        Layout();
    const Rect& area = m_ItemArea.GetRect();
    const Rect& r = entry->GetRect();
    if (r.y >= area.y && r.y + r.height <= area.y + area.height)
        return;
    if (r.height > area.height || r.y < area.y) {
        ScrollToItem(entry);
        return;
    }
    m_ScrollBar.SetPosition(m_ScrollBar.GetPosition() + (r.y + r.height) - (area.y + area.height));
    m_bDirty = true;
}

void List::ScrollToEnd()
{
    if (m_bDirty)
        Layout();
    m_ScrollBar.SetPosition(m_ScrollBar.GetRange().second);
    m_bDirty = true;
}

int32_t List::RunRows(const Rect& rect)
{
    const int32_t height = LayoutRows(rect);
    if (height != -1)
        return height;
    if (m_Entries.empty())
        return 0;
    const Rect& last = m_Entries.back()->GetRect();
    return last.y + last.height - rect.y;
}

void List::Layout()
{
    const Rect& l = GetRect();
    const int32_t w = Checkbox::GetBoxWidth(m_ScrollBar);
    const int32_t space = w + 3;
    Rect rows{l.x, l.y, l.width, 0};
    if (m_ScrollBar.GetRange().second > l.height) {
        rows.y -= m_ScrollBar.GetPosition();
        rows.x += space;
        rows.width -= space;
    } else if (HasFlags(LIST_KEEP_BAR_SPACE)) {
        rows.x += space;
        rows.width -= space;
    }
    int32_t content = RunRows(rows);
    const bool needBar = content > l.height;
    const int32_t barWidthBefore = m_ScrollBar.GetRect().width;
    m_ScrollBar.SetRect(Rect{l.x, l.y, needBar ? w : 0, l.height});
    m_ScrollBar.SetPageSize(l.height);
    const int32_t areaX = needBar || HasFlags(LIST_KEEP_BAR_SPACE) ? l.x + space : l.x;
    m_ItemArea.SetRect(Rect{areaX, l.y, l.x + l.width - areaX, l.height});
    const Rect& area = m_ItemArea.GetRect();
    if (needBar) {
        const int32_t old = m_ScrollBar.GetPosition();
        content = RunRows(Rect{area.x, area.y - old, area.width, 0});
        m_ScrollBar.SetRange(0, content);
        m_ScrollBar.SetPosition(old);
        if (barWidthBefore == 0 || m_ScrollBar.GetPosition() != old)
            RunRows(Rect{area.x, area.y - m_ScrollBar.GetPosition(), area.width, 0});
    } else {
        m_ScrollBar.SetRange(0, content);
        m_ScrollBar.SetPosition(0);
        if (barWidthBefore > 0)
            RunRows(Rect{area.x, area.y, area.width, 0});
    }
    m_bDirty = false;
}

void List::DrawScrollBar(float alpha)
{
    if (m_bDirty)
        Layout();
    if (m_ScrollBar.GetRect().width > 0)
        m_ScrollBar.DrawAlpha(alpha);
}

bool List::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_ScrollBar && data && static_cast<const ScrollBarNotification*>(data)->m_Code == 0)
        m_bDirty = true;
    // Notifications of entries and their children stop here.
    return true;
}

bool List::OnEvent(const InputEvent& event)
{
    if (event.type != InputEventType::TooltipRequest)
        return false;
    std::string text;
    if (!GetItemTooltip(text, Point{event.tooltip.x, event.tooltip.y}))
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ShowTooltip(text.c_str(), event.tooltip.x, event.tooltip.y);
    return true;
}

bool List::OnMouseButton(const MouseButtonEventData& data)
{
    HandleClick(data);
    return true;
}

bool List::OnMouseWheel(const WheelEventData& data)
{
    return m_ScrollBar.OnMouseWheel(data);
}

void List::NotifyCode(int32_t code)
{
    NotifyParents(&code);
}

void List::HandleClick(const MouseButtonEventData& data)
{
    if (m_bIgnoreNextClick) {
        m_bIgnoreNextClick = false;
        return;
    }
    if (m_bDirty)
        Layout();
    if (!Contains(m_ItemArea.GetRect(), data.x, data.y))
        return;
    StaticControl* entry = GetItem(ItemIndexAt(Point{data.x, data.y}));
    const uint32_t modifiers = GetModifierState();
    const bool ctrl = (modifiers & MODIFIER_CTRL) != 0;
    const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
    const bool toggle = HasFlags(LIST_MULTISELECT) || (HasFlags(LIST_CTRL_MULTISELECT) && ctrl);
    const bool range = toggle && shift;
    bool newSelected = false, deselectOthers = false, notify = false, rangeSelection = false;
    const bool decided = ComputeClickSelection(
        data, entry != nullptr, entry && entry->IsSelected(), int32_t(m_Selection.size()), toggle,
        HasFlags(LIST_SELECT_ON_RELEASE), range, &newSelected, &deselectOthers, &notify, &rangeSelection);
    if (decided) {
        if (deselectOthers)
            SetAllSelected(false);
        if (!range && entry) {
            SetItemSelected(entry, newSelected);
            m_pAnchor = entry;
        }
        if (rangeSelection && entry) {
            const int32_t from = m_pAnchor ? m_pAnchor->GetIndex() : 0;
            const int32_t to = entry->GetIndex();
            for (int32_t i = std::min(from, to); i <= std::max(from, to); ++i)
                SetSelectedAt(i, true);
        }
        if (notify)
            NotifyCode(LIST_NOTIFY_SELECTION);
        if (data.isDouble && m_Selection.size() == 1)
            NotifyCode(LIST_NOTIFY_DOUBLE_CLICK);
    }
    if (HasFlags(LIST_NOTIFY_RELEASE) && data.up == 1)
        NotifyCode(LIST_NOTIFY_BUTTON_UP);
}

int32_t List::Drop(DragObject* payload, int32_t x, int32_t y)
{
    // The release that caused the drop changes no selection.
    m_bIgnoreNextClick = true;
    PlayUIEvent("UI_DRAG_STOP");
    return OnDrop(payload, x, y);
}

int32_t List::LayoutItemsWithHeight(const Rect& rect, int32_t rowHeight)
{
    if (m_Entries.empty())
        return 0;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        m_Entries[i]->SetRect(Rect{rect.x, rect.y + i * rowHeight, rect.width, rowHeight});
    return -1;
}

TextList::TextList()
{
    if (GUIResources::Get() && IsFontSystemReady())
        SetFont(GUIResources::Get()->GetDefaultFont());
}

void TextList::SetFont(const Font& font)
{
    m_Font.Load(font.GetDesc());
    SetRowHeight(m_Font.GetLineHeight());
}

void TextList::SetRowHeight(int32_t height)
{
    m_RowHeight = height;
    SetScrollStep(height);
    SetDirty();
}

int32_t TextList::GetPreferredWidth() const
{
    int32_t widest = 0;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        widest = std::max(widest, m_Font.GetTextWidth(GetItemText(i).c_str(), false));
    return widest + GetScrollBarSpace();
}

std::string TextList::GetItemText(int32_t index) const
{
    const auto* label = dynamic_cast<const Label*>(GetItem(index));
    return label ? label->GetText() : std::string();
}

std::string TextList::GetSelectedText() const
{
    return GetItemText(GetLastSelectedIndex());
}

void TextList::DrawAlpha(float alpha)
{
    DrawScrollBar(alpha);
    GUIResources* resources = GUIResources::Get();
    const Rect& area = GetItemArea().GetRect();
    const TextAlign align(0, 0);
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const auto* label = dynamic_cast<const Label*>(GetItem(i));
        if (!label)
            continue;
        const Rect& r = label->GetRect();
        // Rows outside the item area would be clipped away anyway.
        if (r.y + r.height <= area.y || r.y >= area.y + area.height)
            continue;
        if (label->IsSelected() && resources)
            resources->DrawSelection(r, alpha);
        const float* c = label->GetColour();
        const float colour[4] = {c[0], c[1], c[2], c[3] * alpha};
        m_Font.DrawText(label->GetText().c_str(), r, &align, colour, true);
    }
}
