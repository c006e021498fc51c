// The second half of a turn: the encounters' results applied in encounter
// order, the fixed steps that resolve one fought encounter, and the end of
// the turn's rule steps.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

// The in-system texts are formatted with the system's name, the deep-space ones with no argument,
// and the last two with the joined names of the other participants. ApplyEncounterResult must keep
// to these arguments.
DECLARE_LOCALIZED_STRING(s_PeacefulInSystemSummary, "EVENTSUM_PEACEFULENC_INSYSTEM");
DECLARE_LOCALIZED_STRING(s_PeacefulInSystemMessage, "EVENTMSG_PEACEFULENC_INSYSTEM");
DECLARE_LOCALIZED_STRING(s_PeacefulDeepSpaceSummary, "EVENTSUM_PEACEFULENC_DEEPSPACE");
DECLARE_LOCALIZED_STRING(s_PeacefulDeepSpaceMessage, "EVENTMSG_PEACEFULENC_DEEPSPACE");
DECLARE_LOCALIZED_STRING(s_PeacefulOneOther, "EVENTMSG_PEACEFULENC_1OTHERPLAYER");
DECLARE_LOCALIZED_STRING(s_PeacefulOthers, "EVENTMSG_PEACEFULENC_NOTHERPLAYERS");

// The peaceful texts are cut to this many characters.
constexpr size_t kPeacefulTextCapacity = 512;
// Colonies destroyed in a battle against this species mark the system.
constexpr int32_t kMarkingSpecies = SPECIES_VARU;

// The result record's first flag marks an encounter that was not played
// (a dropped random encounter), its second one an encounter without a battle.
bool IsSkipped(const CombatResultRecord* result)
{
    // The null test comes first and counts as skipped, so once this returns false a caller may use
    // the result without testing it again.
    return !result || result->m_bFlagA;
}
bool IsPeaceful(const CombatResultRecord* result)
{
    return result && result->m_bFlagB;
}

bool IsObserver(const TurnEncounter::Participant& participant)
{
    // Observers get no battle count, participation record or turn record, but they still take part
    // in the encountered and engaged marks.
    return participant.m_State == TurnEncounter::kPassiveState;
}

} // namespace

// Takes the encounters from ProcessTurn through their results and then runs the rest of the turn.
// Results are matched by position: result i belongs to encounter i. With five encounters and three
// results, encounters 3 and 4 get none and are skipped; with eight results, the last three are
// ignored.
void StrategyServer::ApplyEncounterResults(const std::vector<CombatResultRecord>& results)
{
    ++m_ModCount;
    if (results.size() != m_Encounters.size())
        LogDebug("Number of encounter results doesn't match number of encounters.\n");
    // An encounter without a result of its own counts as skipped.
    std::vector<CombatResultRecord> ownResults(
        results.begin(),
        results.begin() + static_cast<std::ptrdiff_t>(std::min(results.size(), m_Encounters.size())));
    // Hands out pointers into the local copies, because ApplyEncounterResult takes a result it may
    // change while the caller's list is const. The copies must not be resized while these pointers
    // are in use.
    auto resultOf = [&ownResults](size_t index) -> CombatResultRecord* {
        return index < ownResults.size() ? &ownResults[index] : nullptr;
    };

    // Covers each ordered pair, so both sides are marked. Neither the result nor the participant's
    // state is looked at: players in a skipped encounter have still met, and so have observers.
    for (const auto& encounter : m_Encounters)
        for (const TurnEncounter::Participant& a : encounter->m_Participants)
            for (const TurnEncounter::Participant& b : encounter->m_Participants)
                if (a.m_pPlayer && b.m_pPlayer && a.m_pPlayer != b.m_pPlayer)
                    a.m_pPlayer->MarkEncountered(b.m_pPlayer);

    // Only skipped encounters are left out, so a peaceful meeting raises the battle count too.
    // ResetTurnStatistics set the count to 0 at the turn's start.
    for (size_t i = 0; i < m_Encounters.size(); ++i) {
        if (IsSkipped(resultOf(i)))
            continue;
        for (const TurnEncounter::Participant& participant : m_Encounters[i]->m_Participants) {
            if (IsObserver(participant) || !participant.m_pPlayer)
                continue;
            if (PlayerStats* stats = participant.m_pPlayer->GetTurnStatistics())
                ++stats->m_Battles;
        }
    }

    // Goes in list order, one encounter at a time, so each is resolved on the state the earlier
    // ones left. Another order could give another outcome.
    for (size_t i = 0; i < m_Encounters.size(); ++i) {
        TurnEncounter* encounter = m_Encounters[i].get();
        ApplyEncounterResult(encounter, resultOf(i));
        if (encounter->m_pSystem)
            RefreshSystemOccupantView(encounter->m_pSystem);
    }
    // Attacks on homes and pacts broken by fighting, over the results given.
    {
        // Two lists in step: entry i of one belongs to entry i of the other. The copies never
        // outnumber the encounters, so the index holds for both. Skipped results are passed on as
        // well.
        std::vector<TurnEncounter*> encounters;
        std::vector<const CombatResultRecord*> given;
        for (size_t i = 0; i < ownResults.size(); ++i) {
            encounters.push_back(m_Encounters[i].get());
            given.push_back(&ownResults[i]);
        }
        RecordAttacks(encounters, given);
    }

    // The encounters are freed here, so anything that needs them, such as RecordAttacks with its
    // raw pointers, has to come before this line.
    m_Encounters.clear();
    RunScenarioHook(SCENARIO_HOOK_AFTER_COMBAT);
    AdvanceAIAgendas(1);
    UpdateAIRebellions(0);

    // The end of the turn's rule steps.
    RestoreSystemViews();
    // The second run of the hazards in a turn; the first is in ProcessTurn, just before the fleets
    // move.
    RunNodeSpaceHazards();
    DecayNodePaths();
    ApplyColonyPlagueAndAssimilation();
    CheckBankruptcies();
    SettleRebelColonies();
    HandOutColonyOwnerChanges();
    PostFleetSupplyWarnings();
    RunScenarioHook(SCENARIO_HOOK_END_OF_TURN);
    RunScenarioHook(SCENARIO_HOOK_STATE_REFRESH);
    UpdateExploration();
    ApplyTradeRules();
    UpdateUpkeepTotals();
    // Sensors and known paths were last worked out before the battles. They are renewed here,
    // after the losses and the changes of colony owners, and before the later steps that follow
    // fleets and intercept targets.
    UpdateSensors();
    UpdateAllKnownPaths();
    TrackNodeTravel();
    CheckInterceptTargets(true);
    UpdateTreatyUnderstanding();
    RunPlayerTurnUpdates();
    UpdateIncomingAlerts();
    NoteObservedShips();
    ShareIntelligence();
    // Comes last so that savings, colonies, techs and ships are recorded as the whole turn left
    // them.
    SnapshotPlayerStatistics();
}

