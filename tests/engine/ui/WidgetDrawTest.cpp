// Edit boxes and sliders drawn offscreen and read back: the typed text with
// its blinking caret, and a slider's thumb at its step's position.
#include "engine/core/FileSystem.h"
#include "engine/core/Timer.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Texture.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/Slider.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/render/ImageFileSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kWidgetDrawWidth = 160;
constexpr int kWidgetDrawHeight = 120;
// Colours without alpha, the form At returns. The image in SetUp has the alpha byte as well, and 0
// stands for a pixel nothing was drawn on.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

// A parent that records each notification code reaching it, so a test can show that a child kept
// its notifications to itself.
class DrawListener : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        // The sender must pass a pointer to a 32-bit code; null would be read through here.
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

class WidgetDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitTimers());
        m_Window = qvtest::CreateHiddenWindow("widget draw test", kWidgetDrawWidth, kWidgetDrawHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kWidgetDrawWidth, kWidgetDrawHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // The left half red, the right half green.
        qvtest::WriteFile("cells.tga", qvtest::MakeTga(64, 32, [](int x, int) {
                              return x < 32 ? 0xFFFF0000u : 0xFF00FF00u;
                          }));
        FileSystem::Shutdown();
        // The temporary directory supplies cells.tga and the data tree the engine's own files, so
        // both are roots.
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(CreateGUIResources());
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        // The track piece covers columns 4 to 11 of the red half and the thumb piece columns 36 to
        // 43 of the green half. Both keep clear of the border at 32, so a pixel's colour tells
        // which piece was drawn.
        AddPiece("TEST_TRACK", 4, 8, 6);
        AddPiece("TEST_THUMB", 36, 8, 16);
    }
    void TearDown() override
    {
        DestroyPanelManager(m_Manager);
        // The appearance sets are members and would outlive this method, so they are emptied while
        // the sprite system they were filled from still runs.
        m_Track.Clear();
        m_Thumb.Clear();
        DestroyGUIResources();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        FileSystem::Shutdown();
        // The device goes after every system that was started with it, and the window it draws
        // into goes last.
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Registers a part of cells.tga under a name; the tests later hand that name to SetElement to
    // build an appearance.
    static void AddPiece(const char* name, int x, int width, int height)
    {
        SpriteEntry entry;
        entry.m_Name = name;
        entry.m_File = "cells.tga";
        entry.m_X = x;
        entry.m_Y = 4;
        entry.m_Width = width;
        entry.m_Height = height;
        SpriteTable::AddSprite(entry);
    }
    // Draws one whole frame and reads it back. m_Pixels is replaced each time, so At and
    // LitColumns describe the latest frame only, and results needed later must be copied first.
    void Frame(const std::function<void()>& draw)
    {
        static const float kBlack[4] = {0, 0, 0, 1};
        ASSERT_TRUE(m_Device->BeginScene());
        // On a black background any non-zero pixel was drawn by the callback, which is what
        // LitColumns relies on.
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        draw();
        m_Device->EndScene();
        m_Pixels = qvtest::ReadBackBuffer(m_Device);
        ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(kWidgetDrawWidth * kWidgetDrawHeight));
    }
    uint32_t At(int x, int y) const { return m_Pixels.Rgb(x, y); }
    // The leftmost and rightmost lit columns inside the rectangle.
    std::pair<int, int> LitColumns(const Rect& r) const
    {
        // With nothing lit the result stays at 160 and -1. Left is then greater than right, which
        // callers can test for.
        int left = kWidgetDrawWidth, right = -1;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (At(x, y) != 0)
                    left = std::min(left, x), right = std::max(right, x);
        return {left, right};
    }
    // Draws while the caret blink stays in its visible half for the whole frame.
    void FrameWithCaretShown(const std::function<void()>& draw)
    {
        const int64_t frequency = GetTimerFrequency();
        for (int attempt = 0; attempt < 40; ++attempt) {
            // Waiting for the visible half first saves drawing frames that would have to be thrown
            // away.
            while (!EditBox::IsCaretBlinkOn(GetTimerTicks(), frequency))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const uint64_t start = GetTimerTicks();
            Frame(draw);
            const uint64_t end = GetTimerTicks();
            // A blink that is on at both ends could still have been off in between during a slow
            // frame. The limit of a quarter second rules that out; a frame that took longer is
            // drawn again, up to 40 times.
            if (EditBox::IsCaretBlinkOn(end, frequency) && int64_t(end - start) < frequency / 4)
                return;
        }
        FAIL() << "never drew within the caret's visible quarter second";
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    AppearanceSet m_Track;
    AppearanceSet m_Thumb;
    qvtest::BackBufferPixels m_Pixels;
};

