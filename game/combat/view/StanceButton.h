#pragma once
// The stance buttons of the battle's HUD: one button per ship stance (0
// pursue, 1 aggressive, 2 standoff, 3 normal, 4 break off, 5 retreat), the
// row of six that a panel holds with its blink, and how the row's buttons
// are enabled and checked from the selection. Every stance button shares one
// appearance set, made with the first button and released with the last.
// The buttons draw nothing themselves: their panel calls DrawStanceButton.
#include "engine/ui/ImageButton.h"

#include <cstdint>
#include <memory>
#include <string>

class AppearanceSet;
class CombatSelection;
class Ship;
struct InputEvent;

constexpr int32_t kStanceCount = 6;

class StanceButton : public ImageButton {
public:
    explicit StanceButton(int32_t stance);
    ~StanceButton() override;

    int32_t GetStance() const { return m_Stance; }
    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool checked) { m_bChecked = checked; }
    const std::string& GetTooltip() const { return m_Tooltip; }
    void SetTooltip(const std::string& text) { m_Tooltip = text; }
    const Rect& GetIconRect() const { return m_IconRect; }

    void OnResize(const Rect& rect) override;
    // Its panel draws it (DrawStanceButton), with the row's blink.
    void Draw() override {}
    // A tooltip request shows the tooltip text.
    bool OnEvent(const InputEvent& event) override;

    // How many stance buttons hold the shared appearance now.
    static int32_t GetSharedUsers();

private:
    int32_t m_Stance = 0;
    bool m_bChecked = false;
    Rect m_IconRect{0, 0, 0, 0};
    std::string m_Tooltip;
};

// The blink that marks a change in a row: three on-off cycles of 0.1 s.
class StanceBlink {
public:
    static constexpr double kLength = 0.3;

    void Start(double now);
    void Stop() { m_bBlinking = false; }
    // Ends the blink after 0.3 s; true while it still runs, with the phase.
    bool Update(double now, bool& outPhaseOn);
    bool IsBlinking() const { return m_bBlinking; }

private:
    bool m_bBlinking = false;
    double m_Start = 0.0;
};

// The icon's colour: grey when disabled (state 1), BARCOLOR_COMBAT when not
// checked, BRIM_DEFAULT_COLOR when checked (black in a blink's off phase);
// alpha scales the colour's own.
void GetStanceIconColor(int32_t state, bool checked, bool blinking, bool phaseOn, float alpha, float out[4]);
// The button's appearance at its state, then its icon in that colour.
void DrawStanceButton(StanceButton& button, float alpha, bool blinking, bool phaseOn);
// The battle HUD's colours (BARCOLOR_COMBAT, BARCOLOR_COMBATBG of Data/globals.txt).
const float* GetCombatBarColour();
const float* GetCombatBarBackgroundColour();
// "<scope> <stance>": scope 0 the fleet, 1 the selection.
std::string MakeStanceTooltip(int32_t stance, int32_t scope);

// A toggle's look from the sprite table: layer 0 "<prefix>_ON_<state>", layer
// 1 "<prefix>_OFF_<state>" for idle, pressed, mouse-over and, when asked for,
// disabled. Null when the idle elements are missing (the stock box stands).
std::unique_ptr<AppearanceSet> MakeToggleLook(const std::string& prefix, bool withDisabled);
// The battle time from which the ship's drive may take it out of the battle;
// 0 for a ship that fails its retreat test.
float GetRetreatReadyTime(const Ship& ship);
// "m:ss" of a retreat countdown that ends at endTime; empty once it has ended
// or when none runs (0).
std::string FormatRetreatCountdown(float endTime, float now);

// A row of the six stance buttons, for the fleet (scope 0) or the selection (1).
class StanceButtonRow {
public:
    explicit StanceButtonRow(int32_t scope);

    StanceButton& GetButton(int32_t stance) { return *m_pButtons[stance]; }
    const StanceButton& GetButton(int32_t stance) const { return *m_pButtons[stance]; }
    StanceBlink& GetBlink() { return m_Blink; }
    int32_t GetScope() const { return m_Scope; }

    // The selection row: enabled with any selected ship (break off and
    // retreat when every selected ship may), checked for each stance a
    // selected ship has; a change of checks starts the blink.
    void RefreshFromSelection(const CombatSelection& selection, double now);
    // The fleet row: every stance but break off, retreat when the fleet may.
    void RefreshFleet(bool fleetMayRetreat);
    // The one checked button; the fleet row blinks when it becomes checked,
    // the selection row on any change.
    void SetCheckedStance(int32_t stance, double now);

private:
    // A button that becomes disabled stops the blink.
    void Enable(int32_t stance, bool enabled);

    int32_t m_Scope = 0;
    std::unique_ptr<StanceButton> m_pButtons[kStanceCount];
    StanceBlink m_Blink;
};
