// What the screens, the AI and the scripts read of a client's view, and the
// updates of that view that come from no server event.
#include "game/strategy/client/StrategyClient.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <string>

namespace {

// Two families of four labels, full and abbreviated. GetFlightPlanText picks one label from the
// family its caller asks for, so a new wording needs an entry in both.
DECLARE_LOCALIZED_STRING(s_FlightArrived, "MISC_FLIGHTPLAN_ARRIVED");
DECLARE_LOCALIZED_STRING(s_FlightOneTurn, "MISC_FLIGHTPLAN_ONETURN");
DECLARE_LOCALIZED_STRING(s_FlightNTurns, "MISC_FLIGHTPLAN_NTURNS");
DECLARE_LOCALIZED_STRING(s_FlightUnknown, "MISC_FLIGHTPLAN_UNKNOWN");
DECLARE_LOCALIZED_STRING(s_FlightArrivedShort, "MISC_FLIGHTPLAN_ABBR_ARRIVED");
DECLARE_LOCALIZED_STRING(s_FlightOneTurnShort, "MISC_FLIGHTPLAN_ABBR_ONETURN");
DECLARE_LOCALIZED_STRING(s_FlightNTurnsShort, "MISC_FLIGHTPLAN_ABBR_NTURNS");
DECLARE_LOCALIZED_STRING(s_FlightUnknownShort, "MISC_FLIGHTPLAN_ABBR_UNKNOWN");

// The alliance state a player's pending changes stand in: the client player's
// own record; null for a player of another kind.
AllianceState* PendingAlliance(StrategyPlayer* player)
{
    // The cast of a null pointer gives null, so callers may hand in the result of FindPlayer
    // without testing it first.
    auto* client = dynamic_cast<ClientPlayer*>(player);
    return client ? &client->m_ClientTeam : nullptr;
}

// The player must not be null. With mask 0b0110, a player whose bit is 0b0100 is held and one
// whose bit is 0b0001 is not.
bool HoldsBit(uint32_t mask, const StrategyPlayer* player)
{
    return (mask & player->GetPlayerBit()) != 0;
}

} // namespace

// The method is const, yet the pointer is writable: a change made through it lands in the client's
// own record of the player.
AllianceState* StrategyClient::GetLocalPlayerAllianceState() const
{
    return PendingAlliance(FindPlayer(m_PlayerId));
}

// Only the ID of the argument is used. The player is looked up again in this client, so an object
// from another model yields this client's record for the same ID.
AllianceState* StrategyClient::GetPlayerAllianceState(const StrategyPlayer* player) const
{
    return player ? PendingAlliance(FindPlayer(player->GetID())) : nullptr;
}

// Says whether the local player may offer the given kind of pact to the player. The null tests
// come first because the later ones dereference both players.
bool StrategyClient::CanDeclare(const StrategyPlayer* player, int32_t kind) const
{
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    if (!player || !local || player == local || !m_bEnAl)
        return false;
    // Control kind 0 on either side rules a declaration out, whatever the pact.
    if (local->GetControlKind() == 0 || player->GetControlKind() == 0)
        return false;
    // An exclusion blocks just these two kinds; a declaration of another kind goes straight on to
    // the contact test.
    if ((kind == EXCLUSION_NONAGGRESSION || kind == EXCLUSION_ALLIANCE) &&
        HasExclusion(local->GetID(), player->GetID(), kind))
        return false;
    // A pact is offered to a player the local player has met (its contact
    // mask); testing the alliance mask here would let nobody propose at all.
    return local->HasDiscovered(player);
}

// False also when the local player or the system cannot be found, so callers need not tell
// "unknown" from "not noticed".
bool StrategyClient::IsSystemNoticed(uint32_t systemId) const
{
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    const auto* system = LookupObject<StarSystem>(systemId);
    return local && system && local->SystemPredicate(system);
}

// Gives null for a fleet without a plan. The lookup of the waypoint's ID can also come back empty,
// so callers test the result.
StarMapNode* StrategyClient::GetFleetTarget(const StarFleet* fleet) const
{
    // The plan must hold a waypoint before the code goes on: front() and back() on an empty vector
    // are undefined.
    if (!fleet || fleet->m_FlightPlan.IsEmpty())
        return nullptr;
    // The client knows only the first waypoint of another player's fleet.
    const std::vector<Waypoint>& waypoints = fleet->m_FlightPlan.m_Waypoints;
    // With waypoints A, B, C the local player's own fleet is reported as heading for C, and
    // another player's fleet for A. A fleet without an owner counts as foreign.
    const bool own = fleet->m_pOwner && fleet->m_pOwner->GetID() == m_PlayerId;
    const Waypoint& target = own ? waypoints.back() : waypoints.front();
    return LookupObject<StarMapNode>(target.GetDestID());
}

