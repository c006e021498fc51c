#pragma once
// The build queue of one star system: a title with the number of orders and a
// list of rows of 70 pixels, each with the design's ship icon, its class and
// name, the turns to completion and the progress of a started order, and a
// remove button. The build screen and the main strategy screen show one.
// Removing an order (the row's button or the list's remove request) and
// reordering by drag and drop become orders of the strategy client; the
// widget refreshes from the system's queue afterwards.
//
// What the queue tells its parents (a BuildQueueNotification, code first):
// 0 something changed (also the list's selection), 1 the title button was
// clicked. The list tells the queue 0 (selection), 1 (remove the selected
// order), 3 (remove the order of m_OrderId) and 4 (the new order of ids).
#include "engine/core/Math.h"
#include "engine/render/DeviceClient.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/List.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextButton.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <string>
#include <vector>

class BuildQueueList;
class BuildScreen;
class RenderTargetTexture;
class ShipDesign;
class StarSystem;
class StrategyClient;

struct BuildQueueNotification {
    int32_t m_Code = 0;
    int32_t m_OrderId = -1;
    std::vector<int32_t> m_OrderIds;
};

// What a drag of queue rows carries: the ids of the orders not yet started.
class BuildOrderDragPayload : public DragObject {
public:
    static constexpr int32_t kKind = 9;
    explicit BuildOrderDragPayload(std::vector<int32_t> ids) : m_OrderIds(std::move(ids)) {}
    int32_t GetKind() const override { return kKind; }
    const std::vector<int32_t>& GetOrderIds() const { return m_OrderIds; }

private:
    std::vector<int32_t> m_OrderIds;
};

// "x<count>" in white, 30 pixels right of the pointer, while orders are dragged.
class BuildOrderDragVisual : public DragVisual {
public:
    int32_t GetKind() const override { return BuildOrderDragPayload::kKind; }
    int32_t Move(int32_t /*x*/, int32_t /*y*/, uint8_t /*first*/) override { return 1; }
    void Draw(DragObject* payload, int32_t x, int32_t y) override;
};

// The list's drop target: accepts kind 9 only, and only while its list lives.
class BuildQueueDropTarget : public DropTarget {
public:
    explicit BuildQueueDropTarget(BuildQueueList* list) : m_pList(list) {}
    int32_t GetKind() const override { return BuildOrderDragPayload::kKind; }
    bool DragEnter(DragObject* payload, int32_t x, int32_t y) override;
    void DragLeave() override;
    bool DragOver(int32_t x, int32_t y) override;
    void Drop(DragObject* payload, int32_t x, int32_t y) override;
    // The list goes before the target's last reference.
    void Forget() { m_pList = nullptr; }
    bool IsAttached() const { return m_pList != nullptr; }

private:
    BuildQueueList* m_pList = nullptr;
};

// The visible part of a row: icon, two text boxes, the remove button and a frame.
class BuildQueueRow : public Panel, public IDeviceClient {
public:
    static constexpr int32_t kIconWidth = 128;
    static constexpr int32_t kIconHeight = 64;

    BuildQueueRow();
    ~BuildQueueRow() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnLostDevice() override;
    bool OnResetDevice() override;

    // The icon, and "<class> <name>" in the first text box.
    void SetDesign(const ShipDesign* design);
    const ShipDesign* GetDesign() const { return m_pDesign; }
    void SetHighlight(bool on) { m_bHighlight = on; }
    bool IsHighlighted() const { return m_bHighlight; }
    TextBox& GetNameBox() { return m_Name; }
    TextBox& GetEstimateBox() { return m_Estimate; }
    ImageButton& GetRemoveButton() { return m_Remove; }
    const Rect& GetIconRect() const { return m_IconRect; }
    const Rect& GetFrameRect() const { return m_FrameRect; }
    RenderTargetTexture* GetIcon() const { return m_pIcon; }

private:
    void ReleaseIcon();

    const ShipDesign* m_pDesign = nullptr;
    RenderTargetTexture* m_pIcon = nullptr;
    TextBox m_Name;
    TextBox m_Estimate;
    ImageButton m_Remove;
    Rect m_FrameRect;
    Rect m_IconRect;
    bool m_bHighlight = false;
    bool m_bRegistered = false;
};

// One entry of the order list: a copy of the order and its visible row.
class BuildQueueListRow : public StaticControl {
public:
    BuildQueueListRow(BuildQueueList* list, const BuildOrder& order);
    ~BuildQueueListRow() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override { m_Row.SetRect(rect); }
    bool OnMouseWheel(const WheelEventData& data) override;

    void SetOrder(const BuildOrder& order);
    const BuildOrder& GetOrder() const { return m_Order; }
    int32_t GetOrderId() const { return m_Order.m_OrderID; }
    // Not started: what is left is still the whole cost.
    bool IsUnstarted() const { return m_Order.m_RemainingConCost >= m_Order.m_InitialConCost; }
    BuildQueueRow& GetRow() { return m_Row; }

private:
    BuildQueueList* m_pList = nullptr;
    BuildOrder m_Order;
    BuildQueueRow m_Row;
};

