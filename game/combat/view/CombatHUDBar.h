#pragma once
// The battle's heads-up controls: the fleet command panel in the top left
// corner, the selection command panel in the top right corner while ships
// are selected, and the screen bar along the bottom (the view switch, the options
// menu and the time left). The combat screen owns one, switches its mode
// with the view (1 tactical, 2 sensors, anything else hides it), hides it
// with the HUD and updates it once a frame. Clicks on the screen bar's main
// and menu buttons pass through to the screen.
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>

class CombatScreen;
class FleetCommandPanel;
class ScreenBar;
class SelectionCommandPanel;

class CombatHUDBar : public Panel {
public:
    explicit CombatHUDBar(CombatScreen* screen);
    ~CombatHUDBar() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_Mode; }
    // Once a frame: the bar display, and the reserves colours each battle second.
    void Update(double frameSeconds);

    FleetCommandPanel& GetFleetPanel() { return *m_pFleetPanel; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }
    SelectionCommandPanel& GetSelectionPanel() { return *m_pSelectionPanel; }
    // The seconds left of a battle with a time limit: FLT_MAX without one, never below 0.
    static float TimeLeft(float limit, float now);

private:
    class SelectionWatcher;
    // The panels as the mode, the observer test and the selection decide.
    void ShowPanels();

    CombatScreen* m_pScreen = nullptr;
    std::unique_ptr<SelectionWatcher> m_pWatcher;
    std::unique_ptr<FleetCommandPanel> m_pFleetPanel;
    std::unique_ptr<SelectionCommandPanel> m_pSelectionPanel;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    int32_t m_Mode = 0;
    float m_NextRefresh = 0.0f;
};
