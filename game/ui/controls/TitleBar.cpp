#include "game/ui/controls/TitleBar.h"

#include "engine/render/SpriteTable.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

TitleBar::TitleBar(const TitleBarDesc& desc)
{
    m_Background.LoadFromTable(SpriteTable::Get("TITLEBAR_BACKGROUND"));
    m_Caption.SetParent(this);
    m_Caption.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    LoadTextBoxFont(m_Caption, DefaultUIFontDesc(kCaptionHeight, FONT_STYLE_SHADOW));
    m_Caption.SetText(desc.m_Caption);
    m_Caption.UpdateLayout();
    // A long caption is clipped on its one line, never scrolled.
    m_Caption.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    std::copy(desc.m_Color, desc.m_Color + 4, m_Color);
}

TitleBar::~TitleBar()
{
    m_Caption.SetParent(nullptr);
}

void TitleBar::OnResize(const Rect& rect)
{
    m_Caption.SetRect(Rect{rect.x + rect.height / 2, rect.y, rect.width - rect.height / 2, rect.height});
}

void TitleBar::Draw()
{
    // The element keeps its own width: a wider screen shows it at the left only.
    const Rect& r = GetRect();
    DrawSpritePart(m_Background, Rect{r.x, r.y, m_Background.GetRect()[2], r.height}, m_Color, 0);
}
