// The turn's encounter list: battles in systems where hostile players meet,
// interceptions in deep space, the encounters the scripts asked for, trade
// raids and the random encounters of the players who meet nobody. Every
// machine builds the same list: players, systems and fleets are visited in
// their stored order and every draw comes from the server's RandomSource.
// Whether a random encounter really takes place is rolled later, on the host
// alone, and travels to the other machines with the encounter results.
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/ScriptObject.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <optional>

namespace {

uint32_t KindBit(int32_t kind)
{
    // Kind 3 gives 8. A kind outside 0 to 31 gives 0, which adds nothing to a mask and matches
    // nothing in a test; shifting a 32-bit value by 32 or more would be undefined.
    return kind >= 0 && kind < 32 ? 1u << kind : 0u;
}

uint32_t OwnerIdOf(const StarMapNode* node)
{
    if (!node)
        return 0u;
    // A node that is a star system answers with the system's owner, any other node with its own. 0
    // stands for no owner as well as for no node.
    const IStarSystem* system = node->AsStarSystem();
    const StrategyPlayer* owner = system ? system->GetOwner() : node->GetNodeOwner();
    return owner ? owner->GetID() : 0u;
}

std::vector<TurnEncounter*> RawList(const std::vector<std::unique_ptr<TurnEncounter>>& encounters)
{
    // Borrowed pointers in the same order. The encounters are held by unique_ptr, so the pointers
    // outlive a growth of the source list but not its clearing.
    std::vector<TurnEncounter*> raw;
    raw.reserve(encounters.size());
    for (const auto& encounter : encounters)
        raw.push_back(encounter.get());
    return raw;
}

} // namespace

bool StrategyServer::HasSwarmPresence(const StarSystem* system) const
{
    // This game's own swarm first: several games may share the process.
    if (const auto* swarm = dynamic_cast<const ISwarmEncounter*>(GetEncounterKindScript(ENCOUNTER_SWARM)))
        return system && swarm->HasActivePresence(system);
    return SwarmHasActivePresence(system);
}

bool StrategyServer::IsSwarmLarvaSystem(const IStarSystem* system) const
{
    // This game's own script is asked first; the shared link is used only when the game has none.
    // Without either, or without a system, the answer is false.
    const auto* swarm = dynamic_cast<const ISwarmEncounter*>(GetEncounterKindScript(ENCOUNTER_SWARM));
    if (!swarm)
        swarm = GetEncounterLinks().GetSwarm();
    return system && swarm && swarm->IsLarvaSystem(static_cast<int32_t>(system->GetSystemID()));
}

bool StrategyServer::HiveBecameLarva(const StarShip* ship, const TurnEncounter* encounter,
                                     const CombatResultRecord* result) const
{
    // The same choice of swarm as in IsSwarmLarvaSystem, and false when there is none.
    const auto* swarm = dynamic_cast<const ISwarmEncounter*>(GetEncounterKindScript(ENCOUNTER_SWARM));
    if (!swarm)
        swarm = GetEncounterLinks().GetSwarm();
    return swarm && swarm->HiveBecameLarva(ship, encounter, result);
}

// Takes in the players aware of the system first and then the fleets present, so an aware player
// takes part even with no fleet there.
void StrategyServer::FillSystemEncounter(TurnEncounter& encounter, StarSystem* system)
{
    if (!system)
        return;
    encounter.m_Turn = m_Frame;
    encounter.InitAtLocation(system);
    encounter.m_LocationOwnerId = OwnerIdOf(system);
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        // FindParticipant gives a negative row for a player not yet listed, so nobody is entered
        // twice when the encounter already has participants.
        if (!system->IsAware(player) || encounter.FindParticipant(player) >= 0)
            continue;
        TurnEncounter::Participant participant;
        participant.m_pPlayer = player;
        participant.m_State = system->m_pOwner == player ? kOwnerParticipant : 0;
        encounter.m_Participants.push_back(std::move(participant));
    }
    // A copy: adding a fleet never changes the system's list, but the list
    // is the system's own.
    const std::vector<StarFleet*> fleets = system->m_Fleets;
    // A fleet whose owner isn't aware of the system still brings that owner in, because
    // AddFleetToEncounter adds a missing row.
    for (StarFleet* fleet : fleets)
        AddFleetToEncounter(fleet, encounter);
}

