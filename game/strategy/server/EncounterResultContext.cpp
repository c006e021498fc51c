// The encounter-result step's tallies and tests, the prisoner counts, the
// salvage chances and the bio weapon hits of one battle.
#include "game/strategy/server/EncounterResultContext.h"

#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// Ships whose capability word has this bit salvage wrecks.
constexpr uint32_t kSalvageCapability = 4;
// A fleet whose ability word has this bit defends the place it stands at.
constexpr uint32_t kDefenderAbility = 1024;
// Varu players always have this much of a chance.
constexpr float kVaruSalvageFloor = 0.1f;
// Each salvage ship after the first adds this much.
constexpr float kSalvagePerExtraShip = 0.01f;

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then cut back to the
// 32-bit range: INT32_MAX plus 1 stays INT32_MAX.
int32_t SaturatedAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

// Adds field by field with saturation, so a huge total sticks at the limit. A wrapped, negative
// m_Remaining would read as "no survivors" in the tests below that compare it with 1.
void AddTally(PlayerBattleTally& sum, const PlayerBattleTally& tally)
{
    sum.m_Remaining = SaturatedAdd(sum.m_Remaining, tally.m_Remaining);
    sum.m_UnitsLost = SaturatedAdd(sum.m_UnitsLost, tally.m_UnitsLost);
    sum.m_FreightersCaptured = SaturatedAdd(sum.m_FreightersCaptured, tally.m_FreightersCaptured);
    sum.m_FreightersLost = SaturatedAdd(sum.m_FreightersLost, tally.m_FreightersLost);
}

} // namespace

// Matches by pointer identity and returns the first hit. The result points into the vector passed
// in, so it is only good until that vector changes.
const TurnEncounter::Participant*
FindParticipantEntry(const StrategyPlayer* player,
                     const std::vector<TurnEncounter::Participant>& participants)
{
    // Without this test a null player would match an entry whose own player pointer is null.
    if (!player)
        return nullptr;
    for (const TurnEncounter::Participant& entry : participants)
        if (entry.m_pPlayer == player)
            return &entry;
    return nullptr;
}

// Keeps the encounter pointer and takes a copy of its player pointers. The copy does not follow
// later changes to the encounter's participants; call this again to refresh it.
void EncounterResultContext::SetEncounter(TurnEncounter* encounter)
{
    m_pEncounter = encounter;
    m_Participants.clear();
    if (!encounter)
        return;
    // Null players are copied too, which keeps positions equal to participant indices;
    // ApplyBioWeaponHits looks attackers up by that index.
    for (const TurnEncounter::Participant& entry : encounter->m_Participants)
        m_Participants.push_back(entry.m_pPlayer);
}

void EncounterResultContext::CaptureDescription()
{
    // Clearing first leaves an empty description when there is no encounter, instead of the
    // previous battle's text.
    m_Description.clear();
    if (!m_pEncounter)
        return;
    std::string title;
    std::string locationText;
    m_pEncounter->GetTitle(nullptr, title, m_Description, locationText);
}

// The first pair with the key wins. A result of 0 can mean no result, no such key or a stored 0;
// callers cannot tell these apart.
int32_t EncounterResultContext::LookupValue(int32_t key) const
{
    if (!m_pResult)
        return 0;
    for (const IntPairRecord& entry : m_pResult->m_Pairs)
        if (entry.m_A == key)
            return entry.m_B;
    return 0;
}

// A descriptor set on the context takes precedence over the one inside the result. Null comes back
// only when neither exists, and the pointer lets the caller modify the descriptor although the
// method is const.
CombatDescriptor* EncounterResultContext::GetDescriptor() const
{
    if (m_pDescriptor)
        return m_pDescriptor;
    return m_pResult ? &m_pResult->m_Descriptor : nullptr;
}

// Tables are indexed by player index, not by participant index. A null player becomes -1 and, like
// any index from kMaxPlayers up, reads as 0.
int32_t EncounterResultContext::TableValue(const PlayerTable& table, const StrategyPlayer* player)
{
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    if (index < 0 || index >= kMaxPlayers)
        return 0;
    return table[static_cast<size_t>(index)];
}

// The player test matters for an unowned system: without it a null player would equal the null
// owner and count as owning it.
bool EncounterResultContext::OwnsBattleSystem(const StrategyPlayer* player) const
{
    return m_pSystem && player && m_pSystem->GetOwner() == player;
}

