// Sliders: steps from values and from positions, limits, exact end values,
// and the press, drag and release notifications with their sounds.
#include "engine/ui/Slider.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "TestSupport.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the slider at two levels. The value tests call Slider directly and compare steps, values
// and pixel positions, while the fixture sends window events through a real PanelManager, so hit
// testing, dragging outside the slider and the thumb sounds take part too. Where notifications
// matter, the slider's parent is a Listener that turns them into short texts, and comparing its
// log fixes their order as well as their content.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Records every notification as text: "v step delta" or "t pressed moved released".
class Listener : public Panel {
public:
    // The code is copied out of the leading int32 before the type is known, and it decides the
    // cast: 0 is a value change, anything else is read as a thumb notification. The three thumb
    // flags are joined without spaces, so a press that also moves the thumb logs "t 110".
    bool OnNotify(Panel*, const void* data) override
    {
        int32_t code = 0;
        std::memcpy(&code, data, sizeof(code));
        if (code == 0) {
            const auto* v = static_cast<const SliderValueNotification*>(data);
            m_Log.push_back("v " + std::to_string(v->m_NewStep) + " " + std::to_string(v->m_Delta));
        } else {
            const auto* t = static_cast<const SliderThumbNotification*>(data);
            m_Log.push_back("t " + std::to_string(t->m_Pressed) + std::to_string(t->m_Moved) +
                            std::to_string(t->m_Released));
        }
        return true;
    }
    std::vector<std::string> m_Log;
};

TEST(SliderValueTest, ValuesMapToStepsAndEndsReadBackExactly)
{
    Listener listener;
    Slider slider;
    slider.SetParent(&listener);
    slider.SetRange(0.0f, 1.0f, 100);
    // 0.333 is 33.3 steps of 100 and rounds to 33. The delta is the old step minus the new one, 0
    // - 33 = -33, so upward moves are negative.
    slider.SetValue(0.333f, true);
    EXPECT_EQ(slider.GetStep(), 33);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.33f);
    EXPECT_EQ(listener.m_Log, (std::vector<std::string>{"v 33 -33"}));
    slider.SetValue(0.334f, true);
    EXPECT_EQ(slider.GetStep(), 33) << "within half a step of the current value";

    // 99.6 steps round to the last one, whose value must equal the range end exactly; 0.33 above
    // is only compared approximately.
    slider.SetValue(0.996f, false);
    EXPECT_EQ(slider.GetStep(), 100);
    EXPECT_EQ(slider.GetValue(), 1.0f);
    EXPECT_EQ(listener.m_Log.size(), 1u) << "no notification without notify";

    slider.SetRange(0.0f, 1.0f, 0);
    EXPECT_EQ(slider.StepFromValue(0.5f), 0) << "no steps: the maximum step, 0";
    slider.SetParent(nullptr);
}

TEST(SliderValueTest, LimitsStopTheStepAndReadBackExactly)
{
    Slider slider;
    slider.SetRect(Rect{0, 0, 100, 10});
    slider.SetRange(0.0f, 1.0f, 100);
    // The limits become steps 20 and 80 of 100, and SetStep stops at them from either side.
    slider.SetLimits(0.2f, 0.8f);
    slider.SetStep(95, false);
    EXPECT_EQ(slider.GetStep(), 80);
    EXPECT_EQ(slider.GetValue(), 0.8f);
    slider.SetStep(-4, false);
    EXPECT_EQ(slider.GetStep(), 20);
    EXPECT_EQ(slider.GetValue(), 0.2f);
    // With 100 pixels for 100 steps, one pixel is one step. These conversions ignore the limits:
    // 2.0 lands at 100 rather than 80, and x 0 gives step 0 rather than 20.
    EXPECT_EQ(slider.GetStepX(50), 50);
    EXPECT_EQ(slider.GetValueX(2.0f), 100) << "a value past the end is clamped";
    // The half-step term rounds a position to the nearest step.
    EXPECT_EQ(slider.StepFromX(0), 0);
    EXPECT_EQ(slider.StepFromX(49), 49);
    // Without any width there is no position to scale, so the step is 0.
    slider.SetRect(Rect{0, 0, 0, 10});
    EXPECT_EQ(slider.StepFromX(50), 0);
}

class SliderInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("slider test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        qvtest::WriteFile("ping.wav", qvtest::TinyWav());
        // Both events share one wave file, so their volumes, 10 and 20, are what tells them apart
        // in Played.
        qvtest::WriteFile("ui.csv", "UI_THUMB_PRESS,ping.wav,10\nUI_THUMB_RELEASE,ping.wav,20\n");
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
        SoundManager::UseLoopbackDevice(true);
        AudioOptions options;
        ASSERT_TRUE(SoundManager::Init(options));
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        m_Listener.SetRect(Rect{0, 0, kWidth, kHeight});
        m_Listener.SetParent(m_Manager->GetRootPanel());
        // The slider covers window x 50 to 150 with 100 steps, so a step is the window x minus 50.
        m_Slider.SetRect(Rect{50, 40, 100, 20});
        m_Slider.SetParent(&m_Listener);
        m_Slider.SetRange(0.0f, 1.0f, 100);
    }
    void TearDown() override
    {
        // The panels are fixture members and outlive the manager, so they leave its tree before it
        // is destroyed. The device goes before the window it was created on.
        m_Slider.SetParent(nullptr);
        m_Listener.SetParent(nullptr);
        DestroyPanelManager(m_Manager);
        SoundManager::Shutdown();
        SoundManager::UseLoopbackDevice(false);
        ClearUIEventSounds();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    bool Move(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        return m_Manager->HandleInput(event);
    }
    bool Press(int x, int y, int up)
    {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
        return m_Manager->HandleInput(event);
    }
    static std::vector<int> Played()
    {
        std::vector<int> volumes;
        for (Sound* sound : GetActiveSounds(SOUND_CATEGORY_GUI))
            volumes.push_back(int(sound->GetGain() * 100.0f + 0.5f));
        return volumes;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // Null from the start because gtest runs TearDown even when an ASSERT in SetUp fails.
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    Listener m_Listener;
    Slider m_Slider;
};

TEST_F(SliderInputTest, APressJumpsTheThumbADragFollowsAndTheReleaseEndsIt)
{
    m_Slider.SetStep(50, false);
    Move(50, 50);
    Press(50, 50, 0);
    EXPECT_TRUE(m_Slider.IsDragging());
    // x 50 is the slider's left edge, so the thumb jumps from step 50 to 0. The thumb notification
    // comes before the value change.
    EXPECT_EQ(m_Listener.m_Log, (std::vector<std::string>{"t 110", "v 0 50"}));
    m_Listener.m_Log.clear();

    m_Slider.SetLimits(0.0f, 0.8f);
    Move(120, 50);
    EXPECT_EQ(m_Slider.GetStep(), 70);
    // x 190 is past the slider's right edge at 150, yet the drag goes on and stops at step 80.
    Move(190, 50);
    EXPECT_EQ(m_Slider.GetStep(), 80) << "dragging past the limit stops at it";
    EXPECT_EQ(m_Slider.GetValue(), 0.8f);
    // The step is already 80, so this move logs nothing and only the release follows in the log.
    Move(195, 50);
    Press(195, 50, 1);
    EXPECT_FALSE(m_Slider.IsDragging());
    EXPECT_EQ(m_Listener.m_Log,
              (std::vector<std::string>{"t 010", "v 70 -70", "t 010", "v 80 -10", "t 001"}));
    EXPECT_EQ(Played(), (std::vector<int>{10, 20}));
}

TEST_F(SliderInputTest, ADisabledSliderIgnoresPresses)
{
    m_Slider.SetEnabled(false);
    Press(100, 50, 0);
    EXPECT_FALSE(m_Slider.IsDragging());
    EXPECT_TRUE(m_Listener.m_Log.empty());
    EXPECT_TRUE(Played().empty());
}

} // namespace