void StrategyServer::AddFleetToEncounter(StarFleet* fleet, TurnEncounter& encounter)
{
    if (!fleet || !fleet->m_pOwner)
        return;
    // The row is kept as an index, not as a reference, because adding a participant can move the
    // whole list.
    int32_t row = encounter.FindParticipant(fleet->m_pOwner);
    if (row < 0) {
        TurnEncounter::Participant participant;
        participant.m_pPlayer = fleet->m_pOwner;
        // An encounter without a system has no owner participant, so whoever is added there gets
        // state 0.
        const bool owner = encounter.m_pSystem && encounter.m_pSystem->GetOwner() == fleet->m_pOwner;
        participant.m_State = owner ? kOwnerParticipant : 0;
        encounter.m_Participants.push_back(std::move(participant));
        row = encounter.GetParticipantCount() - 1;
    }
    encounter.m_Participants[static_cast<size_t>(row)].AddFleet(fleet);
}

void StrategyServer::AddScriptedEncounters()
{
    for (const ScriptedEncounterRequest& request : m_PendingScriptedEncounters) {
        StarSystem* system = request.m_pSystem;
        // A system with neither an owner nor a fleet has nobody to meet the encounter, so the
        // request is dropped.
        if (!system || (!system->m_pOwner && system->m_Fleets.empty()))
            continue;
        // A request joins the encounter already listed for its system, so a system doesn't get a
        // second one here. Requests of kinds 2 and 5 for one system end in a single encounter with
        // the bits 4 and 32 added, 36 together.
        TurnEncounter* encounter = nullptr;
        for (const auto& existing : m_Encounters)
            if (existing->m_pSystem == system) {
                encounter = existing.get();
                break;
            }
        if (!encounter) {
            m_Encounters.push_back(std::make_unique<TurnEncounter>());
            encounter = m_Encounters.back().get();
            FillSystemEncounter(*encounter, system);
        }
        encounter->m_KindMask |= KindBit(request.m_Kind);
    }
    // Skipped requests go too, so none is tried again on a later turn.
    m_PendingScriptedEncounters.clear();
}

void StrategyServer::GetRandomEncounterCandidates(std::vector<int32_t>& out) const
{
    out.clear();
    // The gas cloud is held back until turn kFirstGasCloudTurn; the other kinds are candidates
    // from the start.
    for (int32_t kind : FleetEncounterKinds())
        if (kind != ENCOUNTER_GASCLOUD || m_Frame >= kFirstGasCloudTurn)
            out.push_back(kind);
}

StarSystem* StrategyServer::SelectRandomEncounterSystem(const StrategyPlayer* player, int32_t kind)
{
    (void)kind; // every random kind may take place in any of the player's systems
    if (!player)
        return nullptr;
    std::vector<StarSystem*> eligible;
    for (IOwnedSystem* owned : player->m_OwnedSystems) {
        auto* system = dynamic_cast<StarSystem*>(owned);
        // The player's own fleets don't rule a system out, but those of anybody else do. For a
        // player with bit 4, a system mask of 4 leaves 0 and is eligible, while 5 leaves 1 and is
        // not.
        if (system && (system->m_PlayerHasFleet & ~player->GetPlayerBit()) == 0)
            eligible.push_back(system);
    }
    // Returning before the draw means that a player without an eligible system uses up no random
    // number. This depends on game state alone, so the machines' random sequences stay in step.
    if (eligible.empty())
        return nullptr;
    const int32_t count = static_cast<int32_t>(eligible.size());
    const int32_t index = m_pRNG->IntInRange(0, count - 1);
    LogDebug("Selecting %d of %d/%d systems for random encounter for %s.\n", index, count,
             static_cast<int32_t>(player->m_OwnedSystems.size()), player->m_Name.c_str());
    return eligible[static_cast<size_t>(index)];
}

