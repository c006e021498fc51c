#include "game/ui/controls/WeaponPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/client/ClientIconSet.h"

#include <cstdio>

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
int32_t s_Width = 0;
int32_t s_Height = 0;
int32_t s_IconTiny = 0;
int32_t s_IconSmall = 0;
int32_t s_IconMedium = 0;
int32_t s_IconLarge = 0;
GlobalConstEntry s_WidthEntry(&s_Width, "WEAPONPANEL_WIDTH", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_HeightEntry(&s_Height, "WEAPONPANEL_HEIGHT", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_TinyEntry(&s_IconTiny, "WEAPONPANEL_ICONSIZE_TINY", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SmallEntry(&s_IconSmall, "WEAPONPANEL_ICONSIZE_SMALL", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_MediumEntry(&s_IconMedium, "WEAPONPANEL_ICONSIZE_MEDIUM", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_LargeEntry(&s_IconLarge, "WEAPONPANEL_ICONSIZE_LARGE", ParseConstInt, kGlobalsFile);

// Group g is shown in band kBandOfGroup[g]: command on top, mission in the middle.
constexpr int32_t kGroupOfBand[WeaponPanel::kGroupCount] = {1, 0, 2};

bool Contains(const Rect& r, const Point& p)
{
    return p.x >= r.x && p.x <= r.x + r.width - 1 && p.y >= r.y && p.y <= r.y + r.height - 1;
}

void LoadWeaponIcon(Sprite& icon, const Weapon* weapon)
{
    icon.Clear();
    if (weapon && !weapon->m_IconFile.empty())
        icon.Load(weapon->m_IconFile, weapon->m_IconRect);
}

} // namespace

const int32_t& WEAPONPANEL_WIDTH = s_Width;
const int32_t& WEAPONPANEL_HEIGHT = s_Height;
const int32_t& WEAPONPANEL_ICONSIZE_TINY = s_IconTiny;
const int32_t& WEAPONPANEL_ICONSIZE_SMALL = s_IconSmall;
const int32_t& WEAPONPANEL_ICONSIZE_MEDIUM = s_IconMedium;
const int32_t& WEAPONPANEL_ICONSIZE_LARGE = s_IconLarge;

void RegisterWeaponPanelLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

WeaponPanel::WeaponPanel(const SectionDictionary* sections, const WeaponDictionary* weapons,
                         const DefaultWeaponTable* defaults, const TechTree* techTree,
                         const char* placementsFile)
    : m_pSections(sections), m_pWeapons(weapons), m_pDefaults(defaults), m_pTechTree(techTree),
      m_PlacementsFile(placementsFile ? placementsFile : WeaponIconPlacements::kFileName),
      m_pPlacements(std::make_unique<WeaponIconPlacements>())
{
    SetShipIcon(0, 0, false);
    m_pPlacements->Load(m_PlacementsFile.c_str());
    LayoutBankIcons(Rect{0, 0, GetWidth(), GetHeight()});
}

WeaponPanel::~WeaponPanel() = default;

int32_t WeaponPanel::GetWidth()
{
    return WEAPONPANEL_WIDTH;
}

int32_t WeaponPanel::GetHeight()
{
    return WEAPONPANEL_HEIGHT;
}

void WeaponPanel::SetShipIcon(int32_t species, int32_t shipClass, bool defence)
{
    if (species == m_Species && shipClass == m_ShipClass && defence == m_bDefence)
        return;
    m_Species = species;
    m_ShipClass = shipClass;
    m_bDefence = defence;
    const std::string name = defence ? std::string("FLEETMAN_SHIPICON_DEFENCE")
                                     : std::string("FLEETMAN_SHIPICON_") + ShipClassName(shipClass);
    m_Silhouette.Clear();
    LoadSpeciesSprite(&m_Silhouette, name.c_str(), species);
}

int32_t WeaponPanel::AddWeaponIcon(int32_t group, const std::string& sectionKey)
{
    if (group < 0 || group >= kGroupCount || !m_pSections)
        return -1;
    const SectionDictionary::Section* section = m_pSections->GetSection(sectionKey);
    if (!section)
        return -1;
    auto row = std::make_unique<BankRow>();
    row->m_pSection = section;
    for (const SectionBank& bank : section->m_Banks) {
        auto icon = std::make_unique<BankIcon>();
        icon->m_pBank = &bank;
        icon->m_pWeapon = ComputeBestWeapon(m_pWeapons, m_pDefaults, section->m_Species, m_pTechTree,
                                            bank.m_TurretClass, bank.m_TurretSize, true);
        LoadWeaponIcon(icon->m_Icon, icon->m_pWeapon);
        row->m_Icons.push_back(std::move(icon));
    }
    AssignPlacements(*row);
    const int32_t index = static_cast<int32_t>(m_Rows[group].size());
    m_Rows[group].push_back(std::move(row));
    LayoutBankIcons(m_Rect);
    return index;
}

void WeaponPanel::AssignPlacements(BankRow& row)
{
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    int32_t x = 1;
    int32_t y = 1;
    const SectionDictionary::Section* section = row.m_pSection;
    for (size_t i = 0; i < row.m_Icons.size(); ++i) {
        BankIcon& icon = *row.m_Icons[i];
        icon.m_Placement = section ? m_pPlacements->GetPlacement(section->m_Species, section->m_Name,
                                                                 static_cast<int32_t>(i))
                                   : WeaponIconPlacement::Unset();
        if (!icon.m_Placement.IsUnset())
            continue; // a stored place leaves the grid where it is
        icon.m_Placement = WeaponIconPlacement{x, y, 32, 32};
        if (width < x + 65) {
            x = 1;
            // Each group has a third of the panel: wrap to the band's top.
            y = height / 3 < y + 65 ? 1 : y + 33;
        } else {
            x += 33;
        }
    }
}

bool WeaponPanel::RescaleIcon(BankIcon& icon) const
{
    const int32_t sizeClass = icon.m_pBank ? icon.m_pBank->m_TurretSize : 1;
    int32_t side = WEAPONPANEL_ICONSIZE_SMALL;
    if (sizeClass == 0)
        side = WEAPONPANEL_ICONSIZE_TINY;
    else if (sizeClass == 2)
        side = WEAPONPANEL_ICONSIZE_MEDIUM;
    else if (sizeClass == 3)
        side = WEAPONPANEL_ICONSIZE_LARGE;
    WeaponIconPlacement& p = icon.m_Placement;
    if (p.m_Width == side && p.m_Height == side)
        return false;
    p.m_Left += p.m_Width / 2 - side / 2;
    p.m_Top += p.m_Height / 2 - side / 2;
    p.m_Width = side;
    p.m_Height = side;
    return true;
}

void WeaponPanel::LayoutBankIcons(const Rect& rect)
{
    m_Rect = rect;
    const int32_t band = rect.height / 3;
    for (int32_t i = 0; i < kGroupCount; ++i) {
        for (const std::unique_ptr<BankRow>& row : m_Rows[kGroupOfBand[i]]) {
            row->m_Rect = Rect{rect.x, rect.y + i * band, rect.width, band};
            bool rescaled = false;
            for (const std::unique_ptr<BankIcon>& icon : row->m_Icons) {
                rescaled |= RescaleIcon(*icon);
                const WeaponIconPlacement& p = icon->m_Placement;
                icon->m_ScreenRect =
                    Rect{row->m_Rect.x + p.m_Left, row->m_Rect.y + p.m_Top, p.m_Width, p.m_Height};
            }
            if (rescaled && row->m_pSection)
                LogDebug("WeaponPanel: Rescaling bank icon placements for %s (%s).\n",
                         row->m_pSection->m_DisplayName.c_str(), SpeciesName(row->m_pSection->m_Species));
        }
    }
}

int32_t WeaponPanel::FindRow(int32_t group, const std::string& sectionKey) const
{
    if (group < 0 || group >= kGroupCount)
        return -1;
    for (size_t i = 0; i < m_Rows[group].size(); ++i) {
        const SectionDictionary::Section* section = m_Rows[group][i]->m_pSection;
        if (section && section->m_FilePath == sectionKey)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void WeaponPanel::SetGroupSelection(int32_t group, int32_t row)
{
    if (group >= 0 && group < kGroupCount)
        m_Selected[group] = row;
}

int32_t WeaponPanel::GetGroupSelection(int32_t group) const
{
    return group >= 0 && group < kGroupCount ? m_Selected[group] : -1;
}

WeaponPanel::BankRow* WeaponPanel::GetSelectedRow(int32_t group) const
{
    if (group < 0 || group >= kGroupCount)
        return nullptr;
    const int32_t row = m_Selected[group];
    if (row < 0 || row >= static_cast<int32_t>(m_Rows[group].size()))
        return nullptr;
    return m_Rows[group][static_cast<size_t>(row)].get();
}

WeaponPanel::BankIcon* WeaponPanel::GetIcon(int32_t group, int32_t index) const
{
    BankRow* row = GetSelectedRow(group);
    if (!row || index < 0 || index >= static_cast<int32_t>(row->m_Icons.size()))
        return nullptr;
    return row->m_Icons[static_cast<size_t>(index)].get();
}

int32_t WeaponPanel::GetIconCount(int32_t group) const
{
    BankRow* row = GetSelectedRow(group);
    return row ? static_cast<int32_t>(row->m_Icons.size()) : 0;
}

int32_t WeaponPanel::GetRowCount(int32_t group) const
{
    return group >= 0 && group < kGroupCount ? static_cast<int32_t>(m_Rows[group].size()) : 0;
}

bool WeaponPanel::HitTest(const Point& point, int32_t& outGroup, int32_t& outIcon) const
{
    outGroup = -1;
    outIcon = -1;
    if (!Contains(m_Rect, point))
        return false;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const BankRow* row = GetSelectedRow(g);
        if (!row)
            continue;
        for (size_t i = 0; i < row->m_Icons.size(); ++i) {
            if (Contains(row->m_Icons[i]->m_ScreenRect, point)) {
                outGroup = g;
                outIcon = static_cast<int32_t>(i);
                return true;
            }
        }
    }
    return false;
}

void WeaponPanel::ClearHighlights()
{
    HighlightWeapon(nullptr);
}

void WeaponPanel::HighlightWeapon(const Weapon* weapon)
{
    for (int32_t g = 0; g < kGroupCount; ++g) {
        if (BankRow* row = GetSelectedRow(g)) {
            for (const std::unique_ptr<BankIcon>& icon : row->m_Icons)
                icon->m_bHighlighted = weapon && icon->m_pWeapon == weapon;
        }
    }
}

void WeaponPanel::GetHighlightMask(uint32_t outMasks[kGroupCount]) const
{
    for (int32_t g = 0; g < kGroupCount; ++g) {
        outMasks[g] = 0;
        const BankRow* row = GetSelectedRow(g);
        for (size_t j = 0; row && j < row->m_Icons.size() && j < 32; ++j) {
            if (row->m_Icons[j]->m_bHighlighted)
                outMasks[g] |= 1u << j;
        }
    }
}

void WeaponPanel::GetTargetableMask(uint32_t outMasks[kGroupCount]) const
{
    constexpr uint8_t kAiming = FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        outMasks[g] = 0;
        const BankRow* row = GetSelectedRow(g);
        for (size_t j = 0; row && j < row->m_Icons.size() && j < 32; ++j) {
            const Weapon* weapon = row->m_Icons[j]->m_pWeapon;
            if (weapon && (weapon->m_FireControl & kAiming) && !(weapon->m_FireControl & FC_EXPLICIT_TARGET))
                outMasks[g] |= 1u << j;
        }
    }
}

void WeaponPanel::DrawGroupNumbers(float alpha) const
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const float white[4] = {1.0f, 1.0f, 1.0f, alpha};
    const TextAlign align(2, 0);
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const BankRow* row = GetSelectedRow(g);
        if (!row)
            continue;
        for (const std::unique_ptr<BankIcon>& icon : row->m_Icons) {
            if (!icon->m_pWeapon || (icon->m_pWeapon->m_FireControl2 & FC2_CONTROLLABLE) == 0)
                continue;
            char text[32];
            std::snprintf(text, sizeof(text), "%d", icon->m_Group + 1);
            resources->GetDefaultFont().DrawText(text, icon->m_ScreenRect, &align, white, true);
        }
    }
}

void WeaponPanel::DrawSilhouette(float alpha) const
{
    if (m_Silhouette.IsEmpty())
        return;
    const int32_t* source = m_Silhouette.GetRect();
    Rect fitted{0, 0, source[2], source[3]};
    FitRectAspect(fitted, m_Rect);
    fitted = CenterRectIn(fitted, m_Rect);
    const float colour[4] = {0.5f, 0.5f, 0.5f, alpha};
    m_Silhouette.Draw(fitted, colour, 0);
}

void WeaponPanel::Clear()
{
    for (int32_t g = 0; g < kGroupCount; ++g) {
        m_Rows[g].clear();
        m_Selected[g] = -1;
    }
}

bool WeaponPanel::SavePlacements()
{
    for (int32_t g = 0; g < kGroupCount; ++g) {
        for (const std::unique_ptr<BankRow>& row : m_Rows[g]) {
            if (!row->m_pSection)
                continue;
            for (size_t j = 0; j < row->m_Icons.size(); ++j)
                m_pPlacements->GetPlacement(row->m_pSection->m_Species, row->m_pSection->m_Name,
                                            static_cast<int32_t>(j)) = row->m_Icons[j]->m_Placement;
        }
    }
    return m_pPlacements->Save(m_PlacementsFile.c_str());
}

bool BankIconSelectable(const WeaponPanel::BankIcon& icon)
{
    // Hidden weapons (point defence and the like) are never picked by hand.
    return !icon.m_pWeapon || !icon.m_pWeapon->IsHidden();
}
