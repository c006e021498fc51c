// The events a battle's result gives the players: the plagues that struck the
// colony, one summing-up event per participant with its losses, breaches and
// bonuses, and the intercepts the battle ended. Participants, plague types and
// figures are walked in a fixed order, so every machine files the same events.
#include "game/strategy/server/EncounterResultContext.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/defs/PlagueTypes.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/model/BattlePrizeTunables.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

// The place name is formatted into the two summaries and the Varu message here. The combat plague
// and vaccine texts are only lead-ins that AppendPlagueList continues, so they are used as they
// stand.
DECLARE_LOCALIZED_STRING(s_VaruStrikeSummary, "EVENTSUM_VARUINFEST_STRIKE");
DECLARE_LOCALIZED_STRING(s_VaruStrikeMessage, "EVENTMSG_VARUINFEST_STRIKE");
DECLARE_LOCALIZED_STRING(s_BioweaponSummary, "EVENTSUM_BIOWEAPON_STRIKE");
DECLARE_LOCALIZED_STRING(s_CombatPlagues, "EVENTMSG_COMBAT_PLAGUES");
DECLARE_LOCALIZED_STRING(s_CombatVaccines, "EVENTMSG_COMBAT_VACCINES");

// Texts of the summing-up event. A loss text takes one grouped number; the ship, gate and
// satellite losses come in pairs, one text for exactly 1 and one for more.
DECLARE_LOCALIZED_STRING(s_CombatSummary, "EVENTSUM_COMBAT");
DECLARE_LOCALIZED_STRING(s_CombatObservedSummary, "EVENTSUM_COMBAT_OBSERVED");
DECLARE_LOCALIZED_STRING(s_CombatObserved, "EVENTMSG_COMBAT_OBSERVED");
DECLARE_LOCALIZED_STRING(s_CombatLoss, "EVENTMSG_COMBAT_LOSS");
DECLARE_LOCALIZED_STRING(s_CombatWin, "EVENTMSG_COMBAT_WIN");
DECLARE_LOCALIZED_STRING(s_CombatDraw, "EVENTMSG_COMBAT_DRAW");
DECLARE_LOCALIZED_STRING(s_ColonyDestroyed, "EVENTMSG_COMBAT_COLONY_DESTROYED");
DECLARE_LOCALIZED_STRING(s_PlayerPopulation, "EVENTMSG_COMBAT_PLAYER_POPULATION");
DECLARE_LOCALIZED_STRING(s_EnemyPopulation, "EVENTMSG_COMBAT_ENEMY_POPULATION");
DECLARE_LOCALIZED_STRING(s_PlayerInfra, "EVENTMSG_COMBAT_PLAYER_INFRA");
DECLARE_LOCALIZED_STRING(s_EnemyInfra, "EVENTMSG_COMBAT_ENEMY_INFRA");
DECLARE_LOCALIZED_STRING(s_ResourcesLost, "EVENTMSG_COMBAT_RESOURCES_LOST");
DECLARE_LOCALIZED_STRING(s_ResourcesAdded, "EVENTMSG_COMBAT_RESOURCES_ADDED");
DECLARE_LOCALIZED_STRING(s_Lost1Ship, "EVENTMSG_COMBAT_PLAYER_LOST_1SHIP");
DECLARE_LOCALIZED_STRING(s_LostNShips, "EVENTMSG_COMBAT_PLAYER_LOST_NSHIPS");
DECLARE_LOCALIZED_STRING(s_Lost1Gate, "EVENTMSG_COMBAT_PLAYER_LOST_1GATE");
DECLARE_LOCALIZED_STRING(s_LostNGates, "EVENTMSG_COMBAT_PLAYER_LOST_NGATES");
DECLARE_LOCALIZED_STRING(s_Lost1Sat, "EVENTMSG_COMBAT_PLAYER_LOST_1SAT");
DECLARE_LOCALIZED_STRING(s_LostNSats, "EVENTMSG_COMBAT_PLAYER_LOST_NSATS");
DECLARE_LOCALIZED_STRING(s_EnemyLost1Ship, "EVENTMSG_COMBAT_ENEMY_LOST_1SHIP");
DECLARE_LOCALIZED_STRING(s_EnemyLostNShips, "EVENTMSG_COMBAT_ENEMY_LOST_NSHIPS");
// Shared by the summing-up event and the betrayal event, with the attacker's name first and the
// attacked player's second.
DECLARE_LOCALIZED_STRING(s_AttackedAlly, "EVENTMSG_PLAYER_ATTACKED_ALLY");
DECLARE_LOCALIZED_STRING(s_SavingsBonus, "EVENTMSG_SAVINGS_BONUS");
DECLARE_LOCALIZED_STRING(s_ResearchBonus, "EVENTMSG_RESEARCH_PERFBONUS");
DECLARE_LOCALIZED_STRING(s_BetrayalSummary, "EVENTSUM_BETRAYAL");
DECLARE_LOCALIZED_STRING(s_PactDissolved, "EVENTMSG_NONAGGRESSION_DISSOLVED");
DECLARE_LOCALIZED_STRING(s_EjectedFromAlliance, "EVENTMSG_PLAYER_EJECTED_FROM_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_AllianceDissolved, "EVENTMSG_ALLIANCE_DISSOLVED");

DECLARE_LOCALIZED_STRING(s_InterceptSummary, "EVENTSUM_FLEET_INTERCEPT_COMPLETE");
DECLARE_LOCALIZED_STRING(s_InterceptMessage, "EVENTMSG_FLEET_INTERCEPT_COMPLETE");

// Serves both as an index into the per-type arrays, so it must stay below kTypeCount, and as a bit
// number in the system's plague mask, where 5 gives 1 << 5 = 32.
constexpr int32_t kVaruPlague = 5;
// Research bonuses below this are rounding noise.
constexpr float kMinResearchBonus = 1.1920929e-7f;

// " A, B, C.\n" after the lead text, for the types marked in order.
void AppendPlagueList(std::string& text, const bool (&marked)[BioWeaponTotals::kTypeCount])
{
    bool first = true;
    for (int32_t type = 0; type < BioWeaponTotals::kTypeCount; ++type) {
        if (!marked[type])
            continue;
        text += first ? " " : ", ";
        text += PlagueTypeUIName(type);
        first = false;
    }
    // The full stop is written even when no type is marked, so callers make sure beforehand that
    // at least one is.
    text += ".\n";
}

// Also used on texts looked up by name in the string table, so such a text may ask for one string
// argument at most, the place.
std::string FormatPlace(const char* format, const std::string& place)
{
    return FormatEventText(kEventTextCapacity, format, place.c_str());
}

// A loss figure as text: nothing below 1, the singular text for exactly 1.
struct LossFigure {
    // The value chooses between the two texts below. Figures without a singular form put the same
    // text in both slots.
    int32_t m_Value = 0;
    const char* m_pOne = nullptr;
    const char* m_pMany = nullptr;
};

// Drops the fraction and keeps the result within 0 to INT32_MAX: 0.9 gives 0, 12.7 gives 12 and
// 3e9 gives 2147483647.
int32_t TruncateLoss(double value)
{
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends up as
    // 0.
    if (!(value > 0.0))
        return 0;
    // The limit has to be tested before the cast, because converting a double that does not fit an
    // int32_t is undefined.
    return value >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(value);
}

} // namespace

