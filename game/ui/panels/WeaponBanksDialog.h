#pragma once
// The design screen's weapon banks panel (200 x 400, in its side bar): the
// bank icons of the composed ship on its silhouette, one band per section
// slot, laid out by the one WeaponPanel. Outside group mode a click picks a
// bank (whose weapon the screen then lets the player choose); in group mode a
// click puts the bank into the group checked in the group selector. The arrow
// button at the title's right end, or a double click beside the icons,
// switches the mode. Every key is consumed.
//
// Notifications to the parents (WeaponBanksNotification): 0 an icon clicked
// outside group mode (row, index, button, whether the selection moved),
// 1 the hovered icon changed (row, -1 for none), 2 after a click that moved
// the selection, 3 a click assigned a group.
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/WeaponPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AppearanceSet;
class DefaultWeaponTable;
class SectionDictionary;
class TechTree;
class Weapon;
class WeaponDictionary;
class WeaponGroupSet;

struct WeaponBanksNotification {
    int32_t m_Kind = 0;
    int32_t m_Row = -1;
    int32_t m_Index = -1;
    int32_t m_Button = 0;
    bool m_bChanged = false;
};

// The three group buttons of group mode; exactly one is checked.
class WeaponGroupSelector : public Panel {
public:
    WeaponGroupSelector();
    ~WeaponGroupSelector() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void SetChecked(int32_t group);
    int32_t GetChecked() const { return m_Checked; }
    ImageButton& GetButton(int32_t group) { return *m_Buttons[group]; }
    // The buttons in the colours of their state and check (drawn by the owner).
    void DrawButtons(float alpha) const;

private:
    std::array<std::unique_ptr<ImageButton>, 3> m_Buttons;
    std::array<std::unique_ptr<AppearanceSet>, 3> m_Styles;
    int32_t m_Checked = 0;
};

class WeaponBanksDialog : public Panel {
public:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 400;
    static constexpr int32_t kTitleFontHeight = 22;

    WeaponBanksDialog(const SectionDictionary* sections, const WeaponDictionary* weapons,
                      const DefaultWeaponTable* defaults, const TechTree* techTree);
    ~WeaponBanksDialog() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    // Consumes every key; the design screen hears them first (a click on an
    // icon gives this panel the keyboard, and Escape must still leave).
    bool OnKey(const KeyEventData& data) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    void SelectIcon(int32_t row, int32_t index);
    WeaponPanel::BankIcon* GetSelectedIcon() const;
    int32_t GetSelectedRow() const { return m_SelectedRow; }
    int32_t GetSelectedIndex() const { return m_SelectedIndex; }
    void Clear();
    void SetMasks(const uint32_t masks[3]);
    const uint32_t* GetMasks() const { return m_Masks; }
    // Shows the row's entry (-1 none); the selection, masks and the row's groups reset.
    void ShowEntry(int32_t row, int32_t entry);
    void GetGroups(WeaponGroupSet& out) const;
    // Null puts every bank into group 0.
    void SetGroups(const WeaponGroupSet* groups);
    void GetRowWeapons(int32_t row, std::vector<const Weapon*>& out) const;
    void SetGroupMode(bool on);
    bool IsGroupMode() const { return m_bGroupMode; }

    WeaponPanel& GetWeaponPanel() { return *m_pWeaponPanel; }
    WeaponGroupSelector& GetGroupSelector() { return m_GroupSelector; }
    ImageButton& GetGroupOnButton() { return m_GroupOnButton; }
    ImageButton& GetGroupOffButton() { return m_GroupOffButton; }
    TextBox& GetTitle() { return m_Title; }
    // The rectangle an icon is drawn in: one smaller when pressed, one larger when hovered.
    Rect DrawRectOf(int32_t row, int32_t index) const;

private:
    void Notify(const WeaponBanksNotification& note);

    TextBox m_Title;
    Sprite m_IconBorder;
    Sprite m_UnknownIcon;
    std::unique_ptr<WeaponPanel> m_pWeaponPanel;
    uint32_t m_Masks[3] = {0, 0, 0};
    int32_t m_SelectedRow = -1;
    int32_t m_SelectedIndex = -1;
    int32_t m_HoveredRow = -1;
    int32_t m_HoveredIndex = -1;
    int32_t m_PressedRow = -1;
    int32_t m_PressedIndex = -1;
    ImageButton m_GroupOnButton;
    ImageButton m_GroupOffButton;
    bool m_bGroupMode = false;
    WeaponGroupSelector m_GroupSelector;
};

void RegisterWeaponBanksDialogLabels();
