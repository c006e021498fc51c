/*
 * Holds two views of the local player's event log: a news panel that steps a single display
 * through one turn's events, and a history that stacks a block of framed displays for each recent
 * turn in a scroll view. In the news panel the display's turn and index are the current position,
 * and ShowEvent moves it and brings the step buttons and the height into line. The history is a
 * snapshot, so events logged later appear only after another Refresh.
 */
#include "game/ui/panels/EventsPanel.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>

namespace {

const float kBarWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr int32_t kHeaderFontHeight = 32;

const PlayerEventTurn* FindLocalTurn(const StrategyClient& client, int32_t turn)
{
    StrategyPlayer* local = client.GetLocalPlayer();
    return local ? local->m_Events.FindTurn(turn) : nullptr;
}

} // namespace

EventsPanel::EventsPanel(StrategyClient& client)
    : MainScreenSidePanel(kWidth, 0), m_Client(client), m_Display(client)
{
    SetMouseTransparent(false);
    if (const SpriteEntry* entry = SpriteTable::Find("EVENTS_BUTTONBAR"))
        m_ButtonBar.LoadFromTable(*entry);
    m_Display.SetParent(this);
    m_Display.SetOptions(EventDisplay::OPTION_RELEASE_SELECTS | EventDisplay::OPTION_DOUBLE_CENTRES);
    m_Previous.SetAppearance(GetEventsPreviousButtonStyle());
    m_Next.SetAppearance(GetEventsNextButtonStyle());
    m_Close.SetAppearance(GetPanelCloseButtonStyle());
    m_Close.SetTooltip(g_strTooltipEventsClose);
    for (ImageButton* button : {&m_Previous, &m_Next, &m_Close})
        button->SetParent(this);
    SetButtonEnabled(m_Previous, false);
    SetButtonEnabled(m_Next, false);
}

// The list is copied because detaching a child alters the list being walked.
EventsPanel::~EventsPanel()
{
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

int32_t EventsPanel::EventCount(int32_t turn) const
{
    const PlayerEventTurn* bucket = FindLocalTurn(m_Client, turn);
    return bucket ? static_cast<int32_t>(bucket->m_Events.size()) : -1;
}

// Stops at the first event: of three events, 2 leads to 1 and 0 stays 0, which ShowEvent takes as
// the sign to disable the button. An empty record yields -1 through count - 1, like a missing one.
int32_t EventsPanel::PreviousIndex(int32_t turn, int32_t index) const
{
    const int32_t count = EventCount(turn);
    return count < 0 ? -1 : std::min(std::max(index - 1, 0), count - 1);
}

// Stops at the last event in the same way: of three, 1 leads to 2 and 2 stays 2.
int32_t EventsPanel::NextIndex(int32_t turn, int32_t index) const
{
    const int32_t count = EventCount(turn);
    return count < 0 ? -1 : std::min(index + 1, count - 1);
}

// When SetEvent gives false, as it does for a clamped index, the display is emptied rather than
// left on a neighbouring event.
bool EventsPanel::ShowEvent(int32_t turn, int32_t index, bool withSound)
{
    if (!m_Display.SetEvent(turn, index)) {
        m_Display.SetEvent(-1, -1);
        SetButtonEnabled(m_Previous, false);
        SetButtonEnabled(m_Next, false);
        OnResize(GetRect());
        return false;
    }
    if (withSound)
        PlayUIEvent("UI_NEWS_CHANGE");
    m_Display.SetHidden(false);
    SetButtonEnabled(m_Previous, PreviousIndex(turn, index) != index);
    SetButtonEnabled(m_Next, NextIndex(turn, index) != index);
    const Rect& rect = GetRect();
    // The wrapped text sets the height, so it is fitted again for each event; position and width
    // stay.
    SetRect(Rect{rect.x, rect.y, rect.width, GetPreferredHeight()});
    return true;
}

// Finds the event by address, so the pointer must refer to the entry in the player's own log; an
// equal copy matches nothing. The pointer and the sound flag are kept even when nothing is found,
// and the display then stays as it was.
void EventsPanel::ShowEvent(const PlayerEvent* event, bool withSound)
{
    m_pShown = event;
    m_bShownWithSound = withSound;
    StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!event || !local)
        return;
    for (const PlayerEventTurn& bucket : local->m_Events.m_Turns)
        for (size_t i = 0; i < bucket.m_Events.size(); ++i)
            if (&bucket.m_Events[i] == event) {
                ShowEvent(bucket.m_Turn, static_cast<int32_t>(i), withSound);
                return;
            }
}

// Hidden text adds nothing, but one font height and a separation remain. With a separation of 8
// and 28 pixels of wrapped text, 28 + 14 + 8 = 50 are added to the picture's height.
int32_t EventsPanel::GetPreferredHeight() const
{
    const int32_t s = GetPanelSeparation();
    const TextBox& text = m_Display.GetText();
    const int32_t wrapped = text.IsHidden() ? 0 : text.GetPreferredHeight(kPictureWidth - 2 * s);
    return wrapped + EventDisplay::kFontHeight + s + kPictureHeight;
}

