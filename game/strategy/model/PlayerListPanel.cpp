/*
 * Turns a click on a list row into a call of the selection handler, and places the header, list
 * and buttons inside the panel's rectangle. Rows are kept as player ids and looked up at the
 * click, so no player pointer is held between events. Layout works from the current rectangle and
 * has to run again when that changes.
 */
#include "game/strategy/model/PlayerListPanel.h"

#include "engine/ui/UIMetrics.h"

#include <algorithm>

// The lookup is kept by reference and must outlive the panel.
PlayerListPanel::PlayerListPanel(const IStrategyPlayerLookup& players, const std::string& header,
                                 const std::string& firstButton, const std::string& secondButton)
    : m_Players(players), m_Header(header, kRowHeight), m_FirstButton(firstButton),
      m_SecondButton(secondButton)
{
}

bool PlayerListPanel::OnChildEvent(Source source, int32_t code, int32_t row)
{
    if (source == SOURCE_LIST && code == kListClickCode) {
        StrategyPlayer* player = nullptr;
        // A row outside the list leaves player null: the handler is not called, yet the click
        // still counts as taken.
        if (row >= 0 && row < static_cast<int32_t>(m_RowPlayerIds.size()))
            player = m_Players.FindPlayer(m_RowPlayerIds[row]);
        // A row whose player the client no longer knows selects nobody.
        if (player && m_pSelectionHandler)
            m_pSelectionHandler(this, player, m_pUserData);
        return true;
    }
    // The button's click (code 0) is refused; other events pass on to the
    // panel's parent. Neither is taken here.
    return false;
}

void PlayerListPanel::Layout()
{
    const Rect& rect = GetRect();
    const int32_t innerX = rect.x + kUIMargin;
    const int32_t innerWidth = std::max(0, rect.width - 2 * kUIMargin);
    const int32_t headerHeight = m_Header.GetPreferredHeight(innerWidth);
    m_Header.SetRect(Rect{innerX, rect.y + kUIMargin, innerWidth, headerHeight});
    m_Header.UpdateLayout();

    const int32_t secondWidth = m_SecondButton.GetPreferredWidth();
    const int32_t firstWidth = m_FirstButton.GetPreferredWidth();
    const int32_t buttonHeight =
        std::max(m_FirstButton.GetPreferredHeight(), m_SecondButton.GetPreferredHeight());
    // The buttons are placed from the bottom right corner: the second ends at the inner edge, the
    // first one margin to its left.
    const int32_t buttonY = rect.y + rect.height - kUIMargin - buttonHeight;
    const int32_t secondX = innerX + innerWidth - secondWidth;
    m_SecondButton.SetRect(Rect{secondX, buttonY, secondWidth, buttonHeight});
    m_FirstButton.SetRect(Rect{secondX - kUIMargin - firstWidth, buttonY, firstWidth, buttonHeight});

    const int32_t listY = rect.y + kUIMargin + headerHeight + kUIMargin;
    // The list gets the height left over; a panel too short for that would give a negative value,
    // which becomes 0.
    m_List.SetRect(Rect{innerX, listY, innerWidth, std::max(0, buttonY - kUIMargin - listY)});
}
