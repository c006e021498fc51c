// The battle reports the server keeps for the players' combat report screens
// and AIs: one per fought encounter, made before the encounter's result is
// applied (its steps add the losses and outcomes), kept while any player's
// events still refer to it, and sent with each player's turn report.
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <vector>

namespace {

// The players taking part (observers included) that count as the player's
// friends in this battle: itself, its non-aggression partners and, when it
// is in an alliance, its allies.
uint32_t FriendlyParticipants(const StrategyPlayer& player, const TurnEncounter& encounter)
{
    // Only players in this encounter can get a bit, so an ally who stayed away is missing from the
    // mask. The state isn't looked at, so observers and passive participants count as well.
    uint32_t mask = 0;
    for (const TurnEncounter::Participant& other : encounter.m_Participants) {
        const StrategyPlayer* friendPlayer = other.m_pPlayer;
        if (!friendPlayer)
            continue;
        const uint32_t bit = friendPlayer->GetPlayerBit();
        // An alliance id of -1 means no alliance, and m_AllianceMask is then ignored whatever it
        // holds.
        const bool allied = player.m_Team.m_AllianceId != -1 && (player.m_Team.m_AllianceMask & bit) != 0;
        if (friendPlayer == &player || (player.m_Team.m_NonAggressionMask & bit) != 0 || allied)
            mask |= bit;
    }
    return mask;
}

// Looks the entry up by player id and then design id, and returns null when the battle reported
// nothing for that pair. The pointer leads into the given descriptor, so it lasts only as long as
// that descriptor stays unchanged.
const CombatDesignStats* FindDesignStats(const CombatDescriptor& battle, int32_t playerId, int32_t designId)
{
    for (const CombatPlayerStatus& status : battle.m_Players)
        if (status.m_PlayerId == playerId)
            for (const CombatDesignStats& entry : status.m_Designs)
                if (entry.m_DesignId == designId)
                    return &entry;
    return nullptr;
}

// One taking-part player's entry: its ships by class, the ships that fought,
// the largest class, engine and warhead of its own species' ships that
// fought, and its designs with the damage the battle reported for them.
CombatPlayerStatus MakePlayerStatus(const TurnEncounter::Participant& participant,
                                    const TurnEncounter& encounter, const CombatResultRecord& result)
{
    // The participant must have a player. FillCombatReport leaves out rows without one before it
    // calls this.
    const StrategyPlayer& player = *participant.m_pPlayer;
    CombatPlayerStatus status;
    status.m_PlayerId = static_cast<int32_t>(player.GetID());
    status.m_bComputer = player.m_bComputerControlled;
    status.m_AllyMask = static_cast<int32_t>(FriendlyParticipants(player, encounter));
    // The owner of the system starts from its own warhead tech level, so it has a value here even
    // without a ship that fought. The ships below can raise this value but not lower it.
    if (encounter.m_pSystem && encounter.m_pSystem->GetOwner() == &player)
        status.m_MaxMissile = player.GetWarheadTechLevel();
    // A ship counts as having fought when its id is in this list of the result.
    const std::vector<int32_t>& fielded = result.m_IdList4;
    for (const StarFleet* fleet : participant.m_Fleets) {
        if (!fleet)
            continue;
        for (const auto& ship : fleet->m_Ships) {
            ShipDesign* design = ship->m_pDesign;
            if (!design)
                continue;
            const bool platform = (design->m_AbilityFlags & SECTIONFLAG_DEFENCEPLATFORM) != 0;
            const bool fought = std::find(fielded.begin(), fielded.end(),
                                          static_cast<int32_t>(ship->GetID())) != fielded.end();
            const int32_t shipClass = design->GetShipClass();
            // A class outside the arrays is left out of the class counts only; the ship still
            // counts for its design further down.
            if (shipClass >= 0 && shipClass < CombatPlayerStatus::kClassCount) {
                const auto c = static_cast<size_t>(shipClass);
                if (platform) {
                    ++status.m_Platforms[c];
                } else {
                    // With three ships of class 1, two of them in the fielded list, m_Ships[1]
                    // ends at 3 and m_ShipsFielded[1] at 2.
                    ++status.m_Ships[c];
                    if (fought)
                        ++status.m_ShipsFielded[c];
                }
            }
            // A design with a section of another species is kept out of the three maxima, so it
            // can't pass for the player's own progress.
            if (!platform && fought && design->AllSectionsMatchSpecies()) {
                status.m_MaxClass = std::max(status.m_MaxClass, shipClass);
                status.m_MaxEngine = std::max(status.m_MaxEngine, ship->GetEngineValue());
                status.m_MaxMissile = std::max(status.m_MaxMissile, StarShip::GetWarheadLevel(ship.get()));
            }
            // Ships of one design share one entry, made when its first ship is met, even when they
            // are spread over several fleets.
            CombatDesignStats* entry = status.FindDesign(design);
            if (!entry)
                entry = status.AddDesign(design);
            ++entry->m_Ships;
            // A platform counts as fielded whether or not its id is in the list, while another
            // ship must be in it.
            if (platform || fought)
                ++entry->m_Fielded;
        }
    }
    // The damage is filled in after all fleets are counted, because only then is there one entry
    // per design. A design without reported damage keeps its initial figures.
    for (CombatDesignStats& entry : status.m_Designs) {
        const CombatDesignStats* damage =
            FindDesignStats(result.m_Descriptor, status.m_PlayerId, entry.m_DesignId);
        if (!damage)
            continue;
        entry.m_DamageTaken = damage->m_DamageTaken;
        entry.m_ShipDamage = damage->m_ShipDamage;
        entry.m_PopulationDamage = damage->m_PopulationDamage;
        entry.m_InfrastructureDamage = damage->m_InfrastructureDamage;
        entry.m_ClimateDamage = damage->m_ClimateDamage;
    }
    return status;
}

} // namespace

