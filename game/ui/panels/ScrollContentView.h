#pragma once
// A view that scrolls one content panel vertically: the content lays itself
// out in a rectangle and says how tall it is; the view shows its scroll bar at
// the left edge only while the content is taller than the view, and lays the
// content out again, moved up by the scroll position, whenever the bar moves
// or the view changes size. The mouse wheel goes to the bar.
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"

#include <cstdint>

// What a scroll view holds.
class ScrollContentPanel : public Panel {
public:
    // Lays the content out from the rectangle's top; the height it needs.
    virtual int32_t LayoutContent(const Rect& rect) = 0;
};

class ScrollContentView : public Panel {
public:
    // The room between the bar and the content.
    static constexpr int32_t kBarGap = 3;

    ScrollContentView();
    ~ScrollContentView() override;

    // Not owned; null empties the view.
    void SetContent(ScrollContentPanel* content);
    ScrollContentPanel* GetContent() const { return m_pContent; }

    void Draw() override;
    void OnResize(const Rect& rect) override { Layout(); }
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnMouseWheel(const WheelEventData& data) override;

    // Measures the content, shows or hides the bar and lays the content out.
    void Layout();
    void SetDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }
    bool IsScrollBarShown() const { return m_ScrollBar.GetRect().width > 0; }
    ScrollBar& GetScrollBar() { return m_ScrollBar; }
    const Panel& GetClientPanel() const { return m_Client; }
    int32_t GetContentHeight() const { return m_ContentHeight; }

private:
    ScrollBar m_ScrollBar;
    Panel m_Client;
    ScrollContentPanel* m_pContent = nullptr;
    int32_t m_ContentHeight = 0;
    bool m_bDirty = true;
};
