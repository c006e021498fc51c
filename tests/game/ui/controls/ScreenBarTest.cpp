// The strategy screens' bar with the shipped art, fonts and constants: which
// icon buttons the masks make and where the layout puts them, the countdown's
// text, colour and sounds (heard through OpenAL's loopback device), the popup
// above the bar and the clicks that reach the owner through the panel manager,
// the chat and objectives glow, and a drawn bar to look at.
#include "ControlsDrawRig.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/Timer.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/KeyMap.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <cfloat>
#include <cmath>
#include <tuple>
#include <vector>

namespace screen_bar_test {

// The owner: keeps what the bar reports.
class Owner : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        // The sender's type decides how the data may be read: only a notification from the bar
        // itself carries a ScreenBarNotification. The index and the button pointer are copied out,
        // so the record need not outlive the call.
        if (auto* bar = dynamic_cast<ScreenBar*>(sender)) {
            const auto* record = static_cast<const ScreenBarNotification*>(data);
            m_Indices.push_back(record->m_Index);
            m_Buttons.push_back(record->m_pButton);
            return bar != nullptr;
        }
        // The main and the exit button arrive here as their own senders, so the sender is all that
        // is kept.
        m_Others.push_back(sender);
        return true;
    }
    std::vector<int32_t> m_Indices;
    std::vector<LayeredCheckbox*> m_Buttons;
    std::vector<Panel*> m_Others;
};

// A chat window reduced to two flags. The bar changes the open flag through ShowChatWindow, while
// the tests set the unread flag directly.
class Chat : public IScreenBarChat {
public:
    bool IsChatWindowOpen() const override { return m_bOpen; }
    void ShowChatWindow(bool show) override { m_bOpen = show; }
    bool HasUnreadChat() const override { return m_bUnread; }
    bool m_bOpen = false;
    bool m_bUnread = false;
};

// Runs a real bar below an owner panel and a panel manager, so that clicks take the full way from
// an input event to OnNotify. The bar asks the fixture for the time through the description's
// timer source. It therefore must not outlive the fixture, and TearDown destroys it first.
class ScreenBarTest : public qvtest::ControlsDrawRig {
protected:
    // With a window 300 pixels high this leaves 250 rows above the bar for the popup.
    static constexpr int kBarTop = 250;

