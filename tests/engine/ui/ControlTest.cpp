// Controls, buttons and check boxes driven through the panel manager of a
// hidden window: the state table, clicks with their sounds and notifications,
// tooltips, appearances and preferred sizes.
#include "engine/ui/Control.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SpriteTable.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/ImageCheckbox.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/LayeredButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextButton.h"
#include "engine/ui/UIEventSounds.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds mouse events into a real panel manager and reads the outcome back from three places: the
// control's state, the codes the listening parent recorded, and the volumes of the sounds that
// were started. Fixture tests call StartManager first, then Add controls under the listener, then
// send Move and Press events. Setup builds window, device, file system, sound table and sound
// manager in that order. The layout tests further down need no window or device and work on
// appearance sets filled in memory.
constexpr int kControlWidth = 320;
constexpr int kControlHeight = 240;

// A parent that records the notifications of its children.
class Listener : public Panel {
public:
    // Reads the payload as one int32_t, so a sender has to pass a pointer to such a value. Senders
    // and codes are pushed together, which keeps equal indices belonging to the same notification.
    bool OnNotify(Panel* sender, const void* data) override
    {
        m_Senders.push_back(sender);
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<Panel*> m_Senders;
    std::vector<int32_t> m_Codes;
};

// A window whose cursor the test places.
class CursorWindow : public platform::Window {
public:
    // The client size equals the listener's rectangle, so positions mean the same here as with the
    // hidden window.
    CursorWindow() { m_ClientWidth = kControlWidth, m_ClientHeight = kControlHeight; }
    void GetCursorClientPos(int& x, int& y) const override { x = m_X, y = m_Y; }
    int m_X = 0, m_Y = 0;
};

// Percent volumes that tell the interface events apart in the played sounds.
constexpr int kClick = 10, kRollover = 20, kOn = 30, kOff = 40, kDialogOk = 50, kDialogCancel = 60,
              kDialogQuery = 70;

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("control test", kControlWidth, kControlHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kControlWidth, kControlHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // The stub sound table: each event its own volume.
        qvtest::WriteFile("ping.wav", qvtest::TinyWav());
        // The third column repeats kClick to kDialogQuery. Played() turns gains back into these
        // percentages, so a volume changed here must be changed in the constants too, and two
        // events with the same volume could not be told apart.
        qvtest::WriteFile("ui.csv", "UI_BUTTON_CLICK,ping.wav,10\nUI_BUTTON_ROLLOVER,ping.wav,20\n"
                                    "UI_CHECKBOX_ON,ping.wav,30\nUI_CHECKBOX_OFF,ping.wav,40\n"
                                    "UI_DIALOG_OK,ping.wav,50\nUI_DIALOG_CANCEL,ping.wav,60\n"
                                    "UI_DIALOG_QUERY,ping.wav,70\n");
        // Restarted with the temporary directory as its root, so that the table and the wave file
        // it names are looked up there.
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
        // Chosen before Init opens a device; TearDown switches it back after Shutdown for the same
        // reason.
        SoundManager::UseLoopbackDevice(true);
        AudioOptions options;
        ASSERT_TRUE(SoundManager::Init(options));
    }
    void TearDown() override
    {
        // Children go before their parent, and both before the manager that owns the root panel
        // above them. The device is released after the manager that was created with it, and the
        // window goes after the device.
        m_Controls.clear();
        m_Listener.reset();
        DestroyPanelManager(m_Manager);
        SoundManager::Shutdown();
        SoundManager::UseLoopbackDevice(false);
        ClearUIEventSounds();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
        // The renderer is set through a free function and is not part of the fixture, so without
        // this reset the one installed by the tooltip test would stay in place for later tests.
        SetTooltipRenderer(nullptr);
    }
    // The manager over the window (the hidden one unless given) with a
    // listening parent covering the client area.
    void StartManager(platform::Window* window = nullptr)
    {
        ASSERT_TRUE(CreatePanelManager(window ? window : m_Window.get(), m_Device, &m_Manager));
        m_Listener = std::make_unique<Listener>();
        m_Listener->SetRect(Rect{0, 0, kControlWidth, kControlHeight});
        m_Listener->SetParent(m_Manager->GetRootPanel());
    }
    // Creates a control under the listener and keeps ownership in m_Controls. The returned pointer
    // is borrowed and stays valid until TearDown, even when later calls make the vector grow,
    // because the vector moves the owning pointers and not the controls.
    template <typename T> T* Add(const Rect& rect)
    {
        auto control = std::make_unique<T>();
        control->SetRect(rect);
        control->SetParent(m_Listener.get());
        m_Controls.push_back(std::move(control));
        return static_cast<T*>(m_Controls.back().get());
    }
    // The position travels in the event alone and the window's own cursor stays where it is. Code
    // that asks the window instead, as enabling a control does, needs CursorWindow.
    bool Move(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        return m_Manager->HandleInput(event);
    }
    // Sends a press when up is 0 and a release when it is 1, so a full click takes two calls. The
    // result tells whether the manager reported the event as handled.
    bool Press(int x, int y, int up, int button = KEY_MOUSE_LEFT, uint8_t isDouble = 0)
    {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up, button, isDouble};
        return m_Manager->HandleInput(event);
    }
    // The volumes of the interface sounds played so far, in order.
    static std::vector<int> Played()
    {
        // Reads the list of active sounds, so a sound counts while it is still listed. The tests
        // do not update the sound manager between the events and this call.
        std::vector<int> volumes;
        // Adding 0.5 before the cut to int rounds to the nearest percent: a gain that scales to
        // 29.99 gives 30, where the bare cast would give 29.
        for (Sound* sound : GetActiveSounds(SOUND_CATEGORY_GUI))
            volumes.push_back(int(sound->GetGain() * 100.0f + 0.5f));
        return volumes;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    std::unique_ptr<Listener> m_Listener;
    // Owned through the base class, since one test may mix buttons and check boxes.
    std::vector<std::unique_ptr<Control>> m_Controls;
};