// Fills the list with the fleets at a node. The list is emptied before the node is looked at, so a
// null node leaves it empty instead of keeping an earlier result.
void StrategyClient::CollectFleetsAt(std::vector<StarFleet*>& out, const StarMapNode* node) const
{
    out.clear();
    if (!node)
        return;
    // A system keeps its own fleet list, which may have null entries, so no position has to be
    // compared here.
    if (const auto* system = dynamic_cast<const StarSystem*>(node)) {
        for (StarFleet* fleet : system->m_Fleets)
            if (fleet)
                out.push_back(fleet);
        return;
    }
    // Away from a system the node can be a fleet in open space; a node of another kind leaves the
    // list empty.
    const auto* here = dynamic_cast<const StarFleet*>(node);
    if (!here)
        return;
    for (int32_t i = 0; i < GetFleetCount(); ++i) {
        StarFleet* fleet = GetStarFleet(i);
        // The pointer comparison takes in the fleet asked about itself, without relying on what
        // IsAtSamePlace answers for a fleet and itself.
        if (fleet && (fleet == here || fleet->IsAtSamePlace(here)))
            out.push_back(fleet);
    }
}

// Narrows GetFleetTarget to star systems: a fleet heading for a node of another kind gets null,
// just like one with no plan.
StarSystem* StrategyClient::GetFleetDestination(const StarFleet* fleet) const
{
    StarMapNode* target = GetFleetTarget(fleet);
    return target && target->GetNodeKind() == StarMapNode::KIND_STARSYSTEM ? dynamic_cast<StarSystem*>(target)
                                                                           : nullptr;
}

// Builds the line that tells where a fleet is going and how long it takes. A missing plan gives an
// empty string, while a destination that is not a known system is still described, under the
// common "unknown" name.
std::string StrategyClient::GetFlightPlanText(const StarFleet* fleet, bool abbreviated) const
{
    if (!fleet || fleet->m_FlightPlan.IsEmpty())
        return std::string();
    const StarSystem* destination = GetFleetDestination(fleet);
    const std::string name = destination ? destination->m_Name : std::string(g_strCommonUnknown);
    // Zero stands for "no estimate" and leads to the unknown label below unless the fleet has
    // arrived. It stays zero for a foreign fleet whose destination is not a system.
    int32_t turns = 0;
    // Only the local player's own fleets use the ETA stored in the plan. For the others the time
    // is worked out from the first waypoint and its means of transport.
    if (fleet->m_pOwner && fleet->m_pOwner->GetID() == m_PlayerId) {
        turns = fleet->m_FlightPlan.m_ETA;
    } else if (destination) {
        turns =
            fleet->TravelTurns(fleet, destination, fleet->m_FlightPlan.m_Waypoints.front().GetTransport());
    }
    // Standing at the destination is not enough: an own fleet that starts a round trip there with
    // an ETA of 3 has the same position but has not arrived, and falls through to the plural
    // label.
    const bool arrived =
        destination && !Vec3NotEqual(fleet->GetPosition(), destination->GetPosition()) && turns <= 1;
    // Away from the destination, 1 turn picks the singular label, 4 turns the plural one with "4"
    // filled in, and 0 or less the unknown one.
    const char* format = nullptr;
    bool withTurns = false;
    if (arrived) {
        format = abbreviated ? s_FlightArrivedShort : s_FlightArrived;
    } else if (turns == 1) {
        format = abbreviated ? s_FlightOneTurnShort : s_FlightOneTurn;
    } else if (turns > 1) {
        format = abbreviated ? s_FlightNTurnsShort : s_FlightNTurns;
        withTurns = true;
    } else {
        format = abbreviated ? s_FlightUnknownShort : s_FlightUnknown;
    }
    char buffer[256];
    // Kept in a named string because FormatStringArgs gets a pointer into it, which must stay
    // valid during the call. Only the plural label is given the number.
    const std::string turnText = std::to_string(turns);
    FormatStringArgs(buffer, sizeof(buffer), format, name.c_str(), withTurns ? turnText.c_str() : nullptr);
    return buffer;
}

// Answers 0 when the AI's value for the local player rose, 2 when it fell and 1 when it is
// unchanged, unknown or not applicable. A start of 0.2 and an end of 0.5 gives 0.
int32_t StrategyClient::GetAIAttitude(const StrategyPlayer* player) const
{
    if (!player || player->IsNPC() || !player->IsComputerControlled())
        return 1;
    // An entry counts only in the turn it was reported for. One left from an earlier turn reads as
    // 1 until ReceiveAIRelationValues stores a newer one.
    const auto found = m_AIRelationValues.find(player->GetID());
    if (found == m_AIRelationValues.end() || found->second.m_Turn != m_Frame)
        return 1;
    const AIRelationValue& entry = found->second;
    if (entry.m_StartValue < entry.m_EndValue)
        return 0;
    if (entry.m_StartValue > entry.m_EndValue)
        return 2;
    return 1;
}

