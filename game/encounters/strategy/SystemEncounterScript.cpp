/*
 * Places guard fleets of the non-player side in star systems, tracks them in m_Assignments and
 * removes them once a battle settles the kind. OnGalaxyBuilt prepares the designs and runs
 * PlaceGuards, which goes through SpawnGuard, the derived class's CreateGuardFleet and MarkGuard
 * before an assignment is stored. After a battle ApplyBattleResults deletes the guards, and
 * OnFleetDeleted drops their assignments. The system's m_EasterEggID is the shared state: it
 * decides where guards go and returns to -1 when they are gone. The load functions fill vectors
 * given by the caller, so a broken record need not touch the script's own lists.
 */
#include "game/encounters/strategy/SystemEncounterScript.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/ScriptObject.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

namespace {

// Deleted with its ships, as a lost fleet is.
constexpr int32_t kGuardDeleteReason = 1;

// The range test comes first because shifting by a negative count, or by 32 and more, is
// undefined. Kind 3 tests bit 0x8: a mask of 0xA holds it, a mask of 0x5 does not.
bool HasKind(uint32_t mask, int32_t kind)
{
    return kind >= 0 && kind < 32 && (mask & (1u << kind)) != 0;
}

// Whether a result record of the kind says the kind was resolved.
bool KindResolved(const CombatResultRecord* result, int32_t kind)
{
    // A battle without a result record settles nothing, so guards that still stand stay.
    if (!result)
        return false;
    for (const CombatResultRecord::EncounterReport& report : result->m_Reports) {
        // The cast gives null for an empty report or one of another class, which is then passed
        // over. One matching report is enough.
        const auto* record = dynamic_cast<const EncounterResult*>(report.m_pReport.get());
        if (report.m_Kind == kind && record && record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT)
            return true;
    }
    return false;
}

// A saved count in range. Games saved before these kinds kept a record hold
// an empty one: a labelled stream without the count reads as none.
bool ReadCount(IDataStream& stream, const char* label, int32_t& out)
{
    out = 0;
    if (!stream.ReadInt(label, out)) {
        out = 0;
        return stream.UsesLabels() && !stream.HasFailed();
    }
    // Both ends are accepted: 0 and 4096 pass, -1 and 4097 do not. A rejected value stays in out,
    // where the callers' warnings read it.
    return out >= 0 && out <= SystemEncounterScript::kMaxSavedEntries;
}

// The object of a saved id in the game being loaded; null for none.
template <class T> T* LookupSaved(int32_t id)
{
    // Ids are written as signed numbers, and the cast back restores those above 2147483647. An id
    // that now belongs to an object of another type also gives null.
    return dynamic_cast<T*>(LookupNetworkObjectByID(GetStrategyIDMap(), static_cast<uint32_t>(id)));
}

} // namespace

// The order matters when more than one server exists: acting on the running game while another
// server hands out the event would change the wrong galaxy.
StrategyServer* GetEncounterScriptServer()
{
    if (StrategyServer* dispatching = GetScriptEventServer())
        return dispatching;
    if (StrategyServer* launching = GetScriptGameSetupServer())
        return launching;
    return GetScriptServer();
}

// ------------------------------------------------------------ events

void SystemEncounterScript::OnFleetDeleted(StarFleet* fleet)
{
    if (!fleet || fleet->GetEncounterId() != GetEncounterKind())
        return;
    StarSystem* system = nullptr;
    for (auto it = m_Assignments.begin(); it != m_Assignments.end(); ++it) {
        if (it->m_pFleet != fleet)
            continue;
        system = it->m_pSystem;
        if (system)
            system->m_EasterEggID = -1;
        // erase invalidates the iterator, so the loop must stop here.
        m_Assignments.erase(it);
        break;
    }
    // Called after the entry is gone, so an override sees m_Assignments without this fleet.
    OnGuardFleetRemoved(system, fleet);
}

