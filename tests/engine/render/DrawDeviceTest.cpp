// The GL draw device, run headless on the offscreen video driver (Mesa's
// llvmpipe through EGL), as CTest sets SDL_VIDEODRIVER=offscreen.
#include "engine/core/Log.h"
#include "engine/render/DrawDeviceGL.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "HiddenWindow.h"
#include "TestSupport.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Packing works on one channel at a time: clamp to 0..1, scale by 255, round to nearest, then
// place alpha in the top byte with red, green and blue below it. Other tests here compare pixels
// read from files with values packed in this form.
TEST(PackColourTest, ChannelsClampRoundAndPackAlphaFirst)
{
    struct Case {
        float rgba[4];
        uint32_t packed;
    };
    // In the first row 1.5 clamps to 255, 0.5 gives 127.5 and rounds up to 0x80, and -1 clamps to
    // 0. The last row pins the rounding near the ends: 0.001 gives 0.255 and becomes 0, 0.999
    // gives 254.7 and becomes 255, 0.002 gives 0.51 and becomes 1.
    const Case cases[] = {
        {{1.5f, 0.5f, -1.0f, 1.0f}, 0xFFFF8000u},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u},
        {{0.001f, 0.999f, 0.002f, 0.5f}, 0x80000000u | (0u << 16) | (255u << 8) | 1u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackColour(c.rgba), c.packed) << c.rgba[0] << " " << c.rgba[1] << " " << c.rgba[2];
    // A null colour packs to 0, black with zero alpha.
    EXPECT_EQ(PackColour(nullptr), 0u);
}

