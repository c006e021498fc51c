// Images decoded into system-memory A8R8G8B8 pixels.
#include "engine/render/ImageSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 2x1 uncompressed 32-bit TGA, top row first: pixels as B, G, R, A bytes.
std::vector<uint8_t> SmallTga()
{
    // An 18-byte header with two-byte fields, low byte first: bytes 12 and 13 hold the width 2,
    // bytes 14 and 15 the height 1.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 8 | 0x20};
    const uint8_t pixels[] = {0x30, 0x20, 0x10, 0xFF, 0x01, 0x02, 0x03, 0x00};
    tga.insert(tga.end(), pixels, pixels + sizeof(pixels));
    return tga;
}

TEST(ImageSurfaceTest, ATgaDecodesIntoArgbPixels)
{
    const std::vector<uint8_t> tga = SmallTga();
    ImageSurface* image = ImageSurface::CreateFromMemory(tga.data(), tga.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 1);
    // The stored bytes 30 20 10 FF are B, G, R, A and so read as 0xFF102030.
    EXPECT_EQ(image->GetPixel(0, 0), 0xFF102030u);
    EXPECT_EQ(image->GetPixel(1, 0), 0x00030201u);
    // Coordinates outside the image give 0, the same value as a fully transparent black pixel.
    EXPECT_EQ(image->GetPixel(2, 0), 0u);
    EXPECT_EQ(image->GetPixel(0, -1), 0u);
    // The caller holds a reference to the created image and has to give it back.
    image->Release();
}

TEST(ImageSurfaceTest, BytesWithoutAnImageGiveNone)
{
    const std::string text = "not an image";
    EXPECT_EQ(ImageSurface::CreateFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
              nullptr);
    EXPECT_EQ(ImageSurface::CreateFromMemory(nullptr, 10), nullptr);
    std::vector<uint8_t> header = SmallTga();
    // Ten of the 18 header bytes remain, so the data ends before the size fields.
    header.resize(10); // the header cut short
    EXPECT_EQ(ImageSurface::CreateFromMemory(header.data(), header.size()), nullptr);
}

} // namespace