TEST_F(WidgetDrawTest, TypedTextShowsWithTheCaretAtItsPosition)
{
    EditBox box(0);
    const Rect rect{10, 10, 140, 30};
    box.SetRect(rect);
    box.SetParent(m_Manager->GetRootPanel());
    ASSERT_GT(box.GetEditText().GetFont().GetLineHeight(), 0);
    // With the focus on the parent the box draws its text without a caret, which gives the extent
    // the later frames are compared with.
    m_Manager->SetFocus(box.GetParent());
    // Each character goes through the panel dispatch instead of SetText, so the box's own input
    // handling is tested. The lambda is called at once and only builds the event.
    for (char c : std::string("Hi"))
        Panel::DispatchEvent(&box, [c] {
            InputEvent event;
            event.type = InputEventType::Character;
            event.character = CharacterEventData{uint8_t(c), 1};
            return event;
        }());
    ASSERT_EQ(box.GetText(), "Hi");

    Frame([&] { box.Draw(); });
    const auto [textLeft, textRight] = LitColumns(rect);
    ASSERT_LE(textLeft, textRight) << "no text drawn";
    // Two letters must end within 40 pixels of the box's left edge at 10, so the text is aligned
    // to the left.
    EXPECT_LT(textRight, 10 + 40);

    m_Manager->SetFocus(&box);
    const int underscore = box.GetEditText().GetFont().GetCharWidth('_');
    // The caret is as wide as an underscore. It must be wider than 2 pixels for the margin of 2 in
    // the checks below to mean anything.
    ASSERT_GT(underscore, 2);
    FrameWithCaretShown([&] { box.Draw(); });
    const auto [endLeft, endRight] = LitColumns(rect);
    EXPECT_EQ(endLeft, textLeft);
    EXPECT_GT(endRight, textRight + 2) << "the caret follows the text";

    // Home moves the caret in front of the text; the next frame shows what that does to both ends
    // of the line.
    Panel::DispatchEvent(&box, [] {
        InputEvent event;
        event.type = InputEventType::Key;
        event.key = KeyEventData{KEY_ACTION_PRESSED, KEY_HOME, 1};
        return event;
    }());
    FrameWithCaretShown([&] { box.Draw(); });
    const auto [homeLeft, homeRight] = LitColumns(rect);
    EXPECT_LE(homeLeft, textLeft) << "the caret starts the line";
    EXPECT_GT(homeRight, textRight + 2) << "the text moves right past the caret";
    // The box is a local while its parent belongs to the manager, so it is detached before it is
    // destroyed.
    box.SetParent(nullptr);
}

TEST_F(WidgetDrawTest, AMultiLineBoxScrollsItsTextWithARealScrollBar)
{
    // The same 8 pixel wide piece serves all four parts, and that width becomes the width of the
    // bar.
    for (int part = 0; part < 4; ++part)
        ASSERT_TRUE(m_Track.SetElement(CONTROL_STATE_IDLE, part, "TEST_TRACK"));
    const ScrollBarAppearance bar{nullptr, nullptr, &m_Track};
    DrawListener listener;
    listener.SetRect(Rect{0, 0, kWidgetDrawWidth, kWidgetDrawHeight});
    EditBox box(EDIT_MULTILINE);
    box.SetParent(&listener);
    ASSERT_EQ(box.GetScrollBar().GetParent(), &box);
    box.GetScrollBar().SetAppearances(&bar);
    // The rectangle is set after the appearance because the layout needs the track's width: the
    // strip starts at 10 + 100 - 8 = 102 and leaves 92 pixels for the text.
    box.SetRect(Rect{10, 10, 100, 40});
    // The bar takes a strip as wide as its track (8) at the right edge.
    const Rect& strip = box.GetScrollBar().GetRect();
    EXPECT_EQ(std::vector<int>({strip.x, strip.y, strip.width, strip.height}),
              std::vector<int>({102, 10, 8, 40}));
    EXPECT_EQ(box.GetEditText().GetRect().width, 92);

    const int line = box.GetEditText().GetFont().GetLineHeight();
    ASSERT_GT(line, 0);
    box.SetTextAndValue("one\ntwo\nthree\nfour\nfive", false);
    // The range's end is the last pixel row, not the height: five lines of 20 pixels would give 0
    // to 99. A page is the box's height of 40.
    EXPECT_EQ(box.GetScrollBar().GetRange(), std::make_pair(0, 5 * line - 1));
    EXPECT_EQ(box.GetScrollBar().GetPageSize(), 40);
    EXPECT_EQ(box.GetScrollBar().GetLineStep(), line);
    // The bar's position, not its notification code, becomes the offset, and
    // the notification stays with the box.
    box.GetScrollBar().SetPosition(line);
    EXPECT_EQ(box.GetEditText().GetScrollOffset(), line);
    EXPECT_TRUE(listener.m_Codes.empty());

    // A single-line box has no bar and gives its text the whole width.
    EditBox single(0);
    single.SetRect(Rect{10, 10, 100, 40});
    EXPECT_EQ(single.GetScrollBar().GetParent(), nullptr);
    EXPECT_EQ(single.GetEditText().GetRect().width, 100);
    // The listener is a local declared before the box, so the link between them is cut while both
    // still exist.
    box.SetParent(nullptr);
}

