// The server's bookkeeping of the players' relations between the turns: who
// knows of whom, whose speech a treaty partner understands, what one player
// may see of another's alliances, the teams of the game's set-up, the
// diplomatic history of every pair, and whether a player is still in the game.
//
// Pairs are walked in player-index order, so every machine records the same
// history.
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Attacks this many turns after a pact or an alliance ended count against
// the attacker.
constexpr int32_t kTreacheryTurns = 2;

// The translation research of the species when the player's master tree
// holds it; null otherwise (the non-player species has none).
Tech* TranslationTechFor(const StrategyPlayer* player, int32_t species)
{
    // The master tree is reached through the player's own tree, so a null player, a player without
    // a tree and a tree without a master all end in the same null result.
    const TechTree* tree = player ? player->GetTechTree() : nullptr;
    const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
    const SpeciesInfo* info = SpeciesInfo::Find(species);
    if (!master || !info || info->m_TranslationTech.empty())
        return nullptr;
    return master->FindTech(info->m_TranslationTech);
}

// Index b reads the mask of player b, but only when the span holds exactly one mask per player. A
// span of another size, such as an empty one, reads as 0 for everybody, so a caller with nothing
// to report can pass an empty span.
uint32_t MaskAt(std::span<const uint32_t> masks, size_t count, int32_t index)
{
    if (masks.size() != count || index < 0 || static_cast<size_t>(index) >= masks.size())
        return 0;
    return masks[static_cast<size_t>(index)];
}

// The first value of the battle planet's state is a float carried in its
// 32 bits.
float PlanetStateValue(const CombatResultRecord& result)
{
    // The bits are reinterpreted, not converted: a planet value of 1.0 is stored as 0x3f800000,
    // which a numeric cast would turn into 1065353216.
    return std::bit_cast<float>(result.m_PlanetState[0]);
}

// e: a pact (alliance) ended within the last turns and no attack has been
// counted since it ended.
bool RecentlyEnded(int16_t lastTurn, int16_t lastAttack, int32_t turn)
{
    // A stamp of -1 means it never happened. With the pact last held on turn 8, an attack on turn
    // 10 still counts (10 - 8 = 2) and one on turn 11 does not. An attack counted on turn 9 blocks
    // a second count, while one from turn 5, before that pact's last turn, does not.
    return lastTurn != -1 && turn - lastTurn <= kTreacheryTurns &&
           (lastAttack == -1 || lastAttack < lastTurn);
}

} // namespace

// Returns a copy of the subject's team cut down to what the viewer may know: the whole of it, a
// filtered part, or the default state when either player is null.
AllianceState StrategyServer::GetAllianceView(const StrategyPlayer* viewer,
                                              const StrategyPlayer* subject) const
{
    AllianceState view;
    if (!viewer || !subject)
        return view;
    const AllianceState& team = subject->m_Team;
    // The full state goes to the subject itself, to anyone looking at a rebel AI, and to a viewer
    // whose understanding mask holds the subject's bit. That mask is filled by
    // UpdateTreatyUnderstanding, so this answer is as fresh as its last run.
    if (viewer == subject || subject->IsRebelAI() ||
        (viewer->m_TreatyUnderstandingMask & subject->GetPlayerBit()) != 0)
        return team;
    // Other viewers see a pact of the subject if it is with themselves or with a player the
    // subject understands. With pacts 0b1110, viewer bit 0b0010 and subject's understanding
    // 0b0100, the view shows 0b0110.
    view.m_NonAggressionMask =
        team.m_NonAggressionMask & (viewer->GetPlayerBit() | subject->m_TreatyUnderstandingMask);
    // The alliance is shown whole or not at all: the viewer must share its id or understand at
    // least one of its members. The test against -1 has to stay, because two players without an
    // alliance both hold -1 and would otherwise match as allies.
    if (team.m_AllianceId != -1 && (viewer->m_Team.m_AllianceId == team.m_AllianceId ||
                                    (viewer->m_TreatyUnderstandingMask & team.m_AllianceMask) != 0)) {
        view.m_AllianceId = team.m_AllianceId;
        view.m_AllianceMask = team.m_AllianceMask;
    }
    return view;
}