// Survivors are not stored but derived: 5 ships brought and 2 lost give 3 remaining, while 5
// brought and 7 lost give 0. A player outside the encounter gets an untouched default tally.
PlayerBattleTally EncounterResultContext::GetTally(const StrategyPlayer* player) const
{
    PlayerBattleTally tally;
    if (!player || !m_pEncounter)
        return tally;
    const TurnEncounter::Participant* entry = FindParticipantEntry(player, m_pEncounter->m_Participants);
    if (!entry)
        return tally;
    tally.m_UnitsLost = TableValue(m_UnitsLost, player);
    // A result that claims more losses than ships brought must not cancel
    // out another side's survivors in a sum.
    tally.m_Remaining = std::max(0, SaturatedAdd(entry->m_InitialShipCount, -tally.m_UnitsLost));
    tally.m_FreightersCaptured = TableValue(m_FreightersCaptured, player);
    tally.m_FreightersLost = TableValue(m_FreightersLost, player);
    return tally;
}

PlayerBattleTally EncounterResultContext::GetOpposingTally(const StrategyPlayer* player) const
{
    PlayerBattleTally sum;
    if (!player || !m_pEncounter)
        return sum;
    for (const TurnEncounter::Participant& entry : m_pEncounter->m_Participants) {
        // Only a relation of 2 or more takes another participant off the opposing side; one at
        // relation 1 is still counted here.
        if (!entry.m_pPlayer || entry.m_pPlayer == player || entry.m_pPlayer->RelationTo(player) >= 2)
            continue;
        AddTally(sum, GetTally(entry.m_pPlayer));
    }
    return sum;
}

// Needs no opposing survivors and a system that is unowned or whose owner the player has a
// positive relation to. The player's own survivors are not asked for.
bool EncounterResultContext::HoldsField(int32_t participantIndex) const
{
    if (!m_pEncounter || participantIndex < 0 || participantIndex >= m_pEncounter->GetParticipantCount())
        return false;
    const StrategyPlayer* player =
        m_pEncounter->m_Participants[static_cast<size_t>(participantIndex)].m_pPlayer;
    if (!player || GetOpposingTally(player).m_Remaining >= 1)
        return false;
    const StrategyPlayer* owner = m_pSystem ? m_pSystem->GetOwner() : nullptr;
    return !owner || player->RelationTo(owner) > 0;
}

bool EncounterResultContext::WasWipedOut(int32_t participantIndex) const
{
    if (!m_pEncounter || participantIndex < 0 || participantIndex >= m_pEncounter->GetParticipantCount())
        return false;
    const StrategyPlayer* player =
        m_pEncounter->m_Participants[static_cast<size_t>(participantIndex)].m_pPlayer;
    if (!player)
        return false;
    // A participant that brought no ships also has 0 remaining and passes the first test. Owning
    // the battle's system rules a wipe-out out, however many ships were lost.
    return GetTally(player).m_Remaining < 1 && !OwnsBattleSystem(player);
}

// The player must take part, have a surviving ship and not be at odds with the system's owner;
// after that the balance of surviving ships decides.
bool EncounterResultContext::MaySalvage(const StrategyPlayer* player) const
{
    if (!player || !m_pEncounter || !FindParticipantEntry(player, m_pEncounter->m_Participants))
        return false;
    const PlayerBattleTally own = GetTally(player);
    if (own.m_Remaining < 1)
        return false;
    const StrategyPlayer* owner = m_pSystem ? m_pSystem->GetOwner() : nullptr;
    if (owner && player->RelationTo(owner) < 1)
        return false;
    // Summed in 64 bits because several 32-bit survivor counts are added without saturation.
    int64_t strength = own.m_Remaining;
    for (const TurnEncounter::Participant& entry : m_pEncounter->m_Participants)
        if (entry.m_pPlayer && entry.m_pPlayer != player && player->RelationTo(entry.m_pPlayer) > 0)
            strength += GetTally(entry.m_pPlayer).m_Remaining;
    const int32_t enemies = GetOpposingTally(player).m_Remaining;
    // Besides granting salvage on an empty field, this keeps the division below from dividing by
    // zero.
    if (enemies < 1)
        return true;
    // Friendly survivors must be at least four times the opposing ones: 12 against 3 is exactly
    // 4.0 and passes, 11 against 3 is about 3.67 and fails.
    return static_cast<double>(strength) / static_cast<double>(enemies) >= 4.0;
}

