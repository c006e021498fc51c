/*
 * Lays a turn heading and the turn's events end to end on a strip and scrolls it past the panel in
 * a loop. Rebuild measures the items, Update advances the offset by the clock, and drawing takes
 * the offset modulo the strip's width and notes the item under the cursor. A click acts on the
 * item found by the last drawing. A pending turn waits until Update sees the lap end, while
 * SetTurn swaps one in at once.
 */
#include "game/ui/panels/EventTicker.h"

#include "engine/core/GlobalConsts.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextBox.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StarMapScreen.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

double SteadyTickerSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

PlayerEvents* LocalEventLog(const StrategyClient& client)
{
    StrategyPlayer* local = client.GetLocalPlayer();
    return local ? &local->m_Events : nullptr;
}

} // namespace

// A position of all zeros, or an x of FLT_MAX, means the event has no place. On -1 the object is
// null and the position is left untouched. On 0 the object is still null when the event has no id
// or the id belongs to something other than a star map node.
int32_t ResolveEventLocation(const StrategyClient& client, int32_t turn, int32_t index,
                             StarMapNode*& outObject, Vec3& outPosition)
{
    outObject = nullptr;
    PlayerEvents* log = LocalEventLog(client);
    if (!log || turn < 0 || index < 0)
        return -1;
    const PlayerEvent* event = log->GetEvent(turn, index);
    if (!event)
        return -1;
    const Vec3& at = event->m_Position;
    const bool none = (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) || at.x == FLT_MAX;
    if (none)
        return -1;
    if (event->m_Location != 0)
        if (const NetworkIDMap* ids = client.GetNetworkIDMap())
            outObject = dynamic_cast<StarMapNode*>(ids->Find(static_cast<uint32_t>(event->m_Location)));
    outPosition = at;
    return 0;
}

bool SelectEventLocation(const StrategyClient& client, int32_t turn, int32_t index, bool centre)
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    StarMapNode* object = nullptr;
    Vec3 position;
    if (!screen || ResolveEventLocation(client, turn, index, object, position) != 0)
        return false;
    // The object counts only while it stands exactly where the event was logged. If it has moved
    // or is missing, the selection is cleared and centring uses the recorded position.
    if (object && object->GetPosition().x == position.x && object->GetPosition().y == position.y &&
        object->GetPosition().z == position.z) {
        screen->SelectObject(object);
        if (centre)
            screen->CenterViewOnObject(object, true);
    } else {
        screen->SelectObject(nullptr);
        if (centre)
            screen->CenterViewOn(position, true);
    }
    return true;
}

EventTicker::EventTicker(StrategyClient& client)
    : MainScreenSidePanel(0, 0), m_Client(client), m_Clock(&SteadyTickerSeconds)
{
    SetMouseTransparent(false);
    if (IsFontSystemReady())
        m_Font.Load(DefaultUIFontDesc(kFontHeight));
}

// The manager must not keep a destroyed panel as its capture, as it could if the ticker went away
// during a press.
EventTicker::~EventTicker()
{
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (manager->GetCapture() == this)
            manager->ReleaseCapture();
}

int32_t EventTicker::MeasureText(const std::string& text) const
{
    if (m_Font.IsLoaded())
        return m_Font.GetTextWidth(text.c_str(), false);
    // Without a font system (headless) a text still takes room: half its height a letter.
    const int32_t measured = MeasureTextWidth(text, kFontHeight);
    return measured > 0 ? measured : static_cast<int32_t>(text.size()) * kFontHeight / 2;
}

// The heading's lead is the ticker's own width, so a lap opens with a blank view. With a width of
// 400, a heading of 60 and one event of 200, the strip is 400 + 60 + 100 + 200 + 100 = 860 long.
// The heading keeps turn and index -1, which makes it unclickable. The offset is left to the
// caller.
void EventTicker::Rebuild(int32_t turn)
{
    m_Items.clear();
    Item heading;
    heading.m_Lead = GetRect().width;
    heading.m_Gap = kGap;
    char text[64];
    std::snprintf(text, sizeof(text), g_strMiscTurn[0] ? g_strMiscTurn : "%d", turn);
    heading.m_Text = text;
    heading.m_Width = MeasureText(heading.m_Text);
    m_Items.push_back(heading);
    if (PlayerEvents* log = LocalEventLog(m_Client))
        if (const PlayerEventTurn* bucket = log->FindTurn(turn))
            for (size_t i = 0; i < bucket->m_Events.size(); ++i) {
                Item item;
                item.m_Gap = kGap;
                item.m_Text = bucket->m_Events[i].m_Description;
                item.m_Width = MeasureText(item.m_Text);
                item.m_Turn = turn;
                item.m_Index = static_cast<int32_t>(i);
                m_Items.push_back(item);
            }
    m_Turn = turn;
    m_TotalWidth = 0;
    for (const Item& item : m_Items)
        m_TotalWidth += item.m_Lead + item.m_Width + item.m_Gap;
    m_Hovered = -1;
}

