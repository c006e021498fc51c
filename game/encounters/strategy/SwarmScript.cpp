/*
 * Keeps one record for each system the swarm holds and swaps the guard fleet's ships when the
 * record changes between hive and larva. Records come from the finished map or from a queen's
 * arrival; a battle can turn a hive into a larva, and time turns it back. A guard in an owned
 * system may also hide: OnTurnBegins clears the reveal, RollReveal may set it, and UpdateHiding
 * notes its turn. UpdateHiding must therefore run after the rolls and before the next turn begins,
 * or the reveal is not remembered. The tunables defined here serve the queen script too.
 */
#include "game/encounters/strategy/SwarmScript.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <memory>

// These values hold unless the tunables file sets others through the entries below.
int32_t g_SwarmLarvaMinTurnsToMature = 5;
int32_t g_SwarmLarvaMaxTurnsToMature = 5;
int32_t g_SwarmQueenMinTurnQueenCycle = 0;
int32_t g_SwarmQueenMaxTurnQueenCycle = 0;
int32_t g_SwarmQueenFailedDelay = 0;
int32_t g_SwarmQueenMinTurn = 0;
// At 0 this limit and the next are both off, and MaxQueens then returns INT32_MAX.
int32_t g_SwarmQueenMaxQueens = 0;
int32_t g_SwarmQueenMaxQueensPerSystems = 0;
int32_t g_SwarmQueenSystemMemory = 3;
int32_t g_SwarmQueenMinHiveAge = 5;

DECLARE_LOCALIZED_STRING(s_HiveDesignName, "SWARM_HIVE_DESIGNNAME");
DECLARE_LOCALIZED_STRING(s_LarvaDesignName, "SWARM_LARVA_DESIGNNAME");
DECLARE_LOCALIZED_STRING(s_SwarmFleetName, "SWARM_FLEETNAME");

namespace {

const char kTunablesFile[] = "Data/encounters.txt";

// Each entry ties a variable to its key, its parser and the tunables file. The keys are what that
// file uses, so renaming one here cuts it off from its setting.
GlobalConstEntry s_LarvaMin(&g_SwarmLarvaMinTurnsToMature, "SWARMLARVA_MIN_TURNS_TO_MATURE", ParseConstInt,
                            kTunablesFile);
GlobalConstEntry s_LarvaMax(&g_SwarmLarvaMaxTurnsToMature, "SWARMLARVA_MAX_TURNS_TO_MATURE", ParseConstInt,
                            kTunablesFile);
GlobalConstEntry s_CycleMin(&g_SwarmQueenMinTurnQueenCycle, "SWARMQUEEN_MINTURN_QUEEN_CYCLE", ParseConstInt,
                            kTunablesFile);
GlobalConstEntry s_CycleMax(&g_SwarmQueenMaxTurnQueenCycle, "SWARMQUEEN_MAXTURN_QUEEN_CYCLE", ParseConstInt,
                            kTunablesFile);
GlobalConstEntry s_FailedDelay(&g_SwarmQueenFailedDelay, "SWARMQUEEN_QUEEN_FAILED_DELAY", ParseConstInt,
                               kTunablesFile);
GlobalConstEntry s_MinTurn(&g_SwarmQueenMinTurn, "SWARMQUEEN_MINTURN", ParseConstInt, kTunablesFile);
GlobalConstEntry s_MaxQueens(&g_SwarmQueenMaxQueens, "SWARMQUEEN_MAXQUEENS", ParseConstInt, kTunablesFile);
GlobalConstEntry s_PerSystems(&g_SwarmQueenMaxQueensPerSystems, "SWARMQUEEN_MAXQUEENS_SYSTEMSPERQUEEN",
                              ParseConstInt, kTunablesFile);
GlobalConstEntry s_Memory(&g_SwarmQueenSystemMemory, "SWARMQUEEN_SYSTEM_MEMORY", ParseConstInt,
                          kTunablesFile);
GlobalConstEntry s_HiveAge(&g_SwarmQueenMinHiveAge, "SWARMQUEEN_MIN_HIVE_AGE", ParseConstInt, kTunablesFile);

// Deleted with its ships, as a lost fleet is.
constexpr int32_t kShipReplaced = 1;

// An id that belongs to another type of object gives null through the cast. Callers keep ids of 0
// or less away.
template <class T> T* LookupSaved(int32_t id)
{
    return dynamic_cast<T*>(LookupNetworkObjectByID(GetStrategyIDMap(), static_cast<uint32_t>(id)));
}

// Null gives 0, an id that FindInfestation never matches.
int32_t IdOf(const IStarSystem* system)
{
    return system ? static_cast<int32_t>(system->GetSystemID()) : 0;
}

int32_t CurrentTurn()
{
    const StrategyServer* game = GetEncounterScriptServer();
    return game ? game->GetCurrentTurn() : 0;
}

// A design of the non-player record with the name and the "Mission" section.
ShipDesign* MakeMissionDesign(StrategyPlayer* npc, const char* name, const char* section)
{
    // The design builder needs the server's own player type; any other record, or null, makes no
    // design.
    auto* owner = dynamic_cast<ServerPlayer*>(npc);
    if (!owner)
        return nullptr;
    const sv_Player player(owner);
    // Name and section apply to the design opened here, so they must come before sv_EndDesign.
    sv_BeginDesign(&player);
    sv_DesignSetName(name);
    sv_DesignSetSection("Mission", section);
    ShipDesign* design = sv_EndDesign().Get();
    if (!design)
        LogWarning("SwarmScript: the design \"%s\" of section %s was not made\n", name, section);
    return design;
}

} // namespace

