/*
 * Runs the lobby of a network game on a local copy of the slot list, with panels, dialogs and chat
 * around it. What the user does arrives in OnNotify and the mouse handlers and leaves as messages
 * to the server; those handlers do not change the slot list themselves. The change shows once
 * HandleMessage applies the messages that come back and refreshes the panels and the open setup
 * panel. Dragging a panel bridges that wait: the dropped panel stays where it was let go until the
 * next slot message. Positions come from OnResize, which is called again whenever something shown
 * there appears or changes size. The client pointer becomes null on deactivation, so each use of
 * it is checked.
 */
#include "game/ui/setup/LobbyScreen.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotLookups.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/TurnPhaseInfo.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/LobbySlotPanel.h"
#include "game/ui/setup/MotdDialog.h"
#include "game/ui/setup/PlayerSetupPanel.h"
#include "game/ui/setup/SlotPasswordDialogs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

DECLARE_LOCALIZED_STRING(s_SlotOpen, "LOBBY_SLOTOPEN");
DECLARE_LOCALIZED_STRING(s_SlotClosed, "LOBBY_SLOTCLOSED");
DECLARE_LOCALIZED_STRING(s_Launch, "LOBBY_LAUNCH");
DECLARE_LOCALIZED_STRING(s_Cancel, "LOBBY_CANCEL");
DECLARE_LOCALIZED_STRING(s_Leave, "LOBBY_LEAVE");
DECLARE_LOCALIZED_STRING(s_Ready, "LOBBY_READY");
DECLARE_LOCALIZED_STRING(s_ChangePassword, "LOBBY_CHANGEPW_QUERYTEXT");
DECLARE_LOCALIZED_STRING(s_AttemptPassword, "LOBBY_ATTEMPTPW_QUERYTEXT");
DECLARE_LOCALIZED_STRING(s_PassAccepted, "LOBBY_SLOTPASS_ACCEPTED");
DECLARE_LOCALIZED_STRING(s_PassRejected, "LOBBY_SLOTPASS_REJECTED");
DECLARE_LOCALIZED_STRING(s_StatusTitle, "LOBBYSTATUS_TITLE");
DECLARE_LOCALIZED_STRING(s_StatusStrategy, "LOBBYSTATUS_STRATEGY_ROUND");
DECLARE_LOCALIZED_STRING(s_StatusCombat, "LOBBYSTATUS_COMBAT_ROUND");
DECLARE_LOCALIZED_STRING(s_StatusQuerying, "LOBBYSTATUS_QUERYING_ROUND");
DECLARE_LOCALIZED_STRING(s_StatusTime, "LOBBYSTATUS_TIME");
DECLARE_LOCALIZED_STRING(s_StatusPlayers, "LOBBYSTATUS_PLAYERS");
DECLARE_LOCALIZED_STRING(s_StatusBattles, "LOBBYSTATUS_BATTLES");

// Used both as the font height and as the height of the species label; it is also the least height
// of the title band in OnResize.
constexpr int32_t kSpeciesFontHeight = 72;

// Set by the constructor and cleared by the destructor, so it is null while no lobby exists.
LobbyScreen* s_pCurrent = nullptr;

// A sprite missing from the table counts as 0 high, which lets OnResize fall back on the font
// height.
int32_t SpriteHeight(const std::string& name)
{
    const SpriteEntry* entry = SpriteTable::Find(name);
    return entry ? entry->m_Height : 0;
}

// The shared area of two rectangles, 0 when they only touch or lie apart. For x 0 to 100 and 60 to
// 160, y 0 to 50 and 20 to 70, it is 40 * 30 = 1200. Both sides are tested before multiplying,
// since two negative extents would otherwise give a positive area.
int32_t Overlap(const Rect& a, const Rect& b)
{
    const int32_t w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int32_t h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Whole seconds as minutes and two-digit seconds: 125.9 is cut to 125 and gives "2:05", and a
// negative time gives "0:00". FLT_MAX does not fit the integer, so BuildStatusText leaves this
// line out for it.
std::string TimeLine(float seconds)
{
    const int32_t total = static_cast<int32_t>(std::max(0.0f, seconds));
    char text[32];
    snprintf(text, sizeof(text), "%d:%02d", total / 60, total % 60);
    return FormatToString(s_StatusTime, text) + "\n";
}

} // namespace

void RegisterLobbyScreenLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

LobbyScreen* LobbyScreen::GetCurrent()
{
    return s_pCurrent;
}

// The host gets Launch and Cancel, the others Leave. The unused buttons keep no parent, and Update
// relies on that to tell whether Launch is in use. The handler is added last, when the panels that
// messages act on exist.
LobbyScreen::LobbyScreen(bool host, StrategyNetworkClient* client, ILobbyScreenHost& app)
    : m_bHost(host), m_pClient(client), m_App(app), m_Launch(s_Launch), m_Cancel(s_Cancel), m_Leave(s_Leave),
      m_MotdButton(MotdDialog::GetTitleText()), m_Send(g_strCommonSend)
{
    s_pCurrent = this;
    m_Slots.SetHost(host);
    if (m_bHost) {
        m_Launch.SetParent(this);
        m_Cancel.SetParent(this);
    } else {
        m_Leave.SetParent(this);
    }
    m_Ready.SetCaption(s_Ready);
    m_Ready.SetParent(this);
    m_Ready.SetHidden(true);
    m_MotdButton.SetParent(this);
    m_MotdButton.SetHidden(true);
    m_SpeciesLabel.SetParent(this);
    LoadTextBoxFont(m_SpeciesLabel, DefaultUIFontDesc(kSpeciesFontHeight));
    m_SpeciesLabel.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_SpeciesLabel.SetMouseTransparent(true);
    m_Status.SetParent(this);
    m_Status.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Status.GetTextBlock().SetAlignment(TextAlign(0, 0, TextAlign::FLAG_MULTILINE));
    m_Status.SetMouseTransparent(true);
    m_Status.SetHidden(true);
    m_ChatLog.SetParent(this);
    m_ChatInput.SetParent(this);
    m_Send.SetParent(this);
    // The setup panel lives as long as the screen but starts without a parent. Having this screen
    // as parent is what makes it count as open.
    m_pSetup = std::make_unique<PlayerSetupPanel>(m_Slots);
    // The client is looked up when a message is sent, not when the sender is set, so after
    // DetachClient the message is dropped instead of going to a client that may be gone.
    m_pSetup->SetSender([this](NetMessage& message) {
        if (m_pClient)
            m_pClient->SendToServer(message);
    });
    if (m_pClient)
        m_pClient->AddHandler(this);
}

