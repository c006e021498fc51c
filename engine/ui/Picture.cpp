/*
 * Owns one GL texture plus the offset and scale for drawing it. Load frees the old texture, has
 * LoadFromFile read, decode and upload the new one, and resets offset and scale. FitInto works
 * from the image size Load stored, so call it again after each Load. GL is used only while
 * GetTextureDevice reports a device.
 */
#include "engine/ui/Picture.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureImage.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

Picture::~Picture()
{
    Release();
}

void Picture::Release()
{
    // Without a device the name is dropped with no GL call; zeroing it lets Release run twice
    // without a second delete.
    if (m_Texture != 0 && GetTextureDevice()) {
        const GLuint texture = m_Texture;
        glDeleteTextures(1, &texture);
    }
    m_Texture = 0;
}

bool Picture::Load(const std::string& path)
{
    Release();
    m_Texture = LoadFromFile(path, &m_ImageRect, &m_TextureRect);
    m_X = m_Y = 0.0f;
    m_ScaleX = m_ScaleY = 1.0f;
    return m_Texture != 0;
}

void Picture::FitInto(const Rect& rect)
{
    m_TargetRect = rect;
    if (m_ImageRect.width <= 0 || m_ImageRect.height <= 0)
        return; // no image: nothing to scale
    // The smaller ratio wins, so neither side overflows: a 200x100 image in a 100x100 rectangle at
    // 0,0 gets scale 0.5, x 0 and y 25.
    const float s = std::min(float(rect.width) / float(m_ImageRect.width),
                             float(rect.height) / float(m_ImageRect.height));
    m_ScaleX = m_ScaleY = s;
    m_X = (float(rect.width) - s * float(m_ImageRect.width)) * 0.5f + float(rect.x);
    m_Y = float(rect.y) + (float(rect.height) - s * float(m_ImageRect.height)) * 0.5f;
}

int32_t Picture::PowerOfTwoAtLeast(int32_t size)
{
    int32_t power = 1;
    // 300 gives 512. The second test stops at 1 << 30, since another shift would overflow int32_t.
    while (power < size && power < (1 << 30))
        power <<= 1;
    return power;
}

unsigned Picture::LoadFromFile(const std::string& path, Rect* imageSize, Rect* textureSize)
{
    if (imageSize)
        *imageSize = Rect{};
    if (textureSize)
        *textureSize = Rect{};
    if (path.empty()) {
        LogWarning("Picture: No file specified.\n");
        return 0;
    }
    FileSystem* fileSystem = FileSystem::Get();
    MemoryFile* file = nullptr;
    if (!fileSystem || !fileSystem->LoadFile(path, file) || !file)
        return 0;
    TextureImage image;
    const bool decoded = DecodeTextureImage(file->GetData(), file->GetSize(), image);
    // Released before the result is checked, so a failed decode does not leak the file.
    file->Release();
    if (!decoded) {
        LogWarning("Picture: Failed to retrieve image info from %s.\n", path.c_str());
        return 0;
    }
    const int32_t width = PowerOfTwoAtLeast(image.m_Width);
    const int32_t height = PowerOfTwoAtLeast(image.m_Height);
    if (!GetTextureDevice()) {
        LogWarning("Picture: Failed to create texture.\n");
        return 0;
    }
    // The area outside the image is left clear (transparent black).
    const std::vector<uint8_t> blank(size_t(width) * size_t(height) * 4, 0);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    // Drains errors left by earlier GL calls, which the checks below would otherwise blame on this
    // texture.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed. Under an inherited alignment of 8, a row of 3 pixels (12 bytes)
    // would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const bool created = glGetError() == GL_NO_ERROR;
    if (created)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.m_Width, image.m_Height, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.m_Rgba.data());
    const bool loaded = created && glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    // The caller's binding is restored before a failed texture is deleted, because deleting a
    // bound texture resets the binding to 0.
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (!loaded) {
        if (!created)
            LogWarning("Picture: Failed to create texture.\n");
        else
            LogWarning("Picture: Unable to load surface from file %s.\n", path.c_str());
        glDeleteTextures(1, &texture);
        return 0;
    }
    if (imageSize)
        *imageSize = Rect{0, 0, image.m_Width, image.m_Height};
    if (textureSize)
        *textureSize = Rect{0, 0, width, height};
    return texture;
}