TEST(MultiSampleTest, ChoiceNeverExceedsTheWantedCount)
{
    // The predicate plays the part of the driver: it answers whether a sample count is supported,
    // and here it accepts 4 alone.
    auto onlyFour = [](int samples) { return samples == 4; };
    struct Case {
        int wanted;
        int chosen;
    };
    // A wanted 16 steps down until 4 is accepted. A wanted 3 finds nothing at or below it and ends
    // at 0, because the choice may not go up to 4. The 99 also yields 0 although 4 is supported,
    // so a count out of range is not lowered into range but treated as no multisampling.
    const Case cases[] = {{16, 4}, {4, 4}, {3, 0}, {1, 0}, {0, 0}, {-5, 0}, {99, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMultiSampleType(c.wanted, onlyFour), c.chosen) << c.wanted;
    // A supported count is taken as it is, with no search. Without a predicate no count can be
    // confirmed, so the result is 0.
    EXPECT_EQ(ChooseMultiSampleType(8, [](int) { return true; }), 8);
    EXPECT_EQ(ChooseMultiSampleType(8, nullptr), 0);

    EXPECT_STREQ(MultiSampleTypeName(0), "D3DMULTISAMPLE_NONE");
    EXPECT_STREQ(MultiSampleTypeName(2), "D3DMULTISAMPLE_2_SAMPLES");
    EXPECT_STREQ(MultiSampleTypeName(16), "D3DMULTISAMPLE_16_SAMPLES");
    // 1 and 17 lie just outside the named counts 2 to 16; 0 has a name of its own, and 1 is not a
    // synonym for it.
    EXPECT_STREQ(MultiSampleTypeName(1), "(unknown)");
    EXPECT_STREQ(MultiSampleTypeName(17), "(unknown)");
}

// Records the order in which the device tells its clients.
struct RecordingClient : IDeviceClient {
    // The clients of a test share one log by reference, so the entries show the order between
    // clients as well as within one. The log has to outlive them.
    RecordingClient(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void OnLostDevice() override { m_Log.push_back(m_Name + " lost"); }
    bool OnResetDevice() override
    {
        m_Log.push_back(m_Name + " reset");
        // The event is logged before the result is returned, so a reset that fails still shows up
        // in the log.
        return m_ResetResult;
    }
    std::string m_Name;
    std::vector<std::string>& m_Log;
    bool m_ResetResult = true;
};

// Adds nothing to the base: the tests only need an object whose reference count they can read.
struct CountingResource : RefCounted {};

// A decoded 32-bit TGA: pixels BGRA, bottom row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
    // The pixel at x, y counted from the top-left corner.
    uint32_t At(int x, int y) const
    {
        // Rows are stored bottom first, so y is flipped: in a 64x48 image At(0, 0) reads row 47,
        // at byte 47 * 64 * 4 = 12032. Nothing checks x and y, so they must lie inside the image.
        const uint8_t* p = &bgra[(size_t(height - 1 - y) * width + x) * 4];
        // Assembles the BGRA bytes as 0xAARRGGBB, the layout PackColour produces, so that both can
        // be compared with the same constants.
        return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
};

// Accepts only uncompressed true-colour files (type 2) of 32 bits per pixel. Any other input gives
// an empty 0x0 image rather than an error, which is why callers check the size before they look at
// pixels.
Image ReadTGA(const std::string& path)
{
    std::string bytes = qvtest::ReadFile(path);
    Image image;
    if (bytes.size() < 18 || bytes[2] != 2 || uint8_t(bytes[16]) != 32)
        return image;
    // The size is stored low byte first. The casts to uint8_t matter where char is signed: a byte
    // of 0x80 or more would otherwise extend its sign into the upper bits.
    image.width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
    image.height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
    image.bgra.assign(bytes.begin() + 18, bytes.end());
    // The data after the 18-byte header must be exactly the pixels, 64 * 48 * 4 = 12288 bytes for
    // the test window. A short file fails here, and so does one with an id field or a trailer.
    if (image.bgra.size() != size_t(image.width) * image.height * 4)
        image = Image();
    return image;
}

// A 24-bit BMP read into the same form (alpha 255).
Image ReadBMP(const std::string& path)
{
    std::string bytes = qvtest::ReadFile(path);
    Image image;
    // Reads four bytes without a bounds check, so it may be called only after the size test below
    // has passed.
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | (uint32_t(uint8_t(bytes[at + 1])) << 8) |
               (uint32_t(uint8_t(bytes[at + 2])) << 16) | (uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    // 54 bytes are the 14-byte file header and the 40-byte info header; the bit depth is at offset
    // 28.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || uint8_t(bytes[28]) != 24)
        return image;
    image.width = int(le32(18));
    image.height = int(le32(22));
    // BMP rows are padded to a multiple of 4 bytes: a width of 64 needs 192 bytes and no padding,
    // a width of 63 needs 189 and takes 192.
    size_t rowBytes = (size_t(image.width) * 3 + 3) & ~size_t(3);
    if (bytes.size() < 54 + rowBytes * image.height)
        return Image();
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            const char* p = &bytes[54 + row * rowBytes + x * 3];
            // BMP also stores blue first and, with a positive height, the bottom row first, so
            // rows are appended in file order and Image::At works unchanged. The padding is
            // skipped because each row starts from its own offset.
            image.bgra.insert(image.bgra.end(), {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), 255});
        }
    return image;
}

// Gives each test a hidden 64x48 window with a GL context. The device is created by the test
// itself, as the tests differ in sample count and in the window they draw to.
class DrawDeviceGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("draw device test", 64, 48);
        ASSERT_NE(m_Window, nullptr) << "no GL 3.3 core context on the offscreen video driver";
    }
    void TearDown() override
    {
        // The device goes before the window whose context it uses. Some tests have released it
        // already, so this relies on SafeRelease clearing the pointer and accepting null.
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Stores the device in m_Device for TearDown to release. The old pointer is overwritten, so a
    // test that makes a second device must release the first one beforehand. A failed creation
    // comes back as null.
    DrawDeviceGL* MakeDevice(int multiSample = 0)
    {
        DrawDevice* device = DrawDevice::Create(m_Window.get(), 64, 48, 0, multiSample, true, true);
        m_Device = static_cast<DrawDeviceGL*>(device);
        return m_Device;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(DrawDeviceGLTest, ClearColourReadsBackExactlyFromBackAndFrontBuffers)
{
    // Runs once without and once with multisampling, as the saved pixels must be the same either
    // way.
    for (int multiSample : {0, 4}) {
        SafeRelease(m_Device);
        DrawDeviceGL* device = MakeDevice(multiSample);
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(device->IsLost());
        int width, height;
        device->GetBackBufferSize(width, height);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);

        device->UpdateDeviceState();
        ASSERT_TRUE(device->BeginScene());
        // The same colour as the first case of PackColourTest, so 0xFFFF8000 is expected: the
        // clear clamps and rounds as PackColour does.
        const float colour[4] = {1.5f, 0.5f, -1.0f, 1.0f};
        device->Clear(colour, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
        EXPECT_TRUE(device->EndScene());
        // The back buffer is saved before Present and the front buffer after it, when the cleared
        // frame has reached the front.
        ASSERT_TRUE(device->SaveBackBufferToTGA(0, "back.tga", false));
        device->Present();
        ASSERT_TRUE(device->SaveFrontBufferToBMP("front.bmp"));

        Image back = ReadTGA("back.tga");
        ASSERT_EQ(back.width, 64);
        ASSERT_EQ(back.height, 48);
        Image front = ReadBMP("front.bmp");
        ASSERT_EQ(front.width, 64);
        ASSERT_EQ(front.height, 48);
        for (int y = 0; y < 48; y += 7)
            for (int x = 0; x < 64; x += 9) {
                EXPECT_EQ(back.At(x, y), 0xFFFF8000u) << multiSample << " samples at " << x << "," << y;
                EXPECT_EQ(front.At(x, y), 0xFFFF8000u) << multiSample << " samples at " << x << "," << y;
            }
    }
}

TEST_F(DrawDeviceGLTest, ClearCoversOnlyTheViewportCountedFromTheTop)
{
    DrawDeviceGL* device = MakeDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->BeginScene());
    // With the viewport still covering the whole buffer, this sets every pixel to 0, the
    // background for the checks outside the corner.
    device->Clear(nullptr, CLEAR_TARGET);
    Viewport corner{0, 0, 16, 8, 0.0f, 1.0f};
    device->SetViewport(&corner);
    Viewport got;
    device->GetViewport(&got);
    EXPECT_EQ(got.width, 16u);
    EXPECT_EQ(got.height, 8u);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    device->Clear(blue, CLEAR_TARGET);
    device->SetViewport(nullptr); // ignored

    // Direct saves keep the buffer's own alpha.
    ASSERT_TRUE(device->SaveBackBufferToTGA(0, "corner.tga", true));
    Image image = ReadTGA("corner.tga");
    ASSERT_EQ(image.width, 64);
    EXPECT_EQ(image.At(0, 0), 0x800000FFu);
    // The viewport covers x 0 to 15 and y 0 to 7, so this is its last pixel, and the next two
    // checks take the first pixel beyond each edge. GL counts rows from the bottom: without the
    // flip the block would land in rows 40 to 47.
    EXPECT_EQ(image.At(15, 7), 0x800000FFu);
    EXPECT_EQ(image.At(16, 0), 0x00000000u);
    EXPECT_EQ(image.At(0, 8), 0x00000000u);
    EXPECT_EQ(image.At(63, 47), 0x00000000u);

    Rect scissor{4, 5, 6, 7};
    device->SetScissorRect(&scissor);
    Rect back;
    device->GetScissorRect(&back);
    EXPECT_EQ(back.x, 4);
    EXPECT_EQ(back.y, 5);
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 7);

    // Each refusal has its own cause: a buffer index other than 0, a missing path, and a folder
    // that does not exist.
    EXPECT_FALSE(device->SaveBackBufferToTGA(1, "other.tga", false));
    EXPECT_FALSE(device->SaveBackBufferToTGA(0, nullptr, false));
    EXPECT_FALSE(device->SaveFrontBufferToBMP(nullptr));
    EXPECT_FALSE(device->SaveBackBufferToTGA(0, "no/such/folder/shot.tga", false));
}

