/*
 * Keeps an integer position within a range and converts it to and from the pixel position of a
 * thumb on a track. Buttons, wheel and track clicks go through SetPosition, which clamps, moves
 * the thumb and notifies the ancestors if the position changed. During a drag the roles swap: the
 * thumb follows the cursor and the position is derived from it. OnResize sets the track that all
 * the pixel arithmetic relies on.
 */
#include "engine/ui/ScrollBar.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"

#include <algorithm>

namespace {
constexpr int32_t kPartTrackCap = 0;
constexpr int32_t kPartTrackMiddle = 1;
constexpr int32_t kPartThumbCap = 2;
constexpr int32_t kPartThumbMiddle = 3;

// A cap at each end (the bottom one mirrored) and the middle between them.
void DrawCapped(const AppearanceState& entry, int32_t cap, int32_t middle, const Rect& r, const float* colour)
{
    // The caps keep their own height and the middle takes what is left between them.
    const int32_t capHeight = entry.GetPart(cap).GetRect()[3];
    DrawSpritePart(entry.GetPart(cap), Rect{r.x, r.y, r.width, capHeight}, colour, 0);
    DrawSpritePart(entry.GetPart(cap), Rect{r.x, r.y + r.height - capHeight, r.width, capHeight}, colour,
                   SPRITE_MIRROR_Y);
    DrawSpritePart(entry.GetPart(middle), Rect{r.x, r.y + capHeight, r.width, r.height - 2 * capHeight},
                   colour, 0);
}
} // namespace

ScrollBar::ScrollBar()
{
    // Parenting the buttons to the bar is what brings their clicks to OnNotify.
    m_UpButton.SetParent(this);
    m_DownButton.SetParent(this);
    // The bar draws its buttons itself, with its own alpha.
    m_UpButton.SetDrawSelf(false);
    m_DownButton.SetDrawSelf(false);
    if (GUIResources* resources = GUIResources::Get())
        SetAppearances(resources->GetScrollBarAppearance());
}

void ScrollBar::SetAppearances(const ScrollBarAppearance* appearance)
{
    if (!appearance)
        return;
    m_UpButton.SetAppearance(appearance->m_pUpButton);
    m_DownButton.SetAppearance(appearance->m_pDownButton);
    SetAppearance(appearance->m_pTrack);
}

int32_t ScrollBar::Visible() const
{
    // How many positions one page covers, never more than the range holds.
    return std::min(m_Maximum - m_Minimum + 1, m_PageSize);
}

int32_t ScrollBar::GetMaxPosition() const
{
    // With range 0 to 99 and page 20 the last page starts at 99 - 19 = 80.
    return m_Maximum - std::max(Visible() - 1, 0);
}

int32_t ScrollBar::ThumbLength() const
{
    // Two caps high whatever the page size, so the thumb does not show how much is visible; a
    // short track limits it.
    return std::min(m_Track.height, 2 * GetLayoutEntry().GetPart(kPartThumbCap).GetRect()[3]);
}

void ScrollBar::Clamp()
{
    // Visible never exceeds the number of positions, so pulling back from the end cannot land
    // below the minimum and one branch is enough.
    if (m_Position + Visible() - 1 > m_Maximum)
        m_Position = m_Maximum - Visible() + 1;
    else if (m_Position < m_Minimum)
        m_Position = m_Minimum;
}

void ScrollBar::Notify()
{
    const ScrollBarNotification note{0, m_Position};
    NotifyParents(&note);
}

int32_t ScrollBar::CursorY()
{
    PanelManager* manager = PanelManager::GetCurrent();
    if (!manager || !manager->GetWindow())
        return 0;
    int x = 0, y = 0;
    manager->GetWindow()->GetCursorClientPos(x, y);
    return y;
}

int32_t ScrollBar::ThumbTopFromPosition(int32_t position) const
{
    const int32_t span = Span();
    if (span <= 0)
        return m_Track.y;
    // The thumb's top can move only over the track less the thumb's own length. With track y 20,
    // height 100, thumb 20, minimum 0 and span 80, position 40 gives 20 + 80 * 40 / 80 = 60.
    const int32_t travel = m_Track.height - ThumbLength();
    return m_Track.y + travel * (position - m_Minimum) / span;
}

Rect ScrollBar::ThumbRect(int32_t top) const
{
    const int32_t length = ThumbLength();
    Rect r{m_Track.x, 0, m_Track.width, length};
    // Any top is accepted, such as one from a cursor far outside; the thumb is held within the
    // track.
    if (top + length < m_Track.y + m_Track.height)
        r.y = std::max(top, m_Track.y);
    else
        r.y = m_Track.y + m_Track.height - length;
    return r;
}

int32_t ScrollBar::PositionFromThumbTop(int32_t y) const
{
    const int32_t span = Span();
    const int32_t travel = m_Track.height - ThumbLength();
    if (travel <= 0 || span <= 0)
        return m_Minimum;
    // Half a position in pixels, so the thumb snaps to the nearest position.
    return m_Minimum + (travel / span / 2 + y - m_Track.y) * span / travel;
}

