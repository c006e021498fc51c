// Textures through the started texture system on an offscreen GL device:
// sharing by key, the placeholder, the .dds preference, quality sizing, DDS
// reading (and its refusal of broken files) and render targets over a reset.
#include "engine/render/Texture.h"

#include "engine/core/FileSystem.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectParams.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureImage.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "ImageFileSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Loads textures on a hidden GL device and checks what each handle ends up with: a shared GL
// texture, a resized one, decoded DDS pixels or the checker placeholder. FileKey sets only the
// name, so the other key settings keep their defaults until a test changes one. Handles with equal
// keys share one counted entry in the dictionary, which lives from InitTextureSystem to
// ShutdownTextureSystem. The two tests at the end need no device and run without the fixture.
TextureKey FileKey(const std::string& name)
{
    TextureKey key;
    key.m_Name = name;
    return key;
}

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("texture test", 64, 64);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(InitTextureSystem(m_Device));
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        // The settings are global and one test lowers the quality, so they are put back to their
        // defaults both here and in TearDown.
        SetRenderSettings(RenderSettings());
    }
    // Textures local to a test body are destroyed before this runs, so their references are gone
    // when the dictionary shuts down. The device must outlive the texture system.
    void TearDown() override
    {
        SetRenderSettings(RenderSettings());
        FileSystem::Shutdown();
        ShutdownTextureSystem();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Needs a started system, since Get returns null without one.
    int RefCount(const TextureKey& key) { return TextureDictionary::Get()->GetRefCount(key); }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
};

TEST_F(TextureTest, AMissingFileShowsTheCheckerWithoutADictionaryEntry)
{
    Texture texture;
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(texture.Load(FileKey("Textures/missing.tga"), false));
    const std::string text = err.Text();
    err.Restore();
    EXPECT_NE(text.find("[Textures/missing.tga] Texture load failed."), std::string::npos) << text;
    EXPECT_TRUE(texture.IsPlaceholder());
    // The handle reports no size even though the GL texture bound to it is 8 by 8.
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_EQ(texture.GetHeight(), 0);
    EXPECT_EQ(texture.GetKey().m_Name, "");

    int width = 0, height = 0;
    const std::vector<uint32_t> texels = qvtest::ReadTexels(texture.GetGLTexture(), width, height);
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 8);
    // Texels come row by row, so index 4 * 8 + 4 is x 4, y 4. The checker's squares are 4 texels
    // wide.
    EXPECT_EQ(texels[0], 0xFFFF00FFu);         // 0, 0 magenta
    EXPECT_EQ(texels[4], 0xFF000000u);         // 4, 0 black
    EXPECT_EQ(texels[4 * 8 + 0], 0xFF000000u); // 0, 4 black
    EXPECT_EQ(texels[4 * 8 + 4], 0xFFFF00FFu); // 4, 4 magenta
    EXPECT_EQ(TextureDictionary::Get()->GetEntryCount(), 0u);
    texture.Unload();
    // Unloading takes the placeholder off the handle, which then names no GL texture.
    EXPECT_EQ(texture.GetGLTexture(), 0u);
    EXPECT_EQ(TextureDictionary::Get()->GetEntryCount(), 0u);
}