// One walk serves both saving and loading, so the names and their order are the saved format.
// m_bRevealed is left out: it lasts a single turn.
template <class F> void SwarmInfestation::Fields(F& f)
{
    f.Int("sysid", m_SystemId);
    f.Int("stg", m_Stage);
    f.Int("strn", m_StartTurn);
    f.Int("mtrn", m_MatureTurn);
    // May be absent from a saved game; m_RevealTurn then keeps the value it had.
    f.Optional().Int("trgtrn", m_RevealTurn);
    f.Bool("canh", m_bCanHide);
    // Older games kept two flags that the turn's own state now answers.
    bool hidden = false;
    // Both old flags are read into locals that are dropped on return.
    bool rolled = false;
    f.Legacy().Bool("ishid", hidden);
    f.Legacy().Bool("rollh", rolled);
}

SwarmScript* GetSwarmScript(const StrategyServer* server)
{
    // Null without a server, without its actor or without a registered swarm script, so callers
    // must test the result.
    const NPCPlayer* actor = server ? server->GetNPCActor() : nullptr;
    return actor ? dynamic_cast<SwarmScript*>(actor->FindScriptObject(ENCOUNTER_SWARM)) : nullptr;
}

SwarmScript::SwarmScript() : SystemEncounterScript(ENCOUNTER_SWARM)
{
}

// ------------------------------------------------------------ events

void SwarmScript::OnGalaxyBuilt()
{
    // Seeding reads the resident kind of the systems, so it follows the base handler and sees the
    // map as that leaves it.
    SystemEncounterScript::OnGalaxyBuilt();
    SeedInfestations();
}

void SwarmScript::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result)
{
    SystemEncounterScript::OnEncounterResult(encounter, result);
    ApplyStageResult(encounter, result);
}

void SwarmScript::OnTurnBegins()
{
    // A reveal holds for one turn. Its turn number stays in m_RevealTurn, which RollReveal needs
    // to bar the turn after it.
    for (SwarmInfestation& infestation : m_Infestations)
        infestation.m_bRevealed = false;
}

bool SwarmScript::OnAssembleBattle(TurnEncounter* encounter, void* combatData)
{
    // The caller must pass an EncounterCombatData, as the cast itself checks nothing. The kind
    // test then turns away the battles of other encounters.
    auto* data = static_cast<EncounterCombatData*>(combatData);
    if (!encounter || !data || data->GetKind() != ENCOUNTER_SWARM)
        return false;
    const SwarmInfestation* infestation = FindInfestation(IdOf(encounter->m_pSystem));
    if (!infestation)
        return false;
    // The battle starts from the stage on record; ApplyStageResult later compares the stage it
    // reports with the same field.
    data->m_Value = infestation->m_Stage;
    return true;
}