// Events about the battle itself go through here, so they share one placement rule. Intercept
// events are filed separately because they belong at the intercept's target.
void EncounterResultContext::PostEventToPlayer(int32_t playerIndex, const std::string& summary,
                                               const std::string& message, const std::string& label,
                                               bool withCombatId)
{
    if (!m_pServer || playerIndex < 0 || playerIndex >= m_pServer->GetPlayerCount())
        return;
    StrategyPlayer* player = m_pServer->GetPlayerAt(playerIndex);
    if (!player)
        return;
    PlayerEvent event;
    event.m_Description = summary;
    event.m_Message = message;
    event.m_Image = label;
    // The system wins over the encounter's own position. A battle in open space sets only the
    // position and leaves m_Location at its default.
    if (m_pSystem) {
        event.m_Location = static_cast<int32_t>(m_pSystem->GetID());
        event.m_Position = m_pSystem->GetPosition();
    } else if (m_pEncounter) {
        event.m_Position = m_pEncounter->m_Position;
    }
    // The id comes from whichever descriptor GetDescriptor picks, and 0 is written when there is
    // none.
    if (withCombatId) {
        const CombatDescriptor* descriptor = GetDescriptor();
        event.m_CombatId = descriptor ? descriptor->m_CombatId : 0;
    }
    player->m_Events.AddEvent(m_pServer->GetCurrentTurn(), event);
}