void StrategyServer::RollRandomEncounters(std::vector<std::unique_ptr<TurnEncounter>>& out,
                                          const std::vector<std::unique_ptr<TurnEncounter>>& encounters)
{
    // Humans who take part in any listed encounter. Computer players are left out, so battles
    // among them alone leave this at 0. Onlookers are participants by now, so a human who only
    // watches a battle counts as busy.
    uint32_t busy = 0;
    for (const auto& encounter : encounters)
        for (const TurnEncounter::Participant& participant : encounter->m_Participants)
            if (participant.m_pPlayer && !participant.m_pPlayer->IsComputerControlled())
                busy |= participant.m_pPlayer->GetPlayerBit();
    // A networked turn without another encounter has no encounter phase to
    // carry a random one.
    if (busy == 0 && m_NetworkMode != 0)
        return;
    std::vector<int32_t> kinds;
    GetRandomEncounterCandidates(kinds);
    if (kinds.empty())
        return;
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if ((busy & player->GetPlayerBit()) != 0 || player->IsComputerControlled())
            continue;
        // A forced kind replaces the roll, so it needn't be among the candidates, though an empty
        // candidate list has already ended the method.
        const int32_t kind =
            m_ForcedRandomEncounterKind != 0
                ? m_ForcedRandomEncounterKind
                : ChooseRandomEncounter(player, kinds.data(), static_cast<int32_t>(kinds.size()));
        // Kind 0 means no random encounter for this player, and no system is drawn.
        if (kind == 0)
            continue;
        StarSystem* system = SelectRandomEncounterSystem(player, kind);
        if (!system)
            continue;
        auto encounter = std::make_unique<TurnEncounter>();
        encounter->m_Turn = m_Frame;
        encounter->m_KindMask = KindBit(kind);
        encounter->InitAtLocation(system);
        encounter->m_LocationOwnerId = OwnerIdOf(system);
        TurnEncounter::Participant participant;
        participant.m_pPlayer = player;
        // The system comes from the player's own list, so the player enters as its owner and is
        // the only participant at this point.
        participant.m_State = kOwnerParticipant;
        for (StarFleet* fleet : system->m_Fleets) {
            // The choice of system already excludes those with fleets of others, so this catches a
            // fleet list that disagrees with m_PlayerHasFleet, or an empty entry.
            if (!fleet || fleet->m_pOwner != player) {
                LogDebug("RandEnc: Fleet found that doesn't belong to player %s.\n", player->m_Name.c_str());
                continue;
            }
            participant.AddFleet(fleet);
        }
        encounter->m_Participants.push_back(std::move(participant));
        out.push_back(std::move(encounter));
    }
}

