#pragma once
// One of the local player's turn events shown as a picture and its text:
// the event's species picture, or flickering static noise for an event
// without one. The news panel steps one display through a turn's events; the
// framed display, with its own background and a fixed inner layout, fills the
// rows of the empire panel's event history. A click selects the event's place
// on the star map, a double click also centres the map on it. An event with an
// action has an information button on its picture that opens the screen the
// action names, or leaves it when it is open already.
#include "engine/render/Sprite.h"
#include "engine/ui/LayeredButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class StrategyClient;

class EventDisplay : public Panel {
public:
    static constexpr uint8_t OPTION_RELEASE_SELECTS = 0x01;
    static constexpr uint8_t OPTION_DOUBLE_CENTRES = 0x02;
    static constexpr int32_t kFontHeight = 14;
    static constexpr int32_t kInfoButtonSize = 30;

    explicit EventDisplay(StrategyClient& client);
    ~EventDisplay() override;

    void Draw() override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    // The information button's click opens or leaves the event's screen.
    bool OnNotify(Panel* sender, const void* data) override;

    // Shows event index of the turn's record; true when that very index is
    // shown (clearing with -1, -1 is true too).
    bool SetEvent(int32_t turn, int32_t index);
    // The picture's place; the information button sits centred on its bottom edge.
    void SetImageRect(const Rect& rect);
    void SetTextRect(const Rect& rect) { m_Text.SetRect(rect); }
    void SetOptions(uint8_t options) { m_Options = options; }

    int32_t GetTurn() const { return m_Turn; }
    int32_t GetIndex() const { return m_Index; }
    int32_t GetAction() const { return m_Action; }
    LayeredButton& GetInfoButton() { return m_InfoButton; }
    bool IsShowingStatic() const { return m_bShowingStatic; }
    const TextBox& GetText() const { return m_Text; }
    TextBox& GetTextBox() { return m_Text; }
    const Rect& GetImageRect() const { return m_ImageRect; }
    // The mirror bits of the static noise in the second: bit 0 across, bit 1 up and down.
    static uint32_t StaticMirror(uint32_t seconds);

protected:
    void DrawImage();

    StrategyClient& m_Client;
    uint8_t m_Options = 0;
    Rect m_ImageRect{0, 0, 0, 0};
    Sprite m_Image;
    TextBox m_Text;
    LayeredButton m_InfoButton;
    int32_t m_Turn = -1;
    int32_t m_Index = -1;
    int32_t m_Action = 0;
    bool m_bShowingStatic = true;
};

// A display with its own background: the picture at (305, 5) and the text at
// (4, 9) inside it, whatever its size.
class FramedEventDisplay : public EventDisplay {
public:
    explicit FramedEventDisplay(StrategyClient& client);
    void Draw() override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;

private:
    Sprite m_Background;
};
