#pragma once
// A panel that shows a text at one font height, wrapped to its width. Glyphs
// are drawn by the font renderer once it exists; until then the text box lays
// its text out so that the panels around it can place themselves.
//
// The width of a piece of text comes from the text width function the font
// renderer installs. Without one every piece measures 0 wide, so a text breaks
// only at its own line ends.
#include "engine/ui/Panel.h"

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

// A text broken into lines for a width.
class TextBlock {
public:
    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetText() const { return m_Text; }
    void SetFontHeight(int32_t height) { m_FontHeight = height; }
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
    std::string m_Text;
    int32_t m_FontHeight = 14;
    std::vector<std::string> m_Lines;
};

class TextBox : public Panel {
public:
    TextBox(const std::string& text, int32_t fontHeight);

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
    TextBlock m_Block;
};
