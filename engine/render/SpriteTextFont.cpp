/*
 * Draws text through a scale and offset that BeginText stores and DrawText hands to the font. The
 * sprite batch is shared, so BeginText opens one only when none is open and m_bOwnBatch remembers
 * it; EndText then leaves a batch opened elsewhere alone. The device is told of this object so
 * that its loss and reset reach the font.
 */
#include "engine/render/SpriteTextFont.h"

#include "engine/render/DrawDevice.h"
#include "engine/render/Sprite.h"

SpriteTextFont::SpriteTextFont(const FontDesc& desc) : m_Desc(desc)
{
    m_pFont = new FontImpl(desc);
    if (DrawDevice* device = GetFontDevice())
        m_bRegistered = device->RegisterClient(this);
}

SpriteTextFont::~SpriteTextFont()
{
    // Closes a batch still open when the font is destroyed between BeginText and EndText.
    EndText();
    SafeRelease(m_pFont);
    if (m_bRegistered)
        if (DrawDevice* device = GetFontDevice())
            device->UnregisterClient(this);
}

void SpriteTextFont::OnLostDevice()
{
    if (m_pFont)
        m_pFont->OnLostDevice();
}

bool SpriteTextFont::OnResetDevice()
{
    return !m_pFont || m_pFont->OnResetDevice();
}

void SpriteTextFont::BeginText(const float* translation, const float* scale)
{
    m_Transform.m_ScaleX = scale ? scale[0] : 1.0f;
    m_Transform.m_ScaleY = scale ? scale[1] : 1.0f;
    m_Transform.m_OffsetX = translation ? translation[0] : 0.0f;
    m_Transform.m_OffsetY = translation ? translation[1] : 0.0f;
    if (!Sprite::IsBatchOpen()) {
        Sprite::BeginBatch();
        m_bOwnBatch = true;
    }
}

void SpriteTextFont::DrawText(const char* text, uint8_t alignment, int32_t x, int32_t y, int32_t width,
                              int32_t height, const float* colour)
{
    if (!m_pFont || !text)
        return;
    TextRect rect{x, y, x + width, y + height};
    TextAlign align;
    align.m_Align = alignment;
    uint32_t format = 0;
    TextAlignToFormat(&align, &format);
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const uint32_t argb = PackColour(colour ? colour : kWhite);
    // A box from (10, 10) to (110, 30) gives the shadow (12, 12)-(110, 30) and the text (10,
    // 10)-(108, 28). Both are 98 x 18, so the offset stays 2 units under any alignment.
    if (m_Desc.m_Style & FONT_STYLE_SHADOW) {
        TextRect shadow{rect.left + 2, rect.top + 2, rect.right, rect.bottom};
        m_pFont->DrawText(&m_Transform, text, -1, &shadow, format, argb & 0xFF000000u);
        rect.right -= 2;
        rect.bottom -= 2;
    }
    m_pFont->DrawText(&m_Transform, text, -1, &rect, format, argb);
}

void SpriteTextFont::EndText()
{
    if (m_bOwnBatch)
        Sprite::EndBatch();
    m_bOwnBatch = false;
}
