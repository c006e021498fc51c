/*
 * Layout measures the content, decides from its height whether the bar is needed, then places the
 * bar, the client panel and the content in that order. A resize runs Layout at once, while a bar
 * notification just marks the view dirty and the next Draw lays the content out at the new
 * position. A bar rectangle of zero width is the hidden state that drawing and the mouse wheel
 * both test.
 */
#include "game/ui/panels/ScrollContentView.h"

#include "engine/ui/Checkbox.h"

#include <algorithm>

ScrollContentView::ScrollContentView()
{
    m_ScrollBar.SetParent(this);
    // The view draws its bar itself, only while it scrolls.
    m_ScrollBar.SetDrawSelf(false);
    m_Client.SetMouseTransparent(true);
    m_Client.SetParent(this);
}

ScrollContentView::~ScrollContentView()
{
    // The content is not owned and may outlive the view, so it must not keep the client panel as
    // its parent.
    SetContent(nullptr);
    m_Client.SetParent(nullptr);
    m_ScrollBar.SetParent(nullptr);
}

void ScrollContentView::SetContent(ScrollContentPanel* content)
{
    if (m_pContent)
        m_pContent->SetParent(nullptr);
    m_pContent = content;
    if (m_pContent)
        m_pContent->SetParent(&m_Client);
    m_bDirty = true;
}

void ScrollContentView::Layout()
{
    const Rect& r = GetRect();
    if (!m_pContent) {
        m_ScrollBar.SetRect(Rect{r.x, r.y, 0, r.height});
        m_ScrollBar.SetRange(0, 0);
        m_ScrollBar.SetPosition(0);
        m_Client.SetRect(r);
        m_ContentHeight = 0;
        m_bDirty = false;
        return;
    }
    const int32_t barWidth = Checkbox::GetBoxWidth(m_ScrollBar);
    int32_t height = m_pContent->LayoutContent(Rect{r.x, r.y, r.width, r.height});
    // With a view 200 wide and a bar 16 wide, the second measurement gets a width of 181, and its
    // height replaces the first.
    if (height > r.height) {
        // Measured again at the narrower width the bar leaves.
        height = m_pContent->LayoutContent(
            Rect{r.x + barWidth + kBarGap, r.y, r.width - barWidth - kBarGap, r.height});
    }
    m_ContentHeight = height;
    if (height > r.height) {
        m_ScrollBar.SetRect(Rect{r.x, r.y, barWidth, r.height});
        m_ScrollBar.SetPageSize(r.height);
        m_ScrollBar.SetRange(0, height);
        m_ScrollBar.SetPosition(m_ScrollBar.GetPosition());
        m_Client.SetRect(
            Rect{r.x + barWidth + kBarGap, r.y, std::max(0, r.width - barWidth - kBarGap), r.height});
    } else {
        m_ScrollBar.SetRect(Rect{r.x, r.y, 0, r.height});
        m_ScrollBar.SetRange(0, height);
        m_ScrollBar.SetPosition(0);
        m_Client.SetRect(r);
    }
    const Rect& client = m_Client.GetRect();
    // Scrolling is a plain shift: at position 30 the content starts 30 above the client panel's
    // top.
    const Rect placed{client.x, client.y - m_ScrollBar.GetPosition(), client.width, height};
    m_pContent->SetRect(Rect{placed.x, placed.y, placed.width, m_pContent->LayoutContent(placed)});
    m_bDirty = false;
}

void ScrollContentView::Draw()
{
    if (m_bDirty)
        Layout();
    const std::pair<int32_t, int32_t> range = m_ScrollBar.GetRange();
    if (IsScrollBarShown() && range.second > range.first)
        m_ScrollBar.DrawAlpha(1.0f);
}

bool ScrollContentView::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_ScrollBar) {
        m_bDirty = true;
        return true;
    }
    return false;
}

bool ScrollContentView::OnMouseWheel(const WheelEventData& data)
{
    return IsScrollBarShown() && m_ScrollBar.OnMouseWheel(data);
}
