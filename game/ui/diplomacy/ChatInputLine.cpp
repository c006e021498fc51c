/*
 * Keeps submitted lines in a bounded history with m_Cursor as the position in it; a cursor equal
 * to the history's size means the field holds the player's own text.
 */
#include "game/ui/diplomacy/ChatInputLine.h"

#include "engine/ui/InputEvent.h"

ChatInputLine::ChatInputLine() : EditBox(kEditBoxFlags)
{
}

void ChatInputLine::Submit()
{
    if (!GetText().empty())
        PushHistory(GetText());
}

void ChatInputLine::PushHistory(const std::string& text)
{
    // Leaves at most 19 entries, so the push below never takes the history past 20.
    while (m_History.size() > kHistory - 1)
        m_History.pop_front();
    m_History.push_back(text);
    m_Cursor = m_History.size();
    m_Saved.clear();
}

bool ChatInputLine::OnKey(const KeyEventData& data)
{
    if (data.key != KEY_UP && data.key != KEY_DOWN)
        return EditBox::OnKey(data);
    if (data.action == KEY_ACTION_PRESSED || data.action == KEY_ACTION_REPEAT) {
        if (data.key == KEY_UP)
            ShowOlder();
        else
            ShowNewer();
    }
    return true;
}

void ChatInputLine::OnTextChanged()
{
    // Text set by ShowText must not reset the cursor, or each Up would start from the newest line
    // again.
    if (m_bBrowsing)
        return;
    m_Cursor = m_History.size();
}

void ChatInputLine::ShowOlder()
{
    if (m_Cursor == 0 || m_History.empty())
        return;
    // Saved only when leaving the player's own text, so further Ups do not overwrite it.
    if (m_Cursor >= m_History.size())
        m_Saved = GetText();
    --m_Cursor;
    ShowText(m_History[m_Cursor]);
}

void ChatInputLine::ShowNewer()
{
    if (m_Cursor >= m_History.size())
        return;
    ++m_Cursor;
    ShowText(m_Cursor < m_History.size() ? m_History[m_Cursor] : m_Saved);
}

void ChatInputLine::ShowText(const std::string& text)
{
    m_bBrowsing = true;
    SetTextAndValue(text, true);
    m_bBrowsing = false;
}