// The client goes first, so that no message reaches a half-dismantled screen. Dialogs and panels
// follow, and then the member controls are taken off this parent before they are destroyed with
// it.
LobbyScreen::~LobbyScreen()
{
    DetachClient();
    ShowMotd(false);
    // A dialog without a parent has already been closed and is only deleted.
    if (m_pPasswordDialog && m_pPasswordDialog->GetParent())
        m_pPasswordDialog->Close(0);
    m_pPasswordDialog.reset();
    ClosePasswordRequest();
    if (m_pSetup)
        m_pSetup->SetParent(nullptr);
    m_pSetup.reset();
    for (auto& panel : m_Panels)
        panel.reset();
    for (Panel* child :
         {static_cast<Panel*>(&m_Send), static_cast<Panel*>(&m_ChatInput), static_cast<Panel*>(&m_ChatLog),
          static_cast<Panel*>(&m_Status), static_cast<Panel*>(&m_SpeciesLabel),
          static_cast<Panel*>(&m_MotdButton), static_cast<Panel*>(&m_Ready), static_cast<Panel*>(&m_Leave),
          static_cast<Panel*>(&m_Cancel), static_cast<Panel*>(&m_Launch)})
        child->SetParent(nullptr);
    // A newer lobby may have taken the pointer over in its constructor; then it must stay.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

// May run twice, from OnDeactivated and again from the destructor; the cleared pointer makes the
// second call do nothing.
void LobbyScreen::DetachClient()
{
    if (m_pClient)
        m_pClient->RemoveHandler(this);
    m_pClient = nullptr;
}

void LobbyScreen::OnDeactivated()
{
    // The network game may go before this screen is deleted.
    DetachClient();
    if (PanelManager* panels = PanelManager::GetCurrent(); panels && panels->GetCapture() == this)
        panels->ReleaseCapture();
}

// ---------------------------------------------------------------- messages

bool LobbyScreen::IsSlotMessage(const NetMessage& message) const
{
    // The messages that change single slots. HandleMessage treats them as one group, so a type
    // added here also needs its own branch there, or it would be taken as handled without being
    // applied.
    return NetMessageAs<SNMSlotSetForcedSpecies>(&message) || NetMessageAs<SNMSlotSetData>(&message) ||
           NetMessageAs<SNMSlotSetState>(&message) || NetMessageAs<SNMSlotInsertClient>(&message) ||
           NetMessageAs<SNMSlotRemoveClient>(&message) || NetMessageAs<SNMSlotMoveClient>(&message) ||
           NetMessageAs<SNMSlotSetPW>(&message);
}

// Returns true when the message was meant for the lobby, even if it had no effect, and false for
// null and for types not known here.
bool LobbyScreen::HandleMessage(NetMessage* message)
{
    if (!message)
        return false;
    constexpr int32_t server = PlayerSlotList::kFromServer;
    // The whole list arrives, so the number of slots may change and panels are created or removed;
    // a SNMRefreshSlots below normally only needs the existing panels refreshed.
    if (auto* init = NetMessageAs<SNMSlotInit>(message)) {
        RestoreDropped();
        init->Apply(&m_Slots);
        // This list only shows: the host's authority stays with the host's list.
        m_Slots.SetHost(m_bHost);
        RebuildPanels();
        RefreshSetupIfShowing(-1);
        return true;
    }
    if (auto* refresh = NetMessageAs<SNMRefreshSlots>(message)) {
        RestoreDropped();
        refresh->Apply(&m_Slots);
        RefreshPanels();
        RefreshSetupIfShowing(-1);
        return true;
    }
    if (IsSlotMessage(*message)) {
        // Before the host's slot list arrived there is nothing to apply to.
        if (m_Slots.GetSlotCount() == 0)
            return true;
        // Any slot message ends the wait after a drop, not only a move. The panel returns to its
        // old place first, and the refresh at the end then shows who sits where.
        RestoreDropped();
        if (auto* forced = NetMessageAs<SNMSlotSetForcedSpecies>(message)) {
            forced->Apply(&m_Slots, server);
            RefreshSetupIfShowing(-1);
        } else if (auto* data = NetMessageAs<SNMSlotSetData>(message)) {
            data->Apply(&m_Slots, server);
            RefreshSetupIfShowing(data->m_Slot);
        } else if (auto* state = NetMessageAs<SNMSlotSetState>(message)) {
            state->Apply(&m_Slots, server);
            RefreshSetupIfShowing(state->m_Slot);
        } else if (auto* insert = NetMessageAs<SNMSlotInsertClient>(message)) {
            // Applied before the search, because the client owns no slot until it has been
            // inserted.
            insert->Apply(&m_Slots);
            CloseSetupIfShowing(m_Slots.FindSlotByOwner(insert->m_ClientId));
        } else if (auto* remove = NetMessageAs<SNMSlotRemoveClient>(message)) {
            // The reverse order of an insert: after the removal the client's slot could no longer
            // be found by its owner.
            CloseSetupIfShowing(m_Slots.FindSlotByOwner(remove->m_ClientId));
            remove->Apply(&m_Slots, server);
        } else if (auto* move = NetMessageAs<SNMSlotMoveClient>(message)) {
            move->Apply(&m_Slots, server);
            // Both ends of the move have a different player now, so a setup panel open for either
            // one no longer matches its owner and is closed.
            CloseSetupIfShowing(move->m_From, move->m_To);
        } else if (auto* password = NetMessageAs<SNMSlotSetPW>(message)) {
            password->Apply(&m_Slots, server);
        }
        RefreshPanels();
        return true;
    }
    if (NetMessageAs<SNMSlotPWAccepted>(message)) {
        m_App.ShowMessage(s_PassAccepted, std::string());
        ClosePasswordRequest();
        return true;
    }
    // The request stays open, with its submitting state ended, until it is accepted or cancelled.
    if (NetMessageAs<SNMSlotPWRejected>(message)) {
        m_App.ShowMessage(s_PassRejected, std::string());
        if (m_pPasswordRequest)
            m_pPasswordRequest->SetSubmitting(false);
        return true;
    }
    if (auto* request = NetMessageAs<SNMSlotReqPW>(message)) {
        OpenPasswordRequest(*request);
        return true;
    }
    if (NetMessageAs<SNMSlotCancelPWReq>(message)) {
        ClosePasswordRequest();
        return true;
    }
    if (auto* chat = NetMessageAs<SNMLobbyChat>(message)) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        AddChatLine(chat->m_Speaker + ": " + chat->m_Text, white);
        return true;
    }
    if (auto* turn = NetMessageAs<SNMTurnInfo>(message)) {
        // The text is kept because OnResize places the status box only when the text is not empty;
        // the layout must therefore follow the new text, whose height it also asks for.
        m_StatusText = BuildStatusText(turn->m_Info);
        m_Status.SetText(m_StatusText);
        m_Status.SetHidden(m_StatusText.empty());
        OnResize(GetRect());
        return true;
    }
    // Entry i belongs to panel i. Panels beyond the end of the list show 0: with three entries,
    // panels 0 to 2 get their values and the rest 0.
    if (auto* progress = NetMessageAs<SNMTransferProgress>(message)) {
        for (int32_t i = 0; i < kMaxPanels; ++i)
            if (m_Panels[i])
                m_Panels[i]->SetProgress(
                    i < static_cast<int32_t>(progress->m_Percent.size()) ? progress->m_Percent[i] : 0);
        return true;
    }
    return false;
}

