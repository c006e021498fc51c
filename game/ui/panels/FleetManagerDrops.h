#pragma once
// Where ship drags end in the fleet manager: on a fleet group of the fleet
// list (the ships join that fleet, or a new one on empty space), on the
// first-wave grid (they join the shown fleet and stand where they are
// dropped) and on the reserves list (they join the shown fleet's reserves
// before the row they are dropped on). Each target is attached to its panel
// and finds the fleet manager through the main screen; it accepts only ship
// payloads, and nothing at all while the manager is not the open mode.
#include "engine/core/Math.h"
#include "engine/ui/DragObject.h"

#include <cstdint>
#include <vector>

class FleetManager;

// The open fleet manager, or null while another mode shows.
FleetManager* GetActiveFleetManager();

class FleetManagerDropTarget : public DropTarget {
public:
    static constexpr int32_t kKind = 1;
    int32_t GetKind() const override { return kKind; }
    bool DragEnter(DragObject* payload, int32_t x, int32_t y) override;
    void DragLeave() override {}
    bool DragOver(int32_t x, int32_t y) override;
    void Drop(DragObject* payload, int32_t x, int32_t y) override { OnDrop(payload, x, y); }
    // Whether the drop was taken.
    virtual bool OnDrop(DragObject* payload, int32_t x, int32_t y) = 0;
};

class FleetListDropTarget : public FleetManagerDropTarget {
public:
    bool OnDrop(DragObject* payload, int32_t x, int32_t y) override;
};

class FirstWaveDropTarget : public FleetManagerDropTarget {
public:
    bool DragEnter(DragObject* payload, int32_t x, int32_t y) override;
    void DragLeave() override;
    bool DragOver(int32_t x, int32_t y) override;
    bool OnDrop(DragObject* payload, int32_t x, int32_t y) override;
};

class ReservesDropTarget : public FleetManagerDropTarget {
public:
    bool DragEnter(DragObject* payload, int32_t x, int32_t y) override;
    void DragLeave() override;
    bool DragOver(int32_t x, int32_t y) override;
    bool OnDrop(DragObject* payload, int32_t x, int32_t y) override;
    // The reserve ship the dragged ships go before: the row under the point,
    // the next one when the point is below the row's middle, skipping dragged
    // rows; 0 for the end.
    static uint32_t FindInsertBefore(const Point& point, const std::vector<uint32_t>& dragged);
};