class BuildQueueList : public List {
public:
    static constexpr int32_t kRowHeight = 70;

    BuildQueueList();
    ~BuildQueueList() override;

    void Draw() override;
    int32_t LayoutRows(const Rect& rect) override { return LayoutItemsWithHeight(rect, kRowHeight); }
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnKey(const KeyEventData& data) override;
    bool GetItemTooltip(std::string& text, const Point& point) override;
    bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload) override;

    BuildQueueListRow* GetRow(int32_t index) const
    {
        return dynamic_cast<BuildQueueListRow*>(GetItem(index));
    }
    // Row index i's estimate text from its turns (INT32_MAX: never).
    void SetRowText(int32_t index, int32_t turns);
    // The drop marker and insertion index for a point over the list.
    void HoverAt(int32_t x, int32_t y);
    void ClearMarker();
    // A drop of order ids at the insertion index: the parents hear 4 with
    // the new order, the marker goes and "UI_DRAG_STOP" plays.
    void DropOrders(const std::vector<int32_t>& ids);
    void NoteDrop() { m_bIgnoreNextClick = true; }
    // The row under a point for dropping: the row hit, else 0 above the
    // first row, the last index at or below the last one, -1 otherwise.
    int32_t DropRowAt(const Point& point);
    const Rect& GetMarker() const { return m_Marker; }
    int32_t GetInsertionIndex() const { return m_InsertionIndex; }
    BuildQueueDropTarget* GetDropTarget() const { return m_pDropTarget; }
    // The list tells its parents (code, order id).
    void NotifyList(int32_t code, int32_t orderId);

    // The order after a drop: the kept ids in their order, the dropped ones
    // before the first kept row at or after the insertion index.
    static std::vector<int32_t> Reorder(const std::vector<int32_t>& current,
                                        const std::vector<int32_t>& dropped, int32_t insertionIndex);

private:
    Rect m_Marker;
    int32_t m_InsertionIndex = -1;
    bool m_bIgnoreNextClick = false;
    BuildQueueDropTarget* m_pDropTarget = nullptr;
};

class BuildQueue : public MainScreenSidePanel {
public:
    static constexpr int32_t kTitleFontHeight = 24;
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 20;

    // The client takes the orders; the owner screen (may be null) is the
    // build screen, which shows the title as a box and hears the changes.
    explicit BuildQueue(StrategyClient* client = nullptr, BuildScreen* owner = nullptr);
    ~BuildQueue() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override { return false; }
    void Update() override;
    void Refresh() override;

    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    bool NeedsRefresh() const { return m_bNeedsRefresh; }
    void UpdateTitle();
    void UpdateEstimates();
    void UpdateEtas() { UpdateEstimates(); }
    bool RemoveOrder(int32_t orderId);
    bool RemoveSelectedOrder();
    // Checks and places one order of the design; false when refused.
    bool DoAddOrder(const ShipDesign* design);
    void SetHighlight(bool on) { m_bHighlight = on; }
    const ShipDesign* GetCurrentDesign() const { return m_pCurrentDesign; }
    void SetCurrentDesign(const ShipDesign* design) { m_pCurrentDesign = design; }
    // The design of the first selected row, or null.
    const ShipDesign* GetSelectedDesign() const;
    const ShipDesign* GetRememberedDesign() const { return m_pSelectedDesign; }

    BuildQueueList& GetList() { return m_List; }
    TextBox& GetTitleBox() { return m_Title; }
    TextButton& GetTitleButton() { return m_TitleButton; }
    const std::string& GetTitleText() const { return m_Title.GetText(); }

    // The row to select after row i was removed, s being the row selected
    // before (-1: none) and count the rows left.
    static int32_t SelectionAfterRemoval(int32_t selected, int32_t removed, int32_t count);
    // Turns for a running sum of remaining costs at an output per turn
    // (INT32_MAX: never).
    static int32_t TurnsFor(int64_t remaining, int64_t output);
    // The estimate text of a row.
    static std::string EstimateText(int32_t turns, int32_t total, int32_t remaining);

private:
    void Notify(int32_t code);
    void SyncRows();

    StrategyClient* m_pClient = nullptr;
    BuildScreen* m_pOwner = nullptr;
    StarSystem* m_pSystem = nullptr;
    const ShipDesign* m_pCurrentDesign = nullptr;
    // The design of the selected order, remembered at each selection change.
    const ShipDesign* m_pSelectedDesign = nullptr;
    TextBox m_Title;
    TextButton m_TitleButton;
    BuildQueueList m_List;
    bool m_bNeedsRefresh = true;
    bool m_bHighlight = false;
};
