/*
 * Checks the display settings from detection to disk: defaults picked from memory size and device
 * capabilities, clamping to the device, comparison, the text in display.cfg and the choice of a
 * fullscreen mode. The device is a hand-built DisplayCaps passed to DisplayOptions, whose fields
 * are then read back, so no real graphics device is involved. The two file tests work in a
 * temporary directory and mount FileSystem afresh before they load. One of them kills a child
 * process during a save to show that the old file survives.
 */
#include "platform/system/AtomicFileWriter.h"
#include "engine/core/app/DisplayOptions.h"
#include "engine/core/FileSystem.h"

#include "KillMidWrite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Anisotropy and adapter names stay at their defaults, so a test that depends on them must set
// them on the result.
DisplayCaps Device(int psMajor, int psMinor, uint32_t textureMiB)
{
    DisplayCaps caps;
    caps.m_HasDevice = true;
    caps.m_PixelShaderMajor = psMajor;
    caps.m_PixelShaderMinor = psMinor;
    caps.m_TextureMemoryMiB = textureMiB;
    caps.m_LinearMinMag = caps.m_LinearMip = true;
    return caps;
}

TEST(DisplayOptions, DetectDefaults)
{
    struct Case {
        uint64_t memoryMiB;
        DisplayCaps caps;
        int objectDetail, textureQuality, shaderLevel, filtering;
        float stars;
    };
    // Main memory moves object detail: 1024 gives 2, 700 gives 1, 400 gives 0. Texture memory
    // moves texture quality: 128 gives 2, 48 gives 1, no device gives 0. Shader 1.4 is detected as
    // level 0, although GetMaxShaderLevel allows it level 1.
    const Case cases[] = {
        {1024, Device(2, 0, 128), 2, 2, 2, 2, 1.0f}, {700, Device(3, 0, 48), 1, 1, 2, 2, 0.625f},
        {400, Device(1, 4, 256), 0, 2, 0, 1, 0.25f}, {2048, Device(1, 5, 64), 2, 1, 1, 2, 0.625f},
        {200, DisplayCaps{}, 1, 0, 0, 1, 0.25f}, // little memory leaves object detail alone
    };
    for (const Case& c : cases) {
        DisplayOptions options;
        // Starts at 1 so that the last row can tell a value left alone from one lowered to 0, as
        // in the 400 MiB row.
        options.m_ObjectDetail = 1;
        options.m_ParticleLODScale = 3.0f;
        options.DetectDefaults(c.memoryMiB, c.caps);
        EXPECT_EQ(options.m_ObjectDetail, c.objectDetail) << c.memoryMiB;
        EXPECT_EQ(options.m_TextureQuality, c.textureQuality) << c.memoryMiB;
        EXPECT_EQ(options.m_ShaderLevel, c.shaderLevel) << c.memoryMiB;
        EXPECT_EQ(options.m_Filtering, c.filtering) << c.memoryMiB;
        EXPECT_FLOAT_EQ(options.m_NumBackgroundStarsModifier, c.stars) << c.memoryMiB;
        EXPECT_FLOAT_EQ(options.m_ParticleLODScale, 1.0f);
    }
    EXPECT_GT(GetTotalPhysicalMemoryMiB(), 0u);
}

