// Colonies changing hands and players leaving the game: owner changes with
// their records, destroyed planets, elimination, surrender and the colonies a
// plague assimilated. Every step runs on every machine inside the turn and
// draws nothing; players, systems and fleets are walked in stored order.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/defs/PlagueState.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/StrategyServer.h"

#include <string>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_YouEliminatedSum, "EVENTSUM_YOU_WERE_ELIMINATED");
DECLARE_LOCALIZED_STRING(s_YouEliminatedMsg, "EVENTMSG_YOU_WERE_ELIMINATED");
DECLARE_LOCALIZED_STRING(s_PlayerEliminatedSum, "EVENTSUM_PLAYER_WAS_ELIMINATED");
DECLARE_LOCALIZED_STRING(s_PlayerEliminatedMsg, "EVENTMSG_PLAYER_WAS_ELIMINATED");
DECLARE_LOCALIZED_STRING(s_ResultsSum, "EVENTSUM_SURRENDER_RESULTS");
DECLARE_LOCALIZED_STRING(s_ResultsMsg, "EVENTMSG_SURRENDER_RESULTS");
// The savings and systems lines join the surrender results message only when something was handed
// over; the research line is part of it every time.
DECLARE_LOCALIZED_STRING(s_ResultsSavings, "EVENTMSG_SURRENDER_RESULTS_SAVINGS");
DECLARE_LOCALIZED_STRING(s_ResultsSystems, "EVENTMSG_SURRENDER_RESULTS_SYSTEMS");
DECLARE_LOCALIZED_STRING(s_ResultsResearch, "EVENTMSG_SURRENDER_RESULTS_RESEARCH");
DECLARE_LOCALIZED_STRING(s_YouSurrenderedToSum, "EVENTSUM_YOU_SURRENDERED_TO");
DECLARE_LOCALIZED_STRING(s_YouSurrenderedToMsg, "EVENTMSG_YOU_SURRENDERED_TO");
DECLARE_LOCALIZED_STRING(s_YouSurrenderedSum, "EVENTSUM_YOU_SURRENDERED");
DECLARE_LOCALIZED_STRING(s_YouSurrenderedMsg, "EVENTMSG_YOU_SURRENDERED");
DECLARE_LOCALIZED_STRING(s_PlayerSurrenderedToSum, "EVENTSUM_PLAYER_SURRENDERED_TO");
DECLARE_LOCALIZED_STRING(s_PlayerSurrenderedToMsg, "EVENTMSG_PLAYER_SURRENDERED_TO");
DECLARE_LOCALIZED_STRING(s_PlayerSurrenderedSum, "EVENTSUM_PLAYER_SURRENDERED");
DECLARE_LOCALIZED_STRING(s_PlayerSurrenderedMsg, "EVENTMSG_PLAYER_SURRENDERED");
DECLARE_LOCALIZED_STRING(s_PlagueDestroyedSum, "EVENTSUM_PLAGUE_DESTROYEDBY");
DECLARE_LOCALIZED_STRING(s_PlagueDestroyedMsg, "EVENTMSG_PLAGUE_DESTROYEDBY");
DECLARE_LOCALIZED_STRING(s_PlagueAssimilatedSum, "EVENTSUM_PLAGUE_ASSIMILATED");
DECLARE_LOCALIZED_STRING(s_PlagueAssimilatedMsg, "EVENTMSG_PLAGUE_ASSIMILATED");
DECLARE_LOCALIZED_STRING(s_VaruAssimilatedSum, "EVENTSUM_VARUINFEST_ASSIMILATED");
DECLARE_LOCALIZED_STRING(s_VaruAssimilatedMsg, "EVENTMSG_VARUINFEST_ASSIMILATED");
DECLARE_LOCALIZED_STRING(s_AcquiredSum, "EVENTSUM_COLONY_ACQUIRED_BYASSIM");
DECLARE_LOCALIZED_STRING(s_AcquiredMsg, "EVENTMSG_COLONY_ACQUIRED_BYASSIM");

