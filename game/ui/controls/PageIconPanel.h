#pragma once
// A panel of six pages of icon items (the selected page shown): each item a
// sprite in a small frame, the frame tinted by the item's state, the
// page's selected item highlighted. The screens fill the pages; this class
// draws them.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/Panel.h"

#include <array>
#include <cstdint>
#include <vector>

class PageIconPanel : public Panel {
public:
    static constexpr int32_t kPageCount = 6;
    struct Item {
        Sprite m_Sprite;
        Rect m_Rect;
        bool m_bVisible = true;
    };
    struct Page {
        std::vector<Item> m_Items;
        int32_t m_Selected = -1;
    };

    PageIconPanel();
    void Draw() override { DrawPage(m_SelectedPage); }
    // Every visible item of the page (0-5): its frame in the state colour
    // (PAGEICON_COLOR_SELECTED for the page's selected item, else
    // PAGEICON_COLOR_IDLE), then its sprite in white. Any other page draws
    // nothing. The number of items drawn.
    int32_t DrawPage(int32_t page) const;

    void SelectPage(int32_t page) { m_SelectedPage = page; }
    int32_t GetSelectedPage() const { return m_SelectedPage; }
    // Null outside 0-5.
    Page* GetPage(int32_t page);
    const FrameStyle& GetItemFrame() const { return m_ItemFrame; }

private:
    FrameStyle m_ItemFrame;
    std::array<Page, kPageCount> m_Pages;
    int32_t m_SelectedPage = 0;
};