TEST(DisplayOptions, ValidateClampsToTheDevice)
{
    DisplayCaps aniso16 = Device(2, 0, 256);
    aniso16.m_AnisotropicMinMag = true;
    aniso16.m_MaxAnisotropy = 16;
    aniso16.m_AdapterNames = {"Main", "Second"};
    EXPECT_EQ(GetMaxFilteringLevel(aniso16), 3);

    // The values below are out of range and are pulled to the nearest valid end: filtering 5 to 3,
    // texture quality -3 to 0, adapter 4 to 1, the last of two names. The particle scale differs:
    // 5.0 becomes the special value -1, not an upper limit.
    DisplayOptions options;
    options.m_Filtering = 5;
    options.m_ObjectDetail = 9;
    options.m_ShaderLevel = 7;
    options.m_TextureQuality = -3;
    options.m_Adapter = 4;
    options.m_ParticleLODScale = 5.0f;
    options.Validate(aniso16);
    EXPECT_EQ(options.m_Filtering, 3);
    EXPECT_EQ(options.m_MaxAnisotropy, 2);
    EXPECT_EQ(options.m_MinFilter, TEXFILTER_LINEAR);
    EXPECT_EQ(options.m_MipFilter, TEXFILTER_LINEAR);
    EXPECT_EQ(options.m_ObjectDetail, 2);
    EXPECT_EQ(options.m_ShaderLevel, 2);
    EXPECT_EQ(options.m_TextureQuality, 0);
    EXPECT_EQ(options.m_Adapter, 1);
    EXPECT_FLOAT_EQ(options.m_ParticleLODScale, -1.0f);

    // Without a device: no filtering, no shaders, adapter left as it is.
    options.m_Filtering = 2;
    options.m_Adapter = 4;
    options.Validate(DisplayCaps{});
    EXPECT_EQ(options.m_Filtering, 0);
    EXPECT_EQ(options.m_MinFilter, TEXFILTER_POINT);
    EXPECT_EQ(options.m_MipFilter, TEXFILTER_NONE);
    EXPECT_EQ(options.m_ShaderLevel, 0);
    EXPECT_EQ(options.m_Adapter, 4);

    DisplayCaps bilinear = Device(1, 4, 0);
    // Without linear mipmaps filtering stops at level 1, so the request for 2 below ends as linear
    // within a mip level and nearest between levels.
    bilinear.m_LinearMip = false;
    EXPECT_EQ(GetMaxFilteringLevel(bilinear), 1);
    EXPECT_EQ(GetMaxShaderLevel(bilinear), 1);
    options.m_Filtering = 2;
    options.Validate(bilinear);
    EXPECT_EQ(options.m_MinFilter, TEXFILTER_LINEAR);
    EXPECT_EQ(options.m_MipFilter, TEXFILTER_POINT);

    char name[32];
    GetAdapterName(aniso16, 1, name, sizeof(name));
    EXPECT_STREQ(name, "1 : Second");
    GetAdapterName(aniso16, 5, name, sizeof(name));
    EXPECT_STREQ(name, "5 : UNAVAILABLE");
    // Five bytes hold the four characters of the prefix and the terminator, so the name is cut off
    // and the text still ends properly.
    GetAdapterName(aniso16, 0, name, 5);
    EXPECT_STREQ(name, "0 : ");
    GetAdapterName(DisplayCaps{}, 0, name, sizeof(name));
    EXPECT_STREQ(name, "");
}

TEST(DisplayOptions, SmallRules)
{
    DisplayOptions options;
    struct LodCase {
        float in, out;
    };
    // Negative values and those from 4.0 up become -1, small ones rise to 0.5, and the rest are
    // cut to tenths: 1.27 gives 1.2. The 0.7 case guards the rounding, because that float lies
    // just under 0.7 and a plain cut could give 0.6.
    for (const LodCase& c : {LodCase{-0.1f, -1.0f}, LodCase{0.2f, 0.5f}, LodCase{4.0f, -1.0f},
                             LodCase{1.27f, 1.2f}, LodCase{0.7f, 0.7f}, LodCase{3.99f, 3.9f}}) {
        options.SetParticleLODScale(c.in);
        EXPECT_FLOAT_EQ(options.GetParticleLODScale(), c.out) << c.in;
    }
    for (int level : {-1, 0, 9}) {
        options.m_Antialiasing = level;
        EXPECT_EQ(options.GetMultiSampleCount(), 0);
    }
    options.m_Antialiasing = 8;
    EXPECT_EQ(options.GetMultiSampleCount(), 16);
    EXPECT_STREQ(GetFilteringName(2), "Trilinear");
    EXPECT_STREQ(GetFilteringName(3), "");
    EXPECT_EQ(ParseQualityLevel("High"), 2);
    EXPECT_EQ(ParseQualityLevel("high"), 0);
    options.m_ShaderLevel = 1;
    EXPECT_TRUE(options.SupportsShaderLevel("Medium"));
    EXPECT_FALSE(options.SupportsShaderLevel("High"));

    DisplayOptions a, b;
    b.m_Width = 1600; // the windowed size, lights and features are not compared
    b.m_MaxLights = 8;
    b.m_Features = 0;
    EXPECT_TRUE(a == b);
    b.m_Brightness = 1.5f;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.DeviceSettingsDiffer(b));
    b.m_TextureQuality = 2;
    EXPECT_TRUE(a.DeviceSettingsDiffer(b));
}

