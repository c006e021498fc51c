/*
 * Turns rectangles of textures into coloured screen quads and queues them in a vertex batch that
 * all sprites share. Loading fills a sprite's texture, rectangle, file name and format; each draw
 * call then works out a position and a scale and hands them to one worker, which builds the
 * corners and texture coordinates. A file-wide flag records whether a batch is open, so a draw
 * inside a begin/end pair joins that batch and a lone draw opens and closes its own. Start-up has
 * to run before anything can be drawn.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SpriteInterfaceProxy.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/VertexBatch2D.h"

namespace {
bool s_bBatchOpen = false;

VertexBatch2D* SharedBatch()
{
    SpriteInterfaceProxy* proxy = SpriteInterfaceProxy::Get();
    return proxy ? proxy->GetBatch() : nullptr;
}
} // namespace

// The proxy's constructor makes itself the instance that Get returns, so nothing is stored here.
// An earlier proxy is released before the new one is built, and a new one without a usable batch
// is released again.
bool InitSpriteInterface(DrawDevice* device)
{
    if (!device) {
        LogWarning("InitSpriteInterface: no draw device\n");
        return false;
    }
    if (SpriteInterfaceProxy* old = SpriteInterfaceProxy::Get())
        old->Release();
    SpriteInterfaceProxy* proxy = new SpriteInterfaceProxy(device);
    if (!proxy->GetBatch()) {
        LogWarning("InitSpriteInterface: the sprite batch could not be made\n");
        proxy->Release();
        return false;
    }
    return true;
}

bool LoadSpriteTable()
{
    return SpriteTable::Load("GUI/SpriteTable.csv");
}

// The table is loaded even when the batch failed, but only the batch decides the result.
bool InitSprites(DrawDevice* device)
{
    // A table that does not load leaves every picture empty but does not stop
    // the start.
    const bool ready = InitSpriteInterface(device);
    LoadSpriteTable();
    return ready;
}

void ShutdownSprites()
{
    SpriteTable::Clear();
    // A flag left set would make the first lone draw after a restart skip its own begin and end.
    s_bBatchOpen = false;
    if (SpriteInterfaceProxy* proxy = SpriteInterfaceProxy::Get())
        proxy->Release();
}

bool AreSpritesReady()
{
    return SharedBatch() != nullptr;
}

Sprite::Sprite(const std::string& file, int32_t formatChoice)
{
    Load(file, nullptr, formatChoice);
}

Sprite::Sprite(const std::string& file, const int32_t* rect, int32_t formatChoice)
{
    Load(file, rect, formatChoice);
}

Sprite::Sprite(const SpriteEntry& entry)
{
    LoadFromTable(entry);
}

Sprite::Sprite(const Sprite& other)
{
    Assign(other);
}

Sprite& Sprite::operator=(const Sprite& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

Sprite::~Sprite()
{
    Clear();
}

void Sprite::Assign(const Sprite& other)
{
    if (other.m_TextureName.empty()) {
        Clear();
        return;
    }
    // Copies first: other may be reached through this sprite's own fields.
    const std::string file = other.m_TextureName;
    const int32_t rect[4] = {other.m_Rect[0], other.m_Rect[1], other.m_Rect[2], other.m_Rect[3]};
    Load(file, rect, other.m_FormatChoice);
}

// Clear runs before the arguments are read, so neither file nor rect may refer to this sprite's
// own fields; Assign passes local copies for that reason. The name and format are stored before
// the texture is loaded, so they remain after a failed load and a copy of the sprite tries the
// file again.
bool Sprite::Load(const std::string& file, const int32_t* rect, int32_t formatChoice)
{
    Clear();
    if (file.empty())
        return false;
    m_TextureName = file;
    m_FormatChoice = formatChoice;
    if (!TextureDictionary::Get()) {
        // Headless: no texture can be made, but the layout needs the rectangle.
        if (rect)
            for (int i = 0; i < 4; ++i)
                m_Rect[i] = rect[i];
        return true;
    }
    TextureKey key;
    key.m_Name = file;
    key.m_MipLevels = -1;
    key.m_Format = formatChoice;
    key.m_Usage = 0;
    key.m_ExplicitSize = 1;
    if (!m_Texture.Load(key, false))
        return false;
    if (rect) {
        for (int i = 0; i < 4; ++i)
            m_Rect[i] = rect[i];
    } else {
        // Clear left x and y at 0, so setting the size alone covers the whole texture.
        m_Rect[2] = m_Texture.GetWidth();
        m_Rect[3] = m_Texture.GetHeight();
    }
    return true;
}

bool Sprite::LoadFromTable(const SpriteEntry& entry)
{
    const int32_t rect[4] = {entry.m_X, entry.m_Y, entry.m_Width, entry.m_Height};
    return Load(entry.m_File, rect, TEXTURE_FORMAT_A8R8G8B8);
}

void Sprite::Clear()
{
    m_Texture.Unload();
    m_TextureName.clear();
    m_FormatChoice = TEXTURE_FORMAT_A8R8G8B8;
    for (int32_t& value : m_Rect)
        value = 0;
}

void Sprite::BeginBatch()
{
    VertexBatch2D* batch = SharedBatch();
    if (s_bBatchOpen) {
        LogWarning("Sprite::BeginBatch() previously called.\n");
        // Begun again: what was queued is drawn first.
        if (batch)
            batch->End();
    }
    if (batch)
        batch->Begin();
    // Set even without a batch, so that begin and end calls still pair up.
    s_bBatchOpen = true;
}

void Sprite::EndBatch()
{
    if (!s_bBatchOpen)
        LogWarning("Sprite::EndBatch() called before BeginBatch().\n");
    if (VertexBatch2D* batch = SharedBatch())
        batch->End();
    s_bBatchOpen = false;
}

bool Sprite::IsBatchOpen()
{
    return s_bBatchOpen;
}

// Every reason not to draw is tested before a batch is opened, so a refused draw leaves the batch
// state as it was. Scales are screen pixels per texel of the source rectangle.
bool Sprite::DrawBatched(const int32_t source[4], float x, float y, float scaleX, float scaleY,
                         const float* colour, uint32_t flags) const
{
    const unsigned texture = m_Texture.GetGLTexture();
    const int32_t textureWidth = m_Texture.GetWidth();
    const int32_t textureHeight = m_Texture.GetHeight();
    VertexBatch2D* batch = SharedBatch();
    if (!texture || !batch || textureWidth <= 0 || textureHeight <= 0)
        return false;
    const float width = float(source[2]);
    const float height = float(source[3]);
    float sx = scaleX, sy = scaleY;
    float offsetX = 0.0f, offsetY = 0.0f;
    // Mirroring negates the scale and starts from the opposite edge, so the quad covers the same
    // area. With x 10, width 32 and scale 2, left becomes 74 and the other edge 74 - 64 = 10.
    if (flags & SPRITE_MIRROR_X) {
        sx = -sx;
        offsetX = width * scaleX;
    }
    if (flags & SPRITE_MIRROR_Y) {
        sy = -sy;
        offsetY = height * scaleY;
    }
    const float left = x + offsetX;
    const float top = y + offsetY;
    const float corners[8] = {
        left, top, left + sx * width, top, left + sx * width, top + sy * height, left, top + sy * height};
    // Texels become fractions of the texture size: x 32 and width 32 in a texture 128 wide give
    // 0.25 to 0.5.
    const float texRect[4] = {float(source[0]) / float(textureWidth), float(source[1]) / float(textureHeight),
                              float(source[0] + source[2]) / float(textureWidth),
                              float(source[1] + source[3]) / float(textureHeight)};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const uint32_t argb = PackColour(colour ? colour : kWhite);

    // Remembered before BeginBatch sets the flag; testing the flag again afterwards would also
    // close a batch the caller had opened.
    const bool ownBatch = !s_bBatchOpen;
    if (ownBatch)
        BeginBatch();
    batch->AddQuad(corners, texture, texRect, argb);
    if (ownBatch)
        EndBatch();
    return true;
}

void Sprite::Draw(const Rect& destination, const float* colour, uint32_t flags) const
{
    DrawScaled(Rect{m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]}, destination, colour, flags);
}

void Sprite::DrawScaled(const Rect& source, const Rect& destination, const float* colour,
                        uint32_t flags) const
{
    // A zero size would divide by zero below. The scale cancels the source size: 32 texels over 80
    // pixels give 2.5, and 2.5 * 32 is 80 again.
    if (source.width == 0 || source.height == 0)
        return;
    const int32_t rect[4] = {source.x, source.y, source.width, source.height};
    DrawBatched(rect, float(destination.x), float(destination.y),
                float(destination.width) / float(source.width),
                float(destination.height) / float(source.height), colour, flags);
}

void Sprite::DrawTransformed(const float position[2], const float scale[2], const float* colour,
                             uint32_t flags) const
{
    if (!position || !scale)
        return;
    DrawBatched(m_Rect, position[0], position[1], scale[0], scale[1], colour, flags);
}

// True means that the name is in the table, not that the texture loaded. When the name is null or
// unknown, out keeps the sprite it had.
bool CreateSpriteFromTable(const char* name, std::unique_ptr<Sprite>& out)
{
    if (!name)
        return false;
    const SpriteEntry* entry = SpriteTable::Find(name);
    if (!entry)
        return false;
    out = std::make_unique<Sprite>(*entry);
    return true;
}

void DrawSpritePart(const Sprite& sprite, const Rect& destination, const float* colour, uint32_t flags)
{
    const int32_t* rect = sprite.GetRect();
    if (rect[2] > 0 && rect[3] > 0)
        sprite.Draw(destination, colour, flags);
}
