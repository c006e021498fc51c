/*
 * Shows one event of the local player as a picture with text and turns clicks on it into
 * selections on the star map. SetEvent alone chooses the turn, index, action, text and picture;
 * drawing and clicks then read what it left. A turn of -1 means that no event is shown, and static
 * fills the picture's place. The framed variant reuses all of this and adds a background and fixed
 * positions.
 */
#include "game/ui/panels/EventDisplay.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/EventTicker.h"
#include "game/ui/screens/StarMapScreen.h"

#include <algorithm>
#include <chrono>

namespace {

const float kDisplayWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Without the table entry the sprite is emptied, so the picture of an earlier event cannot stay
// behind.
void LoadStatic(Sprite& sprite)
{
    if (const SpriteEntry* entry = SpriteTable::Find("EVENTS_IMAGE_STATIC"))
        sprite.LoadFromTable(*entry);
    else
        sprite.Clear();
}

uint32_t WholeSecondsNow()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

EventDisplay::EventDisplay(StrategyClient& client) : m_Client(client)
{
    LoadStatic(m_Image);
    m_Text.SetParent(this);
    m_Text.SetMouseTransparent(true);
    m_Text.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Text.GetTextBlock().SetAlignment(TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(m_Text, DefaultUIFontDesc(kFontHeight, FONT_STYLE_BOLD | FONT_STYLE_SHADOW));
    m_Text.SetHidden(true);
    m_InfoButton.SetAppearance(GetScreenBarButtonStyleByIcon("BARBUTTON_INFO"));
    m_InfoButton.SetParent(this);
    m_InfoButton.SetHidden(true);
    // Drawn with the picture, as the screen bars draw theirs: tinted by its state.
    m_InfoButton.SetDrawSelf(false);
}

// Both children are members and are destroyed before the Panel base, so they are detached while
// parent and child are still whole.
EventDisplay::~EventDisplay()
{
    m_Text.SetParent(nullptr);
    m_InfoButton.SetParent(nullptr);
}

// A 205 by 101 picture puts the 30 pixel button 87 pixels in (175 / 2 rounded down) and 71 down.
void EventDisplay::SetImageRect(const Rect& rect)
{
    m_ImageRect = rect;
    m_InfoButton.SetRect(Rect{rect.x + (rect.width - kInfoButtonSize) / 2,
                              rect.y + rect.height - kInfoButtonSize, kInfoButtonSize, kInfoButtonSize});
}

// The first int32 of the data is the notification's code, read only after the null test. A click
// is consumed even when no star map screen exists.
bool EventDisplay::OnNotify(Panel* sender, const void* data)
{
    if (sender != &m_InfoButton || !data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    if (StarMapScreen* screen = StarMapScreen::GetCurrent()) {
        if (screen->GetMode() == m_Action)
            screen->LeaveEventView();
        else
            screen->ShowEventView(m_Turn, m_Index);
    }
    return true;
}

// Clears the old state first, so a turn without events keeps nothing of the event shown before.
// The result compares the wanted index with the one shown: index 5 of three events shows event 2,
// logs a warning and gives false.
bool EventDisplay::SetEvent(int32_t turn, int32_t index)
{
    // 1.
    m_Turn = -1;
    m_Index = -1;
    m_Action = 0;
    m_Text.SetText(std::string());
    m_Text.SetHidden(true);
    m_InfoButton.SetHidden(true);
    // 2.
    StrategyPlayer* local = m_Client.GetLocalPlayer();
    const PlayerEventTurn* bucket = local && turn >= 0 ? local->m_Events.FindTurn(turn) : nullptr;
    if (bucket && !bucket->m_Events.empty()) {
        // 3.
        m_Turn = turn;
        const int32_t count = static_cast<int32_t>(bucket->m_Events.size());
        m_Index = std::clamp(index, 0, count - 1);
        if (m_Index != index)
            LogWarning("EventDisplay: Tried to set display to event that does not exist.\n");
        const PlayerEvent& event = bucket->m_Events[size_t(m_Index)];
        // 4. The event's picture in the local species' version.
        const bool loaded = !event.m_Image.empty() &&
                            LoadSpeciesSprite(&m_Image, event.m_Image.c_str(), local->GetSpeciesIndex());
        // 5.
        m_Action = event.m_Action;
        m_InfoButton.SetHidden(m_Action == 0);
        m_Text.SetText(event.m_Message.empty() ? event.m_Description : event.m_Message);
        m_Text.SetHidden(false);
        // An event whose picture is missing or fails to load keeps its turn, index and text and
        // falls through to the static.
        if (loaded) {
            m_bShowingStatic = false;
            return index == m_Index;
        }
    }
    // 6.
    LoadStatic(m_Image);
    m_bShowingStatic = true;
    return index == m_Index;
}

// The constants leave 1 and 3 modulo 4, so this is (seconds + 3) % 4: seconds 0, 1, 2, 3 give 3,
// 0, 1, 2. Unsigned overflow does no harm, since 4 divides 2 to the 32nd.
uint32_t EventDisplay::StaticMirror(uint32_t seconds)
{
    return (seconds * 1664525u + 1013904223u) % 4u;
}

void EventDisplay::DrawImage()
{
    uint32_t flags = 0;
    if (m_bShowingStatic) {
        const uint32_t v = StaticMirror(WholeSecondsNow());
        flags = ((v & 1u) ? SPRITE_MIRROR_X : 0u) | ((v & 2u) ? SPRITE_MIRROR_Y : 0u);
    }
    m_Image.Draw(m_ImageRect, kDisplayWhite, flags);
    if (!m_InfoButton.IsHidden())
        m_InfoButton.DrawAlpha(1.0f);
}

void EventDisplay::Draw()
{
    DrawImage();
}

// Every button event is consumed, whether it selects or not. With no event shown the turn is -1
// and SelectEventLocation does nothing.
bool EventDisplay::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button != KEY_MOUSE_LEFT || !StarMapScreen::GetCurrent())
        return true;
    const bool centre = (m_Options & OPTION_DOUBLE_CENTRES) && data.isDouble;
    const bool select = (m_Options & OPTION_RELEASE_SELECTS) && data.up;
    if (centre || select)
        SelectEventLocation(m_Client, m_Turn, m_Index, centre);
    return true;
}

FramedEventDisplay::FramedEventDisplay(StrategyClient& client) : EventDisplay(client)
{
    if (const SpriteEntry* entry = SpriteTable::Find("EVENTS_BACKGROUND"))
        m_Background.LoadFromTable(*entry);
    m_Options = OPTION_RELEASE_SELECTS | OPTION_DOUBLE_CENTRES;
}

int32_t FramedEventDisplay::GetPreferredWidth() const
{
    return std::max(m_Background.GetRect()[2], 0);
}

int32_t FramedEventDisplay::GetPreferredHeight() const
{
    return std::max(m_Background.GetRect()[3], 0);
}

// The text ends at x 300, five pixels short of the picture.
void FramedEventDisplay::OnResize(const Rect& rect)
{
    SetImageRect(Rect{rect.x + 305, rect.y + 5, 205, 101});
    m_Text.SetRect(Rect{rect.x + 4, rect.y + 9, 296, 99});
}

void FramedEventDisplay::Draw()
{
    m_Background.Draw(GetRect(), kDisplayWhite, 0);
    DrawImage();
}
