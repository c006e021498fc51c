#pragma once
// One ship as a row of fixed columns, shared by every list of ships: size
// class name, design name, range, health icon and action icon, with an
// optional area kept free at the right end for the owning list's widget.
// DrawShipItem both measures and draws: with m_bDraw false it only fills the
// layout, so lists can place widgets and hit-test columns without drawing.
// Columns are placed from the right edge leftwards.
#include "engine/core/Math.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>

class ClientIconSet;
class StarShip;

struct ShipItemParams {
    const StarShip* m_pShip = nullptr;
    // The local client's icons; without them the row has no icon columns.
    const ClientIconSet* m_pIcons = nullptr;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    float m_Alpha = 1.0f;
    bool m_bDraw = true;
    int32_t m_ReserveRight = 0;
    // FLT_MAX: the ship's own range.
    float m_RangeOverride = FLT_MAX;
    // Total, then sections 0-2; a first value of 0: the ship's own health.
    float m_HealthOverride[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bWarnHealth = false;
    bool m_bWarnRange = false;
    float m_TextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct ShipItemLayout {
    enum Column : int32_t {
        COLUMN_CLASS = 0,
        COLUMN_DESIGN = 1,
        COLUMN_RANGE = 2,
        COLUMN_HEALTH = 3,
        COLUMN_ACTION = 4,
        COLUMN_RESERVED = 5,
        COLUMN_COUNT = 6
    };
    Rect m_Rects[COLUMN_COUNT];
};

// Draws the row (or only lays it out) and fills the layout when one is given.
// A missing ship or design is logged and leaves the layout as initialised.
void DrawShipItem(const ShipItemParams& params, ShipItemLayout* layout);

// True when the ship's complement of launched craft is incomplete: fewer
// missile riders intact than fitted, or else fewer boarding craft.
bool ShipNeedsAttention(const StarShip* ship);

// The range column's text: empty for a ship of a permanent fleet, "0/0" when
// out of fuel, else the floors of the range and the design's range.
void FormatShipRange(const StarShip* ship, float range, char* out, size_t size, bool* outOutOfFuel);

// The width of the size class column ("SHIPLIST_CLASS_WIDTH").
int32_t GetShipListClassWidth();
