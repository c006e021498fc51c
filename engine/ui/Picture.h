#pragma once
// A full image loaded from a file into a texture of power-of-two size, with
// the image at the texture's top-left corner, and a fit-into-rectangle
// operation; splash and loading screens draw it.
#include "engine/ui/RectHelpers.h"

#include <string>

class Picture {
public:
    Picture() = default;
    virtual ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    void Release();
    // Releases any texture, then loads the file; true when a texture was made.
    bool Load(const std::string& path);
    // Scales the image to fill the rectangle as far as its proportions allow, centred.
    void FitInto(const Rect& rect);

    // A GL texture name (0: none) of the smallest power-of-two size holding
    // the image; the outputs (may be null) are cleared first.
    static unsigned LoadFromFile(const std::string& path, Rect* imageSize, Rect* textureSize);

    // The smallest power of two at least as large as size (1 for 1 or less).
    static int32_t PowerOfTwoAtLeast(int32_t size);

    unsigned GetTexture() const { return m_Texture; }
    const Rect& GetImageRect() const { return m_ImageRect; }
    const Rect& GetTextureRect() const { return m_TextureRect; }
    const Rect& GetTargetRect() const { return m_TargetRect; }
    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }

private:
    unsigned m_Texture = 0;
    Rect m_ImageRect;
    Rect m_TextureRect;
    Rect m_TargetRect;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};