// Builds the lines for the current phase and puts the title in front. A phase without lines gives
// an empty string without a title, on which HandleMessage hides the box.
std::string LobbyScreen::BuildStatusText(const TurnPhaseInfo& info)
{
    std::string body;
    switch (info.m_Phase) {
    case TurnPhaseInfo::PHASE_STRATEGY:
        body += std::string(s_StatusStrategy) + "\n";
        // FLT_MAX stands for no time limit, so there is no time to show.
        if (info.m_StrategyTime != FLT_MAX)
            body += TimeLine(info.m_StrategyTime);
        body += FormatToString(s_StatusPlayers, std::to_string(info.m_PlayersDone).c_str(),
                               std::to_string(info.m_PlayersLoaded).c_str()) +
                "\n";
        break;
    case TurnPhaseInfo::PHASE_QUERY:
        body += std::string(s_StatusQuerying) + "\n";
        break;
    case TurnPhaseInfo::PHASE_COMBAT:
        body += std::string(s_StatusCombat) + "\n";
        if (info.m_CombatTime != FLT_MAX)
            body += TimeLine(info.m_CombatTime);
        // The second value is the number of battles finished: with 5 in total and 2 left it is 3,
        // shown with the total of 5.
        body += FormatToString(s_StatusBattles, std::to_string(info.m_ClientsInBattle).c_str(),
                               std::to_string(info.m_BattlesTotal - info.m_BattlesLeft).c_str(),
                               std::to_string(info.m_BattlesTotal).c_str()) +
                "\n";
        break;
    default:
        break;
    }
    return body.empty() ? body : std::string(s_StatusTitle) + ":\n" + body;
}

// ---------------------------------------------------------------- slot panels

LobbySlotPanel* LobbyScreen::GetSlotPanel(int32_t slot) const
{
    // Slots out of range give null, including the -1 that m_DragSlot and m_PendingSlot hold when
    // unused, so callers need only check the pointer.
    return slot >= 0 && slot < kMaxPanels ? m_Panels[slot].get() : nullptr;
}

// Makes the panels match the slots, up to kMaxPanels. Panels that are still wanted are kept with
// their position, and the layout runs again only if one came or went.
void LobbyScreen::RebuildPanels()
{
    bool changed = false;
    for (int32_t i = 0; i < kMaxPanels; ++i) {
        const bool wanted = i < m_Slots.GetSlotCount();
        if (wanted && !m_Panels[i]) {
            m_Panels[i] = std::make_unique<LobbySlotPanel>(m_Slots, i);
            m_Panels[i]->SetParent(this);
            changed = true;
        } else if (!wanted && m_Panels[i]) {
            // The drag ends while its panel still exists, since EndDrag puts the panel back and
            // takes it out of its popup state.
            if (m_DragSlot == i)
                EndDrag(false);
            m_Panels[i].reset();
            changed = true;
        }
    }
    // RefreshPanels calls back here when slots exist but panel 0 does not. The loop above has
    // created panel 0 by now in that case, so the two do not call each other without end.
    RefreshPanels();
    if (changed)
        OnResize(GetRect());
}

void LobbyScreen::RefreshPanels()
{
    // Covers a refresh that brings the first slots without a SNMSlotInit before it.
    if (m_Slots.GetSlotCount() > 0 && !m_Panels[0])
        return RebuildPanels();
    for (int32_t i = 0; i < kMaxPanels; ++i)
        if (m_Panels[i])
            if (const PlayerSlotInfo* slot = m_Slots.GetSlot(i))
                RefreshSlotPanel(*m_Panels[i], *slot);
    RefreshSpecies();
}

