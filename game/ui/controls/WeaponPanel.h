#pragma once
// The weapon banks of one ship as small square icons on its silhouette, in
// three bands, one per section slot: the command section on top, the mission
// section in the middle, the engine at the bottom. Not a panel: its owner
// (the battle's weapon icon panel, the design screen's weapon banks dialog)
// gives it a rectangle, draws the icons and forwards mouse points for hit
// tests. Where an icon sits inside its band comes from the placement table;
// banks the table does not place are put on a grid.
//
// Rows are kept once made: showing another ship with the same section
// reuses its row. Rows and icons are owned by the panel, so pointers to
// them stay valid until Clear or the panel goes.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/defs/SectionDictionary.h"
#include "game/ui/controls/WeaponIconPlacements.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DefaultWeaponTable;
class TechTree;
class Weapon;
class WeaponDictionary;

// Panel and icon sizes (Data/globals.txt).
extern const int32_t& WEAPONPANEL_WIDTH;
extern const int32_t& WEAPONPANEL_HEIGHT;
extern const int32_t& WEAPONPANEL_ICONSIZE_TINY;
extern const int32_t& WEAPONPANEL_ICONSIZE_SMALL;
extern const int32_t& WEAPONPANEL_ICONSIZE_MEDIUM;
extern const int32_t& WEAPONPANEL_ICONSIZE_LARGE;

class WeaponPanel {
public:
    static constexpr int32_t kGroupCount = 3;

    struct BankIcon {
        const SectionBank* m_pBank = nullptr;
        // Relative to the row's band; what the table holds.
        WeaponIconPlacement m_Placement;
        // The placement moved by the band's origin: what hit tests and drawing use.
        Rect m_ScreenRect;
        const Weapon* m_pWeapon = nullptr;
        Sprite m_Icon;
        // The weapon group (0-2) the bank belongs to; set by the owners.
        int32_t m_Group = 0;
        // Kept by the battle's weapon icon panel from the ship's bank.
        bool m_bDestroyed = false;
        float m_Readiness = 1.0f; // 1 ready
        bool m_bHasSolution = false;
        bool m_bToggleable = false;
        bool m_bSwitchedOn = false;
        bool m_bManualFire = false;
        // The weapon is armed for manual fire.
        bool m_bHighlighted = false;
    };

    struct BankRow {
        const SectionDictionary::Section* m_pSection = nullptr;
        Rect m_Rect;
        std::vector<std::unique_ptr<BankIcon>> m_Icons;
    };

    // The dictionaries choose each bank's weapon; the tech tree may be null
    // (every bank then shows its default weapon). Loads the placement table.
    WeaponPanel(const SectionDictionary* sections, const WeaponDictionary* weapons,
                const DefaultWeaponTable* defaults, const TechTree* techTree,
                const char* placementsFile = WeaponIconPlacements::kFileName);
    ~WeaponPanel();
    WeaponPanel(const WeaponPanel&) = delete;
    WeaponPanel& operator=(const WeaponPanel&) = delete;

    // Loads the silhouette when any of the three differs from what is shown.
    void SetShipIcon(int32_t species, int32_t shipClass, bool defence);
    // A row for the section (by its dictionary key) in group 0-2: one icon per
    // bank with its best weapon, placed, then the panel laid out again. The
    // new row's index, or -1 for an unknown section or group.
    int32_t AddWeaponIcon(int32_t group, const std::string& sectionKey);
    // Each icon takes the table's placement; unplaced ones go on the grid.
    void AssignPlacements(BankRow& row);
    void LayoutBankIcons(const Rect& rect);
    // The side the bank's size class gives; re-centres the icon on it. True
    // when the icon changed.
    bool RescaleIcon(BankIcon& icon) const;

    // The first row of the group whose section key equals the text exactly; -1 for none.
    int32_t FindRow(int32_t group, const std::string& sectionKey) const;
    void SetGroupSelection(int32_t group, int32_t row);
    int32_t GetGroupSelection(int32_t group) const;
    BankRow* GetSelectedRow(int32_t group) const;
    // Icon of the selected row of the group; null when there is none.
    BankIcon* GetIcon(int32_t group, int32_t index) const;
    int32_t GetIconCount(int32_t group) const;
    int32_t GetRowCount(int32_t group) const;
    // The icon under the point among the selected rows, inclusive of the
    // last pixel; -1, -1 and false when none.
    bool HitTest(const Point& point, int32_t& outGroup, int32_t& outIcon) const;

    void ClearHighlights();
    // Highlights every icon of the selected rows that shows the weapon.
    void HighlightWeapon(const Weapon* weapon);
    // Bit j of mask g: icon j of group g's shown row is highlighted.
    void GetHighlightMask(uint32_t outMasks[kGroupCount]) const;
    // Bit j of mask g: icon j's weapon aims by sight, range or the player's
    // pick, and not only at targets the player names.
    void GetTargetableMask(uint32_t outMasks[kGroupCount]) const;
    // Each controllable icon's group number plus one at its top right.
    void DrawGroupNumbers(float alpha) const;
    void DrawSilhouette(float alpha) const;
    // Every row goes; selections -1.
    void Clear();
    // Writes every icon's placement into the table, then the table's file.
    bool SavePlacements();

    static int32_t GetWidth();
    static int32_t GetHeight();
    const Rect& GetRect() const { return m_Rect; }
    WeaponIconPlacements& GetPlacements() { return *m_pPlacements; }
    const Sprite& GetSilhouette() const { return m_Silhouette; }

private:
    const SectionDictionary* m_pSections = nullptr;
    const WeaponDictionary* m_pWeapons = nullptr;
    const DefaultWeaponTable* m_pDefaults = nullptr;
    const TechTree* m_pTechTree = nullptr;
    std::string m_PlacementsFile;
    int32_t m_Species = -1;
    int32_t m_ShipClass = -1;
    bool m_bDefence = false;
    Sprite m_Silhouette;
    std::unique_ptr<WeaponIconPlacements> m_pPlacements;
    Rect m_Rect;
    std::vector<std::unique_ptr<BankRow>> m_Rows[kGroupCount];
    int32_t m_Selected[kGroupCount] = {-1, -1, -1};
};

// False when the weapon is kept off the selectable banks (its bank flag 4);
// true without a weapon.
bool BankIconSelectable(const WeaponPanel::BankIcon& icon);

void RegisterWeaponPanelLabels();