TEST_F(DrawDeviceGLTest, ResizeAndModeChangeWalkClientsLostThenReset)
{
    DrawDeviceGL* device = MakeDevice();
    ASSERT_NE(device, nullptr);
    std::vector<std::string> log;
    RecordingClient a("a", log), b("b", log);
    EXPECT_TRUE(device->RegisterClient(&a));
    // A second registration is refused, so a client cannot be told twice in one walk.
    EXPECT_FALSE(device->RegisterClient(&a));
    EXPECT_TRUE(device->RegisterClient(&b));
    EXPECT_FALSE(device->RegisterClient(nullptr));

    // Nothing changed: no walk.
    device->UpdateDeviceState();
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(device->SetDisplayMode(80, 60, 0, true));
    m_Window->SetClientSize(80, 60);
    device->UpdateDeviceState();
    // Two full walks are expected across the mode change and the window's new size. In each, all
    // clients are lost before the first is reset, in the order of registration.
    EXPECT_EQ(log, (std::vector<std::string>{"a lost", "b lost", "a reset", "b reset", "a lost", "b lost",
                                             "a reset", "b reset"}));
    int width, height;
    device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    device->GetSize(&width, nullptr);
    EXPECT_EQ(width, 80);
    EXPECT_FALSE(device->IsLost());

    // A client that cannot restore leaves every client released and drawing suspended.
    log.clear();
    b.m_ResetResult = false;
    EXPECT_FALSE(device->SetDisplayMode(80, 60, 0, true));
    // a had already been restored when b failed, so a second lost pass follows and reaches both, b
    // included.
    EXPECT_EQ(log, (std::vector<std::string>{"a lost", "b lost", "a reset", "b reset", "a lost", "b lost"}));
    EXPECT_TRUE(device->IsLost());
    EXPECT_FALSE(device->AreClientsLive());
    EXPECT_FALSE(device->BeginScene());

    // The next reset that restores everyone makes the device drawable again;
    // clients already released are not told a second time.
    log.clear();
    b.m_ResetResult = true;
    EXPECT_TRUE(device->SetDisplayMode(80, 60, 0, true));
    EXPECT_EQ(log, (std::vector<std::string>{"a reset", "b reset"}));
    EXPECT_FALSE(device->IsLost());
    EXPECT_TRUE(device->AreClientsLive());

    EXPECT_TRUE(device->UnregisterClient(&a));
    EXPECT_FALSE(device->UnregisterClient(&a));
    EXPECT_FALSE(device->UnregisterClient(nullptr));
    log.clear();
    // The size has not changed, so only the request makes this update walk the clients; compare
    // the first update of this test, which logged nothing.
    device->RequestReset();
    device->UpdateDeviceState();
    EXPECT_EQ(log, (std::vector<std::string>{"b lost", "b reset"}));
}

