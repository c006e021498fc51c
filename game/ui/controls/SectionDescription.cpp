/*
 * Fills and arranges one section's caption, weapon technology icons and description text.
 * SetSection looks up the text and rebuilds the icons, and ShowDetails switches what is visible.
 * Both end in Layout, as does a resize, because the visible icons decide how many rows there are
 * and so where the text may begin. The column owns its icon cells, while the section it describes
 * is only pointed to.
 */
#include "game/ui/controls/SectionDescription.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/ui/controls/TechIconCell.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

SectionDescription::SectionDescription(int32_t ownerValue, int32_t sectionType)
    : m_OwnerValue(ownerValue), m_SectionType(sectionType)
{
    m_Title.SetParent(this);
    m_Title.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleHeight));
    m_Title.SetText(SectionTypeLocalizedName(sectionType));
    m_Description.SetParent(this);
    m_Description.GetTextBlock().SetAlignment(
        TextAlign(1, 2, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Description.SetHidden(true);
}

SectionDescription::~SectionDescription()
{
    ClearTechIcons();
}

std::vector<const Tech*> SectionDescription::WeaponTechs(const SectionDictionary::Section& section)
{
    std::vector<const Tech*> techs;
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    if (!weapons)
        return techs;
    for (const SectionBank& bank : section.m_Banks) {
        const Weapon* weapon = bank.m_Weapon.empty() ? nullptr : weapons->FindWeapon(bank.m_Weapon);
        const Tech* tech = weapon ? weapon->GetRequiredTech() : nullptr;
        // Searching the list before adding keeps the order of first appearance. Banks that need
        // technologies A, none, B and A give A, B.
        if (tech && std::find(techs.begin(), techs.end(), tech) == techs.end())
            techs.push_back(tech);
    }
    return techs;
}

void SectionDescription::SetSection(const SectionDictionary::Section* section)
{
    // Only the pointer is kept, so the section must outlive its use through GetSection. Null is
    // allowed and leaves the column with no text and no icons.
    m_pSection = section;
    std::string text;
    if (section) {
        const std::string key = "SECTIONDESC_" + section->m_Name;
        if (!StringTable::Find(text, key.c_str())) {
            LogWarningLevel(2, "String not found: %s.\n", key.c_str());
            // A missing string leaves the description empty, so the text of the section before
            // does not stay on screen.
            text.clear();
        }
    }
    m_Description.SetText(text);
    ClearTechIcons();
    if (section)
        AddTechIcons(WeaponTechs(*section), false);
    Layout();
}

// Destroys the cells, the last one first, so pointers taken from GetTechIcons earlier are no
// longer valid. It does not lay out again; SetSection does that once the new cells are in.
void SectionDescription::ClearTechIcons()
{
    while (!m_TechIcons.empty())
        m_TechIcons.pop_back();
}

// Adds to the cells already there without looking for duplicates. The new cells get their
// rectangles at the next Layout.
void SectionDescription::AddTechIcons(const std::vector<const Tech*>& techs, bool shown)
{
    for (const Tech* tech : techs) {
        auto cell = std::make_unique<TechIconCell>(tech, shown);
        cell->SetParent(this);
        m_TechIcons.push_back(std::move(cell));
    }
}

void SectionDescription::ShowDetails(bool show)
{
    m_Description.SetHidden(!show);
    // A cell that reports IsShown stays visible when the details close; the others follow show.
    // Hidden cells take no room, hence the new layout afterwards.
    for (const auto& cell : m_TechIcons)
        cell->SetHidden(!show && !cell->IsShown());
    Layout();
}

void SectionDescription::OnResize(const Rect&)
{
    Layout();
}

int32_t SectionDescription::FirstIconColumn(int32_t captionX, int32_t captionWidth, int32_t separation,
                                            int32_t cellWidth)
{
    if (cellWidth <= 0)
        return captionX + captionWidth;
    // Rounds separation plus caption up to whole cells. With captionX 10, a caption of 100, a
    // separation of 4 and cells of 34, 104 pixels need 4 cells, so the icons start at 10 + 136 =
    // 146.
    return captionX + cellWidth * ((separation + captionWidth + cellWidth - 1) / cellWidth);
}

void SectionDescription::Layout()
{
    const Rect& r = GetRect();
    const int32_t sep = GetPanelSeparation();
    // 1. The caption as wide as its text and a separation, one cell high.
    const int32_t captionWidth = FontTextWidth(m_Title.GetBlock().GetFont(), m_Title.GetText()) + sep;
    m_Title.SetRect(Rect{r.x, r.y, captionWidth, m_CellHeight});
    // 2. The icons in whole cells after the caption, wrapping to the left edge.
    int32_t x = FirstIconColumn(r.x, captionWidth, sep, m_CellWidth);
    int32_t y = r.y;
    // Starting from the caption's own row keeps the text below the caption even when no icon is
    // visible.
    int32_t bottom = r.y + m_CellHeight;
    for (const auto& cell : m_TechIcons) {
        if (cell->IsHidden())
            continue;
        // A cell already at the left edge stays there even if the column is narrower than a cell,
        // since another row would give it no more room.
        if (x + m_CellWidth > r.x + r.width && x > r.x) {
            x = r.x;
            y += m_CellHeight;
        }
        cell->SetRect(Rect{x, y, m_CellWidth, m_CellHeight});
        bottom = std::max(bottom, y + m_CellHeight);
        x += m_CellWidth;
    }
    // 3. The detail text centred in the space below the icons.
    const int32_t textHeight = m_Description.GetPreferredHeight(r.width);
    const int32_t top = bottom + sep;
    // Never negative, even when the icon rows reach past the column's bottom. In a space of 100, a
    // text 40 high starts 30 down; one 140 high starts at the top and is cut to 100.
    const int32_t space = std::max(0, r.y + r.height - top);
    m_Description.SetRect(
        Rect{r.x, top + std::max(0, (space - textHeight) / 2), r.width, std::min(textHeight, space)});
}

void SectionDescription::Draw()
{
    for (const auto& cell : m_TechIcons) {
        if (cell->IsHidden() || cell->GetSprite().IsEmpty())
            continue;
        const Rect& c = cell->GetRect();
        // The icon is centred in its cell: 32 pixels in 34 leave a margin of 1 on each side.
        DrawSpritePart(cell->GetSprite(),
                       Rect{c.x + (c.width - m_IconWidth) / 2, c.y + (c.height - m_IconHeight) / 2,
                            m_IconWidth, m_IconHeight},
                       nullptr, 0);
    }
}
