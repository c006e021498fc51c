#pragma once
// The caption strip across the top of a full strategy screen: the
// "TITLEBAR_BACKGROUND" element at its own width, tinted, and the screen's
// title in large type with a drop shadow, indented by half the bar's height.
// Screens make one from a TitleBarDesc and give it its rectangle when they lay
// themselves out. It takes no input.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <string>

struct TitleBarDesc {
    std::string m_Caption;
    // The background's tint, not the text's.
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class TitleBar : public Panel {
public:
    static constexpr int32_t kCaptionHeight = 36;

    // Copies what it needs; the description is not kept.
    explicit TitleBar(const TitleBarDesc& desc);
    ~TitleBar() override;

    void Draw() override;
    // The caption: as high as the bar, indented by half its height.
    void OnResize(const Rect& rect) override;

    TextBox& GetCaption() { return m_Caption; }
    const Sprite& GetBackground() const { return m_Background; }
    const float* GetColor() const { return m_Color; }

private:
    Sprite m_Background;
    TextBox m_Caption;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
