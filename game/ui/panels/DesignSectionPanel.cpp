/*
 * Turns clicks on check boxes and a drop list into calls on the design screen. A ticked box
 * notifies its group, which settles the group's choice and tells its list; the list sends a code
 * to its parents, and the section panel passes it to the screen with its slot number. A pick in
 * the drop list goes to the screen too, but the options change only when ShowSection is called.
 * Boxes and options, and drop entries and sections, are matched by index, so each pair must be
 * changed together.
 */
#include "game/ui/panels/DesignSectionPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/DesignScreen.h"

#include <algorithm>
#include <strings.h>

namespace {

int32_t CodeOf(const void* data)
{
    // Notification data points to an int32_t code. Null reads as -1, so it can't pass for code 0,
    // which the drop list uses for a choice.
    return data ? *static_cast<const int32_t*>(data) : -1;
}

} // namespace

// --- DesignOptionGroup ---

DesignOptionGroup::DesignOptionGroup(DesignOptionList& owner, int32_t groupKey, bool required)
    : m_Owner(owner), m_GroupKey(groupKey), m_bRequired(required)
{
}

DesignOptionGroup::~DesignOptionGroup()
{
    // The boxes are freed with m_Boxes after this body, so each lets go of its parent first.
    for (auto& box : m_Boxes)
        box->SetParent(nullptr);
}

void DesignOptionGroup::AddOption(Tech* option)
{
    // One box and one option are added per call, even for a null option, which gets an empty
    // caption. FindBox, OnNotify and the list's loops rely on the equal indices.
    auto box = std::make_unique<LabeledCheckbox>();
    LoadDefaultUIFont(box->GetFont());
    box->SetCaption(option ? option->m_DisplayName : std::string());
    box->SetParent(this);
    m_Boxes.push_back(std::move(box));
    m_Options.push_back(option);
}

int32_t DesignOptionGroup::GetHeight() const
{
    const int32_t boxHeight = m_Boxes.empty() ? 0 : m_Boxes.front()->GetPreferredHeight();
    // Each box is taken to be as tall as the first. Three boxes of 20 pixels give 4 + 3 * 20 = 64;
    // a group without boxes is 4 high.
    return kTopMargin + static_cast<int32_t>(m_Boxes.size()) * boxHeight;
}

LabeledCheckbox* DesignOptionGroup::FindBox(const Tech* option)
{
    // Options are matched by address, not by name. The group still owns the box returned.
    for (size_t i = 0; i < m_Options.size(); ++i)
        if (m_Options[i] == option)
            return m_Boxes[i].get();
    return nullptr;
}

void DesignOptionGroup::OnResize(const Rect& rect)
{
    const int32_t boxHeight = m_Boxes.empty() ? 0 : m_Boxes.front()->GetPreferredHeight();
    // Uses the same margin and box height as GetHeight, so the boxes end exactly at the height the
    // list reserved. With 20-pixel boxes, box 2 starts 4 + 2 * 20 = 44 below the group's top.
    for (size_t k = 0; k < m_Boxes.size(); ++k)
        m_Boxes[k]->SetRect(
            Rect{rect.x, rect.y + kTopMargin + static_cast<int32_t>(k) * boxHeight, rect.width, boxHeight});
}

void DesignOptionGroup::Draw()
{
    if (GUIResources* gui = GUIResources::Get()) {
        const Rect& r = GetRect();
        gui->DrawWhiteBlock(Rect{r.x, r.y, r.width, kSeparatorHeight}, GetDesignBorderColour());
    }
}

