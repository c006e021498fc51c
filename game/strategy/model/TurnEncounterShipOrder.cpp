// The order of a player's ships for a battle of the turn.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/FleetBattleLayout.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TurnEncounter.h"

#include <algorithm>

namespace {

// Tested against the encounter's m_FlagWord, as is the next constant; the three after them are
// tested against a ship's m_Flags.
constexpr uint32_t kEncounterShipsFlagLast = 0x1000;
constexpr uint32_t kEncounterIndustryLast = 0x2000;
constexpr uint32_t kShipFlagLast = 0x1;
constexpr uint32_t kShipMining = 0x10;
constexpr uint32_t kShipRefining = 0x8;

// Moves the ships that match to the end, both parts keeping their order.
template <class Match> void MoveToEnd(std::vector<StarShip*>& ships, Match&& match)
{
    // std::stable_partition puts the elements its predicate accepts first, so the match is
    // negated. Stability matters because the calls are chained: a later move must keep the order
    // that earlier ones set up.
    std::stable_partition(ships.begin(), ships.end(), [&match](StarShip* ship) { return !match(ship); });
}

bool HasShipFlag(const StarShip* ship, uint32_t flag)
{
    return ship && (ship->m_Flags & flag) != 0;
}

} // namespace

// Wraps the participant's decision, if there is one, in a stance table of one entry, so that
// PickParticipantFleet can choose as it does for a stance. Without a decision the table stays
// empty and the choice is made with no stance to go by.
StarFleet* EncounterLeadFleet(const TurnEncounter* encounter, int32_t participant,
                              const CombatParticipantList& decisions, const NetworkIDMap* ids)
{
    if (!encounter)
        return nullptr;
    // The decisions name the chosen fleet in their value, as a stance names its target.
    StanceTable table;
    if (const CombatParticipantList::Entry* entry = decisions.Find(encounter->m_ID, participant)) {
        StanceEntry stance;
        stance.m_EncounterId = entry->m_Encounter;
        stance.m_ParticipantIndex = entry->m_Participant;
        stance.m_Stance = entry->m_Decision;
        stance.m_TargetId = static_cast<uint32_t>(entry->m_Value);
        table.push_back(stance);
    }
    return TurnEncounter::PickParticipantFleet(encounter, participant, table, ids);
}

// Works in three stages: join the fleets' battle groups with the lead fleet in front, shuffle when
// there is no lead, then move flagged ships to the end. The flag moves come after the shuffle
// because it would undo them.
void TurnEncounter::BuildShipOrder(const CombatParticipantList& decisions, const StrategyPlayer* player,
                                   RandomSource* random, std::vector<StarShip*>* shipsOut,
                                   StarFleet** leadOut, bool commandersLast) const
{
    std::vector<StarShip*> ships;
    // Both outputs are reset before the first return, so a player who takes no part in the
    // encounter gets an empty list and a null lead instead of leftover values.
    if (shipsOut)
        shipsOut->clear();
    if (leadOut)
        *leadOut = nullptr;
    const int32_t row = FindParticipant(player);
    if (row < 0)
        return;
    const Participant& participant = m_Participants[static_cast<size_t>(row)];

    const IStrategySim* sim = player ? player->GetOwnerClient() : nullptr;
    StarFleet* lead = EncounterLeadFleet(this, row, decisions, sim ? sim->GetNetworkIDMap() : nullptr);
    if (leadOut)
        *leadOut = lead;

    // The lead fleet is pushed first and skipped in the loop, so its ships open the order and are
    // not listed twice.
    std::vector<StarFleet*> fleets;
    if (lead)
        fleets.push_back(lead);
    for (StarFleet* fleet : participant.m_Fleets)
        if (fleet && fleet != lead)
            fleets.push_back(fleet);

    for (StarFleet* fleet : fleets) {
        FleetBattleLayout groups;
        groups.Split(fleet, fleet->m_Layout);
        ships.insert(ships.end(), groups.m_First.begin(), groups.m_First.end());
        ships.insert(ships.end(), groups.m_Second.begin(), groups.m_Second.end());
        ships.insert(ships.end(), groups.m_Third.begin(), groups.m_Third.end());
        if (!commandersLast)
            continue;
        // Commanders lead from the back unless this fleet's layout places them.
        const std::vector<StarShip*>& placed = groups.m_First;
        MoveToEnd(ships, [&placed](StarShip* ship) {
            return ship && ship->GetRank() > StarFleet::kCommandRating - 1 &&
                   std::find(placed.begin(), placed.end(), ship) == placed.end();
        });
    }

    // With a lead fleet the order stays as built. A list of one ship needs no draw and leaves the
    // generator untouched.
    if (!lead && ships.size() > 1) {
        if (!random) {
            LogWarning("TurnEncounter::BuildShipOrder: no random source; the ships keep their fleet order\n");
        } else {
            // Draw one of the remaining ships; the last remaining one fills its place.
            std::vector<StarShip*> shuffled;
            shuffled.reserve(ships.size());
            while (!ships.empty()) {
                const uint32_t last = static_cast<uint32_t>(ships.size() - 1);
                const uint32_t pick = random->GetGenerator().NextBelow(last);
                shuffled.push_back(ships[pick]);
                ships[pick] = ships[last];
                ships.pop_back();
            }
            ships = std::move(shuffled);
        }
    }

    // Each move puts its ships behind those moved before, so the last test wins. With both flags
    // set, A mining, B with 0x1, C plain and D refining become A C D B, then C D B A, then C B A
    // D. A ship that both mines and refines ends among the refiners.
    const uint32_t flags = static_cast<uint32_t>(m_FlagWord);
    if (flags & kEncounterShipsFlagLast)
        MoveToEnd(ships, [](StarShip* ship) { return HasShipFlag(ship, kShipFlagLast); });
    if (flags & kEncounterIndustryLast) {
        MoveToEnd(ships, [](StarShip* ship) { return HasShipFlag(ship, kShipMining); });
        MoveToEnd(ships, [](StarShip* ship) { return HasShipFlag(ship, kShipRefining); });
    }
    if (shipsOut)
        *shipsOut = std::move(ships);
}