// Copies one slot into its panel and decides which buttons are offered. The buttons depend on the
// slot's state, on the choices the slot allows and on whether this is the host.
void LobbyScreen::RefreshSlotPanel(LobbySlotPanel& panel, const PlayerSlotInfo& slot)
{
    PlayerColor colour;
    slot.GetColor(colour);
    const float rgba[4] = {colour.m_Red, colour.m_Green, colour.m_Blue, colour.m_Alpha};
    const int32_t index = panel.GetSlot();
    panel.SetPlayer(slot.GetAvatar(), slot.GetBadge(), slot.GetOccupant(), slot.GetSpecies(), rgba,
                    slot.IsDead(), -1, slot.GetTeam());
    panel.GetSetupButton().SetHidden(!CanEditSlot(&m_Slots, index));
    const int32_t state = slot.GetState();
    const bool open = state == PlayerSlotInfo::STATE_OPEN;
    const bool closed = state == PlayerSlotInfo::STATE_CLOSED;
    // The host can close an open slot or give it to a computer player, and can open a closed one,
    // each only where the slot allows that choice.
    panel.GetCloseButton().SetHidden(!(m_bHost && open && slot.AllowsChoice(PlayerSlotInfo::STATE_CLOSED)));
    panel.GetAIButton().SetHidden(!(m_bHost && open && slot.AllowsChoice(PlayerSlotInfo::STATE_COMPUTER)));
    panel.GetOpenButton().SetHidden(!(m_bHost && closed && slot.AllowsChoice(PlayerSlotInfo::STATE_OPEN)));
    const bool ownHostSlot = slot.IsHuman() && slot.GetOwner() == m_Slots.GetLocalClientId();
    // Kicking a computer player means opening its slot, so the slot must allow that. A human is
    // dropped as a client instead, which needs no such choice, but the host cannot kick itself.
    // OnSlotRequest makes the same distinction.
    const bool kick = m_bHost && ((slot.IsComputer() && slot.AllowsChoice(PlayerSlotInfo::STATE_OPEN)) ||
                                  (slot.IsHuman() && !ownHostSlot));
    panel.GetKickButton().SetHidden(!kick);
    const bool ownSlot = slot.IsHuman() && slot.GetOwner() == m_Slots.GetLocalClientId();
    // With passwords enabled, the host gets the button on every slot and other players only on
    // their own.
    panel.GetPasswordButton().SetHidden(!(m_Slots.ArePasswordsEnabled() && (m_bHost || ownSlot)));
    if (open)
        panel.GetStatusBox().SetText(s_SlotOpen);
    else if (closed)
        panel.GetStatusBox().SetText(s_SlotClosed);
    else
        panel.GetStatusBox().SetText(slot.GetName());
}

// Shows the local player's species as title and picture. The last species is remembered, so the
// many refreshes that do not change it cost nothing.
void LobbyScreen::RefreshSpecies()
{
    const PlayerSlotInfo* local = m_Slots.GetSlot(m_Slots.FindLocalSlot());
    if (!local) {
        m_SpeciesImage.clear();
        m_SpeciesLabel.SetText(std::string());
        // With no seat nothing is shown. The reset value makes the next seat set the title again,
        // even if its species is the one shown before.
        m_ShownSpecies = -2;
        return;
    }
    const int32_t species = local->GetSpecies();
    if (species == m_ShownSpecies)
        return;
    m_ShownSpecies = species;
    // The sprite is found by the species' name. A value that is not a valid species takes the
    // random picture.
    m_SpeciesImage = IsValidSpecies(species) ? std::string("LOBBY_SPECIES_") + SpeciesName(species)
                                             : std::string("LOBBY_SPECIES_RANDOM");
    m_SpeciesLabel.SetText(SpeciesDisplayName(species));
}

// The panel object exists whether open or not, so its parent decides.
bool LobbyScreen::IsPlayerSetupOpen() const
{
    return m_pSetup && m_pSetup->GetParent() == this;
}

// A slot of -1 stands for whichever slot the panel shows, for changes that can touch all of them.
void LobbyScreen::RefreshSetupIfShowing(int32_t slot)
{
    if (IsPlayerSetupOpen() && (slot == -1 || m_pSetup->GetSlot() == slot))
        m_pSetup->Refresh();
}

// Closes the setup panel if it shows one of the two slots. An a of -1, as when a client was not
// found in any slot, closes nothing.
void LobbyScreen::CloseSetupIfShowing(int32_t a, int32_t b)
{
    if (IsPlayerSetupOpen() && a != -1 && (m_pSetup->GetSlot() == a || m_pSetup->GetSlot() == b))
        OpenPlayerSetup(-1);
}

// A slot that is not in the list, such as the -1 passed by CloseSetupIfShowing, closes the panel
// instead.
void LobbyScreen::OpenPlayerSetup(int32_t slot)
{
    const PlayerSlotInfo* info = m_Slots.GetSlot(slot);
    if (!info) {
        m_pSetup->SetParent(nullptr);
        m_pSetup->SetSlot(-1, -1);
        return;
    }
    // The player is not ready while changing the setup; the panel's done code in OnNotify sets it
    // ready again.
    SetReady(false);
    m_pSetup->SetSlot(slot, info->GetOwner());
    // The parent must be set before the layout, because OnResize places the setup panel only when
    // it counts as open.
    m_pSetup->SetParent(this);
    OnResize(GetRect());
    m_pSetup->Refresh();
}

void LobbyScreen::OpenPasswordDialog(int32_t slot)
{
    const PlayerSlotInfo* info = m_Slots.GetSlot(slot);
    if (!info)
        return;
    SetReady(false);
    // An older dialog is closed before the assignment below deletes it.
    if (m_pPasswordDialog)
        m_pPasswordDialog->Close(0);
    // A player who is not the host must enter the password of a slot that still demands one. The
    // host, or a player whose slot is free of that, gets the dialog to change it.
    const bool attempt = !m_bHost && !info->IsPasswordFree();
    m_pPasswordDialog = std::make_unique<SlotPasswordDialog>(
        slot, attempt, attempt ? s_AttemptPassword : s_ChangePassword, [this](NetMessage& message) {
            if (m_pClient)
                m_pClient->SendToServer(message);
        });
    constexpr int32_t kDialogWidth = 400;
    constexpr int32_t kDialogHeight = 160;
    const Rect& r = GetRect();
    // Centred in the lobby: in one 1000 wide and 700 high at the origin, the dialog starts at x =
    // (1000 - 400) / 2 = 300 and y = (700 - 160) / 2 = 270.
    m_pPasswordDialog->Show(Rect{r.x + (r.width - kDialogWidth) / 2, r.y + (r.height - kDialogHeight) / 2,
                                 kDialogWidth, kDialogHeight},
                            true, this);
}