    ScreenBarTest()
    {
        m_Width = 800;
        m_Height = 300;
    }
    void SetUp() override
    {
        qvtest::ControlsDrawRig::SetUp();
        ASSERT_TRUE(InitTimers()); // the pulses run on the engine's timer, as in the game
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        // The owner covers the whole window and hangs below the root panel, which puts the bar
        // within reach of the manager's input.
        m_Owner.SetRect(Rect{0, 0, m_Width, m_Height});
        m_Owner.SetParent(m_Manager->GetRootPanel());
    }
    void TearDown() override
    {
        // The bar goes while its owner and the manager still exist. The owner is a fixture member
        // and outlives the manager, so it is taken off the root panel before the manager is
        // destroyed.
        m_Bar.reset();
        m_Owner.SetParent(nullptr);
        DestroyPanelManager(m_Manager);
        // Only the countdown sound test starts the sound manager. The loopback choice is undone
        // with it so that it does not carry over into later tests.
        if (SoundManager::IsInitialized()) {
            SoundManager::Shutdown();
            SoundManager::UseLoopbackDevice(false);
        }
        qvtest::ControlsDrawRig::TearDown();
    }
    // The star map's description: END TURN, the exit button, a countdown.
    ScreenBarDesc StarMapDesc(uint32_t buttons, uint32_t popup)
    {
        ScreenBarDesc desc;
        desc.m_pMainButtonStyle = GetEndTurnButtonStyle();
        desc.m_pExitButtonStyle = GetExitScreenButtonStyle();
        desc.m_MainCaption = "END TURN";
        desc.m_AltMainCaptions = {"ELIMINATED", "GAME OVER"};
        const float overlay[4] = {0.47f, 0.67f, 0.9f, 1.0f}, background[4] = {0.04f, 0.07f, 0.13f, 0.9f};
        std::copy(overlay, overlay + 4, desc.m_OverlayColor);
        std::copy(background, background + 4, desc.m_BackgroundColor);
        // Captures the fixture, so a test changes the three timer members and the bar sees the new
        // values at its next draw. A value that is not to be given is left untouched: without a
        // running timer the bar keeps its own starting value and shows no countdown.
        desc.m_TimerSource = [this](float& left, float& warning) {
            if (m_bTimerRunning)
                left = m_SecondsLeft;
            if (m_bWarn)
                warning = 20.0f;
        };
        desc.m_ButtonMask = buttons;
        desc.m_PopupMask = popup;
        return desc;
    }
    // Assigning the new bar destroys the previous one, so references and button pointers taken
    // from an earlier call are dead afterwards. The rectangle needs the bar's own height, which is
    // why the bar is built before it is placed.
    ScreenBar& MakeBar(const ScreenBarDesc& desc)
    {
        m_Bar = std::make_unique<ScreenBar>(desc);
        m_Bar->SetParent(&m_Owner);
        m_Bar->SetRect(Rect{0, kBarTop, m_Width, m_Bar->GetBarHeight()});
        return *m_Bar;
    }
    // Sends a move, a press and a release at one point, as a mouse would, so the manager knows the
    // panel under the pointer before the button goes down. Only the result of the release is
    // returned.
    bool Click(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        m_Manager->HandleInput(event);
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
        m_Manager->HandleInput(event);
        // The press event is used again with the up mark set, so the release has the same position
        // and button.
        event.mouseButton.up = 1;
        return m_Manager->HandleInput(event);
    }
    // Aims at the middle of the panel's current rectangle, so the panel must have been laid out
    // before.
    bool ClickOn(const Panel* panel)
    {
        const Rect& r = panel->GetRect();
        return Click(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Hovers without clicking, which is enough to bring up a popup button's caption.
    void MoveTo(const Panel* panel)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        const Rect& r = panel->GetRect();
        event.mouseMove = PointEventData{r.x + r.width / 2, r.y + r.height / 2};
        m_Manager->HandleInput(event);
    }
    // Turns the existing buttons back into a mask: slot i sets bit i, so buttons in slots 0 and 8
    // alone give 0x101.
    static uint32_t PresentMask(const ScreenBar& bar)
    {
        uint32_t mask = 0;
        for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i)
            if (bar.GetButton(i))
                mask |= 1u << i;
        return mask;
    }
    static int32_t Width(const char* sprite) { return SpriteTable::Get(sprite).m_Width; }

    PanelManager* m_Manager = nullptr;
    Owner m_Owner;
    std::unique_ptr<ScreenBar> m_Bar;
    // The three inputs of the timer source: the time left, whether it is given at all, and whether
    // a warning threshold of 20 seconds is given.
    float m_SecondsLeft = 0.0f;
    bool m_bTimerRunning = true;
    bool m_bWarn = false;
};

TEST_F(ScreenBarTest, TheMasksMakeTheButtonsAndFillThePopup)
{
    struct Case {
        uint32_t m_Buttons, m_Popup;
        uint32_t m_Present, m_InPopup;
    };
    // The present mask is both masks together, plus bit 0 for the chat and, with any popup button,
    // bit 8 for the toggle. In the last row 0x210 and 0x080 make 0x290, and the two added bits
    // make 0x391.
    const Case cases[] = {
        {0x000, 0x000, 0x001, 0x000}, // the chat button always exists
        {0x000, 0x100, 0x101, 0x000}, // the toggle alone: an empty popup
        {0x121, 0x04E, 0x16F, 0x04E}, // the star map's set
        {0x210, 0x080, 0x391, 0x080}, // the toggle comes with any popup button
    };
    for (const Case& c : cases) {
        ScreenBar& bar = MakeBar(StarMapDesc(c.m_Buttons, c.m_Popup));
        SCOPED_TRACE(c.m_Buttons);
        EXPECT_EQ(PresentMask(bar), c.m_Present);
        EXPECT_EQ(bar.GetPopupMask(), c.m_InPopup);
        uint32_t inPopup = 0;
        // The popup lists only pointers, so each one is looked up among the bar's slots to rebuild
        // the mask. This also proves that the popup holds the bar's own buttons and no copies.
        for (LayeredCheckbox* button : bar.GetPopup()->GetButtons())
            for (int32_t i = 0; i < SCREENBAR_BUTTON_SLOTS; ++i)
                if (bar.GetButton(i) == button) {
                    inPopup |= 1u << i;
                    EXPECT_EQ(button->GetParent(), bar.GetPopup());
                    EXPECT_TRUE(button->GetTooltip().empty()) << "the popup shows the name instead";
                }
        EXPECT_EQ(inPopup, c.m_InPopup);
        // The first index past the slots and a negative one both give null instead of reading
        // outside the table.
        EXPECT_EQ(bar.GetButton(SCREENBAR_BUTTON_SLOTS), nullptr);
        EXPECT_EQ(bar.GetButton(-1), nullptr);
    }

    // Run-time changes: the same masks change nothing and lay nothing out; a
    // button leaving the popup goes back on the bar with its tooltip.
    ScreenBar& bar = MakeBar(StarMapDesc(0x121, 0x4E));
    LayeredCheckbox* chat = bar.GetButton(SCREENBAR_CHAT);
    const Rect placed = chat->GetRect();
    // A deliberately wrong rectangle serves as a marker: any layout would overwrite it.
    chat->SetRect(Rect{1, 2, 3, 4});
    bar.ScreenBarButton(0x121, 0x4E);
    EXPECT_EQ(chat->GetRect().x, 1) << "unchanged masks: no relayout";
    // Bit 1 moves from the popup mask to the button mask. The layout this causes also puts the
    // chat button back in its place, and bits 2, 3 and 6 leave three buttons in the popup.
    bar.ScreenBarButton(0x123, 0x4C);
    EXPECT_EQ(chat->GetRect().x, placed.x);
    LayeredCheckbox* stars = bar.GetButton(SCREENBAR_STARS);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetParent(), &bar);
    EXPECT_EQ(stars->GetTooltip(), "Show or hide the background stars");
    EXPECT_EQ(bar.GetPopup()->GetButtons().size(), 3u);
    // With both masks at zero the toggle goes too and only the chat button stays.
    bar.ScreenBarButton(0, 0);
    EXPECT_EQ(PresentMask(bar), 0x001u);
    EXPECT_TRUE(bar.GetPopup()->GetButtons().empty());
}