TEST_F(DrawDeviceGLTest, UnsupportedMultisampleIsLoweredAndLogged)
{
    // The verbosity is global to the process. It is raised so that the creation messages reach the
    // console and put back for the tests that follow.
    unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    qvtest::CaptureFd out(1);
    DrawDeviceGL* device = MakeDevice(16);
    std::string text = out.Text();
    // Output is restored before the first assertion, so that a failure message is not swallowed by
    // the capture.
    out.Restore();
    SetConsoleVerbosity(verbosity);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(text.find("Created D3D device with full features\n"), std::string::npos) << text;
    // The count depends on the driver, so both outcomes are accepted. If 4 is chosen, the line
    // must read D3DMULTISAMPLE_4_SAMPLES followed by the wanted count in brackets.
    int chosen = device->GetMultiSampleType();
    EXPECT_LE(chosen, 16);
    if (chosen == 16) {
        EXPECT_NE(text.find("  Antialiasing: D3DMULTISAMPLE_16_SAMPLES\n"), std::string::npos) << text;
    } else {
        std::string line = std::string("  Antialiasing: ") + MultiSampleTypeName(chosen) +
                           " (but wanted D3DMULTISAMPLE_16_SAMPLES)\n";
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    DeviceCaps caps;
    EXPECT_TRUE(DrawDevice::GetCaps(device, &caps));
    EXPECT_GE(caps.glMajorVersion * 10 + caps.glMinorVersion, 33);
    EXPECT_EQ(caps.deviceType, 0);
    EXPECT_FALSE(DrawDevice::GetCaps(nullptr, &caps));
    EXPECT_FALSE(DrawDevice::GetCaps(device, nullptr));
}

TEST_F(DrawDeviceGLTest, CursorHoldsItsImageAndShowsOnlyWithOne)
{
    DrawDeviceGL* device = MakeDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->UsesDeviceCursor());
    EXPECT_FALSE(device->IsDeviceCursorShown());
    CountingResource* image = new CountingResource();
    CursorDesc cursor;
    cursor.surface = image;
    cursor.hotspotX = 3;
    cursor.hotspotY = 4;
    device->SetCursor(&cursor);
    // One reference is the test's own from creation, the other is the device's; the description
    // holds the pointer without counting it.
    EXPECT_EQ(image->GetRefCount(), 2);
    EXPECT_TRUE(device->IsDeviceCursorShown());
    EXPECT_TRUE(device->ApplyCursor());
    device->SetCursor(nullptr);
    EXPECT_EQ(image->GetRefCount(), 1);
    EXPECT_FALSE(device->IsDeviceCursorShown());
    device->SetCursor(&cursor);
    SafeRelease(m_Device); // the device lets go of the image it holds
    EXPECT_EQ(image->GetRefCount(), 1);
    image->Release();
}

