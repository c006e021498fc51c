#pragma once
// A plain scrolling log of coloured chat lines. ChatTextView keeps up to 200
// lines (each trimmed and cut at 1023 characters), wraps them at word
// boundaries to its width and draws the visible ones; ChatLogPanel pairs it
// with a scroll bar that follows new lines only while it stood at its end.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// 0xAARRGGBB of four channels in 0..1 (clamped, rounded).
uint32_t PackChatColour(const float colour[4]);
void UnpackChatColour(uint32_t packed, float outColour[4]);

class ChatTextView : public Panel {
public:
    static constexpr size_t kMaxLines = 200;
    static constexpr size_t kMaxLineLength = 1023;

    struct LogicalLine {
        uint32_t m_Colour = 0xFFFFFFFFu;
        std::string m_Text;
    };
    struct DisplayLine {
        uint32_t m_Colour = 0xFFFFFFFFu;
        size_t m_Line = 0;  // the logical line
        size_t m_Start = 0; // offsets of the text in the logical line
        size_t m_End = 0;
    };

    ChatTextView();
    void AddLine(const float colour[4], const std::string& text);
    void SetFont(const Font& font);
    const Font& GetFont() const { return m_Font; }
    // The font's line height, at least 1.
    int32_t GetLineHeight() const;
    void SetScrollPosition(int32_t position);
    int32_t GetScrollPosition() const { return m_Scroll; }
    int32_t GetMaxScroll() const { return m_MaxScroll; }
    void SetScrollBar(ScrollBar* bar) { m_pScrollBar = bar; }

    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnMouseWheel(const WheelEventData& data) override;

    const std::deque<LogicalLine>& GetLines() const { return m_Lines; }
    const std::vector<DisplayLine>& GetDisplayLines() const { return m_Display; }
    std::string GetDisplayText(size_t index) const;
    int32_t GetFirstVisible() const { return m_First; }
    int32_t GetLastVisible() const { return m_Last; }

private:
    void Wrap();
    void UpdateVisible();
    int32_t TextWidth(const std::string& text, size_t start, size_t end) const;

    Font m_Font;
    std::deque<LogicalLine> m_Lines;
    std::vector<DisplayLine> m_Display;
    int32_t m_Scroll = 0;
    int32_t m_MaxScroll = 0;
    int32_t m_First = 0;
    int32_t m_Last = 0;
    int32_t m_FirstOffset = 0;
    ScrollBar* m_pScrollBar = nullptr;
};

class ChatLogPanel : public Panel {
public:
    static constexpr int32_t kScrollBarWidth = 16;

    ChatLogPanel();
    ~ChatLogPanel() override;

    void AddColoredLine(const float colour[4], const std::string& text);
    void SetFont(const Font& font);
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    ChatTextView& GetView() { return m_View; }
    ScrollBar& GetScrollBar() { return m_ScrollBar; }

private:
    // Range and page from the view; at the end before, at the end after.
    void UpdateScrollBar();

    ChatTextView m_View;
    ScrollBar m_ScrollBar;
};