TEST_F(ControlTest, AClickThroughTheManagerPlaysItsSoundAndNotifiesTheParentOnce)
{
    StartManager();
    // Covers x 50 to 109 and y 50 to 69. The right and bottom edges, 50 + 60 = 110 and 50 + 20 =
    // 70, are already outside.
    LCRButton* button = Add<LCRButton>(Rect{50, 50, 60, 20});
    ASSERT_EQ(button->GetState(), CONTROL_STATE_IDLE);

    Move(60, 60); // enter: rollover
    EXPECT_EQ(button->GetState(), CONTROL_STATE_MOUSEOVER);
    EXPECT_TRUE(Press(60, 60, 0));
    EXPECT_EQ(button->GetState(), CONTROL_STATE_PRESSED);
    EXPECT_EQ(m_Manager->GetCapture(), button);
    // Out and back: the capture keeps the moves on the button as plain moves.
    Move(150, 120);
    // The cursor at 150,120 is far outside the button, yet hover and pressed look both stay with
    // it while it holds the capture.
    EXPECT_EQ(m_Manager->GetHover(), button);
    EXPECT_EQ(button->GetState(), CONTROL_STATE_PRESSED);
    Move(109, 69);
    EXPECT_TRUE(Press(109, 69, 1)); // the last pixel inside
    // A release inside ends in mouse-over and not idle, because the cursor is still on the button.
    EXPECT_EQ(button->GetState(), CONTROL_STATE_MOUSEOVER);
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_EQ(m_Listener->m_Senders, (std::vector<Panel*>{button}));
    EXPECT_EQ(m_Listener->m_Codes, (std::vector<int32_t>{0}));
    // One rollover although the cursor went out and came back: under capture the return is no new
    // enter.
    EXPECT_EQ(Played(), (std::vector<int>{kRollover, kClick}));

    // Press inside, move out, release outside: no click, no sound, idle.
    Press(60, 60, 0);
    Move(110, 60);
    // x 110 is the first pixel outside. The release is still handled because the capture routes it
    // to the button, which gives up the capture without a click.
    EXPECT_TRUE(Press(110, 60, 1));
    EXPECT_EQ(button->GetState(), CONTROL_STATE_IDLE);
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_EQ(m_Listener->m_Codes.size(), 1u);
    // Still the rollover and the click from before. The earlier release left the button in
    // mouse-over, so this press began without another enter.
    EXPECT_EQ(Played().size(), 2u);

    // A release without a press before it is no click either.
    Move(60, 60);
    Press(60, 60, 1);
    EXPECT_EQ(m_Listener->m_Codes.size(), 1u);
    // Leaving ends mouse-over.
    Move(5, 5);
    EXPECT_EQ(button->GetState(), CONTROL_STATE_IDLE);
}