void SwarmScript::OnGuardFleetRemoved(StarSystem* system, StarFleet* fleet)
{
    if (!system || !fleet)
        return;
    // Only the system's own guard takes its infestation with it.
    if (GuardFleetOf(*system) && GuardFleetOf(*system) != fleet)
        return;
    // Also reached when the system has no guard left, so it works whether or not the fleet has
    // already been taken off the system's list.
    const int32_t id = IdOf(system);
    std::erase_if(m_Infestations, [id](const SwarmInfestation& entry) { return entry.m_SystemId == id; });
}

// ------------------------------------------------------------ guards

void SwarmScript::PrepareDesigns(StrategyPlayer* npc)
{
    // Guards are created from the hive design; the larva design comes in when SetStage swaps
    // ships. Both pointers stay null if the design could not be made.
    m_pHiveDesign = MakeMissionDesign(npc, s_HiveDesignName, "_SwarmHive");
    m_pLarvaDesign = MakeMissionDesign(npc, s_LarvaDesignName, "_SilicoidMother");
}

StarFleet* SwarmScript::CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system)
{
    auto* owner = dynamic_cast<ServerPlayer*>(npc);
    auto* at = system ? system->AsServerSystem() : nullptr;
    // Checked before the builder is opened. PrepareDesigns must have run, or there is no hive to
    // place.
    if (!owner || !at || !m_pHiveDesign)
        return nullptr;
    const sv_Player player(owner);
    const sv_System place(at);
    sv_BeginFleet(&player, &place, s_SwarmFleetName);
    const sv_ShipDesign design(m_pHiveDesign);
    sv_FleetCreateShip(&design);
    StarFleet* fleet = sv_EndFleet().Get();
    if (!fleet)
        LogWarning("SwarmScript: no hive could be made at %s\n", system->m_Name.c_str());
    return fleet;
}

bool SwarmScript::InfestSystem(StarSystem* system)
{
    StrategyServer* game = GetEncounterScriptServer();
    // The guard comes first: if none can be made, the records stay untouched and the caller gets
    // false.
    if (!game || !system || !SpawnGuard(*game, game->GetNPCPlayer(), system))
        return false;
    const int32_t id = IdOf(system);
    // An older record of the same system is replaced, not joined by a second one, as Load rejects
    // a system that is listed twice.
    std::erase_if(m_Infestations, [id](const SwarmInfestation& entry) { return entry.m_SystemId == id; });
    SwarmInfestation infestation;
    infestation.m_SystemId = id;
    infestation.m_Stage = SwarmInfestation::kStageHive;
    infestation.m_StartTurn = game->GetCurrentTurn();
    // The swarm can hide only from an owner. A queen picks her target at launch, so the system may
    // have been settled by the time she lands.
    infestation.m_bCanHide = system->GetOwner() != nullptr;
    m_Infestations.push_back(infestation);
    return true;
}

// ------------------------------------------------------------ turns

void SwarmScript::SeedInfestations()
{
    StrategyServer* game = GetEncounterScriptServer();
    // Fills an empty list only, so records already present are never doubled or reset.
    if (!game || !m_Infestations.empty())
        return;
    for (int32_t i = 0; i < game->GetSystemCount(); ++i) {
        const StarSystem* system = game->GetStarSystem(i);
        if (!system || system->m_EasterEggID != ENCOUNTER_SWARM || FindInfestation(IdOf(system)))
            continue;
        SwarmInfestation infestation;
        infestation.m_SystemId = IdOf(system);
        // The queen script counts a hive's age from this turn.
        infestation.m_StartTurn = game->GetCurrentTurn();
        m_Infestations.push_back(infestation);
    }
}

