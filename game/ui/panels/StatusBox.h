#pragma once
// The translucent bar that the star map keeps in view: the current turn, the
// local player's gate traffic and capacity for players who use gates, and the
// rankings, diplomacy and intelligence buttons. The arrows under the bar fold
// out the player status list and fold it in again. The box is faint (0.3)
// while the cursor is elsewhere; the turn text and the gate figures stay
// opaque. The main screen makes one, lays it out from its preferred size and
// forwards the players toggle to it.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LayeredButton.h"
#include "game/ui/controls/FadedBox.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class PlayerStatusList;
class StrategyClient;

class StatusBox : public MainScreenSidePanel {
public:
    static constexpr float kAwayAlpha = 0.3f;
    static constexpr float kOverAlpha = 1.0f;
    static constexpr int32_t kTurnMargin = 20;
    static constexpr int32_t kGateIconSlot = 20;
    static constexpr int32_t kTurnFontHeight = 24;
    // The bar buttons, left to right.
    enum BarButton : int32_t { BUTTON_DIPLOMACY, BUTTON_INTEL, BUTTON_RANKINGS, BUTTON_COUNT };

    explicit StatusBox(StrategyClient& client);
    ~StatusBox() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // The list is read again from the game each time the screen's panels are.
    void Refresh() override;
    // Every frame: the players' rounds and turn times follow their turn states.
    void Update() override;

    // Wp, widened by as much as the list now needs beyond its width at Wp.
    int32_t GetPreferredWidth() const;
    // The bar and the soft bottom edge, and the list when expanded.
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    // Shows the arrow that fits and the list only when expanded; the box takes
    // its preferred height.
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_bExpanded; }

    // The fade the box draws with now: opaque while the cursor is inside.
    float GetFadeAlpha() const;
    // Whether the gate group is drawn for the local player, and the two texts
    // (traffic empty when none is used).
    bool ShowsGateGroup() const;
    std::string GetTrafficText() const;
    std::string GetCapacityText() const;
    std::string GetTurnText() const;

    PlayerStatusList& GetPlayerList() { return *m_pList; }
    LayeredButton& GetBarButton(int32_t which) { return m_Buttons[size_t(which)]; }
    ImageButton& GetExpandArrow() { return m_Expand; }
    ImageButton& GetCollapseArrow() { return m_Collapse; }
    int32_t GetBarHeight() const { return m_BarHeight; }
    const Rect& GetTurnRect() const { return m_TurnRect; }
    const Rect& GetGateIconRect() const { return m_IconRect; }
    const Rect& GetFadedRect() const { return m_FadedRect; }

private:
    StrategyClient& m_Client;
    Sprite m_Bar1Left, m_Bar1Right, m_Bar1Fill;
    Sprite m_Bar2Left, m_Bar2Right, m_Bar2Fill;
    int32_t m_BarHeight = 0;
    FadedBox m_Faded;
    int32_t m_EdgeHeight = 0;
    Font m_TurnFont;
    Font m_GateFont;
    int32_t m_TurnWidth = 0;
    Sprite m_GateIcon;
    int32_t m_NumberWidth = 0;
    ImageButton m_Expand;
    ImageButton m_Collapse;
    std::array<AppearanceSet, BUTTON_COUNT> m_Appearances;
    std::array<LayeredButton, BUTTON_COUNT> m_Buttons;
    int32_t m_ButtonSize = 0;
    std::unique_ptr<PlayerStatusList> m_pList;
    bool m_bExpanded = false;
    int32_t m_PreferredWidth = 0;
    int32_t m_ListWidthAtPreferred = 0;
    Rect m_TurnRect, m_IconRect, m_TrafficRect, m_CapacityRect, m_FadedRect;
};
