/*
 * Draws boxes and strips from sprite pieces that all users share. Box and separator each have one
 * skin with a user count: the first acquire loads the sprites and the last release clears them, so
 * a caller needs to hold the skin for as long as it draws. A box is a body with an optional top
 * and bottom edge, each drawn by DrawThreePieceStrip with two ends at their sprites' width and a
 * fill that takes the rest.
 */
#include "game/ui/controls/FadedBox.h"

#include "engine/render/SpriteTable.h"

namespace {

// GetPiece indexes the loaded sprites by Piece, so the names must stay in that enum's order.
const char* const kBoxSprites[FadedBox::PIECE_COUNT] = {
    "FADEDBOX_EDGE_LEFT",   "FADEDBOX_EDGE_FILL",   "FADEDBOX_EDGE_RIGHT",
    "FADEDBOX_CENTER_LEFT", "FADEDBOX_CENTER_FILL", "FADEDBOX_CENTER_RIGHT",
};
const char* const kSeparatorSprites[FadedSeparator::PIECE_COUNT] = {"FADEDSEPARATOR_END",
                                                                    "FADEDSEPARATOR_FILL"};

struct BoxSkin {
    Sprite m_Pieces[FadedBox::PIECE_COUNT];
    int32_t m_Users = 0;
};
struct SeparatorSkin {
    Sprite m_Pieces[FadedSeparator::PIECE_COUNT];
    int32_t m_Users = 0;
};

BoxSkin& Box()
{
    // Built on first use; every caller then gets the same object.
    static BoxSkin skin;
    return skin;
}

SeparatorSkin& Separator()
{
    static SeparatorSkin skin;
    return skin;
}

// N comes from both arrays, so a list of names of another length than the sprites does not
// compile.
template <size_t N> void LoadPieces(Sprite (&pieces)[N], const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        pieces[i].LoadFromTable(SpriteTable::Get(names[i]));
}

template <size_t N> void ClearPieces(Sprite (&pieces)[N])
{
    for (Sprite& piece : pieces)
        piece.Clear();
}

int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

} // namespace

void DrawThreePieceStrip(const Sprite& left, const Sprite& fill, const Sprite& right, const Rect& rect,
                         const float* colour, uint32_t flags)
{
    const int32_t leftWidth = SpriteWidth(left);
    const int32_t rightWidth = SpriteWidth(right);
    DrawSpritePart(left, Rect{rect.x, rect.y, leftWidth, rect.height}, colour, flags);
    // With a width of 200 and ends of 16 and 24, the fill starts at 16 and is 160 wide.
    DrawSpritePart(fill, Rect{rect.x + leftWidth, rect.y, rect.width - leftWidth - rightWidth, rect.height},
                   colour, flags);
    DrawSpritePart(right, Rect{rect.x + rect.width - rightWidth, rect.y, rightWidth, rect.height}, colour,
                   flags);
}

void FadedBox::AcquireSkin()
{
    BoxSkin& skin = Box();
    if (skin.m_Users == 0)
        LoadPieces(skin.m_Pieces, kBoxSprites);
    ++skin.m_Users;
}

void FadedBox::ReleaseSkin()
{
    BoxSkin& skin = Box();
    // A release at zero users is ignored, so the count never drops below zero.
    if (skin.m_Users <= 0)
        return;
    if (--skin.m_Users == 0)
        ClearPieces(skin.m_Pieces);
}

int32_t FadedBox::GetSkinUsers()
{
    return Box().m_Users;
}

const Sprite& FadedBox::GetPiece(Piece piece)
{
    return Box().m_Pieces[piece];
}

int32_t FadedBox::GetEdgeHeight()
{
    // The height of the fill piece serves for the whole edge strip, its ends included.
    return GetPiece(EDGE_FILL).GetRect()[3];
}

void FadedBox::Draw(const Rect& rect, const float* colour) const
{
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!colour)
        colour = kWhite;
    const bool batch = (m_Flags & FLAG_BATCH) != 0;
    const bool mirror = (m_Flags & FLAG_MIRROR) != 0;
    if (batch)
        Sprite::BeginBatch();
    const int32_t edge = GetEdgeHeight();
    // An edge that is switched off counts as 0 and the body grows into its place: in a height of
    // 100 with edges of 12, the body is 76 high with both and 88 with one.
    const int32_t bottom = (m_Flags & FLAG_BOTTOM_EDGE) ? edge : 0;
    const int32_t top = (m_Flags & FLAG_TOP_EDGE) ? edge : 0;
    // Mirrored, the left and right pieces swap sides and are drawn flipped.
    const Sprite& edgeLeft = GetPiece(mirror ? EDGE_RIGHT : EDGE_LEFT);
    const Sprite& edgeRight = GetPiece(mirror ? EDGE_LEFT : EDGE_RIGHT);
    const Sprite& bodyLeft = GetPiece(mirror ? BODY_RIGHT : BODY_LEFT);
    const Sprite& bodyRight = GetPiece(mirror ? BODY_LEFT : BODY_RIGHT);
    const uint32_t flags = mirror ? SPRITE_MIRROR_X : 0;
    if (m_Flags & FLAG_BOTTOM_EDGE)
        DrawThreePieceStrip(edgeLeft, GetPiece(EDGE_FILL), edgeRight,
                            Rect{rect.x, rect.y + rect.height - bottom, rect.width, bottom}, colour, flags);
    // The top uses the same sprites as the bottom edge, flipped vertically.
    if (m_Flags & FLAG_TOP_EDGE)
        DrawThreePieceStrip(edgeLeft, GetPiece(EDGE_FILL), edgeRight, Rect{rect.x, rect.y, rect.width, top},
                            colour, flags | SPRITE_MIRROR_Y);
    DrawThreePieceStrip(bodyLeft, GetPiece(BODY_FILL), bodyRight,
                        Rect{rect.x, rect.y + top, rect.width, rect.height - top - bottom}, colour, flags);
    if (batch)
        Sprite::EndBatch();
}

void FadedSeparator::AcquireSkin()
{
    SeparatorSkin& skin = Separator();
    if (skin.m_Users == 0)
        LoadPieces(skin.m_Pieces, kSeparatorSprites);
    ++skin.m_Users;
}

void FadedSeparator::ReleaseSkin()
{
    SeparatorSkin& skin = Separator();
    // As with the box, a release at zero users is ignored.
    if (skin.m_Users <= 0)
        return;
    if (--skin.m_Users == 0)
        ClearPieces(skin.m_Pieces);
}

int32_t FadedSeparator::GetSkinUsers()
{
    return Separator().m_Users;
}

const Sprite& FadedSeparator::GetPiece(Piece piece)
{
    return Separator().m_Pieces[piece];
}
