/*
 * Carries requests from the network side of a strategy game to the objects that do the work. Most
 * calls go straight on to `m_App`, which owns the server and the clients, or to `m_Host` for chat
 * lines, the root panel and the hosting mode. Messages for a client take one of two routes in
 * `DeliverToClient`: as an event any `IStrategyClient` accepts, or as a direct call on a
 * `StrategyClient`. Server, clients and screens are looked up anew on each call, since they come
 * and go with the game.
 */
#include "game/app/StrategyAppNetworkHost.h"

#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/setup/LobbyScreen.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/TimeLimitCondition.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/server/CombatLaunch.h"

#include <cfloat>

// Starts the game as a networked one, with `value` as the index of the local player. The returned
// server still belongs to the app and dies in its `EndGame`, so the caller must not delete it or
// keep it past that point.
StrategyServer* StrategyAppNetworkHost::LoadStrategyGame(SyncLoadObject* settings, int32_t value)
{
    // The cast gives null for null settings as well as for settings of another type, so one test
    // covers both.
    auto* load = dynamic_cast<StrategyLoadObject*>(settings);
    if (!load) {
        LogWarningLevel(
            2, "StrategyAppNetworkHost::LoadStrategyGame: the load settings are not a strategy game's\n");
        return nullptr;
    }
    // On failure nothing needs undoing here: `StartGame` has already gone through `AbortStart`,
    // which ends the half-made game.
    if (!m_App.StartGame(load->m_Setup, value, true))
        return nullptr;
    return m_App.GetStrategyServer();
}

bool StrategyAppNetworkHost::IsGameRunning() const
{
    return m_App.IsRunning();
}

bool StrategyAppNetworkHost::IsStrategyHost() const
{
    // Mode 0, which `StartGame` takes for a game that is not networked, counts as hosting too;
    // only -1 does not.
    return m_Host.GetStrategyHostingMode() != -1;
}

void StrategyAppNetworkHost::MarkGameStarted()
{
    m_Host.AddChatLine(Localize("@SYSTEMMSG_ALL_PLAYERS_LOADED"));
}

void StrategyAppNetworkHost::RequestLeaveGame()
{
    if (m_LeaveRequest)
        m_LeaveRequest();
}

int32_t StrategyAppNetworkHost::GetLocalClientCount() const
{
    // Computer players' clients are counted as well, because `RunAI` puts them in the same list as
    // the local player's.
    return static_cast<int32_t>(m_App.GetClients().size());
}

IStrategyClient* StrategyAppNetworkHost::GetLocalClient(int32_t index) const
{
    return m_App.GetLocalClient(index);
}

IStrategyClient* StrategyAppNetworkHost::GetCurrentClient() const
{
    return m_App.GetClient();
}

namespace {

// The test option of SetFixedAISeeds.
bool s_bFixedAISeeds = false;
// Read only while `s_bFixedAISeeds` is set.
uint32_t s_FixedAISeedBase = 0;

// The messages only a StrategyClient has handlers for.
bool NeedsStrategyClient(const NetMessage& message)
{
    // Keep this list in step with the branches at the end of `DeliverToClient`. A type missing
    // here is logged and dropped before its branch is reached; a type without a branch passes this
    // test and then vanishes without a warning.
    return NetMessageAs<SNMChat>(&message) || NetMessageAs<SNMAllianceInviteChat>(&message) ||
           NetMessageAs<SNMCommMessage>(&message) || NetMessageAs<SNMRemoveCommMessage>(&message) ||
           NetMessageAs<SNMAIRelationValues>(&message);
}

} // namespace