TEST_F(ScreenBarTest, TheLayoutPlacesEveryPieceFromLeftToRight)
{
    ScreenBarDesc desc = StarMapDesc(0x121, 0x4E);
    desc.m_StatusTexts = {"Waiting", "Waiting for all players"};
    ScreenBar& bar = MakeBar(desc);
    const int32_t h = bar.GetBarHeight();
    // The tallest of the two background sprites and the main button sets the height, so none of
    // them is cut off.
    EXPECT_EQ(h, std::max({SpriteTable::Get("SCREENBAR_OVERLAY_CENTER").m_Height,
                           SpriteTable::Get("SCREENBAR_EXIT_BACKGROUND").m_Height,
                           bar.GetMainButton()->GetPreferredHeight()}));
    // The main button is wide enough for its widest caption.
    const int32_t mainWidth = bar.GetMainButtonWidth();
    // The longer caption is set only to ask for its preferred width. The width kept by the bar
    // must cover it already, so the button need not grow when the caption changes during play.
    bar.GetMainButton()->SetCaption("GAME OVER");
    EXPECT_GE(mainWidth, bar.GetMainButton()->GetPreferredWidth());
    bar.GetMainButton()->SetCaption("END TURN");
    EXPECT_GT(mainWidth, bar.GetMainButton()->GetPreferredWidth()) << "measured for the alternatives";
    EXPECT_EQ(bar.GetMainButton()->GetRect().width, mainWidth);

    const int32_t e = Width("SCREENBAR_EXIT_BACKGROUND");
    EXPECT_EQ(bar.GetExitBackgroundRect().x, m_Width - e);
    const Rect& exit = bar.GetExitButton()->GetRect();
    // The gap right of the exit button equals the gap above and below it, half of the height left
    // over.
    EXPECT_EQ(exit.x + exit.width + (h - exit.height) / 2, m_Width) << "the exit button's margins";
    const int32_t overlap = 6; // EVENTSTICKER_OVERLAP
    const Rect& back = bar.GetBackgroundRect();
    // The background reaches 6 pixels under the main button on the left and 6 pixels into the exit
    // background on the right, so no seam shows at either end.
    EXPECT_EQ(back.x, mainWidth - overlap);
    EXPECT_EQ(back.x + back.width, m_Width - e + overlap);

    // On the bar: chat, objectives, toggle in index order, the popup's buttons not.
    const int32_t firstX = back.x + Width("SCREENBAR_OVERLAY_LEFT_L");
    const Rect chat = bar.GetButton(SCREENBAR_CHAT)->GetRect();
    // Half the height the button leaves free. The same margin separates neighbouring buttons, so
    // each one starts a width plus this margin after the last.
    const int32_t m = (h - chat.height) / 2;
    EXPECT_EQ(chat.x, firstX);
    EXPECT_EQ(chat.y, kBarTop + m);
    EXPECT_EQ(bar.GetButton(SCREENBAR_OBJECTIVES)->GetRect().x, firstX + chat.width + m);
    EXPECT_EQ(bar.GetButton(SCREENBAR_TOGGLE)->GetRect().x, firstX + 2 * (chat.width + m));

    // Countdown, status line and middle area.
    const Rect& timer = bar.GetTimerRect();
    const Rect& status = bar.GetStatusRect();
    EXPECT_GT(timer.width, 0);
    // The right-hand pieces are checked as a chain: the countdown ends one separation before the
    // status line, and the status line ends where the right overlay's end piece begins.
    EXPECT_EQ(status.x, timer.x + timer.width + GetPanelSeparation());
    EXPECT_EQ(status.x + status.width, back.x + back.width - Width("SCREENBAR_OVERLAY_RIGHT_R"));
    EXPECT_EQ(status.y + status.height, timer.y + timer.height) << "bottoms aligned";
    const Rect& middle = bar.GetMiddleRect();
    // The button mask 0x121 has three bits set, so the middle area begins after three button steps
    // and takes all the room up to the countdown.
    EXPECT_EQ(middle.x, firstX + 3 * (chat.width + m));
    EXPECT_EQ(middle.x + middle.width, timer.x);
    EXPECT_EQ(bar.GetLeftOverlayRect().x + bar.GetLeftOverlayRect().width,
              middle.x + Width("SCREENBAR_OVERLAY_LEFT_R"));
    EXPECT_EQ(bar.GetRightOverlayRect().x, middle.x + middle.width - Width("SCREENBAR_OVERLAY_RIGHT_L"));

    // Without a timer source no room is kept: the middle reaches the status line.
    ScreenBarDesc untimed = desc;
    untimed.m_TimerSource = nullptr;
    // This destroys the first bar, and with it the rectangles referred to above; from here on only
    // the new bar may be read.
    ScreenBar& plain = MakeBar(untimed);
    EXPECT_EQ(plain.GetTimerRect().width, 0);
    EXPECT_EQ(plain.GetMiddleRect().x + plain.GetMiddleRect().width + GetPanelSeparation(),
              plain.GetStatusRect().x);

    // The middle panel gets the middle area and is drawn by the bar.
    Panel ticker;
    // The flag keeps the panel from drawing itself a second time, as the bar draws it.
    plain.SetMiddlePanel(&ticker, nullptr, false);
    EXPECT_EQ(ticker.GetParent(), &plain);
    EXPECT_EQ(ticker.GetRect().x, plain.GetMiddleRect().x);
    EXPECT_NE(ticker.GetFlags() & PANEL_NO_DRAW_SELF, 0u);
    // The ticker is a local that is gone before TearDown destroys the bar, so the bar must let go
    // of it here.
    plain.SetMiddlePanel(nullptr, nullptr, false);
    EXPECT_EQ(ticker.GetParent(), nullptr);
    EXPECT_EQ(ticker.GetFlags() & PANEL_NO_DRAW_SELF, 0u) << "it draws itself again";
}

