#pragma once
// The refuel and repair panels of the main screen (modes 5 and 7): for the
// selected fleet (or, without one, the selected own system), every ship of
// the local player's fleets at that place gets a row with a slider for what
// it should receive, and the sources of supply (the supply ships among them
// and, for repair, the player's own system there) are listed with what they
// have left. The player hands out amounts by hand or
// lets the panel share them out ("all"); Done turns the amounts into the
// client's supply orders, the system's stock first, then the supply ships' in
// list order.
//
// The panel keeps ships by network id and resolves them through the client's
// id map at each use, so a ship that left the game is skipped, never read
// after it was freed. Amounts are kept in double precision; the pool is the
// capacity still free.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextButton.h"
#include "game/ui/controls/FleetShipList.h"
#include "game/ui/controls/SupportSliders.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>
#include <vector>

class CompactShipStats;
class ShipPreview;
class StarFleet;
class StarMapNode;
class StarShip;
class StarSystem;
class StrategyClient;
class SupportPanel;

// What a source of supply shows: its stock against its capacity.
class SupportIndicator : public Panel {
public:
    virtual int32_t GetPreferredWidth() const = 0;
    virtual int32_t GetPreferredHeight() const = 0;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    void SetAmounts(float value, float maximum)
    {
        m_Value = value;
        m_Maximum = maximum;
    }
    float GetValue() const { return m_Value; }
    float GetMaximum() const { return m_Maximum; }

protected:
    float m_Value = 0.0f;
    float m_Maximum = 0.0f;
};

// The refuel panel's indicator: the FULL sprite over the part in stock, the
// EMPTY sprite over the rest.
class ShipAvailabilityBar : public SupportIndicator {
public:
    ShipAvailabilityBar();
    void Draw() override;
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    // The filled share, 0 to 1 (0 without a capacity).
    float GetFilledShare() const;

private:
    std::unique_ptr<Sprite> m_pFull;
    std::unique_ptr<Sprite> m_pEmpty;
};

// The repair panel's indicator: "stock/capacity" in whole points.
class SupportCounter : public SupportIndicator {
public:
    SupportCounter();
    void Draw() override;
    // Always room for "999999/999999".
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    std::string GetText() const;

private:
    Font m_Font;
};

// One ship's request: a support slider (what the ship has, what it asks
// for, what is left) and a button that fills the ship up.
class SupportRow : public Panel {
public:
    SupportRow(SupportPanel* panel, int32_t index);
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t /*width*/ = 0) const override;

    SupportSlider& GetSlider() { return m_Slider; }
    ImageButton& GetFillButton() { return m_Fill; }
    int32_t GetIndex() const { return m_Index; }

private:
    SupportPanel* m_pPanel = nullptr;
    int32_t m_Index = 0;
    SupportSlider m_Slider;
    ImageButton m_Fill;
};

class SupportPanel : public ModeScreen {
public:
    static constexpr int32_t kWidth = 720;
    static constexpr int32_t kHeight = 540;
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kLocationFontHeight = 20;
    // Amounts at or below this count as nothing.
    static constexpr double kEpsilon = 1.1920929e-7;

    struct Texts {
        const char* const* m_pTitle;
        const char* const* m_pAvailableTitle;
        const char* const* m_pRequiredTitle;
        const char* const* m_pAllButton;
        const char* m_TitleIcon;
    };

    // mode: 0 fuel, 1 repair; supplierFlag: the design ability that marks a
    // supply ship; speech: what the local player hears after ship supply.
    SupportPanel(StrategyClient* client, int32_t mode, uint32_t supplierFlag, int32_t speech,
                 const Texts& texts);
    ~SupportPanel() override;

    // The main screen's interface: the fleet it opens the panel for (the panel
    // fills when active), entering and leaving the mode.
    void SetFleet(StarFleet* fleet);
    StarFleet* GetFleet() const { return m_pFleet; }
    // A place chosen without a fleet (an own system alone): the player's
    // fleets there and, for repair, the system's own supply. Null empties.
    void SetLocation(StarMapNode* location);
    StarMapNode* GetLocation() const;
    void Activate();
    void Deactivate();
    bool IsActive() const { return m_bActive; }
    // The mode takes the keys (Return and Escape leave it), also after a
    // click gave them to one of its controls.
    void TakeFocus();
    // Empties the panel and fills it again for the fleet.
    void Refresh() override;

    // Gives the request's amount back to the pool, then takes the smallest
    // of the asked amount, the ship's need and the pool.
    void AllocateShip(int32_t index, double amount);
    // A request row's slider moved to the value, or its fill button was pressed.
    void OnRequestSlider(int32_t index, float value);
    void OnRequestFill(int32_t index);
    // Every request back to 0, in order.
    void ClearAllocations();
    // What every source has left after the amounts handed out: the system
    // first, then the supply ships in list order.
    void UpdateSources();
    // The first supply ship with stock left, -1 when none.
    int32_t FindFirstSupplyShip() const;
    // Shares the supply out in proportion to the ships' needs.
    void AutoAssign();
    // The amounts as the client's supply orders; nothing once the turn's
    // orders are closed.
    void Commit();
    // The fleet or ship left the game: its rows leave both lists and its
    // amounts and stock leave the totals.
    void OnFleetRemoved(const StarFleet* fleet);
    void OnShipRemoved(uint32_t shipId);

    // The per-mode parts: the supplier indicator, and the preview of a ship
    // row after the amount.
    virtual std::unique_ptr<SupportIndicator> CreateSupplierWidget() const = 0;
    virtual void UpdateListRow(FleetShipList& list, const StarShip& ship, double amount) = 0;

    // Panel.
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnKey(const KeyEventData& data) override;

