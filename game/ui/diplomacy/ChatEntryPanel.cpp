/*
 * Turns a typed line into a chat message and decides where it goes. A notification from the input
 * line runs SendTypedText, which first tries the line as a tell command and otherwise routes it by
 * the checked button and the selected recipient. The controls themselves store that choice:
 * GetChannel and GetTellTarget read it back from them at each call. Refresh rebuilds buttons and
 * recipients from the context and restores the earlier choice where it is still allowed, so it has
 * to run after SetContext for the controls to match the new game state.
 */
#include "game/ui/diplomacy/ChatEntryPanel.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Longest refusal line in characters, without the terminator; snprintf cuts a longer one.
constexpr size_t kCannotSendLimit = 1024;

// The cast keeps bytes above 127 from reaching isspace as negative values, for which its behaviour
// is undefined.
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Works byte by byte, so the result has the same length and an offset found in it also fits the
// original text.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// For "/tell Bob Smith hi" with players Bob and Bob Smith, p stops at 6, the names match with
// lengths 3 and 9, the longer one wins and the text starts at 16: "hi". out is written only for
// TELL_FOUND.
TellParse ParseTellCommand(const std::string& text, const StrategyClient* client, TellCommand& out)
{
    const std::string lower = Lower(text);
    size_t p = 0;
    while (p < lower.size() && IsSpace(lower[p]))
        ++p;
    static const std::string kCommand = "/tell";
    // "/tell" with nothing after it, or "/teller", is ordinary text; "/tell" followed by just a
    // space is a command and ends as TELL_NO_PLAYER.
    if (lower.compare(p, kCommand.size(), kCommand) != 0 || p + kCommand.size() >= lower.size() ||
        !IsSpace(lower[p + kCommand.size()]))
        return TELL_NOT_A_COMMAND;
    p += kCommand.size();
    while (p < lower.size() && IsSpace(lower[p]))
        ++p;
    if (!client)
        return TELL_NO_PLAYER;
    // The longest name standing there wins, so that "Bo" never hides "Bob".
    const StrategyPlayer* best = nullptr;
    size_t bestLength = 0;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        if (!player || player->IsNPC() || player->m_Name.empty())
            continue;
        const std::string name = Lower(player->m_Name);
        if (lower.compare(p, name.size(), name) != 0)
            continue;
        const size_t end = p + name.size();
        // The name must end at white space or at the end of the line, so "Bob" does not match in
        // "/tell Bobby hi".
        if (end < lower.size() && !IsSpace(lower[end]))
            continue;
        // Strictly longer, so of two players with the same name the one with the lower index is
        // kept.
        if (name.size() > bestLength) {
            best = player;
            bestLength = name.size();
        }
    }
    if (!best)
        return TELL_NO_PLAYER;
    size_t rest = p + bestLength;
    while (rest < text.size() && IsSpace(text[rest]))
        ++rest;
    out.m_pPlayer = best;
    // Cut from the original text, not the lowered copy, to keep its letter case. rest may equal
    // the size, which gives an empty message.
    out.m_Text = text.substr(rest);
    return TELL_FOUND;
}

ChatEntryPanel::ChatEntryPanel(ChatEntryContext context) : m_Context(std::move(context))
{
    LoadDefaultUIFont(m_Font);
    m_Input.GetEditText().SetFont(m_Font);
    m_Input.SetParent(this);
    for (int32_t i = 0; i < 3; ++i) {
        LabeledCheckbox& button = m_Buttons[static_cast<size_t>(i)];
        button.SetCaption(ChatChannelName(i));
        button.SetParent(this);
    }
    m_Recipients.SetFont(m_Font);
    m_Recipients.SetParent(this);
    // Comes last because it reads and fills the controls set up above. No button is checked yet,
    // so it settles on broadcast.
    Refresh();
}

ChatEntryPanel::~ChatEntryPanel()
{
    // Focus is given up while m_Input still exists, so the panel manager is not left pointing at a
    // destroyed field.
    ReleaseInputFocus();
    m_Recipients.SetParent(nullptr);
    for (LabeledCheckbox& button : m_Buttons)
        button.SetParent(nullptr);
    m_Input.SetParent(nullptr);
}

