/*
 * Turns a finished battle into the record the strategy host gets for the client's current
 * encounter. SendResult finds the encounter and passes it to Collect, which builds a collector on
 * the stack and runs its steps over one shared record. The encounter supplies the participants,
 * fleets and ships as they stood in the strategy game; the battle is asked what became of each.
 * Away groups are gathered before the ships because the ship step uses them up, and the ship step
 * passes brought-back prisoners from the banks to the prisoner count.
 */
#include "game/app/BattleResultCollector.h"

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatPlanetLinks.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <algorithm>
#include <cmath>

namespace {

// One bit per species, so that a transfer with this mask leaves no species out; a count of 3 would
// give binary 111, or 7.
constexpr uint32_t kAllSpecies = (1u << PrisonerHold::kSpeciesCount) - 1;

// Null gives 0, which the ship step also treats as "no owner".
int32_t IdOf(const NetworkObject* object)
{
    return object ? static_cast<int32_t>(object->GetID()) : 0;
}

} // namespace

CombatResultRecord BattleResultCollector::Collect(const TurnEncounter* encounter, IBattleResultSource* battle)
{
    BattleResultCollector collector(encounter, battle);
    CombatResultRecord& result = collector.m_Result;
    // Sized before the early return because CollectParticipants writes its entries by index
    // instead of appending them.
    if (encounter)
        result.m_ParticipantStats.resize(encounter->m_Participants.size());
    // The record is a reference into the collector, so without the move it would be copied on
    // return.
    if (!battle || !encounter)
        return std::move(result);

    collector.CollectParticipants();
    result.m_IdList4 = battle->GetShipsPresent();
    battle->GetTechnologyStatistics(result.m_Descriptor);
    collector.CollectFigures();
    // Must come before the ship loop: with no groups listed, CollectBanks would count every craft
    // that is away as lost.
    collector.CollectAwayGroups();
    for (const TurnEncounter::Participant& participant : encounter->m_Participants)
        for (const StarFleet* fleet : participant.m_Fleets) {
            if (!fleet)
                continue;
            for (const auto& ship : fleet->m_Ships)
                if (ship)
                    collector.CollectShip(*ship);
        }
    result.SetBattlePlanet(battle->GetPlanet());
    collector.CollectEncounters();
    return std::move(result);
}

bool BattleResultCollector::SendResult(StrategyNetworkClient& client, IBattleResultSource* battle)
{
    const TurnEncounter* encounter = client.GetEncounter(client.GetCurrentEncounter());
    if (!encounter) {
        // A battle of the strategy game is entered only through a hosted or
        // joined encounter; without one there is nobody to send a result for.
        LogWarning("HandleEndCombat: no current encounter (%d); no result is sent\n",
                   client.GetCurrentEncounter());
        return false;
    }
    // Only the encounter has been checked here; a null battle still sends a record, with empty
    // participant entries.
    client.SendEncounterResults(Collect(encounter, battle));
    return true;
}

void BattleResultCollector::CollectParticipants()
{
    const int32_t players = m_pBattle->GetPlayerCount();
    for (int32_t i = 0; i < m_pEncounter->GetParticipantCount(); ++i) {
        BattlePlayerState player;
        if (!m_pBattle->GetPlayer(i, player)) {
            LogWarningLevel(2, "HandleEndCombat: Encounter player %i exceeds combat player limit (%i).\n", i,
                            players);
            // The participant keeps its default entry, so later entries still line up with the
            // encounter's participants.
            continue;
        }
        m_Result.m_ParticipantStats[static_cast<size_t>(i)] = player.m_Result;
        const TurnEncounter::Participant& participant = m_pEncounter->m_Participants[static_cast<size_t>(i)];
        if (participant.m_State == TurnEncounter::kPassiveState && !player.m_bFirstFlag)
            m_Result.m_Observers.push_back(IdOf(participant.m_pPlayer));
    }
}

void BattleResultCollector::CollectFigures()
{
    m_Result.m_Figure1 = m_pBattle->GetPlanetDamageTime();
    m_Result.m_Figure2 = m_pBattle->GetPlanetDamageTotal();
    m_Result.m_Figure3 = m_pBattle->GetElapsedTime();
    m_Result.m_bFlagC = false;
}

void BattleResultCollector::CollectAwayGroups()
{
    // Shuttles go in before planet groups, and CollectBanks takes the first group that matches a
    // ship, so this order decides which group a bank gets. The loop copies each list because the
    // elements of a braced list are const and could not be moved from.
    for (std::vector<BoardingGroup> groups :
         {m_pBattle->GetUndockedShuttles(), m_pBattle->GetPlanetAwayGroups()})
        for (BoardingGroup& group : groups)
            m_Undocked.push_back({std::move(group), false});
}