// Validates the whole state before any player is touched, so a refused team leaves the game
// unchanged. Once accepted, the members get the team, know one another and hold the translation
// research for each other's species where their master tree has it.
bool StrategyServer::SetUpTeam(const AllianceState& state)
{
    const int32_t count = GetPlayerCount();
    // Shifting a 32-bit value by 32 is undefined, so 32 players or more take the full mask
    // directly. Three players give 0b111.
    const uint32_t players = count >= 32 ? 0xffffffffu : (1u << count) - 1u;
    // A team needs an alliance id, at least one member, no non-aggression pacts, and no member bit
    // beyond the players of this game.
    if (state.m_AllianceId == -1 || state.m_AllianceMask == 0 || state.m_NonAggressionMask != 0 ||
        (state.m_AllianceMask & ~players) != 0) {
        LogWarningLevel(2, "StrategyServer::SetUpTeam: team %d (members 0x%x) is no team of this game.\n",
                        state.m_AllianceId, state.m_AllianceMask);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
        if (StrategyPlayer* member = GetPlayerAt(i);
            member && (state.m_AllianceMask & member->GetPlayerBit()))
            member->m_Team = state;
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        if (!first || !(state.m_AllianceMask & first->GetPlayerBit()))
            continue;
        // The inner loop starts at 0 again, not at a + 1, because discovery and translation are
        // granted to first only. The reverse direction comes when the two indices change places.
        for (int32_t b = 0; b < count; ++b) {
            StrategyPlayer* second = GetPlayerAt(b);
            if (b == a || !second || !(state.m_AllianceMask & second->GetPlayerBit()))
                continue;
            first->MarkDiscovered(second);
            if (first->m_Species == second->m_Species)
                continue;
            Tech* translation = TranslationTechFor(first, second->m_Species);
            TechTree* tree = first->GetTechTree();
            if (!translation || !tree)
                continue;
            // The master tree can hold a tech the player's own tree lacks, so it is put into the
            // tree before it is acquired.
            if (!tree->IsInTree(translation))
                tree->AddTech(translation);
            tree->AcquireTechAndRefresh(translation, true, true);
        }
    }
    return true;
}

// Works in two passes over the ordered pairs. The first stamps every pact or alliance in force
// with this turn; the second compares older stamps with the masks of broken agreements. The
// figures about player b are kept in player a's record, so both directions are booked separately.
void StrategyServer::UpdateDiplomaticRecords(std::span<const uint32_t> brokenTreaties,
                                             std::span<const uint32_t> brokenAlliances)
{
    const int32_t count = GetPlayerCount();
    const auto players = static_cast<size_t>(count);
    const int32_t turn = m_Frame;
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        for (int32_t b = 0; b < count; ++b) {
            StrategyPlayer* second = GetPlayerAt(b);
            if (a == b || !first || !second)
                continue;
            const int32_t relation = first->RelationTo(second);
            // Relation 1 is the non-aggression pact and 2 the alliance. The stamp is renewed on
            // each run while the relation lasts, so once it ends it still names the last turn it
            // held. RecentlyEnded relies on that.
            if (relation == 1 || relation == 2) {
                DiplomacyStats stats;
                first->GetDipStats(stats, second);
                (relation == 1 ? stats.m_LastNap : stats.m_LastAlly) = static_cast<int16_t>(turn);
                first->SetDiplomaticStats(second, stats);
            }
        }
    }
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        for (int32_t b = 0; b < count; ++b) {
            StrategyPlayer* second = GetPlayerAt(b);
            // A pair that still has a relation above 0 is passed over, even if a mask reports a
            // broken agreement between them.
            if (a == b || !first || !second || first->RelationTo(second) > 0)
                continue;
            const uint32_t bit = first->GetPlayerBit();
            // The masks are indexed by player b and tested for a's bit, while the count goes into
            // a's record about b. Swapping the two would book the break against the wrong side.
            const bool treaty = (MaskAt(brokenTreaties, players, b) & bit) != 0;
            const bool alliance = (MaskAt(brokenAlliances, players, b) & bit) != 0;
            if (!treaty && !alliance)
                continue;
            DiplomacyStats stats;
            first->GetDipStats(stats, second);
            // The agreement must have been in force on the turn just before this one: on turn 12 a
            // stamp of 11 counts and a stamp of 10 does not. A player can gain both counts in one
            // run, since pact and alliance are tested separately.
            if (treaty && stats.m_LastNap + 1 == turn)
                ++stats.m_BrokenNap;
            if (alliance && stats.m_LastAlly + 1 == turn)
                ++stats.m_BrokenAlly;
            first->SetDiplomaticStats(second, stats);
        }
    }
}

