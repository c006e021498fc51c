// Fonts on an offscreen GL device: the dictionary's sharing and keys, metrics
// and the shadow, the engine's own word wrapping, alignment, and the drawn
// pixels read back against what measuring says.
#include "engine/render/Font.h"

#include "engine/render/DrawDeviceGL.h"
#include "engine/render/FontImpl.h"
#include "engine/render/FontWrap.h"
#include "engine/render/Sprite.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tests text rendering at two levels. The plain tests check descriptions, alignment bits and line
// splitting without any device. The fixture tests create a hidden window and a GL device, draw
// between BeginFrame and EndScene, then read the frame back and compare the box of changed pixels
// with what measuring reported. The frame size below is shared by the window, the device and the
// pixel indexing, so these must agree.
constexpr int kWidth = 256;
constexpr int kHeight = 128;

// Gives each test its own window, device, sprite interface and font system. Each is built on the
// one before it, so TearDown takes them apart in reverse order.
class FontTest : public ::testing::Test {
protected:
    // The ASSERT macros make a failed step fatal: GoogleTest then skips the test body but still
    // runs TearDown.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("font test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device =
            static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(InitSpriteInterface(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
    }
    void TearDown() override
    {
        // Fonts and sprites were set up with the device, so they go before it is released, and the
        // window that the device was created on goes last.
        ShutdownFontSystem();
        ShutdownSprites();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Starts a frame on a cleared target; the caller must draw and then call EndScene itself. A
    // background, if given, is four floats. A failed ASSERT_TRUE here returns from this helper
    // only, not from the calling test.
    void BeginFrame(const float* background = nullptr)
    {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(background ? background : kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
    }
    // The back buffer as 0xAARRGGBB, row by row from the top.
    std::vector<uint32_t> ReadFrame()
    {
        qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(m_Device);
        EXPECT_EQ(pixels.m_Argb.size(), size_t(kWidth) * kHeight);
        // Keeps the size right even when the read-back came up short, because Covered indexes the
        // whole frame without checking.
        pixels.m_Argb.resize(size_t(kWidth) * kHeight);
        return pixels.m_Argb;
    }
    // The box of the pixels that differ from the background.
    static Rect Covered(const std::vector<uint32_t>& pixels, uint32_t background)
    {
        // The box starts inside out, so the first differing pixel sets all four sides. If right is
        // still -1 at the end, nothing differed and the result is an empty Rect. Both ends are
        // inclusive, hence the + 1: columns 10 to 14 give a width of 5.
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[size_t(y) * kWidth + x] != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

// Sets only height and style; the face stays at the FontDesc default, which a test below checks to
// be "Arial".
FontDesc Arial(int height, uint8_t style = 0)
{
    FontDesc desc;
    desc.m_Height = height;
    desc.m_Style = style;
    return desc;
}

TEST(FontDescTest, KeysAndCreationRecords)
{
    EXPECT_EQ(GetDefaultFontDesc().ToString(), "Arial 16");
    EXPECT_EQ(Arial(16, FONT_STYLE_BOLD | FONT_STYLE_SHADOW).ToString(), "Arial 16 B D");
    // The key keeps the sign of the height and lists the style letters in a fixed order. 0x1F sets
    // all five style bits.
    EXPECT_EQ(Arial(-12, 0x1F).ToString(), "Arial -12 B I U S D");
    // Same face and height, so the style alone decides the order. If the two compared equal, a
    // dictionary ordered by this predicate would mix up plain and bold.
    EXPECT_TRUE(FontDescLess()(Arial(16), Arial(16, FONT_STYLE_BOLD)));

    FontDesc longFace = Arial(-20, FONT_STYLE_BOLD | FONT_STYLE_ITALIC);
    // 40 characters, more than the creation record takes: the face is cut to 31 there. The record
    // also drops the sign of the height, turning -20 into 20.
    longFace.m_FaceName = std::string(40, 'x');
    const FontCreateDesc created = FontDescToD3DX(longFace, false);
    EXPECT_EQ(created.Height, 20);
    EXPECT_EQ(created.Weight, 700u);
    EXPECT_TRUE(created.Italic);
    EXPECT_EQ(created.MipLevels, 1u);
    EXPECT_EQ(created.FaceName.size(), 31u);
    EXPECT_EQ(FontDescToD3DX(Arial(10), true).MipLevels, 0u);
    EXPECT_EQ(FontDescToD3DX(Arial(10), true).Weight, 400u);
}

// A copy takes the whole face however long, and only the five style bits.
TEST(FontDescTest, AssignCopiesTheWholeFaceAndTheStyleBits)
{
    const FontDesc defaults;
    EXPECT_EQ(defaults.m_FaceName, "Arial");
    EXPECT_EQ(defaults.m_Height, 16);
    EXPECT_EQ(defaults.m_Style, 0);
    FontDesc source;
    source.m_FaceName = std::string(300, 'x') + " Sans";
    source.m_Height = 26;
    // 0xE0 sets the three bits above the five style bits; Assign must drop them.
    source.m_Style = FONT_STYLE_BOLD | FONT_STYLE_SHADOW | 0xE0;
    FontDesc copy;
    copy.m_FaceName = "A";
    EXPECT_EQ(&copy.Assign(source), &copy);
    EXPECT_EQ(copy.m_FaceName, source.m_FaceName);
    EXPECT_EQ(copy.m_Height, 26);
    EXPECT_EQ(copy.m_Style, FONT_STYLE_BOLD | FONT_STYLE_SHADOW);
    // Assigning a description to itself must not lose the long face name.
    EXPECT_EQ(&copy.Assign(copy), &copy);
    EXPECT_EQ(copy.m_FaceName, source.m_FaceName);
}

TEST(TextAlignTest, FormatBitsStopAtABadField)
{
    // Fields are handled in the order horizontal, vertical, flags, and the bits found before a bad
    // field stay in the output. (1, 3) keeps DT_CENTER but never reaches DT_SINGLELINE; (2, 7)
    // with word wrap keeps DT_RIGHT but never gets DT_WORDBREAK.
    struct Case {
        TextAlign align;
        uint32_t format;
        bool ok;
    } const cases[] = {
        {TextAlign(0, 0), DT_SINGLELINE, true},
        {TextAlign(1, 1), DT_CENTER | DT_VCENTER | DT_SINGLELINE, true},
        {TextAlign(2, 2, TextAlign::FLAG_MULTILINE), DT_RIGHT | DT_BOTTOM, true},
        {TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP), DT_WORDBREAK, true},
        {TextAlign(1, 3), DT_CENTER, false},
        {TextAlign(-1, 1), 0, false},
        {TextAlign(2, 7, TextAlign::FLAG_WORDWRAP), DT_RIGHT, false},
    };
    for (const Case& c : cases) {
        // A junk start value proves that the output is written even on failure: the row with
        // horizontal -1 expects 0, not 0xDEAD.
        uint32_t format = 0xDEAD;
        EXPECT_EQ(TextAlignToFormat(&c.align, &format), c.ok) << c.align.m_Align;
        EXPECT_EQ(format, c.format) << c.align.m_Align;
    }
}

// Every character 10 pixels wide, so the breaks are plain to read.
std::vector<std::string> Split(const std::string& text, int32_t maxWidth)
{
    // One width for each possible byte value.
    int32_t widths[256];
    for (int32_t& w : widths)
        w = 10;
    std::vector<TextLine> lines;
    // Lines come back as start and end offsets into the text, with the end exclusive, so end minus
    // start is the length.
    SplitTextLines(text.c_str(), text.size(), widths, maxWidth, lines);
    std::vector<std::string> out;
    for (const TextLine& line : lines)
        out.push_back(text.substr(line.m_Start, line.m_End - line.m_Start));
    return out;
}

TEST(FontWrapTest, LinesBreakWhereTheRulesAllow)
{
    using Lines = std::vector<std::string>;
    // At 10 pixels a character, "abcdefgh" in 30 overflows on the fourth character, which still
    // stays on its line: "abcd", then "efgh". The blank at a wrap belongs to neither line, but
    // blanks after a newline are kept. "\r" and "\n" each end a line, so "\r\n" leaves an empty
    // one between. Blanks alone give one empty line, an empty text none.
    struct Case {
        const char* text;
        int32_t width;
        Lines lines;
    } const cases[] = {
        // Two words fit in 90: the break comes before the second blank.
        {"one two six", 90, Lines{"one two", "six"}},
        {"ab,cd", 40, Lines{"ab,", "cd"}},
        // Never a break right after "(": the over-wide line is cut after its overflow.
        {"ab(cd", 40, Lines{"ab(cd"}},
        {"abcdefgh", 30, Lines{"abcd", "efgh"}},
        {"ab\n  cd", 1000, Lines{"ab", "  cd"}},
        {"ab\r\ncd", 1000, Lines{"ab", "", "cd"}},
        {"   ", 1000, Lines{""}},
        {"", 1000, Lines{}},
        // A word that does not fit after a blank moves to the next line whole.
        {"a bcdef", 50, Lines{"a", "bcdef"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text, c.width), c.lines) << c.text;

    // 1500 short lines exceed the limit; the result stops at kMaxTextLines and the remaining text
    // is left out.
    std::string many;
    for (int i = 0; i < 1500; ++i)
        many += "a\n";
    EXPECT_EQ(Split(many, 1000).size(), kMaxTextLines);
}

TEST_F(FontTest, DescriptionsShareOneFontPerKey)
{
    // Equal keys must give the very same implementation object, while one more style bit must give
    // another.
    Font a(Arial(16, FONT_STYLE_BOLD));
    Font b(Arial(16, FONT_STYLE_BOLD));
    Font c(Arial(16, FONT_STYLE_BOLD | FONT_STYLE_U));
    ASSERT_TRUE(a.IsLoaded() && b.IsLoaded() && c.IsLoaded());
    EXPECT_EQ(a.GetImpl(), b.GetImpl());
    EXPECT_NE(a.GetImpl(), c.GetImpl());
    EXPECT_EQ(c.GetDesc().ToString(), "Arial 16 B U");

    Font negative(Arial(-16));
    EXPECT_EQ(negative.GetDesc().ToString(), "Arial -16");
    // The sign matters to the key but not to the size: -16 and 16 both create a font of height 16,
    // yet they do not share an implementation. The temporary Font in the last check lives until
    // the end of that statement, so both objects exist while their addresses are compared.
    EXPECT_EQ(negative.GetImpl()->GetCreateDesc().Height, 16);
    EXPECT_EQ(negative.GetLineHeight(), 16);
    EXPECT_NE(negative.GetImpl(), Font(Arial(16)).GetImpl());

    // The last handle gives the font back; a reload of another key moves the handle.
    b.Release();
    // With b released, a was the last handle on the bold 16 key. Loading another key gives that
    // one up, and d must still be able to get a working font for it.
    EXPECT_TRUE(a.Load(Arial(20)));
    Font d(Arial(16, FONT_STYLE_BOLD));
    EXPECT_EQ(d.GetLineHeight(), 16);

    // A Font with nothing loaded reports the default description and answers zero to measuring and
    // drawing.
    Font none;
    EXPECT_EQ(none.GetDesc().ToString(), "Arial 16");
    EXPECT_EQ(none.GetLineHeight(), 0);
    EXPECT_EQ(none.GetTextWidth("abc", false), 0);
    EXPECT_EQ(none.DrawText("abc", Rect{0, 0, 50, 50}, nullptr, nullptr, false), 0);
}

TEST_F(FontTest, TheShadowAddsTwoToHeightsButNotToWidths)
{
    Font plain(Arial(16));
    Font shadow(Arial(16, FONT_STYLE_SHADOW));
    EXPECT_EQ(plain.GetLineHeight(), 16);
    EXPECT_EQ(shadow.GetLineHeight(), 18);
    Rect a, b;
    plain.MeasureString(&a, "Shadowed", nullptr, 0);
    // Measured with the same text and arguments, so any difference comes from the shadow style
    // alone.
    shadow.MeasureString(&b, "Shadowed", nullptr, 0);
    EXPECT_EQ(b.height, a.height + 2);
    EXPECT_EQ(b.width, a.width);
    EXPECT_GT(a.width, 0);
}

TEST_F(FontTest, MeasuringUsesTheWidthTable)
{
    Font font(Arial(16));
    const int32_t* widths = font.GetImpl()->GetWidths();
    EXPECT_EQ(font.GetTextWidth("Hello", false), widths['H'] + widths['e'] + 2 * widths['l'] + widths['o']);
    EXPECT_EQ(font.GetCharWidth('W'), widths['W']);
    EXPECT_GT(widths['W'], widths['i']);
    // Multi-line: the widest line.
    EXPECT_EQ(font.GetTextWidth("ab\nWWW", true), font.GetTextWidth("WWW", false));
    // Three lines of 16 make 48. Blanks alone still count as one line, matching the single empty
    // line the splitter gives for them.
    EXPECT_EQ(font.GetTextHeight("ab\nWWW\ncd", 0, false), 48);
    EXPECT_EQ(font.GetTextHeight("   ", 100, true), 16);
    // Wrapped to the width of two words: two lines.
    const int wordWidth = font.GetTextWidth("word", false);
    // The limit is exactly two words and the blank between them, so the third word wraps: 2 * 16 =
    // 32.
    EXPECT_EQ(font.GetTextHeight("word word word", 2 * wordWidth + widths[' '], true), 32);
}

TEST_F(FontTest, LinesBelowTheRectangleAreNotDrawnButAreMeasured)
{
    Font font(Arial(16));
    const TextAlign wrapped(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP);
    const char* text = "one\ntwo\nthree\nfour";
    BeginFrame();
    // Tops 0, 16 and 32 are at or above the bottom (32): three lines drawn.
    EXPECT_EQ(font.DrawText(text, Rect{0, 0, 200, 32}, &wrapped, nullptr, false), 48);
    m_Device->EndScene();
    // Measuring has no bottom edge, so all four lines count: 4 * 16 = 64, against the 48 returned
    // by DrawText.
    EXPECT_EQ(font.GetTextHeight(text, 200, true), 64);
}

TEST_F(FontTest, DrawnTextStaysInsideItsMeasuredRectangle)
{
    Font font(Arial(16));
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Rect measured;
    // The measured rectangle is relative to the text's origin, so the checks below add the 10, 10
    // at which the text is drawn.
    font.MeasureString(&measured, "Hello", nullptr, 0);
    BeginFrame();
    EXPECT_EQ(font.DrawText("Hello", Rect{10, 10, 200, 40}, nullptr, white, false), 16);
    m_Device->EndScene();
    const std::vector<uint32_t> pixels = ReadFrame();
    const Rect covered = Covered(pixels, 0xFF000000u);
    ASSERT_GT(covered.width, 0);
    EXPECT_GE(covered.x, 10 + measured.x);
    EXPECT_GE(covered.y, 10 + measured.y);
    EXPECT_LE(covered.x + covered.width, 10 + measured.x + measured.width);
    EXPECT_LE(covered.y + covered.height, 10 + measured.y + measured.height);
    // Most of the width is used: the glyphs are where the table says.
    EXPECT_GT(covered.width, measured.width - 4);
}

TEST_F(FontTest, AlignedTextLandsWhereMeasuringSaysAndIsClipped)
{
    Font font(Arial(16));
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // 1 is centred and 2 is right-aligned, the same values the format test maps to DT_CENTER and
    // DT_RIGHT.
    for (int horizontal : {1, 2}) {
        const TextAlign align(horizontal, 0);
        Rect measured;
        // The width of 200 has to match the rectangle drawn into below: measured.x contains the
        // alignment shift, which depends on it.
        font.MeasureString(&measured, "Mid", &align, 200);
        BeginFrame();
        font.DrawText("Mid", Rect{20, 30, 200, 40}, &align, white, false);
        m_Device->EndScene();
        const Rect covered = Covered(ReadFrame(), 0xFF000000u);
        ASSERT_GT(covered.width, 0);
        EXPECT_GE(covered.x, 20 + measured.x) << horizontal;
        EXPECT_LE(covered.x + covered.width, 20 + measured.x + measured.width) << horizontal;
        EXPECT_GT(covered.width, measured.width - 4) << horizontal;
    }

    // A rectangle narrower than the text cuts it; no-clip does not.
    BeginFrame();
    font.DrawText("WWWWWW", Rect{0, 0, 20, 20}, nullptr, white, false);
    font.DrawText("WWWWWW", Rect{0, 60, 20, 20}, nullptr, white, true);
    m_Device->EndScene();
    const std::vector<uint32_t> pixels = ReadFrame();
    // Only the first 40 rows, which hold the clipped text; the unclipped one starts at row 60. The
    // rest is filled with background because Covered expects a whole frame.
    std::vector<uint32_t> top(pixels.begin(), pixels.begin() + 40 * kWidth);
    top.resize(pixels.size(), 0xFF000000u);
    EXPECT_LE(Covered(top, 0xFF000000u).width, 20);
    // The clipped text is at most 20 wide, so a box wider than 40 can only come from the unclipped
    // one.
    EXPECT_GT(Covered(pixels, 0xFF000000u).width, 40);
}

TEST_F(FontTest, TheShadowIsBlackTwoPixelsRightAndDown)
{
    // A black shadow would not show on the default black background, so this test clears to grey.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Font plain(Arial(16));
    Font shadow(Arial(16, FONT_STYLE_SHADOW));
    // Two frames with the same text in the same place, differing only in the shadow. The first
    // tells which pixels belong to the text itself.
    BeginFrame(grey);
    plain.DrawText("Hi", Rect{10, 10, 100, 40}, nullptr, white, false);
    m_Device->EndScene();
    const std::vector<uint32_t> without = ReadFrame();
    BeginFrame(grey);
    shadow.DrawText("Hi", Rect{10, 10, 100, 40}, nullptr, white, false);
    m_Device->EndScene();
    const std::vector<uint32_t> with = ReadFrame();

    int blackSeen = 0;
    for (int y = 0; y + 2 < kHeight; ++y)
        for (int x = 0; x + 2 < kWidth; ++x) {
            // A fully white pixel of the text casts a shadow 2 right and 2 down,
            // unless the text itself covers that place.
            if (without[size_t(y) * kWidth + x] != 0xFFFFFFFFu)
                continue;
            const size_t below = size_t(y + 2) * kWidth + x + 2;
            // 0.5 can round to 0x7F or 0x80, so both count as bare background. Pixels touched by
            // the text, even by a soft edge, are skipped because their final colour would be a
            // mix.
            if (without[below] != 0xFF7F7F7Fu && without[below] != 0xFF808080u)
                continue;
            EXPECT_EQ(with[below], 0xFF000000u) << x + 2 << "," << y + 2;
            ++blackSeen;
        }
    // Without this the test would pass even if the loop had compared no pixels at all.
    EXPECT_GT(blackSeen, 5);
}

TEST_F(FontTest, ColourChannelsAreClamped)
{
    // Large enough for stems of whole pixels.
    Font font(Arial(48));
    // 1.2 must end as 0xFF and -0.5 as 0x00, so a fully covered pixel is exactly 0xFFFF00FF.
    const float over[4] = {1.2f, -0.5f, 1.2f, 1.0f};
    BeginFrame();
    font.DrawText("IIII", Rect{0, 0, 200, 60}, nullptr, over, false);
    m_Device->EndScene();
    const std::vector<uint32_t> pixels = ReadFrame();
    int full = 0;
    // Partly covered edge pixels blend with the black background and do not match, so the check
    // asks only for a minimum number of exact ones.
    for (uint32_t pixel : pixels) {
        if (pixel == 0xFFFF00FFu)
            ++full;
    }
    EXPECT_GT(full, 10);
}

TEST_F(FontTest, AFaceFileThatCannotBeReadEndsTheProgram)
{
    // EXPECT_EXIT runs the block in a child process, so neither the exit nor the file override
    // affects the other tests. The pattern allows any text, line breaks included, between the file
    // name and the final message.
    EXPECT_EXIT(
        {
            FontImpl::SetFileOverride("missing-face.ttf");
            Font font(Arial(30));
        },
        ::testing::ExitedWithCode(1), "missing-face.ttf(.|\n)*FontImpl D3DXCreateFont failed");
}

// Uses TEST rather than the fixture because the fixture's SetUp would start the font system.
TEST(FontSystemTest, WithoutTheSystemAFontLogsAndMeasuresZero)
{
    std::string log = qvtest::Logged([] {
        Font font(Arial(16));
        EXPECT_FALSE(font.IsLoaded());
        EXPECT_EQ(font.GetTextWidth("abc", false), 0);
    });
    // The newline directly after the face shows that the message ends there, without height or
    // style.
    EXPECT_NE(log.find("Failed to load font Arial\n"), std::string::npos) << log;
    // Starting the system without a device is refused, so the default-face measurement that
    // follows has no font and gives 0.
    EXPECT_FALSE(InitFontSystem(nullptr));
    EXPECT_EQ(MeasureTextWithDefaultFace("abc", 3, 16), 0);
}

} // namespace
