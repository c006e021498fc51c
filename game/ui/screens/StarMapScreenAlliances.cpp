// The main screen's alliance dialog queue: invitations, withdrawn
// invitations and other notices wait in three queues and open one dialog at
// a time, on the star map or the diplomacy screen only, while no other
// dialog is up. A mode change closes the open one with 0: an invitation
// closed so opens again later, a notice goes back to the front.
#include "engine/core/Timer.h"
#include "engine/ui/DialogManager.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/diplomacy/AllianceDialog.h"
#include "game/ui/screens/StarMapScreen.h"

#include <algorithm>

namespace {

// The speech events of notice kinds 0-5; kind 6 says nothing.
int32_t NoticeSpeech(int32_t kind)
{
    // The kind is the index, so kind 1 gives event 51 and kind 5 gives event 52; a new kind with
    // speech needs both a new entry here and a wider range test below.
    static const int32_t kSpeech[] = {49, 51, 48, 50, 53, 52};
    // The range test keeps -1 and kind 6 from reading outside the table; they give -1, which
    // PlayAllianceSpeech takes as silence.
    return kind >= 0 && kind < 6 ? kSpeech[kind] : -1;
}

} // namespace

// Ordinary notices go to m_QueuedNotices and are spoken when shown. A withdrawn invitation first
// looks for the invitation it concerns, and becomes a notice of its own, unspoken, only when none
// is queued.
void StarMapScreen::QueueAllianceNotice(int32_t kind, int32_t playerId)
{
    if (kind == -1)
        return;
    if (kind != Alliances::ALNOTICE_INVITE_CANCELLED) {
        m_QueuedNotices.push_back(QueuedAllianceNotice{kind, playerId, true});
        return;
    }
    // A withdrawn invitation is known by its inviter.
    const auto at =
        std::find_if(m_QueuedInvitations.begin(), m_QueuedInvitations.end(),
                     [playerId](const auto& q) { return q->m_Invitation.m_Inviter.m_PlayerId == playerId; });
    if (at == m_QueuedInvitations.end()) {
        m_QueuedResponses.push_back(QueuedAllianceNotice{kind, playerId, false});
        return;
    }
    if (AllianceInvitationDialog* dialog = (*at)->m_pDialog) {
        dialog->Close(0);
        return;
    }
    // No dialog has shown this invitation yet, so it disappears without the player hearing of it.
    m_QueuedInvitations.erase(at);
}

void StarMapScreen::UpdateAllianceInvitation(const AllianceInvitation& invitation)
{
    // A known id is overwritten in place, so the entry keeps its chat lines, its answered mark and
    // its position in the queue; an unknown id joins at the back.
    for (const auto& queued : m_QueuedInvitations)
        if (queued->m_Invitation.m_Id == invitation.m_Id) {
            queued->m_Invitation = invitation;
            if (queued->m_pDialog)
                queued->m_pDialog->UpdateInvitation(invitation);
            return;
        }
    auto queued = std::make_unique<QueuedAllianceInvitation>();
    queued->m_Invitation = invitation;
    m_QueuedInvitations.push_back(std::move(queued));
}

// A line from an unknown player, or for an invitation that is not queued, is dropped.
void StarMapScreen::AddInvitationChat(int32_t invitationId, int32_t playerId, const std::string& text)
{
    const StrategyPlayer* player = m_Client.FindPlayerById(playerId);
    if (!player)
        return;
    for (const auto& queued : m_QueuedInvitations) {
        if (static_cast<int32_t>(queued->m_Invitation.m_Id) != invitationId)
            continue;
        ChatLine line;
        line.m_Time = GetTimerTicks();
        line.m_Sender = playerId;
        line.m_Avatar = player->m_Avatar;
        line.m_Text = player->m_Name + ": " + text;
        line.m_Colour[0] = player->m_Color.m_Red;
        line.m_Colour[1] = player->m_Color.m_Green;
        line.m_Colour[2] = player->m_Color.m_Blue;
        line.m_Colour[3] = 1.0f;
        // The line is stored even when a dialog is open, because ShowNextAllianceDialog replays
        // the stored lines into each new dialog, and an invitation may open more than once.
        queued->m_ChatLines.push_back(line);
        if (queued->m_pDialog)
            queued->m_pDialog->AddChatLine(line);
        return;
    }
}

// Speaks with the species of the player the notice is about and returns the event played, or -1
// when nothing was said: unknown player, the local player, or a kind without speech.
int32_t StarMapScreen::PlayAllianceSpeech(const QueuedAllianceNotice& notice)
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    const StrategyPlayer* player = m_Client.FindPlayerById(notice.m_PlayerId);
    const int32_t speech = NoticeSpeech(notice.m_Kind);
    if (!player || player == local || speech < 0)
        return -1;
    PlaySpeechEvent(player->GetSpeciesIndex(), speech);
    return speech;
}

