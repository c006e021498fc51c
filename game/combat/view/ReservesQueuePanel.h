#pragma once
// The local player's reserve queue in the fleet command panel: a title and
// one line per queued ship in queue order, coloured by the ship's condition
// (grey while it belongs to the opening wave). Dragging selected lines onto
// another line asks, with one combat command, for those ships to go in front
// of it (past the last line: to the end). The queue tells the panel of every
// change to the local player's queue, and the lines that were selected stay
// selected.
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"
#include "game/combat/session/Reserves.h"

#include <cstdint>
#include <string>
#include <vector>

class ReserveDropTarget;

class ReservesQueueList : public TextList {
public:
    // The drag payload's kind, and the drop target's.
    static constexpr int32_t kPayloadKind = 6;
    static constexpr int32_t kDropTargetKind = 8;

    ReservesQueueList(int32_t localPlayer);
    ~ReservesQueueList() override;

    bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    // The strategy id of line index; 0 past the end.
    int32_t GetStrategyId(int32_t index) const;
    // A drag over the point: the marker line and the index a drop goes to.
    void DragOverAt(int32_t x, int32_t y);
    void ClearMarker();
    // Sends the move order for the dragged ids; false when it is ignored.
    bool DropIds(const std::vector<int32_t>& ids);
    int32_t GetDropIndex() const { return m_DropIndex; }
    const Rect& GetMarker() const { return m_Marker; }
    void NoteDrop() { m_bDropHandled = true; }

private:
    int32_t m_LocalPlayer = -1;
    Rect m_Marker{0, 0, 0, 0};
    int32_t m_DropIndex = -1;
    ReserveDropTarget* m_pDropTarget = nullptr;
    bool m_bDropHandled = false;
};

class ReservesQueuePanel : public Panel, public ReservesListener {
public:
    ReservesQueuePanel(Reserves& reserves, int32_t localPlayer);
    ~ReservesQueuePanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t width) const override;

    // The queue changed: the lines again, with the selection kept.
    void OnReservesChanged() override;
    // Once a second: every line's colour from its ship's condition.
    void RefreshColours();
    ReservesQueueList& GetList() { return m_List; }
    const std::string& GetTitle() const { return m_Title; }

    // The line colour of a queue entry.
    static void EntryColour(const CombatReserve& entry, float out[4]);

private:
    Reserves* m_pReserves = nullptr;
    int32_t m_LocalPlayer = -1;
    ReservesQueueList m_List;
    std::string m_Title;
};
