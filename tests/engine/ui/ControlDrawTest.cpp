// Buttons and check boxes drawn on an offscreen GL device and read back: the
// LCR button's pieces and centred caption, the image button's placement and
// the layered check box's mark at the background's proportion.
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Texture.h"
#include "engine/ui/DialogBlocker.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/List.h"
#include "engine/ui/TextBox.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/render/ImageFileSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080, kYellow = 0xFFFF00;

class ControlDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("control draw test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // Five 32-pixel cells of one colour each, so that filtering never
        // mixes in a neighbour; every piece lies 8 pixels into its cell.
        qvtest::WriteFile(
            "pieces.tga", qvtest::MakeTga(160, 40, [](int x, int) -> uint32_t {
                const uint32_t cells[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u, 0xFFFFFF00u};
                return cells[x / 32];
            }));
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(CreateGUIResources());
        AddPiece("TEST_LEFT", 0, 8, 24);
        AddPiece("TEST_CENTRE", 1, 16, 24);
        AddPiece("TEST_RIGHT", 2, 8, 24);
        AddPiece("TEST_BACKGROUND", 3, 16, 16);
        AddPiece("TEST_MARK", 4, 8, 8);
    }
    void TearDown() override
    {
        m_Set.Clear();
        DestroyGUIResources();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    static void AddPiece(const char* name, int cell, int width, int height)
    {
        SpriteEntry entry;
        entry.m_Name = name;
        entry.m_File = "pieces.tga";
        entry.m_X = cell * 32 + 8;
        entry.m_Y = 8;
        entry.m_Width = width;
        entry.m_Height = height;
        SpriteTable::AddSprite(entry);
    }
    // Draws on black and reads the frame back.
    void Frame(const std::function<void()>& draw)
    {
        static const float kBlack[4] = {0, 0, 0, 1};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        draw();
        m_Device->EndScene();
        m_Pixels = qvtest::ReadBackBuffer(m_Device);
        ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(kWidth * kHeight));
    }
    // 0xRRGGBB of a pixel of the last frame.
    uint32_t At(int x, int y) const { return m_Pixels.Rgb(x, y); }
    // The pixels of a row from x0 to x1 inclusive, each expected in one colour.
    void ExpectRow(int y, int x0, int x1, uint32_t colour) const
    {
        for (int x = x0; x <= x1; ++x)
            EXPECT_EQ(At(x, y), colour) << x << "," << y;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    AppearanceSet m_Set;
    qvtest::BackBufferPixels m_Pixels;
};

TEST_F(ControlDrawTest, AnLCRButtonDrawsItsEndsAtTheirWidthsAndTheCaptionCentredInTheMiddle)
{
    for (int state = 0; state < CONTROL_STATE_COUNT; ++state) {
        m_Set.SetElement(state, 0, "TEST_CENTRE");
        m_Set.SetElement(state, 1, "TEST_LEFT");
        m_Set.SetElement(state, 2, "TEST_RIGHT");
    }
    LCRButton button("Wm");
    button.SetAppearance(&m_Set);
    ASSERT_GT(button.GetFont().GetLineHeight(), 0) << "the default font of the GUI resources";
    button.SetRect(Rect{10, 20, 100, 30});
    Frame([&] { button.Draw(); });
    // Left 8, middle 100 - 8 - 8 = 84, right 8; all 24 high (the centre's height).
    ExpectRow(21, 10, 17, kRed);
    ExpectRow(21, 18, 101, kGreen);
    ExpectRow(21, 102, 109, kBlue);
    EXPECT_EQ(At(9, 30), 0u);
    EXPECT_EQ(At(110, 30), 0u);
    EXPECT_EQ(At(14, 43), kRed);
    EXPECT_EQ(At(14, 44), 0u) << "the pieces keep their natural height";
    // The caption (white) lies inside the middle and is centred there.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = At(x, y);
            if (c == 0 || c == kRed || c == kGreen || c == kBlue)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no caption drawn";
    EXPECT_GE(left, 18);
    EXPECT_LE(right, 101);
    EXPECT_NEAR((left + right) / 2.0, 18 + 84 / 2.0, 2.0);
    EXPECT_NEAR((top + bottom) / 2.0, 20 + 24 / 2.0, 3.0); // the middle is the centre piece's height

    // Narrower than its ends: the middle is 0 wide and the right end starts
    // where the middle would.
    button.SetCaption("");
    button.SetRect(Rect{10, 20, 12, 30});
    Frame([&] { button.Draw(); });
    ExpectRow(30, 10, 17, kRed);
    ExpectRow(30, 18, 25, kBlue);
    EXPECT_EQ(At(26, 30), 0u);
}

