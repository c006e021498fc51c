#pragma once
// What a drag of ships carries: the network ids of the dragged ships in the
// order the source lists them, and the small visual that follows the mouse
// and names the panel the drag came from. The fleet ship list, the fleet
// manager's layout grid and its ship lists all start drags with these; drop
// targets accept a payload of kKind and read the ids.
#include "engine/ui/DragObject.h"

#include <cstdint>
#include <utility>
#include <vector>

class Panel;

class ShipDragPayload : public DragObject {
public:
    static constexpr int32_t kKind = 1;

    explicit ShipDragPayload(std::vector<uint32_t> shipIds) : m_ShipIds(std::move(shipIds)) {}
    int32_t GetKind() const override { return kKind; }
    const std::vector<uint32_t>& GetShipIds() const { return m_ShipIds; }

private:
    std::vector<uint32_t> m_ShipIds;
};

// The companion of a ship drag: it marks the source panel (only compared,
// never read through: the source may go while the drag runs) and draws the
// number of dragged ships beside the cursor.
class ShipDragSource : public DragVisual {
public:
    static constexpr int32_t kKind = 1;

    explicit ShipDragSource(const Panel* source) : m_pSource(source) {}
    int32_t GetKind() const override { return kKind; }
    int32_t Move(int32_t /*x*/, int32_t /*y*/, uint8_t /*first*/) override { return 1; }
    void Draw(DragObject* payload, int32_t x, int32_t y) override;
    const Panel* GetSource() const { return m_pSource; }

private:
    const Panel* m_pSource = nullptr;
};
