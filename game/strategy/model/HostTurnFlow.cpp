/*
 * Drives the host through a networked turn on messages from its clients. End-of-turn messages are
 * collected until every player is done, then one turn update goes out. The local simulation's
 * encounters then become slots; answers, lost hosts and results change the slots, decisions and
 * battles and end in Evaluate, which starts battles and closes the phase. A battle passes through
 * host request, host reply, join requests, join replies, launch and result. Battles refer to an
 * encounter by its position in m_Slots, while decisions are matched by its id. BeginTurn must
 * precede the end-of-turn messages and OnLocalSimUpdated the encounter messages.
 */
#include "game/strategy/model/HostTurnFlow.h"

#include "engine/core/Log.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/StrategyHostLink.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>

namespace {

// Player statuses of the encounter phase (SNMSetPlayerStatus).
constexpr int32_t kStatusWaiting = 2;
// Sent when a battle starts, for its clients other than the host.
constexpr int32_t kStatusJoiningBattle = 3;
// Sent when an answer leaves none of the player's places undecided; otherwise the player gets
// kStatusWaiting.
constexpr int32_t kStatusDone = 4;

bool Contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A battle's session key: eight upper-case hexadecimal digits from the
// operating system's random source.
std::string MakeSessionKey()
{
    // Safe to call again; randombytes_random works even when it failed.
    static const bool s_Ready = sodium_init() >= 0;
    (void)s_Ready;
    char key[16];
    // The value is padded with zeros to eight digits, so 0x1A2B becomes "00001A2B"; with the
    // terminator that takes nine of the sixteen bytes.
    std::snprintf(key, sizeof(key), "%08X", static_cast<unsigned>(randombytes_random()));
    return key;
}

} // namespace

// Both arguments are kept as references, so the link and the server must outlive the flow.
HostTurnFlow::HostTurnFlow(IStrategyHostLink& link, IHostTurnServer& server) : m_Link(link), m_Server(server)
{
}

HostTurnFlow::~HostTurnFlow() = default;

std::string HostTurnFlow::ClientName(int32_t clientId) const
{
    return m_Link.GetClientName(clientId);
}

bool HostTurnFlow::RunsPlayer(int32_t clientId, int32_t playerId) const
{
    // FindClientOfPlayer gives -1 for a player without a client. Without the range check, a client
    // id of -1 would count as running every such player.
    return clientId >= 0 && m_Server.FindClientOfPlayer(playerId) == clientId;
}

// ---------------------------------------------------------------- end of turn

void HostTurnFlow::BeginTurn(const std::vector<TurnPlayer>& players)
{
    // Only the end-of-turn state is reset here; slots, battles and decisions stay until
    // OnLocalSimUpdated. The same player list later drives ExpireQuery and the progress messages.
    m_Players = players;
    m_Ended.clear();
}

bool HostTurnFlow::HasEnded(int32_t playerId) const
{
    return Contains(m_Ended, playerId);
}

bool HostTurnFlow::OnEndTurn(int32_t clientId, SNMEndTurn& message)
{
    const int32_t playerId = message.GetActingPlayer();
    const bool inGame = std::any_of(m_Players.begin(), m_Players.end(), [playerId](const TurnPlayer& player) {
        return player.m_PlayerId == playerId;
    });
    // Together with the duplicate check below, this keeps m_Ended a list of distinct players of
    // this turn, which is what makes the comparison of the two sizes below valid.
    if (!inGame || !RunsPlayer(clientId, playerId)) {
        LogWarningLevel(2, "HostTurnFlow::OnEndTurn: %s may not end the turn of player %d\n",
                        ClientName(clientId).c_str(), playerId);
        return false;
    }
    if (HasEnded(playerId)) {
        LogWarningLevel(2, "HostTurnFlow::OnEndTurn: player %d ended the turn twice\n", playerId);
        return false;
    }
    m_Ended.push_back(playerId);
    // The relay goes out before the turn update, so the last player's end of turn is sent ahead of
    // the update it triggers. With three players, the first two calls stop at the size check and
    // the third sends both messages.
    m_Link.SendToAll(message);
    if (m_Ended.size() < m_Players.size())
        return true;

    LogPrint(1, "StrategyNetworkServer: All players have finished their turns.\n");
    SNMUpdate update;
    m_Server.FillTurnUpdate(update);
    m_Link.SendToAll(update);
    return true;
}