void ScrollBar::SetRange(int32_t minimum, int32_t maximum)
{
    const bool rangeChanged = minimum != m_Minimum || maximum != m_Maximum;
    const int32_t before = m_Position;
    m_Minimum = minimum;
    m_Maximum = maximum;
    Clamp();
    // While dragging, the thumb stays under the cursor even though the range changed. It is
    // updated before Notify, so listeners see the new thumb.
    if (rangeChanged || before != m_Position)
        m_Thumb = ThumbRect(m_bDragging ? CursorY() - m_GrabOffset : ThumbTopFromPosition(m_Position));
    if (before != m_Position)
        Notify();
}

void ScrollBar::SetPosition(int32_t position)
{
    const int32_t before = m_Position;
    m_Position = position;
    Clamp();
    // Done even when the position is unchanged, because a new page size alters the span and so the
    // thumb's place.
    if (!m_bDragging)
        m_Thumb = ThumbRect(ThumbTopFromPosition(m_Position));
    if (before != m_Position)
        Notify();
}

void ScrollBar::EndDrag(bool keep)
{
    if (keep)
        return;
    int32_t x = 0;
    if (PanelManager* manager = PanelManager::GetCurrent(); manager && manager->GetWindow()) {
        int cx = 0, cy = 0;
        manager->GetWindow()->GetCursorClientPos(cx, cy);
        x = cx;
    }
    // Takes the normal release path, which does nothing when no drag is on.
    OnMouseButton(MouseButtonEventData{x, CursorY(), 1, KEY_MOUSE_LEFT, 0});
}

bool ScrollBar::OnNotify(Panel* sender, const void* data)
{
    const auto* note = static_cast<const ControlNotification*>(data);
    if (note && note->m_Code == CONTROL_NOTIFY_CLICKED) {
        if (sender == &m_UpButton)
            SetPosition(m_Position - m_LineStep);
        else if (sender == &m_DownButton)
            SetPosition(m_Position + m_LineStep);
    }
    // Button clicks never reach the bar's ancestors.
    return true;
}

void ScrollBar::OnResize(const Rect& rect)
{
    const int32_t upHeight = m_UpButton.GetPreferredHeight();
    const int32_t downHeight = m_DownButton.GetPreferredHeight();
    m_UpButton.SetRect(Rect{rect.x, rect.y, m_UpButton.GetPreferredWidth(), upHeight});
    m_DownButton.SetRect(
        Rect{rect.x, rect.y + rect.height - downHeight, m_DownButton.GetPreferredWidth(), downHeight});
    // The track fills the height between the buttons; its width comes from the track sprite, not
    // from rect.
    m_Track = Rect{rect.x, rect.y + upHeight, GetLayoutEntry().GetPart(kPartTrackMiddle).GetRect()[2],
                   rect.height - downHeight - upHeight};
    m_Thumb = ThumbRect(ThumbTopFromPosition(m_Position));
}

bool ScrollBar::OnMouseMove(const PointEventData& data, int32_t /*hoverCode*/)
{
    if (!m_bDragging)
        return false;
    // Subtracting the grab offset keeps the point that was grabbed under the cursor, so the thumb
    // does not jump when a drag begins.
    const int32_t top = data.y - m_GrabOffset;
    m_Thumb = ThumbRect(top);
    const int32_t before = m_Position;
    m_Position = PositionFromThumbTop(top);
    Clamp();
    if (before != m_Position)
        Notify();
    return true;
}

bool ScrollBar::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button != KEY_MOUSE_LEFT || !IsEnabled())
        return true;
    PanelManager* manager = PanelManager::GetCurrent();
    if (!data.up) {
        if (data.x >= m_Thumb.x && data.x <= m_Thumb.x + m_Thumb.width && data.y >= m_Thumb.y &&
            data.y <= m_Thumb.y + m_Thumb.height) {
            m_bDragging = true;
            m_GrabOffset = data.y - m_Thumb.y;
            if (manager)
                manager->SetCapture(this);
        } else {
            // A click beside the thumb moves a page less one line, so a line stays in view: page
            // 100 and step 20 move 80. The floor of 1 makes each click move even when the step is
            // as large as the page.
            const int32_t page = std::max(m_PageSize - m_LineStep, 1);
            SetPosition(data.y < m_Thumb.y ? m_Position - page : m_Position + page);
        }
    } else if (m_bDragging) {
        // Cleared before SetPosition, which leaves the thumb alone during a drag; this way the
        // thumb snaps to the final position.
        m_bDragging = false;
        if (manager && manager->GetCapture() == this)
            manager->ReleaseCapture();
        SetPosition(PositionFromThumbTop(data.y - m_GrabOffset));
        m_GrabOffset = 0;
    }
    return true;
}

bool ScrollBar::OnMouseWheel(const WheelEventData& data)
{
    // A positive delta moves towards the minimum. Ignored during a drag, when the cursor decides
    // the position.
    if (IsEnabled() && !m_bDragging)
        SetPosition(m_Position - m_LineStep * data.delta);
    return true;
}

void ScrollBar::DrawAlpha(float alpha)
{
    const float colour[4] = {1, 1, 1, alpha};
    const AppearanceState& entry = GetAppearance(CONTROL_STATE_IDLE);
    // The thumb is drawn after the track so that it lies on top.
    DrawCapped(entry, kPartTrackCap, kPartTrackMiddle, m_Track, colour);
    DrawCapped(entry, kPartThumbCap, kPartThumbMiddle, m_Thumb, colour);
    m_UpButton.DrawAlpha(alpha);
    m_DownButton.DrawAlpha(alpha);
}
