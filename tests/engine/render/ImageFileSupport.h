#pragma once
// Small image files made by the tests themselves: uncompressed 32-bit TGA
// (top row first) and DDS (DXT1 blocks or 32-bit pixels), and texel read-back.
#include <epoxy/gl.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qvtest {

inline void PutU16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

inline void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// argb(x, y) gives each pixel as 0xAARRGGBB.
inline std::string MakeTga(int width, int height, const std::function<uint32_t(int, int)>& argb)
{
    std::string out;
    out.push_back(0);
    out.push_back(0);
    out.push_back(2); // uncompressed true colour
    out.append(5, '\0');
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, uint32_t(width));
    PutU16(out, uint32_t(height));
    out.push_back(32);
    out.push_back(0x28); // 8 alpha bits, top row first
    out.reserve(out.size() + size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutU32(out, argb(x, y)); // little-endian: B, G, R, A
    return out;
}

inline std::string SolidTga(int width, int height, uint32_t argb)
{
    return MakeTga(width, height, [argb](int, int) { return argb; });
}

// A DDS header; fourCC 0 makes it 32-bit A8R8G8B8 pixels.
inline std::string DdsHeader(uint32_t width, uint32_t height, uint32_t mipCount, const char* fourCC)
{
    std::string out = "DDS ";
    PutU32(out, 124);
    PutU32(out, 0x1007 | (mipCount > 1 ? 0x20000 : 0)); // caps, height, width, pixel format (+ mip count)
    PutU32(out, height);
    PutU32(out, width);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, mipCount);
    out.append(44, '\0');
    PutU32(out, 32);
    if (fourCC) {
        PutU32(out, 0x4);
        out.append(fourCC, 4);
        out.append(20, '\0');
    } else {
        PutU32(out, 0x41); // RGB with alpha
        PutU32(out, 0);
        PutU32(out, 32);
        PutU32(out, 0x00FF0000);
        PutU32(out, 0x0000FF00);
        PutU32(out, 0x000000FF);
        PutU32(out, 0xFF000000);
    }
    PutU32(out, 0x1000);
    out.append(16, '\0');
    return out;
}

// A DXT1 image of one 5-6-5 colour.
inline std::string SolidDxt1(uint32_t width, uint32_t height, uint16_t colour565)
{
    std::string out = DdsHeader(width, height, 1, "DXT1");
    const uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    for (uint32_t i = 0; i < blocks; ++i) {
        PutU16(out, colour565);
        PutU16(out, 0);
        PutU32(out, 0); // every index picks colour 0
    }
    return out;
}

inline void WriteBinary(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

// Level 0 of a GL texture as 0xAARRGGBB, rows from the first uploaded.
inline std::vector<uint32_t> ReadTexels(unsigned texture, int& width, int& height)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    std::vector<uint32_t> texels(size_t(width) * height);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = (uint32_t(bytes[i * 4 + 3]) << 24) | (uint32_t(bytes[i * 4]) << 16) |
                    (uint32_t(bytes[i * 4 + 1]) << 8) | bytes[i * 4 + 2];
    return texels;
}

} // namespace qvtest
