#pragma once
// The main screen's side panel of the selected fleet: where it is, the local
// player's fleets at the same place with their ships, and three buttons: Move
// (the map's move mode), Manage Fleets (the fleet manager) and Action (a menu
// of the fleet commands that can run now). Ships dragged within the list move
// between fleets (onto a fleet's header: into it; onto empty space: a new
// fleet), and the list's context menu forms new fleets or splits ships off.
//
// The panel never changes the game itself: every move is the client's
// transfer order, refused while the turn's orders are closed. It follows the
// main screen's selection each frame and rebuilds its list whenever the
// screen says the game changed, keeping the groups the player opened.
#include "engine/render/Sprite.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>
#include <vector>

class CommandMenu;
class FleetInfoDropTarget;
class StarFleet;
class StrategyClient;
class StrategyEvent;

class FleetInfoPanel : public MainScreenSidePanel {
public:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kTitleFontHeight = 20;
    // The fleet list's flags: grouped, details, several ships, dragging, within one fleet.
    static constexpr uint32_t kListFlags = FLEETLIST_GROUPED | FLEETLIST_DETAILS | FLEETLIST_MULTISELECT |
                                           FLEETLIST_DRAG | FLEETLIST_ONE_FLEET_RANGE;

    // client: the local player's client (null: an empty panel).
    explicit FleetInfoPanel(StrategyClient* client);
    ~FleetInfoPanel() override;

    // The shown fleet (null for none); the contents follow at once.
    void SetFleet(StarFleet* fleet);
    StarFleet* GetFleet() const { return m_pFleet; }
    // The contents again, then what shows and what is enabled, and the layout.
    void Refresh() override;
    // Each frame: follows the main screen's selected fleet.
    void Update() override;

    // Moves ships of the source fleet into the target fleet (0: a new fleet)
    // as an order and selects the fleet they end in; the list keeps its view.
    void TransferShips(uint32_t sourceFleetId, uint32_t targetFleetId, const std::vector<uint32_t>& shipIds);
    // A drop of a ship payload over the list at the screen point.
    void OnListDrop(const std::vector<uint32_t>& shipIds, int32_t x, int32_t y);
    // The list's context menu (create and split) for its selected ships.
    void OpenFleetMenu();
    void OnFleetMenuChosen(int32_t item);
    // The Action button's menu: the fleet commands 34-46 that are enabled.
    void OpenCommandMenu();
    // The main screen's removal events (fleet deleted, ship removed).
    void OnFleetRemoved(uint32_t fleetId);
    void OnShipRemoved(uint32_t shipId);
    void OnClientEvent(int32_t kind, const StrategyEvent* data);

    // The id of the object the list's current row shows; 0 without one.
    uint32_t GetShownRowObjectId() const;

    void SetBottomHeight(int32_t height) { m_BottomHeight = height; }
    int32_t GetBottomHeight() const { return m_BottomHeight; }

    // Panel.
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    TextBox& GetTitle() { return m_Title; }
    LCRButton& GetMoveButton() { return m_Move; }
    LCRButton& GetManageButton() { return m_Manage; }
    LCRButton& GetActionButton() { return m_Action; }
    FleetShipList& GetList() { return *m_pList; }
    const Rect& GetButtonBarRect() const { return m_BarRect; }
    CommandMenu* GetCommandMenu() const { return m_pCommandMenu.get(); }

private:
    void RefreshContents();
    void UpdateButtons();

    StrategyClient* m_pClient = nullptr;
    StarFleet* m_pFleet = nullptr;
    std::unique_ptr<Sprite> m_pBarTop;
    std::unique_ptr<Sprite> m_pBarFill;
    std::unique_ptr<Sprite> m_pBarBottom;
    TextBox m_Title;
    LCRButton m_Move;
    LCRButton m_Manage;
    LCRButton m_Action;
    std::unique_ptr<FleetShipList> m_pList;
    FleetInfoDropTarget* m_pDropTarget = nullptr; // counted; the list holds it
    std::unique_ptr<CommandMenu> m_pCommandMenu;  // made on first use
    Rect m_BarRect{0, 0, 0, 0};
    int32_t m_BottomHeight = 0;
};
