#pragma once
// The bar of three buttons under the empire panel of the main screen's left
// column: research, design and build, over a vertical three-piece bar. The
// bar handles none of their clicks: they travel on to the main screen, which
// runs the matching command. The build button is enabled only while the
// selected system is the local player's.
//
// PlaceDesignBuildButton gives a button that switches between the design and
// build captions one width for both.
#include "engine/render/Sprite.h"
#include "engine/ui/LCRButton.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>

class SysInfoButtonBar : public MainScreenSidePanel {
public:
    enum ButtonIndex : int32_t { BUTTON_RESEARCH = 0, BUTTON_DESIGN = 1, BUTTON_BUILD = 2, BUTTON_COUNT = 3 };
    static constexpr int32_t kWidth = 300;

    SysInfoButtonBar();
    ~SysInfoButtonBar() override;

    // The research button's height and the margins above and below it.
    int32_t GetPreferredHeight() const { return m_BarHeight; }
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return m_BarHeight; }

    // Whether the selected system is the local player's: the build button follows it.
    void SetOwnedSystem(bool owned);
    bool IsOwnedSystem() const { return m_bOwned; }
    // The main screen's selection again.
    void Refresh() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;

    LCRButton& GetButton(int32_t index) { return m_Buttons[index]; }
    // The index of the bar's button, or -1 for another panel.
    int32_t IndexOf(const Panel* panel) const;
    const Rect& GetBarRect() const { return m_BarRect; }

private:
    Sprite m_Top;
    Sprite m_Fill;
    Sprite m_Bottom;
    int32_t m_BarHeight = 0;
    int32_t m_ButtonHeight = 0;
    Rect m_BarRect{0, 0, 0, 0};
    LCRButton m_Buttons[BUTTON_COUNT];
    bool m_bOwned = false;
};

// At the rectangle's top right: as wide as the wider of the design and build
// captions on the tab button style plus the style's right piece, at the
// style's height. Nothing for a null button.
void PlaceDesignBuildButton(LCRButton* button, const Rect& rect);
// The bar's design and build captions (SYSINFO_BTN_DESIGN, SYSINFO_BTN_BUILD).
const char* GetSysInfoDesignCaption();
const char* GetSysInfoBuildCaption();