void SystemEncounterScript::OnGalaxyBuilt()
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!game)
        return;
    StrategyPlayer* npc = game->GetNPCPlayer();
    // The designs must exist before the first guard is placed, since CreateGuardFleet may draw
    // from them.
    PrepareDesigns(npc);
    PlaceGuards(*game, npc);
}

void SystemEncounterScript::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result)
{
    ApplyBattleResults(encounter, result);
}

// ------------------------------------------------------------ guards

void SystemEncounterScript::PlaceGuards(StrategyServer& game, StrategyPlayer* npc)
{
    if (!npc)
        return;
    for (int32_t i = 0; i < game.GetSystemCount(); ++i) {
        auto* system = dynamic_cast<StarSystem*>(game.GetSystemAt(i));
        // SpawnGuard refuses a system of this kind that already has an assignment, so a second
        // pass would not double the guards.
        if (system && system->m_EasterEggID == GetEncounterKind())
            SpawnGuard(game, npc, system);
    }
}

StarFleet* SystemEncounterScript::SpawnGuard(StrategyServer& game, StrategyPlayer* npc, StarSystem* system)
{
    if (!npc || !system)
        return nullptr;
    const int32_t kind = GetEncounterKind();
    const bool guarded = std::any_of(m_Assignments.begin(), m_Assignments.end(),
                                     [system](const Assignment& entry) { return entry.m_pSystem == system; });
    // Another kind's system is refused outright, the script's own kind only once an assignment
    // names the system. For a script of kind 3, a system with -1 passes, as does 3 without a
    // guard; 3 with a guard and 5 are refused.
    if (system->m_EasterEggID != -1 && (system->m_EasterEggID != kind || guarded))
        return nullptr;
    StarFleet* fleet = CreateGuardFleet(game, npc, system);
    if (!fleet)
        return nullptr;
    fleet->SetFlags(kGuardFleetFlag, true);
    // This has to follow the building of the fleet: MarkGuard walks the ships present now, and a
    // ship added later gets no kind from it.
    MarkGuard(fleet);
    // Systems coming from PlaceGuards carry the kind already and skip this block, so only a guard
    // put into a free system is announced.
    if (system->m_EasterEggID != kind) {
        system->m_EasterEggID = kind;
        // The players who have been here learn what now lives here.
        if (ServerSystem* server = system->AsServerSystem())
            for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
                const StrategyPlayer* player = game.GetPlayerAt(p);
                if (player && player != npc && (system->m_PlayerHasAnything & player->GetPlayerBit()) != 0)
                    server->SetKnownEncounter(player, kind);
            }
    }
    // Stored last, so a guard that could not be made leaves no entry. OnFleetDeleted later finds
    // the system to free through it.
    m_Assignments.push_back({fleet, system});
    return fleet;
}

void SystemEncounterScript::MarkGuard(StarFleet* fleet) const
{
    fleet->SetEncounterId(GetEncounterKind());
    for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
        if (StarShip* ship = fleet->GetShip(s))
            ship->m_EncounterId = GetEncounterKind();
}