// ---------------------------------------------------------------- encounter phase

void HostTurnFlow::OnLocalSimUpdated(int32_t turn, const std::vector<TurnEncounterInfo>& encounters)
{
    LogPrint(1, "StrategyNetworkServer: Local sim updated.\n");
    // Everything left from the previous encounter phase goes first, since battles hold positions
    // in the old m_Slots and old answers would count for the new encounters. Clearing
    // m_bProgressClock lets the first Update of the phase send progress at once.
    m_Slots.clear();
    m_Battles.clear();
    m_Answered.clear();
    m_Decisions.m_Entries.clear();
    m_bProgressClock = false;
    if (encounters.empty()) {
        m_bPhase = false;
        LogPrint(1, "StrategyNetworkServer: No encounters for turn %d.  New turn begins.\n", turn);
        SNMAllCombatDone done;
        m_Link.SendToAll(done);
        return;
    }
    m_bPhase = true;
    for (const TurnEncounterInfo& info : encounters) {
        // Slots keep the order of the encounters passed in, so the slot's position is the
        // encounter index used in battles, messages and server calls. It must not change while the
        // phase runs.
        m_Slots.emplace_back();
        m_Slots.back().m_Info = info;
    }
    SNMDoEncounterQuery query;
    m_Link.SendToAll(query);
    // Evaluated without waiting for an answer, because encounters whose places all belong to
    // players without a client may already be decided.
    Evaluate();
}

bool HostTurnFlow::HasAnswered(int32_t playerId) const
{
    // A player that no client runs cannot answer: it keeps its defaults.
    return Contains(m_Answered, playerId) || m_Server.FindClientOfPlayer(playerId) < 0;
}

bool HostTurnFlow::IsPartyDecided(const Slot& slot, int32_t party) const
{
    const TurnEncounterInfo::Party& info = slot.m_Info.m_Parties[static_cast<size_t>(party)];
    // The answer comes first: until the player has answered or the query expired, its place counts
    // as open whatever the decision list gives for it.
    if (!HasAnswered(info.m_PlayerId))
        return false;
    return CombatParticipantList::IsDecided(
        m_Decisions.GetDecision(slot.m_Info.m_EncounterId, party, info.m_State));
}

bool HostTurnFlow::IsPlayerDecided(int32_t playerId) const
{
    // A player can hold places in several encounters, or several in one, and one open place is
    // enough for false. A player with no place at all counts as decided.
    for (const Slot& slot : m_Slots) {
        for (size_t p = 0; p < slot.m_Info.m_Parties.size(); ++p) {
            if (slot.m_Info.m_Parties[p].m_PlayerId == playerId &&
                !IsPartyDecided(slot, static_cast<int32_t>(p)))
                return false;
        }
    }
    return true;
}

void HostTurnFlow::SendStatus(int32_t playerId, int32_t status)
{
    SNMSetPlayerStatus message;
    message.m_PlayerId = playerId;
    message.m_Status = status;
    m_Link.SendToAll(message);
}