// Server event codes raised by the rules that give up or lose a colony.
constexpr int32_t kEventColonyAbandoned = 1;
// HandOutColonyOwnerChanges turns event code 1 into owner change reason 1 and code 2 into reason
// 2, so a build refund comes only with the first.
constexpr int32_t kEventColonyLost = 2;
// A surrender recipient's research gain and how long it lasts.
constexpr float kSurrenderResearchBonus = 0.2f;
// Both surrender constants also feed the text shown to the recipient, so changing them changes the
// bonus and the message together.
constexpr int32_t kSurrenderResearchTurns = 10;
// The scenario's notification of an eliminated player.
constexpr int32_t kScenarioHookElimination = 22;
// The tech that shows the real owner of a seen system.
constexpr const char* kAdvancedSensorsTech = "CCC_AdvSens";

// Zero stands for "no player" in the plague queue, the visible-owner records and the scenario
// calls.
uint32_t IdOf(const StrategyPlayer* player)
{
    return player ? player->GetID() : 0u;
}

// Appends the species name to the prefix to form an event key; a null player is looked up as
// species -1.
std::string SpeciesKey(const char* prefix, const StrategyPlayer* player)
{
    return std::string(prefix) + SpeciesName(player ? player->m_Species : -1);
}

// Returns a copy of the list, because callers change owners while they walk it and must not depend
// on m_OwnedSystems staying still. Entries that are not a StarSystem are left out. The player must
// not be null.
std::vector<StarSystem*> OwnedSystemsOf(const StrategyPlayer* player)
{
    std::vector<StarSystem*> systems;
    for (IOwnedSystem* owned : player->m_OwnedSystems)
        if (auto* system = dynamic_cast<StarSystem*>(owned))
            systems.push_back(system);
    return systems;
}

} // namespace

// Wraps the one player in a list. A null player gives a list holding one null, which the list
// version treats as no new owner.
void StrategyServer::ChangeColonyOwner(StarSystem* system, int32_t reason, StrategyPlayer* player)
{
    ChangeColonyOwner(system, reason, std::vector<StrategyPlayer*>{player});
}

// Takes a colony from its owner, either to nobody or, for reason 3, to a single new owner. Reasons
// 0 and 1 cancel the build queue with a refund, 2 and 3 without. The old owner is remembered
// first, because the loss record and the turn report at the end are written for that player after
// the system has already changed hands.
void StrategyServer::ChangeColonyOwner(StarSystem* system, int32_t reason,
                                       const std::vector<StrategyPlayer*>& players)
{
    // Counted even when the call then returns because there is no system or no owner.
    ++m_ModCount;
    if (!system || !system->GetOwner())
        return;
    StrategyPlayer* previous = system->GetOwner();

    // The queue goes from the front; abandoned and collapsed colonies refund.
    const bool refund = reason == 0 || reason == 1;
    // Each pass must shorten the queue or the loop would not end. If cancelling fails and the same
    // order is still in front, it is erased by hand; if the front has changed anyway, the next
    // pass simply goes on with the new front.
    while (system->GetBuildOrderCount() > 0) {
        const int32_t orderId = system->m_BuildQueue.front().m_OrderID;
        int32_t refunded = 0;
        if (!CancelBuildRecorded(system, orderId, refund, refunded) && system->GetBuildOrderCount() > 0 &&
            system->m_BuildQueue.front().m_OrderID == orderId) {
            LogWarningLevel(2, "StrategyServer::ChangeColonyOwner: build %d of %s would not cancel\n",
                            orderId, system->m_Name.c_str());
            system->m_BuildQueue.erase(system->m_BuildQueue.begin());
        }
    }

    StrategyPlayer* newOwner = nullptr;
    auto* serverSystem = dynamic_cast<ServerSystem*>(system);
    // A handover needs reason 3 and exactly one player who is not null. Anything else, such as
    // reason 3 with two players, leaves the system unowned and its population at zero.
    if (reason == 3 && players.size() == 1 && players.front()) {
        newOwner = players.front();
        system->SetOwner(newOwner);
        // The population stays in a handover and so may its plagues; just the kinds the new owner
        // is immune to are cured here.
        if (serverSystem)
            for (int32_t kind = 0; kind < PLAGUE_TYPE_COUNT; ++kind)
                if (newOwner->HasImmunity(kind))
                    serverSystem->CurePlagueType(kind);
        // The system takes on the new owner's ideal suitability, replacing the value it had under
        // the old one.
        system->m_Suitability = newOwner->m_IdealSuitability;
    } else {
        system->SetOwner(nullptr);
        system->SetPopulation(0);
    }
    // The shares were the old owner's choice, so they go back to the defaults before the output is
    // worked out again for the new state.
    system->m_OutputRates.Reset();
    StarSystem::SetOutput(system->m_OutputRates, system, PlayerRates::SHARE_NONE);

    RecordSystemOwnerLoss(system->GetID(), reason, previous, players);

    // With nobody left to carry them, all plagues go: the mask has every bit set. This must follow
    // the population change above to see the emptied colony.
    if (serverSystem && system->GetPopulation() <= 0)
        serverSystem->CurePlagues(0xffffffffu);

    // The item goes into the previous owner's report, not the new owner's, and pairs the system
    // with the reason.
    if (TurnReportEventRecord* record = GetTurnRecord(previous->GetPlayerIndex()))
        record->m_ColonyItems.emplace_back(system->GetID(), reason);
}