// Reads the totals in m_BioWeapons, so they must be complete before this runs. It tells the
// colony's owner alone, in up to two events: one for the Varu plague and one that lists the other
// types.
void EncounterResultContext::PostCombatPlagueEvents()
{
    if (m_BioWeapons.m_TotalHits <= 0 || !m_pSystem || !m_pEncounter)
        return;
    // This is the owner at the time of the call, not m_ColonyOwnerIndex. A system that has no
    // owner by now, or whose owner took no part in the battle, gets no plague event.
    StrategyPlayer* owner = m_pSystem->GetOwner();
    if (!owner || !FindParticipantEntry(owner, m_pEncounter->m_Participants))
        return;

    // A type the colony resisted without a vaccine of its owner's was never
    // in it: only the vaccines are news.
    bool marked[BioWeaponTotals::kTypeCount] = {};
    // Kept equal to the number of marked types, so that an empty list can be told without another
    // walk.
    int32_t count = 0;
    for (int32_t type = 0; type < BioWeaponTotals::kTypeCount; ++type) {
        if (m_BioWeapons.m_HitsByType[type] < 1)
            continue;
        // With hits on types 1 and 3, both resisted, and a vaccine for 3 only, type 1 is dropped
        // and type 3 stays marked, leaving a count of 1.
        if (m_BioWeapons.m_ResistedByType[type] && !owner->HasVaccine(type))
            continue;
        marked[type] = true;
        ++count;
    }

    const int32_t ownerIndex = owner->GetPlayerIndex();
    if (marked[kVaruPlague]) {
        // Taken out of the general list whether or not its own event follows, so the Varu plague
        // is never named there. If it was the only marked type, count falls from 1 to 0 and the
        // method ends below.
        marked[kVaruPlague] = false;
        --count;
        // Having been hit is not enough: the strike is reported only if the system's plague mask
        // has the Varu bit set now.
        if (m_pSystem->GetPlagueTypes() & (1u << kVaruPlague))
            PostEventToPlayer(ownerIndex, FormatPlace(s_VaruStrikeSummary, m_Description),
                              FormatPlace(s_VaruStrikeMessage, m_Description), "EVENT_PLAGUE_OUTBREAK",
                              false);
    }
    if (count <= 0)
        return;

    std::string message = s_CombatPlagues;
    AppendPlagueList(message, marked);
    // This flag covers the whole battle. It can be set by a type that was left out above or by the
    // Varu plague, which is why the types are checked again one by one.
    if (m_BioWeapons.m_bAnyResisted) {
        bool vaccinated[BioWeaponTotals::kTypeCount] = {};
        bool any = false;
        for (int32_t type = 0; type < BioWeaponTotals::kTypeCount; ++type) {
            // A type that is both marked and resisted must have a vaccine, since the first loop
            // dropped the resisted types without one.
            vaccinated[type] = marked[type] && m_BioWeapons.m_ResistedByType[type];
            any = any || vaccinated[type];
        }
        // Without a listed type the line would name nothing.
        if (any) {
            message += s_CombatVaccines;
            AppendPlagueList(message, vaccinated);
        }
    }
    // The label follows what the system carries after the hits, not the list in the message: with
    // no plague left in the system, the same text goes out under the cured label.
    const char* label = m_pSystem->GetPlagueCount() > 0 ? "EVENT_PLAGUE_OUTBREAK" : "EVENT_PLAGUE_CURED";
    PostEventToPlayer(ownerIndex, FormatPlace(s_BioweaponSummary, m_Description), message, label, false);
}