TEST_F(TextureTest, KeysShareWithoutCaseAndReloadingKeepsOneReference)
{
    qvtest::WriteBinary("a.tga", qvtest::SolidTga(4, 4, 0xFF00FF00u));
    Texture upper, lower;
    ASSERT_TRUE(upper.Load(FileKey("a.TGA"), false));
    ASSERT_TRUE(lower.Load(FileKey("A.tga"), false));
    EXPECT_EQ(upper.GetGLTexture(), lower.GetGLTexture());
    EXPECT_EQ(TextureDictionary::Get()->GetEntryCount(), 1u);
    // A third spelling finds the same entry, held once by upper and once by lower.
    EXPECT_EQ(RefCount(FileKey("a.tga")), 2);

    // Usage takes no part in the key.
    TextureKey otherUsage = FileKey("a.tga");
    otherUsage.m_Usage = 2;
    Texture third;
    ASSERT_TRUE(third.Load(otherUsage, false));
    EXPECT_EQ(third.GetGLTexture(), upper.GetGLTexture());
    third.Unload();

    // The same key again on one handle: the first reference goes back first.
    ASSERT_TRUE(upper.Load(FileKey("a.TGA"), false));
    EXPECT_EQ(RefCount(FileKey("a.tga")), 2);
    lower.Unload();
    // Now upper is the only holder, so its reload passes through a count of 0 and must still end
    // with a valid texture and a count of 1.
    ASSERT_TRUE(upper.Load(FileKey("a.TGA"), false));
    EXPECT_EQ(RefCount(FileKey("a.tga")), 1);
    EXPECT_EQ(upper.GetWidth(), 4);

    // Another mip setting is another texture.
    TextureKey oneLevel = FileKey("a.tga");
    // The mip setting is part of the key, so the same file gets a second entry and its own GL
    // texture.
    oneLevel.m_MipLevels = 1;
    Texture single;
    ASSERT_TRUE(single.Load(oneLevel, false));
    EXPECT_NE(single.GetGLTexture(), upper.GetGLTexture());
    EXPECT_EQ(TextureDictionary::Get()->GetEntryCount(), 2u);

    EXPECT_EQ(FileKey("Pic.tga").ToString(), "Pic.tga:0xffffffff:1:0");

    // A parameter block's texture entry holds the GL name.
    EffectParams params;
    params.Resize(1);
    ASSERT_TRUE(params.AddParam(0, "Texture0", nullptr, EP_TEXTURE, false));
    ASSERT_TRUE(params.SetTexture(0, &upper));
    uint32_t stored = 0;
    // The block hands out raw bytes, so the 4-byte GL name is copied out rather than read through
    // a cast pointer.
    memcpy(&stored, params.GetValueBytes(0), 4);
    EXPECT_EQ(stored, upper.GetGLTexture());
}

TEST_F(TextureTest, LargeImagesShrinkWithTheTextureQuality)
{
    qvtest::WriteBinary("wide.tga", qvtest::SolidTga(2048, 1024, 0xFF808080u));
    qvtest::WriteBinary("square.tga", qvtest::SolidTga(300, 300, 0xFF808080u));
    qvtest::WriteBinary("small.tga", qvtest::SolidTga(200, 100, 0xFF808080u));
    struct Case {
        const char* file;
        int quality;
        int width, height;
    };
    // Each step down halves the 2048 by 1024 image. The 300 by 300 one drops to 256 and stays
    // there instead of halving again, and 200 by 100 is left alone at all three qualities.
    const Case cases[] = {
        {"wide.tga", 2, 2048, 1024}, {"wide.tga", 1, 1024, 512},  {"wide.tga", 0, 512, 256},
        {"square.tga", 2, 300, 300}, {"square.tga", 1, 256, 256}, {"square.tga", 0, 256, 256},
        {"small.tga", 2, 200, 100},  {"small.tga", 1, 200, 100},  {"small.tga", 0, 200, 100},
    };
    for (const Case& c : cases) {
        RenderSettings settings;
        settings.m_TextureQuality = c.quality;
        SetRenderSettings(settings);
        // The handle must end with each pass: the three cases of a file share one key, so a
        // reference still held would hand the old size to the next quality.
        Texture texture;
        ASSERT_TRUE(texture.Load(FileKey(c.file), false)) << c.file;
        EXPECT_EQ(texture.GetWidth(), c.width) << c.file << " at " << c.quality;
        EXPECT_EQ(texture.GetHeight(), c.height) << c.file << " at " << c.quality;
    }
    // An explicit size is taken as it stands, whatever the quality.
    TextureKey key = FileKey("wide.tga");
    // The quality is still 0 from the last case. 64 by 16 also shows that neither the image's 2 to
    // 1 shape nor the 256 seen above limits an explicit size.
    key.m_ExplicitSize = 1;
    key.m_Width = 64;
    key.m_Height = 16;
    Texture sized;
    ASSERT_TRUE(sized.Load(key, false));
    EXPECT_EQ(sized.GetWidth(), 64);
    EXPECT_EQ(sized.GetHeight(), 16);
}

