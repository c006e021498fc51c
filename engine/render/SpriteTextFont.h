#pragma once
// A font drawn through a transform of its own (a scale and a translation), so
// that labels anchored in 3D space can be drawn in local units that follow the
// anchor's distance (see ScreenPlacement). It has its own font, not shared
// through the Font Dictionary, and its own shadow rule: with the description's
// shadow bit the text is drawn first in black 2 units right and down, and the
// main text's box loses 2 units on the right and bottom. Needs the font
// system to be started.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"
#include "engine/render/Font.h"
#include "engine/render/FontImpl.h"

#include <cstdint>

class SpriteTextFont : public RefCounted, public IDeviceClient {
public:
    explicit SpriteTextFont(const FontDesc& desc);
    ~SpriteTextFont() override;

    void OnLostDevice() override;
    bool OnResetDevice() override;

    // The transform of the following draws: translation (tx, ty) and scale
    // (sx, sy); null gives 0 and 1. Opens the shared sprite batch unless one
    // is open.
    void BeginText(const float* translation, const float* scale);
    // The whole text in the box (x, y, width, height) with the alignment byte
    // (horizontal in bits 0-3, vertical in bits 4-7) and colour (four floats).
    void DrawText(const char* text, uint8_t alignment, int32_t x, int32_t y, int32_t width, int32_t height,
                  const float* colour);
    // Closes the batch BeginText opened.
    void EndText();

    const FontDesc& GetDesc() const { return m_Desc; }
    FontImpl* GetFont() const { return m_pFont; }

private:
    FontImpl* m_pFont = nullptr;
    FontDesc m_Desc;
    TextTransform m_Transform;
    bool m_bOwnBatch = false;
    bool m_bRegistered = false;
};
