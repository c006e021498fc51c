#pragma once
// The faded box: a translucent panel background with soft left and right ends
// and optional soft top and bottom edges, and the faded separator, the
// matching horizontal rule. Both skins are shared by every panel that uses
// them: a panel acquires the skin in its constructor and releases it in its
// destructor, and the sprites live while at least one such panel exists.
// Main thread only.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>

// The left sprite at its own width at the rectangle's left, the right sprite at
// its own width flush with the right end, the fill stretched between; all as
// high as the rectangle, in the colour (null: white), with the sprite flags.
void DrawThreePieceStrip(const Sprite& left, const Sprite& fill, const Sprite& right, const Rect& rect,
                         const float* colour, uint32_t flags);

class FadedBox {
public:
    // Flag bits.
    static constexpr uint8_t FLAG_BATCH = 0x1;
    static constexpr uint8_t FLAG_MIRROR = 0x2;
    static constexpr uint8_t FLAG_TOP_EDGE = 0x4;
    static constexpr uint8_t FLAG_BOTTOM_EDGE = 0x8;

    // The pieces of the shared skin.
    enum Piece { EDGE_LEFT, EDGE_FILL, EDGE_RIGHT, BODY_LEFT, BODY_FILL, BODY_RIGHT, PIECE_COUNT };

    explicit FadedBox(uint8_t flags = 0) : m_Flags(flags) {}

    // Loads the six sprites when no user holds them, then counts one more user.
    static void AcquireSkin();
    // One user fewer; the last one clears the six sprites.
    static void ReleaseSkin();
    static int32_t GetSkinUsers();
    static const Sprite& GetPiece(Piece piece);
    // The height of the edge fill sprite: the height of a soft top or bottom edge.
    static int32_t GetEdgeHeight();

    // The box over the rectangle in the colour (null: white).
    void Draw(const Rect& rect, const float* colour = nullptr) const;

    uint8_t m_Flags = 0;
};

class FadedSeparator {
public:
    enum Piece { END, FILL, PIECE_COUNT };

    static void AcquireSkin();
    static void ReleaseSkin();
    static int32_t GetSkinUsers();
    static const Sprite& GetPiece(Piece piece);
};
