#pragma once
// The build screen: the main screen's mode 4, in which the local player
// queues ships at one of its systems. On the left the player's designs by
// ship class (red where the system cannot build them) above the system's
// build queue; on the right the selected design's figures, its 3D view with
// the section columns, and the system panel with the construction budget.
// Activating a design (double click or the main button) places a build
// order, five with Shift; hovering a design that cannot be built shows why
// in red on the bar. Orders go to the strategy client and leave with the end
// of the turn; nothing is built here.
//
// The screen asks to be left by telling its parents 0 (the exit button or
// Escape).
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class BuildBudgetPanel;
class BuildDesignView;
class BuildQueue;
class BuildSystemPanel;
class GroupedDesignList;
class ScreenBar;
class ShipDesign;
class ShipSizeSelector;
class ShipStatsPanel;
class StarMapScreen;
class StarSystem;
class StrategyClient;
class TitleBar;

class BuildScreen : public ModeScreen {
public:
    // The strategy command that opens the design screen.
    static constexpr int32_t kDesignCommand = 14;
    static constexpr int32_t kDesignListHeight = 250;
    static constexpr int32_t kSystemPanelHeight = 200;
    static constexpr int32_t kShiftOrders = 5;
    static constexpr int32_t kNameFontHeight = 30;
    static constexpr int32_t kLineFontHeight = 20;

    // The main screen (may be null) hears the placed orders' confirmation.
    explicit BuildScreen(StrategyClient* client = nullptr, StarMapScreen* mainScreen = nullptr);
    ~BuildScreen() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnKey(const KeyEventData& data) override;
    void Update() override;

    // --- what the main screen calls ---
    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    virtual void Open();
    virtual void Close();
    virtual void SelectDesignPage(int32_t page);
    int32_t GetDesignPage() const;
    void OnSystemChanged(Panel* sender);
    bool IsActive() const { return m_bActive; }

    // --- the screen's own steps ---
    void Refresh();
    void RebuildDesignList();
    // Red rows for the designs the system cannot build, white for the others.
    void ColourByBuildability();
    void AddOrders(const ShipDesign* design);
    void UpdateBudget();
    void UpdateDesignName();
    void UpdateDesignStatus();
    // The error line for the design under the mouse (every frame).
    void UpdateErrorLine();
    // The error text of a refusal's reason bits for a design at a system.
    static std::string ErrorText(int32_t flags, const ShipDesign* design, const StarSystem* system);
    void AddPlacedOrder(int32_t orderId) { m_PlacedOrders.insert(orderId); }
    void ForgetPlacedOrder(int32_t orderId) { m_PlacedOrders.erase(orderId); }
    const std::set<int32_t>& GetPlacedOrders() const { return m_PlacedOrders; }

    GroupedDesignList& GetDesignList() { return *m_pDesignList; }
    BuildQueue& GetQueue() { return *m_pQueue; }
    ShipStatsPanel& GetStatsPanel() { return *m_pStatsPanel; }
    BuildDesignView& GetDesignView() { return *m_pDesignView; }
    BuildSystemPanel& GetSystemPanel() { return *m_pSystemPanel; }
    BuildBudgetPanel& GetBudgetPanel() { return *m_pBudgetPanel; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }
    TextBox& GetDesignName() { return m_DesignName; }
    TextBox& GetInfoLine() { return m_InfoLine; }
    TextBox& GetErrorLine() { return m_ErrorLine; }
    LCRButton& GetDesignButton() { return m_DesignButton; }

private:
    void ShowDesign(const ShipDesign* design);

    StrategyClient* m_pClient = nullptr;
    StarMapScreen* m_pMainScreen = nullptr;
    StarSystem* m_pSystem = nullptr;
    bool m_bActive = false;
    std::set<int32_t> m_PlacedOrders;
    const ShipDesign* m_pShownDesign = nullptr;

    std::unique_ptr<BuildSystemPanel> m_pSystemPanel;
    std::unique_ptr<BuildDesignView> m_pDesignView;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    std::unique_ptr<TitleBar> m_pTitleBar;
    std::unique_ptr<GroupedDesignList> m_pDesignList;
    std::unique_ptr<ShipSizeSelector> m_pSizeSelector;
    std::unique_ptr<BuildBudgetPanel> m_pBudgetPanel;
    std::unique_ptr<ShipStatsPanel> m_pStatsPanel;
    std::unique_ptr<BuildQueue> m_pQueue;
    TextBox m_DesignName;
    TextBox m_InfoLine;
    TextBox m_ErrorLine;
    AppearanceSet m_DesignButtonStyle;
    LCRButton m_DesignButton;
};