// Takes one of three ways. A missing or skipped result changes nothing and leaves no record. A
// peaceful one only posts an event to each player. Any other marks who fought whom, resolves the
// battle and files its report. The last two both end with a turn record for each participant that
// is not an observer.
void StrategyServer::ApplyEncounterResult(TurnEncounter* encounter, CombatResultRecord* result)
{
    if (!encounter || IsSkipped(result))
        return;
    const std::vector<TurnEncounter::Participant>& participants = encounter->m_Participants;
    if (IsPeaceful(result)) {
        // Null when there is no system or the node is of another type; the deep-space texts are
        // used then.
        auto* system = dynamic_cast<StarSystem*>(encounter->m_pSystem);
        for (size_t p = 0; p < participants.size(); ++p) {
            StrategyPlayer* player = participants[p].m_pPlayer;
            if (!player)
                continue;
            std::string summary;
            std::string message;
            if (system) {
                summary =
                    FormatEventText(kPeacefulTextCapacity, s_PeacefulInSystemSummary, system->m_Name.c_str());
                message =
                    FormatEventText(kPeacefulTextCapacity, s_PeacefulInSystemMessage, system->m_Name.c_str());
            } else {
                summary = FormatEventText(kPeacefulTextCapacity, s_PeacefulDeepSpaceSummary);
                message = FormatEventText(kPeacefulTextCapacity, s_PeacefulDeepSpaceMessage);
            }
            std::string others;
            int32_t otherCount = 0;
            // Joins the names of everyone but the reader. With participants A, B and C, the text
            // for A gets "B, C" and a count of 2, which picks the text for several players. A
            // count of 0 picks that one too, with an empty list.
            for (size_t q = 0; q < participants.size(); ++q) {
                if (q == p || !participants[q].m_pPlayer)
                    continue;
                if (otherCount++ > 0)
                    others += ", ";
                others += participants[q].m_pPlayer->m_Name;
            }
            message += "  ";
            message +=
                FormatEventText(kPeacefulTextCapacity,
                                otherCount == 1 ? s_PeacefulOneOther : s_PeacefulOthers, others.c_str());
            // The parts were limited one by one, but their sum can be longer. A message of 512 or
            // more is cut to 511, which leaves room for a terminator within the capacity.
            if (message.size() >= kPeacefulTextCapacity)
                message.resize(kPeacefulTextCapacity - 1);
            PostEventToPlayer(player, "EVENT_PEACEFUL_ENCOUNTER", summary, message, system);
        }
    } else {
        for (size_t p = 0; p < participants.size(); ++p) {
            StrategyPlayer* player = participants[p].m_pPlayer;
            if (!player)
                continue;
            // The second list runs parallel to the participants. If it is too short to have an
            // entry for this one, the player counts as having fought.
            const bool keepsPeace = p < result->m_SecondList.size() && result->m_SecondList[p].m_bFlag;
            if (keepsPeace)
                continue;
            // Marks from this player's side only. If A fights and B keeps the peace, A is marked
            // as engaged with B here, while B's own turn of the loop is skipped.
            for (const TurnEncounter::Participant& other : participants)
                if (other.m_pPlayer && other.m_pPlayer != player && !player->HasEngaged(other.m_pPlayer))
                    player->MarkEngaged(other.m_pPlayer);
        }
        // One shared bit with the fleet encounter mask is enough. The turn is then noted for all
        // players present, observers included.
        if (encounter->m_KindMask & FleetEncounterMask())
            for (const TurnEncounter::Participant& participant : participants)
                if (participant.m_pPlayer)
                    participant.m_pPlayer->m_LastRandomEncounterTurn = m_Frame;

        EncounterResultContext context(this);
        context.SetEncounter(encounter);
        context.m_pResult = result;
        // Stays null for an encounter outside a system, so steps that use it have to test it
        // first.
        context.m_pSystem = dynamic_cast<ServerSystem*>(encounter->m_pSystem);
        // The steps add their losses and outcomes to the encounter's report.
        CombatDescriptor report;
        FillCombatReport(*encounter, *result, report);
        context.m_pDescriptor = &report;
        ResolveEncounter(context);
        // Must follow ResolveEncounter, whose steps add to the report, and must stay inside this
        // block, because the context only points at the local report.
        AddCombatReport(context);
        RunScenarioHook(SCENARIO_HOOK_AFTER_ENCOUNTER, encounter, result);
    }
    for (size_t p = 0; p < participants.size(); ++p)
        if (participants[p].m_pPlayer && !IsObserver(participants[p]))
            AppendEncounterTurnRecord(participants[p].m_pPlayer, encounter, result, static_cast<int32_t>(p));
}

