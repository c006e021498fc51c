// The GUI resources against the shipped sprite table and art (every piece the
// stock sets and thin frames name is there), the lazily built stock sets, and
// the drawing helpers and frames read back from an offscreen GL device.
#include "engine/ui/GUIResources.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Texture.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/MessageDialog.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/render/ImageFileSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts a global colour back when the test ends.
class SavedColour {
public:
    explicit SavedColour(float* colour) : m_pColour(colour) { std::memcpy(m_Saved, colour, sizeof(m_Saved)); }
    ~SavedColour() { std::memcpy(m_pColour, m_Saved, sizeof(m_Saved)); }
    const float* Get() const { return m_Saved; }

private:
    float* m_pColour;
    float m_Saved[4];
};

TEST(GUIResourcesTest, StockSetsUseOnlyPiecesOfTheShippedTableAndAreBuiltOnce)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(SpriteTable::Load());
    SavedColour idle(g_BrimContentColorIdle);
    const float loaded[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(g_BrimContentColorIdle, loaded, sizeof(loaded));

    ASSERT_TRUE(CreateGUIResources());
    GUIResources* resources = GUIResources::Get();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->GetDefaultFontDesc().m_FaceName, "Arial");
    EXPECT_EQ(resources->GetDefaultFontDesc().m_Height, 15);
    EXPECT_EQ(resources->GetDefaultFontDesc().m_Style, FONT_STYLE_BOLD);
    EXPECT_EQ(resources->GetWhiteBlock().GetTextureName(), "GUI/WhiteBlock.bmp");
    EXPECT_EQ(resources->GetWhiteBlock().GetRect()[2], 16);
    EXPECT_FALSE(resources->GetSelection().IsEmpty());
    EXPECT_TRUE(FileSystem::Get()->Exists("GUI/WhiteBlock.bmp"));

    AppearanceSet* lcr = resources->GetLCRButtonAppearance();
    EXPECT_EQ(resources->GetLCRButtonAppearance(), lcr);
    std::memcpy(g_BrimContentColorIdle, idle.Get(), sizeof(loaded)); // later loads change nothing
    EXPECT_EQ(lcr->GetState(CONTROL_STATE_IDLE).m_TextColour[1], 0.5f);
    EXPECT_EQ(resources->GetCheckboxAppearance()->GetState(CONTROL_STATE_PRESSED).m_TextColour[0],
              g_BrimContentColorPressed[0]);

    const ScrollBarAppearance* scrollBar = resources->GetScrollBarAppearance();
    const ListAppearance* list = resources->GetListAppearance();
    EXPECT_EQ(list->m_pScrollBar, scrollBar); // the list holds the same scroll-bar group
    const SliderAppearance* slider = resources->GetSliderAppearance();
    EXPECT_EQ(slider->m_pThumb, resources->GetSliderThumbAppearance());

    // Each set with the part count of every state; a part missing from the
    // table would be an empty sprite.
    struct Case {
        const char* name;
        const AppearanceSet* set;
        int parts[CONTROL_STATE_COUNT]; // idle, disabled, pressed, mouse-over; -1: no entry (idle's)
    };
    const Case cases[] = {
        {"lcr", lcr, {3, 3, 3, 3}},
        {"text", resources->GetTextButtonAppearance(), {0, 0, 0, 0}},
        {"up", scrollBar->m_pUpButton, {1, -1, -1, -1}},
        {"down", scrollBar->m_pDownButton, {1, -1, -1, -1}},
        {"track", scrollBar->m_pTrack, {4, -1, -1, -1}},
        {"list", list->m_pBackground, {4, -1, -1, -1}},
        {"slider track", slider->m_pTrack, {3, -1, -1, -1}},
        {"slider thumb", slider->m_pThumb, {1, 1, 1, 1}},
        {"checkbox", resources->GetCheckboxAppearance(), {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        for (int state = 0; state < CONTROL_STATE_COUNT; ++state) {
            const AppearanceState& entry = c.set->GetState(state);
            if (c.parts[state] < 0) {
                EXPECT_EQ(&entry, &c.set->GetState(CONTROL_STATE_IDLE)) << c.name << " " << state;
                continue;
            }
            ASSERT_EQ(entry.GetPartCount(), c.parts[state]) << c.name << " " << state;
            for (int part = 0; part < entry.GetPartCount(); ++part) {
                EXPECT_FALSE(entry.GetPart(part).IsEmpty()) << c.name << " " << state << " " << part;
                EXPECT_TRUE(FileSystem::Get()->Exists(entry.GetPart(part).GetTextureName()));
            }
        }
    }
    // The thin frames: 4-pixel edges from their pieces.
    for (const FrameStyle* frame : {&GetThinBorderFrame(), &GetThinBorderFillFrame(0),
                                    &GetThinBorderFillFrame(1), &GetThinBorderFillFrame(7)}) {
        ASSERT_NE(frame->GetCorner(), nullptr);
        EXPECT_FALSE(frame->GetCorner()->IsEmpty());
        EXPECT_EQ(frame->OuterWidth(10), 18);
        EXPECT_EQ(frame->InnerHeight(10), 2);
    }
    EXPECT_EQ(GetThinBorderFrame().GetCentre(), nullptr);
    EXPECT_NE(GetThinBorderFillFrame(1).GetCentre(), nullptr);

    DestroyGUIResources();
    EXPECT_EQ(GUIResources::Get(), nullptr);
    SpriteTable::Clear();
    FileSystem::Shutdown();
}

constexpr int kGUIResourcesWidth = 128;
constexpr int kGUIResourcesHeight = 128;

class GUIResourcesDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("gui resources test", kGUIResourcesWidth, kGUIResourcesHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kGUIResourcesWidth, kGUIResourcesHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        // The frame pieces, each in the middle of a 32-pixel cell of its own
        // colour so that filtering never mixes in a neighbour: a 16 x 16
        // corner, red on its left half and yellow on its right; green
        // horizontal and blue vertical edges, 4 pixels across; a grey centre.
        qvtest::WriteFile("pieces.tga", qvtest::MakeTga(128, 32, [](int x, int) -> uint32_t {
                              if (x < 32)
                                  return x < 16 ? 0xFFFF0000u : 0xFFFFFF00u;
                              if (x < 64)
                                  return 0xFF00FF00u;
                              return x < 96 ? 0xFF0000FFu : 0xFF808080u;
                          }));
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device)); // the shipped table
        AddPiece("TEST_CORNER", 8, 16, 16);
        AddPiece("TEST_HEDGE", 40, 16, 4);
        AddPiece("TEST_VEDGE", 72, 4, 16);
        AddPiece("TEST_CENTER", 104, 16, 16);
        m_Painter = CreateSimplePainter(m_Device);
        ASSERT_NE(m_Painter, nullptr);
        ASSERT_TRUE(CreateGUIResources(m_Painter));
    }
    void TearDown() override
    {
        DestroyGUIResources();
        SafeRelease(m_Painter);
        ShutdownSprites();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    static void AddPiece(const char* name, int x, int width, int height)
    {
        SpriteEntry entry;
        entry.m_Name = name;
        entry.m_File = "pieces.tga";
        entry.m_X = x;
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
        ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(kGUIResourcesWidth * kGUIResourcesHeight));
    }
    // 0xRRGGBB of a pixel of the last frame.
    uint32_t At(int x, int y) const { return m_Pixels.Rgb(x, y); }
    int Count(uint32_t colour) const
    {
        int n = 0;
        for (int y = 0; y < kGUIResourcesHeight; ++y)
            for (int x = 0; x < kGUIResourcesWidth; ++x)
                n += At(x, y) == colour ? 1 : 0;
        return n;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    SimplePainter* m_Painter = nullptr;
    qvtest::BackBufferPixels m_Pixels;
};

constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

TEST_F(GUIResourcesDrawTest, FramePiecesShrinkInALowRectangleAndMirrorAtTheCorners)
{
    FrameStyle frame("TEST_CORNER", "TEST_CENTER", "TEST_HEDGE", "TEST_VEDGE");
    EXPECT_EQ(frame.OuterWidth(10), 18);
    // 20 high with 16-pixel corners: every piece at 20 / 32 of its size.
    Frame([&] { frame.Draw(Rect{10, 10, 60, 20}, nullptr); });
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const Probe low[] = {
        {10, 10, kRed},    {12, 17, kRed},    {18, 12, kYellow}, {19, 19, kYellow}, // corner 10 x 10
        {11, 28, kRed},    {18, 22, kYellow},                                       // bottom left, flipped
        {61, 12, kYellow}, {68, 12, kRed},    {69, 29, kRed},                       // right: mirrored
        {20, 10, kGreen},  {59, 11, kGreen},  {20, 12, kGrey},   {59, 28, kGreen},  {40, 29, kGreen},
        {40, 20, kGrey},   {40, 27, kGrey},   {9, 20, 0},        {70, 20, 0},       {40, 30, 0},
    };
    for (const Probe& probe : low)
        EXPECT_EQ(At(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    EXPECT_EQ(Count(kBlue), 0); // no room for the vertical edges

    // At full size the vertical edges fill the sides between the corners.
    Frame([&] { frame.Draw(Rect{10, 10, 60, 60}, nullptr); });
    const Probe tall[] = {{10, 40, kBlue},   {13, 40, kBlue},  {14, 40, kGrey},  {69, 40, kBlue},
                          {25, 10, kYellow}, {30, 10, kGreen}, {30, 13, kGreen}, {30, 14, kGrey},
                          {30, 69, kGreen},  {17, 18, kRed}};
    for (const Probe& probe : tall)
        EXPECT_EQ(At(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    EXPECT_EQ(Count(kBlue), 2 * 4 * 28);

    // Nothing for an empty rectangle; a tinted frame takes the colour.
    Frame([&] {
        frame.Draw(Rect{10, 10, 0, 40}, nullptr);
        static const float kTint[4] = {0.5f, 0.25f, 1.0f, 1.0f};
        GetThinBorderFrame().Draw(Rect{80, 80, 20, 20}, kTint);
    });
    EXPECT_EQ(Count(kRed) + Count(kGreen) + Count(kGrey), 0);
    EXPECT_EQ(At(80, 80), 0x8040FFu);
    EXPECT_EQ(At(99, 99), 0x8040FFu);
    EXPECT_EQ(At(90, 90), 0u); // the thin border has no centre
}

TEST_F(GUIResourcesDrawTest, OutlinesFillsAndTheSelection)
{
    GUIResources* resources = GUIResources::Get();
    ASSERT_NE(resources, nullptr);
    SavedColour saved(g_BrimDefaultColor);
    const float selection[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    std::memcpy(g_BrimDefaultColor, selection, sizeof(selection));
    static const float kWhite[4] = {1, 1, 1, 1}, kBlueFill[4] = {0, 0, 1, 1};
    Frame([&] {
        resources->DrawRectOutline(Rect{10, 10, 20, 20}, kWhite, 2);
        resources->DrawWhiteBlock(Rect{40, 40, 10, 12}, kBlueFill);
        resources->DrawSelection(Rect{60, 60, 16, 16}, 0.5f);
    });
    // Two outlines: (10, 10)-(29, 29) and (11, 11)-(28, 28), nothing else.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool ring1 =
                (x == 10 || x == 29 || y == 10 || y == 29) && x >= 10 && x <= 29 && y >= 10 && y <= 29;
            const bool ring2 =
                (x == 11 || x == 28 || y == 11 || y == 28) && x >= 11 && x <= 28 && y >= 11 && y <= 28;
            EXPECT_EQ(At(x, y), ring1 || ring2 ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    EXPECT_EQ(Count(0x0000FF), 120);
    EXPECT_EQ(At(40, 40), 0x0000FFu);
    EXPECT_EQ(At(49, 51), 0x0000FFu);
    // The selection image in BRIM_DEFAULT_COLOR with its alpha halved: a dim orange.
    const uint32_t dim = At(64, 64);
    const int red = int(dim >> 16), green = int((dim >> 8) & 0xFF);
    EXPECT_GT(red, 20);
    EXPECT_LT(red, 128);
    EXPECT_NEAR(green, red / 2, 2);
    EXPECT_EQ(dim & 0xFF, 0u);
    EXPECT_EQ(At(76, 64), 0u);
}

TEST_F(GUIResourcesDrawTest, AMessageDialogDrawsItsFillThenItsBorderInTheirColours)
{
    MessageDialogDesc desc;
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    std::memcpy(desc.m_BorderColor, red, sizeof(red));
    std::memcpy(desc.m_FillColor, green, sizeof(green));
    desc.m_Title = "title";
    MessageDialog dialog(desc);
    dialog.SetRect(Rect{20, 20, 80, 60});
    Frame([&] { dialog.Draw(); });
    EXPECT_EQ(At(20, 20), kRed); // the border's outer line
    EXPECT_EQ(At(60, 79), kRed);
    EXPECT_EQ(At(99, 40), kRed);
    EXPECT_EQ(At(60, 50), kGreen); // the filled body
    EXPECT_EQ(At(23, 23), kGreen); // inside the corner's line
    EXPECT_EQ(At(19, 19), 0u);
    EXPECT_EQ(At(100, 50), 0u);
}

} // namespace
