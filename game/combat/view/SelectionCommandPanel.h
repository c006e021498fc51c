#pragma once
// The selection command panel in the top right corner of the battle's HUD,
// shown while ships are selected: the selection's stance buttons (the
// screen's selection row), the cloak box, the selected ships grouped per
// design ("Class Design (count)"), and, expanded, the weapon control panel
// for the design chosen in that list. Activating a design's line narrows
// the selection to its ships.
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CombatScreen;
class ImageButton;
class ShipBase;
class WeaponControlPanel;

class SelectionCommandPanel : public Panel {
public:
    static constexpr int32_t kWidth = 241;
    static constexpr int32_t kWeaponsWidth = 235;
    static constexpr int32_t kWeaponsHeight = 342;

    struct DesignEntry {
        std::string m_Caption;
        int32_t m_Design = 0;
        std::vector<ShipBase*> m_Ships;
    };

    explicit SelectionCommandPanel(CombatScreen* screen);
    ~SelectionCommandPanel() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void Draw() override;

    // The design list from the selection (the HUD bar's selection listener).
    void RefreshDesigns();
    // Every frame: each quarter second of battle time the groups and the cloak box.
    void Update();
    void ShowWeapons(bool show);
    bool AreWeaponsShown() const { return m_bExpanded; }
    void SetMode(int32_t mode) { m_Mode = mode; }

    const std::map<int32_t, DesignEntry>& GetDesigns() const { return m_Designs; }
    TextList& GetDesignList() { return m_List; }
    WeaponControlPanel& GetWeaponPanel() { return *m_pWeapons; }
    LabeledCheckbox& GetCloakBox() { return m_Cloak; }
    // The design of the list's current line; 0 for none.
    int32_t GetCurrentDesign() const;

private:
    void Layout();
    void UpdateCloak();
    const DesignEntry* CurrentEntry() const;

    CombatScreen* m_pScreen = nullptr;
    std::unique_ptr<WeaponControlPanel> m_pWeapons;
    float m_NextUpdate = 0.0f;
    LabeledCheckbox m_Cloak;
    std::map<int32_t, DesignEntry> m_Designs;
    TextList m_List;
    std::unique_ptr<ImageButton> m_pExpand;
    std::unique_ptr<ImageButton> m_pCollapse;
    int32_t m_Mode = 1;
    bool m_bExpanded = true;
    Rect m_StanceRow{0, 0, 0, 0};
};