    int32_t GetMode() const { return m_Mode; }
    int32_t GetRequestCount() const { return static_cast<int32_t>(m_Requests.size()); }
    uint32_t GetRequestShip(int32_t index) const;
    double GetAllocation(int32_t index) const;
    SupportRow* GetRequestRow(int32_t index) const;
    int32_t GetSupplierCount() const { return static_cast<int32_t>(m_Suppliers.size()); }
    uint32_t GetSupplierShip(int32_t index) const;
    SupportIndicator* GetSupplierWidget(int32_t index) const;
    SupportIndicator* GetSystemWidget() const { return m_pSystemWidget.get(); }
    StarSystem* GetSupplySystem() const { return m_pSupplySystem; }
    double GetPool() const { return m_Available; }
    double GetTotalCapacity() const { return m_TotalCapacity; }
    double GetTotalNeed() const { return m_TotalNeed; }
    double GetTotalAssigned() const { return m_TotalAssigned; }
    FleetShipList& GetSupplierList() { return *m_pSuppliers; }
    FleetShipList& GetReceiverList() { return *m_pReceivers; }
    TextBox& GetLocationBox() { return m_Location; }
    TextBox& GetTitleBox() { return m_Title; }
    Button& GetDoneButton() { return m_Done; }
    Button& GetAllButton() { return m_All; }
    Button& GetUndoAllButton() { return m_UndoAll; }
    CompactShipStats& GetShipInfo() { return *m_pShipInfo; }
    ShipPreview& GetPreview() { return *m_pPreview; }
    // The lengths the last draw gave the two bars.
    int32_t GetAvailableBarLength() const { return m_AvailableLength; }
    int32_t GetRequiredBarLength() const { return m_RequiredLength; }
    const Rect& GetListAreaTop() const { return m_LocationRow; }

protected:
    StrategyClient* m_pClient = nullptr;

private:
    struct Request {
        uint32_t m_ShipId = 0;
        double m_Assigned = 0.0;
        std::unique_ptr<SupportRow> m_pRow;
    };
    struct Supplier {
        uint32_t m_ShipId = 0;
        std::unique_ptr<SupportIndicator> m_pWidget;
    };

    void Clear();
    void Populate();
    StarShip* ResolveShip(uint32_t id) const;
    bool IsSupplier(uint32_t shipId) const;
    // The system's stock and capacity for the mode; 0 without a supply system.
    void GetSystemSupply(float& outStock, float& outCapacity) const;
    void ShowShip(uint32_t shipId);
    void LeaveWithCommit(bool commit);
    // The indicator at its preferred size at the right end of the row,
    // centred vertically; the caption takes the rest of the row.
    void PlaceIndicatorRow(const Rect& row, TextBox& caption, SupportIndicator* indicator);
    void DrawBar(const Rect& rect, const Sprite* cap, const Sprite* track, int32_t length) const;

    int32_t m_Mode = 0;
    uint32_t m_SupplierFlag = 0;
    int32_t m_Speech = 0;
    Texts m_Texts;
    bool m_bActive = false;
    StarFleet* m_pFleet = nullptr;
    // Only without a fleet; a fleet's place is read from it at each fill.
    StarMapNode* m_pLocation = nullptr;
    StarSystem* m_pSupplySystem = nullptr;

    std::unique_ptr<Sprite> m_pBackground;
    std::unique_ptr<Sprite> m_pTitleIcon;
    std::unique_ptr<Sprite> m_pAvailableCap;
    std::unique_ptr<Sprite> m_pAvailableTrack;
    std::unique_ptr<Sprite> m_pRequiredCap;
    std::unique_ptr<Sprite> m_pRequiredTrack;
    Font m_BarFont;
    TextBox m_Title;
    TextBox m_AvailableTitle;
    TextBox m_RequiredTitle;
    TextBox m_Location;
    TextButton m_All;
    TextButton m_UndoAll;
    LCRButton m_Done;
    std::unique_ptr<FleetShipList> m_pSuppliers;
    std::unique_ptr<FleetShipList> m_pReceivers;
    std::unique_ptr<CompactShipStats> m_pShipInfo;
    std::unique_ptr<ShipPreview> m_pPreview;
    std::unique_ptr<SupportIndicator> m_pSystemWidget;

    std::vector<Supplier> m_Suppliers;
    std::vector<Request> m_Requests;
    double m_TotalCapacity = 0.0;
    double m_Available = 0.0;
    double m_TotalNeed = 0.0;
    double m_TotalAssigned = 0.0;

    Rect m_TitleIconRect;
    Rect m_AvailableBar;
    Rect m_RequiredBar;
    Rect m_BarBlock;
    Rect m_LocationRow;
    Rect m_Backing[4];
    mutable int32_t m_AvailableLength = 0;
    mutable int32_t m_RequiredLength = 0;
};

class RefuelPanel : public SupportPanel {
public:
    explicit RefuelPanel(StrategyClient* client);
    std::unique_ptr<SupportIndicator> CreateSupplierWidget() const override;
    // The row's range after the fuel.
    void UpdateListRow(FleetShipList& list, const StarShip& ship, double amount) override;
};

class RepairPanel : public SupportPanel {
public:
    explicit RepairPanel(StrategyClient* client);
    std::unique_ptr<SupportIndicator> CreateSupplierWidget() const override;
    // The row's health after the repair.
    void UpdateListRow(FleetShipList& list, const StarShip& ship, double amount) override;
};

// The range the ship has after amount supply units of fuel, within 0 and
// its effective range.
float RangeAfterFuel(const StarShip& ship, double amount);
// The ship's health after amount repair points: total, then sections 0-2
// (the mounts take their share first, as the repair itself does).
void HealthAfterRepair(const StarShip& ship, double amount, float out[4]);