void BattleResultCollector::CollectShip(const StarShip& ship)
{
    const int32_t shipId = IdOf(&ship);
    BattleShipState state;
    // Only a ship missing from both lookups counts as destroyed; it then gets no damage state,
    // prisoner record or later entry.
    if (!m_pBattle->FindShip(ship, false, state) && !m_pBattle->FindShip(ship, true, state)) {
        m_Result.m_IdList1.push_back(shipId);
        return;
    }

    // Emptied for each ship, or the prisoners brought back to the previous ship would be added to
    // this one too.
    m_BroughtBack.clear();
    ShipDamageState damage;
    // Fills m_BroughtBack as well, so it has to run before the prisoners are added up below.
    damage.m_Mounts = CollectBanks(ship, state);
    damage.m_ShipId = shipId;
    // Each section is floored at zero: health of -20, 50 and 30 is recorded as 0, 50 and 30.
    damage.m_Health =
        TripleSum(std::max(state.m_SectionHealth[0], 0.0f), std::max(state.m_SectionHealth[1], 0.0f),
                  std::max(state.m_SectionHealth[2], 0.0f));
    m_Result.m_DamageStates.push_back(std::move(damage));

    PrisonerHold prisoners(state.m_Prisoners);
    for (BoardingGroup& group : m_BroughtBack)
        prisoners.TransferFrom(group.m_Prisoners, kAllSpecies);
    // A record is written only if the counts differ from those the ship had before the battle, so
    // no record means no change.
    if (!PrisonerHold::SameCounts(prisoners, ship.m_PrisonerHold)) {
        PrisonerRecord record;
        record.m_Key = shipId;
        record.m_Prisoners = prisoners;
        m_Result.m_ShipPrisoners.push_back(std::move(record));
    }

    if (!state.m_bIsShip)
        return;
    // A retreat ends the ship's collection, so a retreated ship is never also listed as captured
    // or taken off.
    if (state.m_bRetreated) {
        IntQuadRecord retreat;
        retreat.m_A = shipId;
        retreat.m_B = state.m_RetreatMode;
        retreat.m_C = state.m_RetreatNodeId;
        retreat.m_D = state.m_RetreatGroupKey;
        m_Result.m_Quads.push_back(retreat);
        return;
    }
    // A ship taken over and then won back is no capture: with owner 3, a final owner of 3 adds
    // nothing, while 5 adds the pair {ship id, 5}.
    if ((state.m_ShipFlags & IBattleResultSource::kShipTakenOver) != 0 && state.m_OwnerPlayerId != 0 &&
        state.m_OwnerPlayerId != IdOf(ship.m_pOwner)) {
        IntPairRecord capture;
        capture.m_A = shipId;
        capture.m_B = state.m_OwnerPlayerId;
        m_Result.m_Pairs.push_back(capture);
    }
    if (state.m_bRemovedMark)
        m_Result.m_IdList3.push_back(shipId);
}

std::vector<MountHealth> BattleResultCollector::CollectBanks(const StarShip& ship,
                                                             const BattleShipState& state)
{
    const int32_t shipId = IdOf(&ship);
    std::vector<MountHealth> mounts;
    bool changed = false;
    for (const BattleWeaponBank& bank : state.m_Banks) {
        float current = bank.m_Current;
        if (bank.m_bLaunchesCraft && bank.m_bCraftAway && WeaponClassIsBoardingCraft(bank.m_WeaponClass)) {
            // Craft that are away count as lost unless a group is found for this bank and its roll
            // succeeds.
            current = 0.0f;
            const auto away =
                std::find_if(m_Undocked.begin(), m_Undocked.end(), [shipId](const AwayGroup& group) {
                    return group.m_Group.m_OwnerShipId == shipId;
                });
            if (away != m_Undocked.end()) {
                // The chance is in percent; 0 and 100 draw nothing.
                if (RandomChanceU32(m_pBattle->GetRandom(),
                                    m_pBattle->GetUndockedRecoveryChance() / 100.0f)) {
                    current = static_cast<float>(away->m_Group.m_CraftCount);
                    m_BroughtBack.push_back(std::move(away->m_Group));
                }
                // The group goes whether or not the roll succeeded, so it gets one chance only.
                // With two banks away and one group, the first bank uses the group and the second
                // stays at 0.
                m_Undocked.erase(away);
            }
        }
        if (std::fabs(current - bank.m_Full) >= kBankChangeEpsilon)
            changed = true;
        mounts.push_back({current * 0.5f, bank.m_Full});
    }
    // One changed bank keeps the whole list, unchanged banks included, so each entry's position
    // still matches its bank.
    if (!changed)
        mounts.clear();
    return mounts;
}

void BattleResultCollector::CollectEncounters()
{
    for (int32_t i = 0; i < m_pBattle->GetEncounterEntityCount(); ++i) {
        CombatResultRecord::EncounterReport report;
        report.m_pReport = m_pBattle->TakeEncounterResult(i, report.m_Kind);
        if (report.m_pReport)
            m_Result.m_Reports.push_back(std::move(report));
    }

    std::vector<int32_t> held;
    // The reports must already be collected here, since the held ships are written into one of
    // them.
    if (!m_pBattle->HasNonPlayerSide() || !m_pBattle->GetPuppetMasterShips(held) || held.empty())
        return;
    for (CombatResultRecord::EncounterReport& report : m_Result.m_Reports) {
        if (report.m_Kind != IBattleResultSource::kPuppetMasterKind)
            continue;
        if (auto* puppetMaster = dynamic_cast<IPuppetMasterReport*>(report.m_pReport.get())) {
            for (int32_t shipId : held)
                puppetMaster->AddControlledShip(shipId);
            // Only the first report that can take the ships gets them, so they are not listed
            // twice.
            return;
        }
    }
    LogWarningLevel(2,
                    "HandleEndCombat: the puppet master holds %d ships but gave no report to list them in\n",
                    static_cast<int32_t>(held.size()));
}
