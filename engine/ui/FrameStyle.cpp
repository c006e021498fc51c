#include "engine/ui/FrameStyle.h"

namespace {
// The edge pieces of the stock thin frames are 4 pixels across.
constexpr int32_t kThinEdge = 4;
} // namespace

int32_t FrameStyle::GetInnerRect(Rect* out, const Rect& rect) const
{
    const Rect inner{rect.x + m_EdgeWidth, rect.y + m_EdgeHeight, InnerWidth(rect.width),
                     InnerHeight(rect.height)};
    if (out)
        *out = inner;
    return inner.height;
}

void FrameStyle::GetOuterRect(Rect& out, const Rect& rect) const
{
    out = Rect{rect.x - m_EdgeWidth, rect.y - m_EdgeHeight, OuterWidth(rect.width), OuterHeight(rect.height)};
}

const FrameStyle& GetThinBorderFrame()
{
    static const FrameStyle s_Frame("THIN_BORDER", kThinEdge, kThinEdge);
    return s_Frame;
}

const FrameStyle& GetThinBorderFillFrame(int32_t variant)
{
    static const FrameStyle s_Normal("THIN_BORDER_FILL_NG", kThinEdge, kThinEdge);
    static const FrameStyle s_Small("THIN_BORDER_FILL_SG", kThinEdge, kThinEdge);
    static const FrameStyle s_Large("THIN_BORDER_FILL_LG", kThinEdge, kThinEdge);
    if (variant == 0)
        return s_Normal;
    return variant == 1 ? s_Small : s_Large;
}