TEST_F(TextureTest, ADdsBesideTheTgaIsLoadedUnderTheTgaName)
{
    // The two files differ in colour, so the texel shows which one was read: red for the .tga,
    // green for the .dds.
    qvtest::WriteBinary("ship.tga", qvtest::SolidTga(8, 8, 0xFFFF0000u));
    qvtest::WriteBinary("ship.dds", qvtest::SolidDxt1(8, 8, 0x07E0)); // pure green
    Texture texture;
    TextureKey key = FileKey("ship.tga");
    key.m_MipLevels = 1;
    ASSERT_TRUE(texture.Load(key, false));
    EXPECT_EQ(texture.GetKey().m_Name, "ship.tga");
    int width = 0, height = 0;
    const std::vector<uint32_t> texels = qvtest::ReadTexels(texture.GetGLTexture(), width, height);
    ASSERT_EQ(width, 8);
    // 0x07E0 sets all six green bits of a 5:6:5 colour, which expands to full green.
    EXPECT_EQ(texels[0], 0xFF00FF00u);

    // 32-bit uncompressed pixels with their masks.
    std::string pixels = qvtest::DdsHeader(2, 1, 1, nullptr);
    // Four different bytes, so a swap of red and blue would read back as 0x80332211, and a lost
    // alpha would show as well.
    qvtest::PutU32(pixels, 0x80112233u);
    qvtest::PutU32(pixels, 0xFF445566u);
    qvtest::WriteBinary("plain.dds", pixels);
    Texture plain;
    ASSERT_TRUE(plain.Load(FileKey("plain.dds"), false));
    const std::vector<uint32_t> plainTexels = qvtest::ReadTexels(plain.GetGLTexture(), width, height);
    ASSERT_EQ(plainTexels.size(), 2u);
    EXPECT_EQ(plainTexels[0], 0x80112233u);
    EXPECT_EQ(plainTexels[1], 0xFF445566u);
}

TEST_F(TextureTest, BrokenImageFilesGiveTheCheckerNeverAReadPastTheEnd)
{
    // An 8 by 8 DXT1 image is four blocks of 8 bytes, 32 in all, after a 128-byte header. One byte
    // less must already be refused.
    const std::string whole = qvtest::SolidDxt1(8, 8, 0x07E0);
    // Levels of 8, 4, 2 and 1 texels need 32 + 8 + 8 + 8 = 56 bytes, and only 32 follow the
    // header.
    std::string manyLevels = qvtest::DdsHeader(8, 8, 4, "DXT1"); // 4 levels declared, one given
    manyLevels.append(whole.substr(128));
    // An 8 by 8 image can have no more than 4 levels, so 9 is wrong whatever data follows.
    std::string tooManyLevels = qvtest::DdsHeader(8, 8, 9, "DXT1");
    tooManyLevels.append(whole.substr(128));
    // DXT5 takes one byte per texel, so this header claims 268435456 bytes and 64 are there. The
    // size has to be checked against the file before it is used.
    std::string hugeClaim = qvtest::DdsHeader(16384, 16384, 1, "DXT5");
    hugeClaim.append(64, '\0');
    const std::string tga = qvtest::SolidTga(16, 16, 0xFFFFFFFFu);
    // The ATI2 case carries the full 16 bytes of its one block, so its format is the reason for
    // refusal, not its length. header_only.dds ends at byte 100, inside the header itself.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short_blocks.dds", whole.substr(0, whole.size() - 1)},
        {"header_only.dds", whole.substr(0, 100)},
        {"missing_levels.dds", manyLevels},
        {"too_many_levels.dds", tooManyLevels},
        {"huge.dds", hugeClaim},
        {"odd_format.dds", qvtest::DdsHeader(4, 4, 1, "ATI2") + std::string(16, '\0')},
        {"short.tga", tga.substr(0, 40)},
        {"noise.tga", std::string("not an image at all")},
        {"empty.tga", std::string()},
    };
    for (const auto& c : cases) {
        qvtest::WriteBinary(c.name, c.bytes);
        Texture texture;
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(texture.Load(FileKey(c.name), false)) << c.name;
        const std::string text = err.Text();
        err.Restore();
        EXPECT_NE(text.find(std::string("[") + c.name + "] Texture load failed."), std::string::npos) << text;
        EXPECT_TRUE(texture.IsPlaceholder()) << c.name;
    }
    // None of the failures left an entry behind, so a later load of the same name tries the file
    // again.
    EXPECT_EQ(TextureDictionary::Get()->GetEntryCount(), 0u);
}

