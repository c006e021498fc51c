/*
 * Places a screen's two bars by plain arithmetic on the screen's rectangle, each one panel
 * separation in from the edges.
 */
#include "game/ui/controls/ScreenLayout.h"

#include "engine/core/GlobalConsts.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIMetrics.h"

#include <algorithm>

int32_t ComputeTitleAndBodyRects(Rect* titleOut, Rect* screenBarOut, const TitleBarMetrics* title,
                                 int32_t screenBarHeight, const Rect& screen)
{
    const int32_t s = GetPanelSeparation();
    if (title && titleOut) {
        const int32_t* sprite = title->m_pBackground ? title->m_pBackground->GetRect() : nullptr;
        const int32_t width = sprite ? sprite[2] : 0;
        const int32_t height = std::max(sprite ? sprite[3] : 0, title->m_LineHeight + 2 * g_BrimTextMargin);
        *titleOut = Rect{screen.x + s, screen.y + s, width, height};
    }
    if (screenBarHeight < 0)
        return 0;
    // With a separation of 4, a screen of 800 by 600 at 0, 0 and a bar height of 50, the bar
    // starts at 4, 546 and is 792 wide.
    const Rect bar{screen.x + s, screen.y + screen.height - s - screenBarHeight, screen.width - 2 * s,
                   screenBarHeight};
    if (screenBarOut)
        *screenBarOut = bar;
    return bar.y;
}
