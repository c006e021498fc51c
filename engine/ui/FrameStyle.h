#pragma once
// The pieces of a drawn frame (corners, edges and an optional centre). Sizes
// come from the edge pieces: the vertical edge's width on the left and right,
// the horizontal edge's height at the top and bottom. The sprites themselves
// are drawn by the sprite renderer once it exists.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

class FrameStyle {
public:
    FrameStyle(const std::string& name, int32_t edgeWidth, int32_t edgeHeight)
        : m_Name(name), m_EdgeWidth(edgeWidth), m_EdgeHeight(edgeHeight)
    {
    }

    const std::string& GetName() const { return m_Name; }
    int32_t InnerWidth(int32_t width) const { return width - 2 * m_EdgeWidth; }
    int32_t OuterWidth(int32_t width) const { return width + 2 * m_EdgeWidth; }
    int32_t InnerHeight(int32_t height) const { return height - 2 * m_EdgeHeight; }
    int32_t OuterHeight(int32_t height) const { return height + 2 * m_EdgeHeight; }
    // The rectangle shrunk by the edges; returns the inner height. out may be null.
    int32_t GetInnerRect(Rect* out, const Rect& rect) const;
    // The rectangle grown by the edges.
    void GetOuterRect(Rect& out, const Rect& rect) const;

private:
    std::string m_Name;
    int32_t m_EdgeWidth = 0;
    int32_t m_EdgeHeight = 0;
};

// The stock frames of dialogs: the thin border (no centre) and the filled
// background in its variants (0 "_NG", 1 "_SG", any other "_LG").
const FrameStyle& GetThinBorderFrame();
const FrameStyle& GetThinBorderFillFrame(int32_t variant);