// The report stays owned by m_CombatReports, so the pointer is good only as long as the report is
// kept there. The list must hold no null entries, since each is dereferenced.
CombatDescriptor* StrategyClient::FindCombatReport(int32_t id) const
{
    for (const std::unique_ptr<CombatDescriptor>& report : m_CombatReports)
        if (report->m_CombatId == id)
            return report.get();
    return nullptr;
}

// Both turn bounds are inclusive: 5 to 5 lists the reports of turn 5. A combat in which the local
// player has no status entry is left out.
void StrategyClient::ListCombatReports(std::vector<CombatDescriptor*>& out, int32_t fromTurn,
                                       int32_t toTurn) const
{
    out.clear();
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    for (const std::unique_ptr<CombatDescriptor>& report : m_CombatReports)
        if (report->m_Turn >= fromTurn && report->m_Turn <= toTurn && report->FindPlayerStatus(local))
            out.push_back(report.get());
}

// Statistics come from the server object the host provides; without a host or server the list is
// empty. The pointers lead into the server's history and must not be kept beyond its records.
void StrategyClient::ListTurnStatistics(std::vector<const PlayerStats*>& out, int32_t fromTurn,
                                        int32_t toTurn) const
{
    out.clear();
    const StrategyServer* server = GetHost() ? GetHost()->GetMachineServer() : nullptr;
    if (!server)
        return;
    const PlayerStatsMap* record = server->GetStatsHistory().Find(m_LocalPlayerIndex);
    if (!record)
        return;
    for (const auto& [turn, stats] : record->m_Turns) {
        // The low 16 bits are read as a signed number, so a stored 0xFFFF compares as turn -1 and
        // not as 65535.
        const int32_t statTurn = static_cast<int16_t>(stats.m_Turn);
        if (statTurn >= fromTurn && statTurn <= toTurn)
            out.push_back(&stats);
    }
}

// Groups the players by their pending alliances rather than by the settled ones in m_Team.
void StrategyClient::GetAllianceGroups(std::vector<AllianceGroup>& out, bool includeAll) const
{
    // One entry per player, at the same index as in m_Players. A player without a pending state
    // keeps a default entry, which holds the later indexes in step.
    std::vector<AllianceState> pending(m_Players.size());
    for (size_t i = 0; i < m_Players.size(); ++i)
        if (const AllianceState* state = PendingAlliance(m_Players[i].get()))
            pending[i] = *state;
    GetAlliances(out, includeAll, pending);
}

// Only members with whom the local player has a treaty can be picked here, whereas
// GetAllianceColourPlayer accepts those it has merely discovered.
StrategyPlayer* StrategyClient::GetAllianceLeader(int32_t allianceNumber) const
{
    StrategyPlayer* local = FindPlayer(m_PlayerId);
    return PickAllianceMember(allianceNumber, [local](const StrategyPlayer& player) {
        return local && local->HasTreatyWith(&player);
    });
}

// A null local player makes the test fail for every candidate, so the answer is then null.
StrategyPlayer* StrategyClient::GetAllianceColourPlayer(int32_t allianceNumber) const
{
    StrategyPlayer* local = FindPlayer(m_PlayerId);
    return PickAllianceMember(allianceNumber, [local](const StrategyPlayer& player) {
        return local && local->HasDiscovered(&player);
    });
}

// Picks the member that stands for an alliance: the local player if it belongs, otherwise the
// known, surviving member with the most systems. Null when nobody qualifies.
StrategyPlayer*
StrategyClient::PickAllianceMember(int32_t allianceNumber,
                                   const std::function<bool(const StrategyPlayer&)>& known) const
{
    // -1 marks a player without an alliance. Without this test, the unallied players would be
    // treated as one group.
    if (allianceNumber == -1)
        return nullptr;
    StrategyPlayer* local = FindPlayer(m_PlayerId);
    // The local player is matched by its pending state, the others by their settled m_Team. It
    // wins even when another member owns more systems.
    if (const AllianceState* own = PendingAlliance(local); own && own->m_AllianceId == allianceNumber)
        return local;
    StrategyPlayer* leader = nullptr;
    size_t leaderSystems = 0;
    for (const std::unique_ptr<StrategyPlayer>& player : m_Players) {
        if (player->m_Team.m_AllianceId != allianceNumber || player->IsEliminated() || !known(*player))
            continue;
        // The earlier player stays on equal counts.
        if (!leader || player->m_OwnedSystems.size() > leaderSystems) {
            // Owned counts of 3, 5, 5 select the second player. The first candidate is taken even
            // with no systems, so an alliance without any still has a result.
            leader = player.get();
            leaderSystems = player->m_OwnedSystems.size();
        }
    }
    return leader;
}

