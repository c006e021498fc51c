// The ship icons drawn offscreen from shipped sections: the icon key with
// "NULL" for empty slots, one shared texture per key, the size within the
// device's limit, the picture (lit where the ship stands, clear around it),
// and a device reset after which the icon is drawn again; the generator's
// own icons go with a closed game.
#include "ControlsDrawRig.h"
#include "engine/render/ImageFileSupport.h"

#include "game/defs/GameEnums.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipIconGenerator.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace ship_icon_generator_test {

class ShipIconGeneratorTest : public qvtest::ControlsDrawRig {
protected:
    // The texture's level 0, RGBA, top row first.
    static std::vector<uint8_t> ReadIcon(const Texture& texture)
    {
        // Four bytes a pixel. The buffer needs its full size beforehand, because glGetTexImage
        // writes straight into it.
        std::vector<uint8_t> pixels(size_t(texture.GetWidth()) * size_t(texture.GetHeight()) * 4, 0);
        glBindTexture(GL_TEXTURE_2D, texture.GetGLTexture());
        // Rows are read without padding, so the byte offset (y * width + x) * 4 holds for any
        // width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }
    // Writes the icon for viewing only; no check reads the file back.
    static void SaveIcon(const Texture& texture, const char* name)
    {
        const std::vector<uint8_t> pixels = ReadIcon(texture);
        const int w = texture.GetWidth();
        // Alpha is forced to 255, so clear areas appear in the file with whatever colour they
        // hold. Red goes to bits 16 to 23, green to 8 to 15 and blue to the lowest byte.
        qvtest::WriteFile(std::filesystem::path(QV_BINARY_DIR) / "tests" / name,
                          qvtest::MakeTga(w, texture.GetHeight(), [&](int x, int y) -> uint32_t {
                              const uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
                              return (uint32_t(255) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) |
                                     p[2];
                          }));
    }
    // Counts pixels that are at least partly opaque and not pure black. A black pixel with alpha
    // is left out, so the count measures lit ship rather than covered area.
    static int CountOpaque(const std::vector<uint8_t>& pixels)
    {
        int count = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i + 3] > 0 && (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0)
                ++count;
        return count;
    }
    // Slot 0 takes the mission section, 1 the command section and 2 the engine section, all of
    // class 1. A slot not asked for is set to null, so a reused design keeps nothing from before.
    void Fill(ShipDesign& design, bool fore, bool aft)
    {
        design.m_pSections[0] = FindSection(1, SECTION_MISSION);
        design.m_pSections[1] = fore ? FindSection(1, SECTION_COMMAND) : nullptr;
        design.m_pSections[2] = aft ? FindSection(1, SECTION_ENGINE) : nullptr;
    }
};