// Besides writing events, this records each fighter's status in the descriptor and pays out
// savings and research bonuses, so a second run over the same result would pay them again. The
// loss tables, the colony's before and after figures and the description must be filled first.
void EncounterResultContext::EncounterResults()
{
    if (!m_pServer || !m_pEncounter || !m_pResult)
        return;
    CombatDescriptor* descriptor = GetDescriptor();
    const std::string& place = m_Description;

    for (int32_t i = 0; i < m_pEncounter->GetParticipantCount(); ++i) {
        const TurnEncounter::Participant& entry = m_pEncounter->m_Participants[static_cast<size_t>(i)];
        StrategyPlayer* player = entry.m_pPlayer;
        if (!player)
            continue;
        const int32_t playerId = static_cast<int32_t>(player->GetID());
        // The list holds player ids, not player indexes. A player on it skips the rest of the
        // loop, so neither a status nor a bonus is applied for it here.
        const std::vector<int32_t>& silent = m_pResult->m_NoEventPlayers;
        if (std::find(silent.begin(), silent.end(), playerId) != silent.end())
            continue;

        std::string summary;
        std::string message;
        std::string label;
        std::string entityLine;
        int32_t outcome = ENCOUNTER_OUTCOME_UNRESOLVED;

        // Battles with encounter entities have texts of their own, when the
        // string table has them.
        const uint32_t kinds = m_pEncounter->m_KindMask & ~1u;
        // Bit 0 was masked off above, so a mask of 1 counts as an ordinary battle while a mask of
        // 5 leaves 4 and takes this branch.
        if (kinds != 0) {
            // One kind is picked even if several bits are set, and the label, summary, outcome and
            // message all follow that kind.
            const int32_t kind = PickEncounterKindFromMask(kinds);
            const std::string name = EncounterKindName(kind);
            // Set even when the string table lacks the texts. The branches further down replace
            // only an empty label, so this one stays.
            label = "EVENT_" + name;
            std::string text;
            // A missing text is no error: the summary stays empty and the general one is used
            // instead. The message text below falls back in the same way.
            if (StringTable::Find(text, ("EVENTSUM_" + name + "_FIGHT").c_str()))
                summary = FormatPlace(text.c_str(), place);
            outcome = EncounterOutcome(*m_pResult, kind);
            const char* suffix = outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT    ? "ENTITYDEFEAT"
                                 : outcome == ENCOUNTER_OUTCOME_ENTITYVICTORY ? "ENTITYVICTORY"
                                                                              : "UNRESOLVED";
            if (StringTable::Find(text, ("EVENTMSG_" + name + "_" + suffix).c_str()))
                entityLine = FormatPlace(text.c_str(), place);
        }
        const bool observer = entry.m_State == TurnEncounter::kPassiveState;
        if (summary.empty()) {
            if (kinds != 0)
                LogWarningLevel(2, "EncounterResults: Unhandled encounter type in flags %08X.\n", kinds);
            summary = FormatPlace(observer ? s_CombatObservedSummary : s_CombatSummary, place);
        }

        std::string line;
        // A value of -1 means the descriptor is left alone, which is what happens for observers.
        int32_t status = -1;
        // The order of these branches decides the result. An observer is never given a win or a
        // loss, an entity text goes before the field tests, and being wiped out is tested before
        // holding the field.
        if (observer) {
            line = FormatPlace(s_CombatObserved, place);
            if (label.empty())
                label = "EVENT_COMBAT_OBSERVED";
        } else if (!entityLine.empty()) {
            line = entityLine;
            status = outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT    ? CombatPlayerStatus::STATUS_DEFEAT
                     : outcome == ENCOUNTER_OUTCOME_ENTITYVICTORY ? CombatPlayerStatus::STATUS_VICTORY
                                                                  : CombatPlayerStatus::STATUS_ENGAGED;
        } else if (WasWipedOut(i)) {
            line = FormatPlace(s_CombatLoss, place);
            if (label.empty())
                label = "EVENT_DEFEAT";
            status = CombatPlayerStatus::STATUS_DEFEAT;
        } else if (HoldsField(i)) {
            line = FormatPlace(s_CombatWin, place);
            if (label.empty())
                label = "EVENT_VICTORY";
            status = CombatPlayerStatus::STATUS_VICTORY;
        } else {
            // Reached by a fighter who was neither wiped out nor holds the field, in a battle
            // without a usable entity text.
            line = FormatPlace(s_CombatDraw, place);
            if (label.empty())
                label = "EVENT_ENGAGED";
            status = CombatPlayerStatus::STATUS_ENGAGED;
        }
        if (!line.empty())
            message += line + "\n";
        // The status is written into the descriptor itself, and a player without a record there is
        // skipped.
        if (status >= 0 && descriptor)
            if (CombatPlayerStatus* record = descriptor->FindPlayerStatus(player))
                record->m_Status = static_cast<int8_t>(status);

        const int32_t index = player->GetPlayerIndex();
        // The test for a negative index is needed because m_ColonyDestroyedIndex is -1 when no
        // colony was destroyed, which a player index of -1 would otherwise match.
        if (index >= 0 && index == m_ColonyDestroyedIndex)
            message += std::string("\n") + s_ColonyDestroyed + "\n";

        // The loss figures, in their fixed order.
        const int32_t units = TableValue(m_UnitsLost, player);
        const int32_t gates = TableValue(m_GatesLost, player);
        const int32_t satellites = TableValue(m_SatellitesLost, player);
        // The unit losses include gates and satellites, which have lines of their own: 7 units
        // with 2 gates and 1 satellite leave 4 ships. The sum is done in 64 bits and held at 0 if
        // the parts exceed the total.
        const int32_t ships = static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(units) - gates - satellites, 0, INT32_MAX));
        // Covers the other participants who are not allies of this player. It feeds the enemy loss
        // line and, further down, the freighter bonuses.
        const PlayerBattleTally hostile = GetOpposingTally(player);
        int32_t ownPopulation = 0;
        int32_t enemyPopulation = 0;
        int32_t ownInfra = 0;
        int32_t enemyInfra = 0;
        int32_t resourcesLost = 0;
        int32_t resourcesAdded = 0;
        // Without a colony at the start, the colony figures all stay 0 and their lines drop out of
        // the message.
        if (m_ColonyOwnerIndex != -1) {
            const int32_t population =
                TruncateLoss(static_cast<double>(m_PopulationBefore - m_PopulationAfter));
            // Infrastructure is a fraction shown as whole percent: a fall from 0.75 to 0.5 gives
            // 25, and a fall of less than 0.01 gives 0 and no line.
            const int32_t infra = TruncateLoss(
                static_cast<double>(std::max(0.0f, m_InfrastructureBefore - m_InfrastructureAfter)) * 100.0);
            // The same loss is an own loss to the player who held the colony at the start and an
            // enemy loss to the other participants.
            if (index == m_ColonyOwnerIndex) {
                ownPopulation = population;
                ownInfra = infra;
            } else {
                enemyPopulation = population;
                enemyInfra = infra;
            }
            // At most one of the two figures is above 0: from 500 to 430 the change is -70, so 70
            // are lost and 0 added. In 64 bits neither the difference nor its negation can
            // overflow.
            const int64_t change = static_cast<int64_t>(m_ResourcesAfter) - m_ResourcesBefore;
            resourcesLost = static_cast<int32_t>(std::clamp<int64_t>(-change, 0, INT32_MAX));
            resourcesAdded = static_cast<int32_t>(std::clamp<int64_t>(change, 0, INT32_MAX));
        }
        // The order of this table is the order of the lines in the message.
        const LossFigure figures[] = {
            {ownPopulation, s_PlayerPopulation, s_PlayerPopulation},
            {enemyPopulation, s_EnemyPopulation, s_EnemyPopulation},
            {ownInfra, s_PlayerInfra, s_PlayerInfra},
            {enemyInfra, s_EnemyInfra, s_EnemyInfra},
            {resourcesLost, s_ResourcesLost, s_ResourcesLost},
            {resourcesAdded, s_ResourcesAdded, s_ResourcesAdded},
            {ships, s_Lost1Ship, s_LostNShips},
            {gates, s_Lost1Gate, s_LostNGates},
            {satellites, s_Lost1Sat, s_LostNSats},
            {hostile.m_UnitsLost, s_EnemyLost1Ship, s_EnemyLostNShips},
        };
        bool firstFigure = true;
        for (const LossFigure& figure : figures) {
            if (figure.m_Value < 1)
                continue;
            // One blank line sets the figures off from the text above, and only if there is a
            // figure to show.
            if (firstFigure)
                message += "\n";
            firstFigure = false;
            const std::string number = FormatGroupedNumber(figure.m_Value);
            message += FormatEventText(kEventTextCapacity,
                                       figure.m_Value == 1 ? figure.m_pOne : figure.m_pMany, number.c_str());
            message += "\n";
        }

        // The stats are matched to participants by position. If the list is too short, the player
        // still gets the event, but without betrayal lines or bonuses.
        if (i >= static_cast<int32_t>(m_pResult->m_ParticipantStats.size())) {
            LogWarningLevel(2, "EncounterResults: Did not receive stats for player %i.\n", i);
        } else {
            const CombatParticipantStats& stats = m_pResult->m_ParticipantStats[static_cast<size_t>(i)];
            bool firstReport = true;
            for (const TacticalReport& report : stats.m_TacticalReports) {
                // Only betrayals by this player are listed here; the player attacked hears of it
                // through ApplyBetrayals.
                if (!report.m_ToThem.m_bBetrayal)
                    continue;
                const StrategyPlayer* attacked =
                    m_pServer->FindPlayer(static_cast<uint32_t>(report.m_SubjectId));
                if (!attacked)
                    continue;
                if (firstReport)
                    message += "\n";
                firstReport = false;
                message += FormatEventText(kEventTextCapacity, s_AttackedAlly, player->m_Name.c_str(),
                                           attacked->m_Name.c_str());
                message += "\n";
            }

            // A player whose force was wiped out gets neither the savings nor the research bonus.
            if (!WasWipedOut(i)) {
                const int64_t captured = std::max(0, hostile.m_FreightersCaptured);
                // Captured freighters are also counted among the lost ones, so they are taken off
                // to avoid paying twice: 5 lost with 2 captured pays 2 captures and 3 kills.
                const int64_t killed = std::max<int64_t>(0, static_cast<int64_t>(hostile.m_FreightersLost) -
                                                                hostile.m_FreightersCaptured);
                const int64_t bonus = static_cast<int64_t>(stats.m_SavingsBonus) +
                                      static_cast<int64_t>(g_TradeFreighterCapturedBonus) * captured +
                                      static_cast<int64_t>(g_TradeFreighterKilledBonus) * killed;
                if (bonus >= 1) {
                    const int32_t before = player->GetSavings();
                    player->AddSavings(bonus);
                    // The text gives the measured rise in savings rather than the bonus asked for,
                    // so it matches what the player really gained.
                    const int64_t rise = static_cast<int64_t>(player->GetSavings()) - before;
                    if (rise >= 1)
                        message += "\n" +
                                   FormatEventText(kEventTextCapacity, s_SavingsBonus,
                                                   FormatGroupedNumber(rise).c_str()) +
                                   "\n";
                }
                if (stats.m_ResearchBonus >= kMinResearchBonus) {
                    player->AddResearchBonus(stats.m_ResearchBonus, stats.m_ResearchBonusTurns);
                    message += std::string("\n") + s_ResearchBonus + "\n";
                }
            }
        }

        // Filed last, when the message is complete, and with the combat id, which ties the event
        // to this battle.
        PostEventToPlayer(index, summary, message, label, true);
    }
}