void HostTurnFlow::OnEncounterQueryResults(int32_t clientId, const SNMEncounterQueryResults& message)
{
    if (!m_bPhase)
        return;
    if (!RunsPlayer(clientId, message.m_PlayerId)) {
        LogWarningLevel(2, "HostTurnFlow::OnEncounterQueryResults: %s does not run player %d\n",
                        ClientName(clientId).c_str(), message.m_PlayerId);
        return;
    }
    LogPrint(1, "StrategyNetworkServer: Received encounter query results from %s.\n",
             ClientName(clientId).c_str());
    // Only the player's own places in the encounters take its decisions.
    CombatParticipantList own;
    // An entry is kept only if its encounter id belongs to a slot, its participant number lies
    // within that slot's parties and the party there is the sender's player. If player 7 holds
    // place 1 of an encounter, its entry for place 0 is dropped. The range check must stay ahead
    // of the indexing.
    for (const CombatParticipantList::Entry& entry : message.m_Decisions.m_Entries) {
        for (const Slot& slot : m_Slots) {
            const auto& parties = slot.m_Info.m_Parties;
            if (slot.m_Info.m_EncounterId == entry.m_Encounter && entry.m_Participant >= 0 &&
                entry.m_Participant < static_cast<int32_t>(parties.size()) &&
                parties[static_cast<size_t>(entry.m_Participant)].m_PlayerId == message.m_PlayerId)
                own.m_Entries.push_back(entry);
        }
    }
    m_Decisions.Merge(own);
    // A player may answer more than once: later decisions are merged again, but the player is
    // listed once.
    if (!Contains(m_Answered, message.m_PlayerId))
        m_Answered.push_back(message.m_PlayerId);
    // The status goes out before Evaluate, which may start a battle and send kStatusJoiningBattle
    // for this same player; the other way round, the older status would arrive last and replace
    // it.
    SendStatus(message.m_PlayerId, IsPlayerDecided(message.m_PlayerId) ? kStatusDone : kStatusWaiting);
    Evaluate();
}

void HostTurnFlow::ExpireQuery()
{
    if (!m_bPhase)
        return;
    for (const TurnPlayer& player : m_Players)
        if (!Contains(m_Answered, player.m_PlayerId))
            m_Answered.push_back(player.m_PlayerId);
    // Decisions still open become the defaults.
    std::erase_if(m_Decisions.m_Entries, [](const CombatParticipantList::Entry& entry) {
        return !CombatParticipantList::IsDecided(entry.m_Decision);
    });
    Evaluate();
}

// At most one battle can match, as Evaluate starts none with a client that is already in one. The
// pointer goes into m_Battles, so it must not be used after EndBattle or Evaluate, which remove
// and add elements.
HostTurnFlow::Battle* HostTurnFlow::FindBattleOfClient(int32_t clientId)
{
    for (Battle& battle : m_Battles)
        for (const BattleClient& client : battle.m_Clients)
            if (client.m_ClientId == clientId)
                return &battle;
    return nullptr;
}

HostTurnFlow::Battle* HostTurnFlow::FindBattle(int32_t index)
{
    for (Battle& battle : m_Battles)
        if (battle.m_Index == index)
            return &battle;
    return nullptr;
}

void HostTurnFlow::SendProgress()
{
    SNMEncounterProgress progress;
    int32_t count = 0;
    for (const TurnPlayer& player : m_Players)
        count = std::max(count, player.m_Index + 1);
    // Entries are placed by player index, not by position in m_Players. Indices 0 and 3 give four
    // entries, with 1 and 2 left at their defaults; a negative index gets no entry.
    progress.m_Players.resize(static_cast<size_t>(count));
    for (const TurnPlayer& player : m_Players) {
        if (player.m_Index < 0)
            continue;
        EncounterProgressEntry& entry = progress.m_Players[static_cast<size_t>(player.m_Index)];
        for (const Slot& slot : m_Slots) {
            // Settled encounters no longer count. The number is of open places, so a player with
            // two open places in one encounter adds two.
            if (slot.m_pResult)
                continue;
            for (size_t p = 0; p < slot.m_Info.m_Parties.size(); ++p)
                if (slot.m_Info.m_Parties[p].m_PlayerId == player.m_PlayerId &&
                    !IsPartyDecided(slot, static_cast<int32_t>(p)))
                    ++entry.m_Undecided;
        }
        const int32_t clientId = m_Server.FindClientOfPlayer(player.m_PlayerId);
        if (const Battle* battle = clientId >= 0 ? FindBattleOfClient(clientId) : nullptr) {
            entry.m_bInBattle = true;
            entry.m_TimeLeft = battle->m_TimeLeft;
        }
    }
    m_Link.SendToAll(progress);
}

void HostTurnFlow::Update(double now)
{
    if (!m_bPhase)
        return;
    // The first call of a phase passes whatever the clock says, later ones once five seconds have
    // gone by since the last. Progress sent by Evaluate does not move this clock.
    if (m_bProgressClock && now - m_LastProgress < kProgressInterval)
        return;
    m_bProgressClock = true;
    m_LastProgress = now;
    SendProgress();
}

