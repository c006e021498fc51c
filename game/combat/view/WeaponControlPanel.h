#pragma once
// The weapon control panel inside the selection command panel: for one ship
// design among the selected ships, its weapon banks as icons and three
// weapon groups. The player puts banks into groups (a bank is in at most
// one), sets a group's hold fire and only-my-target, switches single banks
// and fires a bank once; every change is one combat order for the selected
// ships of that design. The group masks and bank groups the panel writes
// into the local player's ships are display state of this machine.
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

class AppearanceSet;
class CombatScreen;
class ShipBase;
class Sprite;
class WeaponIconPanel;

// One weapon group's controls: select, hold fire, only my target.
class WeaponGroupButton : public Panel {
public:
    explicit WeaponGroupButton(int32_t index);
    ~WeaponGroupButton() override;

    void OnResize(const Rect& rect) override;
    // Its boxes' clicks go on to the group panel.
    bool OnNotify(Panel* sender, const void* data) override { return false; }
    void Draw() override;

    int32_t GetIndex() const { return m_Index; }
    LabeledCheckbox& GetSelectBox() { return m_Select; }
    LabeledCheckbox& GetHoldFireBox() { return m_HoldFire; }
    LabeledCheckbox& GetOnlyMyTargetBox() { return m_OnlyMyTarget; }
    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected);
    void SetHasBanks(bool has) { m_bHasBanks = has; }
    void SetCanFire(bool can) { m_bCanFire = can; }
    bool HasBanks() const { return m_bHasBanks; }
    bool CanFire() const { return m_bCanFire; }

private:
    int32_t m_Index = 0;
    LabeledCheckbox m_Select;
    LabeledCheckbox m_HoldFire;
    LabeledCheckbox m_OnlyMyTarget;
    bool m_bSelected = false;
    bool m_bHasBanks = false;
    bool m_bCanFire = false;
};

// What the group panel tells the weapon control panel.
struct WeaponGroupNotification {
    // 0 a group selected, 1 hold fire changed, 2 only-my-target changed, 3 all selected.
    int32_t m_Kind = 0;
    int32_t m_Group = 0;
    bool m_bValue = false;
};

class WeaponGroupPanel : public Panel {
public:
    WeaponGroupPanel();
    ~WeaponGroupPanel() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void Draw() override;

    // -1 every group, 0-2 that group alone; anything else does nothing.
    void SelectGroup(int32_t kind);
    // -1 while all are selected or none is, else the first selected group.
    int32_t GetSelectedGroup() const;
    WeaponGroupButton& GetButton(int32_t group) { return *m_pButtons[group]; }
    LabeledCheckbox& GetSelectAllBox() { return m_SelectAll; }

private:
    void Tell(int32_t kind, int32_t group, bool value);

    std::unique_ptr<Sprite> m_pBackground;
    std::unique_ptr<AppearanceSet> m_pSelectAllLook;
    LabeledCheckbox m_SelectAll;
    int32_t m_LastSingle = 0;
    std::unique_ptr<WeaponGroupButton> m_pButtons[3];
};

class WeaponControlPanel : public Panel {
public:
    explicit WeaponControlPanel(CombatScreen* screen);
    ~WeaponControlPanel() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void Draw() override;

    // The ships of one design (the selection panel's current item); none empties the panel.
    void SetShips(const std::vector<ShipBase*>& ships);
    // Every quarter second: what each group holds and whether some bank of
    // it on some ship can fire (guns left, not held).
    void RefreshGroups(const std::vector<ShipBase*>& ships);
    static bool GroupCanFire(const std::vector<ShipBase*>& ships, int32_t group);
    // A bank joins the selected group and leaves the other two.
    bool AddBankToSelectedGroup(int32_t section, int32_t bank);
    int32_t GetDesign() const { return m_Design; }
    const BankMask& GetGroupMask(int32_t group) const { return m_GroupMasks[group]; }
    WeaponGroupPanel& GetGroupPanel() { return *m_pGroupPanel; }
    WeaponIconPanel* GetIconPanel() const { return m_pIconPanel.get(); }
    // The banks an attack uses: the icon panel's highlight.
    bool GetHighlightMask(WeaponBankMask& out) const;

private:
    // The three masks into every selected ship of the design.
    void WriteMasksToShips(bool assignBanks);
    void ApplySelectedGroup();

    CombatScreen* m_pScreen = nullptr;
    std::unique_ptr<Sprite> m_pBackground;
    std::unique_ptr<WeaponGroupPanel> m_pGroupPanel;
    std::unique_ptr<WeaponIconPanel> m_pIconPanel;
    int32_t m_Design = 0;
    BankMask m_GroupMasks[3];
};