void EncounterResultContext::PostInterceptCompleteEvents()
{
    if (!m_pServer || !m_pEncounter)
        return;
    for (const InterceptEntry& entry : m_Intercepts) {
        // The relation is read now, after the battle. At 1 or above, the interceptor gets no
        // event.
        if (!entry.m_bActive || !entry.m_pInterceptor ||
            entry.m_pInterceptor->RelationTo(entry.m_pIntercepted) >= 1)
            continue;
        const char* name = entry.m_TargetName.c_str();
        PlayerEvent event;
        event.m_Description = FormatEventText(kEventTextCapacity, s_InterceptSummary, name);
        event.m_Message = FormatEventText(kEventTextCapacity, s_InterceptMessage, name);
        event.m_Image = "EVENT_FLEET_INTERCEPT_COMPLETE";
        // Without a target object the event stands where the battle was.
        const StarMapNode* target =
            entry.m_bTargetNotObject ? nullptr : m_pServer->LookupObject<StarMapNode>(entry.m_TargetId);
        // The lookup can also come back null for an id that is no longer known, and the event then
        // takes the battle's position too, with no location.
        if (target) {
            event.m_Location = static_cast<int32_t>(target->GetID());
            event.m_Position = target->GetPosition();
        } else {
            event.m_Position = m_pEncounter->m_Position;
        }
        // Added directly, since PostEventToPlayer would place the event at the battle's system
        // instead of at the target.
        entry.m_pInterceptor->m_Events.AddEvent(m_pServer->GetCurrentTurn(), event);
    }
}