// Runs the fixed steps of one fought encounter; they pass their findings on through the context.
// The order matters: participation and pursuits count ships in the fleets, so those steps have to
// run before the ones that take lost ships away.
void StrategyServer::ResolveEncounter(EncounterResultContext& context)
{
    TurnEncounter* encounter = context.m_pEncounter;
    // The list holds one encounter's pursuits at a time, unlike the participation records, which
    // grow over the whole turn.
    m_Pursuits.clear();
    // 1. The defender: the system's owner, else the owner of the first fleet
    // with a defence platform.
    m_LastDefenderIndex = context.GetDefenderIndex(encounter);
    // Read before any step runs, so it names the owner at the start of the battle even if the
    // colony changes hands or is destroyed later on.
    if (context.m_pSystem && context.m_pSystem->GetOwner())
        context.m_ColonyOwnerIndex = context.m_pSystem->GetOwner()->GetPlayerIndex();
    NoteBattleDesigns(context);            // 2
    CountEncounterParticipation(context);  // 3
    CollectParticipantFleets(context);     // 4
    CollectPursuits(context);              // 5
    ApplyFirstShipRecords(context);        // 6
    context.CaptureDescription();          // 7
    ApplyInSystemResult(context);          // 8
    LoseDestroyedShips(context);           // 9
    ApplyPerShipResults(context);          // 10
    ApplyBattleDamage(context);            // 11
    LoseCapturedShips(context);            // 12
    ApplyRetreats(context);                // 13
    LoseExpendedShips(context);            // 14
    ApplyNodeCannonEffects(context);       // 15
    context.ApplyBioWeaponHits();          // 16
    context.PostCombatPlagueEvents();      // 17
    context.EncounterResults();            // 18
    context.PostInterceptCompleteEvents(); // 19
    ApplyBetrayals(context);               // 20
    ApplySecondShipRecords(context);       // 21
    ApplySalvage(context);                 // 22

    // 23. A colony destroyed in a battle against the Varu marks the system.
    const int32_t victimIndex = context.m_ColonyDestroyedIndex;
    // A negative index means that no step recorded a destroyed colony. Outside a system there is
    // nothing to mark.
    if (victimIndex < 0 || !encounter || !encounter->m_pSystem)
        return;
    const StrategyPlayer* victim = GetPlayerAt(victimIndex);
    for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
        const StrategyPlayer* player = participant.m_pPlayer;
        // The Varu player must not be on good terms with the victim: a relation of 1 or more
        // doesn't count. The first match is enough, so the system is marked once at most.
        if (player && player->m_Species == kMarkingSpecies && player->RelationTo(victim) <= 0) {
            MarkSystem(encounter->m_pSystem);
            return;
        }
    }
}