TEST_F(ControlTest, AMessageDialogTakesItsButtonsClicksAsNotifications)
{
    // The stock button art of the shipped sprite table gives the buttons their
    // size (no textures are needed for layout).
    FileSystem::Shutdown();
    // The temporary directory stays first in the list so that ping.wav can still be found when a
    // sound plays; the second root adds the shipped sprite table.
    FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
    ASSERT_TRUE(SpriteTable::Load());
    ASSERT_TRUE(CreateGUIResources());
    StartManager();
    struct Result {
        int calls = 0;
        // Starts at -1 because 0 and 1 are both real results; a callback that did not run cannot
        // pass for a cancel.
        int32_t value = -1;
    } result;
    for (bool ok : {true, false}) {
        // Cleared for each round, as the callback writes through the same address both times. The
        // struct is declared outside the loop and so outlives both dialogs.
        result = Result();
        MessageDialogDesc desc;
        desc.m_Title = "Leave the game?";
        MessageDialog dialog(desc);
        dialog.SetCallback(
            [](Dialog*, int32_t value, void* data) {
                auto* r = static_cast<Result*>(data);
                ++r->calls, r->value = value;
            },
            &result);
        dialog.Show(Rect{20, 20, dialog.ComputeWidth(), dialog.ComputeHeight()}, true);
        // Places the buttons, so it has to run before their rectangles are read. Those rectangles
        // are used directly as mouse positions below: they are in client coordinates and not
        // relative to the dialog at 20,20.
        dialog.Layout();
        const Rect button = (ok ? dialog.GetOKButton() : dialog.GetCancelButton()).GetRect();
        // The height comes from the stock art. With no appearance set a button prefers 0 by 0, as
        // the layout test shows, and a click at its centre would prove nothing.
        ASSERT_EQ(button.height, 24);
        const int x = button.x + button.width / 2, y = button.y + button.height / 2;
        Move(x, y);
        Press(x, y, 0);
        Press(x, y, 1);
        // The release merely queues the result. Without this call the callback would not have run
        // and calls would still be 0.
        m_Manager->GetDialogManager()->DispatchResults();
        EXPECT_EQ(result.calls, 1) << ok;
        EXPECT_EQ(result.value, ok ? 1 : 0);
    }
    // Each show asks with the query sound once; each close adds the
    // dialog's accepting or cancelling sound.
    EXPECT_EQ(Played(), (std::vector<int>{kDialogQuery, kRollover, kClick, kDialogOk, kDialogQuery, kRollover,
                                          kClick, kDialogCancel}));
    // Taken down here and not left to TearDown, because the manager has to go before the GUI
    // resources, and those before the sprite table: the reverse of how they were made.
    m_Listener.reset();
    DestroyPanelManager(m_Manager);
    DestroyGUIResources();
    SpriteTable::Clear();
}

TEST_F(ControlTest, OtherButtonsDisabledAndHiddenControlsConsumeWithoutAction)
{
    StartManager();
    LCRButton* button = Add<LCRButton>(Rect{50, 50, 60, 20});
    // Both events report true, so other buttons are swallowed, but they neither take the capture
    // nor notify the parent.
    for (int other : {KEY_MOUSE_RIGHT, KEY_MOUSE_MIDDLE}) {
        EXPECT_TRUE(Press(60, 60, 0, other)) << other;
        EXPECT_TRUE(Press(60, 60, 1, other)) << other;
    }
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_TRUE(m_Listener->m_Codes.empty());

    button->SetEnabled(false);
    EXPECT_EQ(button->GetState(), CONTROL_STATE_DISABLED);
    EXPECT_FALSE(button->Panel::IsEnabled()); // the panel flag follows: no focus
    // Called on the button directly, so the result is the control's own answer and not the
    // manager's.
    EXPECT_FALSE(button->OnMouseMove(PointEventData{60, 60}, HOVER_ENTERED)) << "moves go unhandled";
    EXPECT_TRUE(Press(60, 60, 0));
    EXPECT_TRUE(Press(60, 60, 1));
    EXPECT_EQ(button->GetState(), CONTROL_STATE_DISABLED);
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    EXPECT_TRUE(m_Listener->m_Codes.empty());
    EXPECT_TRUE(Played().empty());

    // Disabling a pressed control drops its capture; the release does nothing.
    button->SetEnabled(true);
    Press(60, 60, 0);
    ASSERT_EQ(m_Manager->GetCapture(), button);
    // Disabling in mid-press has to free the capture at once; otherwise the mouse would stay tied
    // to a control that no longer reacts.
    button->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    Press(60, 60, 1);
    EXPECT_EQ(button->GetState(), CONTROL_STATE_DISABLED);
    EXPECT_TRUE(m_Listener->m_Codes.empty());

    // A hidden control takes the button events it gets but does not press.
    button->SetEnabled(true);
    button->SetHidden(true);
    // Dispatched straight to the button, so the test does not depend on whether the manager's hit
    // test finds a hidden panel.
    EXPECT_TRUE(Panel::DispatchEvent(button, [] {
        InputEvent press;
        press.type = InputEventType::MouseButton;
        press.mouseButton = MouseButtonEventData{60, 60, 0, KEY_MOUSE_LEFT, 0};
        return press;
    }()));
    EXPECT_NE(button->GetState(), CONTROL_STATE_PRESSED);
}

