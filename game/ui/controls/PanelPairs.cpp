/*
 * Places two parts beside each other, or one child in a centred column, by computing rectangles
 * and passing them to SetRect. A labelled field lays itself out again whenever its label or field
 * changes, while a framed pair places its parts on a resize and leaves their sizes alone. Neither
 * class deletes the parts it is given.
 */
#include "game/ui/controls/PanelPairs.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIMetrics.h"

#include <algorithm>

LabeledField::LabeledField(const std::string& label, int32_t fontHeight) : m_Label(label, fontHeight)
{
    TextAlign format(0, 1);
    m_Label.GetTextBlock().SetAlignment(format);
    m_Label.SetParent(this);
    SetResizeNotify(true);
}

void LabeledField::SetLabel(const std::string& label)
{
    m_Label.SetText(label);
    // A new text can change the label's width and with it the field's left edge, so both are
    // placed again.
    OnResize(GetRect());
}

void LabeledField::SetField(Panel* field)
{
    // The old field is released only while this panel is still its parent; one that has since
    // moved elsewhere stays there.
    if (m_pField && m_pField->GetParent() == this)
        m_pField->SetParent(nullptr);
    m_pField = field;
    if (m_pField)
        m_pField->SetParent(this);
    OnResize(GetRect());
}

void LabeledField::OnResize(const Rect& rect)
{
    const int32_t labelWidth = std::max(0, MeasureTextWidth(m_Label.GetText(), m_Label.GetFontHeight()));
    m_Label.SetRect(Rect{rect.x, rect.y, std::min(labelWidth, rect.width), rect.height});
    m_Label.UpdateLayout();
    if (!m_pField)
        return;
    // The full text width counts here, though the label's box is cut to the panel. With a text 80
    // wide at x 0, a panel 200 wide gives the field 110 pixels from x 90; a panel 60 wide gives it
    // 0.
    const int32_t fieldX = rect.x + labelWidth + kFieldGap;
    m_pField->SetRect(Rect{fieldX, rect.y, std::max(0, rect.x + rect.width - fieldX), rect.height});
}

void FramedPair::SetParts(Panel* first, Panel* second)
{
    m_pFirst = first;
    m_pSecond = second;
    for (Panel* part : {first, second})
        if (part)
            part->SetParent(this);
}

int32_t FramedPair::GetPreferredWidth() const
{
    const int32_t first = m_pFirst ? m_pFirst->GetRect().width : 0;
    const int32_t second = m_pSecond ? m_pSecond->GetRect().width : 0;
    return m_Frame.OuterWidth(first + second + 2 * g_BrimTextMargin);
}

int32_t FramedPair::GetPreferredHeight(int32_t) const
{
    return m_Frame.OuterHeight(m_pFirst ? m_pFirst->GetRect().height : 0);
}

void FramedPair::SetColour(const float* colour)
{
    std::copy(colour, colour + 4, m_Colour);
}

void FramedPair::OnResize(const Rect& rect)
{
    Rect inner;
    m_Frame.GetInnerRect(&inner, rect);
    if (m_pFirst) {
        const Rect& own = m_pFirst->GetRect();
        m_pFirst->SetRect(Rect{inner.x + g_BrimTextMargin, inner.y + (inner.height - own.height) / 2,
                               own.width, own.height});
    }
    if (m_pSecond) {
        const Rect& own = m_pSecond->GetRect();
        // Right-aligned by its own width: with inner x 10 and width 300, a margin of 5 and a part
        // 40 wide, x is 265.
        m_pSecond->SetRect(Rect{inner.x + inner.width - g_BrimTextMargin - own.width,
                                inner.y + (inner.height - own.height) / 2, own.width, own.height});
    }
}

void FramedPair::Draw()
{
    m_Frame.Draw(GetRect(), m_Colour);
}

void CentredChild600(Panel& panel, const Rect& contentArea)
{
    if (panel.GetChildren().empty())
        return;
    panel.GetChildren().front()->SetRect(
        LayoutCentredColumn(contentArea, kCentredChildWidth, GetPanelSeparation()));
}
