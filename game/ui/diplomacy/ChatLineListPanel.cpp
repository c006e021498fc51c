/*
 * Shows chat lines as wrapped rows in a scrolling list. AddLine turns each line into a
 * ChatLineRow, which keeps its own copy of the line and borrows the list's font, and LayoutRows
 * stacks the rows by the height each asks for at the list's width. Measuring and drawing share
 * TextWidth, so the height a row reserves matches the text it wraps.
 */
#include "game/ui/diplomacy/ChatLineListPanel.h"

#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const TextAlign kWrapped(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP);

} // namespace

// --- ChatLineRow ---

ChatLineRow::ChatLineRow(const ChatLine& line, const ChatLineList& list) : m_Line(line), m_List(list)
{
    m_bHasAvatar = LoadAvatarPicture(m_Avatar, m_Line.m_Avatar);
}

// The avatar column is taken off even for rows without an avatar, so all texts start at the same
// x. The minimum of 1 keeps a very narrow row from giving a zero or negative width.
int32_t ChatLineRow::TextWidth(int32_t width)
{
    return std::max(1, width - ChatLineList::kAvatarSize - GetPanelSeparation());
}

int32_t ChatLineRow::GetPreferredHeight(int32_t width) const
{
    const int32_t text = m_List.GetFont().GetTextHeight(m_Line.m_Text.c_str(), TextWidth(width), true);
    return m_bHasAvatar ? std::max(text, ChatLineList::kAvatarSize) : text;
}

void ChatLineRow::Draw()
{
    const Rect& r = GetRect();
    if (m_bHasAvatar)
        m_Avatar.Draw(Rect{r.x, r.y, ChatLineList::kAvatarSize, ChatLineList::kAvatarSize}, kWhite, 0);
    const int32_t left = r.x + ChatLineList::kAvatarSize + GetPanelSeparation();
    m_List.GetFont().DrawText(m_Line.m_Text.c_str(), Rect{left, r.y, TextWidth(r.width), r.height}, &kWrapped,
                              m_Line.m_Colour, false);
}

// --- ChatLineList ---

ChatLineList::ChatLineList()
{
    LoadDefaultUIFont(m_Font);
    SetScrollStep(kAvatarSize);
}

int32_t ChatLineList::LayoutRows(const Rect& rect)
{
    const int32_t gap = GetPanelSeparation();
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        StaticControl* row = GetItem(i);
        const int32_t height = row->GetPreferredHeight(rect.width);
        row->SetRect(Rect{rect.x, y, rect.width, height});
        y += height + gap;
    }
    // The gap after the last row is not content: two rows of 32 with a gap of 4 give 68.
    return GetItemCount() == 0 ? 0 : y - gap - rect.y;
}

// --- ChatLineListPanel ---

ChatLineListPanel::ChatLineListPanel()
{
    m_List.SetParent(this);
}

ChatLineListPanel::~ChatLineListPanel()
{
    SetChatLog(nullptr);
    m_List.SetParent(nullptr);
}

bool ChatLineListPanel::IsAtEnd()
{
    // Pending changes are laid out first, otherwise the extent would still be that of the old
    // rows.
    if (m_List.IsDirty())
        m_List.Layout();
    return m_List.GetScrollPosition() + GetRect().height >= m_List.GetScrollExtent();
}

void ChatLineListPanel::AddLine(const ChatLine& line)
{
    // Read before the row is added, because the new row lengthens the content.
    const bool atEnd = IsAtEnd();
    m_List.AddItem(new ChatLineRow(line, m_List));
    while (m_List.GetItemCount() > kMaxRows)
        m_List.RemoveItem(0);
    // A reader who scrolled back keeps the place; one at the end follows.
    if (atEnd)
        m_List.ScrollToEnd();
}

void ChatLineListPanel::OnResize(const Rect& rect)
{
    m_List.SetRect(rect);
}