// A real window seen through a window whose drawable size and display mode
// the test controls.
class ProxyWindow : public platform::Window {
public:
    explicit ProxyWindow(platform::Window* real) : m_Real(real) {}
    bool HasGLContext() const override { return m_Real->HasGLContext(); }
    bool MakeCurrent() override { return m_Real->MakeCurrent(); }
    void SwapBuffers() override { m_Real->SwapBuffers(); }
    void GetDrawableSize(int& width, int& height) const override
    {
        width = m_DrawableWidth;
        height = m_DrawableHeight;
    }
    bool SetFullscreen(bool fullscreen, int width, int height, int refreshRate) override
    {
        m_ModeChanges.push_back(std::to_string(fullscreen) + " " + std::to_string(width) + "x" +
                                std::to_string(height) + "@" + std::to_string(refreshRate));
        // Calls the base class on the proxy itself, not the real window: IsFullscreen then follows
        // the request while the hidden window stays as it is.
        return Window::SetFullscreen(fullscreen, width, height, refreshRate);
    }
    platform::Window* m_Real;
    int m_DrawableWidth = 64;
    int m_DrawableHeight = 48;
    std::vector<std::string> m_ModeChanges;
};

TEST_F(DrawDeviceGLTest, MinimisingLosesTheDeviceAndModeChangesSwitchTheWindow)
{
    ProxyWindow proxy(m_Window.get());
    DrawDevice* created = DrawDevice::Create(&proxy, 64, 48, 0, 0, true, true);
    ASSERT_NE(created, nullptr);
    m_Device = static_cast<DrawDeviceGL*>(created);
    std::vector<std::string> log;
    RecordingClient client("c", log);
    m_Device->RegisterClient(&client);

    // Minimised: lost once, nothing drawn, no reset until the window is back.
    proxy.m_DrawableWidth = proxy.m_DrawableHeight = 0;
    m_Device->UpdateDeviceState();
    // The second update at size 0x0 must add no further lost entry.
    m_Device->UpdateDeviceState();
    EXPECT_TRUE(m_Device->IsLost());
    EXPECT_FALSE(m_Device->BeginScene());
    EXPECT_EQ(log, (std::vector<std::string>{"c lost"}));
    proxy.m_DrawableWidth = 100;
    proxy.m_DrawableHeight = 50;
    m_Device->UpdateDeviceState();
    EXPECT_FALSE(m_Device->IsLost());
    EXPECT_EQ(log, (std::vector<std::string>{"c lost", "c reset"}));
    int width, height;
    m_Device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);

    // Full-screen, the back buffer takes the mode's size, not the window's.
    log.clear();
    EXPECT_TRUE(m_Device->Resize(320, 200, 60, false));
    EXPECT_EQ(log, (std::vector<std::string>{"c lost", "c reset"}));
    m_Device->GetBackBufferSize(width, height);
    // The proxy still reports 100x50 here, so 320x200 can only come from the requested mode.
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_TRUE(proxy.IsFullscreen());
    m_Device->UpdateDeviceState(); // the window's size does not matter now
    EXPECT_EQ(log.size(), 2u);
    ASSERT_TRUE(m_Device->BeginScene());
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->Clear(green, CLEAR_TARGET);
    ASSERT_TRUE(m_Device->SaveBackBufferToTGA(0, "full.tga", false));
    // The bottom right pixel of the 320x200 buffer shows that the clear and the save both cover
    // the full mode size.
    EXPECT_EQ(ReadTGA("full.tga").At(319, 199), 0xFF00FF00u);

    EXPECT_TRUE(m_Device->SetDisplayMode(64, 48, 0, true));
    EXPECT_FALSE(proxy.IsFullscreen());
    // Exactly two entries: creating the device windowed and coming back from minimised did not
    // touch the window's mode.
    EXPECT_EQ(proxy.m_ModeChanges, (std::vector<std::string>{"1 320x200@60", "0 64x48@0"}));
    m_Device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 100); // windowed again: the window's drawable size
    // The client and the proxy are locals that are gone before TearDown runs, so both ties to the
    // device are cut here.
    m_Device->UnregisterClient(&client);
    SafeRelease(m_Device); // before the proxy window it draws through goes away
}

