#pragma once
// A resizable frame drawn from four sprite table pieces: a corner (mirrored
// for the other three corners), a centre, a horizontal edge (top and bottom)
// and a vertical edge (left and right); any piece may be absent. Sizes come
// from the edge pieces: the vertical edge's width on the left and right, the
// horizontal edge's height at the top and bottom.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>

class FrameStyle {
public:
    FrameStyle() = default;
    FrameStyle(const char* corner, const char* centre, const char* horizontalEdge, const char* verticalEdge)
    {
        SetElements(corner, centre, horizontalEdge, verticalEdge);
    }
    FrameStyle(const FrameStyle&) = delete;
    FrameStyle& operator=(const FrameStyle&) = delete;

    // Clears the pieces, then loads each named one from the sprite table; a
    // null name leaves that piece unset.
    void SetElements(const char* corner, const char* centre, const char* horizontalEdge,
                     const char* verticalEdge);
    void Clear();
    // Points at pieces kept elsewhere (an appearance state's parts); the
    // caller keeps them alive while the frame is used.
    void SetPieces(const Sprite* corner, const Sprite* centre, const Sprite* horizontalEdge,
                   const Sprite* verticalEdge);

    int32_t InnerWidth(int32_t width) const { return width - 2 * VerticalEdgeWidth(); }
    int32_t OuterWidth(int32_t width) const { return width + 2 * VerticalEdgeWidth(); }
    int32_t InnerHeight(int32_t height) const { return height - 2 * HorizontalEdgeHeight(); }
    int32_t OuterHeight(int32_t height) const { return height + 2 * HorizontalEdgeHeight(); }
    // The rectangle shrunk by the edges; returns the inner height. out may be null.
    int32_t GetInnerRect(Rect* out, const Rect& rect) const;
    // The rectangle grown by the edges.
    void GetOuterRect(Rect& out, const Rect& rect) const;

    // The frame over the rectangle; pieces shrink proportionally when the
    // rectangle is smaller than two corners. colour null: opaque white.
    void Draw(const Rect& rect, const float* colour) const;

    const Sprite* GetCorner() const { return m_pCorner; }
    const Sprite* GetCentre() const { return m_pCentre; }
    const Sprite* GetHorizontalEdge() const { return m_pHorizontalEdge; }
    const Sprite* GetVerticalEdge() const { return m_pVerticalEdge; }
    bool HasPieces() const { return m_pCorner || m_pCentre || m_pHorizontalEdge || m_pVerticalEdge; }

private:
    // 0 without the piece: the sizes of an absent edge count as nothing.
    int32_t VerticalEdgeWidth() const { return m_pVerticalEdge ? m_pVerticalEdge->GetRect()[2] : 0; }
    int32_t HorizontalEdgeHeight() const { return m_pHorizontalEdge ? m_pHorizontalEdge->GetRect()[3] : 0; }

    const Sprite* m_pCentre = nullptr;
    const Sprite* m_pCorner = nullptr;
    const Sprite* m_pHorizontalEdge = nullptr;
    const Sprite* m_pVerticalEdge = nullptr;
    Sprite m_Centre;
    Sprite m_Corner;
    Sprite m_HorizontalEdge;
    Sprite m_VerticalEdge;
};

// The stock frames of dialogs, one copy the engine's dialogs and the game's
// skin share: the thin border (no centre) and the filled
// background in its variants (0 "_NG", 1 "_SG", any other "_LG"). Their pieces
// are loaded from the sprite table on the first request after the table holds
// them.
const FrameStyle& GetThinBorderFrame();
const FrameStyle& GetThinBorderFillFrame(int32_t variant);
// The frame around edit fields ("EDIT_BACKGROUND_*").
const FrameStyle& GetEditBackgroundFrame();
// Loads every stock frame now (the game's skin does it at start-up).
void LoadStockFrames();
// Unloads the stock frames' pieces (with the GUI resources, before the
// texture system goes); the next request loads them again.
void ReleaseStockFrames();
