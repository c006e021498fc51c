// What a battle leaves at its place: the colony's figures after the battle
// (a colony left without people is destroyed), the battle marks of every
// participant, the ships a node cannon flung through node space, the ships the
// battle took, and the players' presence at the system afterwards.
// Participants, ships and systems are walked in stored order and the node
// cannon's one draw comes from the server's random source, so every machine
// does the same.
#include "engine/core/LocalizedString.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "game/defs/PlanetClientContext.h"
#include "game/strategy/galaxy/CloserToPoint.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_FlingsSummary, "EVENTSUM_COMBAT_NODECANNON_FLINGS");
DECLARE_LOCALIZED_STRING(s_FlingsMessage, "EVENTMSG_COMBAT_NODECANNON_FLINGS");
DECLARE_LOCALIZED_STRING(s_KillsSummary, "EVENTSUM_COMBAT_NODECANNON_KILLS");
DECLARE_LOCALIZED_STRING(s_KillsMessage, "EVENTMSG_COMBAT_NODECANNON_KILLS");

// A battle leaves its mark on the system for this many turns.
constexpr int32_t kRecentBattleTurns = 10;
// A flung fleet lands at one of this many nearest systems.
constexpr size_t kNodeCannonCandidates = 3;
// The colony loses its owner because it was destroyed in battle.
constexpr int32_t kDestroyedInBattle = 2;
// The node cannon texts hold at most 511 characters.
constexpr size_t kNodeCannonText = 512;
constexpr size_t kMaxPlayers = EncounterResultContext::kMaxPlayers;

// The planet's figures the battle handed back: three floats and the
// resources, in their 32 bits. A figure that is no number (a broken record
// from a peer) keeps the colony's own.
CombatPlanetFigures FiguresOf(const CombatResultRecord& result, const CombatPlanetFigures& before)
{
    auto figure = [](int32_t bits, float own) {
        const float value = std::bit_cast<float>(bits);
        return std::isfinite(value) ? value : own;
    };
    CombatPlanetFigures figures;
    figures.m_Population = figure(result.m_PlanetState[0], before.m_Population);
    figures.m_Infrastructure = figure(result.m_PlanetState[1], before.m_Infrastructure);
    figures.m_Suitability = figure(result.m_PlanetState[2], before.m_Suitability);
    figures.m_Resources = result.m_PlanetState[3];
    return figures;
}

// The players on the owner's side: itself and its alliance.
uint32_t TeamMaskOf(StrategyPlayer& owner)
{
    uint32_t mask = owner.GetPlayerBit();
    if (const PlayerStats* stats = owner.GetTurnStatistics())
        mask |= stats->m_AllianceMembers;
    if (owner.m_Team.m_AllianceId != -1)
        mask |= owner.m_Team.m_AllianceMask;
    return mask;
}

bool ValidIndex(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < kMaxPlayers;
}

// A fleet about to be deleted leaves the battle's participant lists, so the
// later result steps never meet it.
void ForgetEncounterFleet(TurnEncounter* encounter, const StarFleet* fleet)
{
    if (!encounter)
        return;
    for (TurnEncounter::Participant& participant : encounter->m_Participants)
        std::erase(participant.m_Fleets, fleet);
}

} // namespace

