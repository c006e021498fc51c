#pragma once
// The back buffer read back through the device's TGA writer, for the tests
// that draw offscreen and check pixels.
#include "engine/render/DrawDevice.h"

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

struct BackBufferPixels {
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Argb; // 0xAARRGGBB, top row first

    bool IsEmpty() const { return m_Argb.empty(); }
    uint32_t Argb(int x, int y) const { return m_Argb[size_t(y) * size_t(m_Width) + size_t(x)]; }
    // 0xRRGGBB of a pixel.
    uint32_t Rgb(int x, int y) const { return Argb(x, y) & 0xFFFFFFu; }
};

// A 32-bit TGA as the device's writer makes it; empty when the file is cut short.
inline BackBufferPixels ReadTgaFile(const std::string& fileName)
{
    BackBufferPixels pixels;
    const std::string bytes = ReadFile(fileName);
    if (bytes.size() < 18)
        return pixels;
    const int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
    const int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
    if (bytes.size() < 18 + size_t(width) * size_t(height) * 4)
        return pixels;
    // The writer stores the bottom row first.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + 18;
    pixels.m_Width = width;
    pixels.m_Height = height;
    pixels.m_Argb.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = data + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
            pixels.m_Argb[size_t(y) * size_t(width) + size_t(x)] =
                (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    return pixels;
}

// Empty when the device cannot write the file or the file is cut short.
inline BackBufferPixels ReadBackBuffer(DrawDevice* device, const char* fileName = "frame.tga")
{
    if (!device->SaveBackBufferToTGA(0, fileName, false))
        return BackBufferPixels();
    return ReadTgaFile(fileName);
}

} // namespace qvtest
