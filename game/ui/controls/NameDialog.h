#pragma once
// The naming dialog of the strategy screens (naming an empire, a fleet or a
// system for the local player): a title, the player's name line, a third
// text line, a slider, a list of labelled entries and a bottom text, inside
// the thin border frame. This class fixes its preferred size; the screens
// that open it fill its texts and heights.
#include "engine/ui/Dialog.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>
#include <vector>

class FrameStyle;

class NameDialog : public Dialog {
public:
    static constexpr int32_t kMinContentWidth = 300;
    static constexpr int32_t kTextPadding = 20;

    // The heights the screens give the dialog, in pixels.
    struct Heights {
        int32_t m_AfterTitle = 0;
        int32_t m_AfterName = 0;
        int32_t m_SliderThumb = 0;
        int32_t m_BelowSlider = 0;
        int32_t m_Entry = 0;
        int32_t m_Bottom = 0;
    };

    NameDialog(const std::string& title, const std::string& playerName, int32_t fontHeight);

    // The frame's outer width for the widest of 300, the player's name + 20,
    // the title, and each entry's shared label width + PANEL_SEPARATION + its
    // line + 20.
    int32_t GetPreferredWidth() const;
    // The frame's outer height for the title, name and third lines, the two
    // heights after the first two, PANEL_SEPARATION, the slider's thumb, the
    // height below it, every entry's height + PANEL_SEPARATION, the bottom
    // height and the bottom text's line.
    int32_t GetPreferredHeight(int32_t width) const override;

    void SetHeights(const Heights& heights) { m_Heights = heights; }
    void SetEntries(const std::vector<std::string>& lines) { m_Entries = lines; }
    // Shared by every naming dialog: the width of the entries' label column.
    static void SetLabelWidth(int32_t width) { s_LabelWidth = width; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetPlayerName() { return m_PlayerName; }
    TextBox& GetThirdLine() { return m_ThirdLine; }
    TextBox& GetBottomText() { return m_BottomText; }
    const FrameStyle& GetBorderFrame() const;

private:
    TextBox m_Title;
    TextBox m_PlayerName;
    TextBox m_ThirdLine;
    TextBox m_BottomText;
    Heights m_Heights;
    std::vector<std::string> m_Entries;
    int32_t m_FontHeight;

    static int32_t s_LabelWidth;
};
