// The host's encounter phase: which encounters the human players fight in the
// tactical layer, which client hosts each battle, the joins and the launch,
// the encounters settled here without a battle, and the results. Nothing
// here runs in lockstep: the host alone decides, and what it decided (the
// results, the dropped random encounters) reaches every machine in
// SNMAllCombatDone. Battle keys and odds rolls come from host-only sources.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkConfig.h"
#include "game/strategy/model/BattleSessionKey.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/model/TurnPhaseInfo.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"

#include <cstdio>

namespace {

// One stamp for the whole program: progress goes out at most every 5 seconds.
double s_LastEncounterProgress = -1.0e30;
// The interval is compared with differences of Now(). A forced send ignores it but still moves the
// stamp, so the wait restarts from that send.
constexpr double kEncounterProgressInterval = 5.0;

// An encounter nobody fights in the tactical layer: the automatic resolution.
// The encounters of a phase are resolved in the order their clients answer,
// which changes from run to run, so each draws from a source of its own: the
// host source's next output (read, not taken, until the phase ends) mixed
// with the encounter's place in the phase.
void ResolveAutomatically(const TurnEncounter& encounter, const CombatParticipantList& choices, int32_t index,
                          int32_t turn, CombatResultRecord& outResult)
{
    // The generator is copied, so drawing from the copy leaves the host source where it was.
    // Encounters resolved in one phase therefore see the same first output, whichever is resolved
    // first.
    MersenneTwister peek = AutoResolveRandom().GetGenerator();
    // The place counts from 1 so that encounter 0 is mixed too: index 0 gives 0x9E3779B9, index 1
    // gives 0x3C6EF372 after the 32-bit wrap. The multiplier is odd, so different indices give
    // different products and with them different seeds.
    const uint32_t seed = peek.NextUInt32() ^ (static_cast<uint32_t>(index + 1) * 0x9E3779B9u);
    RandomSource random(seed);
    outResult = CombatResultRecord();
    AutoResolverHandle(random, encounter, choices, outResult).Run(turn);
}

// Players the AI plays on its own take no part in the encounter query.
bool IsPlayedByComputer(const StrategyPlayer* player)
{
    // A null player yields false, not true, so callers that must skip empty places test for null
    // themselves.
    return player && player->IsComputerControlled();
}

std::string PlayerName(const ServerClientContext& client)
{
    return client.m_pPlayer ? client.m_pPlayer->m_Name : std::string("??");
}

} // namespace

// ---------------------------------------------------------------- helpers

bool StrategyNetworkServer::IsValidEncounterIndex(int32_t index) const
{
    // Both lists are checked because callers go on to index either one. They are filled and
    // cleared together, and the -1 of a client without a battle fails here as well.
    return index >= 0 && index < static_cast<int32_t>(m_PhaseEncounters.size()) &&
           index < static_cast<int32_t>(m_EncounterSlots.size());
}

// An index out of range gives the default decision for state 0 instead of failing, so callers need
// no check of their own. For a real place the participant's own state is passed along with the
// lookup, which goes by encounter ID and not by phase index.
int32_t StrategyNetworkServer::GetEncounterChoice(int32_t index, int32_t participant) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_PhaseEncounters.size()))
        return CombatParticipantList::DefaultDecision(0);
    const TurnEncounter& encounter = m_PhaseEncounters[static_cast<size_t>(index)].m_Encounter;
    if (participant < 0 || participant >= encounter.GetParticipantCount())
        return CombatParticipantList::DefaultDecision(0);
    const int32_t state = encounter.m_Participants[static_cast<size_t>(participant)].m_State;
    return m_EncounterChoices.GetDecision(encounter.m_ID, participant, state);
}

// Tells whether an encounter that has a human choice is still settled here. At least two
// participants are needed, and each choice must be 0, 1 or 4. Choices 0 and 1 give true; choices 0
// and 2 give false, and the battle is played.
bool StrategyNetworkServer::IsNoBattleEncounter(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_PhaseEncounters.size()))
        return false;
    const TurnEncounter& encounter = m_PhaseEncounters[static_cast<size_t>(index)].m_Encounter;
    // An encounter with any kind bit set qualifies only if the player of the client marked
    // m_bIsHost takes part in it. That mark belongs to the client itself and is not
    // m_bEncounterHost, which is given out per battle.
    if (encounter.m_KindMask != 0) {
        const ServerClientContext* host = nullptr;
        for (NetClientRecord* record : m_Clients) {
            const ServerClientContext* context = ServerClientContext::From(record);
            if (context && context->m_bIsHost) {
                host = context;
                break;
            }
        }
        const StrategyPlayer* local = host ? host->m_pPlayer : nullptr;
        if (!local || encounter.FindParticipant(local) < 0)
            return false;
    }
    if (encounter.GetParticipantCount() < 2)
        return false;
    for (int32_t p = 0; p < encounter.GetParticipantCount(); ++p) {
        const int32_t choice = GetEncounterChoice(index, p);
        if (choice != 0 && choice != 1 && choice != 4)
            return false;
    }
    return true;
}

