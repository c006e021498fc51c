/*
 * Draws one page of framed icons, tinting each frame by whether its item is the page's selected
 * one. The two tints are file-wide constants tied to named entries of a globals file, so every
 * panel of this class shares them. Pages are filled through the pointer from GetPage, and Draw
 * passes the selected page to DrawPage, which rejects a bad index.
 */
#include "game/ui/controls/PageIconPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
// Not const, because the constant entry below is given this array as its target.
float s_IdleColour[4] = {0.5f, 0.55f, 0.65f, 0.8f};
float s_SelectedColour[4] = {0.95f, 0.8f, 0.45f, 1.0f};
GlobalConstEntry s_IdleColourEntry(s_IdleColour, "PAGEICON_COLOR_IDLE", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_SelectedColourEntry(s_SelectedColour, "PAGEICON_COLOR_SELECTED", ParseConstColor,
                                       kGlobalsFile);

} // namespace

void RegisterPageIconPanelLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

PageIconPanel::PageIconPanel()
    : m_ItemFrame("PAGEICON_FRAME_CORNER", "PAGEICON_FRAME_CENTER", "PAGEICON_FRAME_HEDGE",
                  "PAGEICON_FRAME_VEDGE")
{
}

PageIconPanel::Page* PageIconPanel::GetPage(int32_t page)
{
    return page >= 0 && page < kPageCount ? &m_Pages[static_cast<size_t>(page)] : nullptr;
}

int32_t PageIconPanel::DrawPage(int32_t page) const
{
    if (page < 0 || page >= kPageCount)
        return 0;
    const Page& shown = m_Pages[static_cast<size_t>(page)];
    const FrameStyle& frame = m_ItemFrame;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t drawn = 0;
    for (size_t i = 0; i < shown.m_Items.size(); ++i) {
        const Item& item = shown.m_Items[i];
        if (!item.m_bVisible)
            continue;
        // The index counts hidden items too: with the second of three items hidden and m_Selected
        // at 2, the third is highlighted and 2 is returned. The default of -1 matches no item.
        const bool selected = static_cast<int32_t>(i) == shown.m_Selected;
        frame.Draw(item.m_Rect, selected ? s_SelectedColour : s_IdleColour);
        item.m_Sprite.Draw(item.m_Rect, white, 0);
        ++drawn;
    }
    return drawn;
}