void StrategyServer::ApplyInSystemResult(EncounterResultContext& context)
{
    const CombatResultRecord* result = context.m_pResult;
    ServerSystem* system = context.m_pSystem;
    if (system) {
        const CombatPlanetFigures before = system->GetCombatPlanetFigures();
        context.m_PopulationBefore = before.m_Population;
        context.m_InfrastructureBefore = before.m_Infrastructure;
        context.m_SuitabilityBefore = before.m_Suitability;
        context.m_ResourcesBefore = before.m_Resources;
        const CombatPlanetFigures after =
            result && result->m_bHasPlanet ? FiguresOf(*result, before) : before;
        context.m_PopulationAfter = after.m_Population;
        context.m_InfrastructureAfter = after.m_Infrastructure;
        context.m_SuitabilityAfter = after.m_Suitability;
        context.m_ResourcesAfter = after.m_Resources;
    }
    if (!result || !result->m_bHasPlanet)
        return;
    if (!system) {
        LogWarningLevel(2, "StrategySim::ProcessEncounterResults: expected in-system encounter\n");
        return;
    }

    const bool changed = context.m_PopulationAfter != context.m_PopulationBefore ||
                         context.m_InfrastructureAfter != context.m_InfrastructureBefore ||
                         context.m_SuitabilityAfter != context.m_SuitabilityBefore ||
                         context.m_ResourcesAfter != context.m_ResourcesBefore;
    CombatPlanetFigures after;
    after.m_Population = context.m_PopulationAfter;
    after.m_Infrastructure = context.m_InfrastructureAfter;
    after.m_Suitability = context.m_SuitabilityAfter;
    after.m_Resources = context.m_ResourcesAfter;
    system->ApplyCombatPlanetFigures(after);

    CombatDescriptor& summary =
        context.m_pDescriptor ? *context.m_pDescriptor : context.m_pResult->m_Descriptor;
    StrategyPlayer* owner = system->GetOwner();
    int32_t defenderIndex = -1;
    if (owner) {
        defenderIndex = owner->GetPlayerIndex();
        if (system->GetPopulation() <= 0) {
            context.m_ColonyDestroyedIndex = defenderIndex;
            const uint32_t team = TeamMaskOf(*owner);
            std::vector<StrategyPlayer*> responsible;
            for (const CombatPlayerStatus& status : summary.m_Players) {
                StrategyPlayer* player = FindPlayerById(status.m_PlayerId);
                if (player && (team & player->GetPlayerBit()) == 0)
                    responsible.push_back(player);
            }
            ChangeColonyOwner(system, kDestroyedInBattle, responsible);
        }
    }

    if (context.m_pEncounter)
        for (const TurnEncounter::Participant& participant : context.m_pEncounter->m_Participants) {
            const StrategyPlayer* player = participant.m_pPlayer;
            if (!player)
                continue;
            system->SetRecentBattle(player->GetPlayerIndex(), kRecentBattleTurns);
            system->SetRecentBattleBit(player, true);
        }

    if (owner) {
        summary.m_ColonyOwner = static_cast<int32_t>(owner->GetID());
        summary.m_bColonyDestroyed = context.m_ColonyDestroyedIndex != -1;
        summary.m_cdstt = result->m_Figure1;
    }
    if (changed) {
        summary.m_cpt = result->m_Figure2;
        // The losses value comes from a peer: the difference may not overflow.
        const int64_t change = lockstep::TruncateToInt(static_cast<double>(context.m_PopulationAfter) -
                                                       context.m_PopulationBefore);
        summary.m_PopulationChange =
            static_cast<int32_t>(std::clamp<int64_t>(change - result->m_Figure2, INT32_MIN, INT32_MAX));
        summary.m_ClimateChange = context.m_SuitabilityAfter - context.m_SuitabilityBefore;
        summary.m_InfrastructureRise =
            std::max(context.m_InfrastructureAfter - context.m_InfrastructureBefore, 0.0f);
    }
}