void SwarmScript::RollReveal(StarSystem* system, StarFleet* fleet)
{
    // A swarm last revealed on turn 10 gets no roll on turn 11, where the difference is 1; from
    // turn 12 on each call has an even chance. The chance is drawn last in the condition, so no
    // draw is taken when a reveal is barred or already made.
    SwarmInfestation* infestation = system ? FindInfestation(IdOf(system)) : nullptr;
    StrategyServer* game = GetEncounterScriptServer();
    if (!infestation || !infestation->m_bCanHide || !game)
        return;
    // Never on the turn after the last reveal; the roll is the server's.
    if (!infestation->m_bRevealed && game->GetCurrentTurn() - infestation->m_RevealTurn > 1 &&
        RandomChanceU32(game->GetRandom(), 0.5f))
        infestation->m_bRevealed = true;
    // Tested apart from the roll, so a second fleet passed in on the same turn is flagged as well,
    // without a new roll.
    if (infestation->m_bRevealed && fleet)
        fleet->SetFlags(kRevealedFleetFlag, true);
}

void SwarmScript::UpdateHiding()
{
    const int32_t turn = CurrentTurn();
    // The three tests build on each other in this order: no owner means no hiding, no hiding means
    // no reveal, and without a reveal no turn is noted. m_bCanHide is only ever cleared here, so a
    // new owner does not give hiding back.
    for (SwarmInfestation& infestation : m_Infestations) {
        const StarSystem* system = SystemOf(infestation);
        if (!system || !system->GetOwner())
            infestation.m_bCanHide = false;
        if (!infestation.m_bCanHide)
            infestation.m_bRevealed = false;
        if (infestation.m_bRevealed)
            infestation.m_RevealTurn = turn;
    }
}

void SwarmScript::SetStage(SwarmInfestation& infestation, int32_t stage)
{
    StrategyServer* game = GetEncounterScriptServer();
    StarSystem* system = SystemOf(infestation);
    StarFleet* fleet = system ? GuardFleetOf(*system) : nullptr;
    // Without a guard fleet the stage stays as it was, so record and ships do not drift apart.
    if (stage == SwarmInfestation::kStageNone || stage == infestation.m_Stage || !fleet || !game)
        return;
    // A change to larva replaces hive ships with larva ships, and a change to hive does the
    // reverse. Ships of other designs in the fleet are left alone.
    ShipDesign* from = stage == SwarmInfestation::kStageLarva ? m_pHiveDesign : m_pLarvaDesign;
    ShipDesign* to = stage == SwarmInfestation::kStageLarva ? m_pLarvaDesign : m_pHiveDesign;
    // The old ships are listed first because adding and detaching change the fleet that this loop
    // walks by index.
    std::vector<StarShip*> old;
    for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
        if (StarShip* ship = fleet->GetShip(s); ship && from && ship->m_pDesign == from)
            old.push_back(ship);
    // The new ships join before the old go, so the fleet is never empty.
    for (size_t i = 0; to && i < old.size(); ++i) {
        // One new ship for each old one, under the same owner.
        StarShip* ship = game->CreateShip(game->NextObjectID(), old[i]->m_pOwner, to);
        if (!ship)
            break;
        // HiveBecameLarva tells the swarm's ships by this mark.
        ship->m_EncounterId = ENCOUNTER_SWARM;
        // CreateShip returns a plain pointer; wrapping it here passes ownership to the fleet.
        fleet->AddShip(std::unique_ptr<StarShip>(ship));
    }
    for (StarShip* ship : old)
        game->DetachShip(ship, false, kShipReplaced);
    infestation.m_Stage = stage;
    // Clears the date for a stage that does not mature; a larva gets a new one just below.
    infestation.m_MatureTurn = SwarmInfestation::kNeverMatures;
    if (stage == SwarmInfestation::kStageLarva) {
        // On turn 30 with limits of 5 and 8, the spread is 3 and the draw is below 3, so the larva
        // matures on turns 35 to 37. Reversed limits count as a spread of 0.
        const int32_t spread = std::max(g_SwarmLarvaMaxTurnsToMature - g_SwarmLarvaMinTurnsToMature, 0);
        infestation.m_MatureTurn =
            game->GetCurrentTurn() + g_SwarmLarvaMinTurnsToMature +
            static_cast<int32_t>(game->GetRandom().GetGenerator().NextBelow(static_cast<uint32_t>(spread)));
    }
}