// Writes to the debug log and changes nothing. The ids are collected in a set first, so an
// alliance is listed once, in ascending id order, however many members it has.
void StrategyServer::DumpAlliances(const char* caption) const
{
    const int32_t count = GetPlayerCount();
    std::set<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        if (const StrategyPlayer* player = GetPlayerAt(i); player && player->m_Team.m_AllianceId != -1)
            ids.insert(player->m_Team.m_AllianceId);
    if (ids.empty()) {
        LogDebug("\nAlliances %s:\n     NONE\n\n", caption);
    } else {
        LogDebug("\nAlliances %s:\n", caption);
        for (int32_t id : ids) {
            LogDebug("Alliance %d:\n", id);
            for (int32_t i = 0; i < count; ++i)
                if (const StrategyPlayer* player = GetPlayerAt(i);
                    player && player->m_Team.m_AllianceId == id)
                    LogDebug("     %s\n", player->m_Name.c_str());
        }
        LogDebug("\n");
    }

    LogDebug("\nNon Aggression:\n");
    for (int32_t i = 0; i < count; ++i) {
        const StrategyPlayer* player = GetPlayerAt(i);
        if (!player)
            continue;
        const uint32_t pacts = player->m_Team.m_NonAggressionMask;
        LogDebug(pacts != 0 ? "     %s is neutral with:\n" : "     %s is neutral with no one.\n",
                 player->m_Name.c_str());
        // The player's own bit is skipped, as are bits that match no present player, so neither
        // shows up as a pact partner.
        for (int32_t k = 0; k < count; ++k)
            if (const StrategyPlayer* other = GetPlayerAt(k);
                k != i && other && (pacts & other->GetPlayerBit()))
                LogDebug("          %s\n", other->m_Name.c_str());
    }
    LogDebug("\n");
}

void StrategyServer::UpdateTeamMasks()
{
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        PlayerStats* stats = player ? player->GetTurnStatistics() : nullptr;
        if (!stats)
            continue;
        // The player's own bit is set first, so a player without an alliance counts as a team of
        // one. The alliance mask is then added on top, not put in its place.
        stats->m_AllianceMembers = player->GetPlayerBit();
        if (player->m_Team.m_AllianceId != -1)
            stats->m_AllianceMembers |= player->m_Team.m_AllianceMask;
    }
}

// Looks for an attack in two steps. A tactical report in the victim's row that names the attacker
// and carries the attack flag settles it; without one, the relation and the attacker's stance in
// the encounter decide.
bool StrategyServer::DidAttack(const CombatResultRecord* result, const StrategyPlayer* attacker,
                               const StrategyPlayer* victim, const TurnEncounter* encounter) const
{
    if (!result || !attacker || !victim || !encounter || attacker == victim)
        return false;
    // Either flag on the result rules out an attack before the reports are looked at.
    if (result->m_bFlagA || result->m_bFlagB)
        return false;
    // The same row number indexes the encounter's participants and the result's participant stats,
    // so both lists have to keep the participants in the same order.
    const int32_t attackerRow = encounter->FindParticipant(attacker);
    const int32_t victimRow = encounter->FindParticipant(victim);
    if (attackerRow < 0 || victimRow < 0)
        return false;
    // The result may hold fewer rows than the encounter. A victim without a row has no reports to
    // read, and the stance test below still applies.
    if (static_cast<size_t>(victimRow) < result->m_ParticipantStats.size()) {
        const auto attackerId = static_cast<int32_t>(attacker->GetID());
        for (const TacticalReport& report :
             result->m_ParticipantStats[static_cast<size_t>(victimRow)].m_TacticalReports)
            if (report.m_SubjectId == attackerId && report.HasAttackFlag())
                return true;
    }
    // Stance alone is held against a player only if the victim has no relation above 0 with them.
    // A flagged report, tested earlier, counts even between partners.
    if (victim->RelationTo(attacker) > 0)
        return false;
    const TurnEncounter::Participant& entry = encounter->m_Participants[static_cast<size_t>(attackerRow)];
    if (entry.m_Fleets.empty())
        return false;
    // Without a report, being there with at least one fleet and neither withdrawing nor passive is
    // taken as an attack.
    return entry.m_State != TurnEncounter::kWithdrawingState && entry.m_State != TurnEncounter::kPassiveState;
}

