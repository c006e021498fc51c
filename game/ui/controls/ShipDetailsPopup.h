#pragma once
// A small popup that describes one ship: its class and design name followed
// by the ship's status (its action, a destroyed section, how full its tanks,
// ore hold and prisoner hold are, how many of its biomissile launchers and
// shuttle bays still work), then the design's command, mission and
// engine sections under their section type names and the icons of its
// weapons with their names as tooltips. The fleet ship lists open it when
// the player presses the left button on a ship. It is the panel manager's
// popup: it closes when the manager closes popups (a click outside, another
// popup opening) and then deletes itself; it stays inside the root panel
// when the window shrinks. It does not follow later changes of the ship.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TooltipIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameStyle;
class ShipDesign;
class StarShip;

class ShipDetailsPopup : public Panel {
public:
    static constexpr int32_t kTitleFontHeight = 20;
    static constexpr int32_t kHeaderFontHeight = 20;
    static constexpr int32_t kColumnGap = 10;
    static constexpr int32_t kIconSize = 32;
    static constexpr int32_t kLineGap = 5;

    ShipDetailsPopup();
    ~ShipDetailsPopup() override;

    void Draw() override;
    void OnPopupClosed() override { DeleteSelfOnPopupClosed(); }
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override { KeepInsideParent(parentRect); }

    // False for a null design; otherwise fills the title, status, columns and icons.
    bool SetDesign(const ShipDesign* design, const std::string& status);
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetStatus() { return m_Status; }
    TextBox& GetHeader(int32_t type) { return m_Headers[size_t(type)]; }
    TextBox& GetValue(int32_t type) { return m_Values[size_t(type)]; }
    const std::vector<std::unique_ptr<TooltipIcon>>& GetWeaponIcons() const { return m_WeaponIcons; }
    // The width of section type i's column, 0 when the design has no such section.
    int32_t GetColumnWidth(int32_t type) const;

private:
    int32_t FirstLineHeight() const;

    const FrameStyle* m_pBorder = nullptr;
    const FrameStyle* m_pFill = nullptr;
    TextBox m_Title;
    TextBox m_Status;
    std::array<TextBox, 3> m_Headers;
    std::array<TextBox, 3> m_Values;
    std::vector<std::unique_ptr<TooltipIcon>> m_WeaponIcons;
};

// The ship's status as the popup's first line shows it after the title: each
// segment present as ", " and the segment; empty for a healthy ship.
std::string ShipStatusText(const StarShip* ship);
// Opens the popup of the ship at the point (nothing for a null ship).
void ShowShipStatusPopup(const StarShip* ship, const Point& position);
// Opens the popup of the design with the status text at the point, inside
// the root panel; a null design shows nothing. Returns the popup or null.
ShipDetailsPopup* ShowShipDetailsPopup(const Point& position, const ShipDesign* design,
                                       const std::string& status);
