/*
 * Computes rectangles for bars, icons, label pairs and grids, and draws the first two straight
 * from sprites. The bar functions place the caps at their natural size and give the remainder to
 * the middle or fill. For labels, SplitRowBetweenLabels measures the texts and lets SplitRowWidths
 * divide the space. For grids, a caller can size the cells with GridCellWidth and GridCellHeight
 * and pass the results with the same gap to LayoutGridCells, which takes its shape from the two
 * tables.
 */
#include "game/ui/controls/SpriteBars.h"

#include "engine/render/Sprite.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/FadedBox.h"

#include <algorithm>

namespace {

// Both tables are indexed by count - 1. Up to four cells share one row; five and six use 3 x 2,
// seven and eight 4 x 2.
const int32_t kGridColumns[8] = {1, 2, 3, 4, 3, 3, 4, 4};
const int32_t kGridRows[8] = {1, 1, 1, 1, 2, 2, 2, 2};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

int32_t Width(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t Height(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

} // namespace

void DrawThreePieceBarH(const Sprite& left, const Sprite& right, const Rect& rect, const float* colour,
                        const Sprite& middle)
{
    const int32_t l = Width(left), r = Width(right);
    DrawSpritePart(left, Rect{rect.x, rect.y, l, rect.height}, colour, 0);
    DrawSpritePart(right, Rect{rect.x + rect.width - r, rect.y, r, rect.height}, colour, 0);
    // In a bar 100 wide with caps of 8, the middle starts at 8 and is 84 wide. The rectangle
    // should be at least as wide as both caps together.
    DrawSpritePart(middle, Rect{rect.x + l, rect.y, rect.width - l - r, rect.height}, colour, 0);
}

void DrawThreePieceBarV(const Sprite& top, const Sprite& middle, const Sprite& bottom, const Rect& rect)
{
    const int32_t t = Height(top), b = Height(bottom);
    DrawSpritePart(top, Rect{rect.x, rect.y, rect.width, t}, kWhite, 0);
    DrawSpritePart(bottom, Rect{rect.x, rect.y + rect.height - b, rect.width, b}, kWhite, 0);
    DrawSpritePart(middle, Rect{rect.x, rect.y + t, rect.width, rect.height - t - b}, kWhite, 0);
}

void ThreePieceSprites::DrawVertical(const Rect& rect) const
{
    if (m_pFirst && m_pMiddle && m_pLast)
        DrawThreePieceBarV(*m_pFirst, *m_pMiddle, *m_pLast, rect);
}

void DrawEdgeAndFillBar(const Rect& rect, const float* colour, bool mirror)
{
    if (!colour)
        colour = kWhite;
    const Sprite& edge = FadedSeparator::GetPiece(FadedSeparator::END);
    const Sprite& fill = FadedSeparator::GetPiece(FadedSeparator::FILL);
    const int32_t e = Width(edge);
    if (mirror) {
        // One edge sprite serves both ends. With a width of 100 and an edge of 10, the mirrored
        // edge starts at 90 and the fill covers 0 to 90.
        DrawSpritePart(edge, Rect{rect.x + rect.width - e, rect.y, e, rect.height}, colour, SPRITE_MIRROR_X);
        DrawSpritePart(fill, Rect{rect.x, rect.y, rect.width - e, rect.height}, colour, 0);
    } else {
        DrawSpritePart(edge, Rect{rect.x, rect.y, e, rect.height}, colour, 0);
        DrawSpritePart(fill, Rect{rect.x + e, rect.y, rect.width - e, rect.height}, colour, 0);
    }
}

int32_t RowIcon::GetWidth() const
{
    return m_bVisible && m_pSprite ? Width(*m_pSprite) : 0;
}

int32_t RowIcon::GetHeight() const
{
    return m_bVisible && m_pSprite ? Height(*m_pSprite) : 0;
}

void RowIcon::Draw(const Rect& row, const float* colour) const
{
    if (!m_bVisible || !m_pSprite)
        return;
    // Takes the size from the sprite itself, so a subclass that overrides GetWidth or GetHeight
    // does not change what is drawn here. An icon taller than the row sticks out on both sides: 24
    // in a row of 20 starts at -2.
    const int32_t w = Width(*m_pSprite), h = Height(*m_pSprite);
    DrawSpritePart(*m_pSprite, Rect{row.x, row.y + (row.height - h) / 2, w, h}, colour, 0);
}

// With 200 available, natural widths of 150 and 40 give 150 and 50, while 150 and 120 give 100
// each.
void SplitRowWidths(int32_t available, int32_t leftNatural, int32_t rightNatural, int32_t& outLeft,
                    int32_t& outRight)
{
    const int32_t half = available / 2;
    const bool leftWide = leftNatural > half;
    const bool rightWide = rightNatural > half;
    if (leftWide == rightWide) {
        outLeft = outRight = half;
    } else if (rightWide) {
        outRight = rightNatural;
        outLeft = std::max(available - rightNatural, 0);
    } else {
        outLeft = leftNatural;
        outRight = std::max(available - leftNatural, 0);
    }
}

void SplitRowBetweenLabels(const Rect& row, TextBox& left, TextBox& right)
{
    // The separation is taken off first, so it remains as a gap between the labels when their
    // widths add up to the available space.
    const int32_t available = row.width - GetPanelSeparation();
    int32_t leftWidth = 0, rightWidth = 0;
    SplitRowWidths(available, MeasureTextWidth(left.GetText(), left.GetFontHeight()),
                   MeasureTextWidth(right.GetText(), right.GetFontHeight()), leftWidth, rightWidth);
    left.SetRect(Rect{row.x, row.y, leftWidth, row.height});
    right.SetRect(Rect{row.x + row.width - rightWidth, row.y, rightWidth, row.height});
}

int32_t GridColumns(int32_t count)
{
    return count >= 1 && count <= 8 ? kGridColumns[count - 1] : 0;
}

int32_t GridRows(int32_t count)
{
    return count >= 1 && count <= 8 ? kGridRows[count - 1] : 0;
}

int32_t GridCellWidth(int32_t areaWidth, int32_t gap)
{
    // Five gaps: three between the four columns and one at each side. A width of 102 with gap 4
    // gives 20, and the 2 pixels left over go to the centring in LayoutGridCells.
    return (areaWidth - 5 * gap) / 4;
}

int32_t GridCellHeight(int32_t areaHeight, int32_t gap)
{
    return (areaHeight - 3 * gap) / 2;
}

void LayoutGridCells(Rect* out, int32_t count, const Rect& area, int32_t a, int32_t b, int32_t c)
{
    // Counts above 8 are outside the tables; callers never pass them.
    if (!out || count <= 0 || count > 8)
        return;
    // An area smaller than the full 4 x 2 grid is treated as that large, so the cells then extend
    // past its right or bottom edge instead of being shrunk.
    const int32_t usedWidth = std::max(area.width, 4 * a + 5 * c);
    const int32_t usedHeight = std::max(area.height, 2 * b + 3 * c);
    const int32_t cols = GridColumns(count);
    const int32_t rows = GridRows(count);
    // Centres the block of cells. Five cells of 20 with gap 4 in a width of 100 use three columns,
    // so dx = (100 - 8 - 60) / 2 = 16.
    const int32_t dx = (usedWidth - (cols - 1) * c - cols * a) / 2;
    const int32_t dy = (usedHeight - (rows - 1) * c - rows * b) / 2;
    for (int32_t i = 0; i < count; ++i) {
        // Cells fill row by row, and a partly filled last row starts at the left column: of five
        // cells, the last has column 1 and row 1.
        const int32_t column = i % cols, row = i / cols;
        out[i] = Rect{area.x + dx + (a + c) * column, area.y + dy + (b + c) * row, a, b};
    }
}
