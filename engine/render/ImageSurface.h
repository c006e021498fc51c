#pragma once
// An image held in system memory as 32-bit A8R8G8B8 pixels (0xAARRGGBB, rows
// from the top), decoded from an image file's bytes by stb_image (TGA, BMP,
// PNG, JPG). The mouse pointers hand one to the draw device as their picture.
#include "engine/core/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageSurface : public RefCounted {
public:
    // Decodes the bytes; null when they hold no image stb_image can read. The
    // caller owns the one reference.
    static ImageSurface* CreateFromMemory(const uint8_t* data, size_t size);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    // The pixel at x, y; 0 outside the image.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    const std::vector<uint32_t>& GetPixels() const { return m_Pixels; }

private:
    ImageSurface() = default;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Pixels;
};
