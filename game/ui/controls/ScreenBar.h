#pragma once
// The command bar along the bottom of every full strategy screen (and, from
// another description, the battle's HUD bar). From left to right: the
// screen's main button (END TURN on the star map), up to ten small icon
// buttons, a middle area the owner may fill with a panel of its own, the
// countdown, an optional status line and the exit button. Icon buttons can be
// moved into a small popup above the bar that the toggle button (8) opens.
//
// The bar is built from a plain ScreenBarDesc, copied and not kept. A click on
// icon button i (on the bar or in the popup) reaches the owner through
// NotifyParents as a ScreenBarNotification {0, i, button} with the bar as
// sender; clicks on the main and exit buttons reach the owner with that button
// as sender. The bar draws all of its children itself, in one sprite batch.
// Everything runs on the main thread.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ColorPulse.h"
#include "engine/ui/Panel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppearanceSet;
class FrameStyle;
class ImageButton;
class LayeredCheckbox;
class LCRButton;
class ScreenBar;

constexpr int32_t SCREENBAR_BUTTON_SLOTS = 10;

// The icon buttons by index (bit i of a button mask is button i).
enum ScreenBarButtonIndex : int32_t {
    SCREENBAR_CHAT = 0,
    SCREENBAR_STARS = 1,
    SCREENBAR_FLEETLINES = 2,
    SCREENBAR_SENSORNET = 3,
    SCREENBAR_INFO = 4,
    SCREENBAR_OBJECTIVES = 5,
    SCREENBAR_POLMAP = 6,
    SCREENBAR_TRADE = 7,
    SCREENBAR_TOGGLE = 8,
    SCREENBAR_ENEMYNODES = 9,
};
constexpr uint32_t SCREENBAR_TOGGLE_BIT = 1u << SCREENBAR_TOGGLE;

// The countdown's source: fills the seconds left and the warning threshold,
// both preset to the largest float. Seconds left still at the largest float
// means nothing to show; a threshold left there means no warning.
using ScreenBarTimerSource = std::function<void(float& outSecondsLeft, float& outWarningThreshold)>;

// Draws the owner's middle panel with the bar's alpha.
using ScreenBarDrawHook = std::function<void(Panel* panel, float alpha)>;

// The chat window the chat button opens and closes, and its unread flag that
// makes the button pulse. The owner hands it down; without one the chat
// button's click goes to the owner like any other.
class IScreenBarChat {
public:
    virtual ~IScreenBarChat() = default;
    virtual bool IsChatWindowOpen() const = 0;
    virtual void ShowChatWindow(bool show) = 0;
    virtual bool HasUnreadChat() const = 0;
};

struct ScreenBarDesc {
    // Fills the timer colour with BARCOLOR_TIMER.
    ScreenBarDesc();

    // Shared styles, never owned (GetEndTurnButtonStyle, GetExitScreenButtonStyle).
    AppearanceSet* m_pMainButtonStyle = nullptr;
    AppearanceSet* m_pExitButtonStyle = nullptr;
    // The two overlay strips and the popup's border.
    float m_OverlayColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The bar background and the popup's fill.
    float m_BackgroundColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_TimerColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_MainCaption;
    // Captions the owner may give the main button later: it is made wide
    // enough for the widest of all.
    std::vector<std::string> m_AltMainCaptions;
    // Empty: no countdown and no room kept for it.
    ScreenBarTimerSource m_TimerSource;
    uint32_t m_ButtonMask = 0;
    uint32_t m_PopupMask = 0;
    // Texts the status line may show; its width is kept for the widest.
    std::vector<std::string> m_StatusTexts;
};

// What an icon button's click reports to the bar's owner.
struct ScreenBarNotification {
    int32_t m_Kind = 0; // always 0: an icon button was clicked
    int32_t m_Index = 0;
    LayeredCheckbox* m_pButton = nullptr;
};

// The small panel above the bar holding the buttons of the popup mask, in
// index order. It sits under the root panel while open and passes its
// buttons' clicks to the bar.
class ScreenBarPopup : public Panel {
public:
    explicit ScreenBarPopup(ScreenBar* bar);
    ~ScreenBarPopup() override;

    // The fill frame in the bar's background colour, the border in its overlay
    // colour, then the caption of the pressed (else hovered) button to the
    // popup's right.
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    // The panel manager closed the popup: the bar unchecks its toggle.
    void OnPopupClosed() override;
    // Buttons stacked from the frame's inner top, centred, 3 pixels apart.
    void OnResize(const Rect& rect) override;

    // The widest button grown by the frame's margins.
    int32_t GetPreferredWidth() const;
    // The buttons' heights plus 3 between neighbours, grown by the frame's margins.
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }

    void AddButton(LayeredCheckbox* button);
    // Detaches every button whose parent is the popup and empties the list.
    void Clear();
    const std::vector<LayeredCheckbox*>& GetButtons() const { return m_Buttons; }
    // The button whose name is drawn beside the popup, or null.
    LayeredCheckbox* GetCaptionButton() const;
    // Where the caption was last drawn (empty when none was).
    const Rect& GetCaptionRect() const { return m_CaptionRect; }

    static constexpr int32_t kButtonGap = 3;

private:
    const FrameStyle* FillFrame() const;
    const FrameStyle* BorderFrame() const;

    ScreenBar* m_pBar;
    std::vector<LayeredCheckbox*> m_Buttons;
    Font m_CaptionFont;
    Rect m_CaptionRect;
};

class ScreenBar : public Panel {
public:
    explicit ScreenBar(const ScreenBarDesc& desc);
    // Destroys the popup and the buttons; the middle panel is only detached.
    ~ScreenBar() override;