void StrategyAppNetworkHost::DeliverToClient(IStrategyClient& client, NetMessage& message)
{
    // The alliance notices run as the client's events 26-28, with the client
    // as the current script client, as HandleEvent does for any event.
    if (NetMessageAs<SNMAllianceNotify>(&message)) {
        // The record lives on the stack, so it is valid only until `HandleEvent` returns.
        const AllianceNoticeEventRecord record(&message);
        client.HandleEvent(SEAllianceNotify, &record);
        return;
    }
    if (NetMessageAs<SNMAllianceInviteProgress>(&message)) {
        const AllianceNoticeEventRecord record(&message);
        client.HandleEvent(SEAllianceInviteProgress, &record);
        return;
    }
    if (const auto* update = NetMessageAs<SNMUpdateAlliances>(&message)) {
        const AllianceEntryRecord& entry = update->m_Entry;
        AllianceUpdateEventRecord record;
        // The values are copied field by field into the event's own record; the casts leave the
        // bits of a 32-bit mask unchanged.
        record.m_Alliance.m_AllianceId = entry.m_AllianceId;
        record.m_Alliance.m_AllianceMask = static_cast<uint32_t>(entry.m_AllianceWord);
        record.m_Alliance.m_NonAggressionMask = static_cast<uint32_t>(entry.m_NonAggressionMask);
        client.HandleEvent(SEAllianceUpdate, &record);
        return;
    }
    if (!NeedsStrategyClient(message)) {
        LogWarningLevel(2, "StrategyAppNetworkHost::DeliverToClient: no client handles %s; dropped\n",
                        message.GetType().m_pName);
        return;
    }
    // Tested after the message type, so that the two warnings tell an unknown message from a
    // client of the wrong kind.
    auto* strategyClient = dynamic_cast<StrategyClient*>(&client);
    if (!strategyClient) {
        LogWarningLevel(2,
                        "StrategyAppNetworkHost::DeliverToClient: the client of player %u cannot take %s; "
                        "dropped\n",
                        client.GetPlayerId(), message.GetType().m_pName);
        return;
    }
    if (const auto* chat = NetMessageAs<SNMChat>(&message))
        strategyClient->ReceiveChat(*chat);
    else if (const auto* inviteChat = NetMessageAs<SNMAllianceInviteChat>(&message))
        strategyClient->ReceiveAllianceInviteChat(*inviteChat);
    else if (const auto* comm = NetMessageAs<SNMCommMessage>(&message))
        strategyClient->ReceiveCommMessage(*comm);
    else if (const auto* removal = NetMessageAs<SNMRemoveCommMessage>(&message))
        strategyClient->RemoveCommMessageById(static_cast<uint32_t>(removal->m_PlayerId), removal->m_CommId);
    else if (const auto* relations = NetMessageAs<SNMAIRelationValues>(&message))
        strategyClient->ReceiveAIRelationValues(*relations);
}

bool StrategyAppNetworkHost::AreOrdersClosed(const IStrategyClient& client) const
{
    const auto* strategyClient = dynamic_cast<const StrategyClient*>(&client);
    // Other kinds of client know no state between open orders and an ended turn, so the ended turn
    // stands in for it.
    return strategyClient ? strategyClient->AreOrdersClosed() : client.HasEndedTurn();
}

float StrategyAppNetworkHost::GetEndTurnDelayLeft(const IStrategyClient& client) const
{
    const auto* strategyClient = dynamic_cast<const StrategyClient*>(&client);
    // A client that is no `StrategyClient` has no delay to wait for, hence 0.
    return strategyClient ? strategyClient->GetEndTurnDelayLeft() : 0.0f;
}

void StrategyAppNetworkHost::ForceEndTurn(IStrategyClient& client)
{
    const ValueEventRecord record;
    client.HandleEvent(SEForceEndTurn, &record);
}

void StrategyAppNetworkHost::PlayTurnStartSpeech()
{
    // More than sound hangs on this call: the app delivers the turn starts it is holding, and a
    // client without its turn start cannot end its turn.
    m_App.DeliverHeldTurnStarts();
}

float StrategyAppNetworkHost::GetTurnTimeLeft(const IStrategyClient& client) const
{
    // A client reports 0 both when its timer ran out and when none runs: the
    // game's limit tells them apart.
    const LocalStrategyServer* server = m_App.GetStrategyServer();
    // With no server or no limit the answer is `FLT_MAX`, so a caller testing for 0 does not take
    // an untimed turn for an expired one.
    if (!server || server->GetTimers().m_StrategyTurnLimit == GameTimers::kNoLimit)
        return FLT_MAX;
    return client.GetTurnTimeLeft();
}

void StrategyAppNetworkHost::SyncCheck()
{
    m_App.SyncCheck();
}

void StrategyAppNetworkHost::KillAI(uint32_t playerId)
{
    m_App.KillAI(playerId);
}

void StrategyAppNetworkHost::SetFixedAISeeds(bool fixed, uint32_t gameSeed)
{
    // Takes effect from the next `RunAI`; AIs already created keep the seed they were given.
    s_bFixedAISeeds = fixed;
    s_FixedAISeedBase = gameSeed;
}

void StrategyAppNetworkHost::RunAI(const SNMRunAI& message)
{
    // Fixed seeds repeat from run to run yet differ between players: the multiplier is odd, so
    // distinct ids give distinct products even after wrapping at 32 bits. With base 5, player 1
    // gets 0x9E3779BC and player 2 gets 0x3C6EF377.
    const uint32_t seed = s_bFixedAISeeds
                              ? s_FixedAISeedBase ^ (static_cast<uint32_t>(message.m_PlayerId) * 0x9E3779B9u)
                              : MakeRandomSeed();
    m_App.RunAI(message, seed);
}

