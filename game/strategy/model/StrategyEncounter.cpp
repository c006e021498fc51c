/*
 * Answers questions about a pending encounter: who takes part, what stance each chose and which
 * fleet stands for them. Nothing here changes an encounter or the stance table; the functions only
 * read what the caller passes in. A participant's position in m_Participants ties the parts
 * together: the Find functions return it, fleet lookups take it as row, and stance entries store
 * it beside the encounter id. Reordering or removing participants while stance entries exist would
 * therefore attach choices to the wrong player.
 */
#include "game/strategy/model/StrategyEncounter.h"

#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

// Null items are skipped, and with duplicate keys the first wins. On a miss position is the list
// size, so with three items it becomes 3, which is not a valid index.
KeyedItem* FindKeyedItem(const std::vector<KeyedItem*>& items, int32_t key, int32_t& position)
{
    const int32_t count = static_cast<int32_t>(items.size());
    for (int32_t i = 0; i < count; ++i) {
        if (items[static_cast<size_t>(i)] && items[static_cast<size_t>(i)]->m_Key == key) {
            position = i;
            return items[static_cast<size_t>(i)];
        }
    }
    position = count;
    return nullptr;
}

// Compares addresses, so a second object for the same player is not found here;
// FindParticipantById matches such copies.
int32_t StrategyEncounter::FindParticipant(const StrategyPlayer* player) const
{
    for (size_t i = 0; i < m_Participants.size(); ++i) {
        if (m_Participants[i].m_pPlayer == player)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The result points into m_Participants and goes stale once that vector grows or is reassigned.
const StrategyEncounter::Participant* StrategyEncounter::GetParticipant(const StrategyPlayer* player) const
{
    const int32_t index = FindParticipant(player);
    return index < 0 ? nullptr : &m_Participants[static_cast<size_t>(index)];
}

bool StrategyEncounter::IsPassiveParticipant(const StrategyPlayer* player) const
{
    const Participant* participant = GetParticipant(player);
    return participant && participant->m_State == kPassiveState;
}

int32_t StrategyEncounter::FindParticipantById(const StrategyEncounter* encounter,
                                               const StrategyPlayer* player)
{
    if (!encounter || !player)
        return -1;
    for (size_t i = 0; i < encounter->m_Participants.size(); ++i) {
        const StrategyPlayer* other = encounter->m_Participants[i].m_pPlayer;
        if (other && other->GetID() == player->GetID())
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool StrategyEncounter::IsValid(const StrategyEncounter* encounter)
{
    if (!encounter)
        return false;
    // A zero flag word or a missing server skips the local player test, leaving only the
    // participant count to decide.
    if (encounter->m_FlagWord != 0 && encounter->m_pServer &&
        encounter->FindParticipant(encounter->m_pServer->GetLocalPlayer()) < 0)
        return false;
    return encounter->GetParticipantCount() >= 2;
}

bool StrategyEncounter::HasNodeTraveller(const StrategyEncounter* encounter)
{
    // An encounter with a system is ruled out at once; m_bNodeSpace is not consulted.
    if (!encounter || encounter->m_pSystem)
        return false;
    for (const Participant& participant : encounter->m_Participants) {
        for (const StarFleet* fleet : participant.m_Fleets) {
            if (fleet && fleet->IsFirstLegNode())
                return true;
        }
    }
    return false;
}

StarFleet* StrategyEncounter::GetLargestParticipantFleet(int32_t row, const StrategyEncounter* encounter)
{
    if (!encounter || row < 0 || row >= encounter->GetParticipantCount())
        return nullptr;
    StarFleet* largest = nullptr;
    for (StarFleet* fleet : encounter->m_Participants[static_cast<size_t>(row)].m_Fleets) {
        // The strict comparison keeps the earlier fleet on a tie: ship counts 3, 5, 5 give the
        // second fleet.
        if (fleet && (!largest || fleet->GetShipCount() > largest->GetShipCount()))
            largest = fleet;
    }
    return largest;
}

const StanceEntry* StrategyEncounter::FindStanceEntry(const StanceTable& table, int32_t encounterId,
                                                      int32_t participant)
{
    for (const StanceEntry& entry : table) {
        if (entry.m_EncounterId == encounterId && entry.m_ParticipantIndex == participant)
            return &entry;
    }
    return nullptr;
}

// An explicit table entry comes first, even for a passive participant. Without one, a passive
// participant counts as STANCE_IGNORE and everyone else, including a player not taking part, as
// STANCE_AUTO.
int32_t StrategyEncounter::GetStance(const StanceTable& table, const StrategyEncounter* encounter,
                                     const StrategyPlayer* player)
{
    const int32_t index = FindParticipantById(encounter, player);
    if (index >= 0) {
        if (const StanceEntry* entry = FindStanceEntry(table, encounter->m_ID, index))
            return entry->m_Stance;
    }
    const Participant* participant = encounter ? encounter->GetParticipant(player) : nullptr;
    if (participant && participant->m_State == kPassiveState)
        return STANCE_IGNORE;
    return STANCE_AUTO;
}

// 0 covers a player not taking part, a missing entry and an entry without a target alike.
uint32_t StrategyEncounter::GetStanceTarget(const StanceTable& table, const StrategyEncounter* encounter,
                                            const StrategyPlayer* player)
{
    const int32_t index = FindParticipantById(encounter, player);
    if (index < 0)
        return 0;
    const StanceEntry* entry = FindStanceEntry(table, encounter->m_ID, index);
    return entry ? entry->m_TargetId : 0;
}

bool StrategyEncounter::IsPeaceful(const StrategyEncounter* encounter, const StanceTable& table)
{
    if (!IsValid(encounter))
        return false;
    for (const Participant& participant : encounter->m_Participants) {
        const int32_t stance = GetStance(table, encounter, participant.m_pPlayer);
        // Stances 0, 1 and 4 pass. A participant who has chosen nothing yields STANCE_AUTO (5) and
        // so makes the encounter not peaceful, unless it is passive.
        if ((stance < 0 || stance > STANCE_IGNORE) && stance != STANCE_AUTOPEACE)
            return false;
    }
    return true;
}

bool StrategyEncounter::HasNoOpponents(const StrategyPlayer* player, const StrategyEncounter* encounter)
{
    if (!player || !IsValid(encounter) || player->IsNPC())
        return false;
    for (const Participant& participant : encounter->m_Participants) {
        const StrategyPlayer* other = participant.m_pPlayer;
        if (!other || other == player)
            continue;
        // An NPC participant counts as an opponent whatever the engaged mask says.
        if (other->IsNPC())
            return false;
        const int32_t index = other->GetPlayerIndex();
        // The range test must precede the shift, since shifting a 32-bit value by 32 or more is
        // undefined. Player index 3 tests bit 0x8.
        if (index >= 0 && index < 32 && (player->m_EngagedMask & (1u << index)) != 0)
            return false;
    }
    return true;
}

StarFleet* StrategyEncounter::GetParticipantTargetFleet(const StrategyEncounter* encounter, int32_t row,
                                                        const StanceTable& table, const NetworkIDMap* ids)
{
    if (!encounter || row < 0 || row >= encounter->GetParticipantCount() || !ids)
        return nullptr;
    const StanceEntry* entry = FindStanceEntry(table, encounter->m_ID, row);
    if (!entry || entry->m_TargetId == 0)
        return nullptr;
    // The id may belong to another kind of object; the cast then gives null, which counts as no
    // target.
    StarFleet* fleet = dynamic_cast<StarFleet*>(ids->Lookup(entry->m_TargetId));
    // A target fleet without a best ship is dropped, so PickParticipantFleet falls back to its own
    // search.
    return fleet && fleet->GetBestShip() ? fleet : nullptr;
}

StarFleet* StrategyEncounter::PickParticipantFleet(const StrategyEncounter* encounter, int32_t row,
                                                   const StanceTable& table, const NetworkIDMap* ids)
{
    if (StarFleet* target = GetParticipantTargetFleet(encounter, row, table, ids))
        return target;
    if (!encounter || row < 0 || row >= encounter->GetParticipantCount())
        return nullptr;
    StarFleet* picked = nullptr;
    int32_t pickedRank = 0;
    for (StarFleet* fleet : encounter->m_Participants[static_cast<size_t>(row)].m_Fleets) {
        // Held fleets are passed over only in this search; a chosen target is returned above
        // without this test.
        if (!fleet || fleet->HasFlags(StarFleet::FLAG_HELD))
            continue;
        const StarShip* best = fleet->GetBestShip();
        if (!best)
            continue;
        const int32_t rank = best->GetRank();
        // Testing for no pick yet lets the first usable fleet in whatever its rank. With rank and
        // ship count 2/5, 3/1 and 3/4, the picks move from first to second to third.
        if (!picked || rank > pickedRank ||
            (rank == pickedRank && fleet->GetShipCount() > picked->GetShipCount())) {
            picked = fleet;
            pickedRank = rank;
        }
    }
    return picked;
}

StrategyEncounter* FindEncounterInSystem(const std::vector<StrategyEncounter*>& encounters,
                                         const IStarSystem* system)
{
    // Encounters outside a system hold a null m_pSystem, so without this test a null argument
    // would match one of them.
    if (!system)
        return nullptr;
    for (StrategyEncounter* encounter : encounters) {
        if (encounter && encounter->m_pSystem == system)
            return encounter;
    }
    return nullptr;
}