void HostTurnFlow::Evaluate()
{
    // Settling an encounter may call back into the flow: one pass at a time.
    if (!m_bPhase || m_bEvaluating)
        return;
    // A nested call returns at once while this is set, so the slot loop is never entered twice. A
    // result that arrives during the pass still counts, because completeness is worked out after
    // the loop.
    m_bEvaluating = true;
    SendProgress();

    // One open place in any unsettled encounter holds back all new battles. If encounter 0 is
    // decided but encounter 1 has an open place, neither starts.
    bool allDecided = true;
    for (const Slot& slot : m_Slots)
        for (size_t p = 0; p < slot.m_Info.m_Parties.size() && !slot.m_pResult; ++p)
            allDecided = allDecided && IsPartyDecided(slot, static_cast<int32_t>(p));

    if (allDecided) {
        for (size_t i = 0; i < m_Slots.size(); ++i) {
            Slot& slot = m_Slots[i];
            const int32_t index = static_cast<int32_t>(i);
            if (slot.m_pResult || FindBattle(index))
                continue;
            CombatParticipantList decisions;
            for (const CombatParticipantList::Entry& entry : m_Decisions.m_Entries)
                if (entry.m_Encounter == slot.m_Info.m_EncounterId)
                    decisions.m_Entries.push_back(entry);

            // One battle client per client, with the first of its players.
            std::vector<BattleClient> clients;
            // If client 2 runs players 5 and 7 and client 3 runs player 6, parties 5, 6, 7 give
            // two battle clients: client 2 with player 5 and client 3 with player 6. Parties
            // without a client add none.
            for (const TurnEncounterInfo::Party& party : slot.m_Info.m_Parties) {
                const int32_t clientId = m_Server.FindClientOfPlayer(party.m_PlayerId);
                const bool listed =
                    std::any_of(clients.begin(), clients.end(),
                                [clientId](const BattleClient& c) { return c.m_ClientId == clientId; });
                if (clientId >= 0 && !listed)
                    clients.push_back({clientId, party.m_PlayerId, false, std::string()});
            }
            // A client that failed to host this battle does not host it again.
            auto host = std::find_if(clients.begin(), clients.end(), [&slot](const BattleClient& c) {
                return !Contains(slot.m_FailedHosts, c.m_ClientId);
            });
            const bool battle = m_Server.NeedsBattle(index, decisions);
            if (battle && host == clients.end())
                LogWarningLevel(
                    2, "HostTurnFlow: no client can host encounter %d; settled without a battle\n", index);
            if (!battle || host == clients.end()) {
                slot.m_pResult = std::make_unique<CombatResultRecord>();
                m_Server.ResolveWithoutBattle(index, decisions, *slot.m_pResult);
                continue;
            }
            // A client fights one battle at a time; this one waits for it.
            const bool busy = std::any_of(clients.begin(), clients.end(), [this](const BattleClient& c) {
                return FindBattleOfClient(c.m_ClientId);
            });
            // If client 2 takes part in encounters 0 and 1, encounter 0 starts and encounter 1 is
            // passed over. It is tried again by the Evaluate that follows the end of the first
            // battle.
            if (busy)
                continue;
            // Moves the chosen host to the front and keeps the others in order: clients 2, 3, 4
            // with host 4 become 4, 2, 3. The rest of the flow takes m_Clients[0] as the host.
            std::rotate(clients.begin(), host, host + 1);
            StartBattle(index, clients);
        }
    }

    const bool complete =
        std::all_of(m_Slots.begin(), m_Slots.end(), [](const Slot& s) { return s.m_pResult != nullptr; });
    m_bEvaluating = false;
    if (!complete)
        return;
    // The phase is closed and the slots emptied before the message goes out, so an encounter
    // message handled during the send finds no open phase.
    m_bPhase = false;
    SNMAllCombatDone done;
    // Results are moved out in slot order, so the result at position i belongs to encounter index
    // i. Each pointer is set here, as the completeness check has just passed.
    for (Slot& slot : m_Slots)
        done.m_Results.push_back(std::move(*slot.m_pResult));
    m_Slots.clear();
    m_Link.SendToAll(done);
}

