#pragma once
// Two passive text widgets of the strategy panels, both mouse-transparent.
// TextLabel: a caption and a value on one line ("Income" and "-35"); the value
// takes the colour of the sign its owner gives: the shared pulsing balance
// colours for negative and positive values, the caption colour for zero. The
// label keeps a pointer to the current colour, so the value follows the pulse
// without a new layout. TwoColumnLabel: a left-aligned and a right-aligned
// text in one rectangle, each in its own colour.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>

class TextLabel : public Panel {
public:
    TextLabel();
    ~TextLabel() override;

    // Lays out again when dirty, then draws the caption and the value.
    void Draw() override;
    // Only marks the layout dirty.
    void OnResize(const Rect& rect) override;

    void SetCaption(const std::string& caption);
    void SetValue(const std::string& value);
    // Only the sign counts.
    void SetValueSign(float sign);
    void SetFormat(const TextAlign& format);
    // Another font for caption and value (a card that shrinks its rows).
    void SetFont(const Font& font);
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    // The layout step: the caption and value rectangles and the value colour.
    void UpdateLayout();

    const std::string& GetCaption() const { return m_Caption; }
    const std::string& GetValue() const { return m_Value; }
    const Rect& GetCaptionRect() const { return m_CaptionRect; }
    const Rect& GetValueRect() const { return m_ValueRect; }
    const float* GetValueColor() const { return m_pValueColor; }
    const TextAlign& GetFormat() const { return m_Format; }
    bool IsLayoutDirty() const { return m_bLayoutDirty; }
    const Font& GetFont() const { return m_Font; }
    float GetValueSign() const { return m_ValueSign; }
    // The pixel width of a text in the label's font.
    int32_t TextWidth(const std::string& text) const;

    float m_Alpha = 1.0f;
    std::string m_Caption;
    std::string m_Value;
    float m_ValueSign = 0.0f;

private:
    Font m_Font;
    TextAlign m_Format;
    bool m_bLayoutDirty = true;
    const float* m_pValueColor = nullptr;
    Rect m_CaptionRect;
    Rect m_ValueRect;
};

class TwoColumnLabel : public Panel {
public:
    TwoColumnLabel();
    ~TwoColumnLabel() override = default;

    void Draw() override;

    Font m_Font;
    std::string m_LeftText;
    float m_LeftColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_RightText;
    float m_RightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Loads the default UI font into the font (the GUI resources' description),
// when the GUI resources and the font system are there.
void LoadDefaultUIFont(Font& font);
// Gives the text box the font of the description (measured by lines of its
// height while the font system is not there) and lays its text out again.
class TextBox;
void LoadTextBoxFont(TextBox& box, const FontDesc& desc);
// The default UI font's description with another height and style bits.
FontDesc DefaultUIFontDesc(int32_t height, uint8_t style = 0);
// The height of the default UI font.
int32_t DefaultUIFontHeight();
// The pixel width of a text in the font, or by the measuring function at the
// font's height while the font is not loaded.
int32_t FontTextWidth(const Font& font, const std::string& text);