// Puts the default decision for the participant's state in place of a choice, through the same
// Merge that takes the clients' answers. Indices out of range change nothing, so a client whose
// assignment is -1 can be passed in.
void StrategyNetworkServer::SetParticipantAutomatic(int32_t index, int32_t participant)
{
    if (index < 0 || index >= static_cast<int32_t>(m_PhaseEncounters.size()))
        return;
    const TurnEncounter& encounter = m_PhaseEncounters[static_cast<size_t>(index)].m_Encounter;
    if (participant < 0 || participant >= encounter.GetParticipantCount())
        return;
    CombatParticipantList change;
    CombatParticipantList::Entry entry;
    entry.m_Encounter = encounter.m_ID;
    entry.m_Participant = participant;
    entry.m_Decision = CombatParticipantList::DefaultDecision(
        encounter.m_Participants[static_cast<size_t>(participant)].m_State);
    change.m_Entries.push_back(entry);
    m_EncounterChoices.Merge(change);
}

// Covers the client's own player and any other player it runs, in all encounters of the phase,
// including those that already have a result.
void StrategyNetworkServer::SetClientChoicesAutomatic(const ServerClientContext& client)
{
    for (size_t f = 0; f < m_PhaseEncounters.size(); ++f) {
        const TurnEncounter& encounter = m_PhaseEncounters[f].m_Encounter;
        for (int32_t p = 0; p < encounter.GetParticipantCount(); ++p) {
            const StrategyPlayer* player = encounter.m_Participants[static_cast<size_t>(p)].m_pPlayer;
            if (player && (player == client.m_pPlayer || client.RunsPlayer(player->GetID())))
                SetParticipantAutomatic(static_cast<int32_t>(f), p);
        }
    }
}

// This only announces a status; the player's m_Status is not written here. A client without a
// player has nothing to announce.
void StrategyNetworkServer::SendPlayerStatus(const ServerClientContext& client, int32_t status)
{
    if (!client.m_pPlayer)
        return;
    SNMSetPlayerStatus message;
    // The receivers look the player up by its index.
    message.m_PlayerId = client.m_pPlayer->GetPlayerIndex();
    message.m_Status = status;
    SendToClients(message, true);
}

// Puts the client back to "in no battle": the scheduler takes an m_EncounterIndex below 0 as free.
// Callers that still need the index or the host flag must read them first. m_bPhaseDone and the
// remaining combat time stay as they are.
void StrategyNetworkServer::ReleaseFromEncounter(ServerClientContext& client)
{
    client.m_EncounterIndex = -1;
    client.m_ParticipantIndex = -1;
    client.m_bEncounterHost = false;
    client.m_bConnectedToHost = false;
    client.m_HostAddress.clear();
    client.m_BattleKey.clear();
}

// Returns the first in-game client, in list order, that plays as or runs the player. Null means
// nobody can answer or fight for that player, and the scheduler then passes over the place.
ServerClientContext* StrategyNetworkServer::FindInGameClientOf(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (context && context->m_State == ServerClientContext::STATE_IN_GAME &&
            (context->m_pPlayer == player || context->RunsPlayer(player->GetID())))
            return context;
    }
    return nullptr;
}

// The host is found by its assignment, not stored with the encounter, so releasing that client is
// enough to leave the battle without a host. Callers check the index first, since -1 is the value
// of unassigned clients.
ServerClientContext* StrategyNetworkServer::FindEncounterHost(int32_t index) const
{
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (context && context->m_State == ServerClientContext::STATE_IN_GAME &&
            context->m_EncounterIndex == index && context->m_bEncounterHost)
            return context;
    }
    return nullptr;
}

void StrategyNetworkServer::InitRandomEncounterOdds()
{
    if (m_pLocalGame)
        m_RandomEncounterOdds.Reset(*m_pLocalGame);
}

// The three lists go together: slots run parallel to the encounters, and choices name encounters
// by ID. Client assignments are not reset here, so the phase must not be cleared while a client is
// still in a battle.
void StrategyNetworkServer::ClearEncounterPhase()
{
    m_PhaseEncounters.clear();
    m_EncounterChoices.m_Entries.clear();
    m_EncounterSlots.clear();
}

// ---------------------------------------------------------------- the phase

void StrategyNetworkServer::BeginEncounterPhase()
{
    // Without a local game the state is left alone, and nothing is sent.
    if (!m_pLocalGame)
        return;
    const int32_t turn = m_pLocalGame->GetCurrentTurn();
    ClearEncounterPhase();
    // Encounters are copied in the game's order. The position in this list is the index used by
    // the slots, the client assignments, the battle messages and the automatic seeds, so the list
    // must not be reordered during the phase.
    for (const auto& encounter : m_pLocalGame->GetEncounters()) {
        PhaseEncounter entry;
        entry.m_Encounter = *encounter;
        m_PhaseEncounters.push_back(std::move(entry));
    }

    // With nothing to fight, the phase is skipped: the clients get an empty result list at once
    // and the state moves straight to the results.
    if (m_PhaseEncounters.empty()) {
        LogDebug("StrategyNetworkServer: No encounters for turn %d.  New turn begins.\n", turn);
        SNMAllCombatDone done;
        SendToClients(done, true);
        m_State = STATE_RESULTS;
        return;
    }

    m_EncounterSlots.assign(m_PhaseEncounters.size(), EncounterSlot());
    bool queried = false;
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context->m_State != ServerClientContext::STATE_IN_GAME)
            continue;
        context->m_PendingRandomEncounter = -1;
        // A client with no player, or whose player is not choosing, is sent no query. It is marked
        // done here because the scheduler would otherwise wait for an answer that never comes.
        if (!context->m_pPlayer || context->m_pPlayer->m_Status != ENCSTATUS_CHOOSING) {
            context->m_bPhaseDone = true;
            continue;
        }
        context->m_bPhaseDone = false;
        // A random encounter waits for the odds roll before its query.
        context->m_PendingRandomEncounter = FindRandomEncounterOf(*context);
        // No query goes out yet, and m_bPhaseDone stays false, so encounters with this client's
        // players wait. TriggerRandomEncounterQueries later sends the query or drops the
        // encounter.
        if (context->m_PendingRandomEncounter >= 0)
            continue;
        SNMDoEncounterQuery query;
        query.m_PlayerId = static_cast<int32_t>(context->m_pPlayer->GetID());
        SyncServer::SendTo(context, query);
        queried = true;
    }
    if (!queried)
        LogDebug("StrategyNetworkServer: Encounters for turn %d are between AI players only.\n", turn);
    else
        LogDebug(
            "StrategyNetworkServer: Waiting for clients to select what encounters to fight for turn %d.\n",
            turn);
    // The state must be set before the call, because ScheduleEncounters returns at once in any
    // other state. If no encounter needs a client, that first call can already finish the phase
    // and move on to the results.
    m_State = STATE_ENCOUNTERS;
    ScheduleEncounters();
}