// Turns a system into a dead one: colony, fleets and node paths go first, then the figures are
// zeroed, and last the players' knowledge is brought up to date. The order matters, since the
// views filled at the end are meant to show the emptied state.
void StrategyServer::DestroySystem(StarSystem* system)
{
    if (!system)
        return;
    // Reason 2 drops the build queue without a refund and leaves the system unowned. An unowned
    // system skips this and gets no loss record.
    if (system->GetOwner())
        ChangeColonyOwner(system, 2, nullptr);
    // Takes the first occupant until none is left. This relies on DeleteFleet removing the fleet
    // from the system's list, so an index that moves forward would skip fleets.
    while (StarFleet* fleet = system->GetFleet(0))
        DeleteFleet(fleet, true, 1);
    HaltFleetsForKilledSystem(system);

    // The ids of the paths that touch this node at either end are gathered first and collapsed
    // afterwards, so that the graph's path list is not changed while it is being walked.
    if (NodeGraph* graph = m_pNodeGraph.get()) {
        const int32_t node = system->GetNodeIndex();
        std::vector<int32_t> pathIds;
        for (const NodePath& path : graph->GetPaths())
            if (path.m_From == node || path.m_To == node)
                pathIds.push_back(path.GetID());
        for (int32_t id : pathIds)
            CollapseNodePath(graph, id, nullptr);
    }

    system->m_bDestroyed = true;
    auto* serverSystem = dynamic_cast<ServerSystem*>(system);
    // Stamped with the current frame; a system that is not a ServerSystem has no such field and
    // also skips the per-player updates below.
    if (serverSystem)
        serverSystem->m_TurnDestroyed = m_Frame;
    system->SetInfrastructure(0.0f);
    system->m_Resources = 0;
    system->m_AsteroidResources = 0;
    system->m_EasterEggID = -1;

    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        if (!player || !serverSystem)
            continue;
        // Only players who see the system now get a fresh view, taken after the figures were
        // zeroed. The others keep the view they had.
        if (system->IsVisibleTo(player)) {
            SystemPlayerView view;
            system->FillPlayerView(view);
            serverSystem->SetPlayerView(player, &view);
        }
        // Unlike the view, the remembered owner and the known encounter are cleared for players
        // who do not see the system as well.
        if (serverSystem->VisibleOwner(player))
            serverSystem->RecordVisibleOwner(player, 0);
        if (serverSystem->FindKnownEncounter(player))
            serverSystem->SetKnownEncounter(player, -1);
    }
    if (TradeSectorList* sectors = m_pTradeSectors.get())
        sectors->RemoveSystem(system);
}