bool DesignOptionGroup::OnNotify(Panel* sender, const void* data)
{
    if (CodeOf(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    for (size_t i = 0; i < m_Boxes.size(); ++i) {
        if (m_Boxes[i].get() != sender)
            continue;
        // The box has toggled itself already.
        const bool nowChecked = m_Boxes[i]->IsChecked();
        // Clearing all boxes first removes the earlier choice. The sender's new state has to be
        // read before this, since its own box is cleared as well.
        for (auto& box : m_Boxes)
            box->SetChecked(false);
        // Clicking the chosen box of a required group switches it off, and this switches it on
        // again. In an optional group the same click leaves nothing chosen.
        if (m_bRequired || nowChecked)
            m_Boxes[i]->SetChecked(true);
        // Sent for each click on a box, even when a required group ends with the choice it had.
        m_Owner.OnGroupChanged();
        return true;
    }
    return false;
}

// --- DesignOptionList ---

DesignOptionList::DesignOptionList(const TechTree* techTree) : m_pTechTree(techTree)
{
    SetMouseTransparent(true);
}

DesignOptionList::~DesignOptionList()
{
    Clear();
}

void DesignOptionList::Clear()
{
    // The groups are owned here and are detached before the vector frees them. Pointers to boxes
    // obtained through FindBox or GetBox are dead after this.
    for (auto& group : m_Groups)
        group->SetParent(nullptr);
    m_Groups.clear();
}

void DesignOptionList::Fill()
{
    // Old groups go first, and with them the ticks. With no section set, the list simply stays
    // empty. m_AlwaysShown is left as it was.
    Clear();
    if (!m_pSection)
        return;
    const TechSet& options = m_pSection->m_Options;
    for (size_t key = 0; key < options.GetGroupCount(); ++key) {
        // m_OptionIsDefault may be shorter than the number of groups; a group beyond its end
        // counts as not required.
        const bool required =
            key < m_pSection->m_OptionIsDefault.size() && m_pSection->m_OptionIsDefault[key];
        DesignOptionGroup* group = nullptr;
        for (int i = 0; i < options.GetGroupSize(key); ++i) {
            Tech* option = options.GetGroupTech(key, i);
            if (!option || (m_pTechTree && !m_pTechTree->IsResearched(option)))
                continue;
            // A group is made only once it has an option to offer, so none appears empty. The key
            // stays the section's group number: if group 0 offers nothing and group 1 does,
            // m_Groups[0] has key 1.
            if (!group) {
                m_Groups.push_back(
                    std::make_unique<DesignOptionGroup>(*this, static_cast<int32_t>(key), required));
                group = m_Groups.back().get();
                group->SetParent(this);
            }
            group->AddOption(option);
            // The count is 1 only just after the first box was added, so a required group starts
            // with its first offered option. If its option 0 is not researched and option 1 is,
            // option 1 is ticked.
            if (required && group->GetBoxCount() == 1)
                group->GetBox(0).SetChecked(true);
        }
    }
    // The list's own rectangle has not changed, so the new groups are placed here rather than by a
    // resize.
    LayoutRows(GetRect());
}

int32_t DesignOptionList::LayoutRows(const Rect& rect)
{
    const int32_t gap = 2 * GetPanelSeparation();
    int32_t y = rect.y;
    for (auto& group : m_Groups) {
        const int32_t height = group->GetHeight();
        group->SetRect(Rect{rect.x, y, rect.width, height});
        y += height + gap;
    }
    // The result includes the gap after the last group. With a separation of 5, groups 44 and 64
    // high start at 0 and 54, and 44 + 10 + 64 + 10 = 128 is returned.
    return y - rect.y;
}

void DesignOptionList::OnResize(const Rect& rect)
{
    LayoutRows(rect);
}

void DesignOptionList::GetCheckedOptions(std::vector<std::string>& out) const
{
    // Gives m_Name, not the displayed name, so that the result can be fed back to
    // SetCheckedFromNames.
    out.clear();
    for (const auto& group : m_Groups)
        for (size_t i = 0; i < group->GetBoxCount(); ++i)
            if (group->GetBox(i).IsChecked() && group->GetOptions()[i])
                out.push_back(group->GetOptions()[i]->m_Name);
}

void DesignOptionList::SetCheckedFromNames(const std::vector<std::string>& names)
{
    for (const auto& group : m_Groups)
        for (size_t i = 0; i < group->GetBoxCount(); ++i) {
            const Tech* option = group->GetOptions()[i];
            // Names must match exactly here, case included, unlike in ShowOptions. A name that no
            // box offers is passed over, and boxes not named are cleared.
            const bool listed =
                option && std::find(names.begin(), names.end(), option->m_Name) != names.end();
            group->GetBox(i).SetChecked(listed);
        }
}

void DesignOptionList::SetOptionChecked(const Tech* option, bool state)
{
    for (const auto& group : m_Groups) {
        LabeledCheckbox* box = group->FindBox(option);
        if (!box)
            continue;
        // Only a true state touches the other boxes of the group. OnGroupChanged is not called, so
        // this path does not report a change as a click does.
        if (state)
            for (size_t i = 0; i < group->GetBoxCount(); ++i)
                group->GetBox(i).SetChecked(false);
        box->SetChecked(state);
        return;
    }
}

bool DesignOptionList::IsOptionChecked(const Tech* option) const
{
    for (const auto& group : m_Groups)
        if (LabeledCheckbox* box = group->FindBox(option))
            return box->IsChecked();
    // An option that is not offered also gives false; OffersOption tells the two cases apart.
    return false;
}

bool DesignOptionList::OffersOption(const Tech* option) const
{
    for (const auto& group : m_Groups)
        if (group->FindBox(option))
            return true;
    return false;
}

const Tech* DesignOptionList::OptionAt(const Point& point) const
{
    for (const auto& group : m_Groups) {
        const Rect& r = group->GetRect();
        // The right and bottom edges are outside, so a point on the border between two rectangles
        // belongs to one of them only.
        if (group->IsHidden() || point.x < r.x || point.x >= r.x + r.width || point.y < r.y ||
            point.y >= r.y + r.height)
            continue;
        for (size_t i = 0; i < group->GetBoxCount(); ++i) {
            const LabeledCheckbox& box = group->GetBox(i);
            // The point only picks the group; the box is picked by its control state. HitTest is
            // the one that goes by the box rectangles.
            const int32_t state = box.GetState();
            if (!box.IsHidden() && (state == CONTROL_STATE_PRESSED || state == CONTROL_STATE_MOUSEOVER))
                return group->GetOptions()[i];
        }
        return nullptr;
    }
    return nullptr;
}

void DesignOptionList::OnGroupChanged()
{
    // The code lives in this call's stack frame, so a receiver has to read it during the
    // notification and must not keep the pointer.
    const int32_t code = DesignSectionPanel::kOptionsChanged;
    NotifyParents(&code);
}

void DesignOptionList::SetAlwaysShown(const Tech* option, bool always)
{
    // Keeps each option at most once, so repeated calls with the same state change nothing. The
    // new setting takes effect at the next ShowOptions.
    auto found = std::find(m_AlwaysShown.begin(), m_AlwaysShown.end(), option);
    if (always && found == m_AlwaysShown.end())
        m_AlwaysShown.push_back(option);
    else if (!always && found != m_AlwaysShown.end())
        m_AlwaysShown.erase(found);
}

void DesignOptionList::ShowOptions(const std::vector<std::string>& names)
{
    // The first pass resets every box, so names from an earlier call leave no trace. Only the
    // hidden state changes; ticks stay.
    for (const auto& group : m_Groups)
        for (size_t i = 0; i < group->GetBoxCount(); ++i) {
            const Tech* option = group->GetOptions()[i];
            const bool always =
                std::find(m_AlwaysShown.begin(), m_AlwaysShown.end(), option) != m_AlwaysShown.end();
            group->GetBox(i).SetHidden(!always);
        }
    for (const std::string& name : names) {
        bool shown = false;
        // Once shown is set, the inner loop no longer runs for the remaining groups, so each name
        // reveals one box at most. A name without a match is ignored.
        for (const auto& group : m_Groups)
            for (size_t i = 0; i < group->GetBoxCount() && !shown; ++i) {
                const Tech* option = group->GetOptions()[i];
                if (option && strcasecmp(option->m_Name.c_str(), name.c_str()) == 0) {
                    group->GetBox(i).SetHidden(false);
                    shown = true;
                }
            }
    }
    LayoutRows(GetRect());
}

bool DesignOptionList::HitTest(const Point& point, const Tech*& outOption, int32_t& outListId) const
{
    const Rect& r = GetRect();
    if (IsHidden() || point.x < r.x || point.y < r.y || point.x >= r.x + r.width || point.y >= r.y + r.height)
        return false;
    for (const auto& group : m_Groups)
        for (size_t i = 0; i < group->GetBoxCount(); ++i) {
            const LabeledCheckbox& box = group->GetBox(i);
            const Rect& b = box.GetRect();
            // outOption and outListId are written only on a hit; after false they hold whatever
            // the caller put there.
            if (!box.IsHidden() && point.x >= b.x && point.y >= b.y && point.x < b.x + b.width &&
                point.y < b.y + b.height) {
                outOption = group->GetOptions()[i];
                outListId = m_ListId;
                return true;
            }
        }
    return false;
}

void OptionListGroup::ShowOptions(int32_t index, const std::vector<std::string>& names)
{
    // An index outside 0 to 2, or a slot without a list, is ignored.
    if (index >= 0 && index < 3 && m_Lists[index])
        m_Lists[index]->ShowOptions(names);
}

bool OptionListGroup::HitTest(const Point& point, const Tech*& outOption, int32_t& outListId) const
{
    if (m_bHidden)
        return false;
    for (DesignOptionList* list : m_Lists)
        if (list && list->HitTest(point, outOption, outListId))
            return true;
    return false;
}

// --- DesignSectionPanel ---

DesignSectionPanel::DesignSectionPanel(DesignScreen* owner, const TechTree* techTree, int32_t slot)
    : m_pOwner(owner), m_OptionList(techTree), m_pTechTree(techTree), m_Slot(slot)
{
    SetMouseTransparent(true);
    InitListBoxStyle(&m_DropStyle, LISTBOX_STYLE_GREY | LISTBOX_STYLE_SIDE_ARROWS);
    // The drop list is given the style's address. m_DropStyle is declared before m_DropList, so it
    // is destroyed after it.
    m_DropList.SetStyle(&m_DropStyle);
    Font font;
    if (GUIResources* gui = GUIResources::Get()) {
        FontDesc desc = DefaultUIFontDesc(kDropFontHeight);
        font.Load(desc);
        m_DropList.SetFont(font);
        m_DropList.SetSmallFont(gui->GetDefaultFont());
    }
    m_DropList.SetParent(this);
    m_OptionList.SetListId(slot);
    m_OptionList.SetParent(this);
}

DesignSectionPanel::~DesignSectionPanel()
{
    // Both children are members that are destroyed after this body, so they are detached while the
    // panel is still their parent.
    m_OptionList.SetParent(nullptr);
    m_DropList.SetParent(nullptr);
}

void DesignSectionPanel::OnResize(const Rect& rect)
{
    const int32_t dropHeight = m_DropList.GetPreferredHeight();
    const int32_t sep = GetPanelSeparation();
    m_DropList.SetRect(Rect{rect.x, rect.y, rect.width, dropHeight});
    // The options get what the drop list leaves. With height 100, a drop list of 24 and a
    // separation of 5 they get 71; a panel too short for both gives 0 rather than a negative
    // height.
    m_OptionList.SetRect(
        Rect{rect.x, rect.y + dropHeight + sep, rect.width, std::max(0, rect.height - dropHeight - sep)});
}

void DesignSectionPanel::SetSections(const std::vector<const SectionDictionary::Section*>& sections)
{
    // The old choice is looked up before the entries and m_Sections are replaced, since its index
    // means nothing in the new list. It is remembered by address.
    const int32_t selected = m_DropList.GetSelectedIndex();
    const SectionDictionary::Section* remembered =
        selected >= 0 && selected < static_cast<int32_t>(m_Sections.size()) ? m_Sections[selected] : nullptr;
    m_DropList.ClearEntries();
    m_Sections = sections;
    for (size_t i = 0; i < m_Sections.size(); ++i)
        m_DropList.AddEntry(m_Sections[i]->m_DisplayName, static_cast<int32_t>(i));
    int32_t index = -1;
    for (size_t i = 0; i < m_Sections.size(); ++i)
        if (m_Sections[i] == remembered)
            index = static_cast<int32_t>(i);
    // Falls back to the first entry when the old choice is gone. With B chosen, new sections D, B
    // give index 1, while D, E give index 0.
    if (index < 0 && !m_Sections.empty())
        index = 0;
    // With no sections there is nothing to select, and the screen is not called.
    if (index < 0)
        return;
    m_DropList.Select(index, false);
    // As a choice of the player's.
    if (m_pOwner)
        m_pOwner->OnSectionChosen(m_Slot, m_Sections[index]);
}

void DesignSectionPanel::ShowSection(const SectionDictionary::Section* section)
{
    // Makes no call to the screen, so the screen can use it to answer OnSectionChosen without
    // starting a loop.
    m_pSection = section;
    // Must come before Fill, which reads the list's own section pointer. Filling again, even for
    // the same section, resets the ticks to the required groups' first options.
    m_OptionList.SetSection(section);
    for (size_t i = 0; i < m_Sections.size(); ++i)
        if (m_Sections[i] == section)
            m_DropList.Select(static_cast<int32_t>(i), false);
    if (section)
        m_OptionList.Fill();
    else
        m_OptionList.Clear();
}

bool DesignSectionPanel::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = CodeOf(data);
    if (sender == &m_DropList && code == 0) {
        const int32_t index = m_DropList.GetSelectedIndex();
        // The index is checked because the drop list may have no selection. The notification
        // counts as handled even if nothing is passed on.
        if (m_pOwner && index >= 0 && index < static_cast<int32_t>(m_Sections.size()))
            m_pOwner->OnSectionChosen(m_Slot, m_Sections[index]);
        return true;
    }
    // This is the code OnGroupChanged sends. The screen learns only the slot and has to read the
    // ticks from the option list itself.
    if (sender == &m_OptionList && code == kOptionsChanged) {
        if (m_pOwner)
            m_pOwner->OnOptionsChanged(m_Slot);
        return true;
    }
    return false;
}