// Types are told apart by the address of their static s_Type, which is what makes the casts below
// valid. True means the message belongs to this phase, even if its handler then ignores it; false
// leaves it to the caller.
bool StrategyNetworkServer::OnEncounterMessage(NetClientRecord* client, NetMessage* message)
{
    ServerClientContext* context = ServerClientContext::From(client);
    if (!context || !message)
        return false;
    const NetMessageType& type = message->GetType();
    if (&type == &SNMEncounterQueryResults::s_Type)
        OnEncounterQueryResults(*context, *static_cast<SNMEncounterQueryResults*>(message));
    else if (&type == &SNMEncounterResults::s_Type)
        OnEncounterResults(*context, *static_cast<SNMEncounterResults*>(message));
    else if (&type == &SNMHostCombatReply::s_Type)
        OnHostCombatReply(*context, *static_cast<SNMHostCombatReply*>(message));
    else if (&type == &SNMJoinCombatReply::s_Type)
        OnJoinCombatReply(*context, *static_cast<SNMJoinCombatReply*>(message));
    else if (&type == &SNMCombatTimeRemaining::s_Type)
        OnCombatTimeRemaining(*context, *static_cast<SNMCombatTimeRemaining*>(message));
    else
        return false;
    return true;
}

void StrategyNetworkServer::OnEncounterQueryResults(ServerClientContext& client,
                                                    const SNMEncounterQueryResults& message)
{
    StrategyPlayer* player = client.m_pPlayer;
    // An answer can arrive after the phase was cleared, when there are no encounters left to match
    // it against.
    if (!player || m_PhaseEncounters.empty()) {
        LogWarningLevel(
            2, "StrategyNetworkServer: encounter query results from %s outside the encounter phase.\n",
            GetClientName(&client).c_str());
        return;
    }
    LogDebug("StrategyNetworkServer: Received encounter query results from %s.\n", player->m_Name.c_str());

    // Only the places of players the client runs take its choices.
    CombatParticipantList own;
    // An entry is kept if its encounter ID is in the phase, its place exists, and the place
    // belongs to the client's player or one it runs. The tactical flag looks at the client's own
    // player alone, as the status sent below is that player's.
    bool tactical = false;
    for (const CombatParticipantList::Entry& entry : message.m_Decisions.m_Entries) {
        for (const PhaseEncounter& pending : m_PhaseEncounters) {
            const TurnEncounter& encounter = pending.m_Encounter;
            if (encounter.m_ID != entry.m_Encounter || entry.m_Participant < 0 ||
                entry.m_Participant >= encounter.GetParticipantCount())
                continue;
            const StrategyPlayer* owner =
                encounter.m_Participants[static_cast<size_t>(entry.m_Participant)].m_pPlayer;
            if (!owner || (owner != player && !client.RunsPlayer(owner->GetID())))
                continue;
            own.m_Entries.push_back(entry);
            if (owner == player && IsTacticalChoice(entry.m_Decision))
                tactical = true;
        }
    }
    // The difference is the number of entries refused: with 5 sent and 4 kept, 1 is reported. The
    // kept ones still count.
    if (own.m_Entries.size() != message.m_Decisions.m_Entries.size())
        LogWarningLevel(2, "StrategyNetworkServer: %d choices from %s name no place of its players.\n",
                        static_cast<int32_t>(message.m_Decisions.m_Entries.size() - own.m_Entries.size()),
                        GetClientName(&client).c_str());

    // The status changes only for a player who is still choosing; a player with a tactical choice
    // waits for battles, and any other is done.
    if (player->m_Status == ENCSTATUS_CHOOSING)
        SendPlayerStatus(client, tactical ? ENCSTATUS_WAITING : ENCSTATUS_DONE);
    // The done mark and the merged choices must both be in place before ScheduleEncounters runs.
    // It stops waiting for the client on the mark and then reads the choices to plan battles.
    client.m_bPhaseDone = true;
    m_EncounterChoices.Merge(own);
    if (m_State == STATE_ENCOUNTERS) {
        LogDebug("StrategyNetworkServer: Received encounter query results from %s\n", player->m_Name.c_str());
        ScheduleEncounters();
    }
}