    void Draw() override { Draw(1.0f); }
    // Every colour's alpha multiplied by alpha.
    void Draw(float alpha);
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // Creates and removes icon buttons: bit i of the button mask is button i;
    // the chat button always exists and the toggle whenever the popup mask is
    // not 0. The buttons of the popup mask go into the popup. The same masks
    // again change nothing and lay nothing out.
    void ScreenBarButton(uint32_t buttonMask, uint32_t popupMask);
    // Button 0 to 9, or null (also outside that range).
    LayeredCheckbox* GetButton(int32_t index) const;
    LCRButton* GetMainButton() const { return m_pMainButton.get(); }
    ImageButton* GetExitButton() const { return m_pExitButton.get(); }

    // The owner's panel in the middle area, drawn by the bar through draw
    // (null: the panel's own drawing) before or after the overlay strips. A
    // previous one is detached and draws itself again; null removes it. The
    // owner keeps ownership.
    void SetDrawHook(Panel* panel, ScreenBarDrawHook draw, bool afterOverlay);
    void SetMiddlePanel(Panel* panel, ScreenBarDrawHook draw, bool afterOverlay)
    {
        SetDrawHook(panel, std::move(draw), afterOverlay);
    }
    Panel* GetMiddlePanel() const { return m_pMiddlePanel; }

    // Advances the chat pulse and sets the glow of the chat and objectives
    // buttons; once a draw.
    void UpdateGlow();
    // The countdown and its sounds; nothing without a timer source.
    void DrawTimer(float alpha);

    // Opens or closes the popup of the toggle button.
    void ShowPopup(bool show);
    bool IsPopupShown() const;
    // Sizes the popup and places it above the bar, centred on the toggle.
    void LayoutPopup();
    ScreenBarPopup* GetPopup() const { return m_pPopup.get(); }
    uint32_t GetPopupMask() const { return m_PopupMask; }

    void SetChat(IScreenBarChat* chat) { m_pChat = chat; }
    IScreenBarChat* GetChat() const { return m_pChat; }
    void SetStatusText(const std::string& text) { m_StatusText = text; }
    const std::string& GetStatusText() const { return m_StatusText; }
    // White unless the owner asks otherwise (the battle's notices are red).
    void SetStatusColor(const float colour[4]);
    // Seconds since the last draw, for the pulses; the steady clock unless
    // replaced (tests).
    void SetClock(std::function<double()> clock);

    // Whole seconds the countdown shows for seconds left: rounded up.
    static int32_t CountdownSeconds(float secondsLeft);
    // "m:ss" of CountdownSeconds.
    static std::string FormatCountdown(float secondsLeft);

    int32_t GetBarHeight() const { return m_BarHeight; }
    int32_t GetMainButtonWidth() const { return m_MainButtonWidth; }
    const Rect& GetBackgroundRect() const { return m_BackgroundRect; }
    const Rect& GetExitBackgroundRect() const { return m_ExitBackgroundRect; }
    const Rect& GetTimerRect() const { return m_TimerRect; }
    const Rect& GetStatusRect() const { return m_StatusRect; }
    const Rect& GetMiddleRect() const { return m_MiddleRect; }
    const Rect& GetLeftOverlayRect() const { return m_LeftOverlayRect; }
    const Rect& GetRightOverlayRect() const { return m_RightOverlayRect; }
    // The countdown text of the last draw (empty when none was drawn) and
    // whether it showed in the warning colour.
    const std::string& GetTimerText() const { return m_TimerText; }
    bool IsTimerWarning() const { return m_bTimerWarning; }
    const float* GetOverlayColor() const { return m_OverlayColor; }
    const float* GetBackgroundColor() const { return m_BackgroundColor; }

    // The owner sets it to make the objectives button pulse.
    uint8_t m_bObjectivesAttention = 0;

private:
    void CreateButton(int32_t index);
    void ClosePopup();
    friend class ScreenBarPopup;

    std::unique_ptr<LCRButton> m_pMainButton;
    std::unique_ptr<ImageButton> m_pExitButton;
    std::array<std::unique_ptr<LayeredCheckbox>, SCREENBAR_BUTTON_SLOTS> m_Buttons;
    uint32_t m_PopupMask = 0;
    std::unique_ptr<ScreenBarPopup> m_pPopup;

    Panel* m_pMiddlePanel = nullptr;
    ScreenBarDrawHook m_MiddleDraw;
    bool m_bMiddleAfterOverlay = false;
    IScreenBarChat* m_pChat = nullptr;

    float m_OverlayColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_BackgroundColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorPulse m_ChatPulse;
    ScreenBarTimerSource m_TimerSource;
    Font m_TimerFont;
    float m_TimerColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorPulse m_TimerPulse;
    int32_t m_LastSecond = 0;
    std::string m_TimerText;
    bool m_bTimerWarning = false;

    Font m_StatusFont;
    std::string m_StatusText;
    float m_StatusColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_StatusWidth = 0;
    int32_t m_StatusGap = 0;

    int32_t m_BarHeight = 0;
    int32_t m_MainButtonWidth = 0;
    std::function<double()> m_Clock;
    double m_LastTime = -1.0;
    float m_FrameSeconds = 0.0f; // since the draw before, measured by UpdateGlow

    Sprite m_BackgroundLeft, m_BackgroundCenter, m_BackgroundRight;
    Sprite m_OverlayLeftL, m_OverlayLeftC, m_OverlayLeftR;
    Sprite m_OverlayRightL, m_OverlayRightC, m_OverlayRightR;
    Sprite m_OverlayCenter;
    Sprite m_ExitBackground;

    Rect m_BackgroundRect;
    Rect m_ExitBackgroundRect;
    Rect m_TimerRect;
    Rect m_StatusRect;
    Rect m_MiddleRect;
    Rect m_LeftOverlayRect;
    Rect m_RightOverlayRect;
};