void EncounterResultContext::GetSalvageChances(const StrategyPlayer* player, SalvageChances& out,
                                               bool qualifies) const
{
    // Reset before any early return, so a caller reusing the same object sees default chances and
    // the right player, not values from an earlier call.
    out = SalvageChances();
    out.m_pPlayer = player;
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    if (!m_pServer || index < 0 || index >= kMaxPlayers)
        return;
    // A player that brought ships keeps its odds when it lost them all: a
    // capturer whose only ship fell still learns from the ship it took.
    const TurnEncounter::Participant* entry =
        m_pEncounter ? FindParticipantEntry(player, m_pEncounter->m_Participants) : nullptr;
    if (!entry || entry->m_InitialShipCount <= 0)
        return;
    int32_t salvageShips = 0;
    for (uint32_t id : m_PlayerFleetIds[static_cast<size_t>(index)]) {
        const StarFleet* fleet = m_pServer->LookupObject<StarFleet>(id);
        // Fleet ids that no longer resolve to an object are passed over, so only ships still
        // present at the time of the call count.
        if (!fleet)
            continue;
        for (const auto& ship : fleet->m_Ships)
            if (ship->m_Flags & kSalvageCapability)
                ++salvageShips;
    }

    const bool varu = player->GetSpeciesIndex() == SPECIES_VARU;
    const float speciesBase = SpeciesInfo::GetSalvageChance(player->GetSpeciesIndex());
    // The first salvage ship brings the species chance and each further one 0.01: with a species
    // chance of 0.2, three ships give 0.22. No salvage ship gives 0, whatever the species.
    const float fromShips =
        salvageShips > 0 ? speciesBase + kSalvagePerExtraShip * static_cast<float>(salvageShips - 1) : 0.0f;
    if (qualifies)
        out.m_BaseChance = std::max(fromShips, varu ? kVaruSalvageFloor : 0.0f);
    // Builds on m_BaseChance, so it has to follow the assignment above. With a species chance of
    // 0.2 and a base chance of 0.22, a capturer gets 0.42.
    if (IsCapturer(player))
        out.m_SpecialChance = speciesBase + out.m_BaseChance;
    // The Varu learn more from the wrecks once they took prisoners here.
    const size_t slot = static_cast<size_t>(index);
    // Compares two prisoner counts for this player, so both tables must be filled before the
    // chances are asked for. Only a net gain counts; equal or falling totals do not.
    const bool tookPrisoners = m_PrisonersAfter[slot] - m_PrisonersBefore[slot] > 0.0;
    out.m_VaruChance = std::max(out.m_BaseChance,
                                varu && tookPrisoners ? SpeciesInfo::GetSalvageChance(SPECIES_VARU) : 0.0f);
}

// Searches the value side of the pairs, whereas LookupValue searches the key side. The value is
// compared with the player's object id, not its player index.
bool EncounterResultContext::IsCapturer(const StrategyPlayer* player) const
{
    if (!player || !m_pResult)
        return false;
    const auto id = static_cast<int32_t>(player->GetID());
    return std::any_of(m_pResult->m_Pairs.begin(), m_pResult->m_Pairs.end(),
                       [id](const IntPairRecord& entry) { return entry.m_B == id; });
}

// Dividing by 2 to the power 32 maps the draw to 0 up to just below 1: a draw of 2147483648 gives
// 0.5 and succeeds at odds of 0.5 or more. Double holds each 32-bit draw exactly; float would
// round the highest ones up to 1.0.
bool EncounterResultContext::SalvageRollSucceeds(uint32_t draw, float odds)
{
    return static_cast<double>(draw) / 4294967296.0 <= static_cast<double>(odds);
}

// Writes the prisoner counts reported by the result back into the ships' holds. Records whose ship
// can no longer be found are skipped.
void EncounterResultContext::RestorePrisoners()
{
    if (!m_pServer || !m_pResult)
        return;
    for (const PrisonerRecord& entry : m_pResult->m_ShipPrisoners) {
        StarShip* ship = m_pServer->LookupObject<StarShip>(static_cast<uint32_t>(entry.m_Key));
        if (ship)
            ship->m_PrisonerHold.CopyCounts(entry.m_Prisoners);
    }
}

// Totals are stored by player index and read from the holds as they are now, so a count that
// should include the result's prisoners has to come after RestorePrisoners.
void EncounterResultContext::CountPrisoners(PrisonerTable& out) const
{
    out.fill(0.0);
    if (!m_pServer || !m_pEncounter)
        return;
    for (const TurnEncounter::Participant& entry : m_pEncounter->m_Participants) {
        const int32_t index = entry.m_pPlayer ? entry.m_pPlayer->GetPlayerIndex() : -1;
        if (index < 0 || index >= kMaxPlayers)
            continue;
        const size_t slot = static_cast<size_t>(index);
        for (uint32_t id : m_PlayerFleetIds[slot]) {
            const StarFleet* fleet = m_pServer->LookupObject<StarFleet>(id);
            if (!fleet)
                continue;
            for (const auto& ship : fleet->m_Ships)
                out[slot] += static_cast<double>(ship->m_PrisonerHold.GetTotal());
        }
    }
}

