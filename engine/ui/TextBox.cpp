#include "engine/ui/TextBox.h"

#include "engine/render/Font.h"

#include <algorithm>

namespace {
TextWidthFunction s_TextWidth = nullptr;
}

void SetTextWidthFunction(TextWidthFunction function)
{
    s_TextWidth = function;
}

int32_t MeasureTextWidth(const std::string& text, int32_t fontHeight)
{
    // Without a hook of its own the text is measured with the default face.
    return s_TextWidth ? s_TextWidth(text.c_str(), text.size(), fontHeight)
                       : MeasureTextWithDefaultFace(text.c_str(), text.size(), fontHeight);
}

int32_t TextBlock::GetWidth() const
{
    int32_t widest = 0;
    for (const std::string& line : m_Lines)
        widest = std::max(widest, MeasureTextWidth(line, m_FontHeight));
    return widest;
}

void TextBlock::UpdateLayout(int32_t width)
{
    m_Lines.clear();
    size_t start = 0;
    while (start <= m_Text.size()) {
        size_t end = m_Text.find('\n', start);
        if (end == std::string::npos)
            end = m_Text.size();
        std::string paragraph = m_Text.substr(start, end - start);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', pos);
            if (wordEnd == std::string::npos)
                wordEnd = paragraph.size();
            std::string word = paragraph.substr(pos, wordEnd - pos);
            std::string joined = line.empty() ? word : line + " " + word;
            if (!line.empty() && MeasureTextWidth(joined, m_FontHeight) > width) {
                m_Lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            pos = wordEnd + 1;
        }
        m_Lines.push_back(line);
        start = end + 1;
    }
    // An empty text takes no room.
    if (m_Text.empty())
        m_Lines.clear();
}

TextBox::TextBox(const std::string& text, int32_t fontHeight)
{
    m_Block.SetText(text);
    m_Block.SetFontHeight(fontHeight);
}

void TextBox::SetText(const std::string& text)
{
    m_Block.SetText(text);
    UpdateLayout();
}

int32_t TextBox::GetPreferredHeight(int32_t width) const
{
    TextBlock block = m_Block;
    block.UpdateLayout(width);
    return std::max(0, block.GetHeight());
}

void TextBox::UpdateLayout()
{
    m_Block.UpdateLayout(GetRect().width);
}