// Sorts the fleets' ids by player index, not by place in the participant list, so a player listed
// twice gets one joint list. The lists are emptied before the encounter is tested, which keeps ids
// of an earlier encounter from staying behind. Ids can still be compared after a fleet is gone,
// where pointers could not.
void StrategyServer::CollectParticipantFleets(EncounterResultContext& context)
{
    for (auto& ids : context.m_PlayerFleetIds)
        ids.clear();
    if (!context.m_pEncounter)
        return;
    for (const TurnEncounter::Participant& participant : context.m_pEncounter->m_Participants) {
        const int32_t index = participant.m_pPlayer ? participant.m_pPlayer->GetPlayerIndex() : -1;
        if (index < 0 || index >= EncounterResultContext::kMaxPlayers)
            continue;
        for (const StarFleet* fleet : participant.m_Fleets)
            if (fleet)
                context.m_PlayerFleetIds[static_cast<size_t>(index)].push_back(fleet->GetID());
    }
}

// Adds one record per participant that is a player and not an observer, with its ships and losses
// by class, then turns the new records into kill counts. It reads the fleets as they stand, so
// lost ships must still be in them.
void StrategyServer::CountEncounterParticipation(EncounterResultContext& context)
{
    const TurnEncounter* encounter = context.m_pEncounter;
    const CombatResultRecord* result = context.m_pResult;
    if (!encounter)
        return;
    // The vector already holds the records of the turn's earlier encounters. If there are 4 and
    // this encounter adds 2, first is 4 and only records 4 and 5 are counted below; starting from
    // 0 would count the earlier kills again.
    const size_t first = m_EncounterParticipations.size();
    // A ship is lost if its id is in the result's first id list. Without a result no ship counts
    // as lost.
    auto isLost = [result](const StarShip* ship) {
        if (!result)
            return false;
        const auto id = static_cast<int32_t>(ship->GetID());
        return std::find(result->m_IdList1.begin(), result->m_IdList1.end(), id) != result->m_IdList1.end();
    };
    for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
        const StrategyPlayer* player = participant.m_pPlayer;
        if (!player || IsObserver(participant))
            continue;
        EncounterParticipationRecord record;
        record.m_Turn = m_Frame;
        record.m_PlayerId = player->GetID();
        record.m_bOwnSystem = encounter->m_pSystem && encounter->m_pSystem->GetOwner() == player;
        for (const StarFleet* fleet : participant.m_Fleets) {
            if (!fleet)
                continue;
            EncounterParticipationRecord::FleetTally tally;
            tally.m_FleetId = fleet->GetID();
            for (const auto& ship : fleet->m_Ships) {
                const ShipDesign* design = ship->m_pDesign;
                const int32_t shipClass = design ? design->GetShipClass() : -1;
                const bool lost = isLost(ship.get());
                // The fleet's tally takes in every ship, while the class counters below skip ships
                // without a design or with a class out of range. A fleet of six with one such ship
                // has a tally of 6 but adds only 5 to the class counters.
                ++tally.m_Ships;
                if (lost)
                    ++tally.m_Destroyed;
                if (shipClass < 0 || shipClass >= EncounterParticipationRecord::kClassCount)
                    continue;
                const auto c = static_cast<size_t>(shipClass);
                // The design can't be null here, since a missing one gave class -1 and was passed
                // over above.
                if (design->m_AbilityFlags & SECTIONFLAG_DEFENCEPLATFORM) {
                    ++record.m_Platforms[c];
                    if (lost)
                        ++record.m_PlatformsLost[c];
                } else {
                    ++record.m_Ships[c];
                    if (lost)
                        ++record.m_ShipsLost[c];
                }
            }
            record.m_Fleets.push_back(tally);
        }
        for (const TurnEncounter::Participant& other : encounter->m_Participants) {
            const StrategyPlayer* ally = other.m_pPlayer;
            // The mask always includes the player's own bit, so its own losses are never counted
            // as its kills. Others join it through a relation of 2 or more or through the team's
            // alliance mask; observers can be among them.
            if (ally && (ally == player || player->RelationTo(ally) >= 2 ||
                         (player->m_Team.m_AllianceMask & ally->GetPlayerBit()) != 0))
                record.m_AlliedMask |= ally->GetPlayerBit();
        }
        m_EncounterParticipations.push_back(std::move(record));
    }
    // The span is made only after the last push_back, as a growing vector would leave it pointing
    // at freed storage.
    RecordEncounterStatistics(
        std::span<const EncounterParticipationRecord>(m_EncounterParticipations).subspan(first));
}

