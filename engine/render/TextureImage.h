#pragma once
// Decoding image files into 32-bit pixels for textures: TGA, BMP, PNG and JPG
// through stb_image, DDS (DXT1, DXT3, DXT5 or uncompressed 32-bit) through our
// own container reader with libsquish decoding the blocks. Every size, mip
// count and block run is checked against the data's length before it is read.
#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels as bytes red, green, blue, alpha, rows from the top.
struct TextureImage {
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint8_t> m_Rgba;
};

// The largest side we load; larger images are refused as broken.
constexpr int32_t kMaxTextureImageSide = 16384;

// Decodes level 0 of the file's image; false (logged) for data that is not a
// whole image of a kind we read.
bool DecodeTextureImage(const uint8_t* data, size_t size, TextureImage& out);
bool DecodeDdsImage(const uint8_t* data, size_t size, TextureImage& out);
// Scales the image to width x height (both above 0) with stb_image_resize.
bool ResizeTextureImage(const TextureImage& in, int32_t width, int32_t height, TextureImage& out);
