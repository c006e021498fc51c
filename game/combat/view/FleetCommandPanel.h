#pragma once
// The fleet command panel in the top left corner of the battle's HUD: the
// battle's location (a planet's name with its bar display, or deep space),
// the fleet-wide stance buttons of the local player (no break-off button:
// a fleet never breaks off), the fleet's hold-fire box, and the reserves
// queue in an area the arrows open and close. The stance buttons are the
// screen's fleet row; the panel places and draws them. Orders go through
// the screen, which submits them as combat commands.
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>

class AppearanceSet;
class CombatScreen;
class ImageButton;
class ReservesQueuePanel;
class Sprite;

// Eight bars that wander between bounds taken from a planet's value:
// heights and targets in percent, each bar stepping one unit per period.
class PlanetBarDisplay {
public:
    static constexpr int32_t kBarCount = 8;
    // The longest time one step accounts for.
    static constexpr double kMaxStep = 0.033;

    // The seed starts the bars' generator; the periods come from it too.
    explicit PlanetBarDisplay(uint32_t seed);

    // Bounds from value / maximum (no owner or no maximum: 5 and 5).
    void SetBounds(bool owned, float value, float maximum);
    // Advances the bars by the seconds (capped at kMaxStep).
    void Step(double seconds);
    int32_t GetHeight(int32_t bar) const { return m_Bars[bar].m_Height; }
    int32_t GetLower() const { return m_Lower; }
    int32_t GetUpper() const { return m_Upper; }
    float* GetColour() { return m_Colour; }
    void Draw(const Rect& rect, float alpha) const;

private:
    int32_t NextTarget();

    struct Bar {
        int32_t m_Height = 5;
        int32_t m_Target = 5;
        double m_Accumulated = 0.0;
        double m_Period = 0.1;
    };
    uint32_t m_State = 0;
    Bar m_Bars[kBarCount];
    int32_t m_Lower = 5;
    int32_t m_Upper = 5;
    float m_Colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
};

class FleetCommandPanel : public Panel {
public:
    static constexpr int32_t kWidth = 372;
    static constexpr int32_t kHeaderHeight = 72;
    static constexpr int32_t kFooterHeight = 18;

    explicit FleetCommandPanel(CombatScreen* screen);
    ~FleetCommandPanel() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // Made once by the HUD bar when the local player has forces.
    void CreateReservesList();
    void DropReservesList();
    ReservesQueuePanel* GetReservesList() const { return m_pReserves.get(); }
    void ShowReserves(bool show);
    bool AreReservesShown() const;
    void SetMaxHeight(int32_t height) { m_MaxHeight = height; }
    // The bar display's frame step (from the HUD bar).
    void StepBars(double seconds);
    PlanetBarDisplay* GetBars() const { return m_pBars.get(); }
    LabeledCheckbox& GetHoldFireBox() { return m_HoldFire; }
    const std::string& GetLocation() const { return m_Location; }
    const Rect& GetBarsRect() const { return m_BarsRect; }
    // The end of the fleet's retreat countdown in battle seconds; 0 for none.
    void SetRetreatEndTime(float time) { m_RetreatEndTime = time; }
    float GetRetreatEndTime() const { return m_RetreatEndTime; }
    // "m:ss" while the countdown runs, else empty.
    std::string GetRetreatCountdown() const;
    LabeledCheckbox& GetRallyBox() { return m_Rally; }
    // The rally box shows whether the local player's rally point stands.
    void RefreshRally();

private:
    void Layout();
    void ToggleRally();

    CombatScreen* m_pScreen = nullptr;
    int32_t m_MaxHeight = INT32_MAX;
    std::string m_Location;
    std::unique_ptr<PlanetBarDisplay> m_pBars;
    std::unique_ptr<Sprite> m_pHeader;
    std::unique_ptr<Sprite> m_pFill;
    std::unique_ptr<Sprite> m_pFooter;
    std::unique_ptr<AppearanceSet> m_pHoldFireLook;
    LabeledCheckbox m_HoldFire;
    std::unique_ptr<AppearanceSet> m_pRallyLook;
    LabeledCheckbox m_Rally;
    float m_RetreatEndTime = 0.0f;
    std::unique_ptr<ReservesQueuePanel> m_pReserves;
    std::unique_ptr<ImageButton> m_pExpand;
    std::unique_ptr<ImageButton> m_pCollapse;
    Rect m_TitleRect{0, 0, 0, 0};
    Rect m_LocationRect{0, 0, 0, 0};
    Rect m_BarsRect{0, 0, 0, 0};
    bool m_bReservesOpen = true;
    float m_PlanetMaximum = 0.0f;
};