void LobbyScreen::OpenPasswordRequest(const SNMSlotReqPW& request)
{
    // A second request while one is open keeps the open panel.
    if (!m_pPasswordRequest) {
        m_pPasswordRequest = std::make_unique<SlotPasswordRequestDialog>([this](NetMessage& message) {
            if (m_pClient)
                m_pClient->SendToServer(message);
        });
        m_pPasswordRequest->SetParent(this);
    }
    // These are set for a repeated request too, so the open panel takes over the new time limit
    // and start time and can be submitted again.
    m_RequestSlot = m_Slots.FindLocalSlot();
    m_RequestClient = m_Slots.GetLocalClientId();
    m_RequestTime = m_App.GetSeconds();
    m_pPasswordRequest->SetDeadline(request.m_TimeLimit, SlotPasswordRequestDialog::kNoTurns);
    m_pPasswordRequest->SetSubmitting(false);
    // The new panel has no place until the layout has run.
    OnResize(GetRect());
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(&m_pPasswordRequest->GetEdit());
}

// Does nothing harmful when no request is open, so an acceptance or a cancellation may arrive at
// any time.
void LobbyScreen::ClosePasswordRequest()
{
    if (m_pPasswordRequest)
        m_pPasswordRequest->SetParent(nullptr);
    m_pPasswordRequest.reset();
    m_RequestSlot = -1;
    m_RequestClient = -1;
}

// ---------------------------------------------------------------- requests

void LobbyScreen::SendSlotState(int32_t slot, int32_t state)
{
    // Asks for a new state; the local slot keeps its old one until a message brings the change.
    // The slot's owner as known here goes along with the request. Without a client, or for an
    // unknown slot, nothing is sent.
    const PlayerSlotInfo* info = m_Slots.GetSlot(slot);
    if (!m_pClient || !info)
        return;
    SNMSlotSetState message;
    message.m_Slot = slot;
    message.m_Occupant = info->GetOwner();
    message.m_State = state;
    m_pClient->SendToServer(message);
}

// Switches only between not ready and ready. A local slot in another state is left alone, and so
// is a player without a seat.
void LobbyScreen::SetReady(bool ready)
{
    const int32_t local = m_Slots.FindLocalSlot();
    const PlayerSlotInfo* slot = m_Slots.GetSlot(local);
    if (!slot || (slot->GetState() != PlayerSlotInfo::STATE_NOT_READY &&
                  slot->GetState() != PlayerSlotInfo::STATE_READY))
        return;
    SendSlotState(local, ready ? PlayerSlotInfo::STATE_READY : PlayerSlotInfo::STATE_NOT_READY);
}

void LobbyScreen::OnSlotRequest(int32_t slot, int32_t action)
{
    const PlayerSlotInfo* info = m_Slots.GetSlot(slot);
    if (!info)
        return;
    switch (action) {
    case LobbySlotPanel::ACTION_SETUP:
        OpenPlayerSetup(slot);
        break;
    case LobbySlotPanel::ACTION_AI:
        SendSlotState(slot, PlayerSlotInfo::STATE_COMPUTER);
        break;
    case LobbySlotPanel::ACTION_OPEN:
        SendSlotState(slot, PlayerSlotInfo::STATE_OPEN);
        break;
    case LobbySlotPanel::ACTION_CLOSE:
        SendSlotState(slot, PlayerSlotInfo::STATE_CLOSED);
        break;
    case LobbySlotPanel::ACTION_KICK:
        // A computer player goes when its slot is opened. A human is removed by dropping the
        // client, which only the host may do.
        if (info->IsComputer())
            SendSlotState(slot, PlayerSlotInfo::STATE_OPEN);
        else if (info->IsHuman() && m_bHost)
            m_App.DropClient(info->GetOwner());
        break;
    case LobbySlotPanel::ACTION_PASSWORD:
        OpenPasswordDialog(slot);
        break;
    default:
        break;
    }
}

// The host may launch when all clients are ready for the app, no other human slot is marked not
// ready or still waits for its password, and the host has a seat. Open, closed and computer slots
// do not hold the launch back.
bool LobbyScreen::CanLaunch() const
{
    if (!m_bHost || !m_App.AreAllClientsReady())
        return false;
    for (const PlayerSlotInfo& slot : m_Slots.GetSlots()) {
        if (!slot.IsHuman() || slot.GetOwner() == m_Slots.GetLocalClientId())
            continue;
        if (slot.GetState() == PlayerSlotInfo::STATE_NOT_READY || !slot.IsPasswordFree())
            return false;
    }
    // The host's own player is seated first.
    return m_Slots.FindLocalSlot() != -1;
}

void LobbyScreen::Update(float seconds)
{
    // A closed password dialog is forgotten.
    if (m_pPasswordDialog && !m_pPasswordDialog->GetParent())
        m_pPasswordDialog.reset();
    if (m_pMotd && !m_pMotd->GetParent())
        m_pMotd.reset();
    // Checked on each update, because readiness depends on the app and on slots that change
    // without a notification to the button. Only the host's Launch has this screen as parent.
    if (!m_Launch.IsHidden() && m_Launch.GetParent() == this)
        m_Launch.SetEnabled(CanLaunch());
    // Hidden first and shown again below only for a seated player who may use it, so losing the
    // seat or the right to edit it hides the box.
    m_Ready.SetHidden(true);
    const int32_t local = m_Slots.FindLocalSlot();
    const PlayerSlotInfo* slot = m_Slots.GetSlot(local);
    if (!slot)
        return;
    // A player who can edit the slot decides with the check box. The host, and a player who cannot
    // edit, have no box and are made ready automatically.
    if (!m_bHost && CanEditSlot(&m_Slots, local)) {
        m_Ready.SetHidden(false);
        // Any state other than not ready shows as checked.
        m_Ready.SetChecked(slot->GetState() != PlayerSlotInfo::STATE_NOT_READY);
    } else if (slot->GetState() == PlayerSlotInfo::STATE_NOT_READY) {
        const double now = m_App.GetSeconds();
        // The state changes only when the answer arrives, so without the interval the request
        // would be sent again on every update until then.
        if (now - m_LastAutoReady > kAutoReadyInterval) {
            m_LastAutoReady = now;
            SetReady(true);
        }
    }
}

// ---------------------------------------------------------------- chat and motd

void LobbyScreen::AddChatLine(const std::string& text, const float colour[4])
{
    m_ChatLines.push_back(text);
    m_ChatLog.AddColoredLine(colour, text);
}

