#pragma once
// The sprite system: the shared sprite batch and the sprite table. Started by
// the engine start-up after the effect library and before the key map.
#include <cstdint>
#include <string>

class DrawDevice;

// A picture drawn in two dimensions: a texture and the rectangle of it that is
// drawn (x, y, width, height in texels). This first form only holds the two;
// loading and drawing come with the screens that draw sprites. A sprite starts
// empty: no texture and an empty rectangle.
class Sprite {
public:
    const std::string& GetTextureName() const { return m_TextureName; }
    const int32_t* GetRect() const { return m_Rect; }
    // Nothing to draw: no texture, or a rectangle without area.
    bool IsEmpty() const { return m_TextureName.empty() || m_Rect[2] <= 0 || m_Rect[3] <= 0; }

private:
    std::string m_TextureName;
    int32_t m_Rect[4] = {0, 0, 0, 0};
};

// Sets up the shared sprite on the given draw device; false without one.
bool InitSprites(DrawDevice* device);
bool InitSpriteInterface(DrawDevice* device);
void ShutdownSprites();
bool AreSpritesReady();