// The step and close buttons are placed by their far edges, so their sizes may vary: a next button
// 30 wide starts 174 pixels into the picture and ends at 204.
void EventsPanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    m_Display.SetRect(rect);
    const Rect picture{rect.x + (rect.width - kPictureWidth) / 2, rect.y, kPictureWidth, kPictureHeight};
    m_Display.SetImageRect(picture);
    m_Display.SetTextRect(Rect{rect.x + s, rect.y + kPictureHeight, std::max(0, rect.width - 2 * s),
                               std::max(0, rect.height - kPictureHeight)});
    m_ButtonBarRect = Rect{picture.x, picture.y + picture.height - m_ButtonBar.GetRect()[3], picture.width,
                           std::max(0, m_ButtonBar.GetRect()[3])};
    const int32_t pw = m_Previous.GetPreferredWidth(), ph = m_Previous.GetPreferredHeight();
    m_Previous.SetRect(Rect{picture.x + 1, picture.y + 100 - ph, pw, ph});
    const int32_t nw = m_Next.GetPreferredWidth(), nh = m_Next.GetPreferredHeight();
    m_Next.SetRect(Rect{picture.x + 204 - nw, picture.y + 100 - nh, nw, nh});
    const int32_t cw = m_Close.GetPreferredWidth(), ch = m_Close.GetPreferredHeight();
    m_Close.SetRect(Rect{picture.x + 205 - cw, picture.y, cw, ch});
}

void EventsPanel::Draw()
{
    m_ButtonBar.Draw(m_ButtonBarRect, kBarWhite, 0);
}

// Everything but the close click stops here, null data included. An index of -1 means the turn has
// no event to step to.
bool EventsPanel::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return true;
    if (sender == &m_Close)
        return false; // the main screen closes the panel
    if (sender == &m_Previous || sender == &m_Next) {
        const int32_t turn = m_Display.GetTurn(), index = m_Display.GetIndex();
        const int32_t to = sender == &m_Previous ? PreviousIndex(turn, index) : NextIndex(turn, index);
        if (to != -1)
            ShowEvent(turn, to, true);
    }
    return true;
}

// A turn without events still gets its header. The displays are filled once here and do not follow
// the log afterwards.
TurnEventsItem::TurnEventsItem(StrategyClient& client, int32_t turn) : m_Turn(turn)
{
    m_Header.SetParent(this);
    m_Header.SetMouseTransparent(true);
    m_Header.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Header, DefaultUIFontDesc(kHeaderFontHeight));
    char text[32];
    std::snprintf(text, sizeof(text), g_strMiscTurn[0] ? g_strMiscTurn : "%d", turn);
    m_Header.SetText(text);
    if (const PlayerEventTurn* bucket = FindLocalTurn(client, turn))
        for (size_t i = 0; i < bucket->m_Events.size(); ++i) {
            auto display = std::make_unique<FramedEventDisplay>(client);
            display->SetEvent(turn, static_cast<int32_t>(i));
            display->SetParent(this);
            m_Displays.push_back(std::move(display));
        }
}

TurnEventsItem::~TurnEventsItem()
{
    for (auto& display : m_Displays)
        display->SetParent(nullptr);
    m_Header.SetParent(nullptr);
}

// Must add up the same steps as OnResize, or the blocks would overlap or drift apart. Two displays
// of 110 with a separation of 8 make 32 + 118 + 118 = 268, the last separation included.
int32_t TurnEventsItem::GetItemHeight() const
{
    const int32_t s = GetPanelSeparation();
    int32_t height = kHeaderFontHeight;
    for (const auto& display : m_Displays)
        height += display->GetPreferredHeight() + s;
    return height;
}

void TurnEventsItem::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    m_Header.SetRect(Rect{rect.x, rect.y, rect.width, kHeaderFontHeight});
    int32_t y = rect.y + kHeaderFontHeight;
    for (auto& display : m_Displays) {
        display->SetRect(Rect{rect.x, y, display->GetPreferredWidth(), display->GetPreferredHeight()});
        y += display->GetPreferredHeight() + s;
    }
}

EventHistoryRows::~EventHistoryRows()
{
    Clear();
}

// Each row leaves its parent before it is destroyed, so that the parent keeps no pointer to it.
void EventHistoryRows::Clear()
{
    for (auto& item : m_Items)
        item->SetParent(nullptr);
    m_Items.clear();
}

// Takes ownership. The parent is set first because item is null after the move.
void EventHistoryRows::Add(std::unique_ptr<TurnEventsItem> item)
{
    item->SetParent(this);
    m_Items.push_back(std::move(item));
}

// Returns the height the rows take. From y 0, rows of 268 and 32 with a separation of 8 bring y to
// 316 and give 308, since the gap after the last row is not counted.
int32_t EventHistoryRows::LayoutContent(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    int32_t y = rect.y;
    for (auto& item : m_Items) {
        const int32_t height = item->GetItemHeight();
        item->SetRect(Rect{rect.x, y, rect.width, height});
        y += height + s;
    }
    return m_Items.empty() ? 0 : y - s - rect.y;
}

EventHistoryPanel::EventHistoryPanel(StrategyClient& client) : m_Client(client)
{
    m_View.SetParent(this);
    m_View.SetContent(&m_Rows);
}

// The view points at m_Rows, so it lets go of them before either member is destroyed.
EventHistoryPanel::~EventHistoryPanel()
{
    m_View.SetContent(nullptr);
    m_View.SetParent(nullptr);
}

// Adds the newest turn first and goes no lower than turn 1; the current turn comes in addition to
// the kTurnsBack earlier ones. Layout runs last, once the rows are in and the scroll position is
// back at the top.
void EventHistoryPanel::Refresh()
{
    m_Rows.Clear();
    const int32_t current = m_Client.GetCurrentTurn();
    for (int32_t turn = current; turn >= std::max(current - kTurnsBack, 1); --turn)
        m_Rows.Add(std::make_unique<TurnEventsItem>(m_Client, turn));
    m_View.GetScrollBar().SetPosition(0);
    m_View.Layout();
}

void EventHistoryPanel::OnResize(const Rect& rect)
{
    m_View.SetRect(rect);
}
