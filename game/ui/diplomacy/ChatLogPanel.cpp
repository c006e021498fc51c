/*
 * Stores coloured lines, wraps them into display lines and scrolls them by pixels. Adding a line,
 * changing the font and resizing all lead to Wrap, which rebuilds m_Display from m_Lines and then
 * the visible range that Draw walks. Display lines hold indices and offsets into m_Lines, so
 * m_Lines must not change without a new Wrap. In ChatLogPanel the scroll bar's position leads:
 * UpdateScrollBar and OnNotify copy it into the view, and the view hands its wheel input to the
 * bar.
 */
#include "game/ui/diplomacy/ChatLogPanel.h"

#include "engine/ui/InputEvent.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Clamping first keeps a channel within its 8 bits when packed; 0.5 gives 127.5, which rounds to
// 128.
uint32_t Channel(float value)
{
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The channels come in as red, green, blue, alpha: {1, 0.5, 0, 1} packs to 0xFFFF8000.
uint32_t PackChatColour(const float colour[4])
{
    return Channel(colour[3]) << 24 | Channel(colour[0]) << 16 | Channel(colour[1]) << 8 | Channel(colour[2]);
}

// Undoes PackChatColour up to its 8-bit rounding: a channel of 0.5 comes back as about 0.502.
void UnpackChatColour(uint32_t packed, float outColour[4])
{
    outColour[0] = static_cast<float>((packed >> 16) & 0xFFu) / 255.0f;
    outColour[1] = static_cast<float>((packed >> 8) & 0xFFu) / 255.0f;
    outColour[2] = static_cast<float>(packed & 0xFFu) / 255.0f;
    outColour[3] = static_cast<float>((packed >> 24) & 0xFFu) / 255.0f;
}

// --- ChatTextView ---

ChatTextView::ChatTextView()
{
    LoadDefaultUIFont(m_Font);
}

int32_t ChatTextView::GetLineHeight() const
{
    // UpdateVisible divides by this, so it must not be 0.
    return std::max(1, m_Font.GetLineHeight());
}

void ChatTextView::AddLine(const float colour[4], const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    LogicalLine line;
    line.m_Colour = PackChatColour(colour);
    // Cut after trimming, so outer blanks do not count towards the limit. A blank line is stored
    // as empty text: it takes a place in m_Lines but yields no display line.
    line.m_Text = text.substr(first, std::min(last - first, kMaxLineLength));
    while (m_Lines.size() >= kMaxLines)
        m_Lines.pop_front();
    m_Lines.push_back(std::move(line));
    // Dropping the oldest line shifts the index of the others, so everything is wrapped again and
    // not just the new line.
    Wrap();
}

void ChatTextView::SetFont(const Font& font)
{
    m_Font = font;
    Wrap();
}

int32_t ChatTextView::TextWidth(const std::string& text, size_t start, size_t end) const
{
    if (end <= start)
        return 0;
    return m_Font.MeasureWidth(text.c_str() + start, static_cast<int>(end - start), false);
}

void ChatTextView::Wrap()
{
    m_Display.clear();
    const int32_t width = GetRect().width;
    for (size_t index = 0; index < m_Lines.size(); ++index) {
        const std::string& text = m_Lines[index].m_Text;
        size_t pos = 0;
        while (pos < text.size()) {
            // White space at the start of a display line is skipped.
            while (pos < text.size() && text[pos] != '\n' && IsBlank(text[pos]))
                ++pos;
            // A line break met here adds no display line, so empty lines vanish: "a\n\nb" gives
            // just "a" and "b".
            if (pos < text.size() && text[pos] == '\n') {
                ++pos;
                continue;
            }
            if (pos >= text.size())
                break;
            // Words are added while the line still fits; the first always goes.
            size_t end = pos;
            size_t fit = pos;
            while (end < text.size() && text[end] != '\n') {
                size_t wordEnd = end;
                // Blanks are measured together with the word after them, so a word that does not
                // fit leaves its blanks to be skipped on the next display line.
                while (wordEnd < text.size() && IsBlank(text[wordEnd]) && text[wordEnd] != '\n')
                    ++wordEnd;
                while (wordEnd < text.size() && !IsBlank(text[wordEnd]))
                    ++wordEnd;
                // fit > pos holds once a word is taken, so a word wider than the view still gets a
                // line and the loop moves on. With width 0 only line breaks split the text.
                if (fit > pos && width > 0 && TextWidth(text, pos, wordEnd) > width)
                    break;
                fit = wordEnd;
                end = wordEnd;
            }
            // "aa bb cc" in a width that fits just "aa bb" gives the offsets 0 to 5, then 6 to 8.
            m_Display.push_back(DisplayLine{m_Lines[index].m_Colour, index, pos, fit});
            pos = fit;
            if (pos < text.size() && text[pos] == '\n')
                ++pos;
        }
    }
    const int32_t lh = GetLineHeight();
    // The furthest scroll puts the last line at the top: 10 lines of 16 give 144. The signed cast
    // lets an empty log give a negative value, which becomes 0.
    m_MaxScroll = std::max(0, lh * (static_cast<int32_t>(m_Display.size()) - 1));
    m_Scroll = std::clamp(m_Scroll, 0, m_MaxScroll);
    UpdateVisible();
}

void ChatTextView::UpdateVisible()
{
    const int32_t lh = GetLineHeight();
    m_First = m_Scroll / lh;
    m_Last = std::min(static_cast<int32_t>(m_Display.size()), (m_Scroll + GetRect().height + lh) / lh);
    m_FirstOffset = -(m_Scroll % lh);
}

void ChatTextView::SetScrollPosition(int32_t position)
{
    m_Scroll = std::clamp(position, 0, m_MaxScroll);
    UpdateVisible();
}

std::string ChatTextView::GetDisplayText(size_t index) const
{
    if (index >= m_Display.size())
        return std::string();
    const DisplayLine& line = m_Display[index];
    return m_Lines[line.m_Line].m_Text.substr(line.m_Start, line.m_End - line.m_Start);
}

void ChatTextView::Draw()
{
    const Rect& r = GetRect();
    const int32_t lh = GetLineHeight();
    int32_t y = r.y + m_FirstOffset;
    for (int32_t i = m_First; i < m_Last; ++i) {
        float colour[4];
        UnpackChatColour(m_Display[static_cast<size_t>(i)].m_Colour, colour);
        const std::string text = GetDisplayText(static_cast<size_t>(i));
        m_Font.DrawText(text.c_str(), Rect{r.x, y, r.width, lh}, nullptr, colour, false);
        y += lh;
    }
}

void ChatTextView::OnResize(const Rect& /*rect*/)
{
    Wrap();
}

bool ChatTextView::OnMouseWheel(const WheelEventData& data)
{
    if (m_pScrollBar)
        return m_pScrollBar->OnMouseWheel(data);
    return true;
}

// --- ChatLogPanel ---

ChatLogPanel::ChatLogPanel()
{
    m_View.SetScrollBar(&m_ScrollBar);
    m_View.SetParent(this);
    m_ScrollBar.SetParent(this);
    m_ScrollBar.SetLineStep(2 * m_View.GetLineHeight());
}

ChatLogPanel::~ChatLogPanel()
{
    m_ScrollBar.SetParent(nullptr);
    m_View.SetParent(nullptr);
}

void ChatLogPanel::UpdateScrollBar()
{
    // Must be read before the page and range change, since the new range moves the end away.
    const bool atEnd = m_ScrollBar.GetPosition() >= m_ScrollBar.GetMaxPosition();
    // One line less than the view, to match the range: with 10 lines of 16 in a height of 80, 144
    // less the page of 64 is 80, where the last line ends at the bottom edge.
    m_ScrollBar.SetPageSize(std::max(0, m_View.GetRect().height - m_View.GetLineHeight()));
    m_ScrollBar.SetRange(0, m_View.GetMaxScroll());
    if (atEnd)
        m_ScrollBar.SetPosition(m_ScrollBar.GetMaxPosition());
    m_View.SetScrollPosition(m_ScrollBar.GetPosition());
}

void ChatLogPanel::AddColoredLine(const float colour[4], const std::string& text)
{
    m_View.AddLine(colour, text);
    UpdateScrollBar();
}

void ChatLogPanel::SetFont(const Font& font)
{
    m_View.SetFont(font);
    // The step is derived from the line height, so it has to follow the font.
    m_ScrollBar.SetLineStep(2 * m_View.GetLineHeight());
    UpdateScrollBar();
}

bool ChatLogPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_ScrollBar && data) {
        m_View.SetScrollPosition(static_cast<const ScrollBarNotification*>(data)->m_Position);
        return true;
    }
    return false;
}

void ChatLogPanel::OnResize(const Rect& rect)
{
    // A panel narrower than the bar gives it the whole width, so the view's width becomes 0 and
    // not negative.
    const int32_t bar = std::min(kScrollBarWidth, rect.width);
    m_ScrollBar.SetRect(Rect{rect.x + rect.width - bar, rect.y, bar, rect.height});
    m_View.SetRect(Rect{rect.x, rect.y, rect.width - bar, rect.height});
    // Runs after the view has its new rect, because the page comes from its height and the range
    // from its wrapping.
    UpdateScrollBar();
}