TEST(DisplayOptions, LoadAndSave)
{
    qvtest::ScopedTempDir dir;
    // A failed ASSERT leaves a test before its closing Shutdown, so mounts from an earlier test
    // are dropped first.
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    DisplayOptions options;
    EXPECT_FALSE(options.Load()); // no display.cfg: nothing changes
    EXPECT_TRUE(options == DisplayOptions());

    // Keys match in either case. The unknown key takes the rest of its line with it, so the width
    // 1 in braces does not replace 1280. The lone brace ends the reading: filtering 2 before it
    // counts, maxLights 9 after it does not.
    qvtest::WriteFile("display.cfg",
                      "Width 1280\nheight 960\nwindowed 0\nparticleLODScale 5\nbrightness 1.25\n"
                      "badgesEnabled 0\nunknownKey 3\nsome { width 1 }\nfiltering 2\n}\nmaxLights 9\n");
    ASSERT_TRUE(options.Load());
    EXPECT_EQ(options.m_Width, 1280);
    EXPECT_EQ(options.m_Height, 960);
    EXPECT_FALSE(options.m_Windowed);
    EXPECT_EQ(options.m_Filtering, 2);
    EXPECT_EQ(options.m_MaxLights, 2); // after the closing "}"
    EXPECT_EQ(options.m_Features, DisplayOptions::FEATURE_SPECULAR | DisplayOptions::FEATURE_DECALS);
    options.Validate(Device(2, 0, 128));
    EXPECT_FLOAT_EQ(options.m_ParticleLODScale, -1.0f);
    ASSERT_TRUE(options.Save());
    // Comparing the whole text fixes the key order and the decimals, and shows that unknown keys
    // are not written back. It also covers the width and lights, which the equality check below
    // ignores.
    EXPECT_EQ(qvtest::ReadFile("display.cfg"),
              "adapter 0\nwidth 1280\nheight 960\nfullscreenWidth 1024\n"
              "fullscreenHeight 768\nrefresh 0\nwindowed 0\nobjectDetail 0\n"
              "shaderLevel 0\ntextureQuality 0\nfiltering 2\nantialiasing 0\n"
              "maxLights 2\nnumBackgroundStarsModifier 1.000000\n"
              "specularEnabled 1\nbadgesEnabled 0\ndecalsEnabled 1\n"
              "brightness 1.25\nparticleLODScale -1.00\n");
    DisplayOptions again;
    ASSERT_TRUE(again.Load());
    again.Validate(Device(2, 0, 128));
    EXPECT_TRUE(again == options);
    FileSystem::Shutdown();
}

namespace {

// Carries the signal to the hook, a plain function that cannot capture it. It points at the
// callback's argument, so it is valid only while that callback runs.
const qvtest::MidWriteSignal* s_pKillPoint = nullptr;

// Runs when the temporary file is complete and display.cfg is still the old one.
void StopBeforeRename(const char*)
{
    (*s_pKillPoint)();
}

} // namespace