// Settles an encounter without a battle and fills its slot. The index is not checked, so the
// caller must pass a valid one with its slot in place. m_bReceived stays false, since no client
// reported this result.
void StrategyNetworkServer::ResolveEncounterOnHost(int32_t index)
{
    PhaseEncounter& pending = m_PhaseEncounters[static_cast<size_t>(index)];
    const TurnEncounter& encounter = pending.m_Encounter;
    // Tactical choices are turned into defaults first, because no battle will be played to carry
    // them out.
    for (int32_t p = 0; p < encounter.GetParticipantCount(); ++p)
        if (IsTacticalChoice(GetEncounterChoice(index, p)))
            SetParticipantAutomatic(index, p);
    // The reply is copied again although the scheduler filled it shortly before: that copy may
    // still hold the tactical choices just replaced.
    m_EncounterChoices.CopyEncounter(pending.m_Reply, encounter.m_ID);
    EncounterSlot& slot = m_EncounterSlots[static_cast<size_t>(index)];
    // A resolver that was set on the server takes the place of the automatic one and gets no seed
    // or turn from here.
    if (m_EncounterResolver)
        m_EncounterResolver(encounter, pending.m_Reply, slot.m_Result);
    else
        ResolveAutomatically(encounter, pending.m_Reply, index,
                             m_pLocalGame ? m_pLocalGame->GetCurrentTurn() : 0, slot.m_Result);
    slot.m_bDone = true;
}

// The planner of the phase, run again after each event that may free a client or complete the
// choices. Each pass settles or starts what it can, leaves the rest for a later call, and closes
// the phase once nothing is open. It can be called freely, as it does nothing outside the
// encounter state.
void StrategyNetworkServer::ScheduleEncounters()
{
    if (m_State != STATE_ENCOUNTERS)
        return;
    // A call made while a pass is running only asks for another pass. Running it nested could
    // assign clients from a half-finished plan.
    if (m_bScheduling) {
        m_bScheduleAgain = true;
        return;
    }
    m_bScheduling = true;
    bool allDone = true;
    do {
        m_bScheduleAgain = false;
        // The odds roll comes before the loop because it can mark slots and clients as done, and
        // the loop below should already see that.
        TriggerRandomEncounterQueries();
        SendEncounterProgress(true);
        allDone = true;
        for (size_t f = 0; f < m_PhaseEncounters.size(); ++f) {
            const int32_t index = static_cast<int32_t>(f);
            // A slot is done with the first report, but other clients may still be assigned to the
            // battle. The phase stays open until they have reported or left, as closing it would
            // clear the lists their index refers to.
            if (m_EncounterSlots[f].m_bDone) {
                // The battle's other participants still report.
                for (NetClientRecord* record : m_Clients) {
                    const ServerClientContext* context = ServerClientContext::From(record);
                    if (context && context->m_State == ServerClientContext::STATE_IN_GAME &&
                        context->m_EncounterIndex == index)
                        allDone = false;
                }
                continue;
            }
            const TurnEncounter& encounter = m_PhaseEncounters[f].m_Encounter;
            struct Candidate {
                ServerClientContext* m_pClient;
                int32_t m_Participant;
            };
            std::vector<Candidate> candidates;
            bool human = false;
            bool waiting = false;
            bool busy = false;
            for (int32_t p = 0; p < encounter.GetParticipantCount() && !waiting; ++p) {
                const StrategyPlayer* player = encounter.m_Participants[static_cast<size_t>(p)].m_pPlayer;
                // Computer players never hold an encounter up; their choices are filled in by
                // AddAIEncounterReplies below.
                if (!player || IsPlayedByComputer(player))
                    continue;
                ServerClientContext* client = FindInGameClientOf(player);
                // A player whose client is gone is passed over: the place neither makes the
                // encounter wait nor supplies a candidate.
                if (!client)
                    continue;
                // One missing answer holds back this encounter alone. The loop goes on, so battles
                // whose players have all answered can start meanwhile.
                if (!client->m_bPhaseDone) {
                    waiting = true;
                    break;
                }
                const int32_t choice = GetEncounterChoice(index, p);
                if (!IsTacticalChoice(choice))
                    continue;
                // Choice 0 or 2 is what calls for a battle. Another tactical choice makes its
                // client a candidate, but if nobody chose 0 or 2 the encounter is settled on the
                // host.
                if (choice == 0 || choice == 2)
                    human = true;
                // The client may be in another battle or already in this one. Both count as busy,
                // which also keeps a running battle from being started twice on a later pass.
                if (client->m_EncounterIndex >= 0) {
                    busy = true;
                    continue;
                }
                // One client may run several participants of the same encounter. It is listed
                // once, with the first of its places, so it gets one assignment and is counted
                // once in m_ClientCount.
                const bool listed =
                    std::any_of(candidates.begin(), candidates.end(),
                                [client](const Candidate& c) { return c.m_pClient == client; });
                if (!listed)
                    candidates.push_back({client, p});
            }
            if (waiting || busy) {
                allDone = false;
                continue;
            }

            // The computer players' choices complete the encounter's list.
            PhaseEncounter& pending = m_PhaseEncounters[f];
            // The order matters: the reply starts with the choices known so far, the computer
            // players' choices are added, and the whole is merged back. IsNoBattleEncounter reads
            // the merged list, so it must come after this.
            m_EncounterChoices.CopyEncounter(pending.m_Reply, encounter.m_ID);
            AddAIEncounterReplies(index);
            m_EncounterChoices.Merge(pending.m_Reply);

            if (!human || candidates.empty() || IsNoBattleEncounter(index)) {
                ResolveEncounterOnHost(index);
                continue;
            }

            allDone = false;
            // One key serves the whole battle. Each candidate keeps a copy, which is sent on to it
            // later with the join request.
            const std::string key = MakeBattleSessionKey();
            const float limit = m_pLocalGame ? m_pLocalGame->GetTimers().m_CombatLimit : 240.0f;
            for (size_t c = 0; c < candidates.size(); ++c) {
                ServerClientContext& client = *candidates[c].m_pClient;
                // The release comes first because it clears the host address and the connected
                // flag of an earlier battle. Done after the assignments, it would wipe them. The
                // first candidate, the one with the lowest place, becomes the host.
                ReleaseFromEncounter(client);
                client.m_bEncounterHost = c == 0;
                client.m_EncounterIndex = index;
                client.m_CombatTimeRemaining = limit;
                client.m_ParticipantIndex = candidates[c].m_Participant;
                client.m_BattleKey = key;
            }
            // Only the host is told now. The others get SNMJoinCombat from OnHostCombatReply,
            // because the connection data they need arrives with the host's reply.
            ServerClientContext& host = *candidates.front().m_pClient;
            SendPlayerStatus(host, ENCSTATUS_IN_BATTLE);
            const NetworkConfig& config = GetNetworkConfig();
            SNMHostCombat message;
            message.m_EncounterIndex = index;
            // Here m_PlayerId carries the place in the encounter, not the player's ID that the
            // encounter query puts in its field of the same name.
            message.m_PlayerId = host.m_ParticipantIndex;
            message.m_SessionKey = key;
            message.m_ClientCount = static_cast<int32_t>(candidates.size());
            // The setting is scaled by a thousandth: a configured 250 is sent as 0.25.
            message.m_Latency = static_cast<float>(config.m_CombatLatency) * 0.001f;
            message.m_bSyncCheck = config.GetSyncCheckCombat();
            message.m_bSyncLog = config.GetSyncLogCombat();
            LogDebug("StrategyNetworkServer: Notifying %s to host encounter %d.\n", PlayerName(host).c_str(),
                     index);
            SyncServer::SendTo(&host, message);
        }
    } while (m_bScheduleAgain && m_State == STATE_ENCOUNTERS);
    m_bScheduling = false;

    // The state is tested again because a pass may have ended after it changed. From here on, the
    // results must be gathered and sent before ClearEncounterPhase empties the slots.
    if (allDone && m_State == STATE_ENCOUNTERS) {
        for (NetClientRecord* record : m_Clients) {
            ServerClientContext* context = ServerClientContext::From(record);
            if (context && context->m_State == ServerClientContext::STATE_IN_GAME)
                context->m_bPhaseDone = false;
        }
        // The observers are added to the slots' results, so this must come before the results are
        // copied into the message.
        RecordFoughtParticipants();
        // The next phase's resolutions start from the next output.
        AutoResolveRandom().GetGenerator().NextUInt32();
        // Results go out in slot order, one per encounter and including skipped ones, so a
        // result's position matches the encounter's index in the phase.
        SNMAllCombatDone done;
        for (const EncounterSlot& slot : m_EncounterSlots)
            done.m_Results.push_back(slot.m_Result);
        SendToClients(done, true);
        LogDebug("StrategyNetworkServer: All combat complete, waiting for clients to process results.\n");
        m_State = STATE_RESULTS;
        ClearEncounterPhase();
        SendEncounterProgress(true);
    }
}