// Encounter i and result i belong together, and the walk ends with the shorter list. Null entries
// need no test here, as DidAttack answers false for them.
bool StrategyServer::AttackedInAnyEncounter(const StrategyPlayer* attacker, const StrategyPlayer* victim,
                                            std::span<TurnEncounter* const> encounters,
                                            std::span<const CombatResultRecord* const> results) const
{
    for (size_t i = 0; i < encounters.size() && i < results.size(); ++i)
        if (DidAttack(results[i], attacker, victim, encounters[i]))
            return true;
    return false;
}

// Books two kinds of wrong in the victim's record about the attacker: first the loss of a home
// planet, then attacks soon after a pact or alliance ended. The second part reads the stamps that
// UpdateDiplomaticRecords writes, and both take the turn from m_Frame.
void StrategyServer::RecordAttacks(std::span<TurnEncounter* const> encounters,
                                   std::span<const CombatResultRecord* const> results)
{
    const int32_t turn = m_Frame;
    for (size_t i = 0; i < encounters.size() && i < results.size(); ++i) {
        const TurnEncounter* encounter = encounters[i];
        const CombatResultRecord* result = results[i];
        const IStarSystem* system = encounter ? encounter->m_pSystem : nullptr;
        StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
        // Only the home system of its present owner is considered. The owner is read from the
        // system at this moment, so a home that has already lost or changed its owner is passed
        // over and its fall is not booked for the former one.
        if (!result || !owner || owner->m_pHomeSystem != system || result->m_bFlagA || !result->m_bHasPlanet)
            continue;
        // The planet's first figure is what is left of it: below 1, the home is lost.
        if (static_cast<int64_t>(std::trunc(PlanetStateValue(*result))) >= 1)
            continue;
        // Every participant that DidAttack finds to have attacked the owner is charged, so one
        // fallen home can count against several players at once.
        for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
            const StrategyPlayer* attacker = participant.m_pPlayer;
            if (!attacker || attacker == owner || !DidAttack(result, attacker, owner, encounter))
                continue;
            DiplomacyStats stats;
            owner->GetDipStats(stats, attacker);
            ++stats.m_DeadHome;
            owner->SetDiplomaticStats(attacker, stats);
        }
    }

    const int32_t count = GetPlayerCount();
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* victim = GetPlayerAt(a);
        for (int32_t b = 0; b < count; ++b) {
            StrategyPlayer* attacker = GetPlayerAt(b);
            // While the victim has a relation of 1 or more with the attacker, no agreement between
            // them has ended, so there is nothing to betray.
            if (a == b || !victim || !attacker || victim->RelationTo(attacker) >= 1)
                continue;
            DiplomacyStats stats;
            victim->GetDipStats(stats, attacker);
            // Pact and alliance are judged apart, and one attack can count for both: with an
            // alliance last held on turn 8 and a pact on turn 9, an attack on turn 10 raises both
            // figures.
            const bool pact = RecentlyEnded(stats.m_LastNap, stats.m_LastNapBty, turn);
            const bool alliance = RecentlyEnded(stats.m_LastAlly, stats.m_LastAllyBty, turn);
            if (!pact && !alliance)
                continue;
            // This walks all encounters, so it comes after the cheap comparison of dates has ruled
            // out most of the work for pairs without a recent break.
            if (!AttackedInAnyEncounter(attacker, victim, encounters, results))
                continue;
            // The count rises by one however many encounters saw an attack. Storing the turn makes
            // RecentlyEnded false from then on, so the same ended pact is not counted again until
            // a new one has been in force.
            if (pact) {
                ++stats.m_BtyNap;
                stats.m_LastNapBty = static_cast<int16_t>(turn);
            }
            if (alliance) {
                ++stats.m_BtyAlly;
                stats.m_LastAllyBty = static_cast<int16_t>(turn);
            }
            victim->SetDiplomaticStats(attacker, stats);
        }
    }
}