// Credits each player with the losses of all participants outside its allied mask. The kills are
// not shared out: if A and B are allied against C and C loses 3 ships of a class, A and B both get
// 3.
void StrategyServer::RecordEncounterStatistics(std::span<const EncounterParticipationRecord> records)
{
    for (const EncounterParticipationRecord& record : records) {
        StrategyPlayer* player = FindPlayer(record.m_PlayerId);
        PlayerStats* stats = player ? player->GetTurnStatistics() : nullptr;
        if (!stats)
            continue;
        for (const EncounterParticipationRecord& other : records) {
            const StrategyPlayer* opponent = FindPlayer(other.m_PlayerId);
            if (!opponent || (record.m_AlliedMask & opponent->GetPlayerBit()) != 0)
                continue;
            for (int32_t c = 0; c < EncounterParticipationRecord::kClassCount; ++c) {
                const auto i = static_cast<size_t>(c);
                // A reference into the statistics, so the next line changes the counter itself.
                // The sum is made as an int and cut back to 16 bits, so a count past 65535 would
                // wrap.
                uint16_t& ships = stats->ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, c);
                ships = static_cast<uint16_t>(ships + other.m_ShipsLost[i]);
                uint16_t& platforms = stats->ClassCounter(PlayerStats::COUNTER_SATS_KILLED, c);
                platforms = static_cast<uint16_t>(platforms + other.m_PlatformsLost[i]);
            }
        }
    }
}

// Notes each fleet that was chasing another one when the encounter began. The records hold copies
// of names and ship counts, so they stay right after either fleet has lost ships or is gone.
void StrategyServer::CollectPursuits(EncounterResultContext& context)
{
    if (!context.m_pEncounter)
        return;
    for (const TurnEncounter::Participant& participant : context.m_pEncounter->m_Participants)
        for (const StarFleet* fleet : participant.m_Fleets) {
            StarMapNode* next = fleet ? fleet->GetPathNext() : nullptr;
            // Fleets are map nodes too, so a path can lead to one. The cast gives null for any
            // other kind of node, and a fleet heading there is no pursuer.
            const StarFleet* target = next ? dynamic_cast<const StarFleet*>(next) : nullptr;
            if (!target)
                continue;
            PursuitRecord record;
            record.m_PursuerId = fleet->GetID();
            record.m_PursuerName = fleet->m_Name;
            record.m_PursuerValue = fleet->GetShipCount();
            record.m_TargetId = target->GetID();
            record.m_TargetName = target->m_Name;
            record.m_TargetValue = target->GetShipCount();
            m_Pursuits.push_back(std::move(record));
        }
}

// Adds one entry to the player's report of the turn. A null result is allowed: the entry is then
// not peaceful and has no tactical reports. Without a turn record for the player, nothing is
// written.
void StrategyServer::AppendEncounterTurnRecord(StrategyPlayer* player, const TurnEncounter* encounter,
                                               const CombatResultRecord* result, int32_t participant)
{
    TurnReportEventRecord* record = player ? GetTurnRecord(player->GetPlayerIndex()) : nullptr;
    if (!record || !encounter)
        return;
    TurnReportEncounter entry;
    // An encounter outside a system is stored with id 0.
    entry.m_SystemID = encounter->m_pSystem ? encounter->m_pSystem->GetID() : 0;
    // The result records carry no named per-participant entry yet.
    entry.m_bPeaceful = result && result->m_bFlagB;
    entry.m_CombatId = encounter->m_ID;
    // The player's side of the battle: what it saw of every participant
    // (its AI keeps it with the battle's report).
    if (result && participant >= 0 && static_cast<size_t>(participant) < result->m_ParticipantStats.size())
        entry.m_TacticalReports =
            result->m_ParticipantStats[static_cast<size_t>(participant)].m_TacticalReports;
    record->m_Encounters.push_back(std::move(entry));
}

// Labels are looked up by source file, so this call has to stay in the same file as the
// declarations at the top.
void RegisterServerTurnResolveLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
