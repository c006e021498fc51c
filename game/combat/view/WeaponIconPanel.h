#pragma once
// The weapon banks of the chosen ship design in the battle's HUD: the weapon
// panel's icons on the silhouette, each in a border that tells its state
// (charging, firing solution, destroyed, disabled), dimmed when it is not in
// the current group's selection of banks. The player arms a manually fired
// weapon, switches a toggled one and adds banks to the group by clicking;
// the parent hears of each as a notification (kind, group, icon):
// 0 group membership changed, 1 icon added to the group, 2 plain click,
// 3 toggle switched, 4 manual fire armed or disarmed.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "game/ui/controls/WeaponPanel.h"

#include <cstdint>
#include <memory>

class DefaultWeaponTable;
class SectionDictionary;
class ShipBase;
class TechTree;
class WeaponDictionary;

class WeaponIconPanel : public Panel {
public:
    struct Notification {
        int32_t m_Kind = 0;
        int32_t m_Group = -1;
        int32_t m_Icon = -1;
    };

    WeaponIconPanel(const SectionDictionary* sections, const WeaponDictionary* weapons,
                    const DefaultWeaponTable* defaults, const TechTree* techTree,
                    const char* placementsFile = WeaponIconPlacements::kFileName);
    ~WeaponIconPanel() override;

    void OnResize(const Rect& rect) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnEvent(const InputEvent& event) override;
    void Draw() override;

    // Shows the ship's banks (null: none), every icon in its group's mask
    // except the riders' launchers.
    void RebuildForShip(const ShipBase* ship);
    // Each icon's state from its bank.
    void RefreshFromShip(const ShipBase* ship);
    void SetGroupValue(const uint32_t masks[3], int32_t value);
    // The layout's selection per group, limited to the icons of the group's mask.
    void GetSelectedMasks(uint32_t outMasks[3]) const;
    uint32_t GetGroupMask(int32_t group) const { return group >= 0 && group < 3 ? m_GroupMasks[group] : 0; }
    void SetGroupMask(int32_t group, uint32_t mask);

    WeaponPanel& GetLayout() { return *m_pLayout; }
    bool IsFireMode() const { return m_bFireMode; }
    void SetFireMode(bool on) { m_bFireMode = on; }
    int32_t GetHoveredGroup() const { return m_HoveredGroup; }
    int32_t GetHoveredIcon() const { return m_HoveredIcon; }
    // Alpha multiplying every colour drawn.
    void SetAlpha(float alpha) { m_Alpha = alpha; }

    // An icon without a weapon, or with one that cannot be worked by hand.
    static bool IsDisabled(const WeaponPanel::BankIcon& icon);
    // The tooltip text of the icon: the weapon's name and what a click does.
    static std::string TooltipText(const WeaponPanel::BankIcon& icon);

private:
    void DrawIcon(const WeaponPanel::BankIcon& icon, int32_t group, int32_t index) const;
    void Notify(int32_t kind, int32_t group, int32_t icon);

    std::unique_ptr<Sprite> m_pUnknown;
    std::unique_ptr<Sprite> m_pDestroyed;
    std::unique_ptr<Sprite> m_pBorder;
    std::unique_ptr<Sprite> m_pToggle;
    std::unique_ptr<WeaponPanel> m_pLayout;
    int32_t m_LastClickedGroup = -1;
    int32_t m_LastClickedIcon = -1;
    uint32_t m_GroupMasks[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int32_t m_PressedGroup = -1;
    int32_t m_PressedIcon = -1;
    int32_t m_HoveredGroup = -1;
    int32_t m_HoveredIcon = -1;
    bool m_bFireMode = false;
    float m_Alpha = 1.0f;
};

void RegisterWeaponIconPanelLabels();
