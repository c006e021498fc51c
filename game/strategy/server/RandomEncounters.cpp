// The server's side of random encounters: the kind of a player's candidate,
// the easter-egg roll of the galaxy set-up, and the helpers with which the
// turn builds its list of encounters from fleets and systems. Everything here
// that draws a number draws from the server's RandomSource, in lockstep.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKindDraw.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <cstdlib>
#include <strings.h>

// Returns 0, for no encounter, when there is no player or candidate kind, or while the player's
// exclusion period runs. Those exits come before the draw and leave the generator untouched, so
// every machine has to reach them with the same inputs to stay in step.
int32_t StrategyServer::ChooseRandomEncounter(const StrategyPlayer* player, const int32_t* kinds,
                                              int32_t count)
{
    if (!player || !kinds || count <= 0)
        return 0;
    const int32_t last = player->m_LastRandomEncounterTurn;
    // With a last encounter on turn 10 and an exclusion of 5, turns 11 to 14 return 0 and turn 15
    // draws again, because 15 - 10 is no longer below 5. A last turn of 0 or less skips the
    // exclusion.
    if (last > 0 && static_cast<int64_t>(m_Frame) - last < static_cast<int64_t>(g_RandEncTurnsToExclude))
        return 0;
    const int32_t kind = ChooseWeightedEncounterKind(
        m_pRNG->GetGenerator(), std::span<const int32_t>(kinds, static_cast<size_t>(count)));
    LogDebug("RandomEnc: Choosing %s for %s.\n", EncounterKindName(kind), player->m_Name.c_str());
    return kind;
}

// Accepts either a kind number or a kind name, and ends with 0 unless the result is a fleet
// encounter kind.
int32_t StrategyServer::ReadForcedRandomEncounterKind(const char* settingsFile)
{
    std::string text;
    ReadIniString(settingsFile, "Debug", "ForceRandomEncounter", text, "");
    if (text.empty())
        return 0;
    int32_t kind = 0;
    char* end = nullptr;
    const long number = strtol(text.c_str(), &end, 10);
    // Text counts as a number only if strtol consumed it to the end. "3" is therefore kind 3 when
    // that is in range, while "3x" is compared with the kind names, ignoring case. An out-of-range
    // number becomes 0 and ends in the warning below.
    if (end && *end == '\0')
        kind = number > 0 && number < kEncounterKindCount ? static_cast<int32_t>(number) : 0;
    else
        for (int32_t k = 1; k < kEncounterKindCount; ++k)
            if (strcasecmp(text.c_str(), EncounterKindName(k)) == 0)
                kind = k;
    // The test for 0 has to come first: it keeps the shift to positive kinds and catches a name
    // that matched nothing.
    if (kind <= 0 || (FleetEncounterMask() & (1u << kind)) == 0) {
        LogWarning("StrategyServer: ForceRandomEncounter \"%s\" is no fleet encounter kind; random "
                   "encounters are left to chance\n",
                   text.c_str());
        return 0;
    }
    LogPrint(1, "StrategyServer: every random encounter is forced to be %s (ForceRandomEncounter)\n",
             EncounterKindName(kind));
    return kind;
}

bool StrategyServer::RollEasterEgg()
{
    // The odds are a percentage scaled by the game's own factor: odds of 5 with a factor of 2 give
    // a chance of 0.1.
    const float chance = static_cast<float>(g_StarMapEasterEggOdds) * 0.01f * m_RandomEncOdds;
    // The factor is 2^-32, which maps the 32-bit draw to 0 up to but not including 1. A chance of
    // 0 thus never succeeds and a chance of 1 always does. The number is drawn whatever the
    // chance, so the generator advances by one step in either case.
    const double uniform = static_cast<double>(m_pRNG->GetGenerator().NextUInt32()) * 2.3283064365386963e-10;
    return static_cast<double>(chance) > uniform;
}

