/*
 * Lays out and draws one card with a picture, two text boxes and a close button. OnResize works
 * out the frame and picture rectangles that Draw uses later, so the card needs a size before it
 * can show anything. While registered with the draw device it hears of a lost device and drops its
 * picture pointer; Draw then shows only the frame until the owner calls SetPicture again.
 */
#include "game/ui/panels/BuildCard.h"

#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteInterfaceProxy.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexBatch2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

DrawDevice* CardDrawDevice()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetDrawDevice() : nullptr;
}

} // namespace

BuildCard::BuildCard()
{
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetParent(this);
    m_Content.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Content.SetParent(this);
    if (AppearanceSet* style = GetPanelCloseButtonStyle())
        m_Close.SetAppearance(style);
    m_Close.SetParent(this);
    if (DrawDevice* device = CardDrawDevice())
        m_bRegistered = device->RegisterClient(this);
}

BuildCard::~BuildCard()
{
    // Only a registration that succeeded is undone, and the device is looked up afresh because the
    // application may no longer offer one.
    if (m_bRegistered)
        if (DrawDevice* device = CardDrawDevice())
            device->UnregisterClient(this);
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

bool BuildCard::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    // The close click is the parent's to act on.
    if (sender == &m_Close && code == CONTROL_NOTIFY_CLICKED)
        return false;
    return true;
}

void BuildCard::OnResize(const Rect& rect)
{
    m_FrameRect = Rect{rect.x + 1, rect.y + 1, std::max(0, rect.width - 2), std::max(0, rect.height - 2)};
    Rect inner = m_FrameRect;
    if (const FrameStyle* frame = GetVeryThinBorderFrame())
        frame->GetInnerRect(&inner, m_FrameRect);
    // The left edge lies about a third of the way in: for an inner width of 200 at x 0, 2 * 200 /
    // 3 rounds down to 133, so the picture starts at 67. Its size does not follow the card's.
    m_PictureRect =
        Rect{inner.x + inner.width - (2 * inner.width) / 3, inner.y, kPictureWidth, kPictureHeight};
    const int32_t title = 2 * m_Title.GetLineHeight();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, title});
    m_Content.SetRect(Rect{inner.x, inner.y + title, inner.width, std::max(0, inner.height - title)});
    const int32_t w = m_Close.GetPreferredWidth();
    const int32_t h = m_Close.GetPreferredHeight();
    m_Close.SetRect(Rect{m_FrameRect.x + m_FrameRect.width - 3 - w, m_FrameRect.y + 3, w, h});
}

void BuildCard::Draw()
{
    if (m_pPicture && m_pPicture->GetGLTexture()) {
        SpriteInterfaceProxy* proxy = SpriteInterfaceProxy::Get();
        if (VertexBatch2D* batch = proxy ? proxy->GetBatch() : nullptr) {
            const Rect& r = m_PictureRect;
            const float l = float(r.x), t = float(r.y), rr = float(r.x + r.width), b = float(r.y + r.height);
            const float corners[8] = {l, t, rr, t, rr, b, l, b};
            const float texRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            // A batch that is already open is joined and left open for whoever began it; only a
            // batch begun here is ended here.
            const bool own = !Sprite::IsBatchOpen();
            if (own)
                Sprite::BeginBatch();
            batch->AddQuad(corners, m_pPicture->GetGLTexture(), texRect, 0xFFFFFFFFu);
            if (own)
                Sprite::EndBatch();
        }
    }
    // Drawn after the picture, so that the border stays visible where the two overlap.
    if (const FrameStyle* frame = GetVeryThinBorderFrame()) {
        const float* colour = g_BarcolorBuildbg;
        if (m_bSelected && GUIResources::Get())
            colour = GUIResources::Get()->GetSelectionColour();
        frame->Draw(m_FrameRect, colour);
    }
}