void StrategyServer::ApplyNodeCannonEffects(EncounterResultContext& context)
{
    const CombatResultRecord* result = context.m_pResult;
    TurnEncounter* encounter = context.m_pEncounter;
    if (!result || result->m_IdList3.empty() || !encounter)
        return;

    // The three nearest other systems, ties in the systems' order.
    std::vector<StarSystem*> candidates;
    for (const auto& system : m_Systems)
        if (static_cast<IStarSystem*>(system.get()) != encounter->m_pSystem)
            candidates.push_back(system.get());
    const CloserToPoint centre(encounter->m_Position, true);
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [&centre](const StarSystem* a, const StarSystem* b) { return DistanceCompare(centre, a, b); });
    if (candidates.size() > kNodeCannonCandidates)
        candidates.resize(kNodeCannonCandidates);
    StarSystem* destination = nullptr;
    if (!candidates.empty()) {
        const auto last = static_cast<uint32_t>(candidates.size() - 1);
        destination = candidates[m_pRNG->GetGenerator().NextBelow(last)];
    }

    struct Group {
        StarSystem* m_pDestination = nullptr;
        StrategyPlayer* m_pOwner = nullptr;
        std::vector<StarShip*> m_Ships;
    };
    std::vector<Group> groups;
    for (int32_t shipId : result->m_IdList3) {
        StarShip* ship = LookupObject<StarShip>(static_cast<uint32_t>(shipId));
        if (!ship)
            continue;
        auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
            return group.m_pDestination == destination && group.m_pOwner == ship->m_pOwner;
        });
        if (found == groups.end()) {
            groups.push_back({destination, ship->m_pOwner, {}});
            found = groups.end() - 1;
        }
        found->m_Ships.push_back(ship);
    }

    std::array<bool, kMaxPlayers> flung{};
    std::array<bool, kMaxPlayers> killed{};
    auto mark = [](std::array<bool, kMaxPlayers>& marks, const StrategyPlayer* player) {
        if (player && ValidIndex(player->GetPlayerIndex()))
            marks[static_cast<size_t>(player->GetPlayerIndex())] = true;
    };
    for (Group& group : groups) {
        if (!group.m_pDestination)
            continue;
        // Fleets the move empties are deleted: they leave the battle first.
        for (const StarShip* ship : group.m_Ships) {
            const auto* from = dynamic_cast<const StarFleet*>(ship->m_pFleet);
            const bool emptied =
                from && std::all_of(from->m_Ships.begin(), from->m_Ships.end(), [&](const auto& s) {
                    return std::find(group.m_Ships.begin(), group.m_Ships.end(), s.get()) !=
                           group.m_Ships.end();
                });
            if (emptied)
                ForgetEncounterFleet(encounter, from);
        }
        StarFleet* fleet = GatherShipsIntoNewFleet(
            group.m_Ships.data(), static_cast<int32_t>(group.m_Ships.size()), group.m_pDestination);
        for (StarShip* ship : group.m_Ships) {
            if (fleet && ship->m_pFleet == static_cast<IStarFleet*>(fleet)) {
                mark(flung, ship->m_pOwner);
            } else {
                mark(killed, ship->m_pOwner);
                LoseShipInEncounter(context, ship, nullptr);
            }
        }
    }

    for (int32_t index = 0; index < GetPlayerCount() && ValidIndex(index); ++index) {
        StrategyPlayer* player = GetPlayerAt(index);
        if (!player)
            continue;
        if (flung[static_cast<size_t>(index)] && destination) {
            const char* name = destination->m_Name.c_str();
            PostEventToPlayer(player, "EVENT_NODECANNON_FLINGS",
                              FormatEventText(kNodeCannonText, s_FlingsSummary, name),
                              FormatEventText(kNodeCannonText, s_FlingsMessage, name), destination);
        }
        if (killed[static_cast<size_t>(index)])
            context.PostEventToPlayer(index, FormatEventText(kNodeCannonText, s_KillsSummary),
                                      FormatEventText(kNodeCannonText, s_KillsMessage),
                                      "EVENT_NODECANNON_KILLS", false);
    }
}

void StrategyServer::RefreshSystemOccupantView(IStarSystem* target)
{
    auto* system = dynamic_cast<StarSystem*>(target);
    if (!system)
        return;
    // A fleet the battle emptied (a defence fleet keeps standing) no longer
    // makes its owner present.
    uint32_t present = 0;
    for (const StarFleet* fleet : system->m_Fleets)
        if (fleet && fleet->m_pOwner && fleet->GetShipCount() > 0)
            present |= StarSystem::PlayerMaskBit(fleet->m_pOwner->GetPlayerIndex());
    system->m_PlayerHasFleet = present;
    for (const auto& player : m_Players)
        system->UpdateAwareness(player.get());
}

void RegisterEncounterSystemResultLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