// A player who fought an ally or a pact partner betrays it: both hear of it,
// so do the betrayer's other allies, and the betrayer leaves the pact and its
// alliance through the host's alliance manager, which every machine learns
// of with the next turn update.
void StrategyServer::ApplyBetrayals(EncounterResultContext& context)
{
    // Works in two passes: the first writes all the events and notes who must leave what, and the
    // second makes the changes.
    if (!m_bEnAl || !context.m_pResult)
        return;
    constexpr const char* kLabel = "EVENT_BETRAYAL";
    // Each piece ends in a newline, so the pieces can be joined in different combinations for
    // different readers.
    const auto line = [](const char* format, const char* a = nullptr, const char* b = nullptr) {
        return FormatEventText(kEventTextCapacity, format, a, b) + "\n";
    };
    // The departures wait until all reports are read, because the alliance id and member mask are
    // looked up again for each report and must still show the state before the betrayal.
    std::vector<StrategyPlayer*> ejected;
    std::vector<std::pair<StrategyPlayer*, StrategyPlayer*>> brokenPacts;
    const std::vector<CombatParticipantStats>& stats = context.m_pResult->m_ParticipantStats;
    // Both lists run by participant position, so the loop stops at the shorter one. Empty
    // participants are skipped but keep their place.
    for (size_t i = 0; i < context.m_Participants.size() && i < stats.size(); ++i) {
        StrategyPlayer* betrayer = context.m_Participants[i];
        if (!betrayer)
            continue;
        for (const TacticalReport& report : stats[i].m_TacticalReports) {
            if (!report.m_ToThem.m_bBetrayal)
                continue;
            StrategyPlayer* victim = FindPlayer(static_cast<uint32_t>(report.m_SubjectId));
            if (!victim)
                continue;
            const char* betrayerName = betrayer->m_Name.c_str();
            const std::string summary =
                FormatEventText(kEventTextCapacity, s_BetrayalSummary, context.m_Description.c_str());
            const std::string attacked = line(s_AttackedAlly, betrayerName, victim->m_Name.c_str());
            const std::string pact = line(s_PactDissolved, betrayerName, victim->m_Name.c_str());
            brokenPacts.emplace_back(betrayer, victim);
            std::string ejection;
            // One bit per player index: a mask of 11 (binary 1011) means players 0, 1 and 3, so
            // memberCount is 3.
            const uint32_t members = betrayer->m_Team.m_AllianceMask;
            const int32_t memberCount = std::popcount(members);
            if (betrayer->m_Team.m_AllianceId >= 0) {
                ejection = line(s_EjectedFromAlliance, betrayerName);
                ejected.push_back(betrayer);
            }
            std::string message = attacked + pact + ejection;
            // With two members or fewer, the betrayer's leaving would keep at most one in the
            // alliance, so the message also says that it is dissolved.
            if (!ejection.empty() && memberCount <= 2)
                message += line(s_AllianceDissolved);
            context.PostEventToPlayer(betrayer->GetPlayerIndex(), summary, message, kLabel, false);
            context.PostEventToPlayer(victim->GetPlayerIndex(), summary, message, kLabel, false);
            // The remaining members are told only if the betrayer was in an alliance that is large
            // enough to go on.
            if (ejection.empty() || memberCount <= 2)
                continue;
            // With a mask of 11, betrayer 0 and victim 1, only player 3 is told. Its text leaves
            // out the pact line, which concerns just the two players named.
            for (int32_t index = 0; index < EncounterResultContext::kMaxPlayers; ++index)
                if ((members & (1u << index)) && index != betrayer->GetPlayerIndex() &&
                    index != victim->GetPlayerIndex())
                    context.PostEventToPlayer(index, summary, attacked + ejection, kLabel, false);
        }
    }
    // The events are already filed at this point; the manager is needed only for the membership
    // changes.
    if (!m_pAllianceManager)
        return;
    for (StrategyPlayer* player : ejected)
        m_pAllianceManager->OnLeaveAlliance(player);
    for (const auto& [betrayer, victim] : brokenPacts)
        m_pAllianceManager->OnLeaveNonAggression(betrayer, victim);
}

// The labels are found by source file name, so this function must stay in the file that declares
// them: moved elsewhere, __FILE__ would name another file.
void RegisterEncounterResultEventsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