// Removes a player from play: fleets, then colonies, then what others remember of them, then
// savings and reports. It serves plain elimination and the last step of a surrender; the recipient
// matters here only for the scenario call, as any handover has been done by ProcessSurrenders.
void StrategyServer::EliminatePlayer(StrategyPlayer* player, bool surrendered, StrategyPlayer* recipient)
{
    if (!player)
        return;
    // Ids are kept instead of pointers and looked up again before each deletion, so a fleet that
    // vanished along with an earlier one is skipped instead of being touched after its end.
    std::vector<uint32_t> fleets;
    for (int32_t f = 0; f < GetFleetCount(); ++f)
        if (const StarFleet* fleet = GetStarFleet(f); fleet && fleet->m_pOwner == player)
            fleets.push_back(fleet->GetID());
    for (auto it = fleets.rbegin(); it != fleets.rend(); ++it)
        if (StarFleet* fleet = LookupObject<StarFleet>(*it))
            DeleteFleet(fleet, true, 1);

    // Reason 1 leaves each colony unowned and empty. After a surrender this covers just the
    // systems that were not handed over, since those no longer belong to the player.
    for (StarSystem* system : OwnedSystemsOf(player))
        ChangeColonyOwner(system, 1, nullptr);

    // Whoever still saw the player owning a system learns it is gone.
    const uint32_t playerId = player->GetID();
    for (int32_t s = 0; s < GetSystemCount(); ++s) {
        ServerSystem* system = GetServerSystem(s);
        if (!system)
            continue;
        for (int32_t p = 0; p < GetPlayerCount(); ++p) {
            StrategyPlayer* other = GetPlayerAt(p);
            // Only other players whose record still names the eliminated player are corrected; a
            // record naming somebody else stays as it is.
            if (!other || other == player || system->GetVisibleOwner(other) != playerId ||
                !system->VisibleOwner(other))
                continue;
            // The record is first cleared to no owner. Those aware of the system, or seeing it
            // with the advanced sensors tech, then get the real owner, which is read after the
            // colonies were given up above.
            system->RecordVisibleOwner(other, 0);
            const bool present = system->IsAware(other);
            if (present || (system->IsVisibleTo(other) && other->HasResearched(kAdvancedSensorsTech)))
                system->RecordVisibleOwner(other, IdOf(system->GetOwner()));
            // A player who sees the system without being aware of it has the stored view edited:
            // just its population drops to zero and the rest of the view stays.
            if (!present && system->IsVisibleTo(other)) {
                SystemPlayerView view;
                system->GetPlayerView(other, view);
                view.m_Population = 0;
                system->SetPlayerView(other, &view);
            }
        }
    }

    player->m_bEliminated = true;
    // Done after the colonies are given up, because reason 1 cancels their builds with the refund
    // flag set and clearing earlier could leave a refund behind. Widening to 64 bits keeps the
    // negation from overflowing.
    player->AddSavings(-static_cast<int64_t>(player->GetSavings()));
    player->ClearSurrender();

    const std::string key = SpeciesKey("EVENT_PLAYER_ELIMINATED_", player);
    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* other = GetPlayerAt(p);
        if (!other)
            continue;
        if (other == player)
            PostEventToPlayer(other, key.c_str(), FormatEventText(s_YouEliminatedSum),
                              FormatEventText(s_YouEliminatedMsg), nullptr);
        else
            PostEventToPlayer(other, key.c_str(),
                              FormatEventText(s_PlayerEliminatedSum, player->m_Name.c_str()),
                              FormatEventText(s_PlayerEliminatedMsg, player->m_Name.c_str()), nullptr);
        // Each player's report collects the eliminated players as bits, so several eliminations in
        // one turn add up in the same mask.
        if (TurnReportEventRecord* record = GetTurnRecord(p))
            record->m_EliminatedMask |= player->GetPlayerBit();
    }

    if (m_pScenario) {
        // The target is the recipient's id, and 0 both for a plain elimination and for a surrender
        // to nobody; the separate flag tells those two apart.
        const int32_t target = surrendered ? static_cast<int32_t>(IdOf(recipient)) : 0;
        m_pScenario->OnNotification(kScenarioHookElimination, static_cast<int32_t>(playerId),
                                    surrendered ? 1 : 0, target);
        m_pScenario->CallScriptEntry(static_cast<int32_t>(playerId), surrendered ? 1 : 0, target);
    }
}

void StrategyServer::ApplySurrenders()
{
    ProcessSurrenders();
}

