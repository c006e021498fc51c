#pragma once
// The fleet manager, mode 3 of the strategy main screen: the local player's
// fleets at one place (the star system or sector chosen on the star map), in
// a fleet list on the left and the layout editor of one of them on the right.
// The player renames fleets, moves ships between fleets by dragging them,
// arranges each fleet's first wave and reserves, and opens the refuel and
// repair panels over the screen.
//
// Every change to the fleets is an order of the local client at once; edited
// layouts are kept in a store by fleet id and become layout orders only at
// CommitLayouts (leaving the mode, changing the place, the end of the local
// turn). Fleets and ships are held by network id across refreshes and
// resolved through the client's id map at each use.
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Dialog;
class FirstWaveDropTarget;
class FleetLayoutPanel;
class FleetListDropTarget;
class FleetShipList;
class ReservesDropTarget;
class ScreenBar;
class StarMapNode;
class StrategyClient;
class SupportPanel;
class TextInputDialog;
class TitleBar;

class FleetManager : public ModeScreen {
public:
    // The location text's font height and the rename dialog's width.
    static constexpr int32_t kLocationFontHeight = 24;
    static constexpr int32_t kRenameDialogWidth = 400;
    // The dimming behind an open support panel.
    static constexpr float kOverlayAlpha = 0.7f;

    explicit FleetManager(StrategyClient* client);
    ~FleetManager() override;

    // The open fleet manager of the current main screen (null without one);
    // drop targets and the layout panel reach it through here.
    static FleetManager* GetCurrent();

    // Entering and leaving mode 3, and the place shown (null: none).
    void OnEnter();
    void OnLeave();
    void SetLocation(StarMapNode* location);
    StarMapNode* GetLocation() const { return m_pLocation; }
    bool IsActive() const { return m_bActive; }

    // Rebuilds the screen for the place; without reset the fleet list's
    // groups, the shown fleet, its selected ships, the reserves' scroll and
    // the edited layouts are kept.
    void Refresh(bool reset);

    // The layout store.
    void EditFleet(StarFleet* fleet);
    void ShowFleet(StarFleet* fleet) { EditFleet(fleet); }
    bool PlaceShip(uint32_t fleetId, uint32_t shipId, int32_t tag, const Point* position);
    bool RemoveShipFromWave(uint32_t fleetId, uint32_t shipId);
    bool MoveToReserves(uint32_t fleetId, const std::vector<uint32_t>& shipIds, uint32_t beforeId);
    void CommitLayouts();
    void OnFleetRemoved(StarFleet* fleet);
    // The store's layout of the fleet, created empty when missing.
    FleetLayout& LayoutOf(uint32_t fleetId) { return m_Layouts[fleetId]; }
    const std::map<uint32_t, FleetLayout>& GetLayouts() const { return m_Layouts; }

    // Moves the ships at the source fleet's place into the target fleet, or
    // into a new fleet when the target id does not resolve; false when the
    // source does not resolve or the client refuses.
    bool SubmitTransfer(uint32_t sourceFleetId, uint32_t targetFleetId, const std::vector<uint32_t>& shipIds);
    // The ships form one new fleet at the location, then the screen refreshes.
    void TransferToNewFleet(uint32_t locationId, const std::vector<uint32_t>& shipIds);
    // The fleet popup menu's choice for the fleet list's selected ships.
    void OnFleetMenu(int32_t item);

    // The formation (squad) buttons 0-4 of the layout panel.
    void SelectFormationButton(int32_t index);
    int32_t GetSelectedFormation() const;
    // The reserves list was re-sorted: its order becomes the shown fleet's.
    void StoreReserveOrder();
    // A right-click on a grid ship: it takes the current squad.
    void SetEntrySquad(uint32_t shipId);

    // The command cost of the first wave and the largest command rating in it.
    void UpdateCommandTexts();
    // The fleet's name in the layout panel's title; empty without a fleet.
    void ShowFleetName();

    // The fleets picked in the list, the one the map selects after first.
    std::vector<int32_t> GetSelectedFleetIds() const;

    // Once a frame: the screen takes the keys back after a click on a child.
    void Update() override;

    // Panel.
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnKey(const KeyEventData& data) override;

    FleetShipList& GetFleetList() { return *m_pFleetList; }
    FleetLayoutPanel& GetLayoutPanel() { return *m_pLayoutPanel; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }
    TitleBar& GetTitleBar() { return *m_pTitleBar; }
    TextBox& GetLocationText() { return m_LocationText; }
    ImageButton& GetRefuelButton() { return m_RefuelButton; }
    ImageButton& GetRepairButton() { return m_RepairButton; }
    SupportPanel* GetSupportPanel() const { return m_pSupportPanel.get(); }
    Panel* GetSupportOverlay() const { return m_pSupportOverlay.get(); }
    TextInputDialog* GetRenameDialog() const { return m_pRenameDialog.get(); }
    const Rect& GetListFrame() const { return m_ListFrame; }
    const Rect& GetMainArea() const { return m_MainArea; }
    StrategyClient* GetClient() const { return m_pClient; }

private:
    StarFleet* FindFleet(uint32_t id) const;
    StarShip* FindShip(uint32_t id) const;
    void OpenSupportPanel(bool repair);
    void CloseSupportPanel();
    void OpenRenameDialog();
    void OpenFleetMenu();
    static void OnRenameDone(Dialog* dialog, int32_t result, void* userData);
    static bool HasFlagship(const StarFleet* fleet);

    StrategyClient* m_pClient = nullptr;
    StarMapNode* m_pLocation = nullptr;
    bool m_bActive = false;
    std::unique_ptr<TitleBar> m_pTitleBar;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    TextBox m_LocationText;
    std::unique_ptr<FleetShipList> m_pFleetList;
    std::unique_ptr<FleetLayoutPanel> m_pLayoutPanel;
    ImageButton m_RefuelButton;
    ImageButton m_RepairButton;
    std::unique_ptr<Panel> m_pRefuelIcon;
    std::unique_ptr<Panel> m_pRepairIcon;
    std::map<uint32_t, FleetLayout> m_Layouts;
    std::unique_ptr<Panel> m_pSupportOverlay;
    std::unique_ptr<SupportPanel> m_pSupportPanel;
    std::unique_ptr<TextInputDialog> m_pRenameDialog;
    uint32_t m_RenameFleetId = 0;
    FleetListDropTarget* m_pListTarget = nullptr; // counted; each panel holds its target
    FirstWaveDropTarget* m_pWaveTarget = nullptr;
    ReservesDropTarget* m_pReservesTarget = nullptr;
    Rect m_ListFrame{0, 0, 0, 0};
    Rect m_MainArea{0, 0, 0, 0};
};
