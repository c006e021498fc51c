/*
 * Draws the chosen game's title, slot cards and description from a GameDetailsPanel it merely
 * points at. Draw and GetCardRects both go through Layout, which rebuilds the rectangles when the
 * slot count or layout revision differs from the one last laid out. SetDetails and OnResize reset
 * the stored count, so the next Layout starts again from the current panel rectangle.
 */
#include "game/ui/controls/GameDetailsView.h"

#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/GameBrowserPanel.h"

#include <algorithm>

GameDetailsView::GameDetailsView()
{
    FontDesc desc = GetDefaultFontDesc();
    desc.m_Height = kTitleFontHeight;
    m_TitleFont.Load(desc);
    SetResizeNotify(true);
}

void GameDetailsView::SetDetails(const GameDetailsPanel* details)
{
    m_pDetails = details;
    // -1 matches no real slot count, so the next Layout cannot return early, even when the new
    // page has the same count and revision as the old one.
    m_LaidOutCount = -1;
}

void GameDetailsView::OnResize(const Rect&)
{
    m_LaidOutCount = -1;
}

const std::vector<Rect>& GameDetailsView::GetCardRects()
{
    Layout();
    return m_Cards;
}

void GameDetailsView::Layout()
{
    const int32_t count = m_pDetails ? m_pDetails->GetSlotCount() : 0;
    const uint32_t revision = m_pDetails ? m_pDetails->GetLayoutRevision() : 0;
    if (count == m_LaidOutCount && revision == m_LaidOutRevision)
        return;
    m_LaidOutCount = count;
    m_LaidOutRevision = revision;
    const Rect& rect = GetRect();
    const int32_t s = GetPanelSeparation();
    m_TitleRect = Rect{rect.x + s, rect.y + s, std::max(0, rect.width - 2 * s), kTitleFontHeight};
    // Four cards need five gaps, counting both sides: a view 420 wide with a separation of 4 gives
    // (420 - 20) / 4 = 100. A view too narrow gives 0, not a negative width.
    const int32_t cardWidth = std::max(0, (rect.width - (kCardsPerRow + 1) * s) / kCardsPerRow);
    const int32_t cardsTop = m_TitleRect.y + m_TitleRect.height + s;
    m_Cards.clear();
    for (int32_t i = 0; i < count; ++i)
        m_Cards.push_back(Rect{rect.x + s + (i % kCardsPerRow) * (cardWidth + s),
                               cardsTop + (i / kCardsPerRow) * (kCardHeight + s), cardWidth, kCardHeight});
    // Rounds up so that a part-filled row still pushes the text down: 5 slots give (5 + 3) / 4 = 2
    // rows, 0 slots give 0.
    const int32_t rows = (count + kCardsPerRow - 1) / kCardsPerRow;
    const int32_t textTop = cardsTop + rows * (kCardHeight + s);
    m_TextRect = Rect{rect.x + s, textTop, std::max(0, rect.width - 2 * s),
                      std::max(0, rect.y + rect.height - s - textTop)};
}

void GameDetailsView::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!m_pDetails || m_pDetails->m_bHidden || !resources)
        return;
    Layout();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float panel[4] = {0.0f, 0.0f, 0.0f, 0.7f};
    GetThinBorderFillFrame(0).Draw(GetRect(), panel);
    const TextAlign leftMiddle(0, 1);
    m_TitleFont.DrawText(m_pDetails->m_Title.c_str(), m_TitleRect, &leftMiddle, white, false);
    const Font& font = resources->GetDefaultFont();
    for (int32_t i = 0; i < static_cast<int32_t>(m_Cards.size()); ++i) {
        const GameDetailsSlot* slot = m_pDetails->GetSlot(i);
        if (!slot)
            continue;
        const Rect& card = m_Cards[static_cast<size_t>(i)];
        const SlotSummary& summary = slot->m_Summary;
        const float dim = summary.m_bOpen || summary.m_bClosed ? 0.35f : 1.0f;
        const float tint[4] = {summary.m_Color[0] * dim, summary.m_Color[1] * dim, summary.m_Color[2] * dim,
                               1.0f};
        GetThinBorderFillFrame(0).Draw(card, tint);
        const int32_t side = std::max(0, card.height - 8);
        const Rect icon{card.x + card.width - side - 4, card.y + 4, side, side};
        if (slot->GetAIFlag() && !slot->GetIcon().IsEmpty())
            slot->GetIcon().Draw(icon, white, 0);
        // The name starts 6 in and ends 2 short of the icon square, which is kept free even when
        // no marker is drawn.
        const Rect name{card.x + 6, card.y, std::max(0, icon.x - card.x - 8), card.height};
        font.DrawText(summary.m_Name.c_str(), name, &leftMiddle, white, false);
    }
    const TextAlign lines(0, 0, TextAlign::FLAG_MULTILINE);
    font.DrawText(m_pDetails->m_Text.c_str(), m_TextRect, &lines, white, false);
}
