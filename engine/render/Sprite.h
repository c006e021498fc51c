#pragma once
// The sprite system: the shared sprite batch and the sprite table. Started by
// the engine start-up after the effect library and before the key map.
#include <cstdint>
#include <string>

class DrawDevice;

struct SpriteEntry;

// A picture drawn in two dimensions: a texture and the rectangle of it that is
// drawn (x, y, width, height in texels). A sprite starts empty: no texture and
// an empty rectangle. Loading names the texture and the rectangle; the texture
// itself is made when the texture system can make one (never headless), and
// drawing comes with the screens that draw sprites.
class Sprite {
public:
    // Takes the file and the rectangle (null: the whole texture, unknown until
    // the texture exists, so empty). An empty file name fails and leaves the
    // sprite empty.
    bool Load(const std::string& file, const int32_t* rect);
    // Load with the entry's file and rectangle.
    bool LoadFromTable(const SpriteEntry& entry);
    // Back to empty.
    void Clear();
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