// Refuses kLobbyEntry through the range check as well: as the largest int32_t it can never be
// below the player count.
bool ChatEntryPanel::IsValidAddressee(int32_t index) const
{
    const StrategyClient* client = m_Context.m_pClient;
    if (!client || index < 0 || index >= client->GetPlayerCount())
        return false;
    const StrategyPlayer* player = client->GetPlayerAt(index);
    return player && player != client->GetLocalPlayer() && !player->IsNPC();
}

void ChatEntryPanel::Refresh()
{
    // 1. What was chosen.
    const int32_t channel = GetChannel();
    // Channel and target are both derived from the controls, so they must be read before the steps
    // below change those.
    const StrategyPlayer* target = GetTellTarget();
    // 2. The buttons the game state allows.
    const bool inGame = m_Context.m_pClient != nullptr;
    m_Buttons[0].SetHidden(false);
    m_Buttons[1].SetHidden(!(inGame && m_Context.m_bAlliances));
    m_Buttons[2].SetHidden(!inGame);
    // A hidden button must not stay checked, or GetChannel would still report its channel.
    for (LabeledCheckbox& button : m_Buttons)
        if (button.IsHidden())
            button.SetChecked(false);
    // 3.
    if (!SelectChannel(channel == CHAT_CHANNEL_LOBBY ? CHAT_CHANNEL_TELL : channel))
        SelectChannel(CHAT_CHANNEL_BROADCAST);
    // 4. The players to address, then the lobby.
    m_Recipients.ClearEntries();
    if (inGame) {
        for (int32_t i = 0; i < m_Context.m_pClient->GetPlayerCount(); ++i)
            if (IsValidAddressee(i))
                m_Recipients.AddEntry(m_Context.m_pClient->GetPlayerAt(i)->m_Name, i);
        // Added whatever the players are, so in a game the list is never empty and the early
        // return below is taken only without a client.
        m_Recipients.AddEntry(ChatChannelName(CHAT_CHANNEL_LOBBY), kLobbyEntry);
    }
    // 5.
    if (m_Recipients.GetEntryCount() == 0) {
        m_Buttons[2].SetHidden(true);
        m_Buttons[2].SetChecked(false);
        if (GetChannel() == 0)
            m_Buttons[0].SetChecked(true);
        ShowRecipients();
        return;
    }
    // 6.
    int32_t entry = -1;
    if (channel == CHAT_CHANNEL_LOBBY)
        entry = m_Recipients.FindEntry(kLobbyEntry);
    else if (target)
        entry = m_Recipients.FindEntry(target->GetPlayerIndex());
    // The entry is looked up by player index, not by row, because rows shift when the set of
    // addressees changes. A choice that is gone falls back to the first row.
    m_Recipients.Select(entry >= 0 ? entry : 0, false);
    ShowRecipients();
}

void ChatEntryPanel::ShowRecipients()
{
    m_Recipients.SetHidden(m_Buttons[2].IsHidden() || !m_Buttons[2].IsChecked());
}

// A refused channel leaves the current choice as it was. CHAT_CHANNEL_LOBBY is refused too, since
// it has no button of its own.
bool ChatEntryPanel::SelectChannel(int32_t channel)
{
    if (channel < 0 || channel > 2 || m_Buttons[static_cast<size_t>(channel)].IsHidden())
        return false;
    for (int32_t i = 0; i < 3; ++i)
        m_Buttons[static_cast<size_t>(i)].SetChecked(i == channel);
    ShowRecipients();
    return true;
}

int32_t ChatEntryPanel::GetChannel() const
{
    for (int32_t i = 0; i < 3; ++i) {
        if (!m_Buttons[static_cast<size_t>(i)].IsChecked())
            continue;
        // The lobby shares the tell button, so only the selected entry's value tells the two
        // channels apart.
        if (i == CHAT_CHANNEL_TELL && m_Recipients.GetSelectedIndex() >= 0 &&
            m_Recipients.GetEntryValue(m_Recipients.GetSelectedIndex()) == kLobbyEntry)
            return CHAT_CHANNEL_LOBBY;
        return i;
    }
    return CHAT_CHANNEL_BROADCAST;
}

// The stored index is checked against the client at each call, since the players may have changed
// after the list was filled. The lobby entry gives null.
const StrategyPlayer* ChatEntryPanel::GetTellTarget() const
{
    const int32_t selected = m_Recipients.GetSelectedIndex();
    if (selected < 0 || selected >= m_Recipients.GetEntryCount())
        return nullptr;
    const int32_t index = m_Recipients.GetEntryValue(selected);
    return IsValidAddressee(index) ? m_Context.m_pClient->GetPlayerAt(index) : nullptr;
}