// Tells whether the viewer knows of the subject, not the reverse; note that the subject comes
// first. A treaty answers at once, then an owned system and last a fleet that the viewer can make
// out.
bool StrategyServer::KnowsOf(const StrategyPlayer* subject, const StrategyPlayer* viewer) const
{
    if (!subject || !viewer)
        return false;
    if (viewer->HasTreatyWith(subject))
        return true;
    const int32_t viewerIndex = viewer->GetPlayerIndex();
    for (int32_t s = 0; s < GetSystemCount(); ++s) {
        const StarSystem* system = GetStarSystem(s);
        if (!system || system->GetOwner() != subject)
            continue;
        if (system->GetSensorLevelA(viewerIndex) > 0)
            return true;
        // A server system can show the viewer its owner even where the viewer's sensor level is 0,
        // so this is a second way to know, not a stricter one.
        const auto* server = dynamic_cast<const ServerSystem*>(system);
        if (server && server->GetVisibleOwner(viewer) == subject->GetID())
            return true;
    }
    for (int32_t f = 0; f < GetFleetCount(); ++f) {
        const StarFleet* fleet = GetStarFleet(f);
        if (fleet && fleet->m_pOwner == subject && fleet->GetSensorLevelA(viewerIndex) > 0)
            return true;
    }
    return false;
}

// Uses the same tests as KnowsOf, so a change to one has to be made in the other. It adds
// discoveries and withdraws none: a player once marked is not unmarked here when sight or treaty
// is lost.
void StrategyServer::UpdateDiscoveries()
{
    // KnowsOf for every pair at once: one walk over the systems and fleets
    // notes whom each player sees something of (known[a * count + b]: player
    // a of player b), rather than one walk per pair.
    const int32_t count = GetPlayerCount();
    const auto players = static_cast<size_t>(std::max(count, 0));
    std::vector<StrategyPlayer*> roster(players);
    // Empty player slots stay in the roster as null, so a position in it is still the index that
    // GetPlayerAt takes.
    for (size_t i = 0; i < players; ++i)
        roster[i] = GetPlayerAt(static_cast<int32_t>(i));
    // Answers the roster's size for a null owner or one outside the roster. The callers test for
    // that value before using it as an index.
    auto slotOf = [&roster](const StrategyPlayer* owner) {
        for (size_t i = 0; i < roster.size(); ++i)
            if (owner && roster[i] == owner)
                return i;
        return roster.size();
    };
    // One cell for each ordered pair: with 4 players, what player 2 knows of player 1 is cell 2 *
    // 4 + 1 = 9.
    std::vector<uint8_t> known(players * players, 0);
    for (int32_t s = 0; s < GetSystemCount(); ++s) {
        const StarSystem* system = GetStarSystem(s);
        const size_t b = system ? slotOf(system->GetOwner()) : players;
        if (b >= players)
            continue;
        const StrategyPlayer* subject = roster[b];
        const auto* server = dynamic_cast<const ServerSystem*>(system);
        for (size_t a = 0; a < players; ++a) {
            const StrategyPlayer* viewer = roster[a];
            // A pair already noted is skipped, which spares the sensor and owner queries for the
            // subject's further systems.
            if (a == b || !viewer || known[a * players + b])
                continue;
            if (system->GetSensorLevelA(viewer->GetPlayerIndex()) > 0 ||
                (server && server->GetVisibleOwner(viewer) == subject->GetID()))
                known[a * players + b] = 1;
        }
    }
    for (int32_t f = 0; f < GetFleetCount(); ++f) {
        const StarFleet* fleet = GetStarFleet(f);
        const size_t b = fleet ? slotOf(fleet->m_pOwner) : players;
        if (b >= players)
            continue;
        for (size_t a = 0; a < players; ++a)
            if (a != b && roster[a] && fleet->GetSensorLevelA(roster[a]->GetPlayerIndex()) > 0)
                known[a * players + b] = 1;
    }
    for (size_t a = 0; a < players; ++a) {
        StrategyPlayer* viewer = roster[a];
        for (size_t b = 0; b < players; ++b) {
            StrategyPlayer* subject = roster[b];
            // Treaties are tested here and not in the walks, so a partner whose systems and fleets
            // are all out of sight is still discovered.
            if (a != b && viewer && subject && (viewer->HasTreatyWith(subject) || known[a * players + b]))
                viewer->MarkDiscovered(subject);
        }
    }
}