void StrategyServer::BuildEncounterList()
{
    // This destroys the previous turn's encounters, so no pointer to one may be kept across the
    // call.
    m_Encounters.clear();

    // Battles in the systems. IsBattleSystem leaves the non-player swarm
    // out where it is active, the same player on every machine.
    for (size_t i = 0; i < m_Systems.size(); ++i) {
        StarSystem* system = m_Systems[i].get();
        if (!IsBattleSystem(system))
            continue;
        m_Encounters.push_back(std::make_unique<TurnEncounter>());
        FillSystemEncounter(*m_Encounters.back(), system);
    }

    // Interceptions in deep space.
    std::vector<StarFleet*> transit;
    // Fleets in a system were handled by the battles above; the rest are compared pair by pair, in
    // stored order.
    for (const auto& fleet : m_Fleets)
        if (fleet && !fleet->GetLocationSystem())
            transit.push_back(fleet.get());
    // Marks the fleets already placed in an encounter. One fleet can be part of several pairs, and
    // the mark keeps it from being added again.
    std::vector<bool> intercepted(transit.size(), false);
    for (size_t a = 0; a < transit.size(); ++a) {
        StarFleet* first = transit[a];
        TurnEncounter* encounter = nullptr;
        for (size_t b = a + 1; b < transit.size(); ++b) {
            StarFleet* second = transit[b];
            // Relation 0 is the one that leads to an interception; any other relation, or a fleet
            // without an owner, passes the pair by.
            if (!first->m_pOwner || !second->m_pOwner || first->m_pOwner->RelationTo(second->m_pOwner) != 0)
                continue;
            if (first->IsFirstLegNode() != second->IsFirstLegNode() || !first->IsAtSamePlace(second))
                continue;
            if (!encounter) {
                // An encounter found at this place is joined before a new one is made. With three
                // mutually hostile fleets A, B and C together, A opens the encounter and brings in
                // B and C; the later pair B and C finds the same encounter and adds nothing.
                encounter = FindEncounterAtFleet(RawList(m_Encounters), first);
                if (!encounter) {
                    m_Encounters.push_back(std::make_unique<TurnEncounter>());
                    encounter = m_Encounters.back().get();
                    encounter->m_Turn = m_Frame;
                    encounter->m_Position = first->GetPosition();
                    encounter->m_LocationOwnerId = OwnerIdOf(first->GetLocation());
                }
            }
            if (!intercepted[a]) {
                AddFleetToEncounter(first, *encounter);
                intercepted[a] = true;
            }
            if (!intercepted[b]) {
                AddFleetToEncounter(second, *encounter);
                intercepted[b] = true;
            }
        }
    }

    // The scripts' requests, then the trade raids.
    AddScriptedEncounters();
    // Comes after the battles, interceptions and scripted encounters, and is handed the list that
    // already holds them.
    RollRaidEncounters(&m_Encounters);

    RunAISubversionPass();

    // Onlookers: players in no encounter who learn of one watch it.
    uint32_t taking = 0;
    // Taken once, before any onlooker is added. The mask isn't updated in the loop below, so one
    // player can watch several encounters.
    for (const auto& encounter : m_Encounters)
        for (const TurnEncounter::Participant& participant : encounter->m_Participants)
            if (participant.m_pPlayer)
                taking |= participant.m_pPlayer->GetPlayerBit();
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if ((taking & player->GetPlayerBit()) != 0)
            continue;
        for (const auto& encounter : m_Encounters) {
            if (!PlayerLearnsOfEncounter(encounter.get(), player))
                continue;
            TurnEncounter::Participant observer;
            observer.m_pPlayer = player;
            observer.m_State = kObserverParticipant;
            encounter->m_Participants.push_back(std::move(observer));
        }
    }

    // Random encounters for the humans who meet nobody else.
    if ((m_RandomEncOdds > 0.0f || m_ForcedRandomEncounterKind != 0) &&
        (!m_Encounters.empty() || m_NetworkMode == 0)) {
        // Collected in a list of its own because RollRandomEncounters walks m_Encounters
        // meanwhile. It runs after the onlooker step, so nobody is added as an observer of a
        // random encounter.
        std::vector<std::unique_ptr<TurnEncounter>> random;
        RollRandomEncounters(random, m_Encounters);
        for (auto& encounter : random)
            m_Encounters.push_back(std::move(encounter));
    }

    // The kinds the fleets stand for, and each kind's script
    // assembles its part.
    for (const auto& encounter : m_Encounters) {
        // Added to the mask, not assigned, so kinds set by a scripted request or a random roll
        // stay alongside those of the fleets.
        encounter->m_KindMask |= EncounterKindMaskOfFleets(encounter.get());
        for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
            if ((encounter->m_KindMask & KindBit(kind)) == 0)
                continue;
            ScriptObject* script = GetEncounterKindScript(kind);
            std::optional<EncounterCombatData> data = CreateEncounterCombatData(kind);
            if (!script)
                continue;
            ScriptEventArgs args;
            args.m_pFirst = encounter.get();
            // The script gets a pointer to the local record, or null when the kind has none. It is
            // good only during this dispatch; what must last is copied into the encounter below.
            args.m_pSecond = data ? &*data : nullptr;
            args.m_Third = kind;
            // Makes this server the one the script event runs for, for as long as the dispatch
            // lasts.
            const ScopedScriptEventServer scope(this);
            script->Dispatch(ScriptObject::CODE_ASSEMBLE_BATTLE, args);
            // A filled record goes with the battle's launch.
            if (data && args.m_Byte != 0)
                encounter->m_CombatData.push_back(*data);
        }
    }

    // Numbering.
    for (size_t i = 0; i < m_Encounters.size(); ++i) {
        // Numbered last, when the list no longer grows, so m_ListIndex matches the final position.
        // Ids run on from one build to the next while the index restarts: with 40 as the next id,
        // three encounters get ids 40 to 42 and indexes 0 to 2. The scripts above therefore run
        // before an encounter has its number.
        TurnEncounter& encounter = *m_Encounters[i];
        encounter.m_ID = m_NextEncounterId++;
        encounter.m_ListIndex = static_cast<int32_t>(i);
        encounter.m_bNodeSpace = TurnEncounter::HasNodeTraveller(&encounter);
    }

    // The fleets are free for the next turn's picks.
    for (const auto& fleet : m_Fleets)
        if (fleet)
            fleet->SetFlags(StarFleet::FLAG_HELD, false);
}

ScriptObject* StrategyServer::GetEncounterKindScript(int32_t kind) const
{
    // The actor keeps one object per encounter kind it runs, keyed by the kind.
    const NPCPlayer* actor = GetNPCActor();
    // Null when there is no actor or it runs no object for this kind, so callers must be ready for
    // either. The swarm methods then turn to the shared swarm, and BuildEncounterList skips the
    // kind.
    return actor ? actor->FindScriptObject(kind) : nullptr;
}
