#pragma once
// The children of the main strategy screen that are still empty panels: the
// screen makes, attaches, lays out and forwards to each of them already, and
// the panels fill in when their own code is built. Each comment names the part
// of the game that builds it. They draw nothing and take no input.
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"

#include <cstdint>

class StrategyEvent;

// A side panel with the preferred size the screen's layout asks of it.
class MainScreenSidePanel : public Panel {
public:
    MainScreenSidePanel(int32_t preferredWidth, int32_t preferredHeight)
        : m_PreferredWidth(preferredWidth), m_PreferredHeight(preferredHeight)
    {
        SetMouseTransparent(true);
    }
    int32_t GetPreferredWidth() const { return m_PreferredWidth; }
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return m_PreferredHeight; }
    int32_t GetPreferredHeight() const { return m_PreferredHeight; }
    // The per-frame step and the refresh from the game state; empty until built.
    virtual void Update() {}
    virtual void Refresh() {}

private:
    int32_t m_PreferredWidth;
    int32_t m_PreferredHeight;
};

// The strategy panels fill these in.
class SystemInfoPanel : public MainScreenSidePanel {
public:
    SystemInfoPanel() : MainScreenSidePanel(300, 260) {}
};
class SystemButtonBar : public MainScreenSidePanel {
public:
    SystemButtonBar() : MainScreenSidePanel(300, 36) {}
    void SetOwnedSystem(bool owned) { m_bOwned = owned; }
    bool IsOwnedSystem() const { return m_bOwned; }

private:
    bool m_bOwned = false;
};
class FleetInfoPanel : public MainScreenSidePanel {
public:
    FleetInfoPanel() : MainScreenSidePanel(300, 200) {}
    // The height the panel leaves free at the screen's bottom.
    void SetBottomHeight(int32_t height) { m_BottomHeight = height; }
    int32_t GetBottomHeight() const { return m_BottomHeight; }

private:
    int32_t m_BottomHeight = 0;
};
class EmpireInfoPanel : public MainScreenSidePanel {
public:
    EmpireInfoPanel() : MainScreenSidePanel(300, 96) {}
};
class StatusBox : public MainScreenSidePanel {
public:
    StatusBox() : MainScreenSidePanel(220, 64) {}
};
class EventTicker : public MainScreenSidePanel {
public:
    EventTicker() : MainScreenSidePanel(0, 0) {}
    void SetTurn(int32_t turn) { m_Turn = turn; }
    int32_t GetTurn() const { return m_Turn; }

private:
    int32_t m_Turn = 0;
};
class EventsPanel : public MainScreenSidePanel {
public:
    EventsPanel() : MainScreenSidePanel(320, 400) {}
};
class BuildQueue : public MainScreenSidePanel {
public:
    BuildQueue() : MainScreenSidePanel(0, 0) {}
};
class StatisticsPage : public MainScreenSidePanel {
public:
    StatisticsPage() : MainScreenSidePanel(280, 200) {}
};
class RankingsPanel : public MainScreenSidePanel {
public:
    RankingsPanel() : MainScreenSidePanel(400, 300) {}
};
class ObjectivesPanel : public MainScreenSidePanel {
public:
    ObjectivesPanel() : MainScreenSidePanel(400, 300) {}
    bool HasNewObjectives() const { return false; }
};
class PagedTextPanel : public MainScreenSidePanel {
public:
    PagedTextPanel() : MainScreenSidePanel(0, 0) {}
};
class SlaveManagerPanel : public MainScreenSidePanel {
public:
    SlaveManagerPanel() : MainScreenSidePanel(360, 240) {}
};
class TradeScreen : public MainScreenSidePanel {
public:
    TradeScreen() : MainScreenSidePanel(300, 260) {}
};
class ChatOverlay : public MainScreenSidePanel {
public:
    ChatOverlay() : MainScreenSidePanel(0, 0) {}
    // Four lines of the chat font.
    static constexpr int32_t kLineHeight = 16;
};

// The full-screen modes: the design, research, fleet, build, support and
// empire screens come with the strategy panels and main screens.
class ModeScreen : public MainScreenSidePanel {
public:
    ModeScreen() : MainScreenSidePanel(0, 0) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // The key events of the mode while it is shown.
    bool OnKey(const KeyEventData& /*data*/) override { return false; }
};
class DesignScreen : public ModeScreen {};
class BuildScreen : public ModeScreen {};
class FleetManager : public ModeScreen {};
class RefuelPanel : public ModeScreen {};
class RepairPanel : public ModeScreen {};
class EmpirePanel : public ModeScreen {};
class CombatSetupFrame : public ModeScreen {};

// The research screen hears every client event the main screen hears.
class ResearchScreen : public ModeScreen {
public:
    virtual void OnClientEvent(int32_t /*kind*/, const StrategyEvent* /*data*/) {}
};

// The diplomacy screens: the diplomacy screen (mode 8) hears every client
// event and refreshes its alliances; the intel screen, the aid dialog and the
// political map refresh at each new turn.
class DiplomacyScreen : public ModeScreen {
public:
    virtual void OnClientEvent(int32_t /*kind*/, const StrategyEvent* /*data*/) {}
    virtual void RefreshAlliances() {}
};
class IntelScreen : public ModeScreen {};
class AllianceAidDialog : public MainScreenSidePanel {
public:
    AllianceAidDialog() : MainScreenSidePanel(360, 240) {}
};
class PoliticalMapView : public ModeScreen {};

// The shared detail dialog that widgets toggle: it shows the details of a
// key (what is described) and an argument; the strategy panels fill it in.
class DetailDialog : public MainScreenSidePanel {
public:
    DetailDialog() : MainScreenSidePanel(320, 240) { SetMouseTransparent(false); }
    void Show(int32_t key, int32_t argument)
    {
        m_Key = key;
        m_Argument = argument;
    }
    int32_t GetKey() const { return m_Key; }
    int32_t GetArgument() const { return m_Argument; }

private:
    int32_t m_Key = 0;
    int32_t m_Argument = 0;
};
