/*
 * Turns image files held in memory into 8-bit RGBA pixels, and resizes such pixels.
 * DecodeTextureImage chooses by the first four bytes: DDS data goes to DecodeDdsImage, the rest to
 * stb_image, fed by the ImageReader callbacks. Both ways refuse sizes over the limit and data that
 * ends early. The output is written only after those checks, so a failed call leaves it as it was.
 */
#include "engine/render/TextureImage.h"

#include "engine/core/Log.h"

#include <squish.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr uint32_t kDdsMagic = 0x20534444; // "DDS "
constexpr size_t kDdsHeaderSize = 124;
constexpr size_t kDdsDataOffset = 4 + kDdsHeaderSize;
constexpr uint32_t kDdsFlagMipCount = 0x20000;
constexpr uint32_t kPixelFlagAlpha = 0x1;
constexpr uint32_t kPixelFlagFourCC = 0x4;
constexpr uint32_t kPixelFlagRgb = 0x40;

uint32_t ReadU32(const uint8_t* p)
{
    // Built byte by byte, so the pointer needs no alignment and the result is little-endian on
    // every machine.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Bytes of one mip level of the given size: 4x4 blocks, or 4 bytes a pixel.
uint64_t LevelBytes(uint32_t width, uint32_t height, int blockBytes)
{
    if (blockBytes == 0)
        return uint64_t(width) * height * 4;
    // Sides round up to whole blocks: 5 x 5 takes 2 x 2 blocks, 32 bytes at 8 a block, and 1 x 1
    // still takes a full block.
    const uint64_t blocksWide = (uint64_t(width) + 3) / 4;
    const uint64_t blocksHigh = (uint64_t(height) + 3) / 4;
    return blocksWide * blocksHigh * uint64_t(blockBytes);
}

// One 8-bit channel of a packed pixel: the mask's lowest bit gives the shift.
uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t absent)
{
    // The test must come first, as the loop below would find no set bit in a zero mask. With mask
    // 0x00FF0000 the shift is 16, and pixel 0x80402010 gives 0x40.
    if (mask == 0)
        return absent;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    return uint8_t((pixel & mask) >> shift);
}

// stb_image reads through these so that a file that ends early is seen: stb
// itself fills a read past the end with zeros and reports success.
struct ImageReader {
    const uint8_t* m_pData = nullptr;
    size_t m_Size = 0;
    size_t m_Position = 0;
    bool m_bShort = false;
};

int ReadImageBytes(void* user, char* out, int size)
{
    ImageReader& reader = *static_cast<ImageReader*>(user);
    // m_Position never passes m_Size in these callbacks, so the subtraction cannot wrap.
    const size_t left = reader.m_Size - reader.m_Position;
    const size_t count = size > 0 ? std::min(left, size_t(size)) : 0;
    // Getting less than asked is normal near the end: with 100 bytes left, a request for 128
    // returns 100 and sets no flag. Only a read that gets nothing marks the file as short.
    if (count == 0 && size > 0)
        reader.m_bShort = true; // stb wanted a byte the file does not have
    memcpy(out, reader.m_pData + reader.m_Position, count);
    reader.m_Position += count;
    return int(count);
}

void SkipImageBytes(void* user, int count)
{
    ImageReader& reader = *static_cast<ImageReader*>(user);
    if (count <= 0)
        return;
    const size_t left = reader.m_Size - reader.m_Position;
    // A skip past the end stops at the end, and the next read then sets the flag.
    reader.m_Position += std::min(left, size_t(count));
}

int ImageBytesEnded(void* user)
{
    const ImageReader& reader = *static_cast<const ImageReader*>(user);
    return reader.m_Position >= reader.m_Size ? 1 : 0;
}

} // namespace