// One side needs a fleet here, the other only a bit in m_PlayerHasAnything that the fleet owner's
// unrelated mask covers. A fleet facing a system where the other player has no fleet can therefore
// be enough.
bool StrategyServer::IsBattleSystem(const StarSystem* system) const
{
    if (!system)
        return false;
    const StrategyPlayer* npc = GetNPCPlayer();
    // While a swarm is present, the NPC player's bit is taken out on both sides: it is no opponent
    // in the present mask, and its own fleets are skipped in the loop. Without a swarm the value
    // is 0 and neither test changes anything.
    const uint32_t swarm = npc && HasSwarmPresence(system) ? npc->GetPlayerBit() : 0u;
    const uint32_t present = system->m_PlayerHasAnything & ~swarm;
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        const StrategyPlayer* player = GetPlayerAt(i);
        if ((player->GetPlayerBit() & swarm) != 0 || !system->HasFleetPresence(player))
            continue;
        if ((present & player->GetUnrelatedMask()) != 0)
            return true;
    }
    return false;
}

// Matches by the place of the participating fleets, not by the encounter's system, so an encounter
// without fleets is never found. If several match, the first in list order wins.
TurnEncounter* StrategyServer::FindEncounterAtFleet(std::span<TurnEncounter* const> encounters,
                                                    const StarFleet* fleet) const
{
    if (!fleet)
        return nullptr;
    for (TurnEncounter* encounter : encounters) {
        if (!encounter)
            continue;
        for (const TurnEncounter::Participant& participant : encounter->m_Participants)
            for (const StarFleet* other : participant.m_Fleets)
                if (other && other->IsAtSamePlace(fleet))
                    return encounter;
    }
    return nullptr;
}

// Decides in a fixed order: allied broadcasts first, then the spying technology with its jamming,
// and last the sensors. An ally among the participants therefore informs the player even when
// another participant jams.
bool StrategyServer::PlayerLearnsOfEncounter(const TurnEncounter* encounter,
                                             const StrategyPlayer* player) const
{
    if (!encounter || !player || player->IsEliminated() || player->IsNPC() ||
        encounter->FindParticipant(player) >= 0)
        return false;
    const auto& participants = encounter->m_Participants;
    // Faster-than-light broadcasts of an ally reach the player whatever it sees.
    if (player->HasResearched("CCC_FTLBrdB"))
        for (const TurnEncounter::Participant& participant : participants)
            if (participant.m_pPlayer && participant.m_pPlayer->RelationTo(player) == 2)
                return true;
    if (!player->HasResearched("CCC_SpyBm"))
        return false;
    // One participant with the jamming technology that is not allied to the player hides the whole
    // encounter, however good the sensors are.
    for (const TurnEncounter::Participant& participant : participants)
        if (participant.m_pPlayer && participant.m_pPlayer->RelationTo(player) != 2 &&
            participant.m_pPlayer->HasResearched("CCC_SpJam"))
            return false;
    const int32_t index = player->GetPlayerIndex();
    // Sensor coverage of the system is enough; failing that, or for an encounter without a system,
    // one visible participating fleet will do.
    if (encounter->m_pSystem && encounter->m_pSystem->GetSensorLevelA(index) > 0)
        return true;
    for (const TurnEncounter::Participant& participant : participants)
        for (const StarFleet* fleet : participant.m_Fleets)
            if (fleet && fleet->GetSensorLevelA(index) > 0)
                return true;
    return false;
}

// Sets bit k for each fleet of kind k: fleets of kinds 3 and 5 give 0x28. Several fleets of one
// kind share a bit, and no encounter gives 0.
uint32_t StrategyServer::EncounterKindMaskOfFleets(const TurnEncounter* encounter) const
{
    uint32_t mask = 0;
    if (!encounter)
        return mask;
    for (const TurnEncounter::Participant& participant : encounter->m_Participants)
        for (const StarFleet* fleet : participant.m_Fleets) {
            const int32_t kind = fleet ? fleet->GetEncounterId() : 0;
            // An ordinary fleet's 0 stands for no kind.
            if (kind > 0 && kind < 32)
                mask |= 1u << kind;
        }
    return mask;
}

bool StrategyServer::EncounterHasRebelAI(const TurnEncounter* encounter) const
{
    if (!encounter)
        return false;
    for (const TurnEncounter::Participant& participant : encounter->m_Participants)
        if (participant.m_pPlayer && participant.m_pPlayer->IsRebelAI())
            return true;
    return false;
}