StarFleet* SystemEncounterScript::BuildFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system,
                                             const std::vector<ShipDesign*>& designs, bool emptyAllowed)
{
    auto* owner = dynamic_cast<ServerPlayer*>(npc);
    auto* at = system ? system->AsServerSystem() : nullptr;
    // The script API's handles need the server-side classes, so a player or system of another
    // class ends here before a fleet is begun.
    if (!owner || !at || (designs.empty() && !emptyAllowed))
        return nullptr;
    const sv_Player player(owner);
    const sv_System place(at);
    // The builder calls pass no fleet: the ship goes to the one begun here, so the calls up to
    // sv_EndFleet must stay together.
    sv_BeginFleet(&player, &place, EncounterKindDisplayName(GetEncounterKind()));
    if (!designs.empty()) {
        const uint32_t pick =
            game.GetRandom().GetGenerator().NextBelow(static_cast<uint32_t>(designs.size() - 1));
        // The index is capped at the last entry, so the draw cannot reach past the list.
        const sv_ShipDesign design(designs[std::min<size_t>(pick, designs.size() - 1)]);
        sv_FleetCreateShip(&design);
    }
    const sv_Fleet made = sv_EndFleet();
    StarFleet* fleet = made.Get();
    // This also catches a builder that returned nothing although a ship was asked for; the guard
    // is then an empty fleet.
    if (!fleet && emptyAllowed) {
        // The fleet builder makes no fleet without ships; the guard still stands.
        fleet = game.CreateFleet(game.NextObjectID(), npc, at->m_Position,
                                 EncounterKindDisplayName(GetEncounterKind()));
        // CreateFleet is given a position and no system, so the fleet is entered here.
        // ApplyBattleResults looks for guards in the system's fleet list.
        if (fleet)
            at->AddFleet(fleet);
    }
    if (!fleet)
        LogWarning("SystemEncounterScript: no %s guard could be made at %s\n",
                   EncounterKindName(GetEncounterKind()), system->m_Name.c_str());
    return fleet;
}

// ------------------------------------------------------------ battles

void SystemEncounterScript::ApplyBattleResults(TurnEncounter* encounter, const CombatResultRecord* result)
{
    const int32_t kind = GetEncounterKind();
    auto* system = encounter ? dynamic_cast<StarSystem*>(encounter->m_pSystem) : nullptr;
    StrategyServer* game = GetEncounterScriptServer();
    if (!system || !game || !HasKind(encounter->m_KindMask, kind))
        return;
    std::vector<StarFleet*> guards;
    // Guards are found by their encounter id, not through m_Assignments, so one without an
    // assignment counts too.
    for (StarFleet* fleet : system->m_Fleets)
        if (fleet && fleet->GetEncounterId() == kind)
            guards.push_back(fleet);
    if (guards.empty() || KindResolved(result, kind)) {
        // Deleting a guard tells this script (event 0): the list is a copy.
        for (StarFleet* fleet : guards)
            game->DeleteFleet(fleet, true, kGuardDeleteReason);
        // OnFleetDeleted frees the system only for a fleet with an assignment. When no guard was
        // left, or it had no entry, this line does it.
        system->m_EasterEggID = -1;
    }
    // This must follow the clearing, or the participants would learn the old kind instead of -1.
    // When the guards stay, they learn the kind itself.
    UpdateViews(*game, *encounter, *system);
}

void SystemEncounterScript::UpdateViews(StrategyServer& game, TurnEncounter& encounter,
                                        StarSystem& system) const
{
    ServerSystem* server = system.AsServerSystem();
    if (!server)
        return;
    for (const TurnEncounter::Participant& participant : encounter.m_Participants)
        if (participant.m_pPlayer)
            server->SetKnownEncounter(participant.m_pPlayer, system.m_EasterEggID);
}

// ------------------------------------------------------------ saving

void SystemEncounterScript::SaveAssignments(IDataStream& stream) const
{
    // The loader reads exactly as many pairs as this count says, so null pointers are written as 0
    // rather than left out.
    stream.WriteInt("NAsg", static_cast<int32_t>(m_Assignments.size()));
    for (const Assignment& entry : m_Assignments) {
        stream.WriteInt("Eflt", static_cast<int32_t>(entry.m_pFleet ? entry.m_pFleet->GetID() : 0u));
        stream.WriteInt("Esys", static_cast<int32_t>(entry.m_pSystem ? entry.m_pSystem->GetID() : 0u));
    }
}