TEST_F(ControlDrawTest, AnImageButtonCentresOnlyWhenThereIsRoomAndStretchesWhenAsked)
{
    m_Set.SetElement(CONTROL_STATE_IDLE, 0, "TEST_CENTRE"); // 16 x 24
    ImageButton button;
    button.SetAppearance(&m_Set);
    button.SetStyle(BUTTON_STYLE_CENTER_H | BUTTON_STYLE_CENTER_V, true);
    button.SetRect(Rect{10, 10, 40, 40});
    Frame([&] { button.Draw(); });
    ExpectRow(30, 22, 37, kGreen); // (40 - 16) / 2 = 12 in
    EXPECT_EQ(At(21, 30), 0u);
    EXPECT_EQ(At(38, 30), 0u);
    EXPECT_EQ(At(30, 18), kGreen); // (40 - 24) / 2 = 8 down
    EXPECT_EQ(At(30, 17), 0u);
    EXPECT_EQ(At(30, 41), kGreen);
    EXPECT_EQ(At(30, 42), 0u);

    // Wider than the button: drawn from the left edge at its own size.
    button.SetRect(Rect{60, 10, 10, 40});
    Frame([&] { button.Draw(); });
    ExpectRow(30, 60, 75, kGreen);
    EXPECT_EQ(At(59, 30), 0u);

    button.SetStyle(BUTTON_STYLE_STRETCH, true);
    button.SetRect(Rect{100, 10, 30, 50});
    Frame([&] { button.Draw(); });
    ExpectRow(10, 100, 129, kGreen);
    ExpectRow(59, 100, 129, kGreen);
    EXPECT_EQ(At(130, 30), 0u);
}

TEST_F(ControlDrawTest, ALayeredCheckboxDrawsItsMarkAtTheBackgroundsProportion)
{
    m_Set.SetElement(CONTROL_STATE_IDLE, 0, "TEST_LEFT"); // clear: background only
    m_Set.SetElement(CONTROL_STATE_IDLE, 2, "TEST_BACKGROUND");
    m_Set.SetElement(CONTROL_STATE_IDLE, 3, "TEST_MARK");
    LayeredCheckbox box;
    box.SetAppearance(&m_Set);
    box.SetChecked(true);
    // A rectangle twice the background's size: the 8-pixel mark, half the
    // background, becomes 16 pixels, centred.
    box.SetRect(Rect{40, 40, 32, 32});
    Frame([&] { box.Draw(); });
    ExpectRow(41, 40, 71, kGrey);
    ExpectRow(50, 40, 47, kGrey);
    ExpectRow(50, 48, 63, kYellow);
    ExpectRow(50, 64, 71, kGrey);
    EXPECT_EQ(At(55, 47), kGrey);
    EXPECT_EQ(At(55, 48), kYellow);
    EXPECT_EQ(At(55, 63), kYellow);
    EXPECT_EQ(At(55, 64), kGrey);
    EXPECT_EQ(At(72, 50), 0u);

    // Clear, with only a background: it fills the rectangle; an override
    // colour tints it.
    box.SetChecked(false);
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    box.SetOverrideColour(half, true);
    Frame([&] { box.Draw(); });
    ExpectRow(50, 40, 71, 0x800000u);
}

} // namespace

