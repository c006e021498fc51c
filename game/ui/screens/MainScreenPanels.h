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

// The strategy panels fill these in.
class EmpireInfoPanel : public MainScreenSidePanel {
public:
    EmpireInfoPanel() : MainScreenSidePanel(300, 96) {}
};
class StatusBox : public MainScreenSidePanel {
public:
    StatusBox() : MainScreenSidePanel(220, 64) {}
    // The player list shown in full or folded.
    void SetExpanded(bool expanded) { m_bExpanded = expanded; }
    bool IsExpanded() const { return m_bExpanded; }

private:
    bool m_bExpanded = false;
};
class EventTicker : public MainScreenSidePanel {
public:
    EventTicker() : MainScreenSidePanel(0, 0) {}
    void SetTurn(int32_t turn) { m_Turn = turn; }
    int32_t GetTurn() const { return m_Turn; }

private:
    int32_t m_Turn = 0;
};
struct PlayerEvent;
// What the event ticker tells its parents on a click: code 0 and the event.
struct EventTickerNotification {
    int32_t m_Code = 0;
    const PlayerEvent* m_pEvent = nullptr;
};
class EventsPanel : public MainScreenSidePanel {
public:
    EventsPanel() : MainScreenSidePanel(320, 400) {}
    // Shows the event, with its sound when asked; the panel's pages come with
    // the news panel.
    virtual void ShowEvent(const PlayerEvent* event, bool withSound)
    {
        m_pShown = event;
        m_bShownWithSound = withSound;
    }
    const PlayerEvent* GetShownEvent() const { return m_pShown; }
    bool WasShownWithSound() const { return m_bShownWithSound; }

private:
    const PlayerEvent* m_pShown = nullptr;
    bool m_bShownWithSound = false;
};
class BuildQueue : public MainScreenSidePanel {
public:
    BuildQueue() : MainScreenSidePanel(0, 0) {}
    void SetSystem(StarSystem* system) { m_pSystem = system; }
    StarSystem* GetSystem() const { return m_pSystem; }

private:
    StarSystem* m_pSystem = nullptr;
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
    bool HasNewObjectives() const { return m_bNewObjectives; }
    void SetNewObjectives(bool news) { m_bNewObjectives = news; }

private:
    bool m_bNewObjectives = false;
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
// The design screen (mode 0) is game/ui/screens/DesignScreen.h.
class BuildScreen : public ModeScreen {
public:
    void SetSystem(StarSystem* system) { m_pSystem = system; }
    StarSystem* GetSystem() const { return m_pSystem; }
    virtual void Open() {}
    virtual void Close() {}
    virtual void SelectDesignPage(int32_t page) { m_DesignPage = page; }
    int32_t GetDesignPage() const { return m_DesignPage; }

private:
    StarSystem* m_pSystem = nullptr;
    int32_t m_DesignPage = 0;
};
class FleetManager : public ModeScreen {
public:
    void SetFleet(StarFleet* fleet) { m_pFleet = fleet; }
    StarFleet* GetFleet() const { return m_pFleet; }
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    // Network ids of the fleets picked in the manager, first the one to select after.
    virtual std::vector<int32_t> GetSelectedFleetIds() const { return {}; }

private:
    StarFleet* m_pFleet = nullptr;
};
// The refuel and repair panels: shown over the map for a fleet while active.
class SupportPanel : public ModeScreen {
public:
    void SetFleet(StarFleet* fleet) { m_pFleet = fleet; }
    StarFleet* GetFleet() const { return m_pFleet; }
    virtual void Activate() { m_bActive = true; }
    virtual void Deactivate() { m_bActive = false; }
    bool IsActive() const { return m_bActive; }

private:
    StarFleet* m_pFleet = nullptr;
    bool m_bActive = false;
};
class RefuelPanel : public SupportPanel {};
class RepairPanel : public SupportPanel {};
class EmpirePanel : public ModeScreen {
public:
    // Its notification codes (a MainScreenObjectNotification).
    enum Code : int32_t {
        EMPIRE_SELECT = 0,
        EMPIRE_CENTRE = 1,
        EMPIRE_SHOW_BUILD_QUEUE = 2,
        EMPIRE_HIDE_BUILD_QUEUE = 3,
        EMPIRE_SHOW_FLEET_INFO = 4,
        EMPIRE_HIDE_FLEET_INFO = 5,
        EMPIRE_SHOW_STATISTICS = 6,
        EMPIRE_HIDE_STATISTICS = 7,
        EMPIRE_EXIT = 8,
    };
    virtual void OnPageShown() {}
    virtual void OnPageHidden() {}
    // Whether its tab control shows the fleet page.
    virtual bool IsFleetPageShown() const { return false; }
};

// The research screen (mode 1) is game/ui/screens/ResearchScreen.h.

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
