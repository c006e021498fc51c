#pragma once
// The main screen's side panel of the selected star system, the top of the
// left column: the system's summary card over its three-piece frame, the
// abandon and slave buttons at the card's top right corner, and the colony's
// development controls at the bottom (or, while the colony is being
// abandoned, a button that cancels it). The panel reads the selection from
// the main screen at every refresh, lays out and forwards: clicks of its
// buttons and rate changes go on to the main screen, and a left double-click
// on the card asks the main screen (code 0) to centre the map on the system.
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "game/ui/panels/SystemInfo.h"
#include "game/ui/panels/SystemSummary.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>

class AppearanceSet;
class StrategyClient;

class SystemInfoPanel : public MainScreenSidePanel {
public:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kButtonSize = 28;
    // The sun moves by a fixed step each frame, whatever the frame's time.
    static constexpr float kSunStep = 0.033333335f;

    explicit SystemInfoPanel(StrategyClient& client);
    ~SystemInfoPanel() override;

    // The height fixed at construction: the card, the development rows and the margins.
    int32_t GetPreferredHeight() const { return m_Height; }
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return m_Height; }

    // The main screen's selected system again, then the card, the rows and the buttons.
    void Refresh() override;
    // Advances the card's sun.
    void Update() override;
    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    void UpdateButtons();
    // The local player's species keeps slaves and the system holds some of
    // the local player's.
    bool CanToggleSlaves() const;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    // Only the position counts: the size is the panel's own.
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    SystemSummary& GetSummary() { return m_Summary; }
    SystemInfo& GetInfo() { return m_Info; }
    ImageButton& GetAbandonButton() { return m_Abandon; }
    ImageButton& GetSlaveToggle() { return m_SlaveToggle; }
    LCRButton& GetCancelAbandonButton() { return m_CancelAbandon; }

private:
    StrategyClient& m_Client;
    SystemSummaryFrame m_Frame;
    int32_t m_Height = 0;
    SystemSummary m_Summary;
    SystemInfo m_Info;
    std::unique_ptr<AppearanceSet> m_pAbandonStyle;
    std::unique_ptr<AppearanceSet> m_pSlaveStyle;
    ImageButton m_Abandon;
    LCRButton m_CancelAbandon;
    ImageButton m_SlaveToggle;
    StarSystem* m_pSystem = nullptr;
};