// The system's owner comes first; only an unowned system falls back to fleets. The value is a
// player index, not a participant index, and -1 means no defender.
int32_t EncounterResultContext::GetDefenderIndex(const TurnEncounter* battle) const
{
    if (!battle || !battle->m_pSystem)
        return -1;
    if (const StrategyPlayer* owner = battle->m_pSystem->GetOwner())
        return owner->GetPlayerIndex();
    for (const TurnEncounter::Participant& entry : battle->m_Participants)
        for (const StarFleet* fleet : entry.m_Fleets)
            if (fleet && fleet->HasAllFlags(kDefenderAbility))
                return fleet->m_pOwner ? fleet->m_pOwner->GetPlayerIndex() : -1;
    return -1;
}

void EncounterResultContext::ApplyBioWeaponHits()
{
    // The result's list comes from a battle host or a saved game: a hit whose
    // player is not one of the battle's or whose kind is no plague is skipped.
    std::vector<BioWeaponHit> fromResult;
    // A list set on the context replaces the result's list even when it is empty. Only when none
    // is set are the result's hits filtered and converted, against the participant count that
    // SetEncounter stored.
    const std::vector<BioWeaponHit>* hits = m_pBioWeaponHits;
    if (!hits && m_pResult) {
        for (const PlagueHit& hit : m_pResult->m_PlagueHits.GetHits())
            if (IsPlagueHitApplicable(hit, static_cast<int32_t>(m_Participants.size()),
                                      "EncounterResultContext::ApplyBioWeaponHits"))
                fromResult.push_back({hit.m_Player, hit.m_Kind, hit.m_Hits});
        hits = &fromResult;
    }
    if (!hits || hits->empty() || !m_pSystem)
        return;
    // Without population nothing is infected and no totals change. The stored colony owner only
    // selects the message: -1 means nobody lived here, anything else that the colony is gone.
    if (m_pSystem->GetPopulation() <= 0) {
        if (m_ColonyOwnerIndex == -1)
            LogDebug("PLAGUE: Ignoring bio weapon hits because %s is uninhabited.\n",
                     m_pSystem->m_Name.c_str());
        else
            LogDebug("PLAGUE: Ignoring bio weapon hits because colony on %s was destroyed.\n",
                     m_pSystem->m_Name.c_str());
        return;
    }
    // Called once, ahead of the loop, so it takes effect even if each hit is then skipped.
    m_pSystem->HaltGrowth();

    for (const BioWeaponHit& hit : *hits) {
        // The result comes from a battle host: a record outside the plague
        // types or with negative hits is damaged and skipped.
        if (hit.m_PlagueType < 0 || hit.m_PlagueType >= BioWeaponTotals::kTypeCount || hit.m_Hits < 0) {
            LogWarningLevel(
                2, "EncounterResultContext::ApplyBioWeaponHits: skipping %d hits of plague type %d\n",
                hit.m_Hits, hit.m_PlagueType);
            continue;
        }
        // An index outside the participants leaves the attacker null; the hit is still applied and
        // counted, just without an attacker.
        StrategyPlayer* attacker = nullptr;
        if (hit.m_Participant >= 0 && static_cast<size_t>(hit.m_Participant) < m_Participants.size())
            attacker = m_Participants[static_cast<size_t>(hit.m_Participant)];
        const bool infected =
            m_pSystem->InfectPlague(hit.m_PlagueType, attacker, static_cast<float>(hit.m_Hits));
        const size_t type = static_cast<size_t>(hit.m_PlagueType);
        // Hits are added whether or not the plague took hold, and the totals stop at INT32_MAX
        // instead of wrapping.
        m_BioWeapons.m_TotalHits = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(m_BioWeapons.m_TotalHits) + hit.m_Hits, INT32_MAX));
        m_BioWeapons.m_HitsByType[type] = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(m_BioWeapons.m_HitsByType[type]) + hit.m_Hits, INT32_MAX));
        if (infected) {
            m_BioWeapons.m_bAnyInfection = true;
        } else {
            // The flags gather over all records and are not cleared here, so one hit that infects
            // and another that is resisted leave both m_bAnyInfection and m_bAnyResisted set.
            m_BioWeapons.m_ResistedByType[type] = true;
            m_BioWeapons.m_bAnyResisted = true;
        }
    }
}