void ChatEntryPanel::SendTypedText()
{
    const std::string text = m_Input.GetText();
    if (text.empty())
        return;
    StrategyClient* client = m_Context.m_pClient;
    if (m_Context.m_bNetworked && client) {
        TellCommand tell;
        const TellParse parse = ParseTellCommand(text, client, tell);
        if (parse == TELL_FOUND) {
            client->SendChatTo(tell.m_pPlayer, tell.m_Text);
        } else if (parse == TELL_NO_PLAYER) {
            // A private line is never broadcast for want of its addressee.
            char line[kCannotSendLimit + 1];
            std::snprintf(line, sizeof(line), g_strChatErrCannotSend, text.c_str());
            if (m_Context.m_AddSystemLine)
                m_Context.m_AddSystemLine(line);
        } else {
            switch (GetChannel()) {
            case CHAT_CHANNEL_BROADCAST:
                client->SendChat(text);
                break;
            case CHAT_CHANNEL_ALLIANCE:
                client->SendChatAlliance(text);
                break;
            case CHAT_CHANNEL_TELL:
                client->SendChatTo(GetTellTarget(), text);
                break;
            case CHAT_CHANNEL_LOBBY:
                if (m_Context.m_SendLobbyChat)
                    m_Context.m_SendLobbyChat(text);
                break;
            default:
                break;
            }
        }
    } else if (m_Context.m_AddSystemLine) {
        m_Context.m_AddSystemLine(text);
    }
    // Submit reads the field, so it must run before the field is emptied. It also runs for a
    // refused tell, so Up brings that line back for correction.
    m_Input.Submit();
    m_Input.SetTextAndValue("", false);
}

void ChatEntryPanel::FocusInput()
{
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(&m_Input);
}

void ChatEntryPanel::ReleaseInputFocus()
{
    PanelManager* panels = PanelManager::GetCurrent();
    // Focus held by another panel is left alone.
    if (panels && panels->GetFocus() == &m_Input)
        panels->SetFocus(nullptr);
}

void ChatEntryPanel::Draw()
{
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetEditBackgroundFrame().Draw(m_InputArea, black);
}

bool ChatEntryPanel::OnNotify(Panel* sender, const void* data)
{
    // -1 stands for a notification without data and matches none of the codes handled below.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Input) {
        if (code == 1)
            SendTypedText();
        return code == 1;
    }
    for (int32_t i = 0; i < 3; ++i)
        if (sender == &m_Buttons[static_cast<size_t>(i)]) {
            // SelectChannel unchecks the other buttons, which makes the three act as a radio
            // group. Other codes are consumed without effect.
            if (code == 0)
                SelectChannel(i);
            return true;
        }
    return false;
}

// With a rect at y 0 of height 80 and a row height of 20, a button 16 high sits at y 2 and the
// input area starts at 22 with height 58.
void ChatEntryPanel::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t rowHeight = m_Recipients.GetPreferredHeight();
    int32_t x = rect.x;
    for (LabeledCheckbox& button : m_Buttons) {
        if (button.IsHidden())
            continue;
        const int32_t w = button.GetPreferredWidth();
        const int32_t h = std::min(rowHeight, button.GetPreferredHeight(w));
        button.SetRect(Rect{x, rect.y + (rowHeight - h) / 2, w, h});
        x += w + sep;
    }
    // The list takes the width the buttons leave, or 0 when they have used it all.
    m_Recipients.SetRect(Rect{x, rect.y, std::max(0, rect.x + rect.width - x), rowHeight});
    m_InputArea = Rect{rect.x, rect.y + rowHeight + 2, rect.width, std::max(0, rect.height - rowHeight - 2)};
    Rect inner = m_InputArea;
    GetEditBackgroundFrame().GetInnerRect(&inner, m_InputArea);
    m_Input.SetRect(inner);
}

// Mirrors OnResize: the button row, the gap of 2 and the framed input lines. A change to the gap
// has to be made in both.
int32_t ChatEntryPanel::GetPreferredHeight(int32_t /*width*/) const
{
    return m_Recipients.GetPreferredHeight() + 2 +
           GetEditBackgroundFrame().OuterHeight(kInputLines * m_Font.GetLineHeight());
}