// Accepts one reply per assignment: a host that already reported success has m_bConnectedToHost
// set, and a repeat is ignored. On success the other clients are asked to join; on failure the
// battle is taken apart and planned again.
void StrategyNetworkServer::OnHostCombatReply(ServerClientContext& client, const SNMHostCombatReply& message)
{
    const int32_t index = client.m_EncounterIndex;
    if (m_State != STATE_ENCOUNTERS || !client.m_bEncounterHost || !IsValidEncounterIndex(index) ||
        client.m_bConnectedToHost) {
        LogWarningLevel(2, "StrategyNetworkServer: host reply from %s, which hosts no battle, ignored.\n",
                        GetClientName(&client).c_str());
        return;
    }
    // The failed host's choice falls back to its default, and all clients of the battle are freed,
    // itself included. The rescheduling then looks at the remaining choices: another client may
    // become the host, or the encounter is settled here.
    if (!message.m_bSuccess) {
        LogDebug("StrategyNetworkServer: %s failed to host encounter %d.\n", PlayerName(client).c_str(),
                 index);
        SendPlayerStatus(client, ENCSTATUS_WAITING);
        SetParticipantAutomatic(index, client.m_ParticipantIndex);
        for (NetClientRecord* record : m_Clients) {
            ServerClientContext* context = ServerClientContext::From(record);
            if (context && context->m_EncounterIndex == index)
                ReleaseFromEncounter(*context);
        }
        ScheduleEncounters();
        return;
    }

    LogDebug("StrategyNetworkServer: %s ready to host encounter %d.\n", PlayerName(client).c_str(), index);
    // The host counts as connected to itself; otherwise TryLaunchEncounter would wait for it
    // forever.
    client.m_bConnectedToHost = true;
    client.m_HostAddress = message.m_LocalAddress;
    bool others = false;
    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context == &client || context->m_State != ServerClientContext::STATE_IN_GAME ||
            context->m_EncounterIndex != index)
            continue;
        others = true;
        SendPlayerStatus(*context, ENCSTATUS_IN_BATTLE);
        SNMJoinCombat join;
        join.m_Connection = message.m_Connection;
        join.m_HostName = PlayerName(client);
        join.m_SessionKey = context->m_BattleKey;
        join.m_EncounterIndex = index;
        join.m_PlayerId = context->m_ParticipantIndex;
        LogDebug("StrategyNetworkServer: Notify %s to connect to %s for encounter %d.\n",
                 PlayerName(*context).c_str(), PlayerName(client).c_str(), index);
        SyncServer::SendTo(context, join);
    }
    // With nobody to join, no join reply will come to trigger the launch, so it is started from
    // here.
    if (!others) {
        LogDebug("StrategyNetworkServer: Notify %s to launch combat for encounter %d.\n",
                 PlayerName(client).c_str(), index);
        TryLaunchEncounter(index);
    }
}

