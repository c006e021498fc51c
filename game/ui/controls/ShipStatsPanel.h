#pragma once
// The key numbers of one ship design in the build and design screens: eight
// value rows (costs, armour, mass, range and speeds) on the left and the
// design's weapons in four turret rows (small, medium, large, special) on the
// right. Without a design it shows the title and "unavailable" only. A click
// on a weapon marks that weapon in its row alone and tells the parent
// (0, row, weapon key). Filling the values for a design belongs to the screens.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/ShipStatsTurretRow.h"
#include "game/ui/controls/TextLabel.h"

#include <cstdint>
#include <string>

class FrameStyle;
class ShipDesign;

// What the panel tells its parent after a weapon click.
struct ShipStatsNotification {
    int32_t m_Kind = 0;
    int32_t m_Row = 0;
    int32_t m_Key = 0;
};

class ShipStatsPanel : public Panel {
public:
    static constexpr int32_t kValueRows = 8;
    static constexpr int32_t kTurretRows = 4;
    static constexpr int32_t kTitleFontHeight = 22;
    static constexpr int32_t kMinTurretRowHeight = 22;
    static constexpr int32_t kIndent = 24;
    static constexpr int32_t kTurretIndent = 15;

    ShipStatsPanel(const float* borderColor, const float* fillColor, const float* bandColor);
    ~ShipStatsPanel() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredHeight(int32_t width) const override;

    // True: the title and the unavailable text only; false: the values and turrets.
    void Clear(bool unavailable);
    // The build screen's figures of a design (its owner's cost factors, the
    // speeds, the turret rows); null clears the panel.
    void ShowDesign(const ShipDesign* design);
    // The design's turn rate in whole degrees; 0 for a design flagged 1024.
    static int32_t TurnRateDegrees(const ShipDesign& design);
    // The unavailable text shows exactly while the panel's contents do not.
    void SetShown(bool shown);
    bool IsShown() const { return m_bShown; }
    // In turret row i (0-3) every weapon of the key is marked.
    void MarkWeapon(int32_t row, int32_t key);
    void ClearMarks();
    // "%d" in the number box beside the title.
    void SetNumber(int32_t number);

    TextLabel& GetValueRow(int32_t i) { return m_Values[i]; }
    ShipStatsTurretRow& GetTurretRow(int32_t i) { return m_Turrets[i]; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetUnavailable() { return m_Unavailable; }
    TextBox& GetTurretsTitle() { return m_TurretsTitle; }
    TextBox& GetNumber() { return m_Number; }
    int32_t GetValueColumnWidth() const { return m_ValueWidth; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    int32_t GetTurretRowHeight() const { return m_TurretRowHeight; }
    int32_t GetContentHeight() const { return m_ContentHeight; }

private:
    float m_Border[4];
    float m_FillColor[4];
    float m_Band[4];
    const FrameStyle& m_BorderFrame;
    const FrameStyle& m_FillFrame;
    TextBox m_Title;
    TextBox m_Number;
    TextBox m_Unavailable;
    TextLabel m_Values[kValueRows];
    TextBox m_TurretsTitle;
    ShipStatsTurretRow m_Turrets[kTurretRows];
    int32_t m_RowHeight = 0;
    int32_t m_ValueWidth = 0;
    int32_t m_TurretRowHeight = 0;
    int32_t m_ContentHeight = 0;
    bool m_bShown = false;
};

// The localized size of turret kinds 1, 2 and 3 (small, medium, large);
// empty when hidden or for any other kind.
std::string TurretSizeText(bool hidden, int32_t kind);
// The design list's icon: 3 for a locked design, else 1 for kind 2, 2 for
// kind 3 and 0 for any other.
int32_t DesignIconIndex(bool locked, int32_t kind);

// The panel's texts that the compact statistics show too.
enum ShipStatsText : int32_t {
    SHIPSTATS_TEXT_UNAVAILABLE = 0,
    SHIPSTATS_TEXT_CONCOST,
    SHIPSTATS_TEXT_SAVCOST,
    SHIPSTATS_TEXT_RANGE,
    SHIPSTATS_TEXT_ARMOR,
    SHIPSTATS_TEXT_SPEED,
    SHIPSTATS_TEXT_NODESPEED,
};
const char* GetShipStatsText(int32_t which);
