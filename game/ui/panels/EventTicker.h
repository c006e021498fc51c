#pragma once
// The news ticker in the star map's screen bar: the local player's events of
// the shown turn scroll from right to left after a heading with the turn, as
// one strip that repeats endlessly. It moves 40 pixels a second by itself; a
// press held for a tenth of a second starts a drag that moves the strip with
// the mouse and selects nothing. A shorter press is a click on release: it
// tells the parents (code 0, the turn and the event) and selects the event's
// object on the star map; a double click also centres the map on it.
#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <cstdint>
#include <string>
#include <vector>

class StarMapNode;
class StrategyClient;

// Where an event happened: -1 when it names nothing (no client, no such event,
// no position), else 0 with the object there (may be null) and the position.
int32_t ResolveEventLocation(const StrategyClient& client, int32_t turn, int32_t index,
                             StarMapNode*& outObject, Vec3& outPosition);
// Selects what the event names on the current main screen and, for a double
// click, centres the view on it; false when it names nothing.
bool SelectEventLocation(const StrategyClient& client, int32_t turn, int32_t index, bool centre);

class EventTicker : public MainScreenSidePanel {
public:
    static constexpr int32_t kFontHeight = 20;
    static constexpr int32_t kGap = 100;
    static constexpr double kPixelsPerSecond = 40.0;
    static constexpr double kDragDelay = 0.1;
    // The seconds clock the ticker reads (tests give their own).
    using Clock = double (*)();

    struct Item {
        int32_t m_Lead = 0;
        int32_t m_Gap = 0;
        int32_t m_Width = 0;
        std::string m_Text;
        int32_t m_Turn = -1;
        int32_t m_Index = -1;
        int32_t m_Left = -1; // screen x of the last drawing, -1 when not drawn
        int32_t m_Right = -1;
    };

    explicit EventTicker(StrategyClient& client);
    ~EventTicker() override;

    void Draw() override;
    // The drawing with the cursor at the point: the item under it is hovered.
    void DrawWithCursor(int32_t mouseX, int32_t mouseY);
    void OnResize(const Rect& rect) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnNotify(Panel* /*sender*/, const void* /*data*/) override { return false; }
    // Advances the scroll by the time since the last update.
    void Update() override;

    // Rebuilds the items for the turn and starts a quarter width in.
    void SetTurn(int32_t turn);
    int32_t GetTurn() const { return m_Turn; }
    // The turn is shown once the strip now shown has run to its end, so that
    // it follows without a jump; events that reach the shown turn late come
    // in this way. -1 when none waits.
    void SetPendingTurn(int32_t turn);
    int32_t GetPendingTurn() const { return m_PendingTurn; }
    int32_t GetPendingOffset() const { return m_PendingOffset; }
    void SetClock(Clock clock) { m_Clock = clock; }

    const std::vector<Item>& GetItems() const { return m_Items; }
    int32_t GetOffset() const { return m_Offset; }
    void SetOffset(int32_t offset) { m_Offset = offset; }
    int32_t GetTotalWidth() const { return m_TotalWidth; }
    int32_t GetHovered() const { return m_Hovered; }
    bool IsDragging() const { return m_bDragging; }

private:
    void Rebuild(int32_t turn);
    int32_t ShownTurnEventCount() const;
    int32_t MeasureText(const std::string& text) const;
    // Draws the strip's span [from, to] starting at screen x.
    void DrawSpan(int32_t from, int32_t to, int32_t x, int32_t mouseX, bool mouseInside);
    void Click(bool isDouble);

    StrategyClient& m_Client;
    Font m_Font;
    std::vector<Item> m_Items;
    int32_t m_Turn = 0;
    int32_t m_PendingTurn = -1;
    int32_t m_PendingOffset = 0;
    int32_t m_Offset = 0;
    double m_Fraction = 0.0;
    int32_t m_TotalWidth = 0;
    int32_t m_Hovered = -1;
    bool m_bPressed = false;
    bool m_bDragging = false;
    bool m_bMoved = false; // a press that moved is no click
    int32_t m_LastX = 0;
    int32_t m_LastY = 0;
    double m_PressTime = 0.0;
    bool m_bResetClock = true;
    double m_LastUpdate = 0.0;
    Clock m_Clock;
};
