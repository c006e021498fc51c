#pragma once
// The section panels of the ship design screen, one per section slot (0
// mission, 1 command, 2 engine): a drop list of the slot's section choices
// and, under it, the chosen section's options in groups of check boxes. A
// group holds at most one chosen option; a required group (the section's
// "optiondef" groups) exactly one. Options whose technology the player has not
// researched are not offered (every option is, without a tech tree). A choice
// in the drop list and every option change go to the design screen.
#include "engine/ui/DropList.h"
#include "engine/ui/DropListStyle.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "game/defs/SectionDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DesignScreen;
class DesignOptionList;
class Tech;
class TechTree;

// One option group: a 2-pixel strip on top, then a check box per option.
class DesignOptionGroup : public Panel {
public:
    static constexpr int32_t kTopMargin = 4;
    static constexpr int32_t kSeparatorHeight = 2;

    DesignOptionGroup(DesignOptionList& owner, int32_t groupKey, bool required);
    ~DesignOptionGroup() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void AddOption(Tech* option);
    int32_t GetHeight() const;
    int32_t GetGroupKey() const { return m_GroupKey; }
    bool IsRequired() const { return m_bRequired; }
    const std::vector<Tech*>& GetOptions() const { return m_Options; }
    LabeledCheckbox& GetBox(size_t index) { return *m_Boxes[index]; }
    size_t GetBoxCount() const { return m_Boxes.size(); }
    // The option's box, or null.
    LabeledCheckbox* FindBox(const Tech* option);

private:
    DesignOptionList& m_Owner;
    int32_t m_GroupKey = 0;
    bool m_bRequired = false;
    std::vector<std::unique_ptr<LabeledCheckbox>> m_Boxes;
    std::vector<Tech*> m_Options;
};

// The option groups of one section, stacked from the top at full width.
class DesignOptionList : public Panel {
public:
    explicit DesignOptionList(const TechTree* techTree);
    ~DesignOptionList() override;

    void OnResize(const Rect& rect) override;

    void SetSection(const SectionDictionary::Section* section) { m_pSection = section; }
    const SectionDictionary::Section* GetSection() const { return m_pSection; }
    // Refills the groups from the section's options (see the file comment).
    void Fill();
    void Clear();
    // The technology names of the checked options, groups and options in order.
    void GetCheckedOptions(std::vector<std::string>& out) const;
    void SetCheckedFromNames(const std::vector<std::string>& names);
    // In the option's group a true state first clears every box.
    void SetOptionChecked(const Tech* option, bool state);
    bool IsOptionChecked(const Tech* option) const;
    bool OffersOption(const Tech* option) const;
    // The option of the check box under the point that is pressed or under
    // the mouse; null for none.
    const Tech* OptionAt(const Point& point) const;
    // A group's choice changed: the parents hear 3.
    void OnGroupChanged();
    // Hides every option but those always shown, then shows the first
    // option of each name (case ignored), and lays the list out again.
    void ShowOptions(const std::vector<std::string>& names);
    // An option kept by ShowOptions whatever the names.
    void SetAlwaysShown(const Tech* option, bool always);
    // The visible option under the point (left and top edges inside) and the
    // list's id; false when the list is hidden or the point outside it.
    bool HitTest(const Point& point, const Tech*& outOption, int32_t& outListId) const;
    void SetListId(int32_t id) { m_ListId = id; }
    int32_t GetListId() const { return m_ListId; }

    const std::vector<std::unique_ptr<DesignOptionGroup>>& GetGroups() const { return m_Groups; }
    int32_t LayoutRows(const Rect& rect);

private:
    const TechTree* m_pTechTree = nullptr;
    const SectionDictionary::Section* m_pSection = nullptr;
    std::vector<std::unique_ptr<DesignOptionGroup>> m_Groups;
    std::vector<const Tech*> m_AlwaysShown;
    int32_t m_ListId = 0;
};

// The option lists of the three section slots, asked together.
class OptionListGroup {
public:
    OptionListGroup(DesignOptionList* first, DesignOptionList* second, DesignOptionList* third)
        : m_Lists{first, second, third}
    {
    }
    void ShowOptions(int32_t index, const std::vector<std::string>& names);
    // False while hidden; otherwise the first of the three lists that has an option there.
    bool HitTest(const Point& point, const Tech*& outOption, int32_t& outListId) const;
    void SetHidden(bool hidden) { m_bHidden = hidden; }

private:
    DesignOptionList* m_Lists[3];
    bool m_bHidden = false;
};

// The option list of the design screens goes by both names.
using OptionList = DesignOptionList;

class DesignSectionPanel : public Panel {
public:
    static constexpr int32_t kDropFontHeight = 18;
    static constexpr int32_t kOptionsChanged = 3;

    DesignSectionPanel(DesignScreen* owner, const TechTree* techTree, int32_t slot);
    ~DesignSectionPanel() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // The slot's choices; the remembered choice (else the first) is chosen as
    // if the player had picked it.
    void SetSections(const std::vector<const SectionDictionary::Section*>& sections);
    // Shows the section's options and selects it in the drop list without
    // telling the screen; null leaves the options empty.
    void ShowSection(const SectionDictionary::Section* section);

    const SectionDictionary::Section* GetSection() const { return m_pSection; }
    const std::vector<const SectionDictionary::Section*>& GetSections() const { return m_Sections; }
    DropList& GetDropList() { return m_DropList; }
    DesignOptionList& GetOptionList() { return m_OptionList; }
    int32_t GetSlot() const { return m_Slot; }

private:
    DesignScreen* m_pOwner = nullptr;
    DropListStyle m_DropStyle;
    DropList m_DropList;
    std::vector<const SectionDictionary::Section*> m_Sections;
    DesignOptionList m_OptionList;
    const TechTree* m_pTechTree = nullptr;
    int32_t m_Slot = 0;
    const SectionDictionary::Section* m_pSection = nullptr;
};