TEST(DrawDeviceCreateTest, WithoutAUsableContextCreationFailsWithALogLine)
{
    qvtest::ScopedTempDir dir;
    {
        qvtest::CaptureFd err(2);
        EXPECT_EQ(DrawDevice::Create(nullptr, 64, 48, 0, 0, true, true), nullptr);
        EXPECT_NE(err.Text().find("Warning: DrawDevice: D3D object not created\n"), std::string::npos);
    }
    {
        // A window without a system behind it has no GL context either.
        platform::Window bare;
        // Each case has its own capture, so a message from an earlier case cannot satisfy a later
        // check.
        qvtest::CaptureFd err(2);
        EXPECT_EQ(DrawDevice::Create(&bare, 64, 48, 0, 0, true, true), nullptr);
        EXPECT_NE(err.Text().find("DrawDevice: D3D object not created"), std::string::npos);
    }
    {
        platform::WindowDesc desc;
        desc.clientWidth = 32;
        desc.clientHeight = 32;
        desc.hidden = true;
        // No driver offers OpenGL 9.9, so the request fails at context creation and the log names
        // the version asked for.
        desc.glMajorVersion = 9;
        desc.glMinorVersion = 9;
        qvtest::CaptureFd err(2);
        EXPECT_EQ(platform::Window::Create(desc), nullptr);
        EXPECT_NE(err.Text().find("Window::Create: OpenGL 9.9 core context not created"), std::string::npos)
            << err.Text();
    }
    {
        // The dummy video driver has no GL at all.
        const char* previous = getenv("SDL_VIDEODRIVER");
        // Copied before setenv, which may invalidate the string getenv returned. Afterwards the
        // old pointer serves only to tell whether the variable was set.
        std::string saved = previous ? previous : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::WindowDesc desc;
        desc.hidden = true;
        qvtest::CaptureFd err(2);
        EXPECT_EQ(platform::Window::Create(desc), nullptr);
        EXPECT_NE(err.Text().find("Warning: Window::Create: "), std::string::npos);
        // The variable holds for the whole process, so later windows would also get the dummy
        // driver if it stayed. Unset is restored as unset, since an empty value is not the same
        // thing.
        if (previous)
            setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
}

} // namespace
