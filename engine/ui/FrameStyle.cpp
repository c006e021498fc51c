/*
 * Draws a frame of any size by mirroring one corner, stretching two edges and filling the middle,
 * and keeps a small set of shared stock frames. Drawing and measuring go through four piece
 * pointers, which lead either to the frame's own sprites, loaded by name, or to sprites the caller
 * keeps. The stock frames start with names only; a getter loads the pieces once the sprite table
 * has them, and after a release the next getter call loads them again.
 */
#include "engine/ui/FrameStyle.h"

#include "engine/render/SpriteTable.h"

#include <algorithm>

namespace {
// Loads a named piece into its sprite and points at it; null names stay unset.
const Sprite* LoadPiece(Sprite& sprite, const char* name)
{
    if (!name)
        return nullptr;
    sprite.LoadFromTable(SpriteTable::Get(name));
    // A named piece counts as present from here on, whatever the table returned for it.
    return &sprite;
}

void DrawPiece(const Sprite& sprite, int32_t x, int32_t y, int32_t width, int32_t height, const float* colour,
               uint32_t flags)
{
    sprite.Draw(Rect{x, y, width, height}, colour, flags);
}
} // namespace

void FrameStyle::SetElements(const char* corner, const char* centre, const char* horizontalEdge,
                             const char* verticalEdge)
{
    // Pieces from an earlier call must go first, since a null name below resets only the pointer
    // and not the sprite behind it.
    Clear();
    m_pCorner = LoadPiece(m_Corner, corner);
    m_pCentre = LoadPiece(m_Centre, centre);
    m_pHorizontalEdge = LoadPiece(m_HorizontalEdge, horizontalEdge);
    m_pVerticalEdge = LoadPiece(m_VerticalEdge, verticalEdge);
}

void FrameStyle::Clear()
{
    // Only the frame's own sprites are cleared; pieces given through SetPieces merely lose their
    // pointer.
    m_Centre.Clear();
    m_Corner.Clear();
    m_HorizontalEdge.Clear();
    m_VerticalEdge.Clear();
    m_pCentre = m_pCorner = m_pHorizontalEdge = m_pVerticalEdge = nullptr;
}

void FrameStyle::SetPieces(const Sprite* corner, const Sprite* centre, const Sprite* horizontalEdge,
                           const Sprite* verticalEdge)
{
    Clear();
    m_pCorner = corner;
    m_pCentre = centre;
    m_pHorizontalEdge = horizontalEdge;
    m_pVerticalEdge = verticalEdge;
}

int32_t FrameStyle::GetInnerRect(Rect* out, const Rect& rect) const
{
    // The result is built before out is written, so out may be the same object as rect. Nothing is
    // clamped: a width of 6 with 4-pixel vertical edges gives -2.
    const Rect inner{rect.x + VerticalEdgeWidth(), rect.y + HorizontalEdgeHeight(), InnerWidth(rect.width),
                     InnerHeight(rect.height)};
    if (out)
        *out = inner;
    return inner.height;
}

void FrameStyle::GetOuterRect(Rect& out, const Rect& rect) const
{
    out = Rect{rect.x - VerticalEdgeWidth(), rect.y - HorizontalEdgeHeight(), OuterWidth(rect.width),
               OuterHeight(rect.height)};
}

