#pragma once
// Small stateless drawing and layout helpers of the strategy panels: bars drawn
// from three sprites (a cap, a stretched middle and a second cap), the faded
// separator's edge-and-fill bar, an icon at the left of a row, the split of a
// row between two labels, and the grid in which up to eight equal cells
// (portraits, species choices) are arranged. None of them keeps state or
// allocates.
#include "engine/core/Math.h"

#include <cstdint>

class Sprite;
class TextBox;

// Left cap and right cap at their own widths, the middle stretched between,
// all at the rectangle's height, in the colour (null: white).
void DrawThreePieceBarH(const Sprite& left, const Sprite& right, const Rect& rect, const float* colour,
                        const Sprite& middle);
// Top cap and bottom cap at their own heights, the middle stretched between,
// all at the rectangle's width, in opaque white.
void DrawThreePieceBarV(const Sprite& top, const Sprite& middle, const Sprite& bottom, const Rect& rect);

// The three sprites of one bar: top or left cap, middle, bottom or right cap.
struct ThreePieceSprites {
    const Sprite* m_pFirst = nullptr;
    const Sprite* m_pMiddle = nullptr;
    const Sprite* m_pLast = nullptr;

    // DrawThreePieceBarV with the three sprites; nothing while one is missing.
    void DrawVertical(const Rect& rect) const;
};

// The faded separator's edge at the left (or, mirrored, flush right and
// flipped) and its fill over the rest, in the colour (null: white). The
// caller holds the separator skin (FadedSeparator::AcquireSkin).
void DrawEdgeAndFillBar(const Rect& rect, const float* colour, bool mirror);

// An icon drawn at a row's left edge, vertically centred.
class RowIcon {
public:
    virtual ~RowIcon() = default;
    // The icon's width (0 when nothing shows).
    virtual int32_t GetWidth() const;
    // The icon's height (0 when nothing shows).
    virtual int32_t GetHeight() const;
    // Nothing when hidden or without a sprite.
    virtual void Draw(const Rect& row, const float* colour) const;

    const Sprite* m_pSprite = nullptr;
    bool m_bVisible = true;
};

// The widths of two labels sharing a row of the available width: both half
// when both natural widths exceed half or neither does; otherwise the wide one
// keeps its width and the other gets the rest (at least 0).
void SplitRowWidths(int32_t available, int32_t leftNatural, int32_t rightNatural, int32_t& outLeft,
                    int32_t& outRight);
// Places the left label at the row's left edge and the right one flush with
// its right edge, both at the row's height; available = row width -
// PANEL_SEPARATION, natural widths are the labels' text widths.
void SplitRowBetweenLabels(const Rect& row, TextBox& left, TextBox& right);

// Columns and rows of the grid for 1 to 8 cells (0 outside).
int32_t GridColumns(int32_t count);
int32_t GridRows(int32_t count);
// The largest cell that fits four columns and two rows with the gap around and
// between the cells.
int32_t GridCellWidth(int32_t areaWidth, int32_t gap);
int32_t GridCellHeight(int32_t areaHeight, int32_t gap);
// Writes count cells of a x b with gap c into out, centred in the area (which
// counts as at least 4a + 5c by 2b + 3c); nothing for count <= 0 or above 8.
void LayoutGridCells(Rect* out, int32_t count, const Rect& area, int32_t a, int32_t b, int32_t c);
