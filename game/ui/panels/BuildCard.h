#pragma once
// A picture card of something that can be built: the picture (128 x 64), a
// title two lines high, a content text and a close button, in a frame drawn
// in BARCOLOR_BUILDBG, or in BRIM_DEFAULT_COLOR while selected. A click on
// the close button goes on to the parent; the card keeps every other notice.
// It listens to the draw device so that its owner can give it its picture
// again after a reset.
#include "engine/core/Math.h"
#include "engine/render/DeviceClient.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class Texture;

class BuildCard : public Panel, public IDeviceClient {
public:
    static constexpr int32_t kPictureWidth = 128;
    static constexpr int32_t kPictureHeight = 64;

    BuildCard();
    ~BuildCard() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnLostDevice() override { m_pPicture = nullptr; }
    bool OnResetDevice() override { return true; }

    // Not owned; the owner keeps it alive while the card shows it.
    void SetPicture(const Texture* picture) { m_pPicture = picture; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetContent() { return m_Content; }
    ImageButton& GetCloseButton() { return m_Close; }
    const Rect& GetPictureRect() const { return m_PictureRect; }
    const Rect& GetFrameRect() const { return m_FrameRect; }

private:
    const Texture* m_pPicture = nullptr;
    TextBox m_Title;
    TextBox m_Content;
    ImageButton m_Close;
    Rect m_FrameRect;
    Rect m_PictureRect;
    bool m_bSelected = false;
    bool m_bRegistered = false;
};