TEST_F(WidgetDrawTest, TheThumbSitsAtItsStepsPosition)
{
    for (int part = 0; part < 3; ++part)
        ASSERT_TRUE(m_Track.SetElement(CONTROL_STATE_IDLE, part, "TEST_TRACK"));
    ASSERT_TRUE(m_Thumb.SetElement(CONTROL_STATE_IDLE, 0, "TEST_THUMB"));
    SliderAppearance appearance{&m_Track, &m_Thumb};
    Slider slider;
    slider.SetAppearances(&appearance);
    slider.SetRect(Rect{20, 50, 100, 20});
    // A hundred steps over a width of 100 make one pixel per step, so step 30 lies 30 pixels from
    // the left edge.
    slider.SetRange(0.0f, 1.0f, 100);
    // The taller piece decides: the thumb's 16 against the track's 6.
    EXPECT_EQ(slider.GetPreferredHeight(), 16);
    slider.SetStep(30, false);
    Frame([&] { slider.Draw(); });
    // Thumb 8 wide centred on x 20 + 30 = 50: columns 46 to 53, rows 52 to 67.
    const int thumbX = slider.GetStepX(30);
    EXPECT_EQ(thumbX, 50);
    for (int x = thumbX - 4; x < thumbX + 4; ++x)
        EXPECT_EQ(At(x, 55), kGreen) << x;
    // Row 60 is used because a track 6 high, centred in rows 50 to 69, covers rows 57 to 62. Row
    // 55 crosses the thumb but not the track.
    EXPECT_EQ(At(thumbX - 5, 60), kRed) << "the track beside the thumb";
    EXPECT_EQ(At(thumbX + 4, 60), kRed);
    // The thumb starts at 50 + (20 - 16) / 2 = 52, so the row above it is still black.
    EXPECT_EQ(At(thumbX, 51), 0u) << "the thumb is centred vertically";

    slider.SetStep(0, false);
    Frame([&] { slider.Draw(); });
    // Centred on step 0 the thumb would cover columns 16 to 23. It is pushed right to 20 to 27
    // instead, and column 28 is the first one free again.
    EXPECT_EQ(At(20, 55), kGreen) << "at step 0 the thumb stays inside the slider";
    EXPECT_EQ(At(28, 55), 0u);
}

TEST_F(WidgetDrawTest, TextBreaksAtLineFeedsBeforeOverflowingWordsAndInsideLongWords)
{
    EditText text(EDIT_MULTILINE);
    const int a = text.GetFont().GetCharWidth('a');
    const int space = text.GetFont().GetCharWidth(' ');
    ASSERT_GT(a, 0);
    // Five letters fit and the half space is slack, too little for a sixth letter. Measured widths
    // keep the cases valid for any face whose space is less than twice as wide as an "a".
    text.SetRect(Rect{0, 0, 5 * a + space / 2, 100});
    // The end is exclusive. A space at a break stays with the line before it, so "aaa aaa" splits
    // at 4, while a line feed belongs to no line, so "a\nb" skips index 1. A final line feed opens
    // an empty line, and empty text still has one line.
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> lines; // first, end
    } cases[] = {
        {"aaa aaa", {{0, 4}, {4, 7}}},
        {"aaaaaaaaaaaa", {{0, 5}, {5, 10}, {10, 12}}},
        {"a\nb", {{0, 1}, {2, 3}}},
        {"aa\n", {{0, 2}, {3, 3}}},
        {"", {{0, 0}}},
    };
    for (const Case& c : cases) {
        text.SetText(c.text);
        std::vector<std::pair<int, int>> lines;
        for (const EditText::Line& line : text.GetLines())
            lines.push_back({line.m_First, line.m_End});
        EXPECT_EQ(lines, c.lines) << c.text;
        // Empty lines count towards the height: "aa\n" is two lines high and the empty text one.
        EXPECT_EQ(text.GetTotalHeight(), int(c.lines.size()) * text.GetFont().GetLineHeight());
    }
}

} // namespace
