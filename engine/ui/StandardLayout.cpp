/*
 * Cuts a rectangle into title, content and button row, or into a simpler arrangement of children,
 * with integer arithmetic and no state between calls. The title takes its strip from the top, the
 * buttons theirs from the bottom, and the content gets the rest. Remaining heights stop at 0 when
 * the parts do not fit.
 */
#include "engine/ui/StandardLayout.h"

#include <algorithm>

StandardLayout ComputeStandardLayout(const Rect& inner, int32_t titleHeight,
                                     const std::vector<int32_t>& buttonWidths, int32_t buttonHeight,
                                     int32_t separation)
{
    StandardLayout layout;
    layout.m_Inner = inner;
    int32_t contentTop = inner.y;
    if (titleHeight > 0) {
        layout.m_Title = Rect{inner.x, inner.y, inner.width, titleHeight};
        contentTop = inner.y + titleHeight + separation;
    }
    int32_t buttonWidth = 0;
    for (int32_t width : buttonWidths)
        buttonWidth = std::max(buttonWidth, width);
    const int32_t count = static_cast<int32_t>(buttonWidths.size());
    const int32_t rowTop = inner.y + inner.height - (count > 0 ? buttonHeight : 0);
    // Starts so that the last button ends at the right edge: an inner width of 400 with two
    // buttons of 80 and a separation of 8 gives x 232 and 320.
    int32_t x = inner.x + inner.width - count * buttonWidth - std::max(0, count - 1) * separation;
    for (int32_t i = 0; i < count; ++i) {
        layout.m_Buttons.push_back(Rect{x, rowTop, buttonWidth, buttonHeight});
        x += buttonWidth + separation;
    }
    // Without buttons the content reaches the inner bottom.
    const int32_t contentBottom = count > 0 ? rowTop - separation : rowTop;
    layout.m_Content = Rect{inner.x, contentTop, inner.width, std::max(0, contentBottom - contentTop)};
    return layout;
}

void LayoutStackedPair(const Rect& rect, int32_t firstHeight, Rect& outFirst, Rect& outSecond)
{
    // Written before rect is read again, so outFirst must not be the same object as rect.
    outFirst = Rect{rect.x, rect.y, rect.width, firstHeight};
    const int32_t top = rect.y + firstHeight + kStackedPairGap;
    outSecond = Rect{rect.x, top, rect.width, std::max(0, rect.y + rect.height - top)};
}

Rect LayoutCentredColumn(const Rect& area, int32_t childWidth, int32_t separation)
{
    return Rect{area.x + (area.width - childWidth) / 2, area.y + separation, childWidth,
                std::max(0, area.height - 2 * separation)};
}
