/*
 * Draws a fill frame with a border frame over it on one outer rectangle and works out the space
 * left inside. It only points at the frames, so they must outlive the box.
 */
#include "engine/ui/FramedBox.h"

#include "engine/ui/FrameStyle.h"

FramedBox::FramedBox(const FramedBoxDesc& desc) : m_pBorder(desc.m_pBorder), m_pFill(desc.m_pFill)
{
    for (int i = 0; i < 4; ++i) {
        m_BorderColour[i] = desc.m_BorderColour[i];
        m_FillColour[i] = desc.m_FillColour[i];
    }
    // The edges of the border frame, or of the fill frame without one.
    const FrameStyle* edges = m_pBorder ? m_pBorder : m_pFill;
    // The edge sizes are read once, here, so the frames need their pieces by now; SetRect asks the
    // frame again on each call.
    if (edges) {
        m_EdgeWidth = edges->GetVerticalEdge() ? edges->GetVerticalEdge()->GetRect()[2] : 0;
        m_EdgeHeight = edges->GetHorizontalEdge() ? edges->GetHorizontalEdge()->GetRect()[3] : 0;
    }
}

const Rect& FramedBox::SetRect(const Rect& outer)
{
    m_Outer = outer;
    m_Inner = outer;
    if (m_pBorder)
        m_pBorder->GetInnerRect(&m_Inner, outer);
    else if (m_pFill)
        m_pFill->GetInnerRect(&m_Inner, outer);
    return m_Inner;
}

void FramedBox::Draw() const
{
    if (m_pFill)
        m_pFill->Draw(m_Outer, m_FillColour);
    if (m_pBorder)
        m_pBorder->Draw(m_Outer, m_BorderColour);
}