void HostTurnFlow::StartBattle(int32_t index, const std::vector<BattleClient>& clients)
{
    Battle battle;
    battle.m_Index = index;
    battle.m_Key = MakeSessionKey();
    battle.m_Clients = clients;
    // Stored before any message is sent, so a reply handled during the send already finds the
    // battle. The code below reads the local copy and the parameter, not the stored element.
    m_Battles.push_back(battle);
    for (size_t i = 1; i < clients.size(); ++i)
        SendStatus(clients[i].m_PlayerId, kStatusJoiningBattle);

    SNMHostCombat host;
    host.m_EncounterIndex = index;
    host.m_PlayerId = clients[0].m_PlayerId;
    host.m_SessionKey = battle.m_Key;
    host.m_ClientCount = static_cast<int32_t>(clients.size());
    // Milliseconds to seconds: the default of 1000 is sent as 1.0.
    host.m_Latency = static_cast<float>(m_Settings.m_LatencyMs) * 0.001f;
    host.m_bSyncCheck = m_Settings.m_bSyncCheck;
    host.m_bSyncLog = m_Settings.m_bSyncLog;
    LogPrint(1, "StrategyNetworkServer: Notifying %s to host encounter %d.\n",
             ClientName(clients[0].m_ClientId).c_str(), index);
    m_Link.SendTo(clients[0].m_ClientId, host);
}

void HostTurnFlow::DropFromBattle(const Battle& battle, const BattleClient& client)
{
    SendStatus(client.m_PlayerId, kStatusWaiting);
    // The index is valid because a battle exists only while its slot is unsettled, and the slots
    // are not cleared before all of them have results.
    Slot& slot = m_Slots[static_cast<size_t>(battle.m_Index)];
    // Every place of the client's players in this encounter falls back to
    // its default decision.
    for (size_t p = 0; p < slot.m_Info.m_Parties.size(); ++p) {
        const TurnEncounterInfo::Party& party = slot.m_Info.m_Parties[p];
        // The client is listed with one player but may run several in this encounter, so all
        // places are searched. Merging one entry per place leaves the decisions of other clients
        // alone.
        if (m_Server.FindClientOfPlayer(party.m_PlayerId) != client.m_ClientId)
            continue;
        CombatParticipantList change;
        CombatParticipantList::Entry entry;
        entry.m_Encounter = slot.m_Info.m_EncounterId;
        entry.m_Participant = static_cast<int32_t>(p);
        entry.m_Decision = CombatParticipantList::DefaultDecision(party.m_State);
        change.m_Entries.push_back(entry);
        m_Decisions.Merge(change);
    }
}

void HostTurnFlow::EndBattle(int32_t index)
{
    std::erase_if(m_Battles, [index](const Battle& battle) { return battle.m_Index == index; });
}

void HostTurnFlow::OnHostCombatReply(int32_t clientId, const SNMHostCombatReply& message)
{
    Battle* battle = FindBattleOfClient(clientId);
    // Accepts one reply per battle, from its host alone; once m_bHostReady is set, a second one is
    // refused.
    if (!battle || battle->m_Clients[0].m_ClientId != clientId || battle->m_bHostReady) {
        LogWarningLevel(2, "HostTurnFlow::OnHostCombatReply: %s hosts no battle\n",
                        ClientName(clientId).c_str());
        return;
    }
    const int32_t index = battle->m_Index;
    const std::string hostName = ClientName(clientId);
    if (!message.m_bSuccess) {
        LogPrint(1, "StrategyNetworkServer: %s failed to host encounter %d.\n", hostName.c_str(), index);
        // The order matters. The failed host is recorded and dropped while the battle still
        // exists, EndBattle then destroys it, which is why the index was copied, and only then can
        // Evaluate start the encounter again with another host or settle it.
        m_Slots[static_cast<size_t>(index)].m_FailedHosts.push_back(clientId);
        DropFromBattle(*battle, battle->m_Clients[0]);
        EndBattle(index);
        Evaluate();
        return;
    }
    LogPrint(1, "StrategyNetworkServer: %s ready to host encounter %d.\n", hostName.c_str(), index);
    battle->m_bHostReady = true;
    battle->m_Address = message.m_Connection;
    battle->m_Clients[0].m_bConnected = true;
    battle->m_Clients[0].m_CombatName = message.m_LocalAddress;
    // With nobody to wait for, no join reply would ever come to trigger the launch, so it happens
    // here.
    if (battle->m_Clients.size() == 1) {
        LogPrint(1, "StrategyNetworkServer: Notify %s to launch combat for encounter %d.\n", hostName.c_str(),
                 index);
        Launch(*battle);
        return;
    }
    std::string hostPlayer = m_Server.GetPlayerName(battle->m_Clients[0].m_PlayerId);
    // Joining clients are shown the host's player name, or its client name when the server has
    // none.
    if (hostPlayer.empty())
        hostPlayer = hostName;
    for (size_t i = 1; i < battle->m_Clients.size(); ++i) {
        const BattleClient& client = battle->m_Clients[i];
        SNMJoinCombat join;
        join.m_Connection = battle->m_Address;
        join.m_HostName = hostPlayer;
        join.m_SessionKey = battle->m_Key;
        join.m_EncounterIndex = index;
        join.m_PlayerId = client.m_PlayerId;
        LogPrint(1, "StrategyNetworkServer: Notify %s to connect to %s for encounter %d.\n",
                 ClientName(client.m_ClientId).c_str(), hostName.c_str(), index);
        m_Link.SendTo(client.m_ClientId, join);
    }
}