namespace {

// The first row (from the top) with a lit pixel between x0 and x1, or −1.
int FirstLitRow(const std::function<uint32_t(int, int)>& at, int x0, int x1)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = x0; x <= x1; ++x)
            if (at(x, y) != 0)
                return y;
    return -1;
}

TEST_F(ControlDrawTest, AModalBlockerDimsWhiteToAboutAFifthOfTwoFiftyFive)
{
    DialogBlocker blocker;
    blocker.SetRect(Rect{0, 0, kWidth, kHeight});
    static const float kWhite[4] = {1, 1, 1, 1};
    Frame([&] {
        GUIResources::Get()->DrawWhiteBlock(Rect{0, 0, kWidth, kHeight}, kWhite);
        blocker.Draw();
    });
    const uint32_t grey = At(80, 60);
    EXPECT_NEAR(int(grey & 0xFF), 102, 2);
    EXPECT_EQ(grey >> 16, grey & 0xFF);
}

TEST_F(ControlDrawTest, AnOverflowingTextBoxShowsItsBarAtTheLeftAndScrollsItsText)
{
    // The bar's track and thumb in grey, its buttons in red.
    for (int part = 0; part < 4; ++part)
        m_Set.SetElement(0, part, "TEST_BACKGROUND");
    AppearanceSet buttons;
    buttons.SetElement(0, 0, "TEST_MARK");
    const ScrollBarAppearance bar{&buttons, &buttons, &m_Set};
    TextBox box;
    box.GetScrollBar().SetAppearances(&bar);
    box.SetRect(Rect{10, 10, 140, 60});
    box.GetTextBlock().SetText("one two three");
    box.UpdateLayout();
    ASSERT_TRUE(box.GetScrollBar().IsHidden());
    const int wideLines = box.GetBlock().GetTextHeight();

    box.GetTextBlock().SetText("one two three four five six seven eight nine ten eleven twelve thirteen "
                               "fourteen fifteen sixteen seventeen eighteen nineteen twenty");
    box.UpdateLayout();
    ASSERT_FALSE(box.GetScrollBar().IsHidden());
    EXPECT_GT(box.GetBlock().GetTextHeight(), wideLines);
    EXPECT_EQ(box.GetBlock().GetRect().x, 10 + 16 + 3);
    const auto at = [this](int x, int y) { return At(x, y); };
    Frame([&] {
        box.Draw();
        box.GetScrollBar().Draw();
    });
    EXPECT_EQ(At(15, 40), kGrey) << "the track at the left edge";
    const int top = FirstLitRow(at, 40, 140);
    ASSERT_GE(top, 10);
    box.GetScrollBar().SetPosition(6);
    ASSERT_EQ(box.GetBlock().GetScrollOffset(), 6);
    Frame([&] { box.Draw(); });
    EXPECT_EQ(FirstLitRow(at, 40, 140), top - 6);
}

TEST_F(ControlDrawTest, ASelectedTextListRowShowsTheSelectionImageUnderItsText)
{
    DestroyGUIResources();
    AddPiece("BRIM_LIST_SELECTION", 1, 16, 16);
    ASSERT_TRUE(CreateGUIResources());
    TextList list;
    for (const char* text : {"alpha", "beta", "gamma"})
        list.AddItem(new Label(text));
    list.SetRect(Rect{0, 0, 150, 100});
    list.SetSelectedAt(1, true);
    Frame([&] { list.Draw(); });
    const Rect row = list.GetItemRect(1);
    ASSERT_GT(row.height, 0);
    // Right of the text the row is the selection image's green; the others stay black.
    EXPECT_NE(At(140, row.y + row.height / 2) & 0x00FF00, 0u);
    EXPECT_EQ(At(140, list.GetItemRect(0).y + row.height / 2), 0u);
    EXPECT_EQ(At(140, list.GetItemRect(2).y + row.height / 2), 0u);
}

} // namespace
