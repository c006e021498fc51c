/*
 * Decodes image bytes into packed 0xAARRGGBB pixels, stored row by row, and reads them back with
 * bounds checks.
 */
#include "engine/render/ImageSurface.h"

#include <stb_image.h>

#include <climits>

ImageSurface* ImageSurface::CreateFromMemory(const uint8_t* data, size_t size)
{
    // stb_image takes the length as an int, so a larger size can't be passed on.
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX))
        return nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever channels the file has.
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba)
        return nullptr;
    ImageSurface* surface = new ImageSurface();
    surface->m_Width = width;
    surface->m_Height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    surface->m_Pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const stbi_uc* p = rgba + i * 4;
        // RGBA bytes 10 20 30 FF (hex) become 0xFF102030.
        surface->m_Pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return surface;
}

uint32_t ImageSurface::GetPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0;
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}
