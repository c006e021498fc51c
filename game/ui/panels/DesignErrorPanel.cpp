/*
 * Draws a bordered, filled box around a text line chosen from a design's validation result.
 * SetDesign changes only the text, OnResize places it and Draw paints the frame behind it.
 */
#include "game/ui/panels/DesignErrorPanel.h"

#include "engine/ui/FrameStyle.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

DesignErrorPanel::DesignErrorPanel(const float* borderColour, const float* fillColour)
{
    // Each colour is read as four floats; null keeps the default, a white border or a black fill.
    if (borderColour)
        std::copy(borderColour, borderColour + 4, m_Border);
    if (fillColour)
        std::copy(fillColour, fillColour + 4, m_Fill);
    m_Text.SetParent(this);
    m_Text.GetTextBlock().SetAlignment(TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Text.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    LoadTextBoxFont(m_Text, DefaultUIFontDesc(kFontHeight));
}

DesignErrorPanel::~DesignErrorPanel()
{
    // m_Text is destroyed after this body, so it is detached while the panel still exists.
    m_Text.SetParent(nullptr);
}

std::string DesignErrorPanel::ErrorText(int32_t validation)
{
    switch (validation) {
    case VR_EXCLUDEDSECTION:
        return g_strDesignerrMismatchedSections;
    case VR_AIDISABLED:
        return g_strDesignerrAidisabled;
    // Every other result lands here, so the caller decides whether an error is due.
    default:
        return g_strDesignerrNoshipstats;
    }
}

void DesignErrorPanel::SetDesign(const ShipDesign* design)
{
    m_Text.SetText(design ? ErrorText(design->Validate()) : std::string());
}

void DesignErrorPanel::OnResize(const Rect& rect)
{
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    m_Text.SetRect(inner);
}

void DesignErrorPanel::Draw()
{
    const Rect& r = GetRect();
    // The fill goes first so that the border stays visible over it.
    GetThinBorderFillFrame(0).Draw(r, m_Fill);
    GetThinBorderFrame().Draw(r, m_Border);
}