// Settles each pending surrender: checks the recipient, hands over what may pass, tells everyone
// and then eliminates the player. The walk order has effects. If A yields to B and B to C, A's
// savings reach C when A comes first; when B comes first, B is already out and A ends up
// surrendering to nobody.
void StrategyServer::ProcessSurrenders()
{
    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        if (!player || player->IsEliminated() || player->IsNPC() || !player->m_bSurrendered)
            continue;
        StrategyPlayer* recipient = player->m_pSurrenderTo;
        // A recipient must be another living player to whom the surrendering one has relation 2.
        // Failing that, the surrender still goes through, but to nobody, and nothing is handed
        // over.
        if (!recipient || recipient == player || recipient->IsEliminated() ||
            player->RelationTo(recipient) != 2)
            recipient = nullptr;

        const std::string key = SpeciesKey("EVENT_PLAYER_SURRENDERED_", player);
        const char* name = player->m_Name.c_str();
        if (recipient) {
            const int32_t savings = player->GetSavings();
            // Zero or negative savings are not passed on, so a recipient does not inherit a debt.
            const bool handsSavings = savings >= 1;
            if (handsSavings) {
                recipient->AddSavings(savings);
                player->AddSavings(-static_cast<int64_t>(savings));
            }
            int32_t handedSystems = 0;
            // Colonies pass only between players of the same species. Otherwise they stay with the
            // player until EliminatePlayer empties them with reason 1.
            if (player->m_Species == recipient->m_Species)
                for (StarSystem* system : OwnedSystemsOf(player)) {
                    ChangeColonyOwner(system, 3, recipient);
                    ++handedSystems;
                }
            recipient->AddResearchBonus(kSurrenderResearchBonus, kSurrenderResearchTurns);

            std::string message = FormatEventText(s_ResultsMsg, name);
            if (handsSavings)
                message += "\n" + FormatEventText(s_ResultsSavings, std::to_string(savings).c_str());
            if (handedSystems > 0)
                message += "\n" + FormatEventText(s_ResultsSystems, std::to_string(handedSystems).c_str());
            char percent[32];
            // Adding 0.5 before the cut to int rounds the value, so 0.2 gives 20.5 and then 20,
            // and a float slightly under 20 would not show as 19.
            FormatStringArgs(percent, sizeof(percent), g_strCommonPercent,
                             IntToString(static_cast<int>(kSurrenderResearchBonus * 100.0f + 0.5f)).c_str());
            message += "\n" + FormatEventText(s_ResultsResearch, percent,
                                              std::to_string(kSurrenderResearchTurns).c_str());
            PostEventToPlayer(recipient, key.c_str(), FormatEventText(s_ResultsSum, name), message, nullptr);
        }

        for (int32_t o = 0; o < GetPlayerCount(); ++o) {
            StrategyPlayer* other = GetPlayerAt(o);
            // The recipient has already got the results message and is left out of the general
            // news.
            if (!other || other == recipient)
                continue;
            if (other == player) {
                if (recipient)
                    PostEventToPlayer(
                        other, key.c_str(), FormatEventText(s_YouSurrenderedToSum, recipient->m_Name.c_str()),
                        FormatEventText(s_YouSurrenderedToMsg, recipient->m_Name.c_str()), nullptr);
                else
                    PostEventToPlayer(other, key.c_str(), FormatEventText(s_YouSurrenderedSum),
                                      FormatEventText(s_YouSurrenderedMsg), nullptr);
            } else if (recipient) {
                PostEventToPlayer(other, key.c_str(),
                                  FormatEventText(s_PlayerSurrenderedToSum, name, recipient->m_Name.c_str()),
                                  FormatEventText(s_PlayerSurrenderedToMsg, name, recipient->m_Name.c_str()),
                                  nullptr);
            } else {
                PostEventToPlayer(other, key.c_str(), FormatEventText(s_PlayerSurrenderedSum, name),
                                  FormatEventText(s_PlayerSurrenderedMsg, name), nullptr);
            }
        }
        // Must come last: it deletes the fleets and empties the remaining colonies, so a handover
        // after it would find nothing to give.
        EliminatePlayer(player, true, recipient);
    }
}

// Only queues the loss; the colony keeps its owner until ResolvePlagueLosses runs. Ids are stored
// because the system or player is looked up afresh then, and a null player is stored as 0, meaning
// the plague kills the colony for nobody's gain.
void StrategyServer::AssimilateSystem(IStarSystem* system, StrategyPlayer* player, int32_t plagueType)
{
    if (!system)
        return;
    m_PlagueLosses.push_back({system->GetSystemID(), IdOf(player), plagueType});
}