void SwarmScript::ApplyStageResult(const TurnEncounter* encounter, const CombatResultRecord* result)
{
    SwarmInfestation* infestation = encounter ? FindInfestation(IdOf(encounter->m_pSystem)) : nullptr;
    const EncounterResult* record = result ? FindEncounterResult(*result, ENCOUNTER_SWARM) : nullptr;
    // m_NotAHive holds a stage, not a yes or no. A battle that leaves the stage as it was changes
    // nothing.
    if (!infestation || !record || record->m_NotAHive == infestation->m_Stage)
        return;
    // Kept because SetStage overwrites m_Stage, and the test below needs the stage from before the
    // battle.
    const int32_t before = infestation->m_Stage;
    SetStage(*infestation, record->m_NotAHive);
    if (before != SwarmInfestation::kStageHive || record->m_NotAHive != SwarmInfestation::kStageLarva)
        return;
    // The larva comes back as hurt as it escaped.
    const StarSystem* system = SystemOf(*infestation);
    // Looked up after SetStage, when the old hive ships have been detached; earlier, the first
    // ship could still be a hive.
    StarFleet* fleet = system ? GuardFleetOf(*system) : nullptr;
    if (StarShip* first = fleet && fleet->GetShipCount() > 0 ? fleet->GetShip(0) : nullptr)
        first->m_Health = record->m_Health;
}

void SwarmScript::MatureLarvae()
{
    const int32_t turn = CurrentTurn();
    // The comparison also takes dates already past, so a larva that missed its exact turn still
    // matures at the next call. SetStage edits the entry in place and leaves the list's size
    // alone, so the loop may go on.
    for (SwarmInfestation& infestation : m_Infestations)
        if (infestation.m_Stage == SwarmInfestation::kStageLarva && infestation.m_MatureTurn <= turn)
            SetStage(infestation, SwarmInfestation::kStageHive);
}

void SwarmScript::PruneInfestations()
{
    // Drops records whose system is gone or has another resident kind. It touches no fleets.
    std::erase_if(m_Infestations, [this](const SwarmInfestation& infestation) {
        const StarSystem* system = SystemOf(infestation);
        return !system || system->m_EasterEggID != ENCOUNTER_SWARM;
    });
}

// ------------------------------------------------------------ questions

bool SwarmScript::IsHidden(const IStarSystem* system) const
{
    const SwarmInfestation* infestation = system ? FindInfestation(IdOf(system)) : nullptr;
    // Hiding needs both the ability and no reveal this turn; a system without an infestation is
    // not hidden.
    return infestation && infestation->m_bCanHide && !infestation->m_bRevealed;
}

int32_t SwarmScript::InfestationStage(const IStarSystem* system) const
{
    const SwarmInfestation* infestation = system ? FindInfestation(IdOf(system)) : nullptr;
    return infestation ? infestation->m_Stage : SwarmInfestation::kStageNone;
}

bool SwarmScript::IsLarvaSystem(int32_t systemId) const
{
    const SwarmInfestation* infestation = FindInfestation(systemId);
    return infestation && infestation->m_Stage == SwarmInfestation::kStageLarva;
}

bool SwarmScript::HiveBecameLarva(const StarShip* ship, const TurnEncounter* encounter,
                                  const CombatResultRecord* result) const
{
    // Must be asked before ApplyStageResult handles the same battle. Afterwards the record already
    // says larva, and the answer would be false.
    if (!ship || ship->m_EncounterId != ENCOUNTER_SWARM || !encounter || !result)
        return false;
    const SwarmInfestation* infestation = FindInfestation(IdOf(encounter->m_pSystem));
    const EncounterResult* record = FindEncounterResult(*result, ENCOUNTER_SWARM);
    return infestation && infestation->m_Stage == SwarmInfestation::kStageHive && record &&
           record->m_NotAHive == SwarmInfestation::kStageLarva;
}

SwarmInfestation* SwarmScript::FindInfestation(int32_t systemId)
{
    // The pointer returned leads into m_Infestations, so adding or erasing an entry can make it
    // invalid.
    for (SwarmInfestation& infestation : m_Infestations)
        if (infestation.m_SystemId == systemId && systemId != 0)
            return &infestation;
    return nullptr;
}