// Gives each side of a treaty the translation research for the other's species, one direction per
// pass of the inner loop. SetUpTeam acquires that tech outright; here it is unlocked, and only if
// it is not available yet.
void StrategyServer::ShareTranslationTechWithTreatyPartners()
{
    const int32_t count = GetPlayerCount();
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        for (int32_t b = 0; b < count; ++b) {
            StrategyPlayer* second = GetPlayerAt(b);
            if (a == b || !first || !second || first->m_Species == second->m_Species ||
                !first->HasTreatyWith(second))
                continue;
            Tech* translation = TranslationTechFor(first, second->m_Species);
            TechTree* tree = first->GetTechTree();
            if (translation && tree && !tree->IsAvailable(translation))
                tree->UnlockTech(translation, true);
        }
    }
}

// Builds the masks from zero, so partners whose treaty ended or who were eliminated drop out.
// GetAllianceView reads them.
void StrategyServer::UpdateTreatyUnderstanding()
{
    const int32_t count = GetPlayerCount();
    for (int32_t i = 0; i < count; ++i)
        if (StrategyPlayer* player = GetPlayerAt(i))
            player->m_TreatyUnderstandingMask = 0;
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        // Each pair is visited once, so the body has to serve both directions itself.
        for (int32_t b = a + 1; b < count; ++b) {
            StrategyPlayer* second = GetPlayerAt(b);
            // An NPC and a player who is not one do not gain understanding of each other, even
            // with a treaty.
            if (!first || !second || first->IsEliminated() || second->IsEliminated() ||
                first->IsNPC() != second->IsNPC())
                continue;
            // A treaty seen from either side is enough here, unlike in KnowsOf, which asks the
            // viewer's side alone.
            if (!first->HasTreatyWith(second) && !second->HasTreatyWith(first))
                continue;
            // Understanding can be one-sided: a player who can use the partner's species tech gets
            // the bit, whether or not the partner can do the same.
            if (first->CanUseSpeciesTech(second->m_Species))
                first->m_TreatyUnderstandingMask |= second->GetPlayerBit();
            if (second->CanUseSpeciesTech(first->m_Species))
                second->m_TreatyUnderstandingMask |= first->GetPlayerBit();
        }
    }
}

void StrategyServer::UpdateCommunicationMasks()
{
    RebuildCommunicationMasks(*this);
}

// Owning a system always keeps a player in. Without one, savings of 0 or less mean defeat even
// with fleets left, while a player with savings of 500 holds out as long as one fleet remains.
bool StrategyServer::IsDefeated(const StrategyPlayer* player) const
{
    if (!player || player->IsEliminated())
        return true;
    // This has to come before the savings test, or a player in debt who still owns colonies would
    // count as defeated.
    for (int32_t s = 0; s < GetSystemCount(); ++s)
        if (const StarSystem* system = GetStarSystem(s); system && system->GetOwner() == player)
            return false;
    if (player->GetSavings() <= 0)
        return true;
    for (int32_t f = 0; f < GetFleetCount(); ++f)
        if (const StarFleet* fleet = GetStarFleet(f); fleet && fleet->m_pOwner == player)
            return false;
    return true;
}

bool StrategyServer::IsStillPlaying(const StrategyPlayer* player) const
{
    if (!player || player->IsEliminated())
        return false;
    // A rebel AI is judged by what it still owns, and before the NPC test, so its answer does not
    // depend on IsNPC. Any other player who is not an NPC stays in until marked eliminated, even
    // if IsDefeated would already be true.
    if (player->IsRebelAI())
        return !IsDefeated(player);
    return !player->IsNPC();
}