// Slot -1 means no slot and gives an empty name, as does a client without a host.
std::string StrategyClient::GetNetworkUserNameForSlot(int32_t slot) const
{
    if (slot == -1 || !GetHost())
        return std::string();
    return GetHost()->GetUserNameForSlot(slot);
}

std::string StrategyClient::GetNetworkUserNameForPlayer(int32_t playerIndex) const
{
    if (playerIndex == -1 || !GetHost())
        return std::string();
    return GetHost()->GetUserNameForPlayer(playerIndex);
}

// Rebuilds what the local player sees as the other players' pending alliances: each starts from
// the settled state, then the local player's own pending changes are laid over it.
void StrategyClient::RefreshAllianceViews()
{
    StrategyPlayer* local = FindPlayer(m_PlayerId);
    const AllianceState* localPending = PendingAlliance(local);
    if (!localPending)
        return;
    const uint32_t localBit = local->GetPlayerBit();
    for (size_t i = 0; i < m_Players.size(); ++i) {
        StrategyPlayer* player = m_Players[i].get();
        AllianceState* pending = PendingAlliance(player);
        // The local player is skipped because its pending state is the input for all the others;
        // resetting it would wipe out its unsent changes.
        if (player == local || !pending)
            continue;
        *pending = player->m_Team;
        // Non-aggression pacts are mutual.
        if (HoldsBit(localPending->m_NonAggressionMask, player))
            pending->m_NonAggressionMask |= localBit;
        else
            pending->m_NonAggressionMask &= ~localBit;
        // A player inside the local player's pending alliance takes over its number and its whole
        // mask, so both show the same members.
        if (localPending->m_AllianceId != -1 && HoldsBit(localPending->m_AllianceMask, player)) {
            pending->m_AllianceId = localPending->m_AllianceId;
            pending->m_AllianceMask = localPending->m_AllianceMask;
        } else if (local->m_Team.m_AllianceId != -1 && HoldsBit(local->m_Team.m_AllianceMask, player)) {
            // The player has left the local player's alliance.
            pending->m_AllianceMask &= ~localBit;
            // The members of the local player's new alliance leave the old one too, so their bits
            // also go from the mask of those who stay behind.
            if (localPending->m_AllianceId != -1)
                pending->m_AllianceMask &= ~localPending->m_AllianceMask;
            // If the local bit is 1, the player at index 2 with mask 0b101 is left with 0b100,
            // itself alone, and the alliance is dissolved. The index test keeps the shift below
            // 32, beyond which it is undefined.
            if (i < 32 && pending->m_AllianceMask == (1u << i)) {
                pending->m_AllianceId = -1;
                pending->m_AllianceMask = 0;
            }
        }
    }
}

// Sends the records as one message or not at all; a client without a send callback does nothing.
void StrategyClient::SendAIRelationValues(const std::vector<IntTripleFloatPairRecord>& records)
{
    if (!m_SendCallback)
        return;
    // More than the message carries would be refused by every receiver.
    if (records.size() > static_cast<size_t>(SNMAIRelationValues::kMaxValues)) {
        LogWarning("StrategyClient::SendAIRelationValues: %zu records are more than a message carries; none "
                   "sent.\n",
                   records.size());
        return;
    }
    SNMAIRelationValues message;
    message.m_Values = records;
    m_SendCallback(message);
}

// Stores how each AI's value for the local player changed, for GetAIAttitude to read. Records that
// judge somebody else are passed over.
void StrategyClient::ReceiveAIRelationValues(const SNMAIRelationValues& message)
{
    for (const IntTripleFloatPairRecord& record : message.m_Values) {
        if (static_cast<uint32_t>(record.m_B) != m_PlayerId)
            continue;
        AIRelationValue value;
        value.m_AIPlayerId = static_cast<uint32_t>(record.m_A);
        value.m_JudgedPlayerId = static_cast<uint32_t>(record.m_B);
        value.m_Turn = record.m_C;
        value.m_StartValue = record.m_D;
        value.m_EndValue = record.m_E;
        // One entry per AI, and only a later turn replaces it: with turn 7 stored, a record for
        // turn 6 or a second one for turn 7 is ignored.
        const auto found = m_AIRelationValues.find(value.m_AIPlayerId);
        if (found == m_AIRelationValues.end())
            m_AIRelationValues.emplace(value.m_AIPlayerId, value);
        else if (found->second.m_Turn < value.m_Turn)
            found->second = value;
    }
}

void RegisterStrategyClientQueriesLabels()
{
    // __FILE__ names the file this line is compiled in, so the call must stay in the same file as
    // the label declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}