const SwarmInfestation* SwarmScript::FindInfestation(int32_t systemId) const
{
    // Casting const away is sound here because the other overload only reads.
    return const_cast<SwarmScript*>(this)->FindInfestation(systemId);
}

StarSystem* SwarmScript::SystemOf(const SwarmInfestation& infestation) const
{
    const StrategyServer* game = GetEncounterScriptServer();
    return game && infestation.m_SystemId > 0
               ? game->LookupObject<StarSystem>(static_cast<uint32_t>(infestation.m_SystemId))
               : nullptr;
}

StarFleet* SwarmScript::GuardFleetOf(const StarSystem& system) const
{
    // If several fleets carry the swarm's kind, the last in the list is taken as the guard.
    StarFleet* guard = nullptr;
    for (StarFleet* fleet : system.m_Fleets)
        if (fleet && fleet->GetEncounterId() == ENCOUNTER_SWARM)
            guard = fleet;
    return guard;
}

// ------------------------------------------------------------ saving

void SwarmScript::Save(IDataStream& stream)
{
    // Assignments come first in the stream, and Load reads them in the same place.
    SaveAssignments(stream);
    FieldWriter f(stream);
    f.Vector("infest", m_Infestations);
    // A missing design is stored as 0, which Load turns back into null.
    int32_t hive = static_cast<int32_t>(m_pHiveDesign ? m_pHiveDesign->GetID() : 0u);
    int32_t larva = static_cast<int32_t>(m_pLarvaDesign ? m_pLarvaDesign->GetID() : 0u);
    f.Int("deshive", hive);
    f.Int("deslarva", larva);
}

void SwarmScript::Load(IDataStream& stream)
{
    // Older games listed designs here that the swarm no longer keeps.
    if (stream.UsesLabels()) {
        std::vector<ShipDesign*> ignored;
        int32_t count = 0;
        if (stream.ReadInt("NDsn", count)) {
            // The count is checked before it drives the loop, so a damaged value cannot start a
            // huge run of reads.
            if (count < 0 || count > kMaxSavedEntries) {
                LogWarning("SwarmScript: the saved design count %d is out of range\n", count);
                stream.MarkFailed();
                return;
            }
            for (int32_t i = 0; i < count; ++i) {
                int32_t id = 0;
                // The id is dropped; the read just moves past the old entry.
                stream.ReadInt("DsnID", id);
            }
        }
    }
    // Nothing reaches the members until every check below has passed, so a failed load keeps the
    // former state.
    std::vector<Assignment> assignments;
    std::vector<SwarmInfestation> infestations;
    int32_t hive = 0;
    int32_t larva = 0;
    if (!LoadAssignments(stream, assignments)) {
        LogWarning("SwarmScript: the swarm's guards cannot be read\n");
        stream.MarkFailed();
        return;
    }
    FieldReader f(stream, {"SwarmScript::Load"});
    // A record without its infestations holds nothing after them.
    if (f.Optional().Vector("infest", infestations)) {
        // When the list is absent, both ids stay 0 and both designs load as null.
        f.Int("deshive", hive);
        f.Int("deslarva", larva);
    }
    if (stream.HasFailed()) {
        LogWarning("SwarmScript: the swarm's record is broken; the saved game cannot be read\n");
        return;
    }
    // At most one infestation per system.
    for (size_t i = 0; i < infestations.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (infestations[j].m_SystemId == infestations[i].m_SystemId) {
                // FindInfestation would always return the first of the two, so the second could
                // never be found by its system.
                LogWarning("SwarmScript: system %d is infested twice in the saved game\n",
                           infestations[i].m_SystemId);
                stream.MarkFailed();
                return;
            }
    m_Assignments = std::move(assignments);
    m_Infestations = std::move(infestations);
    m_pHiveDesign = hive > 0 ? LookupSaved<ShipDesign>(hive) : nullptr;
    m_pLarvaDesign = larva > 0 ? LookupSaved<ShipDesign>(larva) : nullptr;
}

void RegisterSwarmScriptLabels()
{
    // Both calls pick their entries by file name, so they must stay in the file that declares the
    // labels and tunables.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