void FrameStyle::Draw(const Rect& rect, const float* colour) const
{
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!colour)
        colour = kWhite;
    const int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    if (w == 0 || h == 0)
        return;
    // Elements 2 and 3 of a sprite's rectangle are its width and height.
    int32_t cw = m_pCorner ? m_pCorner->GetRect()[2] : 0;
    int32_t ch = m_pCorner ? m_pCorner->GetRect()[3] : 0;
    int32_t vw = VerticalEdgeWidth();
    int32_t hh = HorizontalEdgeHeight();
    // A frame lower or narrower than two corners shrinks every piece in proportion.
    if (h < 2 * ch && ch > 0) {
        // The divisor is saved first because ch changes on the next line. With 16-pixel corners
        // and a height of 24, ch becomes 16 * 24 / 32 = 12, so two corners fill the height
        // exactly. The widths shrink by the same factor, which keeps the corner's proportions.
        const int32_t full = 2 * ch;
        cw = cw * h / full, ch = ch * h / full, hh = hh * h / full, vw = vw * h / full;
    }
    // This tests the corner width left by the height step, so a frame that is small both ways may
    // shrink twice.
    if (w < 2 * cw && cw > 0) {
        const int32_t full = 2 * cw;
        cw = cw * w / full, ch = ch * w / full, hh = hh * w / full, vw = vw * w / full;
    }
    const int32_t iw = std::max(w - 2 * cw, 0);
    const int32_t ih = std::max(h - 2 * ch, 0);

    if (m_pCorner) {
        DrawPiece(*m_pCorner, x, y, cw, ch, colour, 0);
        // The corner art is drawn for the top left; the flags flip it for the other three.
        DrawPiece(*m_pCorner, x, y + h - ch, cw, ch, colour, SPRITE_MIRROR_Y);
        DrawPiece(*m_pCorner, x + w - cw, y, cw, ch, colour, SPRITE_MIRROR_X);
        DrawPiece(*m_pCorner, x + w - cw, y + h - ch, cw, ch, colour, SPRITE_MIRROR_X | SPRITE_MIRROR_Y);
    }
    if (m_pHorizontalEdge && iw > 0) {
        DrawPiece(*m_pHorizontalEdge, x + cw, y, iw, hh, colour, 0);
        DrawPiece(*m_pHorizontalEdge, x + cw, y + h - hh, iw, hh, colour, SPRITE_MIRROR_Y);
    }
    if (m_pVerticalEdge && ih > 0) {
        DrawPiece(*m_pVerticalEdge, x, y + ch, vw, ih, colour, 0);
        DrawPiece(*m_pVerticalEdge, x + w - vw, y + ch, vw, ih, colour, SPRITE_MIRROR_X);
    }
    if (m_pCentre) {
        // Three bands fill the inside around the corners: one between the top corners below the
        // edge, one between the bottom corners above the edge, and one between the vertical edges.
        // A 100 by 60 frame at (0, 0) with 16-pixel corners and 4-pixel edges gets {16, 4, 68,
        // 12}, {16, 44, 68, 12} and {4, 16, 92, 28}.
        const Rect bands[3] = {{x + cw, y + hh, w - 2 * cw, ch - hh},
                               {x + cw, y + h - ch, w - 2 * cw, ch - hh},
                               {x + vw, y + ch, w - 2 * vw, h - 2 * ch}};
        for (const Rect& band : bands)
            if (band.width != 0 && band.height != 0)
                m_pCentre->Draw(band, colour, 0);
    }
}

namespace {
// The names stay for the whole run, so the pieces can be released and loaded again.
struct StockFrame {
    const char* m_Names[4]; // corner, centre, horizontal edge, vertical edge
    FrameStyle m_Frame;
};

StockFrame s_ThinBorder{{"THIN_BORDER_CORNER", nullptr, "THIN_BORDER_HEDGE", "THIN_BORDER_VEDGE"}, {}};
StockFrame s_ThinFill[3] = {
    {{"THIN_BORDER_FILL_CORNER_NG", "THIN_BORDER_FILL_CENTER_NG", "THIN_BORDER_FILL_HEDGE_NG",
      "THIN_BORDER_FILL_VEDGE_NG"},
     {}},
    {{"THIN_BORDER_FILL_CORNER_SG", "THIN_BORDER_FILL_CENTER_SG", "THIN_BORDER_FILL_HEDGE_SG",
      "THIN_BORDER_FILL_VEDGE_SG"},
     {}},
    {{"THIN_BORDER_FILL_CORNER_LG", "THIN_BORDER_FILL_CENTER_LG", "THIN_BORDER_FILL_HEDGE_LG",
      "THIN_BORDER_FILL_VEDGE_LG"},
     {}},
};

StockFrame s_EditBackground{
    {"EDIT_BACKGROUND_CORNER", "EDIT_BACKGROUND_CENTER", "EDIT_BACKGROUND_HEDGE", "EDIT_BACKGROUND_VEDGE"},
    {}};

// Before the sprite table holds the pieces (tests without data) the frame
// stays empty and is tried again at the next request.
const FrameStyle& Loaded(StockFrame& stock)
{
    // The vertical edge is the piece to look for because each stock frame names one, while the
    // thin border has no centre. Once it is loaded, HasPieces stops further loading.
    if (!stock.m_Frame.HasPieces() && SpriteTable::HasSprite(stock.m_Names[3]))
        stock.m_Frame.SetElements(stock.m_Names[0], stock.m_Names[1], stock.m_Names[2], stock.m_Names[3]);
    return stock.m_Frame;
}
} // namespace

const FrameStyle& GetThinBorderFrame()
{
    return Loaded(s_ThinBorder);
}

const FrameStyle& GetThinBorderFillFrame(int32_t variant)
{
    if (variant == 0 || variant == 1)
        return Loaded(s_ThinFill[variant]);
    // Negative variants end up here too, so the index stays inside the array.
    return Loaded(s_ThinFill[2]);
}

const FrameStyle& GetEditBackgroundFrame()
{
    return Loaded(s_EditBackground);
}

void LoadStockFrames()
{
    GetEditBackgroundFrame();
    GetThinBorderFrame();
    for (int32_t variant = 0; variant < 3; ++variant)
        GetThinBorderFillFrame(variant);
}

// The frame objects themselves remain, so references and pointers to them stay valid; they draw
// nothing and measure their edges as 0 until a getter loads them again.
void ReleaseStockFrames()
{
    s_ThinBorder.m_Frame.Clear();
    s_EditBackground.m_Frame.Clear();
    for (StockFrame& stock : s_ThinFill)
        stock.m_Frame.Clear();
}