TEST_F(ScreenBarTest, TheCountdownShowsWholeSecondsRoundedUp)
{
    // 64.5 rounds up to 65 seconds, which is 1:05. A tiny rest such as 0.005 counts as zero
    // instead of rounding up to a second, a negative time stays at zero, and 3600 shows that
    // minutes run on past 59 without hours.
    const std::pair<float, const char*> cases[] = {
        {12.3f, "0:13"}, {64.5f, "1:05"}, {125.0f, "2:05"}, {0.0f, "0:00"},     {0.005f, "0:00"},
        {1e-8f, "0:00"}, {-3.0f, "0:00"}, {59.0f, "0:59"},  {3600.0f, "60:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ScreenBar::FormatCountdown(seconds), text) << seconds;
    // 33333333 minutes and 20 seconds are 2,000,000,000 seconds, a limit that still fits a signed
    // 32-bit integer.
    EXPECT_EQ(ScreenBar::FormatCountdown(FLT_MAX / 2), "33333333:20") << "a huge value never overflows";

    // Drawn: the text, the warning colour from the threshold on, nothing
    // while the source leaves the time at the largest float.
    ScreenBar& bar = MakeBar(StarMapDesc(0, 0));
    m_bWarn = true;
    // The threshold is 20 seconds. 20.4 is still above it and shows 0:21, while 19.2 is below it
    // and already warns although 0:20 is shown.
    const std::tuple<float, const char*, bool> drawn[] = {
        {64.5f, "1:05", false}, {20.4f, "0:21", false}, {19.2f, "0:20", true}, {0.0f, "0:00", true}};
    for (const auto& [seconds, text, warning] : drawn) {
        m_SecondsLeft = seconds;
        Frame([&] { bar.Draw(1.0f); });
        EXPECT_EQ(bar.GetTimerText(), text);
        EXPECT_EQ(bar.IsTimerWarning(), warning) << seconds;
    }
    // The source now writes no time, so the text of the last draw must disappear as well.
    m_bTimerRunning = false;
    Frame([&] { bar.Draw(1.0f); });
    EXPECT_TRUE(bar.GetTimerText().empty());
}

TEST_F(ScreenBarTest, EachCountdownValueIsHeardOnce)
{
    // The loopback device renders into memory, so no sound hardware is needed. It has to be chosen
    // before Init, which opens the device.
    SoundManager::UseLoopbackDevice(true);
    AudioOptions options;
    ASSERT_TRUE(SoundManager::Init(options));
    ASSERT_NE(SoundManager::Get(), nullptr);
    ScreenBar& bar = MakeBar(StarMapDesc(0, 0));

    // Counts down from 25 s in quarter seconds, and holds at 7 s for a while.
    std::vector<float> times;
    // Four samples in a row show the same second, for example 6.75, 6.5, 6.25 and 6.0 all show 6.
    // With the six repeats at 7.0 this proves that a sound depends on the shown value changing,
    // not on each draw.
    for (int q = 100; q >= 0; --q) {
        times.push_back(q * 0.25f);
        if (q == 28)
            times.insert(times.end(), 6, 7.0f);
    }
    std::vector<std::pair<int32_t, float>> heard; // (shown second, sound length)
    for (float t : times) {
        m_SecondsLeft = t;
        bar.Draw(1.0f);
        // Held from reading the list until it has been cleared, so the set of active sounds cannot
        // change in between. The mutex is recursive, so the sound calls below may take it again.
        std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
        for (Sound* sound : GetActiveSounds(SOUND_CATEGORY_GUI))
            heard.emplace_back(ScreenBar::CountdownSeconds(t), static_cast<Sound3D*>(sound)->GetDuration());
        // Clearing after every draw means that whatever the next pass finds was started by that
        // pass's draw.
        StopSoundCategory(SOUND_CATEGORY_GUI);
        PruneSounds();
    }
    std::vector<int32_t> seconds;
    for (const auto& [second, length] : heard)
        seconds.push_back(second);
    // Sounds come at 20 and 15 and then at every second from 10 down to 0, thirteen in all. The
    // start at 25 is silent.
    EXPECT_EQ(seconds, (std::vector<int32_t>{20, 15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    ASSERT_EQ(heard.size(), 13u);
    // The tick is short, the sound at zero longer (tools/make_ui_sounds.py).
    EXPECT_LT(heard.front().second, 0.2f);
    EXPECT_GT(heard.back().second, 0.3f);

    // Back up to a new turn and down again: heard again, once.
    heard.clear();
    // 30 stands for the new turn. 20.5 shows 21 and is silent, 19.9 shows 20 and is heard, and
    // 19.1 still shows 20 and must not be heard again.
    for (float t : {30.0f, 20.5f, 19.9f, 19.1f}) {
        m_SecondsLeft = t;
        bar.Draw(1.0f);
        std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
        for (Sound* sound : GetActiveSounds(SOUND_CATEGORY_GUI))
            heard.emplace_back(ScreenBar::CountdownSeconds(t), 0.0f);
        StopSoundCategory(SOUND_CATEGORY_GUI);
        PruneSounds();
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 20);

    // A bar first drawn when the time is already up stays silent: the last
    // second starts at 0.
    ScreenBar& late = MakeBar(StarMapDesc(0, 0));
    m_SecondsLeft = 0.0f;
    late.Draw(1.0f);
    std::lock_guard<std::recursive_mutex> lock(GetSoundLock());
    EXPECT_TRUE(GetActiveSounds(SOUND_CATEGORY_GUI).empty());
}

TEST_F(ScreenBarTest, ThePopupOpensAboveTheBarCentredOnItsToggle)
{
    // Three buttons 100, 140 and 120 wide, 30 high.
    const int32_t widths[3] = {100, 140, 120};
    AppearanceSet looks[3];
    for (int i = 0; i < 3; ++i) {
        SpriteEntry entry;
        entry.m_Name = "TEST_POPUP_BUTTON_" + std::to_string(i);
        entry.m_File = "GUI/ScreenBar.tga";
        entry.m_Width = widths[i];
        entry.m_Height = 30;
        SpriteTable::AddSprite(entry);
        looks[i].SetElement(CONTROL_STATE_IDLE, 0, entry.m_Name.c_str());
    }
    ScreenBar& bar = MakeBar(StarMapDesc(0x121, 0x4E));
    ScreenBarPopup* popup = bar.GetPopup();
    ASSERT_EQ(popup->GetButtons().size(), 4u);
    // The first popup mask has four bits and there are three test looks, so one button is taken
    // out before the looks are handed out.
    bar.ScreenBarButton(0x121, 0x0E); // stars, fleet lines, sensor net
    ASSERT_EQ(popup->GetButtons().size(), 3u);
    for (int i = 0; i < 3; ++i)
        popup->GetButtons()[size_t(i)]->SetAppearance(&looks[i]);
    const FrameStyle* frame = GetVeryThinBorderFillFrame();
    ASSERT_NE(frame, nullptr);
    // The widest button sets the inner width, 140. The inner height is three buttons of 30 and two
    // gaps of 3, which makes 96, and the frame adds its border to both.
    EXPECT_EQ(popup->GetPreferredWidth(), frame->OuterWidth(140));
    EXPECT_EQ(popup->GetPreferredHeight(), frame->OuterHeight(96));

    // A click on the toggle through the panel manager opens it.
    LayeredCheckbox* toggle = bar.GetButton(SCREENBAR_TOGGLE);
    ClickOn(toggle);
    ASSERT_TRUE(bar.IsPopupShown());
    EXPECT_TRUE(toggle->IsChecked());
    EXPECT_EQ(m_Manager->GetPopup(), popup);
    // While open, the popup hangs below the root panel and not below the bar.
    EXPECT_EQ(popup->GetParent(), m_Manager->GetRootPanel());
    const Rect& r = popup->GetRect();
    const Rect& t = toggle->GetRect();
    EXPECT_EQ(r.width, popup->GetPreferredWidth());
    EXPECT_EQ(r.height, popup->GetPreferredHeight());
    EXPECT_EQ(r.x, t.x + (t.width - r.width) / 2);
    // The popup's lower edge ends one panel separation above the bar.
    EXPECT_EQ(r.y, kBarTop - r.height - GetPanelSeparation());
    // Stacked from the frame's inner top, centred, 3 pixels apart.
    Rect inner;
    frame->GetInnerRect(&inner, r);
    int32_t y = inner.y;
    for (LayeredCheckbox* button : popup->GetButtons()) {
        const Rect& b = button->GetRect();
        EXPECT_EQ(b.y, y);
        EXPECT_EQ(b.x, inner.x + (inner.width - b.width) / 2);
        y += 30 + 3;
    }
    EXPECT_TRUE(m_Owner.m_Indices.empty()) << "the toggle is the bar's own";

    // A click in the popup reports like one on the bar; the popup stays open.
    ClickOn(popup->GetButtons()[1]);
    EXPECT_EQ(m_Owner.m_Indices, (std::vector<int32_t>{SCREENBAR_FLEETLINES}));
    EXPECT_EQ(m_Owner.m_Buttons.back(), bar.GetButton(SCREENBAR_FLEETLINES));
    EXPECT_TRUE(bar.IsPopupShown());

    // The toggle again closes it.
    ClickOn(toggle);
    EXPECT_FALSE(bar.IsPopupShown());
    EXPECT_FALSE(toggle->IsChecked());
    EXPECT_EQ(m_Manager->GetPopup(), nullptr);

    // A click elsewhere: the panel manager closes it, the toggle unchecks.
    ClickOn(toggle);
    ASSERT_TRUE(bar.IsPopupShown());
    // This point lies above the bar, whose top is at 250, so neither the toggle nor another bar
    // button takes the click.
    Click(400, 100);
    EXPECT_FALSE(bar.IsPopupShown());
    EXPECT_FALSE(toggle->IsChecked());

    // Hiding a popup the manager no longer holds leaves the manager's popup alone.
    bar.ShowPopup(true);
    Panel other;
    // The manager holds one popup at a time, so setting another closes the bar's. The bar must
    // notice this, or its later hide would close a popup that is not its own.
    m_Manager->SetPopup(&other, nullptr);
    EXPECT_FALSE(bar.IsPopupShown()) << "the manager closed ours for the other";
    bar.ShowPopup(false);
    EXPECT_EQ(m_Manager->GetPopup(), &other);
    // The other panel is a local, so the manager must not keep it beyond this test.
    m_Manager->SetPopup(nullptr, nullptr);

    // Removing the toggle closes an open popup first.
    bar.ShowPopup(true);
    // The new mask lacks bit 8 and the popup mask is empty, so nothing asks for the toggle any
    // more.
    bar.ScreenBarButton(0x021, 0);
    EXPECT_EQ(bar.GetButton(SCREENBAR_TOGGLE), nullptr);
    EXPECT_FALSE(bar.IsPopupShown());
    EXPECT_EQ(m_Manager->GetPopup(), nullptr);
}

TEST_F(ScreenBarTest, ClicksReachTheOwnerAndTheChatButtonOpensTheChat)
{
    ScreenBar& bar = MakeBar(StarMapDesc(0x031, 0));
    Frame([&] { bar.Draw(1.0f); });
    ClickOn(bar.GetButton(SCREENBAR_INFO));
    ClickOn(bar.GetButton(SCREENBAR_CHAT)); // no chat window: the owner's
    EXPECT_EQ(m_Owner.m_Indices, (std::vector<int32_t>{SCREENBAR_INFO, SCREENBAR_CHAT}));
    // These two do not come as a bar notification with an index: the owner sees the buttons
    // themselves as senders, in the order of the clicks.
    ClickOn(bar.GetMainButton());
    ClickOn(bar.GetExitButton());
    EXPECT_EQ(m_Owner.m_Others, (std::vector<Panel*>{bar.GetMainButton(), bar.GetExitButton()}));

    Chat chat;
    bar.SetChat(&chat);
    ClickOn(bar.GetButton(SCREENBAR_CHAT));
    EXPECT_TRUE(chat.m_bOpen);
    // The count stays at the two earlier clicks, since a bar with a chat opens the window itself
    // and does not pass the click on.
    EXPECT_EQ(m_Owner.m_Indices.size(), 2u) << "the bar handles it";
    // The check mark is expected to match the chat's state after a draw, so one comes before each
    // look at it.
    bar.Draw(1.0f);
    EXPECT_TRUE(bar.GetButton(SCREENBAR_CHAT)->IsChecked()) << "checked while the chat is open";
    ClickOn(bar.GetButton(SCREENBAR_CHAT));
    EXPECT_FALSE(chat.m_bOpen);
    bar.Draw(1.0f);
    EXPECT_FALSE(bar.GetButton(SCREENBAR_CHAT)->IsChecked());
}

TEST_F(ScreenBarTest, UnreadChatAndObjectivesGlow)
{
    ScreenBar& bar = MakeBar(StarMapDesc(0x021, 0));
    Chat chat;
    bar.SetChat(&chat);
    double now = 10.0;
    // The glow now runs on a time that moves only when the test moves it, so the result does not
    // depend on how fast the test runs.
    bar.SetClock([&now] { return now; });
    LayeredCheckbox* chatButton = bar.GetButton(SCREENBAR_CHAT);
    LayeredCheckbox* objectives = bar.GetButton(SCREENBAR_OBJECTIVES);
    // With nothing unread and no call for attention, both buttons must keep their normal colour.
    bar.UpdateGlow();
    EXPECT_FALSE(chatButton->HasOverrideColour());
    EXPECT_FALSE(objectives->HasOverrideColour());

    chat.m_bUnread = true;
    bar.m_bObjectivesAttention = 1;
    now += 0.3;
    bar.UpdateGlow();
    EXPECT_TRUE(chatButton->HasOverrideColour());
    EXPECT_TRUE(objectives->HasOverrideColour());

    // A hidden chat button keeps its glow; a hidden objectives button loses it.
    chatButton->SetHidden(true);
    objectives->SetHidden(true);
    bar.UpdateGlow();
    EXPECT_TRUE(chatButton->HasOverrideColour());
    EXPECT_FALSE(objectives->HasOverrideColour());
    // Reading the chat ends the glow even though the button is still hidden.
    chat.m_bUnread = false;
    bar.UpdateGlow();
    EXPECT_FALSE(chatButton->HasOverrideColour());
}

TEST_F(ScreenBarTest, TheBarDrawsItsPiecesThePopupAndTheCountdown)
{
    ScreenBarDesc desc = StarMapDesc(0x121, 0x4E);
    // The status text set below is also listed here, so the layout keeps room for it.
    desc.m_StatusTexts = {"Waiting for 2 players"};
    ScreenBar& bar = MakeBar(desc);
    bar.SetStatusText("Waiting for 2 players");
    // 12.3 seconds is under the threshold of 20, so one frame shows both the rounded text and the
    // warning colour.
    m_SecondsLeft = 12.3f;
    m_bWarn = true;
    // The owner's middle panel, drawn by the bar through the hook.
    Panel ticker;
    Sprite strip;
    ASSERT_TRUE(strip.LoadFromTable(SpriteTable::Get("SCREENBAR_BUTTONBG")));
    // The hook writes to these locals by reference, so it has to be removed before the test ends;
    // the bar lives on until TearDown.
    int hookCalls = 0;
    float hookAlpha = 0.0f;
    bar.SetDrawHook(
        &ticker,
        [&](Panel* panel, float alpha) {
            ++hookCalls;
            hookAlpha = alpha;
            const float colour[4] = {0.2f, 0.8f, 0.3f, alpha};
            const Rect& m = panel->GetRect();
            // The strip keeps 10 pixels clear at both ends of the middle area, hence the width
            // less 20.
            DrawSpritePart(strip, Rect{m.x + 10, m.y + 12, m.width - 20, 16}, colour, 0);
        },
        false);
    bar.ShowPopup(true);
    ScreenBarPopup* popup = bar.GetPopup();
    // The popup is already open, so its buttons have their places and the pointer can rest on one.
    // The caption belongs to the hovered button and needs this move before the frame is drawn.
    MoveTo(popup->GetButtons()[2]);
    ASSERT_EQ(popup->GetCaptionButton(), popup->GetButtons()[2]);

    // Rendering through the manager draws the bar and the open popup together, as on a real
    // screen. The hook count of one below shows that the middle panel is drawn once per frame.
    Frame([&] { m_Manager->Render(); });
    Save("screen_bar.tga");

    EXPECT_EQ(hookCalls, 1);
    EXPECT_FLOAT_EQ(hookAlpha, 1.0f);
    EXPECT_EQ(bar.GetTimerText(), "0:13");
    EXPECT_TRUE(bar.IsTimerWarning());
    // CountLit takes two corners, so the rectangle's size is turned into its right and bottom
    // edges.
    auto lit = [&](const Rect& r) { return CountLit(r.x, r.y, r.x + r.width, r.y + r.height); };
    EXPECT_GT(lit(bar.GetMainButton()->GetRect()), 0);
    EXPECT_GT(lit(bar.GetExitBackgroundRect()), 0);
    EXPECT_GT(lit(bar.GetButton(SCREENBAR_CHAT)->GetRect()), 0);
    EXPECT_GT(lit(bar.GetTimerRect()), 0);
    // The warning pulse starts at its red end.
    int red = 0;
    const Rect& t = bar.GetTimerRect();
    for (int y = t.y; y < t.y + t.height; ++y)
        for (int x = t.x; x < t.x + t.width; ++x) {
            const uint32_t rgb = m_Pixels.Rgb(x, y);
            // Counts only strongly red pixels with little green, so white or normally coloured
            // digits would not pass for the warning.
            red += (rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x40;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(lit(bar.GetStatusRect()), 0);
    EXPECT_GT(lit(popup->GetRect()), 0);
    // Asserted first, because an empty rectangle could hold no lit pixels and would hide the real
    // reason for the failure.
    ASSERT_GT(popup->GetCaptionRect().width, 0);
    EXPECT_GT(lit(popup->GetCaptionRect()), 0) << "the hovered button's name beside the popup";
    // Above the popup nothing is drawn.
    EXPECT_EQ(CountLit(0, 0, m_Width, popup->GetRect().y - 2), 0);
    bar.ShowPopup(false);
    // Lets go of the ticker and the hook while the locals they use still exist.
    bar.SetDrawHook(nullptr, nullptr, false);
}

} // namespace screen_bar_test