void LobbyScreen::SendChat(const std::string& text)
{
    LobbySendChat(text, *this);
}

// Drops empty text and hands the rest to the lobby. The chat line and SendChat both come through
// here.
void LobbySendChat(const std::string& text, LobbyScreen& lobby)
{
    if (text.empty())
        return;
    lobby.SendChatToHost(text);
}

void LobbyScreen::SendChatToHost(const std::string& text)
{
    // A sent line is not added to the log at this point; the log grows when a SNMLobbyChat
    // arrives. If there is no started client, the player gets a system line saying that it could
    // not be sent.
    if (m_pClient && m_pClient->IsStarted()) {
        m_pClient->SendLobbyChat(text);
        return;
    }
    AddChatLine(std::string(g_strChatErrSystemNick) + ": " + g_strChatErrCannotSend,
                m_App.GetSystemChatColour());
}

void LobbyScreen::FocusChat()
{
    if (PanelManager* panels = PanelManager::GetCurrent())
        panels->SetFocus(&m_ChatInput);
}

// An empty text leaves an earlier message and its button as they are. The dialog is not opened
// from here; that takes ShowMotd.
void LobbyScreen::SetMOTD(const std::string& text)
{
    if (text.empty())
        return;
    m_Motd = text;
    m_MotdButton.SetHidden(false);
    // The button column takes the shown button's width.
    OnResize(GetRect());
}

// An existing dialog is removed first in either case, so showing again builds a new one from the
// current text. With no text, nothing opens.
void LobbyScreen::ShowMotd(bool show)
{
    if (m_pMotd) {
        if (m_pMotd->GetParent())
            m_pMotd->Close(0);
        m_pMotd.reset();
    }
    if (!show || m_Motd.empty())
        return;
    m_pMotd = std::make_unique<MotdDialog>(m_Motd);
    // MotdRect asks the dialog for its preferred size, so the dialog must be stored before this
    // call.
    m_pMotd->Show(MotdRect(), true, this);
}

