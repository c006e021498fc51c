#pragma once
// TextBlock: a text with a font, an alignment, a rectangle, its laid-out height
// and a scroll offset; game screens also use it to measure and draw captions.
// TextBox: a panel that shows a TextBlock word-wrapped and clipped to its
// rectangle over a background colour, with a scroll bar shown when the text is
// taller than the box.
//
// Besides the font's own measure, a block breaks its text into lines through
// the text width function (the width of a piece of text at a font height), so
// panels can place themselves in programs without a font system; a test or
// tool may install its own function.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The width in pixels of length characters of text at a font height. Without a
// function set, texts are measured with the font system's default face (0 while
// the font system is not started).
using TextWidthFunction = int32_t (*)(const char* text, size_t length, int32_t fontHeight);
void SetTextWidthFunction(TextWidthFunction function);
int32_t MeasureTextWidth(const std::string& text, int32_t fontHeight);

// TextBox style bits.
constexpr uint32_t TEXTBOX_SCROLLBAR_LEFT = 0x2;
constexpr uint32_t TEXTBOX_SHOW_SCROLLBAR = 0x4;

// A text laid out in a rectangle, also broken into lines for a width.
class TextBlock {
public:
    // The font takes the GUI resources' default description when both they
    // and the font system are there.
    TextBlock();
    virtual ~TextBlock() = default;
    TextBlock(const TextBlock&) = default;
    TextBlock& operator=(const TextBlock&) = default;
    // Called after every UpdateLayout; empty here.
    virtual void OnLayoutChanged() {}

    Font& GetFont() { return m_Font; }
    const Font& GetFont() const { return m_Font; }
    const TextAlign& GetAlignment() const { return m_Alignment; }
    void SetAlignment(const TextAlign& alignment) { m_Alignment = alignment; }
    void SetNoClip(bool noClip) { m_NoClip = noClip ? 1 : 0; }
    // Stores the rectangle and lays out again only when it differs.
    void SetRect(const Rect& rect);
    const Rect& GetRect() const { return m_Rect; }
    int32_t GetTextHeight() const { return m_TextHeight; }
    int32_t GetScrollOffset() const { return m_ScrollOffset; }
    void SetScrollOffset(int32_t offset) { m_ScrollOffset = offset; }
    // The height of the text at a width: one line when single-line, else the
    // font's wrapped height (the lines at the font height without a font).
    int32_t GetHeight(int32_t maxWidth) const;
    // Text height for the rectangle's width (0 for width 0), the lines for
    // that width, then OnLayoutChanged.
    void UpdateLayout();
    // The text moved up by the scroll offset, its bottom edge kept.
    void Draw(const float* colour) const;

    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetText() const { return m_Text; }
    // A block given a font height measures its text as lines of that height
    // (what its owner sized it by) and draws in the default face at it.
    void SetFontHeight(int32_t height);
    int32_t GetFontHeight() const { return m_FontHeight; }

    // Breaks the text at spaces so that each line fits the width; a word wider
    // than the width keeps a line of its own.
    void UpdateLayout(int32_t width);
    const std::vector<std::string>& GetLines() const { return m_Lines; }
    // The width of the widest laid-out line.
    int32_t GetWidth() const;
    // The laid-out lines times the font height.
    int32_t GetHeight() const { return static_cast<int32_t>(m_Lines.size()) * m_FontHeight; }

private:
    Font m_Font;
    TextAlign m_Alignment;
    int32_t m_NoClip = 0;
    std::string m_Text;
    Rect m_Rect;
    int32_t m_TextHeight = 0;
    int32_t m_ScrollOffset = 0;
    int32_t m_FontHeight = 14;
    bool m_bMeasureByLines = false;
    std::vector<std::string> m_Lines;
};

class TextBox : public Panel {
public:
    TextBox();
    TextBox(const std::string& text, int32_t fontHeight);
    ~TextBox() override = default;

    void Draw() override { DrawAlpha(1.0f); }
    // The scroll bar's position becomes the scroll offset; every notification
    // from below is consumed.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseWheel(const WheelEventData& data) override;
    void DrawAlpha(float alpha);

    // Laid out again at the next resize.
    void SetStyleFlags(uint32_t bits, bool on);
    uint32_t GetStyleFlags() const { return m_StyleFlags; }
    void SetBackgroundColour(const float* colour);
    void SetTextColour(const float* colour);
    ScrollBar& GetScrollBar() { return m_ScrollBar; }
    TextBlock& GetTextBlock() { return m_Block; }
    const TextBlock& GetTextBlock() const { return m_Block; }

    void SetText(const std::string& text);
    const std::string& GetText() const { return m_Block.GetText(); }
    int32_t GetFontHeight() const { return m_Block.GetFontHeight(); }
    int32_t GetLineHeight() const { return m_Block.GetFontHeight(); }
    // The text's height when wrapped to the width.
    int32_t GetPreferredHeight(int32_t width) const override;
    // Lays the text out for the panel's own width.
    void UpdateLayout();
    const TextBlock& GetBlock() const { return m_Block; }

private:
    // The block whose layout changes reach the text box.
    class Block : public TextBlock {
    public:
        explicit Block(TextBox* owner) : m_pOwner(owner) {}
        void OnLayoutChanged() override { m_pOwner->OnTextLayoutChanged(); }

    private:
        TextBox* m_pOwner;
    };
    void OnTextLayoutChanged();

    Block m_Block{this};
    uint32_t m_StyleFlags = TEXTBOX_SCROLLBAR_LEFT | TEXTBOX_SHOW_SCROLLBAR;
    float m_Background[4] = {1, 1, 1, 0};
    float m_TextColour[4] = {1, 1, 1, 1};
    ScrollBar m_ScrollBar;
    bool m_bLayoutGuard = false;
};