void StrategyServer::ApplyColonyPlagueAndAssimilation()
{
    ResolvePlagueLosses();
}

void StrategyServer::ResolvePlagueLosses()
{
    // Taken out first: the owner changes below may queue nothing new, but the
    // list must not change under the walk.
    std::vector<PlagueLoss> losses;
    losses.swap(m_PlagueLosses);
    for (const PlagueLoss& loss : losses) {
        auto* system = LookupObject<StarSystem>(loss.m_SystemId);
        if (!system) {
            LogWarningLevel(2, "StrategyServer::ResolvePlagueLosses: system %u is gone\n", loss.m_SystemId);
            continue;
        }
        StrategyPlayer* owner = system->GetOwner();
        // A colony that lost its owner since it was queued, for instance through an earlier entry
        // for the same system, has nothing more to lose.
        if (!owner)
            continue;
        StrategyPlayer* assimilator = loss.m_AssimilatorId ? FindPlayer(loss.m_AssimilatorId) : nullptr;
        const bool varu = loss.m_PlagueKind == PLAGUE_VARU;
        const char* name = system->m_Name.c_str();
        // Reason 2 is the plain loss, which empties the colony. Another player as assimilator
        // turns it into reason 3, with which the people stay and change owner.
        int32_t reason = 2;
        if (assimilator && assimilator != owner) {
            reason = 3;
            PostEventToPlayer(owner, "EVENT_COLONY_DESTROYEDBYPLAGUE",
                              FormatEventText(varu ? s_VaruAssimilatedSum : s_PlagueAssimilatedSum, name),
                              FormatEventText(varu ? s_VaruAssimilatedMsg : s_PlagueAssimilatedMsg, name),
                              system);
        } else {
            PostEventToPlayer(owner, "EVENT_COLONY_DESTROYEDBYPLAGUE",
                              FormatEventText(varu ? s_VaruAssimilatedSum : s_PlagueDestroyedSum, name),
                              FormatEventText(varu ? s_VaruAssimilatedMsg : s_PlagueDestroyedMsg, name),
                              system);
        }
        if (assimilator)
            PostEventToPlayer(assimilator, "EVENT_COLONY_ACQUIRED_BYASSIM",
                              FormatEventText(s_AcquiredSum, name), FormatEventText(s_AcquiredMsg, name),
                              system);
        ChangeColonyOwner(system, reason, assimilator);
    }
}

// Carries out abandonment with reason 0, which refunds the build queue and leaves the system
// unowned and empty.
void StrategyServer::AbandonOrderedSystems()
{
    for (int32_t s = 0; s < GetSystemCount(); ++s) {
        StarSystem* system = GetStarSystem(s);
        if (system && system->GetOwner() && system->IsAbandoned())
            ChangeColonyOwner(system, 0, nullptr);
    }
}

void StrategyServer::HandOutColonyOwnerChanges()
{
    // The colonies the turn's rules gave up (bankruptcy measures) or lost
    // (plague, research accidents), in the order they were raised; one that
    // changed hands since is not touched again.
    std::vector<ServerEventRecord> events;
    // The swap empties the queue, so an event is handed out at most once.
    events.swap(m_ServerEvents);
    for (const ServerEventRecord& event : events) {
        if (event.m_Code != kEventColonyAbandoned && event.m_Code != kEventColonyLost)
            continue;
        auto* system = LookupObject<StarSystem>(event.m_ObjectID);
        if (!system) {
            LogWarningLevel(2, "StrategyServer::HandOutColonyOwnerChanges: system %u is gone\n",
                            event.m_ObjectID);
            continue;
        }
        if (!system->GetOwner())
            continue;
        // The event is only a request; the system must still be marked as abandoned when it is
        // carried out.
        if (event.m_Code == kEventColonyAbandoned && !system->IsAbandoned())
            continue;
        // A loss counts only when the population is below 1: at 0 the colony goes, at 1 it is
        // kept.
        if (event.m_Code == kEventColonyLost && system->GetPopulation() >= 1)
            continue;
        ChangeColonyOwner(system, event.m_Code == kEventColonyAbandoned ? 1 : 2, nullptr);
    }
}

void RegisterColonyLossLabels()
{
    // The path expands to this source file, so this call has to stay in the same file as the label
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}
