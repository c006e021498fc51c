#pragma once
// One or two frame styles (a border and a fill) with their colours and the
// inner rectangle they leave; chat windows and map overlays draw with it.
#include "engine/ui/RectHelpers.h"

#include <cstdint>

class FrameStyle;

struct FramedBoxDesc {
    float m_BorderColour[4] = {1, 1, 1, 1};
    const FrameStyle* m_pBorder = nullptr;
    float m_FillColour[4] = {1, 1, 1, 1};
    const FrameStyle* m_pFill = nullptr;
};

class FramedBox {
public:
    explicit FramedBox(const FramedBoxDesc& desc);

    // Stores the outer rectangle; the inner one is the border frame's inside
    // of it, else the fill frame's, else the outer itself.
    const Rect& SetRect(const Rect& outer);
    const Rect& GetRect() const { return m_Outer; }
    const Rect& GetInnerRect() const { return m_Inner; }
    int32_t GetEdgeWidth() const { return m_EdgeWidth; }
    int32_t GetEdgeHeight() const { return m_EdgeHeight; }
    // The fill frame, then the border over it; a missing frame is skipped.
    void Draw() const;

private:
    const FrameStyle* m_pBorder = nullptr;
    const FrameStyle* m_pFill = nullptr;
    Rect m_Outer;
    Rect m_Inner;
    float m_BorderColour[4] = {1, 1, 1, 1};
    float m_FillColour[4] = {1, 1, 1, 1};
    int32_t m_EdgeWidth = 0;
    int32_t m_EdgeHeight = 0;
};