TEST_F(TextureTest, ARenderTargetGivesItsEntryBackOnADeviceLoss)
{
    TextureKey key;
    // Only a name for the dictionary: no such file is written, and the size comes from the key.
    key.m_Name = "target";
    key.m_Usage = TEXTURE_USAGE_RENDER_TARGET;
    key.m_MipLevels = 1;
    key.m_Width = 32;
    key.m_Height = 16;
    RenderTargetTexture target;
    ASSERT_TRUE(target.Load(key, true));
    EXPECT_EQ(target.GetWidth(), 32);
    EXPECT_TRUE(TextureDictionary::Contains(key));

    m_Device->RequestReset();
    // RequestReset only asks for the reset; this call carries it out, and the device is usable
    // again on return.
    m_Device->UpdateDeviceState();
    EXPECT_FALSE(m_Device->IsLost());
    // The handle loses its texture and its entry but keeps the saved key, which is what the owner
    // needs to load it again.
    EXPECT_FALSE(TextureDictionary::Contains(target.GetSavedKey()));
    EXPECT_EQ(target.GetGLTexture(), 0u);
    // Its owner makes it again.
    ASSERT_TRUE(target.Load(target.GetSavedKey(), true));
    EXPECT_TRUE(TextureDictionary::Contains(key));
    target.Unload();
    EXPECT_FALSE(TextureDictionary::Contains(key));
}

TEST_F(TextureTest, AHandleThatOutlivesTheSystemLeavesTheNextOneAlone)
{
    qvtest::WriteBinary("kept.tga", qvtest::SolidTga(4, 4, 0xFFFFFFFFu));
    // One handle will hold a real texture and the other the placeholder, as both kinds must
    // survive the shutdown.
    Texture late, missing;
    ASSERT_TRUE(late.Load(FileKey("kept.tga"), false));
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(missing.Load(FileKey("gone.tga"), false));
    ShutdownTextureSystem(); // reports kept.tga as a leak
    err.Restore();
    // Shutting down empties handles that are still in use, so neither keeps the name of a deleted
    // GL texture.
    EXPECT_EQ(late.GetGLTexture(), 0u);
    EXPECT_EQ(missing.GetGLTexture(), 0u);

    ASSERT_TRUE(InitTextureSystem(m_Device));
    Texture fresh;
    ASSERT_TRUE(fresh.Load(FileKey("kept.tga"), false));
    // This key now also names an entry in the new dictionary. If the old handle counted against
    // it, fresh's single reference would drop to 0.
    late.Unload(); // its reference was the old dictionary's
    missing.Unload();
    EXPECT_EQ(TextureDictionary::Get()->GetRefCount(FileKey("kept.tga")), 1);
}

TEST(TextureSystemTest, EveryShippedImageDecodes)
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(qvtest::DataDir())) {
        std::string extension = entry.path().extension().string();
        // Lower case first, so that files ending in .TGA are covered too.
        for (char& c : extension)
            c = char(tolower(c));
        if (extension != ".tga" && extension != ".dds" && extension != ".png" && extension != ".bmp" &&
            extension != ".jpg")
            continue;
        const std::string bytes = qvtest::ReadFile(entry.path());
        TextureImage image;
        // EXPECT lets the loop go on, so one run names every image that does not decode.
        EXPECT_TRUE(DecodeTextureImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
            << entry.path();
        ++count;
    }
    // Without this, an empty or wrong data directory would pass.
    EXPECT_GT(count, 0);
}

TEST(TextureSystemTest, StartsOnlyWithADevice)
{
    EXPECT_FALSE(InitTextureSystem(nullptr));
    // Also relies on earlier tests having shut their texture system down, since the dictionary is
    // shared by the whole process.
    EXPECT_EQ(TextureDictionary::Get(), nullptr);
    Texture texture;
    EXPECT_FALSE(texture.Load(FileKey("anything.tga"), false));
    EXPECT_EQ(texture.GetGLTexture(), 0u); // no placeholder before the start
}

} // namespace
