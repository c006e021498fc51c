#pragma once
// The text of an edit box with its font, colour, style word and line layout.
// The edit box embeds one; other code reads what was typed with GetText.
#include "engine/render/Font.h"
#include "engine/ui/RectHelpers.h"

#include <cstdint>
#include <string>
#include <vector>

// Style bits of an edit box (kept in its text's style word).
constexpr uint32_t EDIT_MULTILINE = 0x004;
constexpr uint32_t EDIT_SUBMIT = 0x008;
constexpr uint32_t EDIT_FILE_NAME = 0x010;
constexpr uint32_t EDIT_DIGITS = 0x020;
constexpr uint32_t EDIT_LETTERS = 0x040;
constexpr uint32_t EDIT_LETTERS_UNDERSCORE = 0x080;
constexpr uint32_t EDIT_LETTERS_DIGITS = 0x100;
constexpr uint32_t EDIT_LETTERS_DIGITS_UNDERSCORE = 0x200;
// Draws every character as '*' and keeps the text off the clipboard.
constexpr uint32_t EDIT_PASSWORD = 0x400;

class EditText {
public:
    // One laid-out line: characters [m_First, m_End) and its width in pixels.
    struct Line {
        int32_t m_First = 0;
        int32_t m_End = 0;
        int32_t m_Width = 0;
    };
    struct LineBox {
        int32_t m_Top = 0;
        int32_t m_Height = 0;
    };

    // Loads the GUI resources' default font (none when they do not exist).
    explicit EditText(uint32_t style);
    virtual ~EditText() = default;
    EditText(const EditText&) = delete;
    EditText& operator=(const EditText&) = delete;

    const std::string& GetText() const { return m_Text; }
    // Replaces the text and lays it out.
    void SetText(const std::string& text);
    const Rect& GetRect() const { return m_Rect; }
    // Stores the rectangle and lays the text out when it changed.
    void SetRect(const Rect& rect);
    uint32_t GetStyle() const { return m_Style; }
    bool HasStyle(uint32_t bits) const { return (m_Style & bits) != 0; }
    void SetStyle(uint32_t bits, bool on);
    // Loads the font's description with the italic bit cleared; lays out again.
    void SetFont(const Font& font);
    const Font& GetFont() const { return m_Font; }
    const float* GetColour() const { return m_Colour; }
    void SetColour(const float colour[4]);
    int32_t GetScrollOffset() const { return m_ScrollOffset; }
    void SetScrollOffset(int32_t offset) { m_ScrollOffset = offset; }

    const std::vector<Line>& GetLines() const { return m_Lines; }
    const std::vector<LineBox>& GetLineBoxes() const { return m_LineBoxes; }
    int32_t GetTotalHeight() const { return m_TotalHeight; }

    // Breaks the text into lines for the rectangle's width, then OnLayoutChanged.
    void Layout();
    // Draws text (the owner's copy, perhaps with a caret in it) into the rectangle.
    void DrawCopy(const std::string& text) const;

protected:
    // Called at the end of every layout.
    virtual void OnLayoutChanged() {}

private:
    Font m_Font;
    std::string m_Text;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_Style = 0;
    std::vector<Line> m_Lines;
    std::vector<LineBox> m_LineBoxes;
    Rect m_Rect;
    int32_t m_TotalHeight = 0;
    int32_t m_ScrollOffset = 0;
};