void StrategyAppNetworkHost::ShowLobbyChat(const SNMLobbyChat& chat)
{
    IStrategyClient* client = m_App.GetClient();
    // Without a current client, or with one that has no UI, the chat line is dropped silently.
    if (ClientUI* ui = client ? client->GetClientUI() : nullptr)
        ui->GetChatLog().ReceiveLobbyChat(chat);
}

void StrategyAppNetworkHost::AddChatLine(const std::string& text)
{
    m_Host.AddChatLine(text.c_str());
}

void StrategyAppNetworkHost::ShowMessageBox(const std::string& title, const std::string& text)
{
    // The text goes to the log only, and the call returns at once without waiting for an answer.
    LogWarning("MessageBox: %s: %s\n", title.c_str(), text.c_str());
}

void StrategyAppNetworkHost::OpenHostMigrationDialog(const std::string& text, std::function<void()> onClosed)
{
    // The root panel as it is now: the window may have been resized.
    m_MigrationDialog.SetScreen(m_Host.GetRootPanelRect(), m_Host.GetDialogManager());
    // `this` is handed over as the user data that `OnCancelTransfer` casts back, so this object
    // must outlive the open dialog.
    m_MigrationDialog.Open(text, OnCancelTransfer, this, std::move(onClosed));
}

void StrategyAppNetworkHost::OnCancelTransfer(HostMigrationDialog* /*dialog*/, void* userData)
{
    // Closed, not destroyed: the confirmation's result is still being
    // delivered from inside the dialog; its own result then destroys it. The
    // host's outcome of the transfer still shows its message box.
    auto* self = static_cast<StrategyAppNetworkHost*>(userData);
    if (HostMigrationDialog* dialog = self->m_MigrationDialog.Get())
        dialog->Close(0);
}

bool StrategyAppNetworkHost::HostCombatGame(int32_t mode, uint8_t flags, const std::string& missionFile,
                                            float latency, const std::string& sessionKey)
{
    CombatLaunchRequest request;
    request.m_Flags = flags;
    request.m_Text = missionFile;
    request.m_SessionKey = sessionKey;
    return m_App.HostCombat(mode, request, latency);
}

void StrategyAppNetworkHost::LaunchCombat(const TurnEncounter& encounter,
                                          const CombatParticipantList& launchList,
                                          const std::vector<std::pair<std::string, int32_t>>& participants)
{
    // Null both when there is no combat server and when it is of another type.
    auto* battle = dynamic_cast<CombatNetworkServer*>(m_Host.GetCombatServer());
    if (!battle) {
        LogWarningLevel(2, "StrategyAppNetworkHost::LaunchCombat: this machine hosts no battle.\n");
        return;
    }
    CombatLauncher launcher(m_App.GetStrategyServer(), battle);
    // Borrowed from the app, which frees the table in `EndGame`; the launcher lasts only for this
    // call.
    launcher.m_pColourTable = m_App.GetSystemColourTable();
    std::vector<CombatClientAssignment> clients;
    // Each pair becomes one assignment, in the same order. The launch call that follows needs its
    // leading `::`, because this method hides the free function of the same name.
    for (const auto& [clientId, participant] : participants)
        clients.push_back({clientId, participant});
    ::LaunchCombat(launcher, EncounterLaunchSource::FromStrategyEncounter(encounter), launchList, clients);
}

bool StrategyAppNetworkHost::GetBattleTime(float& outLimit, float& outElapsed) const
{
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    // With no battle the result is false and both outputs keep their old values.
    if (!battle)
        return false;
    const TimeLimitCondition* limit = battle->GetTimeLimit();
    // A limit of 0 means the battle has no time limit condition, not that its time is up: 0 with
    // 90 elapsed is an untimed battle.
    outLimit = limit ? limit->GetLimit() : 0.0f;
    outElapsed = battle->GetTime();
    return true;
}

bool StrategyAppNetworkHost::JoinCombatGame(const StringTriple& address, const std::string& password)
{
    return m_App.JoinCombat(address, password.c_str());
}

std::string StrategyAppNetworkHost::AutoSave()
{
    // The end-of-turn form of the automatic save.
    return m_App.Autosave(false);
}

bool StrategyAppNetworkHost::HasStarMapScreen() const
{
    return StarMapScreen::GetCurrent() != nullptr;
}

void StrategyAppNetworkHost::RefreshStarMapPanels()
{
    if (StarMapScreen* screen = StarMapScreen::GetCurrent())
        screen->RefreshSelection();
}

std::string StrategyAppNetworkHost::GetLobbySlotName() const
{
    const LobbyScreen* lobby = LobbyScreen::GetCurrent();
    // The name is empty when no lobby screen is open.
    return lobby ? lobby->GetLocalPlayerName() : std::string();
}