TEST_F(ControlTest, EnablingShowsMouseOverAtOnceWhenTheCursorIsInside)
{
    CursorWindow window;
    StartManager(&window);
    LCRButton* button = Add<LCRButton>(Rect{50, 50, 60, 20});
    struct Case {
        int x, y;
        int32_t state;
    };
    // The two corners of the rectangle and the first pixels beyond it: 50,50 and 109,69 are
    // inside, while x 110 and y 70 are outside.
    const Case cases[] = {{50, 50, CONTROL_STATE_MOUSEOVER},
                          {109, 69, CONTROL_STATE_MOUSEOVER},
                          {110, 60, CONTROL_STATE_IDLE},
                          {60, 70, CONTROL_STATE_IDLE}};
    for (const Case& c : cases) {
        // Disabled first so that the later call is a real change of state. The cursor is placed in
        // between because enabling asks the window for it immediately, with no mouse event sent.
        button->SetEnabled(false);
        window.m_X = c.x, window.m_Y = c.y;
        button->SetEnabled(true);
        EXPECT_EQ(button->GetState(), c.state) << c.x << "," << c.y;
    }
    // Enabling an enabled control changes nothing, and plays no rollover.
    window.m_X = 5;
    button->SetEnabled(true);
    EXPECT_EQ(button->GetState(), CONTROL_STATE_IDLE);
    // Covers the loop as well: the two cases that ended in mouse-over were silent too, since
    // rollover belongs to a cursor entering and not to enabling.
    EXPECT_TRUE(Played().empty());
}