bool DecodeDdsImage(const uint8_t* data, size_t size, TextureImage& out)
{
    // The size is tested before any read, and every header field used below lies within these
    // first 128 bytes.
    if (!data || size < kDdsDataOffset || ReadU32(data) != kDdsMagic || ReadU32(data + 4) != kDdsHeaderSize) {
        LogWarning("DecodeDdsImage: not a DDS file\n");
        return false;
    }
    // Header offsets count from the size field, just after the four magic bytes.
    const uint8_t* header = data + 4;
    const uint32_t flags = ReadU32(header + 4);
    const uint32_t height = ReadU32(header + 8);
    const uint32_t width = ReadU32(header + 12);
    // The count is valid only with its flag set; otherwise, or when it is 0, the file has one
    // level.
    uint32_t mipCount = (flags & kDdsFlagMipCount) ? ReadU32(header + 24) : 1;
    if (mipCount == 0)
        mipCount = 1;
    const uint8_t* format = header + 72;
    const uint32_t formatFlags = ReadU32(format + 4);
    const uint32_t fourCC = ReadU32(format + 8);
    const uint32_t bitCount = ReadU32(format + 12);
    if (width == 0 || height == 0 || width > uint32_t(kMaxTextureImageSide) ||
        height > uint32_t(kMaxTextureImageSide)) {
        LogWarning("DecodeDdsImage: bad size %ux%u\n", width, height);
        return false;
    }
    // A full chain of the largest side has at most this many levels.
    uint32_t maxLevels = 1;
    // A 256 x 64 image allows 9 levels, from 256 down to 1. The limit also bounds the size loop
    // further down.
    for (uint32_t side = width > height ? width : height; side > 1; side >>= 1)
        ++maxLevels;
    if (mipCount > maxLevels) {
        LogWarning("DecodeDdsImage: %u mip levels for %ux%u\n", mipCount, width, height);
        return false;
    }

    // Staying 0 means uncompressed 32-bit pixels, both for LevelBytes and for the choice of
    // decoder below.
    int blockBytes = 0;
    int squishFlags = 0;
    if (formatFlags & kPixelFlagFourCC) {
        if (fourCC == FourCC('D', 'X', 'T', '1')) {
            blockBytes = 8;
            squishFlags = squish::kDxt1;
        } else if (fourCC == FourCC('D', 'X', 'T', '3')) {
            blockBytes = 16;
            squishFlags = squish::kDxt3;
        } else if (fourCC == FourCC('D', 'X', 'T', '5')) {
            blockBytes = 16;
            squishFlags = squish::kDxt5;
        } else {
            LogWarning("DecodeDdsImage: unsupported compression 0x%08x\n", fourCC);
            return false;
        }
    } else if (!(formatFlags & kPixelFlagRgb) || bitCount != 32) {
        LogWarning("DecodeDdsImage: only DXT1/3/5 and 32-bit pixels are read\n");
        return false;
    }

    // Every declared level must be in the file, not just the first.
    uint64_t needed = 0;
    uint32_t levelWidth = width, levelHeight = height;
    // A 4 x 4 DXT1 image with three levels needs 8 + 8 + 8 = 24 bytes, because the 2 x 2 and 1 x 1
    // levels fill a block each.
    for (uint32_t level = 0; level < mipCount; ++level) {
        needed += LevelBytes(levelWidth, levelHeight, blockBytes);
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    if (needed > uint64_t(size - kDdsDataOffset)) {
        LogWarning("DecodeDdsImage: the file ends early (%zu bytes of image data, %llu needed)\n",
                   size - kDdsDataOffset, static_cast<unsigned long long>(needed));
        return false;
    }

    const uint8_t* pixels = data + kDdsDataOffset;
    out.m_Width = int32_t(width);
    out.m_Height = int32_t(height);
    out.m_Rgba.assign(size_t(width) * height * 4, 0);
    // Only the first level is decoded; the smaller ones were counted but are not read.
    if (blockBytes != 0) {
        squish::DecompressImage(out.m_Rgba.data(), int(width), int(height), pixels, squishFlags);
        return true;
    }
    const uint32_t redMask = ReadU32(format + 16), greenMask = ReadU32(format + 20);
    const uint32_t blueMask = ReadU32(format + 24);
    // Without the alpha flag the mask is 0, and Channel then returns 255, making the pixel opaque.
    const uint32_t alphaMask = (formatFlags & kPixelFlagAlpha) ? ReadU32(format + 28) : 0;
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = ReadU32(pixels + i * 4);
        uint8_t* p = &out.m_Rgba[i * 4];
        p[0] = Channel(pixel, redMask, 0);
        p[1] = Channel(pixel, greenMask, 0);
        p[2] = Channel(pixel, blueMask, 0);
        p[3] = Channel(pixel, alphaMask, 255);
    }
    return true;
}

bool DecodeTextureImage(const uint8_t* data, size_t size, TextureImage& out)
{
    // stb_image takes the length as an int, hence the upper limit.
    if (!data || size == 0 || size > size_t(INT_MAX))
        return false;
    if (size >= 4 && ReadU32(data) == kDdsMagic)
        return DecodeDdsImage(data, size, out);
    int width = 0, height = 0, channels = 0;
    // This reads just the image's header, so an oversized picture is refused before memory is
    // allocated for its pixels.
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels) || width <= 0 || height <= 0 ||
        width > kMaxTextureImageSide || height > kMaxTextureImageSide) {
        LogWarning("DecodeTextureImage: not an image we read\n");
        return false;
    }
    const stbi_io_callbacks callbacks = {ReadImageBytes, SkipImageBytes, ImageBytesEnded};
    ImageReader reader{data, size, 0, false};
    // The final 4 asks for RGBA whatever the file holds; channels only receives the file's own
    // count.
    stbi_uc* rgba = stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4);
    if (!rgba) {
        LogWarning("DecodeTextureImage: %s\n", stbi_failure_reason());
        return false;
    }
    if (reader.m_bShort) {
        stbi_image_free(rgba);
        LogWarning("DecodeTextureImage: the image data ends early\n");
        return false;
    }
    out.m_Width = width;
    out.m_Height = height;
    out.m_Rgba.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    stbi_image_free(rgba);
    return true;
}

bool ResizeTextureImage(const TextureImage& in, int32_t width, int32_t height, TextureImage& out)
{
    if (width <= 0 || height <= 0 || in.m_Width <= 0 || in.m_Height <= 0)
        return false;
    // Scaling into a local lets in and out be the same object, and leaves out unchanged on
    // failure.
    TextureImage scaled;
    scaled.m_Width = width;
    scaled.m_Height = height;
    scaled.m_Rgba.resize(size_t(width) * size_t(height) * 4);
    // The zero strides mean rows packed without gaps.
    if (!stbir_resize_uint8(in.m_Rgba.data(), in.m_Width, in.m_Height, 0, scaled.m_Rgba.data(), width, height,
                            0, 4))
        return false;
    out = std::move(scaled);
    return true;
}