void StarMapScreen::ShowNextAllianceDialog()
{
    // 1. Concluded invitations that no dialog shows go.
    std::erase_if(m_QueuedInvitations,
                  [](const auto& queued) { return queued->m_Invitation.m_bClosed && !queued->m_pDialog; });
    if (m_QueuedInvitations.empty() && m_QueuedResponses.empty() && m_QueuedNotices.empty())
        return;
    if (m_Mode != MODE_STAR_MAP && m_Mode != MODE_DIPLOMACY)
        return;
    // The screen's own dialogs are tested first, then those the dialog manager counts as open;
    // either kind puts the queues off to a later call.
    if (!m_OpenDialogs.empty())
        return;
    if (const DialogManager* manager = DialogManager::GetCurrent(); manager && manager->GetOpenCount() > 0)
        return;
    // Notices wait while any invitation is queued; withdrawn invitations first.
    if (m_QueuedInvitations.empty()) {
        std::deque<QueuedAllianceNotice>& queue =
            m_QueuedResponses.empty() ? m_QueuedNotices : m_QueuedResponses;
        // Copied, not referenced, because pop_front destroys the element that front() refers to.
        const QueuedAllianceNotice notice = queue.front();
        queue.pop_front();
        auto dialog = std::make_unique<AllianceNoticeDialog>(m_Client);
        dialog->SetNotice(notice.m_Kind, notice.m_PlayerId);
        if (notice.m_bSpeech)
            PlayAllianceSpeech(notice);
        MainScreenDialogRecord record;
        // The sizes are read before the move below leaves the local pointer empty.
        record.m_Width = dialog->PreferredWidth();
        record.m_Height = dialog->PreferredHeight();
        record.m_pDialog = std::move(dialog);
        record.m_Close = NoticeClosed;
        ShowDialog(std::move(record));
        return;
    }
    const auto next =
        std::find_if(m_QueuedInvitations.begin(), m_QueuedInvitations.end(),
                     [](const auto& queued) { return !queued->m_pDialog && !queued->m_bAnswered; });
    // Every queued invitation is shown or answered. Answered ones stay, and hold the notices back,
    // until m_bClosed is set and the erase at the top removes them.
    if (next == m_QueuedInvitations.end())
        return;
    QueuedAllianceInvitation& queued = **next;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    const int32_t localId = local ? static_cast<int32_t>(local->GetID()) : 0;
    std::unique_ptr<AllianceInvitationDialog> dialog;
    // The invitation itself decides, for the local player's id, whether the group vote dialog or
    // the plain invitation dialog opens; id 0 stands in when there is no local player.
    if (queued.m_Invitation.UsesGroupVote(localId))
        dialog = std::make_unique<AllianceResponsesDialog>(m_Client);
    else
        dialog = std::make_unique<AllianceInviteDialog>(m_Client);
    dialog->SetInvitation(queued.m_Invitation);
    // A plain pointer only: the record passed to ShowDialog owns the dialog, and InvitationClosed
    // must reset this one when the dialog goes.
    queued.m_pDialog = dialog.get();
    for (const ChatLine& line : queued.m_ChatLines)
        dialog->AddChatLine(line);
    MainScreenDialogRecord record;
    record.m_Width = dialog->PreferredWidth();
    record.m_Height = dialog->PreferredHeight();
    record.m_pDialog = std::move(dialog);
    record.m_Close = InvitationClosed;
    ShowDialog(std::move(record));
}

// Close callback of invitation dialogs; data is the screen. It finds the queue entry by invitation
// id and settles it before CloseDialogRecord finishes the closing.
void StarMapScreen::InvitationClosed(Dialog* dialog, int32_t result, void* data)
{
    auto* screen = static_cast<StarMapScreen*>(data);
    auto* invitation = dynamic_cast<AllianceInvitationDialog*>(dialog);
    if (screen && invitation)
        for (const auto& queued : screen->m_QueuedInvitations) {
            if (queued->m_Invitation.m_Id != invitation->GetInvitation().m_Id)
                continue;
            // Without this reset the entry would look open for ever: it would neither be shown
            // again nor be erased, and chat would go to a dialog that is gone.
            if (queued->m_pDialog == invitation)
                queued->m_pDialog = nullptr;
            // Result 0 leaves the entry unanswered, so ShowNextAllianceDialog picks it again.
            if (result != 0)
                queued->m_bAnswered = true;
            break;
        }
    CloseDialogRecord(dialog, result, data);
}

void StarMapScreen::NoticeClosed(Dialog* dialog, int32_t result, void* data)
{
    auto* screen = static_cast<StarMapScreen*>(data);
    auto* notice = dynamic_cast<AllianceNoticeDialog*>(dialog);
    // The notice is rebuilt from the dialog because its queue entry was popped when it opened.
    // Speech is off this time, so a notice that reopens is not spoken twice.
    if (screen && notice && result == 0)
        screen->m_QueuedNotices.push_front(
            QueuedAllianceNotice{notice->GetCode(), notice->GetOtherPlayerId(), false});
    CloseDialogRecord(dialog, result, data);
}