// A reply counts only after the battle's host has reported ready, from a client that is not that
// host and has not yet connected.
void StrategyNetworkServer::OnJoinCombatReply(ServerClientContext& client, const SNMJoinCombatReply& message)
{
    const int32_t index = client.m_EncounterIndex;
    const ServerClientContext* host = IsValidEncounterIndex(index) ? FindEncounterHost(index) : nullptr;
    if (m_State != STATE_ENCOUNTERS || !host || host == &client || !host->m_bConnectedToHost ||
        client.m_bConnectedToHost) {
        LogWarningLevel(
            2, "StrategyNetworkServer: join reply from %s, which was asked to join no battle, ignored.\n",
            GetClientName(&client).c_str());
        return;
    }
    if (message.m_bSuccess) {
        client.m_bConnectedToHost = true;
        client.m_HostAddress = message.m_LocalAddress;
        // Called after each successful join; it holds back until the last client has connected.
        TryLaunchEncounter(index);
        return;
    }
    LogWarningLevel(2, "StrategyNetworkServer: %s failed to connect for encounter %d.\n",
                    PlayerName(client).c_str(), index);
    // The client drops out and the battle goes on without it. Its host and connected flags are
    // already false by the check above, so clearing the assignment is enough. The clients still in
    // the battle are busy, so rescheduling does not plan it anew.
    SendPlayerStatus(client, ENCSTATUS_WAITING);
    SetParticipantAutomatic(index, client.m_ParticipantIndex);
    client.m_EncounterIndex = -1;
    client.m_ParticipantIndex = -1;
    client.m_BattleKey.clear();
    ScheduleEncounters();
    // The client that failed may have been the last one the battle was waiting for, so the launch
    // is tried again without it.
    TryLaunchEncounter(index);
}

// Tells the host to launch once all clients assigned to the battle are connected, and otherwise
// returns without a trace. It can therefore be called after any change to the group. No host means
// nothing to launch.
void StrategyNetworkServer::TryLaunchEncounter(int32_t index)
{
    if (m_State != STATE_ENCOUNTERS || !IsValidEncounterIndex(index))
        return;
    ServerClientContext* host = FindEncounterHost(index);
    if (!host)
        return;
    SNMLaunchCombat launch;
    launch.m_EncounterIndex = index;
    bool waiting = false;
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context->m_State != ServerClientContext::STATE_IN_GAME ||
            context->m_EncounterIndex != index)
            continue;
        // The list includes the host itself and pairs each address with its place in the
        // encounter. It is built in full even while someone is missing, but then it is discarded.
        launch.m_Clients.push_back({context->m_HostAddress, context->m_ParticipantIndex});
        if (!context->m_bConnectedToHost) {
            LogDebug("StrategyNetworkServer: Waiting for %s to report connection to %s for encounter %d.\n",
                     PlayerName(*context).c_str(), PlayerName(*host).c_str(), index);
            waiting = true;
        }
    }
    if (waiting)
        return;
    LogDebug("StrategyNetworkServer: All clients connected. Notify %s to launch combat for encounter %d.\n",
             PlayerName(*host).c_str(), index);
    const TurnEncounter& encounter = m_PhaseEncounters[static_cast<size_t>(index)].m_Encounter;
    // The choices are taken now and not when the host was asked, so a client that failed to join
    // in between is listed with the default decision it was given.
    m_EncounterChoices.CopyEncounter(launch.m_Decisions, encounter.m_ID);
    SyncServer::SendTo(host, launch);
}

void StrategyNetworkServer::OnCombatTimeRemaining(ServerClientContext& client,
                                                  const SNMCombatTimeRemaining& message)
{
    // A client in no battle has no time to update. The stored value is what the progress message
    // shows as the player's time left.
    if (client.m_EncounterIndex >= 0)
        message.Apply(client.m_EncounterIndex, client.m_CombatTimeRemaining);
}