void EventTicker::SetTurn(int32_t turn)
{
    Rebuild(turn);
    m_PendingTurn = -1;
    m_Offset = GetRect().width / 4;
    m_Fraction = 0.0;
}

// With a strip of 860 and an offset of 1000 the lap ends at 1720. An empty strip has no lap to
// finish, so the offset less one lets Update's test pass at once.
void EventTicker::SetPendingTurn(int32_t turn)
{
    m_PendingTurn = turn;
    // The end of the lap now running: there the strip starts again with the
    // heading's empty lead, which the new strip starts with too.
    m_PendingOffset = m_TotalWidth > 0 ? (m_Offset / m_TotalWidth + 1) * m_TotalWidth : m_Offset - 1;
}

int32_t EventTicker::ShownTurnEventCount() const
{
    PlayerEvents* log = LocalEventLog(m_Client);
    const PlayerEventTurn* bucket = log ? log->FindTurn(m_Turn) : nullptr;
    return bucket ? static_cast<int32_t>(bucket->m_Events.size()) : 0;
}

// The heading's lead depends on the width, so the strip is built anew; the offset stays.
void EventTicker::OnResize(const Rect& /*rect*/)
{
    Rebuild(m_Turn);
}

void EventTicker::Update()
{
    const double now = m_Clock();
    // 1. The first update only starts the clock.
    if (m_bResetClock) {
        m_bResetClock = false;
        m_LastUpdate = now;
        return;
    }
    // 2. A press held long enough becomes a drag.
    if (m_bPressed && !m_bDragging && now - m_PressTime >= kDragDelay)
        m_bDragging = true;
    // 3. Whole pixels; the fraction waits for the next frame.
    if (!m_bDragging) {
        // At 16 ms a frame the strip gains 0.64 pixel: the first frame moves nothing, the second
        // reaches 1.28, moves one pixel and keeps 0.28.
        m_Fraction += (now - m_LastUpdate) * kPixelsPerSecond;
        const double whole = std::floor(m_Fraction);
        m_Offset += static_cast<int32_t>(whole);
        m_Fraction -= whole;
    }
    // The time is noted during a drag as well, or the strip would leap by the drag's whole
    // duration on release.
    m_LastUpdate = now;
    // 4. Events logged for the shown turn after it was built join at the lap's end.
    if (m_PendingTurn == -1 && ShownTurnEventCount() != static_cast<int32_t>(m_Items.size()) - 1)
        SetPendingTurn(m_Turn);
    // The overshoot carries over: an offset of 1723 against an end of 1720 starts the new strip at
    // 3. A ticker never filled has no items, so the count test above compares -1 with 0 or more
    // and the strip gets built here.
    if (m_PendingTurn != -1 && m_Offset > m_PendingOffset) {
        const int32_t turn = m_PendingTurn;
        m_PendingTurn = -1;
        m_Offset = std::max(0, m_Offset - m_PendingOffset);
        Rebuild(turn);
    }
}

// t walks along the strip, and x + start - from turns a strip position into a screen position. An
// item that the span only touches is drawn whole, and the edges stored here serve the hover test.
void EventTicker::DrawSpan(int32_t from, int32_t to, int32_t x, int32_t mouseX, bool mouseInside)
{
    const float* idle = g_BrimContentColorIdle;
    const float* over = g_BrimContentColorMouseOver;
    const Rect& rect = GetRect();
    const TextAlign centred(0, 1, 0);
    int32_t t = 0;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        const int32_t start = t + item.m_Lead;
        const int32_t end = start + item.m_Width;
        if (end >= from && start <= to) {
            const int32_t left = x + start - from;
            item.m_Left = left;
            item.m_Right = left + item.m_Width;
            const bool hovered = mouseInside && mouseX >= item.m_Left && mouseX <= item.m_Right;
            if (hovered)
                m_Hovered = static_cast<int32_t>(i);
            if (m_Font.IsLoaded())
                m_Font.DrawText(item.m_Text.c_str(), Rect{left, rect.y, item.m_Width + 2, rect.height},
                                &centred, hovered ? over : idle, false);
        }
        t = end + item.m_Gap;
    }
}

