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

class AppearanceSet;
class CombatScreen;
class ImageButton;
class ShipBase;
class Sprite;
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
    // The end of the selection's retreat countdown in battle seconds; 0 for none.
    void SetRetreatEndTime(float time) { m_RetreatEndTime = time; }
    float GetRetreatEndTime() const { return m_RetreatEndTime; }
    std::string GetRetreatCountdown() const;
    float GetCloakTime() const { return m_CloakTime; }
    float GetPhaseTime() const { return m_PhaseTime; }
    float GetIntangTime() const { return m_IntangTime; }
    // A selected ship is changing its cloak: the cloak box blinks.
    bool IsTransitionBlinking() const { return m_bTransitionBlink; }
    // The text under the cloak box: the phase time left, else the longer of
    // the cloak and intangibility times left; empty when none is left.
    std::string GetTimerText(bool& outPhase) const;
    // The frame's step of the cloak box at that clock time: hidden without a
    // ship that can cloak or phase out, and in the off phases of the blink.
    void UpdateCloakBox(double now);

private:
    void Layout();
    // The quarter second's timers, the retreat countdown and the cloak box.
    void UpdateTimers();
    const DesignEntry* CurrentEntry() const;

    CombatScreen* m_pScreen = nullptr;
    std::unique_ptr<WeaponControlPanel> m_pWeapons;
    std::unique_ptr<Sprite> m_pFill;
    std::unique_ptr<Sprite> m_pFooter;
    float m_NextUpdate = 0.0f;
    float m_RetreatEndTime = 0.0f;
    float m_CloakTime = 0.0f;
    float m_PhaseTime = 0.0f;
    float m_IntangTime = 0.0f;
    bool m_bAnyCloakable = false;
    bool m_bInTransition = false;
    bool m_bTransitionBlink = false;
    double m_BlinkStart = 0.0;
    std::unique_ptr<AppearanceSet> m_pCloakLook;
    LabeledCheckbox m_Cloak;
    std::map<int32_t, DesignEntry> m_Designs;
    TextList m_List;
    std::unique_ptr<ImageButton> m_pExpand;
    std::unique_ptr<ImageButton> m_pCollapse;
    int32_t m_Mode = 1;
    bool m_bExpanded = true;
    Rect m_StanceRow{0, 0, 0, 0};
};
