#pragma once
// The base of the push buttons: a caption drawn in the GUI resources' default
// font (centred, single line), a tooltip, the click sound and the click
// notification {code 0} to the ancestors, and the rollover sound. The concrete
// buttons differ in how they draw (DrawAlpha) and measure themselves.
#include "engine/render/Font.h"
#include "engine/ui/Control.h"

#include <cstdint>
#include <string>

// Button style bits (ImageButton and TextButton read them).
constexpr uint32_t BUTTON_STYLE_STRETCH = 0x01;
constexpr uint32_t BUTTON_STYLE_CENTER_H = 0x02;
constexpr uint32_t BUTTON_STYLE_CENTER_V = 0x04;
constexpr uint32_t BUTTON_STYLE_KEEP_ASPECT = 0x08;

// The notification a button or check box sends its ancestors on a click.
struct ControlNotification {
    int32_t m_Code = 0;
};
constexpr int32_t CONTROL_NOTIFY_CLICKED = 0;

class Button : public Control {
public:
    ~Button() override = default;

    void Draw() override { DrawAlpha(1.0f); }
    // Answers a tooltip request when the tooltip text is not empty.
    bool OnEvent(const InputEvent& event) override;
    // Plays "UI_BUTTON_CLICK", then notifies the ancestors with {0}.
    void OnClick(int32_t x, int32_t y, bool isDouble) override;
    // "UI_BUTTON_ROLLOVER" on becoming mouse-over.
    void OnStateChanged() override;
    // Draws with every colour's alpha multiplied by alpha.
    virtual void DrawAlpha(float alpha) {}
    virtual int32_t GetPreferredHeight() const = 0;
    virtual int32_t GetPreferredWidth() const = 0;
    // The panel's question: a button's height does not depend on the width.
    int32_t GetPreferredHeight(int32_t /*width*/) const final { return GetPreferredHeight(); }

    const std::string& GetCaption() const { return m_Caption; }
    void SetCaption(const std::string& caption) { m_Caption = caption; }
    const std::string& GetTooltip() const { return m_Tooltip; }
    void SetTooltip(const std::string& tooltip) { m_Tooltip = tooltip; }
    Font& GetFont() { return m_Font; }
    const Font& GetFont() const { return m_Font; }
    const TextAlign& GetTextFormat() const { return m_TextFormat; }

protected:
    Button();

    // The caption in the format, colour faded by alpha, not clipped.
    void DrawCaption(const Rect& rect, const TextAlign& format, const float* colour, float alpha) const;

private:
    Font m_Font;
    std::string m_Caption;
    TextAlign m_TextFormat{1, 1};
    std::string m_Tooltip;
};

// The font of buttons and check boxes: the GUI resources' default font, when
// both the resources and the font system are there (headless runs have none).
void LoadDefaultControlFont(Font& font);