void StrategyServer::FillCombatReport(const TurnEncounter& encounter, const CombatResultRecord& result,
                                      CombatDescriptor& out) const
{
    // The reset drops whatever the caller had in the report, players included. The report must
    // therefore not be the result's own m_Descriptor, which is still read below.
    out = CombatDescriptor();
    out.m_CombatId = encounter.m_ID;
    out.m_Turn = encounter.m_Turn;
    out.m_Position = encounter.m_Position;
    // An encounter in deep space has no system and is reported with system id 0, so m_Position is
    // what places it.
    out.m_SystemId = encounter.m_pSystem ? static_cast<int32_t>(encounter.m_pSystem->GetID()) : 0;
    // How the battle ran comes from the result's descriptor, while its identity, place and
    // participants come from the encounter.
    out.m_bAutomatic = result.m_Descriptor.m_bAutomatic;
    out.m_Duration = result.m_Descriptor.m_Duration;
    out.m_Weapons = result.m_Descriptor.m_Weapons;
    // Passive participants get no entry of their own, though their bit can still be set in the
    // ally mask of another player.
    for (const TurnEncounter::Participant& participant : encounter.m_Participants)
        if (participant.m_pPlayer && participant.m_State != TurnEncounter::kPassiveState)
            out.m_Players.push_back(MakePlayerStatus(participant, encounter, result));
}

void StrategyServer::AddCombatReport(EncounterResultContext& context)
{
    // The list receives a copy, so the descriptor must be complete by now: later changes to the
    // context's descriptor don't reach the stored report.
    if (context.m_pDescriptor)
        m_CombatReports.push_back(*context.m_pDescriptor);
}

void StrategyServer::PruneCombatReports()
{
    std::vector<StrategyPlayer*> players;
    for (const auto& player : m_Players)
        players.push_back(player.get());
    // Combat ids still named by any event of any player. Several players can refer to the same
    // battle, and one reference is enough to keep its report.
    std::vector<int32_t> referenced;
    CollectPlayerCombatIds(
        players,
        [](const StrategyPlayer& player, std::vector<int32_t>& ids) {
            for (const PlayerEventTurn& turn : player.m_Events.m_Turns)
                for (const PlayerEvent& event : turn.m_Events)
                    ids.push_back(event.m_CombatId);
        },
        referenced);
    std::vector<int32_t> unreferenced;
    // Only the reports that no event names are wanted here, so the other result is passed as null.
    // With events naming 3 and 5 and reports 3, 4 and 5 stored, report 4 is removed.
    DiffCombatIds(referenced, m_CombatReports, nullptr, &unreferenced);
    RemoveCombatsById(m_CombatReports, unreferenced);
}
