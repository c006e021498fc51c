#pragma once
// Sprites: rectangles of textures drawn in screen space, scaled, mirrored and
// tinted, all through one shared sprite batch that queues screen quads and
// draws one run per texture. Draws between Sprite::BeginBatch and
// Sprite::EndBatch share the batch; a draw outside one opens and closes one by
// itself. The sprite system (the batch and the sprite table) is started by the
// engine start-up after the effect library and before the key map.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>

class DrawDevice;

struct SpriteEntry;

// Draw flags.
constexpr uint32_t SPRITE_MIRROR_X = 0x1; // left to right
constexpr uint32_t SPRITE_MIRROR_Y = 0x2; // top to bottom

// A picture drawn in two dimensions: a texture it owns and the rectangle of it
// that is drawn (x, y, width, height in texels). A sprite starts empty: no
// texture and a zero rectangle.
class Sprite {
public:
    Sprite() = default;
    Sprite(const std::string& file, int32_t formatChoice);
    Sprite(const std::string& file, const int32_t* rect, int32_t formatChoice);
    // LoadFromTable.
    explicit Sprite(const SpriteEntry& entry);
    // Copies load the other sprite's file, rectangle and format again (a
    // sprite without a file copies as empty).
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite& other);
    virtual ~Sprite();

    // Loads the texture at the file's own size (explicit size: the texture
    // quality does not reduce it), not as a device client. rect null takes the
    // whole texture. An empty file name fails. When the texture does not load
    // the sprite keeps the placeholder and a zero rectangle and returns false.
    // Without a started texture system (headless runs) the file and rectangle
    // are kept for layout and the result is true.
    bool Load(const std::string& file, const int32_t* rect, int32_t formatChoice = TEXTURE_FORMAT_A8R8G8B8);
    // Load with the entry's file and rectangle and format choice 1.
    bool LoadFromTable(const SpriteEntry& entry);
    void Assign(const Sprite& other);
    // Unloads the texture and zeroes the rectangle.
    void Clear();

    // The sprite's rectangle stretched over the destination. colour: four
    // floats red, green, blue, alpha (null: white).
    void Draw(const Rect& destination, const float* colour, uint32_t flags) const;
    // Another rectangle of the same texture stretched over the destination.
    void DrawScaled(const Rect& source, const Rect& destination, const float* colour, uint32_t flags) const;
    // The sprite's rectangle with its top left corner at position, scaled.
    void DrawTransformed(const float position[2], const float scale[2], const float* colour,
                         uint32_t flags) const;

    // Opens the shared batch; one already open is logged and begun again.
    static void BeginBatch();
    // Draws what the batch holds and closes it; without an open batch it logs
    // and ends all the same.
    static void EndBatch();
    static bool IsBatchOpen();

    const std::string& GetTextureName() const { return m_TextureName; }
    const int32_t* GetRect() const { return m_Rect; }
    int32_t GetFormatChoice() const { return m_FormatChoice; }
    const Texture& GetTexture() const { return m_Texture; }
    // Nothing to draw: no texture, or a rectangle without area.
    bool IsEmpty() const { return m_TextureName.empty() || m_Rect[2] <= 0 || m_Rect[3] <= 0; }

private:
    // The worker of the three draws: false when nothing was drawn.
    bool DrawBatched(const int32_t source[4], float x, float y, float scaleX, float scaleY,
                     const float* colour, uint32_t flags) const;

    Texture m_Texture;
    int32_t m_Rect[4] = {0, 0, 0, 0};
    std::string m_TextureName;
    int32_t m_FormatChoice = TEXTURE_FORMAT_A8R8G8B8;
};

// A new sprite from the table's definition of that name; false for a null or
// unknown name.
bool CreateSpriteFromTable(const char* name, std::unique_ptr<Sprite>& out);
// Sprite::Draw when the sprite's rectangle has width and height above 0
// (colour null: white); otherwise nothing.
void DrawSpritePart(const Sprite& sprite, const Rect& destination, const float* colour, uint32_t flags);

// Sets up the shared sprite batch on the given draw device and loads the sprite
// table; false without a device or when the batch cannot be made (a table that
// does not load does not stop the start).
bool InitSprites(DrawDevice* device);
bool InitSpriteInterface(DrawDevice* device);
// Loads GUI/SpriteTable.csv into the sprite table.
bool LoadSpriteTable();
void ShutdownSprites();
bool AreSpritesReady();