TEST_F(ControlTest, ACheckBoxTogglesWithItsSoundsAndNotifies)
{
    StartManager();
    LabeledCheckbox* box = Add<LabeledCheckbox>(Rect{20, 20, 80, 16});
    ASSERT_FALSE(box->IsChecked());
    for (bool expected : {true, false}) {
        Move(30, 25);
        Press(30, 25, 0);
        Press(30, 25, 1);
        EXPECT_EQ(box->IsChecked(), expected);
    }
    EXPECT_EQ(Played(), (std::vector<int>{kOn, kOff})) << "no rollover sound for check boxes";
    // Switching on and switching off send the same code 0, so a parent has to ask IsChecked() for
    // the new value.
    EXPECT_EQ(m_Listener->m_Codes, (std::vector<int32_t>{0, 0}));

    // The double-click flag does not stop the toggle; a direct write is silent.
    Press(30, 25, 0);
    Press(30, 25, 1, KEY_MOUSE_LEFT, 1);
    EXPECT_TRUE(box->IsChecked());
    // Both counts below stay at 3: two toggles from the loop and one from the double click. The
    // write also leaves the box unchecked, so a toggle by the disabled box would show up as
    // checked.
    box->SetChecked(false);
    EXPECT_EQ(Played().size(), 3u);
    EXPECT_EQ(m_Listener->m_Codes.size(), 3u);

    // A disabled box ignores clicks.
    box->SetEnabled(false);
    Press(30, 25, 0);
    Press(30, 25, 1);
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(ControlTest, TooltipsAnswerOnlyWithText)
{
    StartManager();
    // Replaces text measuring with a fixed 40 by 10 for whatever text is passed. A null size asks
    // for no measurement and is skipped.
    SetTooltipRenderer([](const char*, const Rect*, int32_t* size, int32_t) {
        if (size)
            size[0] = 40, size[1] = 10;
    });
    LCRButton* button = Add<LCRButton>(Rect{50, 50, 60, 20});
    LayeredCheckbox* box = Add<LayeredCheckbox>(Rect{10, 10, 20, 20});
    InputEvent request;
    request.type = InputEventType::TooltipRequest;
    request.tooltip = PointEventData{60, 60};
    EXPECT_FALSE(button->OnEvent(request)) << "no text: the panel's default handling";
    EXPECT_EQ(m_Manager->GetTooltip(), nullptr);
    button->SetTooltip("Launch");
    EXPECT_TRUE(button->OnEvent(request));
    ASSERT_NE(m_Manager->GetTooltip(), nullptr);
    EXPECT_EQ(m_Manager->GetTooltip()->text, "Launch");
    // Requested at x 60 and placed at 63, so the tooltip starts 3 pixels to the right of the
    // requested point.
    EXPECT_EQ(m_Manager->GetTooltip()->rect.x, 63);

    box->SetTooltip("Show orbits");
    request.tooltip = PointEventData{15, 15};
    EXPECT_TRUE(box->OnEvent(request));
    // The second request replaced the button's text; the manager holds one tooltip at a time.
    EXPECT_EQ(m_Manager->GetTooltip()->text, "Show orbits");
    // Other events are not the tooltip's.
    InputEvent key;
    key.type = InputEventType::Key;
    key.key = KeyEventData{KEY_ACTION_PRESSED, KEY_A, 1};
    EXPECT_FALSE(button->OnEvent(key));
}

// A set whose parts are sprites of the given sizes (no texture is needed for
// layout).
void AddParts(AppearanceSet& set, int32_t state, std::initializer_list<std::pair<int, int>> sizes)
{
    AppearanceState* entry = set.GetOrCreateState(state);
    int32_t part = 0;
    // Parts get the indices 0, 1, 2 in the order of the list, which is what the size rules below
    // depend on.
    for (const auto& [width, height] : sizes) {
        const int32_t rect[4] = {0, 0, width, height};
        // ASSERT_TRUE needs a function returning void, and a failure leaves this helper, not the
        // test that called it.
        ASSERT_TRUE(set.GetOrCreatePart(*entry, part++)->Load("GUI/parts.tga", rect));
    }
}

TEST(ControlLayoutTest, PreferredSizesFromTheIdleEntry)
{
    // Controls are handed plain pointers to these sets, so the sets are declared first and
    // destroyed last.
    AppearanceSet lcr, image, layered, checkbox;
    AddParts(lcr, CONTROL_STATE_IDLE, {{16, 24}, {8, 24}, {6, 24}});
    AddParts(lcr, CONTROL_STATE_PRESSED, {{16, 30}, {20, 30}, {20, 30}}); // not used for sizes
    AddParts(image, CONTROL_STATE_IDLE, {{33, 17}});
    AddParts(layered, CONTROL_STATE_IDLE, {{10, 40}, {30, 12}});
    AddParts(checkbox, CONTROL_STATE_IDLE, {{14, 14}, {16, 18}});

    // Headless: no font, so captions measure 0 and lines are 0 high.
    LCRButton lcrButton("Launch");
    lcrButton.SetAppearance(&lcr);
    ImageButton imageButton;
    imageButton.SetAppearance(&image);
    LayeredButton layeredButton;
    layeredButton.SetAppearance(&layered);
    // Gets no appearance set: its size is that of its caption, 0 by 0 here.
    TextButton textButton;
    LabeledCheckbox labeled;
    labeled.SetAppearance(&checkbox);
    ImageCheckbox imageBox;
    imageBox.SetAppearance(&checkbox);
    LayeredCheckbox layeredBox;
    layeredBox.SetAppearance(&layered);
    LCRButton bare;
    bare.SetAppearance(nullptr);
    struct Case {
        const char* name;
        int32_t width, height, expectedWidth, expectedHeight;
    };
    // For the three-part button, 14 is 8 + 6, the widths of parts 1 and 2, plus a caption of 0;
    // the 16 of part 0 does not count. The layered controls take the largest extent in each
    // direction, 30 from part 1 and 40 from part 0.
    const Case cases[] = {
        {"lcr", lcrButton.GetPreferredWidth(), lcrButton.GetPreferredHeight(0), 14, 24},
        {"image", imageButton.GetPreferredWidth(), imageButton.GetPreferredHeight(), 33, 17},
        {"layered", layeredButton.GetPreferredWidth(), layeredButton.GetPreferredHeight(), 30, 40},
        {"text", textButton.GetPreferredWidth(), textButton.GetPreferredHeight(), 0, 0},
        {"labeled", labeled.GetPreferredWidth(), labeled.GetPreferredHeight(), 16, 18},
        {"image box", imageBox.GetPreferredWidth(), imageBox.GetPreferredHeight(), 16, 18},
        {"layered box", layeredBox.GetPreferredWidth(), layeredBox.GetPreferredHeight(), 30, 40},
        {"no set", bare.GetPreferredWidth(), bare.GetPreferredHeight(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.width, c.expectedWidth) << c.name;
        EXPECT_EQ(c.height, c.expectedHeight) << c.name;
    }
    // The box width of any control: part 1 of its idle entry (a scroll bar's track).
    EXPECT_EQ(Checkbox::GetBoxWidth(labeled), 16);
    // The same rule on the three-part set gives the 8 of part 1, though part 0 is wider.
    EXPECT_EQ(Checkbox::GetBoxWidth(lcrButton), 8);
}

TEST(ControlLayoutTest, AMissingAppearanceIsLoggedOncePerControlAndABadStateEveryTime)
{
    // Two controls, because the warning is remembered per control: a has already logged when b
    // logs its own.
    LCRButton a, b;
    a.SetAppearance(nullptr);
    b.SetAppearance(nullptr);
    const std::string missing = "Warning: Control: No appearance set assigned to control.\n";
    EXPECT_EQ(qvtest::Logged([&] {
                  // A missing set yields an entry with no parts, so callers get a usable
                  // reference. This first call logs, and the Draw and GetAppearance after it stay
                  // quiet.
                  EXPECT_EQ(a.GetAppearance(CONTROL_STATE_IDLE).GetPartCount(), 0);
                  a.Draw();
                  a.GetAppearance(CONTROL_STATE_PRESSED);
              }),
              missing);
    EXPECT_EQ(qvtest::Logged([&] { b.Draw(); }), missing);
    EXPECT_EQ(qvtest::Logged([&] { a.GetPreferredWidth(); }), "") << "layout stays quiet";

    AppearanceSet set;
    AddParts(set, CONTROL_STATE_IDLE, {{5, 5}});
    a.SetAppearance(&set);
    const std::string unknown = "Warning: Control: Appearance requested for unknown control state 7.\n";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(qvtest::Logged([&] { EXPECT_EQ(&a.GetAppearance(7), &set.GetState(CONTROL_STATE_IDLE)); }),
                  unknown);
    // A known state without an entry of its own falls back to idle, the same entry the unknown
    // state 7 got.
    EXPECT_EQ(&a.GetAppearance(CONTROL_STATE_DISABLED), &set.GetState(CONTROL_STATE_IDLE));
}

TEST(ControlLayoutTest, StyleBits)
{
    ImageButton button;
    EXPECT_EQ(button.GetStyle(), 0u);
    button.SetStyle(BUTTON_STYLE_CENTER_H | BUTTON_STYLE_CENTER_V, true);
    EXPECT_TRUE(button.HasStyle(BUTTON_STYLE_CENTER_H | BUTTON_STYLE_CENTER_V));
    // Clears the given bit alone; the horizontal one set in the same earlier call survives.
    button.SetStyle(BUTTON_STYLE_CENTER_V, false);
    EXPECT_TRUE(button.HasStyle(BUTTON_STYLE_CENTER_H));
    EXPECT_FALSE(button.HasStyle(BUTTON_STYLE_CENTER_H | BUTTON_STYLE_CENTER_V)) << "every bit of the mask";
}

} // namespace

namespace {

// Results 1 and 2 accept, everything else cancels; the sound plays at the
// close, shown or not.
TEST_F(ControlTest, DialogsPlayTheirClosingSounds)
{
    StartManager();
    Dialog dialog;
    dialog.Show(Rect{10, 10, 50, 40}, true);
    dialog.Close(1);
    dialog.Close(2);
    dialog.Close(0);
    // Shows that accepting is not a test for non-zero. The list below has no query sound either:
    // unlike a MessageDialog, a plain dialog opens silently.
    dialog.Close(3);
    EXPECT_EQ(Played(), (std::vector<int>{kDialogOk, kDialogOk, kDialogCancel, kDialogCancel}));
}

} // namespace