Rect LobbyScreen::MotdRect() const
{
    // Its own size within 700 wide and the lobby's height less 50, centred.
    const Rect& r = GetRect();
    int32_t w = 0;
    int32_t h = 0;
    if (m_pMotd)
        m_pMotd->GetPreferredSize(std::min(MotdDialog::kMaxWidth, r.width), r.height - 50, w, h);
    // Without a dialog both sizes stay 0. A dialog of 600 by 300 in a lobby of 1000 by 700 at the
    // origin starts at 200, 200.
    return Rect{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

std::string LobbyScreen::GetLocalPlayerName() const
{
    const PlayerSlotInfo* slot = m_Slots.GetSlot(m_Slots.FindLocalSlot());
    return slot ? slot->GetName() : std::string();
}

// ---------------------------------------------------------------- notifications

bool LobbyScreen::OnNotify(Panel* sender, const void* data)
{
    // Buttons and edit boxes send an integer code, and no data counts as code 0, the plain click.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    // Slot panels are looked for first because their data is a Request with slot and action, not a
    // bare code.
    for (const auto& panel : m_Panels)
        if (panel && sender == panel.get()) {
            const auto* request = static_cast<const LobbySlotPanel::Request*>(data);
            OnSlotRequest(request->m_Slot, request->m_Action);
            return true;
        }
    if (sender == m_pSetup.get()) {
        // Done: the panel goes and the player is ready again.
        if (code == PlayerSetupPanel::kDoneCode) {
            // The panel is closed before the player is set ready, the opposite order of
            // OpenPlayerSetup.
            m_pSetup->SetParent(nullptr);
            m_pSetup->SetSlot(-1, -1);
            SetReady(true);
        }
        return true;
    }
    if (sender == &m_Ready) {
        SetReady(m_Ready.IsChecked());
        return true;
    }
    if (sender == &m_Launch && code == 0) {
        m_Launch.SetEnabled(false);
        m_App.LaunchGame();
        return true;
    }
    if ((sender == &m_Cancel || sender == &m_Leave) && code == 0) {
        static_cast<Control*>(sender)->SetEnabled(false);
        m_App.LeaveGame();
        return true;
    }
    if (sender == &m_MotdButton && code == 0) {
        // The button works as a switch: it opens the message if there is none and closes it
        // otherwise.
        ShowMotd(!m_pMotd);
        return true;
    }
    // The send button reports a click with 0, the edit box its entered line with 1; both send the
    // same way.
    if ((sender == &m_Send && code == 0) || (sender == &m_ChatInput && code == 1)) {
        // Copied before Submit and the clearing below, so that the text sent does not depend on
        // what these do to the box.
        const std::string text = m_ChatInput.GetText();
        if (text.empty())
            return true;
        m_ChatInput.Submit();
        LobbySendChat(text, *this);
        m_ChatInput.SetTextAndValue(std::string(), false);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- drag and drop

const float* LobbyScreen::GetPanelColour(int32_t index) const
{
    // The order decides: the drop target's colour, which tells whether the move is allowed, comes
    // before the local player's, then any other occupied slot, and the rest, closed ones included,
    // look open.
    if (m_DragSlot != -1 && index == m_DropTarget)
        return m_Slots.CanMoveClient(m_DragSlot, m_DropTarget) ? g_SlotcolorMoveokA : g_SlotcolorNomoveA;
    const PlayerSlotInfo* slot = m_Slots.GetSlot(index);
    if (index == m_Slots.FindLocalSlot())
        return g_SlotcolorLocal;
    if (slot && slot->GetOccupant() != PlayerSlotInfo::OCCUPANT_NONE)
        return g_SlotcolorPlayer;
    return g_SlotcolorOpen;
}

// The panel that the dragged one covers most, or -1 if it covers none. With overlaps of 300 and
// 1200 the second wins; at equal areas the lower slot stays, since only a larger area replaces it.
int32_t LobbyScreen::FindDropTarget() const
{
    const LobbySlotPanel* dragged = GetSlotPanel(m_DragSlot);
    if (!dragged)
        return -1;
    int32_t best = -1;
    int32_t bestArea = 0;
    for (int32_t i = 0; i < kMaxPanels; ++i) {
        if (i == m_DragSlot || !m_Panels[i])
            continue;
        const int32_t area = Overlap(dragged->GetRect(), m_Panels[i]->GetRect());
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

bool LobbyScreen::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button != KEY_MOUSE_LEFT)
        return false;
    if (!data.up && m_DragSlot == -1) {
        for (int32_t i = 0; i < kMaxPanels; ++i) {
            LobbySlotPanel* panel = m_Panels[i].get();
            const PlayerSlotInfo* slot = m_Slots.GetSlot(i);
            if (!panel || !slot)
                continue;
            const Rect& r = panel->GetRect();
            // The last column and row still belong to the panel: at x 100 with width 50 it takes
            // 100 to 149.
            if (data.x < r.x || data.x > r.x + r.width - 1 || data.y < r.y || data.y > r.y + r.height - 1)
                continue;
            // Only human players can be dragged. The panel under the pointer is found by now, so
            // the search ends.
            if (!slot->IsHuman())
                break;
            // Only one dropped panel can wait for an answer, so an earlier one is put back before
            // the next drag.
            RestoreDropped();
            m_DragSlot = i;
            m_DropTarget = -1;
            m_DragStartRect = r;
            m_DragStartX = data.x;
            m_DragStartY = data.y;
            panel->SetPopup(true);
            // With the capture, mouse moves and the release keep coming to this screen wherever
            // the pointer goes.
            if (PanelManager* panels = PanelManager::GetCurrent())
                panels->SetCapture(this);
            PlayUIEvent("UI_DRAG_START");
            break;
        }
        return true;
    }
    // A release without a drag is taken too but does nothing.
    if (data.up && m_DragSlot != -1)
        EndDrag(true);
    return true;
}

bool LobbyScreen::OnMouseMove(const PointEventData& data, int32_t hoverCode)
{
    LobbySlotPanel* panel = GetSlotPanel(m_DragSlot);
    if (!panel)
        return false;
    // Worked out from the start of the drag rather than step by step, so no error adds up. A panel
    // at x 100 pressed at 130 moves to 100 + 170 - 130 = 140 when the pointer is at 170.
    panel->SetRect(Rect{m_DragStartRect.x + data.x - m_DragStartX, m_DragStartRect.y + data.y - m_DragStartY,
                        m_DragStartRect.width, m_DragStartRect.height});
    // Comes after the move, because the target depends on the dragged panel's present place.
    m_DropTarget = FindDropTarget();
    return true;
}

// Ends a drag with a drop, or cancels it when drop is false. Only a move that the slot list allows
// is sent; otherwise the panel goes straight back to where it was picked up.
void LobbyScreen::EndDrag(bool drop)
{
    LobbySlotPanel* panel = GetSlotPanel(m_DragSlot);
    const PlayerSlotInfo* slot = m_Slots.GetSlot(m_DragSlot);
    const bool allowed =
        drop && m_DropTarget != -1 && slot && m_Slots.CanMoveClient(m_DragSlot, m_DropTarget);
    if (allowed && m_pClient) {
        // The panel stays at its drop place until the host answers.
        m_PendingSlot = m_DragSlot;
        // Kept because the drag state is cleared below, while RestoreDropped needs the old place
        // later.
        m_PendingRect = m_DragStartRect;
        SNMSlotMoveClient message;
        message.m_ClientId = slot->GetOwner();
        message.m_From = m_DragSlot;
        message.m_To = m_DropTarget;
        m_pClient->SendToServer(message);
        ++m_MoveRequests;
    } else if (panel) {
        panel->SetRect(m_DragStartRect);
    }
    if (panel)
        panel->SetPopup(false);
    m_DragSlot = -1;
    m_DropTarget = -1;
    m_DragStartRect = Rect{};
    // The capture may already have been released or taken by another panel; only this screen's own
    // is given back.
    if (PanelManager* panels = PanelManager::GetCurrent(); panels && panels->GetCapture() == this)
        panels->ReleaseCapture();
    PlayUIEvent("UI_DRAG_STOP");
}

// Puts the dropped panel back where its drag began. The panel may have been removed meanwhile, so
// it is looked up again, and the wait is over in either case.
void LobbyScreen::RestoreDropped()
{
    if (m_PendingSlot == -1)
        return;
    if (LobbySlotPanel* panel = GetSlotPanel(m_PendingSlot))
        panel->SetRect(m_PendingRect);
    m_PendingSlot = -1;
    m_PendingRect = Rect{};
}

// ---------------------------------------------------------------- draw and layout

void LobbyScreen::Draw()
{
    const Rect& r = GetRect();
    if (const SpriteEntry* entry = SpriteTable::Find("LOBBY_BACKGROUND")) {
        // Shared by all draws and kept between them. Only a successful load is remembered, so a
        // failed one is tried again at the next draw.
        static Sprite background;
        static bool loaded = false;
        if (!loaded)
            loaded = background.LoadFromTable(*entry);
        background.Draw(r, nullptr, 0);
    }
    if (!m_SpeciesImage.empty())
        if (const SpriteEntry* entry = SpriteTable::Find(m_SpeciesImage)) {
            Sprite image(*entry);
            image.Draw(Rect{r.x, r.y, entry->m_Width, entry->m_Height}, nullptr, 0);
        }
    // Set on each draw, since the colours follow the drag and the drop target and no message
    // announces those.
    for (int32_t i = 0; i < kMaxPanels; ++i)
        if (m_Panels[i])
            m_Panels[i]->GetPortrait().SetSlotColor(GetPanelColour(i));
    // The chat box: its background and border around the log, the line and
    // the send button, and black behind the log and the line.
    const Rect& log = m_ChatLog.GetRect();
    const Rect& send = m_Send.GetRect();
    // Before the first layout the log has no size, and a frame around it would make no sense.
    if (log.width > 0 && log.height > 0) {
        const FrameStyle& border = GetThinBorderFrame();
        Rect box;
        // From the top of the log to the bottom of the send button: with the log at y 400 and a
        // button 30 high at 600, the inner height is 230.
        border.GetOuterRect(box, Rect{log.x, log.y, log.width, send.y + send.height - log.y});
        GetThinBorderFillFrame(0).Draw(box, g_GamebrowserServerbgColor);
        border.Draw(box, g_GameSetupBorderColor);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        GetThinBorderFillFrame(0).Draw(log, black);
        GetThinBorderFillFrame(0).Draw(m_ChatInput.GetRect(), black);
    }
}

// Gives each slot its cell in the slot area. Indexes without a cell get an empty rectangle, so no
// old position remains.
void LobbyScreen::LayoutPanels()
{
    const int32_t n = std::min(m_Slots.GetSlotCount(), kMaxPanels);
    const std::vector<Rect> cells =
        ArrangeSlotGrid(m_SlotArea, n, g_SlotDefaultWidth, g_SlotDefaultHeight, kPanelGap);
    for (int32_t i = 0; i < kMaxPanels; ++i) {
        m_PanelRects[i] = i < static_cast<int32_t>(cells.size()) ? cells[i] : Rect{};
        // The dragged panel follows the pointer and the dropped one waits for its answer; placing
        // them here would make them jump back during a layout.
        if (m_Panels[i] && i != m_DragSlot && i != m_PendingSlot)
            m_Panels[i]->SetRect(m_PanelRects[i]);
    }
}

// Places everything from the top down: title, slots, then the button column and the chat box, and
// last whatever dialogs are open. It reads no earlier positions, so it can be called again at any
// time with the current rectangle.
void LobbyScreen::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    // The title band is as high as the picture but never lower than the species text. With a
    // picture 100 high, the 72 high label starts 14 below the top.
    const int32_t H = std::max(SpriteHeight("LOBBY_SPECIES_RANDOM"), kSpeciesFontHeight);
    // The species name beside its picture, not over it.
    const SpriteEntry* picture = SpriteTable::Find("LOBBY_SPECIES_RANDOM");
    const int32_t beside = picture ? picture->m_Width + s : 0;
    m_SpeciesLabel.SetRect(Rect{rect.x + beside, rect.y + (H - kSpeciesFontHeight) / 2,
                                std::max(0, rect.width - kSpeciesFontHeight - beside), kSpeciesFontHeight});
    // Room for two rows of slots and 45 more; the layout below builds on its lower edge.
    m_SlotArea = Rect{rect.x, rect.y + H + s, rect.width, 2 * g_SlotDefaultHeight + 45};
    LayoutPanels();
    // The widest of all five buttons, shown or not, so the column is equally wide for the host and
    // the other players.
    const int32_t width =
        std::max({m_Launch.GetPreferredWidth(), m_Cancel.GetPreferredWidth(), m_Ready.GetPreferredWidth(),
                  m_Leave.GetPreferredWidth(), m_MotdButton.GetPreferredWidth()});
    const int32_t E = m_Launch.GetPreferredHeight();
    // Leaves two button heights free at the right: in a lobby 1000 wide at x 0, with buttons 160
    // wide and 30 high, the column starts at 1000 - 160 - 60 = 780.
    const int32_t left = rect.x + rect.width - width - 2 * E;
    int32_t y = m_SlotArea.y + m_SlotArea.height + s + 2 * E / 3;
    m_MotdButton.SetRect(Rect{left, y, width, E});
    y += E + s;
    // Launch and Ready share one place, as do Cancel and Leave below. They do not meet, because
    // Launch and Cancel belong to the host, while Update shows Ready and the constructor adds
    // Leave only for the others.
    m_Launch.SetRect(Rect{left, y, width, E});
    m_Ready.SetRect(Rect{left, y, width, E});
    y += E + s;
    m_Cancel.SetRect(Rect{left, y, width, E});
    m_Leave.SetRect(Rect{left, y, width, E});
    // The chat box below the slots, leaving the button column free on both sides.
    const int32_t side = width + 2 * E;
    const int32_t chatTop = m_SlotArea.y + m_SlotArea.height;
    const int32_t chatBottom = rect.y + rect.height - 15;
    // The same margin on both sides keeps the chat centred: with the widths above, a side of 220
    // leaves 1000 - 440 = 560.
    const int32_t chatWidth = std::max(0, rect.width - 2 * side);
    const int32_t inputHeight = std::max(E, m_Send.GetPreferredHeight());
    const int32_t sendWidth = m_Send.GetPreferredWidth();
    m_ChatLog.SetRect(
        Rect{rect.x + side, chatTop, chatWidth, std::max(0, chatBottom - chatTop - inputHeight - s)});
    m_ChatInput.SetRect(
        Rect{rect.x + side, chatBottom - inputHeight, std::max(0, chatWidth - sendWidth - s), inputHeight});
    m_Send.SetRect(
        Rect{rect.x + side + chatWidth - sendWidth, chatBottom - inputHeight, sendWidth, inputHeight});
    // The turn status of a game in progress at the top left.
    if (!m_StatusText.empty()) {
        constexpr int32_t kStatusWidth = 300;
        m_Status.SetRect(
            Rect{rect.x + s, rect.y + s, kStatusWidth, m_Status.GetPreferredHeight(kStatusWidth)});
    }
    // A password request in the status area, below the species title's top.
    if (m_pPasswordRequest) {
        const Rect area{rect.x, rect.y + 15, rect.width, H - 15};
        constexpr int32_t kRequestWidth = 600;
        // One gap is left above and below, and a low title band gives 0 rather than a negative
        // height.
        const int32_t height = std::max(0, area.height - 2 * s);
        m_pPasswordRequest->SetRect(Rect{area.x + (area.width - kRequestWidth) / 2,
                                         area.y + (area.height - height) / 2, kRequestWidth, height});
    }
    if (IsPlayerSetupOpen()) {
        const int32_t areaHeight = m_SlotArea.y + m_SlotArea.height - rect.y;
        // Centred over the title and slot area together. If the panel is taller than that, it
        // starts at the top edge instead of above it.
        m_pSetup->SetRect(Rect{rect.x + (rect.width - PlayerSetupPanel::kWidth) / 2,
                               rect.y + std::max(0, (areaHeight - PlayerSetupPanel::kHeight) / 2),
                               PlayerSetupPanel::kWidth, PlayerSetupPanel::kHeight});
    }
    // A closed message dialog can linger until the next Update, so its parent is checked as well.
    if (m_pMotd && m_pMotd->GetParent())
        m_pMotd->SetRect(MotdRect());
}