TEST_F(ShipIconGeneratorTest, KeysNameOwnerClassAndSectionsWithNullForEmptySlots)
{
    ShipDesign design;
    Fill(design, false, false);
    // The expected key below reads this section's name, so a null here has to end the test.
    ASSERT_NE(design.GetSection(0), nullptr);
    const std::string key = ShipIconGenerator::MakeIconKey(design);
    // The leading 0 stands for a design without an owner, the 1 for the ship class.
    EXPECT_EQ(key, "0_1_" + design.GetSection(0)->m_DisplayName + "_NULL_NULL");
    StrategyPlayer owner;
    // The owner's id enters the key in hexadecimal, in lower case and without a prefix; this value
    // would read 42 in decimal.
    owner.m_id = 0x2a;
    ShipDesign full;
    Fill(full, true, true);
    // The design only points to the owner, which is declared first and so outlives it.
    full.m_pOwner = &owner;
    EXPECT_EQ(ShipIconGenerator::MakeIconKey(full), "2a_1_" + full.GetSection(0)->m_DisplayName + "_" +
                                                        full.GetSection(1)->m_DisplayName + "_" +
                                                        full.GetSection(2)->m_DisplayName);

    int32_t w = 0, h = 0;
    // A limit of 0 means no limit, and the full 256 by 128 comes back. Each side is clamped by
    // itself, so a limit of 100 gives 100 by 100 and the two-to-one shape is lost.
    ShipIconGenerator::ClampIconSize(0, w, h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 128);
    ShipIconGenerator::ClampIconSize(100, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
}

TEST_F(ShipIconGeneratorTest, OneTexturePerKeyDrawnWhereTheShipStandsAndAgainAfterAReset)
{
    // Constructing a generator makes it the one Get returns.
    ShipIconGenerator generator;
    EXPECT_EQ(ShipIconGenerator::Get(), &generator);
    ShipDesign alone;
    Fill(alone, false, false);
    // A second object with the same sections: the texture is shared by the key's content, not by
    // the design's address.
    ShipDesign same;
    Fill(same, false, false);
    ShipDesign full;
    Fill(full, true, true);

    // Each GetIcon call hands back a reference that the test releases itself, which is why first
    // and shared are released separately although they show one texture.
    RenderTargetTexture* first = generator.GetIcon(&alone);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsPlaceholder());
    EXPECT_EQ(first->GetWidth(), 256);
    EXPECT_EQ(first->GetHeight(), 128);
    EXPECT_EQ(generator.GetKeptIconCount(), 1u);
    RenderTargetTexture* shared = generator.GetIcon(&same);
    EXPECT_EQ(shared->GetGLTexture(), first->GetGLTexture()) << "an equal key shares the texture";
    EXPECT_EQ(generator.GetKeptIconCount(), 1u) << "drawn once";
    RenderTargetTexture* whole = generator.GetIcon(&full);
    EXPECT_NE(whole->GetGLTexture(), first->GetGLTexture());
    EXPECT_EQ(generator.GetKeptIconCount(), 2u);

    // The ship stands in the middle; the corners stay clear.
    const std::vector<uint8_t> alonePixels = ReadIcon(*first);
    const std::vector<uint8_t> fullPixels = ReadIcon(*whole);
    const int aloneLit = CountOpaque(alonePixels);
    const int fullLit = CountOpaque(fullPixels);
    EXPECT_GT(aloneLit, 200);
    EXPECT_GT(fullLit, aloneLit) << "three sections cover more than one";
    // Byte offsets of pixels, with alpha three bytes further on. The centre is row 64, column 128
    // of rows 256 pixels wide.
    const size_t corner = 0, centre = (size_t(64) * 256 + 128) * 4;
    EXPECT_EQ(fullPixels[corner + 3], 0);
    EXPECT_GT(fullPixels[centre + 3], 0);

    // A reset takes the textures back; the next request draws the icon again.
    m_Device->RequestReset();
    // After the request and this update the generator keeps no icon. The objects held by the test
    // still exist but report texture 0, so first may be read until its release below.
    m_Device->UpdateDeviceState();
    EXPECT_EQ(generator.GetKeptIconCount(), 0u);
    EXPECT_EQ(first->GetGLTexture(), 0u);
    SafeRelease(first);
    SafeRelease(shared);
    SafeRelease(whole);
    RenderTargetTexture* again = generator.GetIcon(&full);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(generator.GetKeptIconCount(), 1u);
    // An equal count shows that the new drawing matches the one before the reset.
    EXPECT_EQ(CountOpaque(ReadIcon(*again)), fullLit);

    // Kept to look at: the picture as the lists show it.
    SaveIcon(*again, "ship_icon_full.tga");
    // Released before the close, so the lookup below does not depend on a reference of the test's
    // own.
    SafeRelease(again);

    generator.ReleaseIconsOnClose();
    EXPECT_EQ(generator.GetKeptIconCount(), 0u);
    // The lookup needs the size as well as the name, so the key is filled with the icon's 256 by
    // 128.
    TextureKey key;
    key.m_Name = ShipIconGenerator::MakeIconKey(full);
    key.m_Width = 256;
    key.m_Height = 128;
    EXPECT_FALSE(TextureDictionary::Contains(key)) << "no icon outlives the game";
}

} // namespace ship_icon_generator_test