TEST(DisplayOptions, ASaveKilledHalfWayLeavesThePreviousFile)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    DisplayOptions previous;
    previous.m_Width = 1600;
    previous.m_Height = 1200;
    previous.m_Brightness = 1.5f;
    ASSERT_TRUE(previous.Save());
    const std::string before = qvtest::ReadFile("display.cfg");

    // The child stops with the new settings written and synced, the moment
    // before they would take the old file's place.
    EXPECT_TRUE(qvtest::KillChildMidWrite([](const qvtest::MidWriteSignal& started) {
        s_pKillPoint = &started;
        SetAtomicFileCommitHook(StopBeforeRename);
        DisplayOptions next;
        next.m_Width = 800;
        next.m_Height = 600;
        next.Save();
    }));

    EXPECT_EQ(qvtest::ReadFile("display.cfg"), before);
    DisplayOptions loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.m_Width, 1600);
    EXPECT_EQ(loaded.m_Height, 1200);
    EXPECT_FLOAT_EQ(loaded.m_Brightness, 1.5f);
    // What the killed writer left is a stray file beside it, not display.cfg.
    int strays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().extension() == ".tmp") {
            ++strays;
            // Finding the new width here proves that the child got as far as writing; otherwise an
            // unchanged display.cfg could also mean that the save never began.
            EXPECT_NE(qvtest::ReadFile(entry.path()).find("width 800\n"), std::string::npos);
        }
    }
    EXPECT_EQ(strays, 1);
    FileSystem::Shutdown();
}

TEST(DisplayOptions, FullscreenModes)
{
    std::vector<DisplayMode> adapter = {
        {800, 600, 60, kDisplayFormatX8R8G8B8},
        {1024, 768, 60, kDisplayFormatX8R8G8B8},
        {1024, 768, 60, 23},
        {768, 1024, 60, kDisplayFormatX8R8G8B8},
        {1280, 1024, 60, kDisplayFormatX8R8G8B8},
        {1280, 1024, 75, kDisplayFormatX8R8G8B8},
        {1600, 1200, 60, kDisplayFormatX8R8G8B8},
    };
    // Three of the seven go: 800x600 is too small, one 1024x768 entry has another format, and
    // 768x1024 is too narrow. Both 1280x1024 rates stay as separate modes.
    std::vector<DisplayMode> modes = ListDisplayModes(adapter);
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[0].m_Width, 1024);
    EXPECT_EQ(modes[3].m_Width, 1600);

    struct Case {
        int wantW, wantH, wantRefresh;
        int w, h, refresh;
    };
    // The largest mode that fits both ways wins, then the highest rate not above the wanted one:
    // 1280x1024 at 85 gives 75. When nothing qualifies, the size falls back to 1024x768 but the
    // wanted rate is returned unchanged, so 50 comes back though no mode lists it.
    const Case cases[] = {
        {1280, 1024, 85, 1280, 1024, 75}, {1400, 1050, 60, 1280, 1024, 60}, {1280, 1024, 60, 1280, 1024, 60},
        {1920, 1200, 60, 1600, 1200, 60}, {640, 480, 60, 1024, 768, 60}, // nothing fits: the minimum size
        {1280, 1024, 0, 1280, 1024, 0},                                  // the default rate accepts any mode
        {1280, 1024, 50, 1024, 768, 50},                                 // no mode that slow
    };
    for (const Case& c : cases) {
        // The rate starts at -1 because 0 is a valid result.
        int w = 0, h = 0, r = -1;
        ChooseFullscreenMode(modes, w, h, r, c.wantW, c.wantH, c.wantRefresh);
        EXPECT_EQ(w, c.w) << c.wantW << "x" << c.wantH << "@" << c.wantRefresh;
        EXPECT_EQ(h, c.h) << c.wantW << "x" << c.wantH << "@" << c.wantRefresh;
        EXPECT_EQ(r, c.refresh) << c.wantW << "x" << c.wantH << "@" << c.wantRefresh;
    }
}

} // namespace