void EventTicker::Draw()
{
    int32_t mouseX = -1, mouseY = -1;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->GetMousePosition(mouseX, mouseY);
    DrawWithCursor(mouseX, mouseY);
}

void EventTicker::DrawWithCursor(int32_t mouseX, int32_t mouseY)
{
    const Rect& rect = GetRect();
    m_Hovered = -1;
    for (Item& item : m_Items)
        item.m_Left = item.m_Right = -1;
    if (m_TotalWidth <= 0 || rect.width <= 0)
        return;
    const bool inside =
        mouseX >= rect.x && mouseX < rect.x + rect.width && mouseY >= rect.y && mouseY < rect.y + rect.height;
    // The panel tree's scissor is the ticker's rectangle: the strip never leaves it.
    const int32_t o = ((m_Offset % m_TotalWidth) + m_TotalWidth) % m_TotalWidth;
    // Taking the remainder twice keeps o from 0 to the strip's width less one even when a drag has
    // made the offset negative. With a strip of 860, a width of 400 and o at 700, the spans are
    // 700 to 860 and then 0 to 240, the second drawn 160 pixels in.
    if (o + rect.width <= m_TotalWidth) {
        DrawSpan(o, o + rect.width, rect.x, mouseX, inside);
    } else {
        DrawSpan(o, m_TotalWidth, rect.x, mouseX, inside);
        DrawSpan(0, o + rect.width - m_TotalWidth, rect.x + (m_TotalWidth - o), mouseX, inside);
    }
}

// Until a drag begins the last point is still the press point, so any departure from it rules out
// a click. Dragging 10 pixels right lowers the offset by 10, which moves the strip right.
bool EventTicker::OnMouseMove(const PointEventData& data, int32_t /*hoverCode*/)
{
    if (m_bPressed && (data.x != m_LastX || data.y != m_LastY))
        m_bMoved = true;
    if (m_bDragging) {
        m_Offset += m_LastX - data.x;
        m_LastX = data.x;
        m_LastY = data.y;
    }
    return true;
}

// The note lives on the stack, so the parents can use it only during NotifyParents. They are told
// before the selection on the map changes.
void EventTicker::Click(bool isDouble)
{
    if (m_Hovered < 0 || m_Hovered >= static_cast<int32_t>(m_Items.size()))
        return;
    const Item& item = m_Items[size_t(m_Hovered)];
    if (item.m_Turn < 0 || item.m_Index < 0)
        return;
    EventTickerNotification note;
    note.m_Code = 0;
    note.m_Turn = item.m_Turn;
    note.m_Index = item.m_Index;
    if (PlayerEvents* log = LocalEventLog(m_Client))
        note.m_pEvent = log->GetEvent(item.m_Turn, item.m_Index);
    NotifyParents(&note);
    SelectEventLocation(m_Client, item.m_Turn, item.m_Index, isDouble);
}

// The click test comes before the flags are reset, since it needs those of the press now ending.
// Capture brings the release here even when the mouse has left the ticker; without it the press
// could stay open.
bool EventTicker::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button != KEY_MOUSE_LEFT)
        return true;
    PanelManager* manager = PanelManager::GetCurrent();
    if (data.isDouble) {
        Click(true);
    } else if (data.up && m_bPressed && !m_bDragging && !m_bMoved) {
        Click(false);
    }
    if (!data.up) {
        m_bPressed = true;
        m_bDragging = false;
        m_bMoved = false;
        m_LastX = data.x;
        m_LastY = data.y;
        m_PressTime = m_Clock();
        if (manager)
            manager->SetCapture(this);
    } else {
        if (manager && manager->GetCapture() == this)
            manager->ReleaseCapture();
        m_bPressed = false;
        m_bDragging = false;
    }
    return true;
}
