/*
 * Builds the dialog's four text boxes as its own children and computes its preferred outer size
 * from text metrics and heights set from outside. Entries, heights and the shared label width must
 * be in place before the size is asked for, because nothing is cached and each call measures the
 * current values.
 */
#include "game/ui/controls/NameDialog.h"

#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"

#include <algorithm>

int32_t NameDialog::s_LabelWidth = 0;

NameDialog::NameDialog(const std::string& title, const std::string& playerName, int32_t fontHeight)
    : m_Title(title, fontHeight), m_PlayerName(playerName, fontHeight), m_ThirdLine("", fontHeight),
      m_BottomText("", fontHeight), m_FontHeight(fontHeight)
{
    for (TextBox* box : {&m_Title, &m_PlayerName, &m_ThirdLine, &m_BottomText})
        box->SetParent(this);
}

const FrameStyle& NameDialog::GetBorderFrame() const
{
    return GetThinBorderFrame();
}

int32_t NameDialog::GetPreferredWidth() const
{
    int32_t width = kMinContentWidth;
    width = std::max(width, MeasureTextWidth(m_PlayerName.GetText(), m_FontHeight) + kTextPadding);
    width = std::max(width, MeasureTextWidth(m_Title.GetText(), m_FontHeight));
    // The label column is the same for each entry, so the longest line decides; a longer title or
    // name still wins.
    for (const std::string& line : m_Entries)
        width = std::max(width, s_LabelWidth + GetPanelSeparation() + MeasureTextWidth(line, m_FontHeight) +
                                    kTextPadding);
    return GetBorderFrame().OuterWidth(width);
}

int32_t NameDialog::GetPreferredHeight(int32_t) const
{
    int32_t height = m_Title.GetLineHeight() + m_Heights.m_AfterTitle + m_PlayerName.GetLineHeight() +
                     m_Heights.m_AfterName + m_ThirdLine.GetLineHeight() + GetPanelSeparation() +
                     m_Heights.m_SliderThumb + m_Heights.m_BelowSlider;
    // With 3 entries of height 20 and a separation of 4 this adds 72; an empty list adds nothing.
    height += static_cast<int32_t>(m_Entries.size()) * (m_Heights.m_Entry + GetPanelSeparation());
    height += m_Heights.m_Bottom + m_BottomText.GetLineHeight();
    return GetBorderFrame().OuterHeight(height);
}