void HostTurnFlow::OnJoinCombatReply(int32_t clientId, const SNMJoinCombatReply& message)
{
    Battle* battle = FindBattleOfClient(clientId);
    // Join replies count only between the host's successful reply and the launch, and never from
    // the host itself.
    if (!battle || !battle->m_bHostReady || battle->m_bLaunched ||
        battle->m_Clients[0].m_ClientId == clientId) {
        LogWarningLevel(2, "HostTurnFlow::OnJoinCombatReply: %s was not asked to join a battle\n",
                        ClientName(clientId).c_str());
        return;
    }
    auto client = std::find_if(battle->m_Clients.begin(), battle->m_Clients.end(),
                               [clientId](const BattleClient& c) { return c.m_ClientId == clientId; });
    if (message.m_bSuccess) {
        client->m_bConnected = true;
        client->m_CombatName = message.m_LocalAddress;
    } else {
        LogPrint(1, "StrategyNetworkServer: %s failed to connect for encounter %d.\n",
                 ClientName(clientId).c_str(), battle->m_Index);
        // The client is read before it is erased. Its places take their default decisions, and the
        // battle goes on with those who remain.
        DropFromBattle(*battle, *client);
        battle->m_Clients.erase(client);
    }
    // Needed after a failure too: if the client that dropped out was the last one awaited, the
    // others can launch now, even if that leaves the host alone.
    CheckBattle(*battle);
}

void HostTurnFlow::CheckBattle(Battle& battle)
{
    const std::string hostName = ClientName(battle.m_Clients[0].m_ClientId);
    for (const BattleClient& client : battle.m_Clients) {
        if (!client.m_bConnected) {
            LogPrint(1,
                     "StrategyNetworkServer: Waiting for %s to report connection to %s for encounter %d.\n",
                     ClientName(client.m_ClientId).c_str(), hostName.c_str(), battle.m_Index);
            return;
        }
    }
    LogPrint(1,
             "StrategyNetworkServer: All clients connected. Notify %s to launch combat for encounter %d.\n",
             hostName.c_str(), battle.m_Index);
    Launch(battle);
}

void HostTurnFlow::Launch(Battle& battle)
{
    // Set before sending; from here on join replies are refused, and a joined client that leaves
    // is just removed from the list.
    battle.m_bLaunched = true;
    const int32_t encounterId = m_Slots[static_cast<size_t>(battle.m_Index)].m_Info.m_EncounterId;
    SNMLaunchCombat launch;
    launch.m_EncounterIndex = battle.m_Index;
    // Decisions are gathered at launch rather than at the start of the battle, so the defaults of
    // clients that failed to join are included.
    for (const CombatParticipantList::Entry& entry : m_Decisions.m_Entries)
        if (entry.m_Encounter == encounterId)
            launch.m_Decisions.m_Entries.push_back(entry);
    for (const BattleClient& client : battle.m_Clients)
        launch.m_Clients.push_back({client.m_CombatName, client.m_PlayerId});
    m_Link.SendTo(battle.m_Clients[0].m_ClientId, launch);
}