bool SystemEncounterScript::LoadAssignments(IDataStream& stream, std::vector<Assignment>& out) const
{
    int32_t count = 0;
    if (!ReadCount(stream, "NAsg", count)) {
        LogWarning("SystemEncounterScript: the %s guards' count %d is out of range\n",
                   EncounterKindName(GetEncounterKind()), count);
        return false;
    }
    // From here on out may hold part of the list when false is returned, so callers should pass a
    // scratch vector.
    out.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t fleetId = 0;
        int32_t systemId = 0;
        if (!stream.ReadInt("Eflt", fleetId) || !stream.ReadInt("Esys", systemId))
            return false;
        Assignment entry;
        entry.m_pFleet = LookupSaved<StarFleet>(fleetId);
        entry.m_pSystem = LookupSaved<StarSystem>(systemId);
        // An entry whose fleet is null but whose system resolved still counts as a guard in
        // SpawnGuard's test, and OnFleetDeleted never matches it.
        out.push_back(entry);
    }
    return !stream.HasFailed();
}

void SystemEncounterScript::SaveDesigns(IDataStream& stream, const char* countLabel, const char* idLabel,
                                        const std::vector<ShipDesign*>& designs)
{
    stream.WriteInt(countLabel, static_cast<int32_t>(designs.size()));
    for (const ShipDesign* design : designs)
        stream.WriteInt(idLabel, static_cast<int32_t>(design ? design->GetID() : 0u));
}

bool SystemEncounterScript::LoadDesigns(IDataStream& stream, const char* countLabel, const char* idLabel,
                                        std::vector<ShipDesign*>& out)
{
    int32_t count = 0;
    if (!ReadCount(stream, countLabel, count)) {
        LogWarning("SystemEncounterScript: the design count %d (\"%s\") is out of range\n", count,
                   countLabel);
        return false;
    }
    out.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!stream.ReadInt(idLabel, id))
            return false;
        // The id is read before the lookup, so an unknown design does not shift the ones after it:
        // three saved ids with one unknown give two designs.
        if (ShipDesign* design = LookupSaved<ShipDesign>(id))
            out.push_back(design);
    }
    return !stream.HasFailed();
}

// ------------------------------------------------------------ design lists

StarFleet* DesignListEncounterScript::CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc,
                                                       StarSystem* system)
{
    // With no designs made, false makes BuildFleet return null, and SpawnGuard then leaves the
    // system as it was.
    return BuildFleet(game, npc, system, m_Designs, false);
}

void DesignListEncounterScript::AddMissionDesign(StrategyPlayer* npc, const char* section)
{
    auto* owner = dynamic_cast<ServerPlayer*>(npc);
    if (!owner)
        return;
    const sv_Player player(owner);
    // As with fleets, the setters act on the design begun here and must stay between the begin and
    // end calls.
    sv_BeginDesign(&player);
    sv_DesignSetName(EncounterKindDisplayName(GetEncounterKind()));
    sv_DesignSetSection("Mission", section);
    const sv_ShipDesign made = sv_EndDesign();
    if (ShipDesign* design = made.Get())
        m_Designs.push_back(design);
    else
        LogWarning("DesignListEncounterScript: the %s design of section %s was not made\n",
                   EncounterKindName(GetEncounterKind()), section);
}

void DesignListEncounterScript::Save(IDataStream& stream)
{
    // Load reads in this same order, designs before assignments; a change to one needs the same
    // change in the other.
    SaveDesigns(stream, "NDsn", "DsnID", m_Designs);
    SaveAssignments(stream);
}

void DesignListEncounterScript::Load(IDataStream& stream)
{
    // Both lists are read into locals and moved over together, so new designs never stand beside
    // old assignments.
    std::vector<ShipDesign*> designs;
    std::vector<Assignment> assignments;
    if (!LoadDesigns(stream, "NDsn", "DsnID", designs) || !LoadAssignments(stream, assignments)) {
        LogWarning("DesignListEncounterScript: the %s script's record is broken\n",
                   EncounterKindName(GetEncounterKind()));
        // Load returns nothing, so the stream's failed state is how its caller can learn of the
        // broken record.
        stream.MarkFailed();
        return;
    }
    m_Designs = std::move(designs);
    m_Assignments = std::move(assignments);
}
