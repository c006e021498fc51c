#pragma once
// The children of the main strategy screen that are still empty panels: the
// screen makes, attaches, lays out and forwards to each of them already, and
// the panels fill in when their own code is built. Each comment names the part
// of the game that builds it. They draw nothing and take no input.
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <vector>

class StarFleet;
class StarMapNode;
class StarSystem;
class StrategyEvent;

// What the panels that name a map object tell the main screen: a code and the object.
struct MainScreenObjectNotification {
    int32_t m_Code = 0;
    StarMapNode* m_pObject = nullptr;
};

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

// The empire info panel is game/ui/panels/EmpireInfoPanel.h.
// The status box is game/ui/panels/StatusBox.h.
// The event ticker is game/ui/panels/EventTicker.h.
struct PlayerEvent;
// What the event ticker tells its parents on a click: code 0 and the event.
struct EventTickerNotification {
    int32_t m_Code = 0;
    const PlayerEvent* m_pEvent = nullptr;
    int32_t m_Turn = -1; // the event's turn and its place in that turn's list
    int32_t m_Index = -1;
};
// The news panel is game/ui/panels/EventsPanel.h.
// The build queue is game/ui/panels/BuildQueue.h.
// The statistics page is game/ui/panels/StatisticsPage.h.
// The rankings panel is game/ui/panels/RankingsPanel.h.
class ObjectivesPanel : public MainScreenSidePanel {
public:
    ObjectivesPanel() : MainScreenSidePanel(400, 300) {}
    bool HasNewObjectives() const { return m_bNewObjectives; }
    void SetNewObjectives(bool news) { m_bNewObjectives = news; }

private:
    bool m_bNewObjectives = false;
};
// The tutorial's pages are game/ui/panels/PagedTextPanel.h.
// The slave manager is game/ui/panels/SlaveManagerPanel.h.
// The trade sector panel is game/ui/panels/TradeScreen.h.
// The chat overlay is game/ui/controls/ChatOverlay.h.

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
// The design screen (mode 0) is game/ui/screens/DesignScreen.h.
// The build screen (mode 4) is game/ui/screens/BuildScreen.h.
// The fleet manager (mode 3) is game/ui/panels/FleetManager.h.
// The refuel and repair panels (modes 5 and 7) are game/ui/panels/SupportPanel.h.
// The empire panel is game/ui/panels/EmpirePanel.h.

// The research screen (mode 1) is game/ui/screens/ResearchScreen.h.

// The diplomacy screen (mode 8) is game/ui/diplomacy/DiplomacyScreen.h.
// The aid dialog is game/ui/diplomacy/AllianceAidDialog.h.
// The intelligence screen is game/ui/diplomacy/IntelScreen.h.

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