void HostTurnFlow::OnCombatTimeRemaining(int32_t clientId, const SNMCombatTimeRemaining& message)
{
    Battle* battle = FindBattleOfClient(clientId);
    // Reports from clients that merely joined are ignored. The time kept here goes out with the
    // next progress message.
    if (battle && battle->m_Clients[0].m_ClientId == clientId)
        message.Apply(battle->m_Index, battle->m_TimeLeft);
}

void HostTurnFlow::OnEncounterResults(int32_t clientId, SNMEncounterResults& message)
{
    const int32_t index = message.m_EncounterIndex;
    if (!m_bPhase || index < 0 || index >= static_cast<int32_t>(m_Slots.size())) {
        LogWarningLevel(2, "HostTurnFlow::OnEncounterResults: no encounter %d\n", index);
        return;
    }
    // Only the battle's host reports its result; the host's own client may
    // stand in for any battle.
    const Battle* battle = FindBattle(index);
    const bool fromHost = m_Link.IsHostClient(clientId);
    const bool battleHost = battle && battle->m_Clients[0].m_ClientId == clientId;
    if (!battleHost && !fromHost) {
        LogWarningLevel(2, "HostTurnFlow::OnEncounterResults: %s does not host encounter %d\n",
                        ClientName(clientId).c_str(), index);
        return;
    }
    LogPrint(1, "StrategyNetworkServer: Received results of encounter %d from %s%s\n", index,
             ClientName(clientId).c_str(), fromHost ? " (host)" : "");
    Slot& slot = m_Slots[static_cast<size_t>(index)];
    // A result from the host's own client is final, while any other can still be replaced by it as
    // long as the phase is open. A battle host cannot report twice, because EndBattle below
    // removes the battle that entitles it.
    if (!(slot.m_pResult && slot.m_bResultFromHost)) {
        slot.m_pResult = std::make_unique<CombatResultRecord>(std::move(message.m_Result));
        slot.m_bResultFromHost = fromHost;
    }
    // Frees the battle's clients before Evaluate looks for encounters that were waiting for them.
    EndBattle(index);
    Evaluate();
}

void HostTurnFlow::OnUpdateComplete(int32_t clientId, const SNMUpdateComplete& message)
{
    // Saves reported by other clients are ignored; a later one from the host's client replaces the
    // name. This works outside the encounter phase as well.
    if (m_Link.IsHostClient(clientId))
        m_MigrationSave = message.m_AutosaveName;
}

void HostTurnFlow::OnClientLeft(int32_t clientId)
{
    Battle* battle = FindBattleOfClient(clientId);
    if (!battle)
        return;
    if (battle->m_Clients[0].m_ClientId == clientId) {
        SNMHostCombatReply failed;
        if (battle->m_bHostReady) {
            // The battle is lost with its host; it starts anew elsewhere.
            const int32_t index = battle->m_Index;
            m_Slots[static_cast<size_t>(index)].m_FailedHosts.push_back(clientId);
            DropFromBattle(*battle, battle->m_Clients[0]);
            EndBattle(index);
            Evaluate();
            return;
        }
        // The host left before it had replied, so its departure goes through the reply handler,
        // which accepts it because the client still leads a battle that is not ready.
        OnHostCombatReply(clientId, failed);
        return;
    }
    // In both cases the decisions and the player's status stay as they are. If this happens before
    // the host replies, the join requests skip the client, and a host left alone launches straight
    // away.
    if (!battle->m_bHostReady || battle->m_bLaunched) {
        // Not asked to join yet, or fighting: the battle goes on without it.
        std::erase_if(battle->m_Clients,
                      [clientId](const BattleClient& c) { return c.m_ClientId == clientId; });
        return;
    }
    SNMJoinCombatReply failed;
    // The client had been asked to join, and others may be waiting for it. Going through the join
    // handler lets the battle launch if it was the last one missing.
    OnJoinCombatReply(clientId, failed);
}