void StrategyNetworkServer::OnEncounterResults(ServerClientContext& client,
                                               const SNMEncounterResults& message)
{
    const int32_t index = message.m_EncounterIndex;
    // Only a client the battle was assigned to reports its result.
    if (m_State != STATE_ENCOUNTERS || client.m_EncounterIndex < 0 || client.m_EncounterIndex != index) {
        LogWarningLevel(
            2, "StrategyNetworkServer: results of encounter %d from %s, which is not in it, ignored.\n",
            index, GetClientName(&client).c_str());
        return;
    }
    LogDebug("StrategyNetworkServer: Received results of encounter %d from %s%s\n", index,
             PlayerName(client).c_str(), client.m_bEncounterHost ? " (host)" : "");
    if (IsValidEncounterIndex(index)) {
        EncounterSlot& slot = m_EncounterSlots[static_cast<size_t>(index)];
        // The host's report is final. If a joined client reports first, its result stands until
        // the host's replaces it; if the host came first, later reports change nothing. Without a
        // host report, the last one received remains.
        if (!(slot.m_bReceived && slot.m_bFromHost)) {
            slot.m_Result = message.m_Result;
            slot.m_bReceived = true;
            slot.m_bFromHost = client.m_bEncounterHost;
            slot.m_bDone = true;
        }
    }
    // This must follow the slot update, which reads the host flag that the release clears. It also
    // makes the client free for its next battle.
    ReleaseFromEncounter(client);

    // Looks for an unfinished encounter where the client's own player still has a tactical choice.
    // The one just reported is already done and is passed over, so the player is shown as waiting
    // only if another battle may follow.
    bool fightsMore = false;
    for (size_t f = 0; f < m_PhaseEncounters.size() && !fightsMore; ++f) {
        if (m_EncounterSlots[f].m_bDone)
            continue;
        const TurnEncounter& encounter = m_PhaseEncounters[f].m_Encounter;
        const int32_t p = encounter.FindParticipant(client.m_pPlayer);
        fightsMore = p >= 0 && IsTacticalChoice(GetEncounterChoice(static_cast<int32_t>(f), p));
    }
    SendPlayerStatus(client, fightsMore ? ENCSTATUS_WAITING : ENCSTATUS_DONE);
    ScheduleEncounters();
}

void StrategyNetworkServer::OnClientLeftEncounters(ServerClientContext& client)
{
    if (m_PhaseEncounters.empty())
        return;
    // The choices are made automatic before anything is planned again, so that the scheduler does
    // not count on this client. The index and host flag are then read before the release clears
    // them.
    SetClientChoicesAutomatic(client);
    const int32_t index = client.m_EncounterIndex;
    const bool hosted = client.m_bEncounterHost;
    ReleaseFromEncounter(client);
    client.m_bPhaseDone = true;
    if (IsValidEncounterIndex(index)) {
        if (hosted) {
            // The battle is gone with its host: the others are planned anew.
            for (NetClientRecord* record : m_Clients) {
                ServerClientContext* context = ServerClientContext::From(record);
                if (context && context != &client && context->m_EncounterIndex == index) {
                    SendPlayerStatus(*context, ENCSTATUS_WAITING);
                    ReleaseFromEncounter(*context);
                }
            }
        } else {
            // The battle keeps its host. If this client was the only one not yet connected,
            // nothing else would trigger the launch.
            TryLaunchEncounter(index);
        }
    }
    if (m_State == STATE_ENCOUNTERS)
        ScheduleEncounters();
}

// Makes one odds roll for all waiting random encounters, and only after every in-game client
// without one has answered. It returns early while an answer is missing, so the roll sees those
// clients' choices.
void StrategyNetworkServer::TriggerRandomEncounterQueries()
{
    if (!m_pLocalGame)
        return;
    bool pending = false;
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context->m_State != ServerClientContext::STATE_IN_GAME)
            continue;
        if (context->m_PendingRandomEncounter >= 0)
            pending = true;
        else if (!context->m_bPhaseDone)
            return;
    }
    if (!pending)
        return;

    std::vector<const TurnEncounter*> encounters;
    for (const PhaseEncounter& entry : m_PhaseEncounters)
        encounters.push_back(&entry.m_Encounter);
    // The roll fills a mask of player bits. With a mask of 5, the players with bits 1 and 4 get
    // their encounter and the player with bit 2 does not.
    uint32_t goesAhead = 0;
    m_RandomEncounterOdds.UpdateFromCombatQuery(goesAhead, *m_pLocalGame, encounters, m_EncounterChoices);

    for (NetClientRecord* record : m_Clients) {
        ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context->m_State != ServerClientContext::STATE_IN_GAME ||
            context->m_PendingRandomEncounter < 0)
            continue;
        const int32_t index = context->m_PendingRandomEncounter;
        // Cleared before the outcome is handled, so the next scheduling pass does not roll for
        // this client again.
        context->m_PendingRandomEncounter = -1;
        // A client without a player gets bit 0, which matches no mask, so its encounter is
        // dropped.
        const uint32_t bit = context->m_pPlayer ? context->m_pPlayer->GetPlayerBit() : 0u;
        if ((goesAhead & bit) == 0) {
            // Dropped: every machine learns it from the skipped result.
            context->m_bPhaseDone = true;
            if (IsValidEncounterIndex(index)) {
                EncounterSlot& slot = m_EncounterSlots[static_cast<size_t>(index)];
                slot.m_Result = CombatResultRecord();
                slot.m_Result.m_bFlagA = true; // skipped
                slot.m_bDone = true;
            }
            SendPlayerStatus(*context, ENCSTATUS_DONE);
        } else if (!context->m_bPhaseDone) {
            LogDebug("RandomEnc: Triggering for %s.\n", PlayerName(*context).c_str());
            // The player is not null here, because a matching bit can only come from one.
            // m_bPhaseDone is still false, so the client's encounters go on waiting until the
            // answer arrives.
            SNMDoEncounterQuery query;
            query.m_PlayerId = static_cast<int32_t>(context->m_pPlayer->GetID());
            SyncServer::SendTo(context, query);
        }
    }
}

