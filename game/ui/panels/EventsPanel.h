#pragma once
// The news panel of the star map: the local player's events of a turn, one at
// a time, with previous and next buttons and a close button whose click the
// main screen hears (it closes the panel). The screen opens it at the start of
// a turn with news and for a click on the ticker. The event history is the
// empire panel's list of the last turns with all their events.
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/panels/EventDisplay.h"
#include "game/ui/panels/ScrollContentView.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <memory>
#include <vector>

class StrategyClient;
struct PlayerEvent;

class EventsPanel : public MainScreenSidePanel {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kPictureWidth = 205;
    static constexpr int32_t kPictureHeight = 101;

    explicit EventsPanel(StrategyClient& client);
    ~EventsPanel() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // Shows the event of the turn with its sound when asked; false (and the
    // display cleared) when there is no such event.
    bool ShowEvent(int32_t turn, int32_t index, bool withSound);
    // The same for an event of the local player's log.
    virtual void ShowEvent(const PlayerEvent* event, bool withSound);
    const PlayerEvent* GetShownEvent() const { return m_pShown; }
    bool WasShownWithSound() const { return m_bShownWithSound; }

    // max(index - 1, 0) and min(index + 1, count - 1); -1 without the turn's record.
    int32_t PreviousIndex(int32_t turn, int32_t index) const;
    int32_t NextIndex(int32_t turn, int32_t index) const;

    int32_t GetPreferredWidth() const { return kWidth; }
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    EventDisplay& GetDisplay() { return m_Display; }
    ImageButton& GetPreviousButton() { return m_Previous; }
    ImageButton& GetNextButton() { return m_Next; }
    ImageButton& GetCloseButton() { return m_Close; }

private:
    int32_t EventCount(int32_t turn) const;

    StrategyClient& m_Client;
    Sprite m_ButtonBar;
    Rect m_ButtonBarRect{0, 0, 0, 0};
    EventDisplay m_Display;
    ImageButton m_Previous;
    ImageButton m_Next;
    ImageButton m_Close;
    const PlayerEvent* m_pShown = nullptr;
    bool m_bShownWithSound = false;
};

// One turn of the history: a header with the turn and a framed display per event.
class TurnEventsItem : public Panel {
public:
    TurnEventsItem(StrategyClient& client, int32_t turn);
    ~TurnEventsItem() override;
    void OnResize(const Rect& rect) override;
    int32_t GetTurn() const { return m_Turn; }
    int32_t GetItemHeight() const;
    const std::vector<std::unique_ptr<FramedEventDisplay>>& GetDisplays() const { return m_Displays; }

private:
    int32_t m_Turn;
    TextBox m_Header;
    std::vector<std::unique_ptr<FramedEventDisplay>> m_Displays;
};

// The turns' rows stacked from the top, as the history's scroll view holds them.
class EventHistoryRows : public ScrollContentPanel {
public:
    ~EventHistoryRows() override;
    int32_t LayoutContent(const Rect& rect) override;
    void Clear();
    void Add(std::unique_ptr<TurnEventsItem> item);
    const std::vector<std::unique_ptr<TurnEventsItem>>& GetItems() const { return m_Items; }

private:
    std::vector<std::unique_ptr<TurnEventsItem>> m_Items;
};

class EventHistoryPanel : public TabPage {
public:
    static constexpr int32_t kTurnsBack = 50;

    explicit EventHistoryPanel(StrategyClient& client);
    ~EventHistoryPanel() override;
    void OnResize(const Rect& rect) override;
    void OnShow() override { Refresh(); }
    // One row per turn from the current one down to max(turn - 50, 1), newest
    // first, back at the top; the rows scroll when they are taller than the page.
    void Refresh();
    const std::vector<std::unique_ptr<TurnEventsItem>>& GetItems() const { return m_Rows.GetItems(); }
    ScrollContentView& GetView() { return m_View; }

private:
    StrategyClient& m_Client;
    ScrollContentView m_View;
    EventHistoryRows m_Rows;
};
