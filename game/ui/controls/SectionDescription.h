#pragma once
// One section column of the design screens: the section type's name as a
// caption, the technology icons of the section's weapons in 34-pixel cells
// after the caption (wrapping to the column's left edge), and the section's
// description text ("SECTIONDESC_" and the section's name), which starts
// hidden and shows with the section details, centred below the icons.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/defs/SectionDictionary.h"

#include <cstdint>
#include <memory>
#include <vector>

class Tech;
class TechIconCell;

class SectionDescription : public Panel {
public:
    static constexpr int32_t kTitleHeight = 20;

    SectionDescription(int32_t ownerValue, int32_t sectionType);
    ~SectionDescription() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // The description text and the section's weapon technologies.
    void SetSection(const SectionDictionary::Section* section);
    void ClearTechIcons();
    // One cell per technology, hidden unless shown.
    void AddTechIcons(const std::vector<const Tech*>& techs, bool shown);
    void ShowDetails(bool show);

    const SectionDictionary::Section* GetSection() const { return m_pSection; }
    int32_t GetSectionType() const { return m_SectionType; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetDescription() { return m_Description; }
    const std::vector<std::unique_ptr<TechIconCell>>& GetTechIcons() const { return m_TechIcons; }

    // The technologies of the section's bank weapons, in bank order, each once.
    static std::vector<const Tech*> WeaponTechs(const SectionDictionary::Section& section);
    int32_t GetCellWidth() const { return m_CellWidth; }
    // Where the first icon cell starts: the first whole cell that leaves a
    // separation after the caption.
    static int32_t FirstIconColumn(int32_t captionX, int32_t captionWidth, int32_t separation,
                                   int32_t cellWidth);

private:
    void Layout();

    int32_t m_OwnerValue = 0;
    int32_t m_SectionType = 0;
    const SectionDictionary::Section* m_pSection = nullptr;
    TextBox m_Title;
    TextBox m_Description;
    int32_t m_IconWidth = 32;
    int32_t m_IconHeight = 32;
    int32_t m_CellWidth = 34;
    int32_t m_CellHeight = 34;
    std::vector<std::unique_ptr<TechIconCell>> m_TechIcons;
};

// The section panel of the section columns goes by both names.
using SectionPanel = SectionDescription;