void StrategyNetworkServer::RecordFoughtParticipants()
{
    // Adds to each result the IDs of participants in the observer state whose choice is not 0.
    // Entries are appended, so a second run in the same phase would list them twice.
    for (size_t f = 0; f < m_PhaseEncounters.size() && f < m_EncounterSlots.size(); ++f) {
        const TurnEncounter& encounter = m_PhaseEncounters[f].m_Encounter;
        for (int32_t p = 0; p < encounter.GetParticipantCount(); ++p) {
            const TurnEncounter::Participant& participant = encounter.m_Participants[static_cast<size_t>(p)];
            if (participant.m_State != StrategyServer::kObserverParticipant || !participant.m_pPlayer ||
                GetEncounterChoice(static_cast<int32_t>(f), p) == 0)
                continue;
            m_EncounterSlots[f].m_Result.m_Observers.push_back(
                static_cast<int32_t>(participant.m_pPlayer->GetID()));
        }
    }
}

// ---------------------------------------------------------------- progress

void StrategyNetworkServer::BuildEncounterProgress(SNMEncounterProgress& out, int32_t& outHumanEncounters,
                                                   int32_t& outHumanDone) const
{
    // An encounter counts as human if any place has choice 0 or 2, the same test the scheduler
    // uses to call for a battle.
    outHumanEncounters = 0;
    outHumanDone = 0;
    for (size_t f = 0; f < m_PhaseEncounters.size(); ++f) {
        const TurnEncounter& encounter = m_PhaseEncounters[f].m_Encounter;
        bool human = false;
        for (int32_t p = 0; p < encounter.GetParticipantCount() && !human; ++p) {
            const int32_t choice = GetEncounterChoice(static_cast<int32_t>(f), p);
            human = choice == 0 || choice == 2;
        }
        if (!human)
            continue;
        ++outHumanEncounters;
        if (f < m_EncounterSlots.size() && m_EncounterSlots[f].m_bDone)
            ++outHumanDone;
    }
    // Without a local game the count is 0, so no client passes the range check below and the game
    // pointer is never used in the loop.
    const int32_t players = m_pLocalGame ? m_pLocalGame->GetPlayerCount() : 0;
    out.m_Players.assign(static_cast<size_t>(players), EncounterProgressEntry());
    for (NetClientRecord* record : m_Clients) {
        const ServerClientContext* context = ServerClientContext::From(record);
        if (!context || context->m_State != ServerClientContext::STATE_IN_GAME ||
            context->m_PlayerIndex < 0 || context->m_PlayerIndex >= players)
            continue;
        // Entries go by player index. Players without an in-game client keep an empty entry, so
        // positions stay the same when someone leaves.
        EncounterProgressEntry& entry = out.m_Players[static_cast<size_t>(context->m_PlayerIndex)];
        entry.m_bInBattle = context->m_EncounterIndex >= 0;
        entry.m_TimeLeft = entry.m_bInBattle ? context->m_CombatTimeRemaining : 0.0f;
        const StrategyPlayer* player = m_pLocalGame->GetPlayerAt(context->m_PlayerIndex);
        // Counts the player's unfinished encounters with a tactical choice. The battle being
        // fought is among them until its result arrives.
        for (size_t f = 0; f < m_PhaseEncounters.size(); ++f) {
            if (f < m_EncounterSlots.size() && m_EncounterSlots[f].m_bDone)
                continue;
            const int32_t p = m_PhaseEncounters[f].m_Encounter.FindParticipant(player);
            if (p >= 0 && IsTacticalChoice(GetEncounterChoice(static_cast<int32_t>(f), p)))
                ++entry.m_Undecided;
        }
    }
}

void StrategyNetworkServer::SendEncounterProgress(bool force)
{
    if (m_State != STATE_ENCOUNTERS || !m_pLocalGame)
        return;
    const double now = Now();
    // With the last send at 100.0, an unforced call at 104.9 is dropped and one at 105.0 goes out.
    // ScheduleEncounters forces its sends, so a change in the plan is shown without delay.
    if (!force && now - s_LastEncounterProgress < kEncounterProgressInterval)
        return;
    s_LastEncounterProgress = now;
    SNMEncounterProgress progress;
    int32_t human = 0;
    int32_t done = 0;
    BuildEncounterProgress(progress, human, done);
    SendToClients(progress, false);
}

void StrategyNetworkServer::FillEncounterTurnInfo(TurnPhaseInfo& info) const
{
    SNMEncounterProgress progress;
    int32_t human = 0;
    int32_t done = 0;
    BuildEncounterProgress(progress, human, done);
    std::vector<ClientBattleLoad> loads;
    for (const EncounterProgressEntry& entry : progress.m_Players) {
        // Players with no battle running and none ahead cannot hold up the turn, so they add no
        // load.
        if (entry.m_Undecided <= 0 && !entry.m_bInBattle)
            continue;
        ClientBattleLoad load;
        load.m_QueuedBattles = entry.m_Undecided;
        load.m_bInBattle = entry.m_bInBattle;
        load.m_TimeLeft = entry.m_TimeLeft;
        loads.push_back(load);
    }
    // The fallback of 240 matches the limit that ScheduleEncounters gives a battle without a local
    // game. The call then passes the encounters still open and the total: with 5 human encounters
    // and 2 done, 3 and 5.
    const float limit = m_pLocalGame ? m_pLocalGame->GetTimers().m_CombatLimit : 240.0f;
    info.SetCombatPhase(loads, limit, human - done, human);
}
